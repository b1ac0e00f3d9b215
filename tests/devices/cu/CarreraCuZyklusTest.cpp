// The Control Unit and lap-counter cycles against the emulated devices on a pseudo-terminal,
// one cycle at a time on the test's own clock: the race clock that follows the device's
// timer, the status answers, the car values, the tower, the rail outputs and keys, and a
// silent unit.
#include "CarreraCuTest.h"

#include "devices/UAusgabeHelper.h"
#include "devices/URealTimeAusgaenge.h"
#include "devices/URealTimeTaster.h"

#include <functional>

namespace {

struct tFall
{
    const char* Name;
    tCuGeraeteArt Art;
    std::function<void()> Pruefe;
};

} // namespace

TEST_F(CarreraCuTest, CyclesAgainstTheEmulatedDevices)
{
    TCuEinheit* unit = nullptr;
    auto start = [&] {
        unit = &Emu->Einheit();
        Zyklus().Start();
        Ms = 1000; // one second after the thread started
    };
    // The race clock across a silent line with events queued in the device, and across a
    // device whose timer restarted: the kernel's clock and the shown race time never go back
    // nor run ahead of the PC's counter, and every lap keeps the device's own time. The same
    // for the Control Unit's cycle and the lap counter's (or rail's).
    auto uhrUndRunden = [&](bool cu) {
        if (cu) {
            start();
        } else {
            unit = &Emu->Einheit();
            RzZyklus().Start();
        }
        // The race clock as the PC's counter alone would run it: the Control Unit's starts
        // 40 ms late (1010 at Ms 1050), the lap counter's with its cycle.
        const auto pcUhr = [&] { return int32_t(cu ? Ms - 40 : Ms); };
        int32_t zuletzt = 0, uhrZuletzt = 0;
        const auto schritt = [&](const char* wo) {
            if (cu)
                Zyklus().Schritt();
            else
                RzZyklus().Schritt();
            const int32_t jetzt = Jetzt();
            int32_t uhr;
            {
                std::lock_guard lock(*RealTimeCriticalSection);
                uhr = TimerData->RennUhr;
            }
            EXPECT_GE(jetzt, zuletzt) << wo << ": the race clock went back";
            EXPECT_GE(uhr, uhrZuletzt) << wo << ": the shown race time went back";
            EXPECT_LE(jetzt, pcUhr()) << wo << ": the clock ran ahead of the PC";
            if (!cu) {
                EXPECT_EQ(jetzt, RzZyklus().Zeit()) << wo;
            }
            zuletzt = jetzt;
            uhrZuletzt = uhr;
        };
        Ms = 1000;
        unit->Ereignis(1, 1, 50000);
        schritt("first event");
        ASSERT_EQ(Jetzt(), 1010);
        ASSERT_EQ(Slot(1).Runde, 0);
        Ms += 3950;
        unit->Ereignis(1, 1, 54000);
        schritt("lap 1");
        EXPECT_EQ(Slot(1).Rundenzeit, 4000);

        // The line goes silent for about 8 s; the device keeps the laps it timed meanwhile.
        unit->SetzeFehler(cfStumm, true);
        unit->Ereignis(1, 1, 57700);
        unit->Ereignis(2, 1, 58000);
        unit->Ereignis(1, 1, 61000);
        for (int i = 0; i < 10; ++i) {
            Ms += 800;
            schritt("silent");
        }
        const int32_t vorher = Jetzt();
        unit->SetzeFehler(cfStumm, false);
        schritt("queued lap 2");
        EXPECT_EQ(Slot(1).Rundenzeit, 3700) << "the device's lap time";
        EXPECT_GE(Jetzt(), vorher) << "no step back for the late event";
        if (!cu) {
            EXPECT_LT(RzZyklus().EreignisZeit(), RzZyklus().Zeit())
                << "the late detection keeps its stamp while the clock holds";
        }
        schritt("queued car 2");
        schritt("queued lap 3");
        EXPECT_EQ(Slot(1).Rundenzeit, 3300);
        EXPECT_EQ(Slot(1).Runde, 3);
        if (cu) {
            EXPECT_TRUE(CuLog().contains(QStringLiteral(" Rennuhr: "))) << "the hold is logged";
        }

        // Back after the device was switched off and on as the line went silent, with a
        // queue on its new timer: the queue waits until an event is read as it happens, then
        // lies on the device's timer so that no stamp is later than its reading. Its laps keep
        // the device's times, and the running laps are not negative by more than a poll.
        unit->SetzeFehler(cfStumm, true);
        const int64_t an = Ms; // the device's timer at 0
        unit->Ereignis(1, 1, 500);
        unit->Ereignis(2, 1, 1500);
        unit->Ereignis(1, 1, 3300);
        for (int i = 0; i < 8; ++i) {
            Ms += 500;
            schritt("silent again");
        }
        unit->SetzeFehler(cfStumm, false);
        for (int i = 0; i < 4; ++i)
            schritt("queue after the reconnect");
        EXPECT_EQ(Slot(1).Runde, 3) << "the queue waits";
        Ms += 200;
        unit->Ereignis(2, 1, uint32_t(Ms - an));
        schritt("an event as it happens");
        if (cu) {
            EXPECT_TRUE(CuLog().contains(QStringLiteral("KurzSchluss uns Sync: ")));
        }
        EXPECT_EQ(Slot(1).Runde, 5);
        EXPECT_EQ(Slot(1).Rundenzeit, 2800) << "the device's lap time within the queue";
        EXPECT_GT(Slot(1).SchnellsteRunde, 0);
        EXPECT_EQ(Slot(2).Runde, 2);
        const int32_t stempel = cu ? Zyklus().EreignisZeit() : RzZyklus().EreignisZeit();
        EXPECT_LE(stempel, Jetzt()) << "the stamps are back with the clock";
        for (int i = 0; i < 20; ++i) {
            Ms += 300;
            schritt("after the queue");
            for (int s = 1; s <= 2; ++s)
                EXPECT_GE(Slot(s).LaufendeRunde, -50) << "slot " << s;
        }
        Ms += 200;
        const uint32_t timer = uint32_t(Ms - an);
        unit->Ereignis(1, 1, timer);
        schritt("the device's timer is followed");
        EXPECT_EQ(Slot(1).Rundenzeit, int32_t(timer - 3300));
    };
    const tFall faelle[] = {
        {"FirstEventIsStampedTenMsAfterTheElapsedTime", tCuGeraeteArt::ControlUnit,
         [&] {
             start();
             unit->Ereignis(1, 1, 50000);
             Zyklus().Schritt();
             EXPECT_EQ(Jetzt(), 1010);
             EXPECT_EQ(Slot(1).LetzteDurchfahrt, 1010);
             EXPECT_TRUE(CuLog().contains(QStringLiteral("FirstStart: LastTime: 0 NewTime: 1010")));
         }},
        {"LapTimesAreTheUnitsTimeDifferencesAndATimerGoingBackKeepsThePcClock",
         tCuGeraeteArt::ControlUnit,
         [&] {
             start();
             unit->Ereignis(1, 1, 50000);
             Zyklus().Schritt(); // 1010, clock restarted after the 50 ms pause
             Ms += 4300;
             unit->Ereignis(1, 1, 54321);
             Zyklus().Schritt();
             EXPECT_EQ(Jetzt(), 1010 + 4321) << "the unit's difference, not the PC's 4350 ms";
             EXPECT_EQ(Slot(1).Rundenzeit, 4321);
             Ms += 1500;
             unit->Ereignis(1, 1, 100); // switched off and on, read without a poll between
             Zyklus().Schritt();
             EXPECT_EQ(Jetzt(), 6900 - 40)
                 << "the PC's counter carries the clock on where the stamps put the PC (the "
                    "first event was read 40 ms after its stamp)";
             EXPECT_EQ(Slot(1).Runde, 1) << "held: where the new timer lies is not known yet";
             Ms += 3920;
             Zyklus().Schritt(); // the unit has nothing more queued (at 10920)
             unit->Ereignis(1, 1, 4100);
             Zyklus().Schritt(); // read as it happens (at 10970): the held event gets its place
             EXPECT_TRUE(CuLog().contains(QStringLiteral("KurzSchluss uns Sync: ")));
             ASSERT_EQ(Slot(1).Runde, 3);
             EXPECT_EQ(Slot(1).Rundenzeit, 4000) << "the new timer is followed";
             // Switched on no later than 6850 (timer 100 read at 6950) and, by the event read
             // as it happens, between 6820 and 6870: the middle, where the stamps put the PC.
             EXPECT_EQ(Slot(1).VorherigeRundenzeit, 6835 - 40 + 100 - 5331);
             EXPECT_EQ(Jetzt(), 6835 - 40 + 4100);
         }},
        {"ARestartWhileNobodyDroveIsToldByTheEmptyPollsEvenWhereTheTimerDidNotFall",
         tCuGeraeteArt::ControlUnit,
         [&] {
             start();
             unit->Ereignis(1, 1, 500);
             Zyklus().Schritt(); // 1010: the line's timer 0 lies at 510
             Ms += 2000;
             unit->Ereignis(1, 1, 2500);
             Zyklus().Schritt(); // 3010
             // Switched off and on at 4000 while nobody drove; the queue stays empty.
             for (int i = 0; i < 20; ++i) {
                 Ms += 450;
                 Zyklus().Schritt();
             }
             const int64_t an = 4000;
             const uint32_t erster = uint32_t(Ms + 30 - an); // far above the old line's 2500
             unit->Ereignis(1, 1, erster);
             Zyklus().Schritt();
             // On the old line it would have passed at 510 + the timer, seconds before the
             // empty poll that preceded its reading: a new line, placed by that poll.
             EXPECT_GE(Slot(1).Rundenzeit, Ms - 80 - 3010);
             EXPECT_LE(Slot(1).Rundenzeit, Ms - 3010);
             unit->Ereignis(1, 1, erster + 1500);
             Ms += 1500;
             Zyklus().Schritt();
             EXPECT_EQ(Slot(1).Rundenzeit, 1500) << "the new line's timer is followed";
         }},
        {"CarsInOneUnitMillisecondOrQueuedOutOfOrderKeepTheirOwnTimers", tCuGeraeteArt::ControlUnit,
         [&] {
             start();
             const struct
             {
                 int Fahrzeug;
                 uint32_t Timer;
                 int32_t Rundenzeit; // the lap it ends; 0 = the car's first pass
             } folge[] = {
                 {1, 50000, 0},    {2, 50500, 0},    {1, 54000, 4000}, {2, 54000, 3500},
                 {2, 57600, 3600}, {1, 57450, 3450}, {2, 61003, 3403}, {1, 61000, 3550},
                 {1, 64500, 3500}, {2, 64650, 3647},
             };
             for (const auto& f : folge) {
                 Ms += 1700;
                 unit->Ereignis(f.Fahrzeug, 1, f.Timer);
                 Zyklus().Schritt();
                 if (f.Rundenzeit > 0) {
                     EXPECT_EQ(Slot(f.Fahrzeug).Rundenzeit, f.Rundenzeit)
                         << "car " << f.Fahrzeug << " at " << f.Timer;
                 }
             }
             EXPECT_EQ(Slot(1).Runde, 4);
             EXPECT_EQ(Slot(2).Runde, 4);
         }},
        {"AQueueOnARestartedTimerIsLaidAfterHalfAMinuteOfEmptyPollsWithoutAnEventAsItHappens",
         tCuGeraeteArt::ControlUnit,
         [&] {
             start();
             unit->Ereignis(1, 1, 50000);
             Zyklus().Schritt(); // 1010
             Ms += 2000;
             unit->Ereignis(1, 1, 52000);
             Zyklus().Schritt(); // 3010
             // Switched off and on while the line was silent: a lap queued on the new timer.
             unit->SetzeFehler(cfStumm, true);
             unit->Ereignis(1, 1, 300);
             unit->Ereignis(1, 1, 2300);
             for (int i = 0; i < 4; ++i) {
                 Ms += 1000;
                 Zyklus().Schritt();
             }
             unit->SetzeFehler(cfStumm, false);
             for (int i = 0; i < 3; ++i)
                 Zyklus().Schritt(); // the queue, then nothing more
             Ms += TCuRennUhr::HalteLeerHoechstensMs - 200;
             Zyklus().Schritt();
             EXPECT_EQ(Slot(1).Runde, 1) << "the queue waits for an event as it happens";
             Ms += 300;
             Zyklus().Schritt();
             ASSERT_EQ(Slot(1).Runde, 3) << "taken up without one";
             EXPECT_EQ(Slot(1).Rundenzeit, 2000) << "the unit's lap time";
             EXPECT_GT(Slot(1).SchnellsteRunde, 0);
             EXPECT_LE(Zyklus().EreignisZeit(), Jetzt());
         }},
        {"TheRaceClockNeverGoesBackNorRunsAheadAndLapsKeepTheUnitsTimes",
         tCuGeraeteArt::ControlUnit, [&] { uhrUndRunden(true); }},
        {"TheSamePitBitsTwiceQueueNothing", tCuGeraeteArt::ControlUnit,
         [&] {
             start();
             unit->SetzeBoxengasse(2, true);
             Zyklus().Schritt();
             EXPECT_EQ(Zyklus().AnzahlCodes(), 1);
             EXPECT_TRUE(Treiber->InBoxengasse(2));
             EXPECT_EQ(Slot(2).ImBoxenbereich, 1) << "the pit entry reached the kernel";
             Zyklus().Schritt();
             EXPECT_EQ(Zyklus().AnzahlCodes(), 0);
             unit->SetzeBoxengasse(2, false);
             Zyklus().Schritt();
             EXPECT_EQ(Zyklus().AnzahlCodes(), 1);
             EXPECT_EQ(Slot(2).ImBoxenbereich, 0);
         }},
        {"FuelModeFourOrLessMakesEveryCarFullWithoutAnnouncement", tCuGeraeteArt::ControlUnit,
         [&] {
             start();
             unit->SetzeBoxengasse(1, true);
             unit->SetzeTank(1, 3);
             Zyklus().Schritt();
             Zyklus().Schritt();
             unit->SetzeTank(1, 5);
             Zyklus().Schritt();
             EXPECT_EQ(Umgebung.AnzahlAudio(31, 1), 1) << "refuelling is announced while valid";
             EXPECT_EQ(Slot(1).TankProzent, 33);
             unit->SetzeTankModus(4);
             Zyklus().Schritt();
             EXPECT_FALSE(Zyklus().TankGueltig());
             EXPECT_EQ(Slot(1).TankProzent, 100);
             EXPECT_EQ(Slot(1).CUTankWert, 15);
             EXPECT_EQ(Umgebung.AnzahlAudio(30, 1), 0) << "no full tank announced";
             EXPECT_EQ(Umgebung.AnzahlAudio(31, 1), 1);
         }},
        {"PostowerOptionSendsNoTowerCommand", tCuGeraeteArt::ControlUnit,
         [&] {
             Dev->CCU_Postower = true;
             start();
             for (int i = 0; i < 3; ++i) {
                 unit->Ereignis(1, 1, 50000 + 4000 * i);
                 unit->Ereignis(2, 1, 50100 + 4000 * i);
                 Zyklus().Schritt();
                 Zyklus().Schritt();
             }
             ASSERT_EQ(Slot(1).Runde, 2) << "a leader exists";
             EXPECT_EQ(Worte(CU_WORT_POSITION), 0);
             EXPECT_EQ(Worte(CU_WORT_TOWER_HOCH), 0);
             EXPECT_EQ(Worte(CU_WORT_TOWER_TIEF), 0);
         }},
        {"TheTowerShowsTheLeadersLapsAndThePlacesOtherwise", tCuGeraeteArt::ControlUnit,
         [&] {
             start();
             EXPECT_EQ(Worte(CU_WORT_TOWER_HOCH, CU_WORT_TOWER_ADRESSE), 1) << "blanked at start";
             {
                 std::lock_guard lock(*RealTimeCriticalSection);
                 TimerData->RennStatus = rnRennen;
             }
             for (int i = 0; i < 3; ++i) {
                 unit->Ereignis(2, 1, 50000 + 4000 * i);
                 Zyklus().Schritt();
             }
             Zyklus().Schritt();
             EXPECT_EQ(Zyklus().TowerRunde(), 2);
             EXPECT_GE(Worte(CU_WORT_POSITION, 1), 1) << "car 2 got a place";
         }},
        {"WithoutALeaderTheTowerIsBlankedInEveryCycle", tCuGeraeteArt::ControlUnit,
         [&] {
             // Nobody takes part yet: the slot in place 1 has no active driver.
             for (int s = 1; s <= 4; ++s)
                 FahrerData[s].InBenutzung = false;
             start();
             const int vorher = Worte(CU_WORT_TOWER_HOCH, CU_WORT_TOWER_ADRESSE);
             const qsizetype geloggt = CuLog().count(QStringLiteral("PosTower SetRunde: -1"));
             for (int i = 0; i < 5; ++i)
                 Zyklus().Schritt();
             EXPECT_EQ(Worte(CU_WORT_TOWER_HOCH, CU_WORT_TOWER_ADRESSE), vorher + 5);
             EXPECT_EQ(Worte(CU_WORT_TOWER_TIEF, CU_WORT_TOWER_ADRESSE), vorher + 5);
             int blank = 0;
             for (const tCuEmpfangenesWort& w : unit->Datenworte())
                 if (w.Adresse == CU_WORT_TOWER_ADRESSE && w.Befehl == CU_WORT_TOWER_HOCH)
                     blank += w.Wert == (CU_TowerZahl(-1) >> 4) ? 1 : 0;
             EXPECT_EQ(blank, vorher + 5) << "every one of them blanks the display";
             EXPECT_EQ(CuLog().count(QStringLiteral("PosTower SetRunde: -1")), geloggt)
                 << "the repeats leave the log alone";
             EXPECT_EQ(Zyklus().TowerRunde(), -1);

             // Once a car leads (in training: a blank display), nothing more is sent.
             {
                 std::lock_guard lock(*RealTimeCriticalSection);
                 FahrerData[1].InBenutzung = true;
             }
             unit->Ereignis(1, 1, 50000);
             Zyklus().Schritt();
             const int mitFuehrer = Worte(CU_WORT_TOWER_HOCH, CU_WORT_TOWER_ADRESSE);
             Zyklus().Schritt();
             Zyklus().Schritt();
             EXPECT_EQ(Worte(CU_WORT_TOWER_HOCH, CU_WORT_TOWER_ADRESSE), mitFuehrer);
         }},
        {"CarsSevenAndEightGetNoValues", tCuGeraeteArt::ControlUnit,
         [&] {
             Fahrer(3, 7, QStringLiteral("Geist"));
             Fahrer(4, 8, QStringLiteral("Tempo"));
             for (int s = 1; s <= 4; ++s)
                 Werte(s, 10, 4);
             Dev->CCU_BlinkenBeiTank0 = true;
             start();
             unit->SetzeTank(7, 0);
             unit->SetzeTank(8, 0);
             Treiber->AnfordernGeschwBremswerte();
             Treiber->AnfordernTankMenge();
             Treiber->SetBlinkenFahrzeug(7, 100);
             Treiber->SetCUGeschwWertFast(8, 3);
             for (int i = 0; i < 4; ++i) {
                 unit->Ereignis(7, 1, 50000 + 4000 * i);
                 unit->Ereignis(8, 1, 50100 + 4000 * i);
                 Ms += 600;
                 Zyklus().Schritt();
                 Zyklus().Schritt();
             }
             EXPECT_GE(Worte(CU_WORT_GESCHW, 0), 1) << "car 1 gets its values";
             EXPECT_GE(Worte(CU_WORT_TANK, 0), 1);
             EXPECT_EQ(Slot(3).Runde, 3) << "car 7 is timed all the same";
             for (int adresse : {6, 7})
                 for (int befehl : {CU_WORT_GESCHW, CU_WORT_BREMS, CU_WORT_TANK, CU_WORT_BLINKEN,
                                    CU_WORT_POSITION})
                     EXPECT_EQ(Worte(befehl, adresse), 0)
                         << "car " << adresse + 1 << " command " << befehl;
             EXPECT_EQ(Treiber->GetCUGeschwWert(7), -1);
         }},
        {"DetectorNineOnALapCounterIsNoDetection", tCuGeraeteArt::Rundenzaehler,
         [&] {
             unit = &Emu->Einheit();
             RzZyklus().Start();
             Ms = 500;
             unit->Ereignis(1, 1, 20000);
             RzZyklus().Schritt();
             EXPECT_EQ(Jetzt(), 510);
             EXPECT_EQ(Slot(1).Runde, 0);
             Ms += 300;
             unit->Ereignis(9, 1, 23000);
             RzZyklus().Schritt();
             EXPECT_EQ(Jetzt(), 510 + 300) << "the PC's counter, not the detection's timer";
             EXPECT_EQ(Slot(1).Runde, 0);
             Ms += 100;
             RzZyklus().Schritt(); // "?#": nothing detected
             EXPECT_EQ(Jetzt(), 510 + 300 + 20 + 100) << "the PC's counter runs on";
             unit->Ereignis(1, 1, 24000);
             RzZyklus().Schritt();
             EXPECT_EQ(Slot(1).Rundenzeit, 4000);
         }},
        {"TheLapCountersClockNeverGoesBackNorRunsAheadAndLapsKeepItsTimes",
         tCuGeraeteArt::Rundenzaehler, [&] { uhrUndRunden(false); }},
        {"TheRailsClockNeverGoesBackNorRunsAheadAndLapsKeepItsTimes", tCuGeraeteArt::Sensorschiene,
         [&] { uhrUndRunden(false); }},
        {"ALapCounterBesideATimingUnitLeavesTheKernelsClockToTheUnit", tCuGeraeteArt::Rundenzaehler,
         [&] {
             unit = &Emu->Einheit();
             GlobalData->RunTime.ZeitQuelle = dtCCU30352; // the unit times the track
             {
                 std::lock_guard lock(*RealTimeCriticalSection);
                 TimerData->Jetzt = 777; // the unit's clock
             }
             RzZyklus().Start();
             Ms = 5000;
             unit->Ereignis(1, 1, 50000);
             RzZyklus().Schritt();
             Ms += 3000;
             unit->Ereignis(1, 1, 54000);
             RzZyklus().Schritt();
             Ms += 3000;
             RzZyklus().Schritt();
             EXPECT_EQ(Jetzt(), 777) << "the lap counter set the unit's clock";
             EXPECT_EQ(Slot(1).Runde, 1) << "its detections count all the same";
             EXPECT_EQ(Slot(1).Rundenzeit, 4000) << "on the lap counter's own timer";
         }},
        {"TheRailSendsItsOutputsOnceOverTwoUnchangedCycles", tCuGeraeteArt::Sensorschiene,
         [&] {
             unit = &Emu->Einheit();
             Dev->Schaltregel[3][1][afTankReserve].Aktiv = true;
             Liste.BaueSchaltTabellen();
             RzZyklus().Start();
             RzZyklus().Schritt();
             RzZyklus().Schritt();
             EXPECT_EQ(RzZyklus().RailBefehle(), 1);
             EXPECT_EQ(unit->RailAusgaenge(), RzZyklus().RailBits());
             Slot(1).TankProzent = 10; // on reserve: output 3 goes on with the next 100 ms step
             Ms += 200;
             RzZyklus().Schritt();
             RzZyklus().Schritt();
             EXPECT_EQ(RzZyklus().RailBefehle(), 2) << "a changed output is sent once";
             EXPECT_EQ(RzZyklus().RailBits() & 0x04, 0x04);
             EXPECT_EQ(unit->RailAusgaenge(), RzZyklus().RailBits());
             Ms += 1000;
             unit->Ereignis(2, 1, 7000);
             RzZyklus().Schritt();
             EXPECT_EQ(Slot(2).Runde, 0) << "a rail detection counts for its input's lane";
         }},
        {"TheRailsKeysAreItsDetectorsStateBytes", tCuGeraeteArt::Sensorschiene,
         [&] {
             unit = &Emu->Einheit();
             Dev->Eingang[3].TasterInputs = tiAbbruch;
             Liste.BaueSchaltTabellen(); // every level 1
             RzZyklus().Start();
             RzZyklus().Schritt();
             const auto taste = [] {
                 std::lock_guard lock(*RealTimeCriticalSection);
                 AktualisiereTasterEingaenge();
                 return HoleTasterFunktion();
             };
             EXPECT_EQ(taste().Funktion, 0) << "the rail's empty input image is no key press";
             Ms += 1000;
             unit->Ereignis(3, 1, 7000);
             RzZyklus().Schritt();
             const TTasterFunktion t = taste();
             EXPECT_EQ(t.Funktion, tiAbbruch);
             EXPECT_EQ(t.Flanke, tfGefallen);
         }},
        {"ASilentUnitIsShownAndRecoversAfterF10", tCuGeraeteArt::ControlUnit,
         [&] {
             TAusgabeHelper hilfe;
             AusgabeHelper = &hilfe;
             start();
             unit->SetzeFehler(cfStumm, true);
             Zyklus().Schritt();
             hilfe.Aktualisieren();
             EXPECT_EQ(SingleAusgabe->StatusText, CU_TextUnterbrochen);
             unit->SetzeFehler(cfStumm, false);
             Treiber->Reopen();
             unit->Ereignis(1, 1, 50000);
             Zyklus().Schritt();
             EXPECT_FALSE(Treiber->ReopenAngefordert());
             EXPECT_EQ(Slot(1).Runde, 0) << "polled again after the reopen";
             AusgabeHelper = nullptr;
         }},
    };
    for (const tFall& fall : faelle) {
        SCOPED_TRACE(fall.Name);
        Neu();
        Aufbau(fall.Art);
        if (HasFatalFailure())
            return;
        fall.Pruefe();
        Abbau();
    }
}

