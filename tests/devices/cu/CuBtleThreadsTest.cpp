// The Bluetooth LE side of the Control Unit link through the real link thread, with the fake
// kit in place of QtBluetooth: the open sequence and its result codes, the command exchanges,
// the deadlines, and the order in which OpenCU tries the transports.
#include "CuTestUmgebung.h"
#include "common/WarteBis.h"

#include "devices/cu/UCuCodec.h"
#include "devices/cu/UQtBleKit.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

class CuBtleThreads : public CuTestUmgebung
{
protected:
    void Einstellen(const std::function<void(tFakeBleEinstellungen&)>& f)
    {
        tFakeBleEinstellungen e = Ble->Einstellungen();
        f(e);
        Ble->Setze(e);
    }
    int Oeffne() { return Cu->OpenBTLE(); }
};

TEST_F(CuBtleThreads, OpensAndSpeaksEveryCommand)
{
    BleEinheit.SetzeVersion("5340");
    ASSERT_EQ(Oeffne(), 0) << Meldung().toStdString();
    EXPECT_EQ(Cu->Modus(), tCuModus::Btle);
    EXPECT_EQ(CuComPort(), QStringLiteral("BTLEAPP"));
    EXPECT_EQ(RegLeseString(RegKeyEinstellungen, QStringLiteral("BTLEAddress")),
              QStringLiteral("00A0B0C0D0E0"));
    EXPECT_EQ(Cu->Btle().VerbindeErgebnis(), QStringLiteral("0x00000000"));
    EXPECT_TRUE(Cu->Btle().Framework()->Verbunden());
    // The version question of the open sequence went out without the quotation mark.
    ASSERT_FALSE(Ble->Geschrieben().empty());
    EXPECT_EQ(Ble->Geschrieben().back(), QByteArray("0"));

    QString version;
    ASSERT_TRUE(Cu->GetVersion(version));
    EXPECT_EQ(version, QStringLiteral("5340"));

    BleEinheit.SetzeTankModus(3);
    tCuAbfrage a;
    ASSERT_TRUE(Cu->LeseTimerzeit(a));
    ASSERT_EQ(a.Art, tCuAbfrage::Status);
    EXPECT_FALSE(a.StatusDaten.TankGueltig);
    BleEinheit.Ereignis(6, 3, 77777u);
    ASSERT_TRUE(Cu->LeseTimerzeit(a));
    ASSERT_EQ(a.Art, tCuAbfrage::Zeitereignis);
    EXPECT_EQ(a.Ereignis, (tCuZeitEreignis{6, 77777u, 3}));

    EXPECT_TRUE(Cu->SendeDatenwort(5, CU_WORT_BREMS, 4, 2));
    EXPECT_EQ(BleEinheit.Datenworte(), (std::vector<tCuEmpfangenesWort>{{5, 1, 4, 2}}));
    EXPECT_TRUE(Cu->SetRennstart());
    EXPECT_TRUE(Cu->SetStarttaste());
    EXPECT_TRUE(Cu->SetEsctaste());
    EXPECT_EQ(Ble->Geschrieben().back(), QByteArray("T11$"));
    EXPECT_EQ(BleEinheit.Rennstarts(), 1);
    EXPECT_EQ(BleEinheit.Starttasten(), 1);
    EXPECT_EQ(BleEinheit.Esctasten(), 1);

    // Serial-only operations fail over Bluetooth LE.
    uint32_t timer = 0;
    int detektor = 0;
    EXPECT_FALSE(Cu->LeseRzTimer(timer, detektor));

    Cu->Close();
    EXPECT_EQ(Ble->Trennungen(), 1);
}

