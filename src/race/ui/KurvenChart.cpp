/*
 * Builds, reads and prints the curve charts. BaueKurvenChart puts the caller's series on one pair
 * of axes and sends the viewport's events to the caller's filter, which can use KurvenMausWert to
 * turn a mouse event into a chart value. DruckeKurvenChart renders the same view to a printer.
 */
#include "race/ui/KurvenChart.h"

#include "core/ui/UDruckDatei.h"

#include <QAbstractSeries>
#include <QChart>
#include <QChartView>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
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
    // A series can be attached only to axes its chart already knows, so this loop comes after
    // addSeries and addAxis.
    for (QAbstractSeries* s : serien) {
        s->attachAxis(k.AchseX);
        s->attachAxis(k.AchseY);
    }
    k.View = new QChartView(k.Chart, parent);
    k.View->setObjectName(QStringLiteral("ChartView"));
    k.View->setRenderHint(QPainter::Antialiasing);
    k.View->setMouseTracking(true);
    // The viewport is the widget that gets the mouse, so tracking and filter belong on it. Without
    // tracking, moves would arrive only while a button is held.
    k.View->viewport()->setMouseTracking(true);
    k.View->viewport()->installEventFilter(mausFilter);
    return k;
}

bool KurvenMausWert(QChart* chart, QChartView* view, QObject* objekt, QEvent* ereignis,
                    QAbstractSeries* serie, QPointF& wert, bool& linkeTaste)
{
    const auto typ = ereignis->type();
    if (objekt != view->viewport() || (typ != QEvent::MouseButtonPress && typ != QEvent::MouseMove))
        return false;
    const auto* maus = static_cast<QMouseEvent*>(ereignis);
    // The position goes from viewport pixels through the scene to values on the axes of serie.
    wert = chart->mapToValue(view->mapToScene(maus->position().toPoint()), serie);
    // The state of all buttons is asked because a move event names no single button that caused
    // it.
    linkeTaste = (maus->buttons() & Qt::LeftButton) != 0;
    return true;
}

void DruckeKurvenChart(QChartView* view, QWidget* parent, const QString& titel)
{
    QPrinter drucker;
    QPrintDialog dialog(&drucker, parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QChart* chart = view->chart();
    // Kept for the restore below, as the view on screen and the printout share one chart.
    // Cancelling the dialog returns before the title is touched.
    const QString vorher = chart->title();
    if (!titel.isEmpty())
        chart->setTitle(titel);
    DruckeSicherMitMeldung(drucker, [view](QPrinter& p) {
        QPainter maler(&p);
        view->render(&maler);
        // An inactive painter means that painting on the printer could not begin, and this is
        // reported as failure.
        return maler.isActive();
    });
    chart->setTitle(vorher);
}
