// Script engine: compiling a 1,000-line script, loading its compiled form, a loop of one
// million iterations with a call into the program in it, and how long a running script takes
// to end after a termination request from another thread (the goal is well under 50 ms).
#include "scripting/engine/ScriptCompiledForm.h"
#include "scripting/engine/TfsScript.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

using namespace lwscript;

namespace {

// About 1,000 lines in the style of add-on handlers: routines with locals, loops, cases,
// string and number formatting, a string list, exception handling.
QString thousandLineScript()
{
    QStringList lines;
    lines << QStringLiteral("var Gesamt: Integer; Text: String; Liste: array[1..10] of Integer;");
    int routine = 0;
    while (lines.size() < 980) {
        const QString n = QString::number(routine++);
        lines << QStringLiteral("function Rechne%1(a, b: Integer; var c: String): Integer;").arg(n)
              << QStringLiteral("var i, s: Integer; sl: TStringList;") << QStringLiteral("begin")
              << QStringLiteral("  s := 0;") << QStringLiteral("  for i := a to b do")
              << QStringLiteral("  begin")
              << QStringLiteral("    if (i mod 3 = 0) and not (i in [5, 7..9]) then s := s + i * 2")
              << QStringLiteral("    else s := s - 1;")
              << QStringLiteral("    case i of 1: c := c + 'a'; 2, 3: c := c + 'b'; else c := c + "
                                "IntToStr(i); end;")
              << QStringLiteral("  end;") << QStringLiteral("  sl := TStringList.Create;")
              << QStringLiteral("  try")
              << QStringLiteral("    sl.Add(Format('%d: %s %.2f', [s, c, s / 7]));")
              << QStringLiteral("    c := sl[0] + FormatFloat('#,##0.00', s * 1.5);")
              << QStringLiteral("  finally") << QStringLiteral("    sl.Free;")
              << QStringLiteral("  end;") << QStringLiteral("  Result := s + Length(c);")
              << QStringLiteral("end;") << QString();
    }
    lines << QStringLiteral("var t: String; k: Integer;") << QStringLiteral("begin");
    for (int k = 0; k < routine && lines.size() < 1000; ++k)
        lines << QStringLiteral("  t := ''; Gesamt := Gesamt + Rechne%1(1, 10, t);").arg(k);
    lines << QStringLiteral("end.");
    return lines.join(QLatin1Char('\n'));
}

void BM_Compile1000Lines(benchmark::State& state)
{
    const QString text = thousandLineScript();
    for (auto _ : state) {
        TfsScript s;
        s.setText(text);
        if (!s.compile())
            state.SkipWithError(s.errorMsg().toStdString().c_str());
        benchmark::DoNotOptimize(s.program());
    }
    state.counters["lines"] = double(text.count(QLatin1Char('\n')) + 1);
}
BENCHMARK(BM_Compile1000Lines)->Unit(benchmark::kMillisecond);

void BM_LoadCompiledForm1000Lines(benchmark::State& state)
{
    TfsScript compiler;
    compiler.setText(thousandLineScript());
    if (!compiler.compile()) {
        state.SkipWithError(compiler.errorMsg().toStdString().c_str());
        return;
    }
    const QByteArray bytes = writeCompiledForm(*compiler.program());
    for (auto _ : state) {
        TfsScript s;
        if (!s.loadCompiled(bytes))
            state.SkipWithError(s.errorMsg().toStdString().c_str());
        benchmark::DoNotOptimize(s.program());
    }
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_LoadCompiledForm1000Lines)->Unit(benchmark::kMillisecond);

void BM_MillionIterationsWithHostCall(benchmark::State& state)
{
    TfsScript s;
    s.addMethod(QStringLiteral("function lwTwice(X: Integer): Integer"),
                [](CallContext& c) { return Value::fromInt(qint64(c.argInt(0)) * 2); });
    s.setText(QStringLiteral(
        "var i, Summe: Integer;\n"
        "begin Summe := 0; for i := 1 to 1000000 do Summe := Summe + lwTwice(i) mod 7; end."));
    if (!s.compile()) {
        state.SkipWithError(s.errorMsg().toStdString().c_str());
        return;
    }
    for (auto _ : state) {
        if (!s.execute())
            state.SkipWithError(s.errorMsg().toStdString().c_str());
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_MillionIterationsWithHostCall)->Unit(benchmark::kMillisecond);

} // namespace

// From terminate() on another thread to the end of execute(), for a busy loop and a sleep.
void BM_TerminateLatency(benchmark::State& state)
{
    const QString quelle =
        QString::fromUtf8(state.range(0) == 0 ? "var i: Integer; begin while True do Inc(i); end."
                                              : "begin Sleep(600000); end.");
    for (auto _ : state) {
        state.PauseTiming();
        // A host's stop request stays set: every run gets a host of its own.
        TfsScript s;
        s.setText(quelle);
        if (!s.compile()) {
            state.SkipWithError(s.errorMsg().toStdString().c_str());
            break;
        }
        std::thread t([&] { s.execute(); });
        while (!s.isRunning())
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        state.ResumeTiming();
        s.terminate();
        t.join();
    }
}
BENCHMARK(BM_TerminateLatency)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
