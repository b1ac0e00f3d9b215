// The queue of a busy add-on handler: events beyond the runs allowed at once wait for their
// turn in the order they came and start as runs end; only a full queue drops an event, which
// is logged and shown in the race window's status line.
// The suite name ends in "Threads", so it also runs under ThreadSanitizer.
#include "AddOnLaufzeitTest.h"

#include "common/LogUmleitung.h"
#include "core/UExtendedKonfig.h"
#include "devices/UAusgabeHelper.h"
#include "devices/UScriptEventRing.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using AddOnWarteschlangeThreads = AddOnLaufzeitTest;

namespace {

// A lap handler: notes its slot in text variable 11 when it starts and in text variable 12 when
// it ends, keeps the most runs seen at once in number 2 (number 1 counts the running ones), and in
// between sleeps `schlaf` ms or, with `aufFreigabe`, waits until number 100 + slot is set.
QString WsRundenHandler(int schlaf, bool aufFreigabe)
{
    const QString warte =
        aufFreigabe ? QStringLiteral("  while lwGetIntegerVarG(100 + Lapwerk.Slot) = 0 do "
                                     "lwSleep(5);\n")
                    : QStringLiteral("  lwSleep(%1);\n").arg(schlaf);
    return QStringLiteral("begin\n"
                          "  lwEnterCriticalSection;\n"
                          "  lwSetStringVarG(11, lwGetStringVarG(11) + IntToStr(Lapwerk.Slot));\n"
                          "  lwSetIntegerVarG(1, lwGetIntegerVarG(1) + 1);\n"
                          "  if lwGetIntegerVarG(1) > lwGetIntegerVarG(2) then\n"
                          "    lwSetIntegerVarG(2, lwGetIntegerVarG(1));\n"
                          "  lwLeaveCriticalSection;\n") +
           warte +
           QStringLiteral("  lwEnterCriticalSection;\n"
                          "  lwSetIntegerVarG(1, lwGetIntegerVarG(1) - 1);\n"
                          "  lwSetStringVarG(12, lwGetStringVarG(12) + IntToStr(Lapwerk.Slot));\n"
                          "  lwLeaveCriticalSection;\n"
                          "end.");
}

// Raises `anzahl` lap events after the `gesendet` raised so far, in steps the script event ring
// can hold, each step once the handler's queue holds what it should: every event raised beyond
// the first `ohneWarten` (those that ran or run), at most the queue's bound.
void WsSchicke(int& gesendet, int anzahl, int ohneWarten)
{
    const int ziel = gesendet + anzahl;
    while (gesendet < ziel) {
        const int schritt = std::min(50, ziel - gesendet);
        for (int i = 0; i < schritt; ++i)
            AddScriptEvent(seStartZiel, 1, 1, gesendet + i);
        gesendet += schritt;
        const int wartend =
            std::clamp(gesendet - ohneWarten, 0, TEventThreadManager::MaxWartendeEreignisse);
        ASSERT_TRUE(WarteBis([wartend] {
            return EventThreadManager->WartendeEreignisse() == wartend;
        })) << EventThreadManager->WartendeEreignisse()
            << " of " << wartend;
    }
}

QString WsSortiert(QString s)
{
    std::sort(s.begin(), s.end());
    return s;
}

} // namespace

// Eight cars cross the line together and the lap handler takes 300 ms: every lap runs, none is
// dropped, never more runs at once than the setting allows; with one run at a time the laps run
// exactly in the order they came.
TEST_F(AddOnWarteschlangeThreads, BurstOfEightLapsIntoASlowHandlerRunsEveryLap)
{
    QTemporaryDir logOrdner;
    TLogUmleitung log(logOrdner.path());
    AddOn(QStringLiteral("G/Runde"), {{QStringLiteral("StartZiel"), WsRundenHandler(300, false)}});
    Aktiviere({QStringLiteral("G.Runde")});

    for (int einstellung : {0, 1}) { // 0: no settings object, the default of 4
        SCOPED_TRACE(einstellung);
        if (einstellung > 0) {
            ErzeugeExtendedKonfig();
            ExtendedKonfig->AddOnMaxLaeufeProHandler = einstellung;
        }
        const int grenze = TEventThreadManager::MaxLaeufeProHandler();
        EventThreadManager->Starte(QString()); // also empties the script variables
        for (int slot = 1; slot <= 8; ++slot)
            AddScriptEvent(seStartZiel, slot, 1, 0);
        ASSERT_TRUE(WarteBis([] { return GlobalerText(12).size() == 8; }, 30000))
            << "started " << GlobalerText(11).toStdString() << ", ended "
            << GlobalerText(12).toStdString();
        EXPECT_EQ(WsSortiert(GlobalerText(11)), QStringLiteral("12345678"));
        EXPECT_LE(GlobaleZahl(2), grenze);
        if (grenze == 1) {
            EXPECT_EQ(GlobalerText(11), QStringLiteral("12345678"));
            EXPECT_EQ(GlobalerText(12), QStringLiteral("12345678"));
        }
        EXPECT_EQ(EventThreadManager->VerworfeneEreignisse(), 0);
        EXPECT_EQ(EventThreadManager->WartendeEreignisse(), 0);
        EventThreadManager->Beende();
        FreigebeExtendedKonfig();
    }
    EXPECT_FALSE(log.SystemLog().contains("verworfen")) << log.SystemLog().toStdString();
    EXPECT_TRUE(Texte().isEmpty()) << Texte().join(QLatin1Char('|')).toStdString();
}

