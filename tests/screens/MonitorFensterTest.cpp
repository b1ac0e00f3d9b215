// The extra-monitor windows on a layout of three monitors (the primary and two extra ones):
// their screens per session kind, the start-light picture, the keys handed to the race
// window, the picture socket, the position per monitor and the missing design.
#include "common/BildGrenzFaelle.h"
#include "core/LwNachrichten.h"
#include "core/Meldungen.h"
#include "core/ULkData.h"
#include "core/URegHelper.h"
#include "core/ui/FMain.h"
#include "race/UTastenCodes.h"
#include "screens/UGrafBaseClass.h"
#include "screens/ULwScreen.h"
#include "screens/UMonitorBildServer.h"
#include "screens/UMonitore.h"
#include "screens/UZusatzMonitorHelper.h"
#include "screens/ui/Fo2Monitor.h"
#include "screens/ui/ULwScreenAnzeige.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLocalSocket>
#include <QPointer>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

TEST(ZusatzMonitorHelper, KeepsValidEntriesAndTheLastWins)
{
    // Add takes monitor, top, left, width and height as text, and Find hands them back in that
    // order.
    TZusatzMonitorHelper h;
    h.Add(QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30"),
          QStringLiteral("40"));
    h.Add(QStringLiteral("0"), {}, {}, {}, {});                     // no monitor 0
    h.Add(QStringLiteral("x"), {}, {}, {}, {});                     // not a number
    h.Add(QStringLiteral("2"), QStringLiteral("oben"), {}, {}, {}); // bad top drops it
    h.Add(QStringLiteral("1"), QStringLiteral("5"), {}, QStringLiteral("200"), {});
    // Both entries for monitor 1 are counted, although Find answers with the later one.
    EXPECT_EQ(h.Anzahl(), 2);
    int t = 0, l = 0, w = 0, hh = 0;
    ASSERT_TRUE(h.Find(1, t, l, w, hh));
    // The later entry is not merged with the earlier: left and height are -1, meaning not given,
    // and not the former 20 and 40.
    EXPECT_EQ(QList<int>({t, l, w, hh}), QList<int>({5, -1, 200, -1}));
    EXPECT_FALSE(h.Find(2, t, l, w, hh));
    h.Clear();
    EXPECT_FALSE(h.Find(1, t, l, w, hh));
}

