/*
 * Keeps the records of one heat: it takes starts in, answers who sits where and what has been
 * driven, and holds training results, add-on points and team driving records. Starts is the shared
 * base and its list order matters, because the first start of a race on a lane position is seated
 * and later ones there wait. Driven flags, counts and the next race are worked out from Starts at
 * the time of asking, so no cached value has to be kept in step. The operations that return a
 * TSerieResultat check their arguments before they change a list.
 */
#include "series/URennList.h"

#include <QStringList>

#include <algorithm>

// Copies the fields by value, so later changes to the session do not reach a heat that already
// holds its settings. A new setting has to be added here as well, or it keeps its default.
tQualiEinstellungen tQualiEinstellungen::AusSession(const tSession& s)
{
    tQualiEinstellungen q;
    q.TrModus = s.TrModus;
    q.TrZeitRunden = s.TrZeitRunden;
    q.TrSlotwechsel = s.TrSlotwechsel;
    q.TrPausenzeit = s.TrPausenzeit;
    q.TrZeitMs = s.TrZeitMs;
    q.QualiModus = s.QualiModus;
    q.QualiZeit = s.QualiZeit;
    q.QualiRunden = s.QualiRunden;
    q.QualiAufEinerSpur = s.QualiAufEinerSpur;
    q.QualiAufAllenSpuren = s.QualiAufAllenSpuren;
    q.QualiSpur = s.QualiSpur;
    q.QualiZeitMs = s.QualiZeitMs;
    q.QualiZeitSek = s.QualiZeitSek;
    return q;
}

bool TRennList::ZeitModus() const
{
    return !RennDaten.rbRennenTeilStrecke ||
           RennDaten.TeilStreckeAuswertung.cbLetzteRundeImLetztenLaufZuEndeFahren;
}

TSerieResultat TRennList::PruefeRennen(qint32 rennen) const
{
    if (rennen < 1 || rennen > AnzahlRennen)
        return TSerieResultat::Fehlerhaft(
            QStringLiteral("Rennen %1 gibt es im Durchgang nicht (Rennen 1 bis %2).")
                .arg(rennen)
                .arg(AnzahlRennen));
    return {};
}

// ---- starts and races ---------------------------------------------------------------------

TSerieResultat TRennList::AddStart(qint32 rennen, qint32 gruppe, qint32 steckPlatz,
                                   const QString& fahrzeug, const QString& fahrer, qint32 slot)
{
    // A placeholder gives success although nothing is added. This comes before the range checks,
    // so its other values do not matter.
    if (IstLeererFahrer(fahrer))
        return {};
    if (rennen < 1)
        return TSerieResultat::Fehlerhaft(
            QStringLiteral("Ungültige Rennnummer %1 für %2.").arg(rennen).arg(fahrer));
    const int maxPlatz = HoechsterSteckPlatz();
    if (steckPlatz < 1 || steckPlatz > maxPlatz)
        return TSerieResultat::Fehlerhaft(
            QStringLiteral("Steckplatz %1 gibt es im Durchgang nicht (1 bis %2).")
                .arg(steckPlatz)
                .arg(maxPlatz));
    if (slot < 1 || slot > 8)
        return TSerieResultat::Fehlerhaft(
            QStringLiteral("Spur %1 gibt es nicht (1 bis 8).").arg(slot));
    if (gruppe < 0)
        return TSerieResultat::Fehlerhaft(QStringLiteral("Ungültige Gruppe %1.").arg(gruppe));

    // From here on nothing is refused, so a rejected start leaves both Starts and Teilnehmer as
    // they were.
    TRennSet* s = Starts.Add(fahrer);
    s->FahrerName = fahrer;
    s->FahrzeugName = fahrzeug;
    s->RennNummer = rennen;
    s->Gruppe = gruppe;
    s->SteckPlatz = steckPlatz;
    s->Slot = slot;
    if (!std::any_of(Teilnehmer.begin(), Teilnehmer.end(),
                     [&](const auto& e) { return e.Objekt->FahrerName == fahrer; }))
        Teilnehmer.Add(fahrer)->FahrerName = fahrer;
    return {};
}

TRennSet* TRennList::GetStartAufSpur(qint32 rennen, qint32 slot) const
{
    for (const auto& e : Starts)
        if (e.Objekt->RennNummer == rennen && e.Objekt->Slot == slot &&
            !IstWartenderStart(*e.Objekt))
            return e.Objekt.get();
    return nullptr;
}

