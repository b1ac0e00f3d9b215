// The race clock of the Control Unit and lap-counter cycles on its own, without threads or a
// device: the test plays the cycle (the PC's counter, polls sent, answered and handled) and the
// device's queue over generated races.
#include "common/ZufallsSeed.h"
#include "devices/cu/UCuRennUhr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A pass as the device timed and queued it.
struct tUhrDurchfahrt
{
    int Fahrzeug;
    int64_t Pc;        // when it happened, on the PC's counter
    int64_t Anstehend; // when the device queued it (later than Pc where it queued it late)
    uint32_t Timer;
};

struct tUhrRennen
{
    std::vector<tUhrDurchfahrt> Warteschlange; // in the device's order
    int Fahrzeuge = 0;
    int Aufgehalten = 0; // polls whose handling was held up by a second or more
    int64_t GangPpm = 0; // the device's clock against the PC's, in millionths
};

// A race on one device timer, switched on shortly before or after the race clock started (so
// its timer is young while the first passes are read), its clock drifting against the PC's:
// 2 to 6 cars, some crossing in the same millisecond, some passes queued after the next car's
// (the device reorders them by up to 300 ms). `an`: the device's switch-on on the PC's counter.
tUhrRennen ErzeugeUhrRennen(std::mt19937& rng, int64_t an)
{
    const auto zahl = [&](int64_t von, int64_t bis) {
        return std::uniform_int_distribution<int64_t>(von, bis)(rng);
    };
    tUhrRennen r;
    r.Fahrzeuge = int(zahl(2, 6));
    const int64_t ende = an + zahl(8000, 30000);
    std::vector<tUhrDurchfahrt> alle;
    for (int c = 1; c <= r.Fahrzeuge; ++c) {
        const int64_t runde = zahl(1400, 2600);
        for (int64_t t = an + zahl(100, runde); t < ende; t += runde * zahl(95, 105) / 100)
            alle.push_back({c, t, t, 0});
    }
    std::sort(alle.begin(), alle.end(),
              [](const tUhrDurchfahrt& a, const tUhrDurchfahrt& b) { return a.Pc < b.Pc; });
    for (std::size_t i = 1; i < alle.size(); ++i) {
        tUhrDurchfahrt& a = alle[i - 1];
        tUhrDurchfahrt& b = alle[i];
        if (b.Pc - a.Pc < 400 && zahl(0, 9) == 0) {
            b.Pc = b.Anstehend = a.Pc; // a photo finish
        } else if (b.Pc - a.Pc < 300 && zahl(0, 5) == 0) {
            // The device queues the earlier pass after the later one.
            std::swap(a, b);
            a.Anstehend = b.Anstehend = std::max(a.Pc, b.Pc);
            ++i;
        }
    }
    // The device's oscillator runs off the PC's by as much as the race clock allows for.
    r.GangPpm = zahl(-TCuRennUhr::GangPpm, TCuRennUhr::GangPpm);
    for (tUhrDurchfahrt& d : alle)
        d.Timer = uint32_t(d.Pc - an + (d.Pc - an) * r.GangPpm / 1000000);
    r.Warteschlange = std::move(alle);
    return r;
}

} // namespace

