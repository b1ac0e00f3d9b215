// Races replayed from an emulated box through the read cycle into the real kernel: plain
// answers, answers padded to 64 bytes, and a race across the wrap of the box's 32-bit timer.
#include "BoxEmulator.h"
#include "devices/KernelTest.h"
#include "devices/URealTimeUsbSenke.h"
#include "devices/usb/UUSBReadZyklus.h"
#include "devices/usb/UUSBZugriff.h"

#include <algorithm>

namespace {

// Ticks of `ms` after `start`, rounded up so that the read cycle gives back exactly `ms`.
uint32_t Ticks(uint64_t start, uint32_t ms)
{
    return static_cast<uint32_t>(start + (uint64_t{ms} * USB_TICKS_PRO_SEKUNDE + 999) / 1000);
}

// A pass of a car over its start/finish input: the input is high for 100 ms.
struct tDurchfahrt
{
    uint32_t Ms; // after the start of the race
    int Slot;    // 1 or 2, on inputs 1 and 2
};

} // namespace

class UsbRennen : public KernelTest
{
protected:
    void SetUp() override
    {
        KernelTest::SetUp();
        auto emulator = std::make_unique<TBoxEmulator>();
        Emu = emulator.get();
        ErzeugeUsbZugriff(std::move(emulator));
        Emu->NeueBox(dtSensorModul);
        ASSERT_EQ(USB_Enumeriere(), 1);
    }
    void TearDown() override
    {
        FreigebeUsbZugriff();
        KernelTest::TearDown();
    }

    // Analogue track, two drivers on inputs 1 and 2 of the box, race to 3 laps with a
    // security time of 2 s; the race is released at box time `start`.
    void Rennen(uint64_t start)
    {
        Bahn(0, 2, 2000);
        Fahrer(1, 1, QStringLiteral("Anna"));
        Fahrer(2, 2, QStringLiteral("Bert"));
        TDevice* box = Liste.AddDevice(dtSensorModul, 0);
        for (int e = 1; e <= 2; ++e) {
            box->Eingang[e].StartZiel = 1;
            box->Eingang[e].Slot = e;
        }
        Liste.ResetRinge();
        TimerData->ZielRunden = 3;
        TimerData->RennEnde = 0;
        Sitzung(rnRennen);
        Status(rsFreigabe, static_cast<qint32>(USB_TimerZuMs(start)));
        Emu->SetzeZeit(0, static_cast<uint32_t>(start));
    }

    tUSBReadZyklusOptionen Optionen()
    {
        tUSBReadZyklusOptionen o;
        o.Senke = &KernelUsbSenke();
        o.FehlerPauseMs = 1;
        o.HoechstePrioritaet = false;
        return o;
    }

    TBoxEmulator* Emu = nullptr;
};

TEST_F(UsbRennen, EveryLapCounts)
{
    // 46875 x 91620 ticks is a whole second, 5969 ms before the box timer wraps: the second
    // lap of each car runs across the wrap.
    constexpr uint64_t VorDemUeberlauf = uint64_t{USB_TICKS_PRO_SEKUNDE} * 91620;
    constexpr uint64_t Ueberlauf = uint64_t{1} << 32;
    static_assert(Ueberlauf - VorDemUeberlauf > 5100 * 46875 / 1000 &&
                  Ueberlauf - VorDemUeberlauf < 9000 * 46875 / 1000);
    struct Fall
    {
        const char* Name;
        uint64_t Start;
        bool Auffuellen;
    };
    const Fall faelle[] = {
        {"plain answers", uint64_t{USB_TICKS_PRO_SEKUNDE} * 10, false},
        {"answers padded to 64 bytes", uint64_t{USB_TICKS_PRO_SEKUNDE} * 10, true},
        {"across the box timer's wrap", VorDemUeberlauf, false},
        {"padded, across the wrap", VorDemUeberlauf, true},
    };
    const tDurchfahrt plan[] = {{1000, 1}, {1200, 2}, {5000, 1},  {5400, 2},
                                {9000, 1}, {9600, 2}, {13000, 1}, {13800, 2}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.Name);
        Neu();
        Rennen(f.Start);
        Emu->SetzeFehler(0, TBoxEmulator::efAuffuellen, f.Auffuellen);
        TUSBReadZyklus zyklus(Liste, Optionen());
        ASSERT_EQ(zyklus.Durchlauf(), USB_OK) << "the race clock starts";
        for (const tDurchfahrt& d : plan) {
            const uint8_t eingang = static_cast<uint8_t>(1 << (d.Slot - 1));
            Emu->Ereignis(0, Ticks(f.Start, d.Ms), eingang);
            Emu->Ereignis(0, Ticks(f.Start, d.Ms + 100), 0);
            ASSERT_EQ(zyklus.Durchlauf(), USB_OK) << "pass at " << d.Ms;
        }

        const qint32 startMs = static_cast<qint32>(USB_TimerZuMs(f.Start));
        EXPECT_EQ(TimerData->Jetzt, startMs + 13900) << "the race clock ran on";
        EXPECT_EQ(TimerData->RealTimeStatus, rsBeendet);
        ASSERT_EQ(Umgebung.Runden.size(), 6u);
        for (std::size_t i = 0; i < Umgebung.Runden.size(); ++i) {
            const TAufzeichnendeUmgebung::Runde& r = Umgebung.Runden[i];
            EXPECT_EQ(r.Slot, static_cast<int>(i % 2) + 1) << "lap row " << i;
            EXPECT_EQ(r.Runde, static_cast<qint32>(i / 2) + 1) << "lap row " << i;
            EXPECT_EQ(r.Rundenzeit, r.Slot == 1 ? 4000 : 4200) << "lap row " << i;
        }
        EXPECT_EQ(Slot(1).GesamtZeit, 13000);
        EXPECT_EQ(Slot(2).GesamtZeit, 13800);
        EXPECT_EQ(Anzahl(HoleScriptEvents(), seStartZielSichTime), 0);
        EXPECT_EQ(TimerData->USBTokenFehler, 0);
    }
}
