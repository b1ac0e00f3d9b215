// The main window over a temporary data folder: start-up, the four centres, messages, the
// placement round trip, the automatic start, skins, icons and flags, and the shutdown writes.
#include "common/BildGrenzFaelle.h"
#include "common/OpenboxHilfen.h"
#include "common/WarteBis.h"
#include "core/LwNachrichten.h"
#include "core/ProgrammUmgebung.h"
#include "core/ui/FMain.h"
#include "core/ui/FMainSkins.h"
#include "core/ui/FMainStart.h"
#include "core/ui/FMainSymbole.h"
#include "core/ui/FoHaftung.h"
#include "core/ui/FoHilfe.h"
#include "datacenter/ui/FrControlCenter.h"
#include "race/ui/FrConfigCenter2.h"
#include "race/ui/FrStartCenter2.h"
#include "screens/ULwScreen.h"
#include "statistics/ui/FrStatistikCenter2.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QShortcut>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QtGui/qguiapplication_platform.h>
#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <xcb/xcb.h>

namespace {

// Reads one stored setting as text, under the same key the window writes to. The tests compare
// these strings as they stand, so an empty result counts as "nothing has been stored yet".
QString Reg(const char* name)
{
    return RegLeseString(RegKeyEinstellungen, QLatin1String(name));
}

// GoogleTest builds a new fixture for each test, so U gives every test its own environment.
// Windows are locals of the test bodies and are therefore destroyed before U is. To start the
// program a second time over the same data, a test calls Starte() again within its own body.
class MainWindow : public ::testing::Test
{
protected:
    // A fatal assertion in SetUp keeps the test body from running, so no window is built over an
    // environment that isn't ready.
    void SetUp() override { ASSERT_TRUE(U.IstBereit()) << qPrintable(U.Daten.Fehler()); }
    // The style sheet belongs to the application object, which outlives the test's window. Without
    // this reset a skin chosen in one test would still colour the widgets of the next.
    void TearDown() override { qApp->setStyleSheet(QString()); }

    // Builds the window but doesn't show it, so a test can still change settings or look at the
    // state before the first show. The caller owns the window. The expectation inside isn't fatal,
    // and the pointer comes back even when the start was broken off.
    std::unique_ptr<TFormMain> Starte()
    {
        auto f = std::make_unique<TFormMain>();
        EXPECT_FALSE(f->ErzeugungAbgebrochen());
        return f;
    }

    // With false, a test that needs the database before a window exists calls Verbinden() itself,
    // as StartPrunesOldSingleLapRaceDays does. TrackModeMarkerFiles passes true and works on the
    // connection at once.
    TProgrammUmgebung U{false};
};

// Runs two starts over one environment. The first window is moved, resized and closed, and what it
// stored is read back from the settings. The second window must then open at that place without
// being told.
TEST_F(MainWindow, StartsSwitchesCentresClosesAndRestoresPlacement)
{
    auto f = Starte();
    ASSERT_FALSE(f->ErzeugungAbgebrochen());
    // Both global pointers are set by the constructor alone, before the window is shown.
    EXPECT_EQ(FormMain, f.get());
    EXPECT_EQ(HauptFensterHandle.load(), f.get());
    f->show();
    QApplication::processEvents();
    EXPECT_EQ(f->windowTitle(), QString::fromUtf8(HauptFensterTitel));
    EXPECT_TRUE(DesignerBilder().Person.startsWith(GlobalData->DatenPfad));

    // One screenshot per centre is kept in the build folder to look at.
    const struct
    {
        const char* Name;
        QToolButton* Knopf;
        QWidget* Center;
    } faelle[] = {{"StartCenter", f->btnStartCenter, f->StartCenter()},
                  {"DataCenter", f->btnControlCenter, f->DataCenter()},
                  {"ConfigCenter", f->btnConfigCenter, f->ConfigCenter()},
                  {"StatistikCenter", f->btnStatistikCenter, f->StatistikCenter()},
                  {"StartCenter", f->btnStartCenter, f->StartCenter()}};
    // The start centre stands first and last in the table, so the final round checks the return to
    // a centre that was already left. Its screenshot has the same name as the first one and
    // replaces it.
    for (const auto& fall : faelle) {
        fall.Knopf->click();
        QApplication::processEvents();
        EXPECT_EQ(f->AktuellesCenter(), fall.Center) << fall.Name;
        EXPECT_TRUE(fall.Center->isVisible()) << fall.Name;
        f->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/MainWindow-") +
                       QLatin1String(fall.Name) + QStringLiteral(".png"));
    }
    EXPECT_EQ(f->ConfigCenter()->sLabel1->text(), QStringLiteral("ConfigCenter"));
    EXPECT_EQ(f->DataCenter()->objectName(), QStringLiteral("ControlCenter2"));

    f->btnControlCenter->click();
    QApplication::processEvents();
    const QString bild = QCoreApplication::applicationDirPath() + QStringLiteral("/MainWindow.png");
    EXPECT_TRUE(f->grab().save(bild)) << qPrintable(bild);

