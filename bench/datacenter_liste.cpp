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
#include "core/Meldungen.h"
#include "core/UDatabase2.h"
#include "core/UDatenPfade.h"
#include "core/UExtendedKonfig.h"
#include "core/ULkData.h"
#include "core/ULogFileHelper.h"
#include "core/URegHelper.h"
#include "core/UXMLWriter.h"
#include "core/ui/FMainSymbole.h"
#include "datacenter/ui/FrControlCenter.h"
#include "datacenter/ui/ListenBildModell.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QListView>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include <memory>
#include <unistd.h>

namespace {

QString g_Fehler; // why the benchmarks skip

double RssMB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> teile = statm.readAll().split(' ');
    return teile.size() > 1 ? teile.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / 1048576.0
                            : 0;
}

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
    state.counters["rss_mb"] = RssMB() - g_RssVorher;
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
    std::unique_ptr<TFrameControlCenter> c;
    for (auto _ : state) {
        state.PauseTiming();
        c.reset();
        state.ResumeTiming();
        c = OeffneDataCenter();
    }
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
    QTemporaryDir einstellungen;
    InstalliereMeldungsAnzeige(nullptr);
    ErzeugeLogFileHelper();
    ErzeugeRegHelper(einstellungen.filePath(QStringLiteral("registry.ini")));
    ErzeugeLkData();
    ErzeugeXMLWriter();
    ErzeugeExtendedKonfig();
    ErzeugeDataModul2();
    LadeSymbole();
    const QString programm = qEnvironmentVariable("LW_BENCH_PROGRAMMPFAD");
    if (programm.isEmpty()) {
        g_Fehler = QStringLiteral("LW_BENCH_PROGRAMMPFAD names no program folder of a big club "
                                  "(bench/erzeuge_grosser_verein.py)");
    } else {
        const TDatenPfadErgebnis pfade = ErmittleDatenPfade(programm);
        if (!pfade.Fehler.isEmpty()) {
            g_Fehler = pfade.Fehler;
        } else {
            UebernehmeDatenPfade(pfade.Pfade);
            if (!DataModul2->Verbinden())
                g_Fehler = DataModul2->LetzterFehler();
        }
    }
    g_RssVorher = RssMB();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    FreigebeDataModul2();
    FreigebeExtendedKonfig();
    FreigebeXMLWriter();
    FreigebeLkData();
    FreigebeRegHelper();
    FreigebeLogFileHelper();
    return 0;
}
