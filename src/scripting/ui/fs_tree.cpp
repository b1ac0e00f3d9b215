/*
 * Turns the engine's item tree into a tree widget and passes double-clicked leaves on.
 * Aktualisiere filters the items by the Show flags, fills the widget recursively and opens the
 * upper levels. Each item carries its picture number and a leaf mark in data roles, and
 * Doppelklick relies on that mark to tell leaves from folders.
 */
#include "scripting/ui/fs_tree.h"

#include "scripting/UfsTreeDaten.h"
#include "scripting/engine/ScriptItemTree.h"

#include <QApplication>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>

namespace {

// Holds the leaf mark; Qt::UserRole itself holds the picture number.
constexpr int FsTreeBlattRolle = Qt::UserRole + 1;

QIcon FsTreeBild(int bild)
{
    QStyle* stil = QApplication::style();
    switch (bild) {
    case TfsTreeKnoten::Klasse:
        return stil->standardIcon(QStyle::SP_FileDialogDetailedView);
    case TfsTreeKnoten::OrdnerZu:
        return stil->standardIcon(QStyle::SP_DirClosedIcon);
    case TfsTreeKnoten::OrdnerAuf:
        return stil->standardIcon(QStyle::SP_DirOpenIcon);
    default:
        return stil->standardIcon(QStyle::SP_FileIcon);
    }
}

void SetzeFsTreeBild(QTreeWidgetItem* item, int bild)
{
    // Icon and stored number are set together so that they agree.
    item->setIcon(0, FsTreeBild(bild));
    item->setData(0, Qt::UserRole, bild);
}

void FuegeFsTreeKnotenEin(QTreeWidgetItem* oben, const TfsTreeKnoten& k)
{
    // The parent given here already belongs to the widget, so each item is in the tree at once;
    // setExpanded needs that later.
    auto* item = new QTreeWidgetItem(oben, {k.Text});
    item->setData(0, FsTreeBlattRolle, k.IstBlatt);
    SetzeFsTreeBild(item, k.Bild);
    for (const TfsTreeKnoten& kind : k.Kinder)
        FuegeFsTreeKnotenEin(item, kind);
}

// Opens the items whose level is below `grenze`. With ExpandLevel 2 the limit is 1: the top items
// (level 0) open, their children (level 1) stay closed. A limit of 0 or less opens nothing.
void KlappeFsTreeAuf(QTreeWidgetItem* item, int ebene, int grenze)
{
    if (ebene >= grenze)
        return;
    item->setExpanded(true);
    for (int i = 0; i < item->childCount(); ++i)
        KlappeFsTreeAuf(item->child(i), ebene + 1, grenze);
}

} // namespace

TfsTree::TfsTree(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fsTree1"));
    resize(200, 250);
    Baum = new QTreeWidget(this);
    Baum->setObjectName(QStringLiteral("Tree"));
    Baum->setHeaderHidden(true);
    Baum->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Baum->setDragEnabled(true);
    Baum->setExpandsOnDoubleClick(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Baum);
    connect(Baum, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { Doppelklick(item); });
    // These two handlers swap the folder picture for opening by code as well as by the user, so
    // they are connected before the first Aktualisiere.
    connect(Baum, &QTreeWidget::itemExpanded, this,
            [](QTreeWidgetItem* item) { SetzeFsTreeBild(item, TfsTreeKnoten::OrdnerAuf); });
    connect(Baum, &QTreeWidget::itemCollapsed, this,
            [](QTreeWidgetItem* item) { SetzeFsTreeBild(item, TfsTreeKnoten::OrdnerZu); });
    Aktualisiere();
}

void TfsTree::SetzeScript(const lwscript::TfsScript* script)
{
    m_Script = script;
    Aktualisiere();
}

void TfsTree::SetzeSyntaxMemo(QsciScintilla* editor)
{
    m_SyntaxMemo = editor;
    // The guard notices the editor's destruction; the plain pointer beside it would go on pointing
    // at freed memory, so readers go through SyntaxMemo().
    m_SyntaxMemoWache = editor;
}

QsciScintilla* TfsTree::SyntaxMemo() const
{
    return m_SyntaxMemoWache ? m_SyntaxMemo : nullptr;
}

void TfsTree::Aktualisiere()
{
    TfsTreeAuswahl wahl;
    // The flags are plain fields read only during a rebuild: changing one shows no effect until
    // Aktualisiere runs again.
    wahl.ShowClasses = ShowClasses;
    wahl.ShowFunctions = ShowFunctions;
    wahl.ShowTypes = ShowTypes;
    wahl.ShowVariables = ShowVariables;
    const auto zweige = BaueFsTreeKnoten(lwscript::itemTreeXml(m_Script), wahl);
    // Painting is held back while the items are replaced and must be switched on again at the end.
    Baum->setUpdatesEnabled(false);
    Baum->clear();
    for (const TfsTreeKnoten& z : zweige)
        FuegeFsTreeKnotenEin(Baum->invisibleRootItem(), z);
    // Levels below ExpandLevel - 1 open (the top level is 0).
    if (Expanded)
        for (int i = 0; i < Baum->topLevelItemCount(); ++i)
            KlappeFsTreeAuf(Baum->topLevelItem(i), 0, ExpandLevel - 1);
    if (Baum->topLevelItemCount() > 0)
        Baum->scrollToItem(Baum->topLevelItem(0));
    Baum->setUpdatesEnabled(true);
}

void TfsTree::Doppelklick(QTreeWidgetItem* item)
{
    // A leaf's text goes to one place only: the editor while it lives, otherwise m_Auswahl. A
    // folder or a null item clears m_Auswahl.
    if (item && item->data(0, FsTreeBlattRolle).toBool()) {
        if (QsciScintilla* editor = SyntaxMemo())
            editor->insert(item->text(0));
        else
            m_Auswahl = item->text(0);
    } else
        m_Auswahl.clear();
    // Sent last, and for folders too, so a receiver already finds the editor or Auswahl up to
    // date.
    emit DblClick();
}
