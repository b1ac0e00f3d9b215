// The single-lap and race results statements on a real MariaDB server: the grouped day tree,
// the laps of a session, the delete of a day, the result groups, ranked sums and the delete of
// saves; a page's reader thread on the server, its deletes (a refused one rolled back) and the
// best list read with the master database.
#include "common/MariaDbSuite.h"
#include "common/WarteBis.h"
#include "core/Meldungen.h"
#include "core/UDatabase2.h"
#include "devices/URoundData.h"
#include "statistics/ErgebnisSaves.h"
#include "statistics/StatistikZeilen.h"
#include "statistics/UStatistikDieBesten.h"
#include "statistics/UStatistikEinzelrunden.h"
#include "statistics/UStatistikEwigeZaehler.h"
#include "statistics/UStatistikLeser.h"
#include "statistics/UStatistikRennergebnisse.h"

#include <QDate>
#include <QObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Gives the tests a database on the server and a temporary directory, joined in DataModul2, which
// both the test bodies and the functions under test go through. A test fills tables with plain
// SQL, calls a read or delete function, and compares the result with the rows left behind. Tests
// with a reader hand it work that returns an answer; the answer fills the test's locals while the
// test waits for it. SetUp of the base must come first, and readers must have ended before the
// data module is released.
class StatistikSeitenMariaDb : public MariaDbSuite
{
protected:
    void SetUp() override
    {
        // A skip or fatal failure in the base only returns from the base's SetUp, so it is checked
        // here before DataModul2 is connected.
        MariaDbSuite::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        VerbindeDataModul2(m_Verzeichnis.path());
    }
    // googletest runs this even when SetUp was skipped or failed, so the steps here also run when
    // no data module was connected.
    void TearDown() override
    {
        // A reader thread's connection goes before the server.
        EXPECT_TRUE(WarteAufStatistikLeser(30000));
        FreigebeDataModul2();
        LoescheAufgezeichneteMeldungen();
    }

    // A failed statement is reported with the database's error text but does not end the test, so
    // later checks may fail as a consequence.
    static void Sql(const QString& sql, const TSqlParameter& p = {})
    {
        EXPECT_TRUE(DataModul2->ExecStat(sql, p)) << DataModul2->LetzterFehler().toStdString();
    }

    // A member, so each test gets its own directory, and it is removed only after TearDown has
    // released the data module.
    QTemporaryDir m_Verzeichnis;
};

