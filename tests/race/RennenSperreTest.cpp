// A race while another program holds a write lock on the statistics database for 3 s: the race
// window's event loop keeps its pace (its lap writes give up after a few ms and keep the rows),
// and every lap is stored once the lock is gone, in lap order.
#include "RennScreenTest.h"

#include <QKeyEvent>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>

namespace {

class RennenMitFremderSperre : public RennScreenTest
{
};

} // namespace

TEST_F(RennenMitFremderSperre, WindowKeepsItsPaceAndStoresEveryLapAfterwards)
{
    Bahn();
    Emu->NeueBox(dtSensorModul);
    TestRennen(2);

    ASSERT_NO_FATAL_FAILURE(OeffneUndStarteRennen());

    // The other program: an exclusive lock held on a connection of its own.
    {
        QSqlDatabase fremd =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fremde_sperre"));
        fremd.setDatabaseName(Ordner.StatistikDatei());
        ASSERT_TRUE(fremd.open());
        QSqlQuery sperre(fremd);
        ASSERT_TRUE(sperre.exec(QStringLiteral("BEGIN EXCLUSIVE")));

        // The event loop's pace: the longest gap between two ticks of a 10 ms timer.
        QElapsedTimer seitTakt;
        qint64 groessteLuecke = 0;
        QTimer takt;
        takt.setInterval(10);
        QObject::connect(&takt, &QTimer::timeout,
                         [&] { groessteLuecke = std::max(groessteLuecke, seitTakt.restart()); });
        seitTakt.start();
        takt.start();

        QElapsedTimer gehalten;
        gehalten.start();
        FahreZweiRunden();
        EXPECT_TRUE(WarteBis([] { return RoundDataHelper->AnzahlNichtGeschrieben() == 4; }))
            << "the laps wait for the lock: " << RoundDataHelper->AnzahlNichtGeschrieben();
        WarteBis([&] { return gehalten.elapsed() >= 3000; });
        takt.stop();
        EXPECT_LT(groessteLuecke, 1000) << "the window waited on the database";

        ASSERT_TRUE(sperre.exec(QStringLiteral("ROLLBACK")));
        sperre.finish();
        fremd.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fremde_sperre"));

    ASSERT_TRUE(WarteBis([] { return RoundDataHelper->AnzahlNichtGeschrieben() == 0; }));
    QSqlQuery q(DataModul2->ZConnectionStat());
    ASSERT_TRUE(q.exec(QStringLiteral("Select max(ID) from EinzelRundenDef where RennMode = 'r'")));
    ASSERT_TRUE(q.next());
    const int session = q.value(0).toInt();
    ASSERT_TRUE(q.exec(QStringLiteral("Select Fahrer, Runden from EinzelRunden where DEF_ID = %1 "
                                      "order by ID")
                           .arg(session)));
    QStringList zeilen;
    while (q.next())
        zeilen << q.value(0).toString() + QLatin1Char(':') + q.value(1).toString();
    EXPECT_EQ(zeilen, QStringList({"Anna:1", "Bernd:1", "Anna:2", "Bernd:2"}));

    Fenster->close();
    ASSERT_TRUE(WarteBis([this] { return Fenster.isNull(); }));
}

TEST_F(RennenMitFremderSperre, ShortWaitIsSetForTheWriteAndTheDriversWaitComesBackAfterwards)
{
    QSqlDatabase fremd =
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fremde_sperre2"));
    fremd.setDatabaseName(Ordner.StatistikDatei());
    ASSERT_TRUE(fremd.open());
    {
        QSqlQuery sperre(fremd);
        ASSERT_TRUE(sperre.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        auto warten = [] {
            QSqlQuery q(DataModul2->ZConnectionStat());
            return q.exec(QStringLiteral("PRAGMA busy_timeout")) && q.next() ? q.value(0).toInt()
                                                                             : -1;
        };
        const int vorher = warten();
        EXPECT_GE(vorher, 1000) << "the driver's own wait";
        {
            const TKurzeSperrWartezeit kurz(DataModul2->ZConnectionStat(),
                                            RennfensterSperrWartezeitMs);
            EXPECT_EQ(warten(), RennfensterSperrWartezeitMs);
            // SQLite gives up after the short wait; the insert reports its failure.
            EXPECT_FALSE(DataModul2->ExecStat(
                QStringLiteral("Insert into EinzelRunden (Fahrer) values ('x')")));
        }
        EXPECT_EQ(warten(), vorher);
        ASSERT_TRUE(sperre.exec(QStringLiteral("ROLLBACK")));
    }
    fremd.close();
    fremd = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("fremde_sperre2"));
}
