/*
 * Turns device events into race state: detected cars become laps, pit entries and exits, split
 * times, penalties and switched outputs. RTVerarbeiteEreignisse takes the lock and gives each
 * event its own cycle; the event sets the clock Jetzt, then RTVerarbeiteZyklus runs the steps in a
 * fixed order. Within a cycle ErkannterSlot on each input says which car passed, Verteile acts on
 * it, and DurchfahrtStartZiel sends a start/finish pass to the training or the race branch, which
 * both count through ZaehleRunde. Counted passes are marked in RundeGezaehlt and handed over only
 * after the positions are worked out. The state sits in the shared TimerData, which InitAlleSlots
 * puts back before a run.
 */
#include "devices/URealTimeKernel.h"

#include "core/ULkData.h"
#include "devices/UAudioEreignisNummern.h"
#include "devices/UDevList.h"
#include "devices/URealTimeAusgaenge.h"
#include "devices/URealTimeDecoder.h"
#include "devices/URealTimeRekorde.h"
#include "devices/URealTimeStationen.h"
#include "devices/URealTimeStatus.h"
#include "devices/URealTimeStrafen.h"
#include "devices/URealTimeTanken.h"
#include "devices/URealTimeUmgebung.h"
#include "devices/UScriptEventRing.h"

#include <mutex>

