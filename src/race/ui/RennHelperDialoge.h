// The race helper's dialogs as this program has them (race/URennHelper.h): the training change
// dialog (TFrmTrainingSlotwechsel) shown between training runs and used to build the rotation
// plan, the series' new-heat dialog (TFormSRNeuerDurchgang) for a heat without races, the
// after-race dialog (TFormSRNachRennen, non-modal, its decision reported through its signal),
// the single mode window (TFormSREasyMode) and the qualifying dialog (TFormQualifikation,
// modal through ZeigeSerienDialogModal; the track's lanes come back when it ends).
//
// Window thread only.
#pragma once

#include "race/URennHelper.h"

#include <QPointer>

class TFormSREasyMode;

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
    bool EasyModus() override;

private:
    // The single mode window, a child of the race window it was made for (freed with it).
    QPointer<TFormSREasyMode> m_EasyModus;
};

// The program's one instance; installs it as the race helper's dialogs unless other dialogs are
// installed already (a test's stand-ins stay).
void InstalliereRennHelperDialoge();
