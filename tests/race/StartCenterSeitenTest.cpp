// The start centre's pages beside the single race: the race options of the session on
// "  Optionen  ", the lane colours on the selection rows, and the series page.
#include "common/Lesbarkeit.h"
#include "core/ProgrammUmgebung.h"

#include "core/ULkFarbe.h"
#include "core/ULkTimerData.h"
#include "core/UObjectSession.h"
#include "devices/ui/FrControlCenterCU.h"
#include "race/UBarListObjects.h"
#include "race/ui/FrAuswahlFahrer.h"
#include "race/ui/FrAuswahlOneFahrer.h"
#include "race/ui/FrBarListObjects.h"
#include "race/ui/FrInfoEinstellungen.h"
#include "race/ui/FrOptionenRennen.h"
#include "race/ui/FrRennbildschirm.h"
#include "race/ui/FrRennen2.h"
#include "race/ui/FrStartCenter2.h"
#include "race/ui/FrTraining.h"
#include "screens/ui/FrScreenAuswahl.h"
#include "series/ui/FrSerienRennen.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBox>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

TEST(StartCenterSeiten, OptionsPageEditsTheSessionsGroups)
{
    TProgrammUmgebung u(false);
    tAllgemeineEinstellungen& a = GlobalData->Session.AllgemeineEinstellungen;
    // Two groups get the session as their source and the false starter group is left alone, so the
    // checks below expect the first two tabs to show and the third to stay away. This has to be
    // set before LadeWerte, which brings the page into line with it.
    a.cbTankSimulation = OptionenQuelleSession;
    a.cbOptionen = OptionenQuelleSession; // the chaos group
    // True here and false at the end, so the box has to change in both directions: LadeWerte ticks
    // it from the session, SpeichereWerte carries the unticked state back.
    GlobalData->Session.OptionenRennen.cbChaosRundenzeitAngehalten = true;
    TFrameStartCenter2 center(nullptr);
    TFrameOptionenRennen* optionen = center.FrameOptionenRennen;
    ASSERT_NE(optionen, nullptr);
    EXPECT_EQ(optionen->objectName(), QStringLiteral("FrameOptionenRennenStartCenter"));
    EXPECT_EQ(optionen->parentWidget(), center.tsOptionen);

    center.LadeWerte();
    EXPECT_TRUE(optionen->SeiteSichtbar(TFrameOptionenRennen::grTankSimulation));
    EXPECT_TRUE(optionen->SeiteSichtbar(TFrameOptionenRennen::grChaos));
    EXPECT_FALSE(optionen->SeiteSichtbar(TFrameOptionenRennen::grFruehstarter))
        << "a group of the general data is not edited here";
    EXPECT_TRUE(optionen->cbChaosRundenzeitAngehalten->isChecked());

    // A Control Unit track hides the fuel tab; back on an analogue track it returns.
    GlobalData->RunTime.CUBahn = true;
    // The test writes CUBahn directly, so it has to announce the change itself. The tabs are
    // expected to follow from this call, with no second LadeWerte between.
    center.FrameChange(QStringLiteral("RennbahnChange"));
    EXPECT_FALSE(optionen->SeiteSichtbar(TFrameOptionenRennen::grTankSimulation));
    GlobalData->RunTime.CUBahn = false;
    center.FrameChange(QStringLiteral("RennbahnChange"));
    EXPECT_TRUE(optionen->SeiteSichtbar(TFrameOptionenRennen::grTankSimulation));

    optionen->cbChaosRundenzeitAngehalten->setChecked(false);
    center.SpeichereWerte();
    EXPECT_FALSE(GlobalData->Session.OptionenRennen.cbChaosRundenzeitAngehalten);
}

