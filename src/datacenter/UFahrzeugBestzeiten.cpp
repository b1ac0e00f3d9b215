#include "datacenter/UFahrzeugBestzeiten.h"

#include "core/UDatabase2.h"
#include "core/UKonvertierung.h"

namespace {

// Stored dates are YYYYMMDD; anything else is shown as it is.
QString BestzeitDatum(const QString& datum)
{
    return datum.size() == 8 ? TDataModul2::DBDatumZuText(datum) : datum;
}

} // namespace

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
