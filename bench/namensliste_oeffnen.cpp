// Opening the drop-down list of a driver or car box (TLwPictureComboBox) of many names, as the
// start centre's rows hold a big club's drivers: showPopup until the list is shown, then closed
// again. The list opens eight entries high (the rows' visible count), so opening it does not
// grow with the names: 0.07 to 0.09 ms for 100 to 100,000 names. Opened over the box as high as
// the screen, as the style did before the box kept to its visible count, every name was walked
// to lay the list out: 0.7 ms for 100 names, 67 ms for 10,000, 705 ms for 100,000 (measured
// 2026-12-17 on the shared 8-core machine, offscreen).
//
// - Open/names:<n>: the list of n names opened and closed.
#include "core/ui/LwPictureComboBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

void Open(benchmark::State& state)
{
    const int n = int(state.range(0));
    TLwPictureComboBox box;
    QStringList namen;
    namen.reserve(n);
    for (int i = 0; i < n; ++i)
        namen << QStringLiteral("Fahrerin Nummer %1 aus dem Verein").arg(i);
    box.SetzeEintraege(namen, QStringList(n, QStringLiteral("-1")));
    box.setMaxVisibleItems(8);
    box.show();
    QApplication::processEvents();
    for (auto _ : state) {
        box.showPopup();
        state.PauseTiming();
        if (!box.view()->window()->isVisible())
            state.SkipWithError("the list did not open");
        box.hidePopup();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["list_px"] = box.view()->window()->height();
}

BENCHMARK(Open)->ArgName("names")->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