TEST(ZusatzMonitorHelper, StartLightPictureIsFittedAndPlaced)
{
    // Unless sizes are given, a picture that fits keeps its size and a larger one shrinks in
    // proportion: 400 x 1200 is halved to 200 x 600 and centred at x = (800 - 200) / 2 = 300. One
    // given side scales the other, so width 200 turns 400 x 100 into 200 x 50.
    const QSize flaeche(800, 600);
    const struct
    {
        const char* Fall;
        QSize Bild;
        int Top, Left, Width, Height;
        // QRect takes x before y, the reverse of the Top and Left columns. Top 30 and Left 40
        // therefore give a rectangle starting at {40, 30}.
        QRect Erwartet;
    } faelle[] = {
        {"fits: centred", {400, 100}, -1, -1, -1, -1, {200, 250, 400, 100}},
        {"too high: fitted to the height", {400, 1200}, -1, -1, -1, -1, {300, 0, 200, 600}},
        {"too wide: fitted to the width", {1600, 400}, -1, -1, -1, -1, {0, 200, 800, 200}},
        {"width 200, height scaled, top 0 centred",
         {400, 100},
         0,
         -1,
         200,
         -1,
         {300, 275, 200, 50}},
        {"height given scales the width", {400, 100}, 30, 40, -1, 50, {40, 30, 200, 50}},
        {"both given", {400, 100}, 1, 1, 100, 100, {1, 1, 100, 100}},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(StartampelBildRechteck(f.Bild, flaeche, f.Top, f.Left, f.Width, f.Height),
                  f.Erwartet)
            << f.Fall;
}

// Records the messages the extra-monitor windows post to the race window.
class TRennScreenAttrappe : public QObject
{
public:
    struct TEintrag
    {
        quint32 Nachricht;
        qintptr WParam, LParam;
    };
    std::vector<TEintrag> Eintraege;

protected:
    bool event(QEvent* e) override
    {
        // The fields are copied because Qt deletes a posted event once it is delivered. Other
        // events go on to QObject.
        if (const auto* n = dynamic_cast<const TLwNachricht*>(e)) {
            Eintraege.push_back({n->Nachricht(), n->WParam, n->LParam});
            return true;
        }
        return QObject::event(e);
    }
};

// Builds the surroundings the windows find through globals: records, registry file, monitor list,
// race window and two designs. Windows are opened by the tests themselves, so that session values
// can still be changed first. TearDown takes it all down in an order that closes the windows
// before the things they use.
class MonitorFenster_ : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Dir.isValid());
        RegistriereNachrichten();
        ErzeugeLkData();
        // A registry file in the temporary folder keeps stored window positions away from the
        // user's settings and from other tests.
        ErzeugeRegHelper(m_Dir.filePath(QStringLiteral("registry.ini")));
        GlobalData->DatenPfad = m_Dir.path() + QStringLiteral("/Daten/");
        // Without a display the messages are still recorded, and the tests read them back with
        // AufgezeichneteMeldungen.
        InstalliereMeldungsAnzeige(nullptr);
        LoescheAufgezeichneteMeldungen();
        // The QPointer entries become null when their window is destroyed, so the list holds no
        // dangling pointers.
        MonitorFenster = new QList<QPointer<QWidget>>;
        // A fixed layout makes positions independent of the real machine. Each entry is the
        // monitor's full area followed by its work area; on the first extra monitor the work area
        // starts 30 lower, which tells the two corners apart.
        SetzeMonitorQuelle([] {
            return QList<TMonitorInfo>{{{0, 0, 1024, 768}, {0, 0, 1024, 740}},
                                       {{1024, 0, 800, 600}, {1024, 30, 800, 560}},
                                       {{1824, 100, 640, 480}, {1824, 100, 640, 450}}};
        });
        ZusatzMonitorHelper().Clear();
        // The windows post to this member object. TearDown clears the pointer before the fixture
        // destroys the object.
        RennScreenHandle = &m_RennScreen;
        // The process id keeps socket names apart when several test programs run at once.
        TFormMonitor::SetzeSocketPraefix(
            QStringLiteral("Lapwerk-Test%1-").arg(QCoreApplication::applicationPid()));
        // Green for qualifying and white for the race, so that one pixel tells which design is
        // loaded. The data path must be set before, as the files are written below it.
        Design(QStringLiteral("Quali"), QStringLiteral("00FF00"));
        Design(QStringLiteral("Rennen"), QStringLiteral("FFFFFF"));
        GlobalData->Session.AllgemeineEinstellungen.seAnzahlMonitore = 2;
        for (int m = 0; m <= 2; ++m) {
            GlobalData->Session.sessionScreenAuswahlQ.ScreenName[m] = QStringLiteral("Quali");
            GlobalData->Session.sessionScreenAuswahlR.ScreenName[m] = QStringLiteral("Rennen");
        }
    }
    void TearDown() override
    {
        // Closing only schedules the deletion. The next line carries it out while the window list,
        // the registry helper and the global records are still there.
        SchliesseMonitorFenster();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RennScreenHandle = nullptr;
        delete MonitorFenster;
        MonitorFenster = nullptr;
        SetzeMonitorQuelle({});
        ZusatzMonitorHelper().Clear();
        LoescheAufgezeichneteMeldungen();
        FreigebeRegHelper();
        FreigebeLkData();
    }

    // A design of 400 x 300 in one background colour.
    void Design(const QString& name, const QString& farbe)
    {
        const QString ordner = GlobalData->DatenPfad + QStringLiteral("RennBildschirm/") + name;
        // A failed ASSERT leaves this helper only; SetUp would go on and the test would fail later
        // for want of the design.
        ASSERT_TRUE(QDir().mkpath(ordner));
        QFile f(ordner + QStringLiteral("/Rennen.xml"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The single text gives the screen an object, which the reload check needs. It sits near
        // the corner, away from the pixel the tests sample in the middle.
        f.write(QStringLiteral("<r><base><dim xmax=\"400\" ymax=\"300\" bcolor=\"%1\" "
                               "bimage=\"\"/></base><texte><text xpos=\"10\" ypos=\"10\" "
                               "text=\"x\"/></texte></r>")
                    .arg(farbe)
                    .toUtf8());
    }

    static void SetzeSession(quint8 art)
    {
        // TimerData is guarded by this lock wherever it is changed. In these tests 0 stands for
        // training, 1 for qualifying and 2 for the race.
        std::lock_guard lock(*RealTimeCriticalSection);
        TimerData->RennStatus = art;
    }

    TFormMonitor* Fenster(int i) const
    {
        // The index is the place in the list, not the monitor number: once window 1 has closed,
        // index 0 is monitor 2. Null is returned past the end or for a destroyed window.
        return i < MonitorFenster->size()
                   ? qobject_cast<TFormMonitor*>(MonitorFenster->at(i).data())
                   : nullptr;
    }

    // grab() paints the widget into a picture, so the colour does not depend on what covers the
    // window on the desktop.
    static QColor Pixel(QWidget* w, QPoint p) { return w->grab().toImage().pixelColor(p); }

    QTemporaryDir m_Dir;
    TRennScreenAttrappe m_RennScreen;
};

TEST_F(MonitorFenster_, TwoWindowsSwitchFromTheQualifyingToTheRaceDesign)
{
    // Set before opening to show that a window does not look at the session until its first
    // refresh.
    SetzeSession(1);
    OeffneMonitorFenster();
    ASSERT_EQ(MonitorFenster->size(), 2);
    for (int i = 0; i < 2; ++i) {
        TFormMonitor* f = Fenster(i);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->objectName(), QStringLiteral("FormMonitor%1").arg(i + 1));
        EXPECT_EQ(MonitorScreens[i + 1], f->Screen());
        // The test calls the timer's handler itself rather than waiting 200 ms for it.
        EXPECT_EQ(f->RefreshTimer.interval(), 200);
        // Started as training, which has no design of its own: the race's.
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Rennen (%1)").arg(i + 1));
        // The refresh reads the session kind and changes to the qualifying design.
        f->RefreshTimerTimer();
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Quali (%1)").arg(i + 1));
        EXPECT_EQ(f->Anzeige()->size(), QSize(400, 300));
        EXPECT_EQ(Pixel(f->Anzeige(), {200, 150}), QColor(0, 255, 0));
    }

    SetzeSession(2);
    for (int i = 0; i < 2; ++i) {
        Fenster(i)->RefreshTimerTimer();
        EXPECT_EQ(Fenster(i)->windowTitle(), QStringLiteral("Rennen (%1)").arg(i + 1));
        EXPECT_EQ(Pixel(Fenster(i)->Anzeige(), {200, 150}), QColor(255, 255, 255));
    }

    // Training uses the race's design here: the same folder is not loaded again.
    ASSERT_FALSE(Fenster(0)->Screen()->Objekte().empty());
    // Kept for comparison only: loading the design again would build new objects, so the same
    // address means the screen was left alone.
    const TGrafBaseClass* objekt = Fenster(0)->Screen()->Objekte().front().get();
    SetzeSession(0);
    Fenster(0)->RefreshTimerTimer();
    EXPECT_EQ(Fenster(0)->Screen()->Objekte().front().get(), objekt);

    // The race window closes them; their places are stored and their screens gone.
    QPointer<QWidget> erstes = Fenster(0);
    SchliesseMonitorFenster();
    // The windows are deleted later, not inside the close call, so the pointer becomes null only
    // after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(erstes.isNull());
    EXPECT_TRUE(MonitorFenster->isEmpty());
    EXPECT_EQ(MonitorScreens[1], nullptr);
    // The registry name is the window's object name plus T for the top edge; the left edge ends in
    // L.
    EXPECT_FALSE(RegLeseString(RegKeyEinstellungen, QStringLiteral("FormMonitor1T")).isEmpty());
}

