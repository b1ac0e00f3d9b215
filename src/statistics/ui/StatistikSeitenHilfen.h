// Small pieces the statistics pages and charts share. Window thread only.
#pragma once

class QAbstractItemModel;
class QString;
class QTreeView;
class QTreeWidget;
class QWidget;

// The column of the model whose horizontal caption is `titel`; -1 when there is none.
int SpalteNachTitel(const QAbstractItemModel* modell, const QString& titel);

// A tree without header put left of the page's list, the two in a splitter where the list was.
QTreeWidget* BaumLinksVonListe(QWidget* seite, QTreeView* liste);
