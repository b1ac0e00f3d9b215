#include "devices/URealTimeStrafen.h"

#include "devices/UAudioEreignisNummern.h"
#include "devices/URealTimeAusgaenge.h"
#include "devices/URealTimeStatus.h"
#include "devices/URealTimeUmgebung.h"
#include "devices/UScriptEventRing.h"

#include <algorithm>
#include <limits>

namespace {

// Station field of event 15: the penalty was imposed, or the driver was disqualified.
enum : qint32 {
    stVerhaengt = 1,
    stDisqualifiziert = 2,
};
// Parameter of event 15: the kind of penalty.
enum : qint32 {
    paRunden = 1,
    paZeit = 2,
    paBoxengasse = 3,
};

qint16 Begrenze16(qint64 wert)
{
    return qint16(std::clamp<qint64>(wert, std::numeric_limits<qint16>::min(),
                                     std::numeric_limits<qint16>::max()));
}

bool IstSlot(int slot, const char* funktion)
{
    return KernelImBereich(funktion, "Slot", slot, 1, 8);
}

// The false-start mark ends with the penalty it brought.
void BeendeFruehstart(int slot)
{
    tSlotData& sl = TimerData->Slot[slot];
    if (!sl.FruehstartAusgang)
        return;
    sl.FruehstartAusgang = 0;
    SchalteAusgangsFunktion(afFruehstart, slot, false);
}

// Clears the pit-lane penalty. The output helper's text countdown stays; a text it keeps up
// while the penalty runs (-1) is cleared at its next tick.
void LeereBoxenStrafe(tBoxenStrafe& bs)
{
    const qint32 countdown = bs.AnzeigeCountdown;
    bs = tBoxenStrafe();
    bs.AnzeigeCountdown = countdown < 0 ? 0 : countdown;
}

void BeendeBoxenStrafe(int slot)
{
    LeereBoxenStrafe(TimerData->BoxenStrafe[slot]);
    KernelUmgebung().AudioEvent(auBoxenStrafeBeendet, slot);
}

// Slots penalised for a false start in the start phase that runs; guarded by the kernel's lock.
// FruehstartAusgang is no such mark: it ends with the served penalty, and passes during red may
// serve it.
LkArray<quint8, 1, 8> FruehstartBestraft{};

} // namespace

bool VerhaengeStrafe(int slot, const tBestrafung& r)
{
    if (!IstSlot(slot, "VerhaengeStrafe") || FahrerData[slot].NichtDabei)
        return false;
    tTimerData& td = *TimerData;
    TKernelUmgebung& umgebung = KernelUmgebung();
    bool verhaengt = false;

    if (r.bRundenStrafe && r.RundenStrafe > 0) {
        tRundenStrafe& rs = td.RundenStrafe[slot];
        rs.Aktiv = 1;
        rs.Runden = Begrenze16(qint64(rs.Runden) + r.RundenStrafe);
        umgebung.AudioEvent(auRundenStrafeVerhaengt, slot);
        AddScriptEvent(seBestrafung, slot, stVerhaengt, paRunden);
        verhaengt = true;
    }
    if (r.bZeitStrafe && r.ZeitStrafe > 0) {
        tZeitStrafe& zs = td.ZeitStrafe[slot];
        const qint64 ms = qint64(r.ZeitStrafe) * 1000;
        zs.Aktiv = 1;
        zs.Strafzeit = BegrenzeInt32(zs.Strafzeit + ms);
        zs.StrafzeitKopie = zs.Strafzeit;
        // A penalty imposed while the car already serves one extends that stop.
        if (zs.Freigabezeit != 0)
            zs.Freigabezeit = BegrenzeInt32(zs.Freigabezeit + ms);
        AddScriptEvent(seBestrafung, slot, stVerhaengt, paZeit);
        umgebung.AudioEvent(auZeitStrafeVerhaengt, slot);
        verhaengt = true;
    }
    if (r.bBxgStrafe) {
        tBoxenStrafe& bs = td.BoxenStrafe[slot];
        if (bs.Aktiv) {
            bs.BxgStrafzeit = BegrenzeInt32(qint64(bs.BxgStrafzeit) + r.BxgStrafzeit);
            bs.BxgRundenStrafe = Begrenze16(qint64(bs.BxgRundenStrafe) + r.BxgRundenStrafe);
        } else {
            LeereBoxenStrafe(bs);
            bs.Aktiv = 1;
            bs.bBxgDisq = r.bBxgDisq;
            bs.bAuftankenNachBxStrafe = r.bAuftankenNachBxStrafe;
            bs.BxgMussNachRunden = Begrenze16(r.BxgMussNachRunden);
            bs.BxgRundenStrafe = Begrenze16(r.BxgRundenStrafe);
            bs.BxgRundenAbzugNachRennende = Begrenze16(r.BxgRundenAbzugNachRennende);
            bs.BxgStrafzeit = r.BxgStrafzeit;
        }
        AddScriptEvent(seBestrafung, slot, stVerhaengt, paBoxengasse);
        umgebung.AudioEvent(auBoxenStrafeVerhaengt, slot);
        verhaengt = true;
    }
    return verhaengt;
}

