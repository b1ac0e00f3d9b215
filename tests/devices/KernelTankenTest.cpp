// Fuel simulation and refuelling, replayed on a Control Unit track: consumption from the curve
// and its correction, refuelling in the pit lane (the refuelled lap, the duration, the station
// queue), continuous consumption, reserve and empty, the pit option byte.
#include "KernelTest.h"

#include "devices/URealTimeTanken.h"

namespace {

// Control Unit inputs: 1 start/finish, 6 pit entry, 7 pit exit (SetzeCUTankOptionen).

class KernelTanken : public KernelTest
{
protected:
    // Two cars (codes 1 and 2 in slots 1 and 2); curve 5 % at 3 s, 2 % at 6 s; reserve 20 %;
    // a refuelling from empty to full takes 10 s.
    void Strecke()
    {
        CUBahn(2);
        // The program refuels itself (the unit's own fuel would make the pit lane a pass-through).
        CU->Eingang[Einfahrt].OptionTankenEinfahrt = otTankenUndStrafe;
        CU->Eingang[Ausfahrt].OptionTankenAusfahrt = otTankenUndStrafe;
        Fahrer(1, 1, QStringLiteral("Anna"));
        Fahrer(2, 2, QStringLiteral("Bert"));
        GlobalData->Session.OptionenRennen.cbTankSimulationEin = true;
        for (int s = 1; s <= 2; ++s) {
            tTankSimuVerbrauch& v = FahrzeugData[s].TankSimuVerbrauch;
            v.eVerbrauchSchnell = 5.0;
            v.eRzSchnell = 3000.0;
            v.eVerbrauchLangsam = 2.0;
            v.eRzLangsam = 6000.0;
        }
        tTimerData& td = *TimerData;
        td.TankReserve = 20;
        td.TankZeitMax = 10000;
        td.TankZeitMax2 = 10000;
        td.TankWartezeitVorTanken = 0;
    }
    void Start(quint8 rennStatus = rnTraining)
    {
        Sitzung(rennStatus);
        Status(rsFreigabe, 0);
    }
    void Takte(qint32 bis) { TakteBis(bis); }
    void Pass(qint32 zeit, int fahrzeug, int eingang = 1)
    {
        PassNachTakten(zeit, fahrzeug, eingang);
    }
    void SetzeTank(int slot, qint32 stand1000)
    {
        Slot(slot).TankStand1000 = stand1000;
        Slot(slot).TankProzent = stand1000 / 1000;
    }
};

} // namespace

TEST_F(KernelTanken, ConsumptionFromTheCurveAndItsCorrection)
{
    struct Fall
    {
        const char* Name;
        qint32 Rundenzeit;
        double X1, Y1; // middle point (0, 0 = none)
        qint32 Korrektur;
        qint32 Verbrauch; // fuel x 1000 taken by the lap
    };
    const Fall faelle[] = {
        {"faster than the fast lap: the fast value", 2500, 0, 0, 0, 5000},
        {"exactly the fast lap", 3000, 0, 0, 0, 5000},
        {"half-way: linear", 4500, 0, 0, 0, 3500},
        {"exactly the slow lap", 6000, 0, 0, 0, 2000},
        {"slower than the slow lap: the slow value", 9000, 0, 0, 0, 2000},
        {"before the middle point", 3500, 4000, 4.5, 0, 4750},
        {"at the middle point", 4000, 4000, 4.5, 0, 4500},
        {"after the middle point", 5000, 4000, 4.5, 0, 3250},
        {"correction +3 doubles", 4500, 0, 0, 3, 7000},
        {"correction +1 adds a third", 4500, 0, 0, 1, 4666},
        {"correction -3 halves", 4500, 0, 0, -3, 1750},
        {"a correction outside -3..+3 counts as its bound", 4500, 0, 0, -7, 1750},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.Name);
        Neu();
        Strecke();
        tTankSimuVerbrauch& v = FahrzeugData[1].TankSimuVerbrauch;
        v.ePktX1 = f.X1;
        v.ePktY1 = f.Y1;
        v.VerbrauchKorrektur = f.Korrektur;
        Start();
        Pass(1000, 1);
        Pass(1000 + f.Rundenzeit, 1);
        EXPECT_EQ(Slot(1).Runde, 1);
        EXPECT_EQ(Slot(1).TankStand1000, 100000 - f.Verbrauch);
        EXPECT_EQ(Slot(1).TankProzent, (100000 - f.Verbrauch) / 1000);
        EXPECT_EQ(Slot(1).TankverbrauchProRunde, f.Verbrauch);
        EXPECT_EQ(Slot(2).TankStand1000, 100000) << "the other car drove nothing";
    }

    // A curve whose slow lap is not slower than its fast lap takes 1/1000 % per lap.
    FahrzeugData[1].TankSimuVerbrauch.eRzLangsam = 3000.0;
    EXPECT_EQ(VerbrauchAusKurve(1, 4500.0), 1);
}

