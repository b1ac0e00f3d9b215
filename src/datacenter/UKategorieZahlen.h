// The data centre's categories (ExplorerItems) and their record counts.
//
// A count is cached in the category's row (SortID, valid when ReserveA is "OK"), so building
// the tree needs no count statement unless a cached value is invalid.
//
// Queries of their own on DataModul2's master connection; main thread only. A database error
// gives false (or -1) with the database's text in fehler.
#pragma once

#include "datacenter/UControlInfo.h"

#include <QList>
#include <QSet>
#include <QString>

// "DriverItems", "CarItems" or "CourseItems" for kind 0, 1 or 2 (any other: "CourseItems").
QString TabelleVonTyp(qint32 typ);

// Every ExplorerItems row, ordered by TypID, Name, LastID, as TControlInfo (ID, Typ = TypID,
// ParentID = LastID, Name, Anzahl = the cached count or -1). The kinds with a count that is no
// integer or not confirmed go into zuZaehlen.
bool LeseKategorien(QList<TControlInfo>& kategorien, QSet<qint32>& zuZaehlen,
                    QString* fehler = nullptr);

// The number of records of kind 0, 1 or 2, all of them or those matching the condition (a
// category condition of KategorieFilter); -1 on an error.
qint32 ZaehleDatensaetze(qint32 typ, const QString& filter = QString(), QString* fehler = nullptr);

// Counts every category of the kind in the list (with its sub-categories), stores each count
// that differs from its row's confirmed one, and then confirms with the count 0 the rows of the
// kind that carry a ReserveA other than "OK". Rows without ReserveA (NULL: a category created
// after the list was read, or a cache dropped by VerwerfeKategorieZahlen) are left to be
// counted when the list is read next.
bool ZaehleKategorien(qint32 typ, QList<TControlInfo>& kategorien, QString* fehler = nullptr);

// Drops the cached counts of the kind (ReserveA := NULL), so the next reading of the categories
// counts them again. Every writer that adds, deletes or moves records of the kind calls it:
// a count that no recount follows (a mass import, an editor opened from the start centre, the
// program closed before the data centre was shown) must not survive into the next start.
bool VerwerfeKategorieZahlen(qint32 typ, QString* fehler = nullptr);
