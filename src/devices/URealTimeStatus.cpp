/*
 * Keeps the race state, the session clock and the rules that end a training, qualifying or race.
 * AktualisiereRennUhr derives the clock from Jetzt and the zero point UhrNull and checks the end
 * of timed or lap-limited sessions, while PruefeRennende does so for races. Both act on the
 * per-slot marks Gestoppt (drives no more) and ZielrundeOffen (may finish its lap) and report the
 * outcome to SetzeRealTimeStatus. That function applies the side effects of a state code and turns
 * request codes into the state that is stored. Lap deductions must come before the ended state,
 * because entering it clears the penalties.
 */
#include "devices/URealTimeStatus.h"

#include "core/ULkData.h"
#include "devices/URealTimeAusgaenge.h"
#include "devices/URealTimeStrafen.h"
#include "devices/URealTimeUmgebung.h"
#include "devices/UScriptEventRing.h"

namespace {

constexpr int AudioSiegerImZiel = 2;

// Slots whose SlotID is 0 take no part in any per-slot step.
template <typename F> void FuerSlots(F f)
{
    for (int s = 1, n = AnzahlSlots(); s <= n; ++s)
        if (TimerData->Slot[s].SlotID != 0)
            f(s, TimerData->Slot[s]);
}

// A negative Runde means the slot has not started, so such a slot does not hold the session open.
// With no slot taking part the answer is true.
bool AlleGestopptOderNichtGestartet()
{
    bool alle = true;
    FuerSlots([&](int, const tSlotData& sl) {
        if (!sl.Gestoppt && sl.Runde >= 0)
            alle = false;
    });
    return alle;
}

// Stricter than the check above: a slot that never started also keeps the answer false until it is
// stopped.
bool AlleGestoppt()
{
    bool alle = true;
    FuerSlots([&](int, const tSlotData& sl) {
        if (!sl.Gestoppt)
            alle = false;
    });
    return alle;
}

bool KeinerGestartet()
{
    bool keiner = true;
    FuerSlots([&](int, const tSlotData& sl) {
        if (sl.Runde != KeineZeit)
            keiner = false;
    });
    return keiner;
}

// Every slot that has passed the line and still drives may finish its current lap.
void MarkiereZielrunde()
{
    FuerSlots([](int, tSlotData& sl) {
        if (!sl.Gestoppt && sl.Runde >= 0)
            sl.ZielrundeOffen = 1;
    });
}

// Calling this repeatedly deducts nothing twice, since RundenAbzugBeiRennende resets each penalty
// it has settled.
void WendeRundenAbzugAn()
{
    FuerSlots([](int s, tSlotData&) { RundenAbzugBeiRennende(s); });
}

void MeldeSieger(int slot)
{
    KernelUmgebung().AudioEvent(AudioSiegerImZiel, slot);
    PulseAusgangsFunktion(afSiegerImZiel, 0);
}

const tOptionenRennen& Optionen()
{
    return GlobalData->Session.OptionenRennen;
}

// A timed training or qualifying: the clock counts down; when it has run out, every driving
// slot finishes its lap, then the session ends.
void PruefeZeitEnde(qint32 dauerMs, quint8 endeArt, bool uhrLaeuft)
{
    tTimerData& td = *TimerData;
    // Remaining time is the duration less the time since UhrNull: 600000 ms with Jetzt 250000 and
    // UhrNull 100000 leaves 450000. While the clock stands, RennUhr keeps its last value.
    if (uhrLaeuft)
        td.RennUhr = BegrenzeInt32(qint64(dauerMs) - (qint64(td.Jetzt) - td.UhrNull));
    if (td.RennUhr > 0)
        return;
    td.RennUhr = 0;
    td.EndeArt = endeArt;
    // The first cycle at zero only grants the final lap and returns. Later cycles stop each
    // started slot as soon as its ZielrundeOffen is gone.
    if (!td.ZeitAbgelaufen) {
        td.ZeitAbgelaufen = 1;
        MarkiereZielrunde();
        td.EndeCode = 1;
        return;
    }
    FuerSlots([&](int, tSlotData& sl) {
        if (!sl.Gestoppt && !sl.ZielrundeOffen && sl.Runde >= 0) {
            sl.Gestoppt = 1;
            td.EndeCode = 2;
        }
    });
    if (AlleGestopptOderNichtGestartet()) {
        td.EndeCode = 5;
        SetzeRealTimeStatus(rsBeendet);
        td.RennenBeendet = 1;
    }
}

// Training or qualifying by laps: a slot that has driven its laps is stopped.
void PruefeRundenEnde(qint32 ziel, quint8 endeArt, bool auchNichtGestartete)
{
    tTimerData& td = *TimerData;
    bool gestoppt = false;
    FuerSlots([&](int, tSlotData& sl) {
        if (!sl.Gestoppt && sl.Runde >= ziel) {
            sl.Gestoppt = 1;
            gestoppt = true;
        }
    });
    // The end is looked at only in a cycle that has just stopped a slot here.
    if (!gestoppt)
        return;
    // Training passes true, so cars that never started do not delay its end; qualifying passes
    // false and waits for them.
    if (auchNichtGestartete ? AlleGestopptOderNichtGestartet() : AlleGestoppt()) {
        td.EndeArt = endeArt;
        SetzeRealTimeStatus(rsBeendet);
        td.RennenBeendet = 1;
    }
}

// Finish of a race by laps. False when a deduction ended this cycle's check.
bool PruefeZielRunden()
{
    tTimerData& td = *TimerData;
    const int n = AnzahlSlots();
    // RennEnde picks the finish rule. Values without a case, such as 3, ignore the lap target and
    // leave the end to PruefeZielZeit.
    switch (td.RennEnde) {
    case 1: // the first to reach the target ends the race for all
        for (int s = 1; s <= n; ++s) {
            tSlotData& sl = td.Slot[s];
            if (sl.SlotID == 0 || sl.Gestoppt || sl.Runde != td.ZielRunden)
                continue;
            // Penalties are settled before the finish counts: at lap 50 of 50 with 2 open penalty
            // laps the slot falls to 48 and drives on. Even a deduction of 0 laps puts the finish
            // off to the next cycle, when no penalty is left.
            if (RundenAbzugBeiRennende(s))
                return false;
            // The other slots' deductions must precede rsBeendet, which normally clears the
            // penalties they are read from.
            WendeRundenAbzugAn();
            SetzeRealTimeStatus(rsBeendet);
            MeldeSieger(s);
            return false;
        }
        return true;
    case 0: { // everybody drives the full distance
        if (td.RealTimeStatus == rsPause)
            return true;
        bool gestoppt = false;
        for (int s = 1; s <= n; ++s) {
            tSlotData& sl = td.Slot[s];
            if (sl.SlotID == 0 || sl.Gestoppt || sl.Runde < td.ZielRunden)
                continue;
            if (RundenAbzugBeiRennende(s))
                return false;
            sl.Gestoppt = 1;
            gestoppt = true;
            if (!td.SiegerAngesagt) {
                td.SiegerAngesagt = 1;
                KernelUmgebung().AudioEvent(AudioSiegerImZiel, s);
                // PruefeZielZeit acts only in rsLaeuft, so the time limit has no effect while this
                // state stands.
                SetzeRealTimeStatus(rsSiegerImZiel);
                PulseAusgangsFunktion(afSiegerImZiel, 0);
            }
        }
        if (gestoppt && AlleGestopptOderNichtGestartet())
            SetzeRealTimeStatus(rsBeendet);
        return true;
    }
    case 2: { // after the leader, every other slot finishes at its next pass
        if (!td.SiegerImZiel) {
            for (int s = 1; s <= n; ++s) {
                tSlotData& sl = td.Slot[s];
                if (sl.SlotID == 0 || sl.Gestoppt || sl.Runde != td.ZielRunden)
                    continue;
                if (RundenAbzugBeiRennende(s))
                    return false;
                sl.Gestoppt = 1;
                td.SiegerImZiel = 1;
                SetzeRealTimeStatus(rsSiegerImZiel);
                MeldeSieger(s);
                // The leader is already stopped here and therefore gets no final lap of its own.
                MarkiereZielrunde();
                break;
            }
        }
        // Runs in the same cycle as the leader's finish. Slots just marked are passed over,
        // whereas one that never started got no mark and can be stopped at once.
        if (td.SiegerImZiel) {
            for (int s = 1; s <= n; ++s) {
                tSlotData& sl = td.Slot[s];
                if (sl.SlotID == 0 || sl.Gestoppt || sl.ZielrundeOffen)
                    continue;
                if (RundenAbzugBeiRennende(s))
                    return false;
                sl.Gestoppt = 1;
            }
            if (AlleGestopptOderNichtGestartet())
                SetzeRealTimeStatus(rsBeendet);
        }
        return true;
    }
    default:
        return true;
    }
}

// Finish of a race by its time limit.
void PruefeZielZeit()
{
    tTimerData& td = *TimerData;
    // ZielZeit is in seconds and RennUhr in ms: a limit of 600 is reached at 600000.
    if (td.RealTimeStatus != rsLaeuft || td.ZielZeit <= 0 ||
        qint64(td.RennUhr) < qint64(td.ZielZeit) * 1000)
        return;
    WendeRundenAbzugAn();
    if (td.RennEnde == 3) {
        bool letzteRunde = false;
        FuerSlots([&](int, const tSlotData& sl) {
            if (sl.LetzteRundeErlaubt)
                letzteRunde = true;
        });
        if (!letzteRunde) {
            SetzeRealTimeStatus(rsEndeNachNachlauf);
            return;
        }
        // From now on PruefeLetzteRunden decides when the race is over, even during the run-on.
        td.LetzteRundeZuEnde = 1;
        if (!td.ZeitAbgelaufen) {
            td.ZeitAbgelaufen = 1;
            SetzeRealTimeStatus(rsEndeNachNachlauf);
            // Marking follows the status request because, without a run-on, that request has just
            // stopped the slots lacking LetzteRundeErlaubt; they must not get a final lap.
            MarkiereZielrunde();
        }
        return;
    }
    if (!td.ZeitAbgelaufen) {
        td.ZeitAbgelaufen = 1;
        MarkiereZielrunde();
        return;
    }
    FuerSlots([&](int s, tSlotData& sl) {
        if (sl.Gestoppt || sl.ZielrundeOffen)
            return;
        sl.Gestoppt = 1;
        // With RennEnde 1 each slot finishing here is announced, otherwise just the first,
        // remembered in SiegerImZiel.
        if (td.RennEnde == 1) {
            MeldeSieger(s);
        } else if (!td.SiegerImZiel) {
            td.SiegerImZiel = 1;
            MeldeSieger(s);
        }
    });
    if (AlleGestopptOderNichtGestartet())
        SetzeRealTimeStatus(td.RennEnde == 1 ? rsEndeNachNachlauf : rsBeendet);
}

void PruefeRennendeGestoppt()
{
    tTimerData& td = *TimerData;
    if (td.LetzteRundeZuEnde)
        PruefeLetzteRunden();
    // Without this return the checks below could request the end again in each cycle and restart
    // the run-on.
    if (td.NachlaufAktiv)
        return;
    if (td.RennStatus != rnRennen)
        return;
    if (td.ZielRunden > 0 && !PruefeZielRunden())
        return;
    PruefeZielZeit();
}

} // namespace

