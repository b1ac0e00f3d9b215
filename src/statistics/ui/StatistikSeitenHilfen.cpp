/*
 * Looks up a model column by its caption, the first match winning, and rearranges a page so that a
 * tree shares a splitter with its list.
 */
#include "statistics/ui/StatistikSeitenHilfen.h"

#include <QAbstractItemModel>
#include <QLayout>
#include <QSplitter>
#include <QTreeView>
#include <QTreeWidget>

int SpalteNachTitel(const QAbstractItemModel* modell, const QString& titel)
{
    if (!modell)
        return -1;
    for (int c = 0; c < modell->columnCount(); ++c)
        if (modell->headerData(c, Qt::Horizontal).toString() == titel)
            return c;
    return -1;
}

QTreeWidget* BaumLinksVonListe(QWidget* seite, QTreeView* liste)
{
    auto* baum = new QTreeWidget;
    baum->setObjectName(QStringLiteral("tv"));
    baum->setHeaderHidden(true);
    auto* teiler = new QSplitter(Qt::Horizontal, seite);
    // Swap first, then fill the splitter: addWidget reparents the list, after which the layout
    // would no longer hold it for replaceWidget to find.
    if (seite->layout())
        delete seite->layout()->replaceWidget(liste, teiler); // the list's old place is ours
    teiler->addWidget(baum);
    teiler->addWidget(liste);
    teiler->setStretchFactor(1, 1);
    teiler->setSizes({180, 600});
    return baum;
}
