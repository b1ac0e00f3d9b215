// The driver selection taken into the race records through the master-data cache: the chosen
// drivers and cars, the ghost count, Ghost and Pace not taking part on a Control Unit track, the
// slots' codes, empty rows, and the placeholders with the track's records.
#include "core/SessionUmgebung.h"

#include "core/UDBCache.h"
#include "core/ULkFarbe.h"
#include "core/URegHelper.h"
#include "race/UAuswahlFahrer.h"
#include "race/ui/FrAuswahlFahrer.h"
#include "race/ui/FrAuswahlOneFahrer.h"
#include "series/URennList.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

namespace {

// Checks how the choices made in the grid's rows reach the race records, and how the rows take
// their lists from the master-data cache. The fixture stores two drivers and two cars, and Grid
// prepares the rows for a track kind and a lane count. A test then makes its choices, calls one of
// the grid's Uebernehme methods or clicks a button, and reads FahrerData, FahrzeugData and
// TimerData. Those records are shared, so tests that inspect them at length hold
// RealTimeCriticalSection while reading.
class AuswahlUebernahme : public SessionUmgebung
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, because its folder takes the registry file and the inserts
        // below run in its environment.
        SessionUmgebung::SetUp();
        ErzeugeRegHelper(m_Ordner.DatenPfad() + QStringLiteral("registry.ini"));
        // The cache is created before the names are inserted. A test that wants the cache's lists
        // therefore calls LadeFahrerListe and LadeFahrzeugListe itself.
        ErzeugeDBCache(30, 25);
        for (const char* name : {"Anna", "Bert"})
            Stamm(QStringLiteral("Insert into DriverItems (Driver,Activ,sDirID,Picture) "
                                 "values (:D,1,'|-1|','')"),
                  {{QStringLiteral("D"), QString::fromUtf8(name)}});
        for (const char* name : {"GT3", "Käfer"})
            Stamm(QStringLiteral("Insert into CarItems (Car,Activ,CarType,CarID,sDirID) "
                                 "values (:C,1,3,0,'|-2|')"),
                  {{QStringLiteral("C"), QString::fromUtf8(name)}});
        // The lap records inserted by the tests carry this same name as their Course, which is how
        // they are found as the track's records.
        GlobalData->Rennbahn.RennbahnName = QStringLiteral("Bahn");
    }
    void TearDown() override
    {
        // What this fixture added goes before the base environment is torn down.
        FreigebeDBCache();
        FreigebeRegHelper();
        SessionUmgebung::TearDown();
    }

    // A grid on a track of that kind with `n` lanes, each row offering the drivers and cars.
    void Grid(TFrameAuswahlFahrer& grid, int kurs, int n)
    {
        TimerData->CourseTyp = quint8(kurs);
        TimerData->CountOfSlots = quint8(n);
        // Row s gets lane s up to n and the rest get 0: with n = 4 the entries 1 to 8 read 1, 2,
        // 3, 4, 0, 0, 0, 0.
        for (int s = 1; s <= 8; ++s)
            grid.SpurEintrag[size_t(s)] = s <= n ? s : 0;
        grid.InitZeilen();
        for (int s = 1; s <= n; ++s) {
            // The names go straight into the combo boxes, so these tests depend on neither the
            // cache's lists nor their order.
            grid.Zeilen[size_t(s)]->cbFahrer->addItems({"Anna", "Bert"});
            grid.Zeilen[size_t(s)]->cbFahrzeug->addItems({"GT3", "Käfer"});
        }
    }
};

} // namespace

