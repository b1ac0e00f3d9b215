#include "scripting/UEventThreadManager.h"

#include "core/Meldungen.h"
#include "core/UDateiUtils.h"
#include "core/UExtendedKonfig.h"
#include "core/ULkData.h"
#include "core/ULkTabellen.h"
#include "core/ULkTimerData.h"
#include "core/ULogFileHelper.h"
#include "core/UXMLHelper.h"
#include "devices/UAusgabeHelper.h"
#include "devices/UScriptEventRing.h"
#include "scripting/UScriptAnzeige.h"
#include "scripting/UfsConfigManager.h"
#include "scripting/UfsCriticalSection.h"
#include "scripting/UfsFensterThread.h"
#include "scripting/UfsLapwerk.h"
#include "scripting/UfsLapwerkObjekt.h"
#include "scripting/UfsScriptHelper.h"
#include "scripting/UfsUtils.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <chrono>

TEventThreadManager* EventThreadManager = nullptr;

namespace {

constexpr int kMasterPauseMs = 100;
constexpr int kHandlerPruefMs = 100;

bool LaufzeitAufFensterThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

} // namespace

// Takes the script events out of the ring and hands them to the manager. A write into the
// ring wakes it, so a burst is taken as it arrives and the ring (100 records) does not fill up
// while it sleeps; with nothing to do it looks again after 100 ms (finished handler threads
// are joined then). A stop request wakes it at once.
class TEventMasterThread : public QThread
{
public:
    explicit TEventMasterThread(TEventThreadManager& m) : m_Manager(m)
    {
        setObjectName(QStringLiteral("EventMasterThread"));
    }

    void Stoppe()
    {
        m_Stopp.store(true);
        if (TimerData)
            TimerData->EventRing.Wecke();
        {
            std::lock_guard<std::mutex> sperre(m_Sperre);
        }
        m_Signal.notify_all();
    }

protected:
    void run() override
    {
        try {
            for (;;) {
                // The ring is emptied in one go before the records are handed on (which may
                // start threads), so writers find room again at once.
                const int anzahl = TimerData ? TimerData->EventRing.HoleAlle(m_Puffer) : 0;
                m_Manager.MeldeRingVerluste(anzahl == 0);
                if (anzahl == 0) {
                    if (m_Stopp.load())
                        break;
                    m_Manager.RaeumeFertigeAuf();
                    WarteAufEvent();
                    if (m_Stopp.load())
                        break;
                    continue;
                }
                for (int i = 0; i < anzahl && !m_Stopp.load(); ++i)
                    m_Manager.VerteileEvent(m_Puffer[i]);
                if (m_Stopp.load())
                    break; // records not yet handed on are dropped
            }
        } catch (const std::exception& e) {
            LogSystem(QStringLiteral("TEventMasterThread.Execute Exception: ") +
                      QString::fromUtf8(e.what()));
        }
        {
            std::lock_guard<std::mutex> sperre(m_Manager.m_MasterEndeLock);
            m_Manager.m_MasterEnde = true;
        }
        m_Manager.m_MasterEndeSignal.notify_all();
    }

private:
    void WarteAufEvent()
    {
        if (TimerData) {
            TimerData->EventRing.Warte(kMasterPauseMs);
            return;
        }
        std::unique_lock<std::mutex> sperre(m_Sperre);
        m_Signal.wait_for(sperre, std::chrono::milliseconds(kMasterPauseMs),
                          [this] { return m_Stopp.load(); });
    }

    TEventThreadManager& m_Manager;
    std::atomic<bool> m_Stopp{false};
    tScriptEvent m_Puffer[tEventRing::Plaetze]; // the records of one emptying of the ring
    // Only for a wait without the program's records (no ring to wake it).
    std::mutex m_Sperre;
    std::condition_variable m_Signal;
};

// One run of one handler: a fresh script host loads the shared compiled code and runs it.
class TEventOneThread : public QThread
{
public:
    TEventOneThread(TEventThreadManager& m, const tScriptEvent& event, const TEventHandler& h,
                    size_t handlerNr)
        : m_Manager(m), m_Ereignis(event), m_Handler(h), m_HandlerNr(handlerNr)
    {
        setObjectName(QStringLiteral("EventOneThread"));
        setStackSize(TEventThreadManager::HandlerStackGroesse);
    }

