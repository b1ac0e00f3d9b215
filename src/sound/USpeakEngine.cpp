#include "sound/USpeakEngine.h"

#include "core/Meldungen.h"
#include "core/ULogFileHelper.h"

#include <QLocale>
#include <QTextToSpeech>
#include <QThread>
#include <QVoice>

#include <chrono>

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

qint64 JetztMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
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

} // namespace

TSpeakEngine::TSpeakEngine() = default;

TSpeakEngine::~TSpeakEngine()
{
    m_Aktiv = false;
    m_Engine.reset();
}

bool TSpeakEngine::Init(int engine)
{
    m_Aktiv = false;
    m_Engine.reset();
    {
        std::lock_guard lock(m_Sperre);
        m_Stimmen.clear();
        m_EngineName.clear();
    }
    if (engine != 0 && engine != 1)
        return false;

    const QString name = EngineFuer(engine);
    std::unique_ptr<QTextToSpeech> tts;
    if (QTextToSpeech::availableEngines().contains(name))
        tts = std::make_unique<QTextToSpeech>(name);
    if (!tts || tts->state() == QTextToSpeech::Error) {
        LogSystem(QStringLiteral("Sprachausgabe %1 nicht verfügbar%2")
                      .arg(name, tts ? QStringLiteral(": ") + tts->errorString() : QString()));
        ZeigeFehler(engine == 0
                        ? QStringLiteral("Probleme bei der Initialisierung der \"Speech API\"")
                        : QStringLiteral("Probleme bei der Initialisierung SAPI 5.1"));
        return false;
    }
    if (name == QLatin1String("speechd")) {
        // A German voice where the engine offers one.
        for (const QLocale& l : tts->availableLocales()) {
            if (l.language() == QLocale::German) {
                tts->setLocale(l);
                break;
            }
        }
    }
    QObject::connect(tts.get(), &QTextToSpeech::stateChanged, tts.get(),
                     [this](QTextToSpeech::State s) { ZustandGeaendert(int(s)); });
    m_Zustand = int(tts->state());
    m_Engine = std::move(tts);

    QString sprecher;
    int volume = 100;
    {
        std::lock_guard lock(m_Sperre);
        m_EngineName = name;
        for (const QVoice& v : m_Engine->availableVoices())
            m_Stimmen << v.name();
        if (!m_Stimmen.isEmpty() && !m_Stimmen.contains(m_Sprecher))
            m_Sprecher = m_Stimmen.first();
        sprecher = m_Sprecher;
        volume = m_Volume;
    }
    m_Aktiv = true;
    SetSprecher(sprecher);
    SetVolume(volume);
    return true;
}

QString TSpeakEngine::EngineName() const
{
    std::lock_guard lock(m_Sperre);
    return m_EngineName;
}

QStringList TSpeakEngine::Stimmen() const
{
    std::lock_guard lock(m_Sperre);
    return m_Stimmen;
}

QString TSpeakEngine::Sprecher() const
{
    std::lock_guard lock(m_Sperre);
    return m_Sprecher;
}

int TSpeakEngine::Volume() const
{
    std::lock_guard lock(m_Sperre);
    return m_Volume;
}

void TSpeakEngine::AufEngine(std::function<void(QTextToSpeech&)> aufgabe)
{
    if (!m_Aktiv || !m_Engine)
        return;
    QTextToSpeech* tts = m_Engine.get();
    if (tts->thread() == QThread::currentThread())
        aufgabe(*tts);
    else
        QMetaObject::invokeMethod(
            tts, [tts, aufgabe = std::move(aufgabe)] { aufgabe(*tts); }, Qt::QueuedConnection);
}

void TSpeakEngine::SetSprecher(const QString& name)
{
    {
        std::lock_guard lock(m_Sperre);
        m_Sprecher = name;
    }
    AufEngine([name](QTextToSpeech& tts) {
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
    });
}

void TSpeakEngine::SetVolume(int volume)
{
    const int v = qBound(0, volume, 100);
    {
        std::lock_guard lock(m_Sperre);
        m_Volume = v;
    }
    AufEngine([v](QTextToSpeech& tts) { tts.setVolume(v / 100.0); });
}

void TSpeakEngine::SetText(const QStringList& zeilen)
{
    std::lock_guard lock(m_Sperre);
    m_Text = zeilen;
}

void TSpeakEngine::Speak()
{
    QString text;
    {
        std::lock_guard lock(m_Sperre);
        text = m_Text.join(QLatin1Char('\n'));
    }
    SpeakText(text);
}

void TSpeakEngine::SpeakText(const QString& text)
{
    if (!m_Aktiv || text.trimmed().isEmpty())
        return;
    m_AngefordertUm = JetztMs();
    m_Angefordert = true;
    AufEngine([this, text](QTextToSpeech& tts) {
        tts.say(text);
        if (tts.state() == QTextToSpeech::Error)
            m_Angefordert = false;
    });
}

void TSpeakEngine::StopSpeech()
{
    m_Angefordert = false;
    AufEngine([](QTextToSpeech& tts) { tts.stop(); });
}

bool TSpeakEngine::IsSpeaking() const
{
    if (!m_Aktiv)
        return false;
    if (m_Zustand.load() == QTextToSpeech::Speaking)
        return true;
    return m_Angefordert.load() && JetztMs() - m_AngefordertUm.load() < AnforderungGueltigMs;
}

void TSpeakEngine::ZustandGeaendert(int zustand)
{
    m_Zustand = zustand;
    // The engine took the text (or gave up on it): from now on its state tells.
    if (zustand == QTextToSpeech::Speaking || zustand == QTextToSpeech::Error)
        m_Angefordert = false;
}