TEST_F(MonitorFenster_, StartLightPictureShowsOnTheMonitorsThatAskForIt)
{
    // Monitor 2 keeps the flag unset and must ignore the same message.
    GlobalData->Session.cbShowMonStartampel[1] = true;
    // Top 0 and width 200 with the rest open. The 100 x 50 picture becomes 200 x 100, centred in
    // the 400 x 300 screen at (400 - 200) / 2 = 100 and (300 - 100) / 2 = 100.
    ZusatzMonitorHelper().Add(QStringLiteral("1"), QStringLiteral("0"), {}, QStringLiteral("200"),
                              {});
    QImage ampel(100, 50, QImage::Format_RGB32);
    ampel.fill(Qt::red);
    // Has to be stored before the message goes out, because the message carries just 1 for show or
    // 0 for hide and not the picture.
    GlobalData->RunTime.StartampelBild = ampel;
    SetzeSession(2);
    OeffneMonitorFenster();
    ASSERT_EQ(MonitorFenster->size(), 2);

    // No events are processed before the checks, so the windows must handle the message within
    // this call.
    SendeAnMonitorFenster(StartampelMonitor, 1);
    TFormMonitor* eins = Fenster(0);
    EXPECT_TRUE(eins->AmpelRahmen()->isVisible());
    EXPECT_EQ(eins->AmpelRahmen()->geometry(), QRect(100, 100, 200, 100));
    // (200, 150) lies inside the frame, which covers x 100 to 299 and y 100 to 199; (50, 150) lies
    // left of it.
    EXPECT_EQ(Pixel(eins, {200, 150}), QColor(255, 0, 0));
    EXPECT_EQ(Pixel(eins, {50, 150}), QColor(255, 255, 255)) << "the screen beside it";
    EXPECT_FALSE(Fenster(1)->AmpelRahmen()->isVisible()) << "monitor 2 shows no start light";

    SendeAnMonitorFenster(StartampelMonitor, 0);
    EXPECT_FALSE(eins->AmpelRahmen()->isVisible());
}

