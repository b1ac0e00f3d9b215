/*
 * Simulates the fuel of each slot and the stops in the pit lane. The level lives in TankStand1000,
 * in thousandths of a percent, with TankProzent as its whole-percent part. Consumption follows the
 * car's curve over lap time and is charged per lap by TankVerbrauchRunde or continuously by
 * TankSimuLaufend, as TankInhaltLaufend selects. BoxenEinfahrt arms a stop, TankenSchritt counts
 * the standing time and fills the tank, and BoxenAusfahrt disarms it. Pit-lane penalties and
 * refuelling share StandZeit, so refuelling waits until the penalty is served.
 */
#include "devices/URealTimeTanken.h"

#include "core/ULkData.h"
#include "devices/UAudioEreignisNummern.h"
#include "devices/URealTimeAusgaenge.h"
#include "devices/URealTimeKernel.h"
#include "devices/URealTimeStrafen.h"
#include "devices/URealTimeUmgebung.h"
#include "devices/UScriptEventRing.h"

#include <cmath>

namespace {

constexpr qint32 TankVoll1000 = 100000;

bool TankSimulationEin()
{
    return GlobalData->Session.OptionenRennen.cbTankSimulationEin;
}

// A Control Unit that keeps the fuel itself reports the levels; the kernel only announces.
bool CUHaeltTank()
{
    return GlobalData->RunTime.CUBahn && GlobalData->Cu30352.CCU_TankInhalt;
}

const tTankSimuVerbrauch& Verbrauch(int slot)
{
    return FahrzeugData[slot].TankSimuVerbrauch;
}

bool NimmtTeil(int slot)
{
    return !FahrerData[slot].NichtDabei;
}

// Options 3 to 7 let only a range of car codes into the pit lane.
bool OptionLaesstEin(qint32 option, qint32 fahrerID)
{
    // Codes without a case, among them 0 and 1, let every car in.
    switch (option) {
    case 3:
        return fahrerID <= 2;
    case 4:
        return fahrerID == 3 || fahrerID == 4;
    case 5:
        return fahrerID >= 5;
    case 6:
        return fahrerID <= 3;
    case 7:
        return fahrerID >= 4;
    default:
        return true;
    }
}

// Linear between (x0, y0) and (x1, y1) at x; x1 > x0 is guaranteed by the callers.
double Zwischen(double x, double x0, double y0, double x1, double y1)
{
    return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
}

// The per-lap value of the curve in percent at lap time t (no rounding).
double KurvenWert(const tTankSimuVerbrauch& v, double t)
{
    const double rzS = v.eRzSchnell;
    const double rzL = v.eRzLangsam;
    // Outside the two lap times the curve is flat, so very fast or slow laps cost no less or more
    // than its end values.
    if (t <= rzS)
        return v.eVerbrauchSchnell;
    if (t >= rzL)
        return v.eVerbrauchLangsam;
    const double x1 = v.ePktX1;
    const double y1 = v.ePktY1;
    // A support point at (0, 0) counts as not set, leaving one straight line: from 4 % at 5000 ms
    // to 2 % at 10000 ms, a lap of 7000 ms costs 3.2 %.
    if (x1 == 0.0 && y1 == 0.0)
        return Zwischen(t, rzS, v.eVerbrauchSchnell, rzL, v.eVerbrauchLangsam);
    // Reached with t above rzS, so x1 lies above rzS too; in the last branch t is below rzL, hence
    // x1 is as well. Neither division can be by zero.
    if (t < x1)
        return Zwischen(t, rzS, v.eVerbrauchSchnell, x1, y1);
    return Zwischen(t, x1, y1, rzL, v.eVerbrauchLangsam);
}

qint32 Runde1000(double wert)
{
    return BegrenzeInt32(std::llround(wert * 1000.0));
}

void StarteTanken(int s)
{
    tTimerData& td = *TimerData;
    tSlotData& sl = td.Slot[s];
    sl.WartetAufTanken = 0;
    // Tanke computes the level from this starting value and the elapsed time, so it must be taken
    // before TankZeit starts from 0.
    sl.TankStartStand = sl.TankStand1000 / 1000.0;
    sl.TankZeit = 0;
    sl.StandZeit = 0;
    sl.EsWirdGetankt = 1;
    sl.TankStartRunde = sl.Runde;
    sl.TankenGestartet = 1;
    if (sl.TankProzent < 100)
        KernelUmgebung().AudioEvent(auEsWirdGetankt, s);
    SchalteAusgangsFunktion(afTankstationTankt, s, true);
    // Other course types report the station as occupied at pit entry already.
    if (td.CourseTyp == 0)
        SchalteAusgangsFunktion(afTankstationBelegt, s, true);
    // One duration for every slot, drawn again at every start; a range given upside down
    // gives its upper bound.
    qint32 dauer =
        BegrenzeInt32(qint64(td.TankZeitMax) +
                      KernelZufall(BegrenzeInt32(qint64(td.TankZeitMax2) - td.TankZeitMax)));
    if (dauer < td.TankZeitMax)
        dauer = td.TankZeitMax;
    if (dauer > td.TankZeitMax2)
        dauer = td.TankZeitMax2;
    td.TankDauer = dauer;
    ++sl.TankStopps;
}

void Tanke(int s)
{
    tTimerData& td = *TimerData;
    tSlotData& sl = td.Slot[s];
    TKernelUmgebung& umgebung = KernelUmgebung();
    if (sl.TankProzent < 100) {
        sl.TankZeit += td.TickDauer;
        const double dauer = td.TankDauer == 0 ? 1.0 : double(td.TankDauer);
        // TankDauer is the time for a fill from 0 to 100 %: with 10000, after 2500 and from a
        // start of 40 % the level is 65 %. A duration of 0 is replaced by 1 to avoid dividing by
        // zero.
        const qint32 stand = Runde1000(double(sl.TankZeit) * 100.0 / dauer + sl.TankStartStand);
        // A step never fills beyond a full tank.
        sl.TankStand1000 = qBound(0, stand, TankVoll1000);
        sl.TankProzent = sl.TankStand1000 / 1000;
        if (sl.TankProzent > td.TankReserve && sl.ReserveAngesagt) {
            sl.ReserveAngesagt = 0;
            umgebung.AudioEvent(auTankNichtReserve, s);
        }
    }
    // Checked anew because the step above may just have filled the tank; the finish then follows
    // in the same call.
    if (sl.TankProzent < 100) {
        SchalteAusgangsFunktion(afTankstationTankt, s, true);
        return;
    }
    umgebung.TankenAbmelden(FahrerData[s].FahrerID);
    SchalteAusgangsFunktion(afTankstationTankt, s, false);
    SchalteAusgangsFunktion(afTankstationVoll, s, true);
    sl.TankProzent = 100;
    sl.TankStand1000 = TankVoll1000;
    sl.StandZeit = 0;
    sl.EsWirdGetankt = 0;
    // Disarms the slot, so TankenSchritt leaves it alone until a pit entry arms it again.
    sl.TankenAktiviert = 0;
    umgebung.AudioEvent(auTankVoll, s);
}

void LogTankSimu(int s, const tSlotData& sl, double zeit, int zweig)
{
    if (!KernelLogAktiv(klEvents))
        return;
    KernelLogZeile(klEvents,
                   "SLot:%d  eNeuerTank: %.2f  eStartTank: %.2f  eVerbrauch: %.2f  eZeitMs: %.0f  "
                   "eTankPlus: %.2f Zweig:%d  TankverbrauchProRunde: %d",
                   s, sl.eNeuerTank, sl.eStartTank, sl.eVerbrauch, zeit, sl.eTankPlus, zweig,
                   sl.TankverbrauchProRunde);
}

// Level and announcements from the continuous simulation's new level.
void UebernimmNeuenTank(int s)
{
    tTimerData& td = *TimerData;
    tSlotData& sl = td.Slot[s];
    TKernelUmgebung& umgebung = KernelUmgebung();
    // Only the reported level is limited to 0 to 100. eNeuerTank keeps its raw value, which
    // TankSimuLaufend needs to work out the offset to a newly set level.
    sl.TankStandGenau = qBound(0.0, sl.eNeuerTank, 100.0);
    sl.TankStand1000 = Runde1000(sl.TankStandGenau);
    sl.TankProzent = sl.TankStand1000 / 1000;
    if (sl.TankProzent < 100)
        SchalteAusgangsFunktion(afTankstationVoll, s, false);
    // The whole percent decides: with a reserve of 20, a level of 20.9 % already counts as
    // reserve. ReserveGemeldet limits the messages to changes, as this runs far more often than
    // once a lap.
    if (sl.TankProzent > td.TankReserve) {
        if (sl.ReserveGemeldet) {
            sl.ReserveGemeldet = 0;
            umgebung.AudioEvent(auTankNichtReserve, s);
        }
    } else if (sl.TankStand1000 != 0) {
        if (!sl.ReserveGemeldet) {
            sl.ReserveGemeldet = 1;
            umgebung.AudioEvent(auTankReserve, s);
        }
    }
    // An empty tank gets its own message instead of the reserve one, and LeerGemeldet holds it
    // back until BoxenAusfahrt clears the mark.
    if (sl.TankStand1000 == 0 && !sl.LeerGemeldet) {
        sl.LeerGemeldet = 1;
        umgebung.AudioEvent(auTankLeer, s);
    }
}

} // namespace

