// What the Control Unit thread and the lap-counter thread share: the PC's millisecond counter,
// the race clock that follows the device's timer, the race clock's 32-bit range and the
// scheduling of a thread that times the race.
#pragma once

#include "devices/usb/UsbSignal.h"

#include <QString>
#include <array>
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
// ones the previous stamp plus the timer's advance. Between events the clock runs on the PC's
// millisecond counter from where it stood.
//
// The clock the kernel gets (its Jetzt) never goes back and never runs ahead of the PC's
// counter: with an event it becomes the larger of the clock and the smaller of the stamp and
// the PC's time. So an event the device hands over late (its queue after a silent line) keeps
// its older stamp for its lap while the clock holds.
//
// An event whose timer went back (the device was switched off and on) starts a new stamp
// line, which must not lie below the previous stamp nor, once set, let the stamps run ahead
// of the clock. Its right place is known only from an event read as it happens: one read
// right after a poll that found the device's queue empty happened within the last poll
// period. Until such an event comes (at once, when the device had nothing queued before it)
// the events of the new line are held; then the line is laid as late as every reading allows
// (no event stamped after it was read, the PC's counter carrying on from the previous stamp)
// but no earlier than the device's timer allows (it was switched on after the previous stamp,
// so its first event came no earlier than that plus its timer), and the held events are
// stamped on it in order, each one kernel cycle. So
// the laps in a queue the device hands over after F10 keep its times, the lap across the gap
// stays positive, and the running lap (the clock minus the last stamp) is not negative by
// more than a poll period afterwards. A hold ends without such an event when the queue stayed
// empty for HalteNachLeerMs or HalteHoechstens events wait.
//
// Threads: belongs to the cycle that owns it.
class TCuRennUhr
{
public:
    // How an event was stamped.
    enum class tStempel { ErstesEreignis, FolgtTimer, TimerZurueck };
    // An event as the device reported it and as it was stamped.
    struct tEreignis
    {
        int32_t Stempel = 0;
        tStempel Art = tStempel::FolgtTimer;
        uint32_t Timer = 0;
        int Nummer = 0; // car or detector
        int Gruppe = 0; // sensor group (1 = start/finish)
    };
    static constexpr int HalteHoechstens = 64;
    static constexpr int HalteNachLeerMs = 10000;

    // `pcUhr`: the PC's millisecond counter (monotonic); empty = steady clock.
    explicit TCuRennUhr(std::function<int64_t()> pcUhr = {});

    // The clock at 0, the PC's counter restarted, the next event is the first; held events
    // are dropped.
    void Neustart();
    // Milliseconds of the PC's counter since it was last restarted (a cycle reads it before
    // its pause and hands it to Weiter).
    int64_t MsZaehler() const;
    // A cycle after its poll: the clock runs on to `d` of the PC's counter; the previous
    // cycle's stamped events are forgotten; a hold that waited too long is ended.
    void Weiter(int64_t d);
    // The cycle's poll brought an event of the device (after Weiter): stamped at once, or held
    // while its timer's line is not yet known, and a hold may end with it.
    void Ereignis(uint32_t timer, int nummer = 0, int gruppe = 1);
    // The cycle's poll found the device's queue empty (a status answer, no detection).
    void NichtsAnstehend();

    // The events stamped in this cycle, in the order the device reported them: each is one
    // kernel cycle.
    int AnzahlGestempelt() const { return m_AnzahlGestempelt; }
    const tEreignis& Gestempelt(int i) const { return m_Gestempelt[std::size_t(i)]; }
    // Events that wait for their line.
    int AnzahlGehalten() const { return m_AnzahlGehalten; }

    // The race clock (the kernel's Jetzt).
    int32_t Zeit() const { return m_Zeit; }
    // The stamp of this cycle's last stamped event; the clock when it had none.
    int32_t EreignisZeit() const;

private:
    struct tGehalten
    {
        uint32_t Timer;
        int Nummer;
        int Gruppe;
        int64_t Abstand; // device time since the hold's first event
        int64_t Gelesen; // where it was read, on the stamp line
        int64_t Pc;      // the PC's counter when it was read
    };
    int64_t Lesestelle(int64_t pc) const;
    void Halte(uint32_t timer, int nummer, int gruppe, int64_t pc, bool aktuell);
    void Gebe();
    void StempleOderHalte(uint32_t timer, int nummer, int gruppe);
    void NeueBasis();
    void Stemple(int64_t stempel, tStempel art, uint32_t timer, int nummer, int gruppe, int64_t pc);

    std::function<int64_t()> m_PcUhr;
    int64_t m_ZaehlerStart = 0;
    int32_t m_Zeit = 0;
    int32_t m_ZaehlerBasis = 0; // the clock where the PC's counter was last restarted
    int32_t m_Stempel = 0;      // the last stamp
    uint32_t m_Timer = 0;       // the last stamped event's device timer
    int64_t m_StempelPc = 0;    // the PC's counter when that event was read
    bool m_Erstes = true;
    bool m_NeueBasis = false; // stamps were set: the PC's counter restarts
    bool m_LeerDavor = false; // the previous cycle's poll found the queue empty
    bool m_LeerJetzt = false; // this cycle's did
    std::array<tGehalten, HalteHoechstens> m_Gehalten{};
    int m_AnzahlGehalten = 0;
    int64_t m_Untergrenze = 0; // the earliest place of the held line
    int64_t m_LeerSeit = -1;   // PC's counter when the queue was first empty during a hold
    std::array<tEreignis, HalteHoechstens + 1> m_Gestempelt{};
    int m_AnzahlGestempelt = 0;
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
