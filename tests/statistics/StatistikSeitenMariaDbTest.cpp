// The single-lap and race results statements on a real MariaDB server: the grouped day tree,
// the laps of a session, the delete of a day, the result groups, ranked sums and the delete of
// saves; a page's reader thread on the server.
#include "common/MariaDbSuite.h"
#include "common/WarteBis.h"
#include "core/Meldungen.h"
#include "core/UDatabase2.h"
#include "devices/URoundData.h"
#include "statistics/ErgebnisSaves.h"
#include "statistics/StatistikZeilen.h"
#include "statistics/UStatistikEinzelrunden.h"
#include "statistics/UStatistikEwigeZaehler.h"
#include "statistics/UStatistikLeser.h"
#include "statistics/UStatistikRennergebnisse.h"

#include <QDate>
#include <QObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class StatistikSeitenMariaDb : public MariaDbSuite
{
protected:
    void SetUp() override
    {
        MariaDbSuite::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        VerbindeDataModul2(m_Verzeichnis.path());
    }
    void TearDown() override
    {
        // A reader thread's connection goes before the server.
        EXPECT_TRUE(WarteAufStatistikLeser(30000));
        FreigebeDataModul2();
        LoescheAufgezeichneteMeldungen();
    }

    static void Sql(const QString& sql, const TSqlParameter& p = {})
    {
        EXPECT_TRUE(DataModul2->ExecStat(sql, p)) << DataModul2->LetzterFehler().toStdString();
    }

    QTemporaryDir m_Verzeichnis;
};

TEST_F(StatistikSeitenMariaDb, SingleLapsAndResultsStatements)
{
    const QString bahn = QStringLiteral("O'Brien");
    QList<qint64> sitzungen;
    for (const char* zeile : {"20240301|090000|t", "20240301|100000|q", "20240302|090000|t"}) {
        const QStringList w = QString::fromLatin1(zeile).split(QLatin1Char('|'));
        Sql(QStringLiteral("Insert into EinzelRundenDef (Datum,Uhrzeit,RennMode,Course,AnalogBahn) "
                           "values (:D,:U,:M,:C,1)"),
            {{QStringLiteral("D"), w[0]},
             {QStringLiteral("U"), w[1]},
             {QStringLiteral("M"), w[2]},
             {QStringLiteral("C"), bahn}});
        sitzungen << DataModul2->ZQueryStat1.lastInsertId().toLongLong();
    }
    TRoundData r;
    r.Fahrer = QStringLiteral("Anna");
    r.DurchGeschw = 12.5;
    for (qint64 s : sitzungen)
        for (int runde = 1; runde <= 2; ++runde)
            Sql(QStringLiteral("Insert into EinzelRunden (Fahrer,Rundenzeit,Runden,DEF_ID,XMLData) "
                               "values ('Anna',9000,:N,:S,:X)"),
                {{QStringLiteral("N"), runde},
                 {QStringLiteral("S"), s},
                 {QStringLiteral("X"), TRoundDataHelper::RundenXML(r)}});

    std::vector<TEinzelrundenTag> tage;
    QString fehler;
    ASSERT_TRUE(LeseEinzelrundenTage(31, bahn, tage, &fehler)) << fehler.toStdString();
    ASSERT_EQ(tage.size(), 2u);
    EXPECT_EQ(tage[0].Datum, QStringLiteral("20240302"));
    ASSERT_EQ(tage[1].Sitzungen.size(), 1u);
    EXPECT_EQ(tage[1].Sitzungen[0].Runden, 2);
    std::vector<TRoundData> runden;
    ASSERT_TRUE(LeseEinzelrunden(sitzungen[0], runden, &fehler)) << fehler.toStdString();
    ASSERT_EQ(runden.size(), 2u);
    EXPECT_EQ(runden[0].Runde, 2);
    EXPECT_DOUBLE_EQ(runden[0].DurchGeschw, 12.5);
    ASSERT_TRUE(LoescheEinzelrundenTag(31, bahn, QStringLiteral("20240301"), &fehler))
        << fehler.toStdString();
    EXPECT_EQ(StatistikZeilen("Select RennMode,Datum from EinzelRundenDef order by ID"),
              QStringList({"q|20240301", "t|20240302"}));
    EXPECT_EQ(StatistikZeilen("Select count(*) from EinzelRunden"), QStringList({"4"}));

    // Two race saves of today and one nine days ago.
    const QDate heute(2024, 3, 15);
    QList<qint64> saves;
    for (const auto& [tageZurueck, uhrzeit] :
         {std::pair{0, "100000"}, std::pair{0, "110000"}, std::pair{9, "120000"}})
        saves << SpeichereErgebnisse(
            heute.addDays(-tageZurueck), uhrzeit, 4, bahn,
            {{"Anna", "Käfer", 10, 60000, 5800, 1}, {"Bernd", "Käfer", 11, 61000, -1, 2}});
    std::vector<TErgebnisGruppe> gruppen;
    ASSERT_TRUE(LeseErgebnisBaum(46, bahn, heute, gruppen, &fehler)) << fehler.toStdString();
    ASSERT_EQ(gruppen.size(), 2u);
    EXPECT_EQ(gruppen[0].Text, QStringLiteral("Heute"));
    EXPECT_EQ(gruppen[0].Speicherungen.size(), 2u);
    EXPECT_EQ(gruppen[1].Text, QStringLiteral("2024-03"));
    TStatistikListe liste;
    ASSERT_TRUE(LeseSummierteErgebnisse(46, bahn, saves, true, liste, &fehler))
        << fehler.toStdString();
    ASSERT_EQ(liste.Zeilen.size(), 2u);
    EXPECT_EQ(liste.Zeilen[0].Zellen,
              QStringList({"Bernd", "Käfer", "33", "03:03,000", "", "3", "1"}));
    EXPECT_EQ(liste.Zeilen[1].Zellen.value(4), QStringLiteral("5,800"));
    ASSERT_TRUE(LoescheErgebnisse(saves.mid(0, 2), &fehler)) << fehler.toStdString();
    EXPECT_EQ(StatistikZeilen("Select count(*) from StRennResults"), QStringList({"3"}));
}

