// Cost of one kernel cycle on an analogue box track with 8 slots, 6 devices and 50 active
// switching rules: an idle cycle (a box's idle record, nothing detected), a cycle with a
// start/finish pass that completes a lap and hands its snapshot over, and the same race with
// the fuel simulation on, a running time penalty and two sector stations per lane.
//
// Reported per cycle: p50, p98, p99 and max in microseconds, and the heap allocations counted
// by a replaced operator new (an idle cycle must not allocate). Beside them, each run times an
// empty control loop of equal length (as many rounds, each as long as the kernel's median
// cycle): its p98/p99 ("floor_p98_us", "floor_p99_us") are the machine's own tail (scheduler,
// interrupts, timer), so that a reader sees which part of the kernel's p99 is the kernel's.
#include "core/ULkData.h"
#include "devices/UDevList.h"
#include "devices/URealTimeKernel.h"
#include "devices/URealTimeStatus.h"
#include "devices/URealTimeStrafen.h"
#include "devices/URealTimeUmgebung.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

std::atomic<long> g_Allokationen{0};

} // namespace

void* operator new(std::size_t n)
{
    g_Allokationen.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

// What a lap snapshot takes from the slot record; kept in a fixed ring.
struct TSchnappschuss
{
    int Slot;
    qint32 SlotID, Rundenzeit, Runde, Position, GesamtZeit, TankStand1000, SchnellsteRunde;
    double DurchGeschw;
    qint32 RennUhr;
    qint32 Zwischenzeit[8];
};

class TBenchUmgebung : public TKernelUmgebung
{
public:
    TSchnappschuss Ring[64];
    int Anzahl = 0;

    void AudioEvent(int event, int slot) override
    {
        TimerData->AudioQueue.Schreibe(quint8(event), quint8(slot), 0);
    }
    void RundeAbgeschlossen(int slot) override
    {
        const tSlotData& s = TimerData->Slot[slot];
        TSchnappschuss& z = Ring[Anzahl++ % 64];
        z = {slot,
             s.SlotID,
             s.Rundenzeit,
             s.Runde,
             s.Position,
             s.GesamtZeit,
             s.TankStand1000,
             s.SchnellsteRunde,
             s.DurchGeschw,
             TimerData->RennUhr,
             {}};
        for (int i = 0; i < 8; ++i)
            z.Zwischenzeit[i] = s.Zwischenzeit[i + 1];
    }
};

struct TBahn
{
    TDevList Liste;
    TBenchUmgebung Umgebung;
    TDevice* Zeitnahme = nullptr;
    TDevice* Station1 = nullptr; // intermediate station 1 of every lane
    TDevice* Station2 = nullptr; // with mitTankUndSektoren: station 2 of every lane
    qint32 Jetzt = 0;

    // mitTankUndSektoren: fuel simulation with a consumption curve, station 2 on the inputs of
    // the relay box, and slot 8 stopped by a time penalty that runs through the whole run.
    explicit TBahn(bool mitTankUndSektoren = false)
    {
        ErzeugeLkData();
        InstalliereKernelUmgebung(&Umgebung);
        GlobalData->Rennbahn.DevList = &Liste;
        tTimerData& td = *TimerData;
        td.CourseTyp = 0;
        td.CountOfSlots = 8;
        td.Len = 1500;
        td.Relation = 32;
        td.SecurityTime = 1000;
        td.Bahnrekord = 1; // no lap beats it: no record texts on the measured path
        for (int s = 1; s <= 8; ++s) {
            td.Spuren[s] = s;
            FahrerData[s].FahrerID = s;
            FahrerData[s].FahrerName = QStringLiteral("Fahrer %1").arg(s);
            FahrerData[s].InBenutzung = true;
            FahrzeugData[s].InBenutzung = true;
        }
        for (tSlotData& s : td.Slot) {
            tRundenrekord& r = s.Rekorde;
            r.PersRundenrekord = r.PersRundenrekordFz = r.FahrzeugRekordAbsolut = 1;
            r.Slotrekord = r.PersSlotrekord = r.PersSlotrekordFz = 1;
        }

        // Lap counting on box 1, stations and pit lane on box 2.
        Zeitnahme = Liste.AddDevice(dtSensorModul, 0);
        TDevice* stationen = Liste.AddDevice(dtSensorModul, 1);
        for (int j = 1; j <= 8; ++j) {
            Zeitnahme->Eingang[j].StartZiel = 1;
            Zeitnahme->Eingang[j].Slot = j;
            stationen->Eingang[j].Zwischenzeit = 1;
            stationen->Eingang[j].Slot = j;
        }
        TDevice* leistung = Liste.AddDevice(dtLeistungsModul, 2); // 12 rules by default
        TDevice* ampel = Liste.AddDevice(dtAmpelModul, 3);        // 7 rules by default
        TDevice* ausgaenge = Liste.AddDevice(dtSensorModul16A, 4);
        TDevice* relais = Liste.AddDevice(dtSensorModul12E4A, 5);
        Station1 = stationen;
        if (mitTankUndSektoren) {
            Station2 = relais;
            for (int j = 1; j <= 8; ++j) {
                relais->Eingang[j].Zwischenzeit = 2;
                relais->Eingang[j].Slot = j;
            }
            GlobalData->Session.OptionenRennen.cbTankSimulationEin = true;
            td.TankLeerRz = 1;
            for (int s = 1; s <= 8; ++s) {
                tTankSimuVerbrauch& v = FahrzeugData[s].TankSimuVerbrauch;
                v.eVerbrauchSchnell = 3.0;
                v.eRzSchnell = 3000.0;
                v.eVerbrauchLangsam = 1.5;
                v.eRzLangsam = 6000.0;
                v.ePktX1 = 4500.0;
                v.ePktY1 = 2.0;
            }
        }
        auto regel = [](TDevice* d, int ausgang, int slotID, int funktion, int ausgZeit = 0) {
            tSchaltRegel& r = d->Schaltregel[ausgang][slotID][funktion];
            r.Aktiv = true;
            r.AusgZeit = ausgZeit;
        };
        for (int s = 1; s <= 8; ++s) {
            regel(ausgaenge, s, s, 20);               // tank empty
            regel(ausgaenge, s + 8, s, 21);           // reserve
            regel(relais, 1 + (s - 1) % 4, s, 28, 5); // fastest lap, 0.5 s
            if (s <= 4)
                regel(stationen, s, s, 26); // lane cut-off
        }
        regel(relais, 1, 0, 14, 10);
        regel(relais, 2, 0, 11);
        regel(relais, 3, 0, 8);
        Q_UNUSED(leistung);
        Q_UNUSED(ampel);
        Liste.BaueSchaltTabellen();

        int regeln = 0;
        for (int i = 0; i < Liste.Count(); ++i)
            regeln += Liste.GetDevice(i)->SchaltTabelle.Anzahl;
        if (Liste.Count() != 6 || regeln != 50)
            std::abort();

        td.RennStatus = rnRennen;
        td.ZielRunden = 0;
        InitAlleSlots();
        td.Jetzt = 0;
        SetzeRealTimeStatus(rsFreigabe);
        Ereignis(0);
        if (mitTankUndSektoren) {
            tBestrafung strafe;
            strafe.bRundenStrafe = 0;
            strafe.bZeitStrafe = 1;
            strafe.ZeitStrafe = 1000000; // seconds: never ends within a run
            VerhaengeStrafe(8, strafe);
            StarteZeitStrafe(8);
        }
    }
    ~TBahn()
    {
        InstalliereKernelUmgebung(nullptr);
        GlobalData->Rennbahn.DevList = nullptr;
        FreigebeLkData();
    }

    void Ereignis(int eingaenge) { Ereignis(Zeitnahme, eingaenge); }
    void Ereignis(TDevice* geraet, int eingaenge)
    {
        TKernelEreignis e;
        e.Geraet = geraet;
        e.MitEingaengen = true;
        e.Eingaenge = {quint8(eingaenge), 0};
        e.EreignisZeit = Jetzt;
        e.EreignisTimer = quint32(qint64(Jetzt) * 46875 / 1000);
        RTVerarbeiteEreignis(e);
    }
};

double Mikrosekunden(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

double Quantil(const std::vector<double>& sortiert, double p)
{
    return sortiert[std::size_t(p * double(sortiert.size() - 1))];
}

// The control loop of equal length: as many timed rounds as the kernel had, each spinning on
// the clock for the kernel's median cycle and doing nothing else, right after the measured loop
// on the same thread. What its tail adds to the median is the machine's (scheduler, interrupts,
// timer), not the kernel's.
std::vector<double> LeereSchleife(std::size_t runden, double medianUs)
{
    const auto ziel = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double, std::micro>(medianUs));
    std::vector<double> dauer;
    dauer.reserve(runden);
    for (std::size_t i = 0; i < runden; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        auto t1 = t0;
        do {
            benchmark::ClobberMemory();
            t1 = std::chrono::steady_clock::now();
        } while (t1 - t0 < ziel);
        dauer.push_back(Mikrosekunden(t1 - t0));
    }
    std::sort(dauer.begin(), dauer.end());
    return dauer;
}

void Melde(benchmark::State& state, std::vector<double>& dauer, long allokationen, long zyklen)
{
    std::sort(dauer.begin(), dauer.end());
    state.counters["p50_us"] = Quantil(dauer, 0.50);
    state.counters["p98_us"] = Quantil(dauer, 0.98);
    state.counters["p99_us"] = Quantil(dauer, 0.99);
    state.counters["max_us"] = dauer.back();
    state.counters["allocs_per_cycle"] = double(allokationen) / double(zyklen);
    const std::vector<double> leer = LeereSchleife(dauer.size(), Quantil(dauer, 0.50));
    state.counters["floor_p98_us"] = Quantil(leer, 0.98);
    state.counters["floor_p99_us"] = Quantil(leer, 0.99);
    state.counters["floor_max_us"] = leer.back();
}

void BM_IdleCycle(benchmark::State& state)
{
    TBahn bahn;
    std::vector<double> dauer;
    dauer.reserve(std::size_t(state.max_iterations));
    long allokationen = 0;
    for (auto _ : state) {
        ++bahn.Jetzt;
        const long vorher = g_Allokationen.load(std::memory_order_relaxed);
        const auto t0 = std::chrono::steady_clock::now();
        bahn.Ereignis(0);
        const auto t1 = std::chrono::steady_clock::now();
        allokationen += g_Allokationen.load(std::memory_order_relaxed) - vorher;
        dauer.push_back(Mikrosekunden(t1 - t0));
    }
    Melde(state, dauer, allokationen, long(dauer.size()));
}
BENCHMARK(BM_IdleCycle)->Iterations(200000)->Unit(benchmark::kMicrosecond);

// Each measured cycle carries one car over the line (8 cars in turn, a lap every 4 s), then an
// unmeasured idle record lets the barrier go.
void BM_LapPassCycle(benchmark::State& state)
{
    TBahn bahn;
    std::vector<double> dauer;
    dauer.reserve(std::size_t(state.max_iterations));
    long allokationen = 0;
    int n = 0;
    for (auto _ : state) {
        const int slot = n % 8;
        bahn.Jetzt += 500;
        const long vorher = g_Allokationen.load(std::memory_order_relaxed);
        const auto t0 = std::chrono::steady_clock::now();
        bahn.Ereignis(1 << slot);
        const auto t1 = std::chrono::steady_clock::now();
        allokationen += g_Allokationen.load(std::memory_order_relaxed) - vorher;
        dauer.push_back(Mikrosekunden(t1 - t0));
        bahn.Jetzt += 1;
        bahn.Ereignis(0);
        ++n;
    }
    if (bahn.Umgebung.Anzahl < n - 16)
        state.SkipWithError("passes did not complete laps");
    state.counters["laps"] = bahn.Umgebung.Anzahl;
    Melde(state, dauer, allokationen, long(dauer.size()));
}
BENCHMARK(BM_LapPassCycle)->Iterations(100000)->Unit(benchmark::kMicrosecond);

// Each lane in turn passes the line, then station 1, then station 2 (one device each), an event
// every 170 ms: a lap of 4.08 s per lane with sectors, per-lap fuel and the 100 ms step. Each
// measured cycle carries one detection; an unmeasured idle record of that device follows.
// Slot 8 stands under its time penalty. A tank that falls below 10 % is topped up between the
// measured cycles, so that the run does not end up with empty tanks.
void BM_FuelPenaltySectorCycle(benchmark::State& state)
{
    TBahn bahn(true);
    TDevice* const geraete[] = {bahn.Zeitnahme, bahn.Station1, bahn.Station2};
    std::vector<double> dauer;
    dauer.reserve(std::size_t(state.max_iterations));
    long allokationen = 0;
    int n = 0;
    // Fuel the simulation took, in thousandths of a percent over all tanks, read before each
    // measured cycle and after its idle record (the top-up in between is not counted).
    qint64 verbraucht = 0;
    for (auto _ : state) {
        const int slot = (n / 3) % 8;
        TDevice* geraet = geraete[n % 3];
        tSlotData& sl = TimerData->Slot[slot + 1];
        const qint32 tankVorher = sl.TankStand1000;
        bahn.Jetzt += 170;
        const long vorher = g_Allokationen.load(std::memory_order_relaxed);
        const auto t0 = std::chrono::steady_clock::now();
        bahn.Ereignis(geraet, 1 << slot);
        const auto t1 = std::chrono::steady_clock::now();
        allokationen += g_Allokationen.load(std::memory_order_relaxed) - vorher;
        dauer.push_back(Mikrosekunden(t1 - t0));
        bahn.Jetzt += 1;
        bahn.Ereignis(geraet, 0);
        verbraucht += qMax(0, tankVorher - sl.TankStand1000);
        if (sl.TankStand1000 < 10000) {
            sl.TankStand1000 = 100000;
            sl.TankProzent = 100;
        }
        ++n;
    }
    const tSlotData& gestoppt = TimerData->Slot[8];
    // Slot 8 counts no laps; every other pass of the line completes one. A run without fuel
    // taken did not measure the fuel simulation it claims to.
    if (!gestoppt.Gestoppt || bahn.Umgebung.Anzahl < n / 3 * 7 / 8 - 16 ||
        TimerData->Slot[1].Sektorzeit[2] <= 0 || TimerData->Slot[1].TankStopps != 0)
        state.SkipWithError("laps, sectors or the penalty did not run as set up");
    else if (verbraucht <= 0)
        state.SkipWithError("the fuel simulation took no fuel");
    state.counters["laps"] = bahn.Umgebung.Anzahl;
    state.counters["fuel_used_pct"] = double(verbraucht) / 1000.0;
    Melde(state, dauer, allokationen, long(dauer.size()));
}
BENCHMARK(BM_FuelPenaltySectorCycle)->Iterations(150000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
