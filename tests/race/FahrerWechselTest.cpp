// The race window's driver change dialog: "Slotwechsel" with the training data moving to the
// new lanes, "Daten-Reset", a race leaving the lane records alone, the Control Unit tab's
// values taken over, chaos; and the key help window's text.
#include "common/Meldungstexte.h"
#include "core/LwNachrichten.h"
#include "core/SessionUmgebung.h"
#include "core/UDBCache.h"
#include "core/URegHelper.h"
#include "devices/ui/FrControlCenterCU.h"
#include "devices/ui/FrFahrzeugEinstellungenCU.h"
#include "devices/ui/FrSteuerelementeCU.h"
#include "race/ui/FoFahrerWechsel.h"
#include "race/ui/FoRennenHilfe.h"
#include "race/ui/FrAuswahlFahrer.h"
#include "race/ui/FrAuswahlOneFahrer.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Drives the driver change dialog with real button clicks and checks what it writes back to the
// shared race state. The fixture builds a small database and cache in a test folder, then
// ZweiFahrer fills the globals FahrerData and TimerData that the dialog works on. A test therefore
// sets lanes, race status and track kind first, constructs the dialog next, and reads the globals
// after the take-over click. The help window test at the end needs none of this and runs without
// the fixture.
class FahrerWechsel : public SessionUmgebung
{
protected:
    void SetUp() override
    {
        SessionUmgebung::SetUp();
        RegistriereNachrichten();
        ErzeugeRegHelper(m_Ordner.DatenPfad() + QStringLiteral("registry.ini"));
        ErzeugeDBCache(30, 25);
        for (const char* name : {"Anna", "Bert"})
            Stamm(QStringLiteral("Insert into DriverItems (Driver,Activ,sDirID,Picture) "
                                 "values (:D,1,'|-1|','')"),
                  {{QStringLiteral("D"), QString::fromUtf8(name)}});
        Stamm(QStringLiteral("Insert into CarItems (Car,Activ,CarType,CarID,sDirID) "
                             "values ('GT3',1,3,0,'|-2|')"));
        GlobalData->Rennbahn.RennbahnName = QStringLiteral("Bahn");
        // Loaded only after the inserts above, so that the cached lists hold Anna, Bert and the
        // GT3 that ZweiFahrer assigns by name.
        DBCache->LadeFahrerListe(true);
        DBCache->LadeFahrzeugListe();
    }
    void TearDown() override
    {
        // Released in the reverse order of SetUp, before the base class ends the session.
        FreigebeDBCache();
        FreigebeRegHelper();
        SessionUmgebung::TearDown();
    }

    // Anna on lane 1 with 5 laps and a best lap of 4 s, Bert on lane 2 with 7 laps and 3,5 s.
    static void ZweiFahrer(int kurs, quint8 rennStatus)
    {
        // The tests pass 0 for the track with lanes and 1 for the Control Unit track; as race
        // status, 0 stands for training and 2 for a race.
        TimerData->CourseTyp = quint8(kurs);
        TimerData->CountOfSlots = 2;
        TimerData->RennStatus = rennStatus;
        // Lanes 1 and 2 map to themselves, 3 to 8 to 0, in line with CountOfSlots.
        for (int s = 1; s <= 8; ++s)
            TimerData->Spuren[s] = s <= 2 ? s : 0;
        DBCache->SetzeFahrer(QString(), QStringLiteral("Anna"), 1, 1, false);
        DBCache->SetzeFahrzeug(QStringLiteral("GT3"), 1, false);
        DBCache->SetzeFahrer(QString(), QStringLiteral("Bert"), 2, 2, false);
        DBCache->SetzeFahrzeug(QStringLiteral("GT3"), 2, false);
        TimerData->Slot[1].Runde = 5;
        TimerData->Slot[1].SchnellsteRunde = 4000;
        TimerData->Slot[2].Runde = 7;
        TimerData->Slot[2].SchnellsteRunde = 3500;
    }
};

} // namespace

TEST_F(FahrerWechsel, SlotwechselInTrainingMovesTheDriversData)
{
    ZweiFahrer(0, 0);
    {
        // The inner scope destroys the dialog, so that the check after it can see the global
        // handle back at null.
        TFormFahrerwechsel dialog;
        EXPECT_EQ(WechselDialogHandle.load(), &dialog);
        EXPECT_EQ(dialog.tsControlCenterCU, nullptr) << "no Control Unit on this track";
        EXPECT_FALSE(dialog.btnSlotwechsel->isHidden());
        EXPECT_TRUE(dialog.cbReset[3]->isHidden()) << "two lanes: two reset boxes";
        dialog.btnSlotwechsel->click();
        EXPECT_EQ(dialog.FrameAuswahlFahrerWechsel->Zeilen[1]->FahrerText(), "Bert");
        EXPECT_EQ(dialog.FrameAuswahlFahrerWechsel->Zeilen[2]->FahrerText(), "Anna");
        dialog.btnUebernehmen->click();
        EXPECT_EQ(dialog.result(), 1);
    }
    EXPECT_EQ(WechselDialogHandle.load(), nullptr);
    EXPECT_EQ(FahrerData[1].FahrerName, "Bert");
    // The laps follow the driver: Bert's 7 laps and 3500 move from lane 2 to lane 1, Anna's 5 and
    // 4000 the other way.
    EXPECT_EQ(TimerData->Slot[1].Runde, 7);
    EXPECT_EQ(TimerData->Slot[1].SchnellsteRunde, 3500);
    EXPECT_EQ(TimerData->Slot[2].Runde, 5);
    EXPECT_EQ(TimerData->Slot[2].SchnellsteRunde, 4000);

    // Back again with "Daten-Reset" on lane 1: Anna starts there from zero.
    TFormFahrerwechsel dialog;
    // This dialog starts from what the first one stored, Bert on lane 1, so one more rotation of
    // two lanes restores the first order.
    dialog.btnSlotwechsel->click();
    // The index is the lane, not the driver: after the rotation it is Anna's new lane that is
    // cleared.
    dialog.cbReset[1]->setChecked(true);
    dialog.btnUebernehmen->click();
    EXPECT_EQ(FahrerData[1].FahrerName, "Anna");
    // A cleared lap count holds KeineZeit; without the reset it would be Anna's 5.
    EXPECT_EQ(TimerData->Slot[1].Runde, KeineZeit);
    EXPECT_EQ(TimerData->Slot[2].Runde, 7) << "Bert keeps his laps on lane 2";
}

