// Results, points and standings of heats.
#include "series/SerieTestHilfe.h"
#include "series/USerie.h"

#include <gtest/gtest.h>

namespace {

// One expected row of a result list. Rows are given in list order, so a test checks the sorting
// together with the places and points.
struct TErwartet
{
    const char* fahrer;
    int platz;
    double punkte;
};

// Compares the list row by row, with PunkteGesamt as the points, so extra points would count too.
// The ASSERT on the length returns from this helper only: it keeps At() within the list, but the
// calling test goes on.
void PruefeErgebnisse(const TErgebnisListe& liste, std::initializer_list<TErwartet> erwartet,
                      const char* fall)
{
    ASSERT_EQ(liste.Count(), int(erwartet.size())) << fall;
    int i = 0;
    for (const TErwartet& e : erwartet) {
        const TErgebnisSet& r = *liste.At(i++);
        // The index was already advanced above, so the row number in the message counts from 1.
        EXPECT_EQ(r.FahrerName, QString::fromLatin1(e.fahrer)) << fall << " row " << i;
        EXPECT_EQ(r.Platz, e.platz) << fall << " " << e.fahrer;
        EXPECT_NEAR(double(r.PunkteGesamt), e.punkte, 1e-9) << fall << " " << e.fahrer;
    }
}

// Three drivers in three races: B and C tie on laps and time, A is behind.
void DreiRennen(TRennList& d, bool drittesGefahren = true, bool zweitesGefahren = true)
{
    // The columns are race, driver, laps, remaining time, partial distance, fastest lap and
    // whether the start was driven. Over three races B and C both reach 30 laps and a time of 900
    // (300+300+300 and 300+400+200), A only 28 laps. After race 1 alone B and C tie as well, with
    // 10 laps and 300 each.
    FuelleDurchgang(d, 3,
                    {{1, "A", 9, 400},
                     {1, "B", 10, 300},
                     {1, "C", 10, 300},
                     {2, "A", 10, 100, 0, 0, zweitesGefahren},
                     {2, "B", 10, 300, 0, 0, zweitesGefahren},
                     {2, "C", 10, 400, 0, 0, zweitesGefahren},
                     {3, "A", 9, 100, 0, 0, drittesGefahren},
                     {3, "B", 10, 300, 0, 0, drittesGefahren},
                     {3, "C", 10, 200, 0, 0, drittesGefahren}});
}

} // namespace

TEST(Auswertung, HeatPointsAreGivenOnceEveryRaceIsDriven)
{
    // Points for places 1, 2 and 3. B and C share place 1 and get 11 each, nobody gets the 9 of
    // place 2, and A as third gets 8.
    const Tabelle punkte{11, 9, 8};
    TRennList d;
    DreiRennen(d);
    d.WerteDurchgangAus(punkte);
    PruefeErgebnisse(d.Ergebnisse, {{"B", 1, 11}, {"C", 1, 11}, {"A", 3, 8}}, "complete heat");
    EXPECT_EQ(d.Ergebnisse.At(0)->AnzahlLaeufe, 3);
    EXPECT_EQ(d.Ergebnisse.At(2)->Runden, 28);

    // One of three races driven: places, but no points; the standings come in place order.
    TSerie serie;
    TRennList* teil = serie.NeuerDurchgang(QStringLiteral("Tag"));
    DreiRennen(*teil, false, false);
    TErgebnisListe stand;
    // The number picks one heat of the race day, counted from 1; 0 takes all heats of the day
    // together, as the standings test does. This day has a single heat, so asking for 2 below must
    // fail.
    ASSERT_TRUE(serie.GetRennErgebnisseSumme(QStringLiteral("Tag"), 1, stand, punkte).Ok());
    PruefeErgebnisse(stand, {{"B", 1, 0}, {"C", 1, 0}, {"A", 3, 0}}, "one race driven");
    EXPECT_FALSE(serie.GetRennErgebnisseSumme(QStringLiteral("Tag"), 2, stand, punkte).Ok());
}