// With four runs busy, the waiting laps take the free places one at a time in the order they
// came, whichever run ends first.
TEST_F(AddOnWarteschlangeThreads, WaitingLapsStartInTheirOrderAsRunsEnd)
{
    AddOn(QStringLiteral("G/Runde"), {{QStringLiteral("StartZiel"), WsRundenHandler(0, true)}});
    Aktiviere({QStringLiteral("G.Runde")});
    EventThreadManager->Starte(QString());
    ASSERT_EQ(TEventThreadManager::MaxLaeufeProHandler(), 4);

    for (int slot = 1; slot <= 8; ++slot)
        AddScriptEvent(seStartZiel, slot, 1, 0);
    ASSERT_TRUE(WarteBis([] { return EventThreadManager->WartendeEreignisse() == 4; }));
    ASSERT_TRUE(WarteBis([] { return GlobalerText(11).size() == 4; }));
    EXPECT_EQ(WsSortiert(GlobalerText(11)), QStringLiteral("1234"));
    EXPECT_EQ(EventThreadManager->AnzahlHandlerThreads(), 4);

    // The runs end in another order than they started; the waiting laps still go 5, 6, 7, 8.
    const int freigabe[] = {3, 1, 4, 2};
    for (int i = 0; i < 4; ++i) {
        SetzeGlobaleZahl(100 + freigabe[i], 1);
        const qsizetype erwartet = 5 + i;
        ASSERT_TRUE(WarteBis([erwartet] { return GlobalerText(11).size() == erwartet; }))
            << GlobalerText(11).toStdString();
        EXPECT_EQ(GlobalerText(11).right(1), QString::number(erwartet));
        EXPECT_EQ(EventThreadManager->WartendeEreignisse(), 3 - i);
    }
    for (int slot = 5; slot <= 8; ++slot)
        SetzeGlobaleZahl(100 + slot, 1);
    ASSERT_TRUE(WarteBis([] { return GlobalerText(12).size() == 8; }));
    EXPECT_EQ(GlobalerText(11).mid(4), QStringLiteral("5678"));
    EXPECT_EQ(GlobaleZahl(2), 4);
    EXPECT_EQ(EventThreadManager->VerworfeneEreignisse(), 0);
}

