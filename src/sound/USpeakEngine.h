// The speech engine: speaks texts through QTextToSpeech and keeps the list of its voices.
// Engine 0 is speech-dispatcher ("speechd") with a German voice where the machine has one,
// engine 1 is flite; a missing speech-dispatcher falls back to flite (logged). Engine 2 (and
// any other value) switches speech off.
//
// The chosen voice name and the volume are kept even while no engine runs, so the general data
// can be read (and written back unchanged) on a machine without speech.
//
// Threading: Init and the destructor run on the window thread, which owns the QTextToSpeech
// object. SpeakText, StopSpeech, SetVolume, SetSprecher and IsSpeaking may be called from any
// thread (sequence threads, add-on handler threads): a call from another thread is handed to
// the engine's thread as a queued call and returns at once. The voice list, the chosen voice
// and the volume are guarded by m_Sperre; the speaking state is kept in atomics.
#pragma once

#include "sound/USprachAusgabe.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class QTextToSpeech;

class TSpeakEngine final : public TSprachAusgabe
{
public:
    TSpeakEngine();
    ~TSpeakEngine() override;
    TSpeakEngine(const TSpeakEngine&) = delete;
    TSpeakEngine& operator=(const TSpeakEngine&) = delete;

    // A request counts as speaking for at most this long when the engine never reports that it
    // started (a broken engine must not hold a sequence of announcements for ever).
    static constexpr qint64 AnforderungGueltigMs = 5000;

    // Creates the engine (0: speechd, 1: flite, else none) and fills the voice list, then
    // chooses the first voice. A failure shows "Probleme bei der Initialisierung der "Speech
    // API"" (engine 0) or "Probleme bei der Initialisierung SAPI 5.1" (engine 1) and leaves
    // speech off. True when an engine runs. Window thread.
    bool Init(int engine);
    // "speechd", "flite" or empty (no engine).
    QString EngineName() const;

    // The voice names of the active engine in engine order (empty without engine).
    QStringList Stimmen() const;
    // Selects the voice of that name (exactly); an unknown name selects the first voice.
    void SetSprecher(const QString& name);
    QString Sprecher() const;
    // Volume 0..100 (values outside are clamped).
    void SetVolume(int volume) override;
    int Volume() const;

    bool IstAktiv() const { return m_Aktiv.load(); }
    // The lines to speak with the next Speak, joined by line breaks.
    void SetText(const QStringList& zeilen);
    void Speak();
    // Speaks the text asynchronously; nothing without engine.
    void SpeakText(const QString& text) override;
    void StopSpeech() override;
    bool IsSpeaking() const override;

    // The engine's last reported state (QTextToSpeech::State as int; 0 Ready).
    int Zustand() const { return m_Zustand.load(); }

private:
    void AufEngine(std::function<void(QTextToSpeech&)> aufgabe);
    void ZustandGeaendert(int zustand);

    std::unique_ptr<QTextToSpeech> m_Engine;
    std::atomic<bool> m_Aktiv{false};
    std::atomic<int> m_Zustand{0};
    std::atomic<bool> m_Angefordert{false};
    std::atomic<qint64> m_AngefordertUm{0}; // steady clock, ms

    mutable std::mutex m_Sperre; // guards the fields below
    QString m_EngineName;
    QStringList m_Stimmen;
    QString m_Sprecher;
    QStringList m_Text;
    int m_Volume = 100;
};

// The program-wide speech engine; nullptr before ErzeugeSpeakEngine and after
// FreigebeSpeakEngine (window thread, while nothing speaks from other threads).
extern TSpeakEngine* SpeakEngine;
void ErzeugeSpeakEngine();
void FreigebeSpeakEngine();
