// Every kind of window that keeps its place opens where the user left it, opened, dragged and
// closed again and again under a real window manager: the frame where it was, the title bar on
// the screen; a race window that grows to a design larger than the screen while it is shown
// stays on the free area of its monitor. With two monitors (Xorg split in two), each window
// opens on the monitor where it was closed, the main window and its dialogs on the primary
// one, the first extra-monitor window at the second monitor's corner, also after one closed
// while the window manager was still taking it in; the main window, through races and random
// moves, state changes and restarts, reopens at its last normal place and in its last state.
#include "RennScreenTest.h"
#include "StartCenterAuswahl.h"
#include "common/ModalAntwort.h"
#include "common/OpenboxHilfen.h"
#include "common/TestRennbahnDaten.h"
#include "common/ZufallsSeed.h"
#include "core/UDBCache.h"
#include "core/UDatenPfade.h"
#include "core/UFensterPlatz.h"
#include "core/ULogFileHelper.h"
#include "core/UXMLWriter.h"
#include "core/ui/FBase.h"
#include "core/ui/FMain.h"
#include "core/ui/FoHilfe.h"
#include "core/ui/FoPdfAnsicht.h"
#include "core/ui/UFensterImBildschirm.h"
#include "core/ui/UFensterOrt.h"
#include "devices/ui/FoUSBKonfigError.h"
#include "race/ui/FrRennen2.h"
#include "race/ui/FrStartCenter2.h"
#include "race/ui/FrStartRennen.h"
#include "screens/ui/Fo2Monitor.h"
#include "screens/ui/FoDesigner.h"
#include "scripting/UfsFormen.h"
#include "scripting/ui/UScriptAnzeigeFenster.h"
#include "statistics/UStatistikModul.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <xcb/xcb.h>

