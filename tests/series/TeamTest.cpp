// Teams: the team page's values into the series, the stints of a driver change with the reset
// of the slot, and the team overview's tables.
#include "series/SerieTestHilfe.h"
#include "series/UTeamMembers.h"
#include "series/UTeamSpeichern.h"
#include "series/UTeamStint.h"
#include "series/UTeamUebersicht.h"

#include "core/ULkData.h"

#include <gtest/gtest.h>

namespace {

class Teams : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ErzeugeLkData();
        // The series data only points to the fixture's member. TearDown runs before that member is
        // destroyed, so the pointer stays valid up to FreigebeLkData.
        GlobalData->SerieDaten.TeamMembers = &m_Teams;
    }
    void TearDown() override { FreigebeLkData(); }

    TTeamMembers m_Teams;
};

TEST_F(Teams, TeamNamenWerdenZuTeilnehmern)
{
    tSerieDaten& sd = GlobalData->SerieDaten;
    // A leftover from an earlier line-up, beyond the two teams stored below, which has to be
    // cleared.
    sd.Fahrer[3] = QStringLiteral("Alt");
    // The team without members is dropped and leaves no gap: Blau is third on the page but becomes
    // participant 2.
    EXPECT_TRUE(SpeichereTeams({{QStringLiteral("Rot"), {QStringLiteral("A"), QStringLiteral("B")}},
                                {QStringLiteral("Leer"), {}},
                                {QStringLiteral("Blau"), {QStringLiteral("C")}}},
                               true));
    EXPECT_EQ(sd.AnzahlFahrer, 2);
    EXPECT_EQ(sd.Fahrer[1], QStringLiteral("Rot"));
    EXPECT_EQ(sd.Fahrer[2], QStringLiteral("Blau"));
    EXPECT_TRUE(sd.Fahrer[3].isEmpty());
    EXPECT_EQ(sd.TeamRennen, 1);
    EXPECT_EQ(m_Teams.AnzahlTeams(), 2);
    EXPECT_EQ(m_Teams.AnzahlFahrer(QStringLiteral("Rot")), 2);
}

// Without a single member nothing is taken over as participants and the call returns false. A
// stored team series still stays in team mode, held by one placeholder team; a new series falls
// back to 0.
TEST_F(Teams, OhneMitgliederBleibtDerTeammodusNurBeiGespeicherterSerie)
{
    struct Fall
    {
        const char* Name;
        bool Neu;
        quint8 TeamRennenVorher;
        quint8 TeamRennenNachher;
        int Teams;
    };
    const Fall faelle[] = {
        {"gespeicherte Teamserie", false, 1, 1, 1},
        {"gespeicherte Einzelserie", false, 0, 0, 0},
        {"neue Serie", true, 1, 0, 0},
    };
    // m_Teams is not emptied between the cases. The first leaves one team and the second expects
    // none, so the call itself has to remove old teams.
    for (const Fall& f : faelle) {
        tSerieDaten& sd = GlobalData->SerieDaten;
        sd.TeamRennen = f.TeamRennenVorher;
        sd.AnzahlFahrer = 1;
        sd.Fahrer[1] = QStringLiteral("X");
        EXPECT_FALSE(SpeichereTeams({{QStringLiteral("Team 1"), {}}}, f.Neu)) << f.Name;
        EXPECT_EQ(sd.TeamRennen, f.TeamRennenNachher) << f.Name;
        EXPECT_EQ(m_Teams.AnzahlTeams(), f.Teams) << f.Name;
        if (f.Teams) {
            QString fahrer;
            // The placeholder team carries this text as its name and has one driver at index 0.
            m_Teams.GetFahrer(QStringLiteral("TeamModus bleibt aktiviert"), 0, fahrer);
            EXPECT_EQ(fahrer, QStringLiteral("TeamFahrer")) << f.Name;
        }
        EXPECT_EQ(sd.AnzahlFahrer, 1) << f.Name;
        EXPECT_EQ(sd.Fahrer[1], QStringLiteral("X")) << f.Name;
    }
}

