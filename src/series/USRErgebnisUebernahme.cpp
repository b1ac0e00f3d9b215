/*
 * Matches the drivers in the slots with a race of the heat and carries their results over into it.
 * Each public function first has KopiereSlots take a snapshot and then works on that copy under
 * SerieLock, so one call never mixes two states of the slots and does not hold both locks itself.
 * GesetztesRennen considers only open races, so it must be asked before UebernehmeRennErgebnis
 * marks the race as driven.
 */
#include "series/USRErgebnisUebernahme.h"

#include "core/ULkData.h"
#include "series/URennList.h"
#include "series/USerieLock.h"

#include <QStringList>

#include <array>
#include <mutex>

namespace {

// One slot's values, detached from the kernel's records. The defaults describe an empty slot: no
// driver, no laps, place 0.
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
    QString Team;
    // Laps and time of the driver seated now, since the slot's last team driver change.
    qint32 StintRunden = 0;
    qint32 StintZeit = 0;
};

// Slots 1..8 as the race ended, taken under the kernel's lock in one go.
std::array<tSlotErgebnis, 9> KopiereSlots()
{
    // Index 0 stays unused so that slot numbers can serve as indexes. Without the kernel's data
    // every slot comes back empty, which callers treat as nobody seated.
    std::array<tSlotErgebnis, 9> e{};
    if (!RealTimeCriticalSection || !TimerData)
        return e;
    std::lock_guard lock(*RealTimeCriticalSection);
    for (int s = 1; s <= 8; ++s) {
        const tSlotData& sl = TimerData->Slot[s];
        tSlotErgebnis& r = e[size_t(s)];
        r.Fahrer = FahrerData[s].FahrerName;
        r.Team = FahrerData[s].Team;
        r.Fahrzeug = FahrzeugData[s].FahrzeugName;
        // Negative counters are taken as 0, so a slot at -1 laps is stored with none.
        r.Runden = qMax(0, sl.Runde);
        r.GesamtZeit = qMax(0, sl.GesamtZeit);
        r.Schnellste = qMax(0, sl.SchnellsteRunde);
        r.Tank = sl.TankStand1000;
        r.SlotId = sl.SlotID;
        // Counts from the last driver change: 57 laps with a change at lap 40 give the present
        // driver 17.
        r.StintRunden = r.Runden - sl.TeamRundenStart;
        r.StintZeit = sl.GesamtZeit - sl.TeamZeitStart;
    }
    // Reihenfolge lists the slot for each place; this turns it round, so Reihenfolge[1] = 4 gives
    // slot 4 place 1. A slot listed twice keeps its better place, one not listed keeps 0.
    for (int p = 1; p <= 8; ++p) {
        const int s = TimerData->Reihenfolge[p];
        if (s >= 1 && s <= 8 && e[size_t(s)].Platz == 0)
            e[size_t(s)].Platz = p;
    }
    return e;
}

bool KeinFahrer(const QString& name)
{
    const QString t = name.trimmed();
    return t.isEmpty() || t == QLatin1String("---");
}

// Whether the slots seat race `rennen`: every seated start's driver (or team) on the slot of
// its position, nobody else in a slot, and at least one driver. Caller holds SerieLock.
bool SitztRennen(const TRennList& d, qint32 rennen, const std::array<tSlotErgebnis, 9>& slotWerte)
{
    std::array<bool, 9> belegt{};
    bool einer = false;
    for (const auto& e : d.Starts) {
        const TRennSet& s = *e.Objekt;
        if (s.RennNummer != rennen || KeinFahrer(s.FahrerName) || d.IstWartenderStart(s))
            continue;
        if (s.SteckPlatz < 1 || s.SteckPlatz > 8)
            return false;
        const tSlotErgebnis& x = slotWerte[size_t(s.SteckPlatz)];
        // Either name will do, so the same check serves single and team heats without asking for
        // the mode.
        if (x.Fahrer != s.FahrerName && x.Team != s.FahrerName)
            return false;
        belegt[size_t(s.SteckPlatz)] = true;
        einer = true;
    }
    // The loop above only proves that the race's own drivers are there; a driver on a position the
    // race leaves free shows that another race is seated.
    for (int p = 1; p <= 8; ++p)
        if (!belegt[size_t(p)] && !KeinFahrer(slotWerte[size_t(p)].Fahrer))
            return false;
    return einer;
}

} // namespace

