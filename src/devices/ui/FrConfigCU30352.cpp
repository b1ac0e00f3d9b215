/*
 * Presents one sensor group of the Control Unit as a panel of controls and reads it back. Values
 * go from the device through Zeige into the controls, and from there through Werte into a
 * tCUSensorGruppe, which Speichere hands on together with the group number. Freigaben links the
 * controls: it runs when the enabling box or a radio button toggles and once more at the end of
 * Zeige. Disabling a control blocks input alone, because Werte reads disabled controls just like
 * enabled ones.
 */
#include "devices/ui/FrConfigCU30352.h"

#include "devices/UDevCUSensorGruppe.h"
#include "devices/UDevDevice.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

TFrameConfigCU30352::TFrameConfigCU30352(QWidget* parent, int gruppe)
    : QGroupBox(parent), m_Gruppe(gruppe)
{
    setTitle(QStringLiteral("SensorGruppe ") + QString::number(gruppe));
    cbAktiviert = new QCheckBox(QStringLiteral("Aktivieren"), this);
    pnSensorTyp = new QWidget(this);
    rbZwischenzeit = new QRadioButton(QStringLiteral("Zwischen/Sektorzeit"), pnSensorTyp);
    rbZwischenzeit->setToolTip(QStringLiteral("Zwischen/Sektorzeitmessung"));
    rbTopSpeed = new QRadioButton(QStringLiteral("TopSpeed-Messung"), pnSensorTyp);
    rbBoxengasse = new QRadioButton(QStringLiteral("Boxengasse"), pnSensorTyp);
    edTopSpeed = new QLineEdit(pnSensorTyp);
    // The length is typed freely; the editor corrects what is no whole number when storing.
    edTopSpeed->setMaxLength(6);
    cbToSpeedZwischenzeit = new QCheckBox(QStringLiteral("Mit Zwischenzeit"), pnSensorTyp);
    cbMitTanken = new QCheckBox(QStringLiteral("Mit Lapwerk-Tanken"), pnSensorTyp);
    cbMitRundenzaehlung = new QCheckBox(QStringLiteral("Mit Rundenzählung"), pnSensorTyp);

    auto* raster = new QGridLayout(pnSensorTyp);
    raster->addWidget(rbZwischenzeit, 0, 0);
    raster->addWidget(rbTopSpeed, 1, 0);
    auto* laenge = new QHBoxLayout;
    laenge->addWidget(new QLabel(QStringLiteral("Länge"), pnSensorTyp));
    laenge->addWidget(edTopSpeed);
    laenge->addWidget(new QLabel(QStringLiteral("mm"), pnSensorTyp));
    raster->addLayout(laenge, 1, 1);
    raster->addWidget(cbToSpeedZwischenzeit, 1, 2);
    raster->addWidget(rbBoxengasse, 2, 0);
    raster->addWidget(cbMitTanken, 2, 1);
    raster->addWidget(cbMitRundenzaehlung, 2, 2);

    auto* spalte = new QVBoxLayout(this);
    spalte->addWidget(cbAktiviert);
    spalte->addWidget(pnSensorTyp);

    // These four buttons decide what is enabled; the remaining check boxes and the length field
    // enable nothing and need no connection.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{cbAktiviert, rbZwischenzeit,
                                                                      rbTopSpeed, rbBoxengasse})
        connect(b, &QAbstractButton::toggled, this, &TFrameConfigCU30352::Freigaben);
    // One radio button must be ticked from the start, since Werte copies the three states as they
    // are.
    rbZwischenzeit->setChecked(true);
    Freigaben();
}

void TFrameConfigCU30352::Freigaben()
{
    // cbAktiviert is a child of the frame and not of pnSensorTyp, so it stays usable while the
    // panel is disabled.
    pnSensorTyp->setEnabled(cbAktiviert->isChecked());
    edTopSpeed->setEnabled(rbTopSpeed->isChecked());
    cbToSpeedZwischenzeit->setEnabled(rbTopSpeed->isChecked());
    cbMitTanken->setEnabled(rbBoxengasse->isChecked());
    cbMitRundenzaehlung->setEnabled(rbBoxengasse->isChecked());
}

void TFrameConfigCU30352::Zeige(const TDevice& device)
{
    // The group number is the array index itself and is not checked here: the frame of group 2
    // reads CCU_SensorGruppe[2].
    Zeige(device.CCU_SensorGruppe[m_Gruppe]);
}

void TFrameConfigCU30352::Zeige(const tCUSensorGruppe& w)
{
    cbAktiviert->setChecked(w.cbAktiviert);
    // Radio buttons of one panel exclude each other: only a ticked one is set, the first one
    // when none is.
    if (w.rbTopSpeed)
        rbTopSpeed->setChecked(true);
    else if (w.rbBoxengasse)
        rbBoxengasse->setChecked(true);
    else
        rbZwischenzeit->setChecked(true);
    edTopSpeed->setText(w.edTopSpeed);
    cbMitTanken->setChecked(w.cbMitTanken);
    cbToSpeedZwischenzeit->setChecked(w.cbToSpeedZwischenzeit);
    cbMitRundenzaehlung->setChecked(w.cbMitRundenzaehlung);
    // toggled is emitted on a change alone, so showing a choice that is already set would not run
    // Freigaben by signal.
    Freigaben();
}

tCUSensorGruppe TFrameConfigCU30352::Werte() const
{
    tCUSensorGruppe w;
    w.cbAktiviert = cbAktiviert->isChecked();
    w.rbZwischenzeit = rbZwischenzeit->isChecked();
    w.rbTopSpeed = rbTopSpeed->isChecked();
    w.rbBoxengasse = rbBoxengasse->isChecked();
    w.edTopSpeed = edTopSpeed->text();
    w.cbMitTanken = cbMitTanken->isChecked();
    w.cbToSpeedZwischenzeit = cbToSpeedZwischenzeit->isChecked();
    w.cbMitRundenzaehlung = cbMitRundenzaehlung->isChecked();
    return w;
}

void TFrameConfigCU30352::Speichere(TDevice& device, int& naechsteZwischenzeit,
                                    int& naechsteTopSpeed) const
{
    // Both counters are passed on by reference, so what CU_SpeichereSensorGruppe writes to them
    // reaches the caller; const covers the frame alone.
    CU_SpeichereSensorGruppe(device, m_Gruppe, Werte(), naechsteZwischenzeit, naechsteTopSpeed);
}