// Laps with 30 % each: reserve at 10 %, empty at 0; a lap with an empty tank is not counted.
TEST_F(KernelTanken, ReserveAndEmptyAreAnnouncedAndAnEmptyTankCountsNoLap)
{
    Strecke();
    FahrzeugData[1].TankSimuVerbrauch.eVerbrauchSchnell = 30.0;
    Start();
    Pass(1000, 1);
    const struct
    {
        const char* Name;
        qint32 Stand;
        qint32 Runde;
        int Reserve, Leer; // announcements so far
    } runden[] = {
        {"70 %", 70000, 1, 0, 0},
        {"40 %", 40000, 2, 0, 0},
        {"10 %: reserve", 10000, 3, 1, 0},
        {"empty", 0, 4, 1, 1},
        {"with an empty tank the lap is not counted", 0, 4, 1, 2},
    };
    qint32 zeit = 1000;
    for (const auto& r : runden) {
        SCOPED_TRACE(r.Name);
        zeit += 3000;
        Pass(zeit, 1);
        EXPECT_EQ(Slot(1).TankStand1000, r.Stand);
        EXPECT_EQ(Slot(1).Runde, r.Runde);
        EXPECT_EQ(Umgebung.AnzahlAudio(28, 1), r.Reserve);
        EXPECT_EQ(Umgebung.AnzahlAudio(29, 1), r.Leer);
    }
    EXPECT_EQ(Slot(1).RundeTankLeer, 1);
    EXPECT_EQ(Slot(1).ReserveAngesagt, 1);

    // The level survives the next session's reset when it is to be kept.
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        BehalteTankstand();
        InitAlleSlots();
    }
    EXPECT_EQ(Slot(1).TankStand1000, 0);
    EXPECT_EQ(Slot(2).TankStand1000, 100000);
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        InitAlleSlots();
    }
    EXPECT_EQ(Slot(1).TankStand1000, 100000) << "kept once only";
}

// Car 1 stops for 4 s of refuelling (50 % to 90 %). The lap with the stop is charged as if it
// were 4 s faster (9 s - 4 s = 5 s: 3 %), unless the faster lap would beat the track record;
// then it is charged as driven (9 s: 2 %).
TEST_F(KernelTanken, RefuelledLapIsChargedWithoutThePitTime)
{
    struct Fall
    {
        const char* Name;
        qint32 Bahnrekord;
        qint32 Stand; // after the lap
    };
    const Fall faelle[] = {
        {"charged as the faster lap", 4000, 87000},
        {"the faster lap would beat the track record", 6000, 88000},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.Name);
        Neu();
        Strecke();
        Start();
        TimerData->Bahnrekord = f.Bahnrekord;
        SetzeTank(1, 50000);
        Pass(1000, 1);
        Pass(3000, 1, Einfahrt);
        EXPECT_EQ(Slot(1).EsWirdGetankt, 1) << "no wait before refuelling";
        EXPECT_EQ(Slot(1).TankStopps, 1);
        EXPECT_EQ(TimerData->TankDauer, 10000);
        Takte(5000);
        EXPECT_EQ(Slot(1).TankStand1000, 70000);
        Pass(7200, 1, Ausfahrt);
        EXPECT_EQ(Slot(1).TankStand1000, 90000);
        EXPECT_EQ(Slot(1).BoxenZeit, 4000);
        EXPECT_EQ(Slot(1).EsWirdGetankt, 0);
        EXPECT_EQ(Slot(1).InBoxengasse, 0);
        Pass(10000, 1);
        EXPECT_EQ(Slot(1).Rundenzeit, 9000);
        EXPECT_EQ(Slot(1).TankStand1000, f.Stand);
        EXPECT_EQ(Slot(1).TankZeit, 0) << "the next lap is charged as driven";
    }

    // Pit entry and exit announce themselves; the refuelling sound is stopped at the exit.
    const auto events = HoleScriptEvents();
    EXPECT_EQ(Anzahl(events, seTankenEinfahrt), 1);
    EXPECT_EQ(Anzahl(events, seTankenAusfahrt), 1);
    EXPECT_EQ(Umgebung.AnzahlAudio(31, 1), 1);
    EXPECT_EQ(Umgebung.Stopps, (std::vector<TAufzeichnendeUmgebung::Audio>{{31, 1}}));
}

