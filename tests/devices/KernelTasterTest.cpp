// Key inputs polled by the race window: chaos switches and keys, race-director keys and
// inputs that raise "DigInputEvent" on every level change.
#include "KernelTest.h"

#include "devices/URealTimeTaster.h"

namespace {

class KernelTaster : public KernelTest
{
protected:
    TDevice* Box = nullptr;

    // One box (device 1): input 1 "Schalter: Chaos", 2 "Taster: Chaos" for slot 3,
    // 3 "Taster: Abbruch", 4 an event input, 5 "Taster: Boxengasse-Strafe" for slot 2 that is
    // also an event input, 6 a speed-limit input. Levels: 1 = not active.
    void SetUp() override
    {
        KernelTest::SetUp();
        Bahn(0, 4);
        Box = Geraet(dtSensorModul);
        Box->Eingang[1].TasterInputs = tiSchalterChaos;
        Box->Eingang[2].TasterInputs = tiTasterChaos;
        Box->Eingang[2].Slot = 3;
        Box->Eingang[3].TasterInputs = tiAbbruch;
        Box->Eingang[4].Ereignis = 2;
        Box->Eingang[5].TasterInputs = tiBoxengasseStrafe;
        Box->Eingang[5].Slot = 2;
        Box->Eingang[5].Ereignis = 2;
        Box->Eingang[6].TasterInputs = tiSpeedlimitEinfahrt;
        Liste.BaueSchaltTabellen(); // every level 1
    }
};

struct Taste
{
    int Funktion, Slot, Flanke;
    bool operator==(const Taste&) const = default;
};

} // namespace

TEST_F(KernelTaster, PollsOfChaosAndKeyInputs)
{
    struct Abfrage
    {
        const char* Name;
        int Aktiv; // inputs (1..8) at level 0
        TChaosSchalter Chaos;
        std::vector<Taste> Tasten;                 // in the order handed out
        std::vector<std::array<qint32, 3>> Events; // DigInputEvent: slot, station, parameter
    };
    auto bits = [](std::initializer_list<int> eingaenge) {
        int r = 0;
        for (int e : eingaenge)
            r |= 1 << (e - 1);
        return r;
    };
    const Abfrage plan[] = {
        {"nothing active", 0, {}, {}, {}},
        {"chaos switch on", bits({1}), {tiSchalterChaos, 0, true, true}, {}, {}},
        {"chaos switch still on", bits({1}), {tiSchalterChaos, 0, false, true}, {}, {}},
        {"switch off, chaos key pressed", bits({2}), {tiTasterChaos, 3, true, true}, {}, {}},
        {"chaos key released: none active, but changed", 0, {0, 0, true, false}, {}, {}},
        {"abort key and event input fall",
         bits({3, 4}),
         {},
         {{tiAbbruch, 0, tfGefallen}},
         {{0, 4, 1}}},
        {"abort released, penalty key pressed",
         bits({4, 5}),
         {},
         {{tiAbbruch, 0, tfGestiegen}, {tiBoxengasseStrafe, 2, tfGefallen}},
         {{0, 5, 1}}},
        {"event input rises, speed-limit input changes", bits({5, 6}), {}, {}, {{1, 4, 1}}},
        {"unchanged", bits({5, 6}), {}, {}, {}},
    };
    for (const Abfrage& a : plan) {
        SCOPED_TRACE(a.Name);
        Box->Eingaenge[0].store(quint8(~a.Aktiv & 0xFF));
        std::vector<Taste> tasten;
        TChaosSchalter chaos;
        {
            std::lock_guard lock(*RealTimeCriticalSection);
            AktualisiereTasterEingaenge();
            chaos = PruefeChaosSchalter();
            for (TTasterFunktion t = HoleTasterFunktion(); t.Funktion != 0;
                 t = HoleTasterFunktion())
                tasten.push_back({t.Funktion, t.Slot, t.Flanke});
            EXPECT_EQ(HoleTasterFunktion().Funktion, 0) << "each change is handed out once";
        }
        EXPECT_EQ(chaos.Funktion, a.Chaos.Funktion);
        EXPECT_EQ(chaos.Slot, a.Chaos.Slot);
        EXPECT_EQ(chaos.Geaendert, a.Chaos.Geaendert);
        EXPECT_EQ(chaos.Aktiv, a.Chaos.Aktiv);
        EXPECT_EQ(tasten, a.Tasten);
        std::vector<std::array<qint32, 3>> events;
        for (const tScriptEvent& e : HoleScriptEvents())
            if (e.Event == seDigInputEvent)
                events.push_back({e.Slot, e.Station, e.Parameter});
        EXPECT_EQ(events, a.Events);
    }
}

// An inverted input reads the other way round.
TEST_F(KernelTaster, InvertedInput)
{
    Box->Eingang[3].Invertieren = true;
    Box->Eingaenge[0].store(0xFF);
    std::lock_guard lock(*RealTimeCriticalSection);
    AktualisiereTasterEingaenge();
    const TTasterFunktion t = HoleTasterFunktion();
    EXPECT_EQ(t.Funktion, tiAbbruch);
    EXPECT_EQ(t.Flanke, tfGefallen);
}