TEST_F(StatistikSeitenMariaDb, SingleLapsAndResultsStatements)
{
    // The apostrophe would end a string literal if a statement pasted the track name in, so every
    // function taking it here also checks its quoting.
    const QString bahn = QStringLiteral("O'Brien");
    QList<qint64> sitzungen;
    // Each entry is date, time and mode. The first day gets two sessions that differ in mode, t
    // and q, and the second day gets one.
    for (const char* zeile : {"20240301|090000|t", "20240301|100000|q", "20240302|090000|t"}) {
        const QStringList w = QString::fromLatin1(zeile).split(QLatin1Char('|'));
        Sql(QStringLiteral("Insert into EinzelRundenDef (Datum,Uhrzeit,RennMode,Course,AnalogBahn) "
                           "values (:D,:U,:M,:C,1)"),
            {{QStringLiteral("D"), w[0]},
             {QStringLiteral("U"), w[1]},
             {QStringLiteral("M"), w[2]},
             {QStringLiteral("C"), bahn}});
        // Has to be read directly after the insert, before another statement reuses the query. The
        // laps below refer to these IDs.
        sitzungen << DataModul2->ZQueryStat1.lastInsertId().toLongLong();
    }
    TRoundData r;
    r.Fahrer = QStringLiteral("Anna");
    r.DurchGeschw = 12.5;
    // Three sessions with two laps each make six rows. The speed of 12.5 is stored nowhere but in
    // the XML column.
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
    // The newer day comes first. The first of March has both a t and a q session stored, yet the
    // list read with 31 holds one session for it.
    ASSERT_EQ(tage.size(), 2u);
    EXPECT_EQ(tage[0].Datum, QStringLiteral("20240302"));
    ASSERT_EQ(tage[1].Sitzungen.size(), 1u);
    EXPECT_EQ(tage[1].Sitzungen[0].Runden, 2);
    std::vector<TRoundData> runden;
    ASSERT_TRUE(LeseEinzelrunden(sitzungen[0], runden, &fehler)) << fehler.toStdString();
    ASSERT_EQ(runden.size(), 2u);
    // Lap 2 was inserted after lap 1 but is returned before it. The speed can only have come back
    // through the XML.
    EXPECT_EQ(runden[0].Runde, 2);
    EXPECT_DOUBLE_EQ(runden[0].DurchGeschw, 12.5);
    // Takes the same 31 as the read above: the t session of that day goes with its two laps, the q
    // session stays, and 6 - 2 = 4 laps remain. The count covers the whole table, so it has to be
    // empty when the test starts.
    ASSERT_TRUE(LoescheEinzelrundenTag(31, bahn, QStringLiteral("20240301"), &fehler))
        << fehler.toStdString();
    EXPECT_EQ(StatistikZeilen("Select RennMode,Datum from EinzelRundenDef order by ID"),
              QStringList({"q|20240301", "t|20240302"}));
    EXPECT_EQ(StatistikZeilen("Select count(*) from EinzelRunden"), QStringList({"4"}));

    // Two race saves of today and one nine days ago.
    const QDate heute(2024, 3, 15);
    QList<qint64> saves;
    // The day is an offset from the fixed date, so nine days back is 2024-03-06. Passing that date
    // to the read keeps the groups independent of the clock: two saves fall under today, the third
    // under its month.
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
    // Sums over three saves: 3 x 11 = 33 laps and 3 x 61000 ms = 03:03,000. Bernd leads Anna's 30
    // laps although his total time is longer. His -1 becomes an empty cell, while Anna's 5800
    // shows as 5,800.
    EXPECT_EQ(liste.Zeilen[0].Zellen,
              QStringList({"Bernd", "Käfer", "33", "03:03,000", "", "3", "1"}));
    EXPECT_EQ(liste.Zeilen[1].Zellen.value(4), QStringLiteral("5,800"));
    // Removes the two saves of today; the rows still counted belong to the save of nine days ago.
    ASSERT_TRUE(LoescheErgebnisse(saves.mid(0, 2), &fehler)) << fehler.toStdString();
    EXPECT_EQ(StatistikZeilen("Select count(*) from StRennResults"), QStringList({"3"}));
}

TEST_F(StatistikSeitenMariaDb, ResultTreeGroupsSavesAsOnSqlite)
{
    PruefeErgebnisBaum();
    Sql(QStringLiteral("Delete from StRennResults"));

    // A database made before the index of the saves gets it at the next start.
    Sql(QStringLiteral("Drop index IDX_StRennResults_Speicherung on StRennResults"));
    // The first call has to create the dropped index again, the second has to cope with finding it
    // there. The catalogue lists one row per index column, so the sorted result also proves the
    // column order.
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
    // Declared before the reader, so it is destroyed after it.
    QObject empfaenger;
    TStatistikLeser leser(&empfaenger);
    bool fertig = false, ok = false;
    TStatistikListe dort;
    QString fehler, verbindung;
    // The outer function does the reading and returns the answer, which runs later. Its own locals
    // are gone by then, so the answer holds the list and text through shared pointers and copies
    // the rest; only the answer writes to the test's variables.
    leser.Lies(0, [&]() -> TStatistikLeser::TAntwort {
        auto liste = std::make_shared<TStatistikListe>();
        auto text = std::make_shared<QString>();
        const bool gelesen = LeseEwigeSiege(*liste, text.get());
        // Has to be asked inside the work, because the connection depends on the calling thread;
        // Qt allows a connection to be used only in the thread that created it.
        const QString name = StatistikVerbindung().connectionName();
        return [&, gelesen, liste, text, name] {
            ok = gelesen;
            dort = *liste;
            fehler = *text;
            verbindung = name;
            // Set last, so that the wait below ends with all other results in place.
            fertig = true;
        };
    });
    ASSERT_TRUE(WarteBis([&] { return fertig; }));
    ASSERT_TRUE(ok) << fehler.toStdString();
    EXPECT_NE(verbindung, DataModul2->ZConnectionStat().connectionName());
    ASSERT_EQ(dort.Zeilen.size(), hier.Zeilen.size());
    for (size_t i = 0; i < hier.Zeilen.size(); ++i)
        EXPECT_EQ(dort.Zeilen[i].Zellen, hier.Zeilen[i].Zellen) << i;
    // Rules out that two empty lists were found equal.
    EXPECT_EQ(dort.Zeilen.size(), 2u);
}

