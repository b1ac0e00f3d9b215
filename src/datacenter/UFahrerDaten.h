// One row of the master table DriverItems as the driver editor reads and writes it, the
// driver's XMLData (audio items of level "Fa" and the speed cap "maxGeschwStufe") and the
// driver's best laps from the statistics (StRoundtime).
//
// Every value goes into the statements as a bound parameter. Window thread (DataModul2).
#pragma once

#include "datacenter/UBestzeiten.h"

#include <QList>
#include <QString>
#include <QStringList>

class TAudioEventItems;

struct tFahrerDatensatz
{
    qint64 ID = 0; // 0: not yet stored
    QString Driver;
    QString Shortname;
    QString NameSprachausgabe;
    QString FullName;
    QString Nation;
    bool Activ = true;
    QString Picture;
    QString XMLData;
    QString sDirID;
};

// The row with that ID; false with "Fahrername nicht gefunden !" or the database's text.
bool LadeFahrerDatensatz(qint64 id, tFahrerDatensatz& daten, QString& fehler);
// Whether a driver of that name exists, letter case ignored (umlauts too, which the
// databases' own Upper() leaves alone). False when the database could not be asked.
bool FahrerNameVergeben(const QString& name, bool& vergeben, QString& fehler);
// Inserts the row (ID 0; daten.ID becomes the new row's ID) or updates the row of daten.ID.
// False with the database's text, or with a German text for a name longer than a row holds.
bool SpeichereFahrerDatensatz(tFahrerDatensatz& daten, QString& fehler);

// The XMLData document: root "items", the level's audio items, then "maxGeschwStufe". False
// with the German reason when it cannot be written (nothing is to be stored then).
bool ErzeugeFahrerXMLData(const TAudioEventItems& fa, int maxGeschwStufe, QString& text,
                          QString& fehler);
// Reads the audio items into the level (empty when the text holds none) and returns the speed
// cap (0 when missing or unreadable).
int LeseFahrerXMLData(const QString& text, TAudioEventItems& fa);

// One best lap of a driver on a track (the car it was driven with in Fahrzeug).
using tFahrerBestzeit = tBestzeit;

// The tracks the driver has lap records on, the track of his fastest lap first.
inline QStringList FahrerBestzeitBahnen(const QString& fahrer)
{
    return BestzeitBahnen(tBestzeitVon::Fahrer, fahrer);
}
// His fastest laps on the track, at most 10, fastest first.
inline QList<tFahrerBestzeit> FahrerBestzeiten(const QString& fahrer, const QString& bahn)
{
    return Bestzeiten(tBestzeitVon::Fahrer, fahrer, bahn);
}
// 'Bestzeit: 12,345 Sek. am 01.02.2024 gefahren mit "Car1"'; a lap stored without a car ends
// after the date.
QString FahrerBestzeitText(const tFahrerBestzeit& zeit);
// The bar's axis label: the car and the date, "Car1 [01.02.2024]"; without a car the date only.
QString FahrerBestzeitBeschriftung(const tFahrerBestzeit& zeit);
