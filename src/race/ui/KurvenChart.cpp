#include "race/ui/KurvenChart.h"

#include <QAbstractSeries>
#include <QChart>
#include <QChartView>
#include <QValueAxis>

TKurvenChart BaueKurvenChart(QWidget* parent, const QList<QAbstractSeries*>& serien,
                             const QString& titelX, const QString& titelY, QObject* mausFilter)
{
    TKurvenChart k;
    k.Chart = new QChart;
    k.Chart->legend()->hide();
    for (QAbstractSeries* s : serien)
        k.Chart->addSeries(s);
    k.AchseX = new QValueAxis(k.Chart);
    k.AchseX->setTitleText(titelX);
    k.AchseY = new QValueAxis(k.Chart);
    k.AchseY->setTitleText(titelY);
    k.Chart->addAxis(k.AchseX, Qt::AlignBottom);
    k.Chart->addAxis(k.AchseY, Qt::AlignLeft);
    for (QAbstractSeries* s : serien) {
        s->attachAxis(k.AchseX);
        s->attachAxis(k.AchseY);
    }
    k.View = new QChartView(k.Chart, parent);
    k.View->setObjectName(QStringLiteral("ChartView"));
    k.View->setRenderHint(QPainter::Antialiasing);
    k.View->setMouseTracking(true);
    k.View->viewport()->setMouseTracking(true);
    k.View->viewport()->installEventFilter(mausFilter);
    return k;
}
