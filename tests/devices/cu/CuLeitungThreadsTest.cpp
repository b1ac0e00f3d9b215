// The Control Unit thread of a race against faults of its serial line, on the emulated unit:
// a line that dies mid-race, a line that comes back under the same path (with and without
// the device's reconnect option), answers that break off, garbled status answers, and sends
// the unit does not take.
#include "CarreraCuTest.h"
#include "CuPortHalter.h"

#include "devices/UAusgabeHelper.h"
#include "devices/cu/UCuAnforderungsBlock.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

namespace {

int32_t LeitungRunde(int slot)
{
    std::lock_guard lock(*RealTimeCriticalSection);
    return TimerData->Slot[slot].Runde;
}

class CuLeitungThreads : public CarreraCuTest
{
protected:
    void SetUp() override
    {
        CarreraCuTest::SetUp();
        ASSERT_TRUE(m_Pfade.isValid());
        AusgabeHelper = &Hilfe;
    }
    void TearDown() override
    {
        if (Treiber)
            Treiber->BeendeThread();
        AusgabeHelper = nullptr;
        Zurueck.reset();
        StartampelCUBlock.Leere();
        CarreraCuTest::TearDown();
    }

    // A race on the emulated unit, opened by a path that a later emulator can take over; the
    // Control Unit thread runs on the real clock.
    void Rennen()
    {
        Hilfe.ZeigeStatusText(QString(), 0); // the previous case's text goes
        Hilfe.Aktualisieren();
        Aufbau(tCuGeraeteArt::ControlUnit, 2, Symlink());
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Treiber->OpenCU(Dev));
        Treiber->StartThread();
        ASSERT_TRUE(WarteBis([this] { return Emu->Einheit().Rennstarts() == 2; }));
    }
    QString Symlink() const { return m_Pfade.filePath(QStringLiteral("cu")); }
    // The line back under the same path: the same unit, its clock running on, behind a new
    // emulator.
    void LinieZurueck()
    {
        Zurueck = std::make_unique<TCuPtyEmulator>(tCuGeraeteArt::ControlUnit, Symlink());
        Zurueck->Einheit().SetzeUhr(Emu->Einheit().Uhr());
    }
    // Laps of car 1 counted by the kernel, each pass timed by the unit's own clock when it is
    // queued, as a unit times it: however long the test waited between two passes, the lap is
    // the time that passed, and the thread finds each pass on the unit's one timer line.
    void Runden(TCuEinheit& unit, int bis)
    {
        while (LeitungRunde(1) < bis) {
            const int vorher = LeitungRunde(1);
            unit.Ereignis(1, 1);
            ASSERT_TRUE(WarteBis([vorher] { return LeitungRunde(1) > vorher; }))
                << "no lap after " << vorher << "; the unit's log:\n"
                << CuLog().toStdString();
        }
    }
    QString StatusText()
    {
        Hilfe.Aktualisieren();
        return SingleAusgabe->StatusText;
    }
    int Vorkommen(const QString& text) const { return CuLog().count(text); }
    // The line's loss in the status line: the cycle's text, or the unit named as silent (which
    // replaces it after two seconds).
    bool LinieWegGezeigt()
    {
        const QString text = StatusText();
        return text == CU_TextUnterbrochen || text == CuStumm;
    }
    const QString CuStumm = QStringLiteral("Carrera CU 30352 antwortet nicht");

    TAusgabeHelper Hilfe;
    std::unique_ptr<TCuPtyEmulator> Zurueck; // the line back under the same path

private:
    QTemporaryDir m_Pfade;
};

struct tLeitungsFall
{
    const char* Name;
    std::function<void()> Lauf;
};

} // namespace