qint32 GesetztesRennen(const TRennList& d, qint32 bevorzugt, QString* grund)
{
    const auto slotWerte = KopiereSlots();
    TSerieSperre sperre(SerieLock());
    if (bevorzugt >= 1 && bevorzugt <= d.AnzahlRennen && !d.IstRennenGefahren(bevorzugt) &&
        SitztRennen(d, bevorzugt, slotWerte))
        return bevorzugt;
    for (qint32 r = 1; r <= d.AnzahlRennen; ++r)
        if (!d.IstRennenGefahren(r) && SitztRennen(d, r, slotWerte))
            return r;
    // `grund` is written only when no race fits; on success it keeps what it held.
    if (grund) {
        QStringList sitzen;
        for (int p = 1; p <= 8; ++p)
            if (!KeinFahrer(slotWerte[size_t(p)].Fahrer))
                sitzen << QStringLiteral("%1: %2").arg(p).arg(slotWerte[size_t(p)].Fahrer);
        *grund = sitzen.isEmpty()
                     ? QStringLiteral("Es sitzt kein Fahrer auf den Spuren.")
                     : QStringLiteral("Die Fahrer auf den Spuren (%1) gehören zu keinem offenen "
                                      "Rennen des Durchgangs.")
                           .arg(sitzen.join(QStringLiteral(", ")));
    }
    return 0;
}

TSerieResultat UebernehmeRennErgebnis(TRennList& d, qint32 rennen, qint32 laufendeNummer)
{
    const auto slotWerte = KopiereSlots();
    const bool team = GlobalData && GlobalData->SerieDaten.TeamRennen != 0;
    TSerieSperre sperre(SerieLock());
    // Comes first so that a refusal returns before any start has been changed.
    TSerieResultat r = d.SetzeRennenGefahren(rennen, true);
    if (!r.Ok())
        return r;
    // The driver seated at the end gets a record of his own stint, with laps and time since the
    // change instead of the team's totals.
    if (team)
        for (int s = 1; s <= qMin<int>(d.AnzahlSlots, 8); ++s)
            if (!slotWerte[size_t(s)].Fahrer.isEmpty())
                d.AddTeamFahrerSet(false, s, slotWerte[size_t(s)].Fahrzeug,
                                   slotWerte[size_t(s)].SlotId, slotWerte[size_t(s)].StintZeit,
                                   slotWerte[size_t(s)].Schnellste,
                                   slotWerte[size_t(s)].StintRunden, slotWerte[size_t(s)].Fahrer);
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
        // A slot without a car name leaves the start the car it already has.
        if (!x.Fahrzeug.isEmpty())
            s.FahrzeugName = x.Fahrzeug;
        s.Slot = d.SpurAufSteckplatz(s.SteckPlatz);
        s.Platz = x.Platz;
        if (team) {
            // The team's fastest lap of the race is any of its drivers', not only the last's.
            qint32 schnellste = -1;
            QString fz;
            d.SchnellsteTeamRunde(s.FahrerName, rennen, fz, schnellste,
                                  s.TeamFahrerMitSchnellsterRz);
            // The -1 set above means no lap was found; the fastest lap and car taken from the slot
            // then stand.
            if (schnellste > 0) {
                s.SchnellsteRunde = schnellste;
                if (!fz.isEmpty())
                    s.FahrzeugName = fz;
            }
        }
    }
    // Only one of the two evaluations runs here, and only the one for a single race can report an
    // error.
    if (d.RennDaten.NachJedemEinzelrennenPunkte)
        return d.WerteRennenAus(rennen);
    d.WerteDurchgangAus();
    return TSerieResultat();
}

// Laps are added to those already stored, so calling this twice for one run would count them
// twice.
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
        // 0 stands for no lap time: a first lap of 5100 replaces 0, a later 5300 leaves 5100 in
        // place, and a run without a timed lap changes nothing.
        if (x.Schnellste > 0 && (t->SchnellsteRunde <= 0 || t->SchnellsteRunde >= x.Schnellste))
            t->SchnellsteRunde = x.Schnellste;
    }
}
