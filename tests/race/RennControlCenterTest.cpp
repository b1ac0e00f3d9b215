// The race control dialog: its pages, the corrections, opening on a penalty, the lap list.
#include "RennleitungTest.h"

#include "core/ui/LwPictureComboBox.h"
#include "devices/URoundData.h"
#include "race/ui/FoRennControlCenter.h"
#include "race/ui/FrAuswahlFahrer.h"
#include "race/ui/FrAuswahlOneFahrer.h"
#include "race/ui/FrDirekteBestrafung.h"
#include "race/ui/FrStrafkatalog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>

#include <memory>

namespace {

// Drives the race control dialog through its public widgets and checks what it writes into the
// timer data, the vehicle data and the settings. Each test prepares the shared race data first and
// then builds the dialog with Neu, since the dialog reads its start page and correction values
// from there. The round data helper is created after the base set-up, and the lap list shows the
// laps handed to it. On the way down the dialog goes first, then the helper, then the race data of
// the base class.
class RennControlCenter : public RennleitungTest
{
protected:
    void SetUp() override
    {
        RennleitungTest::SetUp();
        ErzeugeRoundDataHelper();
    }
    void TearDown() override
    {
        Dialog.reset();
        FreigebeRoundDataHelper();
        RennleitungTest::TearDown();
    }
    TFrmRennControlCenter& Neu()
    {
        // The new dialog is complete before the assignment destroys the previous one. Whatever the
        // old one stores on its way out therefore comes after the new one has read its settings.
        Dialog = std::make_unique<TFrmRennControlCenter>();
        return *Dialog;
    }
    static QStringList Eintraege(const QComboBox* c)
    {
        QStringList r;
        for (int i = 0; i < c->count(); ++i)
            r << c->itemText(i);
        return r;
    }

    std::unique_ptr<TFrmRennControlCenter> Dialog;
};

} // namespace

TEST_F(RennControlCenter, PagesFromTheSettingsAndBackAtTheEnd)
{
    // Stored pages 2 and 3 are taken as they are; 7 and -1 are out of range and lead to page 0.
    const struct
    {
        int Gespeichert, Seite;
    } faelle[] = {{2, 2}, {3, 3}, {7, 0}, {-1, 0}};
    for (const auto& f : faelle) {
        // Both values are written again in each pass, so the pages left by the dialog of the pass
        // before have no influence.
        RegHelper->WriteInteger(RegKeyEinstellungen, "RennControlCenter1", f.Gespeichert);
        RegHelper->WriteInteger(RegKeyEinstellungen, "RennControlCenter2", 1);
        TFrmRennControlCenter& d = Neu();
        EXPECT_EQ(d.PageControl->currentIndex(), f.Seite) << f.Gespeichert;
        EXPECT_EQ(d.pcBestrafung->currentIndex(), 1) << "catalogue page";
    }
    Dialog->PageControl->setCurrentIndex(1);
    Dialog->pcBestrafung->setCurrentIndex(0);
    // Destroying the dialog ends its use, and the settings must then hold the pages chosen last: 1
    // and 0.
    Dialog.reset();
    EXPECT_EQ(RegLeseInteger(RegKeyEinstellungen, "RennControlCenter1", -1), 1);
    EXPECT_EQ(RegLeseInteger(RegKeyEinstellungen, "RennControlCenter2", -1), 0);
}

