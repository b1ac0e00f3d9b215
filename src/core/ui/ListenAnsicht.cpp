/*
 * Creates the list view and shares out spare width among its columns. GibSpaltenFreienPlatz first
 * works out the room left over, then spends it from left to right until it is used up.
 */
#include "core/ui/ListenAnsicht.h"

#include <QHeaderView>
#include <QTreeView>

#include <algorithm>

QTreeView* NeueListenAnsicht(QWidget* owner, QAbstractItemModel* modell)
{
    auto* lv = new QTreeView(owner);
    lv->setObjectName(QStringLiteral("lv"));
    lv->setModel(modell);
    lv->setRootIsDecorated(false);
    // Lets the view measure one row instead of each, which requires all rows to be equally high.
    lv->setUniformRowHeights(true);
    lv->setSelectionBehavior(QAbstractItemView::SelectRows);
    lv->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return lv;
}

void GibSpaltenFreienPlatz(QTreeView* liste)
{
    if (!liste || !liste->model())
        return;
    QHeaderView* kopf = liste->header();
    const int spalten = kopf->count();
    if (spalten < 2 || kopf->isHidden())
        return;
    // What a column needs to show every cell and its head whole (the tree view keeps its
    // override of the size hint protected; the item view's is public).
    const QAbstractItemView* ansicht = liste;
    const auto bedarf = [&](int spalte) {
        return std::max(ansicht->sizeHintForColumn(spalte), kopf->sectionSizeHint(spalte));
    };
    const int letzte = kopf->logicalIndex(spalten - 1);
    // A stretched last column already fills the leftover width, so its need is counted instead of
    // its size. In a 500 pixel viewport with columns of 100 and 150 and a last one needing 120,
    // 130 are free.
    int frei = liste->viewport()->width() - (kopf->stretchLastSection() ? bedarf(letzte) : 0);
    for (int i = 0; i < spalten; ++i) {
        const int spalte = kopf->logicalIndex(i);
        if (spalte != letzte || !kopf->stretchLastSection())
            frei -= kopf->isSectionHidden(spalte) ? 0 : kopf->sectionSize(spalte);
    }
    for (int i = 0; i < spalten && frei > 0; ++i) {
        // Goes by visual position, so columns the user has moved are served in the order shown. If
        // the first of those columns lacks 60 and the second 100, they get 60 and 70.
        const int spalte = kopf->logicalIndex(i);
        if (kopf->isSectionHidden(spalte) || (spalte == letzte && kopf->stretchLastSection()))
            continue;
        const int fehlt = bedarf(spalte) - kopf->sectionSize(spalte);
        if (fehlt <= 0)
            continue;
        const int mehr = std::min(fehlt, frei);
        kopf->resizeSection(spalte, kopf->sectionSize(spalte) + mehr);
        frei -= mehr;
    }
}
