// The install step of the data folder (tool lapwerk-install-data, `make install-data`): the
// folder and its sub-folders, the two databases where they are missing, the shipped files where
// the user has none of that name, the program's own default sounds where they are missing, and
// the shipped default race screen as the race screen of the
// main monitor where the stored race session names none. Nothing the user chose is changed.
//
// Threading: any thread; one call at a time (it opens its own database connections).
#pragma once

#include <QString>
#include <QStringList>

class QSqlDatabase;

struct TDatenInstallation
{
    QStringList Ausgaben; // one line per step, for the tool's output
    QString Fehler;       // empty after success
};

// Installs into the data folder that `programmPfad` (with its "ExtendedKonfig.xml") names, from
// the shipped data folder `quelle` ("<quelle>/sql", "<quelle>/Datenordner",
// "<quelle>/Programmordner").
TDatenInstallation InstalliereDatenOrdner(const QString& quelle, const QString& programmPfad);

// In the current race session ("AktuelleSession") of the master database: when the race's
// screen of the main monitor is empty, it becomes the shipped default design; nothing else of
// the session changes. Without a stored session nothing is written: the program's first start
// then takes the shipped design as chosen (LadeStartSession below). True when
// nothing needed doing or the session was written; `gesetzt` tells whether it was.
bool SetzeStandardRennBildschirm(const QSqlDatabase& stamm, bool* gesetzt, QString* fehler);

// The program's start step for the race session: reads "AktuelleSession" into the session
// record; when none is stored (a fresh install), the shipped default design becomes the race's
// screen of the main monitor. False when no session was stored.
bool LadeStartSession();