qint32 VerbrauchAusKurve(int slot, double rundenzeit)
{
    const tTankSimuVerbrauch& v = Verbrauch(slot);
    // A curve whose slow time is not above its fast time cannot be interpolated; a token 0.001 %
    // is charged instead.
    if (v.eRzLangsam <= v.eRzSchnell)
        return 1;
    return Runde1000(KurvenWert(v, rundenzeit));
}

void TankMeldung(int slot)
{
    const tTimerData& td = *TimerData;
    tSlotData& sl = TimerData->Slot[slot];
    // Repeated at each charged lap while the level is in reserve. ReserveAngesagt lets Tanke
    // announce once that refuelling has left it.
    if (sl.TankStand1000 != 0 && sl.TankProzent <= td.TankReserve) {
        KernelUmgebung().AudioEvent(auTankReserve, slot);
        sl.ReserveAngesagt = 1;
    }
    if (sl.TankStand1000 == 0)
        KernelUmgebung().AudioEvent(auTankLeer, slot);
    if (sl.TankProzent < 100)
        SchalteAusgangsFunktion(afTankstationVoll, slot, false);
}

void BoxenEinfahrt(int slot, qint32 option)
{
    if (!KernelImBereich("BoxenEinfahrt", "Slot", slot, 1, 8))
        return;
    tTimerData& td = *TimerData;
    tSlotData& sl = td.Slot[slot];
    // The low seven bits hold the kind and 0x80 is a separate flag: 0x83 is kind 3 with the flag
    // set.
    const qint32 art = option & 0x7F;
    if (sl.Gestoppt || !OptionLaesstEin(art, FahrerData[slot].FahrerID) ||
        td.ZeitStrafe[slot].Aktiv)
        return;
    if (art == 0 || art == 1) {
        tBoxenStrafe& bs = td.BoxenStrafe[slot];
        // A served penalty stays served until the car leaves the pit lane.
        if (bs.Aktiv && bs.Status != 2) {
            // Status 1 means the penalty is being served; TankenSchritt counts StandZeit from 0
            // and moves it to 2.
            bs.Status = 1;
            sl.StandZeit = 0;
            SchalteAusgangsFunktion(afBoxengasseStrafzeit, slot, true);
        }
        if (art == 1)
            return;
    }
    if (!TankSimulationEin())
        return;
    if (td.CourseTyp != 0)
        SchalteAusgangsFunktion(afTankstationBelegt, slot, true);
    KernelUmgebung().AudioEvent(auTankenEinfahrt, slot);
    AddScriptEvent(seTankenEinfahrt, slot, 0, 0);
    sl.ImBoxenbereich = 1;
    // The entry has been announced by now, but in these cases no refuelling is armed and no pit
    // time starts.
    if ((option & 0x80) || Verbrauch(slot).Tank100Proz || sl.LapwerkTankenSperren)
        return;
    sl.TankenAktiviert = 1;
    sl.EsWirdGetankt = 0;
    sl.StandZeit = 0;
    sl.InBoxengasse = 1;
    sl.WartetAufTanken = 0;
    sl.BoxenEinfahrtZeit = td.Jetzt;
    sl.BoxenZeit = 0;
    sl.BoxenZeitLaeuft = 1;
}