TEST_F(KernelTanken, RefuellingFillsToFullAndNeverBeyond)
{
    Strecke();
    TimerData->TankZeitMax = TimerData->TankZeitMax2 = 3000; // 200 ms add 6.67 %
    Start();
    SetzeTank(1, 95000);
    Pass(1000, 1);
    Pass(2000, 1, Einfahrt);
    Takte(2200);
    EXPECT_EQ(Slot(1).TankStand1000, 100000) << "95 % + 6.67 % stops at full";
    EXPECT_EQ(Slot(1).TankProzent, 100);
    EXPECT_EQ(Slot(1).EsWirdGetankt, 0);
    EXPECT_EQ(Slot(1).TankenAktiviert, 0);
    EXPECT_EQ(Umgebung.AnzahlAudio(30, 1), 1);
    Takte(4000);
    EXPECT_EQ(Slot(1).TankStopps, 1) << "a full tank does not start again in the same stop";
}

TEST_F(KernelTanken, RefuellingDurationIsDrawnWithinItsBounds)
{
    struct Fall
    {
        const char* Name;
        qint32 Max, Max2;
        qint32 Von, Bis; // expected range of TankDauer
    };
    const Fall faelle[] = {
        {"equal bounds", 4000, 4000, 4000, 4000},
        {"upper bound below the lower one: the upper bound", 8000, 4000, 4000, 4000},
        {"a range", 4000, 8000, 4000, 7999},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.Name);
        Neu();
        Strecke();
        TimerData->TankZeitMax = f.Max;
        TimerData->TankZeitMax2 = f.Max2;
        Start();
        SetzeTank(1, 10000);
        Pass(1000, 1);
        Pass(2000, 1, Einfahrt);
        EXPECT_EQ(Slot(1).EsWirdGetankt, 1);
        EXPECT_GE(TimerData->TankDauer, f.Von);
        EXPECT_LE(TimerData->TankDauer, f.Bis);
    }
}

// Both cars enter at a station that lets one car refuel at a time: the second waits until the
// first has left, then refuels.
TEST_F(KernelTanken, SecondCarAtOneStationWaits)
{
    Strecke();
    CU->Eingang[Einfahrt].NurEinFzDarfTanken = true;
    Start();
    SetzeTank(1, 50000);
    SetzeTank(2, 50000);
    Pass(1000, 1);
    Pass(1200, 2);
    Pass(3000, 1, Einfahrt);
    Pass(3400, 2, Einfahrt);
    Takte(4000);
    EXPECT_EQ(Slot(1).EsWirdGetankt, 1);
    EXPECT_EQ(Slot(2).EsWirdGetankt, 0);
    EXPECT_EQ(Slot(2).WartetAufTanken, 1);
    EXPECT_EQ(Slot(2).TankStand1000, 50000);

    Pass(5000, 1, Ausfahrt);
    EXPECT_EQ(Slot(1).EsWirdGetankt, 0);
    Takte(5400);
    EXPECT_EQ(Slot(2).EsWirdGetankt, 1);
    EXPECT_EQ(Slot(2).WartetAufTanken, 0);
    Takte(6400);
    EXPECT_GT(Slot(2).TankStand1000, 50000);
}