namespace {

// One kind of window: how the program opens it (shown; the window), when it is gone after the
// user closed it, and the name its place is stored under (none for script forms: the script's
// form keeps it).
struct TFensterArt
{
    const char* Name;
    QString PlatzName;
    std::function<QWidget*()> Oeffne;
    std::function<bool()> Weg;
    QPoint Versatz = {}; // from the common first place (a script form at 0, 0 is centred)
    // A window that sizes itself while it is shown: makes it do so after the user's drag and
    // returns the frame corner it then has.
    std::function<QPoint(QWidget*)> Waechst = {};
    // Hidden by the program without being closed, it may be shown again as it is.
    bool Verbergbar = false;
};

class FensterPlatzOpenbox : public RennScreenTest
{
protected:
    void SetUp() override
    {
        LW_NUR_UNTER_OPENBOX();
        Starte();
    }
    // Every set-up that did not skip passes here, the two-monitor one too.
    void Starte()
    {
        m_Aufgebaut = true;
        RennScreenTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(ProgrammdatenFuerRennen(Ordner));
        Bahn();
        TestRennen(2);
        ASSERT_NO_FATAL_FAILURE(GrosserRennbildschirm());
        GlobalData->Session.sessionScreenAuswahlR.ScreenName[1] = QStringLiteral("Test");
        GlobalData->Session.sessionScreenAuswahlT.ScreenName[1] = QStringLiteral("Test");
        if (!MonitorFenster) {
            MonitorFenster = new QList<QPointer<QWidget>>;
            m_EigeneMonitorListe = true;
        }
        TFormMonitor::SetzeSocketPraefix(
            QStringLiteral("Lapwerk-Platz%1-").arg(QCoreApplication::applicationPid()));
    }
    void TearDown() override
    {
        // Without openbox the set-up skipped before it made anything there is to tear down.
        if (!m_Aufgebaut)
            return;
        m_Formen.reset();
        m_Dialog.reset();
        m_Designer.reset();
        m_Hilfe.reset();
        m_Dokumente.reset();
        if (MonitorFenster) {
            SchliesseMonitorFenster();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        if (m_EigeneMonitorListe) {
            delete MonitorFenster;
            MonitorFenster = nullptr;
        }
        delete Fenster.data();
        m_Haupt.reset();
        Bahnliste = GlobalData ? GlobalData->Rennbahn.DevList : Bahnliste;
        FreigebeDBCache();
        FreigebeStatistikHelper();
        FreigebeXMLWriter();
        FreigebeLogFileHelper();
        RennScreenTest::TearDown();
    }

    // The race screen "Gross": "Test" designed at 1600 x 1100, larger than every screen here.
    void GrosserRennbildschirm()
    {
        const QString wurzel = Ordner.DatenPfad() + QStringLiteral("RennBildschirm/");
        QFile test(wurzel + QStringLiteral("Test/Rennen.xml"));
        ASSERT_TRUE(test.open(QIODevice::ReadOnly));
        QByteArray xml = test.readAll();
        ASSERT_TRUE(xml.contains("xmax=\"640\" ymax=\"400\""));
        xml.replace("xmax=\"640\" ymax=\"400\"", "xmax=\"1600\" ymax=\"1100\"");
        ASSERT_TRUE(QDir().mkpath(wurzel + QStringLiteral("Gross")));
        QFile gross(wurzel + QStringLiteral("Gross/Rennen.xml"));
        ASSERT_TRUE(gross.open(QIODevice::WriteOnly));
        ASSERT_EQ(gross.write(xml), xml.size());
        ASSERT_TRUE(QFile::copy(wurzel + QStringLiteral("Test/Startampel.xml"),
                                wurzel + QStringLiteral("Gross/Startampel.xml")));
    }

    static void Speichere(const QString& name, const QRect& platz)
    {
        ASSERT_TRUE(SpeichereFensterPlatz(name, platz));
    }

    // The kinds of window, each opened as the program opens it.
    std::vector<TFensterArt> Arten()
    {
        return {
            {"dialog of the base form (shown again)", QStringLiteral("FormPlatzTest"),
             [this]() -> QWidget* {
                 if (!m_Dialog) {
                     m_Dialog = std::make_unique<TFrmBase>();
                     m_Dialog->setObjectName(QStringLiteral("FormPlatzTest"));
                 }
                 m_Dialog->show();
                 return m_Dialog.get();
             },
             [this] { return !m_Dialog->isVisible(); },
             {},
             {},
             true},
            {"screens designer", QStringLiteral("FormDesigner"),
             [this]() -> QWidget* {
                 m_Designer = std::make_unique<TFormDesigner>();
                 m_Designer->show();
                 return m_Designer.get();
             },
             [this] { return !m_Designer->isVisible(); }},
            {"help window (shown again)", QStringLiteral("FormPdfAnsicht"),
             [this]() -> QWidget* {
                 if (!m_Hilfe)
                     m_Hilfe = std::make_unique<TFormPdfAnsicht>();
                 m_Hilfe->show();
                 return m_Hilfe.get();
             },
             [this] { return !m_Hilfe->isVisible(); },
             {},
             {},
             true},
            {"documents window (F1)", QStringLiteral("FormHilfe"),
             [this]() -> QWidget* {
                 // A new one for every showing, as F1 makes it.
                 m_Dokumente = std::make_unique<TFormHilfe>(TFormHilfe::ModusDokumente);
                 m_Dokumente->show();
                 return m_Dokumente.get();
             },
             [this] { return !m_Dokumente->isVisible(); }},
            {"script form (shown again)", QString(),
             [this]() -> QWidget* {
                 if (!m_Formen) {
                     m_Formen = std::make_unique<TScriptAnzeigeFenster>();
                     m_Form = std::make_shared<TfsControl>(TfsControlArt::Form);
                     m_Form->Width = 300;
                     m_Form->Height = 200;
                     m_Form->Caption = QStringLiteral("Skript");
                 }
                 if (m_Form->Left == 0 && m_Form->Top == 0) {
                     m_Form->Left = m_Start.left() + 1;
                     m_Form->Top = m_Start.top() + 1;
                 }
                 m_FormNummer = m_Formen->ZeigeForm(m_Form, false, {});
                 return m_Formen->Fenster(m_FormNummer);
             },
             [this] { return !m_Formen->Fenster(m_FormNummer)->isVisible(); }, QPoint(1, 1)},
            {"extra-monitor window", QStringLiteral("FormMonitor1"),
             [this]() -> QWidget* {
                 GlobalData->Session.AllgemeineEinstellungen.seAnzahlMonitore = 1;
                 OeffneMonitorFenster();
                 m_Monitor = MonitorFenster->isEmpty() ? nullptr : MonitorFenster->first().data();
                 return m_Monitor;
             },
             [this] { return m_Monitor.isNull(); }},
            {"race window", QStringLiteral("FormRennScreen"),
             [this]() -> QWidget* {
                 GlobalData->Session.AllgemeineEinstellungen.seAnzahlMonitore = 0;
                 Fenster = new TFormRennScreen(nullptr, &Dienste);
                 if (!Fenster->InitRennScreen(true))
                     return nullptr;
                 Fenster->show();
                 return Fenster.data();
             },
             [this] { return Fenster.isNull(); }},
            {"growing race window (a design larger than the screen)",
             QStringLiteral("FormRennScreen"),
             [this]() -> QWidget* {
                 GlobalData->Session.AllgemeineEinstellungen.seAnzahlMonitore = 0;
                 GlobalData->Session.sessionScreenAuswahlR.ScreenName[0] = QStringLiteral("Gross");
                 Fenster = new TFormRennScreen(nullptr, &Dienste);
                 if (!Fenster->InitRennScreen(true))
                     return nullptr;
                 Fenster->show();
                 return Fenster.data();
             },
             [this] { return Fenster.isNull(); },
             {},
             [this](QWidget* fenster) { return WaechstInsFeld(fenster); }},
            {"main window", QStringLiteral("FormMain"),
             [this]() -> QWidget* {
                 m_Haupt = std::make_unique<TFormMain>();
                 m_Haupt->show();
                 return m_Haupt.get();
             },
             [this] { return !m_Haupt->isVisible(); }},
        };
    }

    // The race window shown with the training's design switches to the race's, larger than
    // any screen (as at a race's start): it grows from where it is to the free area of the
    // monitor it is on and no further, its title bar on that monitor. The frame corner it
    // then has.
    QPoint WaechstInsFeld(QWidget* fenster)
    {
        const TXFensterMasse vorher = XFensterMasse(fenster->winId());
        const QRect feld =
            QGuiApplication::screenAt(QPoint(vorher.RahmenX, vorher.RahmenY) + QPoint(1, 1))
                ->availableGeometry();
        Fenster->LadeRennBildschirm(2, true);
        TXFensterMasse x;
        const bool gewachsen = WarteBis([&] {
            x = XFensterMasse(fenster->winId());
            return x.Breite > vorher.Breite && x.Hoehe > vorher.Hoehe &&
                   fenster->size() == QSize(x.Breite, x.Hoehe);
        });
        EXPECT_TRUE(gewachsen) << "still " << x.Breite << "x" << x.Hoehe;
        const QRect rahmen(x.RahmenX, x.RahmenY, x.RahmenBreite, x.RahmenHoehe);
        EXPECT_TRUE(feld.contains(rahmen))
            << "frame " << rahmen.x() << "," << rahmen.y() << " " << rahmen.width() << "x"
            << rahmen.height() << " on the free area " << feld.x() << "," << feld.y() << " "
            << feld.width() << "x" << feld.height();
        EXPECT_EQ(rahmen.width(), feld.width()) << "as wide as the monitor lets it grow";
        EXPECT_GT(x.ClientY, x.RahmenY) << "the title bar above the client, on screen";
        return rahmen.topLeft();
    }

    // Waits until the window manager has framed the window and Qt has heard of it; the frame's
    // corner and the client's as the X server has them.
    static std::pair<QPoint, QPoint> Gerahmt(QWidget* fenster)
    {
        QPoint rahmen, client;
        const bool da = WarteBis([&] {
            if (!fenster->isVisible() || !VomFenstermanagerVerwaltet(fenster->winId()))
                return false;
            const TXFensterMasse x = XFensterMasse(fenster->winId());
            rahmen = QPoint(x.RahmenX, x.RahmenY);
            client = QPoint(x.ClientX, x.ClientY);
            return x.RahmenBreite > x.Breite && fenster->geometry().topLeft() == client;
        });
        EXPECT_TRUE(da) << "never framed";
        return {rahmen, client};
    }

    // Opens, drags and closes each kind of window ten times: each opening finds the frame where
    // the last one left it, the title bar on the screen. The first opening finds start (its
    // size is the stored client size of the kinds that store one); the user then drags the
    // frame to the next corner of ecken.
    void OeffneUndSchliesseZehnMal(const QRect& start, const std::function<QPoint(int)>& ecke,
                                   const QString& fotoPraefix)
    {
        m_Start = start;
        for (const TFensterArt& art : Arten()) {
            SCOPED_TRACE(art.Name);
            if (!art.PlatzName.isEmpty())
                Speichere(art.PlatzName, start);
            QPoint erwartet = start.topLeft() + art.Versatz;
            for (int mal = 1; mal <= 10; ++mal) {
                SCOPED_TRACE(mal);
                QWidget* fenster = art.Oeffne();
                ASSERT_NE(fenster, nullptr) << MeldungsTexte().toStdString();
                const auto [rahmen, client] = Gerahmt(fenster);
                EXPECT_EQ(rahmen, erwartet) << "opened where it was closed";
                const QRect monitor =
                    QGuiApplication::screenAt(rahmen + QPoint(1, 1))
                        ? QGuiApplication::screenAt(rahmen + QPoint(1, 1))->geometry()
                        : QRect();
                EXPECT_TRUE(monitor.contains(rahmen)) << "the frame's corner on a monitor";
                EXPECT_GT(client.y(), rahmen.y()) << "the title bar above the client, on screen";
                if (mal == 1)
                    BildschirmFoto(
                        fotoPraefix +
                        QString::fromLatin1(art.Name).section(' ', 0, 1).replace(' ', '-') +
                        QStringLiteral(".png"));
                erwartet = ecke(mal);
                ASSERT_TRUE(VerschiebeWieDerBenutzer(fenster, erwartet))
                    << "not dragged to " << erwartet.x() << "," << erwartet.y();
                if (art.Waechst) {
                    erwartet = art.Waechst(fenster);
                    if (mal == 1)
                        BildschirmFoto(fotoPraefix + QStringLiteral("growing-race-grown.png"));
                }
                ASSERT_TRUE(SchliesseWieDerBenutzer(fenster, art.Weg));
                if (!art.PlatzName.isEmpty()) {
                    EXPECT_EQ(RegLeseString(RegKeyEinstellungen, art.PlatzName + 'L'),
                              QString::number(erwartet.x()));
                    EXPECT_EQ(RegLeseString(RegKeyEinstellungen, art.PlatzName + 'T'),
                              QString::number(erwartet.y()));
                }
            }
        }
    }

    std::unique_ptr<TFormMain> m_Haupt;
    std::unique_ptr<TFrmBase> m_Dialog;
    std::unique_ptr<TFormDesigner> m_Designer;
    std::unique_ptr<TFormPdfAnsicht> m_Hilfe;
    std::unique_ptr<TFormHilfe> m_Dokumente;
    std::unique_ptr<TScriptAnzeigeFenster> m_Formen;
    std::shared_ptr<TfsControl> m_Form;
    int m_FormNummer = 0;
    QPointer<QWidget> m_Monitor;
    QRect m_Start;
    bool m_EigeneMonitorListe = false;
    bool m_Aufgebaut = false;
};

} // namespace

// Stored at the screen's top-left corner (a top of 0: the title bar must stay on the screen),
// then dragged a little further each time.
TEST_F(FensterPlatzOpenbox, EveryWindowOpensWhereItWasClosedTenTimesOver)
{
    OeffneUndSchliesseZehnMal(
        QRect(0, 0, 600, 400), [](int mal) { return QPoint(11 * mal, 7 * mal); },
        QStringLiteral("platz-"));
}

namespace {

// What the program does while the window manager is held in taking the window in.
enum class THaltAktion {
    Nichts,      // nothing: the window manager goes on and shows it
    Schliessen,  // closed (the main window: the program quits)
    Verschieben, // the program places it elsewhere
    Maximieren,  // the main window maximised, then the program quits
};

const char* HaltAktionName(THaltAktion a)
{
    switch (a) {
    case THaltAktion::Nichts:
        return "nothing";
    case THaltAktion::Schliessen:
        return "closed";
    case THaltAktion::Verschieben:
        return "placed elsewhere by the program";
    case THaltAktion::Maximieren:
        return "maximised and quit";
    }
    return "?";
}

// The frame's margins around the client as the X server has them.
QMargins RahmenRand(const TXFensterMasse& x)
{
    return QMargins(x.ClientX - x.RahmenX, x.ClientY - x.RahmenY,
                    x.RahmenX + x.RahmenBreite - (x.ClientX + x.Breite),
                    x.RahmenY + x.RahmenHoehe - (x.ClientY + x.Hoehe));
}

} // namespace

// Each kind of window that keeps its place, opened again and again with the window manager
// held at a generated step of taking it in (the map request not yet handled, the window in its
// unplaced frame, marked normal, the frame moved, the frame mapped; a few round trips later or
// not), never inside the window manager's own server grab. While it is held, the program does
// what a user may make it do at that moment: nothing, close the window (quit, for the main
// window), place it elsewhere, maximise the main window and quit. Between the openings the user
// drags the window, and the program closes it or only hides it (a dialog shown again as it is);
// now and then the place stored lies partly off the screen (the frame past the bottom or right
// edge). The rule: every opening shows the frame where the user left it (or the program put
// it), moved onto the screen as far as it reached beyond it; the title bar on the screen,
// never at the unplaced frame's corner, never a title bar's height off; every close stores the
// place it was seen at. LW_FENSTER_HALT_SEED repeats a run ("zufall" draws a new seed),
// LW_FENSTER_HALT_RUNDEN sets the openings of each kind.
TEST_F(FensterPlatzOpenbox, EveryWindowReopensWhereItWasLeftWhereverTheWindowManagerIsHeld)
{
    const std::uint64_t seed = ZufallsSeed("LW_FENSTER_HALT_SEED");
    const int runden = ZufallsFaelle("LW_FENSTER_HALT_RUNDEN", 4);
    std::mt19937_64 rng(seed);
    const auto zufall = [&rng](int von, int bis) {
        return std::uniform_int_distribution<int>(von, bis)(rng);
    };
    const QRect feld = QGuiApplication::primaryScreen()->availableGeometry();
    std::map<std::string, int> gehalten; // the steps the window manager was held after
    int imGriff = 0;
    // Every framed window fitted to the screen as the program does.
    InstalliereFensterImBildschirm();
    struct TEntferneAmEnde
    {
        ~TEntferneAmEnde() { EntferneFensterImBildschirm(); }
    } entferne;

    for (const TFensterArt& art : Arten()) {
        // The race window of a design larger than the screen fills the screen's width: no
        // place to drag it to but the screen's corner. It is taken in as the other race window.
        if (art.Waechst)
            continue;
        SCOPED_TRACE(art.Name);
        const bool hauptfenster = art.PlatzName == QLatin1String("FormMain");
        RegSchreibeString(RegKeyEinstellungen, QStringLiteral("FormMainMaximiert"),
                          QStringLiteral("0"));
        m_Start = QRect(feld.topLeft() + QPoint(40, 30), QSize(500, 350));
        if (!art.PlatzName.isEmpty())
            Speichere(art.PlatzName, m_Start);
        // The first opening, with the window manager running: the frame's margins and the
        // window's size for the places generated.
        QWidget* fenster = art.Oeffne();
        ASSERT_NE(fenster, nullptr) << MeldungsTexte().toStdString();
        TXFensterMasse x = WarteBisPlatziert(fenster);
        // The frame's margins and the window's size as it was last shown: a window may size
        // itself once shown (an extra-monitor window to its race screen).
        QMargins rand = RahmenRand(x);
        QSize groesse(x.Breite, x.Hoehe);
        QSize rahmen(x.RahmenBreite, x.RahmenHoehe);
        const QSize minimum = fenster->minimumSize();
        ASSERT_GT(rand.top(), rand.bottom()) << "a title bar";

        // A frame corner where the whole frame is on the screen, away from its corner, and
        // away from the right and bottom edges by more than a frame (a window that fits itself
        // to the screen may guess its frame larger than it is).
        const auto irgendwo = [&] {
            return QPoint(
                feld.left() + zufall(5, std::max(5, feld.width() - rahmen.width() - 30)),
                feld.top() + zufall(5, std::max(5, feld.height() - rahmen.height() - 30)));
        };
        // Where a frame given that corner is seen: moved onto the screen as far as it reached
        // beyond it.
        const auto gesehen = [&](const QPoint& ecke) {
            const QPoint versatz(rand.left(), rand.top());
            return PasseInsFeld(QRect(ecke + versatz, groesse), rand, minimum, feld).topLeft() -
                   versatz;
        };
        const auto text = [](const QPoint& p) {
            return std::to_string(p.x()) + "," + std::to_string(p.y());
        };
        // Where the window was last given or seen.
        QPoint erwartet = m_Start.topLeft() + art.Versatz;
        // The frame corner the window's last close stored.
        const auto gespeichert = [&] {
            if (art.PlatzName.isEmpty())
                return QPoint(m_Form->Left, m_Form->Top);
            return QPoint(RegLeseString(RegKeyEinstellungen, art.PlatzName + 'L').toInt(),
                          RegLeseString(RegKeyEinstellungen, art.PlatzName + 'T').toInt());
        };
        // Shown by the window manager, and where: at erwartet as far as the frame fits the
        // screen, the title bar on the screen. A window opened maximised and then restored goes
        // to the normal place it was given at its opening: fitted onto the screen when the fit
        // came before the maximised state, else as it was stored.
        const auto pruefeGezeigt = [&](const char* wann, bool wiederhergestellt = false) {
            SCOPED_TRACE(wann);
            x = WarteBisPlatziert(fenster);
            rand = RahmenRand(x);
            groesse = QSize(x.Breite, x.Hoehe);
            rahmen = QSize(x.RahmenBreite, x.RahmenHoehe);
            const QPoint ecke(x.RahmenX, x.RahmenY);
            EXPECT_TRUE(ecke == gesehen(erwartet) || (wiederhergestellt && ecke == erwartet))
                << text(ecke) << " for " << text(gesehen(erwartet)) << ", the client at " << x.ClientX << "," << x.ClientY << " " << x.Breite << "x"
                << x.Hoehe << ", given " << text(erwartet);
            erwartet = QPoint(x.RahmenX, x.RahmenY);
            EXPECT_GE(x.RahmenY, feld.top()) << "the title bar on the screen";
            EXPECT_TRUE(wiederhergestellt ||
                        feld.contains(QRect(x.RahmenX, x.RahmenY, x.RahmenBreite, x.RahmenHoehe)))
                << "the frame " << x.RahmenX << "," << x.RahmenY << " " << x.RahmenBreite << "x"
                << x.RahmenHoehe << " on the screen";
            EXPECT_EQ(x.ClientY - x.RahmenY, rand.top()) << "the client below the title bar";
        };

        pruefeGezeigt("the first opening");
        bool offen = true;
        for (int runde = 1; runde <= runden; ++runde) {
            // The user drags the shown window; the program closes it or only hides it.
            erwartet = irgendwo();
            ASSERT_TRUE(VerschiebeWieDerBenutzer(fenster, erwartet));
            const bool verbergen = art.Verbergbar && zufall(0, 2) == 0;
            bool neben = !art.PlatzName.isEmpty() && !verbergen && zufall(0, 3) == 0;
            const auto schritt = TAufnahmeSchritt(zufall(0, int(TAufnahmeSchritt::Gezeigt)));
            const int nachlauf = zufall(0, 1) ? 0 : zufall(1, 6);
            std::vector<THaltAktion> aktionen{THaltAktion::Nichts, THaltAktion::Schliessen,
                                              THaltAktion::Verschieben};
            if (hauptfenster)
                aktionen.push_back(THaltAktion::Maximieren);
            THaltAktion aktion = aktionen[std::size_t(zufall(0, int(aktionen.size()) - 1))];
            // Left out: a window the program places (or fits onto the screen) while the window
            // manager has not yet handled its map request, or has just moved it into its new
            // frame. The program's requests reach openbox in order (the map request; then the
            // new WM_NORMAL_HINTS and the configure request for the new corner), but openbox
            // takes the window in at the place it had when it was mapped and does not act on
            // a configure request that reached it before that: the window manager's own
            // order, not the program's.
            const bool ungehoert =
                schritt == TAufnahmeSchritt::Gefragt || schritt == TAufnahmeSchritt::Umgehaengt;
            if (aktion == THaltAktion::Verschieben && ungehoert)
                aktion = THaltAktion::Nichts;
            if (ungehoert && aktion != THaltAktion::Schliessen &&
                aktion != THaltAktion::Maximieren)
                neben = false;
            SCOPED_TRACE(testing::Message()
                         << "LW_FENSTER_HALT_SEED=" << seed << ", opening " << runde << ": "
                         << (verbergen ? "hidden and shown again" : "closed and opened again")
                         << (neben ? " from a place partly off the screen" : "")
                         << ", held after '" << AufnahmeSchrittName(schritt) << "' and "
                         << nachlauf << " round trips, " << HaltAktionName(aktion));
            if (verbergen) {
                fenster->hide();
            } else {
                ASSERT_TRUE(SchliesseWieDerBenutzer(fenster, art.Weg));
                offen = false;
                EXPECT_EQ(text(gespeichert()), text(erwartet)) << "stored where the user left it";
                if (neben) {
                    // The frame past the bottom or right edge by a part of its margins; the
                    // client area itself on the screen.
                    QPoint ecke = erwartet;
                    if (zufall(0, 1))
                        ecke.setY(feld.bottom() + 1 - groesse.height() -
                                  zufall(0, rand.top() + rand.bottom() - 1));
                    else
                        ecke.setX(feld.right() + 1 - groesse.width() -
                                  zufall(0, rand.left() + rand.right() - 1));
                    RegSchreibeString(RegKeyEinstellungen, art.PlatzName + 'L',
                                      QString::number(ecke.x()));
                    RegSchreibeString(RegKeyEinstellungen, art.PlatzName + 'T',
                                      QString::number(ecke.y()));
                    erwartet = ecke;
                }
            }

            bool geschlossen = false;
            bool maximiert = false;
            {
                std::optional<TFenstermanagerAngehalten> halt(std::in_place);
                ASSERT_TRUE(halt->Angehalten());
                fenster = art.Oeffne(); // its map request waits for the window manager
                ASSERT_NE(fenster, nullptr) << MeldungsTexte().toStdString();
                offen = true;
                QApplication::sync();
                TAufnahmeBeobachter beobachter(fenster->winId());
                ASSERT_TRUE(beobachter.Bereit());
                if (schritt != TAufnahmeSchritt::Gefragt) {
                    imGriff += halt->ImGriffGetroffen();
                    halt.reset();
                    ASSERT_TRUE(beobachter.WarteAuf(schritt)) << "seen: " << beobachter.Stand();
                    for (int i = 0; i < nachlauf; ++i)
                        beobachter.Rundreise();
                    halt.emplace();
                    ASSERT_TRUE(halt->Angehalten());
                }
                imGriff += halt->ImGriffGetroffen();
                beobachter.Rundreise();
                ++gehalten[beobachter.Stand()];
                SCOPED_TRACE("held after: " + beobachter.Stand());
                // The window thread hears all the X server has told it so far.
                QApplication::sync();
                QCoreApplication::processEvents();
                switch (aktion) {
                case THaltAktion::Nichts:
                    break;
                case THaltAktion::Verschieben:
                    erwartet = irgendwo();
                    PlatziereFenster(fenster, QRect(erwartet, fenster->size()));
                    break;
                case THaltAktion::Maximieren:
                    fenster->setWindowState(fenster->windowState() | Qt::WindowMaximized);
                    QApplication::sync();
                    QCoreApplication::processEvents();
                    maximiert = true;
                    [[fallthrough]];
                case THaltAktion::Schliessen:
                    fenster->close();
                    ASSERT_TRUE(WarteBis(art.Weg));
                    geschlossen = true;
                    offen = false;
                    break;
                }
            }
            if (geschlossen) {
                EXPECT_EQ(text(gesehen(gespeichert())), text(gesehen(erwartet)))
                    << "stored " << text(gespeichert()) << ", given " << text(erwartet)
                    << ", not the place of a frame not yet placed";
                if (hauptfenster) {
                    EXPECT_EQ(RegLeseString(RegKeyEinstellungen,
                                            QStringLiteral("FormMainMaximiert")),
                              maximiert ? QStringLiteral("1") : QStringLiteral("0"));
                }
                fenster = art.Oeffne();
                ASSERT_NE(fenster, nullptr) << MeldungsTexte().toStdString();
                offen = true;
                if (maximiert) {
                    ASSERT_TRUE(
                        WarteBis([&] { return XFensterZustand(fenster->winId()).Maximiert; }))
                        << "opens maximised as it was left";
                    ASSERT_TRUE(MaximiereWieDerBenutzer(fenster, false));
                }
            }
            pruefeGezeigt(geschlossen ? "opened again" : "shown after the hold", maximiert);
            if (runde <= 2)
                BildschirmFoto(QStringLiteral("gehalten-%1-%2.png")
                                   .arg(QString::fromLatin1(art.Name).section(' ', 0, 1).replace(
                                       ' ', '-'))
                                   .arg(runde));
        }
        if (offen) {
            ASSERT_TRUE(SchliesseWieDerBenutzer(fenster, art.Weg));
            EXPECT_EQ(text(gespeichert()), text(erwartet)) << "stored where it was last seen";
        }
    }
    std::cout << "[ held     ]";
    for (const auto& [stand, anzahl] : gehalten)
        std::cout << " {" << stand << "}: " << anzahl << ";";
    std::cout << " met inside its grab " << imGriff << " times" << std::endl;
}

namespace {

// The main window maximised on the start centre with a race set up: the analogue track, the
// race screen "Test", Anna and Bernd on the first two rows.
class RennStartOpenbox : public FensterPlatzOpenbox
{
protected:
    TFrameRennen2& Seite() const { return *m_Haupt->StartCenter()->FrameRennen2; }