void SetzeRealTimeStatus(quint8 code)
{
    tTimerData& td = *TimerData;
    td.AbschaltungImNachlauf = 0;
    if (code == rsPauseNachNachlauf)
        td.PauseNachNachlauf = 1;

    // With a run-on time the request is only noted with its start and target state, and the stored
    // state stays as it is. Without one it takes effect at once: 7 becomes 6, 5 becomes 4.
    if (code == rsEndeNachNachlauf || code == rsPauseNachNachlauf) {
        if (td.Nachlaufzeit > 0) {
            if (code == rsPauseNachNachlauf)
                td.AbschaltungImNachlauf = 1;
            td.NachlaufStart = td.Jetzt;
            td.NachlaufAktiv = 1;
            td.NachlaufZielStatus = code;
            return;
        }
        code = code == rsPauseNachNachlauf ? rsPause : rsBeendet;
    }

    // Only entering the start phase resets the false-start marks; setting the same state again
    // keeps them.
    if (code == rsStartphase && td.RealTimeStatus != rsStartphase)
        BeginneStartphase();
    // Covers release, running and start phase. A resume is still rsWeiter at this point and
    // becomes rsLaeuft further down, so it does not zero the clock.
    if (code <= rsStartphase) {
        td.RennPause = 0;
        td.NachlaufAktiv = 0;
        td.RennUhr = 0;
        FuerSlots([&](int s, tSlotData& sl) {
            const bool stopp = (code == rsStartphase && sl.SerieGesperrt) ||
                               (td.LetzteRundeZuEnde && !sl.LetzteRundeErlaubt) ||
                               (!FahrerData[s].InBenutzung && !FahrzeugData[s].InBenutzung);
            // A slot whose time penalty is running (Freigabezeit not 0) is not released; it stays
            // as it was.
            if (stopp)
                sl.Gestoppt = 1;
            else if (td.ZeitStrafe[s].Freigabezeit == 0)
                sl.Gestoppt = 0;
        });
    }

    if (code == rsPause) {
        td.RennPause = 1;
        td.PauseStart = td.Jetzt;
    }

    if (code == rsBeendet || code == rsAbbruch) {
        if (td.LetzteRundeZuEnde) {
            FuerSlots([](int, tSlotData& sl) {
                if (!sl.LetzteRundeErlaubt)
                    sl.Gestoppt = 1;
            });
        } else {
            FuerSlots([](int, tSlotData& sl) { sl.Gestoppt = 1; });
            // The value 2 makes PruefeRennende return at once, so a finished race is not checked
            // again.
            td.RennPause = 2;
        }
    }

    if (code == rsWeiter) {
        // Only a pause that really happened moves the clocks; a resume without one (or
        // during the run-on before a pause) must not shift them by the time since an old
        // PauseStart.
        if (!td.NachlaufAktiv && td.RennPause == 1) {
            const tOptionenRennen& opt = Optionen();
            const qint32 pause = td.Jetzt - td.PauseStart;
            qint32 uhr = opt.cbChaosRennzeitLaeuftWeiter ? 0 : pause;
            if (opt.cbChaosRennzeitOhneNachlaufzeit)
                uhr += td.Nachlaufzeit;
            // Moving the zero point hides the pause: with UhrNull 10000 and a pause from 100000 to
            // 120000, UhrNull becomes 30000 and the clock resumes at 90000. The run-on is added
            // when the clock stood during it as well.
            td.UhrNull += uhr;
            FuerSlots([&](int, tSlotData& sl) {
                // Zero stamps mean "no pass yet" and stay zero.
                if (opt.cbChaosRundenzeitAngehalten && sl.LetzteDurchfahrt != 0)
                    sl.LetzteDurchfahrt += pause;
                if (sl.LetzteZaehlung != 0)
                    sl.LetzteZaehlung += pause;
                if (sl.TankStartZeit != 0)
                    sl.TankStartZeit += pause;
                if (sl.BoxenZeitLaeuft)
                    sl.BoxenEinfahrtZeit += pause;
            });
            td.LetzterTick = td.Jetzt;
        }
        SchalteAusgangsFunktion(afPause, 0, false);
        td.NachlaufAktiv = 0;
        td.RennPause = 0;
        code = rsLaeuft;
    }

    if (code == rsBeendet) {
        // The stored state is left unchanged here; PruefeLetzteRunden clears the flag and asks
        // again.
        if (td.LetzteRundeZuEnde)
            return; // the remaining slots finish their last lap first
        LoescheStrafen(true);
        td.RennenBeendet = 1;
        td.NachlaufAktiv = 0;
    }

    if (code == rsBeendet && td.RealTimeStatus != rsBeendet)
        ++td.BeendetZaehler;
    td.RealTimeStatus = code;
    AddScriptEvent(seChangeRealTimeStatus, 1, 1, code);
}

