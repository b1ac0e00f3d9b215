// The refuelling power supplies' voltages pass by pass: targets, the upward ramp, the
// linearisation curve, the lane mapping and the hand-over of changed channel values.
#include "core/ULkData.h"
#include "devices/UDevList.h"
#include "devices/UTanknetzteil.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Each test gets a fresh list with one four-channel supply and two slots with cars on lanes 1 and
// 2. Voltages are in tenths of a volt unless a script value or TNTSpannung is involved; those are
// in millivolts.
class Tanknetzteil : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The global data must exist first, because the lines below write through TimerData,
        // FahrzeugData and GlobalData.
        ErzeugeLkData();
        Tnt = Liste.AddDevice(dtTNT, -1); // channels 1..4 drive lanes 1..4
        // Curve: volts x 10 = 25 i gives channel value 20 i.
        for (int i = 0; i <= 10; ++i)
            Tnt->Kennlinie[i] = {25 * i, 20 * i};
        tTimerData& td = *TimerData;
        td.CountOfSlots = 2;
        // 4 V, the voltage for a lane without usable data, such as a car without a curve. Its
        // channel value is 40 * 20 / 25 = 32.
        td.TNTSpgOhneAngabe = 40;
        for (int s = 1; s <= 2; ++s) {
            td.Slot[s].SlotID = s;
            FahrzeugData[s].InBenutzung = true;
            // 10 V, used in place of the fuel curve when the fuel simulation is switched off.
            FahrzeugData[s].SpgOhneTankSimu = 100;
            for (int i = 0; i <= 10; ++i)
                FahrzeugData[s].TNTKurve[i] = {10 * i, 100 + 10 * i}; // 10 V empty, 20 V full
        }
        GlobalData->Session.OptionenRennen.cbTankSimulationEin = true;
    }
    void TearDown() override
    {
        Liste.Clear(); // SetUp adds the supply again for each case of a table
        FreigebeLkData();
    }

    // The value waiting for the box on a channel (-1: none waiting), taken as the box would.
    int Nimm(int kanal)
    {
        // The flag and the value belong together, so both are read under the lock that guards the
        // hand-over.
        std::lock_guard sperre(TNT_Sperre());
        if (!Tnt->KanalNeu[kanal])
            return -1;
        // Clearing the flag marks the value as taken. A second call without a new value in between
        // gives -1.
        Tnt->KanalNeu[kanal] = false;
        return Tnt->KanalWert[kanal];
    }

    TDevList Liste;
    TDevice* Tnt = nullptr;
};

} // namespace

TEST_F(Tanknetzteil, TargetVoltageOfALane)
{
    struct tFall
    {
        const char* Name;
        std::function<void()> Setze;
        qint32 Volt10;
    };
    // Each row changes one situation on top of SetUp and names the target in tenths of a volt. For
    // the first, 45 % lies halfway between the curve points 40 % (140) and 50 % (150), which gives
    // 145. In the script row 9000 + 500 - 200 = 9300 mV, hence 93.
    const tFall faelle[] = {
        {"car curve at the fuel level", [] { TimerData->Slot[1].TankProzent = 45; }, 145},
        {"curve point exactly", [] { TimerData->Slot[1].TankProzent = 100; }, 200},
        {"car without a curve", [] { FahrzeugData[1].KeineTNTKurve = true; }, 40},
        {"stopped slot", [] { TimerData->Slot[1].Gestoppt = 1; }, 0},
        {"manual voltage of the start lights",
         [] {
             TimerData->TNTManuell = 1;
             GlobalData->TNTStartampelWert = 77;
         },
         77},
        {"fuel simulation off",
         [] { GlobalData->Session.OptionenRennen.cbTankSimulationEin = false; }, 100},
        {"slot without a car loaded: no voltage", [] { FahrzeugData[1].InBenutzung = false; }, 0},
        {"no car loaded, fuel simulation off",
         [] {
             FahrzeugData[1].InBenutzung = false;
             GlobalData->Session.OptionenRennen.cbTankSimulationEin = false;
         },
         0},
        {"script fixed value and offsets",
         [] {
             GlobalData->TNTFestwert[1] = 9000;
             GlobalData->TNTOffset[1] = 500;
             GlobalData->TNTAddOffset[1] = -200;
         },
         93},
        {"pause voltage", [] { TimerData->TNTPauseSpannung = 30; }, 30},
        {"clamped to 25 V", [] { GlobalData->TNTFestwert[1] = 40000; }, 250},
        {"clamped to 0 V", [] { GlobalData->TNTOffset[1] = -90000; }, 0},
    };
    for (const tFall& f : faelle) {
        // Rows must not inherit settings from each other. This first undoes the SetUp that the
        // test framework ran, and the framework's own TearDown later matches the last SetUp here.
        TearDown();
        SetUp();
        // Must come after SetUp, which would otherwise overwrite the row's settings.
        f.Setze();
        // Only changed values are handed over. With 0 left in the channel, the rows that expect 0
        // V would find nothing waiting and Nimm would return -1.
        Tnt->KanalWert[1] = 255; // whatever the box held before
        TTNTRechner rechner(Liste);
        rechner.Durchlauf();
        EXPECT_EQ(rechner.Spannung(1), f.Volt10) << f.Name;
        // The curve is a straight line, so the channel value is the voltage times 20 / 25 in
        // integer arithmetic: 145 gives 116, and 93 gives 74 (74.4 cut off).
        EXPECT_EQ(Nimm(1), f.Volt10 * 20 / 25) << f.Name;
        EXPECT_EQ(TimerData->Slot[1].TNTSpannung, f.Volt10 * 100) << f.Name;
        EXPECT_EQ(TNT_LetzteSpannung(1), f.Volt10) << f.Name;
    }
}

