// The main window with a race started from its start centre on the emulated box. Quitting the
// program while the race runs first closes the race window by its own close path (devices
// closed, lap rows and all-time counters written while the objects they use still exist), and
// only then the main window's shutdown runs. After a race the main window comes back in the
// state it had before. The start centre builds its lists only when it is first shown.
#include "RennScreenTest.h"
#include "StartCenterAuswahl.h"
#include "common/OpenboxHilfen.h"
#include "common/TestRennbahnDaten.h"
#include "core/UDBCache.h"
#include "core/UDatenPfade.h"
#include "core/UFensterPlatz.h"
#include "core/ULogFileHelper.h"
#include "core/UObjectSession.h"
#include "core/UXMLWriter.h"
#include "core/ui/FMain.h"
#include "core/ui/LwPictureComboBox.h"
#include "race/ui/FrAuswahlFahrer.h"
#include "race/ui/FrAuswahlOneFahrer.h"
#include "race/ui/FrRennbildschirm.h"
#include "race/ui/FrRennen2.h"
#include "race/ui/FrStartCenter2.h"
#include "race/ui/FrStartRennen.h"
#include "screens/ui/FrScreenAuswahl.h"
#include "series/ui/FrQualifikation.h"
#include "series/ui/FrRennSettings.h"
#include "sound/ui/FrSprachHinweis.h"
#include "statistics/UStatistikModul.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QSqlQuery>
#include <QStyleOptionToolBox>
#include <QTest>
#include <QToolBox>
#include <QToolButton>

#include <memory>

namespace {

// The program's services, noting what of the program still existed when the race window
// closed its devices.
class TBeendenDienste : public TBeobachteteDienste
{
public:
    bool Geschlossen = false;
    bool CacheDaBeimSchliessen = false;
    bool GeraeteListeDaBeimSchliessen = false;
    bool SerieDaBeimSchliessen = false;

    void BeendeRealTime() override
    {
        Geschlossen = true;
        CacheDaBeimSchliessen = DBCache != nullptr;
        GeraeteListeDaBeimSchliessen = GlobalData->Rennbahn.DevList != nullptr;
        SerieDaBeimSchliessen = GlobalData->SerieDaten.AktuelleSerie != nullptr;
        TBeobachteteDienste::BeendeRealTime();
    }
};

class HauptfensterRennen : public RennScreenTest
{
protected:
    void SetUp() override
    {
        RennScreenTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(ProgrammdatenFuerRennen(Ordner));
        Rennbildschirm(QStringLiteral("Test"));
        SofortStartampel(Ordner.DatenPfad() + QStringLiteral("RennBildschirm/Test"));
        Dienste2.Emu = Emu;
        Haupt = std::make_unique<TFormMain>();
        ASSERT_FALSE(Haupt->ErzeugungAbgebrochen()) << MeldungsTexte().toStdString();
        Haupt->StartCenter()->RennScreenDienste = &Dienste2;
    }
    void TearDown() override
    {
        if (Haupt && Haupt->StartCenter())
            Fenster = Haupt->StartCenter()->RennScreen();
        delete Fenster.data();
        Haupt.reset();
        // The track loading replaced (and freed) the fixture's device list; the shutdown freed
        // the loaded one.
        Bahnliste = GlobalData->Rennbahn.DevList;
        FreigebeDBCache();
        FreigebeStatistikHelper();
        FreigebeXMLWriter();
        FreigebeLogFileHelper();
        RennScreenTest::TearDown();
    }

    TFrameStartCenter2& Center() const { return *Haupt->StartCenter(); }
    TFrameRennen2& Seite() const { return *Center().FrameRennen2; }
    QPushButton* Start() const { return Seite().FrameStartRennen->btnStart; }

    // The main window shown on the start centre, the analogue track and the race screen chosen,
    // Anna and Bernd on the first two rows, a race of two laps; then the start button.
    void StarteRennen()
    {
        Emu->NeueBox(dtSensorModul);
        Haupt->show();
        QApplication::processEvents();
        QTest::mouseClick(Haupt->btnStartCenter, Qt::LeftButton);
        ASSERT_EQ(Haupt->AktuellesCenter(), Haupt->StartCenter());
        ASSERT_NO_FATAL_FAILURE(WaehleTestRennen(Seite(), TestRennbahnDaten::Analogbahn));
        Seite().FrameRennSettings->edRennRunden->setText(QStringLiteral("2"));
        QTest::mouseClick(Start(), Qt::LeftButton);
        Fenster = Center().RennScreen();
        ASSERT_FALSE(Fenster.isNull()) << MeldungsTexte().toStdString();
        ASSERT_TRUE(WarteBis([this] { return bool(Haupt->windowState() & Qt::WindowMinimized); }));
    }

