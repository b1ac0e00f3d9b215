// Race module: penalties by slot and by driver name, disqualification, and the penalty points
// of the penalty catalogue.
#include "core/ULogFileHelper.h"
#include "devices/URealTimeAusgaenge.h"
#include "devices/URealTimeStrafen.h"
#include "devices/URealTimeUmgebung.h"
#include "devices/UScriptEventRing.h"
#include "race/UStrafPunkteFahrerList.h"
#include "scripting/UfsKernelSperre.h"
#include "scripting/UfsLapwerk.h"

#include <algorithm>

using lwscript::CallContext;
using lwscript::Value;

namespace {

enum : int {
    auBoxenStrafeBeendet = 35,
    auDisqualifiziert = 36,
    auRundenStrafeBeendet = 84,
    auZeitStrafeBeendet = 85,
};

// Event 15 "Bestrafung": the driver was disqualified, by a pit-lane penalty.
enum : qint32 { stDisqualifiziert = 2, paBoxengasse = 3 };

// The most penalties one call of lwAddStrafkatalog pronounces: a script handing over a huge
// number of points must not keep the kernel busy for minutes.
constexpr int MaxStrafenJeAufruf = 100;

// The kind flags of a penalty record: the kernel applies the parts whose flag is set.
void SetzeArt(tBestrafung& s, bool runden, bool zeit, bool boxen)
{
    s.bRundenStrafe = runden ? 1 : 0;
    s.bZeitStrafe = zeit ? 1 : 0;
    s.bBxgStrafe = boxen ? 1 : 0;
}

// Clears the time penalty; a car its running penalty held is released. Kernel lock held.
void LoescheZeitStrafe(int slot)
{
    tZeitStrafe& zs = TimerData->ZeitStrafe[slot];
    if (zs.Aktiv && zs.Freigabezeit != 0)
        TimerData->Slot[slot].Gestoppt = 0;
    zs = tZeitStrafe();
}

// Clears the pit-lane penalty; a penalty text the output helper keeps up while the penalty
// runs is cleared at its next tick. Kernel lock held.
void LoescheBoxenStrafe(int slot)
{
    tBoxenStrafe& bs = TimerData->BoxenStrafe[slot];
    const qint32 countdown = bs.AnzeigeCountdown;
    bs = tBoxenStrafe();
    bs.AnzeigeCountdown = countdown < 0 ? 0 : countdown;
    SchalteAusgangsFunktion(afBoxengasseStrafzeit, slot, false);
}

// The "penalty over" events; the sound subsystem also hides their symbols. Kernel lock held.
void MeldeStrafenBeendet(int slot)
{
    TKernelUmgebung& u = KernelUmgebung();
    u.AudioEvent(auRundenStrafeBeendet, slot);
    u.AudioEvent(auZeitStrafeBeendet, slot);
    u.AudioEvent(auBoxenStrafeBeendet, slot);
}

} // namespace

int SlotVonFahrername(const QString& fahrer)
{
    if (!TimerData)
        return 0;
    const int n = std::min<int>(TimerData->CountOfSlots, 8);
    for (int s = 1; s <= n; ++s) {
        const tFahrerData& f = FahrerData[s];
        if (f.InBenutzung && f.FahrerName.compare(fahrer, Qt::CaseInsensitive) == 0)
            return s;
    }
    return 0;
}

template <class F> void TfsLapwerk::StrafeFuerFahrer(const QString& fahrer, F fuelle)
{
    if (!TimerData)
        return;
    TfsKernelSperre sperre;
    const int slot = SlotVonFahrername(fahrer);
    if (slot == 0)
        return;
    fuelle(m_Strafe);
    VerhaengeStrafe(slot, m_Strafe);
}

Value TfsLapwerk::lwTastenStrafe(CallContext& c)
{
    const int slot = c.argInt(0);
    if (!IstScriptSlot(slot) || !TimerData || !GlobalData)
        return {};
    TfsKernelSperre sperre;
    VerhaengeStrafe(slot, GlobalData->Session.OptionenRennen.TastenBestrafung);
    return {};
}

Value TfsLapwerk::lwCancelStrafe(CallContext& c)
{
    const int slot = c.argInt(0);
    if (!IstScriptSlot(slot) || !TimerData)
        return {};
    TfsKernelSperre sperre;
    // A driver disqualified for ignoring his pit-lane penalty stays so.
    if (!TimerData->BoxenStrafe[slot].Disqualifiziert) {
        LoescheBoxenStrafe(slot);
        if (SingleAusgabe)
            SingleAusgabe->StrafText[slot].clear();
    }
    // The whole records, not only their flags: counters left behind would add to the next
    // penalty, and a car stopped by its time penalty would never be released.
    LoescheZeitStrafe(slot);
    TimerData->RundenStrafe[slot] = tRundenStrafe();
    MeldeStrafenBeendet(slot);
    return {};
}

Value TfsLapwerk::lwGetStatusBestrafung(CallContext& c)
{
    const int slot = c.argInt(0);
    if (!IstScriptSlot(slot) || !TimerData)
        return Value::fromBool(false);
    TfsKernelSperre sperre;
    const tTimerData& t = *TimerData;
    return Value::fromBool(t.RundenStrafe[slot].Aktiv || t.ZeitStrafe[slot].Aktiv ||
                           t.BoxenStrafe[slot].Aktiv);
}

