// What the race window's mode actions and sequence steps need of series races, qualifying lists
// and simple races with lane change: one interface, so that the window's decisions
// (TRennScreenSteuerung) are tested with a recording stand-in, and the plain single race runs
// without any series.
//
// TRennScreenSerie is the program's: it reads the series flags of the race globals. The
// training change goes through the race helper's training change dialog (race/URennHelper.h).
// The steps that need the series dialogs (qualifying, new-heat and after-race dialogs) are not
// part of this version: they end the session the safe way (abort), with a message to the user
// and a line in the system log. A series race therefore does not start in
// this version, and no race result can reach a heat without its list.
//
// Threading: window thread. Steps that read the race records take RealTimeCriticalSection for
// the copy only.
#pragma once

#include <QString>
#include <QtGlobal>

// Answers of the race helper dialogs.
enum : int {
    sdNichts = 0,    // nothing to do in this step
    sdStart = 1,     // start (the next run, race or training)
    sdAbbruch = 2,   // end: abort state
    sdSchliessen = 3 // every race of the heat is driven: close the race window
};

class IRennScreenSerie
{
public:
    virtual ~IRennScreenSerie() = default;

    // --- kind of the session ---
    virtual bool SerienRennen() const = 0;
    virtual bool TeamModus() const = 0;
    virtual bool EasyModus() const = 0;
    // Series training or lane-change training: the training change dialog runs the training.
    virtual bool TrainingMitWechsel() const = 0;
    // A simple race with lane change (or a series race) is being driven.
    virtual bool RennenMitListe() const = 0;

    // --- mode actions ---
    // Before a training starts (TrainingMitWechsel): sdStart or sdAbbruch.
    virtual int TrainingWechselDialog() = 0;
    // A qualifying with a list (one lane, all lanes, or a series): true when the qualifying
    // dialog decides and the drivers and cars must be saved first.
    virtual bool QualiMitListe() const = 0;
    // The qualifying start (after the start lights' "pause"); false aborts it.
    virtual bool StarteQuali() = 0;
    // Before a race: lane-change race day or new heat; false aborts.
    virtual bool BereiteRennenVor() = 0;
    // Abort of a running series race or qualifying: true when the results so far shall be kept
    // (the session counts as ended).
    virtual bool AbbruchErgebnisseBehalten(quint8 rennStatus) = 0;
    // The training results of the heat (at abort and at training end).
    virtual void UebernehmeTrainingErgebnis() = 0;
    // The change button in team mode (team driver change) or easy mode (easy-mode window);
    // false when neither applies and the window's own change dialog is meant.
    virtual bool Wechsel() = 0;

    // --- sequence steps, once per session end ---
    // Training end in series and lane-change training: sdStart or sdAbbruch.
    virtual int TrainingEnde() = 0;
    // A qualifying run ended: sdNichts (no list), sdStart (next run) or sdAbbruch (done).
    virtual int QualiLaufEnde() = 0;
    // A series race or a simple race with lane change ended: sdStart, sdAbbruch or
    // sdSchliessen. Only called when RennenMitListe().
    virtual int RennEnde() = 0;
    // A plain single race ended: the laps and time of one driver into the mini series.
    virtual void MiniSerieErgebnis(const QString& fahrer, qint32 runden, qint32 zeitMs) = 0;
};

class TRennScreenSerie : public IRennScreenSerie
{
public:
    bool SerienRennen() const override;
    bool TeamModus() const override;
    bool EasyModus() const override;
    bool TrainingMitWechsel() const override;
    bool RennenMitListe() const override;
    int TrainingWechselDialog() override;
    bool QualiMitListe() const override;
    bool StarteQuali() override;
    bool BereiteRennenVor() override;
    bool AbbruchErgebnisseBehalten(quint8 rennStatus) override;
    void UebernehmeTrainingErgebnis() override;
    bool Wechsel() override;
    int TrainingEnde() override;
    int QualiLaufEnde() override;
    int RennEnde() override;
    void MiniSerieErgebnis(const QString& fahrer, qint32 runden, qint32 zeitMs) override;
};
