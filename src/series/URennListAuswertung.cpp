// Results, points and live positions of a heat.
#include "series/UPunkteList.h"
#include "series/URennList.h"
#include "series/USerieLock.h"

#include "core/ULkTimerData.h"

#include <algorithm>
#include <vector>

namespace {

// Adds a partial distance; 100 percent make one more lap.
template <class R> void AddiereTeilstrecke(R& r, qint32 teilStrecke)
{
    // 80 plus 45 gives 125, so one lap is added and 25 stays. The loop, rather than a single test,
    // also copes with 200 or more and brings the rest below 100.
    r.TeilStrecke += teilStrecke;
    while (r.TeilStrecke >= 100) {
        ++r.Runden;
        r.TeilStrecke -= 100;
    }
}

bool ZeitfolgeVor(const TErgebnisSet& a, const TErgebnisSet& b)
{
    return a.Runden != b.Runden ? a.Runden > b.Runden : a.RestZeit < b.RestZeit;
}

bool TeilstreckenfolgeVor(const TErgebnisSet& a, const TErgebnisSet& b)
{
    return a.Runden != b.Runden ? a.Runden > b.Runden : a.TeilStrecke > b.TeilStrecke;
}

// Places as in sports ("1, 1, 3") along the list's order: a record tying with the one before
// takes its place, any other its own 1-based position.
template <class Gleich> void GibPlaetze(TErgebnisListe& liste, Gleich gleich)
{
    for (int i = 0; i < liste.Count(); ++i) {
        TErgebnisSet& e = *liste.At(i);
        // Only the direct predecessor is compared, so the list has to be sorted by the same values
        // that gleich tests, or ties would be split.
        e.Platz = i > 0 && gleich(*liste.At(i - 1), e) ? liste.At(i - 1)->Platz : i + 1;
    }
}

void SortiereNachLauf(TErgebnisListe& liste, bool zeitModus)
{
    if (zeitModus) {
        liste.Sortiere(ZeitfolgeVor);
        GibPlaetze(liste, [](const TErgebnisSet& a, const TErgebnisSet& b) {
            return a.Runden == b.Runden && a.RestZeit == b.RestZeit;
        });
    } else {
        liste.Sortiere(TeilstreckenfolgeVor);
        GibPlaetze(liste, [](const TErgebnisSet& a, const TErgebnisSet& b) {
            return a.Runden == b.Runden && a.TeilStrecke == b.TeilStrecke;
        });
    }
}

// One slot of the running session as the live positions read it.
struct TSlotStand
{
    QString Fahrer;
    qint32 Position = 0;
    qint32 Runde = 0;
};

std::vector<TSlotStand> LeseSlots()
{
    std::vector<TSlotStand> staende;
    if (!TimerData || !RealTimeCriticalSection || !FahrerData)
        return staende;
    // The section is held just for this copy, not during the sorting and ranking that follow.
    std::lock_guard sperre(*RealTimeCriticalSection);
    const int n = qBound(0, int(TimerData->CountOfSlots), 8);
    // Slot s lands at index s - 1, and UpdatePositionFahrer counts on this when it writes
    // positions back.
    for (int s = 1; s <= n; ++s)
        staende.push_back(
            {FahrerData[s].FahrerName, TimerData->Slot[s].Position, TimerData->Slot[s].Runde});
    return staende;
}

} // namespace

TPunkte PunkteFuerPosition(int teilnehmer, int position, const TPunkteList& punkte)
{
    // A slot without a place yet earns nothing (the formula would give it more than place 1).
    return position < 1 ? 0 : punkte.PlatzPunkte(position, teilnehmer);
}

