// The driver selection's rules: code lists per track kind, the stored binding modes, the code
// check before a start, the codes of lanes without an entry and the stopping of empty lanes.
#include "core/Meldungen.h"
#include "core/UDBCacheFavoriten.h"
#include "core/ULkData.h"
#include "core/ULkTimerData.h"
#include "core/URegHelper.h"
#include "race/UAuswahlFahrer.h"
#include "race/ui/FrAuswahlFahrer.h"
#include "race/ui/FrAuswahlOneFahrer.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks the driver selection on two levels: free functions that work on the global race data, and
// the grid TFrameAuswahlFahrer with its rows. Bahn fills TimerData and FahrerData for a track, and
// the code under test reads them from there. For the grid, the binding is stored and SpurEintrag
// set before InitZeilen, which builds the rows from them; only then are names added and rows
// changed. Registry and race data are created anew for each test.
class AuswahlFahrer : public ::testing::Test
{
protected:
    // The folder is checked first because the registry file is placed in it. Recorded messages are
    // not part of the fixture, so they are cleared here to let each test count from zero.
    void SetUp() override
    {
        ASSERT_TRUE(m_Ordner.isValid());
        ErzeugeRegHelper(m_Ordner.filePath(QStringLiteral("registry.ini")));
        ErzeugeLkData();
        LoescheAufgezeichneteMeldungen();
    }
    void TearDown() override
    {
        // Released in the reverse order of SetUp.
        FreigebeLkData();
        FreigebeRegHelper();
    }
    // A track of that kind with lanes whose drivers have these codes (0 = no driver).
    void Bahn(int kurs, const std::vector<int>& kodes)
    {
        TimerData->CourseTyp = quint8(kurs);
        TimerData->CountOfSlots = quint8(kodes.size());
        // Lanes count from 1, the vector from 0: {4, 0, 1, 0} gives lane 1 the code 4 and lane 3
        // the code 1. Lanes past the end of the vector keep what they held.
        for (int s = 1; s <= int(kodes.size()); ++s) {
            const int k = kodes[std::size_t(s - 1)];
            // The name follows the lane and not the code: lane 2 with code 5 is "Fahrer 2". An
            // empty name marks a lane without a driver.
            FahrerData[s].FahrerName = k ? QStringLiteral("Fahrer %1").arg(s) : QString();
            FahrerData[s].FahrerID = k;
        }
    }

private:
    QTemporaryDir m_Ordner;
};

} // namespace

TEST_F(AuswahlFahrer, CodeListsFollowTheTrackKind)
{
    // The position in the list is the code itself, so "Ghost" at index 7 and "Pace" at index 8
    // have to agree with what AuswahlKodeAusText returns for them below.
    const QStringList cu{" ", " 1", " 2", " 3", " 4", " 5", " 6", "Ghost", "Pace"};
    const QStringList acht{" ", " 1", " 2", " 3", " 4", " 5", " 6", " 7", " 8"};
    struct Fall
    {
        const char* Name;
        int Kurs;
        QStringList Liste;
        int Start;
        const char* Kopf;
    };
    const Fall faelle[] = {
        {"Control Unit", 1, cu, 3, "Regler"},
        {"PRO-X starts blank", 2, acht, 0, "Kod."},
        {"other digital", 5, acht, 3, "Kod."},
        {"analogue shows the lane", 0, {"   3"}, 0, "Spur"},
    };
    for (const Fall& f : faelle) {
        // The second argument is the lane. Lane 3 preselects index 3 where the list offers a code
        // per lane; the analogue list has a single entry, so its start index is 0.
        EXPECT_EQ(AuswahlKodierListe(f.Kurs, 3), f.Liste) << f.Name;
        EXPECT_EQ(AuswahlStartIndex(f.Kurs, 3), f.Start) << f.Name;
        EXPECT_EQ(AuswahlSlotKopf(f.Kurs), QString::fromUtf8(f.Kopf)) << f.Name;
    }
    EXPECT_EQ(AuswahlKodeAusText("Ghost"), 7);
    EXPECT_EQ(AuswahlKodeAusText("Pace"), 8);
    EXPECT_EQ(AuswahlKodeAusText(" 4"), 4);
    EXPECT_EQ(AuswahlKodeAusText(" "), 0);
    // The same stored mode is worded differently by track kind: the first argument is 0 for
    // analogue and 1 for digital.
    EXPECT_EQ(AuswahlBindungsText(0, fbFahrerBinden), "Fahrzeug an Fahrer binden");
    EXPECT_EQ(AuswahlBindungsText(1, fbFahrerBinden), "Fahrer an Regler binden");
    EXPECT_EQ(AuswahlBindungsText(0, fbSlotBinden), "Fahrzeug an Spur binden");
    EXPECT_EQ(AuswahlBindungsText(1, fbSlotBinden), "Fahrer an Fahrzeug binden");
}

