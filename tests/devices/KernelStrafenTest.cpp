// Penalties replayed in races on a Control Unit track: imposing, lap penalties, time
// penalties, the pit-lane penalty's deadline, false starts, clearing.
#include "KernelTest.h"

#include "devices/UAusgabeHelper.h"

#include <array>

namespace {

class KernelStrafen : public KernelTest
{
protected:
    // A race of two cars, running from 0 ms; car 1 has passed the line at 1000 ms.
    void Rennen()
    {
        CUBahn(2);
        Fahrer(1, 1, QStringLiteral("Anna"));
        Fahrer(2, 2, QStringLiteral("Bert"));
        Sitzung(rnRennen);
        Status(rsFreigabe, 0);
        CUTakt(0); // the race clock starts at 0
        PassNachTakten(1000, 1);
    }

    static tBestrafung Runden(qint32 n)
    {
        tBestrafung r;
        r.RundenStrafe = n;
        return r;
    }
    static tBestrafung Zeit(qint32 sekunden)
    {
        tBestrafung r;
        r.bRundenStrafe = 0;
        r.bZeitStrafe = 1;
        r.ZeitStrafe = sekunden;
        return r;
    }
    static tBestrafung Boxengasse(qint32 mussNachRunden, bool disqualifizieren)
    {
        tBestrafung r;
        r.bRundenStrafe = 0;
        r.bBxgStrafe = 1;
        r.bBxgDisq = disqualifizieren ? 1 : 0;
        r.BxgMussNachRunden = mussNachRunden;
        r.BxgRundenStrafe = 2;
        r.BxgStrafzeit = 10; // 1 s standing
        return r;
    }

    // The "Bestrafung" events as (slot, station, parameter).
    std::vector<std::array<qint32, 3>> Bestrafungen()
    {
        std::vector<std::array<qint32, 3>> r;
        for (const tScriptEvent& e : HoleScriptEvents())
            if (e.Event == seBestrafung)
                r.push_back({e.Slot, e.Station, e.Parameter});
        return r;
    }
};

} // namespace

TEST_F(KernelStrafen, ImposingAPenalty)
{
    struct Fall
    {
        const char* Name;
        tBestrafung Strafe;
        bool NichtDabei;
        bool Verhaengt;
        std::vector<std::array<qint32, 3>> Events;
    };
    tBestrafung alle = Boxengasse(3, false);
    alle.bRundenStrafe = 1;
    alle.RundenStrafe = 2;
    alle.bZeitStrafe = 1;
    alle.ZeitStrafe = 5;
    const Fall faelle[] = {
        {"lap penalty", Runden(2), false, true, {{1, 1, 1}}},
        {"lap penalty of 0 laps is none", Runden(0), false, false, {}},
        {"time penalty", Zeit(5), false, true, {{1, 1, 2}}},
        {"all three kinds", alle, false, true, {{1, 1, 1}, {1, 1, 2}, {1, 1, 3}}},
        {"a driver not taking part is never penalised", alle, true, false, {}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.Name);
        Neu();
        Rennen();
        HoleScriptEvents();
        FahrerData[1].NichtDabei = f.NichtDabei;
        EXPECT_EQ(Verhaenge(1, f.Strafe), f.Verhaengt);
        EXPECT_EQ(Bestrafungen(), f.Events);
        EXPECT_EQ(TimerData->RundenStrafe[1].Aktiv, f.Verhaengt && f.Strafe.bRundenStrafe);
    }

    // Out of bounds: skipped and logged.
    std::lock_guard lock(*RealTimeCriticalSection);
    EXPECT_FALSE(VerhaengeStrafe(9, Runden(1)));
    EXPECT_FALSE(VerhaengeStrafe(0, Runden(1)));
}

