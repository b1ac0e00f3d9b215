// A named script lock: the lock of one add-on (or of one add-on and one script event) with
// which scripts serialise their handlers.
//
// The lock is built from a mutex, a condition variable, an owner and a count rather than on a
// system mutex, because the stop sequence must be able to open it from the main thread while a
// handler thread holds it (GebeFrei). The holder may enter it again and leaves it as often as it
// entered; a Leave by a thread that does not hold it is ignored.
//
// Threading: every member may be called from any thread; the lock's own mutex is held only for
// the bookkeeping, never while the caller runs its critical section.
#pragma once

#include <QString>
#include <QtGlobal>
#include <condition_variable>
#include <mutex>
#include <thread>

class TfsSperre
{
public:
    // Blocks while another thread holds the lock.
    void Enter();
    // Leaves once; ignored unless the calling thread holds the lock.
    void Leave();
    // Leaves once on behalf of whoever holds the lock (the stop sequence).
    void GebeFrei();
    // Held by some thread, or a thread is waiting for it.
    bool InBenutzung() const;

private:
    mutable std::mutex m_Mutex;
    std::condition_variable m_Frei;
    std::thread::id m_Besitzer;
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
