// The box read-cycle thread against emulated boxes: merge while running, the error state,
// the sync on request, the cooperative stop.
#include "UsbTestUmgebung.h"
#include "common/WarteBis.h"
#include "core/Meldungen.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

class UsbReadZyklusThreads : public UsbGeraeteUmgebung
{
protected:
    void SetUp() override
    {
        UsbGeraeteUmgebung::SetUp();
        LoescheAufgezeichneteMeldungen();
    }
    // The stop came within its time: no message was shown.
    void StoppeOhneMeldung()
    {
        USB_BeendeReadZyklusThread();
        EXPECT_FALSE(USB_ReadZyklusThreadLaeuft());
        EXPECT_TRUE(AufgezeichneteMeldungen().empty());
    }
};

TEST_F(UsbReadZyklusThreads, MergesThreeBoxesWhileRunning)
{
    Geraete({dtSensorModul, dtSensorModul, dtSensorModul});
    ASSERT_EQ(USB_StarteReadZyklusThread(Liste, Optionen()), USB_OK);
    EXPECT_EQ(USB_StarteReadZyklusThread(Liste, Optionen()), USB_ERROR_ALLGEMEIN);

    Emu->Ereignis(2, 50, 0x01, 0, 0x31);
    Emu->Ereignis(0, 100, 0x01, 0, 0x11);
    Emu->Ereignis(1, 200, 0x01, 0, 0x21);
    Emu->Ereignis(2, 300, 0x02, 0, 0x32);
    Emu->Ereignis(0, 400, 0x02, 0, 0x12);
    for (int box = 0; box < 3; ++box)
        Emu->SetzeZeit(box, 1000);
    ASSERT_TRUE(Senke.WarteAufSensorereignisse(5, 10000));
    StoppeOhneMeldung();

    std::vector<uint8_t> codes;
    for (const tGesehenesEreignis& e : Senke.Sensorereignisse())
        codes.push_back(e.Code);
    EXPECT_EQ(codes, (std::vector<uint8_t>{0x31, 0x11, 0x21, 0x32, 0x12}));
    const std::vector<tGesehenesEreignis> alle = Senke.Ereignisse();
    for (std::size_t i = 1; i < alle.size(); ++i)
        EXPECT_LE(alle[i - 1].Timer, alle[i].Timer) << "event " << i;
}

// Failing passes count up, a good pass resets the count, the 30th failing pass in a row
// parks the thread in the error state until the stop releases it.
TEST_F(UsbReadZyklusThreads, FailingPassesCountResetAndPark)
{
    Geraete({dtSensorModul});
    tUSBReadZyklusOptionen optionen = Optionen();
    optionen.FehlerPauseMs = 20;
    Emu->SetzeFehler(0, TBoxEmulator::efZeitueberschreitung, true);
    ASSERT_EQ(USB_StarteReadZyklusThread(Liste, optionen), USB_OK);
    ASSERT_TRUE(WarteBis([] { return UsbFehlerInFolge() >= 3; }));
    Emu->SetzeFehler(0, TBoxEmulator::efZeitueberschreitung, false);
    ASSERT_TRUE(WarteBis([] { return UsbFehlerInFolge() == 0; }));
    EXPECT_EQ(UsbFehlerStatus(), 0);

    Emu->SetzeFehler(0, TBoxEmulator::efZeitueberschreitung, true);
    ASSERT_TRUE(WarteBis([] { return UsbFehlerStatus() == USB_ERROR_ALLGEMEIN; }));
    EXPECT_EQ(UsbFehlerInFolge(), 30);
    const int anfragen = Emu->Anfragen(0, '>');
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(Emu->Anfragen(0, '>'), anfragen) << "a parked thread talks to no box";
    EXPECT_TRUE(LogZeilen().join('\n').contains(
        "USB-Error: Mehr als 30 USB-Errors aufgetreten -> RBS wird geschlossen"));

    StoppeOhneMeldung();
    EXPECT_EQ(UsbFehlerStatus(), 0);
}

TEST_F(UsbReadZyklusThreads, SyncOnRequest)
{
    Geraete({dtSensorModul, dtSensorModul, dtSensorModul});
    for (int box = 0; box < 3; ++box)
        Emu->SetzeZeit(box, 9000 + static_cast<uint32_t>(box));
    EXPECT_EQ(USB_SyncAnfordern(), USB_ERROR_ALLGEMEIN) << "no thread runs";
    ASSERT_EQ(USB_StarteReadZyklusThread(Liste, Optionen()), USB_OK);
    ASSERT_EQ(USB_SyncAnfordern(), USB_OK);
    for (int box = 0; box < 3; ++box)
        EXPECT_EQ(Emu->Zeit(box), 0u) << "box " << box;
    EXPECT_EQ(Emu->Anfragen(0, '8'), 1);
    StoppeOhneMeldung();
}