    // The program's main window opened as the program opens it, framed, the race set up on the
    // Start Center. Call through ASSERT_NO_FATAL_FAILURE.
    void OeffneHauptfenster()
    {
        m_Haupt = std::make_unique<TFormMain>();
        ASSERT_FALSE(m_Haupt->ErzeugungAbgebrochen()) << MeldungsTexte().toStdString();
        m_Haupt->StartCenter()->RennScreenDienste = &Dienste;
        m_Haupt->show();
        ASSERT_TRUE(WarteBis([this] { return VomFenstermanagerVerwaltet(m_Haupt->winId()); }));
        QTest::mouseClick(m_Haupt->btnStartCenter, Qt::LeftButton);
        ASSERT_NO_FATAL_FAILURE(WaehleTestRennen(Seite(), TestRennbahnDaten::Analogbahn));
    }

    void ZeigeMaximiert()
    {
        // Maximised by itself when it was maximised at the last quit.
        ASSERT_NO_FATAL_FAILURE(OeffneHauptfenster());
        if (!(m_Haupt->windowState() & Qt::WindowMaximized))
            m_Haupt->showMaximized();
        ASSERT_TRUE(IstMaximiert());
    }

    // Waits until the main window is maximised: its frame over its monitor's free area and its
    // client, as the X server has it, at Qt's size.
    bool IstMaximiert() const
    {
        return WarteBis([&] {
            const QRect frei = m_Haupt->screen()->availableGeometry();
            const TXFensterMasse x = XFensterMasse(m_Haupt->winId());
            return m_Haupt->windowState() == Qt::WindowMaximized &&
                   x.RahmenBreite >= frei.width() && x.RahmenHoehe >= frei.height() &&
                   x.Breite == m_Haupt->width() && x.Hoehe == m_Haupt->height();
        });
    }
};

} // namespace

// Maximised, the main window stays maximised whatever ends a race start: no timing device
// ready (the configuration error and its dialog closed by "Schließen"), no track chosen, and
// the race window closed by the user before the race.
TEST_F(RennStartOpenbox, MaximisedMainWindowStaysMaximisedWhateverEndsTheStart)
{
    ASSERT_NO_FATAL_FAILURE(ZeigeMaximiert());
    InstalliereKonfigFehlerDialog();
    const struct
    {
        const char* Name;
        std::function<void()> Vorher;
        int KonfigDialoge;
        bool RennfensterOffen;
    } faelle[] = {
        {"no timing device ready", [] {}, 1, false},
        {"no track chosen", [this] { Seite().FrameStartRennen->cbRennbahn->setCurrentIndex(-1); },
         0, false},
        {"race window closed before the race", [this] { Emu->NeueBox(dtSensorModul); }, 0, true},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.Name);
        fall.Vorher();
        int dialoge = 0;
        TModalAntwort schliessen([&](QWidget* w) {
            auto* dialog = qobject_cast<TFrmBase*>(w);
            if (!dialog ||
                dialog->windowTitle() != QStringLiteral("Konfigurationsfehler aufgetreten"))
                return false;
            ++dialoge;
            dialog->btnSave->click(); // "Schließen"
            return true;
        });
        QTest::mouseClick(Seite().FrameStartRennen->btnStart, Qt::LeftButton);
        Fenster = m_Haupt->StartCenter()->RennScreen();
        EXPECT_EQ(!Fenster.isNull(), fall.RennfensterOffen) << MeldungsTexte().toStdString();
        if (Fenster) {
            ASSERT_TRUE(
                SchliesseWieDerBenutzer(Fenster.data(), [this] { return Fenster.isNull(); }));
        }
        EXPECT_EQ(dialoge, fall.KonfigDialoge) << MeldungsTexte().toStdString();
        EXPECT_TRUE(m_Haupt->windowState() & Qt::WindowMaximized);
        EXPECT_TRUE(IstMaximiert()) << m_Haupt->width() << "x" << m_Haupt->height();
        Seite().FrameStartRennen->cbRennbahn->setCurrentText(TestRennbahnDaten::Analogbahn);
        LoescheAufgezeichneteMeldungen();
    }
    BildschirmFoto(QStringLiteral("hauptfenster-nach-fehlstart.png"));
    InstalliereKonfigFehlerDialog(false);
    m_Haupt->close();
}

