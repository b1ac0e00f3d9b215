// The real-time helper over emulated boxes: result codes and messages of a failed start, the
// race's device list, a race through the box read-cycle thread into the kernel and the lap
// rows; race settings, display order and the box error check.
#include "common/TempDataFolder.h"
#include "common/WarteBis.h"
#include "core/Meldungen.h"
#include "core/UDatabase2.h"
#include "core/UExtendedKonfig.h"
#include "core/URegHelper.h"
#include "devices/URealTimeHelper.h"
#include "devices/URealTimeStatus.h"
#include "devices/URoundData.h"
#include "devices/USymboleEinAus.h"
#include "devices/UTankenBelegt.h"
#include "devices/cu/UCarreraCu.h"
#include "devices/cu/UCarreraRz.h"
#include "devices/cu/UControlUnit.h"
#include "devices/emulators/CuPtyEmulator.h"
#include "usb/UsbTestUmgebung.h"

#include <QSqlQuery>

#include <chrono>
#include <functional>
#include <thread>

namespace {

// Returns the recorded message texts in the order they were raised. The tests compare the whole
// list, so a second, unexpected message fails them just as a missing one does.
QStringList Meldungen()
{
    QStringList r;
    for (const TAufgezeichneteMeldung& m : AufgezeichneteMeldungen())
        r << m.Meldung.Text;
    return r;
}

// Looks at transport instances 0 to 3; a box opened under a higher index would go unnoticed here.
bool EineBoxOffen()
{
    for (int i = 0; i < 4; ++i)
        if (UsbTransport()->IstOffen(i))
            return true;
    return false;
}

// Box timer ticks of a time in ms.
uint32_t Ticks(uint32_t ms)
{
    // Multiplies before dividing, so that whole milliseconds keep their precision: 1000 ms give
    // 46875 ticks, 100 ms give 4687 (4687.5 cut off). The product is computed in 32 bits and fits
    // up to 91625 ms.
    return ms * 46875u / 1000u;
}

} // namespace

// Builds the global records and helpers for each test and takes them down again. Two device lists
// matter: Bahnliste, the track's configuration, belongs to the fixture; the race's list belongs to
// RealTimeHelper and replaces it in GlobalData while a race runs. Table tests call TearDown and
// SetUp themselves to give each row a fresh state.
class RealTimeHelperTest : public UsbTestUmgebung
{
protected:
    void SetUp() override
    {
        UsbTestUmgebung::SetUp();
        ASSERT_TRUE(m_Ordner.IstBereit()) << m_Ordner.Fehler().toStdString();
        ASSERT_TRUE(m_Ordner.VerbindeDataModul2());
        ErzeugeLkData();
        ErzeugeExtendedKonfig();
        ErzeugeRoundDataHelper();
        ErzeugeTankenBelegtHelper();
        ErzeugeSymboleEinAus();
        ErzeugeRealTimeHelper();
        // The Control Unit's port is configured but not there; no other port is scanned and
        // Bluetooth LE is not tried.
        ErzeugeRegHelper(m_Ordner.DatenPfad() + QStringLiteral("Einstellungen.ini"));
        ErzeugeControlUnit();
        ControlUnit->Seriell().SetzePortListe([] { return QStringList(); });
        CUErsterRennstart = false;
        CU_SchreibeCuComPort(QStringLiteral("/dev/lapwerk-gibt-es-nicht"));
        ErzeugeCarreraRz();
        InstalliereKernelUmgebung(&m_Umgebung);
        Bahnliste = new TDevList;
        GlobalData->Rennbahn.DevList = Bahnliste;
        // Comes last, so that messages raised while setting up don't count towards the lists the
        // tests compare.
        LoescheAufgezeichneteMeldungen();
    }
    void TearDown() override
    {
        FreigebeRealTimeHelper(); // stops what still runs and puts the track's list back
        FreigebeCarreraRz();
        FreigebeCarreraCu();
        FreigebeControlUnit();
        FreigebeRegHelper();
        // Checked after every test, whatever it did: once the helper is gone, the global pointer
        // must be back on the track's list. GlobalData must still exist here, so FreigebeLkData
        // follows later.
        EXPECT_EQ(GlobalData->Rennbahn.DevList, Bahnliste);
        // The global pointer is cleared before the list is deleted, so that nothing can reach the
        // freed list through it.
        GlobalData->Rennbahn.DevList = nullptr;
        delete Bahnliste;
        InstalliereKernelUmgebung(nullptr);
        FreigebeSymboleEinAus();
        FreigebeTankenBelegtHelper();
        FreigebeRoundDataHelper();
        FreigebeExtendedKonfig();
        FreigebeLkData();
        LoescheAufgezeichneteMeldungen();
        UsbTestUmgebung::TearDown();
    }