TRennSet* TRennList::GetStartAufSteckplatz(qint32 rennen, qint32 steckPlatz) const
{
    // No test for waiting is needed, as the first match in list order is by definition the seated
    // start.
    for (const auto& e : Starts)
        if (e.Objekt->RennNummer == rennen && e.Objekt->SteckPlatz == steckPlatz)
            return e.Objekt.get();
    return nullptr;
}

bool TRennList::IstWartenderStart(const TRennSet& start) const
{
    for (const auto& e : Starts) {
        // Compares addresses, so the argument has to be an element of Starts and not a copy. With
        // A and B both in race 2 on position 3, A meets itself first and is seated, while B meets
        // A first and waits.
        if (e.Objekt.get() == &start)
            return false;
        if (e.Objekt->RennNummer == start.RennNummer && e.Objekt->SteckPlatz == start.SteckPlatz)
            return true;
    }
    return false;
}

QString TRennList::WartendeStartsText(qint32 rennen) const
{
    QStringList zeilen;
    for (const auto& e : Starts) {
        const TRennSet& s = *e.Objekt;
        if (s.RennNummer != rennen || !IstWartenderStart(s))
            continue;
        const TRennSet* sitzt = GetStartAufSteckplatz(rennen, s.SteckPlatz);
        // Both names go into one arg call, which fills %3 and %4 in a single pass, so a percent
        // sign with a digit in a name is not taken for a placeholder.
        zeilen << QStringLiteral("Rennen %1, Spurposition %2 ist doppelt belegt: %3 fährt, der "
                                 "Start von %4 wartet und bleibt unverändert.")
                      .arg(rennen)
                      .arg(s.SteckPlatz)
                      .arg(sitzt ? sitzt->FahrerName : QString(), s.FahrerName);
    }
    return zeilen.join(QLatin1Char('\n'));
}

bool TRennList::IstRennenGefahren(qint32 rennen) const
{
    // The first start of the race decides for the whole race. It cannot be a waiting one, because
    // a start waits only behind an earlier start of the same race. A race without starts counts as
    // not driven.
    for (const auto& e : Starts)
        if (e.Objekt->RennNummer == rennen)
            return e.Objekt->Gefahren != 0;
    return false;
}

int TRennList::AnzahlRennenGefahren() const
{
    int n = 0;
    for (qint32 r = 1; r <= AnzahlRennen; ++r)
        n += IstRennenGefahren(r) ? 1 : 0;
    return n;
}

bool TRennList::IstStartGefahren(qint32 rennen, qint32 gruppe) const
{
    for (const auto& e : Starts)
        if (e.Objekt->RennNummer == rennen && e.Objekt->Gruppe == gruppe)
            return e.Objekt->Gefahren != 0;
    return false;
}

int TRennList::AnzahlGefahreneRennenGruppe(qint32 gruppe) const
{
    // Counts races, not starts: two driven starts of the group in race 4 add 1.
    int n = 0;
    for (qint32 r = 1; r <= AnzahlRennen; ++r) {
        const bool gefahren = std::any_of(Starts.begin(), Starts.end(), [&](const auto& e) {
            return e.Objekt->RennNummer == r && e.Objekt->Gruppe == gruppe && e.Objekt->Gefahren;
        });
        n += gefahren ? 1 : 0;
    }
    return n;
}

qint32 TRennList::NaechstesRennen() const
{
    // SetzeRennenGefahren does not mark waiting starts as driven, so without skipping them their
    // race would be returned again and again.
    for (const auto& e : Starts)
        if (!e.Objekt->Gefahren && !IstWartenderStart(*e.Objekt))
            return e.Objekt->RennNummer;
    return 0;
}

TSerieResultat TRennList::SetzeRennenGefahren(qint32 rennen, bool gefahren)
{
    TSerieResultat r = PruefeRennen(rennen);
    if (!r.Ok())
        return r;
    for (const auto& e : Starts)
        if (e.Objekt->RennNummer == rennen && !IstWartenderStart(*e.Objekt))
            e.Objekt->Gefahren = gefahren ? 1 : 0;
    // The records belong to the run being undone; if kept, they would still compete in
    // SchnellsteTeamRunde when the race is driven again.
    if (!gefahren)
        LoescheTeamFahrerSetsRennen(rennen);
    return r;
}

