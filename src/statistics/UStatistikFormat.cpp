/*
 * Turns raw statistics numbers and dates into display text by integer arithmetic and fixed
 * separators, independent of the locale; each function depends on its arguments alone.
 */
#include "statistics/UStatistikFormat.h"

#include "core/UDatabase2.h"
#include "core/UKonvertierung.h"

#include <QLatin1Char>

#include <algorithm>

QString TausendstelText(qint64 wert)
{
    const bool negativ = wert < 0;
    // Unsigned, so the smallest 64-bit value keeps its digits.
    const quint64 betrag = negativ ? 0 - quint64(wert) : quint64(wert);
    // The sign is set separately because whole thousands lose it: -5 has 0 whole and 005
    // remaining, giving "-0,005".
    return (negativ ? QStringLiteral("-") : QString()) + QString::number(betrag / 1000) +
           QLatin1Char(',') + QStringLiteral("%1").arg(betrag % 1000, 3, 10, QLatin1Char('0'));
}

namespace {
// Negative times count as 0, and left-over seconds are cut, not rounded: 3719 gives 1 and 1.
void StundenMinuten(qint64 sekunden, qint64& stunden, qint64& minuten)
{
    sekunden = std::max<qint64>(sekunden, 0);
    stunden = sekunden / 3600;
    minuten = sekunden % 3600 / 60;
}
} // namespace

QString StundenMinutenText(qint64 sekunden)
{
    qint64 h = 0, m = 0;
    StundenMinuten(sekunden, h, m);
    return QString::number(h) + QLatin1Char(':') +
           QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
}

QString FahrzeitDruckText(qint64 sekunden)
{
    qint64 h = 0, m = 0;
    StundenMinuten(sekunden, h, m);
    return QString::number(h) + QStringLiteral("h ") +
           QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')) + QStringLiteral("min");
}

QString AbstandText(qint32 ms)
{
    return QLatin1Char('+') + RundenzeitZuText(ms);
}

QString StatistikDatumText(const QString& dbDatum)
{
    const QString d = dbDatum.trimmed();
    if (d.size() != 8)
        return d;
    // Length alone is not enough: "2024-1-1" also has 8 characters and is returned unchanged.
    for (QChar c : d)
        if (!c.isDigit())
            return d;
    return TDataModul2::DBDatumZuText(d);
}

QString SpurText(qint64 slot)
{
    return slot > 0 ? QString::number(slot) : QString();
}
