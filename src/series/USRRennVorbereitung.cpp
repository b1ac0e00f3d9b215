/*
 * Works out what each seated driver's slot begins the next race with (fuel, laps so far, position
 * to resume from, last-lap rule) and names the drivers of the race after it. BereiteRennenVor
 * gathers everything from the heat under SerieLock, with BereiteSlotVor deciding per start,
 * releases that lock and only then writes to the timer records under the kernel's lock. Slots
 * without a seated start in the race are not written.
 */
#include "series/USRRennVorbereitung.h"

#include "core/ULkData.h"
#include "series/URennList.h"
#include "series/USerieLock.h"

#include <mutex>
#include <vector>

namespace {

// What one slot gets; collected first so that the kernel's lock is held for the writes only.
struct tSlotVorbereitung
{
    qint32 Slot = 0;
    // While this or RundenSetzen is false, the slot keeps its own fuel or lap value; the remaining
    // fields need no such switch.
    bool TankSetzen = false;
    qint32 Tank = 0;
    bool RundenSetzen = false;
    qint32 Runden = -1;
    quint8 Fortsetzen = 0;
    qint32 Position = 0;
    quint8 StartAktiv = 0;
    quint8 LetzteRunde = 0;
};

// `startNichtStartZiel` is set only in partial-distance heats. It comes from the heat's rules, not
// from the start, so every call for one race gives the same value.
tSlotVorbereitung BereiteSlotVor(const TRennList& d, const TRennSet& start, bool anwenden,
                                 TVorbereitungsArt art, bool& startNichtStartZiel)
{
    const tRennDaten& regeln = d.RennDaten;
    // TankEinzelRennenSet100 rules out carrying fuel over, except in EasyModus.
    const bool tankErlaubt = art == TVorbereitungsArt::EasyModus || !regeln.TankEinzelRennenSet100;
    tSlotVorbereitung v;
    v.Slot = start.SteckPlatz;
    qint32 runden = 0, tank = 0, rest = 0, teil = 0;
    d.LetzterStartFahrer(start.FahrerName, runden, tank, rest, teil);
    const bool ersterLauf = d.NochKeinStartGefahren(start.FahrerName);

    // A driver's first run has no earlier race to take fuel from, so the qualifying record
    // supplies it; without such a record the slot's fuel is left alone.
    auto qualiTank = [&] {
        qint32 zeit = 0, qTank = 0;
        if (anwenden && d.QualiZeitVonFahrer(start.FahrerName, zeit, qTank)) {
            v.TankSetzen = true;
            v.Tank = qTank;
        }
    };

    if (regeln.rbRennenTeilStrecke) {
        const tTeilStreckeAuswertung& t = regeln.TeilStreckeAuswertung;
        if (ersterLauf) {
            if (tankErlaubt)
                qualiTank();
        } else {
            if (anwenden && tankErlaubt) {
                v.TankSetzen = true;
                v.Tank = tank;
            }
            // Resuming does not depend on `anwenden`, only the fuel does. With `teil` 37 and
            // cbRennStartStartZiel off, the slot gets Fortsetzen 1, Position 37 and StartAktiv 1;
            // with it on, both flags end at 0 while Position stays 37.
            v.Fortsetzen = 1;
            v.Position = qBound(0, teil, 99);
            v.StartAktiv = t.cbRennStartStartZiel ? 0 : 1;
        }
        if (t.cbRennStartStartZiel)
            v.Fortsetzen = 0;
        startNichtStartZiel = !t.cbRennStartStartZiel;
        v.LetzteRunde =
            t.cbLetzteRundeImLetztenLaufZuEndeFahren && d.LetzterOffenerStart(start.FahrerName) ? 1
                                                                                                : 0;
    } else if (anwenden && tankErlaubt) {
        if (ersterLauf) {
            qualiTank();
        } else {
            v.TankSetzen = true;
            v.Tank = tank;
        }
    }
    if (anwenden || art == TVorbereitungsArt::EasyModus) {
        qint32 erg = 0;
        d.ErgebnisRunden(start.FahrerName, erg);
        v.RundenSetzen = true;
        // A total of 0 laps is passed on as -1, any other total as it is.
        v.Runden = erg == 0 ? -1 : erg;
    }
    return v;
}

} // namespace

