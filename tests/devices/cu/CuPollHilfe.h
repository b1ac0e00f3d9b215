// Helpers of the serial link tests: one poll that collects the pass it delivers, and a gate that
// holds a piece of an answer on the emulator's thread until the test opens it.
#pragma once

#include "devices/cu/UCUComPort.h"
#include "devices/cu/UCuCodec.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

// One poll (a lap counter's when `rz`); the timer of a pass it delivers goes to `geliefert`.
inline void CU_PollUndSammle(TCUComPort& port, bool rz, std::vector<uint32_t>& geliefert)
{
    if (rz) {
        uint32_t timer = 0;
        int detektor = 0;
        port.LeseRzTimer(timer, detektor);
        if (detektor != 0)
            geliefert.push_back(timer);
        return;
    }
    tCuPollAntwort a;
    port.Poll(a);
    tCuZeitEreignis e;
    QString fehler;
    if (a.Art == tCuPollAntwort::Ereignis &&
        CU_DekodiereZeitEreignis(a.Zeichen, e, fehler) == tCuDekodiert::Ok)
        geliefert.push_back(e.Timer);
}

class TCuTor
{
public:
    void Warte()
    {
        std::unique_lock lock(m_Sperre);
        m_Offen.wait_for(lock, std::chrono::seconds(30), [this] { return m_Auf; });
    }
    void Oeffne()
    {
        std::lock_guard lock(m_Sperre);
        m_Auf = true;
        m_Offen.notify_all();
    }

private:
    std::mutex m_Sperre;
    std::condition_variable m_Offen;
    bool m_Auf = false;
};
