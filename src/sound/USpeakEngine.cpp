#include "sound/USpeakEngine.h"

#include "core/Meldungen.h"
#include "core/ULogFileHelper.h"
#include "sound/USpeakWarteschlange.h"
#include "sound/USprachHinweis.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLocale>
#include <QTextToSpeech>
#include <QTimer>
#include <QVoice>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>
#include <utility>

#include <pthread.h>

// The state the handle and the engine's threads share. Kept alive by every thread that may
// still touch it, so a thread left behind in the speech library never reaches freed memory.
struct TSpeakEngineDaten
{
    mutable std::mutex Sperre; // guards the fields up to Text
    QString EngineName;
    QStringList Stimmen;
    QString Sprecher;
    QStringList Text;
    int Volume = 100;

    // The number of the current start; a thread of an older start publishes nothing. Changed
    // and, with Start, published under Sperre.
    std::atomic<quint64> Lauf{0};
    enum : int { StartKeiner, StartLaeuft, StartBereit, StartFehler };
    std::atomic<int> Start{StartKeiner};
    std::atomic<bool> Aktiv{false};
    std::atomic<int> Zustand{0};
    // Texts asked (SpeakText counts up) and taken into the engine thread's queue (raised there).
    std::atomic<quint64> Anforderung{0};
    std::atomic<quint64> Angenommen{0};
    std::atomic<int> Offen{0};       // the queue's texts still to speak; engine thread writes
    std::atomic<qint64> RegungUm{0}; // steady clock, ms: the last request or engine report
    bool Gemeldet = false; // the failure of the current start was shown; window thread only
    // SetzeTextEreignisse; guarded by Sperre, called on the engine thread.
    std::function<void(const QString&)> Begonnen;
    std::function<void(const QString&, bool)> Beendet;
};

// One engine thread: an event loop that owns the QTextToSpeech object from creation to end.
struct TSpeakEngineLauf
{
    std::shared_ptr<TSpeakEngineDaten> Daten;
    quint64 Nummer = 0;
    int Art = 0;    // the Init value, for the failure text
    QString Engine; // plug-in name
    std::thread Thread; // detached by the handle's BeendeLauf
    // The thread of the engine before this one: waited for (up to VorgaengerWartezeitMs) on
    // this thread before the engine is created. Set before the thread starts, dropped by it.
    std::shared_ptr<TSpeakEngineLauf> Vorgaenger;
    QTextToSpeech* Tts = nullptr;                       // engine thread only
    std::unique_ptr<TSpeakWarteschlange> Warteschlange; // engine thread only; ends before Tts

    std::mutex Sperre; // guards the fields below
    std::condition_variable FertigSignal; // Fertig became true
    QObject* Kontext = nullptr; // lives on the engine thread: the target of the queued calls
    QEventLoop* Schleife = nullptr;
    bool Ende = false;   // the handle gave the thread up
    bool Fertig = false; // the thread's last act
};

TSpeakEngine* SpeakEngine = nullptr;

void ErzeugeSpeakEngine()
{
    delete SpeakEngine;
    SpeakEngine = new TSpeakEngine();
}

void FreigebeSpeakEngine()
{
    delete SpeakEngine;
    SpeakEngine = nullptr;
}

namespace {

qint64 SpeakJetztMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void HebeAngenommen(std::atomic<quint64>& angenommen, quint64 nummer)
{
    quint64 bisher = angenommen.load();
    while (bisher < nummer && !angenommen.compare_exchange_weak(bisher, nummer)) {
    }
}

// The engine plug-in to try for a setting, with the fallback of engine 0.
QString EngineFuer(int engine)
{
    const QStringList vorhanden = QTextToSpeech::availableEngines();
    if (engine == 0) {
        if (vorhanden.contains(QStringLiteral("speechd")))
            return QStringLiteral("speechd");
        LogSystem(QStringLiteral("Sprachausgabe: speech-dispatcher nicht vorhanden, flite wird "
                                 "verwendet"));
    }
    return QStringLiteral("flite");
}

// Runs `aufgabe` on the window thread. The engine's thread logs and reports only this way:
// a thread left behind may end after the log and the message display are gone.
void AufFensterThread(std::function<void()> aufgabe)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(aufgabe), Qt::QueuedConnection);
}

