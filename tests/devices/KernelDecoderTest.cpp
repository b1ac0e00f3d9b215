// Car detection: the analogue light barrier, the digital and PRO-X pulse bursts and the
// Control Unit event codes with the ghost car.
#include "KernelTest.h"

#include "devices/URealTimeDecoder.h"

#include <algorithm>

namespace {

class KernelDecoder : public KernelTest
{
protected:
    TDevice* Box = nullptr;

    // A box whose input 1 counts laps; analogue lanes 1 and 2 on inputs 1 and 2.
    void BoxBahn(quint8 courseTyp, bool prox = false)
    {
        Bahn(courseTyp, 2);
        TimerData->PROXCarreraCodierung = prox ? 1 : 0;
        Box = Geraet(dtSensorModul);
        Box->Eingang[1].StartZiel = 1;
        Box->Eingang[1].Slot = 1;
        Box->Eingang[2].StartZiel = 1;
        Box->Eingang[2].Slot = 2;
        Fahrer(1, 1, QStringLiteral("Anna"));
        Fahrer(2, 2, QStringLiteral("Bert"));
        Sitzung(rnTraining);
        Status(rsFreigabe, 0);
    }

    // Input image of the box at raw timer `roh` (ms = roh / 10 to keep the two apart).
    void Bild(qint64 roh, int eingaenge) { Ereignis(Box, qint32(roh / 10), 0, eingaenge, roh); }

    // A burst on input 1: pulses of the given high times, separated by `pause` ticks, starting
    // at `start`; then the input stays low until `ende`.
    void Burst(qint64 start, std::initializer_list<qint64> breiten, qint64 pause, qint64 ende)
    {
        qint64 t = start;
        for (qint64 b : breiten) {
            Bild(t, 1);
            t += b;
            Bild(t, 0);
            t += pause;
        }
        Bild(ende, 0);
    }
};

} // namespace

TEST_F(KernelDecoder, AnalogueDetectsOncePerActivation)
{
    BoxBahn(0);
    Bild(10000, 0b01); // lane 1 active
    EXPECT_EQ(Slot(1).Runde, 0);
    EXPECT_EQ(Slot(1).Sensorzeit, 1000);
    Bild(20000, 0b01); // still on the barrier: no second detection
    Bild(30000, 0b00);
    EXPECT_EQ(Box->Eingang[1].Dekoder.Periode, 20000);
    Bild(60000, 0b11); // lane 1 again and lane 2
    EXPECT_EQ(Slot(1).Runde, 1);
    EXPECT_EQ(Slot(1).Rundenzeit, 5000);
    EXPECT_EQ(Slot(2).Runde, 0);

    // An inverted input is active at level 0.
    Box->Eingang[2].Invertieren = true;
    Bild(70000, 0b11);
    Bild(80000, 0b01);
    EXPECT_EQ(Slot(2).Runde, 1);
    EXPECT_EQ(Slot(2).Sensorzeit, 8000);
}

TEST_F(KernelDecoder, DigitalBurstCountsPulses)
{
    struct Fall
    {
        const char* Name;
        std::initializer_list<qint64> Breiten;
        int Slot;    // slot detected, 0 = none
        int Audio88; // car code announced as unknown, 0 = none
    };
    const Fall faelle[] = {
        {"one pulse: code 0, dropped", {30}, 0, 0},
        {"two pulses: code 1", {30, 30}, 1, 0},
        {"three pulses: code 2", {30, 30, 30}, 2, 0},
        {"four pulses: code 3 has no driver", {30, 30, 30, 30}, 0, 3},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.Name);
        Neu();
        BoxBahn(2);
        Burst(100000, f.Breiten, 40, 101000);
        for (int s = 1; s <= 2; ++s)
            EXPECT_EQ(Slot(s).Runde, s == f.Slot ? 0 : -1) << "slot " << s;
        if (f.Slot) {
            // Stamped with the event time of the last falling edge.
            const qint64 letzteFlanke = 100000 + 70 * qint64(f.Breiten.size()) - 40;
            EXPECT_EQ(Slot(f.Slot).Sensorzeit, letzteFlanke / 10);
        }
        const bool gemeldet = !Umgebung.Audios.empty() && Umgebung.Audios[0].Event == 88;
        EXPECT_EQ(gemeldet, f.Audio88 != 0);
        if (gemeldet) {
            EXPECT_EQ(Umgebung.Audios[0].Slot, f.Audio88);
        }
    }
}

TEST_F(KernelDecoder, UnfinishedBurstIsAbandoned)
{
    BoxBahn(2);
    Bild(100000, 1);
    Bild(100030, 0); // one pulse; the decoder waits for the next
    Bild(100000 + BurstZeitLimit + 1, 0);
    EXPECT_EQ(Box->Eingang[1].Dekoder.Status, 0);
    // A new burst starts cleanly afterwards.
    Burst(300000, {30, 30}, 40, 301000);
    EXPECT_EQ(Slot(1).Runde, 0);
}

