/*
 * Shows one number as a gauge with two labels and step buttons. The constructor builds either a
 * dial or a bar and leaves the other pointer null. Later changes of the number go through
 * SetzeWert, which limits it and calls Zeige to redraw gauge and labels together.
 */
#include "devices/ui/FrSteuerelementeCU.h"

#include "devices/cu/UCUWerteKurve.h"

#include <QDial>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

TFrameSteuerelementeCU::TFrameSteuerelementeCU(QWidget* parent, const QString& titel, TArt art)
    : QGroupBox(titel, parent)
{
    auto* layout = new QGridLayout(this);
    QWidget* instrument = nullptr;
    if (art == Rundinstrument) {
        Rund = new QDial(this);
        Rund->setObjectName(QStringLiteral("Rund"));
        Rund->setRange(0, 100);
        Rund->setNotchesVisible(true);
        Rund->setAttribute(Qt::WA_TransparentForMouseEvents); // shows only; "+"/"-" change it
        instrument = Rund;
    } else {
        Balken = new QProgressBar(this);
        Balken->setObjectName(QStringLiteral("Balken"));
        Balken->setRange(0, 100);
        Balken->setTextVisible(false);
        instrument = Balken;
    }
    lbWert = new QLabel(this);
    lbWert->setObjectName(QStringLiteral("lbWert"));
    lbProzent = new QLabel(this);
    lbProzent->setObjectName(QStringLiteral("lbProzent"));
    btnPlus = new QPushButton(QStringLiteral("+"), this);
    btnPlus->setObjectName(QStringLiteral("btnPlus"));
    btnMinus = new QPushButton(QStringLiteral("-"), this);
    btnMinus->setObjectName(QStringLiteral("btnMinus"));
    btnEinstellung = new QPushButton(QStringLiteral("Einstellungen ändern"), this);
    btnEinstellung->setObjectName(QStringLiteral("btnEinstellung"));
    btnEinstellung->hide();
    layout->addWidget(instrument, 0, 0, 1, 2);
    layout->addWidget(lbWert, 1, 0);
    layout->addWidget(lbProzent, 1, 1);
    layout->addWidget(btnMinus, 2, 0);
    layout->addWidget(btnPlus, 2, 1);
    layout->addWidget(btnEinstellung, 3, 0, 1, 2);
    // The lambdas read m_Wert at the click, not at the connect. A step may leave the range: at 0 a
    // minus click passes -1, which SetzeWert turns back into 0.
    connect(btnPlus, &QPushButton::clicked, this, [this] { SetzeWert(m_Wert + 1); });
    connect(btnMinus, &QPushButton::clicked, this, [this] { SetzeWert(m_Wert - 1); });
    // Without this call the labels would stay empty until the first SetzeWert.
    Zeige();
}

void TFrameSteuerelementeCU::SetzeWert(int wert)
{
    m_Wert = qBound(0, wert, CUWertMax);
    Zeige();
}

void TFrameSteuerelementeCU::ZeigeInstrument(bool sichtbar)
{
    // The casts give the list one element type. The gauge that was not built is null and is
    // skipped; btnEinstellung is left out on purpose of the list, so its visibility does not
    // change here.
    for (QWidget* w : {static_cast<QWidget*>(Rund), static_cast<QWidget*>(Balken),
                       static_cast<QWidget*>(lbWert), static_cast<QWidget*>(lbProzent),
                       static_cast<QWidget*>(btnPlus), static_cast<QWidget*>(btnMinus)})
        if (w)
            w->setVisible(sichtbar);
}

void TFrameSteuerelementeCU::Zeige()
{
    // The gauge runs on the percentage, matching its range of 0..100, while lbWert shows the raw
    // value.
    const int prozent = CUWertProzent(m_Wert);
    if (Rund)
        Rund->setValue(prozent);
    if (Balken)
        Balken->setValue(prozent);
    lbWert->setText(QString::number(m_Wert));
    lbProzent->setText(QString::number(prozent) + QStringLiteral(" %"));
}
