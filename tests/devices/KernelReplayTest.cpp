// Replays of whole sessions on a Control Unit track: scripted passes go through the kernel's
// entry and the laps, lap times, speeds, positions, records, sounds and race states are
// compared with values worked out by hand.
#include "KernelTest.h"

namespace {

struct Durchfahrt
{
    const char* Name;
    qint32 Zeit;
    int Fahrzeug;
    // Expected after the pass (-9 = not checked).
    qint32 Runde;
    qint32 Rundenzeit;
    qint32 GesamtZeit;
    int Erster; // slot in first place
    quint8 Status;
};

constexpr qint32 X = -9;

class KernelReplay : public KernelTest
{
protected:
    void Pruefe(const Durchfahrt& d)
    {
        SCOPED_TRACE(d.Name);
        const int s = d.Fahrzeug; // car n drives in slot n
        if (d.Runde != X) {
            EXPECT_EQ(Slot(s).Runde, d.Runde);
        }
        if (d.Rundenzeit != X) {
            EXPECT_EQ(Slot(s).Rundenzeit, d.Rundenzeit);
        }
        if (d.GesamtZeit != X) {
            EXPECT_EQ(Slot(s).GesamtZeit, d.GesamtZeit);
        }
        if (d.Erster != X) {
            EXPECT_EQ(TimerData->Reihenfolge[1], d.Erster);
        }
        EXPECT_EQ(TimerData->RealTimeStatus, d.Status);
    }
};

} // namespace

