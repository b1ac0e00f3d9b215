// The reader thread of the statistics pages: reads on a connection of its own and answers on
// the window thread, frees what it is handed as it ends, a newer read of a channel drops the
// waiting one, a reader destroyed while its query runs drops the answer and its thread ends by
// itself, and a thread without a connection gives the readers' German message. Writes are
// never dropped: neither by a newer read nor by the reader's end; the master database gets a
// connection of the thread's own when a read asks for it.
#include "common/TempDataFolder.h"
#include "common/WarteBis.h"
#include "core/Meldungen.h"
#include "core/UDatabase2.h"
#include "statistics/UStatistikEwigeZaehler.h"
#include "statistics/UStatistikLeser.h"

#include <QCoreApplication>
#include <QObject>
#include <QSqlQuery>
#include <QStringList>
#include <QThread>
#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// A gate a read waits at until the test opens it: the read is running, and stays so.
class TLeserSchranke
{
public:
    void Warte()
    {
        std::unique_lock<std::mutex> lock(m_Sperre);
        m_Angekommen = true;
        m_Wecker.notify_all();
        m_Wecker.wait(lock, [this] { return m_Offen; });
    }
    bool Angekommen()
    {
        std::lock_guard<std::mutex> lock(m_Sperre);
        return m_Angekommen;
    }
    void Oeffne()
    {
        std::lock_guard<std::mutex> lock(m_Sperre);
        m_Offen = true;
        m_Wecker.notify_all();
    }

private:
    std::mutex m_Sperre;
    std::condition_variable m_Wecker;
    bool m_Angekommen = false;
    bool m_Offen = false;
};

class StatistikLeserThreads : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Ordner.IstBereit()) << m_Ordner.Fehler().toStdString();
        ASSERT_TRUE(m_Ordner.VerbindeDataModul2());
        ASSERT_TRUE(DataModul2->ExecStat(
            QStringLiteral("Insert into StWinnerItems (TypID,Name,AnzahlRennen,AnzahlSiege) "
                           "values (0,'Bernd',5,2),(0,'Anna',3,1)")));
        LoescheAufgezeichneteMeldungen();
    }
    void TearDown() override
    {
        EXPECT_TRUE(WarteAufStatistikLeser(30000));
        LoescheAufgezeichneteMeldungen();
    }

    // What a read saw on its thread and where its answer ran.
    struct TGesehen
    {
        QString Verbindung;
        QStringList Zeilen;
        bool AufFensterThread = false;
    };

    static TStatistikLeser::TLesen LiesSiege(std::shared_ptr<TGesehen> gesehen,
                                             QStringList& antworten, const QString& name)
    {
        return [gesehen, &antworten, name]() -> TStatistikLeser::TAntwort {
            gesehen->Verbindung = StatistikVerbindung().connectionName();
            QSqlQuery q(StatistikVerbindung());
            q.exec(QStringLiteral("Select Name from StWinnerItems order by Name"));
            while (q.next())
                gesehen->Zeilen << q.value(0).toString();
            return [gesehen, &antworten, name] {
                gesehen->AufFensterThread = QThread::currentThread() == qApp->thread();
                antworten << name;
            };
        };
    }

    TTempDataFolder m_Ordner;
    QObject m_Empfaenger;
};

