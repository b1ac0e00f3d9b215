/*
 * Stacks two curve editors, one for speed values and one for brake values by tank level, and moves
 * their contents to and from a settings record. SetWerte turns each table into a curve and hands
 * it to its editor together with the template name, GetWerte takes the same way back, and Leeren
 * puts the standard curve into both.
 */
#include "devices/ui/FrProfileCU.h"

#include "core/ULkData.h"
#include "devices/ui/FrEditCUValues.h"

#include <QVBoxLayout>

TFrameProfileCU::TFrameProfileCU(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrameProfileCU"));
    FrameGeschw = new TFrameEditCUValues(
        this, QStringLiteral("Geschwindigkeitswertvorgabe abhängig vom TankStand"),
        QStringLiteral("Geschwindigkeitswert"));
    FrameGeschw->setObjectName(QStringLiteral("FrameGeschw"));
    FrameBremse =
        new TFrameEditCUValues(this, QStringLiteral("Bremswertvorgabe abhängig vom TankStand"),
                               QStringLiteral("Bremswert"));
    FrameBremse->setObjectName(QStringLiteral("FrameBremse"));
    auto* layout = new QVBoxLayout(this);
    // Equal stretch factors, so neither editor is favoured when the tab grows.
    layout->addWidget(FrameGeschw, 1);
    layout->addWidget(FrameBremse, 1);
}

void TFrameProfileCU::SetWerte(const tCUValuesTabelle& werte)
{
    FrameGeschw->SetzeKurve(CUKurveAusTabelle(werte.CUGeschwTankTabelle),
                            werte.CUGeschwTankTabelleVorlage);
    FrameBremse->SetzeKurve(CUKurveAusTabelle(werte.CUBremsTankTabelle),
                            werte.CUBremsTankTabelleVorlage);
}

// Writes just the two tables and the two template names; whatever else the caller's record holds
// stays as it was.
void TFrameProfileCU::GetWerte(tCUValuesTabelle& werte) const
{
    CUKurveInTabelle(FrameGeschw->Kurve(), werte.CUGeschwTankTabelle);
    CUKurveInTabelle(FrameBremse->Kurve(), werte.CUBremsTankTabelle);
    werte.CUGeschwTankTabelleVorlage = FrameGeschw->VorlagenName();
    werte.CUBremsTankTabelleVorlage = FrameBremse->VorlagenName();
}

void TFrameProfileCU::Leeren()
{
    FrameGeschw->SetzeKurve(CUKurveStandard(), QString());
    FrameBremse->SetzeKurve(CUKurveStandard(), QString());
}