namespace {

// The same on two monitors side by side, 1280 x 800 each, the left one primary.
class FensterPlatzZweiMonitore : public RennStartOpenbox
{
protected:
    void SetUp() override
    {
        LW_NUR_MIT_ZWEI_MONITOREN();
        Starte();
    }

    static QRect Rechts()
    {
        return QRect(TXvfbOpenbox::MonitorBreite, 0, TXvfbOpenbox::MonitorBreite,
                     TXvfbOpenbox::MonitorHoehe);
    }
    static QRect Links() { return Rechts().translated(-TXvfbOpenbox::MonitorBreite, 0); }

    // The main window's place as the quit stored it (frame corner, client size).
    static QRect GespeicherterPlatz()
    {
        const auto wert = [](const char* name) {
            return RegLeseString(RegKeyEinstellungen, QLatin1String(name)).toInt();
        };
        return QRect(wert("FormMainL"), wert("FormMainT"), wert("FormMainW"), wert("FormMainH"));
    }
};

} // namespace

TEST_F(FensterPlatzZweiMonitore, QtSeesTwoMonitorsTheLeftOnePrimary)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    EXPECT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1280, 800));
    EXPECT_EQ(AktuelleMonitore().Desktop(), QRect(0, 0, 2560, 800));
}

// Nothing stored: the main window, a dialog and the race window open centred on the primary
// monitor, the window of extra monitor 1 at the second monitor's corner.
TEST_F(FensterPlatzZweiMonitore, FirstOpeningsTakeTheirMonitors)
{
    const QRect links = QGuiApplication::primaryScreen()->geometry();
    m_Haupt = std::make_unique<TFormMain>();
    m_Haupt->show();
    TFrmBase dialog(m_Haupt.get());
    dialog.setObjectName(QStringLiteral("FormOhnePlatz"));
    dialog.show();
    GlobalData->Session.AllgemeineEinstellungen.seAnzahlMonitore = 1;
    Fenster = new TFormRennScreen(nullptr, &Dienste);
    ASSERT_TRUE(Fenster->InitRennScreen(true)) << MeldungsTexte().toStdString();
    Fenster->show();
    OeffneMonitorFenster();
    ASSERT_EQ(MonitorFenster->size(), 1);
    QWidget* monitor = MonitorFenster->first().data();
    ASSERT_NE(monitor, nullptr);

    for (QWidget* fenster : {static_cast<QWidget*>(m_Haupt.get()), static_cast<QWidget*>(&dialog),
                             static_cast<QWidget*>(Fenster.data())}) {
        SCOPED_TRACE(fenster->objectName().toStdString());
        const QPoint rahmen = Gerahmt(fenster).first;
        EXPECT_TRUE(links.contains(QRect(rahmen, fenster->frameGeometry().size())))
            << rahmen.x() << "," << rahmen.y();
    }
    EXPECT_EQ(Gerahmt(monitor).first, Rechts().topLeft());
    BildschirmFoto(QStringLiteral("zwei-monitore-erste-anzeige.png"));
    SchliesseMonitorFenster();
    dialog.close();
}

