// Formatting of the standard unit with German conventions: decimal comma, "." between
// thousands, dates as dd.mm.yyyy, German day and month names. TDateTime values are days
// since 30 Dec 1899 with the time of day as fraction.
#pragma once

#include "scripting/engine/ScriptValue.h"

#include <QDateTime>

namespace lwscript {

// Format('%d: %s %.2f', [...]): the Pascal Format function.
QString formatString(const QString& fmt, const Value& args);
// FormatFloat('#,##0.00', x)
QString formatFloat(const QString& fmt, double value);
// FormatDateTime('dd.mm.yyyy hh:nn', t)
QString formatDateTime(const QString& fmt, double dateTime);

double toDateTime(const QDateTime& dt);
double encodeDate(int year, int month, int day); // throws EConvertError when invalid
double encodeTime(int hour, int min, int sec, int ms);
void decodeDateTime(double dt, int& year, int& month, int& day, int& hour, int& min, int& sec,
                    int& ms);
// "24.12.2024", "8:05:30", "24.12.2024 8:05"; throw EConvertError when unreadable.
double strToDate(const QString& s);
double strToTime(const QString& s);
double strToDateTime(const QString& s);

} // namespace lwscript