// A cycle reads the PC's counter, pauses, sends its poll, gets the answer and handles it; a
// thread held up between the answer and its handling (by a second or more here) finds passes
// that the device queued meanwhile. A poll that found the queue empty says so as of its sending:
// the passes read after it happened after that moment, not after its handling. While the
// device's timer is young (it was switched on a few seconds before), a pass that seems to lie
// well before the last empty poll would be taken for a new line (the device switched off and
// on); counted from the handling, the passes queued during the hold-up would be. So on one
// device timer every lap is the device's own time, whatever the order of polls, passes and
// delays.
TEST(CuRennUhr, LapsOnOneTimerKeepTheDevicesTimeHoweverLateAnEmptyPollIsHandled)
{
    const uint64_t seed = ZufallsSeed("LW_UHR_LEER_SEED");
    const int faelle = ZufallsFaelle("LW_UHR_LEER_FAELLE", 400);
    int aufgehalten = 0;
    std::size_t durchfahrten = 0;
    for (int fall = 0; fall < faelle && !HasFailure(); ++fall) {
        std::mt19937 rng(uint32_t(seed * 7919 + uint64_t(fall)));
        const auto zahl = [&](int64_t von, int64_t bis) {
            return std::uniform_int_distribution<int64_t>(von, bis)(rng);
        };
        int64_t pc = zahl(1000, 100000);
        TCuRennUhr uhr([&] { return pc; });
        uhr.Neustart();
        const int64_t periode = zahl(0, 1) == 0 ? 20 : 50;
        const int64_t start = pc + zahl(-2000, 3000);
        tUhrRennen rennen = ErzeugeUhrRennen(rng, start);
        const int halteProzent = int(zahl(2, 30));
        SCOPED_TRACE(testing::Message()
                     << "LW_UHR_LEER_SEED=" << seed << " race " << fall << ": " << rennen.Fahrzeuge
                     << " cars, " << rennen.Warteschlange.size() << " passes, the device on "
                     << start - pc << " ms after the clock started, its clock " << rennen.GangPpm
                     << " ppm off, poll every " << periode << " ms, " << halteProzent
                     << " % of the answers handled late");

        std::vector<std::vector<const tUhrDurchfahrt*>> gelesen(std::size_t(rennen.Fahrzeuge) + 1);
        std::vector<std::vector<int32_t>> stempel(std::size_t(rennen.Fahrzeuge) + 1);
        std::size_t naechste = 0; // the oldest pass the device still holds
        int leerDanach = 0;
        int32_t zeit = uhr.Zeit();
        while (naechste < rennen.Warteschlange.size() || leerDanach < 3) {
            const int64_t d = uhr.MsZaehler();
            pc += zahl(periode / 2, periode);
            const int64_t gesendet = uhr.MsZaehler();
            const int64_t antwort = pc + zahl(0, 8);
            const tUhrDurchfahrt* e = nullptr;
            if (naechste < rennen.Warteschlange.size() &&
                rennen.Warteschlange[naechste].Anstehend <= antwort)
                e = &rennen.Warteschlange[naechste++];
            // Handled at once, or by a thread held up after the answer.
            const bool spaet = zahl(0, 99) < halteProzent;
            pc = antwort + (spaet ? zahl(1000, 4000) : zahl(0, 5));
            rennen.Aufgehalten += spaet ? 1 : 0;
            uhr.Weiter(d);
            if (e) {
                uhr.Ereignis(e->Timer, e->Fahrzeug);
                gelesen[std::size_t(e->Fahrzeug)].push_back(e);
            } else {
                uhr.NichtsAnstehend(gesendet);
                leerDanach += naechste == rennen.Warteschlange.size() ? 1 : 0;
            }
            for (int i = 0; i < uhr.AnzahlGestempelt(); ++i) {
                const TCuRennUhr::tEreignis& g = uhr.Gestempelt(i);
                stempel[std::size_t(g.Nummer)].push_back(g.Stempel);
            }
            ASSERT_GE(uhr.Zeit(), zeit) << "the race clock went back";
            ASSERT_LE(uhr.Zeit(), uhr.MsZaehler()) << "the race clock ran ahead of the PC";
            zeit = uhr.Zeit();
        }
        // The thread stops: passes that still wait for a pass read as it happens to tell their
        // line (a young timer read after a hold-up may be a restarted one) are laid.
        uhr.LegeGehaltene();
        for (int i = 0; i < uhr.AnzahlGestempelt(); ++i) {
            const TCuRennUhr::tEreignis& g = uhr.Gestempelt(i);
            stempel[std::size_t(g.Nummer)].push_back(g.Stempel);
        }
        aufgehalten += rennen.Aufgehalten;
        durchfahrten += rennen.Warteschlange.size();
        EXPECT_EQ(uhr.AnzahlGehalten(), 0) << "passes wait for a line";
        for (int c = 1; c <= rennen.Fahrzeuge; ++c) {
            const auto& p = gelesen[std::size_t(c)];
            const auto& s = stempel[std::size_t(c)];
            ASSERT_EQ(s.size(), p.size()) << "every pass of car " << c << " is stamped once";
            for (std::size_t k = 1; k < p.size(); ++k)
                ASSERT_EQ(int64_t(s[k]) - s[k - 1], int64_t(p[k]->Timer) - p[k - 1]->Timer)
                    << "car " << c << " lap " << k << " against the device's time (its pass "
                    << p[k]->Pc - start << " ms after the device was switched on)";
        }
    }
    std::cout << "[ figures  ] " << faelle << " races, " << durchfahrten << " passes, "
              << aufgehalten << " polls handled a second or more late" << std::endl;
    EXPECT_GT(aufgehalten, faelle) << "too few polls handled late to show anything";
}

