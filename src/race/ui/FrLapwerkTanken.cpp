/*
 * Edits the refuelling part of a tTankSimuVerbrauch record: LadeWerte fills the switches, times
 * and embedded curve editor from it, and SpeichereWerte writes them back. The fields show seconds
 * while the record holds milliseconds, so both directions convert. HebeZeitMax2An keeps the two
 * refuelling times in order and is called on loading, on storing and after editing. ZeigeModus
 * only decides which controls are visible, so hidden ones still take part in loading and storing.
 */
#include "race/ui/FrLapwerkTanken.h"

#include "race/UTankSimulation.h"
#include "race/ui/FrTankSimulation.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include <cmath>

namespace {

QCheckBox* Schalter(QWidget* parent, const QString& text, const QString& name)
{
    auto* schalter = new QCheckBox(text, parent);
    schalter->setObjectName(name);
    return schalter;
}

// Input is limited to min up to 500 s, and setValue() clamps to the same range: a stored 0 ms in a
// field with minimum 0.1 shows 0.1 s and goes back as 100 ms. The German locale makes the decimal
// sign a comma.
QDoubleSpinBox* Sekunden(QWidget* parent, const QString& name, double min)
{
    auto* feld = new QDoubleSpinBox(parent);
    feld->setObjectName(name);
    feld->setRange(min, 500.0);
    feld->setDecimals(3);
    feld->setSingleStep(0.1);
    feld->setSuffix(QStringLiteral(" s"));
    feld->setLocale(QLocale(QLocale::German, QLocale::Germany));
    return feld;
}

// Rounds instead of truncating, because a decimal fraction is rarely exact in binary: a product of
// 1000.9999 must become 1001 ms, not 1000. The upper limit of 500 s gives 500000, well within
// qint32.
qint32 Ms(const QDoubleSpinBox* feld)
{
    return qint32(std::lround(feld->value() * 1000.0));
}

} // namespace

TFrameLapwerkTanken::TFrameLapwerkTanken(QWidget* owner, int modus) : QWidget(owner)
{
    setObjectName(QStringLiteral("FrameLapwerkTanken"));
    gbOptionen = new QGroupBox(QStringLiteral("Optionen"), this);
    gbOptionen->setObjectName(QStringLiteral("gbOptionen"));
    cbTankenNurBeiReserve = Schalter(gbOptionen, QStringLiteral("Tanken nur bei Reserve möglich"),
                                     QStringLiteral("cbTankenNurBeiReserve"));
    cbTankInhaltLaufend = Schalter(gbOptionen, QStringLiteral("TankInhalt laufend aktualisieren"),
                                   QStringLiteral("cbTankInhaltLaufend"));
    cbTankverbrauchFahrzeugAktiv =
        Schalter(gbOptionen, QStringLiteral("Tank-Verbrauch Fahrzeug aktivieren"),
                 QStringLiteral("cbTankverbrauchFahrzeugAktiv"));
    cbTank100Proz = Schalter(gbOptionen, QStringLiteral("Tank immer auf 100 % halten"),
                             QStringLiteral("cbTank100Proz"));
    cbTankLeerRz = Schalter(gbOptionen, QStringLiteral("Runde auch bei leerem Tank zählen "),
                            QStringLiteral("cbTankLeerRz"));
    FrameTankSimulation = new TFrameTankSimulation(gbOptionen);
    auto* optionen = new QVBoxLayout(gbOptionen);
    // This list sets the order on screen, which differs from the order of creation above.
    for (QCheckBox* c : {cbTankverbrauchFahrzeugAktiv, cbTankenNurBeiReserve, cbTankInhaltLaufend,
                         cbTank100Proz, cbTankLeerRz})
        optionen->addWidget(c);
    optionen->addWidget(FrameTankSimulation, 1);

    gbEinstellungen = new QGroupBox(QStringLiteral("Einstellungen beim Tanken"), this);
    gbEinstellungen->setObjectName(QStringLiteral("gbEinstellungen"));
    edTankZeitMax = Sekunden(gbEinstellungen, QStringLiteral("edTankZeitMax"), 0.1);
    edTankZeitMax2 = Sekunden(gbEinstellungen, QStringLiteral("edTankZeitMax2"), 0.1);
    edTankWartezeitVorTanken =
        Sekunden(gbEinstellungen, QStringLiteral("edTankWartezeitVorTanken"), 0.0);
    auto* zeiten = new QFormLayout(gbEinstellungen);
    zeiten->addRow(QStringLiteral("Maximale Auftankzeit (Min.)"), edTankZeitMax);
    zeiten->addRow(QStringLiteral("Maximale Auftankzeit (Max)"), edTankZeitMax2);
    zeiten->addRow(QStringLiteral("Wartezeit vor Auftanken"), edTankWartezeitVorTanken);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(gbOptionen, 1);
    layout->addWidget(gbEinstellungen);

    // editingFinished comes when the field is left or Enter is pressed, so half-typed numbers are
    // not corrected while the user is still typing.
    connect(edTankZeitMax, &QDoubleSpinBox::editingFinished, this,
            &TFrameLapwerkTanken::HebeZeitMax2An);
    connect(edTankZeitMax2, &QDoubleSpinBox::editingFinished, this,
            &TFrameLapwerkTanken::HebeZeitMax2An);

    // The defaults go in first, so the frame holds a complete set of values even if LadeWerte is
    // not called from outside.
    SetzeStandardwerte();
    ZeigeModus(modus);
}