// A lap penalty of n laps swallows the next n passes; their lap times are still measured.
TEST_F(KernelStrafen, LapPenaltySwallowsItsLaps)
{
    for (qint32 n : {1, 2, 3}) {
        SCOPED_TRACE(n);
        Neu();
        Rennen();
        Verhaenge(1, Runden(n));
        for (int pass = 1; pass <= n + 1; ++pass) {
            PassNachTakten(1000 + pass * 3000, 1);
            EXPECT_EQ(Slot(1).Runde, pass <= n ? 0 : 1) << "pass " << pass;
            EXPECT_EQ(Slot(1).Rundenzeit, 3000);
            EXPECT_EQ(Umgebung.AnzahlAudio(84, 1), pass < n ? 0 : 1);
        }
        EXPECT_EQ(TimerData->RundenStrafe[1].Aktiv, 0);
        EXPECT_EQ(Umgebung.AnzahlAudio(39, 1), 1);
    }
}

// Two time penalties before the next pass add up into one stop, which starts at that pass and
// runs on the race clock. Imposed but not started, the penalty does not run down; one imposed
// during the stop extends it.
TEST_F(KernelStrafen, TimePenaltiesStopTheCar)
{
    Rennen();
    Verhaenge(1, Zeit(2));
    Verhaenge(1, Zeit(3));
    TakteBis(6000);
    const tZeitStrafe& zs = TimerData->ZeitStrafe[1];
    EXPECT_EQ(zs.Aktiv, 1) << "not started: does not run down";
    EXPECT_EQ(zs.Freigabezeit, 0);
    EXPECT_EQ(zs.Strafzeit, 5000);
    EXPECT_EQ(Slot(1).Gestoppt, 0);

    PassNachTakten(7000, 1);
    EXPECT_EQ(Slot(1).Runde, 1);
    EXPECT_EQ(Slot(1).Gestoppt, 1);
    EXPECT_EQ(zs.Freigabezeit, 12000);
    PassNachTakten(9000, 1);
    EXPECT_EQ(Slot(1).Runde, 1) << "a stopped car counts nothing";
    Verhaenge(1, Zeit(1));
    EXPECT_EQ(zs.Freigabezeit, 13000);
    TakteBis(12800);
    EXPECT_EQ(Slot(1).Gestoppt, 1);
    EXPECT_EQ(zs.Strafzeit, 200) << "remaining time";
    TakteBis(13000);
    EXPECT_EQ(Slot(1).Gestoppt, 0);
    EXPECT_EQ(zs.Aktiv, 0);
    EXPECT_EQ(Umgebung.AnzahlAudio(85, 1), 1);
    PassNachTakten(14000, 1);
    EXPECT_EQ(Slot(1).Runde, 2);
    EXPECT_EQ(Slot(1).Rundenzeit, 7000);
    EXPECT_EQ(Slot(1).Gestoppt, 0);
}

// A pit-lane penalty that must be served within 2 laps: served in time it ends at the pit
// exit; otherwise the third counted pass turns it into 2 penalty laps or disqualifies.
TEST_F(KernelStrafen, PitLanePenaltyDeadline)
{
    struct Fall
    {
        const char* Name;
        bool Disqualifizieren;
        bool Bedienen;              // enters the pit lane after its first lap
        std::vector<qint32> Runden; // Runde after each pass
        bool Disqualifiziert;
        std::vector<std::array<qint32, 3>> Events;
    };
    const Fall faelle[] = {
        {"served in time", false, true, {1, 2, 3, 4, 5, 6}, false, {{1, 1, 3}}},
        {"missed: two penalty laps", false, false, {1, 2, 3, 3, 3, 4}, false, {{1, 1, 3}}},
        {"missed: disqualified", true, false, {1, 2, 0, 0, 0, 0}, true, {{1, 1, 3}, {1, 2, 3}}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.Name);
        Neu();
        Rennen();
        HoleScriptEvents();
        Verhaenge(1, Boxengasse(2, f.Disqualifizieren));
        for (int pass = 1; pass <= 6; ++pass) {
            PassNachTakten(1000 + pass * 3000, 1);
            EXPECT_EQ(Slot(1).Runde, f.Runden[pass - 1]) << "pass " << pass;
            if (pass == 1 && f.Bedienen) {
                PassNachTakten(5000, 1, Einfahrt);
                EXPECT_EQ(TimerData->BoxenStrafe[1].Status, 1);
                TakteBis(6400);
                EXPECT_EQ(TimerData->BoxenStrafe[1].Status, 2) << "stood 1 s";
                PassNachTakten(6600, 1, Ausfahrt);
            }
        }
        const tBoxenStrafe& bs = TimerData->BoxenStrafe[1];
        EXPECT_EQ(bs.Disqualifiziert, f.Disqualifiziert);
        EXPECT_EQ(bs.Aktiv, f.Disqualifiziert) << "served or turned into laps: cleared";
        EXPECT_EQ(Slot(1).Gestoppt, f.Disqualifiziert);
        EXPECT_EQ(Bestrafungen(), f.Events);
        EXPECT_EQ(Umgebung.AnzahlAudio(36, 1), f.Disqualifiziert ? 1 : 0);
        EXPECT_EQ(bs.RundenStrafeVerhaengt, !f.Bedienen && !f.Disqualifizieren);
    }
}