TEST_F(MonitorFenster_, KeysGoToTheRaceWindow)
{
    OeffneMonitorFenster();
    TFormMonitor* f = Fenster(0);
    ASSERT_NE(f, nullptr);
    // The key event is delivered at once, whereas the window posts its own message to the race
    // window, where it waits in the queue.
    const auto taste = [&](int key, Qt::KeyboardModifiers m, const QString& text) {
        QKeyEvent e(QEvent::KeyPress, key, m, text);
        QCoreApplication::sendEvent(f, &e);
    };
    taste(Qt::Key_F5, Qt::NoModifier, {});
    taste(Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    taste(Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier, QStringLiteral("\x01"));
    taste(Qt::Key_B, Qt::AltModifier, QStringLiteral("b"));
    QCoreApplication::sendPostedEvents(&m_RennScreen);

    // Four keys give five messages. A plain "a" sends the key code 'A' and then the character; F5
    // has no character, and Ctrl+Shift+A yields the control character 1, which is not passed on.
    const std::vector<std::tuple<quint32, qintptr, qintptr>> erwartet = {
        {WM_RennScreenKeyDown, vkF5, 0}, {WM_RennScreenKeyDown, 'A', 0},
        {WM_RennScreenKeyPress, 'a', 0}, {WM_RennScreenKeyDown, 'A', tsShift | tsCtrl},
        {WM_RennScreenKeyDown, 'B', 0}, // Alt is not passed, nor its character
    };
    ASSERT_EQ(m_RennScreen.Eintraege.size(), erwartet.size());
    for (size_t i = 0; i < erwartet.size(); ++i) {
        const auto& e = m_RennScreen.Eintraege[i];
        EXPECT_EQ(std::make_tuple(e.Nachricht, e.WParam, e.LParam), erwartet[i]) << i;
    }
}

QByteArray Nachricht(quint32 art, const QByteArray& bild, quint32 laenge)
{
    // The header has 8 bytes, the kind and then the length, both little-endian 32-bit numbers. The
    // length is a separate argument so that a test can announce more than it sends.
    QByteArray n(8, '\0');
    qToLittleEndian<quint32>(art, n.data());
    qToLittleEndian<quint32>(laenge, n.data() + 4);
    return n + bild;
}

QByteArray Nachricht(quint32 art, const QByteArray& bild)
{
    return Nachricht(art, bild, quint32(bild.size()));
}

// Sends the bytes and waits for the window's answer; -1 when none came, -2 when the window
// dropped the connection.
qint64 Sende(QLocalSocket& client, const QByteArray& daten)
{
    client.write(daten);
    client.flush();
    QElapsedTimer uhr;
    uhr.start();
    // Window and client share this thread. processEvents() lets the window's side run, and the
    // short wait serves the client; a single long wait would keep the window from answering.
    while (uhr.elapsed() < 30000) {
        QCoreApplication::processEvents();
        client.waitForReadyRead(5);
        // Four bytes make an answer; fewer stay buffered for the next round. Data is looked at
        // before the connection state, so an answer followed by a disconnect still counts.
        if (client.bytesAvailable() >= 4) {
            const QByteArray a = client.read(4);
            // The unsigned answer is widened to 64 bits, so it cannot be mistaken for -1 or -2.
            return qFromLittleEndian<quint32>(a.constData());
        }
        if (client.state() != QLocalSocket::ConnectedState)
            return -2;
    }
    return -1;
}

TEST_F(MonitorFenster_, PictureFromAnotherProgramIsShownAndAnswered)
{
    OeffneMonitorFenster();
    TFormMonitor* f = Fenster(0);
    ASSERT_NE(f, nullptr);
    ASSERT_FALSE(f->BildSocket().isEmpty());

    // No placement is stored for the monitor, and the 60 x 40 picture fits, so the frame keeps
    // exactly that size.
    QImage bild(60, 40, QImage::Format_RGB32);
    bild.fill(Qt::blue);
    QByteArray bmp;
    QBuffer puffer(&bmp);
    puffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(bild.save(&puffer, "BMP"));

    QLocalSocket client;
    client.connectToServer(f->BildSocket());
    ASSERT_TRUE(client.waitForConnected(1000));
    // 2006 confirms that a message was handled, not that a picture was shown: data that is no
    // picture and kind 3 get the same answer.
    EXPECT_EQ(Sende(client, Nachricht(1, bmp)), 2006);
    EXPECT_TRUE(f->AmpelRahmen()->isVisible());
    EXPECT_EQ(f->AmpelRahmen()->size(), QSize(60, 40));
    const QPoint mitte = f->AmpelRahmen()->geometry().center();
    EXPECT_EQ(Pixel(f, mitte), QColor(0, 0, 255));

    EXPECT_EQ(Sende(client, Nachricht(1, QByteArray("kein Bild"))), 2006);
    EXPECT_EQ(Pixel(f, mitte), QColor(0, 0, 255)) << "not a picture: the frame stays";
    EXPECT_EQ(Sende(client, Nachricht(3, {})), 2006);
    EXPECT_TRUE(f->AmpelRahmen()->isVisible()) << "kind 3 does nothing";
    // Kind 2 hides the frame. All four messages use one connection, so the window must find the
    // start of the next header after each body.
    EXPECT_EQ(Sende(client, Nachricht(2, {})), 2006);
    EXPECT_FALSE(f->AmpelRahmen()->isVisible());

    // An oversized message is not read: the sender is dropped and nothing changes.
    EXPECT_EQ(Sende(client, Nachricht(1, {}, TMonitorBildServer::MaxBildBytes + 1)), -2);
    // Only the header was sent, announcing one byte too many, so the length alone led to the
    // refusal. The frame stays hidden as kind 2 left it.
    EXPECT_FALSE(f->AmpelRahmen()->isVisible());
}

TEST(MonitorBildServer, DropsASilentSenderAndIsOwnerOnly)
{
    // Declared before the server, whose callback refers to it, so that it is destroyed after the
    // server.
    std::vector<quint32> arten;
    TMonitorBildServer server([&](quint32 art, const QByteArray&) { arten.push_back(art); });
    // Shortens the allowed silence to 100 ms before the server starts, so the test need not sit
    // through a longer wait.
    server.SetzeStillstandMs(100);
    ASSERT_TRUE(
        server.Starte(QStringLiteral("Lapwerk-Test-%1").arg(QCoreApplication::applicationPid())));
    // Masks out the read and write bits of group and others and expects none of them to be set.
    EXPECT_EQ(QFile::permissions(server.Pfad()) &
                  (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                   QFileDevice::WriteOther),
              QFileDevice::Permissions());

    QLocalSocket client;
    client.connectToServer(server.Pfad());
    ASSERT_TRUE(client.waitForConnected(1000));
    // Half a header, then silence.
    client.write(QByteArray(5, '\x01'));
    // Five of the eight header bytes are on their way; the kind is complete but the length is not.
    client.flush();
    QElapsedTimer uhr;
    uhr.start();
    // The events must run here as well, since the server's time limit works in this thread. The 30
    // seconds are only an upper bound for a slow machine.
    while (client.state() == QLocalSocket::ConnectedState && uhr.elapsed() < 30000) {
        QCoreApplication::processEvents();
        client.waitForDisconnected(5);
    }
    EXPECT_NE(client.state(), QLocalSocket::ConnectedState);
    // An unfinished message must not reach the callback.
    EXPECT_TRUE(arten.empty());
}

TEST_F(MonitorFenster_, PositionIsKeptPerMonitorAndOnTheDesktop)
{
    // The desktop starts at 0, 0 and its lowest monitor ends at y = 768, so 5000 falls back to the
    // top edge and -3000 to the left one, each without touching the other value. One unreadable
    // value discards both: "oben" with 1100 gives the corner 1024, 0. Adapting to the monitor
    // overrules valid stored values.
    const struct
    {
        const char* Fall;
        const char* Oben;
        const char* Links;
        bool Anpassen;
        QPoint Erwartet;
    } faelle[] = {
        {"stored", "50", "1100", false, {1100, 50}},
        {"below the desktop: its top", "5000", "1100", false, {1100, 0}},
        {"left of the desktop: its left", "50", "-3000", false, {0, 50}},
        {"missing: the monitor's corner", "", "", false, {1024, 0}},
        {"not a number: the monitor's corner", "oben", "1100", false, {1024, 0}},
        {"adapted: the work area's corner", "50", "1100", true, {1024, 30}},
    };
    for (const auto& f : faelle) {
        // Written afresh for each case, so a position stored by the previous window cannot leak
        // into the next.
        RegSchreibeString(RegKeyEinstellungen, QStringLiteral("FormMonitor1T"),
                          QLatin1String(f.Oben));
        RegSchreibeString(RegKeyEinstellungen, QStringLiteral("FormMonitor1L"),
                          QLatin1String(f.Links));
        GlobalData->Session.cbShowMonScreenAnpassen[1] = f.Anpassen;
        // Started directly and not through the window list, so the test owns the window and
        // deletes it itself.
        auto* fenster = new TFormMonitor;
        ASSERT_TRUE(fenster->Starte(1, false)) << f.Fall;
        EXPECT_EQ(fenster->GespeichertePosition(), f.Erwartet) << f.Fall;
        delete fenster;
    }
}

TEST_F(MonitorFenster_, MonitorWithoutDesignReportsAndClosesWhileTheOthersStay)
{
    GlobalData->Session.AllgemeineEinstellungen.seAnzahlMonitore = 2;
    // Empties the names the fixture had set. Only the race name of monitor 2 is then given back,
    // which also serves training, the kind a window starts with.
    for (int m = 0; m <= 8; ++m) {
        GlobalData->Session.sessionScreenAuswahlQ.ScreenName[m].clear();
        GlobalData->Session.sessionScreenAuswahlR.ScreenName[m].clear();
    }
    GlobalData->Session.sessionScreenAuswahlR.ScreenName[2] = QStringLiteral("Rennen");
    OeffneMonitorFenster();
    QCoreApplication::sendPostedEvents();
    // Deferred deletions are asked for by type, because the general call above does not carry them
    // out when no event loop runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(MonitorFenster->size(), 1);
    // The closed window has left the list, so the window of monitor 2 moved up to index 0.
    EXPECT_EQ(Fenster(0)->Monitor(), 2);
    const auto meldungen = AufgezeichneteMeldungen();
    // Exactly one message: monitor 1 reports its missing design once and monitor 2 reports
    // nothing.
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_EQ(meldungen[0].Meldung.Text,
              QStringLiteral("Kein Rennbildschirm angegeben - Monitor:1 !"));
    EXPECT_EQ(MonitorScreens[1], nullptr);
}

} // namespace

// A bitmap from another program claiming a huge picture is refused before it is decoded, like
// data that is no picture: the frame keeps what it showed.
TEST_F(MonitorFenster_, PictureFromAnotherProgramIsReadWithinBoundedMemory)
{
    OeffneMonitorFenster();
    TFormMonitor* f = Fenster(0);
    ASSERT_NE(f, nullptr);
    QLocalSocket client;
    client.connectToServer(f->BildSocket());
    ASSERT_TRUE(client.waitForConnected(1000));
    QTemporaryDir dir;
    // Runs the callback for the bitmap cases, all over one connection, so a refused picture must
    // leave the window ready for the next.
    BildGrenzFaelle::JeBildGrenzFall(dir.path(),
                                     [&](const auto& fall, const QString&) {
                                         EXPECT_EQ(Sende(client, Nachricht(1, fall.Daten)), 2006);
                                         // Nothing valid was shown before in this window, so the
                                         // pixmap must still be null after each case.
                                         EXPECT_TRUE(f->AmpelImage()->pixmap().isNull());
                                         return f->AmpelImage()->pixmap().size();
                                     },
                                     {QStringLiteral("bmp")});
}