TEST_F(Tanknetzteil, RisesAreRampedAndFallsApplyAtOnce)
{
    GlobalData->Session.OptionenRennen.cbTankSimulationEin = false;
    FahrzeugData[1].SpgOhneTankSimu = 50;
    TTNTRechner rechner(Liste);
    rechner.Durchlauf();
    ASSERT_EQ(rechner.Spannung(1), 50) << "no ramp set: at once";

    // The ramp step is 5 tenths of a volt per pass. From 50 to 120 that makes 70 / 5 = 14 passes.
    TimerData->TNTYPRampenzeit = 5;
    FahrzeugData[1].SpgOhneTankSimu = 120;
    int schritte = 0;
    // The limit of 100 passes lets a ramp that never arrives fail the test instead of hanging it.
    while (rechner.Spannung(1) < 120 && schritte < 100) {
        rechner.Durchlauf();
        ++schritte;
        EXPECT_EQ(rechner.Spannung(1), qMin(50 + 5 * schritte, 120));
    }
    EXPECT_EQ(schritte, 14);

    // The ramp setting is still 5, yet the drop from 120 to 50 has to be complete after a single
    // pass.
    FahrzeugData[1].SpgOhneTankSimu = 50;
    rechner.Durchlauf();
    EXPECT_EQ(rechner.Spannung(1), 50);
}

TEST_F(Tanknetzteil, CurveConversion)
{
    TDevice d(dtTNTPlus);
    // 5 V .. 20 V over values 30 .. 300, starting with two points at the same voltage.
    const tKennlinienPunkt punkte[11] = {{50, 30},   {50, 35},   {60, 40},   {70, 60},
                                         {80, 100},  {100, 140}, {120, 180}, {140, 200},
                                         {160, 220}, {180, 240}, {200, 300}};
    for (int i = 0; i <= 10; ++i)
        d.Kennlinie[i] = punkte[i];
    struct tFall
    {
        const char* Name;
        qint32 Volt10;
        int Wert;
        qint32 Gezeigt; // TNTSpannung / 100
    };
    // Interpolation between neighbouring points: 107 lies between (100, 140) and (120, 180), so
    // 140 + 7 * 40 / 20 = 154. For 195 the line gives 240 + 15 * 60 / 20 = 285, which is cut to
    // 255. The displayed voltage is held within the curve's own range of 50 to 200, so 20 shows as
    // 50 and 230 as 200.
    const tFall faelle[] = {
        {"below the first point", 20, 30, 50},  {"between two points", 65, 50, 65},
        {"integer arithmetic", 107, 154, 107},  {"equal x gives 0", 50, 0, 50},
        {"above 255 is 255", 195, 255, 195},    {"above the last point", 230, 255, 200},
        {"negative is mirrored", -65, -50, 65},
    };
    for (const tFall& f : faelle) {
        // The conversion also writes the display value of the slot given as second argument, so
        // the next check depends on this call.
        EXPECT_EQ(TNT_SpannungZuDigit(d, 2, f.Volt10), f.Wert) << f.Name;
        EXPECT_EQ(TimerData->Slot[2].TNTSpannung, f.Gezeigt * 100) << f.Name;
    }
    // A marker no conversion would write, since displayed voltages are not negative. It shows that
    // slot 0 leaves slot 2 untouched.
    TimerData->Slot[2].TNTSpannung = -1;
    TNT_SpannungZuDigit(d, 0, 65);
    EXPECT_EQ(TimerData->Slot[2].TNTSpannung, -1) << "no slot, no display value";
}

