// The category explorer: tree, cascading ticks, the condition it produces and reads back, the
// change flags, and its place in the race options page.
#include "core/ProgrammUmgebung.h"
#include "datacenter/DataCenterTestDaten.h"
#include "datacenter/UKategorieFilter.h"
#include "datacenter/ui/FrExplorer.h"
#include "race/ui/FrOptionenRennen.h"

#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using namespace DataCenterTestDaten;

// The iterator visits a parent before its children, so expected lists name nodes in tree order. A
// partly checked node would not count.
QStringList Angekreuzt(const TFrameExplorer& e)
{
    QStringList namen;
    for (QTreeWidgetItemIterator it(e.tv); *it; ++it)
        if ((*it)->checkState(0) == Qt::Checked)
            namen << (*it)->text(0);
    return namen;
}

// Returns nullptr when no node carries the name. Tests that use the result directly therefore need
// a name that is in the tree.
QTreeWidgetItem* Knoten(const TFrameExplorer& e, const QString& name)
{
    for (QTreeWidgetItemIterator it(e.tv); *it; ++it)
        if ((*it)->text(0) == name)
            return *it;
    return nullptr;
}

class KategorieExplorer : public ::testing::Test
{
protected:
    // Club holds Jugend, which holds U12, three levels for the cascade. Gäste stands beside Club,
    // Verwaist names a parent 99 that does not exist, and GT is of type 1 below root -2.
    void SetUp() override
    {
        ASSERT_TRUE(u.IstBereit());
        Kategorie(7, QStringLiteral("Club"), 0, -1);
        Kategorie(8, QStringLiteral("Jugend"), 0, 7);
        Kategorie(9, QStringLiteral("U12"), 0, 8);
        Kategorie(10, QStringLiteral("Gäste"), 0, -1);
        Kategorie(11, QStringLiteral("Verwaist"), 0, 99);
        Kategorie(20, QStringLiteral("GT"), 1, -2);
        // Cleared after the rows are in, so a flag found set later comes from the explorer under
        // test.
        GlobalData->FahrerListeGeaendert = false;
        GlobalData->FahrzeugListeGeaendert = false;
    }
    TProgrammUmgebung u{true};
};

TEST_F(KategorieExplorer, TicksCascadeAndFormTheCondition)
{
    TFrameExplorer e;
    ASSERT_TRUE(e.LadeKategorien(0, QString()));
    // Only Club and Gäste are top-level: Jugend and U12 hang below Club, and Verwaist is left out
    // because its parent is unknown.
    EXPECT_EQ(e.tv->topLevelItemCount(), 2);
    EXPECT_EQ(e.tv->topLevelItem(0)->text(0), QStringLiteral("Club"));
    EXPECT_EQ(Knoten(e, QStringLiteral("Verwaist")), nullptr);
    EXPECT_EQ(Knoten(e, QStringLiteral("GT")), nullptr) << "only driver categories";
    EXPECT_EQ(e.ErzeugeFilter(), QString());

    // The switch toggles a whole branch: the first call ticks three nodes, the second clears them.
    // After the third, switching Jugend takes U12 along but leaves its parent Club ticked.
    e.SchalteKnoten(Knoten(e, QStringLiteral("Club")));
    EXPECT_EQ(Angekreuzt(e), (QStringList{"Club", "Jugend", "U12"}));
    EXPECT_TRUE(GlobalData->FahrerListeGeaendert);
    EXPECT_FALSE(GlobalData->FahrzeugListeGeaendert);
    e.SchalteKnoten(Knoten(e, QStringLiteral("Club")));
    EXPECT_EQ(Angekreuzt(e), QStringList{});
    e.SchalteKnoten(Knoten(e, QStringLiteral("Club")));
    e.SchalteKnoten(Knoten(e, QStringLiteral("Jugend")));
    EXPECT_EQ(Angekreuzt(e), QStringList{"Club"});

    // The root -1 is appended after the ticked nodes. With nothing ticked the condition is empty,
    // without a lone root clause.
    EXPECT_EQ(e.ErzeugeFilter(), QStringLiteral(" (sDirID like '%|7|%')"
                                                " OR (sDirID like '%|-1|%') "));

    // A user's click on the check box goes the same way.
    Knoten(e, QStringLiteral("Gäste"))->setCheckState(0, Qt::Checked);
    const QString filter = e.ErzeugeFilter();
    EXPECT_EQ(filter, QStringLiteral(" (sDirID like '%|7|%') OR (sDirID like '%|10|%')"
                                     " OR (sDirID like '%|-1|%') "));

    // Reading back must not cascade, or Club would bring Jugend and U12 with it. The root clause
    // ticks nothing and is not doubled when the condition is built again.
    TFrameExplorer wieder;
    ASSERT_TRUE(wieder.LadeKategorien(0, filter));
    EXPECT_EQ(Angekreuzt(wieder), (QStringList{"Club", "Gäste"}));
    EXPECT_EQ(wieder.ErzeugeFilter(), filter);
}