void TFrameLapwerkTanken::ZeigeModus(int modus)
{
    m_Modus = modus;
    const bool fahrzeug = modus == ltmFahrzeug || modus == ltmFahrzeugCU;
    // Read on each call, so after a track change the same mode must be applied again for the
    // consumption switch to follow.
    const bool cuBahn = GlobalData && GlobalData->RunTime.CUBahn;
    gbEinstellungen->setVisible(!fahrzeug);
    cbTankLeerRz->setVisible(!fahrzeug);
    cbTankenNurBeiReserve->setVisible(!fahrzeug);
    cbTankInhaltLaufend->setVisible(!fahrzeug);
    cbTankverbrauchFahrzeugAktiv->setVisible(fahrzeug && !cuBahn);
}

void TFrameLapwerkTanken::SetzeStandardwerte()
{
    tTankSimuVerbrauch v;
    TankSimuStandardwerte(v);
    LadeWerte(v);
}

void TFrameLapwerkTanken::LadeWerte(const tTankSimuVerbrauch& v)
{
    cbTankenNurBeiReserve->setChecked(v.TankenNurBeiReserve);
    cbTankInhaltLaufend->setChecked(v.TankInhaltLaufend);
    cbTankverbrauchFahrzeugAktiv->setChecked(v.TankverbrauchFahrzeugAktiv);
    cbTank100Proz->setChecked(v.Tank100Proz);
    cbTankLeerRz->setChecked(v.TankLeerRz);
    edTankZeitMax->setValue(v.edTankZeitMax / 1000.0);
    edTankZeitMax2->setValue(v.edTankZeitMax2 / 1000.0);
    edTankWartezeitVorTanken->setValue(v.edTankWartezeitVorTanken / 1000.0);
    // Needs both times in place. A record with 5000 and 3000 ms shows 5.0 and 3.0 s, and the
    // second is then raised to 5.0.
    HebeZeitMax2An();
    FrameTankSimulation->LadeWerte(v);
}

void TFrameLapwerkTanken::SpeichereWerte(tTankSimuVerbrauch& v)
{
    // Storing can happen while a field still has the focus and has not reported the end of
    // editing, so the order of the times is restored here once more.
    HebeZeitMax2An();
    v.TankenNurBeiReserve = cbTankenNurBeiReserve->isChecked();
    v.TankInhaltLaufend = cbTankInhaltLaufend->isChecked();
    v.TankverbrauchFahrzeugAktiv = cbTankverbrauchFahrzeugAktiv->isChecked();
    v.Tank100Proz = cbTank100Proz->isChecked();
    v.TankLeerRz = cbTankLeerRz->isChecked();
    v.edTankZeitMax = Ms(edTankZeitMax);
    v.edTankZeitMax2 = Ms(edTankZeitMax2);
    v.edTankWartezeitVorTanken = Ms(edTankWartezeitVorTanken);
    FrameTankSimulation->SpeichereWerte(v);
}

void TFrameLapwerkTanken::HebeZeitMax2An()
{
    // Only the second time is moved. Lowering it below the first therefore springs back to the
    // first, and raising the first pulls the second along.
    if (edTankZeitMax2->value() < edTankZeitMax->value())
        edTankZeitMax2->setValue(edTankZeitMax->value());
}