    // 'a' runs the start lights; each lane drives its first lap.
    void FahreErsteRunde()
    {
        QTest::keyClick(Fenster.data(), Qt::Key_A);
        ASSERT_TRUE(WarteBis([this] { return RaceState() == rsLaeuft; }))
            << int(RaceState()) << " " << MeldungsTexte().toStdString();
        const std::pair<uint32_t, uint8_t> passe[] = {
            {1000, 0x01}, {1200, 0x02}, {4000, 0x01}, {5000, 0x02}};
        for (const auto& [ms, spur] : passe) {
            Emu->Ereignis(0, Ticks(ms), spur);
            Emu->Ereignis(0, Ticks(ms + 100), 0x00);
        }
        Emu->SetzeZeit(0, Ticks(6000));
        Emu->SetzeTakt(0, Ticks(2));
        ASSERT_TRUE(WarteBis([] {
            std::lock_guard lock(*RealTimeCriticalSection);
            return TimerData->Slot[1].Runde == 1 && TimerData->Slot[2].Runde == 1;
        }));
    }

    static QStringList Abfrage(const QString& sql)
    {
        QSqlQuery q(DataModul2->ZConnectionStat());
        if (!q.exec(sql))
            return {QStringLiteral("<Fehler>")};
        QStringList zeilen;
        while (q.next())
            zeilen << q.value(0).toString() + QLatin1Char(':') + q.value(1).toString();
        return zeilen;
    }

    TBeendenDienste Dienste2;
    std::unique_ptr<TFormMain> Haupt;
};

// The same under openbox: the window manager answers state changes asynchronously and keeps
// the frame of a maximised window, whatever size its client asks for.
class HauptfensterRennenOpenbox : public HauptfensterRennen
{
protected:
    void SetUp() override
    {
        LW_NUR_UNTER_OPENBOX();
        m_Aufgebaut = true;
        HauptfensterRennen::SetUp();
    }
    // Without openbox the set-up skipped before it made anything there is to tear down.
    void TearDown() override
    {
        if (m_Aufgebaut)
            HauptfensterRennen::TearDown();
    }

    // The main window made anew (it reads the settings and rows written so far), shown at its
    // default size, on the start centre.
    void NeuesHauptfensterAufStartCenter()
    {
        Haupt.reset();
        Haupt = std::make_unique<TFormMain>();
        Haupt->StartCenter()->RennScreenDienste = &Dienste2;
        Haupt->show();
        ASSERT_TRUE(WarteAufXGroesse(Haupt.get()));
        EXPECT_EQ(Haupt->size(), QSize(1024, 720));
        QTest::mouseClick(Haupt->btnStartCenter, Qt::LeftButton);
    }

private:
    bool m_Aufgebaut = false;
};

} // namespace

TEST_F(HauptfensterRennen, QuittingDuringARaceClosesTheRaceWindowFirstThenShutsDown)
{
    StarteRennen();
    FahreErsteRunde();

    QTest::mouseClick(Haupt->btnExit, Qt::LeftButton);
    // The race window's close path runs first; the main window waits for it.
    EXPECT_TRUE(Fenster->Ablauf().Schliesst());
    EXPECT_TRUE(Haupt->isVisible());
    ASSERT_TRUE(WarteBis([this] { return Fenster.isNull() && !Haupt->isVisible(); }))
        << "race window " << !Fenster.isNull() << ", main window " << Haupt->isVisible();

    EXPECT_TRUE(Dienste2.Geschlossen);
    EXPECT_TRUE(Dienste2.CacheDaBeimSchliessen);
    EXPECT_TRUE(Dienste2.GeraeteListeDaBeimSchliessen);
    EXPECT_TRUE(Dienste2.SerieDaBeimSchliessen);
    EXPECT_FALSE(USB_ReadZyklusThreadLaeuft());
    // Then the shutdown: the objects of the program are freed.
    EXPECT_EQ(DBCache, nullptr);
    EXPECT_EQ(GlobalData->Rennbahn.DevList, nullptr);

    // What the race window stores at its close: the lap rows and the all-time counters.
    EXPECT_EQ(Abfrage(QStringLiteral("Select Fahrer, Runden from EinzelRunden where DEF_ID = "
                                     "(Select max(ID) from EinzelRundenDef where RennMode = 'r') "
                                     "order by ID")),
              QStringList({"Anna:1", "Bernd:1"}));
    EXPECT_EQ(Abfrage(QStringLiteral("Select Name, totalround from StRennCounter where typID = 0 "
                                     "order by Name")),
              QStringList({"Anna:1", "Bernd:1"}));
    // And what the main window writes at its own close.
    EXPECT_FALSE(RegLeseString(RegKeyEinstellungen, QStringLiteral("FormMainW")).isEmpty());
}