    // Stop request of the runtime; any thread. Ends a waiting lwSleep and asks the engine to
    // end the run; a run not yet begun is skipped.
    void Stoppe()
    {
        std::lock_guard<std::mutex> sperre(m_HostSperre);
        m_Stopp = true;
        if (m_Script) {
            // The engine's stop first: a wait that the stop request wakes (a form, a box,
            // lwSleep) then never lets the script run a statement beyond it.
            if (m_Geladen)
                m_Script->terminate();
            m_Script->SetzeAbbruch();
        }
    }

    // The index of its handler in the manager's list.
    size_t HandlerNr() const { return m_HandlerNr; }

protected:
    void run() override
    {
        try {
            Lauf();
        } catch (const std::exception& e) {
            LogSystem(QStringLiteral("TEventOneThread.Execute Exception: ") +
                      QString::fromUtf8(e.what()));
        }
        {
            std::lock_guard<std::mutex> sperre(m_Manager.m_ScriptLock);
            std::lock_guard<std::mutex> hs(m_HostSperre);
            m_Script.reset();
        }
        // A run that ends inside a named lock would block its add-on's other handlers.
        if (fsConfigManager)
            fsConfigManager->GebeLaufFrei(TfsSperre::AktuellerLauf());
        m_Manager.HandlerFertig(this, m_Ereignis.Event);
    }

private:
    void Lauf()
    {
        {
            auto host = std::make_unique<TfsScriptHelper>();
            host->AddOnPfad = TEventThreadManager::AddOnOrdner(m_Handler.AddOnPfad);
            host->Vorbereiten();
            host->Utils()->Slot = m_Ereignis.Slot;
            host->Utils()->SetzeAusLaufzeit(true);
            host->LapwerkModul()->Lapwerk()->LadeEvent(m_Ereignis);
            std::lock_guard<std::mutex> sperre(m_HostSperre);
            m_Script = std::move(host);
            if (m_Stopp)
                return;
        }
        bool geladen = false;
        {
            std::lock_guard<std::mutex> sperre(m_Manager.m_LadeLock);
            geladen = m_Script->loadCompiled(*m_Handler.Code);
        }
        if (!geladen)
            return; // skipped without a message
        {
            std::lock_guard<std::mutex> sperre(m_HostSperre);
            if (m_Stopp)
                return;
            m_Geladen = true;
        }
        if (m_Script->execute() || m_Script->wasTerminated())
            return;
        const tShowEvent* e = FindeShowEvent(m_Ereignis.Event);
        QString meldung = e ? QStringLiteral("Event: ") + e->Name.toString() + QLatin1Char('\n')
                            : QStringLiteral("Event not found: ");
        meldung += m_Script->errorMsg();
        if (!m_Script->errorPos().isEmpty())
            meldung += QStringLiteral(" (") + m_Script->errorPos() + QLatin1Char(')');
        meldung = m_Handler.AddOnPfad + QLatin1Char('\n') + meldung;
        LogAddOn(meldung);
        FuehreAufFensterThreadAus([&meldung] { ZeigeFehler(meldung); });
    }

    TEventThreadManager& m_Manager;
    const tScriptEvent m_Ereignis;
    const TEventHandler m_Handler;
    const size_t m_HandlerNr;
    std::mutex m_HostSperre; // m_Script's pointer, m_Stopp, m_Geladen
    std::unique_ptr<TfsScriptHelper> m_Script;
    bool m_Stopp = false;
    bool m_Geladen = false;
};

TEventThreadManager::TEventThreadManager() = default;

TEventThreadManager::~TEventThreadManager()
{
    Beende();
}

QString TEventThreadManager::AddOnNameZuPfad(const QString& name)
{
    const qsizetype punkt = name.indexOf(QLatin1Char('.'));
    if (punkt < 0)
        return name;
    return name.left(punkt) + QLatin1Char('/') + name.mid(punkt + 1);
}

QString TEventThreadManager::AddOnOrdner(const QString& addOnPfad)
{
    const QString daten = GlobalData ? GlobalData->DatenPfad : QString();
    return daten + QStringLiteral("AddOn/") + addOnPfad;
}

