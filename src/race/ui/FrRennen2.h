// The single-race page of the start centre: the driver selection with the race settings, the
// start frame and the device panel ("Rennen"), the training settings, the qualifying settings
// and the race-screen choice.
//
// The start: the start button announces "btnStartClick"; the main window hands it through the
// start centre to FrameChange, whose StarteRennen disables the button, takes the selection
// into the race records, checks the codes and calls the start callback. The button stays
// disabled while the race window is open (RennScreenGeschlossen enables it again).
//
// Main thread only.
#pragma once

#include <QFrame>
#include <functional>

class QTabWidget;
class TFrameAuswahlFahrer;
class TFrameInfoDigital;
class TFrameQualifikation;
class TFrameRennSettings;
class TFrameRennbildschirm;
class TFrameStartRennen;
class TFrameTraining;

class TFrameRennen2 : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameRennen2(QWidget* owner);

    // Refresh after master-data changes: track list, track, rows, driver and car lists, the
    // race-screen tree, then the automatic start.
    void Aktualisiere();
    void LadeWerte();
    void SpeichereWerte();
    void SetzeKodierungen();
    void UebernehmeBindung();
    void LadeRennbahnListe();
    void InfoAktualisieren();
    void RennScreenGeschlossen();
    // "RennbahnChange" prepares the rows for the active track, "btnStartClick" starts; every
    // name then reaches the sub-frames.
    void FrameChange(const QString& name);
    // The start handler.
    void StarteRennen();

    // Set by the start centre: starts the race, true when the race window was opened.
    std::function<bool()> StartCallback;

    QTabWidget* pcRennen = nullptr;
    QWidget* tsEInfachesRennen = nullptr;
    QWidget* tsTraining = nullptr;
    QWidget* tsQualifikation = nullptr;
    QWidget* tsRennbildschirm = nullptr;
    TFrameAuswahlFahrer* FrameAuswahlFahrer = nullptr;
    TFrameRennSettings* FrameRennSettings = nullptr;
    TFrameStartRennen* FrameStartRennen = nullptr;
    TFrameInfoDigital* FrameInfoDigital = nullptr;
    TFrameTraining* FrameTraining = nullptr;
    TFrameQualifikation* FrameQualifikation = nullptr;
    TFrameRennbildschirm* FrameRennbildschirm = nullptr;

private:
    void SeiteGewechselt(int index);
    void RennbahnGewechselt();
};