TEST_F(AuswahlFahrer, BindingModesAreStoredPerTrackKind)
{
    EXPECT_EQ(LeseFahrzeugBindung(0), fbUnveraendert) << "missing leaves the buttons";
    for (int modus = fbKeine; modus <= fbSlotBinden; ++modus) {
        SchreibeFahrzeugBindung(1, modus);
        EXPECT_EQ(LeseFahrzeugBindung(1), modus);
        EXPECT_EQ(LeseFahrzeugBindung(0), fbUnveraendert) << "the analogue value is apart";
    }
    // Reads the key directly to pin the name under which the digital value is stored. The loop
    // ended with fbSlotBinden, and a missing key would show as -1.
    EXPECT_EQ(RegLeseInteger(RegKeyEinstellungen, "FahrzeugBindungDigital", -1), fbSlotBinden);
    // A stored 0 and a stored 7 both read as fbUnveraendert, just like a missing value, so a
    // number that is no mode does not switch the buttons.
    SchreibeFahrzeugBindung(0, 0);
    EXPECT_EQ(LeseFahrzeugBindung(0), fbUnveraendert);
    SchreibeFahrzeugBindung(0, 7);
    EXPECT_EQ(LeseFahrzeugBindung(0), fbUnveraendert);
}

TEST_F(AuswahlFahrer, DuplicateCodesStopADigitalStartOnly)
{
    struct Fall
    {
        const char* Name;
        int Kurs;
        std::vector<int> Kodes;
        bool Gut;
    };
    // The equal codes are never neighbours in the digital cases, so comparing adjacent lanes alone
    // would not find them.
    const Fall faelle[] = {
        {"two lanes with code 3", 1, {3, 1, 3}, false},
        {"distinct codes", 1, {3, 1, 2}, true},
        {"a duplicate past empty lanes", 5, {3, 0, 0, 3}, false},
        {"analogue always passes", 0, {3, 3}, true},
    };
    for (const Fall& f : faelle) {
        LoescheAufgezeichneteMeldungen();
        Bahn(f.Kurs, f.Kodes);
        const bool gut = f.Gut;
        EXPECT_EQ(PruefeKodierung(), gut) << f.Name;
        const auto meldungen = AufgezeichneteMeldungen();
        // A refusal records exactly one message and a pass none. Fatal on a mismatch, as the text
        // of the first message is read next.
        ASSERT_EQ(meldungen.size(), gut ? 0u : 1u) << f.Name;
        if (!gut) {
            EXPECT_EQ(meldungen[0].Meldung.Text, AuswahlTextGleicheKodierung);
        }
    }
}

TEST_F(AuswahlFahrer, LanesWithoutEntryGetTheSmallestFreeCode)
{
    Bahn(1, {4, 0, 1, 0});
    // Index 0 is unused so that the index is the lane; 0 means that the lane has no entry. Lanes 1
    // and 3 keep their codes 4 and 1.
    const std::array<int, 9> eintrag{0, 4, 0, 1, 0, 0, 0, 0, 0};
    {
        // The caller holds the lock while the codes are assigned; the block releases it before the
        // checks.
        std::lock_guard lock(*RealTimeCriticalSection);
        VergibSlotKodierungen(eintrag);
    }
    // Lane 2 may not take the 1 that lane 3 holds.
    const int erwartet[] = {0, 4, 2, 1, 3};
    // Lane 2 gets 2 and lane 4 gets 3, as 1, 2 and 4 are taken by then. Slot and driver record
    // have to carry the same code.
    for (int s = 1; s <= 4; ++s) {
        EXPECT_EQ(TimerData->Slot[s].SlotID, erwartet[s]) << "lane " << s;
        EXPECT_EQ(FahrerData[s].FahrerID, erwartet[s]) << "lane " << s;
    }
}