bool TEventThreadManager::Starte(const QString& name)
{
    if (m_Beendet.load())
        return true; // a stop is running (nested call while it waits)
    Beende();
    if (fsConfigManager)
        fsConfigManager->Clear();
    KompiliereAlle(name);
    ResetAddOnZustand();
    if (TimerData)
        TimerData->EventRing.Leere();
    m_EinzelAddOn = !name.isEmpty();
    m_VerworfenGesamt = 0;
    m_RingGemeldet = 0;
    m_RingStau = 0;
    m_RingVerworfen = 0;
    {
        std::lock_guard<std::mutex> sperre(m_ListenLock);
        m_Wartend.assign(m_Handler.size(), {});
        m_Stau.assign(m_Handler.size(), {});
        m_KeineNeuenLaeufe = false;
    }
    ++m_Lauf;
    {
        std::lock_guard<std::mutex> sperre(m_MasterEndeLock);
        m_MasterEnde = false;
    }
    m_Master = std::make_unique<TEventMasterThread>(*this);
    m_Master->start();
    return true;
}

bool TEventThreadManager::KompiliereAlle(const QString& name)
{
    {
        std::lock_guard<std::mutex> sperre(m_ScriptLock);
        m_BeforeCloseAnzahl = 0;
    }
    QStringList addOns;
    if (!name.isEmpty())
        addOns << name;
    else if (GlobalData)
        addOns = GlobalData->Session.OptionenRennen.AktiveAddOns;
    for (const QString& a : addOns)
        KompiliereAddOn(AddOnNameZuPfad(a));
    return true;
}

bool TEventThreadManager::KompiliereAddOn(const QString& addOnPfad)
{
    const QString ordner = AddOnOrdner(addOnPfad);
    const QString datei = ordner + QStringLiteral("/AddOn.lws.xml");
    if (!QFile::exists(datei)) {
        ZeigeFehler(datei + QStringLiteral("\nDatei existiert nicht !"));
        return false;
    }
    TXMLHelper xml;
    if (!xml.LoadFromFile(datei)) {
        ZeigeFehler(datei + QLatin1Char('\n') + xml.Fehlertext());
        return false;
    }
    for (const tShowEvent& e : ShowEvents) {
        const QString eventName = e.Name.toString();
        QString text;
        xml.GetValue(eventName, text);
        if (text.trimmed().isEmpty())
            continue;
        TfsScriptHelper host;
        host.AddOnPfad = ordner;
        if (fsConfigManager)
            fsConfigManager->Load(ordner);
        const QString cache = ordner + QLatin1Char('/') + eventName + QStringLiteral(".ilc");
        auto code = std::make_shared<QByteArray>();
        bool ausCache = false;
        if (QFile::exists(cache)) {
            // Room for the compiled form of the largest source; a larger cache is compiled anew.
            constexpr qint64 grenze = 4 * GroessteTextDateiBytes;
            if (LeseDateiBegrenztGrund(cache, grenze, *code).isEmpty()) {
                // A cache the engine refuses (truncated, from another version) is compiled
                // anew here, not found unloadable by every handler run.
                host.Vorbereiten();
                ausCache = host.loadCompiled(*code);
            }
            if (!ausCache)
                QFile::remove(cache);
        }
        if (!ausCache) {
            if (!host.KompiliereText(text)) {
                QFile::remove(cache);
                const QString unit =
                    host.errorUnit().isEmpty() ? QStringLiteral("Script") : host.errorUnit();
                ZeigeFehler(addOnPfad + eventName +
                            QStringLiteral("\nCompilierungsfehler(1) aufgetreten !\n") +
                            host.errorMsg() + QStringLiteral("\nUnit: ") + unit +
                            QStringLiteral(", Position: ") + host.errorPos());
                return false;
            }
            QFile::remove(cache);
            code->clear();
            QBuffer puffer(code.get());
            puffer.open(QIODevice::ReadWrite);
            if (!host.saveCompiled(puffer)) {
                ZeigeFehler(addOnPfad + eventName +
                            QStringLiteral("\nCompilierungsfehler(2) aufgetreten !"));
                return false;
            }
            puffer.close();
            QString fehler;
            if (!SchreibeDateiSicher(cache, *code, fehler))
                LogAddOn(fehler);
        }
        m_Handler.push_back({e.Nummer, addOnPfad, std::move(code)});
        if (e.Nummer == seBeforeClose) {
            std::lock_guard<std::mutex> sperre(m_ScriptLock);
            ++m_BeforeCloseAnzahl;
        }
    }
    return true;
}