void BoxenAusfahrt(int slot, qint32 option)
{
    if (!KernelImBereich("BoxenAusfahrt", "Slot", slot, 1, 8))
        return;
    tTimerData& td = *TimerData;
    tSlotData& sl = td.Slot[slot];
    if (sl.Gestoppt)
        return;
    // Makes the next TankSimuLaufend take over the level as it stands. It is set ahead of the
    // option checks, so it applies to each kind of exit.
    sl.NeuerTankStandSet = 1;
    const tFahrerData& fahrer = FahrerData[slot];
    if (GlobalData->Cu30352.CCU_GeschwBremswertSofortSetzen && fahrer.InBenutzung &&
        fahrer.FahrerID >= 1 && fahrer.FahrerID <= 6)
        KernelUmgebung().CUStartZielPassiert(fahrer.FahrerID); // sends speed and brake again
    const qint32 art = option & 0x7F;
    if (art == 0 || art == 1) {
        BoxenStrafeAusfahrt(slot);
        if (art == 1)
            return;
    }
    if (!TankSimulationEin())
        return;
    TKernelUmgebung& umgebung = KernelUmgebung();
    umgebung.AudioStopEvent(auEsWirdGetankt, slot);
    umgebung.AudioEvent(auTankenAusfahrt, slot);
    AddScriptEvent(seTankenAusfahrt, slot, 0, 0);
    sl.ImBoxenbereich = 0;
    SchalteAusgangsFunktion(afTankstationBelegt, slot, false);
    SchalteAusgangsFunktion(afTankstationVoll, slot, false);
    SchalteAusgangsFunktion(afTankstationTankt, slot, false);
    // With the flag set, outputs and sounds are ended but the refuelling state stays as it is.
    if (option & 0x80)
        return;
    sl.InBoxengasse = 0;
    sl.EsWirdGetankt = 0;
    sl.TankenAktiviert = 0;
    sl.StandZeit = 0;
    sl.BoxenZeitLaeuft = 0;
    sl.WartetAufTanken = 0;
    sl.LeerGemeldet = 0;
    sl.TankenGestartet = 0;
    sl.TankAmRundenStart = sl.TankStand1000;
}

