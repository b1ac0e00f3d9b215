/*
 * Measures intermediate times, sector times and top speeds of a slot and enters them into its own
 * bests and the record tables in TimerData. A station pass yields the time since the start of the
 * lap, and the sector is its difference to the station before, so the passed flags must be cleared
 * between laps. A top speed needs two calls: the start stores the pass time, the stop uses it up
 * and checks the records. The Loesche functions reset this state in three depths, and
 * LetzteStation also feeds the running order.
 */
#include "devices/URealTimeStationen.h"

#include "core/ULkData.h"
#include "devices/UAudioEreignisNummern.h"
#include "devices/URealTimeUmgebung.h"
#include "devices/UScriptEventRing.h"

namespace {

// Enters the slot's sector time into a track table when it beats the entry (0 or MaxInt =
// none yet).
bool TrageSektorEin(tSektorRekord& eintrag, int slot, qint32 zeit)
{
    // An equal time keeps the earlier holder.
    if (IstZeit(eintrag.Zeit) && zeit >= eintrag.Zeit)
        return false;
    eintrag.Zeit = zeit;
    eintrag.Fahrer = FahrerData[slot].FahrerName;
    eintrag.Fahrzeug = FahrzeugData[slot].FahrzeugName;
    return true;
}

// A top-speed table entry takes the measurement when it holds none (-1) or a lower speed.
bool TrageTopSpeedEin(tTopSpeedRekord& eintrag, int slot, double geschw, qint32 messzeit)
{
    if (eintrag.Geschw != -1.0 && eintrag.Geschw >= geschw)
        return false;
    eintrag.Geschw = geschw;
    eintrag.Messzeit = messzeit;
    eintrag.Fahrer = FahrerData[slot].FahrerName;
    eintrag.Fahrzeug = FahrzeugData[slot].FahrzeugName;
    return true;
}

double Massstab(int slot)
{
    // The car's own scale goes first; a value below 1 means none is set, and the general Relation
    // applies.
    const qint32 massstab = FahrzeugData[slot].Massstab;
    return massstab >= 1 ? massstab : TimerData->Relation;
}

} // namespace

// With sz below 1 the pass lies within the running lap. Otherwise it has completed the lap, and
// Rundenzeit must already be set.
void RT_ZwischenzeitMessung(int slot, qint32 n, qint32 sz)
{
    if (!KernelImBereich("RT_ZwischenzeitMessung", "Slot", slot, 1, 8) ||
        !KernelImBereich("RT_ZwischenzeitMessung", "Station", n, 1, 8))
        return;
    tTimerData& td = *TimerData;
    tSlotData& sl = td.Slot[slot];
    if (KernelLogAktiv(klEvents))
        KernelLogZeile(klEvents, "RT_ZwischenzeitMessung (Slot=%d)", slot);
    // Also set when no valid time results; the next station reads it to see whether its sector has
    // a start in this lap.
    sl.StationGefahren[n] = 1;
    KernelUmgebung().AudioEvent(auSektor, slot);

    if (sz < 1) {
        // A pass not later than the last start/finish pass cannot give a duration.
        sl.Zwischenzeit[n] = sl.Sensorzeit <= sl.LetzteDurchfahrt
                                 ? KeineZeit
                                 : BegrenzeInt32(qint64(sl.Sensorzeit) - sl.LetzteDurchfahrt);
        sl.LetzteStation = qint16(n);
        sl.ZwischenzeitRunde[n] = sl.Zwischenzeit[n];
    } else {
        // The pass has just completed the lap.
        sl.Zwischenzeit[n] = sl.Rundenzeit;
        // The new lap has no station behind it yet, so BerechnePositionen compares the slot by its
        // total time alone.
        sl.LetzteStation = 0;
    }

    qint32& sektor = sl.Sektorzeit[n];
    if (n == 1) {
        sektor = sl.Zwischenzeit[1];
    } else {
        // The sector starts at the previous station of this lap; without one it has no time
        // (an intermediate time of an earlier lap would give a wrong sector).
        const qint32 vorher = sl.Zwischenzeit[n - 1];
        const qint64 d = qint64(sl.Zwischenzeit[n]) - vorher;
        // With station 1 at 3000 and station 2 at 5200, sector 2 is 2200. If station 1 was missed,
        // its old 3000 is ignored because its flag is not set.
        sektor = sl.StationGefahren[n - 1] && vorher >= 1 && d >= 1 ? qint32(d) : KeineZeit;
    }
    // A sector without a time must not enter the bests, the average or the tables.
    if (sektor <= 0)
        return;

    const qint32 zeit = sektor;
    if (sl.BesteSektorzeit[n] == 0 || sl.BesteSektorzeit[n] > zeit) {
        sl.BesteSektorzeit[n] = zeit;
        // During the lap Runde still counts only finished laps, so after 4 of them the sector
        // belongs to lap 5. On completion Runde already includes it.
        sl.BesteSektorRunde[n] = sz < 1 ? sl.Runde + 1 : sl.Runde;
    }
    // Raised before the division below, so the divisor is at least 1. The average drops fractions:
    // 2200 and 2301 give 2250.
    sl.SektorAnzahl[n] += 1;
    sl.SektorSumme[n] = BegrenzeInt32(qint64(sl.SektorSumme[n]) + zeit);
    sl.SektorSchnitt[n] = sl.SektorSumme[n] / sl.SektorAnzahl[n];

    // The two tables are judged separately, and only a new entry in SektorBestzeiten sets
    // Speichern.
    TrageSektorEin(td.SektorRekorde[n], slot, zeit);
    if (TrageSektorEin(td.SektorBestzeiten[n], slot, zeit))
        td.SektorBestzeiten[n].Speichern = 1;
}

