// From the sensor to the screen without hardware: an emulated box feeds time-stamped passes
// through the box read-cycle thread into the kernel while the race window runs offscreen; the
// window's refresh writes the lap rows and shows the laps, and its close switches the start
// lights off before the devices close.
#include "RennScreenTest.h"

#include "common/ZufallsSeed.h"
#include "core/UXMLHelper.h"
#include "race/URennScreenSteuerung.h"

#include <QSqlQuery>

#include <array>
#include <atomic>
#include <chrono>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using tZeile = std::tuple<QString, int, int>; // Fahrer, Rundenzeit, Runden

class EndToEndRennScreen : public RennScreenTest
{
protected:
    // The race window over a track timed by one box, with the race screen "Test", shown. Call
    // through ASSERT_NO_FATAL_FAILURE.
    void ZeigeFenster()
    {
        Bahn();
        Emu->NeueBox(dtSensorModul);
        TestRennen(50);
        Fenster = new TFormRennScreen(nullptr, &Dienste);
        ASSERT_TRUE(Fenster->InitRennScreen(false)) << MeldungsTexte().toStdString();
        Fenster->show();
    }
};

} // namespace

TEST_F(EndToEndRennScreen, PassesBecomeLapRowsAndScreenValuesAndTheLampsGoOffBeforeTheBoxCloses)
{
    Bahn();
    Emu->NeueBox(dtSensorModul);
    Rennbildschirm(QStringLiteral("Test/Zwei Fahrer"));
    GlobalData->Session.sessionScreenAuswahlR.ScreenName[0] = QStringLiteral("Test\\Zwei Fahrer");

    Fenster = new TFormRennScreen(nullptr, &Dienste);
    ASSERT_TRUE(Fenster->InitRennScreen(false)) << MeldungsTexte().toStdString();
    Fenster->show();
    EXPECT_TRUE(USB_ReadZyklusThreadLaeuft());
    EXPECT_EQ(RennScreenHandle.load(), Fenster.data());
    EXPECT_TRUE(Fenster->Screen()->Datei().endsWith(QStringLiteral("Test/Zwei Fahrer/Rennen.xml")))
        << Fenster->Screen()->Datei().toStdString();

    // Training started through the shipped start lights: release after one second, then
    // three seconds of green.
    Fenster->Startampel()->StarteAmpelAblauf(Fenster->RennBildschirm().StartampelDatei, 0, false,
                                             false, QStringLiteral("start"));
    ASSERT_TRUE(WarteBis([this] { return RaceState() == rsLaeuft; }))
        << int(RaceState()) << " " << MeldungsTexte().toStdString();

    // Anna at 1, 5, 8.504 and 12.504 s, Bernd at 1.2, 5.6 and 9.8 s (whole box ticks); each
    // pass covers the light barrier for 100 ms.
    const std::pair<uint32_t, uint8_t> passe[] = {{1000, 0x01}, {1200, 0x02}, {5000, 0x01},
                                                  {5600, 0x02}, {8504, 0x01}, {9800, 0x02},
                                                  {12504, 0x01}};
    for (const auto& [ms, lane] : passe) {
        Emu->Ereignis(0, Ticks(ms), lane);
        Emu->Ereignis(0, Ticks(ms + 100), 0x00);
    }
    Emu->SetzeZeit(0, Ticks(14000));
    Emu->SetzeTakt(0, Ticks(2)); // from here the box clock runs on, as a real box's does

    ASSERT_TRUE(WarteBis([] {
        return RoundDataHelper->AnzahlRunden(1) == 3 && RoundDataHelper->AnzahlRunden(2) == 2;
    })) << RoundDataHelper->AnzahlRunden(1)
        << " " << RoundDataHelper->AnzahlRunden(2);
    EXPECT_TRUE(WarteBis([this] {
        return Zeigt(QStringLiteral("runde"), 1) == QStringLiteral("3") &&
               Zeigt(QStringLiteral("runde"), 2) == QStringLiteral("2");
    })) << Zeigt(QStringLiteral("runde"), 1).toStdString()
        << " / " << Zeigt(QStringLiteral("runde"), 2).toStdString();
    EXPECT_EQ(Zeigt(QStringLiteral("schnellsterunde"), 1), QStringLiteral("3,504"));
    EXPECT_EQ(Zeigt(QStringLiteral("schnellsterunde"), 2), QStringLiteral("4,200"));

    // Every lap row lies under the session row the window opened at its start.
    QSqlQuery q(DataModul2->ZConnectionStat());
    ASSERT_TRUE(
        q.exec(QStringLiteral("Select ID, RennMode, Course, AnalogBahn from EinzelRundenDef")));
    ASSERT_TRUE(q.next());
    const int session = q.value(0).toInt();
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("t"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("Teststrecke"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("1"));
    EXPECT_FALSE(q.next()) << "one session row";
    ASSERT_TRUE(q.exec(QStringLiteral("Select Fahrer, Rundenzeit, Runden, DEF_ID from EinzelRunden "
                                      "order by ID")));
    std::vector<tZeile> zeilen;
    while (q.next()) {
        EXPECT_EQ(q.value(3).toInt(), session);
        zeilen.emplace_back(q.value(0).toString(), q.value(1).toInt(), q.value(2).toInt());
    }
    const QString a = QStringLiteral("Anna");
    const QString b = QStringLiteral("Bernd");
    const std::vector<tZeile> erwartet = {
        {a, 4000, 1}, {b, 4400, 1}, {a, 3504, 2}, {b, 4200, 2}, {a, 4000, 3}};
    EXPECT_EQ(zeilen, erwartet);

    // The green lamp (function 5, output 6) is on at the box.
    ASSERT_TRUE(WarteBis([this] { return (Emu->Ausgaenge(0)[0] & 0x20) != 0; }))
        << int(Emu->Ausgaenge(0)[0]);

    Fenster->close();
    EXPECT_FALSE(Fenster.isNull()) << "the window stays until the devices are closed";
    EXPECT_EQ(Dienste.GeraeteZuMs, -1) << "closing did not wait on the window thread";
    EXPECT_GE(Dienste.AmpelAusMs, 0);

    ASSERT_TRUE(WarteBis([this] { return Fenster.isNull(); }));
    EXPECT_EQ(Dienste.AusgaengeBeimSchliessen[0] & 0x7F, 0)
        << "start-light outputs at the box when the devices closed: "
        << int(Dienste.AusgaengeBeimSchliessen[0]);
    EXPECT_GE(Dienste.GeraeteZuMs - Dienste.AmpelAusMs, TRennScreenAblauf::SchliessenWartezeitMs);
    EXPECT_EQ(Hauptfenster.Geschlossen, 1);
    EXPECT_FALSE(Hauptfenster.BoxOffenBeimSchliessen);
    EXPECT_FALSE(USB_ReadZyklusThreadLaeuft());
    EXPECT_EQ(GlobalData->Rennbahn.DevList, Bahnliste);
    EXPECT_EQ(RennScreenHandle.load(), nullptr);
    EXPECT_EQ(MonitorScreens[0], nullptr);
}

// The configured box is not connected: the start reports, stops what it started and leaves
// the window unshown; no session row is opened and no reader thread runs.
TEST_F(EndToEndRennScreen, DevicesThatCannotBeOpenedLeaveNothingRunning)
{
    Bahn();
    Rennbildschirm(QStringLiteral("Test"));
    GlobalData->Session.sessionScreenAuswahlR.ScreenName[0] = QStringLiteral("Test");

    Fenster = new TFormRennScreen(nullptr, &Dienste);
    EXPECT_FALSE(Fenster->InitRennScreen(false));
    EXPECT_FALSE(MeldungsTexte().isEmpty()) << "the failure is reported";
    EXPECT_FALSE(Fenster->isVisible());
    EXPECT_FALSE(USB_ReadZyklusThreadLaeuft());
    EXPECT_FALSE(Fenster->RefreshTimer.isActive());
    EXPECT_FALSE(Fenster->RennScreenAblaufTimer.isActive());
    EXPECT_EQ(GlobalData->Rennbahn.DevList, Bahnliste);
    EXPECT_EQ(Fenster->Screen()->Datei(), QString()) << "no screen loaded";
    QSqlQuery q(DataModul2->ZConnectionStat());
    ASSERT_TRUE(q.exec(QStringLiteral("Select count(*) from EinzelRundenDef")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    EXPECT_EQ(Hauptfenster.Geschlossen, 0) << "the caller sends RennScreenClose, not the window";
}

// The user restarts training while laps of the running session still wait for the window's
// refresh: each lap goes under the session it was driven in, in its order, none is lost, over
// seeded restarts with random numbers of waiting laps, some written by a refresh in between.
TEST_F(EndToEndRennScreen, LapsWaitingAtARestartStayInTheirOwnSession)
{
    ASSERT_NO_FATAL_FAILURE(ZeigeFenster());

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 zufall(seed);

    // Lap number n of a slot in session k has the lap time k * 1000 + n: the rows say where
    // each lap was driven.
    std::map<int, std::vector<std::pair<int, int>>> erwartet; // session -> (slot, lap time)
    std::array<int, 3> runde = {0, 0, 0};
    const auto gefahren = [&](int slot, int session, int zeit) {
        std::lock_guard lock(*RealTimeCriticalSection);
        tSlotData& s = TimerData->Slot[slot];
        s.SlotID = slot;
        s.Runde = ++runde[size_t(slot)];
        s.Rundenzeit = zeit;
        RoundDataHelper->NeueRunde(slot);
        erwartet[session].emplace_back(slot, zeit);
    };

    std::vector<int> sessions;
    for (int k = 1; k <= 6; ++k) {
        Fenster->Steuerung().RennModusAktion(maTraining);
        const int session = RoundDataHelper->SessionID();
        ASSERT_GE(session, 0);
        ASSERT_TRUE(sessions.empty() || session != sessions.back());
        sessions.push_back(session);
        runde = {0, 0, 0};
        const int laps = std::uniform_int_distribution<int>(0, 6)(zufall);
        const int tick = std::uniform_int_distribution<int>(0, laps)(zufall);
        int wartend = 0;
        for (int n = 1; n <= laps; ++n) {
            const int slot = std::uniform_int_distribution<int>(1, 2)(zufall);
            gefahren(slot, session, k * 1000 + runde[size_t(slot)] + 1);
            ++wartend;
            if (n == tick) {
                RoundDataHelper->SchreibeRunden(); // a refresh tick between the laps
                wartend = 0;
            }
        }
        ASSERT_EQ(RoundDataHelper->AnzahlWartend(), wartend)
            << "the laps still wait when the next session starts";
    }
    std::size_t gesamt = 0;
    for (const auto& [s, l] : erwartet)
        gesamt += l.size();
    ASSERT_TRUE(WarteBis([&] {
        QSqlQuery n(DataModul2->ZConnectionStat());
        return n.exec(QStringLiteral("Select count(*) from EinzelRunden")) && n.next() &&
               std::size_t(n.value(0).toInt()) >= gesamt;
    }));

    std::map<int, std::vector<std::pair<int, int>>> gelesen;
    std::size_t zeilen = 0;
    QSqlQuery q(DataModul2->ZConnectionStat());
    ASSERT_TRUE(q.exec(QStringLiteral("Select DEF_ID, XMLData, Rundenzeit from EinzelRunden "
                                      "order by ID")));
    while (q.next()) {
        TXMLHelper xml;
        QString wert;
        ASSERT_TRUE(xml.LoadXML(q.value(1).toString()) &&
                    xml.GetValue(QStringLiteral("data"), wert));
        xml.GetAttribute(QStringLiteral("Slot"), wert);
        gelesen[q.value(0).toInt()].emplace_back(wert.toInt(), q.value(2).toInt());
        ++zeilen;
    }
    EXPECT_EQ(zeilen, gesamt) << "every lap once";
    for (int session : sessions)
        EXPECT_EQ(gelesen[session], erwartet[session]) << "session " << session;

    Fenster->close();
    ASSERT_TRUE(WarteBis([this] { return Fenster.isNull(); }));
}

// The kernel queues laps at random moments while the race window starts (twice, one window after
// the other) and while training is restarted: each lap goes under the session of the slots it
// was counted on (the session opened for the last slot reset before it), in its order, and none
// is lost. A stand-in for the kernel marks slot 1 after each lap, so it sees each reset.
TEST_F(EndToEndRennScreen, LapsAroundStartsAndRestartsGoUnderTheSessionOfTheirSlots)
{
    Bahn();
    Emu->NeueBox(dtSensorModul);
    TestRennen(50);
    const std::uint64_t seed = ZufallsSeed("LW_SESSION_SEED");
    constexpr int AnzahlFenster = 2; // windows opened one after the other
    constexpr int Neustarts = 3;     // training restarts per window

    struct tLauf
    {
        int Reset; // slot resets before the lap
        int Zeit;  // the lap time, unique: the lap's name in the rows
    };
    std::vector<tLauf> laeufe;
    std::atomic<int> gesehen{0}; // slot resets the kernel's stand-in has seen
    std::atomic<int> anzahl{0};
    std::atomic<bool> stop{false};
    std::thread kern;
    struct tEnde
    {
        std::atomic<bool>& Stop;
        std::thread& Kern;
        void operator()()
        {
            Stop = true;
            if (Kern.joinable())
                Kern.join();
        }
        ~tEnde() { (*this)(); }
    } ende{stop, kern};
    kern = std::thread([&] {
        std::mt19937 zufall{std::uint32_t(seed)};
        std::array<int, 3> runde = {0, 0, 0};
        int reset = 0;
        while (!stop.load()) {
            {
                std::lock_guard lock(*RealTimeCriticalSection);
                tSlotData& marke = TimerData->Slot[1];
                if (!laeufe.empty() && marke.TeamZeitStart == 0) {
                    ++reset;
                    runde = {0, 0, 0};
                }
                const int slot = std::uniform_int_distribution<int>(1, 2)(zufall);
                tSlotData& s = TimerData->Slot[slot];
                s.SlotID = slot;
                s.Runde = ++runde[std::size_t(slot)];
                s.Rundenzeit = int(laeufe.size()) + 1;
                RoundDataHelper->NeueRunde(slot);
                laeufe.push_back({reset, s.Rundenzeit});
                marke.TeamZeitStart = 1; // the slot reset clears it
            }
            gesehen = reset;
            ++anzahl;
            std::this_thread::sleep_for(
                std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(zufall)));
        }
    });
    std::mt19937 zufall(std::uint32_t(seed) ^ 0x5eed);
    // Waits for a random number of laps after the stand-in saw `reset` slot resets.
    const auto warte = [&](int reset) {
        const int ab = anzahl.load();
        const int laps = std::uniform_int_distribution<int>(1, 8)(zufall);
        return WarteBis([&] { return gesehen.load() >= reset && anzahl.load() >= ab + laps; });
    };

    std::vector<int> sessions = {RoundDataHelper->SessionID()}; // per slot reset, from 0
    for (int f = 0; f < AnzahlFenster; ++f) {
        ASSERT_TRUE(warte(int(sessions.size()) - 1));
        Fenster = new TFormRennScreen(nullptr, &Dienste);
        ASSERT_TRUE(Fenster->InitRennScreen(false)) << MeldungsTexte().toStdString();
        sessions.push_back(RoundDataHelper->SessionID());
        Fenster->show();
        for (int k = 0; k < Neustarts; ++k) {
            ASSERT_TRUE(warte(int(sessions.size()) - 1)) << gesehen.load();
            Fenster->Steuerung().RennModusAktion(maTraining);
            sessions.push_back(RoundDataHelper->SessionID());
        }
        ASSERT_TRUE(warte(int(sessions.size()) - 1)) << gesehen.load();
        if (f + 1 == AnzahlFenster)
            ende(); // the last laps wait for the close
        Fenster->close();
        ASSERT_TRUE(WarteBis([this] { return Fenster.isNull(); }));
    }
    ASSERT_EQ(gesehen.load(), int(sessions.size()) - 1) << "each start reset the slots once";
    for (std::size_t i = 1; i < sessions.size(); ++i)
        ASSERT_GT(sessions[i], sessions[i - 1]) << "a new session row per start";

    std::map<int, std::vector<int>> erwartet; // session -> lap times in order
    std::size_t gesamt = 0;
    for (const tLauf& l : laeufe)
        if (sessions[std::size_t(l.Reset)] >= 0) {
            erwartet[sessions[std::size_t(l.Reset)]].push_back(l.Zeit);
            ++gesamt;
        }
    std::map<int, std::vector<int>> gelesen;
    std::size_t zeilen = 0;
    QSqlQuery q(DataModul2->ZConnectionStat());
    ASSERT_TRUE(q.exec(QStringLiteral("Select DEF_ID, Rundenzeit from EinzelRunden order by ID")));
    while (q.next()) {
        gelesen[q.value(0).toInt()].push_back(q.value(1).toInt());
        ++zeilen;
    }
    std::cout << "[ figures  ] " << laeufe.size() << " laps, " << gesamt
              << " of them after the first "
              << "start, " << sessions.size() - 1 << " slot resets" << std::endl;
    EXPECT_EQ(zeilen, gesamt) << "every lap of a session once, of " << laeufe.size();
    for (std::size_t i = 1; i < sessions.size(); ++i)
        EXPECT_EQ(gelesen[sessions[i]], erwartet[sessions[i]]) << "session after reset " << i;
}

// A lap the kernel counts while training restarts, after the lists were emptied and before the
// slots are reset, belongs to the run before: its row goes under that run's session, and the
// new run's lists (what the screens and the race control show) hold only the laps counted from
// the reset on. A stand-in for the kernel queues laps without a break while the restarts run,
// so laps fall into that moment; the test counts them (the rows of the run before written after
// the restart returned) and restarts until some did.
TEST_F(EndToEndRennScreen, TheListsOfARestartedRunHoldOnlyTheLapsCountedAfterItsReset)
{
    ASSERT_NO_FATAL_FAILURE(ZeigeFenster());

    // Under the kernel's lock while the stand-in runs: per lap (its lap time less one) the slot
    // resets the stand-in had seen when it queued it.
    std::vector<int> resetBei;
    int reset = 0;
    const auto hoechsteZeile = [] {
        QSqlQuery q(DataModul2->ZConnectionStat());
        return q.exec(QStringLiteral("Select coalesce(max(ID), 0) from EinzelRunden")) && q.next()
                   ? q.value(0).toLongLong()
                   : -1;
    };
    int dazwischen = 0; // laps of the run before that its lists' emptying missed
    int neustarts = 0;
    for (; neustarts < 40 && dazwischen < 20; ++neustarts) {
        const int alteSession = RoundDataHelper->SessionID();
        std::atomic<bool> stop{false};
        std::atomic<int> gezaehlt{0};
        std::thread kern([&] {
            while (!stop.load()) {
                {
                    std::lock_guard lock(*RealTimeCriticalSection);
                    tSlotData& marke = TimerData->Slot[1];
                    if (!resetBei.empty() && marke.TeamZeitStart == 0)
                        ++reset; // the slot reset clears it
                    const int slot = 1 + int(resetBei.size() % 2);
                    tSlotData& s = TimerData->Slot[slot];
                    s.SlotID = slot;
                    s.Runde = int(resetBei.size()) + 1;
                    s.Rundenzeit = int(resetBei.size()) + 1;
                    RoundDataHelper->NeueRunde(slot);
                    resetBei.push_back(reset);
                    marke.TeamZeitStart = 1;
                }
                ++gezaehlt;
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
        });
        // The stand-in runs before the restart begins, so it sees each reset once.
        const bool laeuft = WarteBis([&] { return gezaehlt.load() > 0; });
        if (laeuft)
            Fenster->Steuerung().RennModusAktion(maTraining);
        stop = true;
        kern.join();
        ASSERT_TRUE(laeuft);
        ASSERT_NE(RoundDataHelper->SessionID(), alteSession) << "a new session per restart";
        // The rows the restart wrote: the laps of the run before that the lists' emptying took.
        const qint64 vorher = hoechsteZeile();
        ASSERT_GE(vorher, 0);
        int neu = reset; // the slot resets before the new run's laps
        {
            std::lock_guard lock(*RealTimeCriticalSection);
            neu += TimerData->Slot[1].TeamZeitStart == 0 ? 1 : 0;
        }
        RoundDataHelper->SchreibeRunden(); // the window's refresh

        int alteGezeigt = 0; // listed laps of the run before
        int erste = 0;
        for (int slot = 1; slot <= 2; ++slot)
            for (int i = 0; i < RoundDataHelper->AnzahlRunden(slot); ++i) {
                const int zeit = RoundDataHelper->GetRunde(slot, i)->Rundenzeit;
                if (resetBei[std::size_t(zeit - 1)] != neu && alteGezeigt++ == 0)
                    erste = zeit;
            }
        EXPECT_EQ(alteGezeigt, 0) << "restart " << neustarts + 1
                                  << ": the lists show laps counted before the reset, the first "
                                  << erste;
        QSqlQuery q(DataModul2->ZConnectionStat());
        q.prepare(QStringLiteral("Select count(*) from EinzelRunden where ID > :ID and "
                                 "DEF_ID = :DEF"));
        q.bindValue(QStringLiteral(":ID"), vorher);
        q.bindValue(QStringLiteral(":DEF"), alteSession);
        ASSERT_TRUE(q.exec() && q.next());
        dazwischen += q.value(0).toInt();
        if (HasFailure())
            break;
    }
    std::cout << "[ figures  ] " << resetBei.size() << " laps over " << neustarts << " restarts, "
              << dazwischen << " of them between the lists' emptying and the "
              << "reset" << std::endl;
    EXPECT_GT(dazwischen, 0) << "no lap fell between the lists' emptying and the slots' reset";
    Fenster->close();
    ASSERT_TRUE(WarteBis([this] { return Fenster.isNull(); }));
}
