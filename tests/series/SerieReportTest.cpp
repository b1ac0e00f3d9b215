// The series text report and the standings place of the race screens.
#include "series/KleineSerie.h"
#include "series/USerieReport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// A file that cannot be opened gives a text with its path, so the comparison fails and shows which
// file is meant. The file is read without text mode, so line ends count in the comparison too.
QString GoldenBericht(const char* name)
{
    QFile datei(QStringLiteral(LW_TEST_DATA_DIR "/series/") + QLatin1String(name));
    if (!datei.open(QIODevice::ReadOnly))
        return QStringLiteral("(fehlt: %1)").arg(datei.fileName());
    return QString::fromUtf8(datei.readAll());
}

QStringList Bericht(TSerie& serie, const QString& renntag, int durchgang, bool team = false)
{
    // The environment holds only a pointer to the points table, so the table must outlive the
    // report. Being static, one table serves every call.
    static const TKleinePunkte punkte;
    TSerieReportUmgebung u;
    u.Punkte = &punkte;
    u.TeamModus = team;
    QStringList memo;
    // EXPECT_TRUE does not stop the test: after a failed report the caller still gets the lines
    // written so far.
    EXPECT_TRUE(TSerieReport(serie, u).DruckeSerie(memo, renntag, durchgang).Ok());
    return memo;
}

// The lines between a section's title and the next empty line.
QStringList Abschnitt(const QStringList& memo, const QString& titel)
{
    QStringList zeilen;
    // The title must match a whole line, with its "/B" mark. A missing title gives an empty list,
    // the same as a section without lines.
    int i = int(memo.indexOf(titel));
    if (i < 0)
        return zeilen;
    // Starts behind the title and also stops at a "/P" line. The size is checked first, so a
    // section at the very end of the report does not read past it.
    for (++i; i < memo.size() && !memo[i].isEmpty() && memo[i] != QLatin1String("/P"); ++i)
        zeilen << memo[i];
    return zeilen;
}

} // namespace

TEST(SerieReport, SmallSeriesMatchesTheGoldenReportsOfItsThreeScopes)
{
    struct Fall
    {
        const char* datei;
        const char* renntag;
        int durchgang;
    };
    // An empty race day with heat 0 reports the whole series, a day with heat 0 that day, and a
    // day with a number that one heat.
    for (const Fall& f : {Fall{"Bericht-Serie.txt", "", 0}, Fall{"Bericht-Renntag.txt", "Tag1", 0},
                          Fall{"Bericht-Durchgang.txt", "Tag2", 1}}) {
        TSerie serie;
        BaueKleineSerie(serie);
        // join puts line ends only between the lines; the added one matches the end of the golden
        // file's last line.
        const QString text =
            Bericht(serie, QString::fromLatin1(f.renntag), f.durchgang).join(u'\n') + u'\n';
        EXPECT_EQ(text, GoldenBericht(f.datei)) << f.datei << "\n" << text.toStdString();
    }
}

TEST(SerieReport, WithoutPointsOrHeatsOnlyTheNoPointsLineFollowsTheTitle)
{
    TSerie leer;
    EXPECT_EQ(Bericht(leer, {}, 0),
              QStringList({{},
                           {},
                           QStringLiteral("/BGesamtübersicht der Serie"),
                           QStringLiteral("/B========================="),
                           {},
                           QStringLiteral("/BEs wurden noch keine Punkte vergeben.")}));

    // A heat whose race is open: no points, no fastest laps, but its own section.
    TSerie offen;
    // Without Tag1 and without the qualifying of Tag2, only a heat with an open race is left, so
    // nothing has earned points.
    BaueKleineSerie(offen);
    offen.LoescheRenntag(QStringLiteral("Tag1"));
    offen.GetDurchgang(QStringLiteral("Tag2"), 1)->LoescheQualiAlles();
    const QStringList memo = Bericht(offen, {}, 0);
    // Skips the two empty lines, the title and its rule, which the first report above checks in
    // full.
    EXPECT_EQ(memo.mid(4, 2),
              QStringList({{}, QStringLiteral("/BEs wurden noch keine Punkte vergeben.")}));
    EXPECT_FALSE(memo.join(u'\n').contains(QLatin1String("Schnellsten Rundenzeiten")));
    EXPECT_TRUE(memo.contains(QStringLiteral("/BZwischenstand")));

    QStringList fehler;
    // A race day that does not exist makes the report fail rather than come out empty.
    EXPECT_FALSE(TSerieReport(offen).DruckeSerie(fehler, QStringLiteral("Tag9"), 2).Ok());
}

