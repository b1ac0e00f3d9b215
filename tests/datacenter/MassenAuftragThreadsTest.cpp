// The mass actions' jobs on the whole database on a statistics writer's thread: deleting all
// statistics uses the writer's own connection and goes whole or not at all (a failure half-way
// leaves every table as it was and says why); compacting runs there too once the window
// thread's shared queries let go of their rows; the pictures get their digest names there, with
// the errors kept for the window; an exception of a job is its failure.
#include "common/TempDataFolder.h"
#include "common/WarteBis.h"
#include "core/UDatabase2.h"
#include "datacenter/UMassenAktionen.h"
#include "datacenter/UMassenBilderMD5.h"
#include "statistics/UStatistikLeser.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QObject>
#include <QSqlQuery>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <stdexcept>

namespace {

// Hands jobs to a TStatistikLeser and compares what the window thread's connections see before and
// after. The fixture fills each table listed here with two rows, and Statistikzeilen counts over
// the same list, so a table added here enters both. Fuehre passes a job on, waits for its answer
// and returns the outcome together with the thread and connection it ran on. A test that left one
// of the window thread's shared queries standing on a row has to call GibGemeinsameAbfragenFrei
// before it starts the next job.
const char* const MassenStatistikTabellen[] = {"EinzelRundenDef", "EinzelRunden",  "StWinnerItems",
                                               "StRennCounter",   "StRennResults", "StRoundtime",
                                               "StMoreRecords"};

class MassenAuftragThreads : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Ordner.IstBereit()) << m_Ordner.Fehler().toStdString();
        ASSERT_TRUE(m_Ordner.VerbindeDataModul2());
        for (const char* t : MassenStatistikTabellen)
            for (int id : {1, 2})
                ASSERT_TRUE(DataModul2->ExecStat(QStringLiteral("insert into %1 (ID) values (%2)")
                                                     .arg(QLatin1String(t))
                                                     .arg(id)))
                    << t << DataModul2->LetzterFehler().toStdString();
        // This row lives in the master database: the delete test reads it back to show that the
        // job stops at the statistics, and the picture test gives it a Picture.
        ASSERT_TRUE(DataModul2->ExecStamm(
            QStringLiteral("insert into DriverItems (Driver, Activ) values ('Bleibt', 1)")));
    }
    // Runs before the members are destroyed, so the temporary folder is still there while this
    // waits for the writers to end.
    void TearDown() override { EXPECT_TRUE(WarteAufStatistikLeser(30000)); }

    // The rows of the seven tables, as the window thread's connection sees them.
    static int Statistikzeilen()
    {
        int n = 0;
        for (const char* t : MassenStatistikTabellen) {
            // A new query for each table, gone at the end of the pass, so no statement stays on a
            // row and keeps a read lock. A count that fails adds nothing and shows as a smaller
            // sum, for instance 12 instead of 14.
            QSqlQuery q(DataModul2->ZConnectionStat());
            if (q.exec(QStringLiteral("select count(*) from %1").arg(QLatin1String(t))) && q.next())
                n += q.value(0).toInt();
        }
        return n;
    }

    struct TErgebnis
    {
        bool Ok = false;
        QString Fehler;
        QString Verbindung;
        // Both thread flags start with the value the tests do not expect, so a job or an answer
        // that never ran cannot pass for a good one.
        bool AufFensterThread = true;
        bool AntwortAufFensterThread = false;
    };

    // Runs `arbeit` as the window does (a write of its writer) and waits for the answer.
    TErgebnis Fuehre(const std::function<bool(QString*)>& arbeit)
    {
        // Job and answer each hold a share of the result, so it lives as long as either of them
        // may still write to it.
        auto ergebnis = std::make_shared<TErgebnis>();
        // Empty means no answer yet; a failed job answers too, with false, and that must end the
        // wait as well.
        std::optional<bool> fertig;
        TStatistikLeser schreiber(&m_Empfaenger);
        schreiber.Schreibe(
            [arbeit, ergebnis](QString* fehler) {
                // Noted inside the job, because thread and connection depend on who is asking: the
                // same calls from the test body would describe the window thread.
                ergebnis->AufFensterThread = QThread::currentThread() == qApp->thread();
                ergebnis->Verbindung = StatistikVerbindung().connectionName();
                return arbeit(fehler);
            },
            [&fertig, ergebnis](bool ok, const QString& fehler) {
                ergebnis->Ok = ok;
                ergebnis->Fehler = fehler;
                ergebnis->AntwortAufFensterThread = QThread::currentThread() == qApp->thread();
                fertig = ok;
            },
            QStringLiteral("Abgebrochen: "));
        EXPECT_TRUE(WarteBis([&] { return fertig.has_value(); }));
        return *ergebnis;
    }

    TTempDataFolder m_Ordner;
    QObject m_Empfaenger;
};

