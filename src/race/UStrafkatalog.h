// The penalty catalogue: offences with their penalty points (master table "StrafpunkteItems")
// and the step that adds an offence's points to a driver's and decides whether a penalty
// follows.
//
// Threading: window thread (the data module's queries).
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

struct tBestrafung;

// The offences' names ordered by name; empty without a database or on an error (logged).
QStringList StrafkatalogNamen();
// The points of the offence of that name; 0 when there is none (or no database).
qint32 StrafkatalogPunkte(const QString& name);

// One offence for one driver.
struct TStrafpunkteErgebnis
{
    qint32 Punkte = 0;      // the driver's points afterwards
    bool Aktiviert = false; // the threshold was reached: a penalty follows
    QString Meldung;        // what is pronounced, empty when nothing is
};

// `aktuell` + `punkte`; at or above `grenze` a penalty follows and the threshold is taken off
// once. The message names the penalty kind switched on in `strafe` (the last of lap, time and
// pit-lane penalty when several are).
TStrafpunkteErgebnis BerechneStrafpunkte(qint32 aktuell, qint32 punkte, qint32 grenze,
                                         const tBestrafung& strafe, const QString& fahrer);