void FruehstartErkannt(int slot)
{
    tTimerData& td = *TimerData;
    if (td.RealTimeStatus != rsStartphase || !IstSlot(slot, "FruehstartErkannt"))
        return;
    tSlotData& sl = td.Slot[slot];
    td.FruehstartSlot = slot;
    td.Fruehstart = 1;
    const tBestrafung& strafe = GlobalData->Session.OptionenRennen.FruehStarter;
    if (!td.FruehstartKeinAbbruch) {
        if (!FruehstartBestraft[slot])
            VerhaengeStrafe(slot, strafe);
    } else if (!sl.FruehstartAusgang && !FruehstartBestraft[slot]) {
        // The race goes on: only the slot's first false start is penalised.
        VerhaengeStrafe(slot, strafe);
        KernelUmgebung().AudioEventSofort(auFruehstartOhneAbbruch, slot);
    }
    FruehstartBestraft[slot] = 1;
    sl.FruehstartAusgang = 1;
    sl.FruehstartGemeldet = 1;
    SchalteAusgangsFunktion(afFruehstart, slot, true);
    if (!td.FruehstartKeinAbbruch)
        SetzeRealTimeStatus(rsAbbruch);
}

void BeginneStartphase()
{
    FruehstartBestraft.Fuelle(0);
}

bool PruefeRundenStrafe(int slot)
{
    if (!IstSlot(slot, "PruefeRundenStrafe"))
        return false;
    tRundenStrafe& rs = TimerData->RundenStrafe[slot];
    if (!rs.Aktiv)
        return false;
    rs.NichtGezaehlt = Begrenze16(qint64(rs.NichtGezaehlt) + 1);
    if (rs.NichtGezaehlt < rs.Runden)
        return true;
    rs = tRundenStrafe();
    KernelUmgebung().AudioEvent(auRundenStrafeBeendet, slot);
    BeendeFruehstart(slot);
    return true; // the last penalty lap is not counted either
}

void StarteZeitStrafe(int slot)
{
    if (!IstSlot(slot, "StarteZeitStrafe"))
        return;
    tTimerData& td = *TimerData;
    tZeitStrafe& zs = td.ZeitStrafe[slot];
    if (!zs.Aktiv || zs.Freigabezeit != 0)
        return;
    td.Slot[slot].Gestoppt = 1;
    // Never 0, which would read as "not started": the penalty is at least 1 s.
    zs.Freigabezeit = BegrenzeInt32(qint64(zs.Strafzeit) + td.RennUhr);
    if (zs.Freigabezeit == 0)
        zs.Freigabezeit = 1;
}

void PruefeZeitStrafen()
{
    tTimerData& td = *TimerData;
    for (int s = 1; s <= 8; ++s) {
        tZeitStrafe& zs = td.ZeitStrafe[s];
        // An imposed penalty that has not started yet does not run down.
        if (!zs.Aktiv || zs.Freigabezeit == 0)
            continue;
        zs.Strafzeit = BegrenzeInt32(qint64(zs.Freigabezeit) - td.RennUhr);
        if (zs.Strafzeit >= 1)
            continue;
        zs = tZeitStrafe();
        KernelUmgebung().AudioEvent(auZeitStrafeBeendet, s);
        td.Slot[s].Gestoppt = 0;
        BeendeFruehstart(s);
    }
}

