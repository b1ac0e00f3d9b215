// Race module: the fuel values of a slot and of its car.
#include "scripting/UfsKernelSperre.h"
#include "scripting/UfsLapwerk.h"

#include <algorithm>
#include <cmath>

using lwscript::CallContext;
using lwscript::Value;

namespace {

// Sets the slot's fuel level; the kernel's simulation carries on from it. Kernel lock held.
void SetzeTank(int slot, qint32 prozent, qint32 tank1000)
{
    tSlotData& s = TimerData->Slot[slot];
    // Both fields describe one level, in percent and in thousandths of a percent. The caller must
    // pass matching values, as nothing is converted here.
    s.TankProzent = prozent;
    s.TankStand1000 = tank1000;
    s.NeuerTankStandSet = 1;
}

} // namespace

// Answers through the script's variables 1 to 5, not through the return value. They are written in
// every case: an invalid slot gives false and four zeros.
Value TfsLapwerk::lwGetTankparameter(CallContext& c)
{
    const int slot = c.argInt(0);
    bool lapwerkTankt = false;
    double werte[4] = {0.0, 0.0, 0.0, 0.0};
    if (IstScriptSlot(slot) && GlobalData) {
        TfsKernelSperre sperre;
        const TGlobalData& g = *GlobalData;
        // The program simulates the fuel itself unless a refuelling Control Unit does it.
        lapwerkTankt = g.Session.OptionenRennen.cbTankSimulationEin &&
                       !(g.RunTime.CUBahn && g.Cu30352.CCU_TankInhalt);
        const tTankSimuVerbrauch& v = FahrzeugData[slot].TankSimuVerbrauch;
        werte[0] = v.eVerbrauchSchnell;
        // Kept in milliseconds, handed out in seconds: 2500 gives 2.5.
        werte[1] = v.eRzSchnell / 1000.0;
        werte[2] = v.eVerbrauchLangsam;
        werte[3] = v.eRzLangsam / 1000.0;
    }
    // The lock's block has ended here, so the script's variables are written without holding up
    // the kernel.
    c.setVar(1, Value::fromBool(lapwerkTankt));
    for (int i = 0; i < 4; ++i)
        c.setVar(2 + i, Value::fromFloat(werte[i]));
    return {};
}

Value TfsLapwerk::lwSetTankparameter(CallContext& c)
{
    const int slot = c.argInt(0);
    if (!IstScriptSlot(slot) || !TimerData)
        return {};
    // The arguments are fetched before the lock is taken, which keeps the locked part down to four
    // assignments.
    const double verbrSchnell = c.argFloat(1);
    const double rzSchnell = c.argFloat(2);
    const double verbrLangsam = c.argFloat(3);
    const double rzLangsam = c.argFloat(4);
    TfsKernelSperre sperre;
    tTankSimuVerbrauch& v = FahrzeugData[slot].TankSimuVerbrauch;
    v.eVerbrauchSchnell = verbrSchnell;
    v.eRzSchnell = rzSchnell * 1000.0; // seconds in, milliseconds kept
    v.eVerbrauchLangsam = verbrLangsam;
    v.eRzLangsam = rzLangsam * 1000.0;
    return {};
}

Value TfsLapwerk::lwSetTankstand(CallContext& c)
{
    const int slot = c.argInt(0);
    if (!IstScriptSlot(slot) || !TimerData)
        return {};
    const qint32 prozent = c.argInt(1);
    TfsKernelSperre sperre;
    // Multiplied in 64 bits, because a script may pass any number: 3000000 percent would give
    // 3000000000, more than an int32 holds. A normal 57 becomes 57000.
    SetzeTank(slot, prozent, BegrenzeInt32(qint64(prozent) * 1000));
    return {};
}

Value TfsLapwerk::lwSetTankstand2(CallContext& c)
{
    const int slot = c.argInt(0);
    if (!IstScriptSlot(slot) || !TimerData)
        return {};
    double prozent = c.argFloat(1);
    // NaN needs its own test, as it fails each comparison and would pass both limits; converting
    // it to an integer is undefined.
    if (std::isnan(prozent) || prozent < 0.0)
        prozent = 0.0;
    prozent = std::min(prozent, 100.0);
    TfsKernelSperre sperre;
    // The percent field drops the fraction, the fine one is rounded: 45.678 gives 45 and 45678.
    SetzeTank(slot, qint32(prozent), qint32(std::lround(prozent * 1000.0)));
    return {};
}