TEST_F(HauptfensterRennen, MainWindowReturnsAfterTheRaceInTheStateItHad)
{
    // A normal window comes back normal.
    StarteRennen();
    Fenster->close();
    ASSERT_TRUE(WarteBis([this] { return Fenster.isNull(); }));
    EXPECT_FALSE(Haupt->windowState() & Qt::WindowMinimized);
    EXPECT_FALSE(Haupt->windowState() & Qt::WindowMaximized);

    // Maximised before the race: maximised again when the race window closes.
    Haupt->showMaximized();
    QApplication::processEvents();
    ASSERT_TRUE(Haupt->windowState() & Qt::WindowMaximized);
    QTest::mouseClick(Start(), Qt::LeftButton);
    Fenster = Center().RennScreen();
    ASSERT_FALSE(Fenster.isNull()) << MeldungsTexte().toStdString();
    ASSERT_TRUE(WarteBis([this] { return bool(Haupt->windowState() & Qt::WindowMinimized); }));
    Fenster->close();
    ASSERT_TRUE(WarteBis([this] { return Fenster.isNull(); }));
    EXPECT_FALSE(Haupt->windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(Haupt->windowState() & Qt::WindowMaximized);
    Haupt->close();
}

// Maximised before the race, the main window comes back filling the screen with its contents
// laid out to the full size, not at the stored normal size inside the maximised frame; the
// stored normal place is the one it returns to when it is restored.
TEST_F(HauptfensterRennen, MaximisedMainWindowIsLaidOutToItsFullSizeAfterTheRace)
{
    // Narrower than the test screen (800 x 600); the main window is at least 695 wide (its tool
    // bar's buttons) and 600 high.
    const QRect normal(10, 0, 720, 600);
    ASSERT_TRUE(SpeichereFensterPlatz(QStringLiteral("FormMain"), normal));
    StarteRennen();
    Fenster->close();
    ASSERT_TRUE(WarteBis([this] { return Fenster.isNull(); }));
    ASSERT_EQ(Haupt->size(), normal.size());
    Haupt->showMaximized();
    // Maximised: the screen less the frame the platform draws.
    ASSERT_TRUE(WarteBis([&] {
        return Haupt->width() > normal.width() &&
               Haupt->width() + 40 >= Haupt->screen()->availableGeometry().width();
    })) << Haupt->width();
    QApplication::processEvents();
    const QSize voll = Haupt->size();

    for (int rennen = 1; rennen <= 2; ++rennen) {
        SCOPED_TRACE(rennen);
        QTest::mouseClick(Start(), Qt::LeftButton);
        Fenster = Center().RennScreen();
        ASSERT_FALSE(Fenster.isNull()) << MeldungsTexte().toStdString();
        ASSERT_TRUE(WarteBis([this] { return bool(Haupt->windowState() & Qt::WindowMinimized); }));
        Fenster->close();
        ASSERT_TRUE(WarteBis([this] { return Fenster.isNull(); }));
        EXPECT_TRUE(Haupt->windowState() & Qt::WindowMaximized);
        // The window, its central widget and the centre shown in it all take the full size.
        ASSERT_TRUE(WarteBis([&] { return Haupt->size() == voll; }))
            << Haupt->width() << "x" << Haupt->height();
        QApplication::processEvents();
        const QRect zentral = Haupt->centralWidget()->geometry();
        EXPECT_EQ(zentral.right(), Haupt->width() - 1);
        EXPECT_EQ(zentral.bottom(), Haupt->height() - 1);
        QWidget* center = Haupt->AktuellesCenter();
        ASSERT_NE(center, nullptr);
        const QRect centerImFenster(center->mapTo(Haupt.get(), QPoint(0, 0)), center->size());
        EXPECT_EQ(centerImFenster.right(), Haupt->width() - 1);
        EXPECT_EQ(centerImFenster.bottom(), Haupt->height() - 1);
        // "Lapwerk beenden" at the right edge, not in the middle of the screen.
        EXPECT_GE(Haupt->btnExit->mapTo(Haupt.get(), QPoint(Haupt->btnExit->width(), 0)).x(),
                  Haupt->width() - 10);
    }
    const QByteArray ordner = qgetenv("LW_SCREENSHOT_DIR");
    if (!ordner.isEmpty())
        Haupt->grab().save(QDir(QString::fromLocal8Bit(ordner))
                               .filePath(QStringLiteral("hauptfenster-nach-rennen.png")));

    // Restored, it takes the stored normal place.
    Haupt->showNormal();
    ASSERT_TRUE(WarteBis([&] { return Haupt->size() == normal.size(); }))
        << Haupt->width() << "x" << Haupt->height();
    EXPECT_EQ(Haupt->centralWidget()->geometry().bottom(), Haupt->height() - 1);
    Haupt->close();
}

// The main window opens on its logo: the start centre builds its lists when it is first shown,
// and a list's pictures are read as its rows become visible. A start and close without the
// start centre shown keeps the session as it was.
TEST_F(HauptfensterRennen, StartCentreBuildsItsListsWhenFirstShownAndPicturesWhenRowsShow)
{
    for (int i = 1; i <= 60; ++i)
        ASSERT_TRUE(DataModul2->ExecStamm(
            QStringLiteral("Insert into DriverItems (Driver, Shortname, Activ, Picture) values "
                           "(:Name, 'Z', 1, '')"),
            {{QStringLiteral("Name"),
              QStringLiteral("Zuschauer %1").arg(i, 2, 10, QLatin1Char('0'))}}));
    GlobalData->Session.RennbahnName = TestRennbahnDaten::Analogbahn;
    GlobalData->Session.AuswahlFahrer.Fahrer[1] = QStringLiteral("Bernd");
    ASSERT_TRUE(TObjRennSession().SpeichereAktuelleSession());
    Haupt.reset();
    Haupt = std::make_unique<TFormMain>();
    Haupt->StartCenter()->RennScreenDienste = &Dienste2;
    Haupt->show();
    QApplication::processEvents();
    EXPECT_LE(DBCache->FahrerNamen.size(), 1) << "no list before";
    EXPECT_LE(Seite().FrameAuswahlFahrer->Zeilen[1]->cbFahrer->count(), 1) << "the blank only";

    // Closed without the start centre: the session is stored as it was read.
    Haupt->close();
    GlobalData->Session.RennbahnName.clear();
    GlobalData->Session.AuswahlFahrer.Fahrer[1].clear();
    ASSERT_TRUE(TObjRennSession().LadeAktuelleSession());
    EXPECT_EQ(GlobalData->Session.RennbahnName, TestRennbahnDaten::Analogbahn);
    EXPECT_EQ(GlobalData->Session.AuswahlFahrer.Fahrer[1], QStringLiteral("Bernd"));

    Haupt.reset();
    Haupt = std::make_unique<TFormMain>();
    Haupt->StartCenter()->RennScreenDienste = &Dienste2;
    Haupt->show();
    QApplication::processEvents();
    QTest::mouseClick(Haupt->btnStartCenter, Qt::LeftButton);
    ASSERT_GT(DBCache->FahrerNamen.size(), 60);
    TLwPictureComboBox* fahrer = Seite().FrameAuswahlFahrer->Zeilen[1]->cbFahrer;
    EXPECT_EQ(fahrer->currentText(), QStringLiteral("Bernd")) << "the session's choice";
    const auto geladen = [] {
        int n = 0;
        for (const QImage& b : DBCache->FahrerBilder)
            n += b.isNull() ? 0 : 1;
        return n;
    };
    const int vorher = geladen();
    EXPECT_LT(vorher, 5) << "only the pictures shown so far";
    fahrer->showPopup();
    QApplication::processEvents();
    ASSERT_TRUE(WarteBis([&] { return geladen() > vorher; }));
    EXPECT_LT(geladen(), DBCache->FahrerBilder.size()) << "not the rows out of sight";
    fahrer->hidePopup();
    Haupt->close();
}

// Maximised before the race, the main window comes back maximised and whole after every race:
// the X window, Qt's idea of it, the central widget and the centre all at the maximised size.
// Both ways back: the race window closed by the window manager (its close button, Alt+F4)
// before the race ran, and after a finished race.
TEST_F(HauptfensterRennenOpenbox, MaximisedMainWindowComesBackWholeAfterEveryRace)
{
    ASSERT_TRUE(SpeichereFensterPlatz(QStringLiteral("FormMain"), QRect(40, 30, 800, 600)));
    StarteRennen();
    ASSERT_TRUE(SchliesseWieDerBenutzer(Fenster.data(), [this] { return Fenster.isNull(); }));
    ASSERT_TRUE(WarteAufXGroesse(Haupt.get()));
    Haupt->showMaximized();
    const QRect bildschirm = Haupt->screen()->availableGeometry();
    ASSERT_TRUE(WarteBis([&] {
        return Haupt->width() > 1000 && Haupt->frameGeometry().width() >= bildschirm.width() &&
               XFensterMasse(Haupt->winId()).Breite == Haupt->width();
    })) << Haupt->width()
        << "x" << Haupt->height();
    ASSERT_TRUE(WarteAufXGroesse(Haupt.get()));
    const QSize voll = Haupt->size();

    const struct
    {
        const char* Name;
        bool Fertig;
    } faelle[] = {{"closed by the window manager before the start", false},
                  {"closed by the window manager after the finish", true}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.Name);
        QTest::mouseClick(Start(), Qt::LeftButton);
        Fenster = Center().RennScreen();
        ASSERT_FALSE(Fenster.isNull()) << MeldungsTexte().toStdString();
        ASSERT_TRUE(WarteBis([this] { return bool(Haupt->windowState() & Qt::WindowMinimized); }));
        if (fall.Fertig) {
            QTest::keyClick(Fenster.data(), Qt::Key_A);
            ASSERT_TRUE(WarteBis([this] { return RaceState() == rsLaeuft; }))
                << MeldungsTexte().toStdString();
            FahreZweiRunden();
            ASSERT_TRUE(WarteBis([this] { return RaceState() == rsBeendet; }))
                << int(RaceState()) << " " << MeldungsTexte().toStdString();
        }
        ASSERT_TRUE(SchliesseWieDerBenutzer(Fenster.data(), [this] { return Fenster.isNull(); }));

        // The window manager animates the way back from the task bar: wait until the frame
        // has come back to the full screen, then everything inside must fit it.
        ASSERT_TRUE(WarteBis([&] {
            const TXFensterMasse x = XFensterMasse(Haupt->winId());
            return !(Haupt->windowState() & Qt::WindowMinimized) &&
                   x.RahmenBreite >= bildschirm.width() && x.RahmenHoehe >= bildschirm.height();
        })) << "frame "
            << XFensterMasse(Haupt->winId()).RahmenBreite << "x"
            << XFensterMasse(Haupt->winId()).RahmenHoehe;
        ASSERT_TRUE(WarteBis([&] {
            const TXFensterMasse x = XFensterMasse(Haupt->winId());
            return Haupt->size() == voll && x.Breite == voll.width() && x.Hoehe == voll.height();
        })) << Haupt->width()
            << "x" << Haupt->height() << ", X " << XFensterMasse(Haupt->winId()).Breite << "x"
            << XFensterMasse(Haupt->winId()).Hoehe;
        EXPECT_TRUE(Haupt->windowState() & Qt::WindowMaximized);
        QApplication::processEvents();
        // The central widget below the menu bar, to the window's right and bottom edges.
        const QRect zentral = Haupt->centralWidget()->geometry();
        EXPECT_EQ(zentral.width(), Haupt->width());
        EXPECT_EQ(zentral.bottom(), Haupt->height() - 1);
        QWidget* center = Haupt->AktuellesCenter();
        ASSERT_NE(center, nullptr);
        const QRect centerImFenster(center->mapTo(Haupt.get(), QPoint(0, 0)), center->size());
        EXPECT_EQ(centerImFenster.right(), Haupt->width() - 1);
        EXPECT_EQ(centerImFenster.bottom(), Haupt->height() - 1);
    }
    BildschirmFoto(QStringLiteral("hauptfenster-nach-rennen.png"));

    // Restored, it takes the stored normal place.
    Haupt->showNormal();
    ASSERT_TRUE(WarteBis([&] { return Haupt->size() == QSize(800, 600); }))
        << Haupt->width() << "x" << Haupt->height();
    Haupt->close();
}