TEST_F(AuswahlUebernahme, SelectionBecomesTheRaceRecords)
{
    TFrameAuswahlFahrer grid;
    Grid(grid, 1, 4);
    TFrameAuswahlOneFahrer& anna = *grid.Zeilen[1];
    anna.SetzeFahrer(QStringLiteral("Anna"));
    anna.SetzeFahrzeug(QStringLiteral("GT3"));
    // The code differs from the row number on purpose: row 1 with code 4 must give FahrerID 4 and
    // SlotID 4, while the data still lands in record 1.
    anna.SetzeSpur(4);
    TFrameAuswahlOneFahrer& ghost = *grid.Zeilen[2];
    ghost.SetzeFahrer(QStringLiteral("Bert"));
    ghost.SetzeFahrzeug(QStringLiteral("Käfer"));
    // A ghost is selected through the row's code, not through its driver. The car and the count of
    // 3 are still taken over, but the driver is marked as not taking part.
    ghost.SetzeSpur(AuswahlKodeGhost);
    ghost.seAnzahlGhost->setValue(3);
    // Row 3 shows a driver but no code; row 4 shows none.
    grid.Zeilen[3]->SetzeFahrer(QStringLiteral("Bert"));
    grid.Zeilen[3]->SetzeSpur(0);
    grid.Zeilen[4]->SetzeFahrer(QString());
    // A name left in the record beforehand. The takeover has to overwrite it with the blank, since
    // a row that is merely skipped would keep the old driver.
    FahrerData[3].FahrerName = QStringLiteral("vom letzten Rennen");

    grid.UebernehmeAuswahl();
    // Taken after the takeover and held to the end of the test, so that the records are read under
    // the lock.
    std::lock_guard lock(*RealTimeCriticalSection);
    EXPECT_EQ(FahrerData[1].FahrerName, QStringLiteral("Anna"));
    EXPECT_EQ(FahrzeugData[1].FahrzeugName, QStringLiteral("GT3"));
    EXPECT_TRUE(FahrzeugData[1].InBenutzung);
    EXPECT_EQ(FahrerData[1].FahrerID, 4);
    EXPECT_EQ(TimerData->Slot[1].SlotID, 4);
    EXPECT_FALSE(FahrerData[1].NichtDabei);

    EXPECT_EQ(FahrzeugData[2].FahrzeugName, QStringLiteral("Käfer"));
    EXPECT_EQ(FahrzeugData[2].AnzahlGhost, 3);
    EXPECT_TRUE(FahrerData[2].NichtDabei) << "a ghost car drives on its own";
    EXPECT_EQ(TimerData->Slot[2].SlotID, AuswahlKodeGhost);

    // The cache's blank for "no driver" is a single space.
    EXPECT_EQ(FahrerData[3].FahrerName, QStringLiteral(" "))
        << "a row without a code takes no driver";
    // Without a code the row's car is not in use either, so the row takes no part in the race at
    // all.
    EXPECT_FALSE(FahrzeugData[3].InBenutzung);
    EXPECT_EQ(FahrerData[4].FahrerName, QStringLiteral(" "));
}

TEST_F(AuswahlUebernahme, PlaceholdersFillEveryLaneAndLoadTheTracksRecords)
{
    // A single lap of 5100 by Anna on this track. No row chooses her, so the record found later
    // can only come from the track's stored laps.
    Stat(QStringLiteral("Insert into StRoundtime (Course,Driver,Car,Date,Roundtime,Slot) "
                        "values ('Bahn','Anna','GT3','20240101',5100,1)"));
    TFrameAuswahlFahrer grid;
    Grid(grid, 0, 3);
    grid.Zeilen[2]->seAnzahlGhost->setValue(2);
    // Grid gave row 3 lane 3; clearing the entry afterwards takes the lane out again. Rows 1 and 2
    // get placeholders, and the car of record 3 stays unused.
    grid.SpurEintrag[3] = 0; // lane 3 has no entry

    grid.UebernehmePlatzhalter();
    std::lock_guard lock(*RealTimeCriticalSection);
    // The placeholder's number is that of its lane. No driver was chosen in the rows, and none is
    // needed.
    EXPECT_EQ(FahrerData[1].FahrerName, QStringLiteral("Fahrer 1"));
    EXPECT_EQ(FahrerData[2].FahrerName, QStringLiteral("Fahrer 2"));
    EXPECT_TRUE(FahrzeugData[1].InBenutzung);
    // The ghost count set in the row survives, although the driver's name is only a placeholder.
    EXPECT_EQ(FahrzeugData[2].AnzahlGhost, 2);
    EXPECT_FALSE(FahrzeugData[3].InBenutzung) << "no entry, no placeholder";
    // The track's records came with them.
    EXPECT_EQ(TimerData->Bahnrekord, 5100);
    EXPECT_EQ(TimerData->BahnrekordFahrer, QStringLiteral("Anna"));
}

