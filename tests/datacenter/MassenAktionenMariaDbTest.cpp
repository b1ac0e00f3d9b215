// The mass actions on a real MariaDB server (the database kind "mysql"): statistics deleted
// and the databases compacted, a fuel profile from an older template, the series refusal, and
// over-long names from an import or a copy refused in German before the server sees them.
#include "common/MariaDbSuite.h"
#include "common/Meldungstexte.h"
#include "core/Meldungen.h"
#include "core/UDatabase2.h"
#include "core/UObject.h"
#include "core/UXMLHelper.h"
#include "datacenter/MassenTestDaten.h"
#include "datacenter/UDatenCenterAktionen.h"
#include "datacenter/UFahrerDaten.h"
#include "datacenter/UMassenAktionen.h"
#include "datacenter/UMassenAuswahl.h"
#include "datacenter/UMassenImport.h"
#include "datacenter/UMassenTankprofil.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using MassenTestDaten::StammZeilen;

// Runs mass actions on statistics, cars, drivers and courses against the MariaDB server that
// MariaDbSuite provides. SetUp links the data module to that server with a temporary folder, and
// TearDown releases it again. Each test writes its rows through DataModul2, the object store or
// the import, calls the action, and reads the result back with StammZeilen. Messages the program
// would show are recorded, so a test can also check that nothing, or just the expected refusal,
// was reported. Rows stay on the server between tests, so a test that counts rows depends on which
// tables the earlier ones filled.
class MassenAktionenMariaDb : public MariaDbSuite
{
protected:
    void SetUp() override
    {
        MariaDbSuite::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so it has
        // to be asked for here before connecting.
        if (IsSkipped() || HasFatalFailure())
            return;
        LoescheAufgezeichneteMeldungen();
        VerbindeDataModul2(m_Ordner.path());
    }
    void TearDown() override
    {
        // gtest calls TearDown after a skipped or failed SetUp too, so this also runs when no
        // connection was made.
        FreigebeDataModul2();
        LoescheAufgezeichneteMeldungen();
    }
    // Destroyed with the fixture, so the folder is removed only after TearDown has released the
    // data module.
    QTemporaryDir m_Ordner;
};

TEST_F(MassenAktionenMariaDb, StatisticsProfileAndSeriesRefusal)
{
    for (const char* t : {"EinzelRundenDef", "EinzelRunden", "StWinnerItems", "StRennCounter",
                          "StRennResults", "StRoundtime", "StMoreRecords"})
        ASSERT_TRUE(DataModul2->ExecStat(QStringLiteral("insert into %1 (ID) values (1)").arg(t)))
            << t << DataModul2->LetzterFehler().toStdString();
    // The car starts with two profile elements, one of them with the prefix "stb"; both must be
    // gone once the template is applied.
    ASSERT_TRUE(DataModul2->ExecStamm(
        QStringLiteral("insert into CarItems (Car, Activ, XMLData) values ('Käfer', 1, :X)"),
        {{"X", QStringLiteral("<items><eVerbrauchSchnell>1</eVerbrauchSchnell>"
                              "<stbVerbrauchSchnell>2</stbVerbrauchSchnell></items>")}}));

    QString fehler;
    EXPECT_TRUE(LoescheStatistik(&fehler)) << fehler.toStdString();
    // One query adds up three of the seven filled tables, so a row left in one of them turns the
    // "0" into a higher number. The true reads from the statistics database instead of the master
    // data.
    EXPECT_EQ(StammZeilen("select (select count(*) from EinzelRunden) + (select count(*) from "
                          "StRennResults) + (select count(*) from StMoreRecords)",
                          true),
              QStringList{"0"});
    EXPECT_TRUE(OptimiereDatenbanken(&fehler)) << fehler.toStdString();
    EXPECT_EQ(StammZeilen("select Car from CarItems"), QStringList{"Käfer"});

    TObjectDB store;
    ASSERT_TRUE(store.SpeichernXML(
        otTankSimu, QStringLiteral("Alt"),
        QStringLiteral(
            "<items><rz1>10</rz1><rz2>5</rz2><ver1>100</ver1><ver2>150</ver2></items>")));
    const qint32 id = StammZeilen("select ID from CarItems").value(0).toInt();
    EXPECT_TRUE(SetzeTankprofil(id, QStringLiteral("Alt")));
    TXMLHelper xml;
    ASSERT_TRUE(xml.LoadXML(StammZeilen("select XMLData from CarItems").value(0)));
    QStringList namen;
    for (pugi::xml_node n : xml.Dokument().document_element().children())
        namen << QString::fromUtf8(n.name());
    // Six values and the template name, each written under two element names, make 14. A leftover
    // "stbVerbrauchSchnell" would make it 15. The size is taken first because removeDuplicates
    // changes the list; it returns how many entries it dropped, so 0 means no name occurs twice.
    EXPECT_EQ(namen.size(), 14);
    EXPECT_EQ(namen.removeDuplicates(), 0);
    QString wert;
    // The template's slow consumption of 5.0 is stored as text with a decimal comma.
    xml.GetValue(QStringLiteral("eVerbrauchLangsam"), wert);
    EXPECT_EQ(wert, QStringLiteral("5,0"));

    ASSERT_TRUE(store.Speichern(otSerie, QStringLiteral("Cup"), QStringLiteral("<items/>"),
                                QString(), QStringLiteral("Aktiv")));
    QList<TControlInfo> serien;
    ASSERT_TRUE(LeseSerienEintraege(serien));
    ASSERT_EQ(serien.size(), 1);
    TControlInfo auto_;
    auto_.ID = id;
    auto_.Typ = 1;
    // The series stands first in the list, so the action stops before it reaches the car. The car
    // alone goes through in the next call.
    EXPECT_FALSE(SetzeMassenAktiv({serien[0], auto_}, 0));
    EXPECT_EQ(StammZeilen("select Activ from CarItems"), QStringList{"1"})
        << "nothing after the first series entry changes";
    EXPECT_TRUE(SetzeMassenAktiv({auto_}, 0));
    EXPECT_EQ(StammZeilen("select Activ from CarItems"), QStringList{"0"});
    // The refused series is reported by the return value alone; no message is recorded for it.
    EXPECT_TRUE(Meldungstexte().isEmpty()) << Meldungstexte().join('|').toStdString();
}

