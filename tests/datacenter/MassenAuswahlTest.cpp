// The mass-action selection panel: category tree with cascading ticks, the record list of the
// ticked categories (active records only, each once), "Alle"/"Keinen" and the template car.
#include "common/Meldungstexte.h"
#include "core/ProgrammUmgebung.h"
#include "datacenter/DataCenterTestDaten.h"
#include "datacenter/UMassenAuswahl.h"
#include "datacenter/ui/FrAuswahlMassenAktionen.h"

#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using namespace DataCenterTestDaten;

// Checks how ticked categories become an SQL condition and the condition a list of records, first
// through the free functions, then through the two trees of the frame. The helpers read a tree as
// a flat list of texts and flip ticks on its items; the test calls nothing in between, so the
// refilled record list comes from the frame's own reaction to the tick. In the fixture Senioren
// and Jugend lie below Club, Gäste stands beside it, and GT belongs to kind 1.
QStringList AuswahlNamen(const QTreeWidget* baum, bool nurGewaehlte)
{
    QStringList namen;
    // The iterator takes only a non-const tree; nothing is changed here. It visits a parent before
    // its children, so the list shows the nesting order.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(baum)); *it; ++it)
        if (!nurGewaehlte || (*it)->checkState(0) == Qt::Checked)
            namen << (*it)->text(0);
    return namen;
}

// Gives the first item with this text or nullptr, so a name should occur once in the tree.
QTreeWidgetItem* AuswahlKnoten(const QTreeWidget* baum, const QString& name)
{
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(baum)); *it; ++it)
        if ((*it)->text(0) == name)
            return *it;
    return nullptr;
}

// Returns void because ASSERT_NE needs it; a failure there ends this helper, not the calling test.
// It toggles, so a second call with the same name takes the tick back.
void Kreuze(const QTreeWidget* baum, const QString& name)
{
    QTreeWidgetItem* k = AuswahlKnoten(baum, name);
    ASSERT_NE(k, nullptr) << name.toStdString();
    k->setCheckState(0, k->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

class MassenAuswahl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(u.IstBereit());
        // Arguments are id, name, kind and parent; -1 is the root of kind 0 and -2 that of kind 1.
        Kategorie(3, QStringLiteral("Club"), 0, -1);
        Kategorie(5, QStringLiteral("Senioren"), 0, 3);
        Kategorie(7, QStringLiteral("Gäste"), 0, -1);
        Kategorie(9, QStringLiteral("Jugend"), 0, 3);
        Kategorie(11, QStringLiteral("GT"), 1, -2);
        Fahrer(QStringLiteral("Anna"), QStringLiteral("|3|"));
        Fahrer(QStringLiteral("Bert"), QStringLiteral("|5|"));
        // Carl is in two categories to show that he is listed once; Emil hangs at the root, so
        // ticking a category never brings him in.
        Fahrer(QStringLiteral("Carl"), QStringLiteral("|5||7|"));
        Fahrer(QStringLiteral("Dora"), QStringLiteral("|7|"), 0);
        Fahrer(QStringLiteral("Emil"), QStringLiteral("|-1|"));
    }
    TProgrammUmgebung u{true};
};

TEST_F(MassenAuswahl, ConditionOfTheTickedCategories)
{
    EXPECT_EQ(MassenAuswahlBedingung({3, 5}),
              QStringLiteral(" AND ( (sDirID like '%|3|%') OR  (sDirID like '%|5|%'))"));
    EXPECT_EQ(MassenAuswahlBedingung({}), QString());
    // The bars belong to the pattern: without them 5 would also be found in 55.
    EXPECT_TRUE(IstMassenVorauswahl(QStringLiteral("x (sDirID like '%|5|%')"), 5));
    EXPECT_FALSE(IstMassenVorauswahl(QStringLiteral("x (sDirID like '%|55|%')"), 5));

    QList<TControlInfo> liste;
    // Bert comes in through 5, Carl through 5 and 7; Dora matches 7 but is inactive.
    ASSERT_TRUE(LeseMassenEintraege(0, MassenAuswahlBedingung({5, 7}), liste));
    QStringList namen;
    for (const TControlInfo& e : liste)
        namen << e.Name + QLatin1Char('/') + QString::number(e.Typ);
    EXPECT_EQ(namen, (QStringList{"Bert/0", "Carl/0"})) << "inactive Dora left out, Carl once";
}

