// One pass of the read cycle (without the thread): the turn per box, the ring, the merge of
// several boxes in time order, the refuelling values; and the time sync.
#include "UsbTestUmgebung.h"
#include "devices/usb/UUSBCodec.h"
#include "devices/usb/UUSBGeraete.h"

using UsbMerge = UsbGeraeteUmgebung;

namespace {

// (list position, timer) of each event in the order the kernel saw it.
std::vector<std::pair<int, uint64_t>> Folge(const std::vector<tGesehenesEreignis>& ereignisse)
{
    std::vector<std::pair<int, uint64_t>> r;
    for (const tGesehenesEreignis& e : ereignisse)
        r.emplace_back(e.Geraet, e.Timer);
    return r;
}

// A read-cycle answer behind a good echo carrying `records`, then `rest` bytes of a record
// cut off.
std::vector<uint8_t> EchoAntwort(const std::vector<tUSBRecord>& records, int rest = 0)
{
    std::vector<uint8_t> antwort(1 + records.size() * USB_RECORD_LAENGE + std::size_t(rest), 0x0B);
    antwort[0] = '>';
    for (std::size_t i = 0; i < records.size(); ++i)
        USB_SchreibeRecord(records[i], antwort.data() + 1 + i * USB_RECORD_LAENGE);
    return antwort;
}

} // namespace

TEST_F(UsbMerge, TwoBoxesInTimeOrder)
{
    Geraete({dtSensorModul, dtSensorModul});
    Emu->Ereignis(0, 100, 0x01, 0, 0x11);
    Emu->SetzeZeit(0, 200);
    Emu->Ereignis(1, 90, 0x02, 0, 0x12);
    Emu->SetzeZeit(1, 150);
    TUSBReadZyklus zyklus(Liste, Optionen());
    ASSERT_EQ(zyklus.Durchlauf(), USB_OK);
    // 90, 100, then box 1's idle time 150; box 0's idle time 200 waits for box 1.
    const std::vector<std::pair<int, uint64_t>> erwartet = {{1, 90}, {0, 100}, {1, 150}};
    EXPECT_EQ(Folge(Senke.Ereignisse()), erwartet);
    const tGesehenesEreignis erstes = Senke.Ereignisse()[0];
    EXPECT_EQ(erstes.Code, 0x12);
    EXPECT_EQ(erstes.Port1, 0x02);
    EXPECT_EQ(erstes.Zeit, 1); // 90 ticks = 1.92 ms
    EXPECT_EQ(erstes.Jetzt, 1);
}

// Three boxes: an idle box holds back a later event of another box until its own time has
// passed it; equal times go to the box earlier in the list; the kernel sees one sequence
// ordered by box time.
TEST_F(UsbMerge, ThreeBoxesWithAnIdleBoxHoldingBack)
{
    Geraete({dtSensorModul, dtSensorModul, dtSensorModul});
    TUSBReadZyklus zyklus(Liste, Optionen());
    Emu->SetzeZeit(0, 50); // box 0: nothing happens
    Emu->Ereignis(1, 80, 0x01, 0, 0x21);
    Emu->SetzeZeit(1, 300);
    Emu->Ereignis(2, 60, 0x01, 0, 0x31);
    Emu->Ereignis(2, 80, 0x02, 0, 0x32);
    Emu->SetzeZeit(2, 300);
    ASSERT_EQ(zyklus.Durchlauf(), USB_OK);
    EXPECT_EQ(Senke.Sensorereignisse().size(), 0u) << "the event at 60 must wait for box 0's 50";

    Emu->SetzeZeit(0, 70);
    ASSERT_EQ(zyklus.Durchlauf(), USB_OK);
    ASSERT_EQ(Senke.Sensorereignisse().size(), 1u);
    EXPECT_EQ(Senke.Sensorereignisse()[0].Code, 0x31);

    Emu->SetzeZeit(0, 200);
    ASSERT_EQ(zyklus.Durchlauf(), USB_OK);
    std::vector<uint8_t> codes;
    for (const tGesehenesEreignis& e : Senke.Sensorereignisse())
        codes.push_back(e.Code);
    EXPECT_EQ(codes, (std::vector<uint8_t>{0x31, 0x21, 0x32})) << "80 on box 1 before 80 on box 2";

    const std::vector<tGesehenesEreignis> alle = Senke.Ereignisse();
    for (std::size_t i = 1; i < alle.size(); ++i)
        EXPECT_LE(alle[i - 1].Timer, alle[i].Timer) << "event " << i;
    EXPECT_EQ(TokenFehler(), 0);
}

// A broken token sequence is flagged, and the event still reaches the kernel.
TEST_F(UsbMerge, TokenGapIsFlaggedAndKept)
{
    Geraete({dtSensorModul});
    TUSBReadZyklus zyklus(Liste, Optionen());
    Emu->Ereignis(0, 10, 0x01, 0, 0x11);
    ASSERT_EQ(zyklus.Durchlauf(), USB_OK);
    EXPECT_EQ(TokenFehler(), 0);
    Emu->SetzeFehler(0, TBoxEmulator::efTokenLuecke, true);
    Emu->Ereignis(0, 20, 0x01, 0, 0x12);
    ASSERT_EQ(zyklus.Durchlauf(), USB_OK);
    EXPECT_EQ(TokenFehler(), 1);
    EXPECT_EQ(Senke.Sensorereignisse().size(), 2u);
}

