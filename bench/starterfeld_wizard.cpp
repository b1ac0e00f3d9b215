// The starting-field wizard of a big club on the window thread: the data folder of the program
// folder that LW_BENCH_PROGRAMMPFAD names, filled by bench/erzeuge_grosser_verein.py (10,000
// drivers and 10,000 cars, each with a picture of its own). Without it the benchmarks skip.
//
// - Open: the wizard made and shown with its driver and car picture lists, until painted;
// - Scroll: the driver list scrolled a page at a time, each page until its pictures have come
//   (the worker's time counted, as the user waits for it).
//
// The real time is the window thread's wall time, the CPU time its own processor time (the
// picture worker's not counted). The counters: rss_mb, the growth of the process's resident
// memory since before the first wizard; pictures, the pictures the driver list holds
// afterwards; items, the drivers listed.
//
//   LW_BENCH_PROGRAMMPFAD=/tmp/verein/Programm build/bench_starterfeld_wizard
#include "BenchSpeicher.h"
#include "GrosserVereinDienste.h"
#include "OeffneJedesMal.h"
#include "core/ULkTimerData.h"
#include "race/ui/FoStarterFeldWizard.h"
#include "race/ui/FrGrosseBilder.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QScrollBar>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

QString g_Fehler; // why the benchmarks skip
double g_RssVorher = 0;

std::unique_ptr<TFormStarterFeldWizard> OeffneWizard()
{
    auto w = std::make_unique<TFormStarterFeldWizard>(nullptr, nullptr);
    w->resize(1200, 800);
    w->show();
    QCoreApplication::processEvents();
    w->repaint();
    return w;
}

void Zaehler(benchmark::State& state, TFormStarterFeldWizard& w)
{
    state.counters["rss_mb"] = ProzessRssMB() - g_RssVorher;
    state.counters["pictures"] = w.FrameFahrer->GehalteneBilder();
    state.counters["items"] = w.FrameFahrer->lv->count();
}

void Open(benchmark::State& state)
{
    if (!g_Fehler.isEmpty()) {
        state.SkipWithError(qPrintable(g_Fehler));
        return;
    }
    const auto w = OeffneJedesMal<TFormStarterFeldWizard>(state, OeffneWizard);
    Zaehler(state, *w);
}

void Scroll(benchmark::State& state)
{
    if (!g_Fehler.isEmpty()) {
        state.SkipWithError(qPrintable(g_Fehler));
        return;
    }
    auto w = OeffneWizard();
    TFrameGrosseBilder& fahrer = *w->FrameFahrer;
    QScrollBar* leiste = fahrer.lv->verticalScrollBar();
    int seiten = 0;
    for (auto _ : state) {
        if (leiste->value() >= leiste->maximum())
            leiste->setValue(0);
        leiste->setValue(leiste->value() + leiste->pageStep());
        QCoreApplication::processEvents();
        w->repaint();
        const QDeadlineTimer frist(60000);
        while (!fahrer.SichtbareBilderDa() && !frist.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ++seiten;
    }
    state.counters["pages"] = seiten;
    Zaehler(state, *w);
}

BENCHMARK(Open)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Scroll)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const TGrosserVereinDienste dienste;
    g_Fehler = dienste.Fehler;
    if (TimerData) {
        // An analogue track of four lanes: four rows.
        TimerData->CountOfSlots = 4;
        for (int s = 1; s <= 4; ++s)
            TimerData->Spuren[s] = s;
    }
    g_RssVorher = ProzessRssMB();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