void TEventThreadManager::LoescheHandler()
{
    m_Handler.clear();
    std::lock_guard<std::mutex> sperre(m_ListenLock);
    m_Wartend.clear();
    m_Stau.clear();
}

bool TEventThreadManager::Laeuft() const
{
    return m_Master != nullptr;
}

std::vector<TEventHandler> TEventThreadManager::Handler() const
{
    return m_Handler;
}

int TEventThreadManager::BeforeCloseAnzahl() const
{
    std::lock_guard<std::mutex> sperre(const_cast<std::mutex&>(m_ScriptLock));
    return m_BeforeCloseAnzahl;
}

int TEventThreadManager::AnzahlHandlerThreads() const
{
    std::lock_guard<std::mutex> sperre(m_ListenLock);
    return int(m_Laufende.size() + m_Fertige.size());
}

int TEventThreadManager::MaxLaeufeProHandler()
{
    const int wert = ExtendedKonfig ? ExtendedKonfig->AddOnMaxLaeufeProHandler.load()
                                    : TExtendedKonfig::StandardMaxLaeufeProHandler;
    return wert >= 1 ? wert : TExtendedKonfig::StandardMaxLaeufeProHandler;
}

int TEventThreadManager::WartendeEreignisse() const
{
    std::lock_guard<std::mutex> sperre(m_ListenLock);
    size_t n = 0;
    for (const auto& w : m_Wartend)
        n += w.size();
    return int(n);
}

int TEventThreadManager::VerworfeneEreignisse() const
{
    return m_VerworfenGesamt.load();
}

int TEventThreadManager::RingVerworfen() const
{
    return m_RingVerworfen.load();
}

void TEventThreadManager::MeldeRingVerluste(bool ringLeer)
{
    if (!TimerData)
        return;
    // The ring counts in 16 bits and wraps; the difference to the last look is what is new.
    const quint16 zaehler = TimerData->EventRing.Verworfen();
    const quint16 neu = quint16(zaehler - m_RingGemeldet);
    if (neu != 0) {
        m_RingGemeldet = zaehler;
        m_RingVerworfen += neu;
        if (m_RingStau == 0) {
            const QString text =
                QStringLiteral("Script-Ereignisse: der Ereignisring war voll, %1 ältere "
                               "Ereignisse wurden verworfen")
                    .arg(neu);
            LogSystem(text);
            if (AusgabeHelper)
                AusgabeHelper->ZeigeStatusText(text, 10);
        }
        m_RingStau += neu;
        return;
    }
    // The pile-up is over: its whole count (the first report named only its first drops).
    if (ringLeer && m_RingStau > 0) {
        const int gesamt = m_RingStau;
        m_RingStau = 0;
        LogSystem(QStringLiteral("Script-Ereignisse: insgesamt %1 Ereignisse im vollen "
                                 "Ereignisring verworfen")
                      .arg(gesamt));
    }
}

void TEventThreadManager::VerteileEvent(const tScriptEvent& event)
{
    const int grenze = MaxLaeufeProHandler();
    for (size_t nr = 0; nr < m_Handler.size(); ++nr) {
        const TEventHandler& h = m_Handler[nr];
        if (h.Ereignis != event.Event)
            continue;
        std::unique_lock<std::mutex> sperre(m_ListenLock);
        if (m_Wartend.size() < m_Handler.size())
            m_Wartend.resize(m_Handler.size());
        if (m_Stau.size() < m_Handler.size())
            m_Stau.resize(m_Handler.size());
        std::deque<tScriptEvent>& wartend = m_Wartend[nr];
        const auto laufend = std::count_if(m_Laufende.begin(), m_Laufende.end(),
                                           [nr](const auto& t) { return t->HandlerNr() == nr; });
        // Behind waiting events a new one waits too, so the handler sees them in order.
        if (laufend >= grenze || !wartend.empty()) {
            if (wartend.size() < size_t(MaxWartendeEreignisse)) {
                wartend.push_back(event);
                continue;
            }
            // A handler that does not end (an endless loop) would otherwise pile up events
            // without bound until the race closes.
            const size_t anzahl = wartend.size();
            const bool erster = m_Stau[nr].Verwirf();
            sperre.unlock();
            MeldeVerworfen(nr, event, anzahl, erster);
            continue;
        }
        auto t = std::make_unique<TEventOneThread>(*this, event, h, nr);
        TEventOneThread* roh = t.get();
        m_Laufende.push_back(std::move(t));
        sperre.unlock();
        roh->start();
    }
}

