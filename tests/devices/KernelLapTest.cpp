// Start/finish passes and lap counting: bounce, security time, first passes, empty tank,
// speeds, lap history, best laps and the display lap time.
#include "KernelTest.h"

namespace {

class KernelLap : public KernelTest
{
protected:
    // Control Unit track with one driver (car 1 in slot 1), training running from 0 ms.
    void Training(qint32 securityTime = 0)
    {
        CUBahn(1, securityTime);
        Fahrer(1, 1, QStringLiteral("Anna"));
        Sitzung(rnTraining);
        Status(rsFreigabe, 0);
    }
};

} // namespace

TEST_F(KernelLap, BounceAndSecurityTime)
{
    struct Fall
    {
        const char* Name;
        qint32 Zweite; // time of the second pass after the counted one at 20000
        qint32 Runde;
        int SichTimeEvents;
    };
    const Fall faelle[] = {
        {"5 ms later: bounce, silently ignored", 20005, 1, 0},
        {"10 ms later: still a bounce", 20010, 1, 0},
        {"11 ms later: within the security time", 20011, 1, 1},
        {"1999 ms later: within the security time", 21999, 1, 1},
        {"2000 ms later: a lap", 22000, 2, 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.Name);
        Neu();
        Training(2000);
        CUPass(15000, 1);
        CUPass(20000, 1);
        HoleScriptEvents();
        Umgebung.Audios.clear();
        CUPass(f.Zweite, 1);
        EXPECT_EQ(Slot(1).Runde, f.Runde);
        EXPECT_EQ(Anzahl(HoleScriptEvents(), seStartZielSichTime), f.SichTimeEvents);
        EXPECT_EQ(Slot(1).SicherheitsZeitVerletzt, f.SichTimeEvents);
        const bool warnung = !Umgebung.Audios.empty() && Umgebung.Audios[0].Event == 42;
        EXPECT_EQ(warnung, f.SichTimeEvents == 1);
        EXPECT_EQ(Slot(1).LetzteZaehlung, f.Runde == 2 ? f.Zweite : 20000);
    }
}

// The Control Unit stamps its first event at exactly 10 ms: that first pass must start the
// lap clock, not be taken for a bounce of a pass at 0.
TEST_F(KernelLap, FirstPassAtTenMillisecondsCounts)
{
    for (quint8 rennStatus : {rnTraining, rnRennen}) {
        SCOPED_TRACE(int(rennStatus));
        Neu();
        CUBahn(1, 3000);
        Fahrer(1, 1, QStringLiteral("Anna"));
        Sitzung(rennStatus);
        Status(rsFreigabe, 0);
        CUTakt(0);
        CUPass(10, 1);
        EXPECT_EQ(Slot(1).Runde, 0);
        EXPECT_EQ(Slot(1).LetzteDurchfahrt, 10);
        CUPass(4010, 1);
        EXPECT_EQ(Slot(1).Runde, 1);
        EXPECT_EQ(Slot(1).Rundenzeit, 4000);
    }
}

TEST_F(KernelLap, EmptyTankLapIsNotCountedButHandedOver)
{
    struct Fall
    {
        const char* Name;
        bool TankLeerRz;
        qint32 RundeNachLeererRunde;
        qint32 RundenzeitDanach; // lap after the tank was filled again
    };
    const Fall faelle[] = {
        {"empty lap not counted, next lap includes it", false, 1, 8000},
        {"with TankLeerRz the empty lap counts", true, 2, 4000},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.Name);
        Neu();
        Training();
        TimerData->TankLeerRz = f.TankLeerRz;
        CUPass(1000, 1);
        CUPass(5000, 1);
        Slot(1).TankStand1000 = 0;
        CUPass(9000, 1);
        EXPECT_EQ(Slot(1).Runde, f.RundeNachLeererRunde);
        EXPECT_EQ(Slot(1).RundeTankLeer, f.TankLeerRz ? 0 : 1);
        ASSERT_EQ(Umgebung.Runden.size(), 2u) << "an uncounted lap is handed over too";
        EXPECT_EQ(Umgebung.Runden[1].RundeTankLeer, f.TankLeerRz ? 0 : 1);
        Slot(1).TankStand1000 = 100000;
        CUPass(13000, 1);
        EXPECT_EQ(Slot(1).Rundenzeit, f.RundenzeitDanach);
        EXPECT_EQ(Slot(1).RundeTankLeer, 0);
    }
}

TEST_F(KernelLap, SpeedUsesCarScaleAndIsCapped)
{
    struct Fall
    {
        const char* Name;
        qint32 Len;
        qint32 Massstab;
        qint32 Rundenzeit;
        double Geschw;
    };
    const Fall faelle[] = {
        {"track scale", 1500, 0, 6000, 1500 * 36.0 * 32 / 6000},
        {"car scale wins", 1500, 24, 6000, 1500 * 36.0 * 24 / 6000},
        {"very short lap capped at 999", 100000, 0, 100, 999.0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.Name);
        Neu();
        Training();
        TimerData->Len = f.Len;
        FahrzeugData[1].Massstab = f.Massstab;
        CUPass(1000, 1);
        CUPass(1000 + f.Rundenzeit, 1);
        EXPECT_DOUBLE_EQ(Slot(1).DurchGeschw, f.Geschw);
        EXPECT_DOUBLE_EQ(Slot(1).DurchGeschwSchnitt, f.Geschw);
        EXPECT_DOUBLE_EQ(Slot(1).DurchGeschwSchnittMs, f.Geschw / 3.6);
    }
}