TEST_F(CuBtleThreads, WrongAcknowledgementsGiveTheirTexts)
{
    ASSERT_EQ(Oeffne(), 0);
    BleEinheit.SetzeFehler(cfFalscheQuittung, true);
    EXPECT_FALSE(Cu->SendeDatenwort(0, CU_WORT_TANK, 3, 1));
    EXPECT_EQ(Meldung(), QStringLiteral("Programmierdatenwort wurde nicht quittiert"));
    EXPECT_FALSE(Cu->SetRennstart());
    EXPECT_EQ(Meldung(), QStringLiteral("SetRennstart wurde nicht quittiert"));
    EXPECT_FALSE(Cu->SetStarttaste());
    EXPECT_EQ(Meldung(), QStringLiteral("SetStartatse/ESCTaste wurde nicht quittiert"));
    BleEinheit.SetzeFehler(cfFalscheQuittung, false);
    BleEinheit.SetzeFehler(cfMuellStatus, true);
    tCuAbfrage a;
    ASSERT_TRUE(Cu->LeseTimerzeit(a));
    EXPECT_EQ(a.Art, tCuAbfrage::Verworfen);
    Einstellen([](tFakeBleEinstellungen& e) { e.SchreibFehler = 3; });
    EXPECT_FALSE(Cu->SetEsctaste());
    EXPECT_EQ(Meldung(), QStringLiteral("SetStartatse/ESCTaste SendString Error"));
}

TEST_F(CuBtleThreads, SendStringTimesOutAfterOneSecond)
{
    ASSERT_EQ(Oeffne(), 0);
    // The program's own wait for an answer.
    Cu->Btle().Fristen.AntwortMs = tCuBtleFristen{}.AntwortMs;
    BleEinheit.SetzeFehler(cfStumm, true);
    QByteArray antwort;
    int r = -1;
    const long long ms = DauerMs([&] { r = Cu->Btle().SendString("\"?", antwort); });
    EXPECT_EQ(r, 13);
    EXPECT_EQ(Meldung(), QStringLiteral("TCUBtle.SendString: Timeout"));
    EXPECT_GE(ms, 1000);
    EXPECT_EQ(Ble->Geschrieben().back(), QByteArray("?"));

    // Switched back, the next exchange gets its own answer.
    Cu->Btle().Fristen.AntwortMs = AttrappenFristMs;
    BleEinheit.SetzeFehler(cfStumm, false);
    tCuAbfrage a;
    ASSERT_TRUE(Cu->LeseTimerzeit(a));
    EXPECT_EQ(a.Art, tCuAbfrage::Status);
}

// One way the open sequence fails, and its result code.
struct tOeffnenFall
{
    const char* Name;
    std::function<void(tFakeBleEinstellungen&, TCuEinheit&)> Stoerung;
    int Ergebnis;
    const char* Text; // start of the last message; nullptr: not checked
    // The wait that runs out (the program's own limit, waited for in full); nullptr: none.
    int tCuBtleFristen::*Frist = nullptr;
};

void PrintTo(const tOeffnenFall& f, std::ostream* os)
{
    *os << f.Name;
}

class CuBtleOeffnenThreads : public CuBtleThreads,
                             public ::testing::WithParamInterface<tOeffnenFall>
{
};