TEST_F(StatistikLeserThreads, ReadsOnItsOwnConnectionAndAnswersOnTheWindowThread)
{
    auto gesehen = std::make_shared<TGesehen>();
    QStringList antworten;
    QString verbindung;
    std::thread::id freigegebenAuf;
    auto rest = [&freigegebenAuf] {
        return std::shared_ptr<void>(new int(0), [&freigegebenAuf](void* p) {
            delete static_cast<int*>(p);
            freigegebenAuf = std::this_thread::get_id();
        });
    };
    {
        TStatistikLeser ohneLesen(&m_Empfaenger);
        ohneLesen.Entsorge(rest());
        EXPECT_EQ(freigegebenAuf, std::this_thread::get_id()) << "no thread: freed at once";
        TStatistikLeser leser(&m_Empfaenger);
        leser.Lies(0, LiesSiege(gesehen, antworten, QStringLiteral("a")));
        ASSERT_TRUE(WarteBis([&] { return !antworten.isEmpty(); }));
        verbindung = gesehen->Verbindung;
        freigegebenAuf = {};
        leser.Entsorge(rest());
    }
    EXPECT_EQ(gesehen->Zeilen, QStringList({"Anna", "Bernd"}));
    EXPECT_TRUE(verbindung.startsWith(QStringLiteral("lw_statistik_leser_")))
        << verbindung.toStdString();
    EXPECT_NE(verbindung, DataModul2->ZConnectionStat().connectionName());
    EXPECT_TRUE(gesehen->AufFensterThread);
    // The thread ends with its reader and takes its connection with it.
    ASSERT_TRUE(WarteAufStatistikLeser(30000));
    EXPECT_FALSE(QSqlDatabase::contains(verbindung));
    // What the reader was handed to free went with its thread, off the window thread.
    EXPECT_NE(freigegebenAuf, std::thread::id());
    EXPECT_NE(freigegebenAuf, std::this_thread::get_id());
}

TEST_F(StatistikLeserThreads, ANewerReadOfAChannelDropsTheWaitingOne)
{
    TStatistikLeser leser(&m_Empfaenger);
    QStringList antworten;
    TLeserSchranke schranke;
    leser.Lies(0, [&schranke, &antworten]() -> TStatistikLeser::TAntwort {
        schranke.Warte();
        return [&antworten] { antworten << QStringLiteral("laufend"); };
    });
    ASSERT_TRUE(WarteBis([&] { return schranke.Angekommen(); }));
    // Asked while the first one runs: the list's older read goes, the tree's stays.
    leser.Lies(0, LiesSiege(std::make_shared<TGesehen>(), antworten, QStringLiteral("alt")));
    leser.Lies(1, LiesSiege(std::make_shared<TGesehen>(), antworten, QStringLiteral("baum")));
    leser.Lies(0, LiesSiege(std::make_shared<TGesehen>(), antworten, QStringLiteral("neu")));
    schranke.Oeffne();
    ASSERT_TRUE(WarteBis([&] { return antworten.size() >= 3; }));
    EXPECT_EQ(antworten, QStringList({"laufend", "baum", "neu"}));
}