namespace {

// Passes closer than this to the last counted one are a bounce of the same pass (ms).
constexpr quint32 PrellZeit = 10;

// Returns nullptr while GlobalData does not exist or no list is set; RTVerarbeiteZyklus then works
// on an empty list instead.
TDevList* Geraete()
{
    return GlobalData ? GlobalData->Rennbahn.DevList : nullptr;
}

// Eingang is indexed from 1, so loops run from 1 up to and including this value. The clamp keeps a
// wrong count in the device from reaching past the array.
int AnzahlEingaenge(const TDevice& dev)
{
    return qBound(0, dev.AnzahlEingaenge, MaxEingaenge);
}

// Carries out what each input is configured for, for the slot detected on it. One input can have
// several functions at once, so the order of the tests is part of the behaviour: pit exit, then
// start/finish, then pit entry.
void Verteile(TDevList* liste)
{
    tTimerData& td = *TimerData;
    TKernelUmgebung& umgebung = KernelUmgebung();
    for (int i = 0, n = liste->Count(); i < n; ++i) {
        TDevice& dev = *liste->GetDevice(i);
        const int nr = i + 1;
        for (int j = 1, m = AnzahlEingaenge(dev); j <= m; ++j) {
            tEingang& e = dev.Eingang[j];
            // Reset for every input, detected or not, because UebergebeRunden reads it later in
            // the same cycle and would hand over an old lap again.
            e.RundeGezaehlt = 0;
            const int s = e.ErkannterSlot;
            if (s < 1 || s > 8)
                continue;
            tSlotData& sl = td.Slot[s];
            // A stopped slot triggers no race action, but the script event further down is still
            // sent for its detection.
            if (!sl.Gestoppt) {
                if (e.TankenAusfahrt > 0) {
                    umgebung.TankenAbmelden(FahrerData[s].FahrerID);
                    // A non-zero TankenEinfahrtZeit means the delayed entry has not been carried
                    // out yet. The car then left before the wait was over, so the entry is dropped
                    // and no exit is booked either.
                    if (sl.TankenEinfahrtZeit == 0)
                        BoxenAusfahrt(s, e.OptionTankenAusfahrt);
                    sl.TankenEinfahrtZeit = 0;
                }
                if (e.StartZiel > 0)
                    e.RundeGezaehlt = DurchfahrtStartZiel(s, e.TankenAusfahrt, dev) ? 1 : 0;
                if (e.TankenEinfahrt > 0) {
                    if (e.NurEinFzDarfTanken)
                        umgebung.TankenAnmelden(j, FahrerData[s].FahrerID);
                    if (td.eWartezeitTanken < 1) {
                        BoxenEinfahrt(s, e.OptionTankenEinfahrt);
                    } else {
                        // The entry is only noted here and carried out by
                        // PruefeWartendeBoxenEinfahrten. With Jetzt 12000 and a wait of 500 the
                        // mark is 12500, and the entry follows in the first cycle whose Jetzt is
                        // above 12500. The option is stored too, because the input is no longer
                        // known by then.
                        sl.TankenEinfahrtZeit = td.Jetzt + td.eWartezeitTanken;
                        sl.TankenEinfahrtOption = e.OptionTankenEinfahrt;
                    }
                }
                if (e.Zwischenzeit > 0)
                    RT_ZwischenzeitMessung(s, e.Zwischenzeit, e.StartZiel);
                if (e.TopSpeedStart > 0)
                    TopspeedMessungStart(s, e.TopSpeedStart);
                if (e.TopSpeedStopp > 0)
                    RT_TopspeedMessungStopp(s, e.TopSpeedStopp, e.StreckeTopSpeed);
                if (e.Fruehstart > 0)
                    FruehstartErkannt(s);
                if (e.TasterInputs == 11)
                    umgebung.CUSetzeSpeedLimit(s, true);
                else if (e.TasterInputs == 12)
                    umgebung.CUSetzeSpeedLimit(s, false);
            }
            if (e.Ereignis == 1)
                AddScriptEvent(seDigInputEvent, s, j, nr);
        }
    }
}

// Carries out the pit entries that Verteile put off. It runs after Verteile, so a car detected at
// the exit in this same cycle has already cancelled its entry.
void PruefeWartendeBoxenEinfahrten()
{
    tTimerData& td = *TimerData;
    for (int s = 1, n = AnzahlSlots(); s <= n; ++s) {
        tSlotData& sl = td.Slot[s];
        if (sl.SlotID == 0 || sl.TankenEinfahrtZeit == 0 || sl.TankenEinfahrtZeit >= td.Jetzt)
            continue;
        // Cleared before the entry is booked, so it happens once and a later exit counts as a real
        // one.
        sl.TankenEinfahrtZeit = 0;
        BoxenEinfahrt(s, sl.TankenEinfahrtOption);
    }
}

// Hands every completed lap over, then clears the cycle's detections.
void UebergebeRunden(TDevList* liste)
{
    tTimerData& td = *TimerData;
    TKernelUmgebung& umgebung = KernelUmgebung();
    for (int i = 0, n = liste->Count(); i < n; ++i) {
        TDevice& dev = *liste->GetDevice(i);
        for (int j = 1, m = AnzahlEingaenge(dev); j <= m; ++j) {
            tEingang& e = dev.Eingang[j];
            const int s = e.ErkannterSlot;
            if (e.RundeGezaehlt && s >= 1 && s <= 8) {
                // The lap is handed over first, while the station flags and AktTankZeit still hold
                // this lap's values; only then are they cleared for the next lap.
                umgebung.RundeAbgeschlossen(s);
                LoescheStationFlags(s);
                td.Slot[s].AktTankZeit = 0;
            }
            e.ErkannterSlot = 0;
        }
    }
}

// Drops the detections without acting on them, so that Verteile finds nothing to do in a paused
// cycle.
void LoescheErkennungen(TDevList* liste)
{
    for (int i = 0, n = liste->Count(); i < n; ++i) {
        TDevice& dev = *liste->GetDevice(i);
        for (int j = 1, m = AnzahlEingaenge(dev); j <= m; ++j)
            dev.Eingang[j].ErkannterSlot = 0;
    }
}

// Display lap time: the running time of the current lap, except that during the security time
// after a pass the last lap time stays shown (negated, so a screen can tell it apart).
void AktualisiereAnzeigeRundenzeit(tSlotData& sl, qint32 jetzt, qint32 sicherheitsZeit)
{
    if (sl.Runde < 0) {
        sl.LaufendeRunde = 0;
        sl.AnzeigeRundenzeit = 0;
        return;
    }
    // Example with a security time of 3000 and a last lap of 8000: at 200 ms the display becomes
    // -8000 and stays there, and from 3000 ms on it shows the running time. A last lap shorter
    // than the running time is replaced even within the security time.
    sl.LaufendeRunde = jetzt - sl.LetzteDurchfahrt;
    if (sl.LaufendeRunde >= sicherheitsZeit || qAbs(sl.AnzeigeRundenzeit) < sl.LaufendeRunde)
        sl.AnzeigeRundenzeit = sl.LaufendeRunde;
    if (sl.LaufendeRunde < sicherheitsZeit && sl.AnzeigeRundenzeit > 0)
        sl.AnzeigeRundenzeit = -sl.AnzeigeRundenzeit;
}

// Does the slower work, fuel and display times, at intervals of more than 100 ms instead of in
// every cycle. The interval is not fixed: TickDauer holds the time that really passed, for example
// 137.
void Schritt100ms()
{
    tTimerData& td = *TimerData;
    // When the clock has been set back, the interval is measured afresh from the new time;
    // otherwise the difference would stay negative and the step would not run until the old time
    // was reached again.
    if (td.Jetzt < td.LetzterTick)
        td.LetzterTick = td.Jetzt;
    const qint32 dauer = td.Jetzt - td.LetzterTick;
    if (dauer <= 100)
        return;
    td.TickDauer = dauer;
    td.LetzterTick = td.Jetzt;
    TankenSchritt();
    for (int s = 1, n = AnzahlSlots(); s <= n; ++s) {
        tSlotData& sl = td.Slot[s];
        if (sl.SlotID == 0)
            continue;
        TankSimuLaufend(s, false);
        if (sl.BoxenZeitLaeuft) {
            // The pit time is recomputed from the entry time instead of being summed up, so uneven
            // ticks add no error.
            sl.BoxenZeit = td.Jetzt - sl.BoxenEinfahrtZeit;
            sl.AktTankZeit = sl.BoxenZeit;
        }
        SchalteAusgangsFunktion(afTankLeer, s, sl.TankStand1000 == 0 && !sl.Gestoppt);
        SchalteAusgangsFunktion(afTankReserve, s, sl.TankProzent <= td.TankReserve && !sl.Gestoppt);
        AktualisiereAnzeigeRundenzeit(sl, td.Jetzt, td.SecurityTime);
    }
}

} // namespace

