// The order of the speech engine's texts: a text asked while another is spoken waits and is
// spoken after it, as the announcements of a race expect (QTextToSpeech::say() drops the text
// being spoken).
//
// The engine's state reports are not trusted: Qt 6.4's flite fails on some texts with some voices
// ("Speaking", "Error" a few ms later, then "Ready"), drops a text handed over while it still
// winds up a failed one, and with some voices stays "Speaking" for ever on a text without sound
// ("-"); speech-dispatcher reports the "Ready" of a stopped text after the next one was handed
// over. So a text ends on "Ready" after "Speaking" for that text (a "Ready" before it is stale
// and ignored) or on "Error", each confirmed NachlaufMs later (a "Speaking" again meanwhile, an
// early idle of the audio output, ends nothing), or when a guard runs out: the text did not
// begin within BeginnMs, or did not end within SprechGrundMs + SprechJeZeichenMs per character.
//
// Threading: lives on the engine's thread (its timers need that thread's event loop); every
// member is called there.
//
// The guards run on timers the queue takes from a TSpeakWeckerQuelle: QTimers by default, a
// clock of their own where the caller decides when time passes.
#pragma once

#include <QString>

#include <deque>
#include <functional>
#include <memory>

struct TSpeakFristen
{
    int BeginnMs = 5000;
    int SprechGrundMs = 3000;
    int SprechJeZeichenMs = 150;
    int NachlaufMs = 150;
};

// A one-shot timer: Starte (re)arms it for ms, Stoppe disarms it; when it runs out it calls
// the function it was made with (on the queue's thread).
class TSpeakWecker
{
public:
    virtual ~TSpeakWecker() = default;
    virtual void Starte(int ms) = 0;
    virtual void Stoppe() = 0;
    virtual bool Laeuft() const = 0;
};

// Makes one timer that calls `abgelaufen` when it runs out.
using TSpeakWeckerQuelle =
    std::function<std::unique_ptr<TSpeakWecker>(std::function<void()> abgelaufen)>;

// Timers on QTimer (the thread's event loop): the queue's default.
std::unique_ptr<TSpeakWecker> QtSpeakWecker(std::function<void()> abgelaufen);

// What the queue does with the engine. Each is called on the queue's thread.
struct TSpeakZiel
{
    std::function<void(const QString&)> Sage; // hand one text to the engine
    std::function<void()> Stoppe;             // end the engine's current text
    std::function<bool()> Spricht;            // the engine's state is "Speaking" now
    // The number of texts still to speak changed (see Offen()).
    std::function<void(int)> OffenGeaendert;
    // A text ended without the engine's "Ready": the reason, for the log.
    std::function<void(const QString&)> Melde;
    // The engine began to speak the text (its first "Speaking"); may be empty.
    std::function<void(const QString&)> Begonnen;
    // The text ended: gesprochen when by the engine's own "Ready" after it began, false after
    // an error, when a guard gave it up or when it was stopped; may be empty.
    std::function<void(const QString&, bool gesprochen)> Beendet;
};

class TSpeakWarteschlange
{
public:
    // An empty `wecker` takes QtSpeakWecker.
    explicit TSpeakWarteschlange(TSpeakZiel ziel, TSpeakFristen fristen = {},
                                 const TSpeakWeckerQuelle& wecker = {});
    ~TSpeakWarteschlange();
    TSpeakWarteschlange(const TSpeakWarteschlange&) = delete;
    TSpeakWarteschlange& operator=(const TSpeakWarteschlange&) = delete;

    // Speaks the text now when nothing is spoken, else after the texts asked before it.
    void Anstellen(const QString& text);
    // Drops the waiting texts and stops the one being spoken.
    void Leeren();
    // The engine's state report (QTextToSpeech::State as int).
    void Zustandswechsel(int zustand);

    // The waiting texts and the one being spoken; a last text whose "Ready" is being confirmed
    // no longer counts.
    int Offen() const;

private:
    void Naechster();
    void Beende(const QString& grund);
    void MeldeOffen();
    void MeldeEnde(bool gesprochen);
    void WacheAbgelaufen();
    void NachlaufAbgelaufen();

    TSpeakZiel m_Ziel;
    TSpeakFristen m_Fristen;
    std::deque<QString> m_Texte;
    bool m_Aktuell = false;  // a text was handed to the engine and has not ended
    bool m_Begonnen = false; // the engine reported "Speaking" for it
    int m_Laenge = 0;        // its length in characters, for its guard
    QString m_Text;          // the text, for Begonnen and Beendet
    bool m_Fehler = false;   // the engine reported an error for it
    std::unique_ptr<TSpeakWecker> m_Wache;
    std::unique_ptr<TSpeakWecker> m_Nachlauf;
};
