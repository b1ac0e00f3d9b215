// The race helper: which race-screen design a window shows for the race kind and monitor, and
// the openers of the dialogs the race window needs between runs.
//
// WaehleRennBildschirm takes the session's choice for the race kind and monitor (falling back
// to the race's choice of that monitor, then of the main monitor), the window flags of that
// monitor and its work area, and has the design rescaled for the monitor (screens/
// URBSConverter.h) when its folder name does not end in the monitor's size, it has a preview
// picture and the monitor adapts its screen.
//
// The training change dialog and the series and qualifying dialogs are windows of their own
// subsystems; they reach the openers through IRennHelperDialoge, which the window layer
// installs. Without one installed, an opener logs the missing dialog and answers the way
// that starts nothing.
//
// Threading: window thread (session settings, race globals, dialogs).
#pragma once

#include "core/ULkData.h"

#include <QString>

#include <functional>

class TRennList;

// The two shuffle buttons of the qualifying dialog.
struct TQualiKnoepfe
{
    bool Spurwahl = false; // "Z&ufallsgenerator Spurwahl"
    bool Starter = false;  // "&Zufallsgenerator Starter"
};

// The dialogs behind the openers, as their subsystems provide them. Each call creates its
// dialog and frees it before it returns (NachRennen: when it reports done).
class IRennHelperDialoge
{
public:
    virtual ~IRennHelperDialoge() = default;
    // Training change dialog, shown modally: 0 closed, 1 "Training &Starten", 2 "Training
    // &beenden".
    virtual int TrainingWechsel() = 0;
    // Training change dialog, not shown: builds the rotation plan only.
    virtual void TrainingsPlan() = 0;
    // New-heat dialog for the race day of the list, modal; true when a heat was created.
    virtual bool NeuerDurchgang(const QString& renntag, TRennList* liste) = 0;
    // After-race dialog, non-modal and on top; calls fertig with its result byte once the
    // user is done (and frees itself).
    virtual void NachRennen(std::function<void(quint8)> fertig) = 0;
    // Qualifying dialog, modal, with the shuffle buttons shown as given: its result 1, 2 or 3.
    virtual int Qualifikation(const TQualiKnoepfe& knoepfe) = 0;
    // Qualifying dialog, not shown: its first start.
    virtual void QualiInitialStart() = 0;
    // Qualifying dialog, not shown: rebuilds the heat's run plan without shuffling.
    virtual void QualiLaeufe(TRennList* durchgang) = 0;
    // Single mode window of the heat (created once per race window, shown again on each call);
    // false when there is none.
    virtual bool EasyModus() { return false; }
};

// Installs the dialogs (nullptr: none). The caller keeps ownership.
void SetzeRennHelperDialoge(IRennHelperDialoge* dialoge);
IRennHelperDialoge* RennHelperDialoge();

// The design for the race kind (0 training, 1 qualifying, 2 race) on monitor 0 (main) to 8,
// with the height deduction (the race window's button bar; used on the main monitor only and
// only while the bar is shown). The record comes back on every path; Name is empty when no
// design is chosen for the monitor. A monitor that does not exist gives the first monitor's
// work area and no conversion.
tRennBildschirm WaehleRennBildschirm(int modus, int monitor, int abzug);

// Training change dialog: 0 closed, 1 start, 2 end the training.
int ZeigeTrainingWechsel();
// Builds the training rotation plan without showing the dialog.
void BereiteTrainingWechselVor();
// New-heat dialog for the race day of the current race list; true when a heat was created.
bool FrageNeuerDurchgang();
// After-race dialog; fertig gets its result byte when the user is done. The window thread
// goes on meanwhile.
void ZeigeNachRennen(std::function<void(quint8)> fertig);
// Which shuffle buttons the qualifying dialog offers: the lane shuffle only on an analogue
// track whose qualifying heat (before there is one: the current race list) uses exactly one
// lane, the starter shuffle only before the first qualifying run on all lanes; neither unless
// offered.
TQualiKnoepfe QualiKnoepfe(bool anbieten);
// Qualifying dialog, modal: 2 when it ended with 2 or 3, else 1.
int ZeigeQualifikation(bool anbieten);
// Single mode window of the current heat, non-modal beside the race window; false when none
// could be shown.
bool ZeigeEasyModus();
// First start of the qualifying.
void StarteQualifikation();
// Rebuilds the run plan of heat 1 of the race day "Quali" of the current series.
void NeueQualiLaeufe();
