// The lists of the mass-action window's selection panel: the categories of one kind, the
// active records of the kind that lie in the ticked categories, and the stored series.
//
// The record condition holds only category ids the program read itself, never a record's text.
//
// The database routines use a query of their own on DataModul2's master connection; main
// thread only. A database error gives false with the database's text in fehler.
#pragma once

#include "datacenter/UControlInfo.h"

#include <QList>
#include <QString>

// Kind of a series node of the selection (TControlInfo::Typ; ID is its Objects row).
inline constexpr qint32 ciSerienRennen = 18;

// The root category id of drivers, cars or tracks (kind 0, 1, 2): -1, -2, -3.
qint32 MassenWurzel(qint32 art);

// " (sDirID like '%|<id>|%')": the test of one category.
QString MassenKategorieTest(qint32 id);
// The category is pre-checked: vorauswahl contains "sDirID like '%|<id>|%'".
bool IstMassenVorauswahl(const QString& vorauswahl, qint32 id);
// Empty without ids; otherwise " AND (" + the tests of the ids, joined by " OR ", + ")".
QString MassenAuswahlBedingung(const QList<qint32>& ids);

// The categories of the kind (ExplorerItems with TypID = art) ordered by Name, LastID, as
// TControlInfo with ID, Typ = art, ParentID = LastID and Name.
bool LeseMassenKategorien(qint32 art, QList<TControlInfo>& kategorien, QString* fehler = nullptr);
// The active records (Activ = 1) of the kind meeting the condition (MassenAuswahlBedingung),
// ordered by the upper-case name; ID, Typ = art and Name.
bool LeseMassenEintraege(qint32 art, const QString& bedingung, QList<TControlInfo>& eintraege,
                         QString* fehler = nullptr);
// The stored series (object type 2) by name; Typ ciSerienRennen, ID the object's row.
bool LeseSerienEintraege(QList<TControlInfo>& eintraege, QString* fehler = nullptr);