TEST_F(AuswahlFahrer, EmptyAndBlankRowsStopTheirLanes)
{
    Bahn(0, {1, 2, 3, 4});
    // The first string belongs to no lane. A single blank counts as empty like a missing name, so
    // lanes 2 and 3 stop; lanes 5 to 8, beyond the list and the track, are stopped as well.
    MarkiereLeereSpuren({QString(), "Anna", " ", QString(), "Bert"});
    const int erwartet[] = {0, 0, 1, 1, 0, 1, 1, 1, 1};
    for (int s = 1; s <= 8; ++s)
        EXPECT_EQ(TimerData->Slot[s].Gestoppt, erwartet[s]) << "lane " << s;
}

TEST_F(AuswahlFahrer, GridShowsCodesGhostCountAndDuplicates)
{
    Bahn(1, {1, 2, 3});
    SchreibeFahrzeugBindung(1, fbSlotBinden);
    TFrameAuswahlFahrer grid;
    grid.SpurEintrag = {0, 1, 2, 3, 0, 0, 0, 0, 0};
    grid.InitZeilen();
    EXPECT_TRUE(grid.cbFahrzeugSlotBinden->isChecked());
    EXPECT_EQ(grid.cbFahrzeugSlotBinden->text(), "Fahrer an Fahrzeug binden");
    EXPECT_EQ(grid.panelSlot->text(), "Regler");
    // The grid is never shown here, so isVisible would be false for every row. isVisibleTo asks
    // whether the row would appear with the grid; row 4 would not, as the track has three lanes.
    EXPECT_FALSE(grid.Zeilen[4]->isVisibleTo(&grid));
    TFrameAuswahlOneFahrer& zeile = *grid.Zeilen[2];
    EXPECT_EQ(zeile.Kode(), 2);

    zeile.SetzeSpur(AuswahlKodeGhost);
    EXPECT_TRUE(zeile.seAnzahlGhost->isVisibleTo(&zeile)) << "Ghost shows the ghost count";
    zeile.SetzeSpur(3);
    EXPECT_FALSE(zeile.seAnzahlGhost->isVisibleTo(&zeile));
    EXPECT_FALSE(grid.PruefeDoppelteKodes()) << "rows 2 and 3 both hold code 3";

    // Saving takes the row as it stands, even with its duplicate code. No driver was chosen, so
    // the blank entry is stored as the name.
    grid.SpeichereWerte();
    EXPECT_EQ(GlobalData->Session.AuswahlFahrer.Slot[2], 3);
    EXPECT_EQ(GlobalData->Session.AuswahlFahrer.Fahrer[2], " ");

    // A stored 0 leaves the buttons as they are.
    SchreibeFahrzeugBindung(1, 0);
    grid.InitZeilen();
    EXPECT_TRUE(grid.cbFahrzeugSlotBinden->isChecked());
}