// A device that stops answering: the cycle's own text for the link in use first, then the
// device named as silent, a text that stays (further failed polls, the status line's ticks, an
// F10 while it is still silent) until the device answers again.
TEST_F(CarreraCuTest, ASilentDeviceStaysNamedUntilItAnswers)
{
    const struct
    {
        tCuGeraeteArt Art;
        QString Stoerung; // the text of a failed poll before the device is named
        QString Geraet;
    } faelle[] = {
        {tCuGeraeteArt::ControlUnit, CU_TextUnterbrochen, QStringLiteral("Carrera CU 30352")},
        {tCuGeraeteArt::Rundenzaehler, QStringLiteral("Serielle Kommunikation gestört"),
         QStringLiteral("C-Rundenzähler 30342")},
        {tCuGeraeteArt::Sensorschiene, QStringLiteral("Bluetooth Kommunikation gestört"),
         QStringLiteral("FunkAnalog-Schiene")},
    };
    TAusgabeHelper hilfe;
    AusgabeHelper = &hilfe;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.Geraet.toStdString());
        Neu();
        Aufbau(f.Art);
        if (HasFatalFailure())
            break;
        const bool cu = f.Art == tCuGeraeteArt::ControlUnit;
        const auto schritt = [&] {
            if (cu)
                Zyklus().Schritt();
            else
                RzZyklus().Schritt();
        };
        const auto status = [&] {
            hilfe.Aktualisieren();
            return SingleAusgabe->StatusText.toStdString();
        };
        hilfe.ZeigeStatusText(QString(), 0);
        status();
        if (cu)
            Zyklus().Start();
        else
            RzZyklus().Start();
        Ms = 1000;
        schritt();
        Emu->Einheit().SetzeFehler(cfStumm, true);
        schritt();
        EXPECT_EQ(status(), f.Stoerung.toStdString());

        Ms += 2500;
        schritt();
        const std::string stumm = (f.Geraet + QStringLiteral(" antwortet nicht")).toStdString();
        EXPECT_EQ(status(), stumm);
        schritt();
        EXPECT_EQ(status(), stumm) << "the next failed poll leaves it standing";
        for (int tick = 0; tick < 100; ++tick)
            hilfe.Aktualisieren(); // 20 s of the race window
        EXPECT_EQ(status(), stumm) << "it does not fade while the device is silent";
        if (cu) {
            Treiber->Reopen();
            schritt();
            EXPECT_EQ(status(), stumm) << "F10 leaves a silent unit named";
        }

        Emu->Einheit().SetzeFehler(cfStumm, false);
        schritt();
        EXPECT_EQ(status(), (f.Geraet + QStringLiteral(" antwortet wieder")).toStdString());
        Abbau();
    }
    AusgabeHelper = nullptr;
}