TEST_P(CuBtleOeffnenThreads, EndsWithItsResultCode)
{
    const tOeffnenFall& f = GetParam();
    tFakeBleEinstellungen e = Ble->Einstellungen();
    f.Stoerung(e, BleEinheit);
    Ble->Setze(e);
    if (f.Frist)
        Cu->Btle().Fristen.*f.Frist = tCuBtleFristen{}.*f.Frist;
    int r = -1;
    const long long ms = DauerMs([&] { r = Oeffne(); });
    EXPECT_EQ(r, f.Ergebnis);
    if (f.Frist) {
        EXPECT_GE(ms, tCuBtleFristen{}.*f.Frist) << "given up before the program's limit";
    }
    EXPECT_EQ(Cu->Modus(), tCuModus::Keiner);
    EXPECT_NE(CuComPort(), QStringLiteral("BTLEAPP"));
    if (f.Text) {
        EXPECT_TRUE(Meldung().startsWith(QString::fromUtf8(f.Text))) << Meldung().toStdString();
    }
    // A sequence that failed after the connect leaves no connection behind.
    EXPECT_EQ(Ble->Trennungen(), f.Ergebnis >= 7 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, CuBtleOeffnenThreads,
    ::testing::Values(
        tOeffnenFall{"NoRadio", [](auto& e, auto&) { e.RadioDa = false; }, 2,
                     "TBTFramework.GetRadio: ErrorCode: No one Bluetooth Radio found"},
        tOeffnenFall{"DiscoveryDoesNotStart",
                     [](auto& e, auto&) { e.EntdeckungStartFehler = 0x1F; }, 2,
                     "TBTFramework.btnDiscover: Error starting discovering: 0x0000001F"},
        tOeffnenFall{"NoControlUnit", [](auto& e, auto&) { e.Geraete.pop_back(); }, 3, nullptr},
        tOeffnenFall{"ConnectRefused", [](auto& e, auto&) { e.VerbindenStartFehler = 5; }, 5,
                     "TBTFramework.btnConnect Error: 0x00000005"},
        tOeffnenFall{"NoConnectedEvent", [](auto& e, auto&) { e.KeinVerbundenEreignis = true; }, 6,
                     nullptr, &tCuBtleFristen::VerbindenMs},
        tOeffnenFall{"ConnectReportsError", [](auto& e, auto&) { e.VerbindenFehler = 0x16; }, 16,
                     nullptr},
        tOeffnenFall{"ThirdServiceShort", [](auto& e, auto&) { e.DritterDienstLang = false; }, 8,
                     nullptr},
        tOeffnenFall{"OneService", [](auto& e, auto&) { e.Dienste = 1; }, 9,
                     "TBTFramework.btnGetCharacteristics Error: Select service"},
        tOeffnenFall{"ThreeCharacteristics", [](auto& e, auto&) { e.Merkmale = 3; }, 10, nullptr},
        tOeffnenFall{"SubscribeFails", [](auto& e, auto&) { e.AbonnierenFehler = 3; }, 11,
                     "TBTFramework.btnSubscribeAll: ErrorCode: 0x00000003"},
        tOeffnenFall{"WriteFails", [](auto& e, auto&) { e.SchreibFehler = 3; }, 12,
                     "TBTFramework.SendString: WriteCharacteristicValue ErrorCode: 0x00000003"},
        tOeffnenFall{"NoNotification", [](auto&, TCuEinheit& u) { u.SetzeFehler(cfStumm, true); },
                     13, "TCUBtle.SendString: Timeout", &tCuBtleFristen::VersionMs}),
    [](const ::testing::TestParamInfo<tOeffnenFall>& info) {
        return std::string(info.param.Name);
    });

TEST_F(CuBtleThreads, FirstNotifiableCharacteristicIsSubscribed)
{
    Einstellen([](tFakeBleEinstellungen& e) { e.ErstesBenachrichtigend = true; });
    ASSERT_EQ(Oeffne(), 0) << Meldung().toStdString();
    EXPECT_EQ(Cu->Btle().Framework()->SelectedCharacteristic(), 1) << "the other one is written";
}

TEST_F(CuBtleThreads, ReopenUsesTheRememberedAddressWithoutANewDiscovery)
{
    ASSERT_EQ(Oeffne(), 0);
    ASSERT_TRUE(Cu->Reopen());
    EXPECT_EQ(Ble->Verbindungen(), 2);
    int entdeckungen = 0;
    for (const tBleEreignis& e : Cu->Btle().Framework()->Ereignisse())
        entdeckungen += e.Ereignis == QLatin1String("Discovering started") ? 1 : 0;
    EXPECT_EQ(entdeckungen, 1);
    EXPECT_TRUE(CuLog().contains(QStringLiteral("Nach Reopen: 0")));
    EXPECT_TRUE(
        SystemLog().contains(QStringLiteral("Event: Connected Param: Error Value: 0x00000000")));

    // An address that is no longer in the list ends with 3 and forgets the discovery.
    RegSchreibeString(RegKeyEinstellungen, QStringLiteral("BTLEAddress"),
                      QStringLiteral("0000000000AA"));
    EXPECT_EQ(Oeffne(), 3);
    EXPECT_FALSE(Cu->Btle().Framework()->DeviceBekannt);
    EXPECT_EQ(Oeffne(), 0);
}

TEST_F(CuBtleThreads, OpenCUTriesTheTransportsInTheirOrder)
{
    TCuPtyEmulator emu;
    PortListe = {emu.Pfad()};

    // "BTLEAPP" on the first race: Bluetooth LE first, then the serial scan.
    SetzeCuComPort(CuBtleWert);
    Einstellen([](tFakeBleEinstellungen& e) { e.RadioDa = false; });
    ASSERT_TRUE(Cu->OpenCU());
    EXPECT_EQ(Cu->Modus(), tCuModus::Seriell);
    EXPECT_EQ(Scans, 1);
    EXPECT_TRUE(
        CuLog().contains(QStringLiteral("ControlUnit.OpenBTLE: Res: 2  TBTFramework.GetRadio")));

    // Later races: only Bluetooth LE.
    CUErsterRennstart = false;
    const std::unique_ptr<TControlUnit> spaeter = NeueControlUnit();
    spaeter->Seriell().SetzePortListe([this] {
        ++Scans;
        return PortListe;
    });
    SetzeCuComPort(CuBtleWert);
    EXPECT_FALSE(spaeter->OpenCU());
    EXPECT_EQ(Scans, 1);

    // Empty: the scan finds nothing, then Bluetooth LE.
    PortListe.clear();
    SetzeCuComPort(QString());
    Einstellen([](tFakeBleEinstellungen& e) { e.RadioDa = true; });
    EXPECT_TRUE(spaeter->OpenCU());
    EXPECT_EQ(spaeter->Modus(), tCuModus::Btle);
    EXPECT_EQ(Scans, 2);
    EXPECT_EQ(CuComPort(), QStringLiteral("BTLEAPP"));

    // The pre-start link: "BTLEAPP" opens Bluetooth LE.
    EXPECT_TRUE(spaeter->OpenCUPort(QStringLiteral("btleapp")));
}

// The link thread itself: deadlines, late reports, shutdown with an operation open.
TEST(BleLinkThreads, LateReportsAreDroppedAndTheNextCallGetsItsOwn)
{
    TCuEinheit einheit;
    auto ble = std::make_shared<TFakeBle>(einheit);
    tFakeBleEinstellungen e;
    // The connect must start within the caller's wait (a call given up before the link thread
    // takes it is never started), and its report must still come far beyond that wait: a
    // loaded machine under ThreadSanitizer can take a few hundred milliseconds for either.
    e.VerzoegerungMs = 2500;
    ble->Setze(e);
    std::vector<tBleEreignis> ereignisse;
    std::mutex sperre;
    {
        TBleLink link(ble->Fabrik(), [&](const tBleEreignis& x) {
            std::lock_guard lock(sperre);
            ereignisse.push_back(x);
        });
        const tBleAntwort spaet = link.Verbinde(QStringLiteral("00A0B0C0D0E0"), 500);
        EXPECT_TRUE(spaet.Gestartet);
        EXPECT_FALSE(spaet.Fertig);
        std::vector<tBleDienst> dienste;
        const tBleAntwort a = link.LeseDienste(10000, dienste);
        EXPECT_TRUE(a.Ok());
        EXPECT_EQ(dienste.size(), 3u);
        // Closed with a report still on its way.
        link.Verbinde(QStringLiteral("00A0B0C0D0E0"), 10);
    }
    std::lock_guard lock(sperre);
    ASSERT_FALSE(ereignisse.empty());
    EXPECT_EQ(ereignisse.front().Ereignis, QStringLiteral("Connected"));
    EXPECT_EQ(ereignisse.front().Adresse, QStringLiteral("00A0B0C0D0E0"));
}

TEST(BleLinkThreads, QtKitRefusesOperationsBeforeAConnect)
{
    TBleLink link([] { return std::unique_ptr<TBleKit>(std::make_unique<TQtBleKit>()); });
    std::vector<tBleMerkmal> merkmale;
    const tBleAntwort a = link.LeseMerkmale(0, 1000, merkmale);
    EXPECT_FALSE(a.Gestartet);
    EXPECT_NE(a.Code, 0u);
    EXPECT_FALSE(link.Schreibe(0, 0, "?", 1000).Gestartet);
    QByteArray wert;
    EXPECT_FALSE(link.WarteAufBenachrichtigung(10, wert));
}

TEST_F(CuBtleThreads, ACancelEndsTheSearchForTheUnitAtOnce)
{
    // A discovery that never completes holds the open for its whole limit, here beyond the test:
    // only the cancel can end it.
    Einstellen([](tFakeBleEinstellungen& e) { e.EntdeckungEndetNicht = true; });
    Cu->Btle().EntdeckenWarteMs = 600000;
    std::atomic<int> r{-1};
    std::thread oeffner([&] { r = Oeffne(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // into the search
    Cu->Abbrechen();
    EXPECT_TRUE(WarteBis([&] { return r.load() != -1; }, 60000)) << "the cancel did not end it";
    oeffner.join();
    EXPECT_EQ(r.load(), 2) << "no discovery completion";
    Cu->Btle().EntdeckenWarteMs = 20000;
    Cu->AbbruchZuruecksetzen();
    Einstellen([](tFakeBleEinstellungen& e) { e.EntdeckungEndetNicht = false; });
    EXPECT_EQ(Oeffne(), 0) << "the next open runs in full";
}

TEST_F(CuBtleThreads, APassWhoseAnswerCameLateAnswersALaterPollAndNoneIsLost)
{
    ASSERT_EQ(Oeffne(), 0);
    // Two passes wait in the unit; the answer with the first comes long after the poll gave up
    // on it, and the link keeps the answers behind it in their order.
    BleEinheit.Ereignis(1, 1, 1000u);
    BleEinheit.Ereignis(2, 1, 1200u);
    Einstellen([](tFakeBleEinstellungen& e) { e.StauMs = 5000; });
    Cu->Btle().Fristen.AntwortMs = 300;
    tCuAbfrage a;
    EXPECT_FALSE(Cu->LeseTimerzeit(a));

    // The next polls wait long enough: every pass comes once, in its order, the late ones
    // too, and so does one made meanwhile.
    Cu->Btle().Fristen.AntwortMs = AttrappenFristMs;
    std::vector<tCuZeitEreignis> passe;
    int status = 0;
    for (int i = 0; i < 20 && status < 2; ++i) {
        ASSERT_TRUE(Cu->LeseTimerzeit(a)) << Meldung().toStdString();
        if (a.Art == tCuAbfrage::Zeitereignis) {
            passe.push_back(a.Ereignis);
            status = 0;
            if (passe.size() == 1)
                BleEinheit.Ereignis(3, 1, 1500u);
        } else if (a.Art == tCuAbfrage::Status && BleEinheit.Wartend() == 0) {
            ++status;
        }
    }
    EXPECT_EQ(passe, (std::vector<tCuZeitEreignis>{{1, 1000u, 1}, {2, 1200u, 1}, {3, 1500u, 1}}));
}

TEST_F(CuBtleThreads, APassTheLinkDoubledCountsOnce)
{
    ASSERT_EQ(Oeffne(), 0);
    Ble->SetzeLeitung([](const QByteArray& n) { return std::vector<QByteArray>{n, n}; });
    BleEinheit.Ereignis(3, 1, 5000u);
    tCuAbfrage a;
    ASSERT_TRUE(Cu->LeseTimerzeit(a));
    ASSERT_EQ(a.Art, tCuAbfrage::Zeitereignis);
    EXPECT_EQ(a.Ereignis, (tCuZeitEreignis{3, 5000u, 1}));
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(Cu->LeseTimerzeit(a));
        EXPECT_NE(a.Art, tCuAbfrage::Zeitereignis) << i;
    }
}

// A pass whose notification the link cut in two counts once and whole; a notification that
// never comes costs only its poll: the polls after it go on and their passes count.
TEST_F(CuBtleThreads, ANotificationCutInTwoIsJoinedAndALostOneCostsOnlyItsPoll)
{
    ASSERT_EQ(Oeffne(), 0);
    // Cut: the link hands the first notification with a pass on in two.
    for (int schnitt : {1, 5, CU_EREIGNIS_LAENGE - 1}) {
        SCOPED_TRACE(schnitt);
        auto einmal = std::make_shared<std::atomic<bool>>(true);
        Ble->SetzeLeitung([einmal, schnitt](const QByteArray& n) {
            if (n.size() == CU_EREIGNIS_LAENGE && einmal->exchange(false))
                return std::vector<QByteArray>{n.first(schnitt), n.sliced(schnitt)};
            return std::vector<QByteArray>{n};
        });
        const uint32_t timer = 6000u + uint32_t(schnitt);
        BleEinheit.Ereignis(4, 1, timer);
        tCuAbfrage a;
        ASSERT_TRUE(Cu->LeseTimerzeit(a)) << Meldung().toStdString();
        ASSERT_EQ(a.Art, tCuAbfrage::Zeitereignis) << Meldung().toStdString();
        EXPECT_EQ(a.Ereignis, (tCuZeitEreignis{4, timer, 1}));
        ASSERT_TRUE(Cu->LeseTimerzeit(a)) << Meldung().toStdString();
        EXPECT_NE(a.Art, tCuAbfrage::Zeitereignis) << "the pass counts once";
    }

    // Lost: the poll that waits for it gives up, and the next ones answer as before.
    Ble->SetzeLeitung([](const QByteArray& n) {
        return n.size() == CU_EREIGNIS_LAENGE ? std::vector<QByteArray>{}
                                              : std::vector<QByteArray>{n};
    });
    BleEinheit.Ereignis(2, 1, 7000u);
    Cu->Btle().Fristen.AntwortMs = 300;
    tCuAbfrage a;
    EXPECT_FALSE(Cu->LeseTimerzeit(a));
    Cu->Btle().Fristen.AntwortMs = AttrappenFristMs;
    Ble->SetzeLeitung({});
    BleEinheit.Ereignis(5, 1, 7100u);
    std::vector<tCuZeitEreignis> passe;
    for (int i = 0; i < 10 && passe.empty(); ++i) {
        ASSERT_TRUE(Cu->LeseTimerzeit(a)) << Meldung().toStdString();
        if (a.Art == tCuAbfrage::Zeitereignis)
            passe.push_back(a.Ereignis);
    }
    EXPECT_EQ(passe, (std::vector<tCuZeitEreignis>{{5, 7100u, 1}}));
}

// A unit that answers every command only after the wait for it ended: each answer comes while a
// later command waits, and none is taken for that command's (a speed, fuel or start command
// would count as acknowledged that the unit may have refused). The unit's log says that it is
// slow; once it answers in time again, commands are acknowledged as before.
TEST_F(CuBtleThreads, ALateAcknowledgementIsNeverTakenForALaterCommand)
{
    ASSERT_EQ(Oeffne(), 0);
    Cu->Btle().Fristen.AntwortMs = 600;
    Einstellen([](tFakeBleEinstellungen& e) { e.AntwortMs = 900; });
    struct tBefehl
    {
        const char* Name;
        std::function<bool()> Senden; // true: acknowledged
    };
    const std::vector<tBefehl> befehle = {
        {"speed word", [this] { return Cu->SendeDatenwort(0, CU_WORT_GESCHW, 9, 1); }},
        {"speed word again", [this] { return Cu->SendeDatenwort(0, CU_WORT_GESCHW, 4, 1); }},
        {"poll",
         [this] {
             tCuAbfrage a;
             Cu->LeseTimerzeit(a);
             return false;
         }},
        {"start key", [this] { return Cu->SetStarttaste(); }},
        {"escape key", [this] { return Cu->SetEsctaste(); }},
        {"race start", [this] { return Cu->SetRennstart(); }},
        {"fuel word", [this] { return Cu->SendeDatenwort(1, CU_WORT_TANK, 3, 1); }},
    };
    for (const tBefehl& b : befehle)
        EXPECT_FALSE(b.Senden()) << b.Name << " taken as acknowledged by an earlier answer";
    EXPECT_TRUE(CuLog().contains(QStringLiteral("antwortet zu langsam"))) << CuLog().toStdString();
    EXPECT_EQ(BleEinheit.Datenworte().size(), 3u) << "the unit took every word";

    Einstellen([](tFakeBleEinstellungen& e) { e.AntwortMs = 0; });
    Cu->Btle().Fristen.AntwortMs = AttrappenFristMs;
    EXPECT_TRUE(Cu->SendeDatenwort(2, CU_WORT_BREMS, 7, 1)) << Meldung().toStdString();
    EXPECT_TRUE(Cu->SetStarttaste()) << Meldung().toStdString();
    tCuAbfrage a;
    ASSERT_TRUE(Cu->LeseTimerzeit(a)) << Meldung().toStdString();
    EXPECT_EQ(a.Art, tCuAbfrage::Status);
    EXPECT_TRUE(CuLog().contains(QStringLiteral("antwortet wieder rechtzeitig")))
        << CuLog().toStdString();
}