// True while the next start/finish pass opens the first lap instead of completing one. The second
// case is a race slot that starts at lap 0 because its first lap is timed from the start. The
// answer changes as soon as the pass raises Runde.
bool ErstePassageOffen(const tSlotData& sl)
{
    return sl.Runde == KeineZeit ||
           (TimerData->RennStatus == rnRennen && sl.Runde == 0 && sl.ErsteRundeAbStart);
}

// One kernel cycle. It changes the shared records without locking, so the caller must hold
// RealTimeCriticalSection, as RTVerarbeiteEreignisse does.
void RTVerarbeiteZyklus()
{
    tTimerData& td = *TimerData;
    TDevList* liste = Geraete();
    static TDevList leer; // stands in when no track is loaded; never changed
    if (!liste)
        liste = &leer;

    SchalteAusgangsFunktion(afFahrtrichtung, 0, td.Fahrtrichtung != 0);

    if (td.RennPause != 0) {
        // Paused or ended: nothing is decoded. Detections set directly (key simulation,
        // sensor rail) are dropped as well, so no lap is counted while the cars stand.
        LoescheErkennungen(liste);
    } else if (td.TastenSimulation == 0) {
        // With key simulation the detections have already been set from outside, so decoding is
        // left out and Verteile uses them as they are.
        DekodiereEingaenge(liste);
    }

    // The clock comes before Verteile because RundeRennen copies RennUhr into the slot on the
    // first pass. Positions follow the counting, and UebergebeRunden comes last so that a lap is
    // handed over with the new positions.
    AktualisiereRennUhr();
    Verteile(liste);
    PruefeWartendeBoxenEinfahrten();
    PruefeRennende();
    BerechnePositionen();
    UebergebeRunden(liste);

    // RennPause is read again here, so a pause set by the steps above already holds back the fuel
    // and penalty steps in this cycle.
    if (td.RennPause == 0) {
        Schritt100ms();
        PruefeZeitStrafen();
        if (td.NachlaufAktiv && td.Jetzt - td.NachlaufStart >= td.Nachlaufzeit) {
            // Cleared before the status changes, so the run-out ends once. With NachlaufStart
            // 60000 and Nachlaufzeit 5000 this happens in the first cycle with Jetzt at 65000 or
            // later.
            td.NachlaufAktiv = 0;
            if (td.NachlaufZielStatus == rsPauseNachNachlauf)
                SetzeRealTimeStatus(rsPause);
            else if (td.NachlaufZielStatus == rsEndeNachNachlauf)
                SetzeRealTimeStatus(rsBeendet);
        }
    }

    if (td.Jetzt < td.LetzterAusgangsTick)
        td.LetzterAusgangsTick = td.Jetzt;
    // Several events can carry the same millisecond; the outputs are then refreshed only for the
    // first of them.
    if (td.Jetzt != td.LetzterAusgangsTick) {
        td.LetzterAusgangsTick = td.Jetzt;
        AktualisiereAusgaenge(liste);
    }

    // These two run in a pause as well, since they stand outside the RennPause test.
    SchalteBahnAbschaltung();
    PruefeTNTPause();
}