// The third parameter (laps after the race end) of the lap and time penalties has no effect.
Value TfsLapwerk::lwAddOnRundenStrafe(CallContext& c)
{
    const qint32 runden = c.argInt(1);
    StrafeFuerFahrer(c.argString(0), [runden](tBestrafung& s) {
        SetzeArt(s, true, false, false);
        s.RundenStrafe = runden;
    });
    return {};
}

Value TfsLapwerk::lwAddOnZeitStrafe(CallContext& c)
{
    const qint32 sekunden = c.argInt(1);
    StrafeFuerFahrer(c.argString(0), [sekunden](tBestrafung& s) {
        SetzeArt(s, false, true, false);
        s.ZeitStrafe = sekunden;
    });
    return {};
}

Value TfsLapwerk::BoxenStrafe(CallContext& c, bool tanken)
{
    const qint32 reinfahren = c.argInt(1);
    const qint32 standzeit = c.argInt(2);
    const qint32 abzug = c.argInt(3);
    const bool disq = c.argBool(4);
    const qint32 nachRennende = c.argInt(5);
    StrafeFuerFahrer(c.argString(0), [&](tBestrafung& s) {
        SetzeArt(s, false, false, true);
        s.bBxgDisq = disq ? 1 : 0;
        s.bAuftankenNachBxStrafe = tanken ? 1 : 0;
        s.BxgMussNachRunden = reinfahren;
        s.BxgStrafzeit = standzeit;
        s.BxgRundenStrafe = abzug;
        s.BxgRundenAbzugNachRennende = nachRennende;
    });
    return {};
}

Value TfsLapwerk::lwAddOnBoxenStrafe(CallContext& c)
{
    return BoxenStrafe(c, false);
}

Value TfsLapwerk::lwAddOnBoxenStrafe2(CallContext& c)
{
    return BoxenStrafe(c, c.argBool(6));
}

Value TfsLapwerk::lwAddOnDisqualifikation(CallContext& c)
{
    if (!TimerData)
        return {};
    TfsKernelSperre sperre;
    const int slot = SlotVonFahrername(c.argString(0));
    if (slot == 0)
        return {};
    // Marked as the kernel marks a car that ignored its pit-lane penalty: no laps, not
    // counted any more.
    TimerData->Slot[slot].Runde = 0;
    TimerData->Slot[slot].Gestoppt = 1;
    TimerData->BoxenStrafe[slot].Disqualifiziert = 1;
    KernelUmgebung().AudioEvent(auDisqualifiziert, slot);
    AddScriptEvent(seBestrafung, slot, stDisqualifiziert, paBoxengasse);
    return {};
}

Value TfsLapwerk::lwAddOnCancelStrafe(CallContext& c)
{
    if (!TimerData)
        return {};
    TfsKernelSperre sperre;
    const int slot = SlotVonFahrername(c.argString(0));
    if (slot == 0)
        return {};
    TimerData->RundenStrafe[slot] = tRundenStrafe();
    LoescheZeitStrafe(slot);
    LoescheBoxenStrafe(slot);
    tSlotData& sl = TimerData->Slot[slot];
    if (sl.FruehstartAusgang) {
        sl.FruehstartAusgang = 0;
        SchalteAusgangsFunktion(afFruehstart, slot, false);
    }
    MeldeStrafenBeendet(slot);
    return {};
}

Value TfsLapwerk::lwAddStrafkatalog(CallContext& c)
{
    const QString fahrer = c.argString(0);
    if (!StrafPunkteFahrerList)
        return {};
    StrafPunkteFahrerList->AddPunkte(fahrer, c.argInt(1));
    if (!c.argBool(2))
        return {};
    const qint32 schwelle = std::max<qint32>(1, TStrafPunkteFahrerList::GetMaxPunkte());
    const qint32 punkte = StrafPunkteFahrerList->GetPunkte(fahrer);
    if (punkte < schwelle)
        return {};
    // As often as the threshold fits into the points; what is left stays.
    const qint32 strafen = punkte / schwelle;
    StrafPunkteFahrerList->SetzePunkte(fahrer, punkte % schwelle);
    if (strafen > MaxStrafenJeAufruf)
        LogSystem(QStringLiteral("lwAddStrafkatalog: %1 Strafen für '%2', nur %3 verhängt")
                      .arg(strafen)
                      .arg(fahrer)
                      .arg(MaxStrafenJeAufruf));
    if (!TimerData || !GlobalData)
        return {};
    TfsKernelSperre sperre;
    const tBestrafung strafe = GlobalData->RunTime.StrafkatalogBestrafung;
    const int n = std::min<int>(TimerData->CountOfSlots, 8);
    for (int i = 0; i < std::min(strafen, MaxStrafenJeAufruf); ++i)
        for (int s = 1; s <= n; ++s)
            if (FahrerData[s].FahrerName == fahrer)
                VerhaengeStrafe(s, strafe);
    return {};
}

Value TfsLapwerk::lwGetStrafkatalog(CallContext& c)
{
    return Value::fromInt(StrafPunkteVon(c.argString(0)));
}

Value TfsLapwerk::lwSetStrafkatalog(CallContext& c)
{
    if (StrafPunkteFahrerList)
        StrafPunkteFahrerList->SetzePunkte(c.argString(0), c.argInt(1));
    return {};
}