    // A configured device of the track; inputs 1 and 2 count laps of lanes 1 and 2.
    TDevice* Konfiguriert(uint8_t typ, bool aktiv = true)
    {
        // The list keeps the device; the returned pointer is for adjusting it before the start,
        // such as its ComPort, and must not be used after TearDown.
        TDevice* d = Bahnliste->AddDevice(typ, -1);
        d->Aktiv = aktiv;
        if (typ == dtSensorModul) {
            for (int e = 1; e <= 2; ++e) {
                d->Eingang[e].StartZiel = 1;
                d->Eingang[e].Slot = e;
            }
        }
        return d;
    }

    // Analogue track with two drivers.
    void Bahn()
    {
        tTimerData& td = *TimerData;
        td.CourseTyp = 0;
        td.CountOfSlots = 2;
        td.Len = 1000;
        td.Relation = 32;
        // Driver and car are both marked as in use, and FahrerID equals the lane, so that a pass
        // on input 1 is credited to slot 1.
        for (int s = 1; s <= 2; ++s) {
            FahrerData[s].FahrerID = s;
            FahrerData[s].InBenutzung = true;
            FahrzeugData[s].InBenutzung = true;
        }
        FahrerData[1].FahrerName = QStringLiteral("Anna");
        FahrzeugData[1].FahrzeugName = QStringLiteral("Blitz");
        FahrerData[2].FahrerName = QStringLiteral("Bernd");
        GlobalData->RunTime.ZeitQuelle = 1;
    }

    TDevList* Bahnliste = nullptr;

private:
    TTempDataFolder m_Ordner;
    // Installed by address in SetUp, so it has to live until TearDown installs nullptr; as a
    // member it does.
    TRealTimeKernelUmgebung m_Umgebung;
};

