/*
 * Turns a slot's completed lap time into broken records, a new fastest lap and a place among its
 * best laps, and sorts the slots into their running order. WerteRundeAus drives the lap part: the
 * record check first, then the slot's own fastest lap, then the steps that read it. Rundenzeit and
 * Runde must already be set, since the results are derived from and stored in the shared
 * TimerData. Whether a record sound was queued is handed on, so that one lap does not announce
 * itself twice. BerechnePositionen works independently of that chain.
 */
#include "devices/URealTimeRekorde.h"

#include "core/ULkData.h"
#include "devices/UAudioEreignisNummern.h"
#include "devices/URealTimeAusgaenge.h"
#include "devices/URealTimeUmgebung.h"
#include "devices/UScriptEventRing.h"

namespace {

bool FahrerZugeordnet(int slot)
{
    return !FahrerData[slot].FahrerName.isEmpty();
}

// Queues `event` when nothing was queued yet in this check and the event has audio items.
struct TRekordAudio
{
    int Slot;
    bool Gemeldet = false;

    void Melde(int event)
    {
        if (Gemeldet)
            return;
        TKernelUmgebung& u = KernelUmgebung();
        // An event without audio items leaves Gemeldet false, so the next beaten record still gets
        // its turn. The order of the Melde calls in PruefeRekorde is therefore the priority of the
        // sounds.
        if (!u.AudioEventHatItems(event, Slot))
            return;
        u.AudioEvent(event, Slot);
        Gemeldet = true;
    }
};

} // namespace

// The result tells only whether a sound was queued: a lap can beat records and still return false.
bool PruefeRekorde(int s)
{
    const tTimerData& tdc = *TimerData;
    tTimerData& td = *TimerData;
    tSlotData& sl = td.Slot[s];
    const qint32 rz = sl.Rundenzeit;
    // A lap at or below SecurityTime sets no record: with 3000, a lap of 3000 ms is rejected and
    // 3001 ms is checked. A SecurityTime of 0 switches this limit off.
    if (rz < 1 || (tdc.SecurityTime > 0 && rz <= tdc.SecurityTime))
        return false;

    const tFahrerData& fahrer = FahrerData[s];
    const tFahrzeugData& fahrzeug = FahrzeugData[s];
    tRundenrekord& r = sl.Rekorde;
    TRekordAudio audio{s};
    // The statistics helper writes the marked lap as a record row. The car's absolute record
    // alone sets no mark: such a lap beats the driver's record with that car as well.
    auto markiere = [&r, rz] {
        r.Speichern = 1;
        r.SpeicherZeit = rz;
    };

    // The record tests are independent, so one lap can replace several. They are strict, so an
    // equal time leaves the earlier holder. As rz is at least 1 here, a record not yet set has to
    // hold a large value; 0 could not be beaten.
    if (rz < td.Bahnrekord) {
        td.Bahnrekord = rz;
        td.BahnrekordDatum = KernelUmgebung().HeuteText();
        td.BahnrekordFahrer = fahrer.FahrerName;
        td.BahnrekordFahrzeug = fahrzeug.FahrzeugName;
        td.BahnrekordFahrerBild = fahrer.Bild;
        td.BahnrekordFahrzeugBild = fahrzeug.Bild;
        td.BahnrekordFahrerID = fahrer.FahrerID;
        markiere();
        AddScriptEvent(seBahnrekord, s, 0, 0);
        audio.Melde(auNeuerBahnrekord);
    }
    if (rz < r.PersRundenrekord) {
        r.PersRundenrekord = rz;
        r.PersRundenrekordDatum = KernelUmgebung().HeuteText();
        markiere();
        PulseAusgangsFunktion(afNeuerRundenrekord, s);
        audio.Melde(auPersRundenrekord);
        AddScriptEvent(seRundenrekord, s, 0, 0);
    }
    if (rz < r.FahrzeugRekordAbsolut) {
        r.FahrzeugRekordAbsolut = rz;
        r.FahrzeugRekordAbsolutFahrer = fahrer.FahrerName;
        audio.Melde(auFahrzeugRekordAbsolut);
    }
    if (rz < r.PersRundenrekordFz) {
        r.PersRundenrekordFz = rz;
        r.PersRundenrekordFzDatum = KernelUmgebung().HeuteText();
        markiere();
        audio.Melde(auPersRundenrekordFz);
    }
    if (td.CourseTyp == 0) {
        if (rz < r.Slotrekord) {
            r.Slotrekord = rz;
            r.SlotrekordFahrer = fahrer.FahrerName;
            r.SlotrekordFahrzeug = fahrzeug.FahrzeugName;
            r.SlotrekordFahrerBild = fahrer.Bild;
            r.SlotrekordFahrzeugBild = fahrzeug.Bild;
            r.SlotrekordDatum = KernelUmgebung().HeuteText();
            markiere();
            AddScriptEvent(seSlotrekord, s, 0, 0);
            audio.Melde(auSlotrekord);
        }
        if (rz < r.PersSlotrekord) {
            r.PersSlotrekord = rz;
            r.PersSlotrekordDatum = KernelUmgebung().HeuteText();
            markiere();
            audio.Melde(auPersSlotrekord);
        }
        if (rz < r.PersSlotrekordFz) {
            r.PersSlotrekordFz = rz;
            r.PersSlotrekordFzDatum = KernelUmgebung().HeuteText();
            markiere();
            audio.Melde(auPersSlotrekordFz);
        }
    }
    return audio.Gemeldet;
}

