// The poll cadence of the Control Unit thread and of the lap-counter thread against the
// emulated devices on a pseudo-terminal paced at 19200 baud. Each run lets the thread poll
// for a few seconds after its start steps and reports the polls per second next to the
// target: the threads' cadence, one poll every 50 ms (20 ms for the lap counter). Each poll is
// due one period after the previous one's due time, so the frame's time on the line (command
// and answer, ten bits a byte, reported as line_ms) falls inside the period.
#include "core/ULkData.h"
#include "core/URegHelper.h"
#include "devices/UDevList.h"
#include "devices/cu/UCUComPort.h"
#include "devices/cu/UCarreraCu.h"
#include "devices/cu/UCarreraRz.h"
#include "devices/cu/UControlUnit.h"
#include "devices/emulators/CuPtyEmulator.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace {

constexpr int Baud = 19200;
constexpr double ByteMs = 10'000.0 / Baud;
constexpr int MessungMs = 4000;

// Records, settings, the paced emulator of the kind and the program's driver opened on it.
struct tUmgebung
{
    explicit tUmgebung(tCuGeraeteArt art)
    {
        ErzeugeLkData();
        ErzeugeRegHelper(Ordner.filePath(QStringLiteral("registry.ini")));
        ErzeugeControlUnit();
        ControlUnit->Seriell().SetzePortListe([] { return QStringList(); });
        ErzeugeCarreraCu();
        ErzeugeCarreraRz();
        Emu = std::make_unique<TCuPtyEmulator>(art);
        Emu->SetzeBaudrate(Baud);
        const bool cu = art == tCuGeraeteArt::ControlUnit;
        Dev = Liste.AddDevice(cu ? dtCCU30352 : dtCRz30342, -1);
        GlobalData->Rennbahn.DevList = &Liste;
        GlobalData->RunTime.ZeitQuelle = cu ? dtCCU30352 : dtCRz30342;
        TimerData->CourseTyp = 1;
        TimerData->CountOfSlots = 4;
        Liste.BaueSchaltTabellen();
        CU_SchreibeCuComPort(Emu->Pfad());
        Offen = CarreraCu->OpenCU(Dev);
    }
    ~tUmgebung()
    {
        FreigebeCarreraRz();
        FreigebeCarreraCu();
        FreigebeControlUnit();
        Emu.reset();
        GlobalData->Rennbahn.DevList = nullptr;
        FreigebeRegHelper();
        FreigebeLkData();
    }

    // Polls per second over MessungMs, counted at the unit after `bereit` holds.
    template <typename Bereit> double Messe(Bereit bereit)
    {
        while (!bereit())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const int vorher = Emu->Einheit().Polls();
        std::this_thread::sleep_for(std::chrono::milliseconds(MessungMs));
        return (Emu->Einheit().Polls() - vorher) * 1000.0 / MessungMs;
    }

    QTemporaryDir Ordner;
    TDevList Liste;
    TDevice* Dev = nullptr;
    std::unique_ptr<TCuPtyEmulator> Emu;
    bool Offen = false;
};

void Berichte(benchmark::State& state, double proSekunde, double pauseMs, int bytes)
{
    const double soll = 1000.0 / pauseMs;
    state.counters["line_ms"] = bytes * ByteMs;
    state.counters["polls_per_s"] = proSekunde;
    state.counters["target_per_s"] = soll;
    state.counters["percent_of_target"] = 100.0 * proSekunde / soll;
}

// Status answers every poll: '"?' out, '?' ':' and 15 status characters back.
void BM_ControlUnitThreadPolls(benchmark::State& state)
{
    tUmgebung u(tCuGeraeteArt::ControlUnit);
    if (!u.Offen) {
        state.SkipWithError("Control Unit emulator not found");
        return;
    }
    double proSekunde = 0;
    for (auto _ : state) {
        CarreraCu->StartThread();
        proSekunde = u.Messe([&] { return u.Emu->Einheit().Rennstarts() >= 2; });
        CarreraCu->BeendeThread();
        state.SetIterationTime(MessungMs / 1000.0);
    }
    Berichte(state, proSekunde, 50, 2 + 2 + 15);
}
BENCHMARK(BM_ControlUnitThreadPolls)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Nothing detected every poll: '"?' out, '?#' back.
void BM_LapCounterThreadPolls(benchmark::State& state)
{
    tUmgebung u(tCuGeraeteArt::Rundenzaehler);
    if (!u.Offen) {
        state.SkipWithError("lap counter emulator not found");
        return;
    }
    double proSekunde = 0;
    for (auto _ : state) {
        CarreraRz->Starte(*u.Dev);
        proSekunde = u.Messe([] { return CarreraRz->Zyklen() >= 1; });
        CarreraRz->Beende();
        state.SetIterationTime(MessungMs / 1000.0);
    }
    Berichte(state, proSekunde, 20, 2 + 2);
}
BENCHMARK(BM_LapCounterThreadPolls)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