void AktualisiereRennUhr()
{
    tTimerData& td = *TimerData;
    const tOptionenRennen& opt = Optionen();
    const bool uhrLaeuft = !(opt.cbChaosRennzeitOhneNachlaufzeit && td.NachlaufAktiv);

    if (td.RealTimeStatus == rsFreigabe) {
        td.RennUhr = 0;
        // The zero point follows Jetzt for as long as the release lasts, so the clock starts from
        // 0.
        td.UhrNull = td.Jetzt;
        td.RennenBeendet = 0;
        // With "cbRennzeitStart" the clock starts with the first pass of any car.
        if (!(GlobalData->Session.cbRennzeitStart && KeinerGestartet()))
            SetzeRealTimeStatus(rsLaeuft);
    }

    // Read after the possible change above, so the first running cycle is already timed in this
    // call.
    const quint8 status = td.RealTimeStatus;
    if (td.RennStatus == rnRennen) {
        if ((status == rsPause || status == rsPauseNachNachlauf) && opt.cbChaosRennzeitLaeuftWeiter)
            td.RennUhr = td.Jetzt - td.UhrNull;
        if ((status == rsLaeuft || status == rsSiegerImZiel) && uhrLaeuft)
            td.RennUhr = td.Jetzt - td.UhrNull;
        return;
    }
    if (status != rsLaeuft)
        return;
    if (td.RennStatus == rnTraining) {
        if (td.TrModus == 1)
            PruefeZeitEnde(td.TrZeitMs, 1, uhrLaeuft);
        else if (td.TrModus == 2)
            PruefeRundenEnde(td.TrZeitRunden, 1, true);
    } else if (td.RennStatus == rnQualifying) {
        // Mode 1 is timed, mode 0 ends after 2 laps, and other modes after QualiRunden laps.
        if (td.QualiModus == 1)
            PruefeZeitEnde(td.QualiZeitMs, 2, uhrLaeuft);
        else
            PruefeRundenEnde(td.QualiModus == 0 ? 2 : td.QualiRunden, 2, false);
    }
}