namespace {

// The X server as a window manager leaves it for a moment while it takes a new window in: the
// window moved into a new frame that is not placed yet (1 x 1 at the desktop's corner, unmapped),
// its border taken away and WM_STATE normal, before the frame is moved to the window's place and
// mapped. On a loaded machine the program may run just then; here it is held in that state for
// as long as the object lives, on a connection of its own as the window manager's.
class THalbAufgenommen
{
public:
    explicit THalbAufgenommen(QWidget* fenster)
        : m_C(xcb_connect(qgetenv("DISPLAY").constData(), nullptr)),
          m_Fenster(xcb_window_t(fenster->winId()))
    {
        if (xcb_connection_has_error(m_C))
            return;
        const xcb_screen_t* bildschirm = xcb_setup_roots_iterator(xcb_get_setup(m_C)).data;
        m_Rahmen = xcb_generate_id(m_C);
        // Its frame redirects the window's own map and configure requests to this connection,
        // which leaves them unanswered, as the busy window manager does.
        const uint32_t umleiten = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
        xcb_create_window(m_C, XCB_COPY_FROM_PARENT, m_Rahmen, bildschirm->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                          &umleiten);
        xcb_reparent_window(m_C, m_Fenster, m_Rahmen, 0, 0);
        const uint32_t rand = 0;
        xcb_configure_window(m_C, m_Fenster, XCB_CONFIG_WINDOW_BORDER_WIDTH, &rand);
        const char name[] = "WM_STATE";
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(m_C, xcb_intern_atom(m_C, 0, sizeof name - 1, name), nullptr);
        if (atom) {
            const uint32_t zustand[] = {1, XCB_WINDOW_NONE}; // NormalState
            xcb_change_property(m_C, XCB_PROP_MODE_REPLACE, m_Fenster, atom->atom, atom->atom, 32,
                                2, zustand);
            free(atom);
        }
        // Done by the server before anything the program asks after this.
        free(xcb_get_input_focus_reply(m_C, xcb_get_input_focus(m_C), nullptr));
    }
    ~THalbAufgenommen() { xcb_disconnect(m_C); }
    THalbAufgenommen(const THalbAufgenommen&) = delete;
    THalbAufgenommen& operator=(const THalbAufgenommen&) = delete;

