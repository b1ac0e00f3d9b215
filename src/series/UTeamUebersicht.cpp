/*
 * Turns the team driving records of a heat into text tables. Two views list the records one by
 * one; the other three pass them through Summiere, which groups them by team or by team and
 * driver, and then format the sums. Provisional records count like final ones. Rows come out in
 * record order or in order of first appearance; sorting is left to the view, which gets only a
 * column index.
 */
#include "series/UTeamUebersicht.h"

#include "core/UKonvertierung.h"
#include "series/URennList.h"

#include <algorithm>
#include <functional>

namespace {

// Sums of the records of one row key.
struct TTeamSumme
{
    QString Team;
    // Stays empty when the sum is for a whole team.
    QString Fahrer;
    qint32 Runden = 0;
    qint32 Zeit = 0;
    qint32 Schnellste = -1; // the smallest fastest lap above 0
    QString SchnellsterFahrer;
};

// Laps and time are added for every record, but a fastest lap counts only above 0, so the markers
// 0, -1 and -2 never win. Laps of -2, 8200, 7900 and 7900 leave 7900 with the driver of the first
// 7900.
void ZaehleDazu(TTeamSumme& s, const TTeamFahrerSet& t)
{
    s.Runden += t.AnzahlRunden;
    s.Zeit += t.GesamtZeit;
    if (t.SchnellsteRunde > 0 && (s.Schnellste <= 0 || t.SchnellsteRunde < s.Schnellste)) {
        s.Schnellste = t.SchnellsteRunde;
        s.SchnellsterFahrer = t.FahrerName;
    }
}

// Sums the records that pass `nimm` per key, in order of the key's first appearance.
QList<TTeamSumme> Summiere(const TRennList& d,
                           const std::function<bool(const TTeamFahrerSet&)>& nimm, bool jeFahrer)
{
    QList<TTeamSumme> summen;
    for (const auto& e : d.TeamFahrerSets) {
        const TTeamFahrerSet& t = *e.Objekt;
        if (!nimm(t))
            continue;
        // Names are compared exactly, including letter case. With `jeFahrer` a driver who drove
        // for two teams gets two sums.
        auto it = std::find_if(summen.begin(), summen.end(), [&](const TTeamSumme& s) {
            return s.Team == t.TeamName && (!jeFahrer || s.Fahrer == t.FahrerName);
        });
        if (it == summen.end()) {
            TTeamSumme neu;
            neu.Team = t.TeamName;
            neu.Fahrer = jeFahrer ? t.FahrerName : QString();
            // Inserting may move the list's elements, so the iterator to the new sum is taken from
            // the return value.
            it = summen.insert(summen.end(), neu);
        }
        ZaehleDazu(*it, t);
    }
    return summen;
}

QString GesamtZeitText(qint32 ms)
{
    return MsZuMinSekText(ms, 0);
}

} // namespace

QString TeamRundeText(qint32 ms)
{
    return ms > 0 ? RundenzeitZuText(ms) : QStringLiteral("--");
}

// Works in two passes: the starts decide which teams exist and in which order, then the records
// add the drivers. In a team race a start's FahrerName is the team, hence the comparison with
// TeamName below.
QList<TTeamKnoten> TeamsDesDurchgangs(const TRennList& d)
{
    QList<TTeamKnoten> teams;
    auto finde = [&teams](const QString& team) {
        return std::find_if(teams.begin(), teams.end(),
                            [&](const TTeamKnoten& k) { return k.Team == team; });
    };
    for (qint32 rennen = 1; rennen <= d.AnzahlRennen; ++rennen)
        for (qint32 platz = 1; platz <= d.AnzahlSlots; ++platz) {
            // A place without a start or with an empty name adds no team.
            const TRennSet* s = d.GetStartAufSteckplatz(rennen, platz);
            if (s && !s->FahrerName.isEmpty() && finde(s->FahrerName) == teams.end())
                teams << TTeamKnoten{s->FahrerName, {}};
        }
    for (const auto& e : d.TeamFahrerSets) {
        const TTeamFahrerSet& t = *e.Objekt;
        const auto it = finde(t.TeamName);
        // Records of a team that has no start in this heat are left out, and a driver with several
        // stints is listed once.
        if (it != teams.end() && !it->Fahrer.contains(t.FahrerName))
            it->Fahrer << t.FahrerName;
    }
    return teams;
}

