// The 3-D view of a line chart: Qt Charts draws no depth, so the chart's scene gets it painted
// over: the plot area becomes the front plane, a back wall, a left wall and a floor recede to
// the upper right, and every series is a band at a depth of its own (the first series in
// front), with its points on the band's front edge. The series stay in the chart for the legend
// and the axes, drawn invisibly; titles, axes and their ranges are the chart's own, so printing
// the view prints what is on screen.
//
// The value marks (the series' point labels) are painted here in both views, in German form
// and placed so that equal values do not cover one another and no mark covers an axis label
// (statistics/ui/GrafikWertMarken.h); the series' own point labels stay off.
//
// The plot area is laid out by the chart; in 3-D it is then fixed, narrowed by the depth at the
// top and on the right, and laid out anew whenever the chart's size or its axes change.
//
// Window thread only.
#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>

class QChart;
class QGraphicsItem;
class QGraphicsPathItem;
class QLineSeries;

class TGrafik3D : public QObject
{
    Q_OBJECT
public:
    explicit TGrafik3D(QChart* chart);

    // The view the next Aktualisiere draws.
    void SetzeAktiv(bool an) { m_Aktiv = an; }
    bool Aktiv() const { return m_Aktiv; }

    // After the chart's series and axes were made anew. Each line series hands its value
    // marks (its point labels) over to the marks drawn here; in 3-D also its colour and points
    // to the drawn band. Flat, any drawn depth goes. The legend is left to the caller.
    void Aktualisiere();

    // The whole depth in pixels; 0 in the flat view or before the chart was laid out.
    qreal Tiefe() const { return m_Tiefe; }
    // The drawn parts: walls and their grid, the series' bands and points, the value marks.
    // Flat, only the value marks are drawn.
    QGraphicsItem* Waende() const;
    QGraphicsItem* Baender() const;
    QGraphicsItem* Marken() const;

private:
    struct TReihe
    {
        QPointer<QLineSeries> Reihe;
        QColor Farbe;
        bool Werte = false;
        QString WerteFormat; // the point labels' format ("@yPoint", "@xPoint")
        QFont WerteFont;
        QColor WerteFarbe;
    };

    void PlotFlaecheGeaendert(const QRectF& flaeche);
    void GroesseGeaendert();
    // Lets the chart lay out its own plot area now; in 3-D then fixes the front plane.
    void LegeNeuAus();
    // The chart's own plot area narrowed by the depth becomes the fixed front plane.
    void Fixiere(const QRectF& flaeche);
    void Leere();
    void BaueTeile();
    // The value marks of the series for the front plane `p` and the whole depth `o` (0 flat).
    void BaueMarken(const QRectF& p, const QPointF& o);
    QPointF Versatz() const;

    QChart* m_Chart = nullptr;
    bool m_Aktiv = false;
    QRectF m_Fest; // the fixed front plane; invalid while the chart lays out its own
    qreal m_Tiefe = 0;
    bool m_Neuaufbau = false; // the chart lays out its own area: its reports are not ours
    QList<TReihe> m_Reihen;
    QGraphicsPathItem* m_Waende = nullptr;
    QGraphicsPathItem* m_Baender = nullptr;
    QGraphicsPathItem* m_Marken = nullptr;
};
