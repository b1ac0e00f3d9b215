// What the Control Unit thread and the lap-counter thread share: the PC's millisecond counter,
// the race clock that follows the device's timer, the race clock's 32-bit range and the
// scheduling of a thread that times the race.
#pragma once

#include "devices/usb/UsbSignal.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

// Milliseconds of the monotonic clock.
int64_t CU_SteadyMs();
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

// The race clock of a cycle that times the race by a device's own timer (the Control Unit's
// or the lap counter's). Each event is stamped on the device's timer, so that lap times are
// the device's own differences: the first event after the start 10 ms after the clock, later
// ones the previous stamp plus the timer's advance; one whose timer went back (the device was
// switched off and on) at the clock. Between events the clock runs on the PC's millisecond
// counter from where it stood.
//
// The clock the kernel gets (its Jetzt) never goes back and never runs ahead of the PC's
// counter: with an event it becomes the larger of the clock and the smaller of the stamp and
// the PC's time. So an event the device hands over late (its queue after a silent line) keeps
// its older stamp for its lap while the clock holds, and a stamp ahead of the PC (a queue
// handed over after the timer went back) keeps its stamp while the clock follows the PC.
//
// Threads: belongs to the cycle that owns it.
class TCuRennUhr
{
public:
    // How an event was stamped.
    enum class tStempel { ErstesEreignis, FolgtTimer, TimerZurueck };

    // `pcUhr`: the PC's millisecond counter (monotonic); empty = steady clock.
    explicit TCuRennUhr(std::function<int64_t()> pcUhr = {});

    // The clock at 0, the PC's counter restarted, the next event is the first.
    void Neustart();
    // Milliseconds of the PC's counter since it was last restarted (a cycle reads it before
    // its pause and hands it to Weiter).
    int64_t MsZaehler() const;
    // A cycle: the clock runs on to `d` of the PC's counter.
    void Weiter(int64_t d);
    // The cycle's event with the device's timer (after Weiter): stamps it and takes the clock
    // along.
    tStempel Ereignis(uint32_t timer);

    // The race clock (the kernel's Jetzt).
    int32_t Zeit() const { return m_Zeit; }
    // The stamp of this cycle's event; the clock when the cycle had none.
    int32_t EreignisZeit() const { return m_EreignisZeit; }

private:
    std::function<int64_t()> m_PcUhr;
    int64_t m_ZaehlerStart = 0;
    int32_t m_Zeit = 0;
    int32_t m_EreignisZeit = 0;
    int32_t m_ZaehlerBasis = 0; // the clock where the PC's counter was last restarted
    int32_t m_Stempel = 0;      // the last event's stamp
    uint32_t m_Timer = 0;       // the last event's device timer
    bool m_Erstes = true;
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
