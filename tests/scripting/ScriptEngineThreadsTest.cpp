// Termination from another thread and several hosts running one compiled program at once.
// The suite name ends in "Threads", so it also runs under ThreadSanitizer.
#include "ScriptTestHost.h"

#include "scripting/engine/ScriptCompiledForm.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace lwscript;
using lwtest::TestHost;

namespace {

// Runs the script on its own thread and asks it to terminate once it runs. Every script of
// these tests runs for ever (or for ten minutes): the join returns only through the
// termination.
void terminateAfterStart(TestHost& h, bool& ok)
{
    std::thread t([&] { ok = h.script.execute(); });
    while (!h.script.isRunning())
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(30)); // into the loop or the sleep
    h.script.terminate();
    t.join();
}

} // namespace

TEST(ScriptEngineThreads, TerminateStopsLoopsAndSleeps)
{
    struct Case
    {
        const char* name;
        const char* source;
    };
    const Case cases[] = {
        {"EndlessWhile", "var i: Integer; begin while True do Inc(i); end."},
        {"EmptyRepeat", "begin repeat until False; end."},
        {"EndlessRecursionInLoop", "procedure P; begin while 1 = 1 do ; end; begin P; end."},
        {"StandardSleep", "begin Sleep(600000); Print('nie'); end."},
        {"HostSleepInLoop", "begin while True do Wait(600000); end."},
        {"TerminateNotCatchable", "begin while True do try try Sleep(600000); finally "
                                  "Print('fin'); end; except Print('x'); end; end."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHost h;
        h.script.addMethod(QStringLiteral("procedure Wait(ms: Integer)"), [](CallContext& ctx) {
            ctx.sleep(ctx.argInt(0));
            return Value();
        });
        h.script.setText(QString::fromUtf8(c.source));
        ASSERT_TRUE(h.script.compile()) << h.script.errorMsg().toStdString();
        bool ok = false;
        terminateAfterStart(h, ok);
        EXPECT_TRUE(ok);
        EXPECT_TRUE(h.script.wasTerminated());
        EXPECT_EQ(h.output(), QString());
    }
}

TEST(ScriptEngineThreads, ManyHostsRunOneCompiledProgramConcurrently)
{
    const QString source = QStringLiteral(
        "var Summe: Integer; Namen: array[1..3] of String;\n"
        "function Fib(n: Integer): Integer; begin if n < 2 then Result := n else Result := Fib(n - "
        "1) + Fib(n - 2); end;\n"
        "var sl: TStringList; i: Integer;\n"
        "begin sl := TStringList.Create;\n"
        "  try for i := 1 to 200 do begin Summe := Summe + Twice(i); sl.Add(IntToStr(i mod 7)); "
        "end;\n"
        "    Namen[2] := Format('%.1f', [Summe / 3]); sl.Sorted := True;\n"
        "    Print(IntToStr(Summe) + ' ' + Namen[2] + ' ' + IntToStr(Fib(15)) + ' ' + sl[0] + "
        "sl[sl.Count - 1]);\n"
        "    try StrToInt('x') except on E: EConvertError do Print(E.Message); end;\n"
        "  finally sl.Free; end;\nend.");
    TestHost compiler;
    compiler.script.setText(source);
    ASSERT_TRUE(compiler.script.compile()) << compiler.script.errorMsg().toStdString();
    const std::shared_ptr<const Program> shared = compiler.script.program();
    const QByteArray bytes = writeCompiledForm(*shared);
    const QString expected =
        QStringLiteral("40200 13400,0 610 06|'x' ist kein gültiger Integerwert");

    constexpr int kThreads = 8;
    std::vector<std::thread> threads;
    std::vector<QString> results(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 5; ++round) {
                TestHost h;
                // Half the hosts share the program object, half load the compiled bytes.
                const bool ok =
                    (t % 2 == 0) ? h.script.setProgram(shared) : h.script.loadCompiled(bytes);
                if (!ok || !h.script.execute()) {
                    results[size_t(t)] = QStringLiteral("Fehler: ") + h.script.errorMsg();
                    return;
                }
                results[size_t(t)] = h.output();
            }
        });
    }
    for (auto& th : threads)
        th.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(results[size_t(t)].toStdString(), expected.toStdString()) << "thread " << t;
}
