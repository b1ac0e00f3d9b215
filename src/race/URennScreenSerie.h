// What the race window's mode actions and sequence steps need of series races, qualifying lists
// and simple races with lane change: one interface, so that the window's decisions
// (TRennScreenSteuerung) are tested with a recording stand-in, and the plain single race runs
// without any series.
//
// TRennScreenSerie is the program's: it reads the series flags of the race globals. A series
// race starts after the start dialog (the after-race dialog before the first race), takes each
// race's result into the heat, evaluates and stores it, and goes on as the after-race dialog
// decides; the dialogs come through the race helper (race/URennHelper.h). The training change
// goes through the race helper's training change dialog. A plain single race adds its results
// to the mini series. A simple race with lane change (race/USlotwechselRennen.h) runs its heat
// like a series race, without storing it, and shows the lane-change standings when all its
// races are driven. A qualifying with a list (a series, one lane or all lanes) is set up and
// decided by the qualifying dialog through the race helper; after each run the slots' times go
// into the qualifying heat and the run counts as driven. Steps whose dialogs this version does
// not have end the session the safe way (abort), with a message to the user and a line in the
// system log.
//
// Threading: window thread. Steps that read the race records take RealTimeCriticalSection for
// the copy only.
#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

class TRennList;

// Answers of the race helper dialogs.
enum : int {
    sdNichts = 0,    // nothing to do in this step
    sdStart = 1,     // start (the next run, race or training)
    sdAbbruch = 2,   // end: abort state
    sdSchliessen = 3 // every race of the heat is driven: close the race window
};

// Every race of the heat is driven: the race window closes.
inline const QString TextDurchgangGefahren =
    QStringLiteral("Alle Rennen von diesem Durchgang gefahren. Rennbildschirm wird geschlossen.");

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
    // A qualifying ended by the abort action (also after the qualifying dialog ended it), before
    // the drivers saved at its start come back: with `zeitenBehalten` the run's times go into
    // the list as at the end of a run, under the drivers who drove them; the track gets its own
    // lanes back.
    virtual void QualiAbgebrochen(bool /*zeitenBehalten*/) {}
    // The training results of the heat (at abort and at training end).
    virtual void UebernehmeTrainingErgebnis() = 0;
    // The change button in team mode (team driver change) or easy mode (easy-mode window);
    // false when neither applies and the window's own change dialog is meant.
    virtual bool Wechsel() = 0;
    // The race window was shown (each time): in easy mode the easy-mode window comes up with
    // it, once for each opening.
    virtual void FensterGezeigt() {}

    // --- sequence steps, once per session end ---
    // Training end in series and lane-change training: sdStart or sdAbbruch.
    virtual int TrainingEnde() = 0;
    // A qualifying run ended: sdNichts (no list), sdStart (next run) or sdAbbruch (done).
    virtual int QualiLaufEnde() = 0;
    // Once after a qualifying ended with every entry timed (StarteQuali false or QualiLaufEnde
    // sdAbbruch): the window shows "Qualifikation ist beendet" after its abort.
    virtual bool QualiBeendetMelden() { return false; }
    // A series race or a simple race with lane change ended: sdStart, sdAbbruch or
    // sdSchliessen. Only called when RennenMitListe().
    virtual int RennEnde() = 0;
    // A plain single race ended: the laps and time of one driver into the mini series.
    virtual void MiniSerieErgebnis(const QString& fahrer, qint32 runden, qint32 zeitMs) = 0;

    // The forms the window uses: the start and after-race dialogs run without blocking, and
    // `weiter` gets the answer once the user is done (it may run before the call returns).
    // By default the answer of the blocking form comes at once.
    virtual void BereiteRennenVorDann(std::function<void(bool)> weiter)
    {
        weiter(BereiteRennenVor());
    }
    virtual void RennEndeDann(std::function<void(int)> weiter) { weiter(RennEnde()); }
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
    void QualiAbgebrochen(bool zeitenBehalten) override;
    void UebernehmeTrainingErgebnis() override;
    bool Wechsel() override;
    void FensterGezeigt() override;
    int TrainingEnde() override;
    int QualiLaufEnde() override;
    bool QualiBeendetMelden() override;
    int RennEnde() override;
    void MiniSerieErgebnis(const QString& fahrer, qint32 runden, qint32 zeitMs) override;
    void BereiteRennenVorDann(std::function<void(bool)> weiter) override;
    void RennEndeDann(std::function<void(int)> weiter) override;

private:
    // The qualifying dialog between runs: sdStart or sdAbbruch (the qualifying ended).
    int QualiDialog();
    // Before a series race starts: the race of the heat the slots seat, remembered with its
    // running number for the race's end; false (with the German reason shown) when they seat
    // none, then the race does not start.
    bool MerkeGesetztesRennen();
    // At the race's end: its result into the race remembered at its start; false, with a
    // message, when none was.
    bool UebernehmeGesetztesRennen(TRennList& liste);

    bool m_QualiBeendetMelden = false;
    qint32 m_GesetztesRennen = 0;
    qint32 m_LaufendeNummer = 0;
    bool m_EasyFensterGezeigt = false;
};
