/*
 * Pairs a place label with a spin box for that place's points; Setze fills both, and HolePunkte
 * returns the spin box's current value, user edits included.
 */
#include "series/ui/FrSRPunkteOnePunkt.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>

TFrameSRPunkteOnePunkt::TFrameSRPunkteOnePunkt(QWidget* owner) : QFrame(owner)
{
    lblPlatz = new QLabel(this);
    lblPlatz->setMinimumWidth(28);
    sePunkte = new QDoubleSpinBox(this);
    sePunkte->setObjectName(QStringLiteral("sePunkte"));
    sePunkte->setDecimals(1);
    sePunkte->setRange(-9999.9, 9999.9);
    // The German locale shows and reads the decimal separator as a comma, so 8.5 appears as 8,5.
    sePunkte->setLocale(QLocale(QLocale::German));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->addWidget(lblPlatz);
    layout->addWidget(sePunkte, 1);
    setFixedHeight(30);
}

void TFrameSRPunkteOnePunkt::Setze(int platz, double punkte)
{
    lblPlatz->setText(QStringLiteral("%1.").arg(platz));
    sePunkte->setValue(punkte);
}

double TFrameSRPunkteOnePunkt::HolePunkte() const
{
    return sePunkte->value();
}
