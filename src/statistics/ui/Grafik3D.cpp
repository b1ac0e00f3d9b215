#include "statistics/ui/Grafik3D.h"

#include "statistics/ui/GrafikWertMarken.h"

#include <QBrush>
#include <QChart>
#include <QGraphicsEllipseItem>
#include <QGraphicsLayout>
#include <QGraphicsLineItem>
#include <QGraphicsPathItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsSimpleTextItem>
#include <QLineSeries>
#include <QPainterPath>
#include <QPen>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

// Above the plot area's background, below the axes (3) and the series (4); the bands above
// the series' invisible lines, below the legend (5).
constexpr qreal WandZ = 1.5;
constexpr qreal BandZ = 4.2;
constexpr qreal MarkenZ = 4.4;
constexpr qreal PunktRadius = 3.5;

const QColor RueckwandFarbe(246, 246, 246);
const QColor SeitenFarbe(222, 222, 226);
const QColor KantenFarbe(150, 150, 150);
const QColor GitterFarbe(200, 200, 200);

// A group that paints nothing itself; `clip` keeps its children inside its path.
QGraphicsPathItem* TiefenGruppe(QGraphicsItem* eltern, qreal z)
{
    auto* g = new QGraphicsPathItem(eltern);
    g->setPen(Qt::NoPen);
    g->setBrush(Qt::NoBrush);
    g->setZValue(z);
    return g;
}

QValueAxis* WertAchse(QChart* chart, Qt::Orientation richtung)
{
    for (QAbstractAxis* a : chart->axes(richtung))
        if (auto* v = qobject_cast<QValueAxis*>(a))
            return v;
    return nullptr;
}

// The values at which the axis draws its ticks, as the chart places them.
QList<qreal> AchsenStriche(const QValueAxis* a)
{
    QList<qreal> werte;
    const qreal min = a->min(), max = a->max();
    if (!(max > min))
        return werte;
    if (a->tickType() == QValueAxis::TicksDynamic && a->tickInterval() > 0) {
        const qreal schritt = a->tickInterval();
        qreal w = a->tickAnchor() + std::ceil((min - a->tickAnchor()) / schritt) * schritt;
        for (int n = 0; w <= max + schritt * 1e-9 && n < 1000; w += schritt, ++n)
            werte << w;
        return werte;
    }
    const int anzahl = std::max(2, a->tickCount());
    for (int i = 0; i < anzahl; ++i)
        werte << min + (max - min) * i / (anzahl - 1);
    return werte;
}

QGraphicsPolygonItem* WandFlaeche(QGraphicsItem* eltern, const QPolygonF& ecken,
                                  const QColor& farbe, const QColor& kante)
{
    auto* f = new QGraphicsPolygonItem(ecken, eltern);
    f->setBrush(farbe);
    f->setPen(QPen(kante, 1));
    return f;
}

// Where the value (x, y) lies on the plot area `p`.
QPointF Ort(const QRectF& p, const QValueAxis* ax, const QValueAxis* ay, qreal x, qreal y)
{
    return {p.left() + (x - ax->min()) / (ax->max() - ax->min()) * p.width(),
            p.bottom() - (y - ay->min()) / (ay->max() - ay->min()) * p.height()};
}

bool AchsenBereit(const QValueAxis* ax, const QValueAxis* ay)
{
    return ax && ay && ax->max() > ax->min() && ay->max() > ay->min();
}

void GitterLinie(QGraphicsItem* eltern, const QPointF& a, const QPointF& b, const QColor& farbe)
{
    auto* l = new QGraphicsLineItem(QLineF(a, b), eltern);
    l->setPen(QPen(farbe, 1));
}

} // namespace

TGrafik3D::TGrafik3D(QChart* chart) : QObject(chart), m_Chart(chart)
{
    m_Waende = TiefenGruppe(chart, WandZ);
    m_Baender = TiefenGruppe(chart, BandZ);
    m_Baender->setFlag(QGraphicsItem::ItemClipsChildrenToShape);
    m_Marken = TiefenGruppe(chart, MarkenZ);
    connect(chart, &QChart::plotAreaChanged, this, &TGrafik3D::PlotFlaecheGeaendert);
    connect(chart, &QGraphicsWidget::geometryChanged, this, &TGrafik3D::GroesseGeaendert);
}

QGraphicsItem* TGrafik3D::Waende() const
{
    return m_Waende;
}

QGraphicsItem* TGrafik3D::Baender() const
{
    return m_Baender;
}

QGraphicsItem* TGrafik3D::Marken() const
{
    return m_Marken;
}

QPointF TGrafik3D::Versatz() const
{
    return {m_Tiefe, -m_Tiefe * 0.75};
}

