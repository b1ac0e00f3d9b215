// Qualifying entries and runs of a heat.
#include "series/SerieTestHilfe.h"

#include <gtest/gtest.h>

namespace {

// Asks for places 0, 1, 2 and so on until GetQualiPlatz returns false, so the result holds the
// names in the heat's own place order and ends with the last entry.
QStringList Reihenfolge(TRennList& d)
{
    QStringList namen;
    TFahrerObj* e = nullptr;
    for (int i = 0; d.GetQualiPlatz(i, e); ++i)
        namen << e->FahrerName;
    return namen;
}

} // namespace

TEST(Quali, DriversWithoutTimeComeLastAndThePoleGoesToTheFastest)
{
    TRennList d;
    // The arguments are driver, car, time in milliseconds, tank and lane. The entries are added
    // out of order, so the expected order can only come from the sorting.
    d.AddUpdateQuali(QStringLiteral("A"), QStringLiteral("Audi"), 9500, 80000, 1);
    d.AddUpdateQuali(QStringLiteral("B"), QStringLiteral("BMW"), 0, 90000, 2);
    d.AddUpdateQuali(QStringLiteral("C"), QStringLiteral("Citroen"), 9200, 70000, 3);
    // B's time of 0 is the smallest number but stands for "no time", so B goes behind A with 9500
    // instead of leading the list.
    EXPECT_EQ(Reihenfolge(d), (QStringList{"C", "A", "B"}));

    TPunkteList punkte;
    punkte.ZpPoleQuali = 3;
    QString pole;
    TPunkte zp = 0;
    // The driver and the points are both written to the output arguments; the points are
    // ZpPoleQuali from the points list passed in.
    ASSERT_TRUE(d.PoleFahrer(pole, zp, punkte));
    EXPECT_EQ(pole, QStringLiteral("C"));
    EXPECT_EQ(zp, 3);
    EXPECT_TRUE(d.HatQualiZeiten());
    EXPECT_FALSE(d.IstQualiKomplett()) << "B has no time";

    // The place a time would give; the driver's own time is put back.
    EXPECT_EQ(d.QualiPlatzBeiZeit(QStringLiteral("B"), 9300), 2);
    // Places count from 1: 9300 lies between C's 9200 and A's 9500 and gives 2, while 9000 beats
    // both and gives 1.
    EXPECT_EQ(d.QualiPlatzBeiZeit(QStringLiteral("B"), 9000), 1);
    // Place 0 is the answer for a driver without an entry, even though a time of 1 would beat the
    // others.
    EXPECT_EQ(d.QualiPlatzBeiZeit(QStringLiteral("X"), 1), 0);
    // Both start at -1, so the 0 and the 100000 below must have been written by the call. The 0
    // also shows that neither trial time stayed in B's entry.
    qint32 zeit = -1, tank = -1;
    ASSERT_TRUE(d.QualiZeitVonFahrer(QStringLiteral("B"), zeit, tank));
    EXPECT_EQ(zeit, 0);
    EXPECT_EQ(tank, 100000) << "no time: full tank";
    ASSERT_TRUE(d.QualiZeitVonFahrer(QStringLiteral("C"), zeit, tank));
    EXPECT_EQ(zeit, 9200);
    EXPECT_EQ(tank, 70000);
    EXPECT_FALSE(d.QualiZeitVonFahrer(QStringLiteral("X"), zeit, tank));

    // Nobody with a time: no pole.
    TRennList leer;
    // An entry exists here but its time is 0, so the heat is not empty and still has no pole.
    leer.AddUpdateQuali(QStringLiteral("A"), QString(), 0, 0, 1);
    EXPECT_FALSE(leer.PoleFahrer(pole, zp, punkte));
}