// Applies one event and runs a cycle on it. The caller must already hold RealTimeCriticalSection.
// An event without a device leaves the device records alone and only moves the clock, if it sets
// it.
void RTVerarbeiteEreignisGesperrt(const TKernelEreignis& e)
{
    tTimerData& td = *TimerData;
    if (TDevice* dev = e.Geraet) {
        if (e.MitEingaengen) {
            dev->Eingaenge[0].store(e.Eingaenge[0], std::memory_order_relaxed);
            dev->Eingaenge[1].store(e.Eingaenge[1], std::memory_order_relaxed);
        }
        // The event's data must be in the device before the cycle starts, because decoding works
        // on the device records and not on the event.
        dev->EreignisCode = e.EreignisCode;
        dev->EreignisZeit = e.EreignisZeit;
        dev->EreignisTimer = e.EreignisTimer;
    }
    if (e.SetztJetzt) {
        // A negative Jetzt means that the event's own time is the clock: Jetzt -1 with
        // EreignisZeit 4210 gives 4210.
        td.Jetzt = e.Jetzt >= 0 ? e.Jetzt : e.EreignisZeit;
        td.EreignisTimerRoh = e.EreignisTimer;
    }
    RTVerarbeiteZyklus();
}

// Works through a batch under a single lock, in the order given. Each event gets a full cycle, so
// two changes of the same input within a batch are not merged into one.
void RTVerarbeiteEreignisse(const TKernelEreignis* ereignisse, int anzahl)
{
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        for (int i = 0; i < anzahl; ++i)
            RTVerarbeiteEreignisGesperrt(ereignisse[i]);
    }
    // Called after the lock is released, so writing the log does not hold up other threads that
    // wait for the records.
    RTSchreibeLogZeilen();
}

void RTVerarbeiteEreignis(const TKernelEreignis& ereignis)
{
    RTVerarbeiteEreignisse(&ereignis, 1);
}