// Logs a failed or silent start (`log`, with the speech library's own words) and reports it
// once per start with its German reason (USprachHinweis.h: as a notice that covers no control
// of the window, and not again at the next start when nothing changed). Window thread.
void MeldeSpeakStartFehler(TSpeakEngineDaten& d, quint64 nummer, int art, const QString& log,
                           const QString& grund)
{
    LogSystem(QStringLiteral("Sprachausgabe: ") + log);
    if (d.Lauf.load() != nummer || d.Gemeldet)
        return;
    d.Gemeldet = true;
    MeldeSprachProblem(art == 0
                           ? QStringLiteral("Probleme bei der Initialisierung der \"Speech API\"")
                           : QStringLiteral("Probleme bei der Initialisierung SAPI 5.1"),
                       grund);
}

// The German reason for an engine that keeps silent.
QString SpeakSchweigtGrund(const QString& engine)
{
    return engine == QLatin1String("speechd")
               ? QStringLiteral("Der Sprachdienst (speech-dispatcher) antwortet nicht")
               : QStringLiteral("Die Sprachausgabe %1 antwortet nicht").arg(engine);
}

void WaehleStimme(QTextToSpeech& tts, const QString& name)
{
    const QList<QVoice> stimmen = tts.availableVoices();
    if (stimmen.isEmpty())
        return;
    for (const QVoice& v : stimmen) {
        if (v.name() == name) {
            tts.setVoice(v);
            return;
        }
    }
    tts.setVoice(stimmen.first());
}

// The queue of an engine thread; the texts go to its QTextToSpeech, the count to the shared data.
std::unique_ptr<TSpeakWarteschlange> ErzeugeSpeakWarteschlange(TSpeakEngineLauf& lauf)
{
    TSpeakEngineLauf* l = &lauf;
    TSpeakZiel ziel;
    ziel.Sage = [l](const QString& text) { l->Tts->say(text); };
    ziel.Stoppe = [l] { l->Tts->stop(); };
    ziel.Spricht = [l] { return l->Tts->state() == QTextToSpeech::Speaking; };
    ziel.OffenGeaendert = [&d = *lauf.Daten, nummer = lauf.Nummer](int offen) {
        if (d.Lauf.load() != nummer)
            return;
        d.RegungUm = SpeakJetztMs();
        d.Offen = offen;
    };
    ziel.Melde = [](const QString& grund) {
        AufFensterThread([grund] { LogSystem(QStringLiteral("Sprachausgabe: ") + grund); });
    };
    ziel.Begonnen = [&d = *lauf.Daten](const QString& text) {
        std::function<void(const QString&)> begonnen;
        {
            std::lock_guard lock(d.Sperre);
            begonnen = d.Begonnen;
        }
        if (begonnen)
            begonnen(text);
    };
    ziel.Beendet = [&d = *lauf.Daten](const QString& text, bool gesprochen) {
        std::function<void(const QString&, bool)> beendet;
        {
            std::lock_guard lock(d.Sperre);
            beendet = d.Beendet;
        }
        if (beendet)
            beendet(text, gesprochen);
    };
    TSpeakFristen fristen;
    fristen.BeginnMs = int(TSpeakEngine::AnforderungGueltigMs);
    return std::make_unique<TSpeakWarteschlange>(std::move(ziel), fristen);
}

// Creates the engine on its thread (the speech library may block here for as long as its
// daemon keeps silent) and publishes its voices, unless the start was given up meanwhile.
void StarteSpeakEngine(TSpeakEngineLauf& lauf)
{
    TSpeakEngineDaten& d = *lauf.Daten;
    const quint64 nummer = lauf.Nummer;
    auto tts = std::make_unique<QTextToSpeech>(lauf.Engine);
    if (d.Lauf.load() != nummer)
        return;
    if (tts->state() == QTextToSpeech::Error) {
        {
            std::lock_guard lock(d.Sperre);
            if (d.Lauf.load() != nummer)
                return;
            d.Start = TSpeakEngineDaten::StartFehler;
        }
        const QString log = lauf.Engine + QStringLiteral(" nicht verfügbar: ") + tts->errorString();
        AufFensterThread(
            [daten = lauf.Daten, nummer, art = lauf.Art, log, grund = tts->errorString()] {
                MeldeSpeakStartFehler(*daten, nummer, art, log, SprachGrundAufDeutsch(grund));
            });
        return;
    }
    if (lauf.Engine == QLatin1String("speechd")) {
        // A German voice where the engine offers one.
        for (const QLocale& l : tts->availableLocales()) {
            if (l.language() == QLocale::German) {
                tts->setLocale(l);
                break;
            }
        }
    }
    TSpeakEngineLauf* l = &lauf;
    QObject::connect(tts.get(), &QTextToSpeech::stateChanged, tts.get(),
                     [&d, l, nummer](QTextToSpeech::State s) {
                         if (d.Lauf.load() != nummer)
                             return;
                         d.RegungUm = SpeakJetztMs();
                         // The queue first: whoever sees the new state sees its count too.
                         if (l->Warteschlange)
                             l->Warteschlange->Zustandswechsel(int(s));
                         d.Zustand = int(s);
                     });
    QStringList stimmen;
    for (const QVoice& v : tts->availableVoices())
        stimmen << v.name();

    QString sprecher;
    int volume = 100;
    {
        // Published under the lock that SetSprecher and SetVolume store under: a value stored
        // before is applied below, one stored after is queued behind this task.
        std::lock_guard lock(d.Sperre);
        if (d.Lauf.load() != nummer)
            return;
        d.EngineName = lauf.Engine;
        d.Stimmen = stimmen;
        if (!stimmen.isEmpty() && !stimmen.contains(d.Sprecher))
            d.Sprecher = stimmen.first();
        sprecher = d.Sprecher;
        volume = d.Volume;
        d.Zustand = int(tts->state());
        d.Start = TSpeakEngineDaten::StartBereit;
        lauf.Tts = tts.release();
        lauf.Warteschlange = ErzeugeSpeakWarteschlange(lauf);
        d.Aktiv = true;
    }
    WaehleStimme(*lauf.Tts, sprecher);
    lauf.Tts->setVolume(volume / 100.0);
    AufFensterThread([daten = lauf.Daten, nummer, engine = lauf.Engine] {
        LogSystem(QStringLiteral("Sprachausgabe %1 gestartet").arg(engine));
        if (daten->Lauf.load() == nummer)
            VergissSprachProblem();
    });
}

