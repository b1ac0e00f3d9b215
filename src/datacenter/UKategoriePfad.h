// Display names of categories (ExplorerItems rows): a category's name preceded by the names of
// its parents, each followed by "/" ("Club/Senioren" for Senioren below Club).
//
// The walk up the parents follows LastID until an id without a row (the pseudo ids -1 to -3
// have none); a chain that leads back to an id already visited ends there.
//
// The lookups run on a query of their own on DataModul2's master connection, so callers may
// walk the shared queries meanwhile. Main thread only. A database error gives false with the
// database's text in fehler.
#pragma once

#include <QString>
#include <QStringList>

// The names of the category and its parents, top first, each followed by "/" ("Club/Senioren/");
// empty when the id has no row.
bool KategoriePfad(qint32 id, QString& pfad, QString* fehler = nullptr);
// The row of that kind (TypID) and id, named with its parents ("Club/Senioren"); empty when
// there is no such row.
bool KategorieName(qint32 id, qint32 typID, QString& name, QString* fehler = nullptr);
// Appends KategorieName of every category id of the list (KategorieIDs: the pseudo ids are
// left out), an empty text for an unknown id. Stops at the first database error.
bool KategorieIDsZuNamen(const QString& sDirID, qint32 typID, QStringList& liste,
                         QString* fehler = nullptr);