TEST_F(AuswahlFahrer, ChosenDriverBringsBackTheBoundCar)
{
    // The reference below is valid only until FreigebeFahrzeugFavoFahrer at the end of the test.
    ErzeugeFahrzeugFavoFahrer();
    TFahrzeugFavoFahrer& favo = *GlobalData->FahrzeugFavoFahrer;
    struct Fall
    {
        const char* Name;
        int Kurs;
        int Bindung;
    };
    // Both cases tie car and driver together: on a digital track it is fbSlotBinden that carries
    // the caption "Fahrer an Fahrzeug binden".
    const Fall faelle[] = {
        {"analogue, car bound to driver", 0, fbFahrerBinden},
        {"digital, driver bound to car", 1, fbSlotBinden},
    };
    for (const Fall& f : faelle) {
        // Without this the second case would start with the favourite that the first one stored
        // for Bert.
        favo.Clear();
        Bahn(f.Kurs, {1, 2});
        SchreibeFahrzeugBindung(f.Kurs, f.Bindung);
        TFrameAuswahlFahrer grid;
        grid.SpurEintrag = {0, 1, 2, 0, 0, 0, 0, 0, 0};
        grid.InitZeilen();
        TFrameAuswahlOneFahrer& zeile = *grid.Zeilen[1];
        // The names are put in by hand so that SetzeFahrer and SetzeFahrzeug find them in the
        // lists.
        zeile.cbFahrer->addItems({"Anna", "Bert"});
        zeile.cbFahrzeug->addItems({"X", "Y"});
        favo.SetzeFavorit("Anna", "X", 1, 1);

        zeile.SetzeFahrer("Anna");
        EXPECT_EQ(zeile.cbFahrzeug->currentText(), "X") << f.Name;

        // Bert has no favourite yet, so choosing him has no car to bring back and Y stays
        // selected.
        zeile.SetzeFahrzeug("Y");
        zeile.SetzeFahrer("Bert");
        const TFavoSet* bert = favo.FindeFavorit("Bert");
        ASSERT_NE(bert, nullptr) << f.Name;
        EXPECT_EQ(bert->FahrzeugName, "Y") << f.Name << ": the current car becomes his favourite";
    }
    FreigebeFahrzeugFavoFahrer();
}

TEST_F(AuswahlFahrer, GridTakesTheRaceRecordsBackAndStopsEmptyLanes)
{
    Bahn(1, {2, 5, 0});
    FahrzeugData[1].FahrzeugName = "X";
    FahrzeugData[1].AnzahlGhost = 3;
    TFrameAuswahlFahrer grid;
    // The entries 1 and 2 differ on purpose from the recorded codes 2 and 5, so the codes checked
    // after LadeAusSession show that the race records win.
    grid.SpurEintrag = {0, 1, 2, 3, 0, 0, 0, 0, 0};
    grid.InitZeilen();
    // The lists are filled before LadeAusSession so that the recorded names can be selected in
    // them.
    for (int n = 1; n <= 3; ++n) {
        grid.Zeilen[n]->cbFahrer->addItems({"Fahrer 1", "Fahrer 2"});
        grid.Zeilen[n]->cbFahrzeug->addItem("X");
    }
    grid.LadeAusSession();
    EXPECT_EQ(grid.Zeilen[1]->FahrerText(), "Fahrer 1");
    EXPECT_EQ(grid.Zeilen[1]->FahrzeugText(), "X");
    EXPECT_EQ(grid.Zeilen[1]->Kode(), 2);
    EXPECT_EQ(grid.Zeilen[1]->seAnzahlGhost->value(), 3);
    EXPECT_EQ(grid.Zeilen[2]->Kode(), 5);
    // Lane 3 has the code 0 and therefore an empty name, which the row shows as one blank.
    EXPECT_EQ(grid.Zeilen[3]->FahrerText(), " ");

    grid.MarkiereLeereSpuren();
    EXPECT_EQ(TimerData->Slot[1].Gestoppt, 0);
    EXPECT_EQ(TimerData->Slot[2].Gestoppt, 0);
    EXPECT_EQ(TimerData->Slot[3].Gestoppt, 1) << "a row showing one blank has no driver";
}

