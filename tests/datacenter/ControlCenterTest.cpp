// The data centre frame: the category tree with counts (also after a new start and a mass
// import) and the view settings per centre.
#include "core/ProgrammUmgebung.h"
#include "datacenter/UDatenCenterAktionen.h"
#include "datacenter/UFahrerDaten.h"
#include "datacenter/UMassenImport.h"
#include "datacenter/ui/FrControlCenter.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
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

namespace {

// The caption of the category node with that ID in a freshly built data centre (a new start).
QString NachNeustart(qint32 id)
{
    TFrameControlCenter center(nullptr);
    center.LadeEinstellungen(0);
    QTreeWidgetItem* k = center.FindeNodeID(id);
    return k ? k->text(0) : QStringLiteral("<kein Knoten>");
}

} // namespace

// The cached counts follow every writer: a category made during a run is counted at the next
// start (not confirmed with 0 by a recount of its kind), and records written where no recount
// follows (mass import, an editor opened from the start centre) drop the kind's cache.
TEST(DataCenter, CategoryCountsEqualTheRecordsAfterRestartAndImport)
{
    TProgrammUmgebung u(true);
    Einfuegen(QStringLiteral("insert into ExplorerItems (ID, Name, TypID, LastID) values "
                             "(1, 'Club', 0, -1)"),
              {});
    Einfuegen(QStringLiteral("insert into DriverItems (Driver, sDirID) values ('Anna', '|1|')"),
              {});
    EXPECT_EQ(NachNeustart(1), QStringLiteral("Club (1)"));

    qint32 jugend = 0;
    {
        TFrameControlCenter center(nullptr);
        center.LadeEinstellungen(0);
        QString fehler;
        jugend = NeueKategorie(QStringLiteral("Jugend"), 0, -1, fehler);
        ASSERT_GT(jugend, 0) << fehler.toStdString();
        center.ZaehleKategorien(0); // an edit elsewhere recounts the kind
        for (const char* name : {"Ben", "Cem"}) {
            Einfuegen(QStringLiteral("insert into DriverItems (Driver, sDirID) values (:D, "
                                     "'|-1|')"),
                      {{"D", QLatin1String(name)}});
            const qint64 id = DataModul2->ZQuery1.lastInsertId().toLongLong();
            ASSERT_TRUE(OrdneKategorieZu(0, id, jugend, -1, false, fehler)) << fehler.toStdString();
            center.ZaehleKategorien(0);
        }
    }
    EXPECT_EQ(NachNeustart(jugend), QStringLiteral("Jugend (2)"));

    // A driver saved by the editor of the start centre: no data centre counts after it.
    tFahrerDatensatz neu;
    neu.Driver = QStringLiteral("Dora");
    neu.Shortname = QStringLiteral("DOR");
    neu.sDirID = QStringLiteral("|1|");
    QString fehler;
    ASSERT_TRUE(SpeichereFahrerDatensatz(neu, fehler)) << fehler.toStdString();
    EXPECT_EQ(NachNeustart(1), QStringLiteral("Club (2)"));

    // A mass import into Club and into Jugend, once with the data centre open (it recounts when
    // it is shown next) and then after a new start.
    QTemporaryDir ordner;
    const QString datei = ordner.filePath(QStringLiteral("import.xml"));
    {
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<items><item><exporter>T"
                "</exporter><version>2</version></item>"
                "<item><type>driver</type><Driver>Emil</Driver><sDirIDText>|Club|</sDirIDText>"
                "<Activ>1</Activ></item>"
                "<item><type>driver</type><Driver>Fritz</Driver><sDirIDText>|Jugend|"
                "</sDirIDText><Activ>1</Activ></item></items>\n");
    }
    TFrameControlCenter center(nullptr);
    center.LadeEinstellungen(0);
    center.ZeigeDataCenter();
    TMassenImport import(u.Daten.DatenPfad());
    ASSERT_TRUE(import.Importiere(datei)) << import.Fehler().toStdString();
    EXPECT_EQ(import.Zeilen().size(), 2);
    GlobalData->KategorieAnzahlGeaendert = true; // "Schließen" of the mass actions
    center.ZeigeDataCenter();
    EXPECT_EQ(center.FindeNodeID(1)->text(0), QStringLiteral("Club (3)"));
    EXPECT_EQ(center.FindeNodeID(jugend)->text(0), QStringLiteral("Jugend (3)"));
    EXPECT_EQ(NachNeustart(1), QStringLiteral("Club (3)"));
    EXPECT_EQ(NachNeustart(jugend), QStringLiteral("Jugend (3)"));
}