// Judges a start/finish pass and returns true when a lap is to be handed over, which includes a
// lap not counted because the tank was empty. Sensorzeit must already hold the time of this pass.
// The first pass returns false, since it only opens a lap.
bool DurchfahrtStartZiel(int s, qint32 boxenAusfahrt, const TDevice& dev)
{
    tTimerData& td = *TimerData;
    tSlotData& sl = td.Slot[s];
    if (sl.Gestoppt)
        return false;
    const qint64 seitZaehlung = qint64(sl.Sensorzeit) - sl.LetzteZaehlung;
    // A bounce exists only once a pass was counted: a first pass may be stamped at 10 ms or
    // less (the Control Unit stamps its first event at exactly 10).
    const bool erstePassage = ErstePassageOffen(sl);
    // The unsigned comparison lets only differences from 0 to 10 count as a bounce. A negative
    // one, such as -5, becomes a huge number and goes on to the next test.
    if (!erstePassage && quint32(seitZaehlung) <= PrellZeit)
        return false;
    // With a security time of 3000 and the last count at 10000, a pass at 12000 is refused and one
    // at 13000 counts. A refused pass leaves LetzteZaehlung alone, so it does not lengthen the
    // blocked time.
    if (td.SecurityTime > 0 && sl.LetzteZaehlung != 0 && seitZaehlung < td.SecurityTime) {
        AddScriptEvent(seStartZielSichTime, s, 0, 0);
        KernelUmgebung().AudioEvent(auSicherheitsrundenzeit, s);
        sl.SicherheitsZeitVerletzt = 1;
        return false;
    }
    sl.SicherheitsZeitVerletzt = 0;
    // Fuel used before the first pass does not belong to a lap, so the lap's consumption is
    // measured from here.
    if (sl.Runde == KeineZeit)
        sl.TankAmRundenStart = sl.TankStand1000;
    KernelUmgebung().AudioEvent(auDurchfahrtStartZiel, s);
    AddScriptEvent(seStartZiel, s, 0, 0);

    bool runde = false;
    if (td.RennStatus == rnTraining || td.RennStatus == rnQualifying)
        runde = RundeTrainingQuali(s, boxenAusfahrt);
    // Must stay before RundeRennen, which raises Runde; here the slot still has the lap count from
    // before this pass.
    FruehstartErkannt(s);
    if (td.RennStatus == rnRennen)
        runde = RundeRennen(s, boxenAusfahrt);

    if (GlobalData->RunTime.CUBahn && dev.DeviceType != dtCCU30352 && sl.SlotID >= 1 &&
        sl.SlotID <= 6)
        KernelUmgebung().CUStartZielPassiert(sl.SlotID);

    // Uses the value saved at the top, because the branches above have raised Runde by now and
    // asking ErstePassageOffen again would give a different answer.
    TankSimuLaufend(s, true, erstePassage);
    // Refuelling can leave more in the tank than at the start of the lap, for example 40000 then
    // and 90000 now; the consumption is then 0 instead of negative.
    sl.TankverbrauchProRunde = qMax(0, sl.TankAmRundenStart - sl.TankStand1000);
    sl.TankAmRundenStart = sl.TankStand1000;
    sl.ZielrundeOffen = 0;
    return runde;
}

// Start/finish pass in training and qualifying. The first pass only sets the time marks and lap 0.
// Later ones count a lap if there is fuel or if laps with an empty tank are allowed.
bool RundeTrainingQuali(int s, qint32 boxenAusfahrt)
{
    tTimerData& td = *TimerData;
    tSlotData& sl = td.Slot[s];
    if (sl.Runde == KeineZeit) {
        sl.Rundenzeit = 0;
        sl.GesamtZeit = 0;
        sl.StartRennzeit = 0;
        sl.LetzteDurchfahrt = sl.Sensorzeit;
        sl.LetzteZaehlung = sl.Sensorzeit;
        sl.Runde = 0;
        LoescheRundenZwischenzeiten(s);
        return false;
    }
    // An uncounted pass does not move LetzteDurchfahrt. With passes at 10000, 20000 (tank empty)
    // and 31000, the next counted lap therefore lasts 21000.
    if (sl.TankStand1000 > 0 || td.TankLeerRz) {
        sl.RundeTankLeer = 0;
        ++sl.Runde;
        ZaehleRunde(s);
    } else {
        sl.RundeTankLeer = 1; // the lap clock keeps running into the next lap
    }
    TankVerbrauchRunde(s, boxenAusfahrt);
    LoescheRundenZwischenzeiten(s);
    return true;
}

