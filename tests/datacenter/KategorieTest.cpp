// Category lists (sDirID), category names and paths, list conditions and cached counts.
#include "core/ProgrammUmgebung.h"
#include "datacenter/DataCenterTestDaten.h"
#include "datacenter/UControlCenterListen.h"
#include "datacenter/UKategorieFilter.h"
#include "datacenter/UKategorieIDs.h"
#include "datacenter/UKategoriePfad.h"
#include "datacenter/UKategorieZahlen.h"

#include <gtest/gtest.h>

namespace {

using namespace DataCenterTestDaten;

// Each case runs one text through both KategorieIDs and KategorieIDsZuListe, which must agree. A
// number counts only when another character closes it: in "|5|7" the bar closes 5, but the text
// ends at 7, so the result is {5}. The root ids -1 to -3 are dropped here; LeseKategorieIDs,
// checked last, keeps -1.
TEST(Kategorien, ListReadingTakesClosedNumbersOnly)
{
    const struct
    {
        const char* Name;
        const char* Text;
        QList<qint32> IDs;
    } faelle[] = {
        {"own bars", "|12||40|", {12, 40}},
        {"shared bars", "|12|40|", {12, 40}},
        {"root marker skipped", "|-1||12|", {12}},
        {"all three roots", "|-1||-2||-3|", {}},
        {"no closing bar", "12", {}},
        {"last number open", "|5|7", {5}},
        {"damaged text keeps valid ids", "|12|ab|7x|x9", {12, 7}},
        {"lone minus", "|-|5|", {5}},
        {"minus ends a number", "|3-4|", {3, 4}},
        {"out of range", "|99999999999|3|", {3}},
        {"stored condition", " (sDirID like '%|7|%') OR (sDirID like '%|-1|%') ", {7}},
        {"empty", "", {}},
    };
    for (const auto& f : faelle) {
        EXPECT_EQ(KategorieIDs(QString::fromLatin1(f.Text)), f.IDs) << f.Name;
        // The list starts with an entry of its own, so the comparison also proves that ids are
        // appended and the earlier content stays.
        QStringList liste{QStringLiteral("vorher")};
        KategorieIDsZuListe(QString::fromLatin1(f.Text), liste);
        QStringList erwartet{QStringLiteral("vorher")};
        for (qint32 id : f.IDs)
            erwartet << QString::number(id);
        EXPECT_EQ(liste, erwartet) << f.Name;
    }
    EXPECT_EQ(LeseKategorieIDs(QStringLiteral("|-1||12|")), (QList<qint32>{-1, 12}));
}

// The arguments of Kategorie are id, name, kind and parent id. Club (12) holds Senioren (15),
// which holds Ü60 (16), all of kind 0; GT (20) is of kind 1 below the root -2. The paths,
// conditions and counts expected by the tests rest on this tree.
class KategorieDaten : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(u.IstBereit());
        Kategorie(12, QStringLiteral("Club"), 0, -1);
        Kategorie(15, QStringLiteral("Senioren"), 0, 12);
        Kategorie(16, QStringLiteral("Ü60"), 0, 15);
        Kategorie(20, QStringLiteral("GT"), 1, -2);
        // A chain that loops back onto itself.
        Kategorie(30, QStringLiteral("Kreis A"), 0, 31);
        Kategorie(31, QStringLiteral("Kreis B"), 0, 30);
    }
    TProgrammUmgebung u{true};
};

TEST_F(KategorieDaten, NamesCarryTheirParents)
{
    QString text;
    ASSERT_TRUE(KategorieName(16, 0, text));
    EXPECT_EQ(text, QStringLiteral("Club/Senioren/Ü60"));
    ASSERT_TRUE(KategoriePfad(15, text));
    EXPECT_EQ(text, QStringLiteral("Club/Senioren/"));
    // Category 15 is of kind 0, so asking for kind 1 still succeeds but leaves an empty text
    // instead of the earlier one.
    ASSERT_TRUE(KategorieName(15, 1, text));
    EXPECT_EQ(text, QString()) << "another kind's id is unknown";
    ASSERT_TRUE(KategorieName(30, 0, text));
    EXPECT_EQ(text, QStringLiteral("Kreis B/Kreis A")) << "a loop ends at a seen id";

    QStringList namen;
    // The root is skipped without leaving a place, while the unknown 99 keeps an empty one, so the
    // names line up with the ids 15, 99 and 12.
    ASSERT_TRUE(KategorieIDsZuNamen(QStringLiteral("|-1||15||99||12|"), 0, namen));
    EXPECT_EQ(namen,
              (QStringList{QStringLiteral("Club/Senioren"), QString(), QStringLiteral("Club")}));
}

