// Race state machine: run-on, pause and resume, the finish rules, the last-lap rules and the
// end of timed sessions.
#include "KernelTest.h"

#include <algorithm>

namespace {

class KernelState : public KernelTest
{
protected:
    // Control Unit race with `anzahl` drivers (car n in slot n), green at 0 ms.
    void Rennen(int anzahl, qint32 zielRunden = 0, quint8 rennEnde = 0, qint32 zielZeit = 0,
                qint32 nachlauf = 0)
    {
        CUBahn(anzahl);
        for (int s = 1; s <= anzahl; ++s)
            Fahrer(s, s, QStringLiteral("Fahrer %1").arg(s));
        TimerData->ZielRunden = zielRunden;
        TimerData->RennEnde = rennEnde;
        TimerData->ZielZeit = zielZeit;
        TimerData->Nachlaufzeit = nachlauf;
        Sitzung(rnRennen);
        Status(rsFreigabe, 0);
        CUTakt(0);
        HoleScriptEvents();
    }
};

} // namespace

TEST_F(KernelState, RequestsWithAndWithoutRunOn)
{
    struct Fall
    {
        const char* Name;
        quint8 Code;
        qint32 Nachlauf;
        quint8 Sofort;       // state right after the request
        quint8 NachNachlauf; // state once the run-on is over
        quint8 RennPause;
    };
    const Fall faelle[] = {
        {"end without run-on", rsEndeNachNachlauf, 0, rsBeendet, rsBeendet, 2},
        {"pause without run-on", rsPauseNachNachlauf, 0, rsPause, rsPause, 1},
        {"end after a run-on", rsEndeNachNachlauf, 3000, rsLaeuft, rsBeendet, 2},
        {"pause after a run-on", rsPauseNachNachlauf, 3000, rsLaeuft, rsPause, 1},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.Name);
        Neu();
        Rennen(2, 0, 0, 0, f.Nachlauf);
        Status(f.Code, 10000);
        EXPECT_EQ(TimerData->RealTimeStatus, f.Sofort);
        const auto sofort = StatusWechsel(HoleScriptEvents());
        if (f.Nachlauf > 0) {
            EXPECT_TRUE(sofort.empty()) << "no state event until the run-on ends";
            EXPECT_EQ(TimerData->AbschaltungImNachlauf, f.Code == rsPauseNachNachlauf ? 1 : 0);
            CUTakt(12999);
            EXPECT_EQ(TimerData->RealTimeStatus, rsLaeuft);
            CUTakt(13000);
        } else {
            EXPECT_EQ(sofort, std::vector<int>{f.Sofort});
        }
        EXPECT_EQ(TimerData->RealTimeStatus, f.NachNachlauf);
        EXPECT_EQ(TimerData->RennPause, f.RennPause);
        EXPECT_EQ(TimerData->NachlaufAktiv, 0);
        if (f.Nachlauf > 0) {
            EXPECT_EQ(StatusWechsel(HoleScriptEvents()), std::vector<int>{f.NachNachlauf});
        }
    }
}

// A pause from 10 s to 15 s. The race clock stops unless "cbChaosRennzeitLaeuftWeiter"; the
// lap clock runs on unless "cbChaosRundenzeitAngehalten"; the security and bounce reference
// always moves.
TEST_F(KernelState, PauseAndResumeShiftTheClocks)
{
    struct Fall
    {
        const char* Name;
        bool RundenzeitAngehalten;
        bool RennzeitLaeuftWeiter;
        qint32 RennUhrNachWeiter; // at 16000
        qint32 Rundenzeit;        // of the lap completed at 18000
    };
    const Fall faelle[] = {
        {"standard", false, false, 11000, 14000},
        {"lap clock stood still", true, false, 11000, 9000},
        {"race clock ran on", false, true, 16000, 14000},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.Name);
        Neu();
        GlobalData->Session.OptionenRennen.cbChaosRundenzeitAngehalten = f.RundenzeitAngehalten;
        GlobalData->Session.OptionenRennen.cbChaosRennzeitLaeuftWeiter = f.RennzeitLaeuftWeiter;
        Rennen(1);
        CUPass(4000, 1);
        Status(rsPauseNachNachlauf, 10000);
        EXPECT_EQ(TimerData->RealTimeStatus, rsPause);
        CUPass(12000, 1); // a car pushed over the line during the pause counts nothing
        EXPECT_EQ(Slot(1).Runde, 0);
        Status(rsWeiter, 15000);
        EXPECT_EQ(TimerData->RealTimeStatus, rsLaeuft);
        EXPECT_EQ(TimerData->RennPause, 0);
        EXPECT_EQ(Slot(1).LetzteZaehlung, 9000);
        CUTakt(16000);
        EXPECT_EQ(TimerData->RennUhr, f.RennUhrNachWeiter);
        CUPass(18000, 1);
        EXPECT_EQ(Slot(1).Runde, 1);
        EXPECT_EQ(Slot(1).Rundenzeit, f.Rundenzeit);
    }
}

