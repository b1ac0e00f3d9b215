// The driver selection grid's geometry, its socket-addressed operations and the series
// display of qualifying runs and races (with teams).
#include "core/UDBCache.h"
#include "core/UDBCacheFavoriten.h"
#include "core/ULkData.h"
#include "core/ULkTimerData.h"
#include "core/URegHelper.h"
#include "race/ui/FrAuswahlFahrer.h"
#include "race/ui/FrAuswahlOneFahrer.h"
#include "series/URennList.h"
#include "series/UTeamMembers.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds the global records, the registry file and the favourites store that the selection grid
// reads, and frees them after each test. The tests fill a grid either row by row through its
// socket numbers or from a TRennList, then read the rows back as text through Listen. GlobalData
// and TimerData are shared state, so the track kind and the team settings have to be in place
// before the grid call that depends on them. Row and lane arrays are used from index 1.
class AuswahlSerienAnzeige : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure leaves SetUp here and GoogleTest skips the test body, so no test runs on
        // a folder that could not be created.
        ASSERT_TRUE(m_Ordner.isValid());
        ErzeugeRegHelper(m_Ordner.filePath(QStringLiteral("registry.ini")));
        ErzeugeLkData();
        ErzeugeFahrzeugFavoFahrer();
    }
    void TearDown() override
    {
        // Freed in the reverse order of creation, the favourites first and the registry helper
        // last.
        FreigebeFahrzeugFavoFahrer();
        FreigebeLkData();
        FreigebeRegHelper();
    }

    // The rows' driver lists (without the blank entry) and choices, rows 1..n.
    static QStringList Listen(const TFrameAuswahlFahrer& grid, int n)
    {
        QStringList texte;
        for (int s = 1; s <= n; ++s) {
            const TLwPictureComboBox* c = grid.Zeilen[size_t(s)]->cbFahrer;
            QStringList namen;
            // Entry 0 is the blank one and is skipped. A row offering Anna and Bert with the blank
            // chosen reads "Anna,Bert= ", and a row with nothing to choose reads "= ", because the
            // blank's text is a single space.
            for (int i = 1; i < c->count(); ++i)
                namen << c->itemText(i);
            texte << namen.join(QLatin1Char(',')) + QStringLiteral("=") + c->currentText();
        }
        return texte;
    }

private:
    QTemporaryDir m_Ordner;
};

TEST_F(AuswahlSerienAnzeige, RowsStackBelowTheHeadsInTheirColumns)
{
    // Read back after show() as the number of entries both drop-down lists show at once.
    GlobalData->Session.AllgemeineEinstellungen.AuswahlAnzahlEintraege = 12;
    TimerData->CourseTyp = 0;
    TFrameAuswahlFahrer grid;
    // Index 0 is unused. Rows 1 to 3 get lanes 1 to 3, and a 0 leaves a row without a lane.
    grid.SpurEintrag = {0, 1, 2, 3, 0, 0, 0, 0, 0};
    grid.InitZeilen();
    grid.SetzeBreiten(150, 180);
    const int hoehe = DBCacheBildHoehe + 6;
    EXPECT_EQ(grid.ZeilenHoehe(), hoehe);
    for (int n = 1; n <= 3; ++n) {
        const TFrameAuswahlOneFahrer* z = grid.Zeilen[size_t(n)];
        // Row 1 starts at 41, below the heads, and each further row one row height lower, so row 3
        // starts at 41 + 2 * hoehe.
        EXPECT_EQ(z->geometry().topLeft(), QPoint(8, (n - 1) * hoehe + 41)) << "row " << n;
        EXPECT_EQ(z->height(), hoehe);
        // At least the set widths (a frame wider than they ask for gives the names its room),
        // alike in every row.
        EXPECT_GE(z->cbFahrer->width(), 150);
        EXPECT_GE(z->cbFahrzeug->width(), 180);
        // The heads are aligned with row 1 only, so a row with other widths would stand out of
        // line with them.
        EXPECT_EQ(z->cbFahrer->width(), grid.Zeilen[1]->cbFahrer->width());
    }
    const TFrameAuswahlOneFahrer* erste = grid.Zeilen[1];
    // A combo box's position counts from its own row frame, which itself starts at x = 8. Adding 8
    // gives the grid's coordinates, in which the head panels are placed.
    EXPECT_EQ(grid.PanelFahrer->geometry().left(), 8 + erste->cbFahrer->geometry().left());
    EXPECT_EQ(grid.PanelFahrer->width(), erste->cbFahrer->width());
    EXPECT_EQ(grid.panelFahrzeug->geometry().left(), 8 + erste->cbFahrzeug->geometry().left());
    EXPECT_EQ(grid.panelSlot->geometry().left(), 8 + erste->anaSlot->geometry().left())
        << "analogue: the lane column";
    // The heads have to end above 41, where row 1 begins, or they would cover it.
    EXPECT_LT(grid.panelSlot->geometry().bottom(), 41);
    // The top of row 3 is 2 * hoehe + 41; one more row height reaches its lower edge.
    EXPECT_GE(grid.sizeHint().height(), 2 * hoehe + 41 + hoehe) << "three rows fit";

    grid.show();
    EXPECT_EQ(erste->cbFahrer->maxVisibleItems(), 12);
    EXPECT_EQ(erste->cbFahrzeug->maxVisibleItems(), 12);
    EXPECT_FALSE(grid.btnWizard->isHidden());
}

