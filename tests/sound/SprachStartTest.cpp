// Starting the speech engine against a speech-dispatcher that accepts the connection and never
// answers (a daemon left over from a killed program): the window thread must stay free, the
// failure comes as a notice in the window's layout that covers no control, once per problem over
// program starts that share the settings, and speech follows on its own when the daemon gives
// up.
#include "common/LogUmleitung.h"
#include "common/Meldungstexte.h"
#include "common/WarteBis.h"
#include "core/URegHelper.h"
#include "sound/USpeakEngine.h"
#include "sound/USprachHinweis.h"
#include "sound/ui/FrSprachHinweis.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextToSpeech>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

const QString SpeechApiFehler =
    QStringLiteral("Probleme bei der Initialisierung der \"Speech API\"");

// A speech-dispatcher socket found by libspeechd through SPEECHD_ADDRESS. It takes connections
// and keeps silent, as a daemon left over from a killed program does, until Antworte() makes it
// answer (one module, two voices) or Schliesse() drops every connection.
class TStummerSprachDienst
{
public:
    bool Starte()
    {
        if (!m_Ordner.isValid())
            return false;
        const QByteArray pfad = (m_Ordner.path() + QStringLiteral("/speechd.sock")).toLocal8Bit();
        sockaddr_un adresse{};
        adresse.sun_family = AF_UNIX;
        if (size_t(pfad.size()) >= sizeof(adresse.sun_path))
            return false;
        std::memcpy(adresse.sun_path, pfad.constData(), size_t(pfad.size()));
        m_Lauscher = socket(AF_UNIX, SOCK_STREAM, 0);
        if (m_Lauscher < 0 ||
            bind(m_Lauscher, reinterpret_cast<sockaddr*>(&adresse), sizeof(adresse)) != 0 ||
            listen(m_Lauscher, 8) != 0)
            return false;
        m_HatteAdresse = qEnvironmentVariableIsSet("SPEECHD_ADDRESS");
        m_AlteAdresse = qgetenv("SPEECHD_ADDRESS");
        qputenv("SPEECHD_ADDRESS", "unix_socket:" + pfad);
        m_Thread = std::thread([this] { Bediene(); });
        return true;
    }
    int Verbindungen() const { return m_Verbindungen.load(); }
    void Antworte() { m_Antworten = true; }
    void Schliesse() { m_Schliessen = true; }
    // From now on every connection is taken and closed at once.
    void LegeSofortAuf() { m_SofortAuflegen = true; }

    ~TStummerSprachDienst()
    {
        m_Ende = true;
        if (m_Thread.joinable())
            m_Thread.join();
        if (m_Lauscher >= 0)
            close(m_Lauscher);
        if (m_HatteAdresse)
            qputenv("SPEECHD_ADDRESS", m_AlteAdresse);
        else
            qunsetenv("SPEECHD_ADDRESS");
    }

private:
    // One output module with two German voices; every other command is simply acknowledged.
    static QByteArray Antwort(const QByteArray& befehl)
    {
        if (befehl == "LIST OUTPUT_MODULES")
            return "250-espeak-ng\r\n250 OK MODULE LIST SENT\r\n";
        if (befehl == "GET OUTPUT_MODULE")
            return "251-espeak-ng\r\n251 OK GET RETURNED\r\n";
        if (befehl == "LIST SYNTHESIS_VOICES")
            return "249-Anna\tde\tnone\r\n249-Bernd\tde\tnone\r\n249 OK VOICE LIST SENT\r\n";
        return "200 OK\r\n";
    }