void PruefeRennende()
{
    tTimerData& td = *TimerData;
    if (td.RennPause == 2)
        return;
    // Slots whose driver takes no part count as stopped while the end is checked.
    const int n = AnzahlSlots();
    // Indexed by slot number from 1, so index 0 is unused and AnzahlSlots must not exceed 8.
    quint8 gemerkt[9] = {};
    bool nichtDabei[9] = {};
    for (int s = 1; s <= n; ++s) {
        nichtDabei[s] = FahrerData[s].NichtDabei;
        if (nichtDabei[s]) {
            gemerkt[s] = td.Slot[s].Gestoppt;
            td.Slot[s].Gestoppt = 1;
        }
    }
    PruefeRennendeGestoppt();
    // Puts back the value from before the check, whatever the check itself has set meanwhile.
    for (int s = 1; s <= n; ++s)
        if (nichtDabei[s])
            td.Slot[s].Gestoppt = gemerkt[s];
}

void PruefeLetzteRunden()
{
    tTimerData& td = *TimerData;
    FuerSlots([](int, tSlotData& sl) {
        if (!sl.Gestoppt && !sl.ZielrundeOffen)
            sl.Gestoppt = 1;
    });
    if (AlleGestopptOderNichtGestartet()) {
        // Must be cleared first, or SetzeRealTimeStatus would return before storing the ended
        // state.
        td.LetzteRundeZuEnde = 0;
        SetzeRealTimeStatus(rsBeendet);
    }
}