TEST_F(KernelDecoder, ProxCodesFromPulseWidths)
{
    struct Fall
    {
        const char* Name;
        qint32 W0, W1, W2;
        int Code;
        qint32 Verhaeltnis;
    };
    const Fall faelle[] = {
        {"two equal pulses", 20, 20, 0, 2, 10},
        {"second 2.6 times longer", 10, 26, 0, 2, 26},
        {"second 2.7 times longer", 10, 27, 0, 1, 27},
        {"first twice as long", 20, 10, 0, 3, 20},
        {"first 2.1 times as long", 21, 10, 0, 4, 21},
        {"middle pulse longest", 10, 30, 20, 8, 0},
        {"three, last 2.1 times the first", 10, 10, 21, 5, 21},
        {"three, last 0.8 times the first", 10, 10, 8, 6, 8},
        {"three, last 0.7 times the first", 10, 10, 7, 7, 7},
        {"one pulse", 10, 0, 0, 0, 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.Name);
        qint32 v = -1;
        EXPECT_EQ(ProxCode(f.W0, f.W1, f.W2, v), f.Code);
        EXPECT_EQ(v, f.Verhaeltnis);
    }

    // Through the kernel: two equal widths are car 2.
    BoxBahn(2, true);
    Burst(100000, {25, 25}, 40, 101000);
    EXPECT_EQ(Slot(2).Runde, 0);
    EXPECT_EQ(Box->Eingang[1].Dekoder.Verhaeltnis, 10);
    EXPECT_EQ(Box->Eingang[1].Dekoder.Code, 2);
}

TEST_F(KernelDecoder, ControlUnitCodeActsOnlyOnItsInput)
{
    CUBahn(1);
    Fahrer(1, 3, QStringLiteral("Anna"));
    Sitzung(rnTraining);
    CU->EreignisCode = 0x23; // input 2, car 3
    DekodiereCUEreignis(*CU, 1, 1);
    EXPECT_EQ(CU->EreignisCode, 0x23);
    EXPECT_EQ(CU->Eingang[1].ErkannterSlot, 0);
    DekodiereCUEreignis(*CU, 1, 2);
    EXPECT_EQ(CU->EreignisCode, 0);
    EXPECT_EQ(CU->Eingang[2].ErkannterSlot, 1);
}

TEST_F(KernelDecoder, UnknownCodeIsAnnouncedAndRaisesInputEvent)
{
    CUBahn(1);
    Fahrer(1, 1, QStringLiteral("Anna"));
    CU->Eingang[1].Ereignis = 1;
    Sitzung(rnTraining);
    Status(rsFreigabe, 0);
    CUPass(1000, 5);
    ASSERT_FALSE(Umgebung.Audios.empty());
    EXPECT_EQ(Umgebung.Audios[0].Event, 88);
    EXPECT_EQ(Umgebung.Audios[0].Slot, 5);
    const auto events = HoleScriptEvents();
    auto it = std::find_if(events.begin(), events.end(),
                           [](const tScriptEvent& e) { return e.Event == seDigInputEvent; });
    ASSERT_NE(it, events.end());
    EXPECT_EQ(it->Slot, 0);
    EXPECT_EQ(it->Station, 1);
    EXPECT_EQ(it->Parameter, 1);
}

// The ghost car (code 7) passes every lap; with a ghost count of 3 only every third detection
// counts, starting with the first.
TEST_F(KernelDecoder, GhostCarCountsEveryNthDetection)
{
    CUBahn(1);
    Fahrer(1, 7, QStringLiteral("Geist"));
    FahrzeugData[1].AnzahlGhost = 3;
    Sitzung(rnTraining);
    Status(rsFreigabe, 0);
    const qint32 runden[] = {0, 0, 0, 1, 1, 1, 2};
    for (int i = 0; i < 7; ++i) {
        CUPass(1000 + 2000 * i, 7);
        EXPECT_EQ(Slot(1).Runde, runden[i]) << "detection " << i + 1;
    }
    EXPECT_EQ(Slot(1).Rundenzeit, 6000);
}

// Key simulation: on an analogue track a click detects the input's own lane whatever code is
// chosen; the next cycle counts it. While paused a click counts nothing.
TEST_F(KernelDecoder, KeySimulationDetection)
{
    BoxBahn(0);
    TimerData->TastenSimulation = 1;
    const auto klick = [&](qint32 zeit) {
        std::lock_guard lock(*RealTimeCriticalSection);
        TimerData->Jetzt = zeit;
        SetzeErkennung(*Box, 2, 7);
    };
    klick(1000);
    EXPECT_EQ(Slot(2).Sensorzeit, 1000);
    Ereignis(nullptr, 1000, 0);
    EXPECT_EQ(Slot(2).Runde, 0);
    Status(rsPauseNachNachlauf, 2000);
    klick(3000);
    Ereignis(nullptr, 3000, 0);
    Status(rsWeiter, 4000);
    Ereignis(nullptr, 4000, 0);
    EXPECT_EQ(Slot(2).Runde, 0);
    klick(6000);
    Ereignis(nullptr, 6000, 0);
    EXPECT_EQ(Slot(2).Runde, 1);
    EXPECT_EQ(Slot(2).Rundenzeit, 5000) << "the lap clock runs through the pause";
}

// The sensor rail sets its detections itself; while the race is paused they count nothing
// either, like every other detection.
TEST_F(KernelDecoder, RailDetectionDuringPauseCountsNothing)
{
    BoxBahn(0);
    TDevice* schiene = Geraet(dtFunkAnalog);
    Liste.BaueSchaltTabellen();
    const auto erkennung = [&](qint32 zeit) {
        std::lock_guard lock(*RealTimeCriticalSection);
        schiene->Eingang[1].ErkannterSlot = 1;
        Slot(1).Sensorzeit = zeit;
        TimerData->Jetzt = zeit;
        RTVerarbeiteZyklus();
    };
    erkennung(1000);
    EXPECT_EQ(Slot(1).Runde, 0);
    Status(rsPauseNachNachlauf, 2000);
    erkennung(5000);
    EXPECT_EQ(Slot(1).Runde, 0);
    Status(rsWeiter, 6000);
    erkennung(9000);
    EXPECT_EQ(Slot(1).Runde, 1);
}
