// Corrections of the race data: the offered lists and the write into the race records.
#include "core/ULkData.h"
#include "race/URennKorrektur.h"

#include <gtest/gtest.h>

namespace {

class RennKorrektur : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ErzeugeLkData();
        // ErzeugeLkData must run first, since TimerData and FahrerData are used from here on.
        // Slots 1 to 3 get a name, so the tests can treat them as lanes with a driver; a test that
        // needs a fourth lane sets its name itself.
        TimerData->CountOfSlots = 3;
        for (int s = 1; s <= 3; ++s)
            FahrerData[s].FahrerName = QString::fromUtf8(Namen[s]);
    }
    void TearDown() override { FreigebeLkData(); }

    // Entry 0 is a filler, so that the slot number indexes the names directly. Zeile takes its
    // driver from here too, hence a slot above 3 would read past the end.
    static constexpr const char* Namen[] = {"", "Anna", "Bernd", "Carla"};

    // A row of lane `slot` as the dialog loaded it with the lane's driver.
    static TKorrekturZeile Zeile(int slot, qint32 tank, const char* runden,
                                 const char* verbrauch = "0")
    {
        return {true, tank, QString::fromUtf8(runden), QString::fromUtf8(verbrauch),
                QString::fromUtf8(Namen[slot])};
    }
};

} // namespace

TEST_F(RennKorrektur, LapListsNeverGoBelowZeroLaps)
{
    const struct
    {
        qint32 Runde;
        const char* Letzter;
        // The count is 50 positive entries, the 0 and one entry per lap that can be taken away, at
        // most 50: three laps give 50 + 1 + 3 = 54, 70 laps give 50 + 1 + 50 = 101. A lane with
        // KeineZeit is listed like one with 0 laps.
        int Anzahl;
    } faelle[] = {{3, "-3", 54}, {KeineZeit, "0", 51}, {0, "0", 51}, {70, "-50", 101}};
    for (const auto& f : faelle) {
        const QStringList liste = KorrekturRundenListe(f.Runde);
        EXPECT_EQ(liste.first(), "+50") << f.Runde;
        EXPECT_EQ(liste.last(), f.Letzter) << f.Runde;
        EXPECT_EQ(liste.size(), f.Anzahl) << f.Runde;
        EXPECT_EQ(liste[KorrekturMaxRunden], "0") << "the entry 0 sits at index 50";
    }
    EXPECT_EQ(KorrekturVerbrauchListe(), QStringList({"+3", "+2", "+1", "0", "-1", "-2", "-3"}));
    EXPECT_EQ(VerbrauchIndex(0), 3);
    EXPECT_EQ(VerbrauchIndex(-2), 5);
    // A value that is not in the list falls back to index 0, which is the entry "+3" and not the
    // neutral entry at index 3.
    EXPECT_EQ(VerbrauchIndex(9), 0);
}

TEST_F(RennKorrektur, WritesTankLapsAndConsumption)
{
    TimerData->Slot[1].Runde = KeineZeit; // not started
    TimerData->Slot[2].Runde = 5;
    TimerData->Slot[3].Runde = 4;
    TimerData->Slot[3].TankProzent = 33;
    LkArray<TKorrekturZeile, 1, 8> zeilen;
    zeilen[1] = Zeile(1, 70, "+2", "+1");
    zeilen[2] = Zeile(2, 100, "-3", "-3");
    zeilen[3] = Zeile(3, 0, "+9"); // no driver: its editors are hidden
    zeilen[3].Aktiv = false;

    ASSERT_TRUE(UebernehmeKorrektur(zeilen, 3, true));
    const tSlotData& s1 = TimerData->Slot[1];
    EXPECT_EQ(s1.StartRunde, 2) << "before the start the correction presets the first pass";
    EXPECT_EQ(s1.Runde, KeineZeit);
    EXPECT_EQ(s1.TankProzent, 70);
    // The tank level is held twice and both must agree: as percent, and as the same value times
    // 1000, here 70 * 1000 = 70000.
    EXPECT_EQ(s1.TankStand1000, 70000);
    EXPECT_EQ(s1.NeuerTankStandSet, 1);
    EXPECT_EQ(s1.TankBehalten, 1);
    EXPECT_EQ(FahrzeugData[1].TankSimuVerbrauch.VerbrauchKorrektur, 1);
    EXPECT_EQ(TimerData->Slot[2].Runde, 2);
    EXPECT_EQ(TimerData->Slot[2].StartRunde, 0);
    EXPECT_EQ(FahrzeugData[2].TankSimuVerbrauch.VerbrauchKorrektur, -3);
    EXPECT_EQ(TimerData->Slot[3].Runde, 4) << "a hidden row writes nothing";
    EXPECT_EQ(TimerData->Slot[3].TankProzent, 33);

    // Laps counted since the list was filled cannot take the lane below 0; "0" before the start
    // keeps a lap number the series preset.
    TimerData->Slot[1].StartRunde = 7;
    TimerData->Slot[2].Runde = 1;
    zeilen[1] = Zeile(1, 70, "0");
    zeilen[2] = Zeile(2, 70, "-3");
    ASSERT_TRUE(UebernehmeKorrektur(zeilen, 3, false));
    EXPECT_EQ(TimerData->Slot[1].StartRunde, 7);
    // The third argument of UebernehmeKorrektur ends up in TankBehalten: true gave 1 above, false
    // puts it back to 0.
    EXPECT_EQ(TimerData->Slot[1].TankBehalten, 0);
    EXPECT_EQ(TimerData->Slot[2].Runde, 0);
}

