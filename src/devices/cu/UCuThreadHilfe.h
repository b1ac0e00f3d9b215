// What the Control Unit thread and the lap-counter thread share: the PC's millisecond counter,
// the race clock's 32-bit range, the poll cadence and the scheduling of a thread that times the
// race (the race clock itself: UCuRennUhr.h).
#pragma once

#include "devices/usb/UsbSignal.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

// Milliseconds of the monotonic clock.
int64_t CU_SteadyMs();
// Milliseconds of the PC's oscillator as it runs (CLOCK_MONOTONIC_RAW): no time service slews
// it (chrony slews the monotonic clock by up to 8 % while it corrects an offset), so what it
// drifts against a device's timer is the two oscillators' error alone.
int64_t CU_RohMs();
// A time on the race clock, clamped to the 32-bit range.
int32_t CU_AufInt32(int64_t ms);
// Asks for the lowest real-time priority for the calling thread, as the box read-cycle
// thread does: it runs before every normal thread and blocks in its pauses and reads, so it
// cannot starve the machine. Without the right to it the thread runs at normal priority.
void CU_ErhoehePrioritaet();

// The poll cadence of a cycle: each poll is due one period after the previous poll's due
// time, not one period after the previous answer, so the time an exchange takes does not
// add to the period. A cycle that fell a whole period behind (a failed poll with its pause)
// starts afresh instead of polling in a burst.
class TCuTakt
{
public:
    // The milliseconds to sleep until the next poll is due; `jetzt` on the cycle's counter.
    int64_t BisFaellig(int64_t jetzt, int periodeMs);

private:
    bool m_Gesetzt = false;
    int64_t m_Faellig = 0;
};

// The thread of a cycle (Control Unit or lap counter): Starte runs `start` once and then
// `schritt` until Stop, at the lowest real-time priority; an exception is logged to
// "LogSystem.txt" with `name`; `ende` runs after the loop, and the end event (the
// "TCarreraCu1" / "TCarreraRz1" of the cycle) is set as the thread's last act.
class TCuZyklusThread
{
public:
    TCuZyklusThread(QString name, std::function<void()> start, std::function<void()> schritt,
                    std::function<void()> ende = {});
    ~TCuZyklusThread();
    TCuZyklusThread(const TCuZyklusThread&) = delete;
    TCuZyklusThread& operator=(const TCuZyklusThread&) = delete;

    void Starte();
    // True when the thread ended within `ms`; it is joined either way, so nothing it uses is
    // freed under it.
    bool Stop(int ms);
    // A pause of the cycle that a stop cuts short.
    void Schlafe(int ms) { m_Wecker.Warte(ms); }
    // CPU time the thread used so far (its own CPU clock), in ms; -1 when not running.
    double CpuMs() const;

private:
    void Lauf();

    QString m_Name;
    std::function<void()> m_Start;
    std::function<void()> m_Schritt;
    std::function<void()> m_Ende;
    std::atomic<bool> m_Stop{false};
    TUsbSignal m_Wecker;
    TUsbSignal m_EndeSignal;
    std::thread m_Thread;
};
