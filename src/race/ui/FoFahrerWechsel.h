// TFormFahrerwechsel ("Fahrer/Fahrzeugwechsel Dialog"): the race window's driver and car change.
// The user puts other drivers and cars on the lanes, rotates the drivers one lane on
// ("Slotwechsel", analogue tracks only) and, on a Control Unit track, edits the global Control
// Unit values of the cars. "Übernehmen" takes the selection into the race records; in training
// each driver's recorded data moves with him to his new lane (race/UTrainingWechsel.h), and the
// lanes ticked under "Daten-Reset" start afresh.
//
// Results: 1 "Übernehmen", 2 "Abbrechen", 0 otherwise. While it exists it is the change dialog
// the race window sends ChaosChanged to: chaos disables "Übernehmen".
//
// Window thread only.
#pragma once

#include "core/ui/FBase.h"

#include <array>
#include <functional>

class QCheckBox;
class QGroupBox;
class QTabWidget;
class TFrameAuswahlFahrer;
class TFrameControlCenterCU;

class TFormFahrerwechsel : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFormFahrerwechsel(QWidget* parent = nullptr);
    ~TFormFahrerwechsel() override;

    void done(int r) override;

    // The driver and car editors ("Neuer Fahrer anlegen", "Neues Fahrzeug anlegen"), shown
    // modally; true when something was stored. Set by the data centre's editors; while unset
    // the buttons say the editor is not available.
    static std::function<bool(QWidget* parent)> NeuerFahrerEditor;
    static std::function<bool(QWidget* parent)> NeuesFahrzeugEditor;

    QTabWidget* pcWechsel = nullptr;
    QWidget* tsAuswahl = nullptr;
    QWidget* tsControlCenterCU = nullptr; // only on a Control Unit track
    TFrameAuswahlFahrer* FrameAuswahlFahrerWechsel = nullptr;
    TFrameControlCenterCU* FrameControlCenterCU = nullptr;
    QGroupBox* gbDatenReset = nullptr;
    std::array<QCheckBox*, 9> cbReset{};   // lanes 1..8
    QPushButton* btnUebernehmen = nullptr; // the base's save button
    QPushButton* btnAbbrechen = nullptr;   // the base's cancel button
    QPushButton* btnSlotwechsel = nullptr;
    QPushButton* btnNeuerFahrer = nullptr;
    QPushButton* btnNeuesFahrzeug = nullptr;

protected:
    bool event(QEvent* e) override;

private:
    void UebernehmenClick();
    void SlotwechselClick();
    void NeuerFahrerClick();
    void NeuesFahrzeugClick();

    bool m_CUBahn = false;
    std::array<QString, 9> m_AlteNamen{}; // the lanes' drivers when the dialog opened
};
