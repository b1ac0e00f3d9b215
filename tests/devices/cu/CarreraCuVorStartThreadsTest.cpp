// The Control Unit pre-start link against the emulated devices: which device answers, the
// controller just pressed, the top-up of cars at fuel 1, the retry after a silent unit, and
// the hand-over of the port to the race's Control Unit thread.
#include "CarreraCuTest.h"

#include "core/LwNachrichten.h"
#include "core/UExtendedKonfig.h"
#include "devices/cu/UCarreraCuVorStart.h"
#include "devices/cu/UCuCodec.h"

#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <memory>
#include <vector>

namespace {

tCarreraCuVorStartOptionen KurzePausen()
{
    tCarreraCuVorStartOptionen o;
    o.WiederholMs = 200;
    o.PollPauseMs = 150;
    return o;
}

class CarreraCuVorStartThreads : public CarreraCuTest
{
protected:
    void SetUp() override
    {
        CarreraCuTest::SetUp();
        ErzeugeExtendedKonfig();
        VorStart.SetzeOptionen(KurzePausen());
    }
    void TearDown() override
    {
        VorStart.StopVorStart();
        CarreraCu = nullptr;
        FreigebeExtendedKonfig();
        VorStartAktiv = 0;
        CarreraCuTest::TearDown();
    }
    // The emulated unit's port, the driver over it as the program-wide one.
    void Einheit()
    {
        Aufbau(tCuGeraeteArt::ControlUnit, 2);
        CarreraCu = Treiber.get();
    }
    std::vector<int> TankAdressen() const
    {
        std::vector<int> a;
        for (const tCuEmpfangenesWort& w : Emu->Einheit().Datenworte())
            if (w.Befehl == CU_WORT_TANK && w.Wert == 15)
                a.push_back(w.Adresse);
        return a;
    }

    TCarreraCuVorStart VorStart;
};

} // namespace

TEST_F(CarreraCuVorStartThreads, ReportsTheControllerTopsUpFuelAndRetriesASilentUnit)
{
    Aufbau(tCuGeraeteArt::ControlUnit, 2);
    TCuEinheit& unit = Emu->Einheit();
    unit.SetzeTank(2, 1);
    unit.SetzeTank(4, 0);
    TCarreraCuVorStartThread t(*Treiber, Emu->Pfad(), KurzePausen());
    t.Starte();
    ASSERT_TRUE(WarteBis([&] { return t.Verbunden.load() == 1; }));
    EXPECT_EQ(t.IstRz.load(), 0);
    EXPECT_EQ(t.IstSchiene.load(), 0);
    // The first polls after the open forget old answers: the event comes after them.
    ASSERT_TRUE(WarteBis([&] { return unit.Rennstarts() == 2; }));

    unit.Ereignis(3, 1);
    EXPECT_TRUE(WarteBis([&] { return t.LetzterRegler.exchange(0) == 3; }));
    ASSERT_TRUE(WarteBis([&] { return !TankAdressen().empty(); }));
    for (int adresse : TankAdressen())
        EXPECT_EQ(adresse, 1) << "only car 2 (fuel 1) is topped up, car 4 at 0 is not";

    // Switched off: the thread lets go of the unit, and finds it again once it answers.
    unit.SetzeFehler(cfStumm, true);
    ASSERT_TRUE(WarteBis([&] { return t.Verbunden.load() == 0; }));
    unit.SetzeFehler(cfStumm, false);
    EXPECT_TRUE(WarteBis([&] { return t.Verbunden.load() == 1; }));

    // True only when the thread ended within the stop's wait.
    EXPECT_TRUE(t.Stop(TCarreraCuVorStart::StopWarteMs));
    EXPECT_EQ(t.Verbunden.load(), 0);
}

TEST_F(CarreraCuVorStartThreads, TellsTheLapCounterAndTheRailApart)
{
    struct Fall
    {
        const char* Name;
        tCuGeraeteArt Art;
        QByteArray Version;
        int IstRz;
        int IstSchiene;
    };
    const Fall faelle[] = {
        {"lap counter", tCuGeraeteArt::Rundenzaehler, "3101", 1, 0},
        {"sensor rail", tCuGeraeteArt::Sensorschiene, "C101", 0, 1},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.Name);
        Aufbau(f.Art, 2);
        Emu->Einheit().SetzeVersion(f.Version);
        TCarreraCuVorStartThread t(*Treiber, Emu->Pfad(), KurzePausen());
        t.Starte();
        ASSERT_TRUE(WarteBis([&] { return t.Verbunden.load() == 1; }));
        EXPECT_EQ(t.IstRz.load(), f.IstRz);
        EXPECT_EQ(t.IstSchiene.load(), f.IstSchiene);
        if (f.IstRz) {
            ASSERT_TRUE(WarteBis([&] { return Emu->Einheit().Rennstarts() == 2; }));
            Emu->Einheit().Ereignis(2, 1);
            EXPECT_TRUE(WarteBis([&] { return t.LetzterRegler.exchange(0) == 2; }));
        } else {
            const int polls = Emu->Einheit().Polls();
            QThread::msleep(300);
            EXPECT_EQ(Emu->Einheit().Polls(), polls) << "the rail is not polled";
        }
        EXPECT_TRUE(t.Stop(TCarreraCuVorStart::StopWarteMs));
        Abbau();
    }
}