    void Bediene()
    {
        std::vector<int> kunden;
        std::vector<QByteArray> gelesen;
        while (!m_Ende) {
            if (m_Schliessen) {
                for (int fd : kunden)
                    close(fd);
                kunden.clear();
                gelesen.clear();
            }
            std::vector<pollfd> fds{{m_Lauscher, POLLIN, 0}};
            for (int fd : kunden)
                fds.push_back({fd, short(m_Antworten ? POLLIN : 0), 0});
            if (poll(fds.data(), fds.size(), 10) <= 0)
                continue;
            if ((fds[0].revents & POLLIN) && !m_Schliessen) {
                const int fd = accept(m_Lauscher, nullptr, nullptr);
                if (fd >= 0 && m_SofortAuflegen) {
                    close(fd);
                    ++m_Verbindungen;
                } else if (fd >= 0) {
                    kunden.push_back(fd);
                    gelesen.emplace_back();
                    ++m_Verbindungen;
                }
            }
            std::vector<int> aufgelegt;
            for (size_t i = 1; i < fds.size(); ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                if (!(fds[i].revents & POLLIN)) {
                    aufgelegt.push_back(fds[i].fd);
                    continue;
                }
                char puffer[512];
                const ssize_t n = read(fds[i].fd, puffer, sizeof(puffer));
                if (n <= 0) {
                    // The client hung up: dropped, or poll would report it at once forever.
                    aufgelegt.push_back(fds[i].fd);
                    continue;
                }
                QByteArray& zeilen = gelesen[i - 1];
                zeilen.append(puffer, int(n));
                for (int ende; (ende = zeilen.indexOf("\r\n")) >= 0;) {
                    const QByteArray antwort = Antwort(zeilen.left(ende));
                    zeilen.remove(0, ende + 2);
                    (void)!send(fds[i].fd, antwort.constData(), size_t(antwort.size()),
                                MSG_NOSIGNAL);
                }
            }
            for (int fd : aufgelegt) {
                const auto pos = std::find(kunden.begin(), kunden.end(), fd);
                gelesen.erase(gelesen.begin() + (pos - kunden.begin()));
                kunden.erase(pos);
                close(fd);
            }
        }
        for (int fd : kunden)
            close(fd);
    }

    QTemporaryDir m_Ordner;
    int m_Lauscher = -1;
    std::thread m_Thread;
    std::atomic<int> m_Verbindungen{0};
    std::atomic<bool> m_Antworten{false};
    std::atomic<bool> m_Schliessen{false};
    std::atomic<bool> m_SofortAuflegen{false};
    std::atomic<bool> m_Ende{false};
    QByteArray m_AlteAdresse;
    bool m_HatteAdresse = false;
};

// The window a user works in, laid out as the main window: the notice area at the top, a
// button over all the rest. The notice must take its own room there, not lie over the button.
struct TArbeitsFenster
{
    TArbeitsFenster()
    {
        Fenster.setGeometry(100, 100, 520, 400);
        auto* layout = new QVBoxLayout(&Fenster);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        HinweisBereich = new QWidget(&Fenster);
        (new QVBoxLayout(HinweisBereich))->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(HinweisBereich);
        Knopf = new QPushButton(QStringLiteral("Serien Rennen"), &Fenster);
        Knopf->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(Knopf, 1);
        QObject::connect(Knopf, &QPushButton::clicked, [this] { ++Klicks; });
        Fenster.show();
        Fenster.activateWindow();
    }
    QWidget Fenster;
    QWidget* HinweisBereich = nullptr;
    QPushButton* Knopf = nullptr;
    int Klicks = 0;
};

