/*
 * Answers requests for series values, chosen by number or by place, from the series held in
 * memory. Two sources feed the answers: the summed standings of the certificate context, and the
 * heat being raced with its start list and positions. The local helpers take no lock themselves,
 * so the methods acquire SerieLock before calling them and keep it while they read the objects
 * returned. A missing series, heat or place ends in an empty text or false, and an output value
 * counts only when the method returns true.
 */
#include "series/USerieWertQuellen.h"

#include "core/UKonvertierung.h"
#include "core/ULkData.h"
#include "screens/ULwVariablen.h"
#include "series/URennList.h"
#include "series/USerie.h"
#include "series/USerieLock.h"

namespace {

TRennList* AktuellerDurchgang()
{
    return GlobalData ? GlobalData->SerieDaten.AktuelleRennList : nullptr;
}

// The heat the series texts describe: the certificate's race day and heat when it names one
// that exists, else the heat being raced.
const TRennList* GewaehlterDurchgang()
{
    if (!GlobalData)
        return nullptr;
    const tSerieSiegerurkunde& u = GlobalData->SerieDaten.SerieSiegerurkunde;
    if (const TSerie* serie = GlobalData->SerieDaten.AktuelleSerie; serie && !u.Renntag.isEmpty())
        if (const TRennList* d = serie->GetDurchgang(u.Renntag, u.Durchgang))
            return d;
    return AktuellerDurchgang();
}

// The certificate's standings: summed copies of the chosen race day (heat 0) or heat.
bool UrkundenStand(TErgebnisListe& liste)
{
    TSerie* serie = GlobalData ? GlobalData->SerieDaten.AktuelleSerie : nullptr;
    if (!serie)
        return false;
    const tSerieSiegerurkunde& u = GlobalData->SerieDaten.SerieSiegerurkunde;
    return serie->GetRennErgebnisseSumme(u.Renntag, u.Durchgang, liste).Ok();
}

// Shared by both sources of SeriePlatzText, so a place is formatted alike whether it comes from
// the certificate or the current heat. A number other than these three gives an empty text.
QString PlatzText(int nummer, int platz, const QString& fahrer, TPunkte punkte)
{
    switch (nummer) {
    case vnCrplatz:
        return QString::number(platz);
    case vnCrpunkte:
        return FloatZuText(double(punkte));
    case vnCrfahrer:
        return fahrer;
    default:
        return {};
    }
}

// The race being raced: the first open race in list order.
qint32 LaufendesRennen(const TRennList& d)
{
    return d.NaechstesRennen();
}

} // namespace

bool TSerieWertQuellen::UrkundeWirdGedruckt() const
{
    return GlobalData && GlobalData->SerieDaten.SerieSiegerurkunde.Aktiv;
}

bool TSerieWertQuellen::SerieLaeuft() const
{
    return GlobalData && GlobalData->SerieDaten.SerieAktiv;
}

bool TSerieWertQuellen::SpurwechselListe(std::vector<TLwSpurwechselEintrag>& liste) const
{
    // Clearing first means that a false return leaves no entries from an earlier call.
    liste.clear();
    TSerie* serie = GlobalData ? GlobalData->SerieDaten.AktuelleSerie : nullptr;
    if (!serie)
        return false;
    TSerieSperre sperre(SerieLock());
    if (!serie->GetDurchgang(RenntagMitSlotwechsel, 1))
        return false;
    TErgebnisListe stand;
    if (!serie->GetRennErgebnisseSumme(RenntagMitSlotwechsel, 1, stand).Ok())
        return false;
    // Entries keep the order of the standings, so the index in the result follows the placing.
    for (int i = 0; i < stand.Count(); ++i)
        if (const TErgebnisSet* e = stand.At(i))
            liste.push_back({e->FahrerName, e->Runden, e->RestZeit});
    return true;
}

QString TSerieWertQuellen::SeriePlatzText(int nummer, int platz) const
{
    if (platz < 1)
        return {};
    TSerieSperre sperre(SerieLock());
    if (UrkundeWirdGedruckt()) {
        TErgebnisListe liste;
        // Places count from 1 and the list from 0: place 1 reads index 0, which is why places
        // below 1 were turned away above.
        const TErgebnisSet* e = UrkundenStand(liste) ? liste.At(platz - 1) : nullptr;
        return e ? PlatzText(nummer, platz, e->FahrerName, e->PunkteGesamt) : QString();
    }
    const TRennList* d = AktuellerDurchgang();
    const TPositionSet* p = d ? d->PositionSets.At(platz - 1) : nullptr;
    if (!p)
        return {};
    // With points given after each single race, the position entry already carries the total to
    // show; otherwise the heat works out the driver's total by name.
    const TPunkte punkte =
        d->RennDaten.NachJedemEinzelrennenPunkte ? p->Punkte : d->GesamtPunkteFahrer(p->FahrerName);
    return PlatzText(nummer, platz, p->FahrerName, punkte);
}

