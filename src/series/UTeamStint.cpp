/*
 * Measures a slot's stint as the difference between its running counters and the marks set at the
 * last driver change. At a change the finished stint is read, written to the heat and only then
 * the marks are moved. Provisional records take the same path but leave the marks alone, so the
 * stint goes on.
 */
#include "series/UTeamStint.h"

#include "core/ULkData.h"
#include "series/URennList.h"
#include "series/USerieLock.h"

#include <mutex>

std::function<bool(QObject*)> TeamFahrerWechselDialog;

// Fills what is available: a bad slot gives the defaults, and without timer data only vehicle and
// driver id are set.
TStintWerte LiesStint(int slot)
{
    TStintWerte w;
    if (slot < 1 || slot > 8)
        return w;
    if (FahrzeugData)
        w.Fahrzeug = FahrzeugData[slot].FahrzeugName;
    if (FahrerData)
        w.SlotId = FahrerData[slot].FahrerID;
    if (!TimerData || !RealTimeCriticalSection)
        return w;
    std::lock_guard<std::recursive_mutex> sperre(*RealTimeCriticalSection);
    const tSlotData& s = TimerData->Slot[slot];
    // A slot that has not crossed the line yet stands at lap -1.
    w.Runden = qMax(0, s.Runde) - s.TeamRundenStart;
    w.GesamtZeit = s.GesamtZeit - s.TeamZeitStart;
    w.SchnellsteRunde = s.SchnellsteRunde;
    return w;
}

void NimmStintAuf(TRennList& durchgang, bool vorlaeufig, int slot, const QString& fahrer)
{
    // LiesStint has released the kernel's lock before SerieLock is taken, so the two are never
    // nested here.
    const TStintWerte w = LiesStint(slot);
    const TSerieSperre sperre(SerieLock());
    durchgang.AddTeamFahrerSet(vorlaeufig, slot, w.Fahrzeug, w.SlotId, w.GesamtZeit,
                               w.SchnellsteRunde, w.Runden, fahrer);
}

void NimmVorlaeufigeStintsAuf(TRennList& durchgang, const LkArray<QString, 1, 8>& fahrer,
                              int spuren)
{
    {
        // The block ends the lock before the loop, where each NimmStintAuf takes it again for its
        // own record.
        const TSerieSperre sperre(SerieLock());
        durchgang.LoescheVorlaeufigeTeamFahrerSets();
    }
    for (int i = 1; i <= qMin(spuren, 8); ++i)
        if (!fahrer[i].isEmpty())
            NimmStintAuf(durchgang, true, i, fahrer[i]);
}

void SetzeStintZurueck(int slot)
{
    if (slot < 1 || slot > 8 || !TimerData || !RealTimeCriticalSection)
        return;
    std::lock_guard<std::recursive_mutex> sperre(*RealTimeCriticalSection);
    tSlotData& s = TimerData->Slot[slot];
    // Clamped like the reading in LiesStint: at lap -1 the mark becomes 0 and the new stint reads
    // 0 laps; a mark of -1 would make it 1.
    s.TeamRundenStart = qMax(0, s.Runde);
    s.TeamZeitStart = s.GesamtZeit;
    // -2: the lap running at the change is not the new driver's and is not evaluated.
    s.SchnellsteRunde = -2;
    s.SchnellsteRundeRd = KeineZeit;
    s.BesteRunden.Fuelle(KeineZeit);
    s.BesteRundenNr.Fuelle(KeineZeit);
    s.DiffLetzteRunde = 0;
    s.DiffPersRekord = 0;
    s.DiffSchnellsteRunde = 0;
    s.DiffBesteRunde = MaxInt;
    s.ZaehlerZeit = 0;
    s.ZaehlerRunden = 0;
}

int SchliesseStintsAb(TRennList& durchgang, const LkArray<QString, 1, 8>& vorher)
{
    // `vorher` has to be captured before the drivers are taken over, otherwise no slot differs.
    const LkArray<QString, 1, 8> jetzt = AktuelleSlotFahrer();
    int geaendert = 0;
    for (int i = 1; i <= 8; ++i) {
        if (vorher[i] == jetzt[i])
            continue;
        // A slot that had no driver has no stint to record; it still starts afresh.
        if (!vorher[i].isEmpty())
            NimmStintAuf(durchgang, false, i, vorher[i]);
        // Must follow the recording, because it overwrites the marks and the fastest lap the
        // record is made from.
        SetzeStintZurueck(i);
        ++geaendert;
    }
    return geaendert;
}

LkArray<QString, 1, 8> AktuelleSlotFahrer()
{
    LkArray<QString, 1, 8> namen;
    if (FahrerData)
        for (int i = 1; i <= 8; ++i)
            namen[i] = FahrerData[i].FahrerName;
    return namen;
}