// Start/finish pass in a race. Unlike training it also keeps the series laps and starts or checks
// penalties. The first pass does not go through ZaehleRunde, so it enters neither the averages nor
// the best laps.
bool RundeRennen(int s, qint32 boxenAusfahrt)
{
    tTimerData& td = *TimerData;
    tSlotData& sl = td.Slot[s];
    if (ErstePassageOffen(sl)) {
        // Must be worked out before Runde is raised below. When the lap is timed from the start
        // and RennUhr is 7400, the way to the line counts as lap 1 with 7400 ms; otherwise the lap
        // time is 0.
        const bool abStart = sl.ErsteRundeAbStart && sl.Runde == 0;
        sl.Rundenzeit = abStart ? td.RennUhr : 0;
        sl.GesamtZeit = td.RennUhr;
        sl.StartRennzeit = td.RennUhr;
        sl.LetzteDurchfahrt = sl.Sensorzeit;
        sl.LetzteZaehlung = sl.Sensorzeit;
        ++sl.Runde;
        // A given start lap replaces the count just raised, so the slot continues from there.
        if (sl.StartRunde > 0)
            sl.Runde = sl.StartRunde;
        if (sl.SerienRunden == KeineZeit || td.SerienRundenZaehlen)
            ++sl.SerienRunden;
        LoescheRundenZwischenzeiten(s);
        StarteZeitStrafe(s);
        return false;
    }
    if (sl.TankStand1000 > 0 || td.TankLeerRz) {
        sl.RundeTankLeer = 0;
        // When the lap penalty takes this pass, neither lap count goes up, but ZaehleRunde still
        // books its time, so the total time stays complete.
        if (!PruefeRundenStrafe(s)) {
            ++sl.Runde;
            ++sl.SerienRunden;
        }
        ZaehleRunde(s);
        StarteZeitStrafe(s);
    } else {
        sl.RundeTankLeer = 1;
    }
    TankVerbrauchRunde(s, boxenAusfahrt);
    LoescheRundenZwischenzeiten(s);
    PruefeBoxenStrafeFrist(s);
    return true;
}

// Books the time of a finished lap: totals, averages, speed, best laps and history. The callers
// raise Runde first, and the tests on Runde here rely on that.
void ZaehleRunde(int s)
{
    tTimerData& td = *TimerData;
    tSlotData& sl = td.Slot[s];
    sl.ErgebnisGeschrieben = 0;
    // The old lap time must be saved before the next line overwrites it, and LetzteDurchfahrt may
    // move on only after the lap time has been taken from it.
    sl.VorherigeRundenzeit = sl.Rundenzeit;
    sl.Rundenzeit = sl.Sensorzeit - sl.LetzteDurchfahrt;
    sl.AnzeigeRundenzeit = sl.Rundenzeit;
    sl.GesamtZeit += sl.Rundenzeit;
    sl.LetzteDurchfahrt = sl.Sensorzeit;
    sl.LetzteZaehlung = sl.Sensorzeit;
    // Lap 1 has no earlier lap to compare with, so the difference stays 0 until lap 2.
    sl.DiffLetzteRunde = sl.Runde < 2 ? 0 : sl.Rundenzeit - sl.VorherigeRundenzeit;

    ++sl.ZaehlerRunden;
    sl.ZaehlerZeit += sl.Rundenzeit;
    sl.RundenzeitSumme += sl.Rundenzeit;
    ++sl.RundenAnzahl;
    sl.DurchschnittRundenzeit = sl.RundenAnzahl < 1 ? 0 : sl.RundenzeitSumme / sl.RundenAnzahl;
    sl.DiffDurchschnitt = sl.Rundenzeit - sl.DurchschnittRundenzeit;

    if (sl.Rundenzeit > 0) {
        // Len in cm, lap time in ms: Len * 36 / ms is km/h; times the scale at model size.
        const qint32 massstab = FahrzeugData[s].Massstab;
        const double skala = massstab >= 1 ? massstab : td.Relation;
        // Example: a track of 1500 cm in 6000 ms is 9 km/h, and at scale 32 it is shown as 288.
        // Very short laps are capped at 999.
        double v = double(td.Len) * 36.0 * skala / double(sl.Rundenzeit);
        if (v > 999.0)
            v = 999.0;
        sl.DurchGeschw = v;
        sl.GeschwSumme += v;
        if (sl.Runde > 0)
            sl.DurchGeschwSchnitt = sl.GeschwSumme / sl.Runde;
        sl.DurchGeschwMs = sl.DurchGeschw / 3.6;
        sl.DurchGeschwSchnittMs = sl.DurchGeschwSchnitt / 3.6;
    }

    // The out-lap of a one-lap qualifying is not evaluated.
    if (td.RennStatus == rnQualifying && td.QualiModus == 0 && sl.Runde == 1)
        return;
    // NichtWerten is a marker for a single lap: this lap is left out of best laps, history and
    // record differences, and the marker is removed so that the next one is evaluated.
    if (sl.SchnellsteRunde == NichtWerten) {
        sl.SchnellsteRunde = KeineZeit;
        return;
    }
    WerteRundeAus(s);

    // The history is a ring with places 1 to 20; after 20 the index returns to 1 and the oldest
    // entry is overwritten.
    sl.RundenHistorie[sl.RundenHistorieIndex] = {sl.Rundenzeit, sl.Runde};
    sl.RundenHistorieIndex = sl.RundenHistorieIndex >= 20 ? 1 : qint16(sl.RundenHistorieIndex + 1);

    sl.DiffPersRekord = sl.Rekorde.PersRundenrekord == MaxInt
                            ? 0
                            : BegrenzeInt32(qint64(sl.Rundenzeit) - sl.Rekorde.PersRundenrekord);
    // Without a track record the difference stays MaxInt, the same value InitSlotDaten sets, while
    // a missing personal record gives 0. The subtraction is done in 64 bits before it is limited.
    sl.DiffBahnrekord =
        td.Bahnrekord == MaxInt ? MaxInt : BegrenzeInt32(qint64(sl.Rundenzeit) - td.Bahnrekord);
}

