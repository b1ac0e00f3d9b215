// A car's best laps from the statistics (StRoundtime): the tracks it has laps on and its
// fastest laps on one track, with who drove them and when.
//
// Main thread (the statistics connection of DataModul2).
#pragma once

#include "datacenter/UBestzeiten.h"

#include <QList>
#include <QString>
#include <QStringList>

// One best lap of a car on a track (who drove it in Fahrer).
using tFahrzeugBestzeit = tBestzeit;

// The tracks with laps of the car, the track of its fastest lap first.
inline QStringList FahrzeugBestzeitBahnen(const QString& fahrzeug)
{
    return BestzeitBahnen(tBestzeitVon::Fahrzeug, fahrzeug);
}
// Its fastest laps on the track, at most 10, fastest first.
inline QList<tFahrzeugBestzeit> FahrzeugBestzeiten(const QString& fahrzeug, const QString& bahn)
{
    return Bestzeiten(tBestzeitVon::Fahrzeug, fahrzeug, bahn);
}
// 'Bestzeit: 12,345 Sek. am 01.02.2024 gefahren von "Anna"'; a lap stored without a driver
// ends after the date.
QString FahrzeugBestzeitText(const tFahrzeugBestzeit& zeit);
// The bar's axis label: the driver and the date, "Anna [01.02.2024]"; without a driver the date
// only.
QString FahrzeugBestzeitBeschriftung(const tFahrzeugBestzeit& zeit);