// A handler that never ends keeps the setting's number of runs; the queue fills up to its
// bound and only then are events dropped: logged once per pile-up and shown in the race
// window's status line. Other handlers still start; the stop ends the runs and empties the
// queue.
TEST_F(AddOnWarteschlangeThreads, FullQueueDropsAndSaysSoInTheStatusLine)
{
    QTemporaryDir logOrdner;
    TLogUmleitung log(logOrdner.path());
    TAusgabeHelper ausgabe;
    AusgabeHelper = &ausgabe;
    AddOn(QStringLiteral("G/Endlos"),
          {{QStringLiteral("StartZiel"), QStringLiteral("begin while true do lwSleep(5); end.")},
           {QStringLiteral("TankenEinfahrt"),
            QStringLiteral("begin lwShowMessage('Tanken'); end.")}});
    Aktiviere({QStringLiteral("G.Endlos")});

    struct Fall
    {
        int Einstellung; // 0: no settings object, the default
        int Erwartet;
    };
    for (const Fall& f : {Fall{0, 4}, Fall{2, 2}}) {
        SCOPED_TRACE(f.Einstellung);
        if (f.Einstellung > 0) {
            ErzeugeExtendedKonfig();
            ExtendedKonfig->AddOnMaxLaeufeProHandler = f.Einstellung;
        }
        LoescheAufgezeichneteMeldungen();
        SingleAusgabe->StatusText.clear();
        const qsizetype vorher = log.SystemLog().count("verworfen");
        EventThreadManager->Starte(QString());

        const int voll = f.Erwartet + TEventThreadManager::MaxWartendeEreignisse;
        int gesendet = 0;
        ASSERT_NO_FATAL_FAILURE(WsSchicke(gesendet, voll, f.Erwartet));
        EXPECT_EQ(EventThreadManager->VerworfeneEreignisse(), 0);
        EXPECT_EQ(log.SystemLog().count("verworfen"), vorher);

        for (int i = 0; i < 3; ++i)
            AddScriptEvent(seStartZiel, 1, 1, voll + i);
        AddScriptEvent(seTankenEinfahrt, 1, 1, 0);
        EXPECT_EQ(WarteAufTexte(1), QStringList{"Tanken"});
        ASSERT_TRUE(WarteBis([] { return EventThreadManager->VerworfeneEreignisse() == 3; }));
        EXPECT_EQ(log.SystemLog().count("verworfen"), vorher + 1) << "logged once per pile-up";
        EXPECT_TRUE(log.SystemLog().contains("AddOn G/Endlos, Event StartZiel: 256 Ereignisse "
                                             "warten schon"))
            << log.SystemLog().toStdString();
        ausgabe.Aktualisieren();
        EXPECT_TRUE(SingleAusgabe->StatusText.startsWith(
            QStringLiteral("AddOn G/Endlos, Event StartZiel: 256 Ereignisse warten schon, das "
                           "Ereignis wird verworfen")))
            << SingleAusgabe->StatusText.toStdString();
        EXPECT_TRUE(WarteBis([&] {
            return EventThreadManager->AnzahlHandlerThreads() == f.Erwartet;
        })) << EventThreadManager->AnzahlHandlerThreads();

        EventThreadManager->Beende();
        EXPECT_EQ(EventThreadManager->AnzahlHandlerThreads(), 0);
        EXPECT_EQ(EventThreadManager->WartendeEreignisse(), 0);
        FreigebeExtendedKonfig();
    }
    AusgabeHelper = nullptr;
}

// One run at a time, held until the test lets it go; each round fills the queue and drops a
// few laps. Each pile-up is one line in the system log (and in the status line), and once the
// queue has run empty one more with its total; the later drops are in "LogAddOn.txt" only.
TEST_F(AddOnWarteschlangeThreads, EachPileUpIsOneSystemLineAndItsTotalWhenTheQueueRunsEmpty)
{
    QTemporaryDir logOrdner;
    TLogUmleitung log(logOrdner.path());
    AddOn(QStringLiteral("G/Stau"),
          {{QStringLiteral("StartZiel"),
            QStringLiteral("begin\n"
                           "  lwSetIntegerVarG(1, lwGetIntegerVarG(1) + 1);\n"
                           "  while lwGetIntegerVarG(9) = 0 do lwSleep(5);\n"
                           "end.")}});
    Aktiviere({QStringLiteral("G.Stau")});
    ErzeugeExtendedKonfig();
    ExtendedKonfig->AddOnMaxLaeufeProHandler = 1;
    EventThreadManager->Starte(QString());

    const QByteArray stau = "AddOn G/Stau, Event StartZiel: 256 Ereignisse warten schon";
    int gesendet = 0;
    int verworfen = 0;
    for (int runde = 1; runde <= 2; ++runde) {
        SCOPED_TRACE(runde);
        const int zuViel = 2 * runde + 1;
        // The earlier laps are done; the first of this round runs, the rest wait.
        const int vorher = gesendet;
        ASSERT_NO_FATAL_FAILURE(WsSchicke(
            gesendet, 1 + TEventThreadManager::MaxWartendeEreignisse + zuViel, vorher + 1));
        verworfen += zuViel;
        ASSERT_TRUE(WarteBis(
            [verworfen] { return EventThreadManager->VerworfeneEreignisse() == verworfen; }));
        EXPECT_EQ(log.SystemLog().count(stau), runde) << log.SystemLog().toStdString();

        SetzeGlobaleZahl(9, 1);
        const int gelaufen = gesendet - verworfen;
        ASSERT_TRUE(WarteBisOhneStillstand(
            [gelaufen] {
                return GlobaleZahl(1) == gelaufen &&
                       EventThreadManager->AnzahlHandlerThreads() == 0;
            },
            [] { return qint64(GlobaleZahl(1)); }))
            << GlobaleZahl(1) << " of " << gelaufen;
        const QByteArray summe = QStringLiteral("AddOn G/Stau, Event StartZiel: Stau vorbei, "
                                                "insgesamt %1 Ereignisse verworfen")
                                     .arg(zuViel)
                                     .toUtf8();
        EXPECT_TRUE(WarteBis([&] { return log.SystemLog().contains(summe); }))
            << log.SystemLog().toStdString();
        EXPECT_EQ(log.SystemLog().count("Stau vorbei, insgesamt"), runde);
        SetzeGlobaleZahl(9, 0);
    }
    EventThreadManager->Beende();
    EXPECT_EQ(log.SystemLog().count("AddOn G/Stau"), 4) << log.SystemLog().toStdString();
    FreigebeExtendedKonfig();
}

