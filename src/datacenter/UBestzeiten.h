// Best laps from the statistics (StRoundtime) of a driver or of a car: the tracks with laps and
// the fastest laps on one track. The driver and car editors show them.
//
// Main thread (the statistics connection of DataModul2).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Whose laps: the driver's or the car's.
enum class tBestzeitVon { Fahrer, Fahrzeug };

struct tBestzeit
{
    qint32 Rundenzeit = 0; // ms
    QString Datum;         // YYYYMMDD as stored
    QString Fahrer;
    QString Fahrzeug;
};

// The tracks with laps of the driver or car, the track of the fastest lap first.
QStringList BestzeitBahnen(tBestzeitVon von, const QString& name);
// The fastest laps on the track, at most 10, fastest first.
QList<tBestzeit> Bestzeiten(tBestzeitVon von, const QString& name, const QString& bahn);
