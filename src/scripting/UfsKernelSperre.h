// The kernel's lock as the script functions take it: a scoped hold of RealTimeCriticalSection
// that the calling thread knows it holds, so that a call which would wait for the window
// thread can refuse instead of blocking the kernel (FuehreAufFensterThreadAus).
//
// Threading: any thread; the hold belongs to the thread that made it. Take no other lock while
// holding it and keep it only for the writes to the race records and the kernel calls.
#pragma once

#include <mutex>

class TfsKernelSperre
{
public:
    TfsKernelSperre();
    ~TfsKernelSperre();
    TfsKernelSperre(const TfsKernelSperre&) = delete;
    TfsKernelSperre& operator=(const TfsKernelSperre&) = delete;

private:
    std::recursive_mutex* m_Sperre;
};

// True while the calling thread holds a TfsKernelSperre.
bool HaeltKernelSperre();
