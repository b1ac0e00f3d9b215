// The speech engine: speaks texts through QTextToSpeech and keeps the list of its voices.
// Engine 0 is speech-dispatcher ("speechd") with a German voice where the machine has one,
// engine 1 is flite; a missing speech-dispatcher falls back to flite (logged). Engine 2 (and
// any other value) switches speech off.
//
// The chosen voice name and the volume are kept even while no engine runs, so the general data
// can be read (and written back unchanged) on a machine without speech.
//
// The QTextToSpeech object lives on a thread of its own ("Sprachausgabe") from its creation to
// its end: libspeechd blocks without limit on a speech-dispatcher that accepts connections and
// never answers, and neither the program's start, a race, switching speech off nor the
// program's end may wait for that: the window thread hands the thread its end and goes on. Init returns at
// once and the engine starts after a short delay (StandardStartVerzoegerungMs), when the
// program's start is over: the speech library reads the daemon's whole voice list byte by byte
// and the daemon works on it for seconds. The engine becomes active when it has started. A
// start that fails, or has not answered within StartWartezeitMs, is reported once, with its
// reason in German, as a notice that covers no control of the window, and not again at
// the next start while the problem stays the same (USprachHinweis.h); an engine that answers
// late still becomes active. The program never ends a speech daemon: a hung one is left alone,
// its thread left behind.
//
// Texts are spoken one after another (TSpeakWarteschlange on the engine's thread): a text asked
// while another is spoken waits for it; StopSpeech ends the current text and drops the waiting
// ones. A text the engine never begins or never ends holds the queue only for a guard time.
//
// Threading: Init and the destructor run on the window thread (its event loop delivers the
// reports). SpeakText, StopSpeech, SetVolume, SetSprecher and IsSpeaking may be called from any
// thread: the call is handed to the engine's thread as a queued call and returns at once. The
// voice list, the chosen voice and the volume are guarded by the shared data's lock; the
// speaking state is kept in atomics.
#pragma once

#include "sound/USprachAusgabe.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QTimer;
struct TSpeakEngineDaten;
struct TSpeakEngineLauf;

class TSpeakEngine final : public TSprachAusgabe
{
public:
    TSpeakEngine();
    ~TSpeakEngine() override;
    TSpeakEngine(const TSpeakEngine&) = delete;
    TSpeakEngine& operator=(const TSpeakEngine&) = delete;

    // A text the engine has not begun after this long is given up for the next one; texts
    // still to speak count as speaking for at most this long (plus StillFristZuschlagMs) after
    // the engine's last report, so a thread caught in the speech library cannot hold a sequence
    // of announcements for ever.
    // Generous: on a loaded machine flite may take seconds to begin, and a late engine is not
    // a dead one (a dead start is reported by Init's own guard).
    static constexpr qint64 AnforderungGueltigMs = 15000;
    static constexpr qint64 StillFristZuschlagMs = 1000;
    // The destructor and a new Init never wait for the engine's thread: they hand it its end
    // and it finishes on its own. A new engine thread waits this long for the one before it to
    // have ended (so two engines never start and end at once), then starts beside a thread
    // still caught in the speech library.
    static constexpr int VorgaengerWartezeitMs = 2000;

    // Starts the engine (0: speechd, 1: flite, else none) on its thread after the start
    // delay; the thread fills the voice list and chooses the first voice. A failure reports
    // "Probleme bei der Initialisierung der "Speech API"" (engine 0) or "Probleme bei der
    // Initialisierung SAPI 5.1" (engine 1) with its reason once and leaves speech off. True when a
    // start was arranged. Window thread.
    bool Init(int engine);
    static constexpr int StandardStartVerzoegerungMs = 1000;
    // The delay before the engine's thread starts (0: at the next turn of the event loop).
    void SetzeStartVerzoegerung(int ms);
    // An engine start that has not answered after this time is reported (default 10 s).
    void SetzeStartWartezeit(int ms);
    // True while the engine of the last Init is still starting.
    bool StartLaeuft() const;
    // "speechd", "flite" or empty (no engine active).
    QString EngineName() const;

    // The voice names of the active engine in engine order (empty without engine).
    QStringList Stimmen() const;
    // Selects the voice of that name (exactly); an unknown name selects the first voice.
    void SetSprecher(const QString& name);
    QString Sprecher() const;
    // Volume 0..100 (values outside are clamped).
    void SetVolume(int volume) override;
    int Volume() const;

    bool IstAktiv() const;
    // The lines to speak with the next Speak, joined by line breaks.
    void SetText(const QStringList& zeilen);
    void Speak();
    // Speaks the text asynchronously, after the texts asked before it; nothing without engine.
    void SpeakText(const QString& text) override;
    // Ends the text being spoken and drops the waiting ones.
    void StopSpeech() override;
    bool IsSpeaking() const override;

    // The engine's last reported state (QTextToSpeech::State as int; 0 Ready).
    int Zustand() const;

    // Told on the engine's thread when a text began to sound and when it ended (gesprochen:
    // ended by the engine after it began, not given up, stopped or failed). For tests and
    // diagnosis; empty functions tell nothing. Any thread.
    void SetzeTextEreignisse(std::function<void(const QString&)> begonnen,
                             std::function<void(const QString&, bool gesprochen)> beendet);

private:
    // Hands the task to the engine's thread; false when no engine runs to take it.
    bool AufEngine(std::function<void(TSpeakEngineLauf&)> aufgabe);
    void BeendeLauf();
    // Window thread, after the delay: starts the engine's thread and its time limit.
    void StarteLauf(int engine);

    std::shared_ptr<TSpeakEngineDaten> m_Daten; // shared with the engine's thread
    std::shared_ptr<TSpeakEngineLauf> m_Lauf;   // the started thread; set by Init, destructor
    // The thread ended last, handed to the next one started (window thread).
    std::shared_ptr<TSpeakEngineLauf> m_Vorgaenger;
    std::unique_ptr<QTimer> m_StartAufschub;    // window thread
    std::unique_ptr<QTimer> m_StartWache;       // window thread
    int m_StartWartezeitMs = 10000;
    int m_StartVerzoegerungMs = StandardStartVerzoegerungMs;
};

// The program-wide speech engine; nullptr before ErzeugeSpeakEngine and after
// FreigebeSpeakEngine (window thread, while nothing speaks from other threads).
extern TSpeakEngine* SpeakEngine;
void ErzeugeSpeakEngine();
void FreigebeSpeakEngine();