bool TSerieWertQuellen::SeriePlatzRunden(int platz, qint32& runden) const
{
    TSerieSperre sperre(SerieLock());
    TErgebnisListe liste;
    // The place is tested first, so a place below 1 neither computes standings nor forms a
    // negative index. The active flag is not consulted here: the laps come from the certificate
    // context in either case.
    const TErgebnisSet* e = platz >= 1 && UrkundenStand(liste) ? liste.At(platz - 1) : nullptr;
    if (!e)
        return false;
    runden = e->Runden;
    return true;
}

QString TSerieWertQuellen::SerienText(int nummer) const
{
    // A true answer also proves that GlobalData exists, which the unchecked access below relies
    // on.
    if (!SerieLaeuft())
        return {};
    TSerieSperre sperre(SerieLock());
    const tSerieDaten& sd = GlobalData->SerieDaten;
    const TRennList* d = GewaehlterDurchgang();
    // Name and race day are answered before the heat is checked, so both can be given while no
    // heat is available.
    if (nummer == vnCrname)
        return sd.SerieName;
    if (nummer == vnCrrenntag)
        return !sd.SerieSiegerurkunde.Renntag.isEmpty() ? sd.SerieSiegerurkunde.Renntag
               : d                                      ? d->Renntag
                                                        : QString();
    if (!d)
        return {};
    switch (nummer) {
    case vnCrdurchgang:
        return QString::number(d->Durchgang);
    case vnCranzahlrennengesamt:
        return QString::number(d->AnzahlRennen);
    case vnCranzahlrennenoffen:
        // Clamped at 0: 12 races with 5 driven give 7, while more driven than planned would still
        // give 0.
        return QString::number(qMax(0, d->AnzahlRennen - d->AnzahlRennenGefahren()));
    case vnCranzahlrennengefahren:
        return QString::number(d->AnzahlRennenGefahren());
    case vnCraktuellesrennen:
        return QString::number(LaufendesRennen(*d));
    default:
        return {};
    }
}

QString TSerieWertQuellen::NaechsteFahrer(int slot) const
{
    TSerieSperre sperre(SerieLock());
    const TRennList* d = AktuellerDurchgang();
    if (!d || slot < 1 || slot > 8)
        return {};
    const qint32 laufend = LaufendesRennen(*d);
    for (const auto& e : d->Starts) {
        const TRennSet& s = *e.Objekt;
        // The first start in list order that is undriven, not in the running race and not waiting
        // decides the next race. With race 1 driven, 2 running and 3 open, slot 4 gets the driver
        // of race 3 on lane 4. A free lane there gives an empty text; later races are not
        // searched.
        if (!s.Gefahren && s.RennNummer != laufend && !d->IstWartenderStart(s)) {
            const TRennSet* naechster = d->GetStartAufSpur(s.RennNummer, slot);
            return naechster ? naechster->FahrerName : QString();
        }
    }
    return {};
}

bool TSerieWertQuellen::SerienZahl(int nummer, int slot, qint32& wert) const
{
    TSerieSperre sperre(SerieLock());
    const TRennList* d = AktuellerDurchgang();
    if (!d)
        return false;
    switch (nummer) {
    case vnCrpositiongesamt: {
        if (slot < 1 || slot > 8 || !FahrerData)
            return false;
        const int position = d->PositionVonFahrername(FahrerData[slot].FahrerName);
        wert = position;
        // A position of 0 or less counts as no answer, although wert has already been written.
        return position > 0;
    }
    case vnSrgruppennr:
    case vnSrgruppeneinzelrennennr: {
        const qint32 rennen = LaufendesRennen(*d);
        const TRennSet* s = nullptr;
        // The first start found with the running race's number supplies the group for the whole
        // race.
        for (const auto& e : d->Starts)
            if (e.Objekt->RennNummer == rennen) {
                s = e.Objekt.get();
                break;
            }
        if (!s)
            return false;
        // The running race is not among the driven ones, so 1 is added: with 2 driven races in the
        // group, this is number 3.
        wert = nummer == vnSrgruppennr ? s->Gruppe : d->AnzahlGefahreneRennenGruppe(s->Gruppe) + 1;
        return true;
    }
    default:
        return false;
    }
}

bool TSerieWertQuellen::QualiPlatzBeiZeit(const QString& fahrer, qint32 zeit, qint32& platz) const
{
    TSerieSperre sperre(SerieLock());
    TRennList* d = AktuellerDurchgang();
    // A time of 0 or less is no lap time and is refused before the heat is asked.
    if (!d || zeit <= 0)
        return false;
    platz = d->QualiPlatzBeiZeit(fahrer, zeit);
    return platz > 0;
}

const TSerieWertQuellen& SerienWertQuellen()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const TSerieWertQuellen quellen;
    return quellen;
}
