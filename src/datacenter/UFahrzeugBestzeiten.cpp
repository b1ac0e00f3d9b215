#include "datacenter/UFahrzeugBestzeiten.h"

#include "core/UDatabase2.h"
#include "core/UKonvertierung.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

// Stored dates are YYYYMMDD; anything else is shown as it is.
QString BestzeitDatum(const QString& datum)
{
    return datum.size() == 8 ? TDataModul2::DBDatumZuText(datum) : datum;
}

} // namespace

QStringList FahrzeugBestzeitBahnen(const QString& fahrzeug)
{
    QStringList bahnen;
    if (!DataModul2)
        return bahnen;
    QSqlQuery& q = DataModul2->OpenStat(QStringLiteral("Select Course from StRoundtime where "
                                                       "Car=:Car group by Course order by "
                                                       "min(Roundtime) asc"),
                                        {{QStringLiteral("Car"), fahrzeug}});
    for (bool da = q.isValid(); da; da = q.next())
        bahnen << q.value(0).toString();
    return bahnen;
}

QList<tFahrzeugBestzeit> FahrzeugBestzeiten(const QString& fahrzeug, const QString& bahn)
{
    QList<tFahrzeugBestzeit> zeiten;
    if (!DataModul2)
        return zeiten;
    QSqlQuery& q = DataModul2->OpenStat(
        QStringLiteral("Select * from StRoundtime where Car=:Car AND Course=:Course order by "
                       "RoundTime asc"),
        {{QStringLiteral("Car"), fahrzeug}, {QStringLiteral("Course"), bahn}});
    for (bool da = q.isValid(); da && zeiten.size() < 10; da = q.next()) {
        tFahrzeugBestzeit z;
        z.Rundenzeit = q.value(QStringLiteral("Roundtime")).toInt();
        z.Datum = q.value(QStringLiteral("Date")).toString();
        z.Fahrer = q.value(QStringLiteral("Driver")).toString();
        zeiten << z;
    }
    return zeiten;
}

QString FahrzeugBestzeitText(const tFahrzeugBestzeit& zeit)
{
    return QStringLiteral("Bestzeit: ") + RundenzeitZuText(zeit.Rundenzeit) +
           QStringLiteral(" Sek. am ") + BestzeitDatum(zeit.Datum) +
           QStringLiteral(" gefahren von \"") + zeit.Fahrer + QLatin1Char('"');
}

QString FahrzeugBestzeitBeschriftung(const tFahrzeugBestzeit& zeit)
{
    return zeit.Fahrer + QStringLiteral(" [") + BestzeitDatum(zeit.Datum) + QLatin1Char(']');
}