TEST(StartCenterSeiten, ControlUnitPageAndRaceListBarsAreHosted)
{
    TProgrammUmgebung u(true);
    GlobalData->Session.ControlCenterCU.CUTankInhalt = 9;
    TFrameStartCenter2 center(nullptr);
    TFrameControlCenterCU* cu = center.FrameControlCenterCU;
    ASSERT_NE(cu, nullptr);
    EXPECT_EQ(cu->objectName(), QStringLiteral("FrameControlCenterCU"));
    EXPECT_EQ(cu->parentWidget(), center.tsControlCenterCU);
    EXPECT_EQ(cu->Modus(), 2) << "the global values";
    center.LadeWerte();
    // The session value is wiped behind the frame's back after loading. LadeWerte took 9 into the
    // frame, the session now holds 0, and SpeichereWerte must bring 9 back, so a 9 at the end can
    // have come from the frame alone.
    GlobalData->Session.ControlCenterCU.CUTankInhalt = 0;
    center.SpeichereWerte();
    EXPECT_EQ(GlobalData->Session.ControlCenterCU.CUTankInhalt, 9) << "through the frame";

    ASSERT_NE(center.EinfachStartCenter, nullptr);
    ASSERT_NE(center.SerieStartCenter, nullptr);
    EXPECT_EQ(center.sFrameBar1->widget(0), center.EinfachStartCenter);
    EXPECT_EQ(center.sFrameBar1->widget(1), center.SerieStartCenter);
    EXPECT_EQ(center.sFrameBar1->itemText(1), QStringLiteral("Serien Rennen"));
    EXPECT_EQ(center.EinfachStartCenter->Ablauf().ListArt(), blEinzelrennen);
    EXPECT_EQ(center.SerieStartCenter->Ablauf().ListArt(), blSerienrennen);
    // Both bars are of one class and differ by what the start centre hands them: the callback is
    // set for the single race and left empty for the series. The cast to bool asks just that,
    // without calling it.
    EXPECT_TRUE(bool(center.EinfachStartCenter->Ablauf().SetzeKodierungen));
    EXPECT_FALSE(bool(center.SerieStartCenter->Ablauf().SetzeKodierungen));
    EXPECT_EQ(center.sFrameBar1->currentIndex(), 0);
    EXPECT_EQ(center.sFrameBar1->widget(2), center.FrameInfoEinstellungen.data()) << "Infos";
    EXPECT_EQ(center.FrameInfoEinstellungen->objectName(),
              QStringLiteral("FrameInfoEinstellungen"));
}

TEST(StartCenterSeiten, LaneColoursReachTheRowsWhenTheRacePageIsShown)
{
    TProgrammUmgebung u(false);
    TimerData->CourseTyp = 0;
    TimerData->CountOfSlots = 2;
    TFrameStartCenter2 center(nullptr);
    TFrameAuswahlFahrer* auswahl = center.FrameRennen2->FrameAuswahlFahrer;
    // The index is the row, the value the lane: row 1 holds lane 2 and row 2 holds lane 1. Had the
    // rows been in lane order, a mix-up of row and lane would still pass.
    auswahl->SpurEintrag = {0, 2, 1, 0, 0, 0, 0, 0, 0};
    auswahl->InitZeilen();

    tSlotFarbe& spur2 = GlobalData->Session.SlotFarben[2];
    spur2.IsColorSet = true;
    spur2.FontColor = clRed;
    spur2.SlotBackgroundColor = clYellow;
    // Marks the rows as out of date. Showing the race page is what takes the mark, so it must be
    // set before the page change and is expected to be false afterwards.
    GlobalData->FahrerZeilenGeaendert = true;
    // Goes away and back on purpose: a tab widget reports a change of page when the current one
    // really changes, and selecting the page already shown would trigger nothing.
    center.pcRennen->setCurrentWidget(center.tsOptionen);
    center.pcRennen->setCurrentWidget(center.tsRennen);

    EXPECT_FALSE(GlobalData->FahrerZeilenGeaendert);
    EXPECT_EQ(auswahl->Zeilen[1]->cbFahrer->BackgroundColour(), QColor(Qt::yellow))
        << "row 1 shows lane 2";
    EXPECT_EQ(auswahl->Zeilen[1]->cbFahrzeug->palette().color(QPalette::Text), QColor(Qt::red));
    EXPECT_NE(auswahl->Zeilen[2]->cbFahrer->BackgroundColour(), QColor(Qt::yellow));
}