class SprachStart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QTextToSpeech::availableEngines().contains(QStringLiteral("speechd")))
            GTEST_SKIP() << "speech-dispatcher engine not installed";
        ASSERT_TRUE(Dienst.Starte());
        LoescheAufgezeichneteMeldungen();
        // As the program sets it before the engine starts: the engine looks for its voices.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    void TearDown() override
    {
        EntferneSprachHinweis();
        FreigebeRegHelper();
        QLocale::setDefault(m_AltesLocale);
    }

    // The settings of "the program" (kept over its starts) and its system log, in a folder of
    // the test's own; the notice installed as the program installs it.
    void WieImProgramm()
    {
        ASSERT_TRUE(m_Ordner.isValid());
        ASSERT_EQ(RegHelper, nullptr) << "settings left behind by another test";
        ErzeugeRegHelper(m_Ordner.filePath(QStringLiteral("registry.ini")));
        m_Log = std::make_unique<TLogUmleitung>(m_Ordner.path());
        m_Arbeit = std::make_unique<TArbeitsFenster>();
        InstalliereSprachHinweis([this] { return m_Arbeit->HinweisBereich; });
    }
    QString SystemLog() const { return QString::fromUtf8(m_Log->SystemLog()); }
    QString GemerktesProblem() const
    {
        return RegLeseString(RegKeyEinstellungen, QStringLiteral("SprachEngineProblem"));
    }

    TStummerSprachDienst Dienst;
    QLocale m_AltesLocale;
    QTemporaryDir m_Ordner;
    std::unique_ptr<TLogUmleitung> m_Log;
    // The window the notices go into.
    std::unique_ptr<TArbeitsFenster> m_Arbeit;
};

// The boxes shown for the start (ZeigeFehler, recorded without a display).
int AnzahlSpeechApiFehler()
{
    const QStringList texte = Meldungstexte();
    return int(std::count_if(texte.begin(), texte.end(),
                             [](const QString& t) { return t.startsWith(SpeechApiFehler); }));
}

QRect GlobalesRechteck(const QWidget* w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// Where every thread of this process stands (gdb's stacks), for the message of a start that
// never ended: an engine thread caught in the speech library shows the call it waits in.
// Empty when gdb is missing or cannot attach.
std::string SprachThreadStapel()
{
    QProcess gdb;
    gdb.setProcessChannelMode(QProcess::MergedChannels);
    gdb.start(QStringLiteral("gdb"),
              {QStringLiteral("-nx"), QStringLiteral("-batch"), QStringLiteral("-p"),
               QString::number(QCoreApplication::applicationPid()), QStringLiteral("-ex"),
               QStringLiteral("thread apply all bt")});
    if (!gdb.waitForFinished(300000))
        gdb.kill();
    return gdb.readAll().toStdString();
}

} // namespace

TEST_F(SprachStart, SilentDaemonLeavesTheWindowThreadFreeAndAnsweringLateStartsSpeech)
{
    TSpeakEngine engine;
    engine.SetzeStartWartezeit(300);
    engine.SetzeStartVerzoegerung(0);
    // The daemon never answers: Init returning at all shows that it does not wait for it.
    EXPECT_TRUE(engine.Init(0));
    EXPECT_TRUE(engine.StartLaeuft());
    ASSERT_TRUE(WarteBis([this] { return Dienst.Verbindungen() > 0; }, 5000))
        << "the engine never reached the daemon";

    // The window thread's events keep moving while the engine waits; calls return at once
    // and keep their values for later.
    bool getickt = false;
    QTimer::singleShot(20, [&getickt] { getickt = true; });
    EXPECT_TRUE(WarteBis([&getickt] { return getickt; }, 2000));
    EXPECT_TRUE(engine.StartLaeuft());
    EXPECT_FALSE(engine.IstAktiv());
    engine.SetVolume(40);
    engine.SetSprecher(QStringLiteral("Bernd"));
    engine.SpeakText(QStringLiteral("Hallo"));
    EXPECT_FALSE(engine.IsSpeaking());
    EXPECT_EQ(engine.Volume(), 40);

    // Reported once after the wait, while the start goes on.
    EXPECT_TRUE(WarteBis([] { return AnzahlSpeechApiFehler() > 0; }, 5000));
    EXPECT_TRUE(engine.StartLaeuft());

    // The daemon answers at last: speech follows without a second message.
    Dienst.Antworte();
    ASSERT_TRUE(WarteBis([&engine] { return engine.IstAktiv(); }, 10000))
        << "start still running: " << engine.StartLaeuft() << "\n"
        << SprachThreadStapel();
    EXPECT_FALSE(engine.StartLaeuft());
    EXPECT_EQ(engine.EngineName(), QStringLiteral("speechd"));
    EXPECT_EQ(engine.Volume(), 40);
    EXPECT_EQ(engine.Stimmen(), (QStringList{QStringLiteral("Anna"), QStringLiteral("Bernd")}));
    EXPECT_EQ(engine.Sprecher(), QStringLiteral("Bernd")) << "the voice chosen while starting";
    WarteBis([] { return false; }, 100);
    EXPECT_EQ(AnzahlSpeechApiFehler(), 1);
}

