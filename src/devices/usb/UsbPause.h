// The box threads' pause between two requests; zero or less does not wait.
#pragma once

#include <chrono>
#include <thread>

inline void UsbPause(int ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
