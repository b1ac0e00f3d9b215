// Named script locks and the script variable store across threads: a lock held by one handler
// and waited for by another is opened by the stop sequence, a lock unloaded while held or waited
// for stays valid, and readers, writers and Clear run side by side.
#include "scripting/UfsConfigManager.h"
#include "scripting/UfsVariablenManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

const QString A = QStringLiteral("/daten/AddOn/G/A");

// Waits (30 s at most, for a loaded machine) until the condition holds; false when it never did.
template <typename F> bool WarteAuf(F bedingung)
{
    for (int i = 0; i < 30000 && !bedingung(); ++i)
        std::this_thread::sleep_for(1ms);
    return bedingung();
}

bool Warte(const std::atomic<bool>& flag)
{
    return WarteAuf([&] { return flag.load(); });
}

TEST(ScriptSperrenThreads, StopSequenceOpensALockHeldByAnotherHandler)
{
    TfsConfigManager m;
    std::atomic<bool> aHaelt{false}, bDrin{false}, aEnde{false};
    std::thread a([&] {
        m.Enter(A);
        aHaelt = true;
        Warte(aEnde); // a handler that never leaves its lock
    });
    ASSERT_TRUE(Warte(aHaelt));
    std::thread b([&] {
        m.Enter(A);
        bDrin = true;
        m.Leave(A);
    });
    ASSERT_TRUE(WarteAuf([&] { return m.Wartende(A) == 1; }));
    EXPECT_FALSE(bDrin.load()) << "B waits while A holds the lock";
    m.GebeAlleFrei(); // the main thread's stop sequence
    EXPECT_TRUE(Warte(bDrin));
    b.join();
    m.Leave(A); // the main thread holds nothing: ignored
    aEnde = true;
    a.join();
}

TEST(ScriptSperrenThreads, UnloadingAHeldLockKeepsItForItsHolderAndWaiter)
{
    TfsConfigManager m;
    std::atomic<bool> aHaelt{false}, aLos{false}, bDrin{false};
    std::thread a([&] {
        m.EnterEvent(A, 4);
        aHaelt = true;
        Warte(aLos);
        m.LeaveEvent(A, 4); // finds the unloaded lock and leaves it
    });
    ASSERT_TRUE(Warte(aHaelt));
    std::thread b([&] {
        m.EnterEvent(A, 4);
        bDrin = true;
        m.LeaveEvent(A, 4);
    });
    ASSERT_TRUE(WarteAuf([&] { return m.Wartende(A) == 1; })); // B is waiting for A's lock
    m.Entlade(A);
    EXPECT_EQ(m.AnzahlLocks(), 0);
    // A new handler gets a fresh lock of the reloaded add-on.
    m.EnterEvent(A, 4);
    m.LeaveEvent(A, 4);
    EXPECT_FALSE(bDrin.load());
    aLos = true;
    EXPECT_TRUE(Warte(bDrin));
    a.join();
    b.join();
    m.GebeAlleFrei();
}

TEST(ScriptSperrenThreads, FourThreadsSetReadAndClearTheStores)
{
    ErzeugefsVariablenManager();
    TfsConfigManager m;
    std::atomic<bool> stopp{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&, t] {
            const QString ordner = A + QString::number(t);
            for (int i = 0; !stopp.load() && i < 2000; ++i) {
                fsVariablenManager->SetIntegerVar(ordner, QStringLiteral("n"), i);
                fsVariablenManager->SetRBSStringVar(QStringLiteral("s"), t, QStringLiteral("x"));
                fsVariablenManager->SetRBSBarColor(QStringLiteral("s"), t, i);
                qint32 n = 0;
                fsVariablenManager->GetIntegerVar(ordner, QStringLiteral("n"), n);
                const QString paket = TfsVariablenManager::GlobalPackage + QString::number(t);
                if (const auto v = fsVariablenManager->FindVar(paket, QStringLiteral("s"))) {
                    EXPECT_EQ(v->VarName, QStringLiteral("s"));
                }
                fsVariablenManager->FindSortedVarName(t, 0);
                m.AddIOConfig(ordner, QStringLiteral("o"), fsDigOutput, 1, 1);
                m.Enter(ordner);
                m.EnterEvent(ordner, 1);
                m.LeaveEvent(ordner, 1);
                m.Leave(ordner);
            }
        });
    threads.emplace_back([&] {
        for (int i = 0; i < 200; ++i) {
            m.Clear();
            m.Entlade(A + QString::number(i % 3));
            m.GebeAlleFrei();
            std::this_thread::yield();
        }
        stopp = true;
    });
    for (std::thread& t : threads)
        t.join();
    m.GebeAlleFrei();
    FreigebefsVariablenManager();
}

} // namespace