    f->resize(700, 600); // fits the offscreen desktop, so the restore keeps it
    f->move(40, 30);
    QApplication::processEvents();
    // close() triggers the shutdown writes but doesn't destroy the window, which still belongs to
    // f. That is why pos() can be compared with the stored values afterwards.
    EXPECT_TRUE(f->close());
    EXPECT_EQ(Reg("FormMainW"), QStringLiteral("700"));
    EXPECT_EQ(Reg("FormMainH"), QStringLiteral("600"));
    // T and L hold pos(), which includes the window frame, while W and H hold the size without it.
    // Mixing pos() with geometry() would shift the window by the frame's thickness at each start.
    EXPECT_EQ(Reg("FormMainT"), QString::number(f->pos().y())) << "the frame's corner";
    EXPECT_EQ(Reg("FormMainL"), QString::number(f->pos().x()));
    // No skin was chosen in this test, so the shutdown writes the name of the skin that is in
    // force by default.
    EXPECT_EQ(Reg("SkinName"), QStringLiteral("Smoky"));
    {
        // The block ends the query before the window is destroyed below, so no open statement
        // outlives it.
        QSqlQuery q(DataModul2->ZConnection());
        ASSERT_TRUE(q.exec(QStringLiteral("select count(*) from Objects where Name = "
                                          "'AktuelleSession'")));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 1) << "the race session is written at shutdown";
    }
    // The first window must be gone before the second is built, because both use the one global
    // FormMain. The destructor is expected to set it back to null.
    f.reset();
    EXPECT_EQ(FormMain, nullptr);

    auto zweite = Starte();
    zweite->show();
    QApplication::processEvents();
    EXPECT_EQ(zweite->size(), QSize(700, 600));
    EXPECT_EQ(QString::number(zweite->pos().y()), Reg("FormMainT"));
    EXPECT_EQ(QString::number(zweite->pos().x()), Reg("FormMainL"));
    zweite->close();
}

TEST_F(MainWindow, MissingDatabaseEndsStartWithoutCrashOrWrites)
{
    // The file has to go before the window is constructed, since the constructor is what finds it
    // missing and breaks off the start.
    ASSERT_TRUE(QFile::remove(U.Daten.StammDatei()));
    {
        // Built directly and not through Starte(), which would report the broken-off start as a
        // failure.
        TFormMain f;
        EXPECT_TRUE(f.ErzeugungAbgebrochen());
        EXPECT_EQ(f.StartCenter(), nullptr);
        // The message boxes are recorded, so the test searches their texts. Other messages may be
        // among them; one that mentions the database is enough.
        bool gemeldet = false;
        for (const auto& m : AufgezeichneteMeldungen())
            gemeldet = gemeldet || m.Meldung.Text.contains(QStringLiteral("Datenbank"));
        EXPECT_TRUE(gemeldet);
        // Closing a window whose start was broken off must skip the shutdown writes. Otherwise
        // default values would replace the user's stored placement and skin, which the two checks
        // below rule out.
        f.close();
    }
    EXPECT_TRUE(Reg("FormMainW").isEmpty());
    EXPECT_TRUE(Reg("SkinName").isEmpty());
}

