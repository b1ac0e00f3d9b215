// The output helper: prepares on the window thread what the race screens, scripts and the
// online link show besides the raw slot records (SingleAusgabe): a timed status line, the
// race-mode texts, the per-slot penalty texts, the gaps to the leader and to the car ahead,
// the remaining laps, the displayed race times and the penalty points.
//
// Threads and locks:
// - ZeigeStatusText and ZeigeHinweis may be called from any thread (reader threads leave their
//   texts here and never show anything themselves); they take only the helper's own lock. A caller
//   may hold RealTimeCriticalSection while it calls it; the helper never waits for
//   RealTimeCriticalSection while it holds its own lock.
// - Everything else runs on the window thread: Aktualisieren is the race window's 200 ms tick.
//   It reads and writes the slot records (penalty states, message flags, output 27) inside
//   RealTimeCriticalSection and writes SingleAusgabe, which belongs to the window thread.
#pragma once

#include "core/ULkArray.h"
#include "core/ULkData.h"

#include <QString>
#include <QtGlobal>

#include <deque>
#include <functional>
#include <mutex>
#include <utility>

// The series heat being raced, as far as these helpers read it. The series subsystem
// implements it over its race list; the race window hands the current heat to the helper
// (SetzeRennListe) and takes it away again (nullptr) before the heat goes.
class TAusgabeRennListe
{
public:
    virtual ~TAusgabeRennListe();
    // The race rules copied into the heat (by laps or by time, laps, time and its unit).
    virtual tRennDaten RennDaten() const = 0;
    // Recomputes the live positions of the heat's drivers from the driven starts and the
    // slots' current laps.
    virtual void UpdatePositionFahrer() = 0;
};

// The slots in the order the race screens show them (place 1..8 -> slot). Kept by the
// real-time helper (SetzeSlotReihenfolge); window thread only.
extern LkArray<qint16, 1, 8> Anzeigereihenfolge;

class TAusgabeHelper
{
public:
    TAusgabeHelper();
    virtual ~TAusgabeHelper();
    TAusgabeHelper(const TAusgabeHelper&) = delete;
    TAusgabeHelper& operator=(const TAusgabeHelper&) = delete;

    // Any thread. The text becomes the status line at the next tick and stays `sekunden`
    // seconds; -1 keeps it until the next call. An empty text with 0 clears the line at the
    // next tick.
    void ZeigeStatusText(const QString& text, qint32 sekunden);
    // A notice the race director must read (a device's lost or approximate lap): shown before
    // any other text waiting; notices that come in the same tick are shown one after another,
    // each for a second.
    void ZeigeHinweis(const QString& text, qint32 sekunden);

    // The 200 ms tick of the race window: status line, false-start and security-time messages,
    // penalty texts and output 27, live series positions, remaining laps, displayed race times
    // and (every 11th tick) penalty points.
    void Aktualisieren();

    // The race-mode texts and targets of the session kind in TimerData (at every mode start);
    // in training and qualifying the running penalties are cleared.
    void RennModusTexte();
    // The qualifying text; sets the qualifying targets in SingleAusgabe.
    void QualiModusText(QString& text);

    // Gaps to the leader and to the car ahead along Anzeigereihenfolge (race only; zeroed in
    // training and qualifying). Reads the lap snapshots of RoundDataHelper.
    void BerechneAbstaende();
    // Forgets the laps seen by BerechneAbstaende (session start).
    void VergissGeseheneRunden();

    // The template with the driver: with settings version above 1 every "%Fahrer%" (letter
    // case ignored) is replaced by the name, otherwise the name is put in front of the
    // template.
    static QString TextMitFahrer(const QString& vorlage, const QString& fahrer);

    // The series heat being raced (not owned), nullptr outside series races and lane-change
    // races. Window thread.
    void SetzeRennListe(TAusgabeRennListe* liste) { m_RennListe = liste; }
    TAusgabeRennListe* RennListe() const { return m_RennListe; }
    // The penalty points of a driver (the penalty-points list of the race operation); unset,
    // or throwing, gives 0.
    std::function<qint32(const QString& fahrer)> StrafPunkteVonFahrer;

    // The remaining time of the status line in ms (-1 = until replaced); tests.
    qint32 StatusRestzeit() const;

protected:
    // The race rules of the running series heat when a series race runs with a race list.
    bool SerienRennDaten(tRennDaten& daten) const;

private:
    void StatusSchritt();
    void StrafTexte();
    void StrafPunkteSchritt();

    mutable std::mutex m_Sperre; // guards the status fields below
    QString m_WartenderText;
    qint32 m_WartendeDauer = 0; // seconds, -1 = until replaced
    bool m_TextWartet = false;
    qint32 m_Restzeit = 0;                             // ms
    std::deque<std::pair<QString, qint32>> m_Hinweise; // waiting notices, seconds
    qint32 m_Schonzeit = 0; // ms the notice shown stays before any other text

    qint32 m_Tick = 0;                                                           // 0..10
    LkArray<qint32, 1, 8> m_GeseheneRunde = LkArray<qint32, 1, 8>::Gefuellt(-1); // gaps
    TAusgabeRennListe* m_RennListe = nullptr;
};

// The program-wide output helper. It is the real-time helper's instance (see
// URealTimeHelper.h: ErzeugeRealTimeHelper sets both), so that the texts the reader threads
// leave here are the ones the race window's tick shows. nullptr while none exists.
extern TAusgabeHelper* AusgabeHelper;
