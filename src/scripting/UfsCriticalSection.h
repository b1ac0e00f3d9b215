// A named script lock: the lock of one add-on (or of one add-on and one script event) with
// which scripts serialise their handlers.
//
// The lock is built from a mutex, a condition variable, an owner and a count rather than on a
// system mutex, because the stop sequence must be able to open it from the main thread while a
// handler thread holds it (GebeFrei). The holder may enter it again and leaves it as often as it
// entered; a Leave by a thread that does not hold it is ignored.
//
// The owner is the handler run, not the system's thread id: thread ids are handed out again once
// a thread has ended, and a later handler must not walk into a lock a finished run still holds.
// A run's locks are opened when its thread ends (GebeFreiVon).
//
// Threading: every member may be called from any thread; the lock's own mutex is held only for
// the bookkeeping, never while the caller runs its critical section.
#pragma once

#include <QString>
#include <QtGlobal>
#include <condition_variable>
#include <mutex>

class TfsSperre
{
public:
    // The run of the calling thread: a number given to each thread on first use and never
    // given again.
    static quint64 AktuellerLauf();

    // Blocks while another thread holds the lock.
    void Enter();
    // Leaves once; ignored unless the calling thread holds the lock.
    void Leave();
    // Leaves once on behalf of whoever holds the lock (the stop sequence).
    void GebeFrei();
    // Opens the lock completely when the run holds it (its thread is ending).
    void GebeFreiVon(quint64 lauf);
    // Held by some thread, or a thread is waiting for it.
    bool InBenutzung() const;
    // Threads waiting for the lock.
    int Wartende() const;

private:
    mutable std::mutex m_Mutex;
    std::condition_variable m_Frei;
    quint64 m_Besitzer = 0; // AktuellerLauf of the holder; 0 free
    int m_Zaehler = 0;
    int m_Wartende = 0;
};

// One entry of the configuration manager's lock list.
struct TfsCriticalSection
{
    QString Name;             // the add-on folder
    quint8 EventNr = 0;       // the script event of a per-event lock
    bool ProEreignis = false; // true: one add-on and one event; false: the whole add-on
    TfsSperre Lock;
};