void LaufeSpeakEngine(std::shared_ptr<TSpeakEngineLauf> lauf)
{
    // libspeechd writes to the daemon's socket with write(): a daemon that hangs up would end
    // the whole program with SIGPIPE. Blocked on this thread (and on the reader thread the
    // library starts from it), the write fails with EPIPE and the engine reports its error.
    sigset_t rohrBruch;
    sigemptyset(&rohrBruch);
    sigaddset(&rohrBruch, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &rohrBruch, nullptr);
    // The engine before this one ends first where it can: its QTextToSpeech is gone before
    // this one is created. One still caught in the speech library is not waited for longer.
    if (const std::shared_ptr<TSpeakEngineLauf> vorher = std::exchange(lauf->Vorgaenger, {})) {
        std::unique_lock lock(vorher->Sperre);
        if (!vorher->FertigSignal.wait_for(
                lock, std::chrono::milliseconds(TSpeakEngine::VorgaengerWartezeitMs),
                [&vorher] { return vorher->Fertig; })) {
            AufFensterThread([engine = vorher->Engine] {
                LogSystem(QStringLiteral("Sprachausgabe: %1 antwortet nicht, ihr Thread bleibt "
                                         "zurück")
                              .arg(engine));
            });
        }
    }
    {
        QObject kontext;
        QEventLoop schleife;
        bool ende = false;
        {
            std::lock_guard lock(lauf->Sperre);
            lauf->Kontext = &kontext;
            lauf->Schleife = &schleife;
            ende = lauf->Ende;
        }
        if (!ende)
            StarteSpeakEngine(*lauf);
        {
            std::lock_guard lock(lauf->Sperre);
            ende = lauf->Ende;
        }
        // A stop requested from now on arrives as a queued quit.
        if (!ende)
            schleife.exec();
        lauf->Warteschlange.reset();
        delete lauf->Tts;
        lauf->Tts = nullptr;
        std::lock_guard lock(lauf->Sperre);
        lauf->Kontext = nullptr;
        lauf->Schleife = nullptr;
    }
    {
        std::lock_guard lock(lauf->Sperre);
        lauf->Fertig = true;
    }
    lauf->FertigSignal.notify_all();
}

} // namespace

TSpeakEngine::TSpeakEngine() : m_Daten(std::make_shared<TSpeakEngineDaten>()) {}

TSpeakEngine::~TSpeakEngine()
{
    BeendeLauf();
    // The handle goes at the program's end: the engine must be gone before Qt is, so wait for
    // the thread as long as a new engine would. One caught in the speech library stays behind.
    if (const std::shared_ptr<TSpeakEngineLauf> vorher = std::exchange(m_Vorgaenger, {})) {
        std::unique_lock lock(vorher->Sperre);
        vorher->FertigSignal.wait_for(lock, std::chrono::milliseconds(VorgaengerWartezeitMs),
                                      [&vorher] { return vorher->Fertig; });
    }
}

