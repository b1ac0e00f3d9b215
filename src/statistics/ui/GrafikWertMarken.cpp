/*
 * Formats chart values as German text and places their marks by a greedy search: each placed
 * rectangle joins a list that later marks try to avoid, so the input order decides which mark
 * gives way.
 */
#include "statistics/ui/GrafikWertMarken.h"

#include <QLocale>

#include <algorithm>

QString WertMarkenText(double wert)
{
    QLocale deutsch(QLocale::German, QLocale::Germany);
    deutsch.setNumberOptions(QLocale::OmitGroupSeparator);
    return deutsch.toString(wert, 'g', QLocale::FloatingPointShortest);
}

QList<QPointF> PlatziereWertMarken(const QList<TWertMarke>& marken, const QRectF& flaeche,
                                   qreal abstand)
{
    QList<QPointF> orte;
    QList<QRectF> belegt;
    orte.reserve(marken.size());
    for (const TWertMarke& m : marken) {
        const qreal w = m.Groesse.width();
        // At least 1, because the height is both the search step and the divisor for the number of
        // steps.
        const qreal h = std::max<qreal>(m.Groesse.height(), 1);
        // The inner max keeps the clamp's bounds in order when a mark is wider than the area; it
        // then starts at the left edge.
        const qreal x = std::clamp(m.Punkt.x() - w / 2, flaeche.left(),
                                   std::max(flaeche.left(), flaeche.right() - w));
        auto frei = [&](qreal y) {
            if (y < flaeche.top() || y + h > flaeche.bottom())
                return false;
            const QRectF r(x, y, w, h);
            return std::none_of(belegt.cbegin(), belegt.cend(),
                                [&r](const QRectF& b) { return b.intersects(r); });
        };
        const qreal oben = m.Punkt.y() - abstand - h;
        const qreal unten = m.Punkt.y() + abstand;
        qreal y = std::clamp(oben, flaeche.top(), std::max(flaeche.top(), flaeche.bottom() - h));
        // Both directions run out at the area's edges: beyond them nothing is tried.
        const int schritte = int(flaeche.height() / h) + 1;
        // With height 10, abstand 2 and a point at y 50, the tops tried are 38, 52, 28, 62 and so
        // on.
        for (int k = 0; k <= schritte; ++k) {
            if (frei(oben - k * h)) {
                y = oben - k * h;
                break;
            }
            if (frei(unten + k * h)) {
                y = unten + k * h;
                break;
            }
        }
        orte << QPointF(x, y);
        belegt << QRectF(x, y, w, h);
    }
    return orte;
}
