/*
 * Checks the shared race data and the two ring buffers that one thread fills and another empties.
 * The first tests pin start values, the time difference with its missing values, and the buffers'
 * order and overflow on one thread. The thread tests then run a writer against a reader, with
 * running numbers coded into the entries so that a torn or reordered one shows. The last test
 * changes TimerData and FahrerData under RealTimeCriticalSection while copies are taken;
 * ErzeugeLkData comes before it and FreigebeLkData after both threads have ended.
 */
#include "core/ULkData.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

TEST(TimerData, FreshSlotAndSessionHoldTheSentinels)
{
    const tSlotData slot;
    EXPECT_EQ(slot.SlotID, 0);
    EXPECT_EQ(slot.Runde, -1);
    EXPECT_EQ(slot.SchnellsteRunde, -1);
    EXPECT_EQ(slot.SchnellsteRundeRd, -1);
    EXPECT_EQ(slot.BesteRunden[1], -1);
    EXPECT_EQ(slot.BesteRunden[20], -1);
    // A missing time is marked by MaxInt or by -1. ZeitDifferenz has to recognise both, so a
    // changed start value here also touches it.
    EXPECT_EQ(slot.DiffBahnrekord, MaxInt);
    EXPECT_EQ(slot.DiffBesteRunde, MaxInt);
    EXPECT_EQ(slot.Rekorde.PersRundenrekord, MaxInt);
    EXPECT_EQ(slot.Rekorde.FahrzeugRekordAbsolut, MaxInt);
    EXPECT_EQ(slot.TopSpeed[4].Geschw, -1.0);
    EXPECT_EQ(slot.RundenHistorieIndex, 1);
    EXPECT_EQ(slot.SerienRunden, -1);
    EXPECT_EQ(slot.GhostZaehler, 10);
    EXPECT_EQ(slot.TankStand1000, 100000);

    const tTimerWerte timer;
    EXPECT_EQ(timer.Bahnrekord, MaxInt);
    EXPECT_EQ(timer.SektorRekorde[8].Zeit, MaxInt);
    EXPECT_EQ(timer.TankReserve, 20);
    EXPECT_EQ(timer.CountOfSlots, 0);
    EXPECT_EQ(timer.BoxenStrafe[1].AnzeigeCountdown, -1);
}

