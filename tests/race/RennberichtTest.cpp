// The race control dialog's lap list and its report of the most important race data.
#include "core/ULkData.h"
#include "devices/URoundData.h"
#include "race/URennbericht.h"
#include "race/URenndatenListe.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// An analogue race of three lanes: Bernd leads Anna; Carla has not completed a lap.
tRennDatenKopie Rennen()
{
    tRennDatenKopie d;
    tTimerWerte& t = d.Timer;
    t.CourseTyp = 0;
    t.CountOfSlots = 3;
    t.Len = 1500;
    t.Relation = 24;
    const char* fahrer[] = {"", "Anna", "Bernd", "Carla Maria Mustermann"};
    const char* wagen[] = {"", "Blitz", "Donner", "Wetterleuchten"};
    for (int s = 1; s <= 3; ++s) {
        d.Fahrer[s].FahrerName = QString::fromUtf8(fahrer[s]);
        d.Fahrer[s].FahrerID = s;
        d.Fahrzeug[s].FahrzeugName = QString::fromUtf8(wagen[s]);
    }
    d.Fahrzeug[1].Massstab = 32; // Bernd's car has none: the track's scale counts
    tSlotData& anna = t.Slot[1];
    anna.Runde = 12;
    anna.GesamtZeit = 100500;
    anna.SchnellsteRunde = 7950;
    anna.SchnellsteRundeRd = 4;
    anna.DurchGeschwSchnitt = 37.25;
    anna.Rekorde.Slotrekord = 7800;
    anna.Rekorde.SlotrekordFahrer = "Anna";
    anna.Rekorde.SlotrekordFahrzeug = "Blitz";
    anna.Rekorde.SlotrekordDatum = "01.12.2026";
    tSlotData& bernd = t.Slot[2];
    bernd.Runde = 13;
    bernd.GesamtZeit = 99000;
    // Slower than Anna's 7950 although Bernd leads on laps, so the ranking by fastest lap and the
    // running order differ, and mixing up the two would show.
    bernd.SchnellsteRunde = 8100;
    bernd.SchnellsteRundeRd = 9;
    bernd.DurchGeschwSchnitt = 158.04;
    t.Slot[3].Runde = 0;
    // The index is the place and the value the lane: lane 2 comes first with 13 laps, lane 1
    // second with 12.
    t.Reihenfolge[1] = 2;
    t.Reihenfolge[2] = 1;
    t.Reihenfolge[3] = 3;
    return d;
}

TRoundData Runde(qint32 nr, qint32 ms)
{
    TRoundData r;
    r.Runde = nr;
    r.Rundenzeit = ms;
    r.Position = 2;
    // The total depends on the lap time: a lap of 8100 ms gives 61234 + 8100 = 69334 ms, which the
    // race table below shows as 01:09,334.
    r.GesamtZeit = 61234 + ms;
    r.DurchGeschw = 101.26;
    r.TankStand1000 = 87500;
    r.AktTankZeit = 0;
    return r;
}

} // namespace

TEST(Rennbericht, MatchesTheGoldenReport)
{
    const QStringList zeilen = RennberichtZeilen(Rennen());
    QFile f(QStringLiteral(LW_TEST_DATA_DIR "/race/Rennbericht-analog.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Splitting and joining give back the same text, so the whole file is compared: it has to end
    // in one line feed after the last report line. Opened without QIODevice::Text, the file keeps
    // any carriage returns, and these would make the comparison fail.
    const QStringList golden = QString::fromUtf8(f.readAll()).split('\n');
    EXPECT_EQ(zeilen.join('\n') + '\n', golden.join('\n'));
}

TEST(Rennbericht, FastestLapsAheadOfLanesWithoutOneAndDigitalRecord)
{
    tRennDatenKopie d = Rennen();
    d.Timer.Reihenfolge[1] = 3; // no lap at the head of the running order
    d.Timer.Reihenfolge[2] = 2;
    d.Timer.Reihenfolge[3] = 1;
    d.Timer.CourseTyp = 2;
    d.Timer.Bahnrekord = 7700;
    d.Timer.BahnrekordFahrer = "Bernd";
    const QStringList z = RennberichtZeilen(d);
    // QStringList::indexOf matches the expression against the whole string, hence the trailing .*;
    // a header with more text behind the match would otherwise give -1.
    const int kopf = z.indexOf(QRegularExpression("^/BPlatz *Fahrer *Schnellste Rd.Zeit *In.*"));
    ASSERT_GT(kopf, 0);
    EXPECT_TRUE(z[kopf + 1].startsWith("1     Anna")) << z[kopf + 1].toStdString();
    EXPECT_TRUE(z[kopf + 2].startsWith("2     Bernd")) << z[kopf + 2].toStdString();
    // Lane 3 heads the running order but has no fastest lap, so it gets no row: the two ranked
    // lanes are followed directly by an empty line.
    EXPECT_TRUE(z[kopf + 3].isEmpty());
    EXPECT_EQ(z.last().trimmed(), "7,700       Bernd");
    EXPECT_TRUE(z[z.size() - 2].startsWith("/BBahnrekord  Fahrer"));
}

TEST(Renndaten, ColumnsFollowTheSessionAndTheRecordedStations)
{
    TRoundData a1 = Runde(1, 8100);
    TRoundData a2 = Runde(2, 9000);
    a2.RundeTankLeer = 1;
    TRoundData b1 = Runde(1, 7950);
    b1.TopSpeed[1].Geschw = 123.45;
    b1.Zwischenzeit[2] = 3000;
    b1.Sektorzeit[2] = 1250;
    LkArray<TRenndatenSpur, 1, 8> spuren;
    // The lanes hold pointers to the local laps, which therefore have to outlive both calls. Laps
    // go in oldest first; the table lists them in reverse.
    spuren[1] = {"Anna", "Blitz", {&a1, &a2}};
    spuren[2] = {"Bernd", "Donner", {&b1}};

    const TRenndatenTabelle training = BaueRenndaten(0, 2, spuren);
    EXPECT_EQ(training.Spalten,
              QStringList({"Fahrer", "Fahrzeug", "Runde", "Rundenzeit", "Geschw.", "TankStand",
                           "Tankzeit", "ToppSpeed(1)", "Zwischenzeit(2)", "Sektorzeit(2)"}));
    ASSERT_EQ(training.Zeilen.size(), 3);
    EXPECT_EQ(training.Zeilen[0],
              QStringList({"Anna", "Blitz", "2", "XXX", "XXX", "87,500", "0,000", "", "", ""}))
        << "newest lap first; an empty tank hides time and speed";
    EXPECT_EQ(training.Zeilen[1][3], "8,100");
    EXPECT_EQ(training.Zeilen[2], QStringList({"Bernd", "Donner", "1", "7,950", "101,3", "87,500",
                                               "0,000", "123,5", "3,000", "1,250"}));

    // Session value 2 adds Position and Gesamtzeit to the seven columns that training shows
    // without stations, 7 + 2 = 9. The lane count of 1 leaves out Bernd, whose laps hold the
    // station values.
    const TRenndatenTabelle rennen = BaueRenndaten(2, 1, spuren);
    EXPECT_EQ(rennen.Spalten.mid(0, 5),
              QStringList({"Fahrer", "Fahrzeug", "Position", "Gesamtzeit", "Runde"}));
    EXPECT_EQ(rennen.Spalten.size(), 9) << "lane 2's stations are not listed";
    EXPECT_EQ(rennen.Zeilen[1].mid(2, 2), QStringList({"2", "01:09,334"}));
}
