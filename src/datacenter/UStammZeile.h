// Writing the one master row an editor changes (drivers, cars, tracks): the unique-name check
// and the insert or update with bound values.
//
// Main thread (the master connection of DataModul2).
#pragma once

#include "core/UDatabase2.h"

#include <QString>

// Longest name a master row holds: Driver and Car are VARCHAR(255), and the statistics keep the
// names of drivers, cars and tracks in VARCHAR(255) columns (a strict MariaDB server refuses
// more, SQLite would take it).
inline constexpr int kStammNameLaenge = 255;
// Longest text the editors' other one-line fields take: a TEXT column holds 65,535 bytes, and
// UTF-8 needs at most four of them for a character.
inline constexpr int kStammTextLaenge = 16383;

// False with a German text in fehler when the name is longer than kStammNameLaenge.
bool PruefeNamenLaenge(const QString& name, QString& fehler);

// The values of a row of DriverItems, CarItems or CourseItems against their columns, by the
// parameter's name: the names (Driver, Car, Course) as PruefeNamenLaenge, the XML documents
// (XMLData, TankNT, XMLOptionen, XMLDeviceList) at most 16 MiB in UTF-8, every other text at
// most kStammTextLaenge characters. False with the German text of the first that is too long:
// what the editors' fields stop at, checked for writers that bypass them (import, copy), so a
// strict MariaDB server never has to refuse the row.
bool PruefeStammLaengen(const TSqlParameter& werte, QString& fehler);

// A name for a message: at most 40 characters, a longer one cut with "…", so a box that names
// a record stays narrow.
QString KurzName(const QString& name);

// Whether a row other than eigeneID carries the name, ignoring letter case by German rules
// (the database's UPPER() knows only ASCII). sql selects the ID and the name column of every
// row. False with the database's text in fehler when the rows cannot be read.
bool NameVergeben(const QString& sql, qint64 eigeneID, const QString& name, bool& vergeben,
                  QString& fehler);

// The check as the editors use it: true when the name is free; otherwise false after showing
// vergebenText through zeige (ZeigeFehler, ZeigeWarnung), or the database's text as an error.
bool NameFrei(const QString& sql, qint64 eigeneID, const QString& name,
              void (*zeige)(const QString&), const QString& vergebenText);

// Runs insertSql for a new row (id becomes the ID the row got) or updateSql with ":ID" bound to
// id. False with the database's text in fehler.
bool SchreibeStammZeile(bool neu, const QString& insertSql, const QString& updateSql,
                        TSqlParameter parameter, qint64& id, QString& fehler);
