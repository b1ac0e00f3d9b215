/*
 * Keeps a series in memory: driver groups found by number, heats filed by race day, and the
 * standings computed from them. GetRennErgebnisseSumme has the heats evaluate themselves, adds
 * copies of their results to the caller's list and then orders it, while the heats keep their own
 * records. The Durchgaenge list owns the heats and SerieDaten.AktuelleRennList merely points at
 * one, so the deleting methods clear that pointer before they free anything. The functions at the
 * end create and free the program-wide series objects in GlobalData.
 */
#include "series/USerie.h"

#include "core/ULkData.h"
#include "series/UPunkteList.h"
#include "series/USerieLock.h"
#include "series/UTeamMembers.h"

#include <QRandomGenerator>

#include <algorithm>

namespace {

// Adds a heat's result records to the standings: a driver's first record is copied in, later
// ones are summed into his copy (whose place is then cleared).
void AddiereDurchgang(const TRennList& durchgang, TErgebnisListe& liste)
{
    // Goes by the participants, so a result under a name that is no participant is not counted,
    // and a participant without a result is passed over.
    for (const auto& t : durchgang.Teilnehmer) {
        const QString& name = t.Objekt->FahrerName;
        const TErgebnisSet* erg = durchgang.Ergebnisse.Finde(name);
        if (!erg)
            continue;
        TErgebnisSet* summe = liste.Finde(name);
        if (!summe) {
            liste.Add(name, std::make_unique<TErgebnisSet>(*erg));
            continue;
        }
        // A place from one heat means nothing for a sum, so it is cleared until the list is placed
        // again.
        summe->Platz = 0;
        summe->Punkte += erg->Punkte;
        summe->PunkteSchnellsteRunde += erg->PunkteSchnellsteRunde;
        summe->PunktePole += erg->PunktePole;
        summe->PunkteAddOn += erg->PunkteAddOn;
        summe->PunkteGesamt += erg->PunkteGesamt;
        summe->AnzahlLaeufe += erg->AnzahlLaeufe;
        summe->Runden += erg->Runden;
        summe->RestZeit += erg->RestZeit;
        summe->TeilStrecke += erg->TeilStrecke;
    }
}

// Equal points share a place and the next place is skipped: 30, 20, 20 and 10 points give the
// places 1, 2, 2 and 4.
void NachPunktenPlatzieren(TErgebnisListe& liste)
{
    liste.Sortiere([](const TErgebnisSet& a, const TErgebnisSet& b) {
        return a.PunkteGesamt > b.PunkteGesamt;
    });
    for (int i = 0; i < liste.Count(); ++i) {
        TErgebnisSet& e = *liste.At(i);
        const TErgebnisSet* vor = liste.At(i - 1);
        e.Platz = vor && vor->PunkteGesamt == e.PunkteGesamt ? vor->Platz : i + 1;
    }
}

} // namespace

TSerie::TSerie()
{
    SetzeZufall({});
}

TSerie::~TSerie() = default;

// The first match wins; index is the 0-based position in its group. Without a match both outputs
// keep their old values.
bool TSerie::FindeFahrer(const QString& name, qint32& gruppe, int& index) const
{
    for (const auto& g : Gruppen)
        for (int i = 0; i < g.Objekt->AnzahlFahrer(); ++i)
            if (g.Objekt->Fahrer.At(i)->FahrerName == name) {
                gruppe = g.Objekt->GruppenNummer;
                index = i;
                return true;
            }
    return false;
}

TFahrerGruppe* TSerie::FindeGruppe(qint32 gruppe) const
{
    return Gruppen.Finde(QString::number(gruppe));
}

void TSerie::AddFahrer(const QString& name, qint32 gruppe)
{
    // Checked before the group is looked up, so a placeholder name never leaves an empty group
    // behind.
    if (IstLeererFahrer(name))
        return;
    TFahrerGruppe* g = FindeGruppe(gruppe);
    if (!g) {
        g = Gruppen.Add(QString::number(gruppe));
        g->GruppenNummer = gruppe;
    }
    g->AddFahrer(name);
}