TEST_F(AuswahlUebernahme, RefuellingButtonFollowsTheChosenCar)
{
    TFrameAuswahlFahrer grid;
    Grid(grid, 0, 1);
    TFrameAuswahlOneFahrer& zeile = *grid.Zeilen[1];
    // 35 is the picture of a row without a car. It comes back below once the car is cleared,
    // together with an empty tooltip.
    EXPECT_EQ(zeile.TankenBild(), 35);
    zeile.SetzeFahrer(QStringLiteral("Anna"));
    zeile.SetzeFahrzeug(QStringLiteral("GT3"));
    // Without the refuelling simulation every car is kept full.
    EXPECT_EQ(zeile.TankenBild(), 109);
    EXPECT_EQ(zeile.sbTanken->toolTip(), QStringLiteral("Tankinhalt wird auf 100% gehalten"));
    // An empty name clears the choice of car, and the button has to follow at once without any
    // further call.
    zeile.SetzeFahrzeug(QString());
    EXPECT_EQ(zeile.TankenBild(), 35);
    EXPECT_TRUE(zeile.sbTanken->toolTip().isEmpty());
}

TEST_F(AuswahlUebernahme, RefuellingButtonOpensTheCarEditorAndShowsItsChanges)
{
    TFrameAuswahlFahrer grid;
    Grid(grid, 0, 1);
    TFrameAuswahlOneFahrer& zeile = *grid.Zeilen[1];
    // With the simulation on, the car's own data decides the picture; with it off, the button
    // would show 109 from the start and the edit could not be seen.
    GlobalData->Session.OptionenRennen.cbTankSimulationEin = true;
    zeile.SetzeFahrer(QStringLiteral("Anna"));
    zeile.SetzeFahrzeug(QStringLiteral("Käfer"));
    // Kept for comparison: the picture has to differ after the edit, which shows that the car was
    // read again.
    const int vorher = zeile.TankenBild();

    qint64 id = 0;
    QString titel;
    // The hook is static and captures local variables by reference. It is cleared right after the
    // click, because a call from a later test would reach variables that no longer exist.
    TFrameAuswahlOneFahrer::FahrzeugEditor = [&](qint64 fahrzeugId, const QString& t) {
        id = fahrzeugId;
        titel = t;
        // The editor keeps the car full from now on.
        Stamm(QStringLiteral("Update CarItems set XMLData=:X where Car=:C"),
              {{QStringLiteral("X"),
                QStringLiteral("<items><Tank100Proz>true</Tank100Proz></items>")},
               {QStringLiteral("C"), QStringLiteral("Käfer")}});
    };
    // click() runs the connected slots before it returns, so the ID, the title and the changed
    // picture can be checked straight away.
    zeile.sbTanken->click();
    TFrameAuswahlOneFahrer::FahrzeugEditor = nullptr;
    EXPECT_EQ(titel, QStringLiteral("Fahrzeug Käfer bearbeiten"));
    // The ID is assigned by the database, so it is looked up by name and compared with the one the
    // hook received.
    QSqlQuery& q = DataModul2->OpenStamm(QStringLiteral("Select ID from CarItems where Car=:C"),
                                         {{QStringLiteral("C"), QStringLiteral("Käfer")}});
    ASSERT_TRUE(q.isValid());
    EXPECT_EQ(id, q.value(0).toLongLong());
    EXPECT_NE(zeile.TankenBild(), vorher) << "the button shows the edited car";
    EXPECT_EQ(zeile.TankenBild(), 109);
}