void TankenSchritt()
{
    tTimerData& td = *TimerData;
    const int n = AnzahlSlots();
    // Penalties are handled before the fuel simulation is checked, so they can be served with it
    // switched off.
    for (int s = 1; s <= n; ++s) {
        tSlotData& sl = td.Slot[s];
        tBoxenStrafe& bs = td.BoxenStrafe[s];
        if (sl.SlotID == 0 || sl.Gestoppt || !bs.Aktiv || bs.Status != 1)
            continue;
        sl.StandZeit += td.TickDauer;
        // BxgStrafzeit is scaled by 100: a value of 50 needs a StandZeit above 5000. The 64-bit
        // product cannot overflow.
        if (qint64(sl.StandZeit) <= qint64(bs.BxgStrafzeit) * 100)
            continue;
        bs.Status = 2;
        SchalteAusgangsFunktion(afBoxengasseStrafzeit, s, false);
        KernelUmgebung().AudioEvent(auBoxenStrafeBeendet, s);
        // Refuelling uses the same counter, so its waiting time must begin again after the
        // penalty.
        sl.StandZeit = 0;
        if (!bs.bAuftankenNachBxStrafe)
            sl.TankenAktiviert = 0;
    }

    if (!TankSimulationEin())
        return;
    for (int s = 1; s <= n; ++s) {
        tSlotData& sl = td.Slot[s];
        const tBoxenStrafe& bs = td.BoxenStrafe[s];
        // Status 1 is skipped so that StandZeit is not counted twice. A penalty served in the loop
        // above has status 2 and may go on to refuelling in this same call.
        if (sl.SlotID == 0 || Verbrauch(s).Tank100Proz || bs.Status == 1)
            continue;
        if (td.ZeitStrafe[s].Aktiv)
            sl.TankenAktiviert = 0;
        if (sl.Gestoppt || !sl.TankenAktiviert)
            continue;
        if (sl.EsWirdGetankt) {
            Tanke(s);
            continue;
        }
        // When refuelling is tied to the reserve, a fuller tank adds no standing time and so does
        // not start filling.
        if (sl.TankProzent <= td.TankReserve || !td.TankenNurBeiReserve)
            sl.StandZeit += td.TickDauer;
        // DarfTanken is asked only once the waiting time is over. If it refuses, StandZeit is kept
        // and the question is repeated at the next step.
        if (sl.StandZeit > td.TankWartezeitVorTanken &&
            KernelUmgebung().DarfTanken(FahrerData[s].FahrerID))
            StarteTanken(s);
        else
            sl.WartetAufTanken = 1;
    }
}

