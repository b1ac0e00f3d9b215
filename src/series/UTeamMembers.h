// The teams of a series with their drivers, in creation order.
//
// Threading: main thread only.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TTeamMember
{
public:
    explicit TTeamMember(const QString& teamName) : TeamName(teamName) {}

    QString TeamName;
    QStringList Fahrer; // member names in the order they were added

    int AnzahlFahrer() const { return static_cast<int>(Fahrer.size()); }
    // The driver at the 0-based index; empty outside.
    void Fahrername(int index, QString& name) const;
    void AddFahrer(const QString& name) { Fahrer << name; }
};

class TTeamMembers
{
public:
    TTeamMembers();
    ~TTeamMembers();
    TTeamMembers(const TTeamMembers&) = delete;
    TTeamMembers& operator=(const TTeamMembers&) = delete;

    // Adds the driver to the team, creating the team on first use; " ", "---" and the empty
    // name are ignored (no team is created for them).
    void AddFahrer(const QString& fahrer, const QString& team);
    // Number of drivers of the team, 0 when there is no such team.
    int AnzahlFahrer(const QString& team) const;
    void Clear();
    // The team of that name (compared exactly) or nullptr.
    TTeamMember* FindeTeam(const QString& team) const;
    // The driver at the 0-based index of the team; empty when the team or index is unknown.
    void GetFahrer(const QString& team, int index, QString& name) const;
    // The teams in creation order.
    const std::vector<std::unique_ptr<TTeamMember>>& TeamListe() const { return m_Teams; }
    int AnzahlTeams() const { return static_cast<int>(m_Teams.size()); }

private:
    std::vector<std::unique_ptr<TTeamMember>> m_Teams;
};
