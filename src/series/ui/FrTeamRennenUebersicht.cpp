/*
 * Shows the heat in use as a team tree whose clicked node decides what the list beside it
 * displays. LadeWerte rebuilds the tree from that heat; tvClick hands the node to Zeige, which has
 * the table worked out and puts it into the list it was given. The heat is looked up anew on each
 * call, so the tree must be reloaded when another heat becomes current.
 */
#include "series/ui/FrTeamRennenUebersicht.h"

#include "core/ULkData.h"
#include "series/USerienExplorer.h"
#include "series/UTeamUebersicht.h"
#include "series/ui/FrSRListView.h"
#include "series/ui/SRBaumSymbole.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

TRennList* UebersichtDurchgang()
{
    return GlobalData ? GlobalData->SerieDaten.AktuelleRennList : nullptr;
}

} // namespace

TFrameTeamRennenUebersicht::TFrameTeamRennenUebersicht(QWidget* owner) : QFrame(owner)
{
    tv = new QTreeView;
    tv->setObjectName(QStringLiteral("tv"));
    tv->setHeaderHidden(true);
    tv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Modell = new QStandardItemModel(this);
    tv->setModel(Modell);
    lblInfo = new QLabel;
    lblInfo->setTextFormat(Qt::PlainText);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lv = new TFrameSRListView(nullptr, TSRListBindung::AktuelleSerie());
    lv->setObjectName(QStringLiteral("FrameSRListViewTeams"));
    auto* rechts = new QWidget;
    auto* rl = new QVBoxLayout(rechts);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->addWidget(lblInfo);
    rl->addWidget(lv, 1);
    auto* teiler = new QSplitter;
    teiler->addWidget(tv);
    teiler->addWidget(rechts);
    teiler->setStretchFactor(1, 1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(teiler);
    connect(tv, &QTreeView::clicked, this, &TFrameTeamRennenUebersicht::tvClick);
}

void TFrameTeamRennenUebersicht::LadeWerte()
{
    BaueTeamUebersichtBaum(*Modell, UebersichtDurchgang());
    SetzeBaumSymbole(*Modell);
    // Rebuilt nodes start collapsed, so the tree is opened again after each build.
    tv->expandAll();
}

bool TFrameTeamRennenUebersicht::Zeige(const QStandardItem& knoten, TFrameSRListView& liste)
{
    const TRennList* d = UebersichtDurchgang();
    TTeamTabelle tabelle;
    // The heat is tested before it is dereferenced. On false neither the label nor the list has
    // been touched, so the caller can show something else.
    if (!d || !TeamTabelleZuKnoten(knoten, *d, tabelle))
        return false;
    lblInfo->setText(tabelle.Info);
    liste.ZeigeTabelle(QStringLiteral("Teams"), tabelle.Spalten, tabelle.Zeilen,
                       tabelle.SortSpalte);
    return true;
}

void TFrameTeamRennenUebersicht::tvClick(const QModelIndex& index)
{
    // itemFromIndex gives null for an invalid index; the list then keeps its view.
    if (const QStandardItem* k = Modell->itemFromIndex(index))
        Zeige(*k, *lv);
}

void TFrameTeamRennenUebersicht::miExportClick()
{
    lv->Exportiere();
}
