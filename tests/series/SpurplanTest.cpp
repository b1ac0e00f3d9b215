// Lane plans and race lists: the analogue rotation, the digital fill, the round robin, the
// order of the groups, shuffling and the look-up of a plan's driver.
#include "series/USerie.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using TPlan = std::vector<std::vector<int>>; // race -> lane position -> driver (0 = free)

// A series on the lanes given, with one group (number 1) of drivers named "1".."n".
void Bereite(TSerie& serie, std::initializer_list<int> spuren, int fahrer, quint8 bahnTyp)
{
    // The index is raised before use, so the slots fill from position 1. The list 1, 2, 4 puts
    // lane 4 at position 3, and an empty list leaves AktiveSlots as it was.
    int p = 0;
    for (int s : spuren)
        serie.AktiveSlots[++p] = s;
    // The cases in this file use 0 for an analogue track and 1 or 2 for a digital one.
    serie.CourseTyp = bahnTyp;
    serie.Wiederholungen = 1;
    // The names are plain numbers so that Plan can turn them back with toInt. With 0 the loop adds
    // nobody, which suits a test that brings its own names.
    for (int i = 1; i <= fahrer; ++i)
        serie.AddFahrer(QString::number(i), 1);
}

// The heat's starts as a plan of driver numbers.
TPlan Plan(const TRennList& d, int spuren)
{
    // Races and positions count from 1 in the race list but from 0 in the plan. A position without
    // a start becomes 0, and so would a name that is not a number, so the helper suits just the
    // drivers added by Bereite.
    TPlan plan;
    for (int r = 1; r <= d.AnzahlRennen; ++r) {
        std::vector<int> rennen;
        for (int p = 1; p <= spuren; ++p) {
            const TRennSet* s = d.GetStartAufSteckplatz(r, p);
            rennen.push_back(s ? s->FahrerName.toInt() : 0);
        }
        plan.push_back(rennen);
    }
    return plan;
}

// Joins a plan into one line such as "1 2 3 4 | 5 6 7 0 | ", so that a failed comparison shows
// both plans whole. Each race ends with a bar and a space, and the reordering test relies on that
// length.
std::string Text(const TPlan& plan)
{
    std::string t;
    for (const auto& rennen : plan) {
        for (int d : rennen)
            t += std::to_string(d) + ' ';
        t += "| ";
    }
    return t;
}

} // namespace

