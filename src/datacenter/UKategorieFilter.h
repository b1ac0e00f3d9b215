// The list condition and the printed path of a data-centre category, worked out from the
// categories read at start-up (TControlInfo of kind 0, 1 or 2 with their ParentID).
//
// A record belongs to a category when its category list holds the category or any category
// below it. The condition holds only the integer ids of the categories, never text of a record.
//
// Pure functions; any thread.
#pragma once

#include "datacenter/UControlInfo.h"

#include <QList>
#include <QString>

// "(sDirID like '%|12|%') " followed, for every category below it (depth first, in list order),
// by " OR (sDirID like '%|15|%') "; empty for a root node (id not above 0). A parent chain
// that loops back is followed once.
QString KategorieFilter(qint32 id, const QList<TControlInfo>& kategorien);
// The condition for the categories ticked in the category explorer: " (sDirID like '%|7|%')"
// for the first id, " OR (sDirID like '%|9|%')" for each further one and, since records filed
// at the top level always belong, " OR (sDirID like '%|-1|%') " for the pseudo root. Empty
// without ids (then every record is shown).
QString ExplorerFilter(const QList<qint32>& ids, qint32 wurzelID);
// The id is one of the condition's ids. Only a condition of the form above (or of
// KategorieFilter) is read; any other text names no category.
bool IstImFilter(const QString& filter, qint32 id);

// The names of the category and of its parents, the category's own first, joined by "/";
// empty for a root node or an unknown id.
QString DruckPfad(qint32 id, const QList<TControlInfo>& kategorien);
