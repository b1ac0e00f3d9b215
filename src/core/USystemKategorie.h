// Category lists: the folders (ExplorerItems rows) a driver, car or track is filed into, kept
// in the row's column sDirID as integer ids each enclosed in "|": "|3|7|12|" (one bar shared
// between two ids) or "|3||7|" (each id in its own pair) - both forms are read. The empty text
// and the markers "|-1|", "|-2|", "|-3|" mean no category.
//
// Lists and conditions come from the database and from documents the user can edit, so they
// are read strictly: a text that is not exactly of its form gives no ids, and only the parsed
// integers ever reach a condition or a query (as bound parameters in the queries here).
//
// Threading: the list and condition routines are pure; the name lookups use the program-wide
// data module and run on the main thread.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The ids of a list in their order. An empty or blank text and a text of bars only give true
// and no ids; a text of any other form gives false and no ids.
bool KategorieListeIDs(const QString& liste, QList<qint32>& ids);

// The list with the id added: an id already in it leaves it as it is; the markers count as the
// empty list; the empty list becomes "|" + id + "|", any other gets id + "|" appended (after a
// "|" when it does not end in one).
QString AddKategorie(const QString& liste, qint32 id);
// The list with every "|" + id + "|" replaced by "|"; a result of bars only becomes empty.
QString EntferneKategorie(const QString& liste, qint32 id);

// The condition that a row's ID is one of the list's ids: "(ID=3) OR (ID=7)"; empty for a list
// without ids. A list that is not of the list form gives the empty condition and, when given,
// gueltig false.
QString KategorieZuIDFilter(const QString& liste, bool* gueltig = nullptr);
// The folder condition for the ids of a condition of KategorieZuIDFilter (or of the older
// stored form with "DirID=" terms): "(sDirID like '%|3|%') OR (sDirID like '%|7|%')". A
// condition with anything besides such terms, brackets, blanks and "OR" gives the empty
// condition (no category) and, when given, gueltig false.
QString KategorieZuDirFilter(const QString& idFilter, bool* gueltig = nullptr);

// The names of the ExplorerItems rows whose ID is in the list, in the database's order, each
// once. False when the list is not of the list form, no database is connected or a query
// failed; namen then holds the names read so far.
bool KategorieNamenListe(const QString& liste, QStringList& namen);
// Those names joined by the separator; empty for an empty list or on any error.
QString KategorieNamen(const QString& liste, const QString& trenner);