TEST_F(MassenAuftragThreads, StatisticsAreDeletedOffTheWindowThreadWholeOrNotAtAll)
{
    // Seven tables with two rows each.
    ASSERT_EQ(Statistikzeilen(), 14);
    // The last table refuses: the six emptied before it must come back.
    ASSERT_TRUE(DataModul2->ExecStat(
        QStringLiteral("create trigger NichtLoeschen before delete on StMoreRecords begin select "
                       "raise(abort, 'gesperrt'); end")));
    TErgebnis e = Fuehre(LoescheStatistik);
    EXPECT_FALSE(e.Ok);
    EXPECT_TRUE(e.Fehler.contains(QStringLiteral("gesperrt"))) << e.Fehler.toStdString();
    EXPECT_FALSE(e.AufFensterThread);
    EXPECT_TRUE(e.AntwortAufFensterThread);
    // A Qt connection may be used only in the thread that created it, so the job needs one of its
    // own; the name's prefix shows that it got it.
    EXPECT_TRUE(e.Verbindung.startsWith(QStringLiteral("lw_statistik_leser_")))
        << e.Verbindung.toStdString();
    EXPECT_EQ(Statistikzeilen(), 14) << "a failed delete leaves every table as it was";

    ASSERT_TRUE(DataModul2->ExecStat(QStringLiteral("drop trigger NichtLoeschen")));
    // A shared query of the window thread still standing on a row would hold the file's lock.
    ASSERT_TRUE(DataModul2->OpenStat(QStringLiteral("select ID from StRoundtime")).isValid());
    ASSERT_TRUE(DataModul2->OpenStamm(QStringLiteral("select Driver from DriverItems")).isValid());
    // Has to stand between the two opens above and the delete: it lets go of the statistics query
    // and the master query alike.
    GibGemeinsameAbfragenFrei();
    e = Fuehre(LoescheStatistik);
    EXPECT_TRUE(e.Ok) << e.Fehler.toStdString();
    EXPECT_EQ(Statistikzeilen(), 0);
    QSqlQuery q(DataModul2->ZConnection());
    ASSERT_TRUE(q.exec(QStringLiteral("select Driver from DriverItems")) && q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Bleibt")) << "the master database stays";
    // q lives to the end of the test; without finish its statement would still stand on the
    // driver's row and keep the master file locked against the compacting below.
    q.finish();

    // A count gives a row even for a table that is now empty, so isValid holds here after the
    // delete.
    ASSERT_TRUE(DataModul2->OpenStat(QStringLiteral("select count(*) from StRoundtime")).isValid());
    GibGemeinsameAbfragenFrei();
    e = Fuehre(OptimiereDatenbanken);
    EXPECT_TRUE(e.Ok) << e.Fehler.toStdString();
    EXPECT_FALSE(e.AufFensterThread);
}

TEST_F(MassenAuftragThreads, PicturesAreRenamedOnTheWritersMasterConnection)
{
    const QString bilder = m_Ordner.DatenPfad() + QStringLiteral("Bilder/");
    {
        QFile f(bilder + QStringLiteral("anna.PNG"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kein echtes Bild, nur Bytes");
    }
    // The digest is taken over the file's bytes, so they need not be a real picture. The expected
    // name is the digest in upper-case hex, with the ending in lower case: anna.PNG ends in
    // ".png".
    const QString md5 = QString::fromLatin1(
        QCryptographicHash::hash("kein echtes Bild, nur Bytes", QCryptographicHash::Md5)
            .toHex()
            .toUpper());
    ASSERT_TRUE(DataModul2->ExecStamm(
        QStringLiteral("update DriverItems set Picture='anna.PNG' where Driver='Bleibt'")));
    // Geist names a file that is not there. That is reported through the Fehler callback, while
    // the job itself still ends with true.
    ASSERT_TRUE(DataModul2->ExecStamm(QStringLiteral(
        "insert into DriverItems (Driver, Activ, Picture) values ('Geist', 1, 'weg.jpg')")));
    GibGemeinsameAbfragenFrei();
    QStringList fehler;
    QString verbindung;
    // Capturing by reference works because Fuehre returns only after the answer, and the test
    // reads both variables after that.
    TErgebnis e = Fuehre([&](QString*) {
        TBilderMD5 bilderMD5(m_Ordner.DatenPfad());
        bilderMD5.Fehler = [&fehler](const QString& text) { fehler << text; };
        verbindung = StammVerbindung().connectionName();
        return bilderMD5.BilderZuMD5(QStringLiteral("DriverItems"), QStringLiteral("Driver"));
    });
    EXPECT_TRUE(e.Ok) << e.Fehler.toStdString();
    EXPECT_FALSE(e.AufFensterThread);
    EXPECT_TRUE(verbindung.startsWith(QStringLiteral("lw_statistik_stamm_")))
        << verbindung.toStdString();
    EXPECT_EQ(fehler,
              QStringList{QStringLiteral("In Geist wurde Bild: weg.jpg nicht im BilderOrdner "
                                         "gefunden !")});
    QSqlQuery q(DataModul2->ZConnection());
    ASSERT_TRUE(q.exec(QStringLiteral("select Picture from DriverItems where Driver='Bleibt'")) &&
                q.next());
    EXPECT_EQ(q.value(0).toString(), md5 + QStringLiteral(".png"));
    EXPECT_TRUE(QFile::exists(bilder + md5 + QStringLiteral(".png")));
}

TEST_F(MassenAuftragThreads, AJobThatThrowsFailsWithItsText)
{
    // The return type must be written out: a body that only throws would be deduced as void and
    // not fit std::function<bool(QString*)>.
    TErgebnis e = Fuehre([](QString*) -> bool { throw std::runtime_error("kaputt"); });
    EXPECT_FALSE(e.Ok);
    // The prefix is the one Fuehre gives to Schreibe, followed by the what() text of the
    // exception.
    EXPECT_EQ(e.Fehler, QStringLiteral("Abgebrochen: kaputt"));
    EXPECT_EQ(Statistikzeilen(), 14);
}

} // namespace
