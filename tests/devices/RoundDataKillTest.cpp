// Lap rows against a hard kill: a child process (this test program again) runs the lap writer as
// a race does: a box thread queues laps of eight cars through the kernel's snapshot hook under
// the kernel's lock, the window thread writes them on its 200 ms refresh tick. The parent
// kills it with SIGKILL at a random moment, restarts it on the same data folder, and checks
// after each kill that the statistics database is whole and holds every lap that a completed
// tick took. What the child did it tells the parent through a pipe (records of fixed size,
// written with one write each, so a kill cannot tear one).
//
// LW_KILL_LAEUFE sets the number of kills (default 3, for CI); the report's figures come from
// runs of 50 and more with `stress-ng --cpu 8` beside them.
#include "common/TempDataFolder.h"
#include "core/UDatabase2.h"
#include "core/UDatenPfade.h"
#include "core/UExtendedKonfig.h"
#include "core/ULkData.h"
#include "devices/URoundData.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QUuid>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// What the child tells: a lap queued (Art 1), a tick begun (2) or done (3), its session (4).
struct TKillMeldung
{
    qint32 Art = 0;
    qint32 Slot = 0;
    qint32 Wert = 0; // lap number, tick number or session id
    qint32 Frei = 0;
    qint64 ZeitNs = 0; // CLOCK_MONOTONIC, shared by both processes
};
static_assert(sizeof(TKillMeldung) == 24);

constexpr int kKillPipeFd = 3;
constexpr qint64 kTickMs = 200;

qint64 MonotonNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void Melde(qint32 art, qint32 slot, qint32 wert)
{
    TKillMeldung m{art, slot, wert, 0, MonotonNs()};
    // One write of less than PIPE_BUF bytes is atomic.
    [[maybe_unused]] const ssize_t n = ::write(kKillPipeFd, &m, sizeof m);
}

} // namespace

