// Intermediate, sector and top-speed stations replayed on a Control Unit track.
#include "KernelTest.h"

#include "devices/URealTimeStationen.h"

#include <set>

namespace {

// Control Unit inputs: 1 start/finish and station 3, 2 station 1, 3 station 2, 4 top-speed
// start 1, 5 top-speed stop 1 (500 mm after the start).
constexpr int StartZiel = 1;
constexpr int Station1 = 2;
constexpr int Station2 = 3;
constexpr int TopStart = 4;
constexpr int TopStopp = 5;

class KernelStationen : public KernelTest
{
protected:
    // Wires the five inputs of a two-car race and leaves it running with the race clock at 0, so
    // the pass times used in the tests are also race times.
    void Rennen()
    {
        CUBahn(2);
        Fahrer(1, 1, QStringLiteral("Anna"));
        Fahrer(2, 2, QStringLiteral("Bert"));
        // The expected 36 km/h holds only at scale 1: 500 mm in 50 ms is 10 m/s.
        FahrzeugData[1].Massstab = 1;
        // The line doubles as the highest station here, so a pass over it ends both the last
        // sector and the lap.
        CU->Eingang[StartZiel].Zwischenzeit = 3;
        CU->Eingang[Station1].Zwischenzeit = 1;
        CU->Eingang[Station2].Zwischenzeit = 2;
        CU->Eingang[TopStart].TopSpeedStart = 1;
        CU->Eingang[TopStopp].TopSpeedStopp = 1;
        CU->Eingang[TopStopp].StreckeTopSpeed = 500;
        Sitzung(rnRennen);
        Status(rsFreigabe, 0);
        CUTakt(0);
    }
};

} // namespace

TEST_F(KernelStationen, IntermediateAndSectorTimes)
{
    Rennen();
    // Slower than Anna's first 1000 at station 1, so that pass has to replace it.
    TimerData->SektorRekorde[1].Zeit = 1100; // the track's record, loaded before the race

    // One pass of car 1 and the slot values expected right after it. The rows build on each other,
    // so changing a time or the order shifts the expectations of later rows.
    struct Pass
    {
        const char* Name;
        qint32 Zeit;
        int Eingang;
        int Station;
        // Zwischenzeit counts from the car's last line crossing, Sektorzeit from the preceding
        // station, with -1 for no sector. At 7400 the lap began at 5000 and station 1 was passed
        // at 6200, which gives 2400 and 1200.
        qint32 Zwischenzeit, Sektorzeit, Beste, BesteRunde;
        // Back to 0 after each pass over the line, because the new lap has no station yet.
        qint16 LetzteStation;
    };
    const Pass plan[] = {
        {"first pass: no lap time yet", 1000, StartZiel, 3, 0, -1, 0, -1, 0},
        {"station 1", 2000, Station1, 1, 1000, 1000, 1000, 1, 1},
        {"station 2", 3500, Station2, 2, 2500, 1500, 1500, 1, 2},
        {"the line as the last station: the lap time", 5000, StartZiel, 3, 4000, 1500, 1500, 1, 0},
        {"station 1, slower", 6200, Station1, 1, 1200, 1200, 1000, 1, 1},
        {"station 2, a faster sector", 7400, Station2, 2, 2400, 1200, 1200, 2, 2},
        {"lap 2", 9000, StartZiel, 3, 4000, 1600, 1500, 1, 0},
        {"station 2 before station 1: no sector", 9800, Station2, 2, 800, -1, 1200, 2, 2},
        {"station 1 after it", 10500, Station1, 1, 1500, 1500, 1000, 1, 1},
        {"lap 3: the last sector from station 2", 13000, StartZiel, 3, 4000, 3200, 1500, 1, 0},
        // Station 1 holds 1500 from lap 3; a sector from it would be 1500.
        {"station 1 missed: no sector from an earlier lap", 16000, Station2, 2, 3000, -1, 1200, 2,
         2},
    };
    for (const Pass& p : plan) {
        SCOPED_TRACE(p.Name);
        CUPass(p.Zeit, 1, p.Eingang);
        const tSlotData& s = Slot(1);
        EXPECT_EQ(s.Zwischenzeit[p.Station], p.Zwischenzeit);
        EXPECT_EQ(s.Sektorzeit[p.Station], p.Sektorzeit);
        EXPECT_EQ(s.BesteSektorzeit[p.Station], p.Beste);
        EXPECT_EQ(s.BesteSektorRunde[p.Station], p.BesteRunde);
        EXPECT_EQ(s.LetzteStation, p.LetzteStation);
    }

    const tSlotData& s = Slot(1);
    EXPECT_EQ(s.SektorAnzahl[1], 3);
    // Integer division: 3700 / 3 gives 1233.
    EXPECT_EQ(s.SektorSchnitt[1], (1000 + 1200 + 1500) / 3);
    // Station 2 was passed four times, but the two passes without a sector enter neither the count
    // nor the average: (1500 + 1200) / 2 = 1350.
    EXPECT_EQ(s.SektorAnzahl[2], 2);
    EXPECT_EQ(s.SektorSchnitt[2], 1350);
    EXPECT_EQ(s.SektorSchnitt[3], (1500 + 1600 + 3200) / 3);

    const tTimerData& td = *TimerData;
    EXPECT_EQ(td.SektorRekorde[1].Zeit, 1000);
    EXPECT_EQ(td.SektorRekorde[1].Fahrer, QStringLiteral("Anna"));
    EXPECT_EQ(td.SektorRekorde[1].Fahrzeug, QStringLiteral("Annas Wagen"));
    EXPECT_EQ(td.SektorRekorde[2].Zeit, 1200);
    EXPECT_EQ(td.SektorBestzeiten[2].Zeit, 1200);
    EXPECT_EQ(td.SektorBestzeiten[2].Speichern, 1);
    // Rennen() assigns no input to station 4, so nothing there may be marked for saving.
    EXPECT_EQ(td.SektorBestzeiten[4].Speichern, 0);
    // Equals the number of rows in the plan, which includes the passes that gave no sector.
    EXPECT_EQ(Umgebung.AnzahlAudio(41, 1), 11);

    // Before its first pass a car's intermediate time runs from 0.
    CUPass(16500, 2, Station1);
    EXPECT_EQ(Slot(2).Zwischenzeit[1], 16500);
}