// A resume that follows no pause (a stray "weiter", or a resume during the run-on before a
// pause) must leave the clocks alone.
TEST_F(KernelState, ResumeWithoutPauseKeepsTheClocks)
{
    Rennen(1, 0, 0, 0, 2000);
    CUPass(4000, 1);
    Status(rsWeiter, 20000);
    EXPECT_EQ(TimerData->UhrNull, 0);
    EXPECT_EQ(Slot(1).LetzteZaehlung, 4000);
    EXPECT_EQ(TimerData->RealTimeStatus, rsLaeuft);

    Status(rsPauseNachNachlauf, 21000); // run-on before the pause
    Status(rsWeiter, 22000);            // cancelled before it ended
    EXPECT_EQ(TimerData->NachlaufAktiv, 0);
    EXPECT_EQ(TimerData->UhrNull, 0);
    CUTakt(23000);
    EXPECT_EQ(TimerData->RennUhr, 23000);
    EXPECT_EQ(TimerData->RealTimeStatus, rsLaeuft);
}

// Finish rule 1: the first car to reach the target ends the race for all; open penalty laps
// are deducted first and the race goes on.
TEST_F(KernelState, FirstToTargetWithPenaltyLaps)
{
    Rennen(2, 2, 1);
    TimerData->RundenStrafe[1].Aktiv = 1;
    TimerData->RundenStrafe[1].Runden = 2;
    CUPass(1000, 1);
    CUPass(1100, 2);
    CUPass(5000, 1);
    CUPass(9000, 1); // car 1 reaches 2 laps, owes 2
    EXPECT_EQ(Slot(1).Runde, 0);
    EXPECT_EQ(TimerData->RundenStrafe[1].Aktiv, 0);
    EXPECT_EQ(TimerData->RealTimeStatus, rsLaeuft);
    CUPass(9500, 2);
    CUPass(13000, 2); // car 2 reaches 2 laps: the race ends for everybody
    EXPECT_EQ(TimerData->RealTimeStatus, rsBeendet);
    EXPECT_EQ(Slot(1).Gestoppt, 1);
    using A = TAufzeichnendeUmgebung::Audio;
    const auto audios = Umgebung.OhneDurchfahrt();
    EXPECT_NE(std::find(audios.begin(), audios.end(), A{2, 2}), audios.end());
}

// Slots without car and driver are stopped at every release and never block the end; a driver
// marked as not taking part does not either.
TEST_F(KernelState, IdleSlotsDoNotBlockTheEnd)
{
    CUBahn(3);
    Fahrer(1, 1, QStringLiteral("Anna"));
    Fahrer(2, 2, QStringLiteral("Bert"));
    Fahrer(3, 3, QStringLiteral("Cleo"));
    FahrerData[2].InBenutzung = false;
    FahrzeugData[2].InBenutzung = false;
    FahrerData[3].NichtDabei = true;
    TimerData->ZielRunden = 1;
    TimerData->RennEnde = 0;
    Sitzung(rnRennen);
    Status(rsStartphase, 0);
    EXPECT_EQ(Slot(2).Gestoppt, 1);
    Status(rsFreigabe, 0);
    EXPECT_EQ(Slot(2).Gestoppt, 1);
    CUPass(1000, 3); // the car that takes no part still drives
    CUPass(1000, 1);
    CUPass(5000, 1);
    EXPECT_EQ(TimerData->RealTimeStatus, rsBeendet);
    EXPECT_EQ(Slot(3).Runde, 0);
}

// Timed race (rule 3) with a run-on: the power is cut for all, passes still count, then the
// race ends.
TEST_F(KernelState, TimedRaceRunsOnThenEnds)
{
    Rennen(2, 0, 3, 10, 3000);
    CUPass(1000, 1);
    CUPass(1200, 2);
    CUTakt(9999);
    EXPECT_EQ(TimerData->NachlaufAktiv, 0);
    CUTakt(10000);
    EXPECT_EQ(TimerData->NachlaufAktiv, 1);
    EXPECT_EQ(TimerData->RealTimeStatus, rsLaeuft);
    CUPass(11000, 1); // counted during the run-on
    EXPECT_EQ(Slot(1).Runde, 1);
    CUTakt(13000);
    EXPECT_EQ(TimerData->RealTimeStatus, rsBeendet);
    EXPECT_EQ(StatusWechsel(HoleScriptEvents()), std::vector<int>{rsBeendet});
}