// Each row makes the start fail at a different step and then asks for the same clean state: one
// message, no read thread, no open box, no race list, and the track's list back in place and
// unchanged.
TEST_F(RealTimeHelperTest, FailedStartsReportAndLeaveNothingRunning)
{
    struct tFall
    {
        const char* Name;
        std::vector<uint8_t> Konfiguration;
        std::vector<uint8_t> Bus;
        // May be empty; otherwise it prepares the emulator's fault once the boxes are connected.
        std::function<void(TBoxEmulator&)> Fehler;
        qint32 Code;
        QString Meldung;
    };
    // Six units and five units lie on either side of the limit for non-box devices. Six are
    // refused by the count; five get past it and fail at the search for the unit. Both end with
    // 0x10000000, so the message text is what tells the two steps apart.
    const std::vector<uint8_t> sechsCU(6, dtCCU30352);
    std::vector<uint8_t> fuenfCU(5, dtCCU30352);
    fuenfCU.push_back(dtSensorModul);
    std::vector<uint8_t> sechsCUundBox = sechsCU;
    sechsCUundBox.push_back(dtSensorModul);
    // The box rows show that order counts as well as type: the same two boxes swapped give the
    // same code as a missing one. In the sync row the fault sits on index 1 while the message says
    // box 2, as that text counts from one.
    const tFall faelle[] = {
        {"six non-box devices",
         sechsCUundBox,
         {dtSensorModul},
         nullptr,
         0x10000000,
         QStringLiteral("Anzahl maximaler Nicht USB-Geräte wurde überschritten.")},
        {"five non-box devices pass the count",
         fuenfCU,
         {dtSensorModul},
         nullptr,
         0x10000000,
         // No port configured: the unit was searched on "Suchen".
         QStringLiteral("Die Carrera CU 30352 wurde auf COM und BT-AppConnect nicht gefunden.")},
        {"boxes in another order",
         {dtSensorModul, dtLeistungsModul},
         {dtLeistungsModul, dtSensorModul},
         nullptr,
         0x10000005,
         QStringLiteral("USB: Konfiguratiensfehler aufgetreten")},
        {"a configured box missing",
         {dtSensorModul, dtAmpelModul},
         {dtSensorModul},
         nullptr,
         0x10000005,
         QStringLiteral("USB: Konfiguratiensfehler aufgetreten")},
        {"box search fails",
         {dtSensorModul},
         {dtSensorModul},
         [](TBoxEmulator& e) { e.SetzeFehler(0, TBoxEmulator::efFalschesEcho, true); },
         0x10000007,
         QStringLiteral("USB_OpenAllBoxes war nicht erfolgreich\nUSB_ERROR_ANSWER")},
        {"sync refused",
         {dtSensorModul, dtSensorModul},
         {dtSensorModul, dtSensorModul},
         [](TBoxEmulator& e) { e.SetzeFehler(1, TBoxEmulator::efSyncVerweigert, true); },
         0x10000004,
         QStringLiteral("USB: Synchronisation der USB-Geräte fehlgeschlagen. Boxnummer: 2")},
        {"refuelling thread missing",
         {dtSensorModul, dtTNTPlus},
         {dtSensorModul, dtTNTPlus},
         nullptr,
         6,
         QStringLiteral("USB: Thread für TNT konnte nicht gestartet werden")},
    };
    for (const tFall& f : faelle) {
        // The framework has already run SetUp before the first row, so each row starts by undoing
        // it; the framework's own TearDown then closes the last row.
        TearDown();
        SetUp();
        for (uint8_t typ : f.Konfiguration)
            Konfiguriert(typ);
        Konfiguriert(dtAmpelModul, false); // inactive: neither opened nor compared
        for (uint8_t typ : f.Bus)
            Emu->NeueBox(typ); // connected, not opened

        // A row with nullptr gives an empty std::function, which tests as false; calling it would
        // throw.
        if (f.Fehler)
            f.Fehler(*Emu);
        int dialoge = 0;
        // The callback refers to locals of this loop pass, so it may run only during this row's
        // start. The next TearDown removes the helper that holds it.
        RealTimeHelper->Dienste.ZeigeKonfigurationsfehler = [&](const TDevList& gefunden,
                                                                const TDevList& konfiguriert) {
            ++dialoge;
            EXPECT_EQ(gefunden.Count(), int(f.Bus.size())) << f.Name;
            // The extra one is the inactive device: it is in the list handed to the dialogue
            // although it plays no part in the comparison. In the row with a missing box this
            // means one found and three configured.
            EXPECT_EQ(konfiguriert.Count(), int(f.Konfiguration.size()) + 1) << f.Name;
        };
        // Taken before the start, so that the check below shows that a failed start neither adds
        // nor removes devices in the track's list.
        const int anzahl = Bahnliste->Count();

        EXPECT_EQ(RealTimeHelper->StarteRealTime(), f.Code) << f.Name;
        EXPECT_EQ(Meldungen(), QStringList{f.Meldung}) << f.Name;
        // The dialogue belongs to the configuration error alone; every other row must fail without
        // it.
        EXPECT_EQ(dialoge, f.Code == 0x10000005 ? 1 : 0) << f.Name;
        EXPECT_FALSE(USB_ReadZyklusThreadLaeuft()) << f.Name;
        EXPECT_FALSE(EineBoxOffen()) << f.Name;
        EXPECT_EQ(RealTimeHelper->USBAktiv, 0) << f.Name;
        EXPECT_EQ(RealTimeHelper->RennGeraete(), nullptr) << f.Name;
        EXPECT_EQ(GlobalData->Rennbahn.DevList, Bahnliste) << f.Name;
        EXPECT_EQ(Bahnliste->Count(), anzahl) << f.Name;
    }
}

