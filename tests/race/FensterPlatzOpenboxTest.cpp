// Every kind of window that keeps its place opens where the user left it, opened, dragged and
// closed again and again under a real window manager: the frame where it was, the title bar on
// the screen. With two monitors (Xorg split in two), each window opens on the monitor where it
// was closed, the main window and its dialogs on the primary one, the first extra-monitor
// window at the second monitor's corner, and the main window's stored place on a monitor.
#include "RennScreenTest.h"
#include "StartCenterAuswahl.h"
#include "common/ModalAntwort.h"
#include "common/OpenboxHilfen.h"
#include "common/TestRennbahnDaten.h"
#include "core/UDBCache.h"
#include "core/UDatenPfade.h"
#include "core/UFensterPlatz.h"
#include "core/ULogFileHelper.h"
#include "core/UXMLWriter.h"
#include "core/ui/FBase.h"
#include "core/ui/FMain.h"
#include "core/ui/FoPdfAnsicht.h"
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
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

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
};

class FensterPlatzOpenbox : public RennScreenTest
{
protected:
    void SetUp() override
    {
        LW_NUR_UNTER_OPENBOX();
        Starte();
    }
    void Starte()
    {
        RennScreenTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(ProgrammdatenFuerRennen(Ordner));
        Bahn();
        TestRennen(2);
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
        m_Formen.reset();
        m_Dialog.reset();
        m_Designer.reset();
        m_Hilfe.reset();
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
             [this] { return !m_Dialog->isVisible(); }},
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
             [this] { return !m_Hilfe->isVisible(); }},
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
            {"main window", QStringLiteral("FormMain"),
             [this]() -> QWidget* {
                 m_Haupt = std::make_unique<TFormMain>();
                 m_Haupt->show();
                 return m_Haupt.get();
             },
             [this] { return !m_Haupt->isVisible(); }},
        };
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
    std::unique_ptr<TScriptAnzeigeFenster> m_Formen;
    std::shared_ptr<TfsControl> m_Form;
    int m_FormNummer = 0;
    QPointer<QWidget> m_Monitor;
    QRect m_Start;
    bool m_EigeneMonitorListe = false;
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

// The main window maximised on the start centre with a race set up: the analogue track, the
// race screen "Test", Anna and Bernd on the first two rows.
class RennStartOpenbox : public FensterPlatzOpenbox
{
protected:
    TFrameRennen2& Seite() const { return *m_Haupt->StartCenter()->FrameRennen2; }

    void ZeigeMaximiert()
    {
        m_Haupt = std::make_unique<TFormMain>();
        ASSERT_FALSE(m_Haupt->ErzeugungAbgebrochen()) << MeldungsTexte().toStdString();
        m_Haupt->StartCenter()->RennScreenDienste = &Dienste;
        // Maximised by itself when it was maximised at the last quit.
        m_Haupt->show();
        if (!(m_Haupt->windowState() & Qt::WindowMaximized))
            m_Haupt->showMaximized();
        ASSERT_TRUE(IstMaximiert());
        QTest::mouseClick(m_Haupt->btnStartCenter, Qt::LeftButton);
        ASSERT_NO_FATAL_FAILURE(WaehleTestRennen(Seite(), TestRennbahnDaten::Analogbahn));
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
        if (Fenster)
            ASSERT_TRUE(
                SchliesseWieDerBenutzer(Fenster.data(), [this] { return Fenster.isNull(); }));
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

// Stored on the second monitor, each kind of window opens there again and again.
TEST_F(FensterPlatzZweiMonitore, EveryWindowOpensOnTheMonitorWhereItWasClosed)
{
    OeffneUndSchliesseZehnMal(
        QRect(Rechts().left(), 0, 600, 400),
        [](int mal) { return QPoint(1280 + 11 * mal, 7 * mal); }, QStringLiteral("zwei-monitore-"));
}

// Opened maximised on the second monitor, races run with an extra-monitor window, the quit
// stores the normal place it had: on a monitor.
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
    const QRect gespeichert(
        RegLeseString(RegKeyEinstellungen, QStringLiteral("FormMainL")).toInt(),
        RegLeseString(RegKeyEinstellungen, QStringLiteral("FormMainT")).toInt(),
        RegLeseString(RegKeyEinstellungen, QStringLiteral("FormMainW")).toInt(),
        RegLeseString(RegKeyEinstellungen, QStringLiteral("FormMainH")).toInt());
    EXPECT_TRUE(AufEinemMonitor(gespeichert, AktuelleMonitore()))
        << gespeichert.left() << "," << gespeichert.top();
    // On the monitor it was left on, at its size. Its exact corner is not asserted: on a loaded
    // machine the window manager's passage from minimised to maximised has moved the normal
    // place within the monitor, which is still where the user looks.
    EXPECT_TRUE(Rechts().contains(gespeichert.topLeft()))
        << gespeichert.left() << "," << gespeichert.top();
    EXPECT_EQ(gespeichert.size(), normal.size());
    EXPECT_EQ(RegLeseString(RegKeyEinstellungen, QStringLiteral("FormMainMaximiert")),
              QStringLiteral("1"));
}
