// The box read cycle: merging six full event rings, and one pass over six emulated boxes.
#include "core/ULkData.h"
#include "devices/UDevList.h"
#include "devices/usb/BoxEmulator.h"
#include "devices/usb/UUSBReadZyklus.h"
#include "devices/usb/UUSBZugriff.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int AnzahlBoxen = 6;

// Stands in for the kernel: counts the cycles.
class TZaehlendeSenke final : public TUsbZyklusSenke
{
public:
    void Zyklus(TDevice&, const tRingEintrag& e) override
    {
        ++Anzahl;
        benchmark::DoNotOptimize(e.Timer);
    }
    int64_t Anzahl = 0;
};

tUSBReadZyklusOptionen Optionen(TZaehlendeSenke& senke)
{
    tUSBReadZyklusOptionen o;
    o.Senke = &senke;
    o.HoechstePrioritaet = false;
    return o;
}

// Six boxes with 99 events each (the most a ring holds), their times interleaved, and every
// box's idle time past all of them: one merge releases all 594 events.
void BM_MischeSechsVolleRinge(benchmark::State& state)
{
    ErzeugeLkData();
    TDevList liste;
    for (int i = 0; i < AnzahlBoxen; ++i) {
        TDevice* d = liste.AddDevice(dtSensorModul, i);
        d->ResetRing();
        for (int k = 1; k < AnzahlRingEintraege; ++k) {
            d->EreignisRing[k].Timer = static_cast<uint32_t>(k * AnzahlBoxen + i) * 37u;
            d->EreignisRing[k].Eingaenge = {static_cast<uint8_t>(k), 0};
        }
        d->LetzteBoxZeit = 0xFFFFFFF0u;
    }
    TZaehlendeSenke senke;
    TUSBReadZyklus zyklus(liste, Optionen(senke));
    for (auto _ : state) {
        for (int i = 0; i < AnzahlBoxen; ++i) {
            TDevice* d = liste.GetDevice(i);
            d->RingLeseIndex = 1;
            d->RingSchreibIndex = AnzahlRingEintraege;
        }
        benchmark::DoNotOptimize(zyklus.Mische());
    }
    state.SetItemsProcessed(senke.Anzahl);
    FreigebeLkData();
}
BENCHMARK(BM_MischeSechsVolleRinge);

// One pass (read every box, merge, refuelling check) over six emulated boxes with
// `state.range(0)` new events per box; the boxes' timers advance on every request.
void BM_DurchlaufSechsBoxen(benchmark::State& state)
{
    ErzeugeLkData();
    auto emulator = std::make_unique<TBoxEmulator>();
    TBoxEmulator* emu = emulator.get();
    ErzeugeUsbZugriff(std::move(emulator));
    for (int i = 0; i < AnzahlBoxen; ++i)
        emu->NeueBox(dtSensorModul);
    USB_Enumeriere();
    TDevList liste;
    for (int i = 0; i < AnzahlBoxen; ++i)
        liste.AddDevice(dtSensorModul, i);
    liste.ResetRinge();
    TZaehlendeSenke senke;
    TUSBReadZyklus zyklus(liste, Optionen(senke));
    const int proBox = static_cast<int>(state.range(0));
    uint32_t zeit = 0;
    for (auto _ : state) {
        state.PauseTiming();
        zeit += 1000;
        for (int i = 0; i < AnzahlBoxen; ++i) {
            for (int k = 0; k < proBox; ++k)
                emu->Ereignis(i, zeit + static_cast<uint32_t>(k * AnzahlBoxen + i), 1, 0, 0x10);
            emu->SetzeZeit(i, zeit + 999);
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(zyklus.Durchlauf());
    }
    state.SetItemsProcessed(senke.Anzahl);
    FreigebeUsbZugriff();
    FreigebeLkData();
}
BENCHMARK(BM_DurchlaufSechsBoxen)->Arg(0)->Arg(3)->Arg(12);

} // namespace

BENCHMARK_MAIN();