// More events than one answer carries: the turn asks again until the idle record came, also
// when the box pads every answer to 64 bytes (the padding's idle records end the turn, its
// filler bytes are no record).
TEST_F(UsbMerge, TurnRepeatsUntilTheIdleRecord)
{
    Geraete({dtSensorModul});
    TUSBReadZyklus zyklus(Liste, Optionen());
    uint32_t zeit = 0;
    for (const bool auffuellen : {false, true}) {
        SCOPED_TRACE(auffuellen ? "padded answers" : "plain answers");
        Emu->SetzeFehler(0, TBoxEmulator::efAuffuellen, auffuellen);
        const int anfragen = Emu->Anfragen(0, '>');
        const std::size_t vorher = Senke.Ereignisse().size();
        // Box times no further on than the PC's clock allows between two polls (5 ms).
        for (int i = 1; i <= 20; ++i)
            Emu->Ereignis(0, zeit += 5, 0x01, 0, 0x10);
        Emu->SetzeZeit(0, zeit += 50);
        ASSERT_EQ(zyklus.Durchlauf(), USB_OK);
        EXPECT_EQ(Emu->Anfragen(0, '>') - anfragen, 3); // 7 + 7 + 6 and the idle record
        EXPECT_TRUE(zyklus.BrachteEreignisse());
        const std::vector<tGesehenesEreignis> alle = Senke.Ereignisse();
        ASSERT_EQ(alle.size() - vorher, 21u);
        EXPECT_EQ(alle.back().Timer, zeit);
        EXPECT_EQ(TokenFehler(), 0);

        ASSERT_EQ(zyklus.Durchlauf(), USB_OK);
        EXPECT_FALSE(zyklus.BrachteEreignisse()) << "only idle records";
        EXPECT_EQ(Senke.Ereignisse().size(), alle.size() + (auffuellen ? 7u : 1u));
    }
    EXPECT_EQ(Senke.Sensorereignisse().size(), 40u);
}

// A box that answers badly fails the pass and is logged; a box without inputs takes one
// request per pass and its output image.
TEST_F(UsbMerge, FailingTurnAndOutputOnlyBox)
{
    Geraete({dtSensorModul, dtAmpelModul});
    TUSBReadZyklus zyklus(Liste, Optionen());
    Liste.GetDevice(1)->Ausgaenge[0].store(0x5A);
    ASSERT_EQ(zyklus.Durchlauf(), USB_OK);
    EXPECT_EQ(Emu->Anfragen(1, '>'), 1);
    EXPECT_EQ(Emu->Ausgaenge(1)[0], 0x5A);

    Emu->SetzeFehler(0, TBoxEmulator::efZeitueberschreitung, true);
    EXPECT_EQ(zyklus.Durchlauf(), USB_ERROR_ALLGEMEIN);
    const QString log = LogZeilen().join('\n');
    EXPECT_TRUE(log.contains("Error ReadZyklus:  USB-Device SensorModul0\n")) << log.toStdString();
    EXPECT_TRUE(log.contains("USB-Box SensorModul0 antwortet nicht")) << "told once";
}

// While one box holds the merge back, the other box's ring fills: that box is no longer read
// (its events wait in the box) instead of overwriting unread events. Nothing is lost.
TEST_F(UsbMerge, FullRingStopsReadingInsteadOfOverwriting)
{
    Geraete({dtSensorModul, dtSensorModul});
    TUSBReadZyklus zyklus(Liste, Optionen());
    Emu->SetzeFehler(0, TBoxEmulator::efBlockiert, true);
    constexpr int anzahl = 300;
    for (int i = 1; i <= anzahl; ++i)
        Emu->Ereignis(1, static_cast<uint32_t>(i) * 10, 0x01, 0, 0x20);
    for (int pass = 0; pass < 60; ++pass)
        ASSERT_EQ(zyklus.Durchlauf(), USB_OK);
    EXPECT_TRUE(Senke.Ereignisse().empty());
    EXPECT_GT(Emu->WartendeEreignisse(1), 0);
    EXPECT_TRUE(LogZeilen().join('\n').contains("USB-Device SensorModul1: Ereignispuffer voll"));

    Emu->SetzeFehler(0, TBoxEmulator::efBlockiert, false);
    Emu->SetzeZeit(0, anzahl * 10 + 100);
    for (int pass = 0; pass < 100 && Emu->WartendeEreignisse(1) > 0; ++pass)
        ASSERT_EQ(zyklus.Durchlauf(), USB_OK);
    ASSERT_EQ(zyklus.Durchlauf(), USB_OK);
    const std::vector<tGesehenesEreignis> gesehen = Senke.Sensorereignisse();
    ASSERT_EQ(gesehen.size(), static_cast<std::size_t>(anzahl));
    for (int i = 0; i < anzahl; ++i)
        EXPECT_EQ(gesehen[static_cast<std::size_t>(i)].Timer, static_cast<uint32_t>(i + 1) * 10u);
    EXPECT_EQ(TokenFehler(), 0);
}