// Every car crossing the line at once, and then some: 300 lap events in one burst into a
// handler that takes 300 ms. The master thread is woken by each write, so the ring hands the
// burst on as it comes; each event either runs or is dropped with a report (a full handler
// queue, or, should the ring still overflow, the ring's own report): none vanishes.
TEST_F(AddOnWarteschlangeThreads, BurstOfThreeHundredLapsRunsOrReportsEveryOne)
{
    QTemporaryDir logOrdner;
    TLogUmleitung log(logOrdner.path());
    TAusgabeHelper ausgabe;
    AusgabeHelper = &ausgabe;
    AddOn(QStringLiteral("G/Runde"),
          {{QStringLiteral("StartZiel"), QStringLiteral("begin\n"
                                                        "  lwEnterCriticalSection;\n"
                                                        "  lwSetIntegerVarG(20, "
                                                        "lwGetIntegerVarG(20) + 1);\n"
                                                        "  lwLeaveCriticalSection;\n"
                                                        "  lwSleep(300);\n"
                                                        "end.")}});
    Aktiviere({QStringLiteral("G.Runde")});
    // Sixteen runs at once keep the test short; the queue behind them holds 256.
    ErzeugeExtendedKonfig();
    ExtendedKonfig->AddOnMaxLaeufeProHandler = 16;
    EventThreadManager->Starte(QString());

    constexpr int kAnzahl = 300;
    QElapsedTimer uhr;
    uhr.start();
    for (int i = 0; i < kAnzahl; ++i)
        AddScriptEvent(seStartZiel, 1 + i % 8, 0, i);
    const qint64 dauerNs = uhr.nsecsElapsed();
    auto bilanz = [] {
        return GlobaleZahl(20) + EventThreadManager->VerworfeneEreignisse() +
               EventThreadManager->RingVerworfen();
    };
    EXPECT_TRUE(WarteBis(
        [&] {
            return bilanz() == kAnzahl && EventThreadManager->WartendeEreignisse() == 0 &&
                   EventThreadManager->AnzahlHandlerThreads() == 0;
        },
        180000))
        << "ran " << GlobaleZahl(20) << ", queue drops "
        << EventThreadManager->VerworfeneEreignisse() << ", ring drops "
        << EventThreadManager->RingVerworfen() << ", waiting "
        << EventThreadManager->WartendeEreignisse();
    std::printf("300 laps written in %lld us: %d ran, %d dropped by the full handler queue, %d "
                "by the ring\n",
                dauerNs / 1000, GlobaleZahl(20), EventThreadManager->VerworfeneEreignisse(),
                EventThreadManager->RingVerworfen());
    // 16 running and 256 waiting: what the ring hands on beyond that finds the queue full.
    EXPECT_GE(GlobaleZahl(20), std::min(16 + TEventThreadManager::MaxWartendeEreignisse,
                                        kAnzahl - EventThreadManager->RingVerworfen()));
    const QByteArray system = log.SystemLog();
    if (EventThreadManager->VerworfeneEreignisse() > 0) {
        EXPECT_TRUE(system.contains("AddOn G/Runde, Event StartZiel: 256 Ereignisse warten schon"))
            << system.toStdString();
    }
    if (EventThreadManager->RingVerworfen() > 0) {
        EXPECT_TRUE(system.contains("der Ereignisring war voll")) << system.toStdString();
        // Shown in the race window's status line as well (the queue's report may follow it).
        ausgabe.Aktualisieren();
        EXPECT_TRUE(SingleAusgabe->StatusText.contains(QStringLiteral("Ereignisring war voll")) ||
                    SingleAusgabe->StatusText.contains(QStringLiteral("warten schon")))
            << SingleAusgabe->StatusText.toStdString();
        EXPECT_TRUE(system.contains("Ereignisse im vollen Ereignisring verworfen"))
            << system.toStdString();
    }
    EventThreadManager->Beende();
    FreigebeExtendedKonfig();
    AusgabeHelper = nullptr;
}
