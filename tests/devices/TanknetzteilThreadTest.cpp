// The refuelling thread in a race over emulated boxes: the real-time helper starts it with the
// curves from the object store, its channel values reach the power supply through the box
// read-cycle thread with 'Q', and the voltages it leaves at its stop still go out before the
// boxes are let go. A curve that cannot be loaded stops the race start.
#include "common/Meldungstexte.h"
#include "common/TempDataFolder.h"
#include "common/WarteBis.h"
#include "core/Meldungen.h"
#include "core/UDatabase2.h"
#include "core/UExtendedKonfig.h"
#include "core/UObject.h"
#include "core/URegHelper.h"
#include "devices/URealTimeHelper.h"
#include "devices/UTanknetzteil.h"
#include "usb/UsbTestUmgebung.h"

#include <chrono>
#include <functional>
#include <thread>

namespace {

// Combines the emulated boxes of the base class with a temporary data folder, so the real start
// and stop of the race threads can run against a private object store and settings file.
class TanknetzteilThreads : public UsbTestUmgebung
{
protected:
    void SetUp() override
    {
        // The base sets up first and is torn down last, so the emulator outlives everything that
        // talks to it.
        UsbTestUmgebung::SetUp();
        ASSERT_TRUE(m_Ordner.IstBereit()) << m_Ordner.Fehler().toStdString();
        ASSERT_TRUE(m_Ordner.VerbindeDataModul2());
        ErzeugeRegHelper(m_Ordner.DatenPfad() + QStringLiteral("Einstellungen.ini"));
        ErzeugeLkData();
        ErzeugeExtendedKonfig();
        ErzeugeRealTimeHelper();
        InstalliereTanknetzteil();
        GlobalData->Rennbahn.DevList = &Bahnliste;
        // Messages left from set-up are dropped, because the tests check that the record is empty
        // or look at its first entry.
        LoescheAufgezeichneteMeldungen();

        // Two lanes with cars at 10 and 15 V (no fuel simulation), 4 V without data.
        tTimerData& td = *TimerData;
        td.CountOfSlots = 2;
        td.TNTVorhanden = 1;
        td.TNTSpgOhneAngabe = 40;
        for (int s = 1; s <= 2; ++s) {
            FahrerData[s].FahrerID = s;
            FahrerData[s].InBenutzung = true;
            FahrzeugData[s].InBenutzung = true;
            // Slot 1 gets 50 + 50 = 100 (10 V) and slot 2 gets 150 (15 V).
            FahrzeugData[s].SpgOhneTankSimu = 50 + 50 * s;
        }
        GlobalData->RunTime.ZeitQuelle = 1;
        // The devices are added in the same order as the emulated boxes below: index 0 is the
        // sensor box, index 1 the supply. Emu->Kanaele(1) relies on this.
        Bahnliste.AddDevice(dtSensorModul, -1);
        Tnt = Bahnliste.AddDevice(dtTNT, -1);
        // The key under which the start looks up the curve. It must match the name used when the
        // curve is saved.
        Tnt->TNTKonfigName = QStringLiteral("Linear");
        Emu->NeueBox(dtSensorModul);
        Emu->NeueBox(dtTNT);
    }
    void TearDown() override
    {
        // The helper goes before the data its threads work on, and the pointer to the fixture's
        // device list is cleared before the list itself is destroyed.
        FreigebeRealTimeHelper();
        GlobalData->Rennbahn.DevList = nullptr;
        FreigebeExtendedKonfig();
        FreigebeLkData();
        FreigebeRegHelper();
        LoescheAufgezeichneteMeldungen();
        UsbTestUmgebung::TearDown();
    }