void TSpeakEngine::BeendeLauf()
{
    m_StartAufschub.reset();
    m_StartWache.reset();
    TSpeakEngineDaten& d = *m_Daten;
    {
        std::lock_guard lock(d.Sperre);
        d.Lauf.fetch_add(1); // the old start publishes nothing more
        d.Aktiv = false;
        d.Start = TSpeakEngineDaten::StartKeiner;
        d.Stimmen.clear();
        d.EngineName.clear();
    }
    d.Angenommen = d.Anforderung.load();
    d.Offen = 0;
    d.Zustand = 0;
    if (!m_Lauf)
        return;
    // The thread ends on its own (it holds its own share of `lauf`): the window thread never
    // waits for a speech library that may not answer. The next engine thread waits for it.
    const std::shared_ptr<TSpeakEngineLauf> lauf = std::move(m_Lauf);
    {
        std::lock_guard lock(lauf->Sperre);
        lauf->Ende = true;
        if (lauf->Kontext) {
            TSpeakEngineLauf* l = lauf.get();
            QMetaObject::invokeMethod(
                lauf->Kontext, [l] { l->Schleife->quit(); }, Qt::QueuedConnection);
        }
    }
    lauf->Thread.detach();
    m_Vorgaenger = lauf;
}

bool TSpeakEngine::Init(int engine)
{
    BeendeLauf();
    m_Daten->Gemeldet = false;
    if (engine != 0 && engine != 1)
        return false;
    {
        std::lock_guard lock(m_Daten->Sperre);
        m_Daten->Start = TSpeakEngineDaten::StartLaeuft;
    }
    // The engine starts once the window thread's loop runs after the delay: at program start
    // that is after the main window is shown, so neither the plug-in's loading nor the
    // daemon's work on its voice list competes with the start.
    const quint64 nummer = m_Daten->Lauf.load();
    m_StartAufschub = std::make_unique<QTimer>();
    m_StartAufschub->setSingleShot(true);
    QObject::connect(m_StartAufschub.get(), &QTimer::timeout, m_StartAufschub.get(),
                     [this, engine, nummer] {
                         if (m_Daten->Lauf.load() == nummer)
                             StarteLauf(engine);
                     });
    m_StartAufschub->start(m_StartVerzoegerungMs);
    return true;
}

void TSpeakEngine::StarteLauf(int engine)
{
    const QString name = EngineFuer(engine);
    const quint64 nummer = m_Daten->Lauf.load();
    if (!QTextToSpeech::availableEngines().contains(name)) {
        {
            std::lock_guard lock(m_Daten->Sperre);
            m_Daten->Start = TSpeakEngineDaten::StartFehler;
        }
        MeldeSpeakStartFehler(
            *m_Daten, nummer, engine, name + QStringLiteral(" nicht verfügbar"),
            QStringLiteral("Die Sprachausgabe %1 ist auf diesem Rechner nicht installiert")
                .arg(name));
        return;
    }
    auto lauf = std::make_shared<TSpeakEngineLauf>();
    lauf->Daten = m_Daten;
    lauf->Nummer = nummer;
    lauf->Art = engine;
    lauf->Engine = name;
    lauf->Vorgaenger = std::exchange(m_Vorgaenger, {});
    lauf->Thread = std::thread(LaufeSpeakEngine, lauf);
    m_Lauf = lauf;

    m_StartWache = std::make_unique<QTimer>();
    m_StartWache->setSingleShot(true);
    QObject::connect(
        m_StartWache.get(), &QTimer::timeout, m_StartWache.get(),
        [d = m_Daten, nummer, engine, name, ms = m_StartWartezeitMs] {
            if (d->Lauf.load() == nummer && d->Start.load() == TSpeakEngineDaten::StartLaeuft)
                MeldeSpeakStartFehler(*d, nummer, engine,
                                      QStringLiteral("%1 antwortet nach %2 ms nicht; die Sprache "
                                                     "folgt, sobald sie antwortet")
                                          .arg(name)
                                          .arg(ms),
                                      SpeakSchweigtGrund(name));
        });
    m_StartWache->start(m_StartWartezeitMs);
}

void TSpeakEngine::SetzeStartVerzoegerung(int ms)
{
    m_StartVerzoegerungMs = qMax(0, ms);
    if (m_StartAufschub && m_StartAufschub->isActive())
        m_StartAufschub->start(m_StartVerzoegerungMs);
}

void TSpeakEngine::SetzeTextEreignisse(std::function<void(const QString&)> begonnen,
                                       std::function<void(const QString&, bool)> beendet)
{
    std::lock_guard lock(m_Daten->Sperre);
    m_Daten->Begonnen = std::move(begonnen);
    m_Daten->Beendet = std::move(beendet);
}