// Puts one slot back to its state before the first pass. What is kept depends on two flags:
// ErsteRundeAbStart in a running series and TankBehalten.
void InitSlotDaten(int s)
{
    tTimerData& td = *TimerData;
    tSlotData& sl = td.Slot[s];
    const bool serie = GlobalData->SerieDaten.SerieAktiv != 0;

    // A driver ID of 0 marks the slot as unused; the periodic steps skip it.
    sl.SlotID = FahrerData[s].FahrerID;
    sl.Position = 0;
    sl.LetzteDurchfahrt = 0;
    sl.LetzteZaehlung = 0;
    sl.SchnellsteRunde = KeineZeit;
    sl.SchnellsteRundeRd = KeineZeit;
    sl.BesteRunden.Fuelle(KeineZeit);
    sl.BesteRundenNr.Fuelle(KeineZeit);
    // A series slot timed from the start begins at lap 0, so its first pass completes a lap. It
    // also keeps its series laps, locks and start lap from the previous heat, which the other
    // branch clears.
    if (serie && sl.ErsteRundeAbStart) {
        sl.Runde = 0;
    } else {
        sl.Runde = KeineZeit;
        sl.SerienRunden = KeineZeit;
        sl.SerieGesperrt = 0;
        sl.LetzteRundeErlaubt = 0;
        sl.ErsteRundeAbStart = 0;
        sl.StartRunde = 0;
    }

    sl.Rundenzeit = 0;
    sl.AnzeigeRundenzeit = 0;
    sl.LaufendeRunde = 0;
    sl.VorherigeRundenzeit = 0;
    sl.GesamtZeit = 0;
    sl.StartRennzeit = 0;
    sl.Sensorzeit = 0;
    sl.DurchGeschw = 0.0;
    sl.DurchGeschwSchnitt = 0.0;
    sl.GeschwSumme = 0.0;
    sl.DurchGeschwMs = 0.0;
    sl.DurchGeschwSchnittMs = 0.0;
    sl.DiffLetzteRunde = 0;
    sl.DiffPersRekord = 0;
    sl.DiffSchnellsteRunde = 0;
    sl.DiffBahnrekord = MaxInt;
    sl.DiffBesteRunde = MaxInt;
    sl.GesamtStrecke = 0;
    sl.DurchschnittRundenzeit = 0;
    sl.RundenzeitSumme = 0;
    sl.RundenAnzahl = 0;
    sl.DiffDurchschnitt = 0;
    sl.ZielrundeOffen = 0;
    sl.SicherheitsZeitVerletzt = 0;
    sl.GhostZaehler = 10;
    sl.TrainingOffen = 1;
    sl.TeamRundenStart = 0;
    sl.TeamZeitStart = 0;

    LoescheZwischenzeiten(s);
    sl.SektorSchnitt.Fuelle(0);
    sl.SektorSumme.Fuelle(0);
    sl.SektorAnzahl.Fuelle(0);
    sl.TopSpeed.Fuelle(tTopSpeedMessung());
    sl.RundenHistorie.Fuelle(tRundenHistorieEintrag());
    sl.RundenHistorieIndex = 1;

    // TankBehalten holds for one reset only and is cleared right after. Otherwise the tank is
    // filled, and the fields must agree: 100 percent is 100000 in TankStand1000.
    if (!sl.TankBehalten) {
        sl.CUTankWert = 15;
        sl.TankProzent = 100;
        sl.TankStand1000 = 100000;
        sl.TankStandGenau = 100.0;
    }
    sl.TankBehalten = 0;
    // Must follow the refill above, or the first lap's consumption would be measured from the old
    // level.
    sl.TankAmRundenStart = sl.TankStand1000;
    sl.TankverbrauchProRunde = 0;
    sl.TankStopps = 0;
    sl.RundeTankLeer = 0;
    sl.ReserveGemeldet = 0;
    sl.LeerGemeldet = 0;
    sl.ReserveAngesagt = 0;
    sl.TankStartZeit = 0;
    sl.eStartTank = 0.0;
    sl.eVerbrauch = 0.0;
    sl.eTankPlus = 0.0;
    sl.eNeuerTank = 0.0;
    sl.NeuerTankStandSet = 0;
    sl.TankenAktiviert = 0;
    sl.EsWirdGetankt = 0;
    sl.StandZeit = 0;
    sl.TankZeit = 0;
    sl.TankStartStand = 0.0;
    sl.TankenGestartet = 0;
    sl.InBoxengasse = 0;
    sl.ImBoxenbereich = 0;
    sl.BoxenZeitLaeuft = 0;
    sl.WartetAufTanken = 0;
    sl.BoxenEinfahrtZeit = 0;
    sl.BoxenZeit = 0;
    sl.AktTankZeit = 0;
    sl.TankStartRunde = 0;
    sl.TankenEinfahrtZeit = 0;
    sl.TankenEinfahrtOption = 0;
    sl.LapwerkTankenSperren = 0;
}

