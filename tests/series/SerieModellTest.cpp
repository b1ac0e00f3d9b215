// The series model: list rules, groups, heats under race days, races and points table.
#include "series/SerieTestHilfe.h"
#include "series/USerie.h"
#include "series/UTeamMembers.h"

#include "core/ULkData.h"

#include <gtest/gtest.h>

// An empty name, a lone space and "---" count as no driver. The same objects go through the three
// names, so the counts after the loop cover every attempt together.
TEST(SerieModell, PlaceholderNamesAreIgnoredByEveryAdd)
{
    TSerie serie;
    TRennList d;
    TTeamMembers teams;
    for (const char* name : {"", " ", "---"}) {
        const QString n = QString::fromLatin1(name);
        serie.AddFahrer(n, 1);
        // AddStart answers Ok for a placeholder although it stores nothing, so a caller cannot
        // read "start added" from the result. AddUpdateQuali shows the skip by returning null.
        EXPECT_TRUE(d.AddStart(1, 0, 1, QStringLiteral("Auto"), n, 1).Ok()) << name;
        d.AddQualiLauf(1, n, false, 0, 1, 1);
        EXPECT_EQ(d.AddUpdateQuali(n, QString(), 9000, 0, 1), nullptr) << name;
        teams.AddFahrer(n, QStringLiteral("Team"));
    }
    EXPECT_EQ(serie.Gruppen.Count(), 0) << "no group is created for a placeholder";
    // Adding the counts is enough: the sum can only be 0 when each count is 0.
    EXPECT_EQ(d.AnzahlRennSets() + d.AnzahlFahrer() + d.AnzahlQualiLaeufe(), 0);
    EXPECT_EQ(d.AnzahlQualiErgebnisse(), 0);
    EXPECT_EQ(teams.AnzahlTeams(), 0);
}

TEST(SerieModell, GroupsKeepOrderAndDuplicatesAndLookUpIgnoringCase)
{
    TSerie serie;
    serie.AddFahrer(QStringLiteral("Anna"), 2);
    serie.AddFahrer(QStringLiteral("Bernd"), 1);
    serie.AddFahrer(QStringLiteral("Anna"), 2);
    ASSERT_EQ(serie.Gruppen.Count(), 2);
    // The position in Gruppen is not the group number: group 2 stands at 0 because the first add
    // named it, group 1 at 1.
    EXPECT_EQ(serie.GetGruppe(0)->GruppenNummer, 2) << "groups in order of creation";
    EXPECT_EQ(serie.AnzahlFahrer(2), 2) << "duplicates are kept";
    EXPECT_EQ(serie.AnzahlFahrer(7), 0);

    // Both values come back through references: the group's number and the driver's position
    // inside that group. Bernd is the first in group 1, hence 1 and 0, although he was added
    // second.
    qint32 gruppe = 0;
    int index = -1;
    EXPECT_TRUE(serie.FindeFahrer(QStringLiteral("Bernd"), gruppe, index));
    EXPECT_EQ(gruppe, 1);
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(serie.FindeFahrer(QStringLiteral("bernd"), gruppe, index))
        << "a record's own name compares exactly";

    QString name = QStringLiteral("x");
    EXPECT_TRUE(serie.GetFahrer(2, 1, name));
    EXPECT_EQ(name, QStringLiteral("Anna"));
    // The name still holds "Anna" from the call before, so the next check shows that a failed
    // lookup empties it and does not leave the old driver standing.
    EXPECT_FALSE(serie.GetFahrer(9, 0, name)) << "a missing group gives false";
    EXPECT_TRUE(name.isEmpty());
    // Group 2 holds Anna twice, at positions 0 and 1; position 2 is one past its end.
    EXPECT_FALSE(serie.GetFahrer(2, 2, name));

    TRennList d;
    // The second spelling reaches the same entry and replaces its value: the result is 4, not 2.5
    // + 4 = 6.5.
    d.SetPunkteAddOn(QStringLiteral("Anna"), 2.5L);
    d.SetPunkteAddOn(QStringLiteral("ANNA"), 4);
    EXPECT_EQ(d.PunkteAddOn.Count(), 1) << "keys ignore letter case";
    EXPECT_EQ(d.GetPunkteAddOn(QStringLiteral("anna"))->PunkteAddOn, 4);
}

