// The script class tree: the program's script classes with their members, readable function
// categories, function leaves without their keyword, expansion by level and the double-click.
#include "ScriptApiUmgebung.h"
#include "scripting/UfsScriptHelper.h"
#include "scripting/UfsTreeDaten.h"
#include "scripting/ui/fs_tree.h"

#include <QTreeWidget>

namespace {

// Compares the script class tree with what it should show, once as items in the widget and once as
// the plain nodes that BaueFsTreeKnoten makes from XML. Items are found by the start of their
// text: the first match in child order wins, and null comes back if none fits. The parent is
// dereferenced unchecked, so a test asserts a branch before it descends. For the widget tests a
// script environment and a compiled host must exist before SetzeScript fills the tree.
QTreeWidgetItem* FsTreeKind(QTreeWidgetItem* oben, const QString& text)
{
    for (int i = 0; i < oben->childCount(); ++i)
        if (oben->child(i)->text(0).startsWith(text))
            return oben->child(i);
    return nullptr;
}

// The invisible root is the parent of the top-level items, which lets the same search serve for
// the main branches.
QTreeWidgetItem* FsTreeZweig(const TfsTree& baum, const QString& text)
{
    return FsTreeKind(baum.Baum->invisibleRootItem(), text);
}

TEST(FsTree, ListsTheProgramsClassesWithMembersAndReadableCategories)
{
    // Declared first and therefore destroyed last, after the host and the tree.
    TScriptApiUmgebung umgebung;
    TfsScriptHelper host;
    // An empty program is enough: the tree shows the classes the host offers, not what the script
    // declares.
    ASSERT_TRUE(host.KompiliereZeilen({QStringLiteral("begin end.")}));
    TfsTree baum;
    baum.SetzeScript(&host);

    QTreeWidgetItem* klassen = FsTreeZweig(baum, QStringLiteral("Classes"));
    ASSERT_TRUE(klassen);
    QStringList namen;
    // Cuts the text at the first blank, so "TLwScreen = class(TObject)" gives "TLwScreen".
    for (int i = 0; i < klassen->childCount(); ++i)
        namen << klassen->child(i)->text(0).section(QLatin1Char(' '), 0, 0);
    for (const char* k : {"TLapwerk", "TCSerie", "TZQuery", "TLwComPort", "TLwScreen"}) {
        QTreeWidgetItem* klasse = FsTreeKind(klassen, QLatin1String(k));
        ASSERT_TRUE(klasse) << k << " in " << namen.join(',').toStdString();
        EXPECT_GT(klasse->childCount(), 0) << k;
        EXPECT_EQ(klasse->child(0)->data(0, Qt::UserRole).toInt(), int(TfsTreeKnoten::Klasse));
    }
    // The reverse check: no class outside the program's own prefixes may slip into the branch.
    for (const QString& n : namen)
        EXPECT_TRUE(IstFsTreeKlasse(n)) << n.toStdString();
    EXPECT_TRUE(FsTreeKind(FsTreeKind(klassen, QStringLiteral("TLapwerk")),
                           QStringLiteral("property Slot")));

    QTreeWidgetItem* funktionen = FsTreeZweig(baum, QStringLiteral("Functions"));
    ASSERT_TRUE(funktionen);
    QTreeWidgetItem* sonstige = FsTreeKind(funktionen, QStringLiteral("lwOther"));
    ASSERT_TRUE(sonstige);
    // The match is on the start of the text, so it also proves that no keyword stands before the
    // name.
    EXPECT_TRUE(FsTreeKind(sonstige, QStringLiteral("lwSleep(")));
    // A category still starting with "ct" would be a raw code that was not translated into a
    // readable name.
    for (int i = 0; i < funktionen->childCount(); ++i)
        EXPECT_FALSE(funktionen->child(i)->text(0).startsWith(QStringLiteral("ct")));
    EXPECT_TRUE(FsTreeZweig(baum, QStringLiteral("Types")));
    EXPECT_TRUE(FsTreeZweig(baum, QStringLiteral("Variables")));

    // Without a host only the global unit: none of the program's classes.
    baum.SetzeScript(nullptr);
    klassen = FsTreeZweig(baum, QStringLiteral("Classes"));
    ASSERT_TRUE(klassen);
    EXPECT_EQ(klassen->childCount(), 0);
    EXPECT_FALSE(
        FsTreeKind(FsTreeZweig(baum, QStringLiteral("Functions")), QStringLiteral("lwOther")));
}

TEST(FsTree, CategoryNamesAndClassPrefixes)
{
    // Codes are matched with their case, so "ctconv" comes back unchanged, just as the unlisted
    // "lwIO" does.
    const std::pair<const char*, const char*> namen[] = {
        {"ctConv", "Conversion"},   {"ctFormat", "Formatting"},
        {"ctDate", "Date/Time"},    {"ctString", "String routines"},
        {"ctMath", "Mathematical"}, {"ctOther", "Other"},
        {"lwIO", "lwIO"},           {"ctconv", "ctconv"},
    };
    for (const auto& [code, name] : namen)
        EXPECT_EQ(FsTreeKategorieName(QLatin1String(code)), QLatin1String(name)) << code;
    // Only the beginning counts, so any text starting with "TLapwerk" passes, while "Tlapwerk"
    // fails on its letter case.
    EXPECT_TRUE(IstFsTreeKlasse(QStringLiteral("TLapwerkIrgendwas = class(TObject)")));
    EXPECT_FALSE(IstFsTreeKlasse(QStringLiteral("Tlapwerk")));
    EXPECT_FALSE(IstFsTreeKlasse(QStringLiteral("TStringList")));
}

TEST(FsTree, ExpandLevelAndDoubleClick)
{
    // "TFremd" carries none of the program's prefixes and must be filtered out, which leaves one
    // class. "function Abs(...)" has to lose its keyword.
    const QString xml = QStringLiteral(
        "<items><Classes text=\"Classes\"><item text=\"TLwScreen = class(TObject)\">"
        "<item text=\"property Top: Integer\"/></item><item text=\"TFremd\"/></Classes>"
        "<Functions text=\"Functions\"><item text=\"ctMath\"><item text=\"function Abs(X: "
        "Extended): Extended\"/></item></Functions><Types text=\"Types\"/>"
        "<Variables text=\"Variables\"/></items>");
    const auto zweige = BaueFsTreeKnoten(xml, {});
    ASSERT_EQ(zweige.size(), 4u);
    ASSERT_EQ(zweige[0].Kinder.size(), 1u);
    EXPECT_EQ(zweige[1].Kinder[0].Text, QStringLiteral("Mathematical"));
    EXPECT_EQ(zweige[1].Kinder[0].Kinder[0].Text, QStringLiteral("Abs(X: Extended): Extended"));
    EXPECT_EQ(zweige[1].Kinder[0].Bild, int(TfsTreeKnoten::OrdnerZu));
    TfsTreeAuswahl ohneTypen;
    // Switching off one kind removes its whole branch, so three of the four remain.
    ohneTypen.ShowTypes = false;
    EXPECT_EQ(BaueFsTreeKnoten(xml, ohneTypen).size(), 3u);

    TScriptApiUmgebung umgebung;
    TfsScriptHelper host;
    ASSERT_TRUE(host.KompiliereZeilen({QStringLiteral("begin end.")}));
    TfsTree baum;
    baum.SetzeScript(&host);
    struct Fall
    {
        int Ebene;
        bool ZweigOffen;
        bool KlasseOffen;
    };
    // Level 1 keeps everything closed, level 2 opens the main branches and level 3 the classes
    // too. The items are looked up anew after each Aktualisiere instead of being kept across it.
    for (const Fall& f : {Fall{1, false, false}, Fall{2, true, false}, Fall{3, true, true}}) {
        baum.ExpandLevel = f.Ebene;
        baum.Aktualisiere();
        QTreeWidgetItem* klassen = FsTreeZweig(baum, QStringLiteral("Classes"));
        EXPECT_EQ(klassen->isExpanded(), f.ZweigOffen) << f.Ebene;
        EXPECT_EQ(FsTreeKind(klassen, QStringLiteral("TLapwerk"))->isExpanded(), f.KlasseOffen)
            << f.Ebene;
    }

    QTreeWidgetItem* klasse =
        FsTreeKind(FsTreeZweig(baum, QStringLiteral("Classes")), QStringLiteral("TLwScreen"));
    // Double-clicking a leaf makes its text the selection. The class node afterwards must clear
    // it, which is why the leaf comes first.
    baum.Doppelklick(klasse->child(0));
    EXPECT_EQ(baum.Auswahl(), klasse->child(0)->text(0));
    EXPECT_FALSE(baum.Auswahl().isEmpty());
    baum.Doppelklick(klasse);
    EXPECT_TRUE(baum.Auswahl().isEmpty());
}

} // namespace
