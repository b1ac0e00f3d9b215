// The speech engine: speaks texts through the platform's text-to-speech engines and keeps the
// list of their voices. Engine 0 and 1 (the two speech engines the settings offer) both use
// the text-to-speech engine of the machine; engine 2 switches speech off.
//
// The chosen voice name and the volume are kept even while no engine runs, so the general data
// can be read (and written back unchanged) on a machine without speech.
//
// Threading: main thread only (QTextToSpeech is a QObject of the main thread).
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QTextToSpeech;

class TSpeakEngine
{
public:
    TSpeakEngine();
    ~TSpeakEngine();
    TSpeakEngine(const TSpeakEngine&) = delete;
    TSpeakEngine& operator=(const TSpeakEngine&) = delete;

    // Creates the engine (0, 1: the machine's text-to-speech engine; 2: none) and fills the
    // voice list, then chooses the first voice. A failure shows "Probleme bei der
    // Initialisierung der "Speech API"" (engine 0) or "Probleme bei der Initialisierung SAPI
    // 5.1" (engine 1) and leaves speech off. True when an engine runs.
    bool Init(int engine);

    // The voice names of the active engine in engine order (empty without engine).
    QStringList Stimmen() const { return m_Stimmen; }
    // Selects the voice of that name; an unknown name selects the first voice of the list.
    void SetSprecher(const QString& name);
    QString Sprecher() const { return m_Sprecher; }
    // Volume 0..100 (values outside are clamped).
    void SetVolume(int volume);
    int Volume() const { return m_Volume; }

    bool IstAktiv() const { return m_Engine != nullptr; }
    // Speaks the text asynchronously; nothing without engine.
    void SpeakText(const QString& text);
    void StopSpeech();

private:
    std::unique_ptr<QTextToSpeech> m_Engine;
    QStringList m_Stimmen;
    QString m_Sprecher;
    int m_Volume = 100;
};

// The program-wide speech engine; nullptr before ErzeugeSpeakEngine and after
// FreigebeSpeakEngine (main thread).
extern TSpeakEngine* SpeakEngine;
void ErzeugeSpeakEngine();
void FreigebeSpeakEngine();