    bool Bereit() const { return !xcb_connection_has_error(m_C) && m_Rahmen != 0; }

private:
    xcb_connection_t* m_C;
    xcb_window_t m_Fenster;
    xcb_window_t m_Rahmen = 0;
};

} // namespace

// An extra-monitor window closed while the window manager is still taking it in (the race
// window opens the extra monitors' windows, and they may be closed and opened again at once):
// the corner kept is the one the window was given, and the next opening finds its monitor
// again instead of the frame's corner of that moment.
TEST_F(FensterPlatzZweiMonitore, ExtraMonitorWindowClosedWhileTakenInKeepsItsCorner)
{
    auto* monitor = new TFormMonitor;
    ASSERT_TRUE(monitor->Starte(1, false)) << MeldungsTexte().toStdString();
    {
        THalbAufgenommen halb(monitor);
        ASSERT_TRUE(halb.Bereit());
        // Shown by the program; the window manager has not mapped it yet.
        monitor->show();
        QApplication::sync();
        QCoreApplication::processEvents();
        EXPECT_FALSE(FensterNormalGezeigt(monitor)) << "not shown by the window manager yet";
        EXPECT_EQ(FensterPlatz(monitor).topLeft(), Rechts().topLeft());
        monitor->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::sync();
    }
    EXPECT_EQ(RegLeseString(RegKeyEinstellungen, QStringLiteral("FormMonitor1L")),
              QString::number(Rechts().left()));
    EXPECT_EQ(RegLeseString(RegKeyEinstellungen, QStringLiteral("FormMonitor1T")),
              QString::number(Rechts().top()));

    GlobalData->Session.AllgemeineEinstellungen.seAnzahlMonitore = 1;
    OeffneMonitorFenster();
    ASSERT_EQ(MonitorFenster->size(), 1);
    QWidget* wieder = MonitorFenster->first().data();
    ASSERT_NE(wieder, nullptr);
    EXPECT_EQ(Gerahmt(wieder).first, Rechts().topLeft());
    SchliesseMonitorFenster();
}

