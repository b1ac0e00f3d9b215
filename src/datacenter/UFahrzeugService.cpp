/*
 * Keeps a car's service counters and dates as attributes of one XML element and works out
 * percentages, remaining days and distance texts for display. LeseFahrzeugService and
 * ErzeugeFahrzeugService must agree on the attribute names, so change them together. Dates are
 * parsed by ServiceTerminDatum in both, and "0" is written for a missing one because it reads back
 * as an invalid date. Nothing here keeps state between calls.
 */
#include "datacenter/UFahrzeugService.h"

#include "core/UKonvertierung.h"
#include "core/UXMLHelper.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* ServiceDatumFormat = "dd.MM.yyyy";
// Reading also takes days and months without a leading zero.
constexpr const char* ServiceDatumLesen = "d.M.yyyy";

} // namespace

bool LeseFahrzeugService(const QString& text, tFahrzeugServiceWerte& w)
{
    // Reset first, so a false result leaves default values and nothing of an earlier car.
    w = {};
    TXMLHelper xml;
    QString leer;
    if (text.trimmed().isEmpty() || !xml.LoadXML(text) ||
        !xml.GetValue(QStringLiteral("ServiceIntervalle"), leer))
        return false;
    auto zahl = [&xml](const char* name) {
        QString t;
        xml.GetAttribute(QString::fromLatin1(name), t);
        // Older documents may carry a distance with a decimal comma.
        double d = 0;
        // A missing or unreadable attribute counts as 0 and does not fail the whole reading.
        return StrToFloatTolerant(t, d) ? qint64(Runden(d)) : qint64(0);
    };
    w.Strecke = zahl("Strecke");
    w.Fahrzeit = zahl("Fahrzeit");
    w.Runden = zahl("Runden");
    xml.GetAttribute(QStringLiteral("ServiceTermin"), w.ServiceTermin);
    w.StreckeService = zahl("StreckeService");
    w.FahrzeitService = zahl("FahrzeitService");
    w.RundenService = zahl("RundenService");
    QString letzte;
    xml.GetAttribute(QStringLiteral("TerminService"), letzte);
    w.TerminService = ServiceTerminDatum(letzte);
    return true;
}

bool ErzeugeFahrzeugService(const tFahrzeugServiceWerte& w, QString& text, QString& fehler)
{
    TXMLHelper xml;
    xml.NewXML(QStringLiteral("items"));
    // The element has no text of its own; it must exist before the attributes are set on it.
    xml.AddValue(QStringLiteral("ServiceIntervalle"), QString());
    auto zahl = [&xml](const char* name, qint64 wert) {
        xml.SetAttribute(QString::fromLatin1(name), QString::number(wert));
    };
    zahl("Strecke", w.Strecke);
    zahl("Fahrzeit", w.Fahrzeit);
    zahl("Runden", w.Runden);
    // The entered text is normalised on writing: "1.2.2024" is stored as "01.02.2024", and text
    // that is no date as "0".
    const QDate termin = ServiceTerminDatum(w.ServiceTermin);
    xml.SetAttribute(QStringLiteral("ServiceTermin"),
                     termin.isValid() ? termin.toString(QString::fromLatin1(ServiceDatumFormat))
                                      : QStringLiteral("0"));
    zahl("StreckeService", w.StreckeService);
    zahl("FahrzeitService", w.FahrzeitService);
    zahl("RundenService", w.RundenService);
    xml.SetAttribute(QStringLiteral("TerminService"),
                     w.TerminService.isValid()
                         ? w.TerminService.toString(QString::fromLatin1(ServiceDatumFormat))
                         : QStringLiteral("0"));
    return xml.SpeicherText(QStringLiteral("Servicewerte"), text, fehler);
}

qint64 KmZuMeter(const QString& km)
{
    double wert = 0;
    // Infinity and NaN have no whole-number value, so they are refused before the rounding.
    if (!StrToFloatTolerant(km, wert) || !std::isfinite(wert))
        return 0;
    return Runden(wert * 1000.0);
}

QString MeterZuKmText(qint64 meter)
{
    // Metres to kilometres is the same factor of 1000 as milliseconds to seconds, so that
    // formatter is used. The clamp keeps the cast within 32 bits.
    return MsZuSekText(qint32(std::clamp<qint64>(meter, -2147483647LL, 2147483647LL)));
}

int ServiceProzent(qint64 ist, qint64 ziel)
{
    if (ziel <= 0)
        return 0;
    // The division cuts off: 999 of 1000 gives 99, so 100 appears only once the target is reached.
    // 1500 of 1000 gives 150 and is held at 100.
    return int(std::clamp<qint64>(ist * 100 / ziel, 0, 100));
}

tServiceTerminAnzeige ServiceTerminAnzeige(const QDate& letzte, const QDate& faellig,
                                           const QDate& heute)
{
    tServiceTerminAnzeige a;
    if (!letzte.isValid() || !faellig.isValid() || !heute.isValid()) {
        if (letzte.isValid())
            a.Hinweis = QStringLiteral("Error aufgetreten");
        return a;
    }
    if (faellig < letzte) {
        a.Hinweis = QStringLiteral("Eingabe ServiceTermin liegt in der Vergangenheit");
        return a;
    }
    // Last service on 1 January, due on 31 January, today the 16th: offen is 15 and spanne 30,
    // which gives 50 percent. Past the due date offen is negative and the result is held at 100.
    const qint64 offen = heute.daysTo(faellig);
    const qint64 spanne = letzte.daysTo(faellig);
    // Last service and due date on the same day would divide by zero, so this case is decided
    // without the formula.
    if (spanne == 0)
        a.Prozent = faellig == heute ? 100 : 0;
    else
        a.Prozent = int(std::clamp<qint64>(
            qint64(std::llround(100.0 - double(offen) * 100.0 / double(spanne))), 0, 100));
    if (offen == 0)
        a.Hinweis = QStringLiteral("ServiceTermin ist heute fällig");
    else if (offen > 0)
        a.Hinweis = QStringLiteral("Noch ") + QString::number(offen) + QStringLiteral(" Tage");
    else
        a.Hinweis =
            QStringLiteral("Überschritten um ") + QString::number(-offen) + QStringLiteral(" Tage");
    return a;
}

QDate ServiceTerminDatum(const QString& text)
{
    return QDate::fromString(text.trimmed(), QString::fromLatin1(ServiceDatumLesen));
}
