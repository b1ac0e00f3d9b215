// Creating empty databases from the shipped schema (data/sql/<name>.sql), for the install step
// and for tests. The program itself never creates a database file.
//
// One SQL source serves both database kinds; SchemaAnweisungen adapts it for MySQL/MariaDB.
// Any thread may call these; each call uses a connection of its own and removes it again.
#pragma once

#include "core/UDatenPfade.h"

#include <QString>
#include <QStringList>

enum class TSqlDialekt { Sqlite, MySql };

// The statements of a schema text in order, adapted to the dialect: "--" comments removed,
// split at ";" outside quotes; for MySQL "AUTOINCREMENT" becomes "AUTO_INCREMENT" and every
// CREATE TABLE gets InnoDB, utf8mb4 and the binary collation (names compare as in SQLite).
QStringList SchemaAnweisungen(const QString& sqlText, TSqlDialekt dialekt);

// The shipped data of the source tree ("<source>/data"); the install tool may be given another.
QString StandardQuellOrdner();
// "<quellOrdner>/sql/<datenbank>.sql".
QString SchemaDatei(const QString& quellOrdner, const QString& datenbank);

// Outcome of creating a database where it is missing.
enum class TAnlegeErgebnis { Vorhanden, Angelegt, Fehler };

// Creates the SQLite file `zielDatei` from the schema file when it does not exist or is empty
// (0 bytes). Any other existing file is never opened or changed. The file is built under a
// temporary name and renamed when complete, so a failed run leaves no half-made database behind.
TAnlegeErgebnis LegeSqliteDatenbankAn(const QString& zielDatei, const QString& sqlDatei,
                                      QString* fehler);

// Creates the tables of `datenbank` on the MySQL/MariaDB server of `einstellungen` when that
// database holds no table yet (it creates the database itself when the user may). A database
// that already holds tables is left alone.
TAnlegeErgebnis LegeMySqlDatenbankAn(const TDatenbankEinstellungen& einstellungen,
                                     const QString& datenbank, const QString& sqlDatei,
                                     QString* fehler);