// A box whose event times run backwards fills its ring with events the merge can never
// release in order; they still reach the kernel, earliest first, instead of the race
// standing still.
TEST_F(UsbMerge, BoxTimesOutOfStepDoNotFreezeTheRace)
{
    Geraete({dtSensorModul});
    TUSBReadZyklus zyklus(Liste, Optionen());
    constexpr int anzahl = 150;
    for (int i = 0; i < anzahl; ++i)
        Emu->Ereignis(0, static_cast<uint32_t>(5000 - i * 10), 0x01, 0, 0x10);
    for (int pass = 0; pass < 1000 && Senke.Sensorereignisse().size() < anzahl; ++pass)
        zyklus.Durchlauf();
    EXPECT_EQ(Senke.Sensorereignisse().size(), static_cast<std::size_t>(anzahl));
}

// Two boxes whose 32-bit timers wrap a little apart: the box that has wrapped is later, not
// earlier, and the race clock runs on past 91625968 ms instead of starting again at 0.
TEST_F(UsbMerge, TwoBoxesAcrossTheTimerWrap)
{
    constexpr uint64_t W = uint64_t{1} << 32;
    Geraete({dtSensorModul, dtSensorModul});
    TUSBReadZyklus zyklus(Liste, Optionen());
    Emu->Ereignis(0, 0xFFFFFFFFu - 79, 0x01, 0, 0x11);
    Emu->Ereignis(0, 20, 0x00, 0, 0x12); // box 0 has wrapped
    Emu->SetzeZeit(0, 60);
    Emu->Ereignis(1, 0xFFFFFFFFu - 99, 0x01, 0, 0x21);
    Emu->SetzeZeit(1, 0xFFFFFFFFu - 49); // box 1 has not yet
    ASSERT_EQ(zyklus.Durchlauf(), USB_OK);
    Emu->SetzeZeit(1, 100);
    ASSERT_EQ(zyklus.Durchlauf(), USB_OK);

    const std::vector<std::pair<int, uint64_t>> erwartet = {{1, W - 100}, {0, W - 80}, {1, W - 50},
                                                            {0, W + 20},  {0, W + 60}, {0, W + 60}};
    const std::vector<tGesehenesEreignis> gesehen = Senke.Ereignisse();
    EXPECT_EQ(Folge(gesehen), erwartet);
    for (const tGesehenesEreignis& e : gesehen) {
        EXPECT_EQ(e.Zeit, USB_TimerZuMs(e.Timer)) << e.Timer;
        EXPECT_EQ(e.Jetzt, e.Zeit) << e.Timer;
    }
    EXPECT_EQ(Liste.GetDevice(0)->EreignisTimer, 60u) << "the device keeps the box's own timer";
}

// A box whose timer starts afresh while an event it timed before is still queued: that event
// stays on the old time line, the new timer is placed where the readings put it (here, read at
// a standing clock, exactly), the other box's later event follows in time order, and the log
// says the lap across the restart is approximate, not that one is missing. A sync that zeroes
// both timers starts the race's time line afresh with them.
TEST_F(UsbMerge, TimerRestartedWithAnEventStillQueued)
{
    constexpr uint64_t S = USB_TICKS_PRO_SEKUNDE;
    Geraete({dtSensorModul, dtSensorModul});
    TUSBReadZyklus zyklus(Liste, OptionenMitWeltuhr());
    Emu->SetzeWeltzeit(10 * S);
    Emu->Weltereignis(0, 11 * S, 0x01, 0x11);
    ASSERT_EQ(zyklus.Durchlauf(), USB_OK);

    Emu->Weltereignis(0, 12 * S, 0x00, 0x12);
    Emu->Neustart(0);
    Emu->Weltereignis(0, 13 * S, 0x01, 0x13); // 1 s on the new timer
    Emu->Weltereignis(1, 13 * S + S / 5, 0x01, 0x21);
    for (int pass = 0; pass < 50 && Senke.Sensorereignisse().size() < 4; ++pass)
        ASSERT_EQ(zyklus.Durchlauf(), USB_OK) << "pass " << pass;

    std::vector<std::pair<int, uint64_t>> erwartet = {
        {0, 11 * S}, {0, 12 * S}, {0, 13 * S}, {1, 13 * S + S / 5}};
    EXPECT_EQ(Folge(Senke.Sensorereignisse()), erwartet);
    const QString log = LogZeilen().join('\n');
    EXPECT_TRUE(log.contains(QStringLiteral("USB-Box SensorModul0: Boxzeit neu gestartet")) &&
                log.contains(QStringLiteral("Runde über den Neustart nur ungefähr (±1 ms)")))
        << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("evtl. fehlt"))) << log.toStdString();
    EXPECT_EQ(TokenFehler(), 0);

    Emu->SetzeWeltzeit(14 * S);
    int position = -1;
    ASSERT_EQ(USB_SyncBoxen(Liste, position, {0, 0, 0}), USB_OK);
    Emu->Weltereignis(0, 15 * S, 0x00, 0x14); // a second after the sync
    Emu->SetzeWeltzeit(16 * S);
    for (int pass = 0; pass < 50 && Senke.Sensorereignisse().size() < 5; ++pass)
        ASSERT_EQ(zyklus.Durchlauf(), USB_OK) << "pass " << pass;
    erwartet.emplace_back(0, 1 * S);
    EXPECT_EQ(Folge(Senke.Sensorereignisse()), erwartet);
}