TEST_F(RealTimeHelperTest, TheUnitsNotFoundTextFollowsItsOwnPortSetting)
{
    // "CuComPort" names a port in both rows: only the device's own setting differs.
    const struct
    {
        const char* Port;
        QString Meldung;
    } faelle[] = {
        {"Suchen", QStringLiteral("Die Carrera CU 30352 wurde auf COM und BT-AppConnect nicht "
                                  "gefunden.")},
        {"COM3", QStringLiteral("Die Carrera CU 30352 wurde nicht gefunden.")},
    };
    for (const auto& f : faelle) {
        TearDown();
        SetUp();
        Konfiguriert(dtCCU30352)->ComPort = QString::fromLatin1(f.Port);
        // The code is the same for both settings, so only the message can show which one was used.
        EXPECT_EQ(RealTimeHelper->StarteRealTime(), 0x10000000) << f.Port;
        EXPECT_EQ(Meldungen(), QStringList{f.Meldung}) << f.Port;
    }
}

TEST_F(RealTimeHelperTest, ALapCounterBesideAControlUnitRunsOnItsOwnPortAndThread)
{
    // Both emulators are locals and vanish when the test returns, before TearDown runs. The race
    // therefore has to be ended inside the test, while their ports still exist.
    TCuPtyEmulator cu;
    TCuPtyEmulator rz(tCuGeraeteArt::Rundenzaehler);
    ASSERT_TRUE(cu.Laeuft() && rz.Laeuft());
    rz.Einheit().SetzeVersion("3101");
    // Replaces the absent port stored by SetUp. The unit is set to "Suchen" and so gets this
    // stored port, while the lap counter brings its port in its own ComPort.
    CU_SchreibeCuComPort(cu.Pfad());
    // Listed first, the lap counter is still opened after the unit, on its configured port.
    Konfiguriert(dtCRz30342)->ComPort = rz.Pfad();
    Konfiguriert(dtCCU30352)->ComPort = QStringLiteral("Suchen");

    ASSERT_EQ(RealTimeHelper->StarteRealTime(), 0) << Meldungen().join(u'|').toStdString();
    EXPECT_TRUE(CarreraCu->ThreadLaeuft());
    EXPECT_TRUE(CarreraRz->Laeuft()) << "the lap counter's thread beside the unit's";
    // The threads are already polling, so these are starting values. At least four more polls on
    // each side show that both keep running, not just that both were opened.
    const int cuPolls = cu.Einheit().Polls();
    const int rzPolls = rz.Einheit().Polls();
    EXPECT_TRUE(WarteBis([&] {
        return cu.Einheit().Polls() > cuPolls + 3 && rz.Einheit().Polls() > rzPolls + 3;
    })) << "both devices are polled, each on its own port";
    EXPECT_EQ(CU_LeseCuComPort(), cu.Pfad()) << "the lap counter's port is not stored";
    EXPECT_EQ(ControlUnit->Seriell().Port().Name(), cu.Pfad());

    RealTimeHelper->BeendeRealTime();
    EXPECT_FALSE(CarreraCu->ThreadLaeuft());
    EXPECT_FALSE(CarreraRz->Laeuft());
    EXPECT_FALSE(CarreraRz->EigenerLink().Seriell().Port().IstOffen());
}