TEST_F(KategorieDaten, NamesReportDatabaseErrors)
{
    ASSERT_TRUE(DataModul2->ExecStamm(QStringLiteral("drop table ExplorerItems")));
    QStringList namen;
    QString fehler;
    EXPECT_FALSE(KategorieIDsZuNamen(QStringLiteral("|12|"), 0, namen, &fehler));
    EXPECT_FALSE(fehler.isEmpty());
    // The table is still gone here; the call succeeds because -1 is dropped and no id is left to
    // look up.
    EXPECT_TRUE(KategorieIDsZuNamen(QStringLiteral("|-1|"), 0, namen, &fehler))
        << "no id, no query";
}

TEST_F(KategorieDaten, ConditionCoversSubCategories)
{
    QList<TControlInfo> kategorien;
    QSet<qint32> zuZaehlen;
    ASSERT_TRUE(LeseKategorien(kategorien, zuZaehlen));
    // These are kinds, not category ids: both kinds hold categories without a confirmed count.
    EXPECT_EQ(zuZaehlen, (QSet<qint32>{0, 1}));

    // The bars belong to the pattern: '%|15|%' finds "|15|" but not the "|150|" of
    // Fuenfzehnhundert below.
    const QString filter = KategorieFilter(12, kategorien);
    EXPECT_EQ(filter, QStringLiteral("(sDirID like '%|12|%')  OR (sDirID like '%|15|%')  OR "
                                     "(sDirID like '%|16|%') "));
    EXPECT_EQ(KategorieFilter(-1, kategorien), QString());
    // 30 and 31 are each other's parent, so each may be taken only once for the search to end.
    EXPECT_EQ(KategorieFilter(30, kategorien),
              QStringLiteral("(sDirID like '%|30|%')  OR (sDirID like '%|31|%') "));
    EXPECT_EQ(DruckPfad(16, kategorien), QStringLiteral("Ü60/Senioren/Club"));
    EXPECT_EQ(DruckPfad(-1, kategorien), QString());

    Fahrer(QStringLiteral("Senior"), QStringLiteral("|15|"));
    Fahrer(QStringLiteral("Clubber"), QStringLiteral("|40|12|"));
    Fahrer(QStringLiteral("Oben"), QStringLiteral("|-1|"));
    Fahrer(QStringLiteral("Fuenfzehnhundert"), QStringLiteral("|150|"));
    QList<TListenZeile> zeilen;
    ASSERT_TRUE(LeseDatensaetze(ciFahrer, filter, zeilen));
    QStringList namen;
    for (const TListenZeile& z : zeilen)
        namen << z.Titel;
    EXPECT_EQ(namen, (QStringList{QStringLiteral("Clubber"), QStringLiteral("Senior")}));
    ASSERT_TRUE(LeseDatensaetze(ciFahrer, QString(), zeilen));
    EXPECT_EQ(zeilen.size(), 4) << "the root lists every driver";
}

TEST_F(KategorieDaten, CountsAreCachedInTheTable)
{
    Fahrer(QStringLiteral("Senior"), QStringLiteral("|15|"));
    // Alt lies in 16 and in its parent 15 but counts once there: 15 gets Senior and Alt (2), 12
    // adds Clubber (3), 16 has Alt alone (1).
    Fahrer(QStringLiteral("Alt"), QStringLiteral("|16||15|"));
    Fahrer(QStringLiteral("Clubber"), QStringLiteral("|12|"));
    QList<TControlInfo> kategorien;
    QSet<qint32> zuZaehlen;
    ASSERT_TRUE(LeseKategorien(kategorien, zuZaehlen));
    QString fehler;
    ASSERT_TRUE(ZaehleKategorien(0, kategorien, &fehler)) << qPrintable(fehler);
    EXPECT_EQ(ZaehleDatensaetze(0), 3);

    // Reading again shows that the counts reached the table; kind 1 was not counted, so it stays
    // in the set and GT keeps -1.
    ASSERT_TRUE(LeseKategorien(kategorien, zuZaehlen));
    EXPECT_EQ(zuZaehlen, QSet<qint32>{1}) << "the drivers' counts are confirmed";
    QMap<qint32, qint32> zahlen;
    for (const TControlInfo& k : kategorien)
        zahlen[k.ID] = k.Anzahl;
    EXPECT_EQ(zahlen.value(12), 3);
    EXPECT_EQ(zahlen.value(15), 2);
    EXPECT_EQ(zahlen.value(16), 1);
    EXPECT_EQ(zahlen.value(20), -1);
}

} // namespace