TEST_F(SprachStart, DaemonThatHangsUpIsReportedOnce)
{
    TSpeakEngine engine;
    engine.SetzeStartWartezeit(200);
    engine.SetzeStartVerzoegerung(0);
    ASSERT_TRUE(engine.Init(0));
    ASSERT_TRUE(WarteBis([this] { return Dienst.Verbindungen() > 0; }, 5000));
    EXPECT_TRUE(WarteBis([] { return AnzahlSpeechApiFehler() > 0; }, 5000));
    Dienst.Schliesse();
    EXPECT_TRUE(WarteBis([&engine] { return !engine.StartLaeuft(); }, 10000));
    WarteBis([] { return false; }, 100);
    EXPECT_FALSE(engine.IstAktiv());
    EXPECT_EQ(AnzahlSpeechApiFehler(), 1);
    engine.SpeakText(QStringLiteral("Hallo"));
    EXPECT_FALSE(engine.IsSpeaking());
}

TEST_F(SprachStart, EngineFreedWhileTheDaemonKeepsSilentLeavesItsThreadBehind)
{
    {
        TSpeakEngine engine;
        engine.SetzeStartVerzoegerung(0);
        ASSERT_TRUE(engine.Init(0));
        ASSERT_TRUE(WarteBis([this] { return Dienst.Verbindungen() > 0; }, 5000));
        // Leaving the scope returns although the engine's thread stays caught in the silent
        // daemon: the destructor gives the thread up instead of waiting for the daemon.
    }
    EXPECT_EQ(AnzahlSpeechApiFehler(), 0) << "nothing reported for an engine given up";
    // The thread left behind ends when the daemon hangs up; it reports nothing.
    Dienst.Schliesse();
    WarteBis([] { return false; }, 300);
    EXPECT_EQ(AnzahlSpeechApiFehler(), 0);
}

