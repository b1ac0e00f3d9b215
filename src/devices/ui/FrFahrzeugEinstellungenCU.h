// TFrameFahrzeugEinstellungenCU: the car settings tab of the Control Unit control centre: the
// car's name and picture, the choice between the global settings and the car's own, and three
// gauges 0..15 (speed and brake as dials, fuel as a bar).
//
// In the global mode (2) the choice is hidden, the caption reads "Globales CU-ControlCenter"
// and the gauges always take input. The panel refresh follows the active track's Control Unit
// options (GlobalData->Cu30352, only on a Control Unit track).
//
// Window thread only.
#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QRadioButton;
class TFrameSteuerelementeCU;
struct tControlCenterCU;

class TFrameFahrzeugEinstellungenCU : public QWidget
{
    Q_OBJECT
public:
    TFrameFahrzeugEinstellungenCU(QWidget* parent, int modus);

    // Values and the choice from the record / into it (the other fields are left alone; in the
    // global mode the record's CUWerteSetztLapwerk too).
    void SetWerte(const tControlCenterCU& werte);
    void GetWerte(tControlCenterCU& werte) const;
    // Captions, gauges and buttons for the active track's options and the choice.
    void AktualisierePanels();
    // The car's name, and its picture from the data folder's "Bilder" (none when empty or
    // missing).
    void SetFahrzeug(const QString& bildDatei, const QString& fahrzeugName);
    bool EigeneWerte() const;

    // The change-settings buttons: the control centre switches to its refuelling tab or to its
    // profiles tab.
    std::function<void()> OnZeigeTanken;
    std::function<void()> OnZeigeProfile;

    QLabel* lbTitel = nullptr;
    QLabel* lbFahrzeug = nullptr;
    QLabel* imgFahrzeug = nullptr;
    QRadioButton* rbGlobal = nullptr;
    QRadioButton* rbEigene = nullptr;
    TFrameSteuerelementeCU* FrameGeschw = nullptr;
    TFrameSteuerelementeCU* FrameBremse = nullptr;
    TFrameSteuerelementeCU* FrameTank = nullptr;

private:
    int m_Modus = 0;
};