void TopspeedMessungStart(int slot, qint32 k)
{
    if (!KernelImBereich("TopspeedMessungStart", "Slot", slot, 1, 8) ||
        !KernelImBereich("TopspeedMessungStart", "Station", k, 1, 4))
        return;
    tSlotData& sl = TimerData->Slot[slot];
    // A second start without a stop in between restarts the measurement.
    sl.TopSpeed[k].StartZeit = sl.Sensorzeit;
    AddScriptEvent(seToppSpeedStart, slot, k, 0);
    KernelUmgebung().AudioEvent(auTopSpeedStart, slot);
}

void RT_TopspeedMessungStopp(int slot, qint32 k, qint32 strecke)
{
    if (!KernelImBereich("RT_TopspeedMessungStopp", "Slot", slot, 1, 8) ||
        !KernelImBereich("RT_TopspeedMessungStopp", "Station", k, 1, 4))
        return;
    if (KernelLogAktiv(klEvents))
        KernelLogZeile(klEvents, "RT_TopspeedMessungStopp (Slot=%d)", slot);
    tSlotData& sl = TimerData->Slot[slot];
    tTopSpeedMessung& m = sl.TopSpeed[k];
    // With a negative Runde nothing is evaluated and StartZeit is kept, but the script event below
    // is still sent.
    if (sl.Runde >= 0) {
        // No start was recorded, and -1 marks the measurement as invalid so that no older speed
        // remains.
        if (m.StartZeit < 1) {
            m.Geschw = -1.0;
            m.GeschwMs = -1.0;
        } else {
            m.Messzeit = BegrenzeInt32(qint64(sl.Sensorzeit) - m.StartZeit);
            m.StreckeTopSpeed = strecke;
            // 500 mm in 250 ms at scale 32 gives 500 * 3.6 * 32 / 250 = 230.4 km/h, or 64 m/s. A
            // duration of 0 would divide by zero and is stored as speed 0 without a record check.
            if (m.Messzeit > 0) {
                // mm per ms is m/s; x 3.6 km/h; times the scale at model size.
                m.Geschw = double(strecke) * 3.6 * Massstab(slot) / double(m.Messzeit);
                // Reads Geschw and Messzeit from the measurement, so both must be stored before
                // this call.
                PruefeTopSpeedRekorde(slot, k);
            } else {
                m.Geschw = 0.0;
            }
            m.GeschwMs = m.Geschw / 3.6;
            // Uses up the start, so a further stop without a new start counts as invalid.
            m.StartZeit = 0;
        }
        if (m.Geschw > 0.0 && m.Geschw > m.BestGeschw) {
            m.BestGeschw = m.Geschw;
            m.BestGeschwMs = m.BestGeschw / 3.6;
        }
    }
    AddScriptEvent(seToppSpeedStopp, slot, k, 0);
}

void PruefeTopSpeedRekorde(int slot, qint32 k)
{
    if (!KernelImBereich("PruefeTopSpeedRekorde", "Slot", slot, 1, 8) ||
        !KernelImBereich("PruefeTopSpeedRekorde", "Station", k, 1, 4))
        return;
    tTimerData& td = *TimerData;
    tSlotData& sl = td.Slot[slot];
    const tTopSpeedMessung& m = sl.TopSpeed[k];
    TKernelUmgebung& umgebung = KernelUmgebung();
    tTopSpeedRekord* tabellen[] = {&td.TopSpeedRekorde[k], &sl.TopSpeedPersRekorde[k],
                                   &sl.TopSpeedPersFzRekorde[k]};
    const int sounds[] = {auTopSpeedAbsolut, auTopSpeedPersoenlich, auTopSpeedPersoenlichFz};
    bool gemeldet = false;
    // Each table is tested even after a sound was queued; the order only decides which sound wins.
    // If several are beaten, TopSpeedNeu keeps the copy from the last.
    for (int i = 0; i < 3; ++i) {
        if (!TrageTopSpeedEin(*tabellen[i], slot, m.Geschw, m.Messzeit))
            continue;
        td.TopSpeedNeu[k] = *tabellen[i];
        td.TopSpeedNeu[k].Speichern = 1;
        if (!gemeldet && umgebung.AudioEventHatItems(sounds[i], slot)) {
            umgebung.AudioEvent(sounds[i], slot);
            gemeldet = true;
        }
    }
}

// Without this, a station passed in an earlier lap would still count as the start of a sector.
void LoescheStationFlags(int slot)
{
    TimerData->Slot[slot].StationGefahren.Fuelle(0);
}

// Keeps Zwischenzeit and the passed flags; only the current lap's view is emptied.
void LoescheRundenZwischenzeiten(int slot)
{
    tSlotData& s = TimerData->Slot[slot];
    s.ZwischenzeitRunde.Fuelle(0);
    s.LetzteStation = 0;
}

void LoescheZwischenzeiten(int slot)
{
    LoescheStationFlags(slot);
    LoescheRundenZwischenzeiten(slot);
    tSlotData& s = TimerData->Slot[slot];
    s.Zwischenzeit.Fuelle(KeineZeit);
    s.Sektorzeit.Fuelle(KeineZeit);
    // Uses 0 and not KeineZeit, because RT_ZwischenzeitMessung recognises a missing best sector by
    // 0.
    s.BesteSektorzeit.Fuelle(0);
    s.BesteSektorRunde.Fuelle(-1);
}