TEST_F(MainWindow, StartPrunesOldSingleLapRaceDays)
{
    // The rows must be in the table before the window is built, because the pruning happens during
    // construction; this test never shows the window.
    ASSERT_TRUE(DataModul2->Verbinden());
    // The day is padded to two digits, which gives 20240301 to 20240322. Fixed-width dates sort as
    // text in calendar order. Of these 22 days the two oldest go, so 20240303 becomes the smallest
    // and 20 rows remain.
    for (int tag = 1; tag <= 22; ++tag)
        ASSERT_TRUE(DataModul2->ExecStat(
            QStringLiteral("insert into EinzelRundenDef (Datum, RennMode) values (:D, 'r')"),
            {{QStringLiteral("D"), QStringLiteral("202403%1").arg(tag, 2, 10, QLatin1Char('0'))}}));
    auto f = Starte();
    QSqlQuery q(DataModul2->ZConnectionStat());
    ASSERT_TRUE(q.exec(QStringLiteral("select min(Datum), count(*) from EinzelRundenDef")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("20240303")) << "the 20 newest days stay";
    EXPECT_EQ(q.value(1).toInt(), 20);
    f->close();
}

TEST_F(MainWindow, FrameEventsAndRaceWindowMessages)
{
    auto f = Starte();
    f->show();
    QApplication::processEvents();
    QTabWidget* seiten = f->StartCenter()->pcRennen;
    // The page is looked up by its widget, so the test doesn't depend on the order of the tabs.
    const int rennSeite = seiten->indexOf(f->StartCenter()->tsRennen);

    // SendFrameChange works synchronously: the tab text is checked right after the call, with no
    // event processing between. An empty favourite name brings back the default caption instead of
    // leaving the tab blank.
    GlobalData->Session.FavoNameRennen = QStringLiteral("Mein Favorit");
    SendFrameChange(QStringLiteral("FavoChange"));
    EXPECT_EQ(seiten->tabText(rennSeite), QStringLiteral("Mein Favorit"));
    GlobalData->Session.FavoNameRennen.clear();
    SendFrameChange(QStringLiteral("FavoChange"));
    EXPECT_EQ(seiten->tabText(rennSeite), QStringLiteral("Einfaches Rennen"));

    // Nothing has been stored up to here, so the width found after the next message can come from
    // that message alone and not from an earlier close.
    EXPECT_TRUE(Reg("FormMainW").isEmpty());
    SendFrameChange(QStringLiteral("btnStartClick"));
    EXPECT_EQ(Reg("FormMainW"), QString::number(f->width())) << "placement stored before a start";

    // Posted, not sent: the message waits in the event queue, so the window is minimised only once
    // processEvents() has run.
    EXPECT_TRUE(PosteNachricht(f.get(), MinimizeMain));
    QApplication::processEvents();
    EXPECT_TRUE(f->windowState() & Qt::WindowMinimized);

    // A plain QObject is enough to stand for the race window here. Handling RennScreenClose must
    // clear the global handle, so no pointer to this local object remains, and must bring the
    // minimised main window back.
    QObject rennFenster;
    RennScreenHandle = &rennFenster;
    EXPECT_TRUE(SendeNachricht(f.get(), RennScreenClose));
    EXPECT_EQ(RennScreenHandle.load(), nullptr);
    EXPECT_FALSE(f->windowState() & Qt::WindowMinimized);
    f->close();
}

// The main window follows the dialogs' placement rules.
TEST_F(MainWindow, PlacementRules)
{
    auto f = Starte();
    const QScreen* primaer = QGuiApplication::primaryScreen();
    ASSERT_NE(primaer, nullptr);
    // virtualGeometry() spans all screens together and bounds the stored position, while
    // geometry() is the primary screen alone and serves for centring.
    const QRect desktop = primaer->virtualGeometry();
    const QRect monitor = primaer->geometry();
    // The texts come in the order W, H, T, L, but QRect takes left before top. The four values
    // count only together: if one is empty or no number, the window is centred at its current
    // size. On an 800 x 600 monitor, 700 x 620 would go to x = (800 - 700) / 2 = 50 and y = max(0,
    // -10) = 0, so the title bar isn't pushed off the top.
    const struct
    {
        const char* Name;
        const char *W, *H, *T, *L;
        QRect Erwartet;
    } faelle[] = {
        {"stored values", "400", "600", "0", "30", QRect(30, 0, 400, 600)},
        {"top above the desktop", "400", "600", "-50", "30", QRect(30, desktop.top(), 400, 600)},
        {"on a monitor that is gone", "400", "600", "0", "99999",
         QRect(desktop.left(), 0, 400, 600)},
        {"one value missing", "400", "600", "0", "",
         QRect(monitor.left() + std::max(0, (monitor.width() - 700) / 2),
               monitor.top() + std::max(0, (monitor.height() - 620) / 2), 700, 620)},
        {"not a number", "400", "abc", "0", "30",
         QRect(monitor.left() + std::max(0, (monitor.width() - 700) / 2),
               monitor.top() + std::max(0, (monitor.height() - 620) / 2), 700, 620)},
    };
    for (const auto& fall : faelle) {
        // Each round writes all four values, also the empty one, so nothing of the previous case
        // is left to fill a gap.
        for (const auto& [name, wert] : {std::pair{"FormMainW", fall.W},
                                         {"FormMainH", fall.H},
                                         {"FormMainT", fall.T},
                                         {"FormMainL", fall.L}})
            RegSchreibeString(RegKeyEinstellungen, QLatin1String(name), QLatin1String(wert));
        // The size is set before loading because the centred cases keep the size the window has at
        // that moment. Without it they would inherit 400 x 600 from the case before.
        f->resize(700, 620);
        f->LadeFensterPosition();
        // A stored size below what the window's layout needs opens at the layout's least size.
        const QRect erwartet(fall.Erwartet.topLeft(),
                             fall.Erwartet.size().expandedTo(f->minimumSize()));
        EXPECT_EQ(QRect(f->pos(), f->size()), erwartet) << fall.Name;
    }
}

TEST_F(MainWindow, AutomaticStartPressesTheStartCentreButton)
{
    // The run without autostart shows that the timer's first tick alone opens nothing:
    // AktuellesCenter() then stays null. The flag is set after construction and before the window
    // is shown, in time for that tick.
    for (const bool autostart : {false, true}) {
        auto f = Starte();
        ::ExtendedKonfig->bAutostart = autostart;
        f->show();
        f->move(5000, 5000); // anywhere: the button itself is pressed
        // The first tick of Timer1 switches it off and, with autostart, opens the start centre.
        EXPECT_TRUE(WarteBis([&] { return !f->Timer1->isActive(); })) << "autostart " << autostart;
        EXPECT_EQ(f->AktuellesCenter(), autostart ? f->StartCenter() : nullptr)
            << "autostart " << autostart;
        f->close();
    }
}

// Three windows follow each other over one environment: the first has the default skin, the second
// switches to a skin file put into the data folder, and the third starts with skins turned off in
// the settings.
TEST_F(MainWindow, SkinsFromSettingsAndMenu)
{
    {
        auto f = Starte();
        EXPECT_TRUE(f->Skins()->Aktiv());
        EXPECT_EQ(f->Skins()->SkinName(), QStringLiteral("Smoky"));
        EXPECT_FALSE(qApp->styleSheet().isEmpty());
        // Counting the ticked entries as well as checking their text proves that exactly one is
        // ticked; the text check alone would also pass with none.
        int angehakt = 0;
        for (QAction* a : f->SkinMenueEintraege())
            if (a->isChecked()) {
                ++angehakt;
                EXPECT_EQ(a->text(), QStringLiteral("Smoky"));
            }
        EXPECT_EQ(angehakt, 1);

        // An external skin from the data folder.
        QDir().mkpath(GlobalData->DatenPfad + QStringLiteral("Skins"));
        QFile skin(GlobalData->DatenPfad + QStringLiteral("Skins/Test.qss"));
        ASSERT_TRUE(skin.open(QIODevice::WriteOnly));
        skin.write("QWidget { color: #123456; }");
        skin.close();
        f->close();
    }
    {
        auto f = Starte();
        // The skin is named by its file name without the ending. The style sheet changes at once,
        // and the window title asks for a restart.
        f->WaehleSkin(QStringLiteral("Test"));
        EXPECT_EQ(f->windowTitle(),
                  QStringLiteral("Bitte nach Oberflächewechsel Lapwerk beenden und Neu starten !"));
        EXPECT_TRUE(qApp->styleSheet().contains(QStringLiteral("#123456")));
        for (QAction* a : f->SkinMenueEintraege())
            EXPECT_EQ(a->isChecked(), a->text() == QStringLiteral("Test")) << qPrintable(a->text());
        f->close();
    }
    EXPECT_EQ(Reg("SkinName"), QStringLiteral("Test"));

    // The stored value runs against its name: "true" means that skins are off. Here "true" gives
    // an inactive skin manager and an unticked menu entry, and switching skins on through the menu
    // stores "false". The key's unusual capitals are part of the name.
    RegSchreibeString(RegKeyEinstellungen, QStringLiteral("mnSKinsOn"), QStringLiteral("true"));
    auto aus = Starte();
    EXPECT_FALSE(aus->Skins()->Aktiv());
    EXPECT_FALSE(aus->mnSkinsEinAus->isChecked());
    EXPECT_FALSE(GlobalData->SkinsAktiv);
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    aus->mnSkinsEinAus->trigger();
    EXPECT_TRUE(aus->Skins()->Aktiv());
    EXPECT_EQ(Reg("mnSKinsOn"), QStringLiteral("false"));
    aus->close();
}

TEST_F(MainWindow, F1ShowsTheDocumentsWindowOnlyOnce)
{
    auto f = Starte();
    // Stays -1 if the timer never fires, so the check for 1 at the end also proves that the code
    // inside the timer has run.
    int offen = -1;
    // HotKeyF1() below doesn't return while the documents window is open, so the checks are queued
    // beforehand and run from that window's own event loop.
    QTimer::singleShot(100, [&] {
        f->HotKeyF1(); // the documents window is open: nothing happens
        offen = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TFormHilfe*>(w) && w->isVisible())
                ++offen;
        // Every help window is rejected, hidden ones too. This ends the event loop in which the
        // outer HotKeyF1() waits; without it the test would hang.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* h = qobject_cast<TFormHilfe*>(w))
                h->reject();
    });
    f->HotKeyF1();
    EXPECT_EQ(offen, 1);
    EXPECT_FALSE(f->DokumenteOffen());
    f->close();
}