// Resets the slots, clock marks, penalties, decoder and requests together. The time marks have to
// go back to 0 along with the slots, since pass times and intervals are compared with them.
void InitAlleSlots()
{
    tTimerData& td = *TimerData;
    for (int s = 1, n = AnzahlSlots(); s <= n; ++s)
        InitSlotDaten(s);
    td.RennUhr = 0;
    td.UhrNull = 0;
    td.LetzterTick = 0;
    td.Fruehstart = 0;
    td.SiegerImZiel = 0;
    td.SiegerAngesagt = 0;
    td.ZeitAbgelaufen = 0;
    td.LetzterAusgangsTick = 0;
    td.SchnellsteRundeSlot = 0;
    td.NachlaufAktiv = 0;
    td.NachlaufStart = 0;
    LoescheStrafen(false);
    // Series heats and lane-change races carry these across their runs.
    if (!GlobalData->SerieDaten.SerieAktiv && !GlobalData->Session.cbSpurwechselEinfachesRennen) {
        td.LetzteRundeZuEnde = 0;
        td.SerienRundenZaehlen = 0;
    }
    TDevList* liste = Geraete();
    ResetDekoder(liste);
    ArmiereSchaltRegeln(liste);
    td.EreignisTimerRoh = 0;
    KernelUmgebung().CUResetAnforderungen();
    // Emptied together with the slots' refuelling flags, so that no driver of the previous run
    // still holds a place in the queue.
    KernelUmgebung().TankenLeeren();
}