TSerieResultat TRennList::WerteRennenAus(qint32 rennen, const TPunkteList& punkte)
{
    TSerieSperre sperre(SerieLock());
    TSerieResultat r = PruefeRennen(rennen);
    if (!r.Ok())
        return r;
    // Cleared only after the check, so a refused race leaves the last results in place. From here
    // Ergebnisse holds this race alone, until WerteDurchgangAus rebuilds it for the heat.
    Ergebnisse.Clear();
    for (const auto& e : Starts) {
        const TRennSet& s = *e.Objekt;
        if (s.RennNummer != rennen || !s.Gefahren)
            continue;
        TErgebnisSet* erg = HoleErgebnis(s.FahrerName);
        ++erg->AnzahlLaeufe;
        erg->Runden = s.Runden;
        erg->RestZeit = s.Restzeit;
        erg->TeilStrecke = s.TeilStrecke;
    }
    SortiereNachLauf(Ergebnisse, ZeitModus());
    VergebePunkte(punkte);
    // Stores the points in the starts themselves, where WerteDurchgangAus and UpdatePositionFahrer
    // pick them up with points per race. A race therefore has to be evaluated here before its
    // points count in the heat.
    for (const auto& e : Starts)
        if (e.Objekt->RennNummer == rennen && e.Objekt->Gefahren)
            e.Objekt->Punkte = GesamtPunkteFahrer(e.Objekt->FahrerName);
    return r;
}

TSerieResultat TRennList::WerteRennenAus(qint32 rennen)
{
    return WerteRennenAus(rennen, AktuellePunkteList());
}

void TRennList::WerteDurchgangAus(const TPunkteList& punkte)
{
    TSerieSperre sperre(SerieLock());
    Ergebnisse.Clear();
    // Participants without a driven start get a record too. They are ranked with 0 laps and count
    // in the number of records that VergebePunkte hands to PlatzPunkte.
    for (const auto& t : Teilnehmer)
        Ergebnisse.Add(t.Objekt->FahrerName)->FahrerName = t.Objekt->FahrerName;

    const bool teil = RennDaten.rbRennenTeilStrecke;
    const bool startZiel = RennDaten.TeilStreckeAuswertung.cbRennStartStartZiel;
    const bool proRennen = RennDaten.NachJedemEinzelrennenPunkte;
    for (const auto& e : Starts) {
        const TRennSet& s = *e.Objekt;
        if (!s.Gefahren)
            continue;
        TErgebnisSet* erg = HoleErgebnis(s.FahrerName);
        ++erg->AnzahlLaeufe;
        erg->Runden += s.Runden;
        erg->RestZeit += s.Restzeit;
        // With partial distance and cbRennStartStartZiel the distances are summed and full
        // hundreds carried into laps. Failing that, points per race sum them as they are.
        // Otherwise nothing is summed, and the step after the loop may take the value from the
        // driver's latest start.
        if (teil && startZiel)
            AddiereTeilstrecke(*erg, s.TeilStrecke);
        else if (proRennen)
            erg->TeilStrecke += s.TeilStrecke;
        if (proRennen)
            erg->Punkte += s.Punkte;
    }

    if (proRennen) {
        // The points were given race by race: rank by their sum, equal sums sharing a place
        // and the next sum taking the next number ("1, 1, 2").
        Ergebnisse.Sortiere(
            [](const TErgebnisSet& a, const TErgebnisSet& b) { return a.Punkte > b.Punkte; });
        for (int i = 0; i < Ergebnisse.Count(); ++i) {
            TErgebnisSet& erg = *Ergebnisse.At(i);
            const TErgebnisSet* vor = Ergebnisse.At(i - 1);
            // Counting on from the place before, not from the index, leaves no gap after a tie:
            // sums of 30, 30 and 25 give 1, 1, 2, where GibPlaetze would give 1, 1, 3. The first
            // record has no predecessor, as At gives null for index -1.
            erg.Platz = !vor ? 1 : vor->Punkte == erg.Punkte ? vor->Platz : vor->Platz + 1;
        }
        // Leaves before VergebePunkte, which would overwrite the sums with points for the place.
        // PunkteGesamt is not set on this path; WerteZusatzpunkteAus forms it.
        return;
    }

    // In this mode only the latest driven start counts for the partial distance; a participant
    // without one gets 0.
    if (teil && !startZiel)
        for (const auto& e : Ergebnisse) {
            qint32 runden = 0, tank = 0, rest = 0, teilStrecke = 0;
            LetzterStartFahrer(e.Objekt->FahrerName, runden, tank, rest, teilStrecke);
            e.Objekt->TeilStrecke = teilStrecke;
        }
    SortiereNachLauf(Ergebnisse, ZeitModus());
    VergebePunkte(punkte);
}

void TRennList::WerteDurchgangAus()
{
    WerteDurchgangAus(AktuellePunkteList());
}