TEST_F(KernelStationen, TopSpeedAndAtMostOneRecordSound)
{
    // One start/stop run with its own record tables. The cases are independent because the loop
    // sets up a new race for each.
    struct Fall
    {
        const char* Name;
        bool MitStart;
        bool NachErsterPassage;
        double Bahn, Pers, PersFz; // table speeds before (-1 = none)
        // Sound events treated as having no item, which makes the choice fall through to the next
        // beaten table.
        std::set<int> OhneItems;
        double Geschw;
        // Expected events out of 22 (track), 23 (personal) and 24 (personal with this car), at
        // most one per run.
        std::vector<int> Sounds;
    };
    const Fall faelle[] = {
        {"every table beaten: the track sound only", true, true, -1, -1, -1, {}, 36, {22}},
        {"no item for the track sound: the personal one", true, true, 20, 20, 20, {22}, 36, {23}},
        {"only the record with this car", true, true, 50, 40, 30, {}, 36, {24}},
        {"no table beaten: no sound", true, true, 50, 50, 50, {}, 36, {}},
        {"a stop without a start: -1 and no record", false, true, -1, -1, -1, {}, -1, {}},
        {"before the first pass nothing is measured", true, false, -1, -1, -1, {}, -1, {}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.Name);
        Neu();
        Rennen();
        Umgebung.OhneItems = f.OhneItems;
        tTimerData& td = *TimerData;
        td.TopSpeedRekorde[1].Geschw = f.Bahn;
        Slot(1).TopSpeedPersRekorde[1].Geschw = f.Pers;
        Slot(1).TopSpeedPersFzRekorde[1].Geschw = f.PersFz;
        if (f.NachErsterPassage)
            CUPass(1000, 1);
        // Empties the event queue, so the counts at the end cover only the top-speed passes.
        HoleScriptEvents();
        if (f.MitStart)
            CUPass(2000, 1, TopStart);
        CUPass(2050, 1, TopStopp); // 500 mm in 50 ms at scale 1: 36 km/h

        const tTopSpeedMessung& m = Slot(1).TopSpeed[1];
        EXPECT_DOUBLE_EQ(m.Geschw, f.Geschw);
        // A completed measurement resets the start time to 0. Before the first pass the start is
        // still stored, but the stop leaves it at 2000 because nothing is measured.
        EXPECT_EQ(m.StartZeit, f.MitStart && !f.NachErsterPassage ? 2000 : 0);
        // A failed measurement reports -1 as its speed, yet the best speed stays at 0.
        EXPECT_DOUBLE_EQ(m.BestGeschw, f.Geschw > 0 ? f.Geschw : 0.0);
        std::vector<int> sounds;
        // Collects every record sound in order, so a second one in the same run fails the
        // comparison.
        for (const auto& a : Umgebung.Audios)
            if (a.Event >= 22 && a.Event <= 24)
                sounds.push_back(a.Event);
        EXPECT_EQ(sounds, f.Sounds);
        // Beating any one of the three tables is enough for saving, even if only the car's own
        // falls, as with 36 against 30 in the third case. A missing sound item does not prevent
        // it.
        const bool neu = !f.Sounds.empty() || !f.OhneItems.empty();
        EXPECT_EQ(td.TopSpeedNeu[1].Speichern, neu);
        if (neu) {
            EXPECT_DOUBLE_EQ(td.TopSpeedNeu[1].Geschw, 36.0);
            EXPECT_EQ(td.TopSpeedNeu[1].Messzeit, 50);
            EXPECT_EQ(td.TopSpeedNeu[1].Fahrer, QStringLiteral("Anna"));
        }
        const auto events = HoleScriptEvents();
        EXPECT_EQ(Anzahl(events, seToppSpeedStart), f.MitStart ? 1 : 0);
        EXPECT_EQ(Anzahl(events, seToppSpeedStopp), 1) << "raised also without a measurement";
    }
}

// Station numbers out of range are skipped and logged, nothing is written out of bounds.
TEST_F(KernelStationen, StationNumbersOutOfRangeAreSkipped)
{
    Rennen();
    CUPass(1000, 1);
    // A copy, not a reference, so it keeps the state from before the rejected calls.
    const tSlotData vorher = Slot(1);
    {
        // The kernel functions are called directly here, so the test takes the lock itself; the
        // inner block releases it before the checks.
        std::lock_guard lock(*RealTimeCriticalSection);
        RT_ZwischenzeitMessung(1, 9, 0);
        RT_ZwischenzeitMessung(1, 0, 0);
        TopspeedMessungStart(1, 5);
        RT_TopspeedMessungStopp(1, 0, 500);
        // Here the 9 is in the first argument and the second is valid, so the bounds of both are
        // covered.
        RT_ZwischenzeitMessung(9, 1, 0);
    }
    EXPECT_EQ(Slot(1).StationGefahren, vorher.StationGefahren);
    EXPECT_EQ(Slot(1).Zwischenzeit, vorher.Zwischenzeit);
    // One log line for each of the five rejected calls.
    EXPECT_EQ(RTSchreibeLogZeilen(), 5);
}
