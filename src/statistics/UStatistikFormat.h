// Texts of the statistics pages and the best-list printout: driven time, distance, gaps,
// speeds and dates as the user sees them (German decimal comma whatever the locale).
//
// Pure functions; any thread.
#pragma once

#include <QString>
#include <QtGlobal>

// Thousandths with three decimals: 12345 -> "12,345", 7 -> "0,007", -1500 -> "-1,500". Metres
// as kilometres, top speeds stored as km/h x 1000.
QString TausendstelText(qint64 wert);

// Driven seconds as hours and minutes: 5700 -> "1:35", 3599 -> "0:59", 90000 -> "25:00".
QString StundenMinutenText(qint64 sekunden);
// The same on the best-list cards: 5700 -> "1h 35min".
QString FahrzeitDruckText(qint64 sekunden);

// Gap to the first of a best list: "+" and the seconds with three decimals ("+0,123").
QString AbstandText(qint32 ms);

// A statistics date (YYYYMMDD) as day.month.year; any other text is shown as it stands.
QString StatistikDatumText(const QString& dbDatum);

// The "Spur" cell: the slot when it is above 0, else empty.
QString SpurText(qint64 slot);
