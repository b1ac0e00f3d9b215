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
#include "core/LwGlobals.h"
#include "core/UCrashHandler.h"
#include "core/UDatabase2.h"
#include "core/UDatabase2Schema.h"
#include "core/UDatenInstallation.h"
#include "core/UDatenPfade.h"
#include "core/ULkData.h"
#include "core/USystemVersion.h"
#include "core/ui/FMain.h"
#include "core/ui/MeldungsBoxen.h"
#include "core/ui/ULwAnwendung.h"
#include "datacenter/ui/FoFahrzeugDaten.h"
#include "devices/ui/FoUSBKonfigError.h"
#include "screens/ui/FoHoleNeuenScreen.h"
#include "screens/ui/FoPropertyEditor.h"
#include "scripting/ui/UScriptAnzeigeFenster.h"
#include "statistics/ui/FoExport.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

QString g_ProgrammPfad;

void BM_StartBisHauptfenster(benchmark::State& state)
{
    for (auto _ : state) {
        const TDatenPfadErgebnis pfade = ErmittleDatenPfade(g_ProgrammPfad);
        if (!pfade.Fehler.isEmpty()) {
            state.SkipWithError(qPrintable(pfade.Fehler));
            return;
        }
        UebernehmeDatenPfade(pfade.Pfade);
        auto hauptFenster = std::make_unique<TFormMain>();
        if (hauptFenster->ErzeugungAbgebrochen()) {
            state.SkipWithError("Start abgebrochen");
            return;
        }
        auto exportFenster = std::make_unique<TFormExport>();
        FormExport = exportFenster.get();
        auto propertyEditor = std::make_unique<TFrmPropertyEditor>();
        FrmPropertyEditor = propertyEditor.get();
        auto screenAuswahl = std::make_unique<TFormHoleNeuenScreen>();
        FormHoleNeuenScreen = screenAuswahl.get();
        hauptFenster->show();
        const QDeadlineTimer frist(60000);
        while (!(hauptFenster->windowHandle() && hauptFenster->windowHandle()->isExposed()) &&
               !frist.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        if (frist.hasExpired())
            state.SkipWithError("Hauptfenster nicht gezeigt");
        state.PauseTiming();
        FormHoleNeuenScreen = nullptr;
        FrmPropertyEditor = nullptr;
        FormExport = nullptr;
        screenAuswahl.reset();
        propertyEditor.reset();
        exportFenster.reset();
        hauptFenster.reset();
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
