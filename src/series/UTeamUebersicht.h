// The team overview of a heat as tables: the heat's teams with the drivers who drove for them,
// and the five views over the team driving records (all records, all drivers summed, all teams,
// one team's members summed, one member's records).
//
// The callers hold SerieLock while they read the heat. Main thread.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TRennList;

// One team of the heat and the drivers of its records, in order of first appearance.
struct TTeamKnoten
{
    QString Team;
    QStringList Fahrer;
};

// The teams of a heat: the drivers of its starts race by race and lane position by lane
// position in order of first appearance; under each the distinct drivers of that team's records
// in record order.
QList<TTeamKnoten> TeamsDesDurchgangs(const TRennList& durchgang);

// A filled view: captions, rows of texts and the column the view sorts on first.
struct TTeamTabelle
{
    QStringList Spalten;
    QList<QStringList> Zeilen;
    int SortSpalte = 0;
    QString Info; // the text above the list ("Alle Teams (Aufsummiert)" ...); empty: the caller's
};

TTeamTabelle TeamAlleEinzellaeufe(const TRennList& durchgang);
TTeamTabelle TeamAlleFahrerSumme(const TRennList& durchgang);
TTeamTabelle TeamAlleTeams(const TRennList& durchgang);
TTeamTabelle TeamEinTeam(const TRennList& durchgang, const QString& team);
TTeamTabelle TeamEinFahrer(const TRennList& durchgang, const QString& team, const QString& fahrer);

// A stint's fastest lap as seconds; "--" when it has none (0, -1, or -2 after a change).
QString TeamRundeText(qint32 ms);
