// The data centre frame: the category tree with counts and the view settings per centre.
#include "core/ProgrammUmgebung.h"
#include "datacenter/ui/FrControlCenter.h"

#include <QAction>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

QStringList Texte(QTreeWidgetItem* item)
{
    QStringList texte;
    for (int i = 0; i < item->childCount(); ++i)
        texte << item->child(i)->text(0);
    return texte;
}

void Einfuegen(const QString& sql, const TSqlParameter& p)
{
    ASSERT_TRUE(DataModul2->ExecStamm(sql, p)) << qPrintable(DataModul2->LetzterFehler());
}

TEST(DataCenter, CategoryTreeWithCounts)
{
    TProgrammUmgebung u(true);
    const QString kat = QStringLiteral(
        "insert into ExplorerItems (ID, Name, TypID, LastID, SortID, ReserveA) values "
        "(:ID, :N, :T, :L, :S, :R)");
    Einfuegen(kat, {{"ID", 1}, {"N", "Profis"}, {"T", 0}, {"L", -1}, {"S", ""}, {"R", ""}});
    Einfuegen(kat, {{"ID", 2}, {"N", "Jugend"}, {"T", 0}, {"L", 1}, {"S", ""}, {"R", ""}});
    Einfuegen(kat, {{"ID", 3}, {"N", "GT"}, {"T", 1}, {"L", -2}, {"S", "7"}, {"R", "OK"}});
    Einfuegen(kat, {{"ID", 4}, {"N", "Verwaist"}, {"T", 0}, {"L", 99}, {"S", ""}, {"R", ""}});
    const QString fahrer =
        QStringLiteral("insert into DriverItems (Driver, sDirID) values (:D, :S)");
    Einfuegen(fahrer, {{"D", "Anna"}, {"S", "|1|"}});
    Einfuegen(fahrer, {{"D", "Ben"}, {"S", "|2|"}});
    Einfuegen(fahrer, {{"D", "Cem"}, {"S", "|1|2|"}});
    Einfuegen(fahrer, {{"D", "Dora"}, {"S", "|-1|"}});

    TFrameControlCenter center(nullptr);
    center.LadeEinstellungen(0);
    EXPECT_EQ(center.FindeNodeText(QStringLiteral("Konfiguration")), nullptr);
    QTreeWidgetItem* wurzel = center.FindeNodeID(-1);
    ASSERT_NE(wurzel, nullptr);
    EXPECT_EQ(wurzel->text(0), QStringLiteral("Fahrer (4)"));
    EXPECT_EQ(Texte(wurzel), QStringList{QStringLiteral("Profis (3)")});
    EXPECT_EQ(Texte(wurzel->child(0)), QStringList{QStringLiteral("Jugend (2)")});
    EXPECT_EQ(Texte(center.FindeNodeID(-2)), QStringList{QStringLiteral("GT (7)")})
        << "a valid cached count is taken as stored";
    EXPECT_EQ(center.FindeNodeText(QStringLiteral("Verwaist (0)")), nullptr);

    GlobalData->KategorieAnzahlGeaendert = true;
    Einfuegen(fahrer, {{"D", "Emil"}, {"S", "|2|"}});
    center.ZeigeDataCenter();
    EXPECT_FALSE(GlobalData->KategorieAnzahlGeaendert);
    EXPECT_EQ(Texte(wurzel->child(0)), QStringList{QStringLiteral("Jugend (3)")});
}

TEST(DataCenter, ViewSettingsAreReadPerInstance)
{
    TProgrammUmgebung u(true);
    const struct
    {
        const char* Name;
        const char* Darstellung;
        const char* Stil;
        bool Klein;
        int ErwarteterStil;
    } faelle[] = {
        {"nothing stored", nullptr, nullptr, false, 1},
        {"small symbols, details", "1", "3", true, 3},
        {"large symbols, list", "2", "2", false, 2},
    };
    for (const auto& fall : faelle) {
        RegSchreibeString(RegKeyEinstellungen, QStringLiteral("ControlCenterDarstellung0"),
                          QString::fromLatin1(fall.Darstellung ? fall.Darstellung : "x"));
        RegSchreibeString(RegKeyEinstellungen, QStringLiteral("ControlCenterViewStyle0"),
                          QString::fromLatin1(fall.Stil ? fall.Stil : "1"));
        TFrameControlCenter center(nullptr);
        center.LadeEinstellungen(0);
        EXPECT_EQ(center.KleineSymbole(), fall.Klein) << fall.Name;
        EXPECT_EQ(center.miKleinSym->isChecked(), fall.Klein) << fall.Name;
        EXPECT_EQ(center.ViewStyle(), fall.ErwarteterStil) << fall.Name;
        EXPECT_EQ(center.tv->iconSize(), fall.Klein ? QSize(16, 16) : QSize(24, 24)) << fall.Name;
    }
}

} // namespace