TEST(Quali, UpdatesFollowTheLaneAndTimeRules)
{
    TRennList d;
    // The arguments are run number, driver, driven or not, time, lane and lane position. A gets
    // one open run on lane 1 and one on lane 2.
    d.AddQualiLauf(1, QStringLiteral("A"), false, 0, 1, 1);
    d.AddQualiLauf(2, QStringLiteral("A"), false, 0, 2, 2);
    ASSERT_NE(d.AddUpdateQuali(QStringLiteral("A"), QStringLiteral("Audi"), 9000, 50000, 1),
              nullptr);

    // Time -1 changes nothing.
    EXPECT_EQ(d.AddUpdateQuali(QStringLiteral("A"), QStringLiteral("X"), -1, 1, 2), nullptr);
    // The entry is fetched once, and the checks below read later updates through this pointer. The
    // updates must therefore change the existing entry and not replace it.
    TFahrerObj* e = nullptr;
    ASSERT_TRUE(d.GetQualiEintrag(0, e));
    EXPECT_EQ(e->QualiZeit, 9000);
    EXPECT_EQ(e->FahrzeugName, QStringLiteral("Audi"));

    // Another lane: the run of that lane gets the time, the entry the sum of the runs.
    d.AddUpdateQuali(QStringLiteral("A"), QString(), 9500, -1, 2);
    // 9000 from the run on lane 1 plus 9500 from the run on lane 2.
    EXPECT_EQ(e->QualiZeit, 18500);
    EXPECT_EQ(e->TankStand, 50000) << "a negative tank keeps the old one";
    EXPECT_EQ(e->FahrzeugName, QStringLiteral("Audi")) << "an empty car keeps the old one";
    // The entry keeps the lane of its first time, although the last update came from lane 2.
    EXPECT_EQ(e->Spur, 1);

    // Lane 0 with a time: time and lane cleared, runs reset, the car taken.
    d.AddUpdateQuali(QStringLiteral("A"), QStringLiteral("BMW"), 9100, 0, 0);
    EXPECT_EQ(e->QualiZeit, 0);
    EXPECT_EQ(e->Spur, 0);
    EXPECT_EQ(e->FahrzeugName, QStringLiteral("BMW"));
    EXPECT_EQ(d.AnzahlQualiLaeufeGefahren(), 0);

    // Lane 0 with time 0: the car is cleared too, every run back to 0 and not driven.
    d.AddUpdateQuali(QStringLiteral("A"), QString(), 9000, -1, 1);
    d.AddUpdateQuali(QStringLiteral("A"), QStringLiteral("BMW"), 0, -1, 0);
    EXPECT_TRUE(e->FahrzeugName.isEmpty());
    TRennSet* lauf = nullptr;
    for (int i = 0; d.GetQualiLauf(i, lauf); ++i) {
        EXPECT_EQ(lauf->QualiZeit, 0) << i;
        EXPECT_EQ(lauf->Gefahren, 0) << i;
    }
}

TEST(Quali, OnAllLanesTheRunsOfTheFirstLaneDecideCompleteness)
{
    TRennList d;
    // The index is the lane position, the value the lane: position 1 is lane 2, which makes lane 2
    // the first active lane.
    d.AktiveSlots[1] = 2;
    d.AktiveSlots[2] = 4;
    d.QualiEinstellungen.QualiAufAllenSpuren = true;
    EXPECT_FALSE(d.IstQualiKomplett()) << "no runs";

    // Two drivers, two run numbers, on lanes 2 and 4.
    d.AddQualiLauf(1, QStringLiteral("A"), false, 0, 2, 1);
    d.AddQualiLauf(1, QStringLiteral("B"), false, 0, 4, 2);
    d.AddQualiLauf(2, QStringLiteral("B"), false, 0, 2, 1);
    d.AddQualiLauf(2, QStringLiteral("A"), false, 0, 4, 2);
    d.AddUpdateQuali(QStringLiteral("A"), QString(), 9000, 0, 2);
    d.AddUpdateQuali(QStringLiteral("B"), QString(), 9400, 0, 4);
    // Two starts have a time by now, but both belong to run 1, so the count is 1 and not 2.
    EXPECT_EQ(d.AnzahlQualiLaeufeGefahren(), 1);
    EXPECT_FALSE(d.IstQualiKomplett());
    d.AddUpdateQuali(QStringLiteral("B"), QString(), 9300, 0, 2);
    // A's start on lane 4 in run 2 is still open here. It does not matter, because both starts on
    // lane 2 have their times.
    EXPECT_TRUE(d.IstQualiKomplett()) << "every run on the first active lane is driven";

    TFahrerObj* summe = nullptr;
    ASSERT_TRUE(d.GetQualiSummeAlleSpuren(0, summe));
    EXPECT_EQ(summe->FahrerName, QStringLiteral("A"));
    EXPECT_EQ(summe->QualiZeit, 9000);
    ASSERT_TRUE(d.GetQualiSummeAlleSpuren(1, summe));
    // B's sum is 9400 + 9300 = 18700. A has driven one run only and leads with 9000, so a missing
    // lane does not move a driver back.
    EXPECT_EQ(summe->QualiZeit, 18700);
    EXPECT_FALSE(d.GetQualiSummeAlleSpuren(2, summe));
    qint32 s = 0;
    // An unknown driver is no failure here: the call returns true with sum 0, unlike
    // QualiZeitVonFahrer, which returns false.
    EXPECT_TRUE(d.SummeQualiLaufZeiten(QStringLiteral("Niemand"), s));
    EXPECT_EQ(s, 0);
}