TEST_F(RennKorrektur, OneBadRowWritesNothing)
{
    TimerData->Slot[1].Runde = 5;
    TimerData->Slot[2].Runde = 5;
    const struct
    {
        const char* Name;
        TKorrekturZeile Zweite;
    } faelle[] = {
        {"laps no number", Zeile(2, 50, "zwei")},
        {"laps out of range", Zeile(2, 50, "+51")},
        {"consumption out of range", Zeile(2, 50, "0", "+4")},
        {"tank above 100", Zeile(2, 101, "0")},
    };
    for (const auto& f : faelle) {
        LkArray<TKorrekturZeile, 1, 8> zeilen;
        // Row 1 is valid and comes first, so it would give 5 + 1 = 6 laps and 80 percent if rows
        // were written as they are read. The unchanged values below show that the rows are checked
        // before the first write.
        zeilen[1] = Zeile(1, 80, "+1");
        zeilen[2] = f.Zweite;
        QString fehler;
        EXPECT_FALSE(UebernehmeKorrektur(zeilen, 2, false, &fehler)) << f.Name;
        EXPECT_TRUE(fehler.contains("Spur 2")) << f.Name << ": " << fehler.toStdString();
        EXPECT_EQ(TimerData->Slot[1].Runde, 5) << f.Name;
        EXPECT_EQ(TimerData->Slot[1].TankProzent, 100) << f.Name;
    }
}

TEST_F(RennKorrektur, OnlyLanesThatStillHaveTheRowsDriverAreWritten)
{
    // Lane 2 lost its driver, lane 3 got another one and lane 4 lies beyond the track since the
    // rows were loaded; a row without a driver writes nothing whatever its editors hold.
    TimerData->CountOfSlots = 3;
    for (int s = 1; s <= 4; ++s)
        TimerData->Slot[s].TankProzent = 20;
    LkArray<TKorrekturZeile, 1, 8> zeilen;
    zeilen[1] = Zeile(1, 50, "0");
    zeilen[2] = Zeile(2, 50, "0");
    zeilen[3] = Zeile(3, 50, "0");
    zeilen[4] = Zeile(3, 50, "0");
    zeilen[4].Fahrer = "Dora";
    zeilen[5] = Zeile(1, 50, "0");
    zeilen[5].Fahrer.clear();
    FahrerData[2].FahrerName.clear();
    FahrerData[3].FahrerName = "Emil";
    FahrerData[4].FahrerName = "Dora";

    // The count 8 passed here bounds the rows, not CountOfSlots, which is 3: lane 4 is written
    // because row and lane both name Dora.
    ASSERT_TRUE(UebernehmeKorrektur(zeilen, 8, false));
    EXPECT_EQ(TimerData->Slot[1].TankProzent, 50);
    EXPECT_EQ(TimerData->Slot[2].TankProzent, 20) << "the lane has no driver any more";
    EXPECT_EQ(TimerData->Slot[3].TankProzent, 20) << "another driver took the lane";
    EXPECT_EQ(TimerData->Slot[4].TankProzent, 50) << "within the count given";
    // The name "Fahrer 2" in lane 2 counts as no driver, because it carries the lane's own number;
    // in lane 3 the same text is a driver. A blank name counts as empty as well.
    EXPECT_EQ(KorrekturFahrer("Fahrer 2", 2), "");
    EXPECT_EQ(KorrekturFahrer("Fahrer 2", 3), "Fahrer 2");
    EXPECT_EQ(KorrekturFahrer(" ", 1), "");
}