TEST_F(AuswahlFahrer, RefuellingButtonTellsHowFuelAndUnitValuesApply)
{
    tFahrzeugData eigeneCu;
    eigeneCu.ControlCenterCU.CUWerteSetztLapwerk = true;
    // The hints give these values as a share of 15, cut to whole percent: 8 becomes 53%, 15
    // becomes 100% and 1 becomes 6%.
    eigeneCu.ControlCenterCU.CUTankInhalt = 8;
    eigeneCu.ControlCenterCU.CUGeschwindigkeit = 15;
    eigeneCu.ControlCenterCU.CUBremse = 1;
    tFahrzeugData normal;
    tFahrzeugData voll;
    voll.TankSimuVerbrauch.Tank100Proz = true;
    tFahrzeugData eigene;
    eigene.TankSimuVerbrauch.TankverbrauchFahrzeugAktiv = true;
    tCu30352 ohne;
    // With these two options the hint names the unit's fuel and profiles in place of Lapwerk's
    // refuelling and the single speed and brake values, although the car is the same.
    tCu30352 tankUndProfil;
    tankUndProfil.CCU_TankInhalt = 1;
    tankUndProfil.CCU_ProfileAktiviert = 1;
    const QString cuDaten =
        QStringLiteral("Die Daten vom CU ControlCenter<br>werden an dieses Fahrzeug gesendet");
    struct Fall
    {
        const char* Name;
        bool Cu;
        const tCu30352* Optionen;
        bool Simulation;
        // Null means that no car is chosen. Fahrer is kept apart from it because on the unit a
        // driver without a car still gets a hint, while an empty row gets none.
        const tFahrzeugData* Fahrzeug;
        bool Fahrer;
        // 0 means no cap. On the unit a cap of 4 adds a line to the hint and changes the picture
        // from 120 to 80; without the unit, the cap of 3 in the last case adds no text.
        int Stufe;
        int Bild;
        QString Hinweis;
    } faelle[] = {
        {"unit values of the car", true, &ohne, true, &eigeneCu, true, 0, 80,
         "<b>Fahrzeug CU ControlCenter ist aktiviert</b><br>Lapwerk-Tanken aktiviert<br>"
         "GeschwWert: 100%  BremsWert: 6%"},
        {"unit's fuel and profiles", true, &tankUndProfil, true, &eigeneCu, true, 0, 80,
         "<b>Fahrzeug CU ControlCenter ist aktiviert</b><br>TankInhalt: 53%<br>"
         "Geschwindigkeit und Bremsprofil ist aktiviert"},
        {"unit, plain car", true, &ohne, true, &normal, true, 0, 120, cuDaten},
        {"unit, driver without car", true, &ohne, true, nullptr, true, 0, 120, cuDaten},
        {"unit, empty row", true, &ohne, true, nullptr, false, 0, 120, QString()},
        {"unit, capped driver", true, &ohne, true, nullptr, true, 4, 80,
         cuDaten + "<br>Maximale Geschw.Stufe des <b>Fahrers ist auf 4 begrenzt</b><br>"},
        {"simulation off", false, &ohne, false, &eigene, true, 0, 109,
         "Tankinhalt wird auf 100% gehalten"},
        {"car kept full", false, &ohne, true, &voll, true, 0, 109,
         "Tankinhalt wird auf 100% gehalten"},
        {"car's own settings", false, &ohne, true, &eigene, true, 0, 80,
         "Einstellungen vom Fahrzeug aktiviert"},
        {"simulation page", false, &ohne, true, &normal, true, 0, 35,
         "Einstellungen von der Tanksimulationsseite aktiviert"},
        {"no car", false, &ohne, true, nullptr, true, 3, 35, QString()},
    };
    // The table also fixes which setting wins: with the simulation off, a car with its own
    // settings still shows the hint of a tank held at 100%.
    for (const Fall& f : faelle) {
        const tTankenAnzeige a =
            AuswahlTankenAnzeige(f.Cu, *f.Optionen, f.Simulation, f.Fahrzeug, f.Fahrer, f.Stufe);
        EXPECT_EQ(a.Bild, f.Bild) << f.Name;
        EXPECT_EQ(a.Hinweis, f.Hinweis) << f.Name;
    }
}

TEST_F(AuswahlFahrer, BindingButtonsAreCaptionedBeforeATrackIsChosen)
{
    TFrameAuswahlFahrer grid;
    // Neither Bahn nor InitZeilen has run, so the captions have to be there by the time the grid
    // is shown, in the analogue wording.
    grid.show();
    EXPECT_EQ(grid.cbFahrzeugFahrerBinden->text(), QStringLiteral("Fahrzeug an Fahrer binden"));
    EXPECT_EQ(grid.cbFahrzeugSlotBinden->text(), QStringLiteral("Fahrzeug an Spur binden"));
}