    // Volts x 10 = 25 i gives channel value 20 i.
    static void SpeichereKurve()
    {
        // The points become numbered attribute pairs, for example x4="100" y4="80".
        QString doc = QStringLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><items>"
                                     "<Info typ=\"otTNTKennl\" typid=\"3\" name=\"Linear\"/>"
                                     "<kennlinie");
        for (int i = 0; i <= 10; ++i)
            doc += QStringLiteral(" x%1=\"%2\" y%1=\"%3\"").arg(i).arg(25 * i).arg(20 * i);
        doc += QStringLiteral("/></items>");
        // A failed ASSERT leaves only this function, not the calling test, which would then fail
        // at the race start.
        ASSERT_TRUE(TObjectDB().SpeichernXML(otTNTKennl, QStringLiteral("Linear"), doc));
    }

    // Puts the two cars on lanes 1 and 2 and lets them run, since a stopped slot gets 0 V. The
    // lock is needed because the race threads are already reading these slots.
    static void SetzeSlots()
    {
        std::lock_guard sperre(*RealTimeCriticalSection);
        TimerData->Slot[1].SlotID = 1;
        TimerData->Slot[2].SlotID = 2;
        TimerData->Slot[1].Gestoppt = 0;
        TimerData->Slot[2].Gestoppt = 0;
    }

    TDevList Bahnliste;
    TDevice* Tnt = nullptr;

private:
    TTempDataFolder m_Ordner;
};

} // namespace

TEST_F(TanknetzteilThreads, ChannelValuesReachTheBoxAndTheLastOnesAfterTheStop)
{
    // The curve must be stored before the start, which loads it by name.
    SpeichereKurve();
    RealTimeHelper->UebernehmeRennEinstellungen();
    ASSERT_EQ(RealTimeHelper->StarteRealTime(), 0)
        << Meldungstexte().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(TNT_ThreadLaeuft());
    SetzeSlots();
    // The values pass through two threads before the box has them, so the test polls. Expected are
    // 100 * 20 / 25 = 80 and 150 * 20 / 25 = 120.
    EXPECT_TRUE(WarteBis([this] {
        const auto k = Emu->Kanaele(1);
        return k[0] == 80 && k[1] == 120;
    })) << "10 V and 15 V on channels 1 and 2";
    EXPECT_EQ(Emu->Kanaele(0), (std::array<uint8_t, 8>{})) << "the sensor box gets no values";

    RealTimeHelper->BeendeRealTime();
    EXPECT_FALSE(TNT_ThreadLaeuft());
    EXPECT_FALSE(USB_ReadZyklusThreadLaeuft());
    // Read without waiting: once the stop has returned, the last values must already be in the
    // box. 40 * 20 / 25 = 32 is expected on all four channels, also on lanes 3 and 4, which have
    // no car.
    const auto k = Emu->Kanaele(1);
    for (int kanal = 0; kanal < 4; ++kanal)
        EXPECT_EQ(k[std::size_t(kanal)], 32) << "4 V on channel " << kanal + 1;
    EXPECT_TRUE(AufgezeichneteMeldungen().empty())
        << Meldungstexte().join(QStringLiteral(" | ")).toStdString();
}

TEST_F(TanknetzteilThreads, ACurveThatCannotBeLoadedStopsTheStart)
{
    // The text breaks off inside a tag. Saving still succeeds, so the error appears only when the
    // start tries to read the curve.
    ASSERT_TRUE(TObjectDB().SpeichernXML(otTNTKennl, QStringLiteral("Linear"),
                                         QStringLiteral("<items><kennlinie")));
    RealTimeHelper->UebernehmeRennEinstellungen();
    EXPECT_EQ(RealTimeHelper->StarteRealTime(), RT_ERROR_TNTTHREAD);
    // Fatal on purpose, since front() on an empty container is undefined.
    ASSERT_FALSE(AufgezeichneteMeldungen().empty());
    EXPECT_EQ(AufgezeichneteMeldungen().front().Meldung.Text,
              QStringLiteral("TNT Linearisierungskennlinie konnte nicht geladen werden !"));
    // A refused start must leave no thread running and the track's device list still in place.
    EXPECT_FALSE(TNT_ThreadLaeuft());
    EXPECT_FALSE(USB_ReadZyklusThreadLaeuft());
    EXPECT_EQ(GlobalData->Rennbahn.DevList, &Bahnliste);
}