namespace {

// The rectangle of a widget in the main window's coordinates.
QRect ImFenster(const QWidget* w, const QWidget* fenster)
{
    return QRect(w->mapTo(fenster, QPoint(0, 0)), w->size());
}

} // namespace

// The start centre at the main window's default size (1024 x 720): every column head, every
// column and button of the driver rows and the binding buttons lie inside the page and beside
// the race data, not under them; the left pane, stored 95 pixels wide, opens wide enough for
// its captions.
TEST_F(HauptfensterRennenOpenbox, StartCentreShowsEverythingAtTheDefaultSize)
{
    RegSchreibeString(RegKeyEinstellungen, QStringLiteral("StartCenterSplitter"),
                      QStringLiteral("95"));
    NeuesHauptfensterAufStartCenter();
    for (const QString& bahn : {TestRennbahnDaten::Digitalbahn, TestRennbahnDaten::Analogbahn}) {
        SCOPED_TRACE(bahn.toStdString());
        Seite().FrameStartRennen->cbRennbahn->setCurrentText(bahn);
        ASSERT_EQ(GlobalData->Rennbahn.RennbahnName, bahn);
        QApplication::processEvents();
        const TFrameAuswahlFahrer* auswahl = Seite().FrameAuswahlFahrer;
        const QRect seite = ImFenster(Seite().tsEInfachesRennen, Haupt.get());
        const QRect daten = ImFenster(Seite().FrameRennSettings, Haupt.get());
        std::vector<const QWidget*> teile = {auswahl->btnWizard, auswahl->PanelFahrer,
                                             auswahl->panelFahrzeug, auswahl->panelSlot};
        for (const QWidget* b : {static_cast<const QWidget*>(auswahl->cbKeineBindung),
                                 static_cast<const QWidget*>(auswahl->cbFahrzeugSlotBinden),
                                 static_cast<const QWidget*>(auswahl->cbFahrzeugFahrerBinden)})
            if (b->isVisibleTo(Haupt.get()))
                teile.push_back(b);
        int zeilen = 0;
        for (int n = 1; n <= 8; ++n) {
            const TFrameAuswahlOneFahrer* z = auswahl->Zeilen[std::size_t(n)];
            if (!z->isVisibleTo(Haupt.get()))
                continue;
            ++zeilen;
            for (const QWidget* w :
                 {static_cast<const QWidget*>(z->cbFahrer),
                  static_cast<const QWidget*>(z->cbFahrzeug),
                  static_cast<const QWidget*>(z->cbSlot), static_cast<const QWidget*>(z->anaSlot),
                  static_cast<const QWidget*>(z->sbTanken)})
                if (w->isVisibleTo(Haupt.get()))
                    teile.push_back(w);
        }
        EXPECT_GE(zeilen, 2);
        for (const QWidget* w : teile) {
            const QRect r = ImFenster(w, Haupt.get());
            EXPECT_TRUE(seite.contains(r)) << w->objectName().toStdString() << " "
                                           << qPrintable(w->property("text").toString());
            EXPECT_FALSE(r.intersects(daten))
                << w->objectName().toStdString() << " " << r.right() << " " << daten.left();
            EXPECT_GE(w->width(), std::min(w->sizeHint().width(), w->minimumSizeHint().width()))
                << w->objectName().toStdString();
        }
        // The race data, the track and the start button inside the page too.
        for (const QWidget* w : {static_cast<const QWidget*>(Seite().FrameRennSettings),
                                 static_cast<const QWidget*>(Seite().FrameStartRennen->cbRennbahn),
                                 static_cast<const QWidget*>(Seite().FrameStartRennen->btnStart)})
            EXPECT_TRUE(seite.contains(ImFenster(w, Haupt.get()))) << w->objectName().toStdString();
        for (const QRadioButton* r : Seite().FrameRennSettings->rbRennEnde)
            EXPECT_GE(r->width(), r->sizeHint().width()) << r->text().toStdString();
    }
    // The left pane's captions whole: the style elides a caption, bold for the open item, to
    // the part of its button beside the tab's shape.
    for (const QAbstractButton* k : Center().sFrameBar1->findChildren<QAbstractButton*>(
             QString(), Qt::FindDirectChildrenOnly)) {
        QStyleOptionToolBox option;
        option.initFrom(k);
        const QRect text = k->style()->subElementRect(QStyle::SE_ToolBoxTabContents, &option, k);
        QFont fett = k->font();
        fett.setBold(true);
        EXPECT_GE(text.width(), QFontMetrics(fett).horizontalAdvance(k->text()) + 16)
            << k->text().toStdString();
    }
    EXPECT_GE(Center().sSplitter1->sizes().value(0), Center().sPanel1->minimumWidth());
    BildschirmFoto(QStringLiteral("startcenter-1024x720.png"));
    // The qualifying page's modes whole.
    Seite().pcRennen->setCurrentWidget(Seite().tsQualifikation);
    QApplication::processEvents();
    for (const QRadioButton* r : Seite().FrameQualifikation->rbQualiModus)
        EXPECT_GE(r->width(), r->sizeHint().width()) << r->text().toStdString();
    BildschirmFoto(QStringLiteral("startcenter-qualifikation-1024x720.png"));
    Haupt->close();
}