// A car that leaves the pit lane before it has stood long enough must enter again.
TEST_F(KernelStrafen, LeavingThePitLaneEarlyServesNothing)
{
    Rennen();
    Verhaenge(1, Boxengasse(5, false));
    PassNachTakten(2000, 1, Einfahrt);
    TakteBis(2600);
    PassNachTakten(2800, 1, Ausfahrt);
    EXPECT_EQ(TimerData->BoxenStrafe[1].Aktiv, 1);
    EXPECT_EQ(TimerData->BoxenStrafe[1].Status, 0);
    PassNachTakten(3000, 1, Einfahrt);
    EXPECT_EQ(Slot(1).StandZeit, 200) << "standing starts afresh";
}

// False starts in the start phase: without "cbFruehStartKeinAbbruch" the first one aborts the
// race; with it the car is penalised once however often it crosses, and the race goes on.
TEST_F(KernelStrafen, FalseStart)
{
    struct Fall
    {
        const char* Name;
        bool KeinAbbruch;
        int Passagen;
        quint8 Status;
        std::vector<TAufzeichnendeUmgebung::Audio> Sofort;
    };
    const Fall faelle[] = {
        {"abort", false, 1, rsAbbruch, {}},
        {"no abort, three crossings", true, 3, rsStartphase, {{68, 1}}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.Name);
        Neu();
        CUBahn(2);
        Fahrer(1, 1, QStringLiteral("Anna"));
        Fahrer(2, 2, QStringLiteral("Bert"));
        Sitzung(rnRennen);
        TimerData->FruehstartKeinAbbruch = f.KeinAbbruch ? 1 : 0;
        Status(rsStartphase, 0);
        for (int i = 0; i < f.Passagen; ++i)
            CUPass(500 + i * 1000, 1);
        EXPECT_EQ(TimerData->RealTimeStatus, f.Status);
        EXPECT_EQ(TimerData->Fruehstart, 1);
        EXPECT_EQ(TimerData->FruehstartSlot, 1);
        EXPECT_EQ(Slot(1).FruehstartAusgang, 1);
        EXPECT_EQ(TimerData->RundenStrafe[1].Runden, 3) << "the FruehStarter penalty, once";
        EXPECT_EQ(Anzahl(HoleScriptEvents(), seBestrafung), 1);
        EXPECT_EQ(Umgebung.Sofort, f.Sofort);
        EXPECT_EQ(Slot(2).FruehstartAusgang, 0);
    }

    // The reset before the restarted race keeps the false starter's penalty; clearing all
    // removes it and hides the penalty symbols.
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        InitAlleSlots();
    }
    EXPECT_EQ(TimerData->RundenStrafe[1].Aktiv, 1);
    EXPECT_EQ(Slot(1).FruehstartGemeldet, 1) << "named again for the restarted race";
    EXPECT_EQ(Slot(2).FruehstartGemeldet, 0);
    Umgebung.Symbole.clear();
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        LoescheStrafen(true);
    }
    EXPECT_EQ(TimerData->RundenStrafe[1].Aktiv, 0);
    EXPECT_EQ(Slot(1).FruehstartAusgang, 0);
    using A = TAufzeichnendeUmgebung::Audio;
    const std::vector<A> symbole = {{84, 1}, {85, 1}, {35, 1}};
    EXPECT_EQ(std::vector<A>(Umgebung.Symbole.begin(), Umgebung.Symbole.begin() + 3), symbole);
}