QString TEventThreadManager::HandlerName(size_t nr, int ereignis) const
{
    const tShowEvent* e = FindeShowEvent(ereignis);
    return QStringLiteral("AddOn %1, Event %2")
        .arg(nr < m_Handler.size() ? m_Handler[nr].AddOnPfad : QString(),
             e ? e->Name.toString() : QString::number(ereignis));
}

void TEventThreadManager::MeldeVerworfen(size_t nr, const tScriptEvent& event, size_t wartend,
                                         bool erster)
{
    ++m_VerworfenGesamt;
    const QString text =
        HandlerName(nr, event.Event) +
        QStringLiteral(": %1 Ereignisse warten schon, das Ereignis wird verworfen").arg(wartend);
    LogStauVerwurf(text, erster);
    if (erster && AusgabeHelper)
        AusgabeHelper->ZeigeStatusText(text, 10);
}

void TEventThreadManager::HandlerFertig(TEventOneThread* thread, int ereignis)
{
    if (ereignis == seBeforeClose) {
        std::lock_guard<std::mutex> sperre(m_ScriptLock);
        if (m_BeforeCloseAnzahl > 0 && --m_BeforeCloseAnzahl == 0)
            m_BeforeCloseSignal.notify_all();
    }
    bool gefunden = false;
    TEventOneThread* naechster = nullptr;
    const size_t nr = thread->HandlerNr();
    int stau = 0;
    {
        std::lock_guard<std::mutex> sperre(m_ListenLock);
        for (auto it = m_Laufende.begin(); it != m_Laufende.end(); ++it) {
            if (it->get() == thread) {
                m_Fertige.push_back(std::move(*it));
                m_Laufende.erase(it);
                gefunden = true;
                break;
            }
        }
        // The place this run leaves goes to the handler's oldest waiting event.
        if (gefunden && !m_KeineNeuenLaeufe && nr < m_Wartend.size() && nr < m_Handler.size() &&
            !m_Wartend[nr].empty()) {
            auto t =
                std::make_unique<TEventOneThread>(*this, m_Wartend[nr].front(), m_Handler[nr], nr);
            m_Wartend[nr].pop_front();
            naechster = t.get();
            m_Laufende.push_back(std::move(t));
            // Run empty: a pile-up of drops is over.
            if (m_Wartend[nr].empty() && nr < m_Stau.size())
                stau = m_Stau[nr].Ende();
        }
    }
    if (naechster)
        naechster->start();
    if (stau > 0)
        LogStauEnde(HandlerName(nr, ereignis), stau);
    m_ListenSignal.notify_all();
    if (!gefunden)
        LogSystem(QStringLiteral("TEventOneThread.Execute LockList Exception: nicht in der Liste"));
    else if (m_EinzelAddOn)
        BeendeAufFensterThread();
}

void TEventThreadManager::BeendeAufFensterThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    // A handler that ends because the runtime is being stopped asks for nothing; a request
    // still queued when the runtime was started anew belongs to the run before and is dropped,
    // so a second quick start is not ended by the stop of the first.
    if (m_Beendet.load())
        return;
    const int lauf = m_Lauf.load();
    QMetaObject::invokeMethod(
        app,
        [lauf] {
            if (EventThreadManager && EventThreadManager->m_Lauf.load() == lauf)
                EventThreadManager->Beende();
        },
        Qt::QueuedConnection);
}

void TEventThreadManager::RaeumeFertigeAuf()
{
    std::vector<std::unique_ptr<TEventOneThread>> fertig;
    {
        std::lock_guard<std::mutex> sperre(m_ListenLock);
        fertig.swap(m_Fertige);
    }
    // A thread in this list has left its run; wait() returns as soon as it has gone.
    for (auto& t : fertig)
        t->wait();
}