namespace {

// A pass of a planned race: when it happened and the switch-on of its device timer.
struct tPlanPass
{
    int64_t Pc;
    int Fahrzeug;
    int64_t An;
};

// What the clock made of a planned race.
struct tPlanErgebnis
{
    std::vector<std::vector<int32_t>> Stempel;          // per car 1.., in reading order
    std::vector<std::vector<const tPlanPass*>> Gelesen; // per car, the passes read
    int Gehalten = 0;                                   // passes still held at the end
    std::vector<int64_t> Ungefaehr;                     // each notice's amount
    std::vector<std::vector<int>> Genannt;              // and its cars
    std::vector<QString> Texte;                         // and its text
};

// The plan's passes (in the device's order) through the clock, polled every 50 ms until
// `ende`; the line cut from `schnittVon` to `schnittBis`, the device keeping its queue.
tPlanErgebnis SpielePlan(const std::vector<tPlanPass>& plan, int fahrzeuge, int64_t schnittVon,
                         int64_t schnittBis, int64_t ende)
{
    tPlanErgebnis e;
    e.Stempel.resize(std::size_t(fahrzeuge) + 1);
    e.Gelesen.resize(std::size_t(fahrzeuge) + 1);
    int64_t pc = 0;
    TCuRennUhr uhr([&] { return pc; });
    uhr.Neustart();
    std::size_t naechste = 0;
    while (naechste < plan.size() || pc < ende) {
        const int64_t d = uhr.MsZaehler();
        pc += 50;
        const int64_t gesendet = uhr.MsZaehler();
        uhr.Weiter(d);
        if (pc < schnittVon || pc >= schnittBis) {
            if (naechste < plan.size() && plan[naechste].Pc <= pc) {
                const tPlanPass& p = plan[naechste++];
                uhr.Ereignis(uint32_t(p.Pc - p.An), p.Fahrzeug);
                e.Gelesen[std::size_t(p.Fahrzeug)].push_back(&p);
            } else {
                uhr.NichtsAnstehend(gesendet);
            }
        }
        if (uhr.UngefaehrMs() > 0) {
            e.Ungefaehr.push_back(uhr.UngefaehrMs());
            e.Genannt.push_back(uhr.UngefaehrNummern());
            e.Texte.push_back(CU_UngefaehrText(QStringLiteral("Control Unit"), uhr, false));
        }
        for (int i = 0; i < uhr.AnzahlGestempelt(); ++i)
            e.Stempel[std::size_t(uhr.Gestempelt(i).Nummer)].push_back(uhr.Gestempelt(i).Stempel);
    }
    e.Gehalten = uhr.AnzahlGehalten();
    return e;
}

// Every pass stamped once; a lap on one timer the device's own, one across a restart positive.
void PruefeRunden(const tPlanErgebnis& e)
{
    for (std::size_t c = 1; c < e.Stempel.size(); ++c) {
        const auto& s = e.Stempel[c];
        const auto& p = e.Gelesen[c];
        ASSERT_EQ(s.size(), p.size()) << "every pass of car " << c << " is stamped once";
        for (std::size_t k = 1; k < s.size(); ++k) {
            const int32_t runde = s[k] - s[k - 1];
            if (p[k]->An == p[k - 1]->An)
                EXPECT_EQ(runde, p[k]->Pc - p[k - 1]->Pc)
                    << "car " << c << " lap " << k << " on one timer";
            else
                EXPECT_GT(runde, 0) << "car " << c << " lap " << k << " across a restart";
        }
    }
}

} // namespace

// The device switched off and on twice within a lap while the line was cut, the second new
// timer above the first (so the timer does not fall): the passes come in one batch after the
// cut, and only each car's own laps tell the second restart. No car's lap across it may come
// out as the difference of the two timers.
TEST(CuRennUhr, TwoRestartsWithinALapWhoseTimersRiseAreToldByEachCarsLaps)
{
    const int64_t an0 = -500000, an1 = 6000, an2 = 7600;
    const std::vector<tPlanPass> plan = {
        {1000, 1, an0},  {1500, 2, an0},  {3000, 1, an0},  {3500, 2, an0},  {5000, 1, an0},
        {5500, 2, an0},  {7000, 1, an1},  {7500, 2, an1},  {9000, 1, an2},  {9500, 2, an2},
        {11000, 1, an2}, {11500, 2, an2}, {13000, 1, an2}, {13500, 2, an2},
    };
    const tPlanErgebnis e = SpielePlan(plan, 2, 5600, 12000, 14000);
    EXPECT_EQ(e.Gehalten, 0);
    for (int c = 1; c <= 2; ++c) {
        const auto& s = e.Stempel[std::size_t(c)];
        ASSERT_EQ(s.size(), 7u) << "every pass of car " << c << " is stamped once";
        for (std::size_t k = 1; k < s.size(); ++k) {
            const int32_t runde = s[k] - s[k - 1];
            if (k == 3 || k == 4) {
                // Across a restart: the time the device stayed on after its last pass is not
                // read, so the lap is near the car's own laps, not exact.
                EXPECT_GE(runde, 1000) << "car " << c << " lap " << k << " across a restart";
                EXPECT_LE(runde, 3000) << "car " << c << " lap " << k << " across a restart";
            } else {
                EXPECT_EQ(runde, 2000) << "car " << c << " lap " << k << " on one timer";
            }
        }
    }
}