bool TRennList::OhneGruppen() const
{
    return std::none_of(Starts.begin(), Starts.end(),
                        [](const auto& e) { return e.Objekt->Gruppe > 0; });
}

bool TRennList::Fahrername(int index, QString& name) const
{
    const TFahrerObj* f = Teilnehmer.At(index);
    name = f ? f->FahrerName : QString();
    return f != nullptr;
}

// ---- training and add-on points -----------------------------------------------------------

TTrainingSet* TRennList::HoleTrainingSet(const QString& fahrer)
{
    if (TTrainingSet* t = TrainingSets.Finde(fahrer))
        return t;
    TTrainingSet* t = TrainingSets.Add(fahrer);
    t->FahrerName = fahrer;
    return t;
}

bool TRennList::GetTrainingSet(int index, QString& fahrer, qint32& runden, qint32& schnellste)
{
    // This call only sorts and leaves the three outputs untouched. Data starts at index 1, which
    // reads list entry 0, and follows the order of the last sort.
    if (index == 0) {
        TrainingSets.Sortiere([](const TTrainingSet& a, const TTrainingSet& b) {
            return a.SchnellsteRunde < b.SchnellsteRunde;
        });
        return true;
    }
    const TTrainingSet* t = TrainingSets.At(index - 1);
    if (!t)
        return false;
    fahrer = t->FahrerName;
    runden = t->Runden;
    schnellste = t->SchnellsteRunde;
    return true;
}

void TRennList::SetPunkteAddOn(const QString& fahrer, TPunkte punkte)
{
    TPunkteAddOnSet* p = PunkteAddOn.Finde(fahrer);
    if (!p) {
        p = PunkteAddOn.Add(fahrer);
        p->FahrerName = fahrer;
    }
    // Replaces an earlier value instead of adding to it. The results take it up at the next
    // WerteZusatzpunkteAus.
    p->PunkteAddOn = punkte;
}

TPunkteAddOnSet* TRennList::GetPunkteAddOn(const QString& fahrer) const
{
    return PunkteAddOn.Finde(fahrer);
}

// ---- team driving records -----------------------------------------------------------------

TSerieResultat TRennList::AddTeamFahrerSet(bool vorlaeufig, qint32 slot, const QString& fahrzeug,
                                           qint32 slotId, qint32 gesamtZeit, qint32 schnellsteRunde,
                                           qint32 runden, const QString& fahrer)
{
    if (slot < 1 || slot > 8)
        return TSerieResultat::Fehlerhaft(
            QStringLiteral("Spur %1 gibt es nicht (1 bis 8).").arg(slot));
    // The lane serves only to find the team; slotId is what the record stores. Without FahrerData
    // the record is still made, under an empty team name.
    const QString team = FahrerData ? FahrerData[slot].Team : QString();
    TTeamFahrerSet* t = TeamFahrerSets.Add(team);
    t->TeamName = team;
    t->FahrerName = fahrer;
    t->FahrzeugName = fahrzeug;
    t->AnzahlRunden = runden;
    t->SchnellsteRunde = schnellsteRunde;
    t->GesamtZeit = gesamtZeit;
    t->SlotID = slotId;
    t->Vorlaeufig = vorlaeufig ? 1 : 0;
    t->RennNummer = GlobalData ? GlobalData->SerieDaten.LetztesRennen : 0;
    return {};
}

void TRennList::SchnellsteTeamRunde(const QString& team, qint32 rennen, QString& fahrzeug,
                                    qint32& schnellste, QString& fahrer) const
{
    // Provisional records take part as well, as the selection looks only at team and race.
    const TTeamFahrerSet* best = SchnellsteRundeIn(TeamFahrerSets, [&](const TTeamFahrerSet& t) {
        return t.TeamName == team && t.RennNummer == rennen;
    });
    schnellste = best ? best->SchnellsteRunde : -1;
    fahrzeug = best ? best->FahrzeugName : QString();
    fahrer = best ? best->FahrerName : QString();
}

void TRennList::LoescheTeamFahrerSetsRennen(qint32 rennen)
{
    TeamFahrerSets.EntferneWenn([&](const TTeamFahrerSet& t) { return t.RennNummer == rennen; });
}

void TRennList::LoescheVorlaeufigeTeamFahrerSets()
{
    TeamFahrerSets.EntferneWenn([](const TTeamFahrerSet& t) { return t.Vorlaeufig == 1; });
}