// A thread that ends by a fault (not by a stop) leaves the error state, so the race window
// ends the race instead of the race standing still.
TEST_F(UsbReadZyklusThreads, FaultEndingTheThreadSetsTheErrorState)
{
    Geraete({dtSensorModul});
    ASSERT_EQ(USB_StarteReadZyklusThread(Liste, Optionen()), USB_OK);
    Emu->SetzeFehler(0, TBoxEmulator::efAusnahme, true);
    ASSERT_TRUE(WarteBis([] { return UsbFehlerStatus() == USB_ERROR_ALLGEMEIN; }));
    EXPECT_TRUE(LogZeilen().join('\n').contains("Exception im USB-ReadZyklus-Thread"));
    StoppeOhneMeldung();
}

// A box that answers every request at once with its idle record: the thread waits at least
// 1 ms after every pass that brought no event, so it cannot keep a single core to itself;
// events still go through.
TEST_F(UsbReadZyklusThreads, PassWithoutEventsWaits)
{
    Geraete({dtSensorModul});
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(USB_StarteReadZyklusThread(Liste, Optionen()), USB_OK);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Emu->Ereignis(0, 500, 0x01, 0, 0x11);
    Emu->SetzeZeit(0, 1000);
    ASSERT_TRUE(Senke.WarteAufSensorereignisse(1, 10000));
    // Polled on after the event, however slowly a loaded machine runs the thread.
    EXPECT_TRUE(WarteBis([this] { return Emu->Anfragen(0, '>') > 10; }))
        << "the box is still polled";
    USB_BeendeReadZyklusThread();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    // At most one request per millisecond, and the one pass that brought the event.
    EXPECT_LE(Emu->Anfragen(0, '>'), ms + 2);
}

// A sync request waits for the thread without blocking the others: the window thread can ask
// whether the thread runs and stop it meanwhile, and the waiter then learns at once that the
// sync was not done.
TEST_F(UsbReadZyklusThreads, SyncRequestWaitsWithoutBlockingTheStop)
{
    Geraete({dtSensorModul, dtSensorModul});
    Emu->SetzeFehler(0, TBoxEmulator::efZeitueberschreitung, true);
    ASSERT_EQ(USB_StarteReadZyklusThread(Liste, Optionen()), USB_OK);
    ASSERT_TRUE(WarteBis([] { return UsbFehlerStatus() == USB_ERROR_ALLGEMEIN; }));

    // The waiter's own limit lies beyond the test: only the stop can end its wait.
    std::atomic<int32_t> ergebnis{-1};
    std::thread anfrage([&] { ergebnis = USB_SyncAnfordern(120000); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // into the wait
    EXPECT_TRUE(USB_ReadZyklusThreadLaeuft());
    StoppeOhneMeldung();
    EXPECT_TRUE(WarteBis([&] { return ergebnis.load() != -1; }, 60000))
        << "the stop did not end the waiter's wait";
    anfrage.join();
    EXPECT_EQ(ergebnis.load(), USB_ERROR_ALLGEMEIN) << "a parked thread serves no sync";
    EXPECT_EQ(Emu->Anfragen(0, '7'), 0);
}

// A box that stays connected but does not answer fails only at its request's 5 s time-out; the
// request that waits is seen long before, so that the race window can name the box.
TEST_F(UsbReadZyklusThreads, SilentBoxIsSeenWhileItsRequestWaits)
{
    Geraete({dtSensorModul, dtSensorModul});
    ASSERT_EQ(USB_StarteReadZyklusThread(Liste, Optionen()), USB_OK);
    Emu->SetzeFehler(1, TBoxEmulator::efStumm, true);
    ASSERT_TRUE(WarteBis([] { return USB_BoxOhneAntwortSeit(200) == 1; }));
    EXPECT_EQ(UsbFehlerInFolge(), 0) << "named while its request still waits";
    Emu->SetzeFehler(1, TBoxEmulator::efStumm, false);
    EXPECT_TRUE(WarteBis([] { return USB_BoxOhneAntwortSeit(200) == -1; }));
    StoppeOhneMeldung();
}