TEST(SerieModell, HeatsAreFiledUnderRaceDaysAndRenumbered)
{
    TSerie serie;
    // The index is the lane position, the value the lane on it, and 0 leaves a position unused.
    // Two filled positions give AnzahlSlots 2, and a new heat takes over both the count and the
    // table.
    serie.AktiveSlots[1] = 3;
    serie.AktiveSlots[2] = 1;
    TRennList* a1 = serie.NeuerDurchgang(QStringLiteral("Tag A"));
    serie.NeuerDurchgang(QStringLiteral("Tag B"));
    TRennList* a2 = serie.NeuerDurchgang(QStringLiteral("Tag A"));
    TRennList* a3 = serie.NeuerDurchgang(QStringLiteral("Tag A"));
    EXPECT_EQ(serie.AnzahlSlots, 2);
    EXPECT_EQ(a2->AnzahlSlots, 2);
    EXPECT_EQ(a2->AktiveSlots[1], 3);
    // Numbers run within a race day: this is the fourth heat of the series but the third of Tag A.
    EXPECT_EQ(a3->Durchgang, 3);
    EXPECT_EQ(serie.AnzahlDurchgaenge(QStringLiteral("Tag A")), 3);
    EXPECT_EQ(serie.GetDurchgang(QStringLiteral("Tag B"), 2), nullptr);
    EXPECT_EQ(serie.GetDurchgangByIndex(serie.AnzahlDurchgaengeGesamt()), nullptr);

    // With the first heat gone, renumbering turns 2 and 3 into 1 and 2. The heat objects stay
    // where they are, so a2 and a3 can still be used, and the lookup for number 1 gives a2 itself.
    serie.LoescheDurchgang(a1);
    serie.NummeriereDurchgaenge(QStringLiteral("Tag A"));
    EXPECT_EQ(a2->Durchgang, 1);
    EXPECT_EQ(a3->Durchgang, 2);
    EXPECT_EQ(serie.GetDurchgang(QStringLiteral("Tag A"), 1), a2);

    // A day is driven when every heat has races and all are driven; no heats: driven.
    EXPECT_TRUE(serie.RenntagGefahren(QStringLiteral("Tag C")));
    EXPECT_FALSE(serie.RenntagGefahren(QStringLiteral("Tag A"))) << "heats without races";
    for (TRennList* d : {a2, a3}) {
        FuelleDurchgang(*d, 1, {{1, "Anna", 10}});
    }
    EXPECT_TRUE(serie.RenntagGefahren(QStringLiteral("Tag A")));
    // One open start in one heat is enough to make the whole day count as not driven.
    a3->GetRennSet(0)->Gefahren = 0;
    EXPECT_FALSE(serie.RenntagGefahren(QStringLiteral("Tag A")));

    // Both remaining heats of Tag A go with their day; the one left belongs to Tag B.
    serie.LoescheRenntag(QStringLiteral("Tag A"));
    EXPECT_EQ(serie.AnzahlDurchgaengeGesamt(), 1);
}

// Tests that touch FahrerData or GlobalData need this fixture. The records are created before each
// test and freed after it, so a team or race number set in one test does not reach the next.
class SerieMitDaten : public ::testing::Test
{
protected:
    void SetUp() override { ErzeugeLkData(); }
    void TearDown() override { FreigebeLkData(); }
};