void TGrafik3D::Leere()
{
    for (QGraphicsPathItem* g : {m_Waende, m_Baender, m_Marken}) {
        const QList<QGraphicsItem*> kinder = g->childItems();
        qDeleteAll(kinder);
        g->setPath(QPainterPath());
    }
}

void TGrafik3D::Aktualisiere()
{
    Leere();
    m_Reihen.clear();
    for (QAbstractSeries* s : m_Chart->series()) {
        auto* linie = qobject_cast<QLineSeries*>(s);
        if (!linie)
            continue;
        TReihe r{linie,
                 linie->color(),
                 linie->pointLabelsVisible(),
                 linie->pointLabelsFormat(),
                 linie->pointLabelsFont(),
                 linie->pointLabelsColor()};
        m_Reihen << r;
        // The marks drawn here take over the point labels, which Qt places on top of each
        // other for equal values and over the axis labels at the plot area's edge.
        linie->setPointLabelsVisible(false);
        if (!m_Aktiv)
            continue;
        // The band takes over what the line drew.
        linie->setPointsVisible(false);
        linie->setPen(QPen(Qt::NoPen));
    }
    if (!m_Aktiv) {
        m_Tiefe = 0;
        if (m_Fest.isValid())
            LegeNeuAus();
        BaueMarken(m_Chart->plotArea(), QPointF());
        return;
    }
    // The grid goes onto the walls.
    for (QAbstractAxis* a : m_Chart->axes()) {
        a->setGridLineVisible(false);
        a->setMinorGridLineVisible(false);
    }
    // The axes' labels may have changed their width: the chart lays out its own plot area
    // again and the depth is taken from that.
    LegeNeuAus();
}

void TGrafik3D::LegeNeuAus()
{
    // Releasing the fixed area reports an area of the last layout, which may be stale: the
    // layout is run here and its area read afterwards.
    m_Fest = QRectF();
    m_Neuaufbau = true;
    m_Chart->setPlotArea(QRectF());
    if (QGraphicsLayout* l = m_Chart->layout()) {
        l->invalidate();
        l->activate();
    }
    m_Neuaufbau = false;
    if (m_Aktiv)
        Fixiere(m_Chart->plotArea());
}

void TGrafik3D::GroesseGeaendert()
{
    if (m_Aktiv && !m_Neuaufbau)
        LegeNeuAus();
}

void TGrafik3D::PlotFlaecheGeaendert(const QRectF& flaeche)
{
    if (m_Neuaufbau)
        return;
    if (!m_Aktiv) {
        Leere();
        BaueMarken(flaeche, QPointF());
        return;
    }
    auto gleich = [](const QRectF& a, const QRectF& b) {
        return std::abs(a.left() - b.left()) < 0.5 && std::abs(a.top() - b.top()) < 0.5 &&
               std::abs(a.right() - b.right()) < 0.5 && std::abs(a.bottom() - b.bottom()) < 0.5;
    };
    if (!m_Fest.isValid())
        Fixiere(flaeche); // the chart's first layout
    else if (gleich(flaeche, m_Fest))
        BaueTeile();
}

void TGrafik3D::Fixiere(const QRectF& flaeche)
{
    // Before the chart is laid out (not shown yet) its first layout comes back here.
    if (flaeche.width() < 40 || flaeche.height() < 40)
        return;
    // The chart's own area: the front plane leaves room for the depth above and to the right.
    const qreal kante = std::min(flaeche.width(), flaeche.height());
    m_Tiefe = std::clamp(kante * 0.12, 12.0, 48.0);
    const QPointF o = Versatz();
    m_Fest = flaeche.adjusted(0, -o.y(), -o.x(), 0);
    m_Chart->setPlotArea(m_Fest); // reports the area at once: the parts are built then
}

