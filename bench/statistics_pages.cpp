// Cost of filling a statistics page on the window thread, on the generated statistics database
// (StatistikDatenbank.h: 1,000,000 lap rows, 100,000 results, 20,000 lap records on 20 tracks)
// and, for the ratio, on an empty one:
//
// - RecordPage/<kind>/<tracks>/<database>: a record page of kind 1 to 4 made for one track
//   (tracks 1) or all tracks (0): the statement, the rows put into the list and sorted;
// - CountersPage/<database>: the all-time counters page of the drivers.
//
// <database> is 1 for the generated database, 0 for the empty one. The window-thread budget of
// each is 200 ms; the time is the mean per page once the database is warm. The first page after
// the database was generated (cold page cache, fresh heap) is made before the timing and given
// as the counter first_ms.
#include "StatistikDatenbank.h"
#include "core/UDatabase2.h"
#include "core/ULkData.h"
#include "statistics/ui/FrStatistikEwigeZaehler.h"
#include "statistics/ui/FrStatistikRundenRekorde.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>
#include <benchmark/benchmark.h>

namespace {

using namespace statistik_bench;

// The two data modules, made at the first benchmark; DataModul2 is pointed at the one a
// benchmark uses.
TDataModul2* Modul(bool gefuellt)
{
    static TDataModul2* leer = nullptr;
    static TDataModul2* voll = nullptr;
    static const bool bereit = [] {
        static QTemporaryDir ordnerLeer, ordnerVoll;
        leer = new TDataModul2;
        voll = new TDataModul2;
        ErzeugeLkData();
        return LegeDatenbankenAn(*leer, ordnerLeer.path() + QStringLiteral("/"), false) &&
               LegeDatenbankenAn(*voll, ordnerVoll.path() + QStringLiteral("/"), true);
    }();
    if (!bereit)
        return nullptr;
    DataModul2 = gefuellt ? voll : leer;
    return DataModul2;
}

QWidget& Panel()
{
    static QWidget panel;
    if (!panel.layout())
        panel.setLayout(new QVBoxLayout);
    return panel;
}

void RecordPage(benchmark::State& state)
{
    if (!Modul(state.range(2) != 0)) {
        state.SkipWithError("no statistics database");
        return;
    }
    const int art = int(state.range(0));
    const QString bahn = state.range(1) != 0 ? Rennbahn(3) : QStringLiteral(" ");
    QElapsedTimer uhr;
    uhr.start();
    {
        TFrameStatistikRundenRekorde erste(&Panel(), bahn, art, QStringLiteral("Rekorde"));
    }
    state.counters["first_ms"] = double(uhr.nsecsElapsed()) / 1e6;
    qint64 zeilen = 0;
    for (auto _ : state) {
        TFrameStatistikRundenRekorde seite(&Panel(), bahn, art, QStringLiteral("Rekorde"));
        zeilen = seite.AnzahlZeilen();
    }
    state.counters["rows"] = double(zeilen);
}
BENCHMARK(RecordPage)
    ->ArgsProduct({{1, 2, 3, 4}, {1, 0}, {1, 0}})
    ->ArgNames({"kind", "track", "db"})
    ->Unit(benchmark::kMillisecond);

void CountersPage(benchmark::State& state)
{
    if (!Modul(state.range(0) != 0)) {
        state.SkipWithError("no statistics database");
        return;
    }
    qint64 zeilen = 0;
    for (auto _ : state) {
        TFrameStatistikEwigeZaehler seite(&Panel(), QStringLiteral(" "), 21,
                                          QStringLiteral("Ewige Zähler: Fahrer"));
        zeilen = seite.AnzahlZeilen();
    }
    state.counters["rows"] = double(zeilen);
}
BENCHMARK(CountersPage)->Arg(1)->Arg(0)->ArgName("db")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DataModul2 = nullptr;
    return 0;
}