// Follows a lap all the way: an input change in the emulated box, the read thread, the kernel, the
// rows waiting in RoundDataHelper and finally the database. The order matters: settings, start,
// race data, session and release all come before the first event.
TEST_F(RealTimeHelperTest, RaceOverBoxesWritesLapRowsUnderItsSession)
{
    Bahn();
    Konfiguriert(dtSensorModul);
    Konfiguriert(dtAmpelModul, false);
    Emu->NeueBox(dtSensorModul);
    RealTimeHelper->UebernehmeRennEinstellungen();
    ASSERT_EQ(RealTimeHelper->StarteRealTime(), 0) << Meldungen().join(' ').toStdString();
    EXPECT_TRUE(Meldungen().isEmpty());
    EXPECT_EQ(RealTimeHelper->USBAktiv, 1);
    EXPECT_TRUE(USB_ReadZyklusThreadLaeuft());
    TDevList* rennliste = RealTimeHelper->RennGeraete();
    ASSERT_NE(rennliste, nullptr);
    EXPECT_EQ(GlobalData->Rennbahn.DevList, rennliste);
    EXPECT_EQ(rennliste->Count(), 1) << "only the active devices race";
    // The race's copy carries the number of the opened box; the configured device keeps -1, so a
    // later start finds the configuration as it was.
    EXPECT_EQ(rennliste->GetDevice(0)->USBInstanz, 0);
    EXPECT_EQ(Bahnliste->GetDevice(0)->USBInstanz, -1) << "the track's list is untouched";

    RealTimeHelper->InitRennDaten();
    // Opened before any event is fed, since the query below joins each lap row to its session
    // through DEF_ID.
    ASSERT_TRUE(RoundDataHelper->NeueSession(rdTraining, QStringLiteral("Teststrecke"), true));
    {
        // The read thread is already running, so the shared race records are changed under the
        // critical section. The block releases it before the events are fed.
        std::lock_guard sperre(*RealTimeCriticalSection);
        TimerData->RennStatus = rnTraining;
        SetzeRealTimeStatus(rsFreigabe);
    }

    // Anna passes the line at 1, 5 and 9 s (the first pass starts her clock), each time for
    // 100 ms; the box reports its time up to 12 s.
    for (uint32_t ms : {1000u, 5000u, 9000u}) {
        // The value is a bit mask of the inputs: 0x01 is input 1, which Konfiguriert assigned to
        // lane 1 and so to Anna. Nothing is fed for lane 2, so Bernd must not appear in the rows.
        Emu->Ereignis(0, Ticks(ms), 0x01);
        Emu->Ereignis(0, Ticks(ms + 100), 0x00);
    }
    Emu->SetzeZeit(0, Ticks(12000));
    // Laps arrive from the read thread, so the test has to wait for them. Three passes make two
    // laps, as the first one completes none.
    ASSERT_TRUE(WarteBis([] { return RoundDataHelper->AnzahlWartend() >= 2; }));
    // The waiting laps reach the database through this call; the query depends on it.
    RoundDataHelper->SchreibeRunden();

    RealTimeHelper->BeendeRealTime();
    EXPECT_FALSE(USB_ReadZyklusThreadLaeuft());
    EXPECT_FALSE(EineBoxOffen());
    EXPECT_EQ(RealTimeHelper->USBAktiv, 0);
    EXPECT_EQ(GlobalData->Rennbahn.DevList, Bahnliste);

    QSqlQuery q(DataModul2->ZConnectionStat());
    ASSERT_TRUE(q.exec(QStringLiteral("Select r.Fahrer, r.Rundenzeit, r.Runden, d.Course, "
                                      "d.RennMode from EinzelRunden r join EinzelRundenDef d on "
                                      "d.ID = r.DEF_ID order by r.ID")));
    std::vector<std::tuple<QString, int, int>> zeilen;
    while (q.next()) {
        EXPECT_EQ(q.value(3).toString(), QStringLiteral("Teststrecke"));
        EXPECT_EQ(q.value(4).toString(), QStringLiteral("t"));
        zeilen.emplace_back(q.value(0).toString(), q.value(1).toInt(), q.value(2).toInt());
    }
    // 5000 - 1000 and 9000 - 5000 both give 4000 ms. These pass times convert to ticks without a
    // remainder, so the lap times can be compared exactly. The last column is the lap count after
    // each lap.
    const std::vector<std::tuple<QString, int, int>> erwartet = {{QStringLiteral("Anna"), 4000, 1},
                                                                 {QStringLiteral("Anna"), 4000, 2}};
    EXPECT_EQ(zeilen, erwartet);
    EXPECT_TRUE(Meldungen().isEmpty()) << Meldungen().join(' ').toStdString();
}

TEST_F(RealTimeHelperTest, KeySimulationOpensNoDevice)
{
    Bahn();
    Konfiguriert(dtSensorModul);
    TDevice* cu = Konfiguriert(dtCCU30352);
    cu->CCU_Startampel = true;
    // Set to a value the start must overwrite: the device leaves this option off, so 0 is expected
    // afterwards, while CCU_Startampel must become 1. The unit's options are thus taken over even
    // though no device is opened.
    GlobalData->Cu30352.CCU_TankInhalt = 1;
    Emu->NeueBox(dtSensorModul);
    RealTimeHelper->MitGeraeten = 0;

    EXPECT_EQ(RealTimeHelper->StarteRealTime(), 0);
    EXPECT_TRUE(Meldungen().isEmpty());
    // The connected box must not even have been asked, which is stricter than finding it closed
    // afterwards.
    EXPECT_EQ(Emu->Anfragen(0, 'B'), 0);
    EXPECT_FALSE(USB_ReadZyklusThreadLaeuft());
    EXPECT_EQ(RealTimeHelper->USBAktiv, 0);
    EXPECT_EQ(GlobalData->Cu30352.CCU_TankInhalt, 0);
    EXPECT_EQ(GlobalData->Cu30352.CCU_Startampel, 1);
    ASSERT_NE(RealTimeHelper->RennGeraete(), nullptr);
    EXPECT_EQ(GlobalData->Rennbahn.DevList, RealTimeHelper->RennGeraete())
        << "the key simulation drives the race's list";
    RealTimeHelper->BeendeRealTime();
    EXPECT_EQ(GlobalData->Rennbahn.DevList, Bahnliste);
}

