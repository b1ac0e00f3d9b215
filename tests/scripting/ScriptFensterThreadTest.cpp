// Window-thread parts of script functions called from handler threads: they run on the window
// thread while the handler waits, directly on the window thread itself, never under the
// kernel's lock; errors come back to the handler; the runtime's stop request ends lwSleep.
// The suite name ends in "Threads", so it also runs under ThreadSanitizer.
#include "ScriptApiUmgebung.h"
#include "common/WarteBis.h"

#include "scripting/UfsFensterThread.h"
#include "scripting/UfsKernelSperre.h"
#include "scripting/UfsScriptHelper.h"
#include "scripting/engine/ScriptValue.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <mutex>
#include <thread>

namespace {

// A message display that notes on which thread each box was shown.
class TThreadAnzeige : public IMeldungsAnzeige
{
public:
    int Zeige(const TMeldung& m) override
    {
        std::lock_guard<std::mutex> sperre(Sperre);
        Texte << m.Text;
        Threads << QThread::currentThread();
        return mrOk;
    }
    std::mutex Sperre;
    QStringList Texte;
    QList<QThread*> Threads;
};

// Runs `arbeit` on its own thread while the window thread handles events, as the window
// thread does while handlers run.
void AufHandlerThread(const std::function<void()>& arbeit)
{
    std::atomic<bool> fertig{false};
    std::thread t([&] {
        arbeit();
        fertig.store(true);
    });
    while (!fertig.load())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    t.join();
}

} // namespace

TEST(ScriptWindowThreadThreads, ShowMessageRunsOnTheWindowThreadFromHandlerAndDirectlyThere)
{
    TScriptApiUmgebung u;
    TThreadAnzeige anzeige;
    InstalliereMeldungsAnzeige(&anzeige);
    QThread* handler = nullptr;
    bool ok = false;
    AufHandlerThread([&] {
        handler = QThread::currentThread();
        TfsScriptHelper h;
        ok = h.KompiliereText(QStringLiteral("begin lwShowMessage('vom Handler'); end.")) &&
             h.execute();
    });
    EXPECT_TRUE(ok);

    TfsScriptHelper editor; // the editor's test run, on the window thread
    editor.SetzeTestModus();
    ASSERT_TRUE(editor.KompiliereText(QStringLiteral("begin lwShowMessage('im Test'); end.")));
    ASSERT_TRUE(editor.execute());
    InstalliereMeldungsAnzeige(nullptr);

    EXPECT_EQ(anzeige.Texte, (QStringList{"vom Handler", "im Test"}));
    ASSERT_EQ(anzeige.Threads.size(), 2);
    EXPECT_EQ(anzeige.Threads[0], qApp->thread());
    EXPECT_NE(anzeige.Threads[0], handler);
    EXPECT_EQ(anzeige.Threads[1], qApp->thread());
}

TEST(ScriptWindowThreadThreads, RefusesUnderKernelLockAndHandsErrorsBack)
{
    TScriptApiUmgebung u;
    std::atomic<int> gelaufen{0};
    bool unterSperre = true;
    bool ohneSperre = false;
    QString fehler;
    AufHandlerThread([&] {
        {
            TfsKernelSperre sperre;
            unterSperre = FuehreAufFensterThreadAus([&] { ++gelaufen; });
        }
        ohneSperre = FuehreAufFensterThreadAus([&] { ++gelaufen; });
        try {
            FuehreAufFensterThreadAus(
                [] { throw lwscript::ScriptError(QStringLiteral("kaputt")); });
        } catch (const lwscript::ScriptError& e) {
            fehler = e.message;
        }
    });
    EXPECT_FALSE(unterSperre);
    EXPECT_TRUE(ohneSperre);
    EXPECT_EQ(gelaufen.load(), 1);
    EXPECT_EQ(fehler, QStringLiteral("kaputt"));
    EXPECT_FALSE(HaeltKernelSperre());
}

TEST(ScriptWindowThreadThreads, StopRequestEndsAWaitingSleep)
{
    TScriptApiUmgebung u;
    TfsScriptHelper h;
    ASSERT_TRUE(
        h.KompiliereText(QStringLiteral("begin lwSleep(600000); lwShowMessage('weiter'); end.")));
    bool ok = false;
    std::thread t([&] { ok = h.execute(); });
    while (!h.isRunning())
        std::this_thread::yield();
    h.SetzeAbbruch();
    // The sleep lasts ten minutes: the message comes only when the stop request woke it.
    EXPECT_TRUE(WarteBis([] { return !AufgezeichneteMeldungen().empty(); }, 60000));
    t.join();
    EXPECT_TRUE(ok);
    ASSERT_EQ(AufgezeichneteMeldungen().size(), 1u); // the script went on after the sleep
}
