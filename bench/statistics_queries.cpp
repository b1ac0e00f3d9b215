// Cost of the single-lap and race-result pages' statements on the window thread, on the
// generated statistics database (StatistikDatenbank.h: 1,000,000 lap rows in 5,000 sessions,
// 100,000 result rows, plus one session of 2,000 laps written here) and, for the ratio, on an
// empty one, each in SQLite and on a MariaDB server:
//
// - LapTree/db:<d>/mariadb:<m>: the race days and sessions with laps of the race page, all
//   tracks; on the generated database the counter fill_s gives the time it took to generate;
// - LapSession/...: the 2,000-lap session read back and made into the lap list;
// - ResultTree/...: the save tree of the race results, every month;
// - SummedMonth/...: the race results summed over one month's saves.
//
// <d> is 1 for the generated database, 0 for the empty one; <m> is 1 for MariaDB (a private
// server of the tests' kind, skipped where mariadbd is not installed), 0 for SQLite. The budgets
// are 200 ms for the trees and a summed month, 100 ms for the session; the time is the mean once
// the database is warm.
#include "StatistikDatenbank.h"
#include "common/MariaDbServer.h"
#include "core/UDatabase2.h"
#include "core/ULkData.h"
#include "devices/URoundData.h"
#include "statistics/UStatistikEinzelrunden.h"
#include "statistics/UStatistikRennergebnisse.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace statistik_bench;

// Today as the results tree sees it: every generated save lies in 2023, so each falls in a
// month group.
const QDate kHeute(2024, 1, 15);

// One race session of 2,000 laps through the lap writer, in one transaction; its ID, -1 when
// writing failed.
qint64 SchreibeLangeSitzung()
{
    TRoundDataHelper runden;
    TTransaktion t(DataModul2->ZConnectionStat());
    if (!t.Begonnen() || !runden.NeueSession(rdRennen, Rennbahn(3), false))
        return -1;
    for (int n = 0; n < 2000; ++n) {
        TRoundData r;
        r.Slot = r.SlotID = n % 8 + 1;
        r.Rundenzeit = 7000 + n % 900;
        r.Runde = n / 8;
        r.Fahrer = Fahrer(n);
        r.Fahrzeug = Auto(n);
        if (!runden.SchreibeRunde(r.Slot, r))
            return -1;
    }
    return t.Commit() ? runden.SessionID() : -1;
}

struct tDatenbank
{
    std::unique_ptr<TMariaDbServer> Server;
    std::unique_ptr<TDataModul2> Modul; // closes its connections before the server stops
    QTemporaryDir Ordner;
    qint64 LangeSitzung = -1;
    double FuellSekunden = 0;
    QString Fehler; // why the database could not be made
};

// The databases by kind and content, made at the first benchmark that asks; freed at the end.
tDatenbank* g_Datenbank[2][2] = {};

// Makes one database: on MariaDB its own server, started as the tests start theirs and given
// the server's default buffer pool (the tests start it with a small one).
void LegeAn(tDatenbank& db, bool mariaDb, bool gefuellt)
{
    TDatenbankEinstellungen einstellungen;
    if (mariaDb) {
        if (!TMariaDbServer::Verfuegbar(&db.Fehler))
            return;
        db.Server = std::make_unique<TMariaDbServer>();
        if (!db.Server->Start(&db.Fehler) ||
            !db.Server->AlsRoot(QStringLiteral("SET GLOBAL innodb_buffer_pool_size=134217728"),
                                &db.Fehler))
            return;
        einstellungen = db.Server->Einstellungen();
    }
    db.Modul = std::make_unique<TDataModul2>();
    QElapsedTimer uhr;
    uhr.start();
    if (!LegeDatenbankenAn(*db.Modul, db.Ordner.path() + QStringLiteral("/"), gefuellt,
                           mariaDb ? &einstellungen : nullptr)) {
        db.Fehler = QStringLiteral("the database could not be made");
        return;
    }
    db.FuellSekunden = double(uhr.nsecsElapsed()) / 1e9;
    if (!gefuellt)
        return;
    DataModul2 = db.Modul.get();
    db.LangeSitzung = SchreibeLangeSitzung();
    if (db.LangeSitzung < 0)
        db.Fehler = QStringLiteral("the 2,000-lap session could not be written");
}

