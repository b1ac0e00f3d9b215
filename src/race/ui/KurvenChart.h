// The chart both curve editors of the refuelling options draw in: no legend, a value axis at
// the bottom and on the left that every series is attached to, antialiased, and the mouse on
// the plot handed to the editor's event filter.
//
// Window thread only.
#pragma once

#include <QList>
#include <QPointF>
#include <QString>

class QAbstractSeries;
class QChart;
class QChartView;
class QEvent;
class QObject;
class QValueAxis;
class QWidget;

struct TKurvenChart
{
    QChart* Chart = nullptr;
    QValueAxis* AchseX = nullptr;
    QValueAxis* AchseY = nullptr;
    QChartView* View = nullptr;
};

// The series are created with the chart as their parent (`new QLineSeries` etc. passed in and
// owned by the chart from here on).
TKurvenChart BaueKurvenChart(QWidget* parent, const QList<QAbstractSeries*>& serien,
                             const QString& titelX, const QString& titelY, QObject* mausFilter);

// A press or move of the mouse on the view's viewport: true with the chart value under the
// mouse (on the axes of `serie`) and whether the left button is down; false for other events.
bool KurvenMausWert(QChart* chart, QChartView* view, QObject* objekt, QEvent* ereignis,
                    QAbstractSeries* serie, QPointF& wert, bool& linkeTaste);
// Prints the chart after the print dialog; a `titel` stands as the chart's title on the page.
void DruckeKurvenChart(QChartView* view, QWidget* parent, const QString& titel = QString());
