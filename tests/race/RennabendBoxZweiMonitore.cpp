// A race night on an analogue track timed by two boxes, one lane each, as the race director and
// the drivers see it on the race window and on the second monitor: both screens list the drivers
// in their running order, a lost record is told with how late the pass may be, and when one box
// falls silent the status line names that box and its lane, the other lane's laps still come and
// both screens keep running; once the read cycle gives the box up, both screens say that the
// race is over while the message names the box and the log file.
#include "RennabendZweiMonitore.h"

#include <QTimer>

namespace {

class RennabendBoxZweiMonitore : public RennabendTest
{
protected:
    void SetUp() override
    {
        LW_NUR_MIT_ZWEI_MONITOREN();
        ASSERT_NO_FATAL_FAILURE(BaueAuf());
        // Box 0 counts lane 1 and carries the start lights, box 1 counts lane 2.
        Bahn();
        TDevice* erste = Bahnliste->GetDevice(0);
        erste->Eingang[2].StartZiel = 0;
        erste->Eingang[2].Slot = 0;
        TDevice* zweite = Bahnliste->AddDevice(dtSensorModul, -1);
        zweite->Eingang[1].StartZiel = 1;
        zweite->Eingang[1].Slot = 2;
        Emu->NeueBox(dtSensorModul, 1);
        Emu->NeueBox(dtSensorModul, 2);
        GlobalData->Session.RennRunden = 20;
        GlobalData->Session.RennEnde = 0;
        // The boxes' clocks run with the test's, as real boxes' do.
        m_Uhr.start();
        m_Takt.setInterval(10);
        QObject::connect(&m_Takt, &QTimer::timeout, [this] { Emu->SetzeWeltzeit(Jetzt()); });
        m_Takt.start();
    }
    void TearDown() override
    {
        m_Takt.stop();
        RennabendTest::TearDown();
    }

    uint64_t Jetzt() const { return uint64_t(m_Uhr.elapsed()) * 46875u / 1000u; }
    static tSlotData Slot(int s)
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        return TimerData->Slot[s];
    }
    // The car of lane `spur` (its box's input 1) passes now, 1.2 s or more after its last pass.
    void Pass(int spur)
    {
        const std::size_t k = std::size_t(spur);
        if (m_Letzter[k] > 0) {
            ASSERT_TRUE(WarteBis([&] { return m_Uhr.elapsed() >= m_Letzter[k] + 1200; }));
        }
        m_Letzter[k] = m_Uhr.elapsed();
        const uint64_t t = Jetzt();
        Emu->Weltereignis(spur - 1, t, 0x01);
        Emu->Weltereignis(spur - 1, t + Ticks(50), 0x00);
    }
    // Lane `spur`'s driver shows `runde` laps on both screens, wherever their rows are.
    bool ZeigenRunde(int spur, int runde) const
    {
        const QString fahrer = spur == 1 ? QStringLiteral("Anna") : QStringLiteral("Bernd");
        const QString r = QString::number(runde);
        return InZeile(Links(), fahrer, QStringLiteral("runde")) == r &&
               InZeile(Rechts(), fahrer, QStringLiteral("runde")) == r;
    }
    std::string Gezeigt() const
    {
        return (Reihenfolge(Links()) + QStringLiteral(" / ") + Reihenfolge(Rechts())).toStdString();
    }

    QElapsedTimer m_Uhr;
    QTimer m_Takt;
    qint64 m_Letzter[3] = {};
};

} // namespace

