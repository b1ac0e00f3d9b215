// TFrameSerienRennen: the series page, in the start centre's operation layout. Its tabs are
// "Renntage" (the race days and heats of the loaded series, where a heat is started),
// "Training", "Qualifikation", "Rennbildschirm" and "Weitere Voreinstellung" with the series'
// stored settings ("Allgemein", "Rennen", "Fahrer", "Punkte"), which "Ändern ?" unlocks and
// "Speichern" / "Abbrechen" lock again.
//
// This version embeds the training, qualifying and race-screen frames and keeps the series
// session and its heats. The race-day explorer and the series' own setting pages are not part
// of it yet: their tabs show a hint, and the explorer is reached through the seams below
// (`ExplorerLadeWerte`, `ExplorerAktualisiere`; a heat is started with `StarteDurchgang`).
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
class TFrameTraining;

class TFrameSerienRennen : public QFrame
{
    Q_OBJECT
public:
    // `dialoglayout` and `neu` name the page frames ("...True" / "...False"); the start centre
    // passes false, false.
    TFrameSerienRennen(QWidget* owner, bool dialoglayout, bool neu);

    // The embedded frames' defaults.
    void SetzeStandardwerte();
    // Training, qualifying and race screen from the session; the heats of the series named in
    // the series data (its name empty: none); then the explorer.
    void LadeWerte();
    // Training, qualifying and race screen into the session.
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

private:
    void Sperren(bool gesperrt);
    void SeiteGewechselt(int index);
    void ZeigeSerienName();
};