// Race to 3 laps, finish rule 0 (everybody drives the full distance), security time 2 s,
// green at 1000 ms. Car 2 holds a personal record of 4400 ms, the track record is 4000 ms.
TEST_F(KernelReplay, RaceToThreeLaps)
{
    CUBahn(2, 2000);
    Fahrer(1, 1, QStringLiteral("Anna"));
    Fahrer(2, 2, QStringLiteral("Bert"));
    TimerData->ZielRunden = 3;
    TimerData->RennEnde = 0;
    Sitzung(rnRennen);
    TimerData->Bahnrekord = 4000;
    TimerData->BahnrekordFahrer = QStringLiteral("Alt");
    for (int s = 1; s <= 2; ++s) {
        tRundenrekord& r = Slot(s).Rekorde;
        r.PersRundenrekord = r.PersRundenrekordFz = r.FahrzeugRekordAbsolut = 1000;
    }
    Slot(2).Rekorde.PersRundenrekord = 4400;

    Status(rsStartphase, 0);
    Status(rsFreigabe, 1000);
    CUTakt(1000); // the clock starts: UhrNull = 1000
    EXPECT_EQ(TimerData->RealTimeStatus, rsLaeuft);

    const Durchfahrt plan[] = {
        {"car 1 first pass starts its lap clock", 1500, 1, 0, 0, 500, 1, rsLaeuft},
        {"car 2 first pass", 1700, 2, 0, 0, 700, 1, rsLaeuft},
        {"car 2 bounce 10 ms later is ignored", 1710, 2, 0, 0, 700, 1, rsLaeuft},
        {"car 1 within the security time counts nothing", 3000, 1, 0, 0, 500, 1, rsLaeuft},
        {"car 2 lap 1 takes the lead", 6000, 2, 1, 4300, 5000, 2, rsLaeuft},
        {"car 1 lap 1, behind on total time", 6500, 1, 1, 5000, 5500, 2, rsLaeuft},
        {"car 2 lap 2", 10500, 2, 2, 4500, 9500, 2, rsLaeuft},
        {"car 1 lap 2", 11000, 1, 2, 4500, 10000, 2, rsLaeuft},
        {"car 2 wins with a track record", 14400, 2, 3, 3900, 13400, 2, rsSiegerImZiel},
        {"car 1 finishes, the race ends", 15000, 1, 3, 4000, 14000, 2, rsBeendet},
        {"a pass after the end counts nothing", 19000, 1, 3, 4000, 14000, 2, rsBeendet},
    };
    for (const Durchfahrt& d : plan) {
        CUPass(d.Zeit, d.Fahrzeug);
        Pruefe(d);
    }

    // Speeds: 1000 cm, scale 32: 36 * 1000 * 32 / ms.
    EXPECT_DOUBLE_EQ(Slot(1).DurchGeschw, 36.0 * 1000 * 32 / 4000);
    EXPECT_DOUBLE_EQ(Slot(1).DurchGeschwSchnitt,
                     (36.0 * 32000 / 5000 + 36.0 * 32000 / 4500 + 36.0 * 32000 / 4000) / 3);
    EXPECT_DOUBLE_EQ(Slot(1).DurchGeschwMs, Slot(1).DurchGeschw / 3.6);
    EXPECT_EQ(Slot(1).SicherheitsZeitVerletzt, 0); // cleared by the next valid pass
    EXPECT_EQ(Slot(1).Position, 2);
    EXPECT_EQ(Slot(2).Position, 1);
    EXPECT_EQ(Slot(1).Gestoppt, 1);
    EXPECT_EQ(TimerData->RennPause, 2);
    EXPECT_EQ(TimerData->RennenBeendet, 1);

    // Fastest laps, the session's holder, records.
    EXPECT_EQ(Slot(1).SchnellsteRunde, 4000);
    EXPECT_EQ(Slot(1).SchnellsteRundeRd, 3);
    EXPECT_EQ(Slot(2).SchnellsteRunde, 3900);
    EXPECT_EQ(TimerData->SchnellsteRundeSlot, 2);
    EXPECT_EQ(TimerData->Bahnrekord, 3900);
    EXPECT_EQ(TimerData->BahnrekordFahrer, QStringLiteral("Bert"));
    EXPECT_EQ(TimerData->BahnrekordDatum, QStringLiteral("01.02.2024"));
    EXPECT_EQ(Slot(2).Rekorde.PersRundenrekord, 3900);
    EXPECT_EQ(Slot(2).Rekorde.Speichern, 1);
    EXPECT_EQ(Slot(2).DiffBahnrekord, 0);
    EXPECT_EQ(Slot(1).DiffBahnrekord, 100);
    EXPECT_EQ(Slot(1).DiffLetzteRunde, -500);
    EXPECT_EQ(Slot(1).DiffSchnellsteRunde, -500);

    // Sounds besides the pass sound: the security time, car 2's personal record (which keeps
    // the fastest-lap sound quiet), car 1's new fastest laps, the track record (which keeps
    // the personal one quiet), the winner.
    using A = TAufzeichnendeUmgebung::Audio;
    const std::vector<A> erwartet = {{42, 1}, {11, 2}, {13, 1}, {13, 1}, {10, 2}, {2, 2}, {13, 1}};
    EXPECT_EQ(Umgebung.OhneDurchfahrt(), erwartet);
    EXPECT_EQ(Umgebung.Audios.size() - erwartet.size(), 8u); // one per valid pass

    // Every completed lap was handed over once, in order.
    ASSERT_EQ(Umgebung.Runden.size(), 6u);
    EXPECT_EQ(Umgebung.Runden[0].Slot, 2);
    EXPECT_EQ(Umgebung.Runden[0].Rundenzeit, 4300);
    EXPECT_EQ(Umgebung.Runden[5].Slot, 1);
    EXPECT_EQ(Umgebung.Runden[5].Runde, 3);
    // The unit counts its own passes: no start/finish notice goes back to it.
    EXPECT_TRUE(Umgebung.CUStartZiel.empty());

    const auto events = HoleScriptEvents();
    EXPECT_EQ(StatusWechsel(events), (std::vector<int>{2, 0, 1, 3, 4}));
    EXPECT_EQ(Anzahl(events, seStartZiel), 8);
    EXPECT_EQ(Anzahl(events, seStartZielSichTime), 1);
    EXPECT_EQ(Anzahl(events, seBahnrekord), 1);
    EXPECT_EQ(Anzahl(events, seRundenrekord), 2);
    EXPECT_EQ(Anzahl(events, seSchnellsteRunde), 3); // improvements only, not first laps
}

// Training by laps (2 laps each), ordered by the fastest lap.
TEST_F(KernelReplay, TrainingByLaps)
{
    CUBahn(2, 1000);
    Fahrer(1, 1, QStringLiteral("Anna"));
    Fahrer(2, 2, QStringLiteral("Bert"));
    TimerData->TrModus = 2;
    TimerData->TrZeitRunden = 2;
    Sitzung(rnTraining);
    Status(rsFreigabe, 0);

    const Durchfahrt plan[] = {
        {"car 1 first pass", 1000, 1, 0, 0, 0, 1, rsLaeuft},
        {"car 2 first pass", 1200, 2, 0, 0, 0, 1, rsLaeuft},
        {"car 1 lap 1", 5000, 1, 1, 4000, 4000, 1, rsLaeuft},
        {"car 2 lap 1 is slower", 6000, 2, 1, 4800, 4800, 1, rsLaeuft},
        {"car 1 lap 2 reaches the target", 8800, 1, 2, 3800, 7800, 1, rsLaeuft},
        {"car 2 lap 2 is the fastest lap", 9500, 2, 2, 3500, 8300, 2, rsLaeuft},
        // Targets are checked at the start of the next cycle: car 1 was stopped at 9500, car 2
        // now, which ends the session before the pass is looked at.
        {"car 1 is stopped: its pass counts nothing", 12000, 1, 2, 3800, 7800, 2, rsBeendet},
    };
    for (const Durchfahrt& d : plan) {
        CUPass(d.Zeit, d.Fahrzeug);
        Pruefe(d);
        if (d.Zeit == 9500) {
            EXPECT_TRUE(Slot(1).Gestoppt && !Slot(2).Gestoppt);
        }
    }
    EXPECT_EQ(Slot(2).Gestoppt, 1);
    EXPECT_EQ(TimerData->RealTimeStatus, rsBeendet);
    EXPECT_EQ(TimerData->EndeArt, 1);
    EXPECT_EQ(TimerData->RennenBeendet, 1);
    EXPECT_EQ(Slot(2).Position, 1);
    EXPECT_EQ(Slot(1).BesteRunden[1], 3800);
    EXPECT_EQ(Slot(1).BesteRunden[2], 4000);
    EXPECT_EQ(Slot(1).BesteRundenNr[1], 2);
    EXPECT_EQ(Slot(1).BesteRunden[3], -1);
    EXPECT_EQ(StatusWechsel(HoleScriptEvents()), (std::vector<int>{0, 1, 4}));
}

