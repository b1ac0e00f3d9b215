// The category folders of a race-screen or online design tree in a tree widget: every node
// carries its TRennScreenPath (item data, column 0, Qt::UserRole), so the tree frees them with
// its items. Callers that add nodes of their own give them one too.
//
// Window thread only.
#pragma once

#include "scripting/URennScreensHelper.h"

class QTreeWidget;
class QTreeWidgetItem;

// Adds, below `parent` (nullptr: at the top level), one bold node per category folder of
// `ordner` and below each, recursively, its own. RelPfad as TRennScreensHelper::KategorieOrdner
// computes it against `relBasis` (empty: the race-screen folder).
void AddFolders(QTreeWidget* tree, QTreeWidgetItem* parent, const QString& ordner,
                const QString& relBasis = QString());
// The first node in the tree's order whose RelPfad is exactly `relPfad`; nullptr when none.
QTreeWidgetItem* FindeNode(QTreeWidget* tree, const QString& relPfad);
// The node's folder data (empty for a node without).
TRennScreenPath NodePfad(const QTreeWidgetItem* node);
void SetzeNodePfad(QTreeWidgetItem* node, const TRennScreenPath& pfad);
