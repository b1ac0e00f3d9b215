#include "series/USRErgebnisUebernahme.h"

#include "core/ULkData.h"
#include "series/URennList.h"
#include "series/USerieLock.h"

#include <array>
#include <mutex>

namespace {

struct tSlotErgebnis
{
    QString Fahrer;
    QString Fahrzeug;
    qint32 Runden = 0;
    qint32 GesamtZeit = 0;
    qint32 Schnellste = 0;
    qint32 Tank = 0;
    qint32 Platz = 0;
    qint32 SlotId = 0;
};

// Slots 1..8 as the race ended, taken under the kernel's lock in one go.
std::array<tSlotErgebnis, 9> KopiereSlots()
{
    std::array<tSlotErgebnis, 9> e{};
    if (!RealTimeCriticalSection || !TimerData)
        return e;
    std::lock_guard lock(*RealTimeCriticalSection);
    for (int s = 1; s <= 8; ++s) {
        const tSlotData& sl = TimerData->Slot[s];
        tSlotErgebnis& r = e[size_t(s)];
        r.Fahrer = FahrerData[s].FahrerName;
        r.Fahrzeug = FahrzeugData[s].FahrzeugName;
        r.Runden = qMax(0, sl.Runde);
        r.GesamtZeit = qMax(0, sl.GesamtZeit);
        r.Schnellste = qMax(0, sl.SchnellsteRunde);
        r.Tank = sl.TankStand1000;
        r.SlotId = sl.SlotID;
    }
    for (int p = 1; p <= 8; ++p) {
        const int s = TimerData->Reihenfolge[p];
        if (s >= 1 && s <= 8 && e[size_t(s)].Platz == 0)
            e[size_t(s)].Platz = p;
    }
    return e;
}

} // namespace

TSerieResultat UebernehmeRennErgebnis(TRennList& d, qint32 rennen, qint32 laufendeNummer)
{
    const auto slotWerte = KopiereSlots();
    const bool team = GlobalData && GlobalData->SerieDaten.TeamRennen != 0;
    TSerieSperre sperre(SerieLock());
    TSerieResultat r = d.SetzeRennenGefahren(rennen, true);
    if (!r.Ok())
        return r;
    if (team)
        for (int s = 1; s <= qMin<int>(d.AnzahlSlots, 8); ++s)
            if (!slotWerte[size_t(s)].Fahrer.isEmpty())
                d.AddTeamFahrerSet(false, s, slotWerte[size_t(s)].Fahrzeug,
                                   slotWerte[size_t(s)].SlotId, slotWerte[size_t(s)].GesamtZeit,
                                   slotWerte[size_t(s)].Schnellste, slotWerte[size_t(s)].Runden,
                                   slotWerte[size_t(s)].Fahrer);
    for (const auto& e : d.Starts) {
        TRennSet& s = *e.Objekt;
        // A waiting start was not raced: the slot's result is another start's.
        if (s.RennNummer != rennen || s.SteckPlatz < 1 || s.SteckPlatz > 8 ||
            d.IstWartenderStart(s))
            continue;
        const tSlotErgebnis& x = slotWerte[size_t(s.SteckPlatz)];
        s.RennNummerAktuell = laufendeNummer;
        s.Runden = x.Runden;
        s.TeilStrecke = 0;
        // A time heat ranks equal laps by the time needed for them.
        s.Restzeit = x.Runden > 0 ? x.GesamtZeit : 0;
        s.Gesamtzeit = x.GesamtZeit;
        s.SchnellsteRunde = x.Schnellste;
        s.TankStand = x.Tank;
        if (!x.Fahrzeug.isEmpty())
            s.FahrzeugName = x.Fahrzeug;
        s.Slot = d.AktiveSlots[s.SteckPlatz] > 0 ? d.AktiveSlots[s.SteckPlatz] : s.SteckPlatz;
        s.Platz = x.Platz;
        if (team) {
            qint32 schnellste = -1;
            QString fz;
            d.SchnellsteTeamRunde(s.FahrerName, rennen, fz, schnellste,
                                  s.TeamFahrerMitSchnellsterRz);
        }
    }
    if (d.RennDaten.NachJedemEinzelrennenPunkte)
        return d.WerteRennenAus(rennen);
    d.WerteDurchgangAus();
    return TSerieResultat();
}

void UebernehmeTrainingErgebnis(TRennList& d)
{
    const auto slotWerte = KopiereSlots();
    TSerieSperre sperre(SerieLock());
    for (int s = 1; s <= 8; ++s) {
        const tSlotErgebnis& x = slotWerte[size_t(s)];
        if (x.Fahrer.isEmpty() || x.Runden <= 0)
            continue;
        TTrainingSet* t = d.HoleTrainingSet(x.Fahrer);
        if (!t)
            continue;
        t->Runden += x.Runden;
        if (x.Schnellste > 0 && (t->SchnellsteRunde <= 0 || t->SchnellsteRunde >= x.Schnellste))
            t->SchnellsteRunde = x.Schnellste;
    }
}
