// The value marks of the statistics charts: a value's text in German form ("17,601") and where
// each mark stands, so that marks of equal or close values do not cover one another and none
// reaches out of the plot area, beside which the axes' labels stand.
//
// Pure geometry; window thread (its only user), but free of any widget.
#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

// A value with a decimal comma and as many decimals as it has (9.1 -> "9,1", 17.601 ->
// "17,601", 1250 -> "1250"): the form the lap list shows.
QString WertMarkenText(double wert);

struct TWertMarke
{
    QPointF Punkt; // the point the mark belongs to
    QSizeF Groesse;
};

// The top-left corner of each mark, in the order given; earlier marks keep the better places.
// A mark stands centred above its point, `abstand` clear of it; when that would cover a mark
// placed before or leave `flaeche`, it tries below the point, then one mark's height further
// above, further below, and so on. Sideways it is kept inside `flaeche`. When no place is free
// it stands above its point (held inside `flaeche`) even if it covers another.
QList<QPointF> PlatziereWertMarken(const QList<TWertMarke>& marken, const QRectF& flaeche,
                                   qreal abstand);