TEST_F(Teams, FahrerwechselZeichnetDenStintAufUndSetztDenSlotZurueck)
{
    TRennList d;
    GlobalData->SerieDaten.LetztesRennen = 3;
    FahrerData[1].FahrerName = QStringLiteral("A");
    FahrerData[1].Team = QStringLiteral("Rot");
    FahrerData[1].FahrerID = 1;
    FahrzeugData[1].FahrzeugName = QStringLiteral("Porsche");
    FahrerData[2].FahrerName = QStringLiteral("C");
    FahrerData[2].Team = QStringLiteral("Blau");
    tSlotData& s = TimerData->Slot[1];
    // Runde and GesamtZeit run through the whole race, and the two start values mark where the
    // present stint began. The stint is therefore 30 - 10 = 20 laps and 300000 - 100000 = 200000
    // ms.
    s.Runde = 30;
    s.TeamRundenStart = 10;
    s.GesamtZeit = 300000;
    s.TeamZeitStart = 100000;
    s.SchnellsteRunde = 9000;
    s.BesteRunden[4] = 9100;
    s.DiffLetzteRunde = 7;
    s.ZaehlerRunden = 5;
    TimerData->Slot[2].Runde = 12;

    // Must be taken before the names change, because the change is found by comparing this copy
    // with FahrerData.
    const LkArray<QString, 1, 8> vorher = AktuelleSlotFahrer();
    NimmVorlaeufigeStintsAuf(d, vorher, 2);
    ASSERT_EQ(d.TeamFahrerSets.Count(), 2);
    EXPECT_EQ(d.TeamFahrerSets.At(0)->Vorlaeufig, 1);

    // Only slot 1 gets a new driver.
    FahrerData[1].FahrerName = QStringLiteral("B");
    // Slot 2 still has its driver, so one stint is closed. FahrerData[1] already says B by now;
    // the name A in the finished stint comes from the earlier copy.
    EXPECT_EQ(SchliesseStintsAb(d, vorher), 1);
    // Removes the two provisional stints and leaves the finished one.
    d.LoescheVorlaeufigeTeamFahrerSets();
    ASSERT_EQ(d.TeamFahrerSets.Count(), 1);
    const TTeamFahrerSet& t = *d.TeamFahrerSets.At(0);
    EXPECT_EQ(t.TeamName, QStringLiteral("Rot"));
    EXPECT_EQ(t.FahrerName, QStringLiteral("A"));
    EXPECT_EQ(t.FahrzeugName, QStringLiteral("Porsche"));
    EXPECT_EQ(t.AnzahlRunden, 20);
    EXPECT_EQ(t.GesamtZeit, 200000);
    EXPECT_EQ(t.SchnellsteRunde, 9000);
    EXPECT_EQ(t.SlotID, 1);
    EXPECT_EQ(t.RennNummer, 3);
    EXPECT_EQ(t.Vorlaeufig, 0);

    // The start values move up to the present totals, while Runde itself stays at 30 because the
    // team's race goes on.
    EXPECT_EQ(s.TeamRundenStart, 30);
    EXPECT_EQ(s.TeamZeitStart, 300000);
    // The empty values differ by field: -2 for the fastest lap, -1 for its number and the best
    // laps, MaxInt for the difference to the best lap.
    EXPECT_EQ(s.SchnellsteRunde, -2);
    EXPECT_EQ(s.SchnellsteRundeRd, -1);
    EXPECT_EQ(s.BesteRunden[4], -1);
    EXPECT_EQ(s.DiffLetzteRunde, 0);
    EXPECT_EQ(s.DiffBesteRunde, MaxInt);
    EXPECT_EQ(s.ZaehlerRunden, 0);
    EXPECT_EQ(s.Runde, 30);
    // The slot without a change keeps its start value, so its stint still counts from lap 0.
    EXPECT_EQ(TimerData->Slot[2].TeamRundenStart, 0);

    // The next driver's stint counts from the change; without a lap it has no fastest lap.
    s.Runde = 31;
    // One lap after the change: 31 - 30 = 1 lap and 310000 - 300000 = 10000 ms. The fastest lap is
    // still at -2 and is shown as dashes.
    s.GesamtZeit = 310000;
    EXPECT_EQ(LiesStint(1).Runden, 1);
    EXPECT_EQ(LiesStint(1).GesamtZeit, 10000);
    EXPECT_EQ(TeamRundeText(LiesStint(1).SchnellsteRunde), QStringLiteral("--"));
}

