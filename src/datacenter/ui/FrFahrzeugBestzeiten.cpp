/*
 * Fills a track box, a best-lap label and a bar chart with one car's lap times. LadeFahrzeug
 * remembers the car and refills the box; a track change then runs ZeigeBahn, which rebuilds the
 * chart from nothing. The bar set and the labels are kept as members so that Werte and
 * Beschriftungen can read back what is drawn.
 */
#include "datacenter/ui/FrFahrzeugBestzeiten.h"

#include "datacenter/UFahrzeugBestzeiten.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>
#include <QValueAxis>

TFrameFahrzeugBestzeiten::TFrameFahrzeugBestzeiten(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrameFahrzeugBestzeiten"));
    cbBahn = new QComboBox(this);
    lblBestzeit = new QLabel(this);
    m_Chart = new QChart;
    m_Chart->legend()->hide();
    Chart = new QChartView(m_Chart, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cbBahn);
    layout->addWidget(lblBestzeit);
    layout->addWidget(Chart, 1);
    connect(cbBahn, &QComboBox::currentTextChanged, this, &TFrameFahrzeugBestzeiten::ZeigeBahn);
}

void TFrameFahrzeugBestzeiten::LadeFahrzeug(const QString& fahrzeug)
{
    m_Fahrzeug = fahrzeug;
    // Clearing and refilling the box would emit currentTextChanged and query tracks in between.
    // With the signals blocked, the call below refreshes once, even if the new car's first track
    // has the same name or there is none.
    const QSignalBlocker sperre(cbBahn);
    cbBahn->clear();
    cbBahn->addItems(FahrzeugBestzeitBahnen(fahrzeug));
    ZeigeBahn(cbBahn->currentText());
}

void TFrameFahrzeugBestzeiten::ZeigeBahn(const QString& bahn)
{
    // The chart owns its series and axes; they go with removeAllSeries and removeAxis.
    m_Chart->removeAllSeries();
    // removeAxis hands the ownership back to the caller, hence the delete.
    for (QAbstractAxis* achse : m_Chart->axes()) {
        m_Chart->removeAxis(achse);
        delete achse;
    }
    // The bar set was deleted with its series above; without the reset Werte would read a dangling
    // pointer after the early return.
    m_Balken = nullptr;
    m_Beschriftungen.clear();
    const QList<tFahrzeugBestzeit> zeiten =
        bahn.isEmpty() ? QList<tFahrzeugBestzeit>() : FahrzeugBestzeiten(m_Fahrzeug, bahn);
    lblBestzeit->setText(zeiten.isEmpty() ? QString() : FahrzeugBestzeitText(zeiten.first()));
    if (zeiten.isEmpty())
        return;
    m_Balken = new QBarSet(bahn);
    // Value and label are added in step, so bar i belongs to category i. A Rundenzeit of 12345
    // becomes 12.345 on the axis.
    for (const tFahrzeugBestzeit& z : zeiten) {
        *m_Balken << z.Rundenzeit / 1000.0;
        m_Beschriftungen << FahrzeugBestzeitBeschriftung(z);
    }
    auto* reihe = new QBarSeries;
    reihe->append(m_Balken);
    m_Chart->addSeries(reihe);
    auto* x = new QBarCategoryAxis;
    x->append(m_Beschriftungen);
    auto* y = new QValueAxis;
    y->setTitleText(QStringLiteral("Sek."));
    m_Chart->addAxis(x, Qt::AlignBottom);
    m_Chart->addAxis(y, Qt::AlignLeft);
    // An axis can be attached only after both it and the series were added to the chart.
    reihe->attachAxis(x);
    reihe->attachAxis(y);
}

QList<qreal> TFrameFahrzeugBestzeiten::Werte() const
{
    QList<qreal> werte;
    if (m_Balken)
        for (int i = 0; i < m_Balken->count(); ++i)
            werte << m_Balken->at(i);
    return werte;
}