// Timed race where slot 1 may finish its last lap: when the time is up, slot 2 is stopped at
// once, slot 1 at its next pass, which ends the race.
TEST_F(KernelState, LastLapAfterTimeUp)
{
    CUBahn(2);
    Fahrer(1, 1, QStringLiteral("Anna"));
    Fahrer(2, 2, QStringLiteral("Bert"));
    TimerData->RennEnde = 3;
    TimerData->ZielZeit = 10;
    GlobalData->SerieDaten.SerieAktiv = 1;
    Sitzung(rnRennen);
    Slot(1).LetzteRundeErlaubt = 1;
    Status(rsFreigabe, 0);
    CUTakt(0);
    CUPass(1000, 1);
    CUPass(1200, 2);
    CUTakt(10000);
    EXPECT_EQ(TimerData->LetzteRundeZuEnde, 1);
    EXPECT_EQ(TimerData->ZeitAbgelaufen, 1);
    EXPECT_EQ(TimerData->RealTimeStatus, rsLaeuft) << "the end waits for the last lap";
    EXPECT_EQ(Slot(2).Gestoppt, 1);
    EXPECT_EQ(Slot(1).Gestoppt, 0);
    CUPass(10500, 2);
    EXPECT_EQ(Slot(2).Runde, 0);
    CUPass(12000, 1);
    EXPECT_EQ(Slot(1).Runde, 1);
    EXPECT_EQ(TimerData->RealTimeStatus, rsBeendet);
    EXPECT_EQ(TimerData->LetzteRundeZuEnde, 0);
    EXPECT_EQ(TimerData->RennPause, 2);
}

// Training by time: the clock counts down; when it has run out each driving car finishes its
// lap, a car that never started does not hold up the end.
TEST_F(KernelState, TimedTrainingEndsAfterLastLaps)
{
    CUBahn(3);
    Fahrer(1, 1, QStringLiteral("Anna"));
    Fahrer(2, 2, QStringLiteral("Bert"));
    Fahrer(3, 3, QStringLiteral("Cleo"));
    TimerData->TrModus = 1;
    TimerData->TrZeitMs = 10000;
    Sitzung(rnTraining);
    Status(rsFreigabe, 0);
    CUTakt(0);
    CUPass(1000, 1);
    CUPass(2000, 2);
    CUTakt(4000);
    EXPECT_EQ(TimerData->RennUhr, 6000);
    CUTakt(10000);
    EXPECT_EQ(TimerData->RennUhr, 0);
    EXPECT_EQ(TimerData->EndeCode, 1);
    EXPECT_EQ(Slot(1).ZielrundeOffen, 1);
    CUPass(11000, 1);
    CUTakt(11100);
    EXPECT_EQ(Slot(1).Gestoppt, 1);
    EXPECT_EQ(TimerData->EndeCode, 2);
    EXPECT_EQ(TimerData->RealTimeStatus, rsLaeuft);
    CUPass(12000, 2);
    CUTakt(12100);
    EXPECT_EQ(TimerData->RealTimeStatus, rsBeendet);
    EXPECT_EQ(TimerData->EndeCode, 5);
    EXPECT_EQ(TimerData->EndeArt, 1);
    EXPECT_EQ(Slot(1).Runde, 1);
}

// With "cbRennzeitStart" the race clock starts with the first pass of any car.
TEST_F(KernelState, ClockStartsWithFirstPass)
{
    GlobalData->Session.cbRennzeitStart = true;
    CUBahn(1);
    Fahrer(1, 1, QStringLiteral("Anna"));
    Sitzung(rnRennen);
    Status(rsFreigabe, 0);
    CUTakt(3000);
    EXPECT_EQ(TimerData->RealTimeStatus, rsFreigabe);
    CUPass(5000, 1);
    CUTakt(5000);
    EXPECT_EQ(TimerData->RealTimeStatus, rsLaeuft);
    CUTakt(6000);
    EXPECT_EQ(TimerData->RennUhr, 1000);
}

// The refuelling power supplies hold their voltage after a pause request, then resume the race.
TEST_F(KernelState, RefuellingSupplyPauseResumes)
{
    Rennen(1);
    TimerData->TNTVorhanden = 1;
    TimerData->TNTYPSlotSpannung = 50;
    TimerData->TNTYPSlotAbschaltZeit = 3000;
    Status(rsPauseNachNachlauf, 10000);
    EXPECT_EQ(TimerData->RealTimeStatus, rsPause);
    CUTakt(10100);
    EXPECT_EQ(TimerData->TNTPauseStatus, 1);
    EXPECT_EQ(TimerData->TNTPauseSpannung, 50);
    CUTakt(13099);
    EXPECT_EQ(TimerData->RealTimeStatus, rsPause);
    CUTakt(13100);
    EXPECT_EQ(TimerData->RealTimeStatus, rsLaeuft);
    EXPECT_EQ(TimerData->TNTPauseStatus, 2);
}
