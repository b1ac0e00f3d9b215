// The start centre of a big club on the window thread: the program started as the entry point
// starts it (bench_start_hauptfenster), over the data folder of the program folder that
// LW_BENCH_PROGRAMMPFAD names, filled by bench/erzeuge_grosser_verein.py (10,000 drivers and
// 10,000 cars, each with a picture of its own). Without it the benchmarks skip.
//
// - First: the first click on "Start Center" of a freshly started program (the centre loads its
//   values and fills its driver and car boxes), until painted;
// - Again: a click on "Config Center" (not timed), then on "Start Center", until painted.
//
// The real time is the window thread's wall time, the CPU time its own processor time (the
// picture worker's not counted). The counters: rss_mb, the growth of the process's resident
// memory over the timed clicks (First: per opening); names, the names each driver box offers.
//
//   bench/erzeuge_grosser_verein.py /tmp/verein/Daten   # after lapwerk-install-data
//   LW_BENCH_PROGRAMMPFAD=/tmp/verein/Programm build/bench_startcenter_oeffnen
#include "BenchSpeicher.h"
#include "ProgrammStart.h"
#include "core/ui/ULwAnwendung.h"
#include "race/ui/FrAuswahlFahrer.h"
#include "race/ui/FrAuswahlOneFahrer.h"
#include "race/ui/FrRennen2.h"
#include "race/ui/FrStartCenter2.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QString g_ProgrammPfad;
const char* const OhneVerein =
    "LW_BENCH_PROGRAMMPFAD names no program folder of a big club (bench/erzeuge_grosser_verein.py)";

// The program started with its main window shown; Fehler says why not.
std::unique_ptr<TProgrammFenster> Starte()
{
    return std::make_unique<TProgrammFenster>(g_ProgrammPfad);
}

// A click on "Start Center", until painted.
void StartCenter(TProgrammFenster& programm)
{
    programm.Haupt->btnStartCenterClick();
    QCoreApplication::processEvents();
    programm.Haupt->repaint();
}

// The names the first row's driver box offers.
int Namen(const TProgrammFenster& programm)
{
    const TFrameStartCenter2* center = programm.Haupt->StartCenter();
    return center ? center->FrameRennen2->FrameAuswahlFahrer->Zeilen[1]->cbFahrer->count() : 0;
}

void First(benchmark::State& state)
{
    if (g_ProgrammPfad.isEmpty()) {
        state.SkipWithError(OhneVerein);
        return;
    }
    double wachstum = 0;
    int namen = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto programm = Starte();
        if (!programm->Fehler.isEmpty()) {
            state.SkipWithError(qPrintable(programm->Fehler));
            return;
        }
        const double vorher = ProzessRssMB();
        state.ResumeTiming();
        StartCenter(*programm);
        state.PauseTiming();
        wachstum += ProzessRssMB() - vorher;
        namen = Namen(*programm);
        programm.reset();
        state.ResumeTiming();
    }
    state.counters["rss_mb"] = benchmark::Counter(wachstum, benchmark::Counter::kAvgIterations);
    state.counters["names"] = namen;
}

void Again(benchmark::State& state)
{
    if (g_ProgrammPfad.isEmpty()) {
        state.SkipWithError(OhneVerein);
        return;
    }
    const auto programm = Starte();
    if (!programm->Fehler.isEmpty()) {
        state.SkipWithError(qPrintable(programm->Fehler));
        return;
    }
    StartCenter(*programm);
    const double vorher = ProzessRssMB();
    for (auto _ : state) {
        state.PauseTiming();
        programm->Haupt->btnConfigCenterClick();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        StartCenter(*programm);
    }
    state.counters["rss_mb"] = ProzessRssMB() - vorher;
    state.counters["names"] = Namen(*programm);
}

// Each first opening starts the program anew (not timed): a few of them say enough.
BENCHMARK(First)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Again)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TLwAnwendung app(argc, argv);
    g_ProgrammPfad = qEnvironmentVariable("LW_BENCH_PROGRAMMPFAD");
    const TProgrammDienste dienste;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