// The speech notice in the main window at its default size on the start centre: a bar of its
// own above the centre, over no control of the window; the window keeps its size, and "Start"
// and the race data stay whole inside the page. Closing it gives the room back.
TEST_F(HauptfensterRennenOpenbox, SpeechNoticeTakesItsOwnRoomAboveTheStartCentre)
{
    InstalliereSprachHinweis([this] { return Haupt->HinweisBereich(); });
    NeuesHauptfensterAufStartCenter();
    Seite().FrameStartRennen->cbRennbahn->setCurrentText(TestRennbahnDaten::Digitalbahn);
    QApplication::processEvents();
    const QSize groesse = Haupt->size();
    const QRect centerOhne = ImFenster(Haupt->AktuellesCenter(), Haupt.get());

    const QPointer<TFrameSprachHinweis> hinweis = TFrameSprachHinweis::Zeige(
        QStringLiteral("Probleme bei der Initialisierung der \"Speech API\"\nGrund: Der "
                       "Sprachdienst (speech-dispatcher) antwortet nicht"));
    ASSERT_FALSE(hinweis.isNull());
    // Laid out: the centre below the notice.
    ASSERT_TRUE(WarteBis([&] {
        return hinweis->isVisible() &&
               ImFenster(Haupt->AktuellesCenter(), Haupt.get()).top() > centerOhne.top();
    }));
    QApplication::processEvents();
    const QRect leiste = ImFenster(hinweis, Haupt.get());
    for (const QWidget* w : Haupt->findChildren<QWidget*>()) {
        if (!w->isVisible() || w == hinweis || w->isAncestorOf(hinweis) || hinweis->isAncestorOf(w))
            continue;
        EXPECT_FALSE(ImFenster(w, Haupt.get()).intersects(leiste))
            << w->metaObject()->className() << " " << w->objectName().toStdString();
    }
    EXPECT_EQ(Haupt->size(), groesse);
    const QRect seite = ImFenster(Seite().tsEInfachesRennen, Haupt.get());
    for (const QWidget* w : {static_cast<const QWidget*>(Start()),
                             static_cast<const QWidget*>(Seite().FrameRennSettings)})
        EXPECT_TRUE(seite.contains(ImFenster(w, Haupt.get()))) << w->objectName().toStdString();
    BildschirmFoto(QStringLiteral("sprachhinweis-hauptfenster.png"));

    QTest::mouseClick(hinweis->btnSchliessen, Qt::LeftButton);
    EXPECT_TRUE(
        WarteBis([&] { return ImFenster(Haupt->AktuellesCenter(), Haupt.get()) == centerOhne; }))
        << "the room was not given back";
    EntferneSprachHinweis();
    Haupt->close();
}