// An answer of noise that keeps time order among itself is held, not taken: when the box's
// own time goes on it is dropped and told, and the box's next events arrive unchanged.
TEST_F(UsbMerge, HeldNoiseIsDroppedWhenTheBoxTimeGoesOn)
{
    constexpr uint32_t S = USB_TICKS_PRO_SEKUNDE;
    Geraete({dtSensorModul});
    TUSBReadZyklus zyklus(Liste, OptionenMitWeltuhr());
    Emu->SetzeWeltzeit(100 * S);
    ASSERT_EQ(zyklus.Durchlauf(), USB_OK);
    std::vector<uint8_t> rauschen(1 + 2 * USB_RECORD_LAENGE);
    rauschen[0] = '>';
    // Ten minutes on: no box time runs that far between two polls.
    USB_SchreibeRecord({7, 0x31, 0, 0, 700 * S}, rauschen.data() + 1);
    USB_SchreibeRecord({0, 0, 0, 0, 700 * S + 10}, rauschen.data() + 1 + USB_RECORD_LAENGE);
    Emu->Verfaelsche(0, rauschen);
    ASSERT_EQ(zyklus.Durchlauf(), USB_OK);
    EXPECT_TRUE(Senke.Sensorereignisse().empty()) << "held, not taken";

    Emu->Weltereignis(0, 101 * S, 0x01, 0x11);
    Emu->SetzeWeltzeit(102 * S);
    ASSERT_EQ(zyklus.Durchlauf(), USB_OK);
    const std::vector<std::pair<int, uint64_t>> erwartet = {{0, 101 * uint64_t{S}}};
    EXPECT_EQ(Folge(Senke.Sensorereignisse()), erwartet);
    const QString log = LogZeilen().join('\n');
    EXPECT_TRUE(log.contains(QStringLiteral("SensorModul0: Antwort gestört"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("neu gestartet"))) << log.toStdString();
}

// A garbled answer behind a good echo whose records all lie within the steps a box timer may
// make (here from box second 216) but further on than the PC's clock has run since the box's
// last reading: it moves neither the box's time nor the race clock and makes no lap; the box's
// next answer, on its old time, drops it and tells it.
struct tUsbRauschenFall
{
    const char* Name;
    std::vector<tUSBRecord> Records;
};
class UsbRauschenImFenster : public UsbGeraeteUmgebung,
                             public testing::WithParamInterface<tUsbRauschenFall>
{
};

TEST_P(UsbRauschenImFenster, GarbledAnswerAheadOfThePcClockIsNotTaken)
{
    constexpr uint32_t S = USB_TICKS_PRO_SEKUNDE;
    Geraete({dtSensorModul});
    TUSBReadZyklus zyklus(Liste, OptionenMitWeltuhr());
    Emu->SetzeWeltzeit(216 * S);
    ASSERT_EQ(zyklus.Durchlauf(), USB_OK);
    Emu->Verfaelsche(0, EchoAntwort(GetParam().Records));
    zyklus.Durchlauf();
    Emu->Weltereignis(0, 217 * S, 0x01, 0x11);
    Emu->SetzeWeltzeit(218 * S);
    for (int pass = 0; pass < 3; ++pass)
        ASSERT_EQ(zyklus.Durchlauf(), USB_OK) << "pass " << pass;

    const std::vector<std::pair<int, uint64_t>> erwartet = {{0, 217 * uint64_t{S}}};
    EXPECT_EQ(Folge(Senke.Sensorereignisse()), erwartet);
    for (const tGesehenesEreignis& e : Senke.Ereignisse())
        EXPECT_LE(e.Timer, 218 * uint64_t{S}) << "the race clock never ran ahead";
    EXPECT_EQ(Liste.GetDevice(0)->LetzteBoxTicks, 218 * int64_t{S});
    const QString log = LogZeilen().join('\n');
    EXPECT_TRUE(log.contains(QStringLiteral("SensorModul0: Antwort gestört"))) << log.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    UsbMerge, UsbRauschenImFenster,
    testing::Values(
        tUsbRauschenFall{"LoneIdleRecord142sOn", {{0, 0, 0x01, 0x01, 0x01000100}}},
        tUsbRauschenFall{"EventAndIdleRecord30sOn",
                         {{1, 0, 0x01, 0, 246 * USB_TICKS_PRO_SEKUNDE},
                          {0, 0, 0x01, 0, 246 * USB_TICKS_PRO_SEKUNDE + 5}}}),
    [](const testing::TestParamInfo<tUsbRauschenFall>& i) { return i.param.Name; });

// A box with a backlog (events every half second from box second 101, read at 106) whose
// answer arrives garbled behind a good echo, its record within what the PC's clock allows for a
// timer that ran ahead but seconds ahead of the events still queued: not whole (it ends inside a
// record, or carries one event record and no idle record: records were lost at its end, told at
// once), or whole, its idle record further on than the box's time can have run. The box's next
// answer does not go on from it, so the record is dropped, and those events keep their times
// (they are not a restart, nor dropped as behind the noise). A record of a cut answer that the
// next answer goes on from is a real one: it is taken.
enum class tUsbAntwortArt { Abgeschnitten, WieGegeben, MitLeerlauf };
struct tUsbUnganzFall
{
    const char* Name;
    tUSBRecord Record;
    tUsbAntwortArt Art;
    bool Echt; // the box's own 7th event, the last the answer carried
    const char* Meldung = "Antwort unvollständig";
};
class UsbUnganzeAntwort : public UsbGeraeteUmgebung,
                          public testing::WithParamInterface<tUsbUnganzFall>
{
};

TEST_P(UsbUnganzeAntwort, RecordAheadOfTheQueuedEventsIsNotTheBoxTime)
{
    constexpr uint64_t S = USB_TICKS_PRO_SEKUNDE;
    const tUsbUnganzFall& f = GetParam();
    Geraete({dtSensorModul});
    TUSBReadZyklus zyklus(Liste, OptionenMitWeltuhr());
    Emu->SetzeWeltzeit(100 * S);
    ASSERT_EQ(zyklus.Durchlauf(), USB_OK);
    // Seven go with the garbled answer, three wait for the next one.
    for (int i = 0; i < 10; ++i)
        Emu->Weltereignis(0, 101 * S + i * S / 2, uint8_t(1 - i % 2), uint8_t(0x10 + i));
    Emu->SetzeWeltzeit(106 * S);
    std::vector<tUSBRecord> records = {f.Record};
    if (f.Art == tUsbAntwortArt::MitLeerlauf)
        records.push_back({0, 0, f.Record.Port1, 0, f.Record.Timer + 1});
    Emu->Verfaelsche(0, EchoAntwort(records, f.Art == tUsbAntwortArt::Abgeschnitten ? 3 : 0));
    // Idle passes at the standing clock: enough for held records to agree on a new time.
    for (int pass = 0; pass < 2 * USB_ZEITSPRUNG_RECORDS; ++pass)
        ASSERT_EQ(zyklus.Durchlauf(), USB_OK) << "pass " << pass;

    std::vector<std::pair<int, uint64_t>> erwartet;
    if (f.Echt)
        erwartet.emplace_back(0, 104 * S);
    for (int i = 7; i < 10; ++i)
        erwartet.emplace_back(0, 101 * S + i * S / 2);
    EXPECT_EQ(Folge(Senke.Sensorereignisse()), erwartet);
    EXPECT_EQ(Liste.GetDevice(0)->LetzteBoxTicks, 106 * int64_t{S});
    const QString log = LogZeilen().join('\n');
    EXPECT_TRUE(log.contains(QStringLiteral("SensorModul0: ") + QString::fromUtf8(f.Meldung)))
        << log.toStdString();
    EXPECT_EQ(log.contains(QStringLiteral("mit unmöglicher Boxzeit")), !f.Echt)
        << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("neu gestartet"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Boxzeit springt"))) << log.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    UsbMerge, UsbUnganzeAntwort,
    testing::Values(
        tUsbUnganzFall{"CutAnswer", {8, 0x33, 0x08, 0, 106 * USB_TICKS_PRO_SEKUNDE + 30000},
                       tUsbAntwortArt::Abgeschnitten, false},
        tUsbUnganzFall{"EventWithoutIdleRecord",
                       {8, 0x33, 0x08, 0, 106 * USB_TICKS_PRO_SEKUNDE + 30000},
                       tUsbAntwortArt::WieGegeben, false},
        tUsbUnganzFall{"WholeAnswerEndingInAnIdleRecord",
                       {8, 0x33, 0x08, 0, 106 * USB_TICKS_PRO_SEKUNDE + 30000},
                       tUsbAntwortArt::MitLeerlauf, false, "Antwort gestört"},
        tUsbUnganzFall{"LoneIdleRecord", {0, 0x00, 0x08, 0, 106 * USB_TICKS_PRO_SEKUNDE + 30000},
                       tUsbAntwortArt::WieGegeben, false, "Antwort gestört"},
        tUsbUnganzFall{"CutAnswerOfTheBox", {7, 0x16, 0x01, 0, 104 * USB_TICKS_PRO_SEKUNDE},
                       tUsbAntwortArt::Abgeschnitten, true}),
    [](const testing::TestParamInfo<tUsbUnganzFall>& i) { return i.param.Name; });

// A box whose timer starts afresh and whose first answer after it arrives garbled and cut, its
// record (an event, or an idle record) less than a second ahead of the box's old time (as far
// as a restart read at once may show): the restart lies behind the box's last real record, not
// behind the noise, and its event lands where it happened.
class UsbRauschenNachNeustart : public UsbGeraeteUmgebung,
                                public testing::WithParamInterface<uint8_t>
{
};

TEST_P(UsbRauschenNachNeustart, CutNoiseRightAfterARestartIsNotItsOldTime)
{
    constexpr uint64_t S = USB_TICKS_PRO_SEKUNDE;
    Geraete({dtSensorModul});
    TUSBReadZyklus zyklus(Liste, OptionenMitWeltuhr());
    Emu->SetzeWeltzeit(10 * S);
    ASSERT_EQ(zyklus.Durchlauf(), USB_OK);
    Emu->Neustart(0);
    Emu->Verfaelsche(0,
                     EchoAntwort({{GetParam(), 0, 0x0E, 0, uint32_t(10 * S + S * 85 / 100)}}, 3));
    ASSERT_EQ(zyklus.Durchlauf(), USB_OK);
    Emu->Weltereignis(0, 11 * S, 0x01, 0x11); // 1 s on the new timer
    Emu->SetzeWeltzeit(12 * S);
    for (int pass = 0; pass < 50 && Senke.Sensorereignisse().empty(); ++pass)
        ASSERT_EQ(zyklus.Durchlauf(), USB_OK) << "pass " << pass;

    const std::vector<std::pair<int, uint64_t>> erwartet = {{0, 11 * S}};
    EXPECT_EQ(Folge(Senke.Sensorereignisse()), erwartet);
    const QString log = LogZeilen().join('\n');
    EXPECT_TRUE(log.contains(QStringLiteral("SensorModul0: Antwort unvollständig"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("SensorModul0: Boxzeit neu gestartet (%1 -> ")
                                 .arg(10 * S)))
        << log.toStdString();
}

INSTANTIATE_TEST_SUITE_P(UsbMerge, UsbRauschenNachNeustart, testing::Values(uint8_t{9}, uint8_t{0}),
                         [](const testing::TestParamInfo<uint8_t>& i) {
                             return i.param == 0 ? std::string("IdleRecord")
                                                 : std::string("EventRecord");
                         });

// A timer that starts afresh shortly before its 32-bit wrap reads, by its timer alone, as the
// wrap: the PC's clock tells the two apart. An event on the new timer lands where it happened,
// and the restart is told; a timer that really wraps goes on without a word.
struct tUsbUeberlaufFall
{
    const char* Name;
    uint64_t VorUeberlauf; // ticks from the restart to the wrap
    bool Neustart;
};
class UsbNeustartVorUeberlauf : public UsbGeraeteUmgebung,
                                public testing::WithParamInterface<tUsbUeberlaufFall>
{
};

TEST_P(UsbNeustartVorUeberlauf, RestartIsNotTakenForTheWrap)
{
    constexpr uint64_t S = USB_TICKS_PRO_SEKUNDE;
    constexpr uint64_t W = uint64_t{1} << 32;
    const tUsbUeberlaufFall& f = GetParam();
    Geraete({dtSensorModul});
    TUSBReadZyklus zyklus(Liste, OptionenMitWeltuhr());
    const uint64_t neustart = W - f.VorUeberlauf;
    Emu->SetzeWeltzeit(neustart - S);
    ASSERT_EQ(zyklus.Durchlauf(), USB_OK);
    Emu->Weltereignis(0, neustart - S / 2, 0x01, 0x11);
    ASSERT_EQ(zyklus.Durchlauf(), USB_OK);
    Emu->SetzeWeltzeit(neustart);
    if (f.Neustart)
        Emu->Neustart(0);
    // Read at once: its idle record shows the new timer near 0, a step forward across the wrap.
    ASSERT_EQ(zyklus.Durchlauf(), USB_OK);
    // An event on the new timer past the old one's wrap, 2 s after the restart.
    Emu->Weltereignis(0, neustart + f.VorUeberlauf + 2 * S, 0x00, 0x12);
    for (int pass = 0; pass < 50 && Senke.Sensorereignisse().size() < 2; ++pass)
        ASSERT_EQ(zyklus.Durchlauf(), USB_OK) << "pass " << pass;

    const std::vector<std::pair<int, uint64_t>> erwartet = {
        {0, neustart - S / 2}, {0, neustart + f.VorUeberlauf + 2 * S}};
    EXPECT_EQ(Folge(Senke.Sensorereignisse()), erwartet);
    const QString log = LogZeilen().join('\n');
    EXPECT_EQ(log.contains(QStringLiteral("SensorModul0: Boxzeit neu gestartet")), f.Neustart)
        << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("evtl. fehlt"))) << log.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    UsbMerge, UsbNeustartVorUeberlauf,
    testing::Values(tUsbUeberlaufFall{"Restart4MinutesBefore", 240 * USB_TICKS_PRO_SEKUNDE, true},
                    tUsbUeberlaufFall{"Restart3sBefore", 3 * USB_TICKS_PRO_SEKUNDE, true},
                    tUsbUeberlaufFall{"Restart100msBefore", USB_TICKS_PRO_SEKUNDE / 10, true},
                    tUsbUeberlaufFall{"TimerWraps", 3 * USB_TICKS_PRO_SEKUNDE, false}),
    [](const testing::TestParamInfo<tUsbUeberlaufFall>& i) { return i.param.Name; });

// A box restarted while it was not read (here 5 s after its last reading, read again 17 s
// after it): its new timer has passed the old one and reads as the old time going on, but it ran
// 2 s where the PC's clock ran 17 s. The restart is told and its event lands where it happened.
TEST_F(UsbMerge, RestartNotReadUntilTheNewTimerPassedTheOldOne)
{
    constexpr uint64_t S = USB_TICKS_PRO_SEKUNDE;
    Geraete({dtSensorModul});
    TUSBReadZyklus zyklus(Liste, OptionenMitWeltuhr());
    Emu->SetzeWeltzeit(10 * S);
    ASSERT_EQ(zyklus.Durchlauf(), USB_OK);
    Emu->SetzeWeltzeit(15 * S);
    Emu->Neustart(0);
    Emu->Weltereignis(0, 26 * S, 0x01, 0x11); // 11 s on the new timer
    Emu->SetzeWeltzeit(27 * S);
    for (int pass = 0; pass < 50 && Senke.Sensorereignisse().empty(); ++pass)
        ASSERT_EQ(zyklus.Durchlauf(), USB_OK) << "pass " << pass;

    const std::vector<std::pair<int, uint64_t>> erwartet = {{0, 26 * S}};
    EXPECT_EQ(Folge(Senke.Sensorereignisse()), erwartet);
    const QString log = LogZeilen().join('\n');
    EXPECT_TRUE(log.contains(QStringLiteral("SensorModul0: Boxzeit neu gestartet"))) << log.toStdString();
}

// Forwards to the recording sink and notes, for each sensor event, how many read-cycle requests
// box 1 had received when the kernel saw it.
class TSenkeMitAnfragen final : public TUsbZyklusSenke
{
public:
    TSenkeMitAnfragen(TUsbZyklusSenke& weiter, TBoxEmulator& emu) : m_Weiter(weiter), m_Emu(emu)
    {
    }
    void Zyklus(TDevice& d, const tRingEintrag& e) override
    {
        if (e.Digital != 0)
            AnfragenBox1.push_back(m_Emu.Anfragen(1, '>'));
        m_Weiter.Zyklus(d, e);
    }
    void NachZyklus() override { m_Weiter.NachZyklus(); }
    void Hinweis(const QString& text) override { m_Weiter.Hinweis(text); }

    std::vector<int> AnfragenBox1;

private:
    TUsbZyklusSenke& m_Weiter;
    TBoxEmulator& m_Emu;
};

// Two boxes, box 1 connected but silent: its first request waits out the full time-out (the box
// is named then), its next ones the short one until it answers again; and what box 0 timed
// meanwhile goes on to the kernel before box 1's next turn, not after it.
TEST_F(UsbMerge, SilentBoxHoldsTheOtherBoxBackOnlyForItsShortTimeOut)
{
    Geraete({dtSensorModul, dtSensorModul});
    Emu->SetzeZeitfaktor(0.002);
    TSenkeMitAnfragen senke(Senke, *Emu);
    tUSBReadZyklusOptionen optionen = Optionen();
    optionen.Senke = &senke;
    TUSBReadZyklus zyklus(Liste, optionen);
    ASSERT_EQ(zyklus.Durchlauf(), USB_OK);
    Emu->SetzeFehler(1, TBoxEmulator::efStumm, true);
    EXPECT_NE(zyklus.Durchlauf(), USB_OK);
    EXPECT_EQ(Emu->LetzteZeitueberschreitung(1, '>'), USB_ZEIT_STANDARD);
    EXPECT_TRUE(zyklus.Ausgefallen(1));

    Emu->Ereignis(0, 100, 0x01, 0, 0x11);
    Emu->SetzeZeit(0, 200);
    const int anfragen = Emu->Anfragen(1, '>');
    for (int pass = 0; pass < 3; ++pass) {
        EXPECT_NE(zyklus.Durchlauf(), USB_OK) << "pass " << pass;
        EXPECT_EQ(Emu->LetzteZeitueberschreitung(1, '>'), USB_ZEIT_STUMME_BOX) << "pass " << pass;
    }
    EXPECT_EQ(senke.AnfragenBox1, std::vector<int>{anfragen})
        << "box 0's lap waited for box 1's turn";

    // Answering again, then silent again: the full time-out first.
    Emu->SetzeFehler(1, TBoxEmulator::efStumm, false);
    EXPECT_EQ(zyklus.Durchlauf(), USB_OK);
    Emu->SetzeFehler(1, TBoxEmulator::efStumm, true);
    EXPECT_NE(zyklus.Durchlauf(), USB_OK);
    EXPECT_EQ(Emu->LetzteZeitueberschreitung(1, '>'), USB_ZEIT_STANDARD);
    const QString log = LogZeilen().join('\n');
    EXPECT_EQ(log.count(QStringLiteral("USB-Box SensorModul1 antwortet nicht")), 2)
        << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("USB-Box SensorModul1 antwortet wieder")), 1)
        << log.toStdString();
}