// Speech switched off and on again while the engine is caught in a silent daemon: the window
// thread hands the caught thread its end and goes on; the next engine's own thread waits for
// it a while, then starts beside it, and speech follows once the daemon answers.
TEST_F(SprachStart, SwitchingOffBesideACaughtEngineLeavesItToEndOnItsOwn)
{
    WieImProgramm();
    QElapsedTimer uhr;
    uhr.start();
    qint64 letzter = 0;
    qint64 laengsteLuecke = 0;
    QTimer takt;
    QObject::connect(&takt, &QTimer::timeout, [&] {
        const qint64 jetzt = uhr.elapsed();
        laengsteLuecke = std::max(laengsteLuecke, jetzt - letzter);
        letzter = jetzt;
    });
    takt.start(5);

    TSpeakEngine engine;
    engine.SetzeStartVerzoegerung(0);
    engine.SetzeStartWartezeit(60000);
    ASSERT_TRUE(engine.Init(0));
    ASSERT_TRUE(WarteBis([this] { return Dienst.Verbindungen() > 0; }, 10000));
    EXPECT_FALSE(engine.Init(2)) << "speech off";
    EXPECT_FALSE(engine.StartLaeuft());
    EXPECT_FALSE(engine.IstAktiv());
    EXPECT_EQ(Dienst.Verbindungen(), 1);

    // On again: the new thread waits for the caught one on its own, then reaches the daemon.
    ASSERT_TRUE(engine.Init(0));
    ASSERT_TRUE(WarteBis([this] { return Dienst.Verbindungen() > 1; }, 20000))
        << "the new engine never reached the daemon";
    EXPECT_TRUE(WarteBis(
        [this] { return SystemLog().contains(QStringLiteral("ihr Thread bleibt zurück")); },
        5000));
    EXPECT_TRUE(engine.StartLaeuft());

    Dienst.Antworte();
    ASSERT_TRUE(WarteBis([&engine] { return engine.IstAktiv(); }, 20000))
        << "start still running: " << engine.StartLaeuft() << "\n"
        << SystemLog().toStdString() << SprachThreadStapel();
    EXPECT_EQ(engine.Stimmen(), (QStringList{QStringLiteral("Anna"), QStringLiteral("Bernd")}));
    // A running engine switched off and on: the new one follows the old one's end.
    ASSERT_TRUE(engine.Init(0));
    ASSERT_TRUE(WarteBis([&engine] { return engine.IstAktiv(); }, 20000))
        << SystemLog().toStdString() << SprachThreadStapel();
    EXPECT_EQ(AnzahlSpeechApiFehler(), 0);
    EXPECT_EQ(TFrameSprachHinweis::Offen(), nullptr) << "a start given up was reported";
    takt.stop();
    std::printf("[ Messung ] Sprache aus und an neben einem hängenden Sprachdienst: längste Pause "
                "der Ereignisschleife %lld ms\n",
                static_cast<long long>(laengsteLuecke));
    RecordProperty("LaengstePauseMs", int(laengsteLuecke));
}

TEST_F(SprachStart, StartBesideASilentDaemonKeepsTheWindowWorkingAndItsNoticeCoversNoControl)
{
    WieImProgramm();
    TArbeitsFenster& a = *m_Arbeit;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&a.Fenster));

    // The window thread's loop: a tick every 5 ms, the longest gap between two ticks, and the
    // ticks seen while the engine was still starting.
    QElapsedTimer uhr;
    uhr.start();
    qint64 letzter = 0;
    qint64 laengsteLuecke = 0;
    int ticksWaehrendStart = 0;
    TSpeakEngine engine;
    QTimer takt;
    QObject::connect(&takt, &QTimer::timeout, [&] {
        const qint64 jetzt = uhr.elapsed();
        laengsteLuecke = std::max(laengsteLuecke, jetzt - letzter);
        letzter = jetzt;
        if (engine.StartLaeuft())
            ++ticksWaehrendStart;
    });
    takt.start(5);

    engine.SetzeStartWartezeit(300);
    ASSERT_TRUE(engine.Init(0));
    EXPECT_EQ(Dienst.Verbindungen(), 0) << "the engine starts after the start-up, not in Init";
    ASSERT_TRUE(WarteBis([this] { return Dienst.Verbindungen() > 0; }, 10000));
    EXPECT_TRUE(WarteBis([&ticksWaehrendStart] { return ticksWaehrendStart >= 20; }, 10000))
        << "the window's loop stood still while the engine started";

    // The notice opens in the window's notice area while the user works: the button gives it
    // room, and a click on the button still reaches it.
    ASSERT_TRUE(WarteBis([] { return TFrameSprachHinweis::Offen() != nullptr; }, 20000))
        << "the start's failure was not reported";
    // Watched, not held: "Schließen" deletes the notice.
    const QPointer<TFrameSprachHinweis> hinweis = TFrameSprachHinweis::Offen();
    EXPECT_EQ(hinweis->window(), &a.Fenster);
    ASSERT_TRUE(WarteBis([&] { return hinweis->isVisible() && hinweis->height() > 0; }));
    QApplication::processEvents();
    EXPECT_FALSE(GlobalesRechteck(hinweis).intersects(GlobalesRechteck(a.Knopf)))
        << "the notice lies over the button";
    EXPECT_TRUE(a.Fenster.rect().contains(QRect(hinweis->mapTo(&a.Fenster, QPoint()),
                                                 hinweis->size())));
    QTest::mouseClick(a.Knopf, Qt::LeftButton);
    EXPECT_EQ(a.Klicks, 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(QApplication::activeWindow(), &a.Fenster);
    EXPECT_FALSE(hinweis->isAncestorOf(QApplication::focusWidget())) << "the notice took the focus";
    EXPECT_EQ(hinweis->lblText->text(),
              SpeechApiFehler +
                  QStringLiteral("\nGrund: Der Sprachdienst (speech-dispatcher) antwortet nicht"));
    EXPECT_EQ(AnzahlSpeechApiFehler(), 0) << "a box came besides the notice";
    EXPECT_TRUE(engine.StartLaeuft());
    EXPECT_TRUE(SystemLog().contains(QStringLiteral("speechd antwortet nach 300 ms nicht")));

    // "Schließen" closes it and gives the room back to the button.
    QTest::mouseClick(hinweis->btnSchliessen, Qt::LeftButton);
    EXPECT_EQ(TFrameSprachHinweis::Offen(), nullptr);
    EXPECT_TRUE(WarteBis([&hinweis] { return hinweis.isNull(); }, 5000))
        << "the closed notice stays in memory";
    EXPECT_TRUE(WarteBis([&a] { return a.Knopf->geometry() == a.Fenster.rect(); }));
    EXPECT_EQ(a.Klicks, 1);
    takt.stop();
    std::printf("[ Messung ] Start neben einem stummen Sprachdienst: längste Pause der "
                "Ereignisschleife %lld ms\n",
                static_cast<long long>(laengsteLuecke));
    RecordProperty("LaengstePauseMs", int(laengsteLuecke));
}