// The database of the benchmark's arguments (db, mariadb), DataModul2 pointed at it; null
// after the run was marked skipped with the reason.
const tDatenbank* Datenbank(benchmark::State& state)
{
    const bool gefuellt = state.range(0) != 0;
    const bool mariaDb = state.range(1) != 0;
    tDatenbank*& db = g_Datenbank[mariaDb][gefuellt];
    if (!db) {
        static const bool lkData = (ErzeugeLkData(), true);
        Q_UNUSED(lkData);
        db = new tDatenbank;
        LegeAn(*db, mariaDb, gefuellt);
    }
    if (!db->Fehler.isEmpty()) {
        state.SkipWithError(qPrintable(db->Fehler));
        return nullptr;
    }
    DataModul2 = db->Modul.get();
    return db;
}

void LapTree(benchmark::State& state)
{
    const tDatenbank* db = Datenbank(state);
    if (!db)
        return;
    size_t tage = 0;
    for (auto _ : state) {
        std::vector<TEinzelrundenTag> baum;
        if (!LeseEinzelrundenTage(33, QStringLiteral(" "), baum))
            state.SkipWithError("statement refused");
        tage = baum.size();
    }
    state.counters["days"] = double(tage);
    if (state.range(0) != 0)
        state.counters["fill_s"] = db->FuellSekunden;
}
BENCHMARK(LapTree)
    ->ArgsProduct({{1, 0}, {0, 1}})
    ->ArgNames({"db", "mariadb"})
    ->Unit(benchmark::kMillisecond);

void LapSession(benchmark::State& state)
{
    const tDatenbank* db = Datenbank(state);
    if (!db)
        return;
    size_t zeilen = 0;
    for (auto _ : state) {
        std::vector<TRoundData> runden;
        if (!LeseEinzelrunden(db->LangeSitzung, runden))
            state.SkipWithError("statement refused");
        zeilen = EinzelrundenListe(runden, false, true).Zeilen.size();
    }
    state.counters["laps"] = double(zeilen);
}
BENCHMARK(LapSession)
    ->ArgsProduct({{1, 0}, {0, 1}})
    ->ArgNames({"db", "mariadb"})
    ->Unit(benchmark::kMillisecond);

void ResultTree(benchmark::State& state)
{
    if (!Datenbank(state))
        return;
    size_t gruppen = 0;
    for (auto _ : state) {
        std::vector<TErgebnisGruppe> baum;
        if (!LeseErgebnisBaum(43, QStringLiteral(" "), kHeute, baum))
            state.SkipWithError("statement refused");
        gruppen = baum.size();
    }
    state.counters["groups"] = double(gruppen);
}
BENCHMARK(ResultTree)
    ->ArgsProduct({{1, 0}, {0, 1}})
    ->ArgNames({"db", "mariadb"})
    ->Unit(benchmark::kMillisecond);

void SummedMonth(benchmark::State& state)
{
    if (!Datenbank(state))
        return;
    std::vector<TErgebnisGruppe> baum;
    LeseErgebnisBaum(46, QStringLiteral(" "), kHeute, baum);
    QList<qint64> saves;
    if (!baum.empty())
        for (const TErgebnisSpeicherung& s : baum.front().Speicherungen)
            saves << s.MasterID;
    size_t zeilen = 0;
    for (auto _ : state) {
        TStatistikListe liste;
        if (!LeseSummierteErgebnisse(46, QStringLiteral(" "), saves, true, liste))
            state.SkipWithError("statement refused");
        zeilen = liste.Zeilen.size();
    }
    state.counters["saves"] = double(saves.size());
    state.counters["rows"] = double(zeilen);
}
BENCHMARK(SummedMonth)
    ->ArgsProduct({{1, 0}, {0, 1}})
    ->ArgNames({"db", "mariadb"})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DataModul2 = nullptr;
    // The servers stop before the application ends.
    for (auto& art : g_Datenbank)
        for (tDatenbank*& db : art) {
            delete db;
            db = nullptr;
        }
    return 0;
}