TEST(Auswertung, PlacesTieAsInSportsAndFormulaPointsFollowThem)
{
    // With this setting the points come from a formula instead of a table. For four drivers the
    // cases expect 8.5, 6, 3.5 and 1 for places 1 to 4, a step of 2.5 per place. Two winners both
    // get 8.5, and the next driver is third with 3.5.
    TPunkteList formel;
    formel.Punkteberechnung = 1;
    const struct
    {
        const char* name;
        bool teilstrecke;
        std::initializer_list<TTestStart> starts;
        std::initializer_list<TErwartet> erwartet;
    } faelle[] = {
        {"time: laps, then remaining time",
         false,
         {{1, "A", 10, 500}, {1, "B", 10, 500}, {1, "C", 9, 100}, {1, "D", 8, 0}},
         {{"A", 1, 8.5}, {"B", 1, 8.5}, {"C", 3, 3.5}, {"D", 4, 1}}},
        {"time: less remaining time is better",
         false,
         {{1, "A", 10, 700}, {1, "B", 10, 500}, {1, "C", 10, 600}, {1, "D", 11, 900}},
         {{"D", 1, 8.5}, {"B", 2, 6}, {"C", 3, 3.5}, {"A", 4, 1}}},
        {"partial: larger partial distance is better",
         true,
         {{1, "A", 10, 0, 20}, {1, "B", 10, 0, 80}, {1, "C", 10, 0, 80}, {1, "D", 9, 0, 99}},
         {{"B", 1, 8.5}, {"C", 1, 8.5}, {"A", 3, 3.5}, {"D", 4, 1}}},
    };
    for (const auto& f : faelle) {
        TRennList d;
        // The race mode decides whether equal laps are separated by remaining time or by partial
        // distance, so it has to be set before the race is evaluated.
        d.RennDaten.rbRennenTeilStrecke = f.teilstrecke;
        FuelleDurchgang(d, 1, f.starts);
        ASSERT_TRUE(d.WerteRennenAus(1, formel).Ok()) << f.name;
        PruefeErgebnisse(d.Ergebnisse, f.erwartet, f.name);
        // The race's starts carry their driver's points.
        EXPECT_NEAR(double(d.GetRennSet(0)->Punkte),
                    double(d.GesamtPunkteFahrer(d.GetRennSet(0)->FahrerName)), 1e-9)
            << f.name;
    }
}

// The last column of a start orders the races by when they were driven; the higher number is the
// later one.
TEST(Auswertung, PartialDistancesAddUpOrOnlyTheLastRaceCounts)
{
    for (bool startZiel : {true, false}) {
        TRennList d;
        d.RennDaten.rbRennenTeilStrecke = true;
        d.RennDaten.TeilStreckeAuswertung.cbRennStartStartZiel = startZiel;
        // Race 2 was driven first, race 1 last.
        FuelleDurchgang(d, 2, {{1, "A", 10, 0, 60, 0, true, 2}, {2, "A", 10, 0, 70, 0, true, 1}});
        d.WerteDurchgangAus(Tabelle{10});
        const TErgebnisSet& a = *d.Ergebnisse.At(0);
        // With the flag set, the partial distances add up to 60 + 70 = 130, and every 100 make a
        // lap: 20 + 1 laps and 30 left over. Without it the laps stay at 20 and only the 60 of
        // race 1, the last one driven, remains.
        EXPECT_EQ(a.Runden, startZiel ? 21 : 20) << startZiel;
        EXPECT_EQ(a.TeilStrecke, startZiel ? 30 : 60) << startZiel;
    }
}

