/*
 * Words a car's best lap as a full sentence and as a short axis label. Both take the date from
 * BestzeitDatum and leave the driver out when the name is blank.
 */
#include "datacenter/UFahrzeugBestzeiten.h"

#include "core/UDatabase2.h"
#include "core/UKonvertierung.h"

namespace {

// Stored dates are YYYYMMDD; anything else is shown as it is.
QString BestzeitDatum(const QString& datum)
{
    // Only the length is tested: "20240201" becomes "01.02.2024", while an empty text or "2024"
    // passes through.
    return datum.size() == 8 ? TDataModul2::DBDatumZuText(datum) : datum;
}

} // namespace

QString FahrzeugBestzeitText(const tFahrzeugBestzeit& zeit)
{
    const QString text = QStringLiteral("Bestzeit: ") + RundenzeitZuText(zeit.Rundenzeit) +
                         QStringLiteral(" Sek. am ") + BestzeitDatum(zeit.Datum);
    if (zeit.Fahrer.trimmed().isEmpty())
        return text;
    return text + QStringLiteral(" gefahren von \"") + zeit.Fahrer + QLatin1Char('"');
}

QString FahrzeugBestzeitBeschriftung(const tFahrzeugBestzeit& zeit)
{
    const QString datum = QLatin1Char('[') + BestzeitDatum(zeit.Datum) + QLatin1Char(']');
    return zeit.Fahrer.trimmed().isEmpty() ? datum : zeit.Fahrer + QLatin1Char(' ') + datum;
}
