// The add-on runtime: turns the event scripts of the activated add-ons into running handlers.
//
// Starte compiles one handler per filled event of every activated add-on ("AddOn.lws.xml";
// a cached compiled form "<event>.ilc" beside it is used while the engine can load it),
// empties the script event ring and starts the master thread. The master thread takes the
// script events out of the ring and starts, for each handler of the event in the order of
// the add-ons, a handler thread that loads the compiled code into a fresh script host and
// runs it. Beende lets the "BeforeClose" handlers run, stops the master thread and asks every
// handler to stop; it returns once all threads have ended and been joined.
//
// Threading: Starte, Beende and the compile functions are called on the window thread.
// A handler runs at most MaxLaeufeProHandler times at once; its further events wait in a queue
// of the handler (in their order, at most MaxWartendeEreignisse) and start as its runs end.
// Only an event that finds the queue full is dropped; that is logged (a pile-up of drops once,
// and its total when the queue has run empty; UEreignisStau.h) and shown in the race window's
// status line. Each write into the script event ring wakes the master thread, so a
// burst does not wait in the ring (100 records) for the master's pause to end; should the
// ring overflow all the same, the master reports its drops the same way.
//
// Beende called from a handler thread (single-add-on mode) is handed to the window thread
// and returns at once. The runtime owns every thread it starts and joins them in Beende;
// waits on the window thread keep its events flowing, so handlers waiting for the window
// thread (messages, sounds) can finish. Locks: m_LadeLock (loading compiled code),
// m_ScriptLock (freeing a host and the BeforeClose count) and m_ListenLock (the handler
// threads and the queues) are never held together.
#pragma once

#include "core/ULkQueues.h"
#include "scripting/UEreignisStau.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

class TEventMasterThread;
class TEventOneThread;

// One compiled handler: the event it serves, its add-on and its compiled code, shared by every
// run of the handler.
struct TEventHandler
{
    int Ereignis = 0;
    QString AddOnPfad; // "group/package"
    std::shared_ptr<const QByteArray> Code;
};

class TEventThreadManager
{
public:
    // Stack of every handler thread. Scripts recurse as deep as it allows (the engine measures
    // the thread's stack); only the pages a run touches are taken from memory. The address
    // sanitizer's frames are several times larger.
#if defined(__SANITIZE_ADDRESS__)
    static constexpr unsigned HandlerStackGroesse = 256u * 1024u * 1024u;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    static constexpr unsigned HandlerStackGroesse = 256u * 1024u * 1024u;
#else
    static constexpr unsigned HandlerStackGroesse = 64u * 1024u * 1024u;
#endif
#else
    static constexpr unsigned HandlerStackGroesse = 64u * 1024u * 1024u;
#endif
    // Limits of the BeforeClose step and of the master thread's end.
    static constexpr int BeforeCloseWartezeitMs = 20000;
    static constexpr int MasterWartezeitMs = 20000;
    // Events one handler may have waiting while its runs are busy.
    static constexpr int MaxWartendeEreignisse = 256;

    TEventThreadManager();
    // Stops what still runs (the caller should have called Beende).
    ~TEventThreadManager();
    TEventThreadManager(const TEventThreadManager&) = delete;
    TEventThreadManager& operator=(const TEventThreadManager&) = delete;

    // Empty name: every add-on of AktiveAddOns; otherwise the one add-on "group.package", and
    // the runtime ends with its first finished handler. A running runtime is stopped first.
    // Compile failures are shown; the start goes on. Always true.
    bool Starte(const QString& name);
    // The stop sequence; safe to call at any time and more than once.
    void Beende();

    bool KompiliereAlle(const QString& name);
    // Compiles the handlers of one add-on ("group/package"); false after a reported failure.
    bool KompiliereAddOn(const QString& addOnPfad);
    void LoescheHandler();