TEST_F(Tanknetzteil, LanesFollowTheChannelMapping)
{
    // The mapping has to be set before the calculator is built, because the lane table is already
    // read right after construction.
    Tnt->TNTMappingSlots[1] = 2; // channel 1 drives lane 2
    Tnt->TNTMappingSlots[2] = 0; // channel 2 is off
    Tnt->TNTMappingSlots[3] = 3;
    Tnt->TNTMappingSlots[4] = 0;
    TimerData->Slot[1].TankProzent = 0;   // 10 V on lane 1 (no channel)
    TimerData->Slot[2].TankProzent = 100; // 20 V on lane 2
    TTNTRechner rechner(Liste);
    EXPECT_EQ(rechner.Zuordnung()[1].Geraet, nullptr);
    EXPECT_EQ(rechner.Zuordnung()[2].Kanal, 1);

    rechner.Durchlauf();
    EXPECT_EQ(rechner.Spannung(1), 0) << "a lane without a channel is skipped";
    EXPECT_EQ(Nimm(1), 160) << "lane 2's 20 V on channel 1";
    EXPECT_EQ(Nimm(2), -1);
    EXPECT_EQ(Nimm(3), -1) << "lane 3 has no slot: 0 V, which the channel already holds";
    // The fuel level moves along with the slot: still 100 %, so lane 3 now gets 20 V (value 160)
    // through channel 3. Channel 1 falls back to 0.
    TimerData->Slot[2].SlotID = 3; // the car moves to lane 3
    rechner.Durchlauf();
    EXPECT_EQ(Nimm(1), 0) << "lane 2 lost its slot";
    EXPECT_EQ(Nimm(3), 160);
}

TEST_F(Tanknetzteil, OnlyChangedValuesAreHandedOver)
{
    TTNTRechner rechner(Liste);
    // The channels already hold 0, so an ordinary pass would hand over nothing. The start sends
    // the 0 anyway for lanes that have a slot.
    rechner.Anfang();
    EXPECT_EQ(Nimm(1), 0) << "the start sends 0 V once";
    EXPECT_EQ(Nimm(2), 0);
    EXPECT_EQ(Nimm(3), -1) << "lane 3 has no slot";
    rechner.Durchlauf();
    // A full tank: 20 V is 200 * 20 / 25 = 160.
    EXPECT_EQ(Nimm(1), 160);
    rechner.Durchlauf();
    EXPECT_EQ(Nimm(1), -1) << "unchanged";
    TimerData->Slot[1].TankProzent = 50;
    rechner.Durchlauf();
    EXPECT_EQ(Nimm(1), 120);
    // 151 * 20 / 25 = 120.8 is cut to 120, the value already sent. The calculated voltage still
    // moves to 151, although the box gets nothing new.
    TimerData->Slot[1].TankProzent = 51; // 15,1 V: the same channel value
    rechner.Durchlauf();
    EXPECT_EQ(Nimm(1), -1);
    EXPECT_EQ(rechner.Spannung(1), 151);
    // The end sets the voltage without data on all mapped lanes, including lane 4, which has no
    // slot and was left out at the start.
    rechner.Ende();
    EXPECT_EQ(Nimm(1), 32) << "4 V without data at the end";
    EXPECT_EQ(Nimm(4), 32) << "every mapped lane";
}