// 21 laps getting slower by 10 ms each, then one faster than all: the history wraps onto entry
// 1, the best-laps list keeps the 20 fastest in order.
TEST_F(KernelLap, HistoryWrapsAndBestLapsKeepTheFastest)
{
    Training();
    qint32 t = 1000;
    CUPass(t, 1);
    for (int i = 0; i < 21; ++i) {
        t += 3000 + 10 * i;
        CUPass(t, 1);
    }
    const tSlotData& s = Slot(1);
    EXPECT_EQ(s.RundenHistorie[1].Runde, 21);
    EXPECT_EQ(s.RundenHistorie[1].Rundenzeit, 3200);
    EXPECT_EQ(s.RundenHistorie[2].Runde, 2);
    EXPECT_EQ(s.RundenHistorieIndex, 2);
    EXPECT_EQ(s.BesteRunden[1], 3000);
    EXPECT_EQ(s.BesteRunden[20], 3190) << "the 21st, slowest lap is not among the best 20";

    t += 2500;
    CUPass(t, 1);
    EXPECT_EQ(s.BesteRunden[1], 2500);
    EXPECT_EQ(s.BesteRundenNr[1], 22);
    EXPECT_EQ(s.BesteRunden[2], 3000);
    EXPECT_EQ(s.BesteRunden[20], 3180) << "the slowest of the 20 fell out";
    EXPECT_EQ(s.DurchschnittRundenzeit, (21 * 3000 + 10 * 210 + 2500) / 22);
}

// During the security time after a pass the last lap time stays shown, negated; afterwards the
// running time of the current lap.
TEST_F(KernelLap, DisplayLapTimeFreezesDuringSecurityTime)
{
    Training(2000);
    CUPass(1000, 1);
    CUPass(5000, 1); // lap of 4000
    struct Schritt
    {
        qint32 Zeit;
        qint32 Laufend;
        qint32 Anzeige;
    };
    const Schritt schritte[] = {
        {5150, 150, -4000},
        {6500, 1500, -4000},
        {7100, 2100, 2100},
        {7300, 2300, 2300},
    };
    for (const Schritt& s : schritte) {
        SCOPED_TRACE(s.Zeit);
        CUTakt(s.Zeit);
        EXPECT_EQ(Slot(1).LaufendeRunde, s.Laufend);
        EXPECT_EQ(Slot(1).AnzeigeRundenzeit, s.Anzeige);
    }
}

// Passes over a box's start/finish input on a Control Unit track tell the unit's driver, so
// that it sends the car's values again; cars 7 and 8 are not the unit's.
TEST_F(KernelLap, BoxPassOnControlUnitTrackNotifiesTheUnit)
{
    CUBahn(2);
    Fahrer(1, 2, QStringLiteral("Anna"));
    Fahrer(2, 7, QStringLiteral("Geist"));
    TDevice* box = Geraet(dtSensorModul);
    box->Eingang[3].StartZiel = 1;
    Sitzung(rnTraining);
    Status(rsFreigabe, 0);
    Ereignis(box, 1000, 0x32); // channel 3, car 2
    Ereignis(box, 2000, 0x37);
    EXPECT_EQ(Slot(1).Runde, 0);
    EXPECT_EQ(Slot(2).Runde, 0);
    EXPECT_EQ(Umgebung.CUStartZiel, std::vector<int>{2});
}

// A preset start lap and the first lap timed from the race start (series heats).
TEST_F(KernelLap, RaceFirstPassWithPresets)
{
    CUBahn(2);
    Fahrer(1, 1, QStringLiteral("Anna"));
    Fahrer(2, 2, QStringLiteral("Bert"));
    GlobalData->SerieDaten.SerieAktiv = 1;
    Slot(2).ErsteRundeAbStart = 1;
    Sitzung(rnRennen);
    Slot(1).StartRunde = 5;
    EXPECT_EQ(Slot(2).Runde, 0);
    Status(rsFreigabe, 1000);
    CUTakt(1000);
    CUPass(2500, 1);
    CUPass(2700, 2);
    EXPECT_EQ(Slot(1).Runde, 5);
    EXPECT_EQ(Slot(1).Rundenzeit, 0);
    EXPECT_EQ(Slot(1).GesamtZeit, 1500);
    EXPECT_EQ(Slot(2).Runde, 1);
    EXPECT_EQ(Slot(2).Rundenzeit, 1700);
    EXPECT_EQ(Slot(2).StartRennzeit, 1700);
    EXPECT_TRUE(Umgebung.Runden.empty()) << "first passes complete no lap";
}