TEST_F(FahrerWechsel, RaceKeepsTheLaneRecords)
{
    ZweiFahrer(0, 2);
    TFormFahrerwechsel dialog;
    dialog.btnSlotwechsel->click();
    // Ticked on purpose: during a race even this must leave lane 1 at 5 laps and 4000, although
    // Bert now drives there.
    dialog.cbReset[1]->setChecked(true);
    dialog.btnUebernehmen->click();
    EXPECT_EQ(FahrerData[1].FahrerName, "Bert");
    EXPECT_EQ(TimerData->Slot[1].Runde, 5);
    EXPECT_EQ(TimerData->Slot[1].SchnellsteRunde, 4000);
    EXPECT_EQ(TimerData->Slot[2].Runde, 7);

    // Chaos disables "Übernehmen" until it ends.
    SendeNachricht(&dialog, ChaosChanged, 1);
    EXPECT_FALSE(dialog.btnUebernehmen->isEnabled());
    SendeNachricht(&dialog, ChaosChanged, 0);
    EXPECT_TRUE(dialog.btnUebernehmen->isEnabled());
    dialog.btnAbbrechen->click();
    // The same dialog object is still usable after the take-over; cancelling gives 2, taking over
    // gives 1.
    EXPECT_EQ(dialog.result(), 2);
}

TEST_F(FahrerWechsel, ControlUnitTrackStoresTheGlobalValues)
{
    // Must be set before the dialog is constructed; the first test shows that without it there is
    // no Control Unit frame.
    GlobalData->RunTime.CUBahn = true;
    ZweiFahrer(1, 0);
    GlobalData->Session.ControlCenterCU.CUGeschwindigkeit = 9;
    GlobalData->Session.ControlCenterCU.CUWerteSetztLapwerk = true;
    TFormFahrerwechsel dialog;
    // ASSERT, because the lines below dereference this frame.
    ASSERT_NE(dialog.FrameControlCenterCU, nullptr);
    EXPECT_TRUE(dialog.btnSlotwechsel->isHidden()) << "no lanes to rotate on a digital track";
    EXPECT_EQ(dialog.pcWechsel->tabText(1), QStringLiteral("ControlCenter CU-30352"));
    TFrameFahrzeugEinstellungenCU& e = *dialog.FrameControlCenterCU->FrameFahrzeugEinstellungen;
    EXPECT_EQ(e.FrameGeschw->Wert(), 9);
    // One click raises the speed from 9 to 10, which the session must hold after the take-over.
    e.FrameGeschw->btnPlus->click();
    dialog.btnUebernehmen->click();
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(GlobalData->Session.ControlCenterCU.CUGeschwindigkeit, 10);
    // Set to true before the dialog opened; storing the tab's values must not clear it.
    EXPECT_TRUE(GlobalData->Session.ControlCenterCU.CUWerteSetztLapwerk)
        << "the global values stay the program's";
}

TEST(RennenHilfe, ShowsTheKeysLineByLine)
{
    TFormRennenHilfe hilfe;
    EXPECT_EQ(hilfe.windowTitle(),
              QStringLiteral("Hilfe zu den Tastenfunktionen im Rennbildschirm"));
    // The split keeps empty parts, so blank separator lines count towards the 29.
    const QStringList zeilen = hilfe.Memo->toPlainText().split(QLatin1Char('\n'));
    // ASSERT, because index 28 below would be out of range in a shorter text.
    ASSERT_EQ(zeilen.size(), 29);
    EXPECT_EQ(zeilen[0], QStringLiteral("Taste 'T':  Training"));
    // The tail of an entry that runs over more than one line, which pins down where the text
    // breaks.
    EXPECT_EQ(zeilen[13], QStringLiteral("eingeschaltet)"));
    EXPECT_TRUE(zeilen[16].isEmpty());
    EXPECT_EQ(zeilen[28],
              QStringLiteral("Shift+Taste '1' - '8':   Bestrafung für Fahrer abbrechen"));
    EXPECT_TRUE(hilfe.Memo->isReadOnly());
    EXPECT_EQ(hilfe.btnSchliessen->text(), QStringLiteral("Schließen"));
}
