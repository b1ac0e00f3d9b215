// The lap list of the race control dialog: every recorded lap of every lane (the lap
// snapshots of the lap rows helper), newest first per lane, with the columns the recorded laps
// need (top-speed and intermediate stations only when any lap has a value there).
//
// Threading: window thread (the snapshots belong to it).
#pragma once

#include "core/ULkArray.h"

#include <QList>
#include <QString>
#include <QStringList>

struct TRoundData;

struct TRenndatenTabelle
{
    QStringList Spalten;
    QList<QStringList> Zeilen;
};

// The laps of one lane in lap order (oldest first) with the lane's driver and car.
struct TRenndatenSpur
{
    QString Fahrer;
    QString Fahrzeug;
    QList<const TRoundData*> Runden;
};

// Columns "Fahrer", "Fahrzeug", in a race (`rennStatus` 2) "Position" and "Gesamtzeit", then
// "Runde", "Rundenzeit", "Geschw.", "TankStand", "Tankzeit", "ToppSpeed(n)",
// "Zwischenzeit(n)" and "Sektorzeit(n)"; rows for lanes 1..anzahl. A lap driven with an empty
// tank shows "XXX" as its lap time and speed; a station without a value stays empty.
TRenndatenTabelle BaueRenndaten(int rennStatus, int anzahl,
                                const LkArray<TRenndatenSpur, 1, 8>& spuren);