TEST_F(AuswahlUebernahme, WizardButtonTakesTheSelectionOverFirst)
{
    int geoeffnet = 0;
    QString fahrerBeimOeffnen;
    // The driver is read inside the hook, at the moment of opening. Reading it after the click
    // would not show whether the takeover came before the wizard.
    TFrameAuswahlFahrer::WizardOeffnen = [&](TFrameAuswahlFahrer&) {
        ++geoeffnet;
        fahrerBeimOeffnen = FahrerData[1].FahrerName;
    };
    {
        TFrameAuswahlFahrer grid;
        Grid(grid, 0, 1);
        grid.Zeilen[1]->SetzeFahrer(QStringLiteral("Bert"));
        grid.btnWizard->click();
    }
    // Cleared because the static hook refers to this test's local variables.
    TFrameAuswahlFahrer::WizardOeffnen = nullptr;
    EXPECT_EQ(geoeffnet, 1);
    EXPECT_EQ(fahrerBeimOeffnen, QStringLiteral("Bert"));
}

TEST_F(AuswahlUebernahme, RowsTakeTheCachesListsWithPicturesAndKeepTheirChoice)
{
    // The cache is filled first, since the rows take their names, pictures and picture indices
    // from it.
    ASSERT_TRUE(::DBCache->LadeFahrerListe(true));
    ASSERT_TRUE(::DBCache->LadeFahrzeugListe());
    TFrameAuswahlFahrer grid;
    TimerData->CourseTyp = 0;
    TimerData->CountOfSlots = 2;
    grid.SpurEintrag = {0, 1, 2, 0, 0, 0, 0, 0, 0};
    grid.InitZeilen();
    grid.LadeFahrerListe(false);
    grid.LadeFahrzeugListe(false);
    TFrameAuswahlOneFahrer& zeile = *grid.Zeilen[1];
    // The blank entry plus Anna and Bert.
    ASSERT_EQ(zeile.cbFahrer->count(), 3);
    EXPECT_EQ(zeile.cbFahrer->itemText(0), QStringLiteral(" "));
    // The addresses are compared: the row uses the cache's own picture list, so the cache has to
    // outlive the rows' use of it.
    EXPECT_EQ(zeile.cbFahrer->ImageList(), &::DBCache->FahrerBilder);
    EXPECT_EQ(zeile.cbFahrer->ItemsBildIndex, ::DBCache->FahrerIndizes);
    EXPECT_EQ(zeile.cbFahrzeug->ImageList(), &::DBCache->FahrzeugBilder);
    zeile.SetzeFahrer(QStringLiteral("Bert"));
    zeile.SetzeFahrzeug(QStringLiteral("Käfer"));

    // A new driver in the list: the row keeps Bert and his car; without keeping, the blank.
    Stamm(QStringLiteral("Insert into DriverItems (Driver,Activ,sDirID,Picture) "
                         "values ('Aaron',1,'|-1|','')"));
    // The insert reaches only the database. The cache has to be loaded again before the rows can
    // offer Aaron.
    ASSERT_TRUE(::DBCache->LadeFahrerListe(true));
    grid.LadeFahrerListe(true);
    EXPECT_EQ(zeile.cbFahrer->count(), 4);
    EXPECT_EQ(zeile.FahrerText(), QStringLiteral("Bert"));
    EXPECT_EQ(zeile.FahrzeugText(), QStringLiteral("Käfer"));
    // The argument decides whether a row keeps its choice. With false the driver falls back to the
    // blank and the car goes with him, although the car list was not touched.
    grid.LadeFahrerListe(false);
    EXPECT_EQ(zeile.FahrerText(), QStringLiteral(" "));
    EXPECT_EQ(zeile.FahrzeugText(), QStringLiteral(" ")) << "no driver, no car";
}

