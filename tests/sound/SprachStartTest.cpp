// Starting the speech engine against a speech-dispatcher that accepts the connection and never
// answers (a daemon left over from a killed program): the window thread must stay free, the
// failure is reported once, at a pause of the user's work, and speech follows on its own when
// the daemon gives up.
#include "common/Meldungstexte.h"
#include "common/WarteBis.h"
#include "sound/URuhigeMeldung.h"
#include "sound/USpeakEngine.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextToSpeech>
#include <QTimer>

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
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
                if (fd >= 0) {
                    kunden.push_back(fd);
                    gelesen.emplace_back();
                    ++m_Verbindungen;
                }
            }
            for (size_t i = 1; i < fds.size(); ++i) {
                if (!(fds[i].revents & POLLIN))
                    continue;
                char puffer[512];
                const ssize_t n = read(fds[i].fd, puffer, sizeof(puffer));
                if (n <= 0)
                    continue;
                QByteArray& zeilen = gelesen[i - 1];
                zeilen.append(puffer, int(n));
                for (int ende; (ende = zeilen.indexOf("\r\n")) >= 0;) {
                    const QByteArray antwort = Antwort(zeilen.left(ende));
                    zeilen.remove(0, ende + 2);
                    (void)!write(fds[i].fd, antwort.constData(), size_t(antwort.size()));
                }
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
    std::atomic<bool> m_Ende{false};
    QByteArray m_AlteAdresse;
    bool m_HatteAdresse = false;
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
    void TearDown() override { QLocale::setDefault(m_AltesLocale); }

    TStummerSprachDienst Dienst;
    QLocale m_AltesLocale;
};

int AnzahlSpeechApiFehler()
{
    return int(Meldungstexte().count(SpeechApiFehler));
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
    ASSERT_TRUE(WarteBis([&engine] { return engine.IstAktiv(); }, 10000));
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

TEST_F(SprachStart, StartBesideASilentDaemonKeepsTheWindowWorkingAndWaitsForAPauseToReport)
{
    // A window the user works in: a button clicked again and again.
    QWidget fenster;
    fenster.resize(300, 200);
    auto* knopf = new QPushButton(QStringLiteral("Weiter"), &fenster);
    knopf->setGeometry(50, 50, 120, 40);
    int klicks = 0;
    QObject::connect(knopf, &QPushButton::clicked, [&klicks] { ++klicks; });
    fenster.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenster));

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

    // The user keeps clicking while the start fails by its time limit and after it: the
    // message waits, and every click reaches the button.
    int geklickt = 0;
    const auto klicke = [&] {
        QTest::mouseMove(&fenster, QPoint(60 + geklickt % 20, 60));
        QTest::mouseClick(knopf, Qt::LeftButton);
        ++geklickt;
        QTest::qWait(150);
    };
    QElapsedTimer frist;
    frist.start();
    while (WartendeRuhigeMeldungen() == 0 && AnzahlSpeechApiFehler() == 0 &&
           frist.elapsed() < 20000)
        klicke();
    ASSERT_EQ(WartendeRuhigeMeldungen(), 1) << "the start's failure was not reported";
    for (int i = 0; i < 12; ++i)
        klicke();
    EXPECT_EQ(AnzahlSpeechApiFehler(), 0) << "the message came in the middle of the clicks";
    EXPECT_EQ(klicks, geklickt);
    EXPECT_TRUE(engine.StartLaeuft());

    // The user pauses: the message comes, once.
    EXPECT_TRUE(WarteBis([] { return AnzahlSpeechApiFehler() > 0; }, 10000));
    WarteBis([] { return false; }, 300);
    EXPECT_EQ(AnzahlSpeechApiFehler(), 1);
    EXPECT_EQ(WartendeRuhigeMeldungen(), 0);
    takt.stop();
    std::printf("[ Messung ] Start neben einem stummen Sprachdienst: längste Pause der "
                "Ereignisschleife %lld ms\n",
                static_cast<long long>(laengsteLuecke));
    RecordProperty("LaengstePauseMs", int(laengsteLuecke));
}
