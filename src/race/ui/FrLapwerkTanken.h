// TFrameLapwerkTanken: the options of the program's own refuelling ("Lapwerk-Tanken") with the
// consumption curve editor embedded. Used on car pages (modes 0 and 1: only the options group,
// without the race-wide switches), in the start centre and on the Control Unit control centre
// (both groups).
//
// The maximum refuelling time (Max) is never below the minimum one: it is raised on showing,
// on storing and when either field is left. Times are entered in seconds with three decimals
// and kept in ms.
//
// Window thread only.
#pragma once

#include "core/ULkData.h"

#include <QWidget>

class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;
class TFrameTankSimulation;

// The places the frame is shown in.
enum TLapwerkTankenModus : int {
    ltmFahrzeug = 0,        // car editor
    ltmFahrzeugCU = 1,      // car page of the Control Unit control centre
    ltmStartCenter = 2,     // race options of the start centre
    ltmControlCenterCU = 3, // refuelling tab of the Control Unit control centre
};

class TFrameLapwerkTanken : public QWidget
{
    Q_OBJECT
public:
    TFrameLapwerkTanken(QWidget* owner, int modus);

    // Shows the groups and switches of the mode (again after the track changed).
    void ZeigeModus(int modus);
    int Modus() const { return m_Modus; }
    void SetzeStandardwerte();
    void LadeWerte(const tTankSimuVerbrauch& v);
    void SpeichereWerte(tTankSimuVerbrauch& v);

    QGroupBox* gbOptionen = nullptr;
    QGroupBox* gbEinstellungen = nullptr;
    QCheckBox* cbTankenNurBeiReserve = nullptr;
    QCheckBox* cbTankInhaltLaufend = nullptr;
    QCheckBox* cbTankverbrauchFahrzeugAktiv = nullptr;
    QCheckBox* cbTank100Proz = nullptr;
    QCheckBox* cbTankLeerRz = nullptr;
    QDoubleSpinBox* edTankZeitMax = nullptr;
    QDoubleSpinBox* edTankZeitMax2 = nullptr;
    QDoubleSpinBox* edTankWartezeitVorTanken = nullptr;
    TFrameTankSimulation* FrameTankSimulation = nullptr;

private:
    void HebeZeitMax2An();

    int m_Modus = ltmStartCenter;
};
