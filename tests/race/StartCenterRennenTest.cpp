// A race started from the start centre: on the test data's tracks, drivers chosen in the
// selection rows, the start button, the race window with the emulated box, the race driven to
// its end and closed; the main window minimised while it runs and restored after. Starts that
// cannot run (no driver seated among them) open no window and leave the start button enabled.
// After a fresh install the first race starts on the shipped race screen without an error box.
#include "RennScreenTest.h"
#include "common/TestRennbahnDaten.h"
#include "core/UDBCache.h"
#include "core/UDatenInstallation.h"
#include "core/UObjectSession.h"
#include "core/ui/LwPictureComboBox.h"
#include "race/UAuswahlFahrer.h"
#include "race/URennScreenWahl.h"
#include "race/ui/FrAuswahlFahrer.h"
#include "race/ui/FrAuswahlOneFahrer.h"
#include "race/ui/FrRennbildschirm.h"
#include "race/ui/FrRennen2.h"
#include "race/ui/FrStartCenter2.h"
#include "race/ui/FrStartRennen.h"
#include "screens/ui/FrScreenAuswahl.h"
#include "series/ui/FrRennSettings.h"

#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include <functional>

namespace {

// The main window as far as the start centre and the race window talk to it.
class TStartHauptfenster : public QObject
{
public:
    TFrameStartCenter2* Center = nullptr;
    int Geschlossen = 0;
    bool Minimiert = false;

    bool event(QEvent* e) override
    {
        if (IstNachricht(e, WM_FrameChange)) {
            if (Center)
                Center->FrameChange(GlobalData->RunTime.FrameChangeName);
            return true;
        }
        if (IstNachricht(e, MinimizeMain)) {
            Minimiert = true;
            return true;
        }
        if (IstNachricht(e, RennScreenClose)) {
            ++Geschlossen;
            if (Center)
                Center->RennScreenGeschlossen();
            Minimiert = false;
            return true;
        }
        return QObject::event(e);
    }
};

class StartCenterRennen : public RennScreenTest
{
protected:
    void SetUp() override
    {
        RennScreenTest::SetUp();
        QString fehler;
        ASSERT_TRUE(TestRennbahnDaten::FuelleMitCache(&fehler)) << fehler.toStdString();
        HauptFensterHandle = &Haupt;
        Center = std::make_unique<TFrameStartCenter2>(nullptr);
        Center->RennScreenDienste = &Dienste;
        Haupt.Center = Center.get();
        Rennbildschirm(QStringLiteral("Test"));
        const QString ordner = Ordner.DatenPfad() + QStringLiteral("RennBildschirm/Test/");
        QImage vorschau(40, 30, QImage::Format_RGB32);
        vorschau.fill(Qt::gray);
        ASSERT_TRUE(vorschau.save(ordner + QStringLiteral("Vorschau.jpg"), "JPG"));
        SofortStartampel(ordner);
    }
    void TearDown() override
    {
        Haupt.Center = nullptr;
        if (!Fenster)
            Fenster = Center->RennScreen();
        delete Fenster.data();
        Center.reset();
        // The track loading replaced (and freed) the fixture's device list.
        Bahnliste = GlobalData->Rennbahn.DevList;
        FreigebeDBCache();
        RennScreenTest::TearDown();
    }

    TFrameRennen2& Seite() const { return *Center->FrameRennen2; }
    QPushButton* Start() const { return Seite().FrameStartRennen->btnStart; }