void TSpeakEngine::SetzeStartWartezeit(int ms)
{
    m_StartWartezeitMs = ms;
    if (m_StartWache && m_StartWache->isActive())
        m_StartWache->start(ms);
}

bool TSpeakEngine::StartLaeuft() const
{
    return m_Daten->Start.load() == TSpeakEngineDaten::StartLaeuft;
}

bool TSpeakEngine::IstAktiv() const
{
    return m_Daten->Aktiv.load();
}

int TSpeakEngine::Zustand() const
{
    return m_Daten->Zustand.load();
}

QString TSpeakEngine::EngineName() const
{
    std::lock_guard lock(m_Daten->Sperre);
    return m_Daten->EngineName;
}

QStringList TSpeakEngine::Stimmen() const
{
    std::lock_guard lock(m_Daten->Sperre);
    return m_Daten->Stimmen;
}

QString TSpeakEngine::Sprecher() const
{
    std::lock_guard lock(m_Daten->Sperre);
    return m_Daten->Sprecher;
}

int TSpeakEngine::Volume() const
{
    std::lock_guard lock(m_Daten->Sperre);
    return m_Daten->Volume;
}

bool TSpeakEngine::AufEngine(std::function<void(TSpeakEngineLauf&)> aufgabe)
{
    if (!m_Daten->Aktiv)
        return false;
    const std::shared_ptr<TSpeakEngineLauf> lauf = m_Lauf;
    if (!lauf)
        return false;
    std::lock_guard lock(lauf->Sperre);
    if (lauf->Ende || !lauf->Kontext)
        return false;
    // The task runs on the engine thread, which keeps `lauf` alive while it runs.
    TSpeakEngineLauf* l = lauf.get();
    QMetaObject::invokeMethod(
        lauf->Kontext,
        [l, aufgabe = std::move(aufgabe)] {
            if (l->Tts)
                aufgabe(*l);
        },
        Qt::QueuedConnection);
    return true;
}

void TSpeakEngine::SetSprecher(const QString& name)
{
    {
        std::lock_guard lock(m_Daten->Sperre);
        m_Daten->Sprecher = name;
    }
    AufEngine([name](TSpeakEngineLauf& l) { WaehleStimme(*l.Tts, name); });
}

void TSpeakEngine::SetVolume(int volume)
{
    const int v = qBound(0, volume, 100);
    {
        std::lock_guard lock(m_Daten->Sperre);
        m_Daten->Volume = v;
    }
    AufEngine([v](TSpeakEngineLauf& l) { l.Tts->setVolume(v / 100.0); });
}

void TSpeakEngine::SetText(const QStringList& zeilen)
{
    std::lock_guard lock(m_Daten->Sperre);
    m_Daten->Text = zeilen;
}

void TSpeakEngine::Speak()
{
    QString text;
    {
        std::lock_guard lock(m_Daten->Sperre);
        text = m_Daten->Text.join(QLatin1Char('\n'));
    }
    SpeakText(text);
}

void TSpeakEngine::SpeakText(const QString& text)
{
    TSpeakEngineDaten& d = *m_Daten;
    if (!d.Aktiv || text.trimmed().isEmpty())
        return;
    const quint64 nummer = d.Anforderung.fetch_add(1) + 1;
    d.RegungUm = SpeakJetztMs();
    // The engine thread keeps the shared data alive. Taken after the queue counted it, so
    // IsSpeaking sees the text in one place or the other.
    const bool unterwegs = AufEngine([&d, nummer, text](TSpeakEngineLauf& l) {
        l.Warteschlange->Anstellen(text);
        HebeAngenommen(d.Angenommen, nummer);
    });
    if (!unterwegs)
        HebeAngenommen(d.Angenommen, nummer);
}

void TSpeakEngine::StopSpeech()
{
    AufEngine([](TSpeakEngineLauf& l) { l.Warteschlange->Leeren(); });
}

bool TSpeakEngine::IsSpeaking() const
{
    const TSpeakEngineDaten& d = *m_Daten;
    if (!d.Aktiv)
        return false;
    if (d.Zustand.load() == QTextToSpeech::Speaking)
        return true;
    // In this order: a text taken meanwhile is counted in Offen before Angenommen is raised.
    const quint64 angenommen = d.Angenommen.load();
    const bool unterwegs = angenommen < d.Anforderung.load();
    const bool offen = unterwegs || d.Offen.load() > 0;
    return offen &&
           SpeakJetztMs() - d.RegungUm.load() < AnforderungGueltigMs + StillFristZuschlagMs;
}
