// Race module: race state, the refuelling supplies' values, sounds and symbols, the status
// line and the race window's buttons.
#include "core/LwNachrichten.h"
#include "devices/UAusgabeHelper.h"
#include "devices/USymboleEinAus.h"
#include "scripting/UfsKernelSperre.h"
#include "scripting/UfsLapwerk.h"
#include "sound/UAudioManager.h"

using lwscript::CallContext;
using lwscript::Value;

namespace {

// Changes the refuelling values of one lane under the kernel's lock; other slots are ignored.
template <class F> void AendereTNT(int slot, F aendern)
{
    // The slot is checked before `aendern` runs because the callers use it directly as an array
    // index. The lock lasts until `aendern` has returned, so the change must stay short and must
    // not wait for the window thread.
    if (!IstScriptSlot(slot) || !GlobalData)
        return;
    TfsKernelSperre sperre;
    aendern(*GlobalData);
}

} // namespace

Value TfsLapwerk::lwGetTargetLap(CallContext&)
{
    if (!SingleAusgabe)
        return Value::fromInt(0);
    TfsKernelSperre sperre;
    return Value::fromInt(SingleAusgabe->ZielRundenAnzeige);
}

Value TfsLapwerk::lwGetTargetTime(CallContext&)
{
    if (!SingleAusgabe)
        return Value::fromInt(0);
    TfsKernelSperre sperre;
    return Value::fromInt(SingleAusgabe->ZeitLimitSek);
}

Value TfsLapwerk::lwGetRacingMode(CallContext&)
{
    // 255 matches no case below, so without TimerData the script gets the same empty text as for
    // an unknown status.
    quint8 status = 255;
    if (TimerData) {
        // The lock covers only the copy of the status; the text is chosen from the copy after the
        // block has released it.
        TfsKernelSperre sperre;
        status = TimerData->RennStatus;
    }
    switch (status) {
    case 0:
        return Value::fromString(QStringLiteral("T"));
    case 1:
        return Value::fromString(QStringLiteral("Q"));
    case 2:
        return Value::fromString(QStringLiteral("R"));
    default:
        return Value::fromString(QString());
    }
}

Value TfsLapwerk::lwGetRacingStatus(CallContext&)
{
    // The run state: 0 running, 1 paused, 2 stopped.
    quint8 lauf = 2;
    // Starting from 2 makes missing race data read as "S". Values above 2 also end there, since
    // only 0 and 1 are tested.
    if (TimerData) {
        TfsKernelSperre sperre;
        lauf = TimerData->RennPause;
    }
    return Value::fromString(lauf == 0   ? QStringLiteral("R")
                             : lauf == 1 ? QStringLiteral("P")
                                         : QStringLiteral("S"));
}

Value TfsLapwerk::lwSetTNTOffset(CallContext& c)
{
    const int slot = c.argInt(0);
    const qint32 mv = c.argInt(1);
    // Capturing by reference is enough: AendereTNT calls the lambda before it returns, while
    // `slot` and `mv` still exist.
    AendereTNT(slot, [&](TGlobalData& g) { g.TNTOffset[slot] = mv; });
    return {};
}

Value TfsLapwerk::lwSetTNTFestwert(CallContext& c)
{
    const int slot = c.argInt(0);
    const qint32 mv = c.argInt(1);
    AendereTNT(slot, [&](TGlobalData& g) { g.TNTFestwert[slot] = mv; });
    return {};
}

Value TfsLapwerk::lwAddTNTOffset(CallContext& c)
{
    const int slot = c.argInt(0);
    const qint32 mv = c.argInt(1);
    // Replaces the value in a field of its own and leaves TNTOffset alone; a call with 5 followed
    // by one with 3 stores 3, not 8.
    AendereTNT(slot, [&](TGlobalData& g) { g.TNTAddOffset[slot] = mv; });
    return {};
}

Value TfsLapwerk::lwResetTNT(CallContext& c)
{
    const int slot = c.argInt(0);
    // All three values are cleared in one hold of the lock, so a reader that takes the lock never
    // sees a half-reset lane.
    AendereTNT(slot, [&](TGlobalData& g) {
        g.TNTOffset[slot] = 0;
        g.TNTFestwert[slot] = 0;
        g.TNTAddOffset[slot] = 0;
    });
    return {};
}

Value TfsLapwerk::lwGetSlotSorted(CallContext& c)
{
    const int platz = c.argInt(0);
    // The argument is a place in the order, not a slot, but it has the same range of 1 to 8 and
    // indexes Reihenfolge directly. 0 therefore means no valid place or no race data.
    if (!IstScriptSlot(platz) || !TimerData)
        return Value::fromInt(0);
    TfsKernelSperre sperre;
    return Value::fromInt(TimerData->Reihenfolge[platz]);
}

Value TfsLapwerk::lwCuSimuLeertasteOff(CallContext&)
{
    if (GlobalData) {
        TfsKernelSperre sperre;
        // Only ever sets the flag; no function here takes it back to 0.
        GlobalData->CUSimuLeertasteAus = 1;
    }
    return {};
}

Value TfsLapwerk::lwSimulateButton(CallContext& c)
{
    // Hands the argument to the race window as a message, without the kernel's lock, since no race
    // record is touched here.
    PosteNachricht(RennScreenHandle.load(), RennScreenPushButton, c.argInt(0), 0);
    return {};
}

Value TfsLapwerk::lwPowerOnSlots(CallContext& c)
{
    if (GlobalData) {
        TfsKernelSperre sperre;
        GlobalData->PowerOnSlots = c.argBool(0) ? 1 : 0;
    }
    return {};
}

Value TfsLapwerk::lwGetPowerOnSlots(CallContext&)
{
    if (!GlobalData)
        return Value::fromBool(false);
    TfsKernelSperre sperre;
    // Any value other than 0 counts as on, though the setter above stores only 1 or 0.
    return Value::fromBool(GlobalData->PowerOnSlots != 0);
}

Value TfsLapwerk::lwAudioEvent(CallContext& c)
{
    if (AudioManager)
        AudioManager->PlayEventByNameSlot(c.argString(0), c.argInt(1));
    return {};
}

Value TfsLapwerk::lwSymbolEvent(CallContext& c)
{
    // These symbol events go through the audio manager, like the sounds; only the add-on symbols
    // below use SymboleEinAus.
    if (AudioManager)
        AudioManager->SymbolEventByName(c.argString(0), c.argInt(1));
    return {};
}

Value TfsLapwerk::lwAddOnSymbolEvent(CallContext& c)
{
    if (SymboleEinAus)
        SymboleEinAus->SetzeAddOnSymbol(c.argString(0), c.argInt(1), c.argBool(2));
    return {};
}

Value TfsLapwerk::lwSetStatusMld(CallContext& c)
{
    // Without the output helper the text is dropped, and the script gets the same null result as
    // when it is shown.
    if (AusgabeHelper)
        AusgabeHelper->ZeigeStatusText(c.argString(0), c.argInt(1));
    return {};
}
