// The qualifying dialog offscreen: the start dialog, the page rule, a selection outside the
// plan, ending with and without the question, and deleting a time answered with No.
#include "series/SerienDialogUmgebung.h"

#include "common/Meldungstexte.h"
#include "core/ULkData.h"
#include "core/ULkTimerData.h"
#include "core/URegHelper.h"
#include "race/ui/FrAuswahlFahrer.h"
#include "series/UQualifikation.h"
#include "series/ui/FoQualifikation.h"
#include "series/ui/FrQualifikation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>

namespace {

// Runs the qualifying dialog and its settings frame on an analogue four-lane track with three
// drivers. The constructor fills the global timer, driver and session data and then starts a
// qualifying, whose state in QualiDaten() the dialogs read and change; the destructor ends it so
// that the next test begins without one. Most tests call the handlers directly, with FormShow()
// first because it fills the dialog. Questions take the answer fixed beforehand, and the recorded
// messages show what was asked.
class QualiDialog : public SerienDialogUmgebung
{
protected:
    QualiDialog()
    {
        TimerData->CourseTyp = 0;
        TimerData->CountOfSlots = 4;
        // Lanes 1 to 4 are in use; places 5 to 8 are set to 0 so that nothing from an earlier test
        // remains.
        for (int i = 1; i <= 8; ++i)
            TimerData->Spuren[i] = i <= 4 ? i : 0;
        int slot = 0;
        // Slots count from 1. The blank name on slot 4 means that no driver is there, so three
        // drivers share four lanes.
        for (const char* n : {"Anna", "Bernd", "Clara", " "})
            FahrerData[++slot].FahrerName = QString::fromUtf8(n);
        GlobalData->Session.QualiAufEinerSpur = false;
        GlobalData->Session.QualiAufAllenSpuren = false;
        // Comes after the track, drivers and options are set, because the qualifying is started
        // from them.
        QualiInitialStart();
        QualiDaten().NaechsterLauf = 1;
        LoescheAufgezeichneteMeldungen();
    }
    ~QualiDialog() override
    {
        QualiBeendet();
        LoescheAufgezeichneteMeldungen();
    }
};

TEST_F(QualiDialog, StartDialogStartsThePlannedRunAndAnotherDriverLeavesThePlan)
{
    TFormQualifikation start(nullptr);
    start.FormShow();
    EXPECT_EQ(start.btnNaechsterLauf->text(), QStringLiteral("&Lauf starten"));
    EXPECT_TRUE(start.btnWiederholen->isHidden());
    EXPECT_TRUE(start.btnSpeichernBeenden->isHidden()) << "no series";
    EXPECT_EQ(start.btnOhneSpeichernEnde->text(), QStringLiteral("Beenden"));

    start.Seiten->setCurrentWidget(start.tsAuswahl);
    // Starting is possible just from the page with the next run; from another page it gives a
    // message and the result stays 0.
    start.btnNaechsterLaufClick();
    EXPECT_EQ(start.result(), 0) << "still open";
    EXPECT_EQ(Meldungstexte().value(0),
              QStringLiteral("Eingabemaske \"Nächster Lauf\" muss zum Start aktiviert sein !"));
    start.Seiten->setCurrentWidget(start.tsNaechsterLauf);
    int zeile = 0;
    for (const char* n : {"Anna", "Bernd", "Clara"})
        EXPECT_EQ(start.FrameAuswahlFahrer->Fahrer(++zeile), QString::fromUtf8(n))
            << "the run's planned drivers are chosen";
    start.btnNaechsterLaufClick();
    EXPECT_EQ(start.Ergebnis, 0);
    // The planned drivers were left unchanged, so the run is recorded under its plan number, 1.
    EXPECT_EQ(QualiDaten().LetzterLauf, 1);

    TFormQualifikation anders(nullptr);
    anders.FormShow();
    zeile = 0;
    // Bernd and Anna have swapped places. The run still starts, but LetzterLauf becomes -1, the
    // mark for a run outside the plan.
    for (const char* n : {"Bernd", "Anna", "Clara"})
        anders.FrameAuswahlFahrer->SetzeFahrer(++zeile, QString::fromUtf8(n));
    anders.btnNaechsterLaufClick();
    EXPECT_EQ(anders.Ergebnis, 0);
    EXPECT_EQ(QualiDaten().LetzterLauf, -1);
}

TEST_F(QualiDialog, EndingAsksAndNoLeavesTheTime)
{
    TQualiDaten& q = QualiDaten();
    q.Durchgang->AddUpdateQuali(QStringLiteral("Anna"), QString(), 9000, -1, 1);
    // Makes run 1 count as driven, which is why the repeat button shows here but not in the start
    // dialog above.
    q.LetzterLauf = 1;
    TFormQualifikation dialog(nullptr);
    dialog.FormShow();
    EXPECT_FALSE(dialog.btnWiederholen->isHidden());

    LegeAntwortFest(mrNo);
    dialog.QualizeitLoeschen(QStringLiteral("Anna"));
    qint32 zeit = 0, tank = 0;
    ASSERT_TRUE(q.Durchgang->QualiZeitVonFahrer(QStringLiteral("Anna"), zeit, tank));
    EXPECT_EQ(zeit, 9000);
    EXPECT_EQ(Meldungstexte().value(0), QStringLiteral("Qualizeit von Fahrer: Anna löschen ?"));

    LegeAntwortFest(mrNo);
    dialog.btnOhneSpeichernEndeClick();
    EXPECT_EQ(dialog.result(), 0);
    LegeAntwortFest(mrYes);
    dialog.btnOhneSpeichernEndeClick();
    // The messages add up: index 0 is the delete question, 1 the end question answered with No,
    // and 2 the one answered with Yes.
    EXPECT_EQ(Meldungstexte().value(2), QStringLiteral("Qualifikation beenden ?"));
    EXPECT_EQ(dialog.Ergebnis, 3);
    // Ending resets the last run to 0, so the repeat state is gone too.
    EXPECT_EQ(q.LetzterLauf, 0);
}

TEST_F(QualiDialog, SettingsFrameOffersTheTrackLanesAndOneLaneOptionAtATime)
{
    tSession& s = GlobalData->Session;
    s.QualiAufEinerSpur = true;
    s.QualiSpur = 3;
    s.QualiModus = 1;
    // With the seconds flag set, 90 means 90 seconds, which gives 90 * 1000 = 90000 ms after
    // saving.
    s.QualiZeit = 90;
    s.QualiZeitSek = true;
    TFrameQualifikation frame(nullptr);
    frame.LadeWerte();
    EXPECT_EQ(frame.rbQualiModus[0]->text().toStdString(),
              "Erste Runde einfahren, zweite Runde zählt");
    EXPECT_EQ(frame.cbQualiSpur->count(), 4);
    EXPECT_EQ(frame.GewaehlteSpur(), 3);
    EXPECT_TRUE(frame.cbQualiSpur->isEnabled());
    EXPECT_FALSE(frame.gbOption->isHidden());

    frame.cbAufAllenSpuren->click();
    EXPECT_FALSE(frame.cbAufEinerSpur->isChecked());
    EXPECT_FALSE(frame.cbQualiSpur->isEnabled());
    frame.SpeichereWerte();
    EXPECT_FALSE(s.QualiAufEinerSpur);
    EXPECT_TRUE(s.QualiAufAllenSpuren);
    // The lane box is disabled but keeps its choice, so saving does not lose lane 3.
    EXPECT_EQ(s.QualiSpur, 3);
    EXPECT_EQ(s.QualiZeitMs, 90000);

    TimerData->CourseTyp = 1;
    // The frame looks at the track type again on entry; without this call the change to digital
    // would not show.
    frame.FrameEnter();
    EXPECT_TRUE(frame.gbOption->isHidden()) << "digital track";
}

TEST_F(QualiDialog, SplitterPositionsAndWindowPlaceAreKeptInTheSettings)
{
    int oben = 0, seiten = 0;
    QRect platz;
    {
        TFormQualifikation dialog(nullptr);
        dialog.show();
        EXPECT_TRUE(dialog.gbLetzterLauf->isHidden()) << "no run driven yet";
        dialog.setGeometry(4, 30, 792, 560); // fits the 800 x 600 offscreen screen
        platz = dialog.geometry();
        EXPECT_EQ(platz.size(), QSize(792, 560)) << "the bar's buttons keep it no wider";
        dialog.Splitter1->setSizes({260, 300});
        dialog.Splitter2->setSizes({480, 420});
        // The splitter fits the wished sizes to the room it has, so the real sizes are read back
        // and compared later.
        oben = dialog.Splitter1->sizes().value(0);
        seiten = dialog.Splitter2->sizes().value(0);
        // Escape is the end without saving, asked first.
        LegeAntwortFest(mrYes);
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // sendEvent() returns after the key is handled, so question, result and visibility can be
        // checked at once.
        QCoreApplication::sendEvent(&dialog, &escape);
        EXPECT_EQ(Meldungstexte(), QStringList{QStringLiteral("Qualifikation beenden ?")});
        EXPECT_EQ(dialog.Ergebnis, 3);
        EXPECT_FALSE(dialog.isVisible());
    }
    // Read after the dialog is gone. The default of 0 would differ from the real size if nothing
    // had been stored.
    EXPECT_EQ(RegLeseInteger(RegKeyEinstellungen, QStringLiteral("FormQualifikationSplitter1"), 0),
              oben);
    EXPECT_EQ(RegLeseInteger(RegKeyEinstellungen, QStringLiteral("FormQualifikationSplitter2"), 0),
              seiten);
    TFormQualifikation wieder(nullptr);
    wieder.show();
    EXPECT_EQ(wieder.Splitter2->sizes().value(0), seiten);
    EXPECT_EQ(wieder.geometry(), platz) << "the window opens where it was";
}

} // namespace