// Expects the slot's SchnellsteRunde to hold the new time already, because both the holder and the
// sound are worked out from it.
void PruefeSchnellsteRunde(int s, bool gemeldet)
{
    tTimerData& td = *TimerData;
    const int n = AnzahlSlots();

    qint32 beste = MaxInt;
    for (int i = 1; i <= n; ++i) {
        const qint32 sr = td.Slot[i].SchnellsteRunde;
        // Slots without a driver or without a positive time cannot hold the fastest lap. If none
        // qualifies, beste stays MaxInt and the holder becomes 0.
        if (FahrerZugeordnet(i) && sr > 0 && sr < beste)
            beste = sr;
    }
    int halter = 0;
    if (beste != MaxInt) {
        const int bisher = td.SchnellsteRundeSlot;
        if (bisher >= 1 && bisher <= n && FahrerZugeordnet(bisher) &&
            td.Slot[bisher].SchnellsteRunde == beste) {
            halter = bisher; // on equal times the earlier holder keeps it
        } else {
            // The former holder no longer has the best time, so the lowest slot number with that
            // time takes over.
            for (int i = 1; i <= n && halter == 0; ++i)
                if (FahrerZugeordnet(i) && td.Slot[i].SchnellsteRunde == beste)
                    halter = i;
        }
    }
    td.SchnellsteRundeSlot = halter;

    const qint32 eigene = td.Slot[s].SchnellsteRunde;
    bool andereMitZeit = false;
    // Only a strictly faster slot clears this. A slot that equals the best time still gets the
    // sound, even though the earlier holder stays in SchnellsteRundeSlot.
    bool schnellste = true;
    for (int i = 1; i <= n; ++i) {
        const qint32 sr = td.Slot[i].SchnellsteRunde;
        if (i == s || !FahrerZugeordnet(i) || sr <= 0)
            continue;
        // Without another slot that has a time there is nobody to beat, and the lap is announced
        // only as the slot's own best.
        andereMitZeit = true;
        if (sr < eigene)
            schnellste = false;
    }
    TKernelUmgebung& u = KernelUmgebung();
    if (schnellste && andereMitZeit && !gemeldet &&
        u.AudioEventHatItems(auSchnellsteRundeVonAllen, s)) {
        u.AudioEvent(auSchnellsteRundeVonAllen, s);
        gemeldet = true;
    }
    // Reached with gemeldet false also when the sound for the fastest of all has no items, so the
    // plain one replaces it.
    if (!gemeldet)
        u.AudioEvent(auNeueSchnellsteRunde, s);
}

// Slots without a driver count here too, unlike in PruefeSchnellsteRunde. Fastest laps of 8000 and
// 8250 and a slot without one give 0, 250 and MaxInt.
void BerechneDiffBesteRunde()
{
    tTimerData& td = *TimerData;
    if (!td.RundenDifferenzenAktiv)
        return;
    const int n = AnzahlSlots();
    qint32 beste = MaxInt;
    for (int i = 1; i <= n; ++i) {
        const qint32 sr = td.Slot[i].SchnellsteRunde;
        if (sr >= 0 && sr < beste)
            beste = sr;
    }
    for (int i = 1; i <= n; ++i) {
        tSlotData& sl = td.Slot[i];
        sl.DiffBesteRunde = (beste == MaxInt || sl.SchnellsteRunde < 0)
                                ? MaxInt
                                : BegrenzeInt32(qint64(sl.SchnellsteRunde) - beste);
    }
}