// Four-driver grids of realistic long German names on the digital track, at the main window's
// default size (1024 x 720), without cars and with long car names chosen: every driver's and
// every car's name whole in its row, the race data beside them.
TEST_F(HauptfensterRennenOpenbox, StartCentreShowsWholeNamesOfAFourDriverGrid)
{
    struct TStartFeld
    {
        const char* Name;
        QString Fahrer[4];
        QString Fahrzeug[4]; // empty: none chosen (the grids come in that order)
    };
    const TStartFeld felder[] = {
        {"drivers only",
         {QStringLiteral("Anna Schönberger-Hinterhuber"),
          QStringLiteral("Bernd Müller-Lüdenscheidt"), QStringLiteral("Christiane Oberhauser"),
          QStringLiteral("Dietrich von Falkenstein")},
         {}},
        {"drivers and their cars",
         {QStringLiteral("Maximilian Alexander von Hohenberg"),
          QStringLiteral("Bernd Müller-Lüdenscheidt"), QStringLiteral("Christiane Oberhauser"),
          QStringLiteral("Dietrich von Falkenstein")},
         {QStringLiteral("Porsche 917K Gulf Le Mans"), QStringLiteral("Ferrari 312 PB Daytona"),
          QStringLiteral("Mercedes-Benz CLK-GTR"), QStringLiteral("BMW M1 Procar")}},
    };
    for (const TStartFeld& feld : felder) {
        for (const QString& name : feld.Fahrer)
            ASSERT_TRUE(DataModul2->ExecStamm(
                QStringLiteral("Insert into DriverItems (Driver, Shortname, Activ, Picture) "
                               "select :Name, 'Z', 1, '' where not exists (select 1 from "
                               "DriverItems where Driver = :Name)"),
                {{QStringLiteral("Name"), name}}));
        for (const QString& name : feld.Fahrzeug) {
            if (!name.isEmpty()) {
                ASSERT_TRUE(DataModul2->ExecStamm(
                    QStringLiteral("Insert into CarItems (Car, Activ, CarType, CarID, XMLData, "
                                   "sDirID) values (:Name, 1, 3, 0, '', '|-2|')"),
                    {{QStringLiteral("Name"), name}}));
            }
        }
    }
    NeuesHauptfensterAufStartCenter();
    Seite().FrameStartRennen->cbRennbahn->setCurrentText(TestRennbahnDaten::Digitalbahn);
    ASSERT_EQ(GlobalData->Rennbahn.RennbahnName, TestRennbahnDaten::Digitalbahn);
    for (const TStartFeld& feld : felder) {
        SCOPED_TRACE(feld.Name);
        for (int n = 1; n <= 4; ++n) {
            TFrameAuswahlOneFahrer* z = Seite().FrameAuswahlFahrer->Zeilen[std::size_t(n)];
            z->SetzeFahrer(feld.Fahrer[n - 1]);
            ASSERT_EQ(z->FahrerText(), feld.Fahrer[n - 1]);
            if (!feld.Fahrzeug[n - 1].isEmpty()) {
                z->SetzeFahrzeug(feld.Fahrzeug[n - 1]);
                ASSERT_EQ(z->FahrzeugText(), feld.Fahrzeug[n - 1]);
            }
        }
        QApplication::processEvents();
        BildschirmFoto(QStringLiteral("startcenter-vier-fahrer-%1-1024x720.png")
                           .arg(QString::fromLatin1(feld.Name).replace(' ', '-')));
        const QRect daten = ImFenster(Seite().FrameRennSettings, Haupt.get());
        for (int n = 1; n <= 4; ++n) {
            const TFrameAuswahlOneFahrer* z = Seite().FrameAuswahlFahrer->Zeilen[std::size_t(n)];
            for (const TLwPictureComboBox* name : {z->cbFahrer, z->cbFahrzeug}) {
                EXPECT_GE(name->width(), name->NoetigeBreite(name->currentIndex()))
                    << name->currentText().toStdString() << " is cut";
                EXPECT_FALSE(ImFenster(name, Haupt.get()).intersects(daten));
            }
        }
    }
    // The options beside them: their long captions wrapped inside the race data, whole.
    const QRect daten = ImFenster(Seite().FrameRennSettings, Haupt.get());
    auto* seiten = Seite().FrameRennSettings->findChild<QTabWidget*>();
    ASSERT_NE(seiten, nullptr);
    seiten->setCurrentIndex(1);
    QApplication::processEvents();
    for (const QCheckBox* option : seiten->currentWidget()->findChildren<QCheckBox*>()) {
        if (!option->isVisible())
            continue;
        EXPECT_TRUE(daten.contains(ImFenster(option, Haupt.get()))) << option->text().toStdString();
        EXPECT_GE(option->height(), option->heightForWidth(option->width()))
            << option->text().toStdString();
    }
    BildschirmFoto(QStringLiteral("startcenter-optionen-1024x720.png"));
    Haupt->close();
}