void TGrafik3D::BaueTeile()
{
    Leere();
    const QValueAxis* ax = WertAchse(m_Chart, Qt::Horizontal);
    const QValueAxis* ay = WertAchse(m_Chart, Qt::Vertical);
    if (!AchsenBereit(ax, ay))
        return;
    const QRectF p = m_Fest;
    const QPointF o = Versatz();
    auto ort = [&](qreal x, qreal y) { return Ort(p, ax, ay, x, y); };

    // Walls and floor, with the grid of the axes' ticks.
    WandFlaeche(m_Waende, QPolygonF(p.translated(o)), RueckwandFarbe, KantenFarbe);
    WandFlaeche(m_Waende, {p.topLeft(), p.topLeft() + o, p.bottomLeft() + o, p.bottomLeft()},
                SeitenFarbe, KantenFarbe);
    WandFlaeche(m_Waende,
                {p.bottomLeft(), p.bottomRight(), p.bottomRight() + o, p.bottomLeft() + o},
                SeitenFarbe.darker(105), KantenFarbe);
    for (qreal y : AchsenStriche(ay)) {
        const QPointF links = ort(ax->min(), y);
        GitterLinie(m_Waende, links, links + o, GitterFarbe);
        GitterLinie(m_Waende, links + o, QPointF(p.right(), links.y()) + o, GitterFarbe);
    }
    for (qreal x : AchsenStriche(ax)) {
        const QPointF unten = ort(x, ay->min());
        GitterLinie(m_Waende, unten, unten + o, GitterFarbe);
        GitterLinie(m_Waende, unten + o, QPointF(unten.x(), p.top()) + o, GitterFarbe);
    }

    // The bands keep inside the box the walls make, a point's width to spare.
    const QRectF r = p.adjusted(-PunktRadius, -PunktRadius, PunktRadius, PunktRadius);
    QPainterPath box;
    box.addPolygon({r.bottomLeft(), r.topLeft(), r.topLeft() + o, r.topRight() + o,
                    r.bottomRight() + o, r.bottomRight(), r.bottomLeft()});
    m_Baender->setPath(box);

    // Back to front, so that a front band covers the ones behind it.
    const int n = int(m_Reihen.size());
    for (int k = n - 1; k >= 0; --k) {
        const TReihe& reihe = m_Reihen.at(k);
        if (!reihe.Reihe)
            continue;
        const QPointF vorn = o * (qreal(k) / n);
        const QPointF hinten = o * ((k + 0.85) / n);
        QList<QPointF> punkte;
        for (const QPointF& w : reihe.Reihe->points())
            punkte << ort(w.x(), w.y());
        const QColor oben = reihe.Farbe.lighter(125);
        const QPen kante(reihe.Farbe.darker(140), 1);
        for (int i = 0; i + 1 < punkte.size(); ++i) {
            auto* band =
                new QGraphicsPolygonItem(QPolygonF({punkte[i] + vorn, punkte[i + 1] + vorn,
                                                    punkte[i + 1] + hinten, punkte[i] + hinten}),
                                         m_Baender);
            band->setBrush(oben);
            band->setPen(kante);
        }
        if (punkte.size() > 1) {
            QPainterPath vorderkante(punkte.first() + vorn);
            for (int i = 1; i < punkte.size(); ++i)
                vorderkante.lineTo(punkte[i] + vorn);
            auto* linie = new QGraphicsPathItem(vorderkante, m_Baender);
            linie->setPen(QPen(reihe.Farbe, 2));
        }
        for (const QPointF& pt : std::as_const(punkte)) {
            auto* punkt =
                new QGraphicsEllipseItem(QRectF(pt + vorn - QPointF(PunktRadius, PunktRadius),
                                                QSizeF(2 * PunktRadius, 2 * PunktRadius)),
                                         m_Baender);
            punkt->setBrush(reihe.Farbe);
            punkt->setPen(QPen(reihe.Farbe.darker(150), 1));
        }
    }
    BaueMarken(p, o);
}

void TGrafik3D::BaueMarken(const QRectF& p, const QPointF& o)
{
    const QValueAxis* ax = WertAchse(m_Chart, Qt::Horizontal);
    const QValueAxis* ay = WertAchse(m_Chart, Qt::Vertical);
    if (!AchsenBereit(ax, ay) || p.width() < 1 || p.height() < 1)
        return;
    QList<TWertMarke> marken;
    QList<QGraphicsSimpleTextItem*> texte;
    // Front to back: the front series' marks keep the places next to their points.
    const int n = int(m_Reihen.size());
    for (int k = 0; k < n; ++k) {
        const TReihe& reihe = m_Reihen.at(k);
        if (!reihe.Reihe || !reihe.Werte)
            continue;
        const QPointF vorn = o * (qreal(k) / n);
        for (const QPointF& w : reihe.Reihe->points()) {
            if (w.x() < ax->min() || w.x() > ax->max() || w.y() < ay->min() || w.y() > ay->max())
                continue;
            QString text = reihe.WerteFormat;
            text.replace(QLatin1String("@yPoint"), WertMarkenText(w.y()))
                .replace(QLatin1String("@xPoint"), WertMarkenText(w.x()));
            auto* marke = new QGraphicsSimpleTextItem(text, m_Marken);
            marke->setFont(reihe.WerteFont);
            marke->setBrush(reihe.WerteFarbe);
            marken << TWertMarke{Ort(p, ax, ay, w.x(), w.y()) + vorn, marke->boundingRect().size()};
            texte << marke;
        }
    }
    // The front plane and the depth above and right of it; the axes' labels stand outside.
    const QRectF flaeche(p.left(), p.top() + o.y(), p.width() + o.x(), p.height() - o.y());
    const QList<QPointF> orte = PlatziereWertMarken(marken, flaeche, PunktRadius + 2);
    for (int i = 0; i < texte.size(); ++i)
        texte[i]->setPos(orte.at(i));
}