// Refuelling values waiting in the device go out with "Q" once; the finished refuelling wait
// sends the start signal.
TEST_F(UsbMerge, RefuellingValuesAndStartSignal)
{
    Geraete({dtSensorModul, dtTNTPlus});
    TUSBReadZyklus zyklus(Liste, Optionen());
    TDevice* tnt = Liste.GetDevice(1);
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        TimerData->TNTVorhanden = 1;
        TimerData->TNTPauseStatus = 2;
    }
    tnt->KanalWert[3] = 177;
    tnt->KanalNeu[3] = true;
    ASSERT_EQ(zyklus.Durchlauf(), USB_OK);
    ASSERT_EQ(zyklus.Durchlauf(), USB_OK);
    EXPECT_EQ(Emu->Anfragen(1, 'Q'), 1);
    EXPECT_EQ(Emu->Kanaele(1)[2], 177);
    EXPECT_FALSE(tnt->KanalNeu[3]);
    EXPECT_EQ(Emu->Anfragen(1, 'S'), 1);
    EXPECT_EQ(Emu->Anfragen(1, '1'), 2); // a second power supply: outputs and inputs
    EXPECT_EQ(Emu->Anfragen(1, '>'), 0);
    std::lock_guard lock(*RealTimeCriticalSection);
    EXPECT_EQ(TimerData->TNTPauseStatus, 3);
}

