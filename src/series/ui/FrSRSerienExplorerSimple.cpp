/*
 * Shows the series tree and turns clicks into a chosen heat. LadeWerte rebuilds the model and
 * drops the choice without calling OnAuswahl; tvClick resolves the current node to Durchgang and
 * reports it, and tvDblClick builds on tvClick.
 */
#include "series/ui/FrSRSerienExplorerSimple.h"

#include "core/ULkData.h"
#include "series/USerie.h"
#include "series/USerienExplorer.h"
#include "series/ui/SRBaumSymbole.h"

#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

TFrameSRSerienExplorerSimple::TFrameSRSerienExplorerSimple(QWidget* owner) : QFrame(owner)
{
    tv = new QTreeView(this);
    tv->setObjectName(QStringLiteral("tv"));
    tv->setHeaderHidden(true);
    tv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Modell = new QStandardItemModel(this);
    tv->setModel(Modell);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tv);
    connect(tv, &QTreeView::clicked, this, [this] { tvClick(); });
    connect(tv, &QTreeView::doubleClicked, this, [this] { tvDblClick(); });
    LadeWerte();
}

void TFrameSRSerienExplorerSimple::LadeWerte()
{
    // The choice is dropped first, so Durchgang does not keep pointing to a heat of a previously
    // shown series.
    Gewaehlt = false;
    Durchgang = nullptr;
    TSerie* serie = GlobalData ? GlobalData->SerieDaten.AktuelleSerie : nullptr;
    if (serie)
        BaueEinfachenExplorerBaum(*Modell, *serie, GlobalData->SerieDaten.SerieName);
    else
        Modell->clear();
    SetzeBaumSymbole(*Modell);
    KlappeRenntageAuf(*tv, *Modell);
}

void TFrameSRSerienExplorerSimple::tvClick()
{
    const QStandardItem* k = Modell->itemFromIndex(tv->currentIndex());
    const TSerie* serie = GlobalData ? GlobalData->SerieDaten.AktuelleSerie : nullptr;
    // Only a node of kind eaDurchgang is looked up by its stored index. With no current node, no
    // series or another kind of node the result is nullptr, which counts as no choice.
    Durchgang = k && serie && k->data(RolleArt).toInt() == eaDurchgang
                    ? serie->GetDurchgangByIndex(k->data(RolleIndex).toInt())
                    : nullptr;
    Gewaehlt = Durchgang != nullptr;
    if (OnAuswahl)
        OnAuswahl(Gewaehlt ? 1 : 0);
}

void TFrameSRSerienExplorerSimple::tvDblClick()
{
    // Refreshes the choice first, so OnAuswahl runs before OnDoppelklick.
    tvClick();
    if (Gewaehlt && OnDoppelklick)
        OnDoppelklick();
}
