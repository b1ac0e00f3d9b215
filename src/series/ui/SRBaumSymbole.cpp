#include "series/ui/SRBaumSymbole.h"

#include "core/ui/FMainSymbole.h"
#include "series/USerienExplorer.h"

#include <QStandardItemModel>

namespace {

void SetzeSymboleUnter(QStandardItem* eltern)
{
    for (int r = 0; r < eltern->rowCount(); ++r) {
        QStandardItem* k = eltern->child(r);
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