// One row per record, nothing summed. The row texts must keep the order of the captions, and
// SortSpalte is an index into the same columns, so moving a column means adapting all three.
TTeamTabelle TeamAlleEinzellaeufe(const TRennList& d)
{
    TTeamTabelle tab;
    tab.Spalten = {QStringLiteral("Rennen"),
                   QStringLiteral("Team"),
                   QStringLiteral("Fahrer"),
                   QStringLiteral("Fahrzeug"),
                   QStringLiteral("Runden"),
                   QStringLiteral("SchnellsteRz. Sek."),
                   QStringLiteral("GesamtFahrzeit Min:Sek"),
                   QStringLiteral("Slot")};
    tab.SortSpalte = 4;
    for (const auto& e : d.TeamFahrerSets) {
        const TTeamFahrerSet& t = *e.Objekt;
        tab.Zeilen << QStringList{QString::number(t.RennNummer),
                                  t.TeamName,
                                  t.FahrerName,
                                  t.FahrzeugName,
                                  QString::number(t.AnzahlRunden),
                                  TeamRundeText(t.SchnellsteRunde),
                                  GesamtZeitText(t.GesamtZeit),
                                  QString::number(t.SlotID)};
    }
    return tab;
}

TTeamTabelle TeamAlleFahrerSumme(const TRennList& d)
{
    TTeamTabelle tab;
    tab.Spalten = {QStringLiteral("Team"), QStringLiteral("Fahrer"), QStringLiteral("Runden"),
                   QStringLiteral("SchnellsteRz. Sek."), QStringLiteral("GesamtFahrzeit Min:Sek")};
    tab.SortSpalte = 4;
    // The filter accepts every record; `true` keeps the drivers of a team apart.
    for (const TTeamSumme& s : Summiere(
             d, [](const TTeamFahrerSet&) { return true; }, true))
        tab.Zeilen << QStringList{s.Team, s.Fahrer, QString::number(s.Runden),
                                  TeamRundeText(s.Schnellste), GesamtZeitText(s.Zeit)};
    return tab;
}

// One row per team. The driver column names who drove the team's fastest lap, not the members, and
// is empty when no record has a valid lap.
TTeamTabelle TeamAlleTeams(const TRennList& d)
{
    TTeamTabelle tab;
    tab.Spalten = {QStringLiteral("Team"), QStringLiteral("Runden"),
                   QStringLiteral("SchnellsteRz. Sek."), QStringLiteral("Fahrer")};
    tab.SortSpalte = 1;
    tab.Info = QStringLiteral("Alle Teams (Aufsummiert)");
    for (const TTeamSumme& s : Summiere(
             d, [](const TTeamFahrerSet&) { return true; }, false))
        tab.Zeilen << QStringList{s.Team, QString::number(s.Runden), TeamRundeText(s.Schnellste),
                                  s.SchnellsterFahrer};
    return tab;
}

// Sums per driver over the records of one team. An unknown team gives captions and info text but
// no rows.
TTeamTabelle TeamEinTeam(const TRennList& d, const QString& team)
{
    TTeamTabelle tab;
    tab.Spalten = {QStringLiteral("Fahrer"), QStringLiteral("Runden"),
                   QStringLiteral("SchnellsteRz. Sek."), QStringLiteral("GesamtFahrzeit Min:Sek")};
    tab.SortSpalte = 2;
    tab.Info = QStringLiteral("Team: ") + team + QStringLiteral(" (Aufsummiert)");
    const auto vomTeam = [&team](const TTeamFahrerSet& t) { return t.TeamName == team; };
    for (const TTeamSumme& s : Summiere(d, vomTeam, true))
        tab.Zeilen << QStringList{s.Fahrer, QString::number(s.Runden), TeamRundeText(s.Schnellste),
                                  GesamtZeitText(s.Zeit)};
    return tab;
}

// Lists the single stints of one driver without summing.
TTeamTabelle TeamEinFahrer(const TRennList& d, const QString& team, const QString& fahrer)
{
    TTeamTabelle tab;
    tab.Spalten = {QStringLiteral("Rennen"), QStringLiteral("Runden"),
                   QStringLiteral("SchnellsteRz. Sek."), QStringLiteral("Fahrzeit Min:Sek"),
                   QStringLiteral("Spur")};
    tab.SortSpalte = 2;
    tab.Info = QStringLiteral("Fahrer: ") + fahrer + QStringLiteral(" (Einzelläufe)");
    for (const auto& e : d.TeamFahrerSets) {
        const TTeamFahrerSet& t = *e.Objekt;
        // Both names must match, because the same driver may also have records for another team.
        if (t.TeamName == team && t.FahrerName == fahrer)
            tab.Zeilen << QStringList{QString::number(t.RennNummer),
                                      QString::number(t.AnzahlRunden),
                                      TeamRundeText(t.SchnellsteRunde),
                                      GesamtZeitText(t.GesamtZeit), QString::number(t.SlotID)};
    }
    return tab;
}
