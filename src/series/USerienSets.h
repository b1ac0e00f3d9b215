// The records of the series model: drivers of a group or heat, starts and qualifying runs,
// result, live position, training, add-on point and team driving records.
//
// Times are milliseconds, counters, numbers and lanes int32, flags bytes; points are
// extended-precision values (TPunkte), stored with one decimal (UPunkteList.h).
#pragma once

#include <QString>
#include <QtGlobal>

using TPunkte = long double;

// " ", "---" and the empty name stand for an empty place; every add ignores them.
inline bool IstLeererFahrer(const QString& name)
{
    return name.isEmpty() || name == QLatin1String(" ") || name == QLatin1String("---");
}

// A group driver or heat participant (only FahrerName), or a qualifying entry (all fields).
struct TFahrerObj
{
    QString FahrerName;
    QString FahrzeugName;
    qint32 QualiZeit = 0; // 0 = no time yet
    qint32 TankStand = 0;
    qint32 Spur = 0; // 0 = none
};

// One start of a driver (in team mode: the team) in one race, or one qualifying run.
struct TRennSet
{
    QString FahrerName;
    QString FahrzeugName;
    qint32 Slot = 0;   // lane number
    qint32 Gruppe = 0; // 0 = none
    qint32 RennNummer = 0;
    qint32 RennNummerAktuell = 0; // sequence number under which the race was driven
    quint8 Gefahren = 0;
    qint32 SteckPlatz = 0; // lane position 1..AnzahlSlots
    qint32 Restzeit = 0;
    qint32 Runden = 0;
    qint32 TeilStrecke = 0; // percent of the unfinished lap, 0..99
    qint32 SchnellsteRunde = 0;
    qint32 TankStand = 0;
    qint32 Platz = 0;
    qint32 Gesamtzeit = 0;
    qint32 QualiZeit = 0;
    TPunkte Punkte = 0;
    TPunkte PunkteSchnellsteRunde = 0;
    QString TeamFahrerMitSchnellsterRz;
};

struct TErgebnisSet
{
    QString FahrerName;
    qint32 Runden = 0;
    qint32 TeilStrecke = 0;
    qint32 RestZeit = 0;
    qint32 Platz = 0;
    TPunkte Punkte = 0;
    TPunkte PunkteSchnellsteRunde = 0;
    TPunkte PunktePole = 0;
    TPunkte PunkteAddOn = 0;
    TPunkte PunkteGesamt = 0;
    qint32 AnzahlLaeufe = 0;
};

struct TPositionSet
{
    QString FahrerName;
    qint32 Runden = 0;
    qint32 TeilStrecke = 0;
    qint32 RestZeit = 0;
    TPunkte Punkte = 0;
};

struct TTrainingSet
{
    QString FahrerName;
    qint32 Runden = 0;
    qint32 SchnellsteRunde = 0;
};

struct TPunkteAddOnSet
{
    QString FahrerName;
    TPunkte PunkteAddOn = 0;
};

struct TTeamFahrerSet
{
    QString TeamName;
    QString FahrerName;
    qint32 AnzahlRunden = 0;
    qint32 SchnellsteRunde = 0;
    qint32 GesamtZeit = 0;
    qint32 SlotID = 0;
    qint32 RennNummer = 0;
    quint8 Vorlaeufig = 0; // written while a team driver change dialog is open
    QString FahrzeugName;
};