// The device switched off and on twice in a cut: once with one pass on the new timer, then
// again with the other cars passing right after it. After the cut the batch reads 437, 40, 100,
// 112, 706, ... : the fall from 437 to 40 is the second restart, not three passes queued 400 ms
// behind car 1's, and car 1's too short lap (437 to 706) says a restart lies there. Each car's
// laps on the second new timer are the device's own.
TEST(CuRennUhr, ARestartInABatchLiesWhereTheTimerFellNotAtTheCarThatTellsIt)
{
    const int64_t an0 = -500000, an1 = 6500, an2 = 8200;
    const std::vector<tPlanPass> plan = {
        {1000, 1, an0},  {1300, 2, an0},  {1600, 3, an0},  {1900, 4, an0},  {3000, 1, an0},
        {3300, 2, an0},  {3600, 3, an0},  {3900, 4, an0},  {5000, 1, an0},  {5300, 2, an0},
        {5600, 3, an0},  {5900, 4, an0},  {6937, 1, an1},  {8240, 2, an2},  {8300, 3, an2},
        {8312, 4, an2},  {8906, 1, an2},  {10240, 2, an2}, {10300, 3, an2}, {10312, 4, an2},
        {10906, 1, an2}, {12240, 2, an2}, {12300, 3, an2}, {12312, 4, an2}, {12906, 1, an2},
    };
    const tPlanErgebnis e = SpielePlan(plan, 4, 5650, 11500, 13500);
    EXPECT_EQ(e.Gehalten, 0);
    PruefeRunden(e);
}

// Switched off and on in a cut, three passes queued on the new timer, and again 50 ms after
// the last of them; nobody drives for half a minute, then a pass read as it happens on a timer
// that rose. Whether the queued passes lie on its timer or on one switched on before, nothing
// read tells: the clock names those cars approximate, by at least what their laps are off.
TEST(CuRennUhr, QueuedPassesThatALaterPassMayOrMayNotContinueAreNamedApproximate)
{
    const int64_t an0 = -500000, an1 = 6500, an2 = 7850;
    const std::vector<tPlanPass> plan = {
        {1000, 1, an0},  {1400, 2, an0},  {1800, 3, an0},  {3000, 1, an0},  {3400, 2, an0},
        {3800, 3, an0},  {5000, 1, an0},  {5400, 2, an0},  {5800, 3, an0},  {7000, 1, an1},
        {7400, 2, an1},  {7800, 3, an1},  {40000, 1, an2}, {40400, 2, an2}, {40800, 3, an2},
        {42000, 1, an2}, {42400, 2, an2}, {42800, 3, an2},
    };
    const int64_t schnittVon = 5900, schnittBis = 12000;
    const tPlanErgebnis e = SpielePlan(plan, 3, schnittVon, schnittBis, 43500);
    ASSERT_EQ(e.Ungefaehr.size(), 1u) << "named once";
    const int64_t ungefaehr = e.Ungefaehr[0];
    EXPECT_EQ(e.Genannt[0], (std::vector<int>{1, 2, 3}));
    EXPECT_LE(ungefaehr, schnittBis - schnittVon) << "no more than the cut leaves open";
    EXPECT_EQ(e.Texte[0],
              QStringLiteral("Control Unit: Timer neu gestartet, Fahrzeuge 1, 2, 3: Runde über den "
                             "Neustart nur ungefähr (±%1 ms)")
                  .arg(ungefaehr));
    for (int c = 1; c <= 3; ++c) {
        const auto& s = e.Stempel[std::size_t(c)];
        const auto& p = e.Gelesen[std::size_t(c)];
        ASSERT_EQ(s.size(), p.size()) << "every pass of car " << c << " is stamped once";
        for (std::size_t k = 1; k < s.size(); ++k) {
            const int64_t fehler = int64_t(s[k] - s[k - 1]) - (p[k]->Pc - p[k - 1]->Pc);
            if (p[k]->An == p[k - 1]->An && p[k]->An == an2)
                EXPECT_EQ(fehler, 0) << "car " << c << " lap " << k << " on one timer";
            else
                EXPECT_LE(std::abs(fehler), ungefaehr) << "car " << c << " lap " << k;
        }
    }
}