TEST_F(AuswahlSerienAnzeige, SocketsAddressTheirRowsAndTeamsBringTheirMembers)
{
    TimerData->CourseTyp = 0;
    TFrameAuswahlFahrer grid;
    grid.SpurEintrag = {0, 1, 2, 0, 0, 0, 0, 0, 0};
    grid.InitZeilen();
    grid.AddFahrer(2, QStringLiteral("Zoe"));
    grid.AddFahrer(2, QStringLiteral("Zoe"));
    // The lanes in use are 1 and 2, so socket 9 belongs to no row and the name must turn up in
    // neither list.
    grid.AddFahrer(9, QStringLiteral("Niemand"));
    grid.SetzeFahrer(2, QStringLiteral("Zoe"));
    // A name the row does not offer is neither added nor chosen: row 1 stays at "= ".
    grid.SetzeFahrer(1, QStringLiteral("Unbekannt"));
    EXPECT_EQ(Listen(grid, 2), QStringList({"= ", "Zoe=Zoe"})) << "a name is added once";
    EXPECT_EQ(grid.Fahrer(2), QStringLiteral("Zoe"));
    EXPECT_EQ(grid.Fahrer(3), QStringLiteral(" ")) << "a hidden row";
    EXPECT_EQ(grid.Fahrer(0), QStringLiteral(" "));

    TTeamMembers teams;
    teams.AddFahrer(QStringLiteral("Anna"), QStringLiteral("Rot"));
    teams.AddFahrer(QStringLiteral("Bert"), QStringLiteral("Rot"));
    // GlobalData keeps only a pointer to this local object. It is set back to nullptr at the end
    // of the test, before the object goes out of scope.
    GlobalData->SerieDaten.TeamMembers = &teams;
    GlobalData->SerieDaten.TeamRennen = 1;
    // With TeamRennen set, a team's name is resolved to its members: the row lists Anna and Bert,
    // not "Rot", and keeps the team in TeamName.
    grid.AddFahrer(1, QStringLiteral("Rot"));
    EXPECT_EQ(Listen(grid, 1), QStringList({"Anna,Bert= "}));
    EXPECT_EQ(grid.Zeilen[1]->TeamName, QStringLiteral("Rot"));

    // Emptying the lists forgets the team and stores no favourites.
    TFahrzeugFavoFahrer& favo = *GlobalData->FahrzeugFavoFahrer;
    favo.FavoMode = 2;
    grid.LeereFahrerListen();
    EXPECT_EQ(Listen(grid, 2), QStringList({"= ", "= "}));
    EXPECT_TRUE(grid.Zeilen[1]->TeamName.isEmpty());
    // Emptying moves row 2 from Zoe to the blank. That change must not count as a user's choice,
    // so no favourite is recorded and Gesperrt reads 0 afterwards.
    EXPECT_EQ(favo.Gesperrt, 0);
    EXPECT_EQ(favo.Anzahl(), 0);
    GlobalData->SerieDaten.TeamMembers = nullptr;
}

