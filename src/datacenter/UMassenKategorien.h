// Categories of exported records travel by their names: a record's category list (sDirID,
// "|12|40|") becomes the paths of category names from the top-level category down
// ("|Club+Senioren|Gäste|"), and an imported names text becomes the ids of the categories of
// the same paths in this database. No category is created on import. Inside a path each name
// has its "%", "+" and "|" escaped as "%25", "%2B" and "%7C"; a file of an older export whose
// names hold a "%" as it is is matched too.
//
// Each call reads the kind's categories once (ExplorerItems with TypID = art) on a query of its
// own on DataModul2's master connection. Main thread only. A database error gives false with
// the database's text in fehler.
#pragma once

#include <QString>

// For each part of the list that is an integer of at least 0, the path of category names
// from the top-level category down to it, joined by "+" (a parent chain that loops back ends
// at the first category seen again); the non-empty paths each preceded by "|", with a final
// "|". Empty when no path was found.
bool KategorienZuText(const QString& liste, qint32 art, QString& text, QString* fehler = nullptr);

// For each non-empty path of the text (split at "|"): the first category of the kind, in id
// order, whose name is the path's last "+" part and whose own path is the path, both compared
// without regard to letter case (umlauts included). The ids found, each preceded by "|", with
// a final "|"; empty when none was found. Paths without a category are dropped.
bool TextZuKategorien(const QString& text, qint32 art, QString& liste, QString* fehler = nullptr);