TEST_F(RealTimeHelperTest, BoxErrorStateClosesTheRaceWindow)
{
    EXPECT_FALSE(RealTimeHelper->PruefeUSBFehler());
    // Sets the error state directly, without a race. No box has been recorded as failed, so the
    // expected text lacks the line that names one.
    TimerData->USBFehlerStatus = 0x10000000;
    EXPECT_TRUE(RealTimeHelper->PruefeUSBFehler());
    EXPECT_EQ(Meldungen(), QStringList{QStringLiteral(
                               "Mehrere USB-Fehler in der Sensor-Modul/LeistungsModul sind "
                               "aufgetreten !\nBitte Logfiles prüfen (LogSystem.txt) !\n"
                               "Rennbildschirm wird nun beendet.")});
    // The error state is still set; switching the devices off alone must turn the answer to false,
    // and without a further message.
    RealTimeHelper->MitGeraeten = 0;
    EXPECT_FALSE(RealTimeHelper->PruefeUSBFehler()) << "key simulation has no boxes";
}

// With two boxes the message that ends the race names the one that stays away, as the status
// lines do, and so does the system log.
TEST_F(RealTimeHelperTest, TheBoxThatStaysAwayIsNamedWhenTheRaceEnds)
{
    Bahn();
    Konfiguriert(dtSensorModul);
    Konfiguriert(dtSensorModul);
    Emu->NeueBox(dtSensorModul);
    Emu->NeueBox(dtSensorModul);
    ASSERT_EQ(RealTimeHelper->StarteRealTime(), 0) << Meldungen().join(' ').toStdString();
    ASSERT_EQ(RealTimeHelper->USBAktiv, 1);
    // The number in this name is the index from zero, so the second box is 1, unlike the box
    // number in the sync message.
    const QString name = QStringLiteral("USB-Box %1%2")
                             .arg(RealTimeHelper->RennGeraete()->GetDevice(1)->Name)
                             .arg(1);

    Emu->SetzeFehler(1, TBoxEmulator::efZeitueberschreitung, true);
    // The read thread finds the failure while the race runs, so the test waits for the helper to
    // report it before asking for the message.
    ASSERT_TRUE(WarteBis([] { return RealTimeHelper->USBAusgefallen(); }, 60000));
    EXPECT_TRUE(RealTimeHelper->PruefeUSBFehler());
    EXPECT_EQ(Meldungen(), QStringList{QStringLiteral(
                               "Mehrere USB-Fehler in der Sensor-Modul/LeistungsModul sind "
                               "aufgetreten !\nAusgefallen: %1\nBitte Logfiles prüfen "
                               "(LogSystem.txt) !\nRennbildschirm wird nun beendet.")
                                           .arg(name)});
    EXPECT_TRUE(LogZeilen().join('\n').contains(QStringLiteral("USB-Error: ausgefallen: ") + name))
        << LogZeilen().join('\n').toStdString();
    RealTimeHelper->BeendeRealTime();
    EXPECT_TRUE(USB_FehlerBoxen().isEmpty()) << "the next race starts without a failed box";
}

namespace {

// Stands in for the race list: it hands out whatever the test has put into Daten and counts the
// position updates asked of it.
class TTestRennListe : public TAusgabeRennListe
{
public:
    tRennDaten Daten;
    int Updates = 0;
    tRennDaten RennDaten() const override { return Daten; }
    void UpdatePositionFahrer() override { ++Updates; }
};

} // namespace