TEST_F(AuswahlSerienAnzeige, SeriesRunsAndRacesFillTheRowsOfTheirLanes)
{
    TTeamMembers teams;
    teams.AddFahrer(QStringLiteral("Anna"), QStringLiteral("Rot"));
    teams.AddFahrer(QStringLiteral("Bert"), QStringLiteral("Rot"));
    // Every case gets the same heat, so its expected rows depend only on the track kind, the lane
    // option, the team flag and the display called.
    const auto baue = [](TRennList& liste, bool alleSpuren) {
        liste.AktiveSlots[1] = 2; // the heat runs on lanes 2 and 3
        liste.AktiveSlots[2] = 3;
        liste.AnzahlSlots = 2;
        liste.QualiEinstellungen.QualiAufAllenSpuren = alleSpuren;
        liste.AddUpdateQuali(QStringLiteral("Carl"), QString(), 0, 0, 0);
        liste.AddUpdateQuali(QStringLiteral("Dora"), QString(), 0, 0, 0);
        // Emil is the one driver entered with a lane, 2. The lists of drivers without a lane
        // therefore hold Carl and Dora but not him.
        liste.AddUpdateQuali(QStringLiteral("Emil"), QString(), 9000, 0, 2);
        // Run 1 puts Dora on lane 3 at position 2 and Emil on lane 2 at position 1. Row 1 stands
        // for lane 2, so Emil belongs in row 1 and Dora in row 2.
        liste.AddQualiLauf(1, QStringLiteral("Dora"), false, 0, 3, 2);
        liste.AddQualiLauf(1, QStringLiteral("Emil"), false, 0, 2, 1);
        liste.AddStart(1, 0, 1, QString(), QStringLiteral("Rot"), 2);
        // Lane and position disagree on purpose: Dora has position 1 but lane 3. Going by position
        // puts her in row 1; going by lane would put her in row 2.
        liste.AddStart(2, 0, 1, QString(), QStringLiteral("Dora"), 3);
        liste.AddStart(2, 0, 2, QString(), QStringLiteral("Carl"), 2);
    };
    enum TAnzeige { Quali, QualiTeam, Rennen, RennenTeam };
    // The first two cases differ only in the track kind and the second and third only in
    // AlleSpuren, so a failure points to the rule that broke. In the first and third, row 1 stays
    // blank although run 1 seats Emil there, because he is not on offer.
    struct Fall
    {
        const char* Name;
        int Kurs;
        bool AlleSpuren;
        bool TeamRennen;
        TAnzeige Anzeige;
        int Nummer;
        QStringList Zeilen; // rows 1 and 2: list=choice
    } faelle[] = {
        {"qualifying, digital: drivers without a lane, the run's driver on his lane",
         1,
         true,
         false,
         Quali,
         1,
         {"Carl,Dora= ", "Carl,Dora=Dora"}},
        {"qualifying on all lanes, analogue: only the run's drivers",
         0,
         true,
         false,
         Quali,
         1,
         {"Emil=Emil", "Dora=Dora"}},
        {"qualifying on one lane, analogue: drivers without a lane",
         0,
         false,
         false,
         Quali,
         1,
         {"Carl,Dora= ", "Carl,Dora=Dora"}},
        {"team qualifying run 0: nothing to choose", 0, false, false, QualiTeam, 0, {"= ", "= "}},
        // Dora's and Carl's stored lanes are not those of their lane positions (a damaged
        // heat): the race seats, times and scores a start by its lane position.
        {"race 2: each start in the row of its lane position",
         0,
         false,
         false,
         Rennen,
         2,
         {"Dora=Dora", "Carl=Carl"}},
        {"team race: the team's members, none chosen",
         1,
         false,
         true,
         RennenTeam,
         1,
         {"Anna,Bert= ", "= "}},
    };
    GlobalData->SerieDaten.TeamMembers = &teams;
    for (const Fall& f : faelle) {
        GlobalData->SerieDaten.TeamRennen = f.TeamRennen;
        // The track kind decides which drivers a qualifying row offers, so it is set before the
        // grid is built and filled.
        TimerData->CourseTyp = quint8(f.Kurs);
        TRennList liste;
        baue(liste, f.AlleSpuren);
        TFrameAuswahlFahrer grid;
        // None of the expected lists contains this name, so a display call that added to the old
        // list instead of replacing it would fail.
        grid.AddFahrer(1, QStringLiteral("Alt"));
        switch (f.Anzeige) {
        case Quali:
            grid.ZeigeQualiLauf(liste, f.Nummer, true);
            break;
        case QualiTeam:
            grid.ZeigeQualiLaufTeam(liste, f.Nummer, true);
            break;
        case Rennen:
            grid.ZeigeRennen(liste, f.Nummer, true);
            break;
        case RennenTeam:
            grid.ZeigeRennenTeam(liste, f.Nummer, true);
            break;
        }
        // Row 1 takes the heat's first lane, 2, from AktiveSlots[1]. The heat has two lanes, so
        // row 3 gets 0 and is hidden. This holds for each display, even the team run 0 that offers
        // nobody.
        EXPECT_EQ(grid.SpurEintrag[1], 2) << f.Name;
        EXPECT_EQ(grid.SpurEintrag[3], 0) << f.Name;
        EXPECT_TRUE(grid.Zeilen[3]->isHidden()) << f.Name;
        EXPECT_EQ(Listen(grid, 2), f.Zeilen) << f.Name;
        if (f.Anzeige == RennenTeam) {
            EXPECT_EQ(grid.Zeilen[1]->TeamName, QStringLiteral("Rot")) << f.Name;
        }
    }
    GlobalData->SerieDaten.TeamMembers = nullptr;
}

} // namespace
