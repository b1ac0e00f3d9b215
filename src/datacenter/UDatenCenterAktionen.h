// What the data centre's menus do to the master database: copying a driver, car or track,
// creating, renaming and deleting categories, and moving or adding records to a category.
//
// Every value reaches the database as a bound parameter; a new row's ID is the one the
// database gave it (never a "Max(ID)" that could see another session's row).
//
// Main thread only (DataModul2's master connection). Errors give false (or 0) with the
// database's text in fehler.
#pragma once

#include <QString>

// "Fahrer", "Fahrzeug" or "Rennbahn" for kind 0, 1 or 2.
QString DatensatzWort(qint32 typ);
// "|-1|", "|-2|" or "|-3|": the list of a record without category.
QString WurzelListe(qint32 typ);

enum class TKopierErgebnis { Kopiert, NameVergeben, Fehler };

// Copies the record (kind 0, 1 or 2) under the new name; a car with its CarData rows, in one
// transaction. The name must not be taken by any record of the kind, ignoring letter case.
// A source row that no longer exists copies nothing (Kopiert). A name longer than the column
// holds is refused (Fehler, with PruefeNamenLaenge's text) before anything is written.
TKopierErgebnis KopiereDatensatz(qint32 typ, qint64 id, const QString& neuerName, QString& fehler);

// Inserts a category of the kind below parentID; its new ID, or 0 with the reason in fehler.
qint32 NeueKategorie(const QString& name, qint32 typ, qint32 parentID, QString& fehler);
bool BenenneKategorieUm(qint32 id, const QString& name, QString& fehler);
// Deletes the category row and takes its ID out of every record's list of the kind, in one
// transaction; a list left empty becomes the kind's WurzelListe. The records stay.
bool LoescheKategorie(qint32 id, qint32 typ, QString& fehler);

// The name a category node's caption offers for renaming: "Club (12)" gives "Club"; a caption
// without a count in brackets is returned as it is.
QString KategorieOhneAnzahl(const QString& text);

// A record's list after it was dropped on the category ziel while the list showed the
// category aktuelle: moved (out of aktuelle into ziel) or, with hinzufuegen, added (keeps its
// categories). A root node as target (ziel not above 0) adds nothing.
QString ZugeordneteKategorien(const QString& liste, qint32 ziel, qint32 aktuelle, bool hinzufuegen);
// Reads the record's list, applies ZugeordneteKategorien and writes it back. A record that no
// longer exists is skipped (true).
bool OrdneKategorieZu(qint32 typ, qint64 id, qint32 ziel, qint32 aktuelle, bool hinzufuegen,
                      QString& fehler);