// Qualifying with one out-lap and one timed lap: the out-lap is counted but not evaluated;
// the session ends only when every slot is stopped.
TEST_F(KernelReplay, QualifyingOutLapAndTimedLap)
{
    CUBahn(2);
    Fahrer(1, 1, QStringLiteral("Anna"));
    Fahrer(2, 2, QStringLiteral("Bert"));
    TimerData->QualiModus = 0;
    Sitzung(rnQualifying);
    Status(rsFreigabe, 0);

    const Durchfahrt plan[] = {
        {"car 1 first pass", 1000, 1, 0, 0, 0, 1, rsLaeuft},
        {"car 1 out-lap", 4000, 1, 1, 3000, 3000, 1, rsLaeuft},
        {"car 1 timed lap", 8000, 1, 2, 4000, 7000, 1, rsLaeuft},
        {"car 2 first pass", 9000, 2, 0, 0, 0, 1, rsLaeuft},
        {"car 2 out-lap", 12500, 2, 1, 3500, 3500, 1, rsLaeuft},
        {"car 2 timed lap is faster", 16200, 2, 2, 3700, 7200, 2, rsLaeuft},
    };
    for (const Durchfahrt& d : plan) {
        CUPass(d.Zeit, d.Fahrzeug);
        Pruefe(d);
        if (d.Zeit == 4000) {
            EXPECT_EQ(Slot(1).SchnellsteRunde, -1) << "the out-lap is not evaluated";
        }
    }
    EXPECT_EQ(Slot(1).SchnellsteRunde, 4000);
    EXPECT_EQ(Slot(1).Gestoppt, 1);
    CUTakt(16300);
    EXPECT_EQ(TimerData->RealTimeStatus, rsBeendet);
    EXPECT_EQ(TimerData->EndeArt, 2);
}

// Finish rule 2: after the leader every other car finishes at its next pass; a car that never
// started does not hold up the end.
TEST_F(KernelReplay, LeaderFinishesOthersCompleteTheirLap)
{
    CUBahn(3);
    Fahrer(1, 1, QStringLiteral("Anna"));
    Fahrer(2, 2, QStringLiteral("Bert"));
    Fahrer(3, 3, QStringLiteral("Cleo"));
    TimerData->ZielRunden = 2;
    TimerData->RennEnde = 2;
    Sitzung(rnRennen);
    Status(rsFreigabe, 0);
    CUTakt(0);

    const Durchfahrt plan[] = {
        {"car 1 first pass", 1000, 1, 0, 0, 1000, 1, rsLaeuft},
        {"car 2 first pass", 1100, 2, 0, 0, 1100, 1, rsLaeuft},
        {"car 1 lap 1", 5000, 1, 1, 4000, 5000, 1, rsLaeuft},
        {"car 2 lap 1", 5500, 2, 1, 4400, 5500, 1, rsLaeuft},
        {"car 1 leader finishes", 9000, 1, 2, 4000, 9000, 1, rsSiegerImZiel},
        {"car 2 completes its lap and is stopped", 9900, 2, 2, 4400, 9900, 1, rsBeendet},
    };
    for (const Durchfahrt& d : plan) {
        CUPass(d.Zeit, d.Fahrzeug);
        Pruefe(d);
    }
    // Car 3 never crossed the line and does not hold up the end.
    EXPECT_EQ(Slot(3).Runde, -1);
    EXPECT_EQ(TimerData->SiegerImZiel, 1);
    EXPECT_EQ(Slot(2).Gestoppt, 1);
}
