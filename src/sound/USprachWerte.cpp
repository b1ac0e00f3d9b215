/*
 * Fills one snapshot from two sources in turn: remaining laps and gaps first, before the lock is
 * taken, then the driver, car and timer records under it. The snapshot is reset at the start, so
 * nothing of an earlier call survives. If a global record is missing, the output values stay
 * filled and the rest keeps its defaults.
 */
#include "sound/USprachWerte.h"

#include "core/ULkData.h"
#include "sound/UAudioAusgabe.h"

#include <mutex>

void ErfasseSprachWerte(tSprachWerte& werte)
{
    werte = tSprachWerte();
    const tAudioAusgabe ausgabe = AudioAusgabeWerte();
    for (int s = 1; s <= 8; ++s) {
        werte.Slot[size_t(s)].RestRunden = ausgabe.RestRunden[s];
        werte.Slot[size_t(s)].AbstandRunden = ausgabe.AbstandRunden[s];
    }
    if (!TimerData || !RealTimeCriticalSection || !FahrerData || !FahrzeugData)
        return;
    std::lock_guard lock(*RealTimeCriticalSection);
    const tTimerData& td = *TimerData;
    for (int s = 1; s <= 8; ++s) {
        tSprachSlot& w = werte.Slot[size_t(s)];
        const tSlotData& sl = td.Slot[s];
        const tFahrerData& f = FahrerData[s];
        w.Fahrer = f.FahrerNameSprechen.isEmpty() ? f.FahrerName : f.FahrerNameSprechen;
        w.Fahrzeug = FahrzeugData[s].FahrzeugName;
        w.Runde = sl.Runde;
        w.Rundenzeit = sl.Rundenzeit;
        w.TankStand1000 = sl.TankStand1000;
        w.PersRundenrekord = sl.Rekorde.PersRundenrekord;
        w.SchnellsteRunde = sl.SchnellsteRunde;
        w.Position = sl.Position;
        w.TopSpeed = sl.TopSpeed[1].Geschw;
        werte.Reihenfolge[size_t(s)] = td.Reihenfolge[s];
    }
    // Keeps the count within the slots 1 to 8 read here: 12 counts as 8, a negative number as
    // none.
    const int n = qBound(0, int(td.CountOfSlots), 8);
    for (int s = 1; s <= n; ++s)
        if (FahrerData[s].FahrerID != 0 && !FahrerData[s].FahrerName.isEmpty())
            ++werte.AktiveFahrer;
}