TEST(SerieReport, FastestLapsListAtMostTenWithSharedPlaces)
{
    // Twelve laps test the limit of ten; three test that a shorter list puts its real length in
    // the title.
    for (int anzahl : {12, 3}) {
        TSerie serie;
        serie.AktiveSlots[1] = 1;
        TRennList& d = *serie.NeuerDurchgang(QStringLiteral("T"));
        d.AnzahlRennen = anzahl;
        for (int r = 1; r <= anzahl; ++r) {
            // Races 1 and 2 share the fastest time.
            const int zeit = r <= 2 ? 4000 : 4000 + r * 10;
            SetzeStarts(d, {{r, "Anna", "Rot", 1, 10, 0, zeit}});
        }
        const int n = std::min(anzahl, 10);
        const QStringList memo = Bericht(serie, {}, 0);
        const QString titel = QStringLiteral("/BDie %1 Schnellsten Rundenzeiten").arg(n);
        const QStringList zeilen = Abschnitt(memo, titel);
        ASSERT_EQ(zeilen.size(), n + 2) << anzahl; // the rule and the header first
        EXPECT_TRUE(zeilen[2].startsWith(QLatin1String("1     Anna"))) << anzahl;
        EXPECT_TRUE(zeilen[3].startsWith(QLatin1String("1     Anna"))) << anzahl;
        // Two laps share place 1, so place 2 is left out and the third lap gets place 3.
        EXPECT_TRUE(zeilen[4].startsWith(QLatin1String("3     Anna"))) << anzahl;
        // The time 4000 is printed in seconds with a comma, followed by day, heat and race. Of the
        // two equal times, race 1 comes first.
        EXPECT_TRUE(zeilen[2].endsWith(QLatin1String("4,000          T/1/1"))) << anzahl;
    }
}

TEST(SerieReport, TeamHeatOnDigitalTrackBlanksLanesAndPrintsStintsWithoutLapAsDashes)
{
    TSerie serie;
    serie.CourseTyp = 1;
    serie.AktiveSlots[1] = 1;
    serie.AktiveSlots[2] = 2;
    TRennList& d = *serie.NeuerDurchgang(QStringLiteral("T"));
    d.AnzahlRennen = 1;
    SetzeStarts(d, {{1, "Team A", "Rot", 1, 20, 0, 5000}, {1, "Team B", "Blau", 2, 18, 0, 5500}});
    d.GetRennSet(0)->TeamFahrerMitSchnellsterRz = QStringLiteral("Eva");
    // Add only files the record under its team; the assignment then replaces every field, so the
    // team has to be given again. The values follow the order in which the fields are declared.
    auto stint = [&d](const char* team, const char* fahrer, int runden, int schnellste, int zeit,
                      int rennen) {
        TTeamFahrerSet& t = *d.TeamFahrerSets.Add(QString::fromLatin1(team));
        t = {QString::fromLatin1(team),
             QString::fromLatin1(fahrer),
             runden,
             schnellste,
             zeit,
             3,
             rennen,
             0,
             QString()};
    };
    stint("Team A", "Eva", 12, 5000, 62000, 1);
    // Both -2 here and -1 for Udo stand for a stint without a timed lap and are printed as "--".
    stint("Team A", "Max", 8, -2, 41000, 1); // took over after a driver change
    stint("Team B", "Udo", 18, -1, 99000, 1);

    const QStringList memo = Bericht(serie, {}, 0, true);
    EXPECT_EQ(Abschnitt(memo, QStringLiteral("/BRennen: 1")).value(1),
              QStringLiteral("/BTeam                Fahrer (Schnellste Runde)          "
                             "Runden TeilStrecke (Rest)Zeit  "));
    // The driver comes from TeamFahrerMitSchnellsterRz of the start, but the 20 laps are the
    // team's, Eva's 12 and Max's 8 together.
    EXPECT_EQ(Abschnitt(memo, QStringLiteral("/BRennen: 1")).value(2),
              QStringLiteral("Team A              Eva                                20     "
                             "0           0,000       "));
    const QStringList summen =
        Abschnitt(memo, QStringLiteral("/BFahrdaten aller Fahrer (aufsummiert)"));
    // Rule, header and one line for each of the three stints.
    ASSERT_EQ(summen.size(), 5);
    EXPECT_TRUE(summen[1].contains(QLatin1String("AnzahlRunden")));
    // Udo, added last, stands first in the summed table and Max, with the fewest laps, last. His
    // 99000 ms are printed as 01:39.
    EXPECT_EQ(summen[2], QStringLiteral("Team B                   Udo                      "
                                        "--             18            01:39          "));
    EXPECT_TRUE(summen[4].startsWith(
        QLatin1String("Team A                   Max                      --")));
    const QStringList laeufe = Abschnitt(memo, QStringLiteral("/BAlle Läufe der Fahrer"));
    ASSERT_EQ(laeufe.size(), 5);
    // In the list of single runs Max stays directly behind Eva, as added. His 41000 ms become
    // 00:41, and the last column is the race.
    EXPECT_EQ(laeufe[3], QStringLiteral("Team A              Max                 --             "
                                        "8              00:41                  1       "));
    EXPECT_FALSE(memo.contains(QStringLiteral("/BBestzeiten Alle Rennen")));
}

