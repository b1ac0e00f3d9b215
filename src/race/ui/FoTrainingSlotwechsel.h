// TFrmTrainingSlotwechsel: the training change dialog between training runs. It shows the
// rotation plan (race day "Training" of the training series, race/UTrainingWechsel.h), puts
// the drivers of the next run into the selection rows, counts the pause down and starts the
// next run by itself. Captions follow the track kind (lanes on analogue tracks, drivers on
// digital ones).
//
// Results: 0 closed, 1 "Training &Starten", 2 "Training &beenden". While it exists it is the
// change dialog the race window sends ChaosChanged to: chaos freezes the countdown.
// "Ohne Angabe von Fahrer/Fahrzeug" is kept as the setting "OhneAngabeVonFahrerFahrzeug".
//
// Window thread only.
#pragma once

#include "core/ui/FBase.h"
#include "race/UTrainingWechsel.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QTabWidget;
class QTimer;
class QTreeWidget;
class TFrameAuswahlFahrer;
class TRennList;

class TFrmTrainingSlotwechsel : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFrmTrainingSlotwechsel(QWidget* parent = nullptr);
    ~TFrmTrainingSlotwechsel() override;

    // Builds the rotation plan (step 0).
    void ErzeugeTrainingsPlan();
    // Prepares the showing: the next step of the plan in the rows, the plan in its list. False
    // after "Keine Rennlisten vorhanden !" when there is no plan; the rows then show the drivers
    // of the last run.
    bool ZeigePlan();
    // The user picked race `rennen` in the plan list.
    void WaehleDurchgang(int rennen);
    // One tick of the pause timer (100 ms).
    void PausenTick();

    void done(int r) override;

    QTabWidget* pcTraining = nullptr;
    QWidget* tsTraining = nullptr;
    QWidget* tsPlan = nullptr;
    TFrameAuswahlFahrer* FrameAuswahlFahrerTraining = nullptr;
    QTreeWidget* lvPlan = nullptr; // the plan: race and the driver of each lane
    QGroupBox* gbErgebnisse = nullptr;
    QTreeWidget* lvErgebnisse = nullptr;
    QLabel* lbPause = nullptr;
    QPushButton* btnStart = nullptr;   // "Training &Starten"
    QPushButton* btnWechsel = nullptr; // "&Spurwechsel" / "&Fahrerwechsel"
    QPushButton* btnAutomatikStoppen = nullptr;
    QPushButton* btnBeenden = nullptr; // "Training &beenden"
    QCheckBox* cbOhneAngabe = nullptr;
    QTimer* PausenTimer = nullptr;

protected:
    bool event(QEvent* e) override;

private:
    void StartClick();
    void WechselClick();
    void OhneAngabeClick();
    void AutomatikStoppen();
    void ChaosGeaendert(bool an);
    void ZeigeRennen(int rennen);
    void LeereZeilen();
    // Digital tracks: rows without a car get the car seated on their lane position.
    void BehalteFahrzeuge();
    // Digital tracks: the car code of lane position `n` as the race records hold it (n when
    // none is stored, which is then stored).
    static int KodeDerPosition(int n);
    void FuellePlanListe();
    void FuelleErgebnisse();
    QString WechselWort() const;

    bool m_Digital = false;
    TRennList* m_Plan = nullptr;
    TPausenZaehler m_Pause;
    bool m_TimerLiefVorChaos = false;
    QString m_TitelVorChaos;
};