    // Loads the start centre, chooses the track and the race screen and seats Anna and
    // Bernd on the first two rows with the codes given (digital tracks).
    void Waehle(const QString& bahn, int kode1 = 0, int kode2 = 0)
    {
        Center->LadeWerte();
        Seite().FrameStartRennen->cbRennbahn->setCurrentText(bahn);
        ASSERT_EQ(GlobalData->Rennbahn.RennbahnName, bahn);
        TFrameScreenAuswahl* rennen = Seite().FrameRennbildschirm->ScreenAuswahlR;
        rennen->HoleNeuenScreen = [] { return QStringLiteral("Test"); };
        rennen->btnAuswahl->click();
        const QString fahrer[] = {QStringLiteral("Anna"), QStringLiteral("Bernd")};
        const int kodes[] = {kode1, kode2};
        for (int n = 1; n <= 2; ++n) {
            TFrameAuswahlOneFahrer* z = Seite().FrameAuswahlFahrer->Zeilen[std::size_t(n)];
            ASSERT_TRUE(z->isVisibleTo(Seite().FrameAuswahlFahrer)) << n;
            z->SetzeFahrer(fahrer[n - 1]);
            z->SetzeFahrzeug(fahrer[n - 1] + QStringLiteral(" Wagen"));
            ASSERT_EQ(z->FahrerText(), fahrer[n - 1]) << "the driver list was filled";
            if (kodes[n - 1] > 0)
                z->SetzeSpur(kodes[n - 1]);
        }
        Seite().FrameRennSettings->edRennRunden->setText(QStringLiteral("2"));
    }

    TStartHauptfenster Haupt;
    std::unique_ptr<TFrameStartCenter2> Center;
};

} // namespace

TEST_F(StartCenterRennen, RaceChosenInTheStartCenterRunsToItsEndAndTheCentreIsReadyAgain)
{
    Emu->NeueBox(dtSensorModul);
    Waehle(TestRennbahnDaten::Analogbahn);
    Start()->click();
    Fenster = Center->RennScreen();
    ASSERT_FALSE(Fenster.isNull()) << MeldungsTexte().toStdString();
    EXPECT_TRUE(Fenster->isVisible());
    EXPECT_TRUE(Haupt.Minimiert);
    EXPECT_FALSE(Start()->isEnabled());
    EXPECT_EQ(Start()->text(), QStringLiteral("Start"));
    EXPECT_EQ(GlobalData->Session.RennbahnName, TestRennbahnDaten::Analogbahn);
    EXPECT_EQ(GlobalData->Session.RennRunden, 2);
    EXPECT_EQ(GlobalData->Session.sessionScreenAuswahlR.ScreenName[0], QStringLiteral("Test"));
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        EXPECT_EQ(FahrerData[1].FahrerName, QStringLiteral("Anna"));
        EXPECT_EQ(FahrzeugData[2].FahrzeugName, QStringLiteral("Bernd Wagen"));
    }

    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(Fenster.data(), &a);
    ASSERT_TRUE(WarteBis([this] { return RaceState() == rsLaeuft; }))
        << int(RaceState()) << " " << MeldungsTexte().toStdString();
    FahreZweiRunden();
    ASSERT_TRUE(WarteBis([] { return SingleAusgabe->RennModusText == "Rennen beendet"; }))
        << int(RaceState()) << " " << SingleAusgabe->RennModusText.toStdString();

    Fenster->close();
    ASSERT_TRUE(WarteBis([this] { return Fenster.isNull(); }));
    EXPECT_EQ(Haupt.Geschlossen, 1);
    EXPECT_FALSE(Haupt.Minimiert);
    EXPECT_TRUE(Start()->isEnabled());
    EXPECT_EQ(Center->RennScreen(), nullptr);

    QSqlQuery q(DataModul2->ZConnectionStat());
    ASSERT_TRUE(q.exec(QStringLiteral("Select max(ID) from EinzelRundenDef where RennMode = 'r' "
                                      "and Course = 'Analogbahn'")));
    ASSERT_TRUE(q.next());
    const int session = q.value(0).toInt();
    ASSERT_GT(session, 0);
    ASSERT_TRUE(q.exec(QStringLiteral("Select Fahrer, Runden from EinzelRunden where DEF_ID = %1 "
                                      "order by ID")
                           .arg(session)));
    QStringList zeilen;
    while (q.next())
        zeilen << q.value(0).toString() + QLatin1Char(':') + q.value(1).toString();
    EXPECT_EQ(zeilen, QStringList({"Anna:1", "Bernd:1", "Anna:2", "Bernd:2"}));
}