template <typename Pred>
bool TEventThreadManager::WarteMitEreignissen(std::unique_lock<std::mutex>& sperre,
                                              std::condition_variable& cv, int limitMs, Pred fertig)
{
    const bool pumpen = QCoreApplication::instance() && LaufzeitAufFensterThread();
    const auto ende = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!fertig()) {
        if (limitMs >= 0 && std::chrono::steady_clock::now() >= ende)
            return false;
        if (pumpen) {
            sperre.unlock();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            sperre.lock();
            if (fertig())
                return true;
        }
        cv.wait_for(sperre, std::chrono::milliseconds(pumpen ? 10 : kHandlerPruefMs));
    }
    return true;
}

void TEventThreadManager::Beende()
{
    if (!LaufzeitAufFensterThread()) {
        BeendeAufFensterThread();
        return;
    }
    if (m_Beendet.exchange(true))
        return; // already stopping (a nested call while it waits)

    // 1. The close handlers, only while a master thread can start them.
    if (m_Master) {
        std::unique_lock<std::mutex> sperre(m_ScriptLock);
        if (m_BeforeCloseAnzahl > 0) {
            sperre.unlock();
            AddScriptEvent(seBeforeClose, 1, 1, 0);
            sperre.lock();
            if (!WarteMitEreignissen(sperre, m_BeforeCloseSignal, BeforeCloseWartezeitMs,
                                     [this] { return m_BeforeCloseAnzahl <= 0; })) {
                sperre.unlock();
                ZeigeFehler(QStringLiteral("BeforeClose Event dauert zu lange."));
            }
        }
    }

    // 2./3. The master thread.
    if (m_Master) {
        m_Master->Stoppe();
        {
            std::unique_lock<std::mutex> sperre(m_MasterEndeLock);
            if (!WarteMitEreignissen(sperre, m_MasterEndeSignal, MasterWartezeitMs,
                                     [this] { return m_MasterEnde; })) {
                sperre.unlock();
                ZeigeFehler(QStringLiteral("MasterThread-Close Event dauert zu lange."));
            }
        }
        m_Master->wait();
        m_Master.reset();
    }

    // 4. The handler threads: asked to stop on every pass (a handler may take a named lock
    // again), until none is left.
    for (;;) {
        bool leer = false;
        std::vector<std::pair<size_t, int>> staus; // handler, drops of its pile-up
        {
            std::unique_lock<std::mutex> sperre(m_ListenLock);
            // Waiting events are dropped with the runtime; no run starts any more. A pile-up
            // ends with them.
            m_KeineNeuenLaeufe = true;
            for (auto& w : m_Wartend)
                w.clear();
            for (size_t nr = 0; nr < m_Stau.size(); ++nr)
                if (const int n = m_Stau[nr].Ende(); n > 0)
                    staus.emplace_back(nr, n);
            for (auto& t : m_Laufende)
                t->Stoppe();
            if (!m_Laufende.empty() && fsConfigManager)
                fsConfigManager->GebeAlleFrei();
            leer = m_Laufende.empty();
            if (!leer)
                WarteMitEreignissen(sperre, m_ListenSignal, kHandlerPruefMs,
                                    [this] { return m_Laufende.empty(); });
        }
        for (const auto& [nr, n] : staus)
            LogStauEnde(HandlerName(nr, m_Handler[nr].Ereignis), n);
        RaeumeFertigeAuf();
        if (leer)
            break;
    }

    // The forms the handlers showed go with them: a form left open by a script that has
    // ended has no one to answer its buttons, and it would keep the program from quitting
    // once the main window has closed.
    if (IScriptAnzeige* anzeige = ScriptAnzeige())
        anzeige->GibLaufzeitFormenFrei();

    // 5.
    LoescheHandler();
    m_Beendet.store(false);
}

void ErzeugeEventThreadManager()
{
    if (!EventThreadManager)
        EventThreadManager = new TEventThreadManager;
}

void FreigebeEventThreadManager()
{
    delete EventThreadManager;
    EventThreadManager = nullptr;
}