// The steps build on each other, so their order matters: the series page replaces the single race,
// stores its training, is unlocked and saved, refuses a heat and finally gives way again.
TEST(StartCenterSeiten, ActiveSeriesShowsTheSeriesPageWithItsOwnSettings)
{
    TProgrammUmgebung u(true);
    tSerieDaten& serie = GlobalData->SerieDaten;
    serie.SerieAktiv = 1;
    serie.SerieName = QStringLiteral("Sommercup");
    serie.SerieOrdner = QStringLiteral("2026");
    // A track name with no track behind it; this is what makes StarteDurchgang answer false near
    // the end.
    serie.AllgemeinDaten.RennbahnName = QStringLiteral("Abgebaute Bahn");
    GlobalData->Session.TrZeitRunden = 7;
    TFrameStartCenter2 center(nullptr);
    TFrameSerienRennen* seite = center.SerienRennenFalse;
    ASSERT_NE(seite, nullptr);
    EXPECT_EQ(seite->objectName(), QStringLiteral("SerienRennenFalse"));
    EXPECT_EQ(seite->SRTraining->objectName(), QStringLiteral("SRTrainingSRFalse"));

    center.LadeWerte();
    EXPECT_EQ(center.pcRennen->tabText(center.pcRennen->indexOf(center.tsRennen)),
              QStringLiteral("Serien Rennen"));
    EXPECT_FALSE(seite->isHidden());
    // isHidden tells whether the frame itself was hidden, which works although the start centre is
    // not shown here; isVisible would be false for both pages.
    EXPECT_TRUE(center.FrameRennen2->isHidden());
    EXPECT_EQ(seite->SRTraining->edTraining->text(), QStringLiteral("7"));

    // The start centre stores the series page's training, not the hidden single-race page's.
    seite->SRTraining->edTraining->setText(QStringLiteral("12"));
    center.SpeichereWerte();
    EXPECT_EQ(GlobalData->Session.TrZeitRunden, 12);

    // The stored settings are locked until "Ändern ?"; "Speichern" stores the series.
    EXPECT_FALSE(seite->pcWeitere->isTabEnabled(0));
    // Tab 0 serves as the sign of the lock: disabled after loading, enabled by this button,
    // disabled again by saving. click() does nothing on a disabled button, so both buttons also
    // have to be enabled when their turn comes.
    seite->btnSerieAendern->click();
    EXPECT_TRUE(seite->pcWeitere->isTabEnabled(0));
    EXPECT_FALSE(seite->btnSerieAendern->isEnabled());
    seite->btnSerieSpeichern->click();
    EXPECT_FALSE(seite->pcWeitere->isTabEnabled(0));
    EXPECT_TRUE(seite->btnSerieSpeichern->isHidden());
    // Asks the storage with a fresh object instead of the page, so the check shows that the series
    // was really written under its name.
    TObjRennSession gespeichert;
    gespeichert.Typ = otSerie;
    EXPECT_TRUE(gespeichert.ExistiertSession(QStringLiteral("Sommercup")));

    // A heat started from the page reaches the start centre: the series track is gone, so
    // no race window opens.
    EXPECT_FALSE(seite->StarteDurchgang());
    EXPECT_EQ(center.RennScreen(), nullptr);

    // Without a series the single-race page is back.
    serie.SerieAktiv = 0;
    center.LadeWerte();
    EXPECT_TRUE(seite->isHidden());
    EXPECT_FALSE(center.FrameRennen2->isHidden());
}

} // namespace

