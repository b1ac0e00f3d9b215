// The Control Unit thread's and the lap-counter thread's log and race clock on a faulty line,
// against the emulated devices: garbled status answers between the events, answers cut short
// and detections with a bad checksum fold into one log line per kind and second, with the
// whole garbled frame in hexadecimal; and the race clock never goes back (nor, for the lap
// counter, runs ahead of the PC) across a silent line and a line that comes back with the
// device's queued events.
#include "CarreraCuTest.h"
#include "CuPortHalter.h"

#include "common/LogBremse.h"

#include "devices/UAudioEreignisNummern.h"
#include "devices/cu/UCuThreadHilfe.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <array>
#include <climits>
#include <functional>
#include <iostream>
#include <vector>

namespace {

// A log line without its stamp, and the second it fell in.
struct tZeile
{
    QString Sekunde;
    QString Text;
};

class CuLogUndUhrThreads : public CarreraCuTest
{
protected:
    void TearDown() override
    {
        Rz.reset();
        if (Treiber)
            Treiber->BeendeThread();
        Zurueck.reset();
        CarreraCuTest::TearDown();
    }
    // A race on the emulated unit (by a path a later emulator can take over), thread running.
    void Rennen()
    {
        ASSERT_TRUE(m_Pfade.isValid());
        Aufbau(tCuGeraeteArt::ControlUnit, 2, m_Pfade.filePath(QStringLiteral("cu")));
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Treiber->OpenCU(Dev));
        Treiber->StartThread();
        ASSERT_TRUE(WarteBis([this] { return Emu->Einheit().Rennstarts() == 2; }));
    }
    // A race timed by the emulated lap counter (by a path a later emulator can take over), its
    // thread running.
    void RzRennen()
    {
        ASSERT_TRUE(m_Pfade.isValid());
        Aufbau(tCuGeraeteArt::Rundenzaehler, 2, m_Pfade.filePath(QStringLiteral("cu")));
        ASSERT_FALSE(HasFatalFailure());
        Rz = std::make_unique<TCarreraRz>(*Treiber);
        Rz->Starte(*Dev);
        ASSERT_TRUE(WarteBis([this] { return Emu->Einheit().Polls() >= 3; }));
    }
    // Stops the running thread; its end writes what is still counted.
    void Beende()
    {
        if (Rz)
            Rz->Beende();
        else
            Treiber->BeendeThread();
    }
    QString Symlink() const { return m_Pfade.filePath(QStringLiteral("cu")); }

    // The log lines written since `ab` (the log's own time stamps).
    QList<tZeile> Zeilen(const QDateTime& ab) const
    {
        static const QRegularExpression stempel(
            QStringLiteral("^\\[(\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d) (\\d+)\\] (.*)$"));
        QList<tZeile> zeilen;
        for (const QString& z : CuLog().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            const QRegularExpressionMatch m = stempel.match(z);
            if (!m.hasMatch())
                continue;
            const QDateTime t =
                QDateTime::fromString(m.captured(1), QStringLiteral("dd.MM.yyyy hh:mm:ss"))
                    .addMSecs(m.captured(2).toInt());
            if (t >= ab)
                zeilen.append({m.captured(1), m.captured(3)});
        }
        return zeilen;
    }

    // Runs the fault for about `ms` of wall time with events of cars 1 and 2 every 150 ms;
    // returns the lines written meanwhile and the seconds it took.
    QList<tZeile> Lauf(tCuFehler fehler, int ms, double& sekunden)
    {
        TCuEinheit& unit = Emu->Einheit();
        const QDateTime ab = QDateTime::currentDateTime().addMSecs(-1);
        QElapsedTimer uhr;
        uhr.start();
        unit.SetzeFehler(fehler, true);
        for (int i = 0; uhr.elapsed() < ms; ++i) {
            unit.Ereignis(1 + i % 2, 1);
            const int polls = unit.Polls();
            WarteBis([&] { return unit.Polls() >= polls + 3; }, 1000);
        }
        unit.SetzeFehler(fehler, false);
        const int polls = unit.Polls();
        WarteBis([&] { return unit.Polls() >= polls + 5; });
        Beende();
        sekunden = uhr.elapsed() / 1000.0;
        return Zeilen(ab);
    }