TEST_F(MainWindow, F1OpensTheHelpOverTheRaceWindow)
{
    auto f = Starte();
    f->show();
    // The race window is active and the main window minimised, as during a race.
    QWidget rennfenster;
    rennfenster.setWindowTitle(QStringLiteral("Rennfenster"));
    rennfenster.show();
    f->showMinimized();
    // The help takes the active window as its parent, so the race window must be the active one
    // before F1. With the minimised main window as parent, the help could not be seen during a
    // race.
    QApplication::setActiveWindow(&rennfenster);
    QApplication::processEvents();
    // The shortcut is found by its key among the window's children, so the test needs no name for
    // it.
    QShortcut* f1 = nullptr;
    for (QShortcut* s : f->findChildren<QShortcut*>())
        if (s->key() == QKeySequence(Qt::Key_F1))
            f1 = s;
    ASSERT_NE(f1, nullptr);
    EXPECT_EQ(f1->context(), Qt::ApplicationShortcut) << "F1 works in every window";

    // Both results are noted while the help is open, because after reject() it can no longer be
    // found as a visible window.
    QWidget* eltern = nullptr;
    bool sichtbar = false;
    QTimer::singleShot(100, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* h = qobject_cast<TFormHilfe*>(w); h && h->isVisible()) {
                eltern = h->parentWidget();
                sichtbar = true;
                h->reject();
            }
    });
    // Emitting the signal runs the connected handler without a real key press, so the test doesn't
    // depend on keyboard focus. The call returns once the timer above has rejected the help.
    emit f1->activated();
    EXPECT_TRUE(sichtbar);
    EXPECT_EQ(eltern, &rennfenster);
    f->close();
}

TEST(MainWindowUnits, TrackModeMarkerFiles)
{
    // Modus is the mode that was applied, -1 for none, and BleibendeModi lists the modes of the
    // tracks left out of 1, 2 and 4. With markers 2 and 4, mode 4 applies: the tracks of modes 1
    // and 2 go, only marker 4 is removed, and marker 2 stays. Mode 0 deletes no track but still
    // uses up its marker.
    const struct
    {
        const char* Name;
        QStringList Marker;
        bool TabelleFehlt;
        int Modus;
        QList<int> BleibendeModi;
        QStringList BleibendeMarker;
    } faelle[] = {
        {"0 and 3: only the 0 marker goes",
         {"RbahnMode0.txt", "RbahnMode3.txt"},
         false,
         0,
         {1, 2, 4},
         {"RbahnMode3.txt"}},
        {"2 and 4: mode 4 applies",
         {"RbahnMode2.txt", "RbahnMode4.txt"},
         false,
         4,
         {4},
         {"RbahnMode2.txt"}},
        {"letter case ignored", {"rbahnmode1.TXT"}, false, 1, {1}, {}},
        {"no marker", {}, false, -1, {1, 2, 4}, {}},
        {"failed deletion keeps the marker", {"RbahnMode5.txt"}, true, 5, {}, {"RbahnMode5.txt"}},
    };
    for (const auto& fall : faelle) {
        // Each case gets a fresh environment, since the case before has deleted tracks, left
        // markers behind or renamed a table.
        TProgrammUmgebung u(true);
        ASSERT_TRUE(DataModul2->IstVerbunden()) << fall.Name;
        for (int modus : {1, 2, 4})
            ASSERT_TRUE(DataModul2->ExecStamm(
                QStringLiteral("insert into CourseItems (Course, Mode) values (:C, :M)"),
                {{QStringLiteral("C"), QStringLiteral("Bahn %1").arg(modus)},
                 {QStringLiteral("M"), modus}}));
        // A track category whose count was confirmed.
        ASSERT_TRUE(DataModul2->ExecStamm(
            QStringLiteral("insert into ExplorerItems (ID, Name, TypID, LastID, SortID, ReserveA) "
                           "values (9, 'Bahnen', 2, -3, '3', 'OK')")));
        // With the table renamed, the deletion fails in the database. The marker must then stay,
        // so the request isn't lost although no track was removed.
        if (fall.TabelleFehlt) {
            ASSERT_TRUE(DataModul2->ExecStamm(
                QStringLiteral("alter table CourseItems rename to CourseItemsWeg")));
        }
        for (const QString& m : fall.Marker) {
            QFile datei(GlobalData->DatenPfad + m);
            ASSERT_TRUE(datei.open(QIODevice::WriteOnly)) << fall.Name;
        }

        const TBahnModusErgebnis e = WendeBahnModusDateienAn(GlobalData->DatenPfad, *DataModul2);
        EXPECT_EQ(e.Modus, fall.Modus) << fall.Name;
        EXPECT_EQ(e.Erfolg, !fall.TabelleFehlt) << fall.Name;
        if (!fall.TabelleFehlt) {
            QList<int> modi;
            QSqlQuery q(DataModul2->ZConnection());
            ASSERT_TRUE(q.exec(QStringLiteral("select Mode from CourseItems order by Mode")));
            while (q.next())
                modi << q.value(0).toInt();
            EXPECT_EQ(modi, fall.BleibendeModi) << fall.Name;
            // Three tracks were inserted, so the count is three less those that remain: 3 - 1 = 2
            // when mode 4 applies, 3 - 3 = 0 with mode 0 or without a marker.
            EXPECT_EQ(e.GeloeschteBahnen, 3 - int(fall.BleibendeModi.size())) << fall.Name;
        }
        // Deleted tracks leave the category to be counted again; nothing deleted keeps it.
        QSqlQuery kategorie(DataModul2->ZConnection());
        ASSERT_TRUE(
            kategorie.exec(QStringLiteral("select ReserveA from ExplorerItems where ID=9")));
        ASSERT_TRUE(kategorie.next());
        // Checks both directions at once: the confirmed 'OK' is null exactly when at least one
        // track was deleted. After a failed deletion the count is 0 and the confirmation stays.
        EXPECT_EQ(kategorie.value(0).isNull(), e.GeloeschteBahnen > 0) << fall.Name;
        QStringList marker =
            QDir(GlobalData->DatenPfad)
                .entryList({QStringLiteral("*.txt"), QStringLiteral("*.TXT")}, QDir::Files);
        // Other text files in the data folder are dropped from the list, so the comparison covers
        // the markers alone, whatever their letter case.
        marker.removeIf([](const QString& d) {
            return !d.startsWith(QLatin1String("Rbahn"), Qt::CaseInsensitive);
        });
        EXPECT_EQ(marker, fall.BleibendeMarker) << fall.Name;
    }
}