void BoxenStrafeAusfahrt(int slot)
{
    if (!IstSlot(slot, "BoxenStrafeAusfahrt"))
        return;
    tBoxenStrafe& bs = TimerData->BoxenStrafe[slot];
    if (bs.Aktiv && bs.Status == 2)
        BeendeBoxenStrafe(slot);
    // A car that leaves before it has served must enter again.
    bs.Status = 0;
    SchalteAusgangsFunktion(afBoxengasseStrafzeit, slot, false);
}

void PruefeBoxenStrafeFrist(int slot)
{
    if (!IstSlot(slot, "PruefeBoxenStrafeFrist"))
        return;
    tTimerData& td = *TimerData;
    tSlotData& sl = td.Slot[slot];
    tBoxenStrafe& bs = td.BoxenStrafe[slot];
    // A pass with an empty tank counts no lap, so it does not count towards the deadline.
    if (!bs.Aktiv || bs.Status == 2 || sl.RundeTankLeer)
        return;
    bs.RundenSeitStrafe = Begrenze16(qint64(bs.RundenSeitStrafe) + 1);
    if (bs.RundenSeitStrafe <= bs.BxgMussNachRunden)
        return;
    TKernelUmgebung& umgebung = KernelUmgebung();
    if (bs.bBxgDisq) {
        bs.Disqualifiziert = 1;
        bs.Status = 0;
        bs.RundenSeitStrafe = 0;
        sl.Runde = 0;
        sl.Gestoppt = 1;
        SchalteAusgangsFunktion(afBoxengasseStrafzeit, slot, false);
        BeendeFruehstart(slot);
        umgebung.AudioEvent(auDisqualifiziert, slot);
        AddScriptEvent(seBestrafung, slot, stDisqualifiziert, paBoxengasse);
        return;
    }
    // Not served in time: the pit-lane penalty turns into penalty laps.
    tRundenStrafe& rs = td.RundenStrafe[slot];
    rs.Aktiv = 1;
    rs.Runden = Begrenze16(qint64(rs.Runden) + bs.BxgRundenStrafe);
    BeendeBoxenStrafe(slot);
    bs.RundenStrafeVerhaengt = 1;
    SchalteAusgangsFunktion(afBoxengasseStrafzeit, slot, false);
    umgebung.AudioEvent(auRundenStrafeVerhaengt, slot);
}

void LoescheStrafen(bool alle)
{
    tTimerData& td = *TimerData;
    FruehstartBestraft.Fuelle(0);
    TKernelUmgebung& umgebung = KernelUmgebung();
    for (int s = 1; s <= 8; ++s) {
        tSlotData& sl = td.Slot[s];
        if (alle)
            sl.FruehstartAusgang = 0;
        tRundenStrafe& rs = td.RundenStrafe[s];
        tZeitStrafe& zs = td.ZeitStrafe[s];
        tBoxenStrafe& bs = td.BoxenStrafe[s];
        if (!sl.FruehstartAusgang) {
            rs.Aktiv = 0;
            rs.Runden = 0;
            zs.Aktiv = 0;
            zs.Strafzeit = 0;
            zs.StrafzeitKopie = 0;
            LeereBoxenStrafe(bs);
            umgebung.SchalteSymbole(auRundenStrafeBeendet, s);
            umgebung.SchalteSymbole(auZeitStrafeBeendet, s);
            umgebung.SchalteSymbole(auBoxenStrafeBeendet, s);
        }
        // A false starter whose penalty goes into the restarted race is named (again) in the
        // status line: the restart may come before the race window's tick showed it, and the
        // laps the restarted race does not count need their reason on screen.
        sl.FruehstartGemeldet = sl.FruehstartAusgang ? 1 : 0;
        rs.NichtGezaehlt = 0;
        zs.Freigabezeit = 0;
        bs.Disqualifiziert = 0;
        bs.RundenSeitStrafe = 0;
        bs.Status = 0;
        SchalteAusgangsFunktion(afBoxengasseStrafzeit, s, false);
    }
}
