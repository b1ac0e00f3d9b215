// The worker thread of the diagnosis windows: every exchange with a box or the Control Unit
// runs here, so the window thread never waits on a device (a box that stops answering holds
// an exchange for up to 5 s).
//
// Starte queues `arbeit` for the worker (jobs run one after the other, in order); when it has
// run, `danach` runs on the thread of `kontext` (the window), through its event loop. Results
// cross over in what the two functions share (captured by value, e.g. a shared_ptr): the
// worker writes them, the window reads them in `danach`.
//
// Threads: construct, call and destroy on the window thread. The destructor waits for the job
// that runs and drops the queued ones; a `danach` not yet delivered is dropped with its
// context object (destroy the worker before the context, as a member declared after the
// widgets it reports to).
#pragma once

#include <QObject>
#include <atomic>
#include <functional>

class QThread;

class TDiagnoseArbeiter
{
public:
    TDiagnoseArbeiter();
    ~TDiagnoseArbeiter();
    TDiagnoseArbeiter(const TDiagnoseArbeiter&) = delete;
    TDiagnoseArbeiter& operator=(const TDiagnoseArbeiter&) = delete;

    void Starte(QObject* kontext, std::function<void()> arbeit, std::function<void()> danach = {});
    // Blocks until every job queued so far has run (their `danach` may still be pending).
    void Warte();
    // Jobs queued or running whose `danach` has not run yet.
    int Offen() const { return m_Offen.load(); }

private:
    QThread* m_Thread = nullptr;
    QObject* m_Empfaenger = nullptr; // lives on m_Thread
    std::atomic<bool> m_Ende{false};
    std::atomic<int> m_Offen{0};
};