TEST_F(StatistikSeitenMariaDb, ResultTreeGroupsSavesAsOnSqlite)
{
    PruefeErgebnisBaum();
    Sql(QStringLiteral("Delete from StRennResults"));

    // A database made before the index of the saves gets it at the next start.
    Sql(QStringLiteral("Drop index IDX_StRennResults_Speicherung on StRennResults"));
    DataModul2->UpdateDatenbank();
    DataModul2->UpdateDatenbank();
    EXPECT_EQ(StatistikZeilen("Select column_name from information_schema.statistics where "
                              "table_schema=database() and table_name='StRennResults' and "
                              "index_name='IDX_StRennResults_Speicherung' order by seq_in_index"),
              QStringList({"RennArt", "MasterID", "Datum"}));
}

// The reader thread opens a connection of its own to the server, with the data module's
// settings, and reads what the window thread reads.
TEST_F(StatistikSeitenMariaDb, ReaderThreadReadsTheServerAsTheWindowThread)
{
    Sql(QStringLiteral("Insert into StWinnerItems (TypID,Name,AnzahlRennen,AnzahlSiege) values "
                       "(0,'Bernd',5,2),(0,'Anna',3,1)"));
    TStatistikListe hier;
    ASSERT_TRUE(LeseEwigeSiege(hier));
    QObject empfaenger;
    TStatistikLeser leser(&empfaenger);
    bool fertig = false, ok = false;
    TStatistikListe dort;
    QString fehler, verbindung;
    leser.Lies(0, [&]() -> TStatistikLeser::TAntwort {
        auto liste = std::make_shared<TStatistikListe>();
        auto text = std::make_shared<QString>();
        const bool gelesen = LeseEwigeSiege(*liste, text.get());
        const QString name = StatistikVerbindung().connectionName();
        return [&, gelesen, liste, text, name] {
            ok = gelesen;
            dort = *liste;
            fehler = *text;
            verbindung = name;
            fertig = true;
        };
    });
    ASSERT_TRUE(WarteBis([&] { return fertig; }));
    ASSERT_TRUE(ok) << fehler.toStdString();
    EXPECT_NE(verbindung, DataModul2->ZConnectionStat().connectionName());
    ASSERT_EQ(dort.Zeilen.size(), hier.Zeilen.size());
    for (size_t i = 0; i < hier.Zeilen.size(); ++i)
        EXPECT_EQ(dort.Zeilen[i].Zellen, hier.Zeilen[i].Zellen) << i;
    EXPECT_EQ(dort.Zeilen.size(), 2u);
}

} // namespace
