// The program's read-only lists: a tree view without a root column, whole rows selected (several
// at once), cells not editable.
#pragma once

class QAbstractItemModel;
class QTreeView;
class QWidget;

QTreeView* NeueListenAnsicht(QWidget* owner, QAbstractItemModel* modell);

// Gives the list's free room (what the columns leave empty, the last column stretched to the
// edge counting with what it needs) to the columns whose cells or head are cut, the first column
// first. A column is never made narrower: widths the user chose stay as they are while they
// show everything. Run after the rows are filled and when the list is resized.
void GibSpaltenFreienPlatz(QTreeView* liste);