    // The race clock across a silent line with laps queued in the device, and across the line
    // dying and coming back under the same path on a device whose timer restarted: read as
    // the race window reads it, it never goes back nor runs ahead of the PC, and the laps keep
    // the device's own times.
    void PruefeUhrUeberStilleUndNeuverbindung(tCuGeraeteArt art)
    {
        // The thread's PC counter starts after this, so the clock may never pass the time since.
        const int64_t vorStart = CU_SteadyMs();
        // The thread's race clock records its calls, to be replayed where the laps stay away.
        // It outlives the thread, which the fixture's end stops.
        UhrAufzeichnung = std::make_unique<TCuUhrAufzeichnung>(std::size_t(1) << 17);
        CU_UhrAufzeichnung = UhrAufzeichnung.get();
        if (art == tCuGeraeteArt::ControlUnit)
            Rennen();
        else
            RzRennen();
        CU_UhrAufzeichnung = nullptr;
        ASSERT_FALSE(HasFatalFailure());
        Link->Seriell().SetzeAutoNeuVerbinden(true);
        int32_t jetzt = 0, rennUhr = 0;
        int rueckwaerts = 0, voraus = 0, beobachtet = 0;
        // Reads the clock as the race window does, counting every step back and ahead of the PC.
        const auto beobachte = [&](int ms) {
            QElapsedTimer uhr;
            uhr.start();
            while (uhr.elapsed() < ms) {
                int32_t j, r;
                {
                    std::lock_guard lock(*RealTimeCriticalSection);
                    j = TimerData->Jetzt;
                    r = TimerData->RennUhr;
                }
                const int64_t pc = CU_SteadyMs() - vorStart;
                rueckwaerts += (j < jetzt ? 1 : 0) + (r < rennUhr ? 1 : 0);
                voraus += j > pc ? 1 : 0;
                ++beobachtet;
                jetzt = j;
                rennUhr = r;
                QThread::msleep(5);
            }
        };
        const auto runde = [](int slot) {
            std::lock_guard lock(*RealTimeCriticalSection);
            return TimerData->Slot[slot].Runde;
        };
        const auto rundenzeit = [](int slot) {
            std::lock_guard lock(*RealTimeCriticalSection);
            return TimerData->Slot[slot].Rundenzeit;
        };
        // Held passes wait for one read as it happens: right after a poll whose answer showed
        // the device's queue empty. A poll that a loaded machine answers too late tells nothing,
        // and a pass read after it may have waited in the device: car 2 drives on, a pass on the
        // device's own timer after each poll, until `da`.
        const auto faehrtBis = [&](TCuEinheit& einheit, const std::function<bool()>& da) {
            for (int i = 0; i < 20 && !da(); ++i) {
                const int polls = einheit.Polls();
                if (!WarteBis([&] { return einheit.Polls() > polls; }))
                    break;
                einheit.Ereignis(2, 1);
                WarteBis(da, 700);
            }
            return da();
        };
        TCuEinheit& unit = Emu->Einheit();
        unit.Ereignis(1, 1);
        ASSERT_TRUE(WarteBis([&] { return runde(1) == 0; }));
        beobachte(300);

        // Silent: the device keeps two laps in its queue and hands them over when it talks
        // again, long after the PC's clock passed them.
        unit.SetzeFehler(cfStumm, true);
        beobachte(500);
        const uint32_t t1 = unit.Ereignis(1, 1);
        beobachte(1500);
        const uint32_t t2 = unit.Ereignis(1, 1);
        beobachte(1500);
        unit.SetzeFehler(cfStumm, false);
        // The device's timer was young when the line fell silent: its queued laps may lie on a
        // timer restarted meanwhile, and the next pass read as it happens tells.
        ASSERT_TRUE(WarteBis([&] { return unit.Wartend() == 0; }));
        const int gelesenStill = unit.Polls();
        ASSERT_TRUE(WarteBis([&] { return unit.Polls() > gelesenStill + 1; }));
        const uint32_t t3 = unit.Ereignis(1, 1);
        ASSERT_TRUE(WarteBis([&] { return runde(1) == 3; }, 700) ||
                    faehrtBis(unit, [&] { return runde(1) == 3; }));
        EXPECT_EQ(rundenzeit(1), int32_t(t3 - t2)) << "the device's own lap time";
        {
            std::lock_guard lock(*RealTimeCriticalSection);
            for (const auto& r : Umgebung.Runden) {
                if (r.Slot == 1 && r.Runde == 2) {
                    EXPECT_EQ(r.Rundenzeit, int32_t(t2 - t1)) << "the device's own lap time";
                }
            }
        }
        beobachte(300);

        // The line dies as the device is switched off and on, and comes back under the same
        // path 7.5 s later, the device's timer restarted with the line's death and laps in its
        // queue that would run the clock seconds ahead of the PC were the new timer's 0 put
        // where the line came back.
        Emu->Trenne();
        QElapsedTimer neustart;
        neustart.start();
        beobachte(7500);
        Zurueck = std::make_unique<TCuPtyEmulator>(art, Symlink());
        ASSERT_TRUE(Zurueck->Laeuft());
        TCuEinheit& neu = Zurueck->Einheit();
        neu.SetzeUhr(uint32_t(neustart.elapsed()));
        neu.Ereignis(1, 1, 1000);
        neu.Ereignis(2, 1, 3000);
        neu.Ereignis(1, 1, 6900);
        // The queue on the new timer is taken up once a pass is read as it happens.
        ASSERT_TRUE(WarteBis([&] { return neu.Wartend() == 0; }));
        if (!faehrtBis(neu, [&] { return runde(1) == 5; })) {
            const int32_t erreicht = runde(1);
            Beende();
            FAIL() << "the queued laps arrive: car 1 at lap " << erreicht << "; "
                   << Emu->SpaeteAntworten() + Zurueck->SpaeteAntworten()
                   << " polls the emulators answered too late; the race clock's calls:\n"
                   << UhrAufzeichnung->Text() << "the Control Unit log:\n"
                   << CuLog().toStdString();
        }
        EXPECT_TRUE(CuLog().contains(QStringLiteral(" wieder aufgebaut: ")));
        beobachte(500);
        EXPECT_GT(beobachtet, 0);
        EXPECT_EQ(rueckwaerts, 0) << "the race clock went back";
        EXPECT_EQ(voraus, 0) << "the race clock ran ahead of the PC";
        EXPECT_EQ(rundenzeit(1), 5900) << "the device's own lap time in the burst";
    }

