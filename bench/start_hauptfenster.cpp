// The program's start up to the main window shown, as the entry point runs it (service objects,
// message boxes, the main window with its start-up sequence, the export window, the property
// editor and the race-screen chooser), over the data folder that the program folder in
// LW_BENCH_PROGRAMMPFAD names with its "ExtendedKonfig.xml", or over a freshly installed empty
// one of its own (the program would take its own folder; the splash window is left out, it
// only shows the folders). The benchmark runs once
// and the process ends as soon as the main window is exposed, so the process as a whole
// measures launch to main window; the figure printed is the part inside main().
//
// A big club's data folder for it: bench/erzeuge_grosser_verein.py.
//
//   export QT_QPA_PLATFORM=offscreen LW_BENCH_PROGRAMMPFAD=/tmp/verein/Programm
//   build/bench_start_hauptfenster
#include "LeererDatenOrdner.h"
#include "ProgrammStart.h"
#include "core/UCrashHandler.h"
#include "core/ui/ULwAnwendung.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

QString g_ProgrammPfad;

void BM_StartBisHauptfenster(benchmark::State& state)
{
    for (auto _ : state) {
        auto fenster = std::make_unique<TProgrammFenster>(g_ProgrammPfad);
        if (!fenster->Fehler.isEmpty()) {
            state.SkipWithError(qPrintable(fenster->Fehler));
            return;
        }
        state.PauseTiming();
        fenster.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartBisHauptfenster)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    TLwAnwendung app(argc, argv);
    g_ProgrammPfad = qEnvironmentVariable("LW_BENCH_PROGRAMMPFAD");
    // Without a folder given: a freshly installed, empty data folder of its own.
    QTemporaryDir eigener;
    if (g_ProgrammPfad.isEmpty()) {
        g_ProgrammPfad = eigener.filePath(QStringLiteral("Programm"));
        if (!LegeLeerenDatenOrdnerAn(g_ProgrammPfad))
            return 2;
    }
    InstalliereCrashHandler();
    const TProgrammDienste dienste;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