TEST_F(CuLeitungThreads, TheRaceThreadSurvivesTheFaultsOfItsLine)
{
    const tLeitungsFall faelle[] = {
        {"line killed mid-race: no spinning, the unit named as silent, no lap lost or invented",
         [this] {
             Runden(Emu->Einheit(), 2);
             Emu->Trenne();
             ASSERT_TRUE(WarteBis([this] { return LinieWegGezeigt(); }));
             const int32_t runde = LeitungRunde(1);
             EXPECT_EQ(runde, 2) << "the laps before the line died stay";
             // Measured on the thread's own CPU clock over five seconds.
             const double cpuVorher = Treiber->Thread()->CpuMs();
             const int32_t jetztVorher = Jetzt();
             QElapsedTimer uhr;
             uhr.start();
             QThread::msleep(5000);
             const double anteil = (Treiber->Thread()->CpuMs() - cpuVorher) / uhr.elapsed();
             EXPECT_LT(anteil, 0.05) << "CPU share of the Control Unit thread: " << anteil;
             EXPECT_GT(Jetzt(), jetztVorher + 4000) << "the race clock runs on";
             EXPECT_EQ(LeitungRunde(1), runde) << "no lap invented";
             EXPECT_EQ(StatusText(), CuStumm) << "named until it answers";
         }},
        {"line back under the same path with ReconnectCOMPort: laps go on by themselves",
         [this] {
             Link->Seriell().SetzeAutoNeuVerbinden(true);
             Runden(Emu->Einheit(), 1);
             Emu->Trenne();
             ASSERT_TRUE(WarteBis([this] { return LinieWegGezeigt(); }));
             LinieZurueck();
             ASSERT_TRUE(Zurueck->Laeuft());
             ASSERT_TRUE(WarteBis([this] { return Zurueck->Einheit().Polls() > 0; }))
                 << "reconnected without F10";
             Runden(Zurueck->Einheit(), 3);
             EXPECT_TRUE(CuLog().contains(QStringLiteral("Verbindung zur CU wieder aufgebaut")));
         }},
        {"line back under the same path without ReconnectCOMPort: F10 brings it back",
         [this] {
             Runden(Emu->Einheit(), 1);
             Emu->Trenne();
             ASSERT_TRUE(WarteBis([this] { return LinieWegGezeigt(); }));
             LinieZurueck();
             ASSERT_TRUE(Zurueck->Laeuft());
             // Told by this link's own log and status: the unit's polls may also come from
             // another test process that opens a terminal path it once had, and which is this
             // line's now.
             EXPECT_FALSE(WarteBis(
                 [this] {
                     return Vorkommen(QStringLiteral("Reopen: ")) > 0 ||
                            Vorkommen(QStringLiteral("wieder aufgebaut")) > 0;
                 },
                 1500))
                 << "nothing reconnects by itself:\n"
                 << CuLog().toStdString();
             EXPECT_TRUE(LinieWegGezeigt())
                 << "still named as gone: " << StatusText().toStdString();
             Treiber->Reopen();
             ASSERT_TRUE(WarteBis([this] { return Vorkommen(QStringLiteral("Reopen: ")) > 0; }));
             ASSERT_EQ(Vorkommen(QStringLiteral("Reopen: ok")), 1)
                 << "F10 takes the line; its terminal held by " << CuPortHalter(Zurueck->Pfad())
                 << ":\n"
                 << CuLog().toStdString();
             Runden(Zurueck->Einheit(), 3);
         }},
        {"answers that break off: the race clock keeps its cadence",
         [this] {
             Runden(Emu->Einheit(), 1);
             Emu->Einheit().SetzeFehler(cfKurzerRahmen, true);
             const int64_t zyklen = Treiber->Thread()->Zyklen();
             const int32_t jetzt = Jetzt();
             QElapsedTimer uhr;
             uhr.start();
             // Before, each broken answer held the thread for over three seconds.
             ASSERT_TRUE(WarteBis([&] { return Treiber->Thread()->Zyklen() >= zyklen + 20; }, 3000))
                 << Treiber->Thread()->Zyklen() - zyklen << " cycles in " << uhr.elapsed() << " ms";
             EXPECT_GT(Jetzt(), jetzt);
             EXPECT_NE(StatusText(), CU_TextUnterbrochen) << "the unit still talks";
             Emu->Einheit().SetzeFehler(cfKurzerRahmen, false);
             Runden(Emu->Einheit(), 2);
         }},
        {"garbled status answers: one log line, the repeats counted, bytes as hex",
         [this] {
             // The first pass before the fault: a first pass read after garbled answers that
             // followed a good one waits for the next pass (the case below), and where the
             // garbling began depends on when this thread got to it.
             Runden(Emu->Einheit(), 0);
             Emu->Einheit().SetzeFehler(cfMuellStatus, true);
             const int polls = Emu->Einheit().Polls();
             ASSERT_TRUE(WarteBis([&] { return Emu->Einheit().Polls() >= polls + 10; }));
             Emu->Einheit().SetzeFehler(cfMuellStatus, false);
             Runden(Emu->Einheit(), 1);
             // The repeats still counted go to the log with the first good answer once the
             // kind's second is over. A fault that outlasted a second may have left none: its
             // repeats went with its later lines ("dazu n-mal"), and no count line follows.
             ASSERT_TRUE(WarteBis([this] { return Link->Meldung().Wiederholungen() == 0; }))
                 << Link->Meldung().Wiederholungen() << " repeats never written";
             const QString text =
                 QStringLiteral("Statusantwort mit ungültigem Zeichen verworfen: ");
             const QString log = CuLog();
             EXPECT_GE(Vorkommen(text), 2) << "the first answer, and once in the count line:\n"
                                           << log.toStdString();
             // Every answer is in a line or in a count (the fault may outlast a second).
             int gezaehlt = 0;
             for (const QString& muster :
                  {QStringLiteral("Vorige Meldung (\\d+)-mal wiederholt: ") + text,
                   QStringLiteral("dazu (\\d+)-mal seit der vorigen Zeile")}) {
                 auto treffer = QRegularExpression(muster).globalMatch(log);
                 while (treffer.hasNext())
                     gezaehlt += treffer.next().captured(1).toInt();
             }
             EXPECT_GE(gezaehlt, 5) << log.toStdString();
             EXPECT_TRUE(log.contains(QRegularExpression(
                 QStringLiteral("verworfen: ([0-9A-F]{2} ){14}[0-9A-F]{2}\\r?\\n"))))
                 << "the whole frame of 15 characters as hexadecimal bytes";
         }},
        {"the first pass read after garbled answers that followed a good one counts with the "
         "next pass read as it happens",
         [this] {
             TCuEinheit& unit = Emu->Einheit();
             ASSERT_TRUE(WarteBis([this] {
                 return CuLog().contains(QStringLiteral("Startampel="));
             })) << "no good status answer";
             unit.SetzeFehler(cfMuellStatus, true);
             const int polls = unit.Polls();
             ASSERT_TRUE(WarteBis([&] { return unit.Polls() >= polls + 3; }));
             // Queued while the status answers are garbled: the poll after a garbled one reads
             // it, and nothing tells how long it waited in the unit.
             unit.Ereignis(1, 1);
             ASSERT_TRUE(WarteBis([&] { return unit.Wartend() == 0; }));
             unit.SetzeFehler(cfMuellStatus, false);
             const int gut = unit.Polls();
             ASSERT_TRUE(WarteBis([&] { return unit.Polls() >= gut + 2; }));
             unit.Ereignis(1, 1);
             ASSERT_TRUE(WarteBis([] { return LeitungRunde(1) == 1; }))
                 << "lap " << LeitungRunde(1) << " after two passes; the unit's log:\n"
                 << CuLog().toStdString();
         }},
        {"a send the unit does not take is not recorded as sent",
         [this] {
             {
                 // The thread reads the car's values under the kernel's lock.
                 std::lock_guard lock(*RealTimeCriticalSection);
                 Werte(1, 10, 4);
             }
             Emu->Einheit().SetzeFehler(cfStumm, true);
             Treiber->AnfordernGeschwBremswerte();
             ASSERT_TRUE(WarteBis([this] {
                 return CuLog().contains(QStringLiteral("BremsWert setzen: ID: 1  Wert: 4"));
             }));
             Treiber->BeendeThread();
             EXPECT_EQ(Treiber->GetCUGeschwWert(1), -1);
             EXPECT_EQ(Treiber->GetCUBremsWert(1), -1);
             {
                 std::lock_guard lock(*RealTimeCriticalSection);
                 EXPECT_EQ(FahrzeugData[1].CUGeschwGesendet, -1);
                 EXPECT_EQ(FahrzeugData[1].CUBremsGesendet, -1);
             }
             Emu->Einheit().SetzeFehler(cfStumm, false);
             Treiber->StartThread();
             ASSERT_TRUE(WarteBis([this] { return Emu->Einheit().Rennstarts() >= 4; }));
             Treiber->AnfordernGeschwBremswerte();
             ASSERT_TRUE(WarteBis([this] { return Treiber->GetCUBremsWert(1) == 4; }));
             EXPECT_EQ(Treiber->GetCUGeschwWert(1), 10);
             std::lock_guard lock(*RealTimeCriticalSection);
             EXPECT_EQ(FahrzeugData[1].CUGeschwGesendet, 10);
             EXPECT_EQ(FahrzeugData[1].CUBremsGesendet, 4);
         }},
    };
    for (const tLeitungsFall& f : faelle) {
        SCOPED_TRACE(f.Name);
        Rennen();
        if (!HasFatalFailure())
            f.Lauf();
        Treiber->BeendeThread();
        Zurueck.reset();
        Abbau();
        {
            std::lock_guard lock(*RealTimeCriticalSection);
            for (int s = 1; s <= 8; ++s)
                FahrzeugData[s].ControlCenterCU = tControlCenterCU{};
        }
        LeereCuLog();
    }
}