TEST_F(RennabendBoxZweiMonitore, ASilentBoxIsNamedWithItsLaneAndTheOtherLaneRacesOn)
{
    ASSERT_NO_FATAL_FAILURE(OeffneBeideFenster());
    DrueckeA();
    ASSERT_TRUE(WarteBis([this] { return RaceState() == rsLaeuft; }, 30000)) << int(RaceState());

    // Bernd leads: his start pass and two laps, Anna's start pass and one lap; both screens show
    // him first.
    for (int n = 0; n < 3; ++n) {
        ASSERT_NO_FATAL_FAILURE(Pass(2));
        if (n < 2) {
            ASSERT_NO_FATAL_FAILURE(Pass(1));
        }
    }
    EXPECT_TRUE(WarteBis([this] { return ZeigenRunde(1, 1) && ZeigenRunde(2, 2); })) << Gezeigt();
    EXPECT_TRUE(WarteBis([this] {
        return Reihenfolge(Links()) == QStringLiteral("Bernd,Anna") &&
               Reihenfolge(Rechts()) == QStringLiteral("Bernd,Anna");
    })) << Gezeigt();
    Foto(QStringLiteral("box-01-bernd-vorn"));
    // Anna overtakes.
    ASSERT_NO_FATAL_FAILURE(Pass(1));
    ASSERT_NO_FATAL_FAILURE(Pass(1));
    EXPECT_TRUE(WarteBis([this] { return ZeigenRunde(1, 3) && ZeigenRunde(2, 2); })) << Gezeigt();
    EXPECT_TRUE(WarteBis([this] {
        return Reihenfolge(Links()) == QStringLiteral("Anna,Bernd") &&
               Reihenfolge(Rechts()) == QStringLiteral("Anna,Bernd");
    })) << Gezeigt();
    Foto(QStringLiteral("box-02-anna-vorn"));

    // A record of box 0 is lost before Anna's pass: the lap counts, and both status lines say
    // how late it may be.
    Emu->SetzeFehler(0, TBoxEmulator::efTokenLuecke, true);
    ASSERT_NO_FATAL_FAILURE(Pass(1));
    const QString verloren =
        QStringLiteral("USB-Box SensorModul0: Ereignis verloren, Spur 1: Durchfahrt nur ungefähr");
    EXPECT_TRUE(StatusZeigte(verloren)) << GezeigteStatusTexte().join(" | ").toStdString();
    EXPECT_TRUE(WarteBis([&] {
        return ZeigenRunde(1, 4) && Zeigt(QStringLiteral("status"), 0).startsWith(verloren) &&
               ZeigtRechts(QStringLiteral("status"), 0).startsWith(verloren);
    })) << Gezeigt()
        << " " << Zeigt(QStringLiteral("status"), 0).toStdString();
    Foto(QStringLiteral("box-03-ereignis-verloren"));

    // Box 1 falls silent: every exchange with it runs into the box's time-out.
    QElapsedTimer still;
    still.start();
    Emu->SetzeFehler(1, TBoxEmulator::efStumm, true);
    const QString genannt = QStringLiteral("USB-Box SensorModul1 antwortet nicht (Spur 2)");
    EXPECT_TRUE(StatusZeigte(genannt)) << GezeigteStatusTexte().join(" | ").toStdString();
    std::cout << "[ figures  ] the silent box named after " << still.elapsed() << " ms"
              << std::endl;
    Foto(QStringLiteral("box-04-stumm"));

    // Lane 1 races on: its lap comes (as late as the silent box's shorter time-out on its
    // further turns) on both screens, which keep running meanwhile.
    const QString uhr = ZeigtRechts(QStringLiteral("rennzeit"), 0);
    ASSERT_NO_FATAL_FAILURE(Pass(1));
    QElapsedTimer gezeigt;
    gezeigt.start();
    EXPECT_TRUE(WarteBis([this] { return ZeigenRunde(1, 5); }, 60000)) << Gezeigt();
    std::cout << "[ figures  ] lane 1's lap on the screens " << gezeigt.elapsed()
              << " ms after its pass" << std::endl;
    EXPECT_NE(ZeigtRechts(QStringLiteral("rennzeit"), 0), uhr);
    EXPECT_TRUE(ZeigenRunde(2, 2)) << Gezeigt();
    Foto(QStringLiteral("box-05-spur1-weiter"));

    // The read cycle gives the box up after its thirty failed turns (hurried here: the box's
    // time-outs shortened): the message comes while both screens say that the race is over.
    Emu->SetzeZeitfaktor(0.02);
    tEndmeldung ende;
    const auto antwort = BeantworteEndmeldung(ende, QStringLiteral("box-06-meldung"));
    ASSERT_TRUE(WarteBis([this] { return Fenster.isNull(); }, 120000)) << int(RaceState());
    EXPECT_TRUE(ende.Text.contains(QStringLiteral("USB-Box SensorModul1")))
        << ende.Text.toStdString();
    EXPECT_FALSE(ende.Text.contains(QStringLiteral("SensorModul0"))) << ende.Text.toStdString();
    EXPECT_TRUE(ende.Text.contains(QStringLiteral("LogSystem.txt"))) << ende.Text.toStdString();
    EXPECT_EQ(ende.ModusLinks.toStdString(), "Rennen beendet");
    EXPECT_EQ(ende.ModusRechts.toStdString(), "Rennen beendet");
}
