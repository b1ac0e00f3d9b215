#include "sound/USpeakEngine.h"

#include "core/Meldungen.h"

#include <QTextToSpeech>
#include <QVoice>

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

TSpeakEngine::TSpeakEngine() = default;

TSpeakEngine::~TSpeakEngine() = default;

bool TSpeakEngine::Init(int engine)
{
    m_Engine.reset();
    m_Stimmen.clear();
    if (engine != 0 && engine != 1)
        return false;

    auto tts = std::make_unique<QTextToSpeech>();
    if (tts->state() == QTextToSpeech::Error) {
        ZeigeFehler(engine == 0
                        ? QStringLiteral("Probleme bei der Initialisierung der \"Speech API\"")
                        : QStringLiteral("Probleme bei der Initialisierung SAPI 5.1"));
        return false;
    }
    m_Engine = std::move(tts);
    for (const QVoice& v : m_Engine->availableVoices())
        m_Stimmen << v.name();
    m_Sprecher = m_Stimmen.isEmpty() ? QString() : m_Stimmen.first();
    SetSprecher(m_Sprecher);
    SetVolume(m_Volume);
    return true;
}

void TSpeakEngine::SetSprecher(const QString& name)
{
    m_Sprecher = name;
    if (!m_Engine)
        return;
    const QList<QVoice> stimmen = m_Engine->availableVoices();
    if (stimmen.isEmpty())
        return;
    for (const QVoice& v : stimmen) {
        if (v.name() == name) {
            m_Engine->setVoice(v);
            return;
        }
    }
    m_Engine->setVoice(stimmen.first());
}

void TSpeakEngine::SetVolume(int volume)
{
    m_Volume = qBound(0, volume, 100);
    if (m_Engine)
        m_Engine->setVolume(m_Volume / 100.0);
}

void TSpeakEngine::SpeakText(const QString& text)
{
    if (m_Engine)
        m_Engine->say(text);
}

void TSpeakEngine::StopSpeech()
{
    if (m_Engine)
        m_Engine->stop();
}