// On the reader thread: a day's delete refused at its second statement leaves every lap (the
// tables are transactional), the same delete without the refusal takes the day; the best list
// reads the master database on the thread's own connection as the window thread reads it.
TEST_F(StatistikSeitenMariaDb, DeletesAndTheBestListOnTheReaderThread)
{
    for (const char* zeile : {"20240301|t", "20240301|q", "20240302|t"}) {
        const QStringList w = QString::fromLatin1(zeile).split(QLatin1Char('|'));
        Sql(QStringLiteral("Insert into EinzelRundenDef (Datum,Uhrzeit,RennMode,Course,AnalogBahn) "
                           "values (:D,'090000',:M,'Löschbahn',1)"),
            {{QStringLiteral("D"), w[0]}, {QStringLiteral("M"), w[1]}});
    }
    // One lap per session, three in all, with the session IDs taken from the rows just inserted.
    Sql(QStringLiteral("Insert into EinzelRunden (Fahrer,Rundenzeit,Runden,DEF_ID,XMLData) "
                       "Select 'Zora', 9000, 1, ID, '' from EinzelRundenDef where "
                       "Course='Löschbahn'"));
    // Counts laps through their sessions, so a lap whose session is gone would not be counted
    // either. A full count therefore proves that both tables are intact.
    const char* kRunden = "Select count(*) from EinzelRunden where DEF_ID in (Select ID from "
                          "EinzelRundenDef where Course='Löschbahn')";
    // Zora has two records, and only her better one, 8000, may count in the best list.
    for (const char* rekord : {"Zora|8000", "Yann|8123", "Zora|8500"})
        Sql(QStringLiteral("Insert into StRoundtime (Course,Car,Driver,Date,Roundtime,Slot,"
                           "XMLData) values ('Löschbahn','Käfer',:F,'20240301',:R,1,'')"),
            {{QStringLiteral("F"), QString::fromLatin1(rekord).section(u'|', 0, 0)},
             {QStringLiteral("R"), QString::fromLatin1(rekord).section(u'|', 1).toInt()}});
    // This goes to the master database, not the statistics one; Yann gets no entry there.
    ASSERT_TRUE(DataModul2->ExecStamm(
        QStringLiteral("Insert into DriverItems (Driver,Activ) values ('Zora',0)")));
    // Trigger bodies cannot go through a prepared statement on the server.
    QSqlQuery direkt(DataModul2->ZConnectionStat());
    // The trigger belongs to the table on the server, so it also stops deletes made over the
    // reader's connection. It makes the delete of the session rows fail after the laps have
    // already been deleted.
    ASSERT_TRUE(direkt.exec(
        QStringLiteral("Create trigger SperreTag before delete on EinzelRundenDef for each row "
                       "signal sqlstate '45000' set message_text = 'gesperrt'")))
        << direkt.lastError().text().toStdString();

    QObject empfaenger;
    TStatistikLeser leser(&empfaenger);
    QStringList antworten;
    // Used for both attempts. Each adds one entry to the answers, either ok or the error text, so
    // the length of the list tells which attempt has finished.
    auto loesche = [&] {
        leser.Schreibe([&]() -> TStatistikLeser::TAntwort {
            QString fehler;
            const bool ok = LoescheEinzelrundenTag(31, QStringLiteral("Löschbahn"),
                                                   QStringLiteral("20240301"), &fehler);
            return [&, ok, fehler] { antworten << (ok ? QStringLiteral("ok") : fehler); };
        });
    };
    loesche();
    ASSERT_TRUE(WarteBis([&] { return antworten.size() == 1; }));
    // Only the beginning is compared, since the server's own message follows it.
    EXPECT_TRUE(antworten[0].startsWith(QStringLiteral("Der Renntag konnte nicht gelöscht "
                                                       "werden: ")))
        << antworten[0].toStdString();
    EXPECT_EQ(StatistikZeilen(kRunden), QStringList({"3"}));

    // Must go before the second attempt, which would otherwise be refused as well.
    ASSERT_TRUE(direkt.exec(QStringLiteral("Drop trigger SperreTag")));
    loesche();
    ASSERT_TRUE(WarteBis([&] { return antworten.size() == 2; }));
    EXPECT_EQ(antworten[1], QStringLiteral("ok"));
    // Again only the t session of the first day is gone, with its single lap: 3 - 1 = 2.
    EXPECT_EQ(StatistikZeilen("Select RennMode, Datum from EinzelRundenDef where "
                              "Course='Löschbahn' order by Datum"),
              QStringList({"q|20240301", "t|20240302"}));
    EXPECT_EQ(StatistikZeilen(kRunden), QStringList({"2"}));

    std::vector<TDieBestenItem> hier;
    ASSERT_TRUE(LeseDieBesten(TDieBestenArt::Fahrer, QStringLiteral("Löschbahn"), QString(), hier));
    std::vector<TDieBestenItem> dort;
    QString fehler, stamm;
    bool fertig = false, ok = false;
    leser.Lies(0, [&]() -> TStatistikLeser::TAntwort {
        auto items = std::make_shared<std::vector<TDieBestenItem>>();
        auto text = std::make_shared<QString>();
        const bool gelesen = LeseDieBesten(TDieBestenArt::Fahrer, QStringLiteral("Löschbahn"),
                                           QString(), *items, text.get());
        // Compared below with the data module's master connection, not with its statistics
        // connection.
        const QString name = StammVerbindung().connectionName();
        return [&, gelesen, items, text, name] {
            ok = gelesen;
            dort = *items;
            fehler = *text;
            stamm = name;
            fertig = true;
        };
    });
    ASSERT_TRUE(WarteBis([&] { return fertig; }));
    ASSERT_TRUE(ok) << fehler.toStdString();
    EXPECT_NE(stamm, DataModul2->ZConnection().connectionName());
    // Three records give two entries, one per driver; the sizes are checked before the loop
    // indexes both lists.
    ASSERT_EQ(dort.size(), 2u);
    ASSERT_EQ(dort.size(), hier.size());
    for (size_t i = 0; i < hier.size(); ++i) {
        EXPECT_EQ(dort[i].FahrerName, hier[i].FahrerName) << i;
        EXPECT_EQ(dort[i].FahrerAktiv, hier[i].FahrerAktiv) << i;
        EXPECT_EQ(dort[i].Abstand, hier[i].Abstand) << i;
    }
    // Zora leads, and her 0 can only stem from the master database. Yann's gap is 8123 - 8000 =
    // 123.
    EXPECT_EQ(dort[0].FahrerAktiv, QStringLiteral("0"));
    EXPECT_EQ(dort[1].Abstand, 123);
}

} // namespace