TEST_F(RennControlCenter, CorrectionRowsAndTakingThemOver)
{
    // Three laps driven set the lower end of the lap choice for lane 2 to "-3", so a correction
    // cannot take the count below zero.
    TimerData->Slot[2].Runde = 3;
    TimerData->Slot[2].TankProzent = 40;
    FahrzeugData[2].TankSimuVerbrauch.VerbrauchKorrektur = -2;
    FahrerData[3].FahrerName = "Fahrer 3";
    TFrmRennControlCenter& d = Neu();
    EXPECT_EQ(d.lvKor->topLevelItem(1)->text(0), "Bernd");
    EXPECT_EQ(d.lvKor->topLevelItem(2)->text(0), " ") << "a placeholder driver";
    EXPECT_TRUE(d.KorTank[3]->isHidden());
    EXPECT_TRUE(d.KorRunden[4]->isHidden());
    const QStringList runden = Eintraege(d.KorRunden[2]);
    EXPECT_EQ(runden.first(), "+50");
    EXPECT_EQ(runden.last(), "-3");
    EXPECT_EQ(d.KorRunden[2]->currentText(), "0");
    EXPECT_EQ(Eintraege(d.KorRunden[1]).last(), "0") << "not started: no negative correction";
    EXPECT_EQ(d.KorTank[2]->value(), 40);
    EXPECT_EQ(d.KorVerbrauch[2]->currentText(), "-2");

    d.show();
    // Lane 1 has not started, so its "+2" goes into StartRunde and Runde keeps KeineZeit. Lane 2
    // has three laps, and "-3" brings Runde itself to 0.
    d.KorRunden[1]->setCurrentText("+2");
    // The box holds percent and the timer data thousandths of it: 70 becomes a TankStand1000 of
    // 70000.
    d.KorTank[1]->setValue(70);
    d.KorRunden[2]->setCurrentText("-3");
    // The choice replaces the old consumption correction and is not added to it: -2 becomes 1, not
    // -1.
    d.KorVerbrauch[2]->setCurrentText("+1");
    d.cbTankRennStart->setChecked(true);
    d.FrameDirekteBestrafung->Markiere(2);
    d.btnSave->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(TimerData->Slot[1].StartRunde, 2);
    EXPECT_EQ(TimerData->Slot[1].Runde, KeineZeit);
    EXPECT_EQ(TimerData->Slot[1].TankStand1000, 70000);
    EXPECT_EQ(TimerData->Slot[1].TankBehalten, 1);
    EXPECT_EQ(TimerData->Slot[2].Runde, 0);
    EXPECT_EQ(FahrzeugData[2].TankSimuVerbrauch.VerbrauchKorrektur, 1);
    EXPECT_EQ(TimerData->RundenStrafe[2].Aktiv, 1) << "the direct penalty goes with it";
    // The tick counts for one save and is cleared afterwards, though its effect stays in
    // TankBehalten.
    EXPECT_FALSE(d.cbTankRennStart->isChecked());

    // "Abbrechen" takes nothing over.
    d.Aktualisiere();
    d.show();
    d.KorTank[1]->setValue(10);
    d.btnCancel->click();
    // Still the 70 from the save before, not the 10 typed in before cancelling.
    EXPECT_EQ(TimerData->Slot[1].TankProzent, 70);
}

