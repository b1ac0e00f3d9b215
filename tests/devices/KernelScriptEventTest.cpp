// The script event ring as the kernel and the other producers fill it, its log lines, and
// events of two reader threads reaching the kernel at the same time.
#include "KernelTest.h"

#include "common/LogUmleitung.h"
#include "core/ULogFileHelper.h"

#include <QFile>
#include <QTemporaryDir>

#include <thread>

namespace {

class KernelScriptEvents : public KernelTest
{
};

} // namespace

TEST_F(KernelScriptEvents, FullRingDropsTheOldestAndCountsIt)
{
    tScriptEvent e;
    EXPECT_FALSE(HoleEvent(e));
    constexpr int platz = tEventRing::Plaetze - 1; // records that can wait
    for (int i = 0; i <= platz; ++i)
        AddScriptEvent(seKeyDown, 1, 1, i);
    EXPECT_EQ(TimerData->EventRing.Anzahl(), platz);
    EXPECT_EQ(TimerData->EventRing.Verworfen(), 1);
    ASSERT_TRUE(HoleEvent(e));
    EXPECT_EQ(e.Parameter, 1) << "record 0 was dropped";
    int gelesen = 1;
    while (HoleEvent(e))
        ++gelesen;
    EXPECT_EQ(gelesen, platz);
    EXPECT_EQ(e.Parameter, platz);
    EXPECT_FALSE(HoleEvent(e));
}

TEST_F(KernelScriptEvents, SensorTimeOnlyForRealSlots)
{
    Bahn(0, 8);
    for (int s = 1; s <= 8; ++s)
        Slot(s).Sensorzeit = 1000 * s;
    for (int slot : {0, 3, 8, 9, -1}) {
        SCOPED_TRACE(slot);
        AddScriptEvent(seStartZiel, slot, 0, 0);
        tScriptEvent e;
        ASSERT_TRUE(HoleEvent(e));
        EXPECT_EQ(e.Slot, slot);
        EXPECT_EQ(e.Sensorzeit, slot >= 1 && slot <= 8 ? 1000 * slot : 0);
    }
}

// The events log line is queued and written only when the queue is drained outside the lock;
// an event number outside the table is named "unknown".
TEST_F(KernelScriptEvents, LogLinesWaitForTheDrain)
{
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    ErzeugeLogFileHelper();
    LogFileHelper->SetzeDatenPfad(ordner.path());
    TLogSchalter schalter;
    schalter.Events = true;
    LogFileHelper->SetzeSchalter(schalter);
    RTSchreibeLogZeilen();

    {
        std::lock_guard lock(*RealTimeCriticalSection);
        AddScriptEvent(seBahnrekord, 2, 0, 0);
        AddScriptEvent(77, 1, 5, -3);
    }
    QFile datei(ordner.filePath(QStringLiteral("LogEvents.txt")));
    EXPECT_FALSE(datei.exists()) << "nothing is written while the kernel holds its lock";
    EXPECT_EQ(RTSchreibeLogZeilen(), 2);
    const QString text = QString::fromUtf8(LiesLogDatei(datei.fileName()));
    EXPECT_TRUE(text.contains(QStringLiteral("Event: Bahnrekord Slot=2 Station=0 Parameter=0")));
    EXPECT_TRUE(text.contains(QStringLiteral("Event: unknown Slot=1 Station=5 Parameter=-3")));
    FreigebeLogFileHelper();

    // With the switch off (or no log helper) nothing is queued.
    AddScriptEvent(seBahnrekord, 2, 0, 0);
    EXPECT_EQ(RTSchreibeLogZeilen(), 0);
}

// Two reader threads deliver events of two lap counters at the same time; each event is stored
// and processed under the kernel's lock, so every cycle decodes its own event with its own
// time: every lap of both cars comes out at exactly its driven time.
TEST_F(KernelScriptEvents, TwoReaderThreadsNeverMixTheirEvents)
{
    Bahn(1, 2);
    Fahrer(1, 1, QStringLiteral("Anna"));
    Fahrer(2, 2, QStringLiteral("Bert"));
    TDevice* a = Geraet(dtCRz30342);
    TDevice* b = Geraet(dtCRz30342);
    Sitzung(rnTraining);
    Status(rsFreigabe, 0);
    constexpr int Runden = 300;
    // Device a times the race; b's events carry their own time only.
    auto leser = [](TDevice* d, int fahrzeug, qint32 versatz, bool zeitgeber) {
        for (int i = 0; i <= Runden; ++i) {
            TKernelEreignis e;
            e.Geraet = d;
            e.EreignisCode = quint8(0x10 | fahrzeug);
            e.EreignisZeit = versatz + 1000 * i;
            e.EreignisTimer = quint32(e.EreignisZeit);
            e.SetztJetzt = zeitgeber;
            RTVerarbeiteEreignis(e);
            e.EreignisCode = 0; // an idle poll in between
            RTVerarbeiteEreignis(e);
        }
    };
    std::thread ta(leser, a, 1, 1000, true);
    std::thread tb(leser, b, 2, 1500, false);
    ta.join();
    tb.join();

    EXPECT_EQ(Slot(1).Runde, Runden);
    EXPECT_EQ(Slot(2).Runde, Runden);
    ASSERT_EQ(Umgebung.Runden.size(), 2u * Runden);
    for (const auto& r : Umgebung.Runden)
        ASSERT_EQ(r.Rundenzeit, 1000) << "slot " << r.Slot << " lap " << r.Runde;
}