TEST_F(CarreraCuVorStartThreads, StartsOnlyOnASerialControlUnitTrack)
{
    Einheit();
    const QString port = Emu->Pfad();
    struct Fall
    {
        const char* Name;
        std::function<void()> Setze;
    };
    const Fall faelle[] = {
        {"Bluetooth LE", [] { CU_SchreibeCuComPort(CuBtleWert); }},
        {"no port", [] { CU_SchreibeCuComPort(QString()); }},
        {"switched off", [] { ExtendedKonfig->CUStartCenterCheckerOff = true; }},
        {"no Control Unit", [] { GlobalData->RunTime.CUBahn = false; }},
        {"main window being made", [] { HauptFensterErzeugen = true; }},
    };
    for (const Fall& f : faelle) {
        CU_SchreibeCuComPort(port);
        ExtendedKonfig->CUStartCenterCheckerOff = false;
        GlobalData->RunTime.CUBahn = true;
        HauptFensterErzeugen = false;
        f.Setze();
        EXPECT_FALSE(VorStart.StartVorStart()) << f.Name;
        EXPECT_EQ(VorStart.Thread(), nullptr) << f.Name;
        EXPECT_EQ(VorStartAktiv.load(), 0) << f.Name;
    }
    HauptFensterErzeugen = false;
    ExtendedKonfig->CUStartCenterCheckerOff = false;
    CU_SchreibeCuComPort(port);
    GlobalData->RunTime.CUBahn = false;
    VorStart.PruefeVorStart();
    EXPECT_EQ(VorStart.Thread(), nullptr);
}

TEST_F(CarreraCuVorStartThreads, StopsInTimeAndHandsThePortToTheRace)
{
    Einheit();
    TCuEinheit& unit = Emu->Einheit();
    VorStart.PruefeVorStart();
    ASSERT_NE(VorStart.Thread(), nullptr);
    EXPECT_EQ(VorStartAktiv.load(), 1);
    ASSERT_TRUE(WarteBis([&] { return unit.Rennstarts() == 2; }));
    unit.Ereignis(3, 1);
    EXPECT_TRUE(WarteBis([&] { return VorStart.NimmLetztenRegler() == 3; }));

    // True only when the thread ended within the stop's wait.
    EXPECT_TRUE(VorStart.StopVorStart());
    EXPECT_EQ(VorStart.Thread(), nullptr);
    EXPECT_EQ(VorStartAktiv.load(), 0);
    EXPECT_FALSE(ExtendedKonfig->CUStartCenterCheckerOff.load());

    const int rennstarts = unit.Rennstarts();
    ASSERT_TRUE(Treiber->OpenCU(Dev));
    Treiber->StartThread();
    EXPECT_TRUE(WarteBis([&] { return unit.Rennstarts() == rennstarts + 2; }));
    Treiber->BeendeThread();
}

TEST_F(CarreraCuVorStartThreads, StopsAtOnceWhileItScansSilentPorts)
{
    Einheit();
    // The unit falls silent, and so do the five ports of the scan behind it.
    Emu->Einheit().SetzeFehler(cfStumm, true);
    std::vector<std::unique_ptr<TCuPtyEmulator>> stumme;
    QStringList ports;
    for (int i = 0; i < 5; ++i) {
        stumme.push_back(std::make_unique<TCuPtyEmulator>());
        stumme.back()->Einheit().SetzeFehler(cfStumm, true);
        ports << stumme.back()->Pfad();
    }
    Link->Seriell().SetzePortListe([ports] { return ports; });
    VorStart.PruefeVorStart();
    ASSERT_NE(VorStart.Thread(), nullptr);
    // Into the scan: the first port of the list has been probed in vain.
    ASSERT_TRUE(WarteBis([&] {
        return CuLog().contains(
            QStringLiteral("An der seriellen Schnittstelle %1 antwortet").arg(ports.first()));
    }));

    EXPECT_TRUE(VorStart.StopVorStart());
    // The stop cut the scan short: the last port was never probed.
    EXPECT_FALSE(CuLog().contains(
        QStringLiteral("An der seriellen Schnittstelle %1 antwortet").arg(ports.last())))
        << "the window thread waited for the scan";
    EXPECT_FALSE(ExtendedKonfig->CUStartCenterCheckerOff.load()) << "the feature stays on";
    EXPECT_FALSE(Link->Abgebrochen()) << "the next user of the link starts afresh";
}

TEST_F(CarreraCuVorStartThreads, FindsAUnitThatCameBackUnderTheSamePath)
{
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    const QString pfad = ordner.filePath(QStringLiteral("cu"));
    Aufbau(tCuGeraeteArt::ControlUnit, 2, pfad);
    ASSERT_FALSE(HasFatalFailure());
    TCarreraCuVorStartThread t(*Treiber, pfad, KurzePausen());
    t.Starte();
    ASSERT_TRUE(WarteBis([&] { return t.Verbunden.load() == 1; }));

    Emu->Trenne();
    ASSERT_TRUE(WarteBis([&] { return t.Verbunden.load() == 0; }));
    TCuPtyEmulator zurueck(tCuGeraeteArt::ControlUnit, pfad);
    ASSERT_TRUE(zurueck.Laeuft());
    // The probe of the still open, dead port gives way to a fresh open of the path.
    EXPECT_TRUE(WarteBis([&] { return t.Verbunden.load() == 1; }));
    EXPECT_TRUE(WarteBis([&] { return zurueck.Einheit().Polls() > 0; }));
    EXPECT_TRUE(t.Stop(TCarreraCuVorStart::StopWarteMs));
}