void TRennList::VergebePunkte(const TPunkteList& punkte)
{
    // Without points per race, a heat gives points only when complete: after 5 of 6 races the
    // records still get 0.
    const bool ohnePunkte =
        !RennDaten.NachJedemEinzelrennenPunkte && AnzahlRennenGefahren() != AnzahlRennen;
    const int n = Ergebnisse.Count();
    for (const auto& e : Ergebnisse) {
        TErgebnisSet& erg = *e.Objekt;
        erg.Punkte = ohnePunkte ? 0 : punkte.PlatzPunkte(erg.Platz, n);
        // Resets the total to the place points, so WerteZusatzpunkteAus has to run afterwards for
        // extra points to count.
        erg.PunkteGesamt = erg.Punkte;
    }
}

void TRennList::WerteZusatzpunkteAus(const TPunkteList& punkte)
{
    TSerieSperre sperre(SerieLock());
    // The extra points are rebuilt here, so a second call does not count them twice.
    for (const auto& e : Ergebnisse) {
        e.Objekt->PunkteSchnellsteRunde = 0;
        e.Objekt->PunktePole = 0;
        e.Objekt->PunkteAddOn = 0;
    }
    const TPunkte zp = punkte.ZpSchnellsteRunde;

    auto schnellster = [this](auto waehle) { return SchnellsteRundeIn(Starts, waehle); };

    if (!RennDaten.NachJedemEinzelrennenPunkte) {
        const bool alleGefahren =
            !Starts.IstLeer() && std::all_of(Starts.begin(), Starts.end(),
                                             [](const auto& e) { return e.Objekt->Gefahren; });
        if (alleGefahren)
            if (TRennSet* s = schnellster([](const TRennSet&) { return true; }))
                if (TErgebnisSet* erg = Ergebnisse.Finde(s->FahrerName))
                    erg->PunkteSchnellsteRunde += zp;
    } else {
        for (qint32 r = 1; r <= AnzahlRennen; ++r) {
            auto imRennen = [r](const TRennSet& s) { return s.RennNummer == r && s.Gefahren; };
            // Clears the bonus on the driven starts of the race first, so a start that held it
            // earlier loses it when another is now fastest.
            for (const auto& e : Starts)
                if (imRennen(*e.Objekt))
                    e.Objekt->PunkteSchnellsteRunde = 0;
            if (TRennSet* s = schnellster(imRennen)) {
                s->PunkteSchnellsteRunde = zp;
                // The record adds up over the races: being fastest in 3 races at 2 points gives 6
                // here, while the three starts hold 2 apiece.
                if (TErgebnisSet* erg = Ergebnisse.Finde(s->FahrerName))
                    erg->PunkteSchnellsteRunde += zp;
            }
        }
    }

    TFahrerObj* pole = nullptr;
    if (GetQualiPlatz(0, pole) && pole->QualiZeit > 0)
        if (TErgebnisSet* erg = Ergebnisse.Finde(pole->FahrerName))
            erg->PunktePole = punkte.ZpPoleQuali;

    for (const auto& e : Ergebnisse) {
        TErgebnisSet& erg = *e.Objekt;
        const TPunkteAddOnSet* addOn = GetPunkteAddOn(erg.FahrerName);
        erg.PunkteAddOn = addOn ? addOn->PunkteAddOn : 0;
        // Built anew from the parts, for instance 20 + 1 + 2 + 3 = 26, so a repeated call gives
        // the same total. Platz stays as it is; GetErgebnisNachPunkten orders by this sum.
        erg.PunkteGesamt =
            erg.Punkte + erg.PunkteSchnellsteRunde + erg.PunktePole + erg.PunkteAddOn;
    }
}

void TRennList::WerteZusatzpunkteAus()
{
    WerteZusatzpunkteAus(AktuellePunkteList());
}

void TRennList::SortiereRennSets(QStringList& liste) const
{
    // The index is carried along because the result refers to positions in Starts. Starts itself
    // must not be reordered, as its order decides which start is seated and which waits.
    std::vector<std::pair<int, const TRennSet*>> paare;
    for (int i = 0; i < Starts.Count(); ++i)
        paare.emplace_back(i, Starts.At(i));
    const bool teil = RennDaten.rbRennenTeilStrecke;
    // A stable sort keeps list order for full ties. With index 0 in race 2, and indexes 1 and 2 in
    // race 1 with 10 and 12 laps, the result is 2, 1, 0.
    std::stable_sort(paare.begin(), paare.end(), [teil](const auto& pa, const auto& pb) {
        const TRennSet& a = *pa.second;
        const TRennSet& b = *pb.second;
        if (a.RennNummer != b.RennNummer)
            return a.RennNummer < b.RennNummer;
        if (a.Runden != b.Runden)
            return a.Runden > b.Runden;
        return teil ? a.TeilStrecke > b.TeilStrecke : a.Restzeit < b.Restzeit;
    });
    for (const auto& p : paare)
        liste << QString::number(p.first);
}