void TankVerbrauchRunde(int slot, qint32 boxenAusfahrt)
{
    if (!KernelImBereich("TankVerbrauchRunde", "Slot", slot, 1, 8))
        return;
    tTimerData& td = *TimerData;
    tSlotData& sl = td.Slot[slot];
    if (!TankSimulationEin() || sl.Gestoppt || !NimmtTeil(slot))
        return;
    if (CUHaeltTank()) {
        TankMeldung(slot);
        return;
    }
    const tTankSimuVerbrauch& v = Verbrauch(slot);
    // On course type 0 the lap that leaves the pit after a refuelling is not charged.
    if (td.TankInhaltLaufend || v.Tank100Proz ||
        (td.CourseTyp == 0 && boxenAusfahrt > 0 && sl.TankenGestartet))
        return;

    // A lap that included a refuelling is charged without its time in the pit, unless that
    // makes it faster than the track record (then the pit time was not all standing).
    qint64 zeit = sl.Rundenzeit;
    if (sl.TankZeit >= 1) {
        const qint64 ohneBox = qint64(sl.Rundenzeit) - sl.BoxenZeit;
        // Cleared at once so that the following lap is not taken for one with a stop.
        sl.TankZeit = 0;
        const bool schnellerAlsRekord = IstZeit(td.Bahnrekord) && ohneBox < td.Bahnrekord;
        // A lap of 30000 with 18000 in the pit is charged as 12000; if the record is 13000, the
        // full 30000 is used.
        if (ohneBox >= 0 && !schnellerAlsRekord)
            zeit = ohneBox;
    }
    qint64 d = VerbrauchAusKurve(slot, double(zeit));
    // The steps are uneven: +3 doubles the consumption, -3 halves it. From 3200, +3 gives 6400, +1
    // gives 4266 and -3 gives 1600.
    const qint32 k = qBound(-3, v.VerbrauchKorrektur, 3);
    if (k > 0)
        d += k * d / 3;
    else if (k < 0)
        d += k * d / 6;

    const qint64 stand = qint64(sl.TankStand1000) - d;
    if (stand < 0) {
        sl.TankStand1000 = 0;
        sl.TankProzent = 0;
    } else {
        sl.TankStand1000 = BegrenzeInt32(stand);
        sl.TankProzent = sl.TankStand1000 / 1000;
    }
    TankMeldung(slot);

    // A waiting slot keeps its standing time and stays armed across this pass.
    if (sl.WartetAufTanken)
        return;
    if (sl.EsWirdGetankt) {
        // Filling goes on from the reduced level. With the old start values, Tanke would compute
        // the level as if this lap had cost nothing.
        sl.TankZeit = 0;
        sl.TankStartStand = sl.TankStand1000 / 1000.0;
    } else if (!(td.BoxenStrafe[slot].Aktiv && td.BoxenStrafe[slot].Status == 1)) {
        sl.StandZeit = 0;
        sl.TankenAktiviert = 0;
        sl.EsWirdGetankt = 0;
    }
}

