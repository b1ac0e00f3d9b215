// The Control Unit thread and the lap-counter thread as they run in a race: started on the
// emulated device, fed by it, served requests from other threads, and stopped in time.
#include "CarreraCuTest.h"

#include "devices/cu/UCuAnforderungsBlock.h"

#include <QThread>

#include <functional>

namespace {

int32_t Runde(int slot)
{
    std::lock_guard lock(*RealTimeCriticalSection);
    return TimerData->Slot[slot].Runde;
}

class CarreraCuThreads : public CarreraCuTest
{
};

} // namespace

TEST_F(CarreraCuThreads, ControlUnitThreadsServeRequestsAndStopInTime)
{
    Aufbau(tCuGeraeteArt::ControlUnit, 2);
    TCuEinheit& unit = Emu->Einheit();
    // OpenCU goes by "CuComPort", which the open above stored.
    ASSERT_TRUE(Treiber->OpenCU(Dev));
    EXPECT_EQ(Treiber->Device(), Dev);
    Treiber->StartThread();
    ASSERT_TRUE(WarteBis([&] { return unit.Rennstarts() == 2; })) << "race start sent twice";

    // Requests of other threads while it polls.
    Treiber->SetzeTasteFehler(-1);
    Treiber->SetCUStarttaste();
    Treiber->AnfordernTankstoppsReset();
    ASSERT_TRUE(WarteBis([&] { return unit.Starttasten() == 1; }));
    EXPECT_TRUE(WarteBis([&] { return Treiber->TasteFehler() == 0; }));
    EXPECT_TRUE(WarteBis([&] { return Worte(6, 0) >= 1; })) << "the pit-stop reset word";
    EXPECT_TRUE(WarteBis([] { return StartampelCUBlock.Startampel.load() == 1; }))
        << "the unit's start lights are read back";

    unit.Ereignis(1, 1);
    ASSERT_TRUE(WarteBis([] { return Runde(1) == 0; }));

    // A thread that outlasts the stop's wait is reported in the system log by BeendeThread.
    Treiber->BeendeThread();
    EXPECT_FALSE(Treiber->ThreadLaeuft());
    EXPECT_TRUE(CuLog().contains(QStringLiteral("Thread CaCU terminated")));
    EXPECT_FALSE(SystemLog().contains(QStringLiteral("BeendeThread")));
    StartampelCUBlock.Leere();
}

TEST_F(CarreraCuThreads, LapCounterThreadCountsAndStopsInTime)
{
    Aufbau(tCuGeraeteArt::Rundenzaehler, 2);
    TCuEinheit& unit = Emu->Einheit();
    TCarreraRz rz(*Treiber);
    rz.Starte(*Dev);
    ASSERT_TRUE(WarteBis([&] { return unit.Polls() >= 3; }));
    unit.Ereignis(2, 1);
    ASSERT_TRUE(WarteBis([] { return Runde(2) == 0; }));
    rz.Beende();
    EXPECT_FALSE(rz.Laeuft());
    EXPECT_FALSE(SystemLog().contains(QStringLiteral("TCarreraRz.Beende")))
        << "the thread outlasted the stop's wait";
}