void TRennList::UpdatePositionFahrer(const TPunkteList& punkte)
{
    TSerieSperre sperre(SerieLock());
    PositionSets.Clear();
    auto satz = [this](const QString& fahrer) {
        if (TPositionSet* p = PositionSets.Finde(fahrer))
            return p;
        TPositionSet* p = PositionSets.Add(fahrer);
        p->FahrerName = fahrer;
        return p;
    };
    const std::vector<TSlotStand> staende = LeseSlots();

    if (RennDaten.NachJedemEinzelrennenPunkte) {
        for (const auto& e : Starts)
            if (e.Objekt->Gefahren) {
                TPositionSet* p = satz(e.Objekt->FahrerName);
                p->Punkte += e.Objekt->Punkte;
                p->Runden += e.Objekt->Runden;
            }
        for (const TSlotStand& s : staende)
            if (!s.Fahrer.isEmpty()) {
                TPositionSet* p = satz(s.Fahrer);
                // Adds what the slot's present position would earn to the points already stored in
                // the driver's driven starts, which gives a forecast of his sum.
                p->Punkte += PunkteFuerPosition(AnzahlFahrer(), s.Position, punkte);
                p->Runden += s.Runde;
            }
        PositionSets.Sortiere([](const TPositionSet& a, const TPositionSet& b) {
            return a.Punkte != b.Punkte ? a.Punkte > b.Punkte : a.Runden > b.Runden;
        });
        return;
    }

    const bool teil = RennDaten.rbRennenTeilStrecke;
    const bool startZiel = RennDaten.TeilStreckeAuswertung.cbRennStartStartZiel;
    for (const auto& e : Starts)
        if (e.Objekt->Gefahren) {
            TPositionSet* p = satz(e.Objekt->FahrerName);
            p->Runden += e.Objekt->Runden;
            p->RestZeit += e.Objekt->Restzeit;
            if (teil && startZiel)
                AddiereTeilstrecke(*p, e.Objekt->TeilStrecke);
        }
    if (teil && !startZiel)
        for (const auto& e : PositionSets) {
            qint32 runden = 0, tank = 0, rest = 0, teilStrecke = 0;
            LetzterStartFahrer(e.Objekt->FahrerName, runden, tank, rest, teilStrecke);
            e.Objekt->TeilStrecke = teilStrecke;
        }
    for (const TSlotStand& s : staende)
        if (!s.Fahrer.isEmpty() && s.Runde > 0) {
            TPositionSet* p = satz(s.Fahrer);
            p->Runden += s.Runde;
            // Running laps void the stored partial distance: 40 laps and 75 percent plus 3 running
            // laps give 43 laps and 0 percent.
            p->TeilStrecke = 0;
        }
    if (ZeitModus())
        PositionSets.Sortiere([](const TPositionSet& a, const TPositionSet& b) {
            return a.Runden != b.Runden ? a.Runden > b.Runden : a.RestZeit < b.RestZeit;
        });
    else
        PositionSets.Sortiere([](const TPositionSet& a, const TPositionSet& b) {
            return a.Runden != b.Runden ? a.Runden > b.Runden : a.TeilStrecke > b.TeilStrecke;
        });

    // Has to come before the lock below, since an empty list can mean that RealTimeCriticalSection
    // is null.
    if (staende.empty())
        return;
    std::vector<qint32> positionen;
    // A value of -1 keeps the slot's old SeriePosition, while 0, for a driver without a record, is
    // written. The positions are worked out before the lock so that it is held only for the
    // writes.
    for (const TSlotStand& s : staende)
        positionen.push_back(s.Fahrer.isEmpty() ? -1 : PositionVonFahrername(s.Fahrer));
    std::lock_guard kernel(*RealTimeCriticalSection);
    for (size_t i = 0; i < positionen.size(); ++i)
        if (positionen[i] >= 0)
            TimerData->Slot[int(i) + 1].SeriePosition = positionen[i];
}