// Stored on the second monitor, each kind of window opens there again and again.
TEST_F(FensterPlatzZweiMonitore, EveryWindowOpensOnTheMonitorWhereItWasClosed)
{
    OeffneUndSchliesseZehnMal(
        QRect(Rechts().left(), 0, 600, 400),
        [](int mal) { return QPoint(1280 + 11 * mal, 7 * mal); }, QStringLiteral("zwei-monitore-"));
}

// Opened maximised on the second monitor, races run with an extra-monitor window, the quit
// stores the normal place it had, to the pixel.
TEST_F(FensterPlatzZweiMonitore, MainWindowKeepsItsNormalPlaceOnAMonitorOverRaces)
{
    const QRect normal(Rechts().left() + 120, 100, 800, 600);
    ASSERT_TRUE(SpeichereFensterPlatz(QStringLiteral("FormMain"), normal));
    RegSchreibeString(RegKeyEinstellungen, QStringLiteral("FormMainMaximiert"),
                      QStringLiteral("1"));
    GlobalData->Session.AllgemeineEinstellungen.seAnzahlMonitore = 1;
    ASSERT_NO_FATAL_FAILURE(ZeigeMaximiert());
    EXPECT_EQ(m_Haupt->screen()->geometry(), Rechts()) << "maximised where its place is";
    Emu->NeueBox(dtSensorModul);
    for (int rennen = 1; rennen <= 3; ++rennen) {
        SCOPED_TRACE(rennen);
        QTest::mouseClick(Seite().FrameStartRennen->btnStart, Qt::LeftButton);
        Fenster = m_Haupt->StartCenter()->RennScreen();
        ASSERT_FALSE(Fenster.isNull()) << MeldungsTexte().toStdString();
        ASSERT_TRUE(
            WarteBis([this] { return bool(m_Haupt->windowState() & Qt::WindowMinimized); }));
        Gerahmt(Fenster.data());
        if (rennen == 1)
            BildschirmFoto(QStringLiteral("zwei-monitore-rennen.png"));
        ASSERT_TRUE(SchliesseWieDerBenutzer(Fenster.data(), [this] { return Fenster.isNull(); }));
        EXPECT_TRUE(IstMaximiert());
    }
    BildschirmFoto(QStringLiteral("zwei-monitore-nach-rennen.png"));
    m_Haupt->close();
    EXPECT_EQ(GespeicherterPlatz(), normal);
    EXPECT_EQ(RegLeseString(RegKeyEinstellungen, QStringLiteral("FormMainMaximiert")),
              QStringLiteral("1"));
}

namespace {

// What the user and the races do with the main window in the generated walk.
enum class TPlatzSchritt {
    Verschieben,      // dragged to a random place on either monitor (while shown normal)
    Maximieren,       // the title bar's maximise button
    Minimieren,       // the title bar's minimise button
    Wiederherstellen, // from the task bar, or the maximise button again
    Rennen,           // a race started and its window closed: minimised and brought back
    Neustart,         // the program quit and started again
};

const char* SchrittName(TPlatzSchritt s)
{
    switch (s) {
    case TPlatzSchritt::Verschieben:
        return "move";
    case TPlatzSchritt::Maximieren:
        return "maximise";
    case TPlatzSchritt::Minimieren:
        return "minimise";
    case TPlatzSchritt::Wiederherstellen:
        return "restore";
    case TPlatzSchritt::Rennen:
        return "race";
    case TPlatzSchritt::Neustart:
        return "quit and start again";
    }
    return "?";
}

} // namespace

