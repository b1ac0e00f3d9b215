/*
 * Gives every item of the model the icon for the picture number stored in it, and opens the first
 * top-level item with its direct children in a tree view.
 */
#include "series/ui/SRBaumSymbole.h"

#include "core/ui/FMainSymbole.h"
#include "series/USerienExplorer.h"

#include <QStandardItemModel>
#include <QTreeView>

namespace {

void SetzeSymboleUnter(QStandardItem* eltern)
{
    for (int r = 0; r < eltern->rowCount(); ++r) {
        QStandardItem* k = eltern->child(r);
        // An item without this role returns an invalid QVariant and keeps the icon it has; toInt
        // alone would read it as picture 0.
        const QVariant bild = k->data(RolleBild);
        if (bild.isValid())
            k->setIcon(Symbol(bild.toInt(), 16));
        SetzeSymboleUnter(k);
    }
}

} // namespace

void SetzeBaumSymbole(QStandardItemModel& modell)
{
    SetzeSymboleUnter(modell.invisibleRootItem());
}

void KlappeRenntageAuf(QTreeView& baum, const QStandardItemModel& modell)
{
    // An empty model has no item at row 0, so nothing is expanded.
    const QStandardItem* wurzel = modell.item(0);
    if (!wurzel)
        return;
    baum.expand(wurzel->index());
    for (int r = 0; r < wurzel->rowCount(); ++r)
        baum.expand(wurzel->child(r)->index());
}