// A false starter who crosses the line six times while the lights are red gets the configured
// "FruehStarter" penalty once (three laps by default), and the status line says why, also when
// the race is restarted before the race window's next tick; after the restart the penalty's
// laps are not counted.
TEST_F(KernelStrafen, SeveralPassesInRedArePenalisedOnceAndTheTextSaysWhy)
{
    struct Fall
    {
        const char* Name;
        bool KeinAbbruch;
        bool NeustartVorDemTakt;
    };
    const Fall faelle[] = {
        {"abort, the text shown before the restart", false, false},
        {"abort, restarted before the window's tick", false, true},
        {"no abort", true, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.Name);
        Neu();
        CUBahn(2);
        Fahrer(1, 1, QStringLiteral("Anna"));
        Fahrer(2, 2, QStringLiteral("Bert"));
        Sitzung(rnRennen);
        ASSERT_EQ(GlobalData->Session.OptionenRennen.FruehStarter.RundenStrafe, 3);
        TimerData->FruehstartKeinAbbruch = f.KeinAbbruch ? 1 : 0;
        Status(rsStartphase, 0);
        for (int i = 0; i < 6; ++i)
            CUPass(300 + i * 400, 1);
        // Without abort the passes in red are race passes that serve the penalty; served, it
        // is not imposed again in the same start phase.
        if (!f.KeinAbbruch) {
            EXPECT_EQ(TimerData->RundenStrafe[1].Runden, 3) << "one penalty, not one per pass";
        }
        EXPECT_EQ(Anzahl(HoleScriptEvents(), seBestrafung), 1) << "imposed once";

        TAusgabeHelper ausgabe;
        SingleAusgabe->StatusText.clear();
        const auto neustart = [&] {
            std::lock_guard lock(*RealTimeCriticalSection);
            InitAlleSlots();
        };
        if (!f.KeinAbbruch && f.NeustartVorDemTakt)
            neustart();
        ausgabe.Aktualisieren();
        EXPECT_EQ(SingleAusgabe->StatusText, QStringLiteral("Frühstarterbestrafung: Anna"));

        if (!f.KeinAbbruch) {
            if (!f.NeustartVorDemTakt)
                neustart();
            Status(rsStartphase, 3000);
            ausgabe.Aktualisieren();
        }
        Status(rsFreigabe, 3000);
        if (f.KeinAbbruch)
            continue;
        EXPECT_EQ(TimerData->RundenStrafe[1].Aktiv, 1) << "the penalty goes into the race";
        for (int runde = 0; runde < 6; ++runde) {
            PassNachTakten(5000 + runde * 4000, 1);
            PassNachTakten(5100 + runde * 4000, 2);
        }
        EXPECT_EQ(Slot(2).Runde - Slot(1).Runde, 3) << "three of Anna's laps not counted";
        EXPECT_EQ(Anzahl(HoleScriptEvents(), seBestrafung), 0) << "nothing imposed in the race";
    }
}

// Crossing the line during the start phase penalises nobody who does not take part.
TEST_F(KernelStrafen, FalseStartOfADriverNotTakingPart)
{
    CUBahn(2);
    Fahrer(1, 1, QStringLiteral("Anna"));
    Fahrer(2, 2, QStringLiteral("Bert"));
    FahrerData[1].NichtDabei = true;
    Sitzung(rnRennen);
    TimerData->FruehstartKeinAbbruch = 1;
    Status(rsStartphase, 0);
    CUPass(500, 1);
    EXPECT_EQ(TimerData->RundenStrafe[1].Aktiv, 0);
    EXPECT_EQ(Anzahl(HoleScriptEvents(), seBestrafung), 0);
}
