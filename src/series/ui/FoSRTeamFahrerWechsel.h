// TFormSRTeamFahrerWechsel ("Fahrerwechsel im TeamModus"): the race window's driver change in a
// team race. While it is open the running stint of every lane shows as a provisional record in
// the team overview ("Übersicht TeamRennen"); "Übernahme" takes the new drivers and cars, records
// the finished stint of every lane whose driver changed and resets that lane for the new driver
// (series/UTeamStint.h). Closing drops the provisional records.
//
// Results: 1 "Übernahme", 0 otherwise. While it exists it is the change dialog the race window
// sends ChaosChanged to: chaos disables "Übernahme".
//
// Window thread only.
#pragma once

#include "core/ULkArray.h"
#include "core/ui/FBase.h"

class QTabWidget;
class TFrameAuswahlFahrer;
class TFrameTeamRennenUebersicht;
class TRennList;

class TFormSRTeamFahrerWechsel : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFormSRTeamFahrerWechsel(QWidget* owner);
    ~TFormSRTeamFahrerWechsel() override;

    void btnSaveClick();
    void btnCancelClick();
    void done(int r) override;

    // Sets the engine's TeamFahrerWechselDialog to this dialog (program start).
    static void Verbinde();

    QTabWidget* pcWechsel = nullptr;
    TFrameAuswahlFahrer* FrameTeamModusAuswahlFahrerWechsel = nullptr;
    TFrameTeamRennenUebersicht* FrameTeamRennenUebersicht1 = nullptr;

protected:
    bool event(QEvent* e) override;

private:
    TRennList* m_Durchgang = nullptr;
    LkArray<QString, 1, 8> m_AlteFahrer;
};
