// The script event ring's wake-up: a write ends the reader's wait at once (the waits here are
// ten minutes long, so a lost wake-up shows as a hung test, not as a slow one), Wecke ends a
// wait even when it comes first, and writers on several threads against one reader lose
// nothing that the drop counter does not account for.
// The suite name ends in "Threads", so it also runs under ThreadSanitizer.
#include "core/ULkQueues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

constexpr int kEwigMs = 600000;

} // namespace

TEST(EreignisRingThreads, WriteWakesTheWaitingReaderAndWeckeEndsAnEmptyWait)
{
    tEventRing ring;

    // A write from another thread ends the wait, with the record there.
    std::atomic<bool> wartet{false};
    bool da = false;
    std::thread leser([&] {
        wartet = true;
        da = ring.Warte(kEwigMs);
    });
    while (!wartet.load())
        std::this_thread::yield();
    ring.Schreibe(tScriptEvent{7, 3, 0, 0, 0});
    leser.join();
    EXPECT_TRUE(da);
    tScriptEvent e;
    ASSERT_TRUE(ring.Hole(e));
    EXPECT_EQ(e.Event, 7);
    EXPECT_EQ(e.Slot, 3);

    // A stop request that comes before the wait still ends it; the ring stays empty.
    ring.Wecke();
    std::thread stopp([&] { da = ring.Warte(kEwigMs); });
    stopp.join();
    EXPECT_FALSE(da);

    // The same while the wait runs.
    wartet = false;
    std::thread stopp2([&] {
        wartet = true;
        da = ring.Warte(kEwigMs);
    });
    while (!wartet.load())
        std::this_thread::yield();
    ring.Wecke();
    stopp2.join();
    EXPECT_FALSE(da);
    EXPECT_EQ(ring.Anzahl(), 0);
}

// Four writers, one reader that only ever waits for the ring's own wake-up: every record is
// either read, in its writer's order, or counted as dropped; at most 100 come in one take.
TEST(EreignisRingThreads, ManyWritersOneReaderLoseNothingUncounted)
{
    tEventRing ring;
    constexpr int kSchreiber = 4;
    constexpr int kJe = 10000;
    std::atomic<int> fertig{0};
    int gelesen = 0;
    int letzter[kSchreiber];
    std::fill(std::begin(letzter), std::end(letzter), -1);
    bool reihenfolge = true;
    int hoechstens = 0;

    std::thread leser([&] {
        tScriptEvent puffer[tEventRing::Plaetze];
        for (;;) {
            // Emptied in one go, as the event master thread does.
            const int n = ring.HoleAlle(puffer);
            hoechstens = std::max(hoechstens, n);
            for (int i = 0; i < n; ++i) {
                const tScriptEvent& e = puffer[i];
                ++gelesen;
                reihenfolge = reihenfolge && e.Parameter > letzter[e.Slot];
                letzter[e.Slot] = e.Parameter;
            }
            if (fertig.load() == kSchreiber && ring.Anzahl() == 0)
                return;
            ring.Warte(kEwigMs);
        }
    });
    std::vector<std::thread> schreiber;
    for (int s = 0; s < kSchreiber; ++s)
        schreiber.emplace_back([&, s] {
            for (int i = 0; i < kJe; ++i)
                ring.Schreibe(tScriptEvent{0, s, 0, i, 0});
            ++fertig;
            ring.Wecke(); // the last writer's wake-up may have been taken already
        });
    for (auto& t : schreiber)
        t.join();
    leser.join();
    EXPECT_TRUE(reihenfolge);
    EXPECT_LE(hoechstens, tEventRing::Plaetze - 1);
    // The counter wraps at 65536; far fewer records than that are written here.
    EXPECT_EQ(gelesen + int(ring.Verworfen()), kSchreiber * kJe);
}