// Two program starts with the same settings beside a daemon that stays silent: the second
// start logs the problem and shows nothing. Once the engine has worked, a new failure is
// reported again.
TEST_F(SprachStart, AHungServiceIsReportedOnceOverStartsAndAgainAfterSpeechWorked)
{
    WieImProgramm();
    const auto starte = [](TSpeakEngine& engine) {
        engine.SetzeStartWartezeit(200);
        engine.SetzeStartVerzoegerung(0);
        return engine.Init(0);
    };
    const QString nichtErneut = QStringLiteral("nicht erneut angezeigt");
    {
        TSpeakEngine erster;
        ASSERT_TRUE(starte(erster));
        ASSERT_TRUE(WarteBis([] { return TFrameSprachHinweis::Offen() != nullptr; }, 20000));
        EXPECT_TRUE(GemerktesProblem().startsWith(SpeechApiFehler));
        EntferneSprachHinweis(); // the program ends
    }
    InstalliereSprachHinweis([this] { return m_Arbeit->HinweisBereich; });
    {
        TSpeakEngine zweiter;
        ASSERT_TRUE(starte(zweiter));
        ASSERT_TRUE(WarteBis([&] { return SystemLog().contains(nichtErneut); }, 20000));
        WarteBis([] { return false; }, 200);
        EXPECT_EQ(TFrameSprachHinweis::Offen(), nullptr) << "reported at the second start again";
        EXPECT_EQ(AnzahlSpeechApiFehler(), 0);

        // The daemon answers at last: speech works, the problem is forgotten.
        Dienst.Antworte();
        // Not active: the log tells a start that failed on the answer ("nicht verfügbar")
        // from one still waiting.
        ASSERT_TRUE(WarteBis([&zweiter] { return zweiter.IstAktiv(); }, 20000))
            << "start still running: " << zweiter.StartLaeuft()
            << ", connections: " << Dienst.Verbindungen() << "\n"
            << SystemLog().toStdString() << SprachThreadStapel();
        EXPECT_TRUE(WarteBis([this] { return GemerktesProblem().isEmpty(); }, 5000));
    }
    // A later start beside a daemon silent again is reported again.
    TStummerSprachDienst wiederStumm;
    ASSERT_TRUE(wiederStumm.Starte());
    TSpeakEngine dritter;
    ASSERT_TRUE(starte(dritter));
    EXPECT_TRUE(WarteBis([] { return TFrameSprachHinweis::Offen() != nullptr; }, 20000));
    EXPECT_EQ(SystemLog().count(nichtErneut), 1);
}