// Continuous consumption: the lap's value from the curve is spread over the lap by time.
TEST_F(KernelTanken, ContinuousConsumptionFollowsTheLapTime)
{
    Strecke();
    TimerData->TankInhaltLaufend = 1;
    Start();
    Takte(2000);
    EXPECT_EQ(Slot(1).TankStand1000, 100000) << "nothing before the first pass";
    Pass(2000, 1);
    Takte(3400);
    // 1.4 s into the lap, below the fast lap time: 5 % / 3 s x 1.4 s.
    EXPECT_EQ(Slot(1).TankStand1000, 97667);
    Pass(6500, 1);
    // A 4.5 s lap takes the curve's 3.5 %.
    EXPECT_EQ(Slot(1).TankStand1000, 96500);
    EXPECT_EQ(Slot(1).TankverbrauchProRunde, 3500);
    Takte(20000);
    // Standing beyond the slow lap time takes the slow value, no more.
    EXPECT_EQ(Slot(1).TankStand1000, 94500);
    EXPECT_EQ(Slot(2).TankStand1000, 100000);
}

// The pit option byte: which cars the entry takes in, and what it starts.
TEST_F(KernelTanken, PitOptionByte)
{
    struct Fall
    {
        const char* Name;
        qint32 Option;
        int Fahrzeug;
        bool Bereich;  // ImBoxenbereich
        bool Tanken;   // TankenAktiviert
        qint16 Strafe; // state of the pit-lane penalty
    };
    const Fall faelle[] = {
        {"0: refuelling and penalty", 0, 1, true, true, 1},
        {"1: penalty only", 1, 1, false, false, 1},
        {"2: refuelling only", 2, 1, true, true, 0},
        {"bit 7: passes through, penalty counted", 0x80, 1, true, false, 1},
        {"3 lets car 2 in", 3, 2, true, true, 0},
        {"3 keeps car 3 out", 3, 3, false, false, 0},
        {"4 lets car 4 in", 4, 4, true, true, 0},
        {"5 keeps car 4 out", 5, 4, false, false, 0},
        {"6 lets car 3 in", 6, 3, true, true, 0},
        {"7 keeps car 3 out", 7, 3, false, false, 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.Name);
        Neu();
        Strecke();
        Fahrer(1, f.Fahrzeug, QStringLiteral("Anna"));
        CU->Eingang[Einfahrt].OptionTankenEinfahrt = f.Option;
        Start(rnRennen);
        tBestrafung strafe;
        strafe.bRundenStrafe = 0;
        strafe.bBxgStrafe = 1;
        strafe.BxgMussNachRunden = 5;
        strafe.BxgStrafzeit = 100; // 10 s: still standing when looked at
        Verhaenge(1, strafe);
        SetzeTank(1, 50000);
        Pass(1000, f.Fahrzeug);
        Pass(3000, f.Fahrzeug, Einfahrt);
        EXPECT_EQ(Slot(1).ImBoxenbereich, f.Bereich);
        EXPECT_EQ(Slot(1).TankenAktiviert || Slot(1).EsWirdGetankt, f.Tanken);
        EXPECT_EQ(TimerData->BoxenStrafe[1].Status, f.Strafe);
    }
}

// Without the fuel simulation a pit entry still starts the pit-lane penalty; nothing else.
TEST_F(KernelTanken, SimulationOffStillServesPitLanePenalties)
{
    Strecke();
    GlobalData->Session.OptionenRennen.cbTankSimulationEin = false;
    Start(rnRennen);
    tBestrafung strafe;
    strafe.bRundenStrafe = 0;
    strafe.bBxgStrafe = 1;
    strafe.BxgMussNachRunden = 5;
    strafe.BxgStrafzeit = 10; // 1 s
    Verhaenge(1, strafe);
    Pass(1000, 1);
    Pass(4000, 1);
    Pass(5000, 1, Einfahrt);
    EXPECT_EQ(TimerData->BoxenStrafe[1].Status, 1);
    EXPECT_EQ(Slot(1).ImBoxenbereich, 0);
    EXPECT_EQ(Slot(1).TankenAktiviert, 0);
    Takte(6400);
    EXPECT_EQ(TimerData->BoxenStrafe[1].Status, 2);
    Pass(6600, 1, Ausfahrt);
    EXPECT_EQ(TimerData->BoxenStrafe[1].Aktiv, 0);
    EXPECT_EQ(Slot(1).TankStand1000, 100000);
    EXPECT_EQ(Anzahl(HoleScriptEvents(), seTankenEinfahrt), 0);
}