TEST_F(StatistikLeserThreads, AReaderDestroyedWhileItsQueryRunsDropsTheAnswer)
{
    bool beantwortet = false;
    TLeserSchranke schranke;
    {
        QObject empfaenger;
        auto leser = std::make_unique<TStatistikLeser>(&empfaenger);
        leser->Lies(0, [&schranke, &beantwortet]() -> TStatistikLeser::TAntwort {
            schranke.Warte();
            return [&beantwortet] { beantwortet = true; };
        });
        ASSERT_TRUE(WarteBis([&] { return schranke.Angekommen(); }));
        leser->Lies(1, [&beantwortet]() -> TStatistikLeser::TAntwort {
            return [&beantwortet] { beantwortet = true; };
        });
        // As a page goes: the reader, then the receiver; neither waits for the query.
        leser.reset();
    }
    EXPECT_FALSE(WarteAufStatistikLeser(0)) << "the query's thread is still running";
    schranke.Oeffne();
    ASSERT_TRUE(WarteAufStatistikLeser(30000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(beantwortet);
}

// A write asked runs in its turn even when a newer read of any channel came or the reader went
// meanwhile (a page closed mid-delete); the reads still waiting go with the reader.
TEST_F(StatistikLeserThreads, WritesRunInTurnAndOutliveTheirReader)
{
    QStringList antworten, gelaufen;
    std::mutex gelaufenSperre;
    auto lauf = [&](const char* name) {
        std::lock_guard<std::mutex> lock(gelaufenSperre);
        gelaufen << QString::fromLatin1(name);
    };
    // Both gates outlive the block: the thread may still be leaving a gate's wait when the
    // reader is gone.
    TLeserSchranke schranke, zweite;
    QString stammVerbindung, stammZeile;
    {
        QObject empfaenger;
        auto leser = std::make_unique<TStatistikLeser>(&empfaenger);
        leser->Lies(0, [&]() -> TStatistikLeser::TAntwort {
            schranke.Warte();
            return {};
        });
        ASSERT_TRUE(WarteBis([&] { return schranke.Angekommen(); }));
        leser->Schreibe([&]() -> TStatistikLeser::TAntwort {
            lauf("schreiben");
            QSqlQuery q(StatistikVerbindung());
            EXPECT_TRUE(q.exec(QStringLiteral("Delete from StWinnerItems where Name='Anna'")));
            return [&] { antworten << QStringLiteral("geschrieben"); };
        });
        leser->Lies(-1, [&]() -> TStatistikLeser::TAntwort {
            lauf("lesen");
            return {};
        });
        leser->Lies(0, [&]() -> TStatistikLeser::TAntwort {
            lauf("stamm");
            QSqlQuery q(StammVerbindung());
            if (q.exec(QStringLiteral("Select count(*) from DriverItems")) && q.next())
                stammZeile = q.value(0).toString();
            stammVerbindung = StammVerbindung().connectionName();
            return [&] { antworten << QStringLiteral("stamm"); };
        });
        schranke.Oeffne();
        ASSERT_TRUE(WarteBis([&] { return antworten.size() >= 2; }));
        EXPECT_EQ(antworten, QStringList({"geschrieben", "stamm"}));
        EXPECT_EQ(stammZeile, QStringLiteral("0"));
        EXPECT_TRUE(stammVerbindung.startsWith(QStringLiteral("lw_statistik_stamm_")))
            << stammVerbindung.toStdString();

        // Closed with a write and a read waiting behind a running query.
        leser->Lies(0, [&]() -> TStatistikLeser::TAntwort {
            zweite.Warte();
            return {};
        });
        ASSERT_TRUE(WarteBis([&] { return zweite.Angekommen(); }));
        leser->Schreibe([&]() -> TStatistikLeser::TAntwort {
            lauf("nach dem Ende");
            QSqlQuery q(StatistikVerbindung());
            EXPECT_TRUE(q.exec(QStringLiteral("Delete from StWinnerItems where Name='Bernd'")));
            return [&] { antworten << QStringLiteral("zu spät"); };
        });
        leser->Lies(1, [&]() -> TStatistikLeser::TAntwort {
            lauf("verworfen");
            return {};
        });
        leser.reset();
        zweite.Oeffne();
    }
    ASSERT_TRUE(WarteAufStatistikLeser(30000));
    QCoreApplication::processEvents();
    EXPECT_EQ(gelaufen, QStringList({"schreiben", "lesen", "stamm", "nach dem Ende"}));
    EXPECT_EQ(antworten.size(), 2) << "no answer after the reader went";
    EXPECT_FALSE(QSqlDatabase::contains(stammVerbindung));
    QSqlQuery q(DataModul2->ZConnectionStat());
    ASSERT_TRUE(q.exec(QStringLiteral("Select count(*) from StWinnerItems")) && q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
}

// Without a statistics connection to copy, the thread has none: the readers say so in German.
TEST_F(StatistikLeserThreads, AThreadWithoutConnectionGivesTheReadersMessage)
{
    TDataModul2* modul = DataModul2;
    DataModul2 = nullptr;
    TStatistikLeser leser(&m_Empfaenger);
    DataModul2 = modul;
    QString fehler;
    bool fertig = false;
    leser.Lies(0, [&]() -> TStatistikLeser::TAntwort {
        TStatistikListe liste;
        QString text;
        const bool ok = LeseEwigeSiege(liste, &text);
        return [&, ok, text] {
            EXPECT_FALSE(ok);
            fehler = text;
            fertig = true;
        };
    });
    ASSERT_TRUE(WarteBis([&] { return fertig; }));
    EXPECT_EQ(fehler, QStringLiteral("Keine Verbindung zur Statistik-Datenbank."));
}

} // namespace