TEST_F(StartCenterRennen, StartsThatCannotRunOpenNoWindow)
{
    const struct
    {
        const char* Fall;
        QString Bahn;
        int Kode1;
        int Kode2;
        std::function<void()> Vorher;
        std::function<void()> Nachher;
        QString Meldung; // empty: any message
    } faelle[] = {
        {"gleiche Kodierung",
         TestRennbahnDaten::Digitalbahn,
         3,
         3,
         {},
         {},
         AuswahlTextGleicheKodierung},
        {"Rennbahn fehlt", TestRennbahnDaten::Analogbahn, 0, 0,
         [] {
             DataModul2->ExecStamm(
                 QStringLiteral("Update CourseItems set Course='Weg' where Course='Analogbahn'"));
         },
         [] {
             DataModul2->ExecStamm(
                 QStringLiteral("Update CourseItems set Course='Analogbahn' where Course='Weg'"));
         },
         QStringLiteral("Aktivierte Rennbahn Analogbahn konnte nicht gefunden werden !")},
        {"Box nicht angeschlossen", TestRennbahnDaten::Analogbahn, 0, 0, {}, {}, {}},
    };
    for (const auto& f : faelle) {
        Waehle(f.Bahn, f.Kode1, f.Kode2);
        LoescheAufgezeichneteMeldungen();
        if (f.Vorher)
            f.Vorher();
        Start()->click();
        EXPECT_EQ(Center->RennScreen(), nullptr) << f.Fall;
        EXPECT_EQ(RennScreenHandle.load(), nullptr) << f.Fall;
        EXPECT_FALSE(Haupt.Minimiert) << f.Fall;
        EXPECT_TRUE(Start()->isEnabled()) << f.Fall;
        EXPECT_EQ(Start()->text(), QStringLiteral("Start")) << f.Fall;
        ASSERT_FALSE(AufgezeichneteMeldungen().empty()) << f.Fall;
        if (!f.Meldung.isEmpty()) {
            EXPECT_EQ(AufgezeichneteMeldungen().front().Meldung.Text, f.Meldung) << f.Fall;
        }
        EXPECT_FALSE(USB_ReadZyklusThreadLaeuft()) << f.Fall;
        if (f.Nachher)
            f.Nachher();
    }
}

TEST_F(StartCenterRennen, RaceWithoutDriversIsRefusedBeforeTheStartLights)
{
    Emu->NeueBox(dtSensorModul);
    Waehle(TestRennbahnDaten::Analogbahn);
    // Both rows back to the blank driver, as the user picks it at the top of the list.
    for (int n = 1; n <= 2; ++n) {
        QComboBox* fahrer = Seite().FrameAuswahlFahrer->Zeilen[std::size_t(n)]->cbFahrer;
        fahrer->setFocus();
        QTest::keyClick(fahrer, Qt::Key_Home);
        ASSERT_TRUE(fahrer->currentText().trimmed().isEmpty()) << n;
    }
    LoescheAufgezeichneteMeldungen();
    QTest::mouseClick(Start(), Qt::LeftButton);
    EXPECT_EQ(Center->RennScreen(), nullptr);
    EXPECT_FALSE(Haupt.Minimiert);
    EXPECT_TRUE(Start()->isEnabled());
    ASSERT_EQ(AufgezeichneteMeldungen().size(), 1u) << MeldungsTexte().toStdString();
    EXPECT_EQ(AufgezeichneteMeldungen().front().Meldung.Text, AuswahlTextKeinFahrer);
    EXPECT_FALSE(USB_ReadZyklusThreadLaeuft());

    // One driver is enough.
    Seite().FrameAuswahlFahrer->Zeilen[2]->SetzeFahrer(QStringLiteral("Bernd"));
    LoescheAufgezeichneteMeldungen();
    QTest::mouseClick(Start(), Qt::LeftButton);
    Fenster = Center->RennScreen();
    EXPECT_FALSE(Fenster.isNull()) << MeldungsTexte().toStdString();
}