// A driver's drop-down of many names opens with the eight entries its rows are set to show and
// a scroll bar for the rest, as high as those eight and not the screen.
TEST_F(HauptfensterRennenOpenbox, StartCentreDriverListOpensEightEntriesHigh)
{
    for (int i = 1; i <= 40; ++i)
        ASSERT_TRUE(DataModul2->ExecStamm(
            QStringLiteral("Insert into DriverItems (Driver, Shortname, Activ, Picture) "
                           "values (:Name, 'Z', 1, '')"),
            {{QStringLiteral("Name"), QStringLiteral("Fahrer %1").arg(i, 2, 10, QLatin1Char('0'))}}));
    NeuesHauptfensterAufStartCenter();
    Seite().FrameStartRennen->cbRennbahn->setCurrentText(TestRennbahnDaten::Digitalbahn);
    QApplication::processEvents();
    TLwPictureComboBox* box = Seite().FrameAuswahlFahrer->Zeilen[1]->cbFahrer;
    ASSERT_GT(box->count(), 40);
    ASSERT_EQ(box->maxVisibleItems(), 8);
    box->showPopup();
    QAbstractItemView* liste = box->view();
    ASSERT_TRUE(WarteBis([&] { return liste->window()->isVisible(); }));
    QApplication::processEvents();
    const int zeile = liste->sizeHintForRow(0);
    ASSERT_GT(zeile, 0);
    EXPECT_EQ(liste->viewport()->height() / zeile, 8)
        << liste->viewport()->height() << " px of " << zeile << " px rows";
    EXPECT_LT(liste->window()->height(), box->screen()->availableGeometry().height() / 2);
    EXPECT_TRUE(liste->verticalScrollBar()->isVisible()) << "the rest is scrolled to";
    BildschirmFoto(QStringLiteral("startcenter-fahrerliste-offen.png"));
    box->hidePopup();
    Haupt->close();
}