int TSerie::AnzahlFahrer(qint32 gruppe) const
{
    const TFahrerGruppe* g = FindeGruppe(gruppe);
    return g ? g->AnzahlFahrer() : 0;
}

bool TSerie::GetFahrer(qint32 gruppe, int index, QString& name) const
{
    const TFahrerGruppe* g = FindeGruppe(gruppe);
    if (!g) {
        name.clear();
        return false;
    }
    return g->GetFahrer(index, name);
}

void TSerie::VergissDurchgang(const TRennList* durchgang) const
{
    if (GlobalData && GlobalData->SerieDaten.AktuelleRennList == durchgang)
        GlobalData->SerieDaten.AktuelleRennList = nullptr;
}

void TSerie::LoescheRenntag(const QString& renntag)
{
    // Runs backwards because a removal moves the later heats down by one index.
    for (int i = Durchgaenge.Count() - 1; i >= 0; --i)
        if (Durchgaenge.At(i)->Renntag == renntag) {
            VergissDurchgang(Durchgaenge.At(i));
            Durchgaenge.Entferne(i);
        }
}

void TSerie::LoescheDurchgang(TRennList* durchgang)
{
    if (!durchgang)
        return;
    VergissDurchgang(durchgang);
    // Compares addresses, since heats of one day share the same list key. The remaining heats keep
    // their numbers until NummeriereDurchgaenge runs.
    Durchgaenge.EntferneWenn([durchgang](const TRennList& d) { return &d == durchgang; });
}

int TSerie::AnzahlDurchgaenge(const QString& renntag) const
{
    return int(std::count_if(Durchgaenge.begin(), Durchgaenge.end(),
                             [&](const auto& e) { return e.Objekt->Renntag == renntag; }));
}

// A day without heats counts as driven, whereas a heat with no planned races makes its day count
// as not driven.
bool TSerie::RenntagGefahren(const QString& renntag) const
{
    for (const auto& e : Durchgaenge) {
        const TRennList& d = *e.Objekt;
        if (d.Renntag == renntag &&
            (d.AnzahlRennen <= 0 || d.AnzahlRennenGefahren() < d.AnzahlRennen))
            return false;
    }
    return true;
}

TRennList* TSerie::NeuerDurchgang(const QString& renntag)
{
    AnzahlSlots =
        int(std::count_if(AktiveSlots.begin(), AktiveSlots.end(), [](qint32 s) { return s > 0; }));
    auto d = std::make_unique<TRennList>();
    d->AnzahlRennen = 0;
    d->AktiveSlots = AktiveSlots;
    d->AnzahlSlots = AnzahlSlots;
    d->CourseTyp = CourseTyp;
    TRennList* p = d.get();
    AddDurchgang(renntag, std::move(d));
    return p;
}

void TSerie::AddDurchgang(const QString& renntag, std::unique_ptr<TRennList> durchgang)
{
    if (!durchgang)
        return;
    durchgang->Renntag = renntag;
    TRennList* d = Durchgaenge.Add(renntag, std::move(durchgang));
    d->Durchgang = AnzahlDurchgaenge(renntag);
}

// Counts in list order and ignores the stored Durchgang numbers; n below 1 finds nothing.
TRennList* TSerie::GetDurchgang(const QString& renntag, int n) const
{
    int zaehler = 0;
    for (const auto& e : Durchgaenge)
        if (e.Objekt->Renntag == renntag && ++zaehler == n)
            return e.Objekt.get();
    return nullptr;
}

void TSerie::NummeriereDurchgaenge(const QString& renntag)
{
    int n = 0;
    for (const auto& e : Durchgaenge)
        if (e.Objekt->Renntag == renntag)
            e.Objekt->Durchgang = ++n;
}

