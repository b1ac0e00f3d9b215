// TFrameSerienRennen: the series editor. In the start centre's operation layout its tabs are
// "Renntage" (the race days and heats of the loaded series, where a heat is started),
// "Training", "Qualifikation", "Rennbildschirm" and "Weitere Voreinstellung" with the series'
// stored settings ("Allgemein", "Rennen", "Fahrer", "Punkte"), which "Ändern ?" unlocks and
// "Speichern" / "Abbrechen" lock again. In the dialog layout (TFrmSerienRennenEdit) the tabs
// are "Fahrer", "Rennvorgaben", "Punkte" and "Weitere Voreinstellung" ("Allgemein",
// "Training", "Qualifikation", "Rennbildschirm"), all editable.
//
// "Renntage" holds the series explorer (TFrameSRExplorer), reached through `ExplorerLadeWerte`
// and `ExplorerAktualisiere`; its "Start" runs `StarteDurchgang`. The participant tab holds the
// team editor (TFrameSRTeamMemberEdit) beside the driver list.
//
// Main thread only.
#pragma once

#include <QFrame>
#include <functional>

class QLabel;
class QPushButton;
class QTabWidget;
class TFrameQualifikation;
class TFrameRennbildschirm;
class TFrameSRAllgemein;
class TFrameSRPunkte;
class TFrameSRRennVorgaben;
class TFrameSRExplorer;
class TFrameSRTeamMemberEdit;
class TFrameSRTeilnFahrer;
class TFrameTraining;

class TFrameSerienRennen : public QFrame
{
    Q_OBJECT
public:
    // `dialoglayout` and `neu` name the page frames ("...True" / "...False"); the start centre
    // passes false, false.
    TFrameSerienRennen(QWidget* owner, bool dialoglayout, bool neu);

    // The defaults of every page: general, training, qualifying, points, race rules, race
    // screen, participants (cleared), teams (cleared).
    void SetzeStandardwerte();
    // Every page from the session and series data in the same order; the heats of the series
    // named in the series data (its name empty: none); then the explorer.
    void LadeWerte();
    // Every page into the session and series data.
    void SpeichereWerte();
    // What the start centre stores before a start: training, qualifying and race screen.
    void SpeichereRennOptionen();
    // A series is loaded: its stored settings are read again; then the explorer refreshes.
    void AktualisiereExplorer();
    // "Ändern ?": unlocks the stored settings' tabs and shows "Speichern" and "Abbrechen".
    void btnSerieAendernClick();
    // "Speichern": stores the pages and the series settings (object type 2 under the series
    // name with its list folder), then locks again.
    void btnSerieSpeichernClick();
    // "Abbrechen": a loaded series reads its stored settings and pages again; then locks.
    void btnSerieAbbrechenClick();
    // A heat was chosen to start (SerieDaten.AktuelleRennList): the start callback's answer,
    // false without one.
    bool StarteDurchgang();

    // Set by the owner: starts the current heat, true when the race window was opened.
    std::function<bool()> StartCallback;
    // Seams for the race-day explorer on "Renntage": rebuild its tree / reload and refresh.
    std::function<void()> ExplorerLadeWerte;
    std::function<void()> ExplorerAktualisiere;

    const bool Dialoglayout;
    const bool Neu;

    QTabWidget* pcMain = nullptr;
    QWidget* tsRenntage = nullptr;
    QWidget* tsTraining = nullptr;
    QWidget* tsQualifikation = nullptr;
    QWidget* tsRennbildschirm = nullptr;
    QWidget* tsWeitere = nullptr;
    QTabWidget* pcWeitere = nullptr;
    QLabel* lblSerie = nullptr;
    QPushButton* btnSerieAendern = nullptr;
    QPushButton* btnSerieSpeichern = nullptr;
    QPushButton* btnSerieAbbrechen = nullptr;
    TFrameTraining* SRTraining = nullptr;
    TFrameQualifikation* SRQuali = nullptr;
    TFrameRennbildschirm* FrameRennbildschirm = nullptr;
    TFrameSRAllgemein* SRAllgemein = nullptr;
    TFrameSRRennVorgaben* SRRennen = nullptr;
    TFrameSRPunkte* SRPunkte = nullptr;
    TFrameSRTeilnFahrer* FrameSRTeilnFahrer = nullptr;
    TFrameSRTeamMemberEdit* FrameSRTeamMemberEdit = nullptr;
    TFrameSRExplorer* FrameSRExplorer = nullptr; // start-centre layout only
    QTabWidget* pcTeilnehmer = nullptr;          // "Einzelfahrer" / "Teams" of a new series
    QWidget* tsTeilnehmer = nullptr;             // the tab holding the participants
    QWidget* pnEditKnoepfe = nullptr;            // "Ändern ?", "Speichern", "Abbrechen"

private:
    QWidget* BaueTeilnehmerSeite();
    void BaueExplorer(const QString& zusatz);
    void ZeigeTeilnehmerSeite();
    void Sperren(bool gesperrt);
    void SeiteGewechselt(int index);
    void ZeigeSerienName();
};