// The targets come from the series list while a series is active, otherwise from the session,
// where a lane change turns the race into one by time alone. ZielZeit is in seconds throughout,
// whatever unit the source uses.
TEST_F(RealTimeHelperTest, RaceTargetsFromSeriesListLaneChangeOrSettings)
{
    struct tFall
    {
        const char* Name;
        bool Serie;
        bool Teilstrecke;
        bool Spurwechsel;
        qint32 Runden, Zeit;
        quint8 Ende;
        const char* Text;
    };
    // Worked values: 10 minutes give 600 s and 8 minutes 480 s; the series list's 90 is already in
    // seconds, and its 5 minutes for a part section give 300 s. Where only time counts, the lap
    // target is 0 and the race end is 3, although the session asks for 1.
    const tFall faelle[] = {
        {"settings", false, false, false, 30, 600, 1, "Rennen: 30 Runden / 10 Min."},
        {"lane change with time", false, false, true, 0, 480, 3, "Rennen: 8 Min."},
        {"series by laps", true, false, false, 25, 90, 2, "Rennen: 25 Runden / 90 Sek."},
        {"series by time", true, true, false, 0, 300, 3, "Rennen: 5 Min."},
    };
    TTestRennListe liste;
    liste.Daten.ZeitAuswertung.edRennRunden = QStringLiteral("25");
    liste.Daten.ZeitAuswertung.edRennZeit = QStringLiteral("90");
    liste.Daten.ZeitAuswertung.rbZeitSek = true;
    liste.Daten.ZeitAuswertung.cbWennSiegerImZielAndereRundeZuEnde = true;
    liste.Daten.TeilStreckeAuswertung.edRennZeit = QStringLiteral("5");
    liste.Daten.TeilStreckeAuswertung.rbZeitMin = true;
    for (const tFall& f : faelle) {
        tSession& s = GlobalData->Session;
        s.RennRunden = 30;
        s.RennZeit = f.Spurwechsel ? 8 : 10;
        s.RennEnde = 1;
        s.cbSpurwechselEinfachesRennen = f.Spurwechsel;
        GlobalData->SerieDaten.SerieAktiv = f.Serie;
        liste.Daten.rbRennenTeilStrecke = f.Teilstrecke;
        // The list is set in the rows without a series too, so these show that SerieAktiv decides
        // and not the mere presence of a list.
        RealTimeHelper->SetzeRennListe(&liste);
        TimerData->RennStatus = rnRennen;
        RealTimeHelper->SetzeRennVorgaben();
        EXPECT_EQ(TimerData->ZielRunden, f.Runden) << f.Name;
        EXPECT_EQ(TimerData->ZielZeit, f.Zeit) << f.Name;
        EXPECT_EQ(TimerData->RennEnde, f.Ende) << f.Name;
        EXPECT_EQ(SingleAusgabe->RennModusText, QString::fromUtf8(f.Text)) << f.Name;
    }
    // Relies on the state left by the last row, an active series race. A count of 1 also shows
    // that setting the targets four times asked for no update.
    RealTimeHelper->Aktualisieren();
    EXPECT_EQ(liste.Updates, 1) << "live series positions in a running series race";
    // The list is a local while the helper lives on until TearDown, so the helper must let go of
    // it first.
    RealTimeHelper->SetzeRennListe(nullptr);
}