    bool Laeuft() const;
    std::vector<TEventHandler> Handler() const;
    int BeforeCloseAnzahl() const;
    // Handler threads not yet joined.
    int AnzahlHandlerThreads() const;
    // Runs of one handler that may run at once (the extended setting, at least 1); a further
    // event for that handler waits in the handler's queue.
    static int MaxLaeufeProHandler();
    // Events waiting in the handlers' queues.
    int WartendeEreignisse() const;
    // Events dropped because a handler's queue was full, since the last start.
    int VerworfeneEreignisse() const;
    // Events the script event ring dropped (full) since the last start, as far as the master
    // thread has reported them.
    int RingVerworfen() const;

    // "group.package" (first dot) -> "group/package".
    static QString AddOnNameZuPfad(const QString& name);
    // Data folder + "AddOn/" + add-on path.
    static QString AddOnOrdner(const QString& addOnPfad);

private:
    friend class TEventMasterThread;
    friend class TEventOneThread;

    // Master thread: start the handlers of one event.
    void VerteileEvent(const tScriptEvent& event);
    // Handler thread: it has ended its run; the next waiting event of its handler starts.
    void HandlerFertig(TEventOneThread* thread, int ereignis);
    // Logs a dropped event; the first of a pile-up is shown in the race window's status line.
    void MeldeVerworfen(size_t handlerNr, const tScriptEvent& event, size_t wartend, bool erster);
    // "AddOn group/package, Event name" of a handler, for the log.
    QString HandlerName(size_t handlerNr, int ereignis) const;
    // Master thread: reports what the ring dropped since the last look (the first drops of a
    // pile-up in the system log and the status line, the pile-up's total once the ring has
    // been emptied).
    void MeldeRingVerluste(bool ringLeer);
    // Joins and frees the handler threads that have ended.
    void RaeumeFertigeAuf();
    void BeendeAufFensterThread();
    // Waits on the window thread with its events flowing; false when the limit ran out.
    template <typename Pred>
    bool WarteMitEreignissen(std::unique_lock<std::mutex>& sperre, std::condition_variable& cv,
                             int limitMs, Pred fertig);

    std::vector<TEventHandler> m_Handler; // written only while no master thread runs
    std::vector<TEreignisStau> m_Stau; // m_ListenLock; per handler: drops since its queue ran empty
    std::atomic<int> m_VerworfenGesamt{0};
    quint16 m_RingGemeldet = 0; // master thread: the ring's drop counter at the last look
    int m_RingStau = 0;         // master thread: drops of the pile-up not yet over
    std::atomic<int> m_RingVerworfen{0};
    bool m_EinzelAddOn = false;
    std::unique_ptr<TEventMasterThread> m_Master;
    std::atomic<bool> m_Beendet{false};
    // Counts the starts; a stop request queued by one run is ignored by the next.
    std::atomic<int> m_Lauf{0};

    std::mutex m_LadeLock;
    std::mutex m_ScriptLock;
    std::condition_variable m_BeforeCloseSignal;
    int m_BeforeCloseAnzahl = 0; // m_ScriptLock

    mutable std::mutex m_ListenLock;
    std::condition_variable m_ListenSignal;
    std::vector<std::unique_ptr<TEventOneThread>> m_Laufende; // m_ListenLock
    std::vector<std::unique_ptr<TEventOneThread>> m_Fertige;  // m_ListenLock
    std::vector<std::deque<tScriptEvent>> m_Wartend;          // m_ListenLock, per handler
    bool m_KeineNeuenLaeufe = false; // m_ListenLock; set while the runtime stops

    std::mutex m_MasterEndeLock;
    std::condition_variable m_MasterEndeSignal;
    bool m_MasterEnde = false; // m_MasterEndeLock
};

// The program-wide runtime; nullptr before ErzeugeEventThreadManager and after
// FreigebeEventThreadManager (window thread).
extern TEventThreadManager* EventThreadManager;
void ErzeugeEventThreadManager();
void FreigebeEventThreadManager();