// A strict server refuses a name longer than its column; the store says so in German first,
// and a name of the column's length is kept whole.
TEST_F(MassenAktionenMariaDb, DriverNamesStopAtTheColumnLength)
{
    tFahrerDatensatz lang;
    lang.Driver = QString(300, QLatin1Char('x'));
    QString fehler;
    EXPECT_FALSE(SpeichereFahrerDatensatz(lang, fehler));
    EXPECT_TRUE(fehler.contains(QStringLiteral("höchstens 255 Zeichen"))) << fehler.toStdString();
    tFahrerDatensatz passt;
    // The limit counts characters, not bytes: 255 of these take 510 bytes and must still be stored
    // whole.
    passt.Driver = QString(255, QChar(0x00FC)); // "ü", two bytes each in UTF-8
    ASSERT_TRUE(SpeichereFahrerDatensatz(passt, fehler)) << fehler.toStdString();
    EXPECT_EQ(StammZeilen("select Driver from DriverItems"), QStringList{passt.Driver});
}

// The strict server would refuse a 300-character name with its own English text; the import
// refuses it first, imports the rest and does not report success; the copy likewise.
TEST_F(MassenAktionenMariaDb, OverlongImportAndCopyNamesAreRefusedInGerman)
{
    // The suite's server keeps the rows of the tests before.
    ASSERT_TRUE(DataModul2->ExecStamm(QStringLiteral("delete from DriverItems")));
    ASSERT_TRUE(DataModul2->ExecStamm(QStringLiteral("delete from CourseItems")));
    const QString lang(300, QLatin1Char('x'));
    const QString datei = m_Ordner.filePath(QStringLiteral("import.xml"));
    {
        // The block closes the file, which flushes it to disk before the import opens it.
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // toLatin1 matches the encoding named in the XML header. Both %1 marks are filled by the
        // one arg call, so driver and course get the same 300 characters. "Kurt" comes last to
        // show that the import goes on after a refusal.
        f.write(QStringLiteral(
                    "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<items><item><exporter>T"
                    "</exporter><version>2</version></item>"
                    "<item><type>driver</type><Driver>%1</Driver><Activ>1</Activ></item>"
                    "<item><type>course</type><Course>%1</Course><Activ>1</Activ></item>"
                    "<item><type>driver</type><Driver>Kurt</Driver><Activ>1</Activ></item>"
                    "</items>\n")
                    .arg(lang)
                    .toLatin1());
    }
    TMassenImport imp(m_Ordner.path());
    // Refused records do not make the import fail as a whole; they are counted in Abgelehnt and
    // change the result text.
    ASSERT_TRUE(imp.Importiere(datei)) << imp.Fehler().toStdString();
    EXPECT_EQ(StammZeilen("select Driver from DriverItems"), QStringList{"Kurt"});
    EXPECT_EQ(StammZeilen("select count(*) from CourseItems"), QStringList{"0"});
    EXPECT_EQ(imp.Abgelehnt(), 2);
    EXPECT_NE(imp.ErgebnisText(),
              QStringLiteral("Datensätze wurden Importiert bzw. Aktualisiert !"));
    const QStringList meldungen = Meldungstexte();
    ASSERT_EQ(meldungen.size(), 2) << meldungen.join('|').toStdString();
    for (const QString& m : meldungen) {
        EXPECT_TRUE(m.contains(QStringLiteral("höchstens 255 Zeichen"))) << m.toStdString();
        // The refused name alone has 300 characters, so a message under 160 cannot hold all of it.
        EXPECT_LT(m.size(), 160) << "the name is cut short: " << m.toStdString();
    }

    QString fehler;
    const qint64 kurt = StammZeilen("select ID from DriverItems").value(0).toLongLong();
    // The copy hands its refusal back through fehler, and the row count below shows that no second
    // driver was written.
    EXPECT_EQ(KopiereDatensatz(0, kurt, lang, fehler), TKopierErgebnis::Fehler);
    EXPECT_TRUE(fehler.contains(QStringLiteral("höchstens 255 Zeichen"))) << fehler.toStdString();
    EXPECT_EQ(StammZeilen("select count(*) from DriverItems"), QStringList{"1"});
}

} // namespace
