// The Control Unit cycle over Bluetooth LE with the fake kit in place of QtBluetooth: polls
// that fail in a row mark the link lost at the 25th, after which nothing is polled until F10;
// the reopen is acknowledged in the log, clears the status line and polling resumes.
#include "CarreraCuTest.h"

#include "devices/UAusgabeHelper.h"
#include "devices/emulators/FakeBleKit.h"

namespace {

class CarreraCuBleZyklus : public CarreraCuTest
{
protected:
    void SetUp() override
    {
        CarreraCuTest::SetUp();
        // The track, drivers and device of a Control Unit training; the link is the fake kit's.
        Aufbau(tCuGeraeteArt::ControlUnit);
        ASSERT_FALSE(HasFatalFailure());
        Treiber.reset();
        Link = std::make_unique<TControlUnit>(Ble->Fabrik());
        ASSERT_EQ(Link->OpenBTLE(), 0) << Link->LetzteMeldung().toStdString();
        Treiber = std::make_unique<TCarreraCu>(*Link);
        AusgabeHelper = &Hilfe;
        Zyklus().Start();
        Ms = 1000;
    }
    void TearDown() override
    {
        AusgabeHelper = nullptr;
        CarreraCuTest::TearDown();
    }

    // Every write of the kit fails at once (a lost connection), or none.
    void Stoerung(bool an)
    {
        tFakeBleEinstellungen e = Ble->Einstellungen();
        e.SchreibFehler = an ? 3 : 0;
        Ble->Setze(e);
    }
    // Poll requests written to the unit so far.
    int Polls() const
    {
        int n = 0;
        for (const QByteArray& b : Ble->Geschrieben())
            n += b == QByteArray("?") ? 1 : 0;
        return n;
    }
    void Zyklen(int n)
    {
        for (int i = 0; i < n; ++i)
            Zyklus().Schritt();
        Hilfe.Aktualisieren();
    }
    QString StatusText() const { return SingleAusgabe->StatusText; }

    TCuEinheit Einheit;
    std::shared_ptr<TFakeBle> Ble = std::make_shared<TFakeBle>(Einheit);
    TAusgabeHelper Hilfe;
};

} // namespace

TEST_F(CarreraCuBleZyklus, TwentyFiveFailedPollsLoseTheLinkUntilF10)
{
    // 24 failures, then one answer: the count starts again.
    Stoerung(true);
    Zyklen(24);
    EXPECT_NE(StatusText(), CU_TextBleVerloren);
    Stoerung(false);
    Zyklen(1);
    Stoerung(true);
    Zyklen(24);
    EXPECT_NE(StatusText(), CU_TextBleVerloren) << "24 in a row after an answer";

    Zyklen(1);
    EXPECT_EQ(StatusText(), CU_TextBleVerloren);
    const int polls = Polls();
    Stoerung(false);
    Einheit.Ereignis(1, 1, 50000);
    Zyklen(5);
    EXPECT_EQ(Polls(), polls) << "a lost link is not polled";
    EXPECT_EQ(Slot(1).Runde, -1);
    EXPECT_EQ(StatusText(), CU_TextBleVerloren) << "the hint stays until F10";

    const int verbindungen = Ble->Verbindungen();
    Treiber->Reopen();
    Zyklen(1);
    EXPECT_FALSE(Treiber->ReopenAngefordert());
    EXPECT_EQ(Ble->Verbindungen(), verbindungen + 1);
    EXPECT_TRUE(CuLog().contains(QStringLiteral("Quittierung Reopen BTLE")));
    EXPECT_TRUE(StatusText().isEmpty()) << StatusText().toStdString();
    EXPECT_EQ(Polls(), polls + 1);
    // The waiting pass is read after the reopen, but it may have happened at any moment the
    // link was lost: it is held until a pass read as it happens places the unit's timer.
    EXPECT_EQ(Slot(1).Runde, -1) << "a pass of unknown time is counted at once";
    Zyklen(1); // an empty poll
    Einheit.Ereignis(2, 1, 50400);
    Zyklen(1);
    EXPECT_EQ(Slot(1).Runde, 0) << "the waiting pass is lost";
    EXPECT_EQ(Slot(2).Runde, 0);
    EXPECT_EQ(Polls(), polls + 3);

    // The count starts again after the reopen as well.
    Stoerung(true);
    Zyklen(24);
    EXPECT_NE(StatusText(), CU_TextBleVerloren);
    EXPECT_EQ(Polls(), polls + 27);
}

TEST_F(CarreraCuBleZyklus, AFailedReopenIsNotAcknowledgedAndPollingCountsAgain)
{
    Stoerung(true);
    Zyklen(25);
    ASSERT_EQ(StatusText(), CU_TextBleVerloren);

    tFakeBleEinstellungen e = Ble->Einstellungen();
    e.VerbindenStartFehler = 5;
    Ble->Setze(e);
    Treiber->Reopen();
    Zyklen(1);
    EXPECT_FALSE(CuLog().contains(QStringLiteral("Quittierung Reopen BTLE")));
    EXPECT_TRUE(CuLog().contains(QStringLiteral("Reopen: ")));
    // The lost mark is cleared with the request, so the failures count up to 25 again.
    Zyklen(23);
    EXPECT_NE(StatusText(), CU_TextBleVerloren);
    Zyklen(1);
    EXPECT_EQ(StatusText(), CU_TextBleVerloren);
}

TEST_F(CarreraCuBleZyklus, ALinkTheUnitEndedIsOpenedAgainWithTheDevicesReconnectOption)
{
    uint32_t t0 = 100000; // the unit's timer, running on with the test's clock
    for (const bool neuVerbinden : {true, false}) {
        SCOPED_TRACE(neuVerbinden ? "ReconnectCOMPort on" : "ReconnectCOMPort off");
        Link->Seriell().SetzeAutoNeuVerbinden(neuVerbinden);
        Zyklen(1); // an empty poll: the next pass is read as it happens
        t0 += 5000;
        Ms += 5000;
        Einheit.Ereignis(1, 1, t0);
        Zyklen(1);
        const int32_t runde = Slot(1).Runde;
        const int verbindungen = Ble->Verbindungen();

        // The unit ends the link; a pass of car 1 waits in it meanwhile.
        TBTFramework& f = *Link->Btle().Framework();
        f.Disconnect();
        ASSERT_TRUE(WarteBis([&] { return !f.Verbunden(); }));
        Ms += 1000;
        Einheit.Ereignis(1, 1, t0 + 1000);
        Zyklen(1);
        if (!neuVerbinden) {
            Zyklen(CU_BLE_MAX_FEHLER);
            EXPECT_EQ(Ble->Verbindungen(), verbindungen) << "F10 is the way back";
            EXPECT_EQ(StatusText(), CU_TextBleVerloren);
            EXPECT_EQ(Slot(1).Runde, runde);
            continue;
        }
        EXPECT_EQ(Ble->Verbindungen(), verbindungen + 1);
        EXPECT_EQ(StatusText(), CU_TextWiederVerbunden);
        // The waiting pass counts once a pass read as it happens places the unit's timer.
        Zyklen(2);
        Ms += 1000;
        Einheit.Ereignis(2, 1, t0 + 2000);
        Zyklen(2);
        EXPECT_EQ(Slot(1).Runde, runde + 1);
        std::lock_guard lock(*RealTimeCriticalSection);
        ASSERT_FALSE(Umgebung.Runden.empty());
        EXPECT_EQ(Umgebung.Runden.back().Rundenzeit, 1000);
    }
}