    // Two cars passing by turns every 700 ms (each lapping in 1400 ms) on a line that is cut;
    // a new device comes under the same path with its timer at 0 and queues 5 s of passes
    // before F10 (the lap counter: its line coming back) brings it in; 3 s later it is switched
    // off and on. Through the real thread, with and without a security time: every pass
    // counts, no lap is negative or rejected, the laps on one timer keep the device's times,
    // and the running lap (the clock minus the last pass) is never negative by more than a
    // poll period, give or take the scheduling of a loaded machine.
    void PruefeRueckstauUndNeustart(tCuGeraeteArt art)
    {
        const bool cu = art == tCuGeraeteArt::ControlUnit;
        const int pollMs = cu ? 50 : 20;
        constexpr int Spielraum = 250; // a loaded machine's late polls
        for (const int sicherheit : {0, 1000}) {
            SCOPED_TRACE(testing::Message() << "SecurityTime " << sicherheit);
            const int64_t vorStart = CU_SteadyMs();
            if (cu)
                Rennen();
            else
                RzRennen();
            ASSERT_FALSE(HasFatalFailure());
            {
                std::lock_guard lock(*RealTimeCriticalSection);
                TimerData->SecurityTime = sicherheit;
                Umgebung.Runden.clear();
                Umgebung.Audios.clear();
            }
            // The unit comes back by F10; the lap counter by itself once its line is there.
            Link->Seriell().SetzeAutoNeuVerbinden(!cu);

            struct tDurchfahrt
            {
                int Fahrzeug;
                int Linie; // the device's timer line: a new device or a restart starts the next
                uint32_t Timer;
            };
            std::vector<tDurchfahrt> durchfahrten;
            TCuEinheit* unit = &Emu->Einheit();
            int linie = 0, fahrzeug = 1, rueckwaerts = 0, voraus = 0;
            int32_t jetzt = 0, minLaufend = INT32_MAX;
            QElapsedTimer wand;
            wand.start();
            int64_t faellig = 0;
            const auto fahre = [&](int ms) {
                const int64_t ende = wand.elapsed() + ms;
                while (wand.elapsed() < ende) {
                    if (unit && wand.elapsed() >= faellig) {
                        durchfahrten.push_back({fahrzeug, linie, unit->Ereignis(fahrzeug, 1)});
                        fahrzeug = 3 - fahrzeug;
                        faellig = wand.elapsed() + 700; // a late pass never shortens a lap
                    }
                    int32_t j;
                    {
                        std::lock_guard lock(*RealTimeCriticalSection);
                        j = TimerData->Jetzt;
                        for (int s = 1; s <= 2; ++s)
                            if (TimerData->Slot[s].Runde >= 1)
                                minLaufend = std::min(minLaufend, TimerData->Slot[s].LaufendeRunde);
                    }
                    rueckwaerts += j < jetzt ? 1 : 0;
                    voraus += j > CU_SteadyMs() - vorStart ? 1 : 0;
                    jetzt = j;
                    QThread::msleep(5);
                }
            };
            fahre(3000);
            const int polls = unit->Polls();
            ASSERT_TRUE(WarteBis([&] { return unit->Polls() >= polls + 3; }));
            Emu->Trenne();
            unit = nullptr;
            fahre(1000);

            Zurueck = std::make_unique<TCuPtyEmulator>(art, Symlink());
            ASSERT_TRUE(Zurueck->Laeuft());
            unit = &Zurueck->Einheit();
            unit->SetzeFehler(cfStumm, true);
            unit->SetzeUhr(0);
            ++linie;
            fahre(5000);
            unit->SetzeFehler(cfStumm, false);
            if (cu)
                Treiber->Reopen();
            fahre(3000);
            unit->SetzeFehler(cfTimerZurueck, true); // switched off and on
            ++linie;
            fahre(3000);

            std::array<std::vector<tDurchfahrt>, 3> proFahrzeug;
            for (const tDurchfahrt& d : durchfahrten)
                proFahrzeug[std::size_t(d.Fahrzeug)].push_back(d);
            const auto gezaehlt = [&] {
                std::lock_guard lock(*RealTimeCriticalSection);
                return Umgebung.Runden.size();
            };
            const std::size_t erwartet = proFahrzeug[1].size() + proFahrzeug[2].size() - 2;
            EXPECT_TRUE(WarteBis([&] { return gezaehlt() >= erwartet; }, 15000))
                << gezaehlt() << " of " << erwartet
                << " laps counted; the device's terminal held by " << CuPortHalter(Zurueck->Pfad());
            Beende();

            {
                std::lock_guard lock(*RealTimeCriticalSection);
                int32_t kuerzeste = INT32_MAX;
                for (const auto& r : Umgebung.Runden) {
                    EXPECT_GT(r.Rundenzeit, 0) << "slot " << r.Slot << " lap " << r.Runde;
                    kuerzeste = std::min(kuerzeste, r.Rundenzeit);
                    const auto& p = proFahrzeug[std::size_t(r.Slot)];
                    const std::size_t k = std::size_t(r.Runde);
                    if (k >= 1 && k < p.size() && p[k - 1].Linie == p[k].Linie) {
                        EXPECT_EQ(r.Rundenzeit, int32_t(p[k].Timer - p[k - 1].Timer))
                            << "the device's own lap time, slot " << r.Slot << " lap " << r.Runde;
                    }
                }
                for (int s = 1; s <= 2; ++s) {
                    EXPECT_EQ(TimerData->Slot[s].Runde, int(proFahrzeug[std::size_t(s)].size()) - 1)
                        << "every pass of car " << s << " counts";
                    EXPECT_GT(TimerData->Slot[s].SchnellsteRunde, 0) << "slot " << s;
                    EXPECT_EQ(Umgebung.AnzahlAudio(auSicherheitsrundenzeit, s), 0)
                        << "passes rejected by the security time, slot " << s;
                }
                EXPECT_GE(minLaufend, -(pollMs + Spielraum)) << "the running lap went negative";
                EXPECT_EQ(rueckwaerts, 0) << "the race clock went back";
                EXPECT_EQ(voraus, 0) << "the race clock ran ahead of the PC";
                std::cout << "[ figures  ] " << (cu ? "Control Unit" : "lap counter")
                          << ", SecurityTime " << sicherheit << ": " << Umgebung.Runden.size()
                          << " laps, shortest " << kuerzeste << " ms, lowest running lap "
                          << minLaufend << " ms" << std::endl;
            }
            AbbauFall();
        }
    }

