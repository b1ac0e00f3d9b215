#include "datacenter/ui/FrBestzeitenChart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QValueAxis>

#include <algorithm>

// The view takes its chart in the constructor: one made by QChartView(owner) and replaced by
// setChart would be released by the view and never freed.
TFrameBestzeitenChart::TFrameBestzeitenChart(QWidget* owner) : QChartView(new QChart, owner)
{
    setObjectName(QStringLiteral("ChartBestzeiten"));
    chart()->setTitle(QStringLiteral("Die maximal 10 besten Rundenzeiten"));
    chart()->legend()->hide();
    setRenderHint(QPainter::Antialiasing);
    Leeren();
}

void TFrameBestzeitenChart::Leeren()
{
    Zeige({}, {});
}

void TFrameBestzeitenChart::Zeige(const QList<qint32>& zeitenMs, const QStringList& beschriftungen)
{
    QChart* c = chart();
    // The chart owns series and axes: the old ones are freed before the new are added.
    c->removeAllSeries();
    for (QAbstractAxis* achse : c->axes()) {
        c->removeAxis(achse);
        delete achse;
    }
    m_Beschriftungen.clear();
    auto* serie = new QBarSeries;
    m_Balken = new QBarSet(QStringLiteral("Rundenzeit"));
    qreal hoechste = 0;
    for (int i = 0; i < zeitenMs.size(); ++i) {
        const qreal sekunden = zeitenMs[i] / 1000.0;
        *m_Balken << sekunden;
        hoechste = std::max(hoechste, sekunden);
        m_Beschriftungen << beschriftungen.value(i);
    }
    serie->append(m_Balken);
    c->addSeries(serie);
    auto* achseX = new QBarCategoryAxis;
    achseX->append(m_Beschriftungen);
    c->addAxis(achseX, Qt::AlignBottom);
    serie->attachAxis(achseX);
    auto* achseY = new QValueAxis;
    achseY->setTitleText(QStringLiteral("Rundenzeit"));
    achseY->setRange(0, hoechste > 0 ? hoechste * 1.1 : 1.0);
    c->addAxis(achseY, Qt::AlignLeft);
    serie->attachAxis(achseY);
}

QList<qreal> TFrameBestzeitenChart::Werte() const
{
    QList<qreal> werte;
    for (int i = 0; m_Balken && i < m_Balken->count(); ++i)
        werte << m_Balken->at(i);
    return werte;
}
