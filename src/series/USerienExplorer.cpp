/*
 * Builds the explorer trees from the heats of a series and turns a chosen node back into a team
 * table. The builders clear the model and hang nodes under race day and heat through NeuerKnoten,
 * which stamps each one with icon, kind and heat index. TeamTabelleZuKnoten later relies on those
 * kinds and, for teams and drivers, on the node texts. The deleting functions change only the
 * series, so a tree built earlier keeps its old indexes until it is rebuilt.
 */
#include "series/USerienExplorer.h"

#include "core/UKonvertierung.h"
#include "series/URennList.h"
#include "series/USerie.h"
#include "series/USerieLock.h"
#include "series/UTeamUebersicht.h"

#include <QFont>
#include <QStandardItemModel>

namespace {

// The new item belongs to the parent it is appended to; the returned pointer is only for adding
// children and dies with the model's content.
QStandardItem* NeuerKnoten(QStandardItem* eltern, const QString& text, int bild, int art, int index,
                           bool fett = false)
{
    auto* k = new QStandardItem(text);
    k->setEditable(false);
    k->setData(bild, RolleBild);
    k->setData(art, RolleArt);
    k->setData(index, RolleIndex);
    if (fett) {
        QFont f;
        f.setBold(true);
        k->setFont(f);
    }
    eltern->appendRow(k);
    return k;
}

// A heat without races does not count as completed, although 0 of 0 are driven.
bool AlleGefahren(const TRennList& d)
{
    return d.AnzahlRennen > 0 && d.AnzahlRennenGefahren() >= d.AnzahlRennen;
}

// The race-day node of that name anywhere under the root, created when missing.
QStandardItem* RenntagKnoten(QStandardItem* wurzel, const TSerie& serie, const QString& renntag,
                             int index)
{
    // Race days are matched by their visible text, so heats of one day share a node even when
    // other days lie between them in the series. The node keeps the index of the first heat that
    // created it.
    for (int r = 0; r < wurzel->rowCount(); ++r)
        if (wurzel->child(r)->text() == renntag)
            return wurzel->child(r);
    return NeuerKnoten(wurzel, renntag, serie.RenntagGefahren(renntag) ? 60 : 59, eaRenntag, index,
                       true);
}

QStandardItem* NeueWurzel(QStandardItemModel& modell, const QString& name, int bild)
{
    // Deletes all earlier items, so pointers to nodes of the previous tree are invalid from here
    // on.
    modell.clear();
    return NeuerKnoten(modell.invisibleRootItem(), name, bild, eaWurzel, -1, true);
}

void HaengeTeamsAn(QStandardItem* eltern, const TRennList& d, int index)
{
    QStandardItem* teams = NeuerKnoten(eltern, QStringLiteral("Teams"), 127, eaTeams, index);
    for (const TTeamKnoten& t : TeamsDesDurchgangs(d)) {
        QStandardItem* team = NeuerKnoten(teams, t.Team, 126, eaTeam, index);
        for (const QString& f : t.Fahrer)
            NeuerKnoten(team, f, 0, eaTeamFahrer, index);
    }
}

} // namespace

QString DurchgangText(const TRennList& d)
{
    const int gefahren = d.AnzahlRennenGefahren();
    // With 6 races of which 2 are driven, heat 3 reads "3. Durchgang 4/2 (offen/gefahren)". The
    // lower bound keeps the open count from going negative when more races are driven than
    // planned.
    return QStringLiteral("%1. Durchgang %2/%3 (offen/gefahren)")
        .arg(d.Durchgang)
        .arg(qMax(0, d.AnzahlRennen - gefahren))
        .arg(gefahren);
}

void BaueExplorerBaum(QStandardItemModel& modell, const TSerie& serie, const QString& name,
                      bool teamModus)
{
    // Held for the whole build, so that the indexes stored in the nodes fit one state of the
    // series.
    const TSerieSperre sperre(SerieLock());
    QStandardItem* wurzel = NeueWurzel(modell, name, 17);
    for (int i = 0; i < serie.AnzahlDurchgaengeGesamt(); ++i) {
        const TRennList& d = *serie.GetDurchgangByIndex(i);
        QStandardItem* tag = RenntagKnoten(wurzel, serie, d.Renntag, i);
        QStandardItem* h =
            NeuerKnoten(tag, DurchgangText(d), AlleGefahren(d) ? 40 : 41, eaDurchgang, i);
        NeuerKnoten(h, QStringLiteral("TrainingsErgebnisse anzeigen"), 37, eaTrainingErgebnisse, i);
        NeuerKnoten(h, QStringLiteral("QualiErgebnisse anzeigen"), 37, eaQualiErgebnisse, i);
        if (d.AnzahlRennenGefahren() > 0)
            NeuerKnoten(h, QStringLiteral("RennErgebnisse anzeigen"), 39, eaRennErgebnisse, i);
        // Both entries carry the same kind and differ only in text. With 2 of 6 races driven the
        // heat shows its race results and the interim standings; with no races planned it gets
        // neither of these two entries.
        if (AlleGefahren(d))
            NeuerKnoten(h, QStringLiteral("Punkteliste anzeigen"), 39, eaPunkteliste, i);
        else if (d.AnzahlRennen > 0)
            NeuerKnoten(h, QStringLiteral("Zwischenstand anzeigen"), 39, eaPunkteliste, i);
        if (teamModus)
            HaengeTeamsAn(h, d, i);
    }
}