// A seeded walk of random steps with the main window on two monitors: moves to random places
// on either monitor, maximise, minimise, restore, races (which minimise the window and bring it
// back), quit and start again. Every restart opens the window at its last normal place, to the
// pixel, in its last state (maximised or not), on the monitor that place is on; every restore
// brings it back to that place. LW_FENSTER_SEED repeats a walk ("zufall" draws a new seed),
// LW_FENSTER_SCHRITTE sets its length.
TEST_F(FensterPlatzZweiMonitore, MainWindowReopensAtItsLastNormalPlaceAndStateOverRandomSteps)
{
    uint32_t seed = 1;
    if (const char* s = std::getenv("LW_FENSTER_SEED"))
        seed = std::string_view(s) == "zufall" ? std::random_device{}()
                                               : uint32_t(std::strtoul(s, nullptr, 10));
    int schritte = 40;
    if (const char* n = std::getenv("LW_FENSTER_SCHRITTE"))
        schritte = std::max(1, std::atoi(n));
    std::cout << "[ seed     ] LW_FENSTER_SEED=" << seed << std::endl;
    std::mt19937 rng(seed);
    const auto zufall = [&rng](int von, int bis) {
        return std::uniform_int_distribution<int>(von, bis)(rng);
    };

    // The model: the normal place (frame corner, client size) and the state the user left.
    QRect normal(Links().left() + 200, 80, 800, 600);
    bool maximiert = false;
    bool minimiert = false;
    ASSERT_TRUE(SpeichereFensterPlatz(QStringLiteral("FormMain"), normal));
    RegSchreibeString(RegKeyEinstellungen, QStringLiteral("FormMainMaximiert"),
                      QStringLiteral("0"));
    GlobalData->Session.AllgemeineEinstellungen.seAnzahlMonitore = 1;
    Emu->NeueBox(dtSensorModul);
    ASSERT_NO_FATAL_FAILURE(OeffneHauptfenster());

    const auto monitorVon = [](const QRect& platz) {
        return Rechts().contains(platz.topLeft()) ? Rechts() : Links();
    };
    // The X server's frame corner of the main window.
    const auto rahmenEcke = [this] {
        const TXFensterMasse x = XFensterMasse(m_Haupt->winId());
        return QPoint(x.RahmenX, x.RahmenY);
    };
    // Shown normal at the model's place, as the X server and Qt have it.
    const auto istNormalDa = [&] {
        return WarteBis([&] {
            const TXFensterZustand z = XFensterZustand(m_Haupt->winId());
            const TXFensterMasse x = XFensterMasse(m_Haupt->winId());
            return !z.Minimiert && !z.Maximiert && m_Haupt->windowState() == Qt::WindowNoState &&
                   QPoint(x.RahmenX, x.RahmenY) == normal.topLeft() &&
                   QSize(x.Breite, x.Hoehe) == normal.size() &&
                   m_Haupt->geometry().topLeft() == QPoint(x.ClientX, x.ClientY);
        });
    };
    const auto istMinimiert = [this] {
        return WarteBis([this] {
            return XFensterZustand(m_Haupt->winId()).Minimiert &&
                   (m_Haupt->windowState() & Qt::WindowMinimized);
        });
    };
    // Where the window is now against the model.
    const auto pruefeZustand = [&](const char* wann) {
        SCOPED_TRACE(wann);
        if (minimiert) {
            EXPECT_TRUE(istMinimiert());
        } else if (maximiert) {
            EXPECT_TRUE(IstMaximiert())
                << m_Haupt->width() << "x" << m_Haupt->height() << ", maximised for the window "
                << "manager " << XFensterZustand(m_Haupt->winId()).Maximiert << ", in Qt "
                << int(m_Haupt->windowState());
            EXPECT_EQ(m_Haupt->screen()->geometry(), monitorVon(normal))
                << "maximised on the monitor of its normal place";
        } else {
            EXPECT_TRUE(istNormalDa())
                << "normal at " << normal.left() << "," << normal.top() << ", frame at "
                << rahmenEcke().x() << "," << rahmenEcke().y() << ", state "
                << int(m_Haupt->windowState());
        }
    };

    std::string weg;
    for (int schritt = 1; schritt <= schritte && !HasFailure(); ++schritt) {
        // The steps that make sense now; a restart now and then.
        std::vector<TPlatzSchritt> moeglich{TPlatzSchritt::Neustart};
        if (!minimiert && !maximiert)
            moeglich.insert(moeglich.end(), 3, TPlatzSchritt::Verschieben);
        if (!minimiert && !maximiert)
            moeglich.push_back(TPlatzSchritt::Maximieren);
        if (!minimiert)
            moeglich.insert(moeglich.end(), {TPlatzSchritt::Minimieren, TPlatzSchritt::Rennen});
        if (minimiert || maximiert)
            moeglich.push_back(TPlatzSchritt::Wiederherstellen);
        const TPlatzSchritt art = moeglich[std::size_t(zufall(0, int(moeglich.size()) - 1))];
        weg += std::string(weg.empty() ? "" : ", ") + SchrittName(art);
        SCOPED_TRACE(testing::Message()
                     << "LW_FENSTER_SEED=" << seed << " step " << schritt << ": " << weg);
        switch (art) {
        case TPlatzSchritt::Verschieben: {
            const TXFensterMasse x = XFensterMasse(m_Haupt->winId());
            const QRect monitor = zufall(0, 1) ? Rechts() : Links();
            const QPoint ecke(monitor.left() + zufall(0, monitor.width() - x.RahmenBreite),
                              monitor.top() + zufall(0, monitor.height() - x.RahmenHoehe));
            ASSERT_TRUE(VerschiebeWieDerBenutzer(m_Haupt.get(), ecke));
            normal.moveTopLeft(ecke);
            break;
        }
        case TPlatzSchritt::Maximieren:
            ASSERT_TRUE(MaximiereWieDerBenutzer(m_Haupt.get(), true));
            maximiert = true;
            break;
        case TPlatzSchritt::Minimieren:
            ASSERT_TRUE(MinimiereWieDerBenutzer(m_Haupt.get()));
            minimiert = true;
            break;
        case TPlatzSchritt::Wiederherstellen:
            if (minimiert) {
                ASSERT_TRUE(HoleZurueckWieDerBenutzer(m_Haupt.get()));
                minimiert = false;
            } else {
                ASSERT_TRUE(MaximiereWieDerBenutzer(m_Haupt.get(), false));
                maximiert = false;
            }
            break;
        case TPlatzSchritt::Rennen: {
            QTest::mouseClick(Seite().FrameStartRennen->btnStart, Qt::LeftButton);
            Fenster = m_Haupt->StartCenter()->RennScreen();
            ASSERT_FALSE(Fenster.isNull()) << MeldungsTexte().toStdString();
            ASSERT_TRUE(istMinimiert()) << "minimised for the race";
            Gerahmt(Fenster.data());
            ASSERT_TRUE(
                SchliesseWieDerBenutzer(Fenster.data(), [this] { return Fenster.isNull(); }));
            break;
        }
        case TPlatzSchritt::Neustart:
            ASSERT_TRUE(
                SchliesseWieDerBenutzer(m_Haupt.get(), [this] { return !m_Haupt->isVisible(); }));
            m_Haupt.reset();
            EXPECT_EQ(GespeicherterPlatz(), normal) << "the normal place stored at the quit";
            EXPECT_EQ(RegLeseString(RegKeyEinstellungen, QStringLiteral("FormMainMaximiert")),
                      maximiert ? QStringLiteral("1") : QStringLiteral("0"));
            ASSERT_NO_FATAL_FAILURE(OeffneHauptfenster());
            minimiert = false;
            break;
        }
        pruefeZustand(SchrittName(art));
    }
    if (!HasFailure())
        BildschirmFoto(QStringLiteral("zwei-monitore-zufallsweg.png"));
}
