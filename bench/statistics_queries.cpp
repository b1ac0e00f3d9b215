// Cost of the single-lap and race-result pages' statements on the window thread, on the
// generated statistics database (StatistikDatenbank.h: 1,000,000 lap rows in 5,000 sessions,
// 100,000 result rows, plus one session of 2,000 laps written here) and, for the ratio, on an
// empty one:
//
// - LapTree/<database>: the race days and sessions with laps of the race page, all tracks;
// - LapSession/<database>: the 2,000-lap session read back and made into the lap list;
// - ResultTree/<database>: the save tree of the race results, every month;
// - SummedMonth/<database>: the race results summed over one month's saves.
//
// <database> is 1 for the generated database, 0 for the empty one. The budgets are 200 ms for
// the trees and a summed month, 100 ms for the session; the time is the mean once the database
// is warm.
#include "StatistikDatenbank.h"
#include "core/UDatabase2.h"
#include "core/ULkData.h"
#include "devices/URoundData.h"
#include "statistics/UStatistikEinzelrunden.h"
#include "statistics/UStatistikRennergebnisse.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

using namespace statistik_bench;

// Today as the results tree sees it: every generated save lies in 2023, so each falls in a
// month group.
const QDate kHeute(2024, 1, 15);

// One race session of 2,000 laps through the lap writer; its ID, -1 when writing failed.
qint64 SchreibeLangeSitzung()
{
    TRoundDataHelper runden;
    if (!runden.NeueSession(rdRennen, Rennbahn(3), false))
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
    return runden.SessionID();
}

struct tDatenbank
{
    TDataModul2* Modul = nullptr;
    qint64 LangeSitzung = -1;
};

// The two databases, made at the first benchmark; DataModul2 is pointed at the one in use.
const tDatenbank* Datenbank(bool gefuellt)
{
    static tDatenbank leer, voll;
    static const bool bereit = [] {
        static QTemporaryDir ordnerLeer, ordnerVoll;
        leer.Modul = new TDataModul2;
        voll.Modul = new TDataModul2;
        ErzeugeLkData();
        if (!LegeDatenbankenAn(*leer.Modul, ordnerLeer.path() + QStringLiteral("/"), false) ||
            !LegeDatenbankenAn(*voll.Modul, ordnerVoll.path() + QStringLiteral("/"), true))
            return false;
        DataModul2 = voll.Modul;
        voll.LangeSitzung = SchreibeLangeSitzung();
        return voll.LangeSitzung >= 0;
    }();
    if (!bereit)
        return nullptr;
    const tDatenbank* db = gefuellt ? &voll : &leer;
    DataModul2 = db->Modul;
    return db;
}

void LapTree(benchmark::State& state)
{
    if (!Datenbank(state.range(0) != 0)) {
        state.SkipWithError("no statistics database");
        return;
    }
    size_t tage = 0;
    for (auto _ : state) {
        std::vector<TEinzelrundenTag> baum;
        if (!LeseEinzelrundenTage(33, QStringLiteral(" "), baum))
            state.SkipWithError("statement refused");
        tage = baum.size();
    }
    state.counters["days"] = double(tage);
}
BENCHMARK(LapTree)->Arg(1)->Arg(0)->ArgName("db")->Unit(benchmark::kMillisecond);

void LapSession(benchmark::State& state)
{
    const tDatenbank* db = Datenbank(state.range(0) != 0);
    if (!db) {
        state.SkipWithError("no statistics database");
        return;
    }
    size_t zeilen = 0;
    for (auto _ : state) {
        std::vector<TRoundData> runden;
        if (!LeseEinzelrunden(db->LangeSitzung, runden))
            state.SkipWithError("statement refused");
        zeilen = EinzelrundenListe(runden, false, true).Zeilen.size();
    }
    state.counters["laps"] = double(zeilen);
}
BENCHMARK(LapSession)->Arg(1)->Arg(0)->ArgName("db")->Unit(benchmark::kMillisecond);

void ResultTree(benchmark::State& state)
{
    if (!Datenbank(state.range(0) != 0)) {
        state.SkipWithError("no statistics database");
        return;
    }
    size_t gruppen = 0;
    for (auto _ : state) {
        std::vector<TErgebnisGruppe> baum;
        if (!LeseErgebnisBaum(43, QStringLiteral(" "), kHeute, baum))
            state.SkipWithError("statement refused");
        gruppen = baum.size();
    }
    state.counters["groups"] = double(gruppen);
}
BENCHMARK(ResultTree)->Arg(1)->Arg(0)->ArgName("db")->Unit(benchmark::kMillisecond);

void SummedMonth(benchmark::State& state)
{
    if (!Datenbank(state.range(0) != 0)) {
        state.SkipWithError("no statistics database");
        return;
    }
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
BENCHMARK(SummedMonth)->Arg(1)->Arg(0)->ArgName("db")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DataModul2 = nullptr;
    return 0;
}
