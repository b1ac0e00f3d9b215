// The category-folder tree of race-screen and online designs, and its path helpers.
#include "core/ULkData.h"
#include "scripting/URennScreensHelper.h"
#include "scripting/ui/URennScreensBaum.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

namespace {

// Builds folders of designs in a temporary directory and checks the category tree that AddFolders
// makes of them, along with the path helpers. An entry ending in ".jpg" becomes an empty file with
// its parent folders, any other entry a folder. The expected trees show the rule: a folder holding
// Vorschau.jpg is a design and gets no node, and a folder gets one only if designs lie somewhere
// below it. Baum turns the widget into lines of text, so that order, depth and relative path are
// compared in one go.
void Lege(const QString& wurzel, const QStringList& pfade)
{
    for (const QString& p : pfade) {
        const QString voll = wurzel + QLatin1Char('/') + p;
        if (p.endsWith(QLatin1String(".jpg"))) {
            QDir().mkpath(QFileInfo(voll).path());
            QFile f(voll);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        } else {
            QDir().mkpath(voll);
        }
    }
}

// The tree in its order, one "RelPfad" per node, indented by two blanks per level.
QStringList Baum(QTreeWidget& tree)
{
    QStringList zeilen;
    // The iterator visits a parent before its children, so the lines come in the order seen on
    // screen.
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        int tiefe = 0;
        // Counts the ancestors: "Gamma/Unter/Tief" has two and is indented by four blanks.
        for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
            ++tiefe;
        zeilen << QString(tiefe * 2, QLatin1Char(' ')) + (*it)->text(0) + QLatin1Char('=') +
                      NodePfad(*it).RelPfad;
        // Checked for each node on the way, so any tree passed in must be bold throughout,
        // including nodes a test adds itself.
        EXPECT_TRUE((*it)->font(0).bold());
    }
    return zeilen;
}

class RennScreensBaum : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ErzeugeLkData();
        GlobalData->DatenPfad = Daten.path() + QLatin1Char('/');
        // Each entry stands for one rule. "Beta leer" has no design, "Design mit Unterordner" is
        // itself a design despite its subfolder, and "convertRBS" and "LW defaults" stay out
        // although designs lie below them. The small "delta" shows that sorting ignores case.
        Lege(Daten.path() + QStringLiteral("/RennBildschirm"),
             {QStringLiteral("Alpha/Nur Designs/Vorschau.jpg"), QStringLiteral("Beta leer"),
              QStringLiteral("convertRBS/Monitor2/Kat/D/Vorschau.jpg"),
              QStringLiteral("LW defaults/Kat/D/Vorschau.jpg"),
              QStringLiteral("Design mit Unterordner/Vorschau.jpg"),
              QStringLiteral("Design mit Unterordner/Bilder"),
              QStringLiteral("delta/D/Vorschau.jpg"), QStringLiteral("Gamma/Unter/D2/Vorschau.jpg"),
              QStringLiteral("Gamma/Unter/Tief/D3/Vorschau.jpg")});
        Lege(Daten.path() + QStringLiteral("/Online"),
             {QStringLiteral("Standard/Blau/Vorschau.jpg"),
              QStringLiteral("Standard/Extra/Rot/Vorschau.jpg")});
    }
    void TearDown() override { FreigebeLkData(); }

    QTemporaryDir Daten;
};

} // namespace

TEST_F(RennScreensBaum, CategoryFoldersInTheirOrder)
{
    QTreeWidget tree;
    // Without a parent node the categories become top-level items.
    AddFolders(&tree, nullptr, TRennScreensHelper::RennScreenOrdner());
    EXPECT_EQ(Baum(tree),
              QStringList({QStringLiteral("Alpha=Alpha"), QStringLiteral("delta=delta"),
                           QStringLiteral("Gamma=Gamma"), QStringLiteral("  Unter=Gamma/Unter"),
                           QStringLiteral("    Tief=Gamma/Unter/Tief")}));
    // The search goes by the relative path, not by the shown text, so equal folder names in
    // different categories stay distinct.
    EXPECT_EQ(FindeNode(&tree, QStringLiteral("Gamma/Unter"))->text(0), QStringLiteral("Unter"));
    EXPECT_EQ(NodePfad(FindeNode(&tree, QStringLiteral("Gamma/Unter"))).Pfad,
              Daten.path() + QStringLiteral("/RennBildschirm/Gamma/Unter"));
    EXPECT_EQ(FindeNode(&tree, QStringLiteral("Gamma/Fehlt")), nullptr);
}

TEST_F(RennScreensBaum, OnlineTreeBelowAnOwnNodeKeysItsPathsOnTheOnlineFolder)
{
    QTreeWidget tree;
    auto* wurzel = new QTreeWidgetItem(&tree, {QStringLiteral("Online")});
    // Baum expects bold on every node, and this one is not made by AddFolders.
    QFont fett = wurzel->font(0);
    fett.setBold(true);
    wurzel->setFont(0, fett);
    SetzeNodePfad(wurzel, {Daten.path() + QStringLiteral("/Online"), QStringLiteral("Online"),
                           QStringLiteral("<wurzel>")});
    const QString online = Daten.path() + QStringLiteral("/Online");
    // The last argument is the folder the relative paths start from. It gives "Standard/Extra"
    // here, although the tree hangs below a node of its own.
    AddFolders(&tree, wurzel, online, online);
    // Skips the test's own root line; the categories start one level deeper, hence two blanks.
    EXPECT_EQ(Baum(tree).mid(1), QStringList({QStringLiteral("  Standard=Standard"),
                                              QStringLiteral("    Extra=Standard/Extra")}));
    EXPECT_EQ(FindeNode(&tree, QStringLiteral("Standard/Extra"))->parent()->text(0),
              QStringLiteral("Standard"));
}

TEST(RennScreensPfade, RelativeAndFolderNames)
{
    // The path is shortened by the length of the base plus one separator, without comparing the
    // two. The base has 17 characters, so 18 go: the 20 of "/x/Online/Kategorie1" leave "e1", and
    // the shorter "/d/Online" leaves nothing.
    const struct
    {
        const char *basis, *pfad, *relativ;
    } rel[] = {{"/d/RennBildschirm", "/d/RennBildschirm/A/B", "A/B"},
               {"/d/RennBildschirm", "/x/Online/Kategorie1", "e1"},
               {"/d/RennBildschirm", "/d/Online", ""}};
    for (const auto& r : rel)
        EXPECT_EQ(TRennScreensHelper::RelativerPfad(QLatin1String(r.basis), QLatin1String(r.pfad)),
                  QLatin1String(r.relativ))
            << r.pfad;
    // The name is what follows the last slash or backslash: the whole text if there is none, and
    // empty if the text ends in one.
    const struct
    {
        const char *pfad, *name;
    } namen[] = {{"Ohne Trenner", "Ohne Trenner"},
                 {"Kat\\Design", "Design"},
                 {"/a/b/Design", "Design"},
                 {"Kat\\", ""}};
    for (const auto& n : namen)
        EXPECT_EQ(TRennScreensHelper::OrdnerName(QLatin1String(n.pfad)), QLatin1String(n.name))
            << n.pfad;
}