// The speech library's reasons are English; the notice says them in German and the system log
// keeps the original. A daemon that hangs up while the engine asks it for its voices fails the
// start with the plug-in's reason.
TEST_F(SprachStart, ReasonOfAFailedStartIsSaidInGermanAndLoggedAsGiven)
{
    WieImProgramm();
    TSpeakEngine engine;
    engine.SetzeStartWartezeit(60000);
    engine.SetzeStartVerzoegerung(0);
    ASSERT_TRUE(engine.Init(0));
    ASSERT_TRUE(WarteBis([this] { return Dienst.Verbindungen() > 0; }, 10000));
    Dienst.Schliesse();
    ASSERT_TRUE(WarteBis([] { return TFrameSprachHinweis::Offen() != nullptr; }, 20000));
    EXPECT_EQ(TFrameSprachHinweis::Offen()->lblText->text(),
              SpeechApiFehler + QStringLiteral("\nGrund: Der Sprachdienst (speech-dispatcher) hat "
                                               "kein Ausgabemodul"));
    EXPECT_TRUE(SystemLog().contains(
        QStringLiteral("Sprachausgabe: speechd nicht verfügbar: Found no modules in "
                       "speech-dispatcher.")));
}

// Every reason the speech plug-ins give, with the names it carries; an unknown one points to
// the log.
TEST(SprachGrund, PluginReasonsAreSaidInGerman)
{
    const struct
    {
        const char* Englisch;
        const char* Deutsch;
    } faelle[] = {
        {"Connection to speech-dispatcher failed",
         "Keine Verbindung zum Sprachdienst (speech-dispatcher)"},
        {"Found no modules in speech-dispatcher.",
         "Der Sprachdienst (speech-dispatcher) hat kein Ausgabemodul"},
        {"Failed to initialize default locale and voice.",
         "Sprache und Stimme des Sprachdienstes ließen sich nicht einstellen"},
        {"Text synthesizing failure.", "Der Text konnte nicht in Sprache umgesetzt werden"},
        {"Invalid voice: Anna", "Ungültige Stimme: Anna"},
        {"Invalid voiceId 7.", "Ungültige Stimme: 7"},
        {"Locale not available: de_AT", "Sprache nicht verfügbar: de_AT"},
        {"Output module espeak-ng, associated with voice Bernd not available",
         "Das Ausgabemodul espeak-ng der Stimme Bernd ist nicht verfügbar"},
        {"No voices available", "Keine Stimmen vorhanden"},
        {"Audio Open error: No I/O device available.",
         "Das Tonausgabegerät ließ sich nicht öffnen"},
        {"Audio device does not support format: 8 kHz",
         "Das Tonausgabegerät unterstützt das Format 8 kHz nicht"},
        {"  Audio streaming error.\n", "Fehler bei der Tonausgabe"},
        {"Something new (42)",
         "Unbekannter Fehler der Sprachausgabe (Einzelheiten in \"LogSystem.txt\")"},
        {"", "Unbekannter Fehler der Sprachausgabe (Einzelheiten in \"LogSystem.txt\")"},
    };
    for (const auto& fall : faelle)
        EXPECT_EQ(SprachGrundAufDeutsch(QString::fromUtf8(fall.Englisch)),
                  QString::fromUtf8(fall.Deutsch))
            << fall.Englisch;
}