TEST_F(KategorieExplorer, OnlyConditionsOfItsOwnFormTickNodes)
{
    const struct
    {
        const char* Name;
        const char* Filter;
        // Spacing between clauses may vary. One foreign part voids the whole text, so the valid
        // clause for 8 ticks nothing either, and the bars keep 80 from matching 8.
        QStringList Angekreuzt;
    } faelle[] = {
        {"data centre form", "(sDirID like '%|8|%')  OR (sDirID like '%|9|%') ", {"Jugend", "U12"}},
        {"foreign text", "(sDirID like '%|8|%') OR 1=1", {}},
        {"id inside another", "(sDirID like '%|80|%')", {}},
    };
    // One explorer serves all cases, so each load must also drop the ticks of the case before.
    TFrameExplorer e;
    for (const auto& f : faelle) {
        ASSERT_TRUE(e.LadeKategorien(0, QString::fromLatin1(f.Filter))) << f.Name;
        EXPECT_EQ(Angekreuzt(e), f.Angekreuzt) << f.Name;
    }
    EXPECT_FALSE(IstImFilter(QStringLiteral("sDirID like '%|8|%' --"), 8));

    ASSERT_TRUE(e.LadeKategorien(1, QStringLiteral(" (sDirID like '%|20|%')")));
    EXPECT_EQ(e.WurzelID(), -2);
    EXPECT_EQ(Angekreuzt(e), QStringList{"GT"});
    e.SchalteKnoten(Knoten(e, QStringLiteral("GT")));
    EXPECT_TRUE(GlobalData->FahrzeugListeGeaendert);
    // Still false after all the loads above: loading ticks is not a change.
    EXPECT_FALSE(GlobalData->FahrerListeGeaendert);
}

TEST_F(KategorieExplorer, RaceOptionsCategoryTabKeepsBothConditions)
{
    GlobalData->Session.AllgemeineEinstellungen.cbKategorie = 2;
    // A reference into the session, so it shows what SpeichereWerte writes at the end.
    tOptionenRennen& o = GlobalData->Session.OptionenRennen;
    o.KategorieFahrer = QStringLiteral(" (sDirID like '%|10|%') OR (sDirID like '%|-1|%') ");
    o.KategorieFahrzeug.clear();
    TFrameOptionenRennen seite;
    seite.LadeWerte(2);
    ASSERT_TRUE(seite.SeiteSichtbar(TFrameOptionenRennen::grKategorie));
    EXPECT_EQ(Angekreuzt(*seite.FrExplorerFahrer), QStringList{"Gäste"});
    EXPECT_EQ(Angekreuzt(*seite.FrExplorerFahrzeug), QStringList{});

    // These ticks exist only in the page when the refresh button rebuilds the trees. The refresh
    // must bring in the new category without falling back to the stored conditions.
    Knoten(*seite.FrExplorerFahrzeug, QStringLiteral("GT"))->setCheckState(0, Qt::Checked);
    Knoten(*seite.FrExplorerFahrer, QStringLiteral("Gäste"))->setCheckState(0, Qt::Unchecked);
    Kategorie(21, QStringLiteral("Tourenwagen"), 1, -2);
    seite.btnKategorieAktualisieren->click();
    EXPECT_NE(Knoten(*seite.FrExplorerFahrzeug, QStringLiteral("Tourenwagen")), nullptr);
    EXPECT_EQ(Angekreuzt(*seite.FrExplorerFahrzeug), QStringList{"GT"}) << "ticks kept";
    seite.SpeichereWerte(2);
    // Gäste was the only driver tick, so its removal stores an empty condition.
    EXPECT_EQ(o.KategorieFahrer, QString());
    EXPECT_EQ(o.KategorieFahrzeug,
              QStringLiteral(" (sDirID like '%|20|%') OR (sDirID like '%|-2|%') "));
}

} // namespace