// A series loaded by a double click on its entry turns the single-race bar's button into
// "Wieder Aktivieren"; a click on it brings the single race back with its own settings.
TEST(StartCenterSeiten, TheWayBetweenSingleRaceAndSeriesIsInSight)
{
    TProgrammUmgebung u(true);
    {
        // Saves the series and a companion of type otSerieTSerie under the same name. The inner
        // block ends both objects before the start centre exists, so the double click has to load
        // what was saved.
        TObjRennSession serie;
        serie.Typ = otSerie;
        ASSERT_TRUE(serie.SpeichereSession(QStringLiteral("Sommercup"), QStringLiteral("Aktiv")));
        TObjRennSession runden;
        runden.Typ = otSerieTSerie;
        ASSERT_TRUE(runden.SpeichereSession(QStringLiteral("Sommercup"), QString()));
    }
    // 5 belongs to the single race. It is overwritten with 9 while the series runs and must read 5
    // again after the way back.
    GlobalData->Session.RennRunden = 5;
    TFrameStartCenter2 center(nullptr);
    center.resize(1000, 700);
    center.show();
    center.LadeWerte();
    TFrameBarListObjects* einzel = center.EinfachStartCenter;
    TFrameBarListObjects* serien = center.SerieStartCenter;
    EXPECT_EQ(einzel->btnNeu->text(), QStringLiteral("Neu"));

    center.sFrameBar1->setCurrentWidget(serien);
    QApplication::processEvents();
    QTreeWidgetItem* eintrag =
        serien->Eintrag(QStringLiteral("Aktiv"), QStringLiteral("Sommercup"));
    ASSERT_NE(eintrag, nullptr);
    EXPECT_FALSE(eintrag->toolTip(0).isEmpty()) << "the entry tells how it is loaded";
    // visualItemRect counts from the viewport's corner, so the clicks go to the viewport and not
    // to the tree itself.
    const QPoint stelle = serien->tv->visualItemRect(eintrag).center();
    QTest::mouseClick(serien->tv->viewport(), Qt::LeftButton, {}, stelle);
    QTest::mouseDClick(serien->tv->viewport(), Qt::LeftButton, {}, stelle);
    EXPECT_EQ(GlobalData->SerieDaten.SerieAktiv, 1);
    EXPECT_EQ(GlobalData->SerieDaten.SerieName, QStringLiteral("Sommercup"));
    EXPECT_FALSE(center.SerienRennenFalse->isHidden());
    EXPECT_TRUE(center.FrameRennen2->isHidden());
    EXPECT_EQ(einzel->btnNeu->text(), QStringLiteral("Wieder Aktivieren"));
    EXPECT_FALSE(einzel->miSpeichern->isEnabled());

    center.sFrameBar1->setCurrentWidget(einzel);
    QApplication::processEvents();
    GlobalData->Session.RennRunden = 9; // the series' own value meanwhile
    // The button that says "Neu" without a series now leads back: one click ends the series, swaps
    // the pages, restores the single race's settings and gives the button its old text.
    QTest::mouseClick(einzel->btnNeu, Qt::LeftButton);
    EXPECT_EQ(GlobalData->SerieDaten.SerieAktiv, 0);
    EXPECT_TRUE(center.SerienRennenFalse->isHidden());
    EXPECT_FALSE(center.FrameRennen2->isHidden());
    EXPECT_EQ(GlobalData->Session.RennRunden, 5) << "the single race kept while the series ran";
    EXPECT_EQ(einzel->btnNeu->text(), QStringLiteral("Neu"));
    EXPECT_TRUE(einzel->miSpeichern->isEnabled());
    EXPECT_EQ(center.pcRennen->tabText(center.pcRennen->indexOf(center.tsRennen)),
              QStringLiteral("Einfaches Rennen"));
}

// The race screen page of the start centre at the main window's normal size (1024 x 740, less
// its tool bar and menu): the three choosers show "Rennbildschirm auswählen" in full.
TEST(StartCenterSeiten, ScreenChooserButtonsAreNotCutOnTheRacePage)
{
    TProgrammUmgebung u(false);
    // Held in a named variable so that it lives until the end of the test; a temporary would be
    // gone after this statement, before the loop replaces the application's style sheet.
    const Lesbarkeit::StyleSheetZurueck zurueck;
    for (const auto& [name, sheet] : Lesbarkeit::MitgelieferteSkins()) {
        SCOPED_TRACE(name.toStdString());
        qApp->setStyleSheet(sheet);
        TFrameStartCenter2 center(nullptr);
        center.resize(1024, 640);
        center.show();
        QApplication::processEvents();
        center.pcRennen->setCurrentWidget(center.tsRennen);
        // The race page has a pcRennen of its own inside the start centre's. Both must be
        // switched, or the chooser buttons stay invisible and the assertion on isVisible fails.
        TFrameRennen2& seite = *center.FrameRennen2;
        seite.pcRennen->setCurrentWidget(seite.tsRennbildschirm);
        QApplication::processEvents();
        for (const TFrameScreenAuswahl* wahl :
             {seite.FrameRennbildschirm->ScreenAuswahlR, seite.FrameRennbildschirm->ScreenAuswahlT,
              seite.FrameRennbildschirm->ScreenAuswahlQ}) {
            SCOPED_TRACE(wahl->objectName().toStdString());
            ASSERT_TRUE(wahl->btnAuswahl->isVisible());
            EXPECT_EQ(Lesbarkeit::FehlendeBreite(wahl->btnAuswahl), 0) << wahl->btnAuswahl->width();
        }
        // A picture is written for the skin "Nacht" and only if the environment names a directory,
        // so an ordinary run leaves no file behind.
        if (name == QStringLiteral("Nacht") && !qEnvironmentVariableIsEmpty("LW_SCREENSHOT_DIR"))
            center.grab().save(qEnvironmentVariable("LW_SCREENSHOT_DIR") +
                               QStringLiteral("/startcenter-rennbildschirm-Nacht.png"));
    }
}