TEST_F(MassenAuswahl, TicksCascadeAndRefillTheRecordList)
{
    TFrameAuswahlMassenAktionen f;
    f.LadeAuswahl(0, QString());
    EXPECT_EQ(f.Wurzel, -1);
    // Siblings come by name, not by id: Jugend (9) stands before Senioren (5).
    EXPECT_EQ(AuswahlNamen(f.tv, false), (QStringList{"Club", "Jugend", "Senioren", "Gäste"}));
    EXPECT_EQ(AuswahlNamen(f.tv, true), QStringList{});
    EXPECT_EQ(f.tvItems->topLevelItemCount(), 0) << "the record list is not touched";
    f.LadeEintraege(0, QString());
    EXPECT_EQ(AuswahlNamen(f.tvItems, true), (QStringList{"Anna", "Bert", "Carl", "Emil"}));

    Kreuze(f.tv, QStringLiteral("Club"));
    // The tick on Club reaches both children, so Anna matches through 3, Bert and Carl through 5,
    // and Emil drops out.
    EXPECT_EQ(AuswahlNamen(f.tv, true), (QStringList{"Club", "Jugend", "Senioren"}));
    EXPECT_EQ(AuswahlNamen(f.tvItems, true), (QStringList{"Anna", "Bert", "Carl"}));
    Kreuze(f.tv, QStringLiteral("Club"));
    EXPECT_EQ(AuswahlNamen(f.tv, true), QStringList{});
    EXPECT_EQ(AuswahlNamen(f.tvItems, true), (QStringList{"Anna", "Bert", "Carl", "Emil"}))
        << "no category ticked: every active record";

    Kreuze(f.tv, QStringLiteral("Senioren"));
    Kreuze(f.tv, QStringLiteral("Gäste"));
    EXPECT_EQ(AuswahlNamen(f.tvItems, false), (QStringList{"Bert", "Carl"}));
    const QList<TControlInfo> gewaehlt = f.Eintraege();
    ASSERT_EQ(gewaehlt.size(), 2);
    EXPECT_EQ(gewaehlt[1].Name, QStringLiteral("Carl"));
    EXPECT_EQ(gewaehlt[1].Typ, 0);
    EXPECT_GT(gewaehlt[1].ID, 0);

    // Only the ticks go; the rows stay, as "Alle" below can tick the same two again.
    f.btnKeinenClick();
    EXPECT_FALSE(f.HatAuswahl());
    f.btnAlleClick();
    EXPECT_EQ(AuswahlNamen(f.tvItems, true), (QStringList{"Bert", "Carl"}));

    f.LadeAuswahl(0, QStringLiteral(" AND ( (sDirID like '%|9|%'))"));
    // The tick on Jugend does not climb to its parent Club.
    EXPECT_EQ(AuswahlNamen(f.tv, true), QStringList{"Jugend"}) << "pre-checked by its condition";
    f.LadeAuswahl(1, QString());
    EXPECT_EQ(f.Wurzel, -2);
    EXPECT_EQ(AuswahlNamen(f.tv, false), QStringList{"GT"});
}

TEST_F(MassenAuswahl, TemplateCarFromThePointOfTheMenu)
{
    TFrameAuswahlMassenAktionen f;
    // The frame needs a size and must be shown, or the item's rectangle below would not be a
    // laid-out place. With a height of 400, y = 390 lies beneath the four rows.
    f.resize(500, 400);
    f.show();
    f.LadeEintraege(0, QString());
    QTreeWidgetItem* bert = AuswahlKnoten(f.tvItems, QStringLiteral("Bert"));
    ASSERT_NE(bert, nullptr);
    f.VorlageFahrzeug1Click(f.tvItems->visualItemRect(bert).center());
    EXPECT_EQ(f.VorlageFahrzeug, QStringLiteral("Bert"));
    f.VorlageFahrzeug1Click(QPoint(5, 390));
    EXPECT_EQ(f.VorlageFahrzeug, QStringLiteral("Bert")) << "empty space keeps the template";
    // The click into empty space reports too, with the template that was kept.
    EXPECT_EQ(Meldungstexte(), (QStringList{"Fahrzeug: Bert als Vorlage gewählt",
                                            "Fahrzeug: Bert als Vorlage gewählt"}));
}

} // namespace
