// The link's cancel request set and reset at the same moment from two threads: whatever the
// order, the eventfd the serial waits poll is readable exactly while the flag is set. An
// eventfd left readable with the flag clear wakes every wait at once (the read cycle then
// spins until its deadline); one left quiet with the flag set misses the cancel of a wait
// already asleep.
#include "devices/cu/UCuAbbruch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <iostream>
#include <poll.h>
#include <thread>

namespace {

bool AbbruchFdLesbar(const TCuAbbruch& abbruch, int ms)
{
    pollfd p{abbruch.Fd(), POLLIN, 0};
    return ::poll(&p, 1, ms) > 0 && (p.revents & POLLIN) != 0;
}

// Two threads that run one step each per round, released together.
class TAbbruchWettlauf
{
public:
    explicit TAbbruchWettlauf(TCuAbbruch& abbruch)
        : m_Setzer([this, &abbruch] { Lauf([&] { abbruch.Setze(); }); }),
          m_Ruecksetzer([this, &abbruch] { Lauf([&] { abbruch.Ruecksetze(); }); })
    {
    }
    ~TAbbruchWettlauf()
    {
        m_Ende = true;
        m_Runde.fetch_add(1);
        m_Setzer.join();
        m_Ruecksetzer.join();
    }
    // Both threads run their step once; returns when both are done.
    void Runde()
    {
        m_Fertig = 0;
        m_Runde.fetch_add(1);
        while (m_Fertig.load() < 2)
            std::this_thread::yield();
    }

private:
    template <typename F> void Lauf(F schritt)
    {
        int gesehen = 0;
        for (;;) {
            int r = 0;
            while ((r = m_Runde.load()) == gesehen)
                std::this_thread::yield();
            gesehen = r;
            if (m_Ende)
                return;
            schritt();
            m_Fertig.fetch_add(1);
        }
    }

    std::atomic<int> m_Runde{0};
    std::atomic<int> m_Fertig{0};
    std::atomic<bool> m_Ende{false};
    std::thread m_Setzer;
    std::thread m_Ruecksetzer;
};

} // namespace

TEST(CuAbbruchThreads, ASetRacingAResetLeavesTheEventfdReadableExactlyWhileTheFlagIsSet)
{
    TCuAbbruch abbruch;
    ASSERT_GE(abbruch.Fd(), 0);
    int wachOhneFlag = 0; // a wait with the flag clear would wake at once
    int stummMitFlag = 0; // a wait asleep would miss the cancel
    int gesetzt = 0;
    constexpr int Runden = 30000;
    {
        TAbbruchWettlauf wettlauf(abbruch);
        for (int i = 0; i < Runden; ++i) {
            abbruch.Ruecksetze();
            wettlauf.Runde();
            const bool flag = abbruch.Gesetzt();
            const bool lesbar = AbbruchFdLesbar(abbruch, 0);
            gesetzt += flag ? 1 : 0;
            if (!flag && lesbar)
                ++wachOhneFlag;
            if (flag && !lesbar)
                ++stummMitFlag;
        }
    }
    EXPECT_EQ(wachOhneFlag, 0) << "of " << Runden << " rounds";
    EXPECT_EQ(stummMitFlag, 0) << "of " << Runden << " rounds";
    // Which order won is the scheduler's choice (a loaded machine may keep to one).
    std::cout << "[ figures  ] " << gesetzt << " of " << Runden << " rounds ended set" << std::endl;
}

TEST(CuAbbruchThreads, AWaitWithTheFlagClearSleepsUntilTheSet)
{
    TCuAbbruch abbruch;
    ASSERT_GE(abbruch.Fd(), 0);
    // Set and reset many times over, as races start and stop: nothing may be left behind.
    for (int i = 0; i < 1000; ++i) {
        abbruch.Setze();
        abbruch.Setze();
        abbruch.Ruecksetze();
    }
    std::atomic<bool> wartet{false};
    int aufgewacht = 0;
    std::thread warter([&] {
        wartet = true;
        while (!abbruch.Gesetzt()) {
            AbbruchFdLesbar(abbruch, 60000);
            ++aufgewacht;
        }
    });
    while (!wartet.load())
        std::this_thread::yield();
    abbruch.Setze();
    warter.join();
    // The set wakes the wait once (or finds it not yet asleep); a spinning wait wakes by the
    // thousand.
    EXPECT_LE(aufgewacht, 1);
}