TEST_F(StartCenterRennen, FreshInstallStartsTheFirstRaceWithoutAnErrorBox)
{
    const TDatenInstallation installation =
        InstalliereDatenOrdner(QStringLiteral(LW_SHIPPED_DATA_DIR), Ordner.ProgrammPfad());
    ASSERT_TRUE(installation.Fehler.isEmpty()) << installation.Fehler.toStdString();
    // The program's start step for the session: a fresh install has none stored yet.
    GlobalData->Session.sessionScreenAuswahlR.ScreenName[0].clear();
    EXPECT_FALSE(LadeStartSession());
    EXPECT_EQ(GlobalData->Session.sessionScreenAuswahlR.ScreenName[0], RennBildschirmStandard);

    Emu->NeueBox(dtSensorModul);
    Center->LadeWerte();
    Seite().FrameStartRennen->cbRennbahn->setCurrentText(TestRennbahnDaten::Analogbahn);
    Seite().FrameAuswahlFahrer->Zeilen[1]->SetzeFahrer(QStringLiteral("Anna"));
    LoescheAufgezeichneteMeldungen();
    QTest::mouseClick(Start(), Qt::LeftButton);
    Fenster = Center->RennScreen();
    ASSERT_FALSE(Fenster.isNull()) << MeldungsTexte().toStdString();
    // The A key loads the race's screen for the start lights.
    QTest::keyClick(Fenster.data(), Qt::Key_A);
    EXPECT_EQ(Fenster->RennBildschirm().Name, RennBildschirmStandard);
    EXPECT_TRUE(AufgezeichneteMeldungen().empty()) << MeldungsTexte().toStdString();
}

TEST_F(StartCenterRennen, InstallChoosesTheDefaultScreenOnlyWhereNoneIsChosen)
{
    const struct
    {
        const char* Fall;
        bool Gespeichert;     // a session was stored before
        QString Gewaehlt;     // its race screen of the main monitor
        QString Danach;       // the screen read after the install step
    } faelle[] = {
        {"keine Sitzung", false, {}, RennBildschirmStandard},
        {"Sitzung ohne Wahl", true, {}, RennBildschirmStandard},
        {"gewählter Bildschirm", true, QStringLiteral("Test"), QStringLiteral("Test")},
    };
    for (const auto& f : faelle) {
        DataModul2->ExecStamm(QStringLiteral("Delete from Objects"));
        tSession& sitzung = GlobalData->Session;
        sitzung.RennRunden = 7;
        sitzung.sessionScreenAuswahlR.ScreenName[0] = f.Gewaehlt;
        if (f.Gespeichert) {
            ASSERT_TRUE(TObjRennSession().SpeichereAktuelleSession()) << f.Fall;
        }
        bool gesetzt = false;
        QString fehler;
        ASSERT_TRUE(SetzeStandardRennBildschirm(DataModul2->ZConnection(), &gesetzt, &fehler))
            << f.Fall << fehler.toStdString();
        // Only a stored session is written to; without one the program's start chooses.
        EXPECT_EQ(gesetzt, f.Gespeichert && f.Gewaehlt.isEmpty()) << f.Fall;
        sitzung.RennRunden = 3;
        sitzung.sessionScreenAuswahlR.ScreenName[0].clear();
        EXPECT_EQ(LadeStartSession(), f.Gespeichert) << f.Fall;
        EXPECT_EQ(sitzung.sessionScreenAuswahlR.ScreenName[0], f.Danach) << f.Fall;
        // Everything else the user stored stays; without a session the defaults stay.
        EXPECT_EQ(sitzung.RennRunden, f.Gespeichert ? 7 : 3) << f.Fall;
    }
    // Without a choice the race window still says so and takes the default screen.
    GlobalData->Session.sessionScreenAuswahlR.ScreenName[0].clear();
    Bahn();
    Emu->NeueBox(dtSensorModul);
    LoescheAufgezeichneteMeldungen();
    Fenster = new TFormRennScreen(nullptr, &Dienste);
    ASSERT_TRUE(Fenster->InitRennScreen(false));
    ASSERT_FALSE(AufgezeichneteMeldungen().empty());
    EXPECT_EQ(AufgezeichneteMeldungen().front().Meldung.Text, KeinRennBildschirmText);
}
