// Script forms filled by a running script: a script on a thread of its own (as an add-on handler
// runs) shows a form with a memo and a label and adds 20,000 lines to the memo, setting the
// label's caption after each line, while the window thread shows what it writes. Counters:
//
// - window_cpu_ms: the window thread's processor time from the start of the script until the
//   memo shows every line (the goal is well under a second);
// - window_block_ms: the longest the window thread was away from its event loop in that time
//   (one refresh of the form).
//
// The time is the script's run until the last line is on screen.
#include "scripting/UScriptKatalog.h"
#include "scripting/UfsScriptHelper.h"
#include "scripting/ui/UScriptAnzeigeFenster.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <benchmark/benchmark.h>

#include <atomic>
#include <ctime>
#include <memory>
#include <thread>

namespace {

double FensterThreadMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// The memo of the shown form, once it is there.
QPlainTextEdit* GezeigtesMemo()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            if (auto* memo = w->findChild<QPlainTextEdit*>())
                return memo;
    return nullptr;
}

void MemoMitLabelProZeile(benchmark::State& state)
{
    const int anzahl = int(state.range(0));
    const QString skript = QStringLiteral(R"(
var f: TForm; m: TMemo; l: TLabel; i: Integer;
begin
  f := TForm.Create(nil); f.Caption := 'Protokoll'; f.Width := 400; f.Height := 300;
  l := TLabel.Create(f); l.Left := 10; l.Top := 8; l.Width := 300; l.Height := 20;
  m := TMemo.Create(f); m.Left := 10; m.Top := 32; m.Width := 380; m.Height := 250;
  lwShow(f);
  for i := 1 to %1 do
  begin
    m.Lines.Add('Runde ' + IntToStr(i) + ': 8,123 s');
    l.Caption := 'Zeilen: ' + IntToStr(i);
  end;
end.
)")
                               .arg(anzahl);
    double cpu = 0, block = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto anzeige = std::make_unique<TScriptAnzeigeFenster>();
        InstalliereScriptAnzeige(anzeige.get());
        TfsScriptHelper h;
        if (!h.KompiliereText(skript)) {
            state.SkipWithError(h.errorMsg().toStdString().c_str());
            InstalliereScriptAnzeige(nullptr);
            break;
        }
        std::atomic<bool> fertig{false};
        state.ResumeTiming();
        const double cpuVorher = FensterThreadMs();
        std::thread lauf([&] {
            h.execute();
            fertig = true;
        });
        double laengste = 0;
        int runden = 0;
        QPlainTextEdit* memo = nullptr;
        for (;;) {
            QElapsedTimer uhr;
            uhr.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            laengste = std::max(laengste, double(uhr.nsecsElapsed()) / 1e6);
            ++runden;
            if (!memo)
                memo = GezeigtesMemo();
            if (fertig && memo && memo->document()->blockCount() == anzahl &&
                memo->document()->lastBlock().text().startsWith(
                    QStringLiteral("Runde %1:").arg(anzahl)))
                break;
            if (fertig && runden > 1000000) {
                state.SkipWithError("the memo never showed every line");
                break;
            }
        }
        cpu = FensterThreadMs() - cpuVorher;
        block = laengste;
        state.PauseTiming();
        lauf.join();
        InstalliereScriptAnzeige(nullptr);
        anzeige.reset();
        state.ResumeTiming();
    }
    state.counters["window_cpu_ms"] = cpu;
    state.counters["window_block_ms"] = block;
}
BENCHMARK(MemoMitLabelProZeile)
    ->ArgName("lines")
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The one function of the catalogue the script calls.
    SetzeScriptKatalog(std::make_shared<const TScriptKatalog>(
        TScriptKatalog{{QStringLiteral("procedure lwShow(Form:TForm)"), 4}}));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FreigebeScriptKatalog();
    return 0;
}
