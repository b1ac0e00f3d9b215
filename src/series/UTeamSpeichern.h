// The team page's values into the series: the teams with their members become TeamMembers and,
// when any team has members, the series participants (the team names in team order).
//
// Main thread.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One team as the team page holds it.
struct TTeamEingabe
{
    QString Name;
    QStringList Mitglieder;
};

// Name and member of the placeholder team that keeps a stored team series in team mode when
// the user removed every member.
inline constexpr const char* PlatzhalterTeam = "TeamModus bleibt aktiviert";
inline constexpr const char* PlatzhalterTeamFahrer = "TeamFahrer";

// Writes GlobalData->SerieDaten.TeamMembers, Fahrer/AnzahlFahrer and, for a new series (`neu`),
// TeamRennen. A stored team series without any member keeps team mode through the placeholder
// team; its participants stay as they were. Returns whether any member was added.
bool SpeichereTeams(const QList<TTeamEingabe>& teams, bool neu);
