// The single-race page's own frames: training settings, race-screen page, device panel, the
// automatic start and the start handler's refusal on duplicate codes.
#include "common/WarteBis.h"
#include "core/LwNachrichten.h"
#include "core/ProgrammUmgebung.h"
#include "core/UDBCache.h"
#include "core/ULkTimerData.h"
#include "devices/UDevList.h"
#include "devices/UDevTypen.h"
#include "race/UAuswahlFahrer.h"
#include "race/ui/FrAuswahlFahrer.h"
#include "race/ui/FrAuswahlOneFahrer.h"
#include "race/ui/FrInfoDigital.h"
#include "race/ui/FrRennbildschirm.h"
#include "race/ui/FrRennen2.h"
#include "race/ui/FrStartRennen.h"
#include "race/ui/FrTraining.h"
#include "screens/ui/FrScreenAuswahl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <mutex>
#include <utility>

namespace {

TEST(RennenSeite, TrainingSettingsAreStoredWithTheirReplacements)
{
    TProgrammUmgebung u(false);
    const struct
    {
        const char* Fall;
        int Modus; // radio button 0 free, 1 time, 2 laps
        const char* Training;
        const char* Pause;
        // The expected values after replacement: a training entry of 0 or no number becomes 1,
        // while the pause tells the two apart, 0 becoming 15 and no number becoming 0.
        qint32 ZeitRunden;
        qint32 Pausenzeit;
    } faelle[] = {
        {"frei speichert die Minuten trotzdem", 0, "5", "20", 5, 20},
        {"0 wird 1 und 15", 1, "0", "0", 1, 15},
        {"keine Zahl wird 1 und 0", 2, "abc", "x", 1, 0},
    };
    for (const auto& f : faelle) {
        TFrameTraining training(nullptr);
        training.LadeWerte();
        QRadioButton* knopf[] = {training.rbFreiesTraining, training.rbTrainingNachZeit,
                                 training.rbTrainingNachRunden};
        // click() emits clicked() as a user's press does, which setChecked() would not, so
        // handlers bound to either signal run.
        knopf[f.Modus]->click();
        EXPECT_EQ(training.edTraining->isEnabled(), f.Modus != 0) << f.Fall;
        // setText() also works on the disabled field of free training, which is how the first case
        // can expect its 5 minutes to be stored.
        training.edTraining->setText(QString::fromUtf8(f.Training));
        training.edPausenzeit->setText(QString::fromUtf8(f.Pause));
        training.SpeichereWerte();
        const tSession& s = GlobalData->Session;
        EXPECT_EQ(s.TrModus, f.Modus) << f.Fall;
        EXPECT_EQ(s.TrZeitRunden, f.ZeitRunden) << f.Fall;
        EXPECT_EQ(s.TrPausenzeit, f.Pausenzeit) << f.Fall;
        // The milliseconds are derived in every mode, also when the number counts laps: 5 gives
        // 300000, and the replaced "abc" gives 1 * 60000.
        EXPECT_EQ(s.TrZeitMs, f.ZeitRunden * 60000) << f.Fall;
    }

    // The check box caption follows the track kind; free training clears it.
    TimerData->CourseTyp = 1;
    // The session is filled before LadeWerte(), which copies it into the controls; the click on
    // free training further down then has a ticked box to clear.
    GlobalData->Session.TrModus = 1;
    GlobalData->Session.TrSlotwechsel = true;
    TFrameTraining training(nullptr);
    training.LadeWerte();
    EXPECT_EQ(training.cbTrSlotwechsel->text(), QStringLiteral("Mit automatischem Fahrerwechsel"));
    EXPECT_TRUE(training.edPausenzeit->isEnabled());
    training.rbFreiesTraining->click();
    EXPECT_FALSE(training.cbTrSlotwechsel->isChecked());
    EXPECT_TRUE(training.edPausenzeit->isHidden());
}

TEST(RennenSeite, RaceScreenPageMonitorsAndTheirOptions)
{
    TProgrammUmgebung u(false);
    tAllgemeineEinstellungen& a = GlobalData->Session.AllgemeineEinstellungen;
    const struct
    {
        bool Ein;
        int Anzahl;
        // The number of buttons expected to show. The switch wins over the count: 5 monitors with
        // the switch off show none.
        int Sichtbar;
    } faelle[] = {{false, 5, 0}, {true, 3, 3}, {true, 0, 0}};
    for (const auto& f : faelle) {
        a.cbZusMonitore = f.Ein;
        a.seAnzahlMonitore = f.Anzahl;
        TFrameRennbildschirm seite(nullptr, QStringLiteral("Test"));
        seite.LadeWerte();
        // The page itself is not shown, so isVisible() would be false for every button;
        // isVisibleTo() asks whether the button would appear together with the page. Button 0
        // stands for the main monitor and is left out of the count.
        int sichtbar = 0;
        for (int m = 1; m <= 8; ++m)
            sichtbar += seite.rbMonitor[static_cast<std::size_t>(m)]->isVisibleTo(&seite);
        EXPECT_EQ(sichtbar, f.Sichtbar) << f.Ein << " " << f.Anzahl;
        EXPECT_TRUE(seite.rbMonitor[0]->isChecked());
    }

    a.cbZusMonitore = true;
    a.seAnzahlMonitore = 2;
    GlobalData->Session.cbShowMonStartampel[2] = true;
    TFrameRennbildschirm seite(nullptr, QStringLiteral("FrRennen2"));
    EXPECT_EQ(seite.ScreenAuswahlT->objectName(), QStringLiteral("ScreenAuswahlTFrRennen2"));
    seite.LadeWerte();
    EXPECT_FALSE(seite.pnHauptmonitor->isHidden());
    EXPECT_TRUE(seite.pnMonitor->isHidden());

    // Main monitor: "ohne Rand" needs the fit, in both directions.
    seite.cbOhneRand->setChecked(true);
    EXPECT_TRUE(seite.cbScreenAnpassen->isChecked());
    // Taking away the fit also takes away "ohne Rand", so the pair cannot end up borderless
    // without the fit. This is why cbOhneRand is expected to be false after saving.
    seite.cbScreenAnpassen->setChecked(false);
    EXPECT_FALSE(seite.cbOhneRand->isChecked());

    // Monitor 2 shows its own flags; a change goes into the working copy, then the session.
    seite.rbMonitor[2]->click();
    EXPECT_EQ(seite.Monitor(), 2);
    EXPECT_EQ(seite.ScreenAuswahlR->Monitor(), 2);
    EXPECT_TRUE(seite.pnHauptmonitor->isHidden());
    EXPECT_TRUE(seite.cbMonStartampel->isChecked());
    seite.cbMonOhneRand->setChecked(true);
    EXPECT_TRUE(seite.cbMonScreenAnpassen->isChecked());
    // Changing the monitor reloads the shared check boxes from the flags of monitor 1. Monitor 2's
    // ticks have to survive in the working copy, since saving happens while monitor 1 is selected.
    seite.rbMonitor[1]->click();
    EXPECT_FALSE(seite.cbMonOhneRand->isChecked()) << "monitor 1 keeps its own flags";
    seite.cbFunkLeisteAktiv->setChecked(true);
    seite.SpeichereWerte();
    const tSession& s = GlobalData->Session;
    EXPECT_TRUE(s.cbShowMonOhneRand[2]);
    EXPECT_TRUE(s.cbShowMonScreenAnpassen[2]);
    EXPECT_TRUE(s.cbShowMonStartampel[2]);
    EXPECT_FALSE(s.cbShowMonOhneRand[1]);
    EXPECT_TRUE(s.cbFunkLeisteAktiv);
    EXPECT_FALSE(s.cbOhneRand);
}

TEST(RennenSeite, DevicePanelReportsWhatThePreStartLinkFinds)
{
    TProgrammUmgebung u(false);
    TDevList liste;
    liste.AddDevice(dtCRz30342, -1);
    // A plain pointer to the local list; it is set back to nullptr near the end of the test,
    // before the list is destroyed.
    GlobalData->Rennbahn.DevList = &liste;

    tVorStartMeldung meldung{true, false, true, false};
    int regler = 0;
    TFrameInfoDigital panel(nullptr);
    // Both lambdas capture by reference, so a changed variable reaches the panel at its next tick.
    // NimmRegler hands over the controller number and resets it to 0, so one detection is reported
    // once.
    panel.Quelle = [&] { return meldung; };
    panel.NimmRegler = [&] { return std::exchange(regler, 0); };
    panel.PruefeVorStart = [] {};
    panel.Aktualisiere();
    EXPECT_TRUE(panel.CUTimer.isActive());

    const struct
    {
        const char* Fall;
        bool Gefunden;
        int Regler;
        const char* Text; // nullptr: text hidden
        // 0 is waiting and 2 is found. The interval goes with it: 3000 ms while nothing was found,
        // 1000 ms once the device is there, 5000 ms after losing it.
        int Zustand;
        int Intervall;
    } schritte[] = {
        {"noch nichts", false, 0, nullptr, 0, 3000},
        {"gefunden", true, 0, "RZ 30342 wurde gefunden", 2, 1000},
        {"Regler", true, 3, "Fahrzeug Regler 3 erkannt", 2, 1000},
        {"verloren", false, 0, "Timeout", 0, 5000},
    };
    // The steps build on each other in one panel: the first and the last have the same input, but
    // "Timeout" appears only in the last because the device had been found before.
    for (const auto& s : schritte) {
        meldung.Gefunden = s.Gefunden;
        regler = s.Regler;
        // The ticks are called by hand, so the steps run without waiting for the real intervals.
        panel.CUTimerTimer();
        EXPECT_EQ(panel.Zustand(), s.Zustand) << s.Fall;
        EXPECT_EQ(panel.CUTimer.interval(), s.Intervall) << s.Fall;
        EXPECT_TRUE(panel.CUTimer.isActive()) << s.Fall;
        EXPECT_EQ(!panel.sInfoDigital->isHidden(), s.Text != nullptr) << s.Fall;
        if (s.Text) {
            EXPECT_EQ(panel.sInfoDigital->text(), QString::fromUtf8(s.Text)) << s.Fall;
        }
        panel.CUTextChangeTimerTimer();
    }

    // An analogue track with a box only, or a link that stopped: back to waiting.
    GlobalData->Rennbahn.DevList = nullptr;
    // Gefunden is true again, yet without a device list the panel falls back to state 0 and hides
    // its text.
    meldung.Gefunden = true;
    panel.CUTimerTimer();
    EXPECT_EQ(panel.Zustand(), 0);
    EXPECT_TRUE(panel.sInfoDigital->isHidden());
}

TEST(RennenSeite, AutomaticStartPressesTheButtonOnce)
{
    TProgrammUmgebung u(false);
    TFrameStartRennen start(nullptr);
    int klicks = 0;
    QObject::connect(start.btnStart, &QPushButton::clicked, [&] { ++klicks; });

    start.AutostartPruefen();
    start.Timer1Timer();
    EXPECT_FALSE(start.AutostartTimer.isActive()) << "\"bAutostart\" is off";

    ExtendedKonfig->bAutostart = true;
    start.AutostartPruefen();
    EXPECT_TRUE(start.Timer1.isActive());
    // The start takes two stages: this tick stops Timer1 and starts AutostartTimer, whose 2000 ms
    // then run out for real in WarteBis() and press the button.
    start.Timer1Timer();
    EXPECT_FALSE(start.Timer1.isActive()) << "the first tick disables it";
    ASSERT_TRUE(start.AutostartTimer.isActive());
    EXPECT_EQ(start.AutostartTimer.interval(), 2000);
    ASSERT_TRUE(WarteBis([&] { return klicks > 0; }));
    EXPECT_EQ(klicks, 1);
    EXPECT_FALSE(start.AutostartTimer.isActive()) << "one press only";
    EXPECT_EQ(start.btnStart->text(), QStringLiteral("Start"));
}

TEST(RennenSeite, DuplicateCodesStopTheStartAndEnableTheButton)
{
    TProgrammUmgebung u(true);
    ErzeugeDBCache(30, 25);
    TimerData->CourseTyp = 3;
    TimerData->CountOfSlots = 2;
    TFrameRennen2 seite(nullptr);
    // Rows 1 and 2 get lanes 1 and 2, the others 0. The entries have to be set before
    // InitZeilen(), which sets up the rows from them.
    for (int n = 1; n <= 8; ++n)
        seite.FrameAuswahlFahrer->SpurEintrag[static_cast<std::size_t>(n)] = n <= 2 ? n : 0;
    seite.FrameAuswahlFahrer->InitZeilen();
    int gestartet = 0;
    seite.StartCallback = [&] {
        ++gestartet;
        return true;
    };
    for (int n = 1; n <= 2; ++n) {
        TFrameAuswahlOneFahrer* z = seite.FrameAuswahlFahrer->Zeilen[static_cast<std::size_t>(n)];
        z->cbFahrer->addItem(QStringLiteral("Fahrer %1").arg(n));
        z->SetzeFahrer(QStringLiteral("Fahrer %1").arg(n));
        // Both rows get code 4, the duplicate that makes the first start attempt fail; changing
        // row 2 to 5 later lets the same call through.
        z->SetzeSpur(4);
    }
    seite.FrameChange(QStringLiteral("btnStartClick"));
    EXPECT_EQ(gestartet, 0);
    EXPECT_TRUE(seite.FrameStartRennen->btnStart->isEnabled());
    // ASSERT rather than EXPECT, because back() on an empty list is undefined.
    ASSERT_FALSE(AufgezeichneteMeldungen().empty());
    EXPECT_EQ(AufgezeichneteMeldungen().back().Meldung.Text, AuswahlTextGleicheKodierung);

    seite.FrameAuswahlFahrer->Zeilen[2]->SetzeSpur(5);
    seite.FrameChange(QStringLiteral("btnStartClick"));
    EXPECT_EQ(gestartet, 1);
    EXPECT_FALSE(seite.FrameStartRennen->btnStart->isEnabled())
        << "disabled while the race window is open";
    // Stands in for the race window closing, which gives the button back for the next start.
    seite.RennScreenGeschlossen();
    EXPECT_TRUE(seite.FrameStartRennen->btnStart->isEnabled());
    FreigebeDBCache();
}

} // namespace