TEST(SerieReport, StandingsPlaceGivesDriverPointsAndLapsOfCompletedHeats)
{
    TSerie serie;
    BaueKleineSerie(serie);
    // Tag2's race is driven in part: its laps count once the heat is complete.
    TRennSet& offen = *serie.GetDurchgang(QStringLiteral("Tag2"), 1)->GetRennSet(0);
    offen.Runden = 7;
    const TKleinePunkte punkte;
    TSerieReportUmgebung u;
    u.Punkte = &punkte;
    struct Fall
    {
        const char* renntag;
        int durchgang, platz;
        TSerienPlatz erwartet;
    };
    // Heat 0 means the whole scope, as in the report. Anna's 14,0 are her 13,0 from Tag1 plus 1,0
    // from Tag2, while her 7 laps of the unfinished heat are left out: 0 for Tag2 and 21 for the
    // series. A place behind the last driver or an unknown day gives an empty TSerienPlatz.
    const Fall faelle[] = {
        {"", 0, 1, {1, QStringLiteral("Anna"), QStringLiteral("14,0"), 21}},
        {"", 0, 3, {3, QStringLiteral("Bert"), QStringLiteral("6,0"), 19}},
        {"", 0, 4, {}},
        {"Tag1", 0, 2, {2, QStringLiteral("Cora"), QStringLiteral("8,0"), 20}},
        {"Tag1", 1, 1, {1, QStringLiteral("Anna"), QStringLiteral("13,0"), 21}},
        {"Tag2", 1, 1, {1, QStringLiteral("Anna"), QStringLiteral("1,0"), 0}},
        {"Tag3", 1, 1, {}},
    };
    for (const Fall& f : faelle) {
        const TSerienPlatz p = TSerieReport(serie, u).HoleSeriePlatz(QString::fromLatin1(f.renntag),
                                                                     f.durchgang, f.platz);
        const QString fall =
            QStringLiteral("%1/%2/%3").arg(f.renntag).arg(f.durchgang).arg(f.platz);
        EXPECT_EQ(p.Platz, f.erwartet.Platz) << qPrintable(fall);
        EXPECT_EQ(p.Fahrer, f.erwartet.Fahrer) << qPrintable(fall);
        EXPECT_EQ(p.Punkte, f.erwartet.Punkte) << qPrintable(fall);
        EXPECT_EQ(p.Runden, f.erwartet.Runden) << qPrintable(fall);
    }
    // Marking the three starts as driven completes the heat, so its 7 laps now join the 21: 28.
    // The new report reads the changed series.
    for (int i = 0; i < 3; ++i)
        serie.GetDurchgang(QStringLiteral("Tag2"), 1)->GetRennSet(i)->Gefahren = 1;
    EXPECT_EQ(TSerieReport(serie, u).HoleSeriePlatz({}, 0, 1).Runden, 28);
}