TEST_F(AuswahlUebernahme, RowsOfferTheSameNamesAndChangeOnlyTheirOwnList)
{
    for (int n = 0; n < 200; ++n)
        Stamm(QStringLiteral("Insert into DriverItems (Driver,Activ,sDirID,Picture) "
                             "values (:D,1,'|-1|','')"),
              {{QStringLiteral("D"), QStringLiteral("Fahrer %1").arg(n, 3, 10, QLatin1Char('0'))}});
    ASSERT_TRUE(::DBCache->LadeFahrerListe(true));
    // A copy from before the changes, compared again later to show that editing a row leaves the
    // cache's list alone.
    const QStringList namen = ::DBCache->FahrerNamen;
    // The 200 drivers added here, Anna and Bert from the fixture, and the blank entry. The numbers
    // are padded to three digits, from "Fahrer 000" to "Fahrer 199".
    ASSERT_EQ(namen.size(), 203);
    TFrameAuswahlFahrer grid;
    TimerData->CourseTyp = 2;
    TimerData->CountOfSlots = 3;
    grid.SpurEintrag = {0, 1, 2, 3, 0, 0, 0, 0, 0};
    grid.InitZeilen();
    grid.LadeFahrerListe(false);
    // Unlike a comparison of the choice alone, this returns every entry including the blank, so
    // missing, extra and reordered names all show.
    const auto angebot = [](const TFrameAuswahlOneFahrer& zeile) {
        QStringList texte;
        for (int i = 0; i < zeile.cbFahrer->count(); ++i)
            texte << zeile.cbFahrer->itemText(i);
        return texte;
    };
    TFrameAuswahlOneFahrer& eins = *grid.Zeilen[1];
    TFrameAuswahlOneFahrer& zwei = *grid.Zeilen[2];
    TFrameAuswahlOneFahrer& drei = *grid.Zeilen[3];
    for (const TFrameAuswahlOneFahrer* zeile : {&eins, &zwei, &drei})
        EXPECT_EQ(angebot(*zeile), namen) << "every row offers every name, in order";
    eins.SetzeFahrer(QStringLiteral("Fahrer 150"));
    zwei.SetzeFahrer(QStringLiteral("Bert"));

    // A series adds a name to one row and empties another: the others keep the whole list.
    eins.AddFahrer(QStringLiteral("Gast"));
    // Emptying a row leaves the blank entry in it, so the row can still show that it has no
    // driver.
    drei.LeereFahrerListe();
    // The new name goes to the end, behind the names from the cache, and the row's choice stays
    // where it was.
    EXPECT_EQ(angebot(eins), namen + QStringList{QStringLiteral("Gast")});
    EXPECT_EQ(eins.FahrerText(), QStringLiteral("Fahrer 150"));
    EXPECT_EQ(angebot(zwei), namen);
    EXPECT_EQ(zwei.FahrerText(), QStringLiteral("Bert"));
    EXPECT_EQ(angebot(drei), QStringList{QStringLiteral(" ")});
    EXPECT_EQ(::DBCache->FahrerNamen, namen) << "the cache's list is the rows' no longer";
    // The added name can be chosen like the others. The choice then goes back to "Fahrer 150",
    // because "Gast" disappears when the lists are filled anew.
    eins.SetzeFahrer(QStringLiteral("Gast"));
    EXPECT_EQ(eins.FahrerText(), QStringLiteral("Gast"));
    eins.SetzeFahrer(QStringLiteral("Fahrer 150"));

    // Filled anew, each row keeps its choice where the list still has it.
    grid.LadeFahrerListe(true);
    for (const TFrameAuswahlOneFahrer* zeile : {&eins, &zwei, &drei})
        EXPECT_EQ(angebot(*zeile), namen);
    EXPECT_EQ(eins.FahrerText(), QStringLiteral("Fahrer 150"));
    EXPECT_EQ(zwei.FahrerText(), QStringLiteral("Bert"));
    // This row was emptied and had no driver to keep, so it shows the blank although its list is
    // full again.
    EXPECT_EQ(drei.FahrerText(), QStringLiteral(" "));

    // The drop-down list shows the names with the row's choice current.
    eins.show();
    eins.cbFahrer->showPopup();
    const QAbstractItemView* liste = eins.cbFahrer->view();
    // The geometry checked below is reliable only once the popup's window is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(liste->window()));
    EXPECT_EQ(liste->model()->rowCount(), namen.size());
    EXPECT_EQ(liste->currentIndex().data().toString(), QStringLiteral("Fahrer 150"));
    // With 203 entries the list is far longer than its window, so the chosen name has to be
    // scrolled into view.
    EXPECT_TRUE(liste->viewport()->rect().intersects(liste->visualRect(liste->currentIndex())));
    eins.cbFahrer->hidePopup();
}

