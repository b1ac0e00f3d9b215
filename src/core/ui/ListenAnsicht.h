// The program's read-only lists: a tree view without a root column, whole rows selected (several
// at once), cells not editable.
#pragma once

class QAbstractItemModel;
class QTreeView;
class QWidget;

QTreeView* NeueListenAnsicht(QWidget* owner, QAbstractItemModel* modell);