void TrageBesteRundeEin(int s)
{
    tSlotData& sl = TimerData->Slot[s];
    int platz = 0;
    for (int n = 1; n <= 20; ++n) {
        // The list is kept ascending with free places at the end, so the first match is the right
        // place. An equal time goes behind the older one: 8200 entered into 8000, 8200, 8500 takes
        // place 3.
        if (sl.BesteRunden[n] == KeineZeit || sl.BesteRunden[n] > sl.Rundenzeit) {
            platz = n;
            break;
        }
    }
    // The list is full and the lap is not faster than any entry.
    if (platz == 0)
        return;
    // Shifts from the back so that no entry is overwritten before it has moved; the one at place
    // 20 drops out.
    for (int n = 20; n > platz; --n) {
        sl.BesteRunden[n] = sl.BesteRunden[n - 1];
        sl.BesteRundenNr[n] = sl.BesteRundenNr[n - 1];
    }
    sl.BesteRunden[platz] = sl.Rundenzeit;
    sl.BesteRundenNr[platz] = sl.Runde;
}

void WerteRundeAus(int s)
{
    tSlotData& sl = TimerData->Slot[s];
    // Runs first because its result decides whether PruefeSchnellsteRunde may still queue a sound.
    const bool gemeldet = PruefeRekorde(s);
    // Taken before SchnellsteRunde is replaced, so an improvement shows as negative: 7900 after a
    // best of 8000 gives -100. After the update it would be 0.
    sl.DiffSchnellsteRunde = BegrenzeInt32(qint64(sl.Rundenzeit) - sl.SchnellsteRunde);
    const bool erste = sl.SchnellsteRunde == KeineZeit;
    if (erste || sl.Rundenzeit < sl.SchnellsteRunde) {
        // On the first lap the subtraction used the KeineZeit marker, so its result is discarded.
        if (erste)
            sl.DiffSchnellsteRunde = 0;
        sl.SchnellsteRunde = sl.Rundenzeit;
        sl.SchnellsteRundeRd = sl.Runde;
        PulseAusgangsFunktion(afSchnellsteRunde, s);
        if (!erste)
            AddScriptEvent(seSchnellsteRunde, s, 0, 0);
        PruefeSchnellsteRunde(s, gemeldet);
    }
    // Has to follow the update above, since a new best of this slot can change the difference of
    // each slot.
    BerechneDiffBesteRunde();
    TrageBesteRundeEin(s);
}

// The index must be 1 to 7, because the following entry is swapped too.
void TauscheReihenfolge(int index)
{
    LkArray<qint16, 1, 8>& r = TimerData->Reihenfolge;
    const qint16 t = r[index];
    r[index] = r[index + 1];
    r[index + 1] = t;
}

void BerechnePositionen()
{
    tTimerData& td = *TimerData;
    const int n = AnzahlSlots();
    // Each call starts again from slot order, which is what gives equal keys to the lower slot
    // number. Slots above AnzahlSlots() are not sorted and keep their own number as position.
    for (int i = 1; i <= 8; ++i)
        td.Reihenfolge[i] = qint16(i);

    // The keys are read once, before any swap.
    qint32 runde[9], station[9];
    qint64 zeit[9], stationsZeit[9];
    const bool rennen = td.RennStatus == 2;
    for (int i = 1; i <= n; ++i) {
        const tSlotData& sl = td.Slot[i];
        if (rennen) {
            runde[i] = sl.Runde;
            station[i] = sl.LetzteStation;
            // Read as unsigned, a negative total becomes very large (-1 turns into 4294967295) and
            // sorts behind real times.
            zeit[i] = qint64(quint32(sl.GesamtZeit));
            // Total up to the last lap plus the time to the station. At the same station in the
            // same lap, 40000 + 3000 = 43000 falls behind 41000 + 1800 = 42800.
            stationsZeit[i] = station[i] >= 1 && station[i] <= 8
                                  ? zeit[i] + qint64(sl.Zwischenzeit[station[i]])
                                  : zeit[i];
        } else {
            zeit[i] = sl.SchnellsteRunde < 0 ? qint64(MaxInt) : qint64(sl.SchnellsteRunde);
        }
    }
    // True when slot d must be ahead of slot c.
    auto vorne = [&](int c, int d) {
        // The tests must stay strict: if equal keys returned true, neighbours would be swapped and
        // the slot order of ties lost.
        if (!rennen)
            return zeit[c] > zeit[d];
        if (runde[c] != runde[d])
            return runde[c] < runde[d];
        if (station[c] != station[d])
            return station[c] < station[d];
        if (station[c] >= 1)
            return stationsZeit[d] < stationsZeit[c];
        return zeit[c] > zeit[d];
    };
    // Pass k moves the rearmost remaining slot to its final place, so each pass can stop one pair
    // earlier.
    for (int k = 1; k <= n - 1; ++k)
        for (int p = 1; p <= n - k; ++p)
            if (vorne(td.Reihenfolge[p], td.Reihenfolge[p + 1]))
                TauscheReihenfolge(p);

    for (int i = 1; i <= 8; ++i) {
        const int s = td.Reihenfolge[i];
        if (s >= 1 && s <= 8)
            td.Slot[s].Position = i;
    }
}