TEST_F(AuswahlUebernahme, LaneColoursOnTheRows)
{
    // Only lane 2 has colours, so a coloured row shows which lane the grid looked up for it.
    tSlotFarbe& spur2 = GlobalData->Session.SlotFarben[2];
    spur2.IsColorSet = true;
    spur2.FontColor = clRed;
    spur2.SlotBackgroundColor = clYellow;
    struct Fall
    {
        const char* Name;
        int Kurs;
        bool Digital;
        int Zeile; // the row that shows lane 2's colours, 0 none
    } faelle[] = {
        {"analogue: the row of lane 2", 0, false, 1},
        {"digital without the option: none", 1, false, 0},
        {"digital with the option: row 2", 1, true, 2},
    };
    for (const Fall& f : faelle) {
        GlobalData->Session.OptionenRennen.cbColorDigRennbahn = f.Digital;
        TFrameAuswahlFahrer grid;
        TimerData->CourseTyp = quint8(f.Kurs);
        TimerData->CountOfSlots = 2;
        // Lanes and rows are swapped: row 1 holds lane 2 and row 2 holds lane 1. On the analogue
        // track the colours follow the lane and appear in row 1; on the digital track they follow
        // the row number and appear in row 2.
        grid.SpurEintrag = {0, 2, 1, 0, 0, 0, 0, 0, 0};
        grid.InitZeilen();
        grid.AnordneZeilen();
        for (int n = 1; n <= 2; ++n) {
            const TLwPictureComboBox* combo = grid.Zeilen[size_t(n)]->cbFahrer;
            const bool farbig = n == f.Zeile;
            // Compared in both directions: the expected row must be yellow, and the other row must
            // not be.
            EXPECT_EQ(combo->BackgroundColour() == QColor(Qt::yellow), farbig)
                << f.Name << " row " << n;
            EXPECT_EQ(combo->palette().color(QPalette::Text),
                      farbig ? QColor(Qt::red) : QColor(Qt::black))
                << f.Name << " row " << n;
        }
    }
}

TEST_F(AuswahlUebernahme, SeriesRaceGivesTheRowsCarsToTheRacesStarts)
{
    Stat(QStringLiteral("Insert into StRoundtime (Course,Driver,Car,Date,Roundtime,Slot) "
                        "values ('Bahn','Bert','Käfer','20240101',6200,2)"));
    TRennList liste;
    liste.AddStart(1, 0, 1, QString(), QStringLiteral("Anna"), 1);
    liste.AddStart(1, 0, 2, QString(), QStringLiteral("Bert"), 2);
    // The same driver starts in race 2 with a car already entered, which shows whether the
    // takeover keeps to the race it was given.
    liste.AddStart(2, 0, 1, QStringLiteral("alt"), QStringLiteral("Anna"), 2);
    TFrameAuswahlFahrer grid;
    Grid(grid, 0, 2);
    grid.Zeilen[1]->SetzeFahrer(QStringLiteral("Anna"));
    grid.Zeilen[1]->SetzeFahrzeug(QStringLiteral("GT3"));
    grid.Zeilen[2]->SetzeFahrer(QStringLiteral("Bert"));
    grid.Zeilen[2]->SetzeFahrzeug(QStringLiteral("Käfer"));

    // One call does both jobs: it writes the rows' cars into the starts of race 1 and fills the
    // race records, including the track record of 6200.
    grid.UebernehmeRennen(liste, 1);
    // The start is found by race and position: position 1 is Anna's row with the GT3, position 2
    // Bert's with the Käfer.
    EXPECT_EQ(liste.GetStartAufSteckplatz(1, 1)->FahrzeugName, QStringLiteral("GT3"));
    EXPECT_EQ(liste.GetStartAufSteckplatz(1, 2)->FahrzeugName, QStringLiteral("Käfer"));
    EXPECT_EQ(liste.GetStartAufSteckplatz(2, 1)->FahrzeugName, QStringLiteral("alt"))
        << "another race keeps its cars";
    std::lock_guard lock(*RealTimeCriticalSection);
    EXPECT_EQ(FahrerData[2].FahrerName, QStringLiteral("Bert"));
    EXPECT_EQ(FahrzeugData[2].FahrzeugName, QStringLiteral("Käfer"));
    EXPECT_EQ(TimerData->Bahnrekord, 6200);
}