void TankSimuLaufend(int slot, bool startZiel, bool erstePassage)
{
    if (!KernelImBereich("TankSimuLaufend", "Slot", slot, 1, 8))
        return;
    const tTimerData& td = *TimerData;
    tSlotData& sl = TimerData->Slot[slot];
    const tTankSimuVerbrauch& v = Verbrauch(slot);
    if (!td.TankInhaltLaufend || !TankSimulationEin() || v.Tank100Proz || !NimmtTeil(slot) ||
        CUHaeltTank() || ErstePassageOffen(sl))
        return;

    if (sl.NeuerTankStandSet) {
        // A refuelling, a script or a correction set a new level: the simulation carries it
        // on, and the time in the pit lane does not count as driving.
        if (KernelLogAktiv(klEvents))
            KernelLogZeile(klEvents, "TankSimuLaufend NeuerTankStandSet=True (Slot=%d)", slot);
        // The offset carries the jump: a simulated 40 % and a new level of 100 % add 60, which the
        // formula below includes from the next call on.
        sl.eTankPlus += sl.TankStand1000 / 1000.0 - sl.eNeuerTank;
        // Moving the lap's start forward by the pit time keeps t to driving time.
        sl.TankStartZeit = BegrenzeInt32(qint64(sl.TankStartZeit) + sl.BoxenZeit);
        sl.NeuerTankStandSet = 0;
    } else if (!td.ZeitStrafe[slot].Aktiv && !sl.InBoxengasse && !sl.Gestoppt && !erstePassage) {
        const double t = double(td.Jetzt) - double(sl.TankStartZeit);
        double verbraucht;
        int zweig;
        // Below the fast lap time consumption grows evenly: 4 % at 5000 ms means 2 % after 2500
        // ms. It meets the curve at 5000 ms, so the level does not jump there.
        if (t < v.eRzSchnell) {
            verbraucht = t * sl.eVerbrauch;
            zweig = 1;
        } else if (t <= v.eRzLangsam) {
            verbraucht = VerbrauchAusKurve(slot, t) / 1000.0;
            zweig = 2;
        } else {
            // Past the slow lap time the lap's consumption stays fixed, so a car standing on the
            // track uses no more until its next start/finish pass.
            verbraucht = v.eVerbrauchLangsam;
            zweig = 3;
        }
        // Computed from the lap's start each time, not step by step, so rounding does not add up.
        sl.eNeuerTank = sl.eStartTank - verbraucht + sl.eTankPlus;
        LogTankSimu(slot, sl, t, zweig);
        UebernimmNeuenTank(slot);
    }

    if (!startZiel)
        return;
    if (KernelLogAktiv(klEvents))
        KernelLogZeile(klEvents, "TankSimuLaufend StartZielInit=True (Slot=%d)", slot);
    // The new lap starts from the current level, which already contains the offset; eTankPlus must
    // therefore return to 0 or it would count twice.
    sl.TankStandGenau = sl.TankStand1000 / 1000.0;
    sl.eStartTank = sl.TankStandGenau;
    sl.TankStartZeit = td.Jetzt;
    sl.eTankPlus = 0.0;
    // Consumption per ms for the even stretch of the lap; 0.1 stands in for a fast time of 0 or
    // less to avoid dividing by zero.
    sl.eVerbrauch = v.eVerbrauchSchnell / (v.eRzSchnell <= 0.0 ? 0.1 : v.eRzSchnell);
}

void BehalteTankstand()
{
    // Marks the whole slot array, including slots whose SlotID is 0; the levels themselves are not
    // touched.
    for (tSlotData& s : TimerData->Slot)
        s.TankBehalten = 1;
}