// A young timer line cut with two passes queued that fit it, the device switched off and on
// twice while nobody drives, and half a minute later a pass read as it happens on the newest
// timer. The queued passes stay on their line (the cars' laps to them are their usual ones);
// the pass read as it happens starts a line of its own.
TEST(CuRennUhr, QueuedPassesThatFitTheirLineStayOnItWhenTheNextPassIsOnANewTimer)
{
    const int64_t an0 = -500000, an1 = 1000, an3 = 5600;
    const std::vector<tPlanPass> plan = {
        {500, 1, an0},   {650, 2, an0},   {800, 3, an0},   {1400, 1, an1},  {1550, 2, an1},
        {1700, 3, an1},  {3000, 1, an1},  {3150, 2, an1},  {3300, 3, an1},  {4600, 1, an1},
        {4750, 2, an1},  {35700, 1, an3}, {35850, 2, an3}, {36000, 3, an3}, {37300, 1, an3},
        {37450, 2, an3}, {37600, 3, an3},
    };
    const tPlanErgebnis e = SpielePlan(plan, 3, 3400, 12000, 38000);
    EXPECT_EQ(e.Gehalten, 0);
    PruefeRunden(e);
}

// Switched off and on three times in a cut right after the race started, before either car has
// a lap on one timer: car 1's pass at 512 after its pass at 744 is on a new timer (a car's
// passes come in their order), not one line with it and a lap of -232 ms.
TEST(CuRennUhr, ACarsPassBelowItsLastOneIsOnANewTimerBeforeItHasALap)
{
    const int64_t an0 = -500000, an1 = 1000, an2 = 2000, an3 = 2600;
    const std::vector<tPlanPass> plan = {
        {300, 1, an0},  {400, 2, an0},  {1730, 2, an1}, {1744, 1, an1},  {2512, 1, an2},
        {3053, 2, an3}, {4145, 1, an3}, {5023, 2, an3}, {5711, 1, an3},  {7000, 2, an3},
        {7300, 1, an3}, {9500, 2, an3}, {9800, 1, an3}, {11500, 2, an3}, {11800, 1, an3},
    };
    const tPlanErgebnis e = SpielePlan(plan, 2, 1500, 9000, 12500);
    EXPECT_EQ(e.Gehalten, 0);
    PruefeRunden(e);
}

// Switched off and on twice in a cut, the second new timer above the first, before either car
// has two laps on one timer: car 1's 100 to 900 on the first new timer and the second is 800 ms
// on one timer, and nothing read so far tells that no car laps that fast. The cars' laps held
// after it (2000 ms) tell it once the cut's queue is laid: the restart lies between car 1's two
// passes, and every lap across it comes near the cars' own, none below the security time.
TEST(CuRennUhr, ARestartBeforeAnyCarsPaceIsKnownIsToldByTheLapsQueuedAfterIt)
{
    const int64_t an0 = -500000, an1 = 3000, an2 = 4200;
    const std::vector<tPlanPass> plan = {
        {1000, 1, an0},  {1400, 2, an0},  {3100, 1, an1},  {3300, 2, an1},
        {5100, 1, an2},  {5300, 2, an2},  {7100, 1, an2},  {7300, 2, an2},
        {9100, 1, an2},  {9300, 2, an2},  {11100, 1, an2}, {11300, 2, an2},
        {13100, 1, an2}, {13300, 2, an2}, {15100, 1, an2}, {15300, 2, an2},
    };
    const tPlanErgebnis e = SpielePlan(plan, 2, 1500, 12000, 16000);
    EXPECT_EQ(e.Gehalten, 0);
    PruefeRunden(e);
    for (int c = 1; c <= 2; ++c) {
        const auto& s = e.Stempel[std::size_t(c)];
        const auto& p = e.Gelesen[std::size_t(c)];
        for (std::size_t k = 1; k < s.size() && k < p.size(); ++k) {
            if (p[k]->An != p[k - 1]->An) {
                EXPECT_GE(s[k] - s[k - 1], 1000) << "car " << c << " lap " << k;
            }
        }
    }
}