void BereiteRennenVor(TRennList& d, qint32 rennen, bool anwenden, TVorbereitungsArt art)
{
    if (!GlobalData)
        return;
    tSerieDaten& sd = GlobalData->SerieDaten;
    std::vector<tSlotVorbereitung> slotWerte;
    bool startNichtStartZiel = false;
    qint32 gruppe = 0;
    {
        TSerieSperre sperre(SerieLock());
        for (const auto& e : d.Starts) {
            const TRennSet& s = *e.Objekt;
            if (s.RennNummer != rennen || IstLeererFahrer(s.FahrerName) || d.IstWartenderStart(s))
                continue;
            // Taken before the position check, so a start outside positions 1..8 still supplies
            // the group although it gets no slot values.
            gruppe = s.Gruppe;
            if (s.SteckPlatz >= 1 && s.SteckPlatz <= 8)
                slotWerte.push_back(BereiteSlotVor(d, s, anwenden, art, startNichtStartZiel));
        }
        // Counts the race being prepared as the next one: with 3 driven races in the group it is
        // number 4. Group 0 counts over the whole heat.
        if (art == TVorbereitungsArt::NachRennen) {
            sd.SRGruppenNummer = gruppe;
            sd.SREinzelRennenGruppe = gruppe != 0 ? d.AnzahlGefahreneRennenGruppe(gruppe) + 1
                                                  : d.AnzahlRennenGefahren() + 1;
        }

        // The next drivers: those of the first open race after the one being prepared.
        const bool markieren = anwenden || art == TVorbereitungsArt::EasyModus;
        // The race is marked as driven for a moment, as NaechstesRennen would otherwise return
        // this very race while it is open. SerieLock stays held until the mark is taken back, and
        // a race that was already driven keeps its mark.
        const bool warGefahren = d.IstRennenGefahren(rennen);
        if (markieren && rennen > 0 && !warGefahren)
            d.SetzeRennenGefahren(rennen, true);
        // Cleared first so that positions the next race leaves free, or all of them when no race
        // is left, do not keep old names.
        for (int i = 1; i <= 8; ++i)
            sd.SRNaechsterFahrer[i].clear();
        const qint32 naechstes = d.NaechstesRennen();
        for (const auto& e : d.Starts) {
            const TRennSet& s = *e.Objekt;
            if (naechstes != 0 && s.RennNummer == naechstes && s.SteckPlatz >= 1 &&
                s.SteckPlatz <= 8 && !d.IstWartenderStart(s))
                sd.SRNaechsterFahrer[s.SteckPlatz] = s.FahrerName;
        }
        if (markieren && rennen > 0 && !warGefahren)
            d.SetzeRennenGefahren(rennen, false);
    }

    // The series data above are already updated at this point; without the kernel only the slot
    // values are dropped.
    if (!RealTimeCriticalSection || !TimerData)
        return;
    std::lock_guard lock(*RealTimeCriticalSection);
    const bool teilStrecke = d.RennDaten.rbRennenTeilStrecke;
    TimerData->TeilstreckeStartNichtStartZiel = teilStrecke && startNichtStartZiel ? 1 : 0;
    for (const tSlotVorbereitung& v : slotWerte) {
        tSlotData& sl = TimerData->Slot[v.Slot];
        if (v.TankSetzen) {
            sl.TankStand1000 = v.Tank;
            // The fuel level is kept in thousandths of a percent and cut to whole percent: 73500
            // gives 73.
            sl.TankProzent = v.Tank / 1000;
            sl.TankBehalten = 1;
        }
        if (v.RundenSetzen)
            sl.RundenImDurchgang = v.Runden;
        // Written even when 0, so that flags left from the previous run are reset; the position is
        // touched only in partial-distance heats.
        sl.TeilstreckeStartAktiv = v.StartAktiv;
        sl.TeilstreckeFortsetzen = v.Fortsetzen;
        if (teilStrecke)
            sl.TeilstreckePosition = v.Position;
        sl.LetzteRundeZuEnde = v.LetzteRunde;
    }
}
