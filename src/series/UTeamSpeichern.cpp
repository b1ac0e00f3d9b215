/*
 * Rebuilds the team list from the page's input, then derives the participants and the team mode
 * from what was really added. Without series data nothing is changed.
 */
#include "series/UTeamSpeichern.h"

#include "core/ULkData.h"
#include "series/UTeamMembers.h"

bool SpeichereTeams(const QList<TTeamEingabe>& teams, bool neu)
{
    if (!GlobalData || !GlobalData->SerieDaten.TeamMembers)
        return false;
    tSerieDaten& sd = GlobalData->SerieDaten;
    TTeamMembers& tm = *sd.TeamMembers;
    tm.Clear();
    bool hinzugefuegt = false;
    for (const TTeamEingabe& t : teams)
        for (const QString& m : t.Mitglieder) {
            // AddFahrer skips empty names silently, so only a grown count proves that a member was
            // added.
            const int vorher = tm.AnzahlFahrer(t.Name);
            tm.AddFahrer(m, t.Name);
            hinzugefuegt = hinzugefuegt || tm.AnzahlFahrer(t.Name) > vorher;
        }
    if (!neu && sd.TeamRennen && !hinzugefuegt)
        tm.AddFahrer(QString::fromUtf8(PlatzhalterTeamFahrer), QString::fromUtf8(PlatzhalterTeam));
    if (hinzugefuegt) {
        sd.Fahrer.Fuelle(QString());
        int n = 0;
        // Teams beyond 250 stay in TeamMembers but do not become participants.
        for (const auto& team : tm.TeamListe())
            if (n < 250)
                sd.Fahrer[++n] = team->TeamName;
        sd.AnzahlFahrer = n;
    }
    if (neu)
        sd.TeamRennen = hinzugefuegt ? 1 : 0;
    return hinzugefuegt;
}
