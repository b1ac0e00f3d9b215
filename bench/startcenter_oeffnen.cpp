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
#include "core/LwGlobals.h"
#include "core/UDatenPfade.h"
#include "core/USystemVersion.h"
#include "core/ui/FMain.h"
#include "core/ui/MeldungsBoxen.h"
#include "core/ui/ULwAnwendung.h"
#include "datacenter/ui/FoFahrzeugDaten.h"
#include "devices/ui/FoUSBKonfigError.h"
#include "race/ui/FrAuswahlFahrer.h"
#include "race/ui/FrAuswahlOneFahrer.h"
#include "race/ui/FrRennen2.h"
#include "race/ui/FrStartCenter2.h"
#include "screens/ui/FoHoleNeuenScreen.h"
#include "screens/ui/FoPropertyEditor.h"
#include "scripting/ui/UScriptAnzeigeFenster.h"
#include "statistics/ui/FoExport.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <memory>
#include <unistd.h>

namespace {

QString g_ProgrammPfad;

double RssMB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> teile = statm.readAll().split(' ');
    return teile.size() > 1 ? teile.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / 1048576.0
                            : 0;
}

// The program's windows as the entry point makes them, the main window shown.
class TProgramm
{
public:
    QString Fehler;
    std::unique_ptr<TFormMain> Haupt;

    TProgramm()
    {
        if (g_ProgrammPfad.isEmpty()) {
            Fehler = QStringLiteral("LW_BENCH_PROGRAMMPFAD names no program folder of a big "
                                    "club (bench/erzeuge_grosser_verein.py)");
            return;
        }
        const TDatenPfadErgebnis pfade = ErmittleDatenPfade(g_ProgrammPfad);
        if (!pfade.Fehler.isEmpty()) {
            Fehler = pfade.Fehler;
            return;
        }
        UebernehmeDatenPfade(pfade.Pfade);
        Haupt = std::make_unique<TFormMain>();
        if (Haupt->ErzeugungAbgebrochen()) {
            Fehler = QStringLiteral("Start abgebrochen");
            return;
        }
        m_Export = std::make_unique<TFormExport>();
        FormExport = m_Export.get();
        m_Editor = std::make_unique<TFrmPropertyEditor>();
        FrmPropertyEditor = m_Editor.get();
        m_Screens = std::make_unique<TFormHoleNeuenScreen>();
        FormHoleNeuenScreen = m_Screens.get();
        Haupt->show();
        const QDeadlineTimer frist(60000);
        while (!(Haupt->windowHandle() && Haupt->windowHandle()->isExposed()) &&
               !frist.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        if (frist.hasExpired())
            Fehler = QStringLiteral("Hauptfenster nicht gezeigt");
    }
    ~TProgramm()
    {
        FormHoleNeuenScreen = nullptr;
        FrmPropertyEditor = nullptr;
        FormExport = nullptr;
        m_Screens.reset();
        m_Editor.reset();
        m_Export.reset();
        Haupt.reset();
    }
    TProgramm(const TProgramm&) = delete;
    TProgramm& operator=(const TProgramm&) = delete;

    // A click on "Start Center", until painted.
    void StartCenter()
    {
        Haupt->btnStartCenterClick();
        QCoreApplication::processEvents();
        Haupt->repaint();
    }
    int Namen() const
    {
        TFrameStartCenter2* center = Haupt->StartCenter();
        return center ? center->FrameRennen2->FrameAuswahlFahrer->Zeilen[1]->cbFahrer->count() : 0;
    }

private:
    std::unique_ptr<TFormExport> m_Export;
    std::unique_ptr<TFrmPropertyEditor> m_Editor;
    std::unique_ptr<TFormHoleNeuenScreen> m_Screens;
};

void First(benchmark::State& state)
{
    double wachstum = 0;
    int namen = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto programm = std::make_unique<TProgramm>();
        if (!programm->Fehler.isEmpty()) {
            state.SkipWithError(qPrintable(programm->Fehler));
            return;
        }
        const double vorher = RssMB();
        state.ResumeTiming();
        programm->StartCenter();
        state.PauseTiming();
        wachstum += RssMB() - vorher;
        namen = programm->Namen();
        programm.reset();
        state.ResumeTiming();
    }
    state.counters["rss_mb"] = benchmark::Counter(wachstum, benchmark::Counter::kAvgIterations);
    state.counters["names"] = namen;
}

void Again(benchmark::State& state)
{
    TProgramm programm;
    if (!programm.Fehler.isEmpty()) {
        state.SkipWithError(qPrintable(programm.Fehler));
        return;
    }
    programm.StartCenter();
    const double vorher = RssMB();
    for (auto _ : state) {
        state.PauseTiming();
        programm.Haupt->btnConfigCenterClick();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        programm.StartCenter();
    }
    state.counters["rss_mb"] = RssMB() - vorher;
    state.counters["names"] = programm.Namen();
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
    QApplication::setApplicationName(QString::fromLatin1(AnwendungsTitel));
    SetzeProgrammVersion();
    ErzeugeGlobals();
    InstalliereMeldungsBoxen();
    InstalliereScriptAnzeigeFenster();
    InstalliereKonfigFehlerDialog();
    InstalliereFahrzeugEditor();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    EntferneScriptAnzeigeFenster();
    EntferneMeldungsBoxen();
    FreigebeGlobals();
    return 0;
}