bool RundenAbzugBeiRennende(int s)
{
    tTimerData& td = *TimerData;
    tSlotData& sl = td.Slot[s];
    bool aktiv = false;
    tRundenStrafe& rs = td.RundenStrafe[s];
    if (rs.Aktiv) {
        // Only the laps not yet swallowed by passes are still open.
        const qint32 offen = qMax(0, qint32(rs.Runden) - qint32(rs.NichtGezaehlt));
        // With 3 penalty laps and 1 swallowed, 2 are open: lap 10 becomes 8 and lap 1 becomes 0. A
        // negative count stays, as it marks a slot not yet started.
        if (sl.Runde >= 0)
            sl.Runde = qMax(0, sl.Runde - offen);
        rs = tRundenStrafe();
        aktiv = true;
    }
    tBoxenStrafe& bs = td.BoxenStrafe[s];
    if (bs.Aktiv) {
        if (sl.Runde >= 0 && bs.BxgRundenAbzugNachRennende != 0)
            sl.Runde = qMax(0, sl.Runde - qint32(bs.BxgRundenAbzugNachRennende));
        bs = tBoxenStrafe();
        aktiv = true;
    }
    return aktiv;
}

void PruefeTNTPause()
{
    tTimerData& td = *TimerData;
    if (!td.TNTVorhanden)
        return;
    // Losing the voltage or the pause request returns the sequence to its start.
    if (td.TNTYPSlotSpannung <= 0 || !td.PauseNachNachlauf) {
        td.TNTPauseSpannung = 0;
        td.TNTPauseStatus = 0;
        return;
    }
    if (td.TNTPauseStatus == 0) {
        td.TNTPauseStatus = 1;
        td.TNTPauseSpannung = qint16(td.TNTYPSlotSpannung);
        td.TNTPauseStart = td.Jetzt;
    } else if (td.TNTPauseStatus == 1) {
        // A negative switch-off time resumes in the cycle after the voltage was first seen. State
        // 2 then holds until the reset above, so one signal resumes once.
        if (td.TNTYPSlotAbschaltZeit < 0 ||
            td.Jetzt - td.TNTPauseStart >= td.TNTYPSlotAbschaltZeit) {
            SetzeRealTimeStatus(rsWeiter);
            td.TNTPauseStatus = 2;
        }
    }
}
