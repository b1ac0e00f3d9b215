// The key-simulation window ("Tastensimulation"): a race window opened with key simulation
// runs without any device, and here the user passes cars over the configured inputs by
// clicking, watches the outputs the kernel switches and tries the fuel curve and the power
// supplies' linearisation.
//
// Page "TastenSimulation": the devices of the race's list on the left, one frame per device
// stacked from the top, and on digital tracks eight buttons "ID 1" ... "ID 8" choosing the car
// code a click passes. Page "Experten Diagnose": fuel and voltage conversions into a memo.
//
// The race window creates it at its start, shows it at its first refresh tick, keeps it
// topmost and frees it at its close. The device frames are built at the first showing from
// GlobalData->Rennbahn.DevList: the race's own copy of the track's list is installed only after
// the window's creation. Window thread only; that list must outlive the window.
#pragma once

#include "core/ui/FBase.h"

#include <QList>

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TFrameAddDeviceToLv;
class TDevList;
class TFrameTastenSimuOneDevice;

class TFormTastenSimulation3 : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFormTastenSimulation3(QWidget* owner = nullptr);

    // One frame per device of GlobalData->Rennbahn.DevList; once (the first showing calls it).
    void BaueGeraeteSeiten();
    // Keeps the window above the others without moving, sizing or activating it.
    void SetTopMost();
    void BuildDevicePage(TFrameTastenSimuOneDevice* frame, int index);

    // The car code a click passes (1..8).
    void WaehleKodierung(int code);
    int Kodierung() const { return m_Kodierung; }

    QList<TFrameTastenSimuOneDevice*> Frames() const { return m_Frames; }
    QList<QPushButton*> KodierungsKnoepfe() const { return m_IDKnoepfe; }

    QTabWidget* pcSeiten = nullptr;
    TFrameAddDeviceToLv* FrameAddDeviceToLv = nullptr; // the device list on the left
    QListWidget* lvDevices = nullptr;                  // its list
    QPlainTextEdit* mmAusgabe = nullptr;
    QLineEdit* edRundenzeit = nullptr;
    QLineEdit* edVolt = nullptr;
    QPushButton* btnTankverbrauch = nullptr;
    QPushButton* btnTNTUmrechnung = nullptr;
    QPushButton* btnAusgabeLeeren = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void TestTankverbrauch();
    void TNTUmrechnung();

    TDevList* m_Liste = nullptr;
    QWidget* m_FrameFlaeche = nullptr;
    QList<TFrameTastenSimuOneDevice*> m_Frames;
    QList<QPushButton*> m_IDKnoepfe;
    int m_Kodierung = 1;
    bool m_Gebaut = false;
};