using UsbSync = UsbGeraeteUmgebung;

TEST_F(UsbSync, ThreeBoxes)
{
    Geraete({dtSensorModul, dtTNTPlus, dtSensorModul, dtSensorModul});
    for (int box = 0; box < 4; ++box)
        Emu->SetzeZeit(box, 5000 + static_cast<uint32_t>(box) * 777);
    Emu->LoescheProtokoll();
    int position = -1;
    ASSERT_EQ(USB_SyncBoxen(Liste, position, {0, 0, 0}), USB_OK);
    EXPECT_EQ(position, 0);
    // Reset to all in order, "9" from the last down to the second, the master's start, then
    // the results of the others; the power supply takes no part.
    const std::vector<std::pair<int, uint8_t>> erwartet = {{0, '7'}, {2, '7'}, {3, '7'}, {3, '9'},
                                                           {2, '9'}, {0, '8'}, {2, ':'}, {3, ':'}};
    EXPECT_EQ(Emu->Protokoll(), erwartet);
    EXPECT_EQ(Emu->Zeit(0), 0u);
    EXPECT_EQ(Emu->Zeit(2), 0u);
    EXPECT_EQ(Emu->Zeit(3), 0u);
    EXPECT_EQ(Emu->Zeit(1), 5777u);
}

// The sync zeroes the timers of the boxes it takes part in: their extended times start afresh;
// a box outside it, or a single box that nothing is synced with, counts on past the wrap.
TEST_F(UsbSync, ExtendedBoxTimesAfterASync)
{
    constexpr int64_t W = int64_t{1} << 32;
    Geraete({dtTNTPlus, dtSensorModul, dtSensorModul});
    for (int i = 0; i < 3; ++i)
        Liste.GetDevice(i)->LetzteBoxTicks = W + 100 + i;
    int position = -1;
    ASSERT_EQ(USB_SyncBoxen(Liste, position, {0, 0, 0}), USB_OK);
    EXPECT_EQ(Liste.GetDevice(0)->LetzteBoxTicks, W + 100);
    EXPECT_EQ(Liste.GetDevice(1)->LetzteBoxTicks, -1);
    EXPECT_EQ(Liste.GetDevice(2)->LetzteBoxTicks, -1);

    Liste.Clear();
    ASSERT_NE(Liste.AddDevice(dtSensorModul, 1), nullptr);
    Liste.GetDevice(0)->LetzteBoxTicks = W + 7;
    Liste.GetDevice(0)->LetzteTokenID = 9;
    ASSERT_EQ(USB_SyncBoxen(Liste, position, {0, 0, 0}), USB_OK);
    EXPECT_EQ(Liste.GetDevice(0)->LetzteBoxTicks, W + 7);
    EXPECT_EQ(Liste.GetDevice(0)->LetzteTokenID, -1) << "the ring was reset all the same";
}

