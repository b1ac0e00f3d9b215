// The race helper's dialogs as this program has them (race/URennHelper.h): the training change
// dialog (TFrmTrainingSlotwechsel) shown between training runs and used to build the rotation
// plan, and the series' new-heat dialog (TFormSRNeuerDurchgang) for a heat without races. The
// other series and qualifying dialogs belong to the series subsystem's windows, which this
// version does not have: their openers answer as the race helper does without a dialog (log
// line, nothing started).
//
// Window thread only.
#pragma once

#include "race/URennHelper.h"

class TRennHelperDialoge : public IRennHelperDialoge
{
public:
    int TrainingWechsel() override;
    void TrainingsPlan() override;
    bool NeuerDurchgang(const QString& renntag, TRennList* liste) override;
    void NachRennen(std::function<void(quint8)> fertig) override;
    int Qualifikation(const TQualiKnoepfe& knoepfe) override;
    void QualiInitialStart() override;
    void QualiLaeufe(TRennList* durchgang) override;
};

// The program's one instance; installs it as the race helper's dialogs unless other dialogs are
// installed already (a test's stand-ins stay).
void InstalliereRennHelperDialoge();
