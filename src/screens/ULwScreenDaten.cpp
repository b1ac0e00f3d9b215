/*
 * Holds the snapshot that screens draw from and answers questions about it: which slot an element
 * number means, whether a slot is used, whom the penalty menu lists. Refreshes and printouts both
 * copy the kernel's data through KopiereInScreenDaten; the shared snapshot keeps the display order
 * it was given, a printout derives its own. The lookups see only what the last copy brought, so a
 * refresh has to come first. The lane-change list comes from an installed reader or from the
 * snapshot's value sources.
 */
#include "screens/ULwScreenDaten.h"

namespace {

LkArray<qint16, 1, 8> Grundreihenfolge()
{
    LkArray<qint16, 1, 8> r;
    for (int i = 1; i <= 8; ++i)
        r[i] = qint16(i);
    return r;
}

// A function static, so the setter and LeseSpurwechselListe share one reader, which is empty until
// set.
TSpurwechselListeLeser& SpurwechselLeser()
{
    static TSpurwechselListeLeser leser;
    return leser;
}

} // namespace

TLwScreenDaten::TLwScreenDaten() : Anzeigereihenfolge(Grundreihenfolge()) {}

bool TLwScreenDaten::SlotInBenutzung(int slot) const
{
    if (slot < 1 || slot > 8)
        return false;
    return Renn.Fahrer[slot].InBenutzung || Renn.Fahrzeug[slot].InBenutzung;
}

TLwWertKontext TLwScreenDaten::Kontext(const QString& subScreenName,
                                       const std::vector<TLwSpurwechselEintrag>* spurwechsel) const
{
    TLwWertKontext k;
    // Renn, Ausgabe and the lane-change list go in as pointers, so the context must not outlive
    // this snapshot or that vector.
    k.Renn = &Renn;
    k.Ausgabe = &Ausgabe;
    k.RennbahnName = RennbahnName;
    k.RennbahnFullName = RennbahnFullName;
    k.SerienRennen = SerienRennen;
    k.SpurwechselRennen = SpurwechselRennen;
    k.Spurwechsel = spurwechsel;
    k.Quellen = Quellen;
    k.SubScreenName = subScreenName;
    return k;
}

TLwScreenDaten& ScreenDaten()
{
    // Built on first use on the main thread; no static initialisation order to keep.
    static TLwScreenDaten daten;
    return daten;
}

void ErneuereScreenDaten(const LkArray<qint16, 1, 8>& anzeigereihenfolge,
                         qint32 schnellsteRundeSlot)
{
    TLwScreenDaten& d = ScreenDaten();
    d.Anzeigereihenfolge = anzeigereihenfolge;
    d.SchnellsteRundeSlot = schnellsteRundeSlot;
    ErneuereScreenDaten();
}

namespace {

void KopiereInScreenDaten(TLwScreenDaten& d)
{
    // While a kernel object does not exist, its part of the snapshot keeps the previous values.
    if (TimerData && RealTimeCriticalSection && FahrerData && FahrzeugData)
        KopiereRennDaten(d.Renn); // the one lock of the refresh
    if (SingleAusgabe)
        d.Ausgabe = *SingleAusgabe;
    if (GlobalData) {
        d.RennbahnName = GlobalData->Rennbahn.RennbahnName;
        d.RennbahnFullName = GlobalData->Rennbahn.FullName;
        d.SerienRennen = GlobalData->SerieDaten.SerieAktiv != 0;
        // A series race rules out the single-race flag, so SerienRennen has to be set first.
        d.SpurwechselRennen = !d.SerienRennen && GlobalData->Session.cbSpurwechselEinfachesRennen;
    }
}

} // namespace

void ErneuereScreenDaten()
{
    KopiereInScreenDaten(ScreenDaten());
}

