// One sensor group (2 or 3) of the Control Unit on the device editor's Control Unit page: the
// group's choice in controls, shown from and stored into the device (UDevCUSensorGruppe.h).
//
// Window thread only.
#pragma once

#include "devices/UDevTypen.h"

#include <QGroupBox>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QWidget;
class TDevice;

class TFrameConfigCU30352 : public QGroupBox
{
    Q_OBJECT
public:
    TFrameConfigCU30352(QWidget* parent, int gruppe);

    int Gruppe() const { return m_Gruppe; }
    // The group's eight values into the controls.
    void Zeige(const TDevice& device);
    void Zeige(const tCUSensorGruppe& werte);
    // The controls as values.
    tCUSensorGruppe Werte() const;
    // Stores the group into the device (values and input records) with the running station
    // numbers.
    void Speichere(TDevice& device, int& naechsteZwischenzeit, int& naechsteTopSpeed) const;

    QCheckBox* cbAktiviert = nullptr;
    QWidget* pnSensorTyp = nullptr;
    QRadioButton* rbZwischenzeit = nullptr;
    QRadioButton* rbTopSpeed = nullptr;
    QRadioButton* rbBoxengasse = nullptr;
    QLineEdit* edTopSpeed = nullptr;
    QCheckBox* cbToSpeedZwischenzeit = nullptr;
    QCheckBox* cbMitTanken = nullptr;
    QCheckBox* cbMitRundenzaehlung = nullptr;

private:
    void Freigaben();

    int m_Gruppe = 2;
};