TEST_F(SerieMitDaten, NextRaceFollowsListOrderAndClearingADrivenRaceDropsItsTeamRecords)
{
    TRennList d;
    // Races 3 and 2 are open, race 1 is driven. The next race is 3, not the lower number 2,
    // because its start stands first. Race 1 counts once although it has two starts, and the four
    // starts give three drivers because Anna has two.
    FuelleDurchgang(d, 3,
                    {{3, "Anna", 0, 0, 0, 0, false},
                     {1, "Bernd", 5},
                     {2, "Carl", 0, 0, 0, 0, false},
                     {1, "Anna", 5}});
    EXPECT_EQ(d.NaechstesRennen(), 3) << "the race of the first open start in the list";
    EXPECT_EQ(d.AnzahlRennenGefahren(), 1);
    EXPECT_EQ(d.AnzahlFahrer(), 3);

    // AddTeamFahrerSet takes neither team nor race as an argument: the team comes from the
    // FahrerData entry of the lane, here 2, and the race number from LetztesRennen. Both must be
    // set before the call.
    FahrerData[2].Team = QStringLiteral("Rot");
    GlobalData->SerieDaten.LetztesRennen = 1;
    ASSERT_TRUE(d.AddTeamFahrerSet(false, 2, QStringLiteral("Auto"), 2, 60000, 8100, 10,
                                   QStringLiteral("Bernd"))
                    .Ok());
    // Race 2 gets the faster lap, 7900. The query for race 1 must still give Bernd's 8100.
    GlobalData->SerieDaten.LetztesRennen = 2;
    d.AddTeamFahrerSet(false, 2, QStringLiteral("Wagen"), 2, 60000, 7900, 10,
                       QStringLiteral("Eva"));
    QString auto_, fahrer;
    qint32 schnellste = 0;
    d.SchnellsteTeamRunde(QStringLiteral("Rot"), 1, auto_, schnellste, fahrer);
    EXPECT_EQ(schnellste, 8100);
    EXPECT_EQ(fahrer, QStringLiteral("Bernd"));

    EXPECT_TRUE(d.SetzeRennenGefahren(1, true).Ok());
    EXPECT_EQ(d.TeamFahrerSets.Count(), 2) << "setting the flag keeps the team records";
    EXPECT_TRUE(d.SetzeRennenGefahren(1, false).Ok());
    ASSERT_EQ(d.TeamFahrerSets.Count(), 1);
    EXPECT_EQ(d.TeamFahrerSets.At(0)->RennNummer, 2);
    // Race 1 is open again too, but race 3 keeps its turn because its start comes earlier in the
    // list.
    EXPECT_EQ(d.NaechstesRennen(), 3);
    d.SchnellsteTeamRunde(QStringLiteral("Rot"), 1, auto_, schnellste, fahrer);
    // Without a record for the race the lap becomes -1 and the driver is emptied; the 8100 and
    // "Bernd" of the earlier query do not survive.
    EXPECT_EQ(schnellste, -1);
    EXPECT_TRUE(fahrer.isEmpty());
}

TEST(SerieModell, InputOutsideTheHeatGivesAGermanErrorAndChangesNothing)
{
    TRennList d;
    // The state to be kept: two starts, one driver, and one driven race, as Anna's start in race 2
    // is open.
    FuelleDurchgang(d, 2, {{1, "Anna", 5}, {2, "Anna", 6, 0, 0, 0, false}});
    // The calls run while this array is being filled, so they are all done before the loop starts.
    // The counts after the loop therefore check the combined effect of every refused call.
    const struct
    {
        const char* name;
        TSerieResultat ergebnis;
    } faelle[] = {
        {"race 0", d.AddStart(0, 0, 1, QString(), QStringLiteral("Bernd"), 1)},
        {"lane position 5 of 4", d.AddStart(1, 0, 5, QString(), QStringLiteral("Bernd"), 1)},
        {"lane 9", d.AddStart(1, 0, 1, QString(), QStringLiteral("Bernd"), 9)},
        {"group -1", d.AddStart(1, -1, 1, QString(), QStringLiteral("Bernd"), 1)},
        {"driven race 3 of 2", d.SetzeRennenGefahren(3, true)},
        {"open race 0", d.SetzeRennenGefahren(0, false)},
        {"evaluate race 3", d.WerteRennenAus(3, TPunkteList())},
        {"team record on lane 0",
         d.AddTeamFahrerSet(false, 0, QString(), 0, 0, 0, 0, QStringLiteral("Bernd"))},
    };
    for (const auto& f : faelle) {
        EXPECT_FALSE(f.ergebnis.Ok()) << f.name;
        EXPECT_FALSE(f.ergebnis.Fehler.isEmpty()) << f.name;
    }
    EXPECT_EQ(d.AnzahlRennSets(), 2);
    EXPECT_EQ(d.AnzahlFahrer(), 1);
    EXPECT_EQ(d.AnzahlRennenGefahren(), 1);
    EXPECT_EQ(d.AnzahlErgebnisse(), 0);
    EXPECT_EQ(d.TeamFahrerSets.Count(), 0);

    // AddUpdateQuali returns a record pointer and no result object, so its error text comes
    // through the optional last argument.
    QString fehler;
    EXPECT_EQ(d.AddUpdateQuali(QStringLiteral("Anna"), QString(), 9000, 0, 9, &fehler), nullptr);
    EXPECT_FALSE(fehler.isEmpty());
    EXPECT_EQ(d.AnzahlQualiErgebnisse(), 0);
}