    // Ends the case: threads first, then the devices.
    void AbbauFall()
    {
        Rz.reset();
        if (Treiber)
            Treiber->BeendeThread();
        Abbau();
        Zurueck.reset();
        LeereCuLog();
    }

    std::unique_ptr<TCuPtyEmulator> Zurueck;
    std::unique_ptr<TCarreraRz> Rz;
    std::unique_ptr<TCuUhrAufzeichnung> UhrAufzeichnung;

private:
    QTemporaryDir m_Pfade;
};

int ZeilenMit(const QList<tZeile>& zeilen, const QString& text)
{
    int n = 0;
    for (const auto& z : zeilen)
        n += z.Text.contains(text) ? 1 : 0;
    return n;
}

int HoechstensProSekunde(const QList<tZeile>& zeilen, const QString& text)
{
    QHash<QString, int> proSekunde;
    int hoechstens = 0;
    for (const auto& z : zeilen)
        if (z.Text.contains(text))
            hoechstens = std::max(hoechstens, ++proSekunde[z.Sekunde]);
    return hoechstens;
}

} // namespace

TEST_F(CuLogUndUhrThreads, GarbledAndCutAnswersFoldIntoOneLinePerKindAndSecond)
{
    const struct
    {
        const char* Name;
        bool Rundenzaehler;
        tCuFehler Fehler;
        QStringList Arten; // the failure kinds this fault brings
    } faelle[] = {
        {"garbled status answers between events",
         false,
         cfMuellStatus,
         {QStringLiteral("Statusantwort mit ungültigem Zeichen verworfen")}},
        {"answers cut short",
         false,
         cfKurzerRahmen,
         {QStringLiteral("Nicht genug Daten angekommen"),
          QStringLiteral("Header<>10 aber nicht genug Daten dann angekommen")}},
        {"lap counter: answers cut short",
         true,
         cfKurzerRahmen,
         {QStringLiteral("Senden: ?   Empfangen: 1 Bytes"),
          QStringLiteral("Keine 10 Bytes gelesen")}},
        {"lap counter: detections with a bad checksum",
         true,
         cfFalschePruefsumme,
         {QStringLiteral("Prüfsummenfehler aufgetreten")}},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.Name);
        if (fall.Rundenzaehler)
            RzRennen();
        else
            Rennen();
        ASSERT_FALSE(HasFatalFailure());
        double sekunden = 0;
        const QList<tZeile> zeilen = Lauf(fall.Fehler, 2500, sekunden);
        int fehlerZeilen = 0;
        for (const QString& art : fall.Arten) {
            const int n = ZeilenMit(zeilen, art);
            EXPECT_GE(n, 1) << art.toStdString();
            // One line a second, and the count line once the fault has passed.
            EXPECT_LE(n, int(sekunden) + 2) << art.toStdString() << " in " << sekunden << " s";
            EXPECT_LE(HoechstensProSekunde(zeilen, art), 2) << art.toStdString();
            fehlerZeilen += n;
        }
        const QString log = CuLog();
        EXPECT_TRUE(
            log.contains(QRegularExpression(QStringLiteral("wiederholt: |seit der vorigen Zeile"))))
            << "the folded repeats are counted:\n"
            << log.toStdString();
        if (fall.Fehler == cfMuellStatus) {
            EXPECT_TRUE(log.contains(QRegularExpression(
                QStringLiteral("verworfen: ([0-9A-F]{2} ){14}[0-9A-F]{2}( \\(|\\r?\\n)"))))
                << "the whole frame of 15 characters as hexadecimal bytes:\n"
                << log.toStdString();
        }
        std::cout << "[ figures  ] " << fall.Name << ": " << zeilen.size() / sekunden
                  << " log lines/s in all, " << fehlerZeilen / sekunden << " failure lines/s over "
                  << sekunden << " s" << std::endl;
        Rz.reset();
        Abbau();
        LeereCuLog();
    }
}

