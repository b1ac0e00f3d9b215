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

// Counts every category of the kind in the list (with its sub-categories), stores a changed
// count in its row and then confirms every other row of the kind with the count 0.
bool ZaehleKategorien(qint32 typ, QList<TControlInfo>& kategorien, QString* fehler = nullptr);