void TRennList::UpdatePositionFahrer()
{
    UpdatePositionFahrer(AktuellePunkteList());
}

int TRennList::PositionVonFahrername(const QString& fahrer) const
{
    for (int i = 0; i < PositionSets.Count(); ++i)
        if (PositionSets.At(i)->FahrerName == fahrer)
            return i + 1;
    return 0;
}

bool TRennList::FahrernameBeiPosition(int n, QString& fahrer) const
{
    // Places are 1-based, so n = 0 asks for index -1 and gives false, like a number beyond the
    // end.
    const TPositionSet* p = PositionSets.At(n - 1);
    fahrer = p ? p->FahrerName : QString();
    return p != nullptr;
}

TErgebnisSet* TRennList::HoleErgebnis(const QString& fahrer)
{
    if (TErgebnisSet* e = Ergebnisse.Finde(fahrer))
        return e;
    TErgebnisSet* e = Ergebnisse.Add(fahrer);
    e->FahrerName = fahrer;
    return e;
}

TPunkte TRennList::GesamtPunkteFahrer(const QString& fahrer) const
{
    const TErgebnisSet* e = Ergebnisse.Finde(fahrer);
    return e ? e->PunkteGesamt : 0;
}

bool TRennList::ErgebnisRunden(const QString& fahrer, qint32& runden) const
{
    const TErgebnisSet* e = Ergebnisse.Finde(fahrer);
    // The return value tells 0 laps apart from no record at all.
    runden = e ? e->Runden : 0;
    return e != nullptr;
}

bool TRennList::GetErgebnisNachPunkten(int index, QString& fahrer, TPunkte& punkte)
{
    TSerieSperre sperre(SerieLock());
    // Later indexes read the order made here, so a listing has to begin with 0 after an
    // evaluation. The lock taken above covers a single call, not the whole listing.
    if (index == 0)
        Ergebnisse.Sortiere([](const TErgebnisSet& a, const TErgebnisSet& b) {
            return a.PunkteGesamt > b.PunkteGesamt;
        });
    // Only existing records are read, also when the heat has more participants than records.
    const TErgebnisSet* e = index < AnzahlFahrer() ? Ergebnisse.At(index) : nullptr;
    if (!e)
        return false;
    fahrer = e->FahrerName;
    punkte = e->Punkte;
    return true;
}

bool TRennList::SchnellsterFahrerImRennen(qint32 rennen, QString& fahrer) const
{
    const TRennSet* best = SchnellsteRundeIn(
        Starts, [rennen](const TRennSet& s) { return s.RennNummer == rennen && s.Gefahren; });
    fahrer = best ? best->FahrerName : QString();
    return best != nullptr;
}

void TRennList::LetzterStartFahrer(const QString& fahrer, qint32& runden, qint32& tank,
                                   qint32& restzeit, qint32& teilStrecke) const
{
    const TRennSet* letzter = nullptr;
    for (const auto& e : Starts) {
        const TRennSet& s = *e.Objekt;
        // RennNummerAktuell, not list order, decides which start is the latest; on equal numbers
        // the first in the list stays.
        if (s.FahrerName == fahrer && s.Gefahren &&
            (!letzter || s.RennNummerAktuell > letzter->RennNummerAktuell))
            letzter = &s;
    }
    runden = letzter ? letzter->Runden : 0;
    tank = letzter ? letzter->TankStand : 0;
    restzeit = letzter ? letzter->Restzeit : 0;
    teilStrecke = letzter ? letzter->TeilStrecke : 0;
}

bool TRennList::NochKeinStartGefahren(const QString& fahrer) const
{
    // Also true for a driver without starts in the heat.
    return std::none_of(Starts.begin(), Starts.end(), [&](const auto& e) {
        return e.Objekt->FahrerName == fahrer && e.Objekt->Gefahren;
    });
}

bool TRennList::LetzterOffenerStart(const QString& fahrer) const
{
    // Exactly one open start is asked for, so 0 and 2 both give false. Waiting starts count as
    // open here.
    return std::count_if(Starts.begin(), Starts.end(), [&](const auto& e) {
               return e.Objekt->FahrerName == fahrer && !e.Objekt->Gefahren;
           }) == 1;
}