// PositionenGeaendert compares with what it saw at its previous call and remembers the new state,
// so each change is reported once. The order of the calls in this test is therefore part of what
// it checks.
TEST_F(RealTimeHelperTest, DisplayOrderAndPositions)
{
    Bahn();
    TimerData->CountOfSlots = 3;
    RealTimeHelper->InitRennDaten();
    EXPECT_FALSE(RealTimeHelper->PositionenGeaendert());

    // The index is the place and the value the slot: slot 2 leads and slot 1 is second.
    // Slot[].Position holds the reverse, the place of a slot.
    TimerData->Reihenfolge = {{2, 1, 3, 4, 5, 6, 7, 8}};
    RealTimeHelper->SetzeSlotReihenfolge(8);
    EXPECT_EQ(Anzeigereihenfolge[1], 2);
    EXPECT_EQ(Anzeigereihenfolge[2], 1);
    EXPECT_TRUE(RealTimeHelper->PositionenGeaendert());
    EXPECT_EQ(TimerData->Slot[2].Position, 1);
    EXPECT_EQ(TimerData->Slot[1].Position, 2);
    EXPECT_FALSE(RealTimeHelper->PositionenGeaendert());

    // The running order stays as it was; the changed lap count alone must make the next call
    // return true.
    TimerData->Slot[3].Runde = 0;
    EXPECT_TRUE(RealTimeHelper->PositionenGeaendert()) << "slot 3 got its first lap";

    // A screen that shows all slots takes the running order only when all eight are set.
    TimerData->Reihenfolge = {{3, 2, 1, 0, 0, 0, 0, 0}};
    // Places 4 to 8 are 0, so the order is incomplete for eight slots and the display goes back to
    // slot order: first place changes from 2 to 1.
    RealTimeHelper->SetzeSlotReihenfolge(8);
    EXPECT_EQ(Anzeigereihenfolge[1], 1);
    // With two slots shown, the places that are filled are enough, and slot 3 comes first.
    RealTimeHelper->SetzeSlotReihenfolge(2);
    EXPECT_EQ(Anzeigereihenfolge[1], 3);
}

TEST_F(RealTimeHelperTest, RaceSettingsGoIntoTheRaceRecords)
{
    struct tFall
    {
        const char* Name;
        bool CUBahn;
        quint8 CourseTyp;
    };
    // Both rows start from the same settings, with different values in the two sources, so the
    // result tells which one was read: the race options on the analogue track, ControlCenterCU on
    // the Control Unit track.
    for (const tFall& f : {tFall{"analogue", false, 0}, tFall{"Control Unit", true, 1}}) {
        tSession& s = GlobalData->Session;
        // Starts as off, so that the Control Unit row shows the transfer switching the simulation
        // on by itself.
        s.OptionenRennen.cbTankSimulationEin = false;
        s.OptionenRennen.TankSimuVerbrauch.TankLeerRz = true;
        s.OptionenRennen.TankSimuVerbrauch.edTankZeitMax = 1000;
        s.ControlCenterCU.TankSimuVerbrauch.TankenNurBeiReserve = true;
        s.ControlCenterCU.TankSimuVerbrauch.edTankZeitMax = 2000;
        s.OptionenRennen.cbFruehStartKeinAbbruch = true;
        s.QualiAufEinerSpur = true;
        GlobalData->RunTime.CUBahn = f.CUBahn;
        TimerData->CourseTyp = f.CourseTyp;
        SingleAusgabe->ExtraText[3] = QStringLiteral("alt");
        // Nothing is reset between the rows, so the second adds another box to the same list; the
        // checks below look at the new one.
        TDevice* box = Konfiguriert(dtLeistungsModul);
        // An output can be held by the add-on side and by the kernel. One of each is switched on
        // here, as the transfer must clear both records before a race.
        box->SetAusgangAddOn(2, true);
        box->SetAusgangKernel(0, true);

        RealTimeHelper->UebernehmeRennEinstellungen();
        const tTimerData& td = *TimerData;
        EXPECT_EQ(td.TankZeitMax, f.CUBahn ? 2000 : 1000) << f.Name;
        EXPECT_EQ(td.TankenNurBeiReserve, f.CUBahn ? 1 : 0) << f.Name;
        // The flag is set in the race options alone, so it must not carry over to the Control Unit
        // track.
        EXPECT_EQ(td.TankLeerRz, f.CUBahn ? 0 : 1) << f.Name;
        EXPECT_EQ(s.OptionenRennen.cbTankSimulationEin, f.CUBahn) << f.Name;
        EXPECT_EQ(td.FruehstartKeinAbbruch, 1) << f.Name;
        EXPECT_EQ(s.QualiAufEinerSpur, !f.CUBahn) << "no one-lane qualifying on digital tracks";
        EXPECT_TRUE(SingleAusgabe->ExtraText[3].isEmpty()) << f.Name;
        for (int slot = 1; slot <= 8; ++slot)
            EXPECT_EQ(td.Slot[slot].Gestoppt, 1) << f.Name << " slot " << slot;
        EXPECT_EQ(box->Ausgaenge[0].load(), 0) << f.Name;
        EXPECT_EQ(box->AusgaengeAddOn[0], 0) << f.Name;
    }
}