TEST_F(UsbSync, FailuresAndTheMasterCheck)
{
    Geraete({dtSensorModul, dtSensorModul, dtSensorModul});
    int position = 0;

    Emu->SetzeFehler(2, TBoxEmulator::efSyncVerweigert, true);
    EXPECT_EQ(USB_SyncBoxen(Liste, position, {0, 0, 0}), USB_ERROR_SYNC);
    EXPECT_EQ(position, 3);
    Emu->SetzeFehler(2, TBoxEmulator::efSyncVerweigert, false);

    Emu->SetzeFehler(1, TBoxEmulator::efZeitueberschreitung, true);
    EXPECT_EQ(USB_SyncBoxen(Liste, position, {0, 0, 0}), USB_ERROR_ALLGEMEIN);
    Emu->SetzeFehler(1, TBoxEmulator::efZeitueberschreitung, false);

    EXPECT_EQ(USB_SyncMaster(Liste, position), USB_OK);
    EXPECT_TRUE(Emu->SyncMaster(0));
    Emu->SetzeFehler(2, TBoxEmulator::efFalschesEcho, true);
    EXPECT_EQ(USB_SyncMaster(Liste, position), USB_ERROR_ANSWER);
}

TEST_F(UsbSync, OneBoxDoesNothing)
{
    Geraete({dtSensorModul, dtAmpelModul});
    Emu->LoescheProtokoll();
    int position = -1;
    EXPECT_EQ(USB_SyncBoxen(Liste, position, {0, 0, 0}), USB_OK);
    EXPECT_EQ(position, 0);
    EXPECT_TRUE(Emu->Protokoll().empty());
}

// The boxes found become devices of their reported types, in slot order.
TEST_F(UsbSync, OpenAllBoxesListsTheFoundBoxes)
{
    Emu->NeueBox(dtLeistungsModul, 7);
    Emu->NeueBox(dtSensorModul12E4A, 9);
    TDevList gefunden;
    ASSERT_EQ(USB_OpenAllBoxes(gefunden, true), USB_OK);
    ASSERT_EQ(gefunden.Count(), 2);
    EXPECT_EQ(gefunden.GetDevice(0)->DeviceType, dtLeistungsModul);
    EXPECT_EQ(gefunden.GetDevice(1)->USBInstanz, 1);
    EXPECT_EQ(gefunden.GetDevice(1)->Boxnummer, 9);
    USB_SchliesseGeraete(gefunden);
    EXPECT_EQ(gefunden.GetDevice(1)->USBInstanz, -1);
    EXPECT_FALSE(UsbTransport()->IstOffen(1));

    QStringList zeilen;
    USB_ListeGeraete(zeilen);
    EXPECT_EQ(zeilen, (QStringList{"1: LeistungsModul Version: 1.0 Boxnummer: 7",
                                   "2: SensorModul-12E4A Version: 1.0 Boxnummer: 9"}));
}
