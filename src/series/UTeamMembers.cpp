/*
 * Keeps the teams in a vector that is searched from the front by exact name. Adding a driver
 * creates a missing team, while the reading methods answer an unknown team or index with 0 or an
 * empty name.
 */
#include "series/UTeamMembers.h"

#include "series/USerienSets.h"

void TTeamMember::Fahrername(int index, QString& name) const
{
    name = (index >= 0 && index < Fahrer.size()) ? Fahrer.at(index) : QString();
}

TTeamMembers::TTeamMembers() = default;

TTeamMembers::~TTeamMembers() = default;

void TTeamMembers::AddFahrer(const QString& fahrer, const QString& team)
{
    if (IstLeererFahrer(fahrer))
        return;
    TTeamMember* t = FindeTeam(team);
    if (!t) {
        // Each team is a heap object of its own, so pointers from FindeTeam survive the growth of
        // the vector, but not Clear.
        m_Teams.push_back(std::make_unique<TTeamMember>(team));
        t = m_Teams.back().get();
    }
    t->AddFahrer(fahrer);
}

int TTeamMembers::AnzahlFahrer(const QString& team) const
{
    const TTeamMember* t = FindeTeam(team);
    return t ? t->AnzahlFahrer() : 0;
}

void TTeamMembers::Clear()
{
    m_Teams.clear();
}

TTeamMember* TTeamMembers::FindeTeam(const QString& team) const
{
    for (const auto& t : m_Teams)
        if (t->TeamName == team)
            return t.get();
    return nullptr;
}

void TTeamMembers::GetFahrer(const QString& team, int index, QString& name) const
{
    const TTeamMember* t = FindeTeam(team);
    if (!t) {
        name.clear();
        return;
    }
    t->Fahrername(index, name);
}