void BaueEinfachenExplorerBaum(QStandardItemModel& modell, TSerie& serie, const QString& name)
{
    const TSerieSperre sperre(SerieLock());
    QStandardItem* wurzel = NeueWurzel(modell, name, 17);
    for (int i = 0; i < serie.AnzahlDurchgaengeGesamt(); ++i) {
        TRennList& d = *serie.GetDurchgangByIndex(i);
        if (!AlleGefahren(d))
            continue;
        QStandardItem* tag = RenntagKnoten(wurzel, serie, d.Renntag, i);
        QStandardItem* h = NeuerKnoten(tag, DurchgangText(d), 40, eaDurchgang, i);
        QStandardItem* punkte =
            NeuerKnoten(h, QStringLiteral("Punkteliste anzeigen"), 39, eaPunkteliste, i);
        // Evaluates the heat before its results are read by rank. This changes the heat, which is
        // why the series is not const here.
        d.WerteDurchgangAus();
        QString fahrer;
        TPunkte p = 0;
        // The ranks start at 0 and the first one without a result ends the list.
        for (int n = 0; d.GetErgebnisNachPunkten(n, fahrer, p); ++n)
            NeuerKnoten(punkte, fahrer + QStringLiteral(" Punkte: ") + FloatZuText(double(p)), 39,
                        eaTeilnehmer, i);
    }
}

void BaueTeamUebersichtBaum(QStandardItemModel& modell, const TRennList* d)
{
    modell.clear();
    QStandardItem* wurzel = modell.invisibleRootItem();
    if (d) {
        const TSerieSperre sperre(SerieLock());
        // The tree shows a single heat passed in directly, so its nodes have no series index and
        // carry -1.
        HaengeTeamsAn(wurzel, *d, -1);
    }
    NeuerKnoten(wurzel, QStringLiteral("Alle Fahrer (Aufsummiert)"), 39, eaAlleFahrerSumme, -1);
    NeuerKnoten(wurzel, QStringLiteral("Alle Fahrer (Einzelläufe)"), 39, eaAlleEinzellaeufe, -1);
}

// Chooses the table by the node's kind. Team and driver names are taken from the node texts, so
// changing how those nodes are labelled would break the lookup.
bool TeamTabelleZuKnoten(const QStandardItem& k, const TRennList& d, TTeamTabelle& tabelle)
{
    const TSerieSperre sperre(SerieLock());
    const QStandardItem* eltern = k.parent();
    switch (k.data(RolleArt).toInt()) {
    case eaAlleFahrerSumme:
        tabelle = TeamAlleFahrerSumme(d);
        tabelle.Info = k.text();
        return true;
    case eaAlleEinzellaeufe:
        tabelle = TeamAlleEinzellaeufe(d);
        tabelle.Info = k.text();
        return true;
    case eaTeams:
        tabelle = TeamAlleTeams(d);
        return true;
    case eaTeam:
        tabelle = TeamEinTeam(d, k.text());
        return true;
    case eaTeamFahrer:
        // A driver's table also needs the team, which is the parent's text; without a parent the
        // node is refused.
        if (!eltern)
            return false;
        tabelle = TeamEinFahrer(d, eltern->text(), k.text());
        return true;
    default:
        return false;
    }
}

TStartZustand StartZustand(const TRennList& d)
{
    TStartZustand z;
    // Both flags start as false, so a heat that cannot be started offers no single mode either.
    if (d.Durchgang == 0 || AlleGefahren(d))
        return z;
    z.Start = true;
    z.EinzelModus = d.CourseTyp != 0 && d.AnzahlRennen > 0;
    return z;
}

bool LoescheDurchgangNummeriert(TSerie& serie, TRennList* durchgang)
{
    const TSerieSperre sperre(SerieLock());
    const int vorher = serie.AnzahlDurchgaengeGesamt();
    bool gefunden = false;
    // Looks for the heat by comparing pointers only; it is not dereferenced until it is known to
    // belong to the series.
    for (int i = 0; i < vorher && !gefunden; ++i)
        gefunden = serie.GetDurchgangByIndex(i) == durchgang;
    if (!gefunden)
        return false;
    // Copied because the heat that holds the text is gone after the deletion, while the
    // renumbering still needs the name.
    const QString renntag = durchgang->Renntag;
    serie.LoescheDurchgang(durchgang);
    // An unchanged count means the heat was not removed, so the numbers stay as they are.
    if (serie.AnzahlDurchgaengeGesamt() >= vorher)
        return false;
    serie.NummeriereDurchgaenge(renntag);
    return true;
}

int LoescheRenntagDurchgaenge(TSerie& serie, const QString& renntag)
{
    const TSerieSperre sperre(SerieLock());
    int geloescht = 0;
    // Runs backwards because a deletion moves the later heats down by one; going forwards, the
    // heat after a deleted one would be skipped. No renumbering is needed, since no heat of the
    // day is meant to remain.
    for (int i = serie.AnzahlDurchgaengeGesamt() - 1; i >= 0; --i) {
        TRennList* d = serie.GetDurchgangByIndex(i);
        if (d && d->Renntag == renntag) {
            serie.LoescheDurchgang(d);
            ++geloescht;
        }
    }
    return geloescht;
}