TEST(Auswertung, PointsPerRaceRankTheHeatByTheirSum)
{
    TRennList d;
    d.RennDaten.NachJedemEinzelrennenPunkte = true;
    FuelleDurchgang(d, 2,
                    {{1, "A", 10, 100},
                     {1, "B", 9},
                     {1, "C", 8},
                     {2, "C", 10},
                     {2, "A", 9},
                     {2, "B", 9, 0, 0, 0, false}});
    const Tabelle punkte{10, 8, 6};
    ASSERT_TRUE(d.WerteRennenAus(1, punkte).Ok());
    // B's start in race 2 is not driven, yet the evaluation succeeds and gives points to C and A.
    // B gets none for this race.
    ASSERT_TRUE(d.WerteRennenAus(2, punkte).Ok()) << "points per race: no need to wait";
    d.WerteDurchgangAus(punkte);
    // A 10 + 8, C 6 + 10, B 8.
    const TErgebnisSet* a = d.Ergebnisse.Finde(QStringLiteral("A"));
    const TErgebnisSet* b = d.Ergebnisse.Finde(QStringLiteral("B"));
    const TErgebnisSet* c = d.Ergebnisse.Finde(QStringLiteral("C"));
    EXPECT_NEAR(double(a->Punkte), 18, 1e-9);
    EXPECT_NEAR(double(c->Punkte), 16, 1e-9);
    EXPECT_EQ(a->Platz, 1);
    EXPECT_EQ(c->Platz, 2);
    EXPECT_EQ(b->Platz, 3);

    // Equal sums share a place and the next sum takes the next number.
    TRennList g;
    // All three have one lap, so only the points entered by hand below can separate them. The
    // evaluation of the heat must sum those stored points and not replace them from the table.
    g.RennDaten.NachJedemEinzelrennenPunkte = true;
    FuelleDurchgang(g, 1, {{1, "A", 1}, {1, "B", 1}, {1, "C", 1}});
    const double je[] = {10, 10, 8};
    for (int i = 0; i < 3; ++i)
        g.GetRennSet(i)->Punkte = je[i];
    g.WerteDurchgangAus(punkte);
    QList<int> plaetze;
    for (const auto& e : g.Ergebnisse)
        plaetze << e.Objekt->Platz;
    // Sums of 10, 10 and 8 give places 1, 1 and 2. Ranking by laps and time differs: there a
    // shared first place is followed by place 3.
    EXPECT_EQ(plaetze, (QList<int>{1, 1, 2}));
}

TEST(Auswertung, ExtraPointsForFastestLapPoleAndAddOns)
{
    Tabelle punkte{5, 3, 1};
    punkte.ZpSchnellsteRunde = 2;
    punkte.ZpPoleQuali = 1;
    TRennList d;
    // Start 3, B in race 2, holds the best lap of 8000 but is not driven yet. As long as that is
    // so, nobody gets the points for the heat's fastest lap.
    FuelleDurchgang(d, 2,
                    {{1, "A", 10, 0, 0, 8100},
                     {1, "B", 10, 10, 0, 0},
                     {2, "A", 10, 0, 0, 8300},
                     {2, "B", 10, 10, 0, 8000, false}});
    d.WerteDurchgangAus(punkte);
    d.WerteZusatzpunkteAus(punkte);
    EXPECT_EQ(d.Ergebnisse.Finde(QStringLiteral("A"))->PunkteSchnellsteRunde, 0)
        << "per heat only when every start is driven";
    EXPECT_EQ(d.Ergebnisse.Finde(QStringLiteral("A"))->PunktePole, 0) << "no qualifying time";

    // This completes the heat, so B's 8000 now beats A's 8100. B's qualifying time of 9000 is the
    // only one and earns the pole point.
    d.GetRennSet(3)->Gefahren = 1;
    d.AddUpdateQuali(QStringLiteral("B"), QString(), 9000, 0, 1);
    // The lower-case "a" must reach driver A: names are matched without regard to case.
    d.SetPunkteAddOn(QStringLiteral("a"), 0.5L);
    d.WerteDurchgangAus(punkte);
    d.WerteZusatzpunkteAus(punkte);
    d.WerteZusatzpunkteAus(punkte); // a second run counts nothing twice
    const TErgebnisSet& a = *d.Ergebnisse.Finde(QStringLiteral("A"));
    const TErgebnisSet& b = *d.Ergebnisse.Finde(QStringLiteral("B"));
    EXPECT_EQ(b.PunkteSchnellsteRunde, 2) << "B's 8000 is the heat's fastest lap";
    EXPECT_EQ(b.PunktePole, 1);
    EXPECT_NEAR(double(b.PunkteGesamt), 3 + 2 + 1, 1e-9);
    EXPECT_NEAR(double(a.PunkteGesamt), 5 + 0.5, 1e-9);

    // Per race: each race's fastest driven start, a start without a lap never.
    d.RennDaten.NachJedemEinzelrennenPunkte = true;
    // B's lap in race 1 is 0 already, so now neither start of that race has a lap time. In race 2
    // B's 8000 beats A's 8300, and B's total for fastest laps is 0 + 2.
    d.GetRennSet(0)->SchnellsteRunde = 0;
    d.WerteZusatzpunkteAus(punkte);
    EXPECT_EQ(d.GetRennSet(0)->PunkteSchnellsteRunde, 0);
    EXPECT_EQ(d.GetRennSet(1)->PunkteSchnellsteRunde, 0) << "race 1 has no lap time at all";
    EXPECT_EQ(d.GetRennSet(3)->PunkteSchnellsteRunde, 2);
    // The reference was taken before the last evaluation, so this also relies on the result
    // records being updated in place.
    EXPECT_EQ(b.PunkteSchnellsteRunde, 2);
}