void FuelleDruckDaten(TLwScreenDaten& daten)
{
    KopiereInScreenDaten(daten);
    daten.Quellen = ScreenDaten().Quellen;
    const tTimerWerte& t = daten.Renn.Timer;
    for (int p = 1; p <= 8; ++p) {
        const int slot = t.Reihenfolge[p];
        // A place without a valid slot falls back to its own number: Reihenfolge[3] = 0 puts slot
        // 3 in place 3.
        daten.Anzeigereihenfolge[p] = qint16(slot >= 1 && slot <= 8 ? slot : p);
    }
    daten.SchnellsteRundeSlot = 0;
    qint32 beste = 0;
    for (int s = 1; s <= t.CountOfSlots && s <= 8; ++s) {
        const tSlotData& d = t.Slot[s];
        // Slots without a lap or with an unset time (zero, negative or MaxInt) stay out of the
        // search.
        if (d.Runde <= 0 || d.SchnellsteRunde <= 0 || d.SchnellsteRunde == MaxInt)
            continue;
        // Strictly smaller, so with 8000 in slots 2 and 5 the lower slot 2 stays.
        if (daten.SchnellsteRundeSlot == 0 || d.SchnellsteRunde < beste) {
            daten.SchnellsteRundeSlot = s;
            beste = d.SchnellsteRunde;
        }
    }
}

bool ErmittleSlot(const TLwScreenDaten& daten, const TLwSlotRegeln& regeln, int& nummer, int sort)
{
    if (nummer == 0)
        return false;
    if (nummer > 0) {
        const int art = daten.RennStatus();
        const bool position = ((art == 1 || art == 2) && !regeln.SlotsFix) ||
                              (art == 0 && regeln.SortTraining) || sort == 1;
        // The bound is tested before the array access; with slot 5 in place 3, nummer 3 becomes 5.
        if (position && nummer <= 8 && daten.Anzeigereihenfolge[nummer] > 0)
            nummer = daten.Anzeigereihenfolge[nummer];
        // nummer keeps the translated slot even when the result is false, so a caller can still
        // use the number of an unassigned slot.
        return daten.SlotInBenutzung(nummer);
    }
    switch (nummer) {
    case -3:
        for (int slot = 1; slot <= 8; ++slot) {
            const QString& name = daten.Renn.Fahrer[slot].FahrerName;
            if (!name.isEmpty() && name != QLatin1String(" ")) {
                nummer = slot;
                return true;
            }
        }
        return false;
    case -2:
        nummer = regeln.SkriptSlot > 0 ? regeln.SkriptSlot : 1;
        return true;
    case -1:
        if (daten.SchnellsteRundeSlot < 1 || daten.SchnellsteRundeSlot > 8)
            return false;
        nummer = daten.SchnellsteRundeSlot;
        return true;
    default:
        return false;
    }
}

bool StrafMenueAktiv(const TLwScreenDaten& daten)
{
    const tTimerWerte& t = daten.Renn.Timer;
    return t.RennStatus == 2 && t.RealTimeStatus != 4 && t.RealTimeStatus != 9;
}

std::vector<TLwStrafEintrag> StrafMenueEintraege(const TLwScreenDaten& daten)
{
    std::vector<TLwStrafEintrag> eintraege;
    for (int slot = 1; slot <= 8; ++slot) {
        const tFahrerData& f = daten.Renn.Fahrer[slot];
        if (f.FahrerName.isEmpty() || f.FahrerName == QLatin1String(" ") || f.NichtDabei)
            continue;
        eintraege.push_back({f.FahrerName, f.FahrerID});
    }
    return eintraege;
}

void SetzeSpurwechselListeLeser(TSpurwechselListeLeser leser)
{
    // Passing an empty function brings the snapshot's sources back into use.
    SpurwechselLeser() = std::move(leser);
}

bool LeseSpurwechselListe(std::vector<TLwSpurwechselEintrag>& liste)
{
    liste.clear();
    const TSpurwechselListeLeser& leser = SpurwechselLeser();
    // An installed reader decides alone: when it returns false, the snapshot's sources are not
    // asked.
    if (leser)
        return leser(liste);
    const TLwWertQuellen* quellen = ScreenDaten().Quellen;
    return quellen && quellen->SpurwechselListe(liste);
}
