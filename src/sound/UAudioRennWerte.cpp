/*
 * Takes a snapshot of the race and decides from it whether an item may play. ErfasseRennWerte
 * copies the shared timer data under its lock, and everything else here works on that copy without
 * locking. PlayEvent asks ItemPasstZuModus first and ItemImFenster second; the latter measures
 * progress in percent, laps or seconds.
 */
#include "sound/UAudioRennWerte.h"

#include "core/ULkTimerData.h"
#include "sound/UAudioAusgabe.h"
#include "sound/UAudioEventItems.h"

#include <mutex>

qint64 VerstricheneRennzeitMs(quint8 rennStatus, qint32 rennUhr, qint32 zeitLimitSek)
{
    if (rennStatus == 2 || zeitLimitSek <= 0)
        return rennUhr;
    // Outside status 2 with a limit set, the clock is read as time remaining: limit 300 s and
    // clock 240000 give 60000 ms elapsed. A clock above the limit gives 0.
    return qMax<qint64>(0, qint64(zeitLimitSek) * 1000 - rennUhr);
}

qint32 tAudioRennWerte::RundeVon(int slot) const
{
    // Any slot outside 1 to 8 means the leader; -1 comes back when no valid leader is known.
    const int s = slot >= 1 && slot <= 8 ? slot : Fuehrender;
    return s >= 1 && s <= 8 ? Runde[s] : -1;
}

qint64 tAudioRennWerte::ProzentFortschritt(int slot) const
{
    qint64 runden = 0;
    if (ZielRunden > 0)
        runden = qint64(RundeVon(slot)) * 100 / ZielRunden;
    qint64 zeit = 0;
    if (ZeitLimitSek > 0)
        zeit = VerstricheneMs() * 100 / (qint64(ZeitLimitSek) * 1000);
    // With both targets set, the further progress counts: lap 3 of 10 gives 30, 150 s of 300 s
    // gives 50, so the result is 50. An unknown lap cannot push it below 0.
    return qMax(runden, zeit);
}

void ErfasseRennWerte(tAudioRennWerte& werte)
{
    // Resets old contents first, so without timer data the race fields hold their defaults.
    werte = tAudioRennWerte();
    const tAudioAusgabe ausgabe = AudioAusgabeWerte();
    werte.ZielRunden = ausgabe.ZielRunden;
    werte.ZeitLimitSek = ausgabe.ZeitLimitSek;
    if (!TimerData || !RealTimeCriticalSection)
        return;
    std::lock_guard lock(*RealTimeCriticalSection);
    const tTimerData& td = *TimerData;
    werte.RennStatus = td.RennStatus;
    werte.RealTimeStatus = td.RealTimeStatus;
    werte.RennUhr = td.RennUhr;
    werte.AktuelleZeit = td.Jetzt;
    for (int s = 1; s <= 8; ++s)
        werte.Runde[s] = td.Slot[s].Runde;
    werte.Fuehrender = td.Reihenfolge[1];
}

bool ItemPasstZuModus(const TAudioItem& item, quint8 rennStatus)
{
    // The stored mode is the race status plus one; 0 means any status.
    switch (item.cbRennModus) {
    case 1:
        return rennStatus == 0;
    case 2:
        return rennStatus == 1;
    case 3:
        return rennStatus == 2;
    default:
        return true;
    }
}

// Each window flag that is set must hold; with none set the window is open.
bool ItemImFenster(const TAudioItem& item, const tAudioRennWerte& w, int slot)
{
    if (item.cbImmerAktiviert)
        return true;
    const auto& v = item.Value;
    // With v[10] = 10 the closing window opens at 90 percent; v[11] = 20 and v[12] = 30 allow 20
    // to 70.
    if (!item.rbProzentAus) {
        const qint64 p = w.ProzentFortschritt(slot);
        if (item.rbProzVonStart && p > v[9])
            return false;
        if (item.rbProzVorZiel && p < 100 - qint64(v[10]))
            return false;
        if (item.rbProzZwischen && (p < v[11] || p > 100 - qint64(v[12])))
            return false;
        return true;
    }
    if (w.IstRundenRennen()) {
        const qint64 l = w.RundeVon(slot);
        const qint64 ziel = w.ZielRunden;
        if (item.rbRundenVonStart && l > v[1])
            return false;
        if (item.rbRundenVorZiel && l < ziel - v[2])
            return false;
        if (item.rbRundenZwischen && (l < v[3] || l > ziel - v[4]))
            return false;
        return true;
    }
    if (w.IstZeitRennen()) {
        const qint64 s = w.VerstricheneMs() / 1000;
        const qint64 limit = w.ZeitLimitSek;
        if (item.rbZeitVonStart && s > v[5])
            return false;
        if (item.rbZeitVorZiel && s < limit - v[6])
            return false;
        if (item.rbZeitZwischen && (s < v[7] || s > limit - v[8]))
            return false;
        return true;
    }
    // With percent switched off and neither a lap nor a time target, there is nothing to measure
    // against.
    return false;
}