TEST(Auswertung, StandingsSumCopiesAndLeaveTheHeatsAlone)
{
    const Tabelle punkte{10, 6, 3};
    // Points per heat are A 10, B 6, C 3, then C 10, A 6, then B 10. Race day "Tag 1" holds the
    // first two heats and sums to A 16, C 13, B 6; the third heat lifts B to 16 in the whole
    // series.
    TSerie serie;
    FuelleDurchgang(*serie.NeuerDurchgang(QStringLiteral("Tag 1")), 1,
                    {{1, "A", 10}, {1, "B", 9}, {1, "C", 8}});
    FuelleDurchgang(*serie.NeuerDurchgang(QStringLiteral("Tag 1")), 1, {{1, "C", 10}, {1, "A", 9}});
    FuelleDurchgang(*serie.NeuerDurchgang(QStringLiteral("Tag 2")), 1, {{1, "B", 10}});

    TErgebnisListe tag;
    ASSERT_TRUE(serie.GetRennErgebnisseSumme(QStringLiteral("Tag 1"), 0, tag, punkte).Ok());
    PruefeErgebnisse(tag, {{"A", 1, 16}, {"C", 2, 13}, {"B", 3, 6}}, "race day");
    EXPECT_EQ(tag.Finde(QStringLiteral("A"))->AnzahlLaeufe, 2);
    EXPECT_EQ(tag.Finde(QStringLiteral("B"))->AnzahlLaeufe, 1) << "only the heats he drove";

    TErgebnisListe gesamt;
    // An empty race day name means all days. A and B tie at 16 here, and C follows on place 3, not
    // 2.
    ASSERT_TRUE(serie.GetRennErgebnisseSumme(QString(), 0, gesamt, punkte).Ok());
    PruefeErgebnisse(gesamt, {{"A", 1, 16}, {"B", 1, 16}, {"C", 3, 13}}, "whole series");

    // The heats keep their own results.
    const TRennList& erster = *serie.GetDurchgang(QStringLiteral("Tag 1"), 1);
    EXPECT_NEAR(double(erster.GesamtPunkteFahrer(QStringLiteral("A"))), 10, 1e-9);
    EXPECT_EQ(erster.Ergebnisse.Finde(QStringLiteral("A"))->AnzahlLaeufe, 1);

    QString fahrer;
    TPunkte p = 0;
    TRennList& zweiter = *serie.GetDurchgang(QStringLiteral("Tag 1"), 2);
    // The index counts from 0 in order of points, so 0 is C, the winner of the second heat.
    EXPECT_TRUE(zweiter.GetErgebnisNachPunkten(0, fahrer, p));
    EXPECT_EQ(fahrer, QStringLiteral("C"));
    EXPECT_TRUE(zweiter.GetErgebnisNachPunkten(1, fahrer, p));
    zweiter.Ergebnisse.Entferne(1);
    EXPECT_FALSE(zweiter.GetErgebnisNachPunkten(1, fahrer, p))
        << "reads stop at the last result record";
}

TEST(Auswertung, StartsSortByRaceThenLapsThenTime)
{
    TRennList d;
    FuelleDurchgang(d, 2, {{2, "A", 10, 0}, {1, "B", 9, 0}, {1, "C", 10, 500}, {1, "D", 10, 400}});
    QStringList reihe;
    d.SortiereRennSets(reihe);
    // The list holds the indices of the starts as text. The starts were entered in exactly the
    // reverse of the wanted order, so each of them has to move or be compared: D before C by time,
    // C before B by laps, and A last because of race 2.
    EXPECT_EQ(reihe, (QStringList{"3", "2", "1", "0"}));
}