TEST(MainWindowUnits, SpeechEngineSetting)
{
    // Pairs of stored value and value in force. 0, 1 and 2 pass unchanged; anything outside that
    // range, such as -1 or 7, falls back to 0.
    const int faelle[][2] = {{-1, 0}, {0, 0}, {1, 1}, {2, 2}, {7, 0}};
    for (const auto& f : faelle)
        EXPECT_EQ(SprachEngineAusWert(f[0]), f[1]) << "SprachEngine " << f[0];
}

TEST(MainWindowUnits, MessagesAreRegisteredOnceInOrder)
{
    RegistriereNachrichten();
    const QStringList namen = NachrichtenNamen();
    ASSERT_EQ(namen.size(), 14);
    EXPECT_EQ(namen.first(), QStringLiteral("PropEditorObjChanged"));
    EXPECT_EQ(namen.at(12), QStringLiteral("WM_FrameChange"));
    EXPECT_EQ(namen.last(), QStringLiteral("WM_UserFunktionstaste"));
    // A set drops duplicates, so 14 entries at the end prove that no two messages share a number.
    // Zero is ruled out one by one because it stands for no message, which PosteNachricht refuses
    // below.
    QSet<quint32> nummern;
    for (const quint32 n :
         {PropEditorObjChanged, ChaosChanged, StartampelMonitor, HauptMonitorOnTop, CUStartampel,
          MouseTastenbestrafung, RefreshAllRennScreens, RennScreenPushButton, RennScreenClose,
          MinimizeMain, WM_RennScreenKeyPress, WM_RennScreenKeyDown, WM_FrameChange,
          WM_UserFunktionstaste}) {
        EXPECT_NE(n, 0u);
        nummern.insert(n);
    }
    EXPECT_EQ(nummern.size(), 14);
    EXPECT_EQ(NachrichtenName(WM_FrameChange), QStringLiteral("WM_FrameChange"));
    // Registering again must leave the numbers alone, or messages already queued under the old
    // number would no longer be recognised.
    const quint32 vorher = WM_FrameChange;
    RegistriereNachrichten();
    EXPECT_EQ(WM_FrameChange, vorher);
    EXPECT_FALSE(SendeNachricht(nullptr, WM_FrameChange));
    EXPECT_FALSE(PosteNachricht(qApp, 0));
}

// A target that counts one kind of message and keeps its last parameter. The counter is atomic
// because the sending thread reads it, while LetzterW is written and read in the target's own
// thread.
class Empfaenger : public QObject
{
public:
    std::atomic<int> Anzahl{0};
    qintptr LetzterW = 0;
    bool event(QEvent* e) override
    {
        // The type is checked before the cast, since other events reach this method too and are no
        // TLwNachricht. Those go on to QObject.
        if (IstNachricht(e, HauptMonitorOnTop)) {
            LetzterW = static_cast<TLwNachricht*>(e)->WParam;
            ++Anzahl;
            e->accept();
            return true;
        }
        return QObject::event(e);
    }
};

TEST(MainWindowUnits, SendFromAnotherThreadWaitsUntilHandled)
{
    RegistriereNachrichten();
    Empfaenger ziel;
    std::atomic<bool> fertig{false};
    int anzahlNachSenden = -1;
    // The count is read directly after the send and before fertig is set. If the call merely
    // queued the message, the sender could still read 0.
    std::thread sender([&] {
        SendeNachricht(&ziel, HauptMonitorOnTop, 7, 0);
        anzahlNachSenden = ziel.Anzahl.load();
        fertig = true;
    });
    // This thread has to keep processing events, because the target lives here and the sender
    // waits for it. Calling join() straight away would leave both threads waiting for each other.
    // After the join, anzahlNachSenden can be read without a lock.
    EXPECT_TRUE(WarteBis([&] { return fertig.load(); }));
    sender.join();
    EXPECT_EQ(anzahlNachSenden, 1) << "the sender returns only after the target handled it";
    EXPECT_EQ(ziel.LetzterW, 7);
}