TEST_F(RennControlCenter, OpensOnThePenaltyOfADriverCode)
{
    TFrmRennControlCenter& d = Neu();
    d.PageControl->setCurrentIndex(TFrmRennControlCenter::seDrucken);
    // Code 7 is refused, and a refusal must leave the current page and the marks alone.
    EXPECT_FALSE(d.ZeigeBestrafung(7));
    EXPECT_EQ(d.PageControl->currentIndex(), TFrmRennControlCenter::seDrucken);
    EXPECT_FALSE(d.FrameDirekteBestrafung->IstMarkiert(1) ||
                 d.FrameDirekteBestrafung->IstMarkiert(2));

    EXPECT_TRUE(d.ZeigeBestrafung(2));
    EXPECT_EQ(d.PageControl->currentIndex(), TFrmRennControlCenter::seBestrafung);
    EXPECT_EQ(d.pcBestrafung->currentIndex(), TFrmRennControlCenter::ssDirekt);
    EXPECT_TRUE(d.FrameDirekteBestrafung->IstMarkiert(2));
    EXPECT_FALSE(d.FrameDirekteBestrafung->Chaos);

    // With this option a penalty for lane 3 opens the catalogue with the chaos offence already
    // chosen, where lane 2 above led to the direct page.
    GlobalData->Session.OptionenRennen.rbStrafeChaosSlotStrafkatalog = true;
    EXPECT_TRUE(d.ZeigeBestrafung(3));
    EXPECT_EQ(d.pcBestrafung->currentIndex(), TFrmRennControlCenter::ssKatalog);
    EXPECT_EQ(d.FrameStrafkatalog->Vergehen(3)->currentText(), "Chaos Slot verursacht");

    // Code -1 stands for chaos without a lane. It goes to the direct page even though the
    // catalogue option is still on.
    EXPECT_TRUE(d.ZeigeBestrafung(-1));
    EXPECT_EQ(d.pcBestrafung->currentIndex(), TFrmRennControlCenter::ssDirekt);
    EXPECT_TRUE(d.FrameDirekteBestrafung->Chaos);

    // Keys typed in the dialog mark lanes.
    QKeyEvent eins(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
    QCoreApplication::sendEvent(&d, &eins);
    EXPECT_TRUE(d.FrameDirekteBestrafung->IstMarkiert(1));
}

TEST_F(RennControlCenter, LapListOfATrainingAndOfARace)
{
    for (const auto& [runde, ms] : {std::pair{1, 8100}, std::pair{2, 7950}}) {
        // The slot is filled and the lap reported under one lock, so no other holder of it sees a
        // half-written lap. The lock ends with each pass, and SchreibeRunden below runs without
        // it.
        std::lock_guard sperre(*RealTimeCriticalSection);
        TimerData->Slot[1].Runde = runde;
        TimerData->Slot[1].Rundenzeit = ms;
        TimerData->Slot[1].TankStand1000 = 90000;
        RoundDataHelper->NeueRunde(1);
    }
    RoundDataHelper->SchreibeRunden();

    TFrmRennControlCenter& d = Neu();
    // The lap list is built when its page is first shown, not with the dialog.
    EXPECT_FALSE(d.RenndatenGebaut());
    d.PageControl->setCurrentIndex(TFrmRennControlCenter::seRenndaten);
    ASSERT_TRUE(d.RenndatenGebaut());
    const QTreeWidgetItem* kopf = d.lvrd->headerItem();
    QStringList spalten;
    for (int c = 0; c < d.lvrd->columnCount(); ++c)
        spalten << kopf->text(c);
    EXPECT_EQ(spalten, QStringList({"Fahrer", "Fahrzeug", "Runde", "Rundenzeit", "Geschw.",
                                    "TankStand", "Tankzeit"}));
    ASSERT_EQ(d.lvrd->topLevelItemCount(), 2);
    // The newest lap is on top: lap 2 with 7950 ms appears as "7,950" in row 0.
    EXPECT_EQ(d.lvrd->topLevelItem(0)->text(3), "7,950");
    EXPECT_EQ(d.lvrd->topLevelItem(0)->text(0), "Anna");

    // Status 2 turns the training into a race, whose list has "Position" as its third column in
    // place of "Runde". Aktualisiere has to rebuild the head although the page is already open.
    TimerData->RennStatus = 2;
    d.Aktualisiere();
    EXPECT_EQ(d.lvrd->headerItem()->text(2), "Position") << "rebuilt while shown";
}

TEST_F(RennControlCenter, TwoLaneTrackSavesNothingIntoALaneWithoutDriver)
{
    // Two lanes, the second without a driver; the tree's eight rows are laid out on screen.
    TimerData->CountOfSlots = 2;
    FahrerData[2].FahrerName.clear();
    // All eight lanes get the same 30 percent, so a value written to a lane outside the race shows
    // up after saving.
    for (int s = 1; s <= 8; ++s) {
        TimerData->Slot[s].TankProzent = 30;
        TimerData->Slot[s].TankStand1000 = 30000;
    }
    TFrmRennControlCenter& d = Neu();
    d.PageControl->setCurrentIndex(TFrmRennControlCenter::seKorrektur);
    d.show();
    // Widgets placed in tree rows get their position and visibility with the layout. It is forced
    // here and the pending events are handled, so that the checks below see the final state.
    d.lvKor->doItemsLayout();
    QCoreApplication::processEvents();
    EXPECT_TRUE(d.KorTank[1]->isVisible());
    for (int s = 2; s <= 8; ++s) {
        EXPECT_FALSE(d.KorTank[s]->isVisible()) << s;
        EXPECT_FALSE(d.KorRunden[s]->isVisible()) << s;
        EXPECT_FALSE(d.KorVerbrauch[s]->isVisible()) << s;
    }
    d.KorTank[1]->setValue(80);
    const QPointF mitte = QRectF(d.btnSave->rect()).center();
    // Sent as mouse events at the button's centre, so the click takes the way of a real one. The
    // release carries no held button, because the left one is already up.
    for (QEvent::Type art : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent klick(art, mitte, d.btnSave->mapToGlobal(mitte), Qt::LeftButton,
                          art == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(d.btnSave, &klick);
    }
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(TimerData->Slot[1].TankProzent, 80);
    for (int s = 2; s <= 8; ++s) {
        EXPECT_EQ(TimerData->Slot[s].TankProzent, 30) << s;
        EXPECT_EQ(TimerData->Slot[s].TankStand1000, 30000) << s;
        EXPECT_EQ(TimerData->Slot[s].NeuerTankStandSet, 0) << s;
    }

    // The catalogue page of the same race: no offence list for the empty lane, and a chaos
    // offence cannot be chosen there.
    d.Aktualisiere();
    d.PageControl->setCurrentIndex(TFrmRennControlCenter::seBestrafung);
    d.pcBestrafung->setCurrentIndex(TFrmRennControlCenter::ssKatalog);
    d.show();
    d.FrameStrafkatalog->lv->doItemsLayout();
    QCoreApplication::processEvents();
    EXPECT_TRUE(d.FrameStrafkatalog->Vergehen(1)->isVisible());
    EXPECT_FALSE(d.FrameStrafkatalog->Vergehen(2)->isVisible());
    // Choosing an entry for the empty lane must have no effect; index -1 means that nothing is
    // selected in the box.
    d.FrameStrafkatalog->WaehleEintrag(2, QStringLiteral("CHAOS SLOT"));
    EXPECT_EQ(d.FrameStrafkatalog->Vergehen(2)->currentIndex(), -1);
    d.reject();
}

TEST_F(RennControlCenter, DirectPenaltyPageShowsTheDriversBesideTheirButtons)
{
    // Under the dark built-in skin, as a race night has it.
    QFile blatt(QStringLiteral(":/skins/Smoky.qss"));
    ASSERT_TRUE(blatt.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(blatt.readAll()));
    TFrmRennControlCenter& d = Neu();
    d.PageControl->setCurrentIndex(TFrmRennControlCenter::seBestrafung);
    d.pcBestrafung->setCurrentIndex(TFrmRennControlCenter::ssDirekt);
    d.show();
    QCoreApplication::processEvents();

    const TFrameDirekteBestrafung& seite = *d.FrameDirekteBestrafung;
    const TFrameAuswahlFahrer& a = *seite.FrameAuswahlFahrerWechsel;
    EXPECT_FALSE(a.btnWizard->isVisible()) << "no starting-field wizard for a penalty";
    // The widgets have different parents, so their positions are compared in the coordinates of
    // the dialog.
    const int kopfLinks = a.PanelFahrer->mapTo(&d, QPoint(0, 0)).x();
    for (int s = 1; s <= 3; ++s) {
        SCOPED_TRACE(s);
        const TLwPictureComboBox* name = a.Zeilen[std::size_t(s)]->cbFahrer;
        ASSERT_TRUE(name->isVisible());
        EXPECT_EQ(name->mapTo(&d, QPoint(0, 0)).x(), kopfLinks) << "the list under its head";
        const QRect zeile(name->mapTo(&d, QPoint(0, 0)), name->size());
        const QPushButton* knopf = seite.sBtn[std::size_t(s)];
        ASSERT_TRUE(knopf->isVisible());
        // The button and the name come from two separate frames. The button's middle must fall
        // between the top and bottom of the name's row, or a penalty would seem to belong to the
        // driver next to it.
        const int mitte = knopf->mapTo(&d, knopf->rect().center()).y();
        EXPECT_TRUE(mitte >= zeile.top() && mitte <= zeile.bottom())
            << "button at " << mitte << ", row " << zeile.top() << ".." << zeile.bottom();
        // Lightness runs from 0 to 255, so a value below 80 means dark text even under the dark
        // skin.
        EXPECT_LT(name->palette().color(QPalette::Text).lightness(), 80) << "readable name";
    }
    EXPECT_FALSE(seite.sBtn[4]->isVisible());
    d.reject();
    // The style sheet belongs to the application and not to the dialog, so it would stay on for
    // the tests that follow.
    qApp->setStyleSheet(QString());
}
