#include "core/ui/ListenAnsicht.h"

#include <QTreeView>

QTreeView* NeueListenAnsicht(QWidget* owner, QAbstractItemModel* modell)
{
    auto* lv = new QTreeView(owner);
    lv->setObjectName(QStringLiteral("lv"));
    lv->setModel(modell);
    lv->setRootIsDecorated(false);
    lv->setUniformRowHeights(true);
    lv->setSelectionBehavior(QAbstractItemView::SelectRows);
    lv->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return lv;
}