// The lists of a second start come from the drawings rendered at the first: every symbol at
// every size is still its own drawing at that size, pixel for pixel.
TEST(MainWindowUnits, IconListsOfEveryStartHoldEachSymbolsOwnDrawing)
{
    for (int start = 1; start <= 2; ++start) {
        LadeSymbole();
        // The global list pointers are read afresh in each round, after LadeSymbole(), so the
        // second round tests the lists of the second start. They are not released in between.
        for (TBildListe* liste : {ImageList16, ImageList24, ImageList32}) {
            ASSERT_NE(liste, nullptr);
            ASSERT_EQ(liste->Anzahl(), AnzahlSymbole);
            const int groesse = liste->Groesse().width();
            for (int n = 0; n < AnzahlSymbole; ++n) {
                const QImage direkt =
                    QIcon(SymbolResourceName(n, groesse)).pixmap(QSize(groesse, groesse)).toImage();
                ASSERT_EQ(liste->Bild(n).toImage(), direkt)
                    << "start " << start << ", symbol " << n << " at " << groesse;
            }
        }
    }
    // The lists are global, so they are released here to leave none behind for the next test.
    FreigebeSymbole();
}

TEST(MainWindowUnits, IconListsAndFlags)
{
    LadeSymbole();
    for (TBildListe* liste : {ImageList16, ImageList24, ImageList32}) {
        ASSERT_NE(liste, nullptr);
        EXPECT_EQ(liste->Anzahl(), AnzahlSymbole);
        EXPECT_FALSE(liste->Bild(27).isNull());
        EXPECT_EQ(liste->Bild(145).size(), liste->Groesse());
    }
    // Valid numbers run from 0 to AnzahlSymbole - 1, so the count itself is the first one out of
    // range and must give an empty icon.
    EXPECT_TRUE(Symbol(AnzahlSymbole, 16).isNull());
    FreigebeSymbole();
    EXPECT_FALSE(Symbol(50, 24).isNull()) << "icons come straight from the resources without lists";

    QTemporaryDir ordner;
    // The two pictures differ in size and in the case of their file ending; both must be found and
    // come out at 40 x 30.
    QImage gross(60, 45, QImage::Format_RGB32);
    gross.fill(Qt::red);
    ASSERT_TRUE(gross.save(ordner.filePath(QStringLiteral("Deutschland.bmp")), "BMP"));
    QImage klein(40, 30, QImage::Format_RGB32);
    klein.fill(Qt::blue);
    ASSERT_TRUE(klein.save(ordner.filePath(QStringLiteral("Austria.BMP")), "BMP"));
    // Begins like a bitmap but holds no picture, so it passes a look at the name and fails when
    // read. It must be skipped without making the whole load fail, and without leaving a name that
    // has no picture.
    QFile kaputt(ordner.filePath(QStringLiteral("Kaputt.bmp")));
    ASSERT_TRUE(kaputt.open(QIODevice::WriteOnly));
    kaputt.write("BM nicht wirklich");
    kaputt.close();
    QFile text(ordner.filePath(QStringLiteral("Liesmich.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.close();

    ASSERT_TRUE(LadeFlaggen(ordner.path()));
    EXPECT_EQ(*FlaggenNamen,
              QStringList({QStringLiteral("Austria"), QStringLiteral("Deutschland")}));
    // The names are sorted, so Austria is 0 and Deutschland is 1, although Deutschland was written
    // first. Entry 1 is the red 60 x 45 picture scaled down to 40 x 30, and (20, 15) is its
    // middle. Names and pictures must keep the same index.
    ASSERT_EQ(FlaggenBilder->Anzahl(), 2);
    EXPECT_EQ(FlaggenBilder->Bild(1).size(), QSize(40, 30));
    EXPECT_EQ(FlaggenBilder->Bild(1).toImage().pixelColor(20, 15), QColor(Qt::red));
    FreigebeFlaggen();
    EXPECT_EQ(FlaggenNamen, nullptr);
}

TEST(MainWindowUnits, DisclaimerShowsAcceptAfterTenSeconds)
{
    TFrmHaftung haftung;
    EXPECT_EQ(haftung.windowTitle(), QStringLiteral("Haftungsausschluß"));
    haftung.show();
    // The real timer is stopped so that the ticks come by hand: the test needs no ten seconds, and
    // no extra tick can upset the count.
    haftung.Timer1->stop();
    EXPECT_TRUE(haftung.btnSave->isHidden());
    EXPECT_EQ(haftung.lblCountdown->text(), QStringLiteral("10"));
    // Nine ticks take the countdown from 10 to 1 with the accept button still hidden. The tenth
    // one hides the number and shows the button.
    for (int i = 0; i < 9; ++i)
        haftung.Timer1Timer();
    EXPECT_EQ(haftung.lblCountdown->text(), QStringLiteral("1"));
    EXPECT_TRUE(haftung.btnSave->isHidden());
    haftung.Timer1Timer();
    EXPECT_FALSE(haftung.btnSave->isHidden());
    EXPECT_TRUE(haftung.lblCountdown->isHidden());
    EXPECT_EQ(haftung.btnSave->text(), QStringLiteral("Ich akzeptiere"));
    EXPECT_EQ(haftung.btnCancel->text(), QStringLiteral("Ich akzeptiere nicht"));
    // Shown late, the accept button lies beside the other, not over it.
    EXPECT_FALSE(haftung.btnSave->geometry().intersects(haftung.btnCancel->geometry()));
    EXPECT_GE(haftung.btnSave->width(), haftung.btnSave->sizeHint().width());
    haftung.close();
}

// The tests on this fixture compare Qt's idea of the window with what the X server reports, so
// they need a window manager that really frames, moves and maximises windows. The requirement is
// checked ahead of the ordinary set-up.
class MainWindowOpenbox : public MainWindow
{
protected:
    void SetUp() override
    {
        LW_NUR_UNTER_OPENBOX();
        MainWindow::SetUp();
    }
};

// The main window's stored normal place: 700 x 600 with its frame's corner at 30, 20.
void SpeichereHauptfensterPlatz()
{
    for (const auto& [name, wert] : {std::pair{"FormMainW", "700"},
                                     {"FormMainH", "600"},
                                     {"FormMainT", "20"},
                                     {"FormMainL", "30"}})
        RegSchreibeString(RegKeyEinstellungen, QLatin1String(name), QLatin1String(wert));
}

// Maximised at quit, the main window opens maximised at the next start, with the normal place
// it had kept for the moment it is restored; normal at quit, it opens normal.
TEST_F(MainWindowOpenbox, OpensMaximisedWhenItWasMaximisedAtQuit)
{
    SpeichereHauptfensterPlatz();
    const QRect bildschirm = QGuiApplication::primaryScreen()->availableGeometry();
    // Maximising passes through the window manager and reaches Qt later as events, so the X size
    // and Qt's size can differ for a while. Requiring both to agree makes WarteBis wait until the
    // change is complete, not just asked for.
    const auto voll = [&](const QWidget* f) {
        const TXFensterMasse x = XFensterMasse(f->winId());
        // The frame and the window inside it across the whole screen, and Qt knows it.
        return (f->windowState() & Qt::WindowMaximized) && x.RahmenBreite >= bildschirm.width() &&
               x.RahmenHoehe >= bildschirm.height() && x.Breite >= bildschirm.width() - 4 &&
               x.Breite == f->width() && x.Hoehe == f->height();
    };
    QSize maximiert;
    {
        auto f = Starte();
        f->show();
        // The window must stand at its normal size before it is maximised, as that is the place
        // the close has to store.
        ASSERT_TRUE(WarteAufXGroesse(f.get()));
        EXPECT_EQ(f->size(), QSize(700, 600));
        f->showMaximized();
        ASSERT_TRUE(WarteBis([&] { return voll(f.get()); })) << f->width() << "x" << f->height();
        maximiert = f->size();
        EXPECT_TRUE(f->close());
    }
    EXPECT_EQ(Reg("FormMainW"), QStringLiteral("700"));
    EXPECT_EQ(Reg("FormMainH"), QStringLiteral("600"));
    // The tolerance of 2 pixels leaves room for how the window manager places the frame. The
    // corner of a maximised window would lie well outside it.
    EXPECT_NEAR(Reg("FormMainT").toInt(), 20, 2) << "the normal frame's top, not the screen's";
    EXPECT_NEAR(Reg("FormMainL").toInt(), 30, 2);
    {
        // Only show() is called this time, so the maximised state must come from what the last
        // close stored.
        auto f = Starte();
        f->show();
        ASSERT_TRUE(WarteBis([&] { return voll(f.get()); }))
            << f->width() << "x" << f->height() << " state " << int(f->windowState());
        EXPECT_EQ(f->size(), maximiert);
        QApplication::processEvents();
        // The content must fill the maximised window too, not stay laid out for 700 x 600.
        // QRect::bottom() is the last row inside, so at a height of 768 it is 767, hence the - 1.
        EXPECT_EQ(f->centralWidget()->width(), f->width());
        EXPECT_EQ(f->centralWidget()->geometry().bottom(), f->height() - 1);
        // The normal place has to survive a whole run in the maximised state. This window is then
        // closed while normal, which is what the third start below relies on.
        f->showNormal();
        ASSERT_TRUE(WarteBis([&] {
            return f->size() == QSize(700, 600) && XFensterMasse(f->winId()).Breite == 700;
        })) << f->width()
            << "x" << f->height();
        const TXFensterMasse x = WarteBisPlatziert(f.get());
        EXPECT_NEAR(x.RahmenY, 20, 2);
        EXPECT_NEAR(x.RahmenX, 30, 2);
        EXPECT_TRUE(f->close());
    }
    {
        auto f = Starte();
        f->show();
        ASSERT_TRUE(WarteAufXGroesse(f.get()));
        EXPECT_FALSE(f->windowState() & Qt::WindowMaximized);
        EXPECT_EQ(f->size(), QSize(700, 600));
        f->close();
    }
}

// A window manager takes a new window into a frame made at the screen's corner, moves the
// window inside it, marks it normal (before or after the next step) and maps the frame only
// once it stands where the window is to be seen. On a loaded machine the main window hears of
// its move while the window manager is still between those steps: the frame's corner then is
// no place the window was ever seen at, and the place stored at the close is the one the window
// was opened at.
TEST_F(MainWindowOpenbox, AFrameNotYetShownIsNoNormalPlace)
{
    for (const bool markiert : {true, false}) {
        SCOPED_TRACE(markiert ? "marked normal" : "not marked yet");
        // Written again in each round, so the second one doesn't depend on what the close in the
        // first has stored.
        SpeichereHauptfensterPlatz();
        auto f = Starte();
        {
            // While this object lives the window manager stands still, which holds the window in
            // the short state between framing and placing for as long as the test needs. The
            // window is closed and destroyed inside the block, before the window manager resumes.
            TFenstermanagerAngehalten angehalten;
            ASSERT_TRUE(angehalten.Angehalten());
            f->show(); // the map request waits for the window manager
            // The frame lies at the screen's corner and the window (1, 22) inside it. Taking this
            // for a normal place would store the corner instead of 20 and 30.
            TRahmenNochNichtPlatziert rahmen(f.get(), QPoint(1, 22), markiert);
            ASSERT_TRUE(rahmen.Bereit());
            // Qt has taken the move (the window's corner on the screen now lies at the offsets).
            ASSERT_TRUE(WarteBis([&] { return f->geometry().topLeft() == QPoint(1, 22); }))
                << f->geometry().x() << "," << f->geometry().y();
            EXPECT_TRUE(f->close());
            // Gone before the window manager goes on: it finds nothing of the request left.
            f.reset();
        }
        EXPECT_EQ(Reg("FormMainW"), QStringLiteral("700"));
        EXPECT_EQ(Reg("FormMainH"), QStringLiteral("600"));
        EXPECT_EQ(Reg("FormMainT"), QStringLiteral("20")) << "not the unplaced frame's corner";
        EXPECT_EQ(Reg("FormMainL"), QStringLiteral("30"));
    }
}

// The least size the user can drag the main window to, with the tool bar at the top and on the
// right and each centre shown: every main button lies whole in sight inside the window (none
// cut off by the window's edge or the bar's), and the least size with its frame fits a 1024 x
// 768 screen.
TEST_F(MainWindowOpenbox, EveryMainButtonStaysWholeInSightAtTheLeastSize)
{
    auto f = Starte();
    f->show();
    ASSERT_TRUE(WarteAufXGroesse(f.get()));
    // The logo view must come first, because it is what the window shows before any button is
    // pressed; after the first click a centre is in its place.
    const struct
    {
        const char* Name;
        QToolButton* Knopf; // shows the centre; none: the logo of the start
    } ansichten[] = {{"logo", nullptr},
                     {"Start Center", f->btnStartCenter},
                     {"Data Center", f->btnControlCenter},
                     {"Config Center", f->btnConfigCenter},
                     {"Statistik Center", f->btnStatistikCenter}};
    for (const auto& ansicht : ansichten) {
        if (ansicht.Knopf)
            ansicht.Knopf->click();
        for (const bool rechts : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << (rechts ? "bar on the right, " : "bar at the top, ") << ansicht.Name);
            // The events are processed after the change so that the layout settles. The least size
            // depends on the bar's place and the centre shown, and is read anew in each check
            // below.
            f->LegeHauptknoepfeAus(rechts);
            QApplication::processEvents();
            // Dragged smaller than anything: the window manager keeps the window's least size.
            TXFensterMasse x;
            // Asks for 100 x 100 through the window manager, as dragging would, since a plain
            // resize() wouldn't test the limit the window manager was told. The wait ends when X
            // reports the least size and Qt has taken it over.
            ASSERT_TRUE(WieDerBenutzer([&] { GroesseUeberFenstermanager(f->winId(), 100, 100); },
                                       [&] {
                                           x = XFensterMasse(f->winId());
                                           return x.Breite == f->minimumWidth() &&
                                                  x.Hoehe == f->minimumHeight() &&
                                                  f->size() == QSize(x.Breite, x.Hoehe);
                                       }))
                << "X " << x.Breite << "x" << x.Hoehe << ", least " << f->minimumWidth() << "x"
                << f->minimumHeight() << ", Qt " << f->width() << "x" << f->height();
            QApplication::processEvents();
            EXPECT_LE(x.RahmenBreite, 1024);
            EXPECT_LE(x.RahmenHoehe, 768);
            for (QToolButton* k : {f->btnStartCenter, f->btnControlCenter, f->btnConfigCenter,
                                   f->btnStatistikCenter, f->btnInfo, f->btnExit}) {
                // The captions contain line breaks, which are replaced so that a failure message
                // stays on one line.
                const QString text = k->text().replace(QLatin1Char('\n'), QLatin1Char(' '));
                EXPECT_TRUE(k->isVisible()) << qPrintable(text);
                EXPECT_TRUE(f->sCoolBar1->rect().contains(k->geometry()))
                    << qPrintable(text) << " outside the bar " << f->sCoolBar1->width() << "x"
                    << f->sCoolBar1->height();
                // visibleRegion() leaves out what is clipped by a parent or covered by a sibling.
                // A button that is visible and inside the bar could still be partly hidden, and
                // this comparison finds that.
                EXPECT_EQ(k->visibleRegion(), QRegion(k->rect()))
                    << qPrintable(text) << " not whole in sight";
                // A button's geometry counts from the bar, so its corner is first mapped into the
                // window's coordinates.
                EXPECT_TRUE(f->rect().contains(QRect(k->mapTo(f.get(), QPoint()), k->size())))
                    << qPrintable(text) << " outside the window";
            }
            if (ansicht.Knopf == nullptr)
                BildschirmFoto(rechts ? QStringLiteral("hauptfenster-kleinste-rechts.png")
                                      : QStringLiteral("hauptfenster-kleinste-oben.png"));
        }
    }
    f->close();
}

} // namespace

// A flag file with each costly small picture (read by its content, whatever its name says): a
// refused one is skipped like one that cannot be read, the others become 40 x 30 flags.
TEST(MainWindowUnits, FlagsAreReadWithinBoundedMemory)
{
    QTemporaryDir quelle, ordner;
    ASSERT_TRUE(quelle.isValid() && ordner.isValid());
    // The helper calls the lambda for each picture case and takes the resulting flag size back. An
    // empty QSize tells it that the picture was refused.
    BildGrenzFaelle::JeBildGrenzFall(quelle.path(), [&](const auto& fall, const QString&) {
        // Each case overwrites the same file, so the folder holds one flag at a time and the list
        // has either one entry or none.
        BildGrenzFaelle::SchreibeFall(ordner.path(), QStringLiteral("Flagge.bmp"), fall.Daten);
        // A refused picture doesn't make the loading fail as a whole; it is missing from the list,
        // and its name with it.
        EXPECT_TRUE(LadeFlaggen(ordner.path()));
        // The size is taken before FreigebeFlaggen(), which releases the lists. Releasing them in
        // each round also lets the next case start from nothing.
        const QSize flagge = FlaggenBilder->Anzahl() == 1 ? FlaggenBilder->Bild(0).size() : QSize();
        EXPECT_EQ(FlaggenNamen->size(), FlaggenBilder->Anzahl());
        FreigebeFlaggen();
        return flagge;
    });
}