TEST(TimerData, DifferencesAgainstMissingTimesDoNotOverflow)
{
    struct Fall
    {
        const char* Name;
        qint32 Zeit;
        qint32 Bezug;
        // Expected when Zeit is -1 or -2, or when Bezug is 0 or MaxInt. Otherwise the result is
        // Zeit minus Bezug: 9500 against 10000 gives -500.
        qint32 OhneWert;
        qint32 Erwartet;
    };
    const Fall faelle[] = {
        {"normal schneller", 9500, 10000, MaxInt, -500},
        {"normal langsamer", 10200, 10000, MaxInt, 200},
        {"kein Bahnrekord", 9500, MaxInt, MaxInt, MaxInt},
        {"kein persoenlicher Rekord", 9500, MaxInt, 0, 0},
        {"keine schnellste Runde", -1, 9000, MaxInt, MaxInt},
        {"nicht werten", -2, 9000, MaxInt, MaxInt},
        {"noch keine Vorrunde", 9500, 0, 0, 0},
        {"grosse Zeiten", MaxInt - 1, 1, MaxInt, MaxInt - 2},
        {"grosser Bezug", 1, MaxInt - 1, MaxInt, -(MaxInt - 2)},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(ZeitDifferenz(f.Zeit, f.Bezug, f.OhneWert), f.Erwartet) << f.Name;

    static_assert(ZeitDifferenz(1000, MaxInt) == MaxInt);
    EXPECT_EQ(BegrenzeInt32(qint64(MaxInt) * 2), MaxInt);
    // The lower end lies one further from zero than -MaxInt, so the clamp must use the type's
    // minimum.
    EXPECT_EQ(BegrenzeInt32(-qint64(MaxInt) * 2), std::numeric_limits<qint32>::min());
}

TEST(AudioQueue, KeepsOrderAndDropsTheOldestWhenFull)
{
    tAudioQueue q;
    tAudioQueueEintrag e;
    EXPECT_FALSE(q.Hole(e));

    q.Schreibe(1, 2, 0);
    q.Schreibe(31, 3, 1);
    EXPECT_EQ(q.Anzahl(), 2);
    ASSERT_TRUE(q.Hole(e));
    EXPECT_EQ(e.Event, 1);
    EXPECT_EQ(e.Slot, 2);
    EXPECT_EQ(e.Stop, 0);
    ASSERT_TRUE(q.Hole(e));
    EXPECT_EQ(e.Event, 31);
    EXPECT_EQ(e.Slot, 3);
    EXPECT_EQ(e.Stop, 1);
    EXPECT_FALSE(q.Hole(e));

    // 45 writes into 41 places: 40 wait, the five oldest are gone.
    for (int i = 1; i <= 45; ++i)
        q.Schreibe(quint8(i), 0, 0);
    EXPECT_EQ(q.Anzahl(), 40);
    for (int i = 6; i <= 45; ++i) {
        ASSERT_TRUE(q.Hole(e)) << i;
        EXPECT_EQ(e.Event, i);
    }
    EXPECT_FALSE(q.Hole(e));

    q.Schreibe(7, 1, 0);
    q.Leere();
    EXPECT_EQ(q.Anzahl(), 0);
    EXPECT_FALSE(q.Hole(e));
}

TEST(EventRing, KeepsOrderDropsTheOldestAndCountsTheDrops)
{
    tEventRing ring;
    tScriptEvent e{99, 99, 99, 99, 99};
    EXPECT_FALSE(ring.Hole(e));
    EXPECT_EQ(e.Event, 99); // an empty ring changes nothing

    // Five writes more than the ring holds: the oldest five dropped and counted.
    constexpr int n = tEventRing::Plaetze + 4;
    for (int i = 1; i <= n; ++i)
        ring.Schreibe(tScriptEvent{quint8(i % 19), i, 2 * i, 3 * i, 0});
    EXPECT_EQ(ring.Anzahl(), tEventRing::Plaetze - 1);
    EXPECT_EQ(ring.Verworfen(), 5);
    for (int i = 6; i <= n; ++i) {
        ASSERT_TRUE(ring.Hole(e)) << i;
        EXPECT_EQ(e.Slot, i);
        EXPECT_EQ(e.Station, 2 * i);
        EXPECT_EQ(e.Parameter, 3 * i);
        EXPECT_EQ(e.Event, i % 19);
    }
    EXPECT_FALSE(ring.Hole(e));

    ring.Schreibe(tScriptEvent{12, 0, 0, 0, 0});
    // Leere also sets the drop count back, which still stood at 5 here.
    ring.Leere();
    EXPECT_EQ(ring.Anzahl(), 0);
    EXPECT_EQ(ring.Verworfen(), 0);
    EXPECT_FALSE(ring.Hole(e));
}

namespace {

// Must not go beyond 65536: the audio test codes the running number into two bytes, Event for the
// low and Slot for the high one. The last number, 19999, becomes Event 31 and Slot 78.
constexpr int AnzahlSchreibvorgaenge = 20000;

} // namespace

// A writer thread fills the queue while a reader thread empties it: the reader sees every
// entry whole and in order (drops only take away the oldest), and the last entry arrives.
TEST(AudioQueueThreads, WriterAndReaderRunClean)
{
    tAudioQueue q;
    std::atomic<bool> fertig{false};
    std::thread schreiber([&] {
        for (int i = 0; i < AnzahlSchreibvorgaenge; ++i)
            q.Schreibe(quint8(i & 0xFF), quint8((i >> 8) & 0xFF), quint8(i & 1));
        fertig = true;
    });
    int letzte = -1;
    int gelesen = 0;
    bool inOrdnung = true;
    std::thread leser([&] {
        tAudioQueueEintrag e;
        for (;;) {
            // The flag is read before the queue is drained. If it was set by then, no write can
            // follow and the drain takes the rest; read afterwards, entries written between the
            // last Hole and the flag would be missed.
            const bool warFertig = fertig;
            while (q.Hole(e)) {
                // Gaps between the numbers are allowed, since the oldest entries may be dropped,
                // but the numbers have to rise.
                const int nr = e.Event | (e.Slot << 8);
                if (nr <= letzte || e.Stop != (nr & 1))
                    inOrdnung = false;
                letzte = nr;
                ++gelesen;
            }
            if (warFertig)
                break;
            std::this_thread::yield();
        }
    });
    schreiber.join();
    leser.join();
    EXPECT_TRUE(inOrdnung);
    EXPECT_EQ(letzte, AnzahlSchreibvorgaenge - 1);
    // Even a reader that starts after the last write finds Plaetze - 1 entries waiting.
    EXPECT_GE(gelesen, tAudioQueue::Plaetze - 1);
}

TEST(EventRingThreads, WriterAndReaderRunClean)
{
    tEventRing ring;
    std::atomic<bool> fertig{false};
    std::thread schreiber([&] {
        for (int i = 0; i < AnzahlSchreibvorgaenge; ++i)
            ring.Schreibe(tScriptEvent{quint8(i % 19), i, i, i, i});
        fertig = true;
    });
    int letzte = -1;
    int gelesen = 0;
    bool ganzUndInOrdnung = true;
    std::thread leser([&] {
        tScriptEvent e;
        for (;;) {
            const bool warFertig = fertig;
            while (ring.Hole(e)) {
                // The five fields come from one number, so an event mixed from two writes shows.
                if (e.Slot <= letzte || e.Station != e.Slot || e.Parameter != e.Slot ||
                    e.Sensorzeit != e.Slot || e.Event != e.Slot % 19)
                    ganzUndInOrdnung = false;
                letzte = e.Slot;
                ++gelesen;
            }
            if (warFertig)
                break;
            std::this_thread::yield();
        }
    });
    schreiber.join();
    leser.join();
    EXPECT_TRUE(ganzUndInOrdnung);
    EXPECT_EQ(letzte, AnzahlSchreibvorgaenge - 1);
    // Nothing may vanish uncounted: an event that was not read has to be in the drop count.
    EXPECT_EQ(gelesen + ring.Verworfen(), AnzahlSchreibvorgaenge);
}

// The kernel writes under RealTimeCriticalSection while a screen reads copies: every copy is
// consistent (fields written together are seen together) and the copies never go backwards.
TEST(TimerDataThreads, CopiesTakenUnderTheLockAreConsistent)
{
    ErzeugeLkData();
    const QString namen[2] = {QStringLiteral("Anna"), QStringLiteral("Bert")};
    std::atomic<bool> fertig{false};
    std::thread kernel([&] {
        for (int i = 1; i <= AnzahlSchreibvorgaenge; ++i) {
            std::lock_guard lock(*RealTimeCriticalSection);
            tSlotData& s = TimerData->Slot[1];
            s.Runde = i;
            s.Rundenzeit = 10 * i;
            // Bahnrekord stays MaxInt here, so the difference is MaxInt in each lap and the reader
            // can check for that one value.
            s.DiffBahnrekord = ZeitDifferenz(s.Rundenzeit, TimerData->Bahnrekord);
            // Lap parity picks the name, Bert for odd and Anna for even laps. The reader derives
            // it from the copied lap, so a name left over from the lap before shows.
            TimerData->BahnrekordFahrer = namen[i & 1];
            FahrerData[1].FahrerName = namen[i & 1];
            TimerData->AudioQueue.Schreibe(1, 1, 0);
        }
        fertig = true;
    });
    int letzte = -1; // a slot starts at lap -1 (not yet over the line)
    bool konsistent = true;
    std::thread bildschirm([&] {
        tRennDatenKopie kopie;
        while (!fertig) {
            KopiereRennDaten(kopie);
            const tSlotData& s = kopie.Timer.Slot[1];
            // At lap -1 the index is still valid, -1 & 1 being 1; the names are compared from lap
            // 1 on.
            const QString& erwartet = namen[s.Runde & 1];
            if (s.Runde < letzte || (s.Runde > 0 && s.Rundenzeit != 10 * s.Runde) ||
                s.DiffBahnrekord != MaxInt ||
                (s.Runde > 0 && (kopie.Timer.BahnrekordFahrer != erwartet ||
                                 kopie.Fahrer[1].FahrerName != erwartet)))
                konsistent = false;
            letzte = s.Runde;
            tAudioQueueEintrag e;
            // Empties the live queue, not the copied one, without taking the lock here, while the
            // kernel thread may still be writing into it.
            while (TimerData->AudioQueue.Hole(e)) {
            }
        }
    });
    kernel.join();
    bildschirm.join();
    EXPECT_TRUE(konsistent);
    tTimerWerte ende;
    KopiereTimerData(ende);
    EXPECT_EQ(ende.Slot[1].Runde, AnzahlSchreibvorgaenge);
    FreigebeLkData();
}