TEST(SerieModell, TrainingRecordsSortByFastestLapWithNoneFirst)
{
    TRennList d;
    d.HoleTrainingSet(QStringLiteral("Anna"))->SchnellsteRunde = 8200;
    d.HoleTrainingSet(QStringLiteral("Bernd"))->SchnellsteRunde = 0;
    d.HoleTrainingSet(QStringLiteral("Carl"))->SchnellsteRunde = 7900;
    // Another spelling finds Anna's record and adds none. She is still at position 0 here, so the
    // list has not been sorted yet.
    EXPECT_EQ(d.HoleTrainingSet(QStringLiteral("anna")), d.TrainingSets.At(0));
    QString fahrer;
    qint32 runden = 0, schnellste = 0;
    ASSERT_TRUE(d.GetTrainingSet(0, fahrer, runden, schnellste));
    QStringList reihe;
    // Position 0 is answered as well, but the three records are read at 1 to 3; position 4 gives
    // false and ends the loop. Bernd's 0 means no lap and sorts as a plain number before 7900 and
    // 8200.
    for (int i = 1; d.GetTrainingSet(i, fahrer, runden, schnellste); ++i)
        reihe << fahrer;
    EXPECT_EQ(reihe, (QStringList{"Bernd", "Carl", "Anna"}));
}

TEST(PunkteList, PlacesOutsideTheTableGiveNothingAndStoredTenthsKeepTheirDecimal)
{
    // Places count from 1, the stored texts from 0: place 3 is Punkte.at(2). Place 4 lies behind
    // the three entries and gives 0, as place 0 does.
    const Tabelle p{10, 8, 6.5};
    EXPECT_EQ(p.GetPunkte(0), 0);
    EXPECT_EQ(p.GetPunkte(4), 0);
    EXPECT_DOUBLE_EQ(double(p.GetPunkte(3)), 6.5);
    EXPECT_EQ(p.Punkte.at(2), QStringLiteral("6,5")) << "one decimal, German comma";

    // Tenths are cut towards zero, not rounded: 8.59 gives 85 and -8.59 gives -85. A binary sum
    // such as 6.7 + 6.7 + 6.7 may lie a hair below 20.1, where a bare cut would give 200, so the
    // conversion has to absorb that tiny error first.
    const struct
    {
        const char* name;
        TPunkte punkte;
        qint64 zehntel;
    } faelle[] = {
        {"3 x 6.7", 6.7L + 6.7L + 6.7L, 201},
        {"3 x 6.7 in double", TPunkte(6.7 + 6.7 + 6.7), 201},
        {"0.1 x 3", TPunkte(0.1 + 0.1 + 0.1), 3},
        {"negative", TPunkte(-(0.1 + 0.1 + 0.1)), -3},
        {"fraction cut", 8.59L, 85},
        {"negative fraction cut", -8.59L, -85},
        {"zero", 0, 0},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(PunkteAlsZehntel(f.punkte), f.zehntel) << f.name;
}