TEST_F(Teams, UebersichtSummiertJeTeamUndFahrer)
{
    TRennList d;
    // Rot starts in both races and Gelb gets no stint below, which tests teams that repeat and
    // teams without drivers.
    FuelleDurchgang(d, 2, {{1, "Rot", 0}, {1, "Blau", 0}, {2, "Gelb", 0}, {2, "Rot", 0}});
    struct Stint
    {
        const char* Team;
        const char* Fahrer;
        int Runden, Schnellste, Zeit, Rennen;
    };
    for (const Stint& s :
         {Stint{"Rot", "A", 20, 9000, 200000, 1}, Stint{"Blau", "C", 25, -1, 250000, 1},
          Stint{"Rot", "B", 10, 8500, 100000, 1}, Stint{"Rot", "A", 5, 8500, 60000, 2}}) {
        TTeamFahrerSet& t = *d.TeamFahrerSets.Add(QString::fromLatin1(s.Team));
        t.TeamName = QString::fromLatin1(s.Team);
        t.FahrerName = QString::fromLatin1(s.Fahrer);
        t.AnzahlRunden = s.Runden;
        t.SchnellsteRunde = s.Schnellste;
        t.GesamtZeit = s.Zeit;
        t.RennNummer = s.Rennen;
    }

    const QList<TTeamKnoten> teams = TeamsDesDurchgangs(d);
    ASSERT_EQ(teams.size(), 3);
    // Teams come in the order of their starts, with Rot listed once, and drivers in the order of
    // their stints, with A listed once despite two.
    EXPECT_EQ(teams[0].Team, QStringLiteral("Rot"));
    EXPECT_EQ(teams[0].Fahrer, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(teams[2].Team, QStringLiteral("Gelb"));
    EXPECT_TRUE(teams[2].Fahrer.isEmpty());

    EXPECT_EQ(TeamAlleEinzellaeufe(d).Zeilen.size(), 4);
    // The second stint has -1 as fastest lap, which is shown as dashes just like the -2 after a
    // reset.
    EXPECT_EQ(TeamAlleEinzellaeufe(d).Zeilen[1][5], QStringLiteral("--"));

    const TTeamTabelle summe = TeamAlleFahrerSumme(d);
    ASSERT_EQ(summe.Zeilen.size(), 3);
    // A's two stints are added up: 20 + 5 = 25 laps and 200000 + 60000 = 260000 ms, which is
    // 04:20. The fastest lap is the smaller of 9000 and 8500.
    EXPECT_EQ(summe.Zeilen[0], (QStringList{"Rot", "A", "25", "8,500", "04:20"}));

    // The first driver with the team's fastest lap is named.
    const TTeamTabelle alle = TeamAlleTeams(d);
    // Two rows, as Gelb has no stint. Rot has 20 + 10 + 5 = 35 laps; B and A both reached 8500,
    // and B's stint comes first. Blau has no valid fastest lap and so names no driver.
    ASSERT_EQ(alle.Zeilen.size(), 2);
    EXPECT_EQ(alle.Zeilen[0], (QStringList{"Rot", "35", "8,500", "B"}));
    EXPECT_EQ(alle.Zeilen[1], (QStringList{"Blau", "25", "--", ""}));
    EXPECT_EQ(alle.Info, QStringLiteral("Alle Teams (Aufsummiert)"));

    const TTeamTabelle rot = TeamEinTeam(d, QStringLiteral("Rot"));
    EXPECT_EQ(rot.Info, QStringLiteral("Team: Rot (Aufsummiert)"));
    // Two rows for two drivers, as the stints of A are summed here.
    EXPECT_EQ(rot.Zeilen.size(), 2);
    const TTeamTabelle a = TeamEinFahrer(d, QStringLiteral("Rot"), QStringLiteral("A"));
    EXPECT_EQ(a.Info, QStringLiteral("Fahrer: A (Einzelläufe)"));
    // Here the two rows are A's single stints, one per race, and the first column holds the race
    // number.
    ASSERT_EQ(a.Zeilen.size(), 2);
    EXPECT_EQ(a.Zeilen[1][0], QStringLiteral("2"));
}

} // namespace