TEST(Spurplan, PlansOfTheAnalogueDigitalAndRoundRobinPlanners)
{
    struct Fall
    {
        const char* name;
        int fahrer;
        int spuren;
        quint8 bahnTyp;
        bool jederGegenJeden;
        TPlan erwartet;
    };
    // The sizes follow from the planner. The rotation gives one race per driver or per lane,
    // whichever is more: 6 drivers on 4 lanes need 6 races, 3 drivers need 4 with one lane free in
    // each. The digital fill spreads 9 drivers as 4+3+2 and 10 as 4+3+3. Four drivers make 6
    // pairs, so the analogue round robin has 12 races, where the second six repeat the pairs with
    // the lanes swapped, and the digital one stops at 6.
    const Fall faelle[] = {
        {"6 drivers on 4 analogue lanes",
         6,
         4,
         0,
         false,
         {{1, 4, 2, 3}, {5, 3, 1, 2}, {6, 2, 5, 1}, {4, 1, 6, 5}, {3, 5, 4, 6}, {2, 6, 3, 4}}},
        {"3 drivers on 4 analogue lanes",
         3,
         4,
         0,
         false,
         {{1, 2, 3, 0}, {2, 0, 1, 3}, {0, 3, 2, 1}, {3, 1, 0, 2}}},
        {"9 drivers on 4 digital lanes",
         9,
         4,
         1,
         false,
         {{1, 2, 3, 4}, {5, 6, 7, 0}, {8, 9, 0, 0}}},
        {"10 drivers on 4 digital lanes",
         10,
         4,
         2,
         false,
         {{1, 2, 3, 4}, {5, 6, 7, 0}, {8, 9, 10, 0}}},
        {"4 drivers on 4 digital lanes", 4, 4, 1, false, {{1, 2, 3, 4}}},
        {"round robin of 4 on 2 analogue lanes",
         4,
         2,
         0,
         true,
         {{1, 2},
          {3, 4},
          {4, 1},
          {2, 3},
          {1, 3},
          {3, 1},
          {4, 2},
          {2, 4},
          {1, 4},
          {3, 2},
          {4, 3},
          {2, 1}}},
        {"round robin of 4 on 2 digital lanes: no second leg",
         4,
         2,
         1,
         true,
         {{1, 2}, {3, 4}, {4, 1}, {2, 3}, {1, 3}, {4, 2}}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TSerie serie;
        // The lanes stay empty here because a case holds a lane count, not a list; the loop below
        // then activates lanes 1 to that count.
        Bereite(serie, {}, f.fahrer, f.bahnTyp);
        for (int p = 1; p <= f.spuren; ++p)
            serie.AktiveSlots[p] = p;
        serie.JederGegenJeden = f.jederGegenJeden;
        TRennList& d = *serie.NeuerDurchgang(QStringLiteral("T"));
        // The 0 keeps the planner's own order: six drivers on four lanes start with race 1 4 2 3.
        // The reordering test passes 1 for the same line-up and gets 1 2 3 4 first.
        const TSerieResultat r = serie.ErzeugeRennListen(d, 0);
        EXPECT_TRUE(r.Ok()) << r.Fehler.toStdString();
        EXPECT_EQ(Text(Plan(d, f.spuren)), Text(f.erwartet));
        EXPECT_EQ(serie.AnzahlRennenPlan, int(f.erwartet.size()));
        // This checks the expected table itself, and the text comparison above ties it to the
        // generated plan. The other planners are left out because the rule does not hold for them:
        // in the digital fill of 9 drivers, driver 1 starts once, at position 1.
        if (f.bahnTyp == 0 && !f.jederGegenJeden) {
            // Every driver once on every lane.
            for (int fahrer = 1; fahrer <= f.fahrer; ++fahrer)
                for (int p = 0; p < f.spuren; ++p) {
                    int n = 0;
                    for (const auto& rennen : f.erwartet)
                        n += rennen[size_t(p)] == fahrer ? 1 : 0;
                    EXPECT_EQ(n, 1) << "driver " << fahrer << " position " << p + 1;
                }
        }
    }
}

TEST(Spurplan, RoundRobinWithADummyDropsTheDummysRaces)
{
    TSerie serie;
    Bereite(serie, {1, 2, 3, 4}, 3, 0);
    // Has to be set before the lists are made, since the planner is chosen during that call.
    serie.JederGegenJeden = true;
    TRennList& d = *serie.NeuerDurchgang(QStringLiteral("T"));
    ASSERT_TRUE(serie.ErzeugeRennListen(d, 1).Ok());
    const TPlan plan = Plan(d, 4);
    ASSERT_EQ(plan.size(), 9u);
    // Holds ordered pairs, so one meeting of 1 and 2 enters both (1,2) and (2,1). Three drivers
    // therefore give 3 * 2 = 6 entries, and the set drops the repeats from the nine races.
    std::set<std::pair<int, int>> paare;
    for (const auto& rennen : plan) {
        // Free lanes are skipped, as a 0 would otherwise count as an opponent.
        std::vector<int> fahrer;
        for (int f : rennen)
            if (f)
                fahrer.push_back(f);
        EXPECT_EQ(fahrer.size(), 3u) << "one free lane: " << Text(plan);
        for (int a : fahrer)
            for (int b : fahrer)
                if (a != b)
                    paare.insert({a, b});
    }
    EXPECT_EQ(paare.size(), 6u) << "every driver meets every other";
}

TEST(Spurplan, AnalogueListsOnADigitalTrackLeaveTheTrackKindAsItWas)
{
    TSerie serie;
    Bereite(serie, {1, 2, 3, 4}, 3, 1);
    // The race count below shows that the rotation ran: three drivers on four lanes take four
    // races, as in the table of the first test.
    serie.RennlistenWieAnalog = true;
    TRennList& d = *serie.NeuerDurchgang(QStringLiteral("T"));
    ASSERT_TRUE(serie.ErzeugeRennListen(d, 0).Ok());
    EXPECT_EQ(d.AnzahlRennen, 4) << "the rotating plan";
    // Planning as on an analogue track must not leave the series marked as one.
    EXPECT_EQ(serie.CourseTyp, 1);
}

// Two groups on two digital lanes: group 1 "A1 A2" (one race), group 2 "B1".."B5" (three).
TEST(Spurplan, GroupsFollowEachOtherOrAlternate)
{
    struct Fall
    {
        const char* name;
        bool abwechselnd;
        int wiederholungen;
        std::vector<const char*> erwartet; // first driver of each race
    };
    // On two lanes group 2 splits into B1 B2, B3 B4 and B5 alone, so the first driver is enough to
    // identify a race. One repetition has 3 + 1 = 4 races, two have 8. When alternating, group 1
    // has nothing left after A1, so B3 and B5 follow each other.
    const Fall faelle[] = {
        {"sequential, last group first, repeated",
         false,
         2,
         {"B1", "B3", "B5", "A1", "B1", "B3", "B5", "A1"}},
        {"alternating, a group passed over once its races are used up",
         true,
         1,
         {"B1", "A1", "B3", "B5"}},
        {"alternating, each repetition starts at the last group",
         true,
         2,
         {"B1", "A1", "B3", "B5", "B1", "A1", "B3", "B5"}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TSerie serie;
        // Sets up lanes and track kind without drivers. It also sets one repetition, so the case's
        // own value has to be assigned after this call.
        Bereite(serie, {1, 2}, 0, 1);
        for (const char* n : {"A1", "A2"})
            serie.AddFahrer(QLatin1String(n), 1);
        for (const char* n : {"B1", "B2", "B3", "B4", "B5"})
            serie.AddFahrer(QLatin1String(n), 2);
        serie.GruppenAbwechselnd = f.abwechselnd;
        serie.Wiederholungen = f.wiederholungen;
        TRennList& d = *serie.NeuerDurchgang(QStringLiteral("T"));
        ASSERT_TRUE(serie.ErzeugeRennListen(d, 0).Ok());
        // Stops the test on a wrong count, because the loop below uses the race number as an index
        // into the expected names.
        ASSERT_EQ(d.AnzahlRennen, int(f.erwartet.size()));
        for (int r = 1; r <= d.AnzahlRennen; ++r) {
            const TRennSet* s = d.GetStartAufSteckplatz(r, 1);
            ASSERT_NE(s, nullptr) << "race " << r;
            EXPECT_EQ(s->FahrerName, QLatin1String(f.erwartet[size_t(r - 1)])) << "race " << r;
            EXPECT_EQ(s->Gruppe, s->FahrerName.startsWith(QLatin1Char('A')) ? 1 : 2);
        }
        // Counts drivers, not starts: 2 + 5 = 7, also when the races are repeated.
        EXPECT_EQ(d.AnzahlFahrer(), 7);
    }
}

TEST(Spurplan, ReorderingPutsTheFirstDriversIntoTheFirstRaceInListOrder)
{
    TSerie serie;
    Bereite(serie, {1, 2, 3, 4}, 6, 0);
    TRennList& d = *serie.NeuerDurchgang(QStringLiteral("T"));
    ASSERT_TRUE(serie.ErzeugeRennListen(d, 1).Ok());
    // Ten characters cover exactly the first race: four digits with a space each, then the bar and
    // its space.
    EXPECT_EQ(Text(Plan(d, 4)).substr(0, 10), "1 2 3 4 | ");
    ASSERT_EQ(d.AnzahlRennen, 6);
    // Six different names in six races mean that nobody repeats a position, so the new order has
    // kept the rotation fair. The start can be used without a null check because six drivers leave
    // none of the four lanes free.
    for (int p = 1; p <= 4; ++p) {
        std::set<QString> fahrer;
        for (int r = 1; r <= 6; ++r)
            fahrer.insert(d.GetStartAufSteckplatz(r, p)->FahrerName);
        EXPECT_EQ(fahrer.size(), 6u) << "every driver once at position " << p;
    }
}

TEST(Spurplan, ShufflingDrawsFromTheInjectedSource)
{
    TSerie serie;
    Bereite(serie, {1, 2, 3}, 3, 1);
    serie.ZufaelligeVerteilung = true;
    // Counts the draws and also steers them: even counts return the lower bound, odd ones the
    // upper, so two successive draws name the pair 1 and 3.
    int ziehungen = 0;
    // Always draws 1 and 3: 15 swaps of the same pair leave them swapped.
    serie.SetzeZufall([&](int von, int bis) {
        EXPECT_EQ(von, 1);
        EXPECT_EQ(bis, 3);
        return ziehungen++ % 2 == 0 ? von : bis;
    });
    TRennList& d = *serie.NeuerDurchgang(QStringLiteral("T"));
    ASSERT_TRUE(serie.ErzeugeRennListen(d, 1).Ok());
    // Two draws for each of the 15 swaps. The odd number of swaps matters, since an even one would
    // restore 1 2 3 and look like no shuffling.
    EXPECT_EQ(ziehungen, 30);
    EXPECT_EQ(Text(Plan(d, 3)), "3 2 1 | ");
}

TEST(Spurplan, DriverForALaneFollowsTheActiveLanes)
{
    TSerie serie;
    Bereite(serie, {1, 2, 4}, 3, 1);
    TFahrerGruppe& g = *serie.FindeGruppe(1);
    ASSERT_EQ(serie.ErzeugeSpurplan(g), 1);
    // Starts filled so that the first failed look-up has to clear it.
    QString fahrer = QStringLiteral("x");
    EXPECT_FALSE(serie.GetFahrerFuerSpur(1, 1, fahrer, 3)) << "lane 3 is not active";
    EXPECT_TRUE(fahrer.isEmpty());
    // Lane 4 is the third active lane and therefore belongs to the third driver; the look-up takes
    // the lane number, not the position.
    EXPECT_TRUE(serie.GetFahrerFuerSpur(1, 1, fahrer, 4));
    EXPECT_EQ(fahrer, QStringLiteral("3"));
    EXPECT_FALSE(serie.GetFahrerFuerSpur(1, 2, fahrer, 1)) << "no second race";
    EXPECT_FALSE(serie.GetFahrerFuerSpur(7, 1, fahrer, 1)) << "no such group";
    EXPECT_FALSE(serie.GetFahrerFuerSpur(1, 251, fahrer, 1));
}

TEST(Spurplan, PlansThatCannotBeMadeGiveNoRacesAndAnError)
{
    struct Fall
    {
        const char* name;
        std::initializer_list<int> spuren;
        int fahrer;
        bool jederGegenJeden;
        const char* fehler;
    };
    // The driver counts lie one above their limits, 17 over 16 and 251 over 250. The error text is
    // searched for as a part of the message, so wording around it may differ.
    const Fall faelle[] = {
        {"no active lane", {}, 3, false, "keine Spur aktiv"},
        {"round robin on one lane", {2}, 3, true, "mindestens zwei Spuren"},
        {"round robin of 17",
         {1, 2},
         17,
         true,
         "Mit der Option \"Jeder gegen Jeden\" können maximal 16 Fahrer teilnehmen !"},
        {"more than 250 drivers", {1, 2}, 251, false, "höchstens 250"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TSerie serie;
        Bereite(serie, f.spuren, f.fahrer, 0);
        serie.JederGegenJeden = f.jederGegenJeden;
        TRennList& d = *serie.NeuerDurchgang(QStringLiteral("T"));
        // An old start is put in first. Without it the zero counts below would also hold if a
        // failed call left the list untouched.
        d.AddStart(1, 1, 1, QString(), QStringLiteral("Alt"), 1);
        const TSerieResultat r = serie.ErzeugeRennListen(d, 1);
        EXPECT_TRUE(r.Fehler.contains(QString::fromUtf8(f.fehler))) << r.Fehler.toStdString();
        EXPECT_EQ(d.AnzahlRennen, 0);
        EXPECT_EQ(d.AnzahlRennSets(), 0);
        EXPECT_EQ(d.AnzahlFahrer(), 0);
    }

    // A group that cannot be planned leaves the others their races.
    TSerie serie;
    // Group 1 breaks the limit of 16 for the round robin, while group 2 gets its two drivers
    // below.
    Bereite(serie, {1, 2}, 17, 0);
    serie.AddFahrer(QStringLiteral("Anna"), 2);
    serie.AddFahrer(QStringLiteral("Ben"), 2);
    serie.JederGegenJeden = true;
    TRennList& d = *serie.NeuerDurchgang(QStringLiteral("T"));
    // An error does not mean an empty list: the result reports group 1, yet the two races of group
    // 2 are there.
    EXPECT_FALSE(serie.ErzeugeRennListen(d, 1).Ok());
    EXPECT_EQ(d.AnzahlRennen, 2) << "Anna against Ben, both legs";
}