// The child: runs until it is killed. Started by the test below only.
TEST(RoundDataKill, DISABLED_ChildWritesLapsUntilKilled)
{
    const QString programm = qEnvironmentVariable("LW_KILL_PROGRAMMPFAD");
    ASSERT_FALSE(programm.isEmpty());
    const TDatenPfadErgebnis pfade = ErmittleDatenPfade(programm);
    ASSERT_TRUE(pfade.Fehler.isEmpty()) << pfade.Fehler.toStdString();
    ErzeugeDataModul2();
    DataModul2->Einstellungen = pfade.Pfade.Datenbank;
    DataModul2->DatenPfad = pfade.Pfade.DatenPfad;
    ASSERT_TRUE(DataModul2->Verbinden());
    ErzeugeLkData();
    ErzeugeExtendedKonfig();
    ErzeugeRoundDataHelper();
    TimerData->CountOfSlots = 8;
    for (int s = 1; s <= 8; ++s) {
        FahrerData[s].FahrerName = QStringLiteral("F%1").arg(s);
        FahrzeugData[s].FahrzeugName = QStringLiteral("W%1").arg(s);
    }
    ASSERT_TRUE(RoundDataHelper->NeueSession(rdRennen, QStringLiteral("Bahn"), false));
    Melde(4, 0, RoundDataHelper->SessionID());

    // The box: each car passes every 30 to 200 ms.
    std::atomic<bool> ende{false};
    std::thread box([&ende] {
        std::vector<qint64> naechste(9, 0);
        std::vector<qint32> runden(9, 0);
        QRandomGenerator zufall(static_cast<quint32>(::getpid()));
        const qint64 start = MonotonNs() / 1000000;
        for (int s = 1; s <= 8; ++s)
            naechste[size_t(s)] = start + zufall.bounded(30, 200);
        while (!ende.load()) {
            const qint64 jetzt = MonotonNs() / 1000000;
            for (int s = 1; s <= 8; ++s) {
                if (naechste[size_t(s)] > jetzt)
                    continue;
                qint32 runde = 0;
                {
                    std::lock_guard sperre(*RealTimeCriticalSection);
                    tSlotData& slot = TimerData->Slot[s];
                    slot.SlotID = s;
                    runde = ++runden[size_t(s)];
                    slot.Runde = runde;
                    slot.Rundenzeit = qint32(jetzt - (naechste[size_t(s)] - 200));
                    TimerData->RennUhr = qint32(jetzt - start);
                    RoundDataHelper->NeueRunde(s);
                }
                Melde(1, s, runde);
                naechste[size_t(s)] = jetzt + zufall.bounded(30, 200);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });

    qint32 tick = 0;
    QTimer takt;
    QObject::connect(&takt, &QTimer::timeout, [&tick] {
        ++tick;
        Melde(2, 0, tick);
        RoundDataHelper->SchreibeRunden();
        Melde(3, 0, tick);
    });
    takt.start(int(kTickMs));
    QTimer::singleShot(60000, [] { QCoreApplication::exit(0); }); // never outlive the parent
    QCoreApplication::exec();
    ende = true;
    box.join();
}

namespace {

struct TKillLauf
{
    int Runden = 0;            // laps the child queued
    int Verloren = 0;          // of them not in the database
    int VerlorenAlt = 0;       // of those, taken by a tick that completed: must stay 0
    int VerlorenUeberTick = 0; // lost laps queued more than one tick (200 ms) before the kill
    qint64 AeltesteVerloreneMs = 0;
    QString Integritaet;
    bool ReihenfolgeOk = true;
};

// Starts the child on `programm`, kills it after `killNachMs` and reads what it told.
bool LaufeUndToete(const QString& programm, int killNachMs, std::vector<TKillMeldung>& meldungen,
                   qint64& killNs)
{
    int rohr[2];
    if (::pipe(rohr) != 0)
        return false;
    const QByteArray exe = QFile::encodeName(QCoreApplication::applicationFilePath());
    const QByteArray umgebung = "LW_KILL_PROGRAMMPFAD=" + QFile::encodeName(programm);
    const pid_t kind = ::fork();
    if (kind == 0) {
        ::dup2(rohr[1], kKillPipeFd);
        ::close(rohr[0]);
        if (rohr[1] != kKillPipeFd)
            ::close(rohr[1]);
        ::putenv(const_cast<char*>(umgebung.constData()));
        ::execl(exe.constData(), exe.constData(),
                "--gtest_filter=RoundDataKill.DISABLED_ChildWritesLapsUntilKilled",
                "--gtest_also_run_disabled_tests", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(rohr[1]);
    if (kind < 0) {
        ::close(rohr[0]);
        return false;
    }
    const auto lies = [&](int wartenMs) {
        pollfd p{rohr[0], POLLIN, 0};
        if (::poll(&p, 1, wartenMs) <= 0)
            return false;
        TKillMeldung m;
        if (::read(rohr[0], &m, sizeof m) != ssize_t(sizeof m))
            return false;
        meldungen.push_back(m);
        return true;
    };
    // The clock starts with the first completed tick (the child's start-up is not measured).
    qint64 ersterTick = 0;
    const qint64 frist = MonotonNs() + 30000ll * 1000000;
    while (ersterTick == 0 && MonotonNs() < frist)
        if (lies(100) && meldungen.back().Art == 3)
            ersterTick = meldungen.back().ZeitNs;
    if (ersterTick == 0) {
        ::kill(kind, SIGKILL);
        ::waitpid(kind, nullptr, 0);
        ::close(rohr[0]);
        return false;
    }
    const qint64 killUm = ersterTick + qint64(killNachMs) * 1000000;
    while (MonotonNs() < killUm)
        lies(int(std::max<qint64>(1, (killUm - MonotonNs()) / 1000000)));
    killNs = MonotonNs();
    ::kill(kind, SIGKILL);
    ::waitpid(kind, nullptr, 0);
    while (lies(0)) {
    }
    ::close(rohr[0]);
    return true;
}

TKillLauf PruefeLauf(const QString& statistikDatei, const std::vector<TKillMeldung>& meldungen,
                     qint64 killNs)
{
    TKillLauf lauf;
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(statistikDatei);
        if (db.open()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("PRAGMA integrity_check"));
            while (q.next())
                lauf.Integritaet += q.value(0).toString();
            qint32 session = -1;
            for (const TKillMeldung& m : meldungen)
                if (m.Art == 4)
                    session = m.Wert;
            // The rows of the session: (driver, lap) present, each driver's laps in order.
            QHash<QString, int> letzte;
            QSet<QPair<int, int>> da;
            q.prepare(QStringLiteral("Select Fahrer, Runden from EinzelRunden where DEF_ID=:ID "
                                     "order by ID"));
            q.bindValue(QStringLiteral(":ID"), session);
            q.exec();
            while (q.next()) {
                const QString fahrer = q.value(0).toString();
                const int runde = q.value(1).toInt();
                if (runde != letzte.value(fahrer) + 1)
                    lauf.ReihenfolgeOk = false;
                letzte[fahrer] = runde;
                da.insert({fahrer.mid(1).toInt(), runde});
            }
            // Laps queued before the last completed tick began were taken by a completed tick.
            qint64 letzterFertigerTickBeginn = 0;
            QHash<int, qint64> tickBeginn;
            for (const TKillMeldung& m : meldungen) {
                if (m.Art == 2)
                    tickBeginn[m.Wert] = m.ZeitNs;
                else if (m.Art == 3)
                    letzterFertigerTickBeginn = tickBeginn.value(m.Wert);
            }
            for (const TKillMeldung& m : meldungen) {
                if (m.Art != 1)
                    continue;
                ++lauf.Runden;
                if (da.contains({m.Slot, m.Wert}))
                    continue;
                ++lauf.Verloren;
                const qint64 alterMs = (killNs - m.ZeitNs) / 1000000;
                lauf.AeltesteVerloreneMs = std::max(lauf.AeltesteVerloreneMs, alterMs);
                if (alterMs > kTickMs)
                    ++lauf.VerlorenUeberTick;
                if (m.ZeitNs < letzterFertigerTickBeginn)
                    ++lauf.VerlorenAlt;
            }
        } else {
            lauf.Integritaet = QStringLiteral("nicht zu öffnen");
        }
    }
    QSqlDatabase::removeDatabase(name);
    return lauf;
}

} // namespace

TEST(RoundDataKill, NoLapOfACompletedTickIsLostOnKillAndTheDatabaseStaysWhole)
{
    const int laeufe = qEnvironmentVariableIsSet("LW_KILL_LAEUFE")
                           ? std::max(1, qEnvironmentVariableIntValue("LW_KILL_LAEUFE"))
                           : 3;
    TTempDataFolder ordner;
    ASSERT_TRUE(ordner.IstBereit()) << ordner.Fehler().toStdString();
    QRandomGenerator zufall(20261215);
    int runden = 0, verloren = 0, ueberTick = 0;
    qint64 aelteste = 0;
    for (int i = 1; i <= laeufe; ++i) {
        std::vector<TKillMeldung> meldungen;
        qint64 killNs = 0;
        const int nachMs = zufall.bounded(300, 3000);
        ASSERT_TRUE(LaufeUndToete(ordner.ProgrammPfad(), nachMs, meldungen, killNs))
            << "run " << i << ": the child did not start writing";
        const TKillLauf lauf = PruefeLauf(ordner.StatistikDatei(), meldungen, killNs);
        std::printf("[ Lauf %2d ] Kill nach %4d ms: %4d Runden, %2d verloren (%d älter als ein "
                    "Tick von 200 ms, die älteste %lld ms), integrity_check %s\n",
                    i, nachMs, lauf.Runden, lauf.Verloren, lauf.VerlorenUeberTick,
                    static_cast<long long>(lauf.AeltesteVerloreneMs), qPrintable(lauf.Integritaet));
        EXPECT_EQ(lauf.Integritaet, QStringLiteral("ok")) << "run " << i;
        EXPECT_EQ(lauf.VerlorenAlt, 0) << "run " << i << ": laps of a completed tick lost";
        EXPECT_TRUE(lauf.ReihenfolgeOk) << "run " << i << ": rows out of lap order";
        EXPECT_GT(lauf.Runden, 0) << "run " << i;
        runden += lauf.Runden;
        verloren += lauf.Verloren;
        ueberTick += lauf.VerlorenUeberTick;
        aelteste = std::max(aelteste, lauf.AeltesteVerloreneMs);
    }
    std::printf("[ Summe   ] %d Kills, %d Runden, %d verloren, davon %d älter als ein Tick; "
                "älteste verlorene %lld ms\n",
                laeufe, runden, verloren, ueberTick, static_cast<long long>(aelteste));
}