// The Control Unit thread logs garbled answers while its log file cannot be written (the log's
// writer is held in opening it): the thread polls on as before, and the lines arrive once the
// file opens.
TEST_F(CuLogUndUhrThreads, ThePollThreadPollsOnWhileItsLogFileIsStuck)
{
    TLogBremse bremse(DatenDatei(QStringLiteral("LogCaRzCu.txt")));
    TBremsLoeser loeser{bremse};
    Rennen();
    ASSERT_FALSE(HasFatalFailure());
    TCuEinheit& unit = Emu->Einheit();
    unit.SetzeFehler(cfMuellStatus, true);
    const int polls = unit.Polls();
    const bool weiter = WarteBis([&] { return unit.Polls() >= polls + 100; });
    unit.SetzeFehler(cfMuellStatus, false);
    bremse.Loese();
    EXPECT_TRUE(weiter) << "the poll thread waited for its log file";
    Beende();
    SchreibeAusstehendeLogs();
    EXPECT_TRUE(QString::fromUtf8(bremse.Lies())
                    .contains(QStringLiteral("Statusantwort mit ungültigem Zeichen verworfen")))
        << bremse.Lies().toStdString();
}

TEST_F(CuLogUndUhrThreads, TheRaceClockNeverGoesBackNorRunsAheadAcrossASilentLineAndAReconnect)
{
    PruefeUhrUeberStilleUndNeuverbindung(tCuGeraeteArt::ControlUnit);
}

TEST_F(CuLogUndUhrThreads,
       TheLapCountersClockNeverGoesBackNorRunsAheadAcrossASilentLineAndAReconnect)
{
    PruefeUhrUeberStilleUndNeuverbindung(tCuGeraeteArt::Rundenzaehler);
}

TEST_F(CuLogUndUhrThreads, AUnitRestartAfterABacklogKeepsEveryLapPositiveAndTheStampsWithTheClock)
{
    PruefeRueckstauUndNeustart(tCuGeraeteArt::ControlUnit);
}

TEST_F(CuLogUndUhrThreads,
       ALapCounterRestartAfterABacklogKeepsEveryLapPositiveAndTheStampsWithTheClock)
{
    PruefeRueckstauUndNeustart(tCuGeraeteArt::Rundenzaehler);
}
