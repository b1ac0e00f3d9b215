/*
 * Turns the nested category folders from TRennScreensHelper into tree items and finds items again
 * by relative path. SetzeNodePfad and NodePfad share column and role, so a change to one needs the
 * same change in the other.
 */
#include "scripting/ui/URennScreensBaum.h"

#include "core/ui/FMainSymbole.h"
#include "core/ui/USystemFenster.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

constexpr int kOrdnerSymbol = 6;
constexpr int kOrdnerSymbolGewaehlt = 13;

void Fuege(QTreeWidget* tree, QTreeWidgetItem* parent, const std::vector<TRennScreenOrdner>& ordner,
           const QIcon& icon)
{
    // Recursion ends at a folder whose Kinder list is empty.
    for (const TRennScreenOrdner& o : ordner) {
        auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        node->setText(0, o.Pfad.Name);
        node->setIcon(0, icon);
        SetzeNodePfad(node, o.Pfad);
        SetzeNodeFett(node, true);
        Fuege(tree, node, o.Kinder, icon);
    }
}

} // namespace

void AddFolders(QTreeWidget* tree, QTreeWidgetItem* parent, const QString& ordner,
                const QString& relBasis)
{
    QIcon icon;
    icon.addPixmap(Symbol(kOrdnerSymbol, 16).pixmap(16, 16), QIcon::Normal);
    // Qt picks this picture by itself while the node is selected.
    icon.addPixmap(Symbol(kOrdnerSymbolGewaehlt, 16).pixmap(16, 16), QIcon::Selected);
    Fuege(tree, parent, TRennScreensHelper::KategorieOrdner(ordner, relBasis), icon);
}

QTreeWidgetItem* FindeNode(QTreeWidget* tree, const QString& relPfad)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (NodePfad(*it).RelPfad == relPfad)
            return *it;
    return nullptr;
}

TRennScreenPath NodePfad(const QTreeWidgetItem* node)
{
    // For a node without folder data, value() returns a default-constructed path, so FindeNode can
    // walk over such nodes.
    return node ? node->data(0, Qt::UserRole).value<TRennScreenPath>() : TRennScreenPath();
}

void SetzeNodePfad(QTreeWidgetItem* node, const TRennScreenPath& pfad)
{
    node->setData(0, Qt::UserRole, QVariant::fromValue(pfad));
}
