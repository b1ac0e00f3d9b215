// The data centre's list of a big club on the window thread: the data folder of the program
// folder that LW_BENCH_PROGRAMMPFAD names, filled by bench/erzeuge_grosser_verein.py (10,000
// drivers and 10,000 cars, each with a picture of its own). Without it the benchmarks skip.
//
// - Open/view:<v>: the data centre made, shown and opened on "Fahrer" as the main window does
//   (LadeEinstellungen, ZeigeDataCenter), until painted;
// - Switch/view:<v>: a click on "Fahrzeuge" or, the next time, on "Fahrer", until painted;
// - Scroll/view:1: the tiles scrolled through a page at a time, each page until its tiles have
//   come (the worker's time counted, as the user waits for it).
//
// <v>: 1 "Miniatur Ansicht", 2 "Liste", 3 "Details". The real time is the window thread's
// wall time, the CPU time its own processor time (the tile worker's not counted). The counters:
// rss_mb, the growth of the process's resident memory since before the first frame; tiles, the
// tiles held afterwards; rows, the rows of the list.
//
//   bench/erzeuge_grosser_verein.py /tmp/verein/Daten   # after lapwerk-install-data
//   LW_BENCH_PROGRAMMPFAD=/tmp/verein/Programm build/bench_datacenter_liste
#include "BenchSpeicher.h"
#include "GrosserVereinDienste.h"
#include "OeffneJedesMal.h"
#include "core/URegHelper.h"
#include "datacenter/ui/FrControlCenter.h"
#include "datacenter/ui/ListenBildModell.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QListView>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

QString g_Fehler; // why the benchmarks skip

double g_RssVorher = 0;

void Male(QWidget& w)
{
    QCoreApplication::processEvents();
    w.repaint();
}

void SetzeAnsicht(int stil)
{
    RegSchreibeString(RegKeyEinstellungen, QStringLiteral("ControlCenterViewStyle0"),
                      QString::number(stil));
}

std::unique_ptr<TFrameControlCenter> OeffneDataCenter()
{
    auto c = std::make_unique<TFrameControlCenter>(nullptr);
    c->resize(1200, 800);
    c->LadeEinstellungen(0);
    c->show();
    c->ZeigeDataCenter();
    Male(*c);
    return c;
}

// A click on the node: it becomes the current one and the list is filled once.
void Waehle(TFrameControlCenter& c, int id)
{
    {
        const QSignalBlocker still(c.tv);
        c.tv->setCurrentItem(c.FindeNodeID(id));
    }
    c.tvClick();
    Male(c);
}

// Lets the tile worker deliver until the tiles in sight are held (or a minute passed).
void WarteAufKacheln(QListView& ansicht)
{
    const QDeadlineTimer frist(60000);
    while (!TListenBildModell::SichtbareKachelnDa(ansicht) && !frist.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void Zaehler(benchmark::State& state, TFrameControlCenter& c)
{
    state.counters["rss_mb"] = ProzessRssMB() - g_RssVorher;
    state.counters["tiles"] = c.GehalteneKacheln();
    state.counters["rows"] = c.lv->topLevelItemCount();
}

void Open(benchmark::State& state)
{
    if (!g_Fehler.isEmpty()) {
        state.SkipWithError(qPrintable(g_Fehler));
        return;
    }
    SetzeAnsicht(int(state.range(0)));
    const auto c = OeffneJedesMal<TFrameControlCenter>(state, OeffneDataCenter);
    Zaehler(state, *c);
}

void Switch(benchmark::State& state)
{
    if (!g_Fehler.isEmpty()) {
        state.SkipWithError(qPrintable(g_Fehler));
        return;
    }
    SetzeAnsicht(int(state.range(0)));
    auto c = OeffneDataCenter();
    int knoten = -2;
    for (auto _ : state) {
        Waehle(*c, knoten);
        knoten = knoten == -2 ? -1 : -2;
    }
    Zaehler(state, *c);
}

void Scroll(benchmark::State& state)
{
    if (!g_Fehler.isEmpty()) {
        state.SkipWithError(qPrintable(g_Fehler));
        return;
    }
    SetzeAnsicht(1);
    auto c = OeffneDataCenter();
    auto* ansicht = qobject_cast<QListView*>(c->Ansichten->currentWidget());
    QScrollBar* leiste = ansicht->verticalScrollBar();
    int seiten = 0;
    for (auto _ : state) {
        if (leiste->value() >= leiste->maximum())
            leiste->setValue(0);
        leiste->setValue(leiste->value() + leiste->pageStep());
        Male(*c);
        WarteAufKacheln(*ansicht);
        ++seiten;
    }
    state.counters["pages"] = seiten;
    Zaehler(state, *c);
}

BENCHMARK(Open)->ArgName("view")->DenseRange(1, 3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Switch)->ArgName("view")->DenseRange(1, 3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Scroll)->Arg(1)->ArgName("view")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const TGrosserVereinDienste dienste;
    g_Fehler = dienste.Fehler;
    g_RssVorher = ProzessRssMB();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