TSerieResultat TSerie::GetRennErgebnisseSumme(const QString& renntag, int durchgang,
                                              TErgebnisListe& liste, const TPunkteList& punkte)
{
    TSerieSperre sperre(SerieLock());
    liste.Clear();
    // Results are evaluated first and bonus points second; only then are the records added, so the
    // sums contain both.
    auto werteAus = [&](TRennList& d) {
        d.WerteDurchgangAus(punkte);
        d.WerteZusatzpunkteAus(punkte);
        AddiereDurchgang(d, liste);
    };

    if (durchgang == 0) {
        // The whole series (no race day) or one race day.
        for (const auto& e : Durchgaenge)
            if (renntag.isEmpty() || e.Objekt->Renntag == renntag)
                werteAus(*e.Objekt);
        NachPunktenPlatzieren(liste);
        return {};
    }

    TRennList* d = GetDurchgang(renntag, durchgang);
    if (!d)
        return TSerieResultat::Fehlerhaft(
            QStringLiteral("Durchgang %1 gibt es am Renntag \"%2\" nicht.")
                .arg(durchgang)
                .arg(renntag));
    const bool spurwechsel =
        renntag == RenntagMitSlotwechsel || (GlobalData && GlobalData->RennenMitSpurwechsel);
    if (spurwechsel) {
        // A simple race with lane change: standings by time, places of the heat's evaluation.
        d->WerteDurchgangAus(punkte);
        // The list was just cleared, so the records go in as copies with their Platz intact. More
        // laps come first, and on equal laps the smaller RestZeit.
        AddiereDurchgang(*d, liste);
        liste.Sortiere([](const TErgebnisSet& a, const TErgebnisSet& b) {
            return a.Runden != b.Runden ? a.Runden > b.Runden : a.RestZeit < b.RestZeit;
        });
        return {};
    }
    werteAus(*d);
    // Places by points apply once all races are driven, or after every race if the rules say so.
    // Until then the order follows the places from the heat's own evaluation.
    if (d->RennDaten.NachJedemEinzelrennenPunkte || d->AnzahlRennenGefahren() == d->AnzahlRennen)
        NachPunktenPlatzieren(liste);
    else
        liste.Sortiere(
            [](const TErgebnisSet& a, const TErgebnisSet& b) { return a.Platz < b.Platz; });
    return {};
}

TSerieResultat TSerie::GetRennErgebnisseSumme(const QString& renntag, int durchgang,
                                              TErgebnisListe& liste)
{
    return GetRennErgebnisseSumme(renntag, durchgang, liste, AktuellePunkteList());
}

void TSerie::LoescheDurchgaenge()
{
    for (const auto& e : Durchgaenge)
        VergissDurchgang(e.Objekt.get());
    Durchgaenge.Clear();
    m_XmlRest.Leere();
}

void TSerie::SetzeZufall(std::function<int(int von, int bis)> zufall)
{
    if (!zufall)
        zufall = [](int von, int bis) {
            // bounded excludes its upper limit, hence bis + 1: for 1..8 it draws from 1 up to but
            // not including 9.
            return int(QRandomGenerator::global()->bounded(von, bis + 1));
        };
    m_Zufall = std::move(zufall);
}

int TSerie::Zufall(int von, int bis)
{
    // Holds a value from a supplied source within the range. von must not exceed bis, as
    // std::clamp requires.
    return std::clamp(m_Zufall(von, bis), von, bis);
}

void ErzeugeSerienObjekte()
{
    FreigebeSerienObjekte();
    if (!GlobalData)
        return;
    GlobalData->SerieDaten.PunkteList = new TPunkteList();
    GlobalData->SerieDaten.AktuelleSerie = new TSerie();
    GlobalData->SerieDaten.TeamMembers = new TTeamMembers();
    GlobalData->Serie2 = new TSerie();
    GlobalData->Serie3 = new TSerie();
}

// Pointers are set to null after deletion, so a second call, or the one at the start of
// ErzeugeSerienObjekte, finds nothing to free twice.
void FreigebeSerienObjekte()
{
    if (!GlobalData)
        return;
    delete GlobalData->Serie3;
    GlobalData->Serie3 = nullptr;
    delete GlobalData->Serie2;
    GlobalData->Serie2 = nullptr;
    delete GlobalData->SerieDaten.TeamMembers;
    GlobalData->SerieDaten.TeamMembers = nullptr;
    delete GlobalData->SerieDaten.AktuelleSerie;
    GlobalData->SerieDaten.AktuelleSerie = nullptr;
    delete GlobalData->SerieDaten.PunkteList;
    GlobalData->SerieDaten.PunkteList = nullptr;
}
