// The race window without devices: key simulation, the choice of the race screen with its
// fallbacks, and the fastest-lap slot the screens bind element number -1 to.
#include "RennScreenTest.h"

#include "devices/UScriptEventRing.h"
#include "race/URennScreenWahl.h"

#include <QPushButton>

namespace {

class RennScreenFenster : public RennScreenTest
{
protected:
    // Script events "ChangeScreen" raised since the last call.
    int Bildschirmwechsel()
    {
        int n = 0;
        tScriptEvent e;
        // HoleEvent takes events out of the ring until it is empty, so other events are thrown
        // away too and a second call counts from zero.
        while (HoleEvent(e))
            n += e.Event == seChangeScreen ? 1 : 0;
        return n;
    }
};

} // namespace

TEST_F(RennScreenFenster, KeySimulationOpensNoDeviceAndRunsTheKernelOnTheWindowClock)
{
    Bahn();
    Rennbildschirm(QStringLiteral("Test"));
    GlobalData->Session.sessionScreenAuswahlR.ScreenName[0] = QStringLiteral("Test");

    RegSchreibeString(RegKeyEinstellungen, QStringLiteral("FormRennScreenT"), QStringLiteral("40"));
    RegSchreibeString(RegKeyEinstellungen, QStringLiteral("FormRennScreenL"), QStringLiteral("30"));

    Fenster = new TFormRennScreen(nullptr, &Dienste);
    ASSERT_TRUE(Fenster->InitRennScreen(true)) << MeldungsTexte().toStdString();
    Fenster->show();
    // FormRennScreenT is the top edge and FormRennScreenL the left one, so the stored 40 and 30
    // become x = 30, y = 40.
    EXPECT_EQ(Fenster->pos(), QPoint(30, 40)) << "the stored place";
    // Moved away from the stored place, so that the registry check at the end can tell a new write
    // (60 and 50) from the old values.
    Fenster->move(50, 60);
    EXPECT_EQ(
        Fenster->windowTitle(),
        QStringLiteral("Lapwerk - TastenSimulation aktiviert  (F2=Hilfe zu den Tastenfunktionen)"));
    EXPECT_FALSE(USB_ReadZyklusThreadLaeuft());
    EXPECT_EQ(Emu->Anfragen(0, '0'), 0);
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        EXPECT_EQ(TimerData->TastenSimulation, 1);
    }
    // The choose-a-mode state after the start.
    EXPECT_EQ(RaceState(), rsAbbruch);
    EXPECT_TRUE(Fenster->btnTraining->isEnabled());
    EXPECT_FALSE(Fenster->btnPause->isEnabled());
    EXPECT_EQ(SingleAusgabe->RennModusText, QStringLiteral("Bitte Modus wählen"));

    // The first refresh starts the simulation clock; every tick runs a kernel cycle.
    ASSERT_TRUE(WarteBis([this] { return Fenster->SimulationsTimer.isActive(); }, 2000));
    // The lock covers a single read, so it is not held while WarteBis waits for the simulation
    // clock to run the kernel.
    const auto jetzt = [] {
        std::lock_guard lock(*RealTimeCriticalSection);
        return TimerData->Jetzt;
    };
    const qint32 vorher = jetzt();
    EXPECT_TRUE(WarteBis([&] { return jetzt() >= vorher + 150; }, 3000));

    Fenster->close();
    // Fenster turns null once the close is through; nothing below may use it any more, so the
    // checks read the main window, the global handle and the registry.
    ASSERT_TRUE(WarteBis([this] { return Fenster.isNull(); }));
    EXPECT_EQ(Hauptfenster.Geschlossen, 1);
    EXPECT_EQ(RennScreenHandle.load(), nullptr);
    EXPECT_EQ(RegLeseString(RegKeyEinstellungen, QStringLiteral("FormRennScreenT")),
              QStringLiteral("60"));
    EXPECT_EQ(RegLeseString(RegKeyEinstellungen, QStringLiteral("FormRennScreenL")),
              QStringLiteral("50"));
}

TEST_F(RennScreenFenster, ScreenChoiceFallsBackToTheDefaultDesignAndReloadsOnlyOnChange)
{
    Bahn();
    // The default design as installed, its names in other letter cases than asked for.
    Rennbildschirm(QStringLiteral("lapwerk/2 Fahrer/LW-2S-01 Standard 800x600"),
                   QStringLiteral("RENNEN.xml"));
    Rennbildschirm(QStringLiteral("Rennen A"));
    ASSERT_TRUE(QDir().mkpath(Ordner.DatenPfad() + QStringLiteral("RennBildschirm/Leer")));
    const QString standard =
        Ordner.DatenPfad() + QStringLiteral("RennBildschirm/lapwerk/2 Fahrer/"
                                            "LW-2S-01 Standard 800x600/RENNEN.xml");

    Fenster = new TFormRennScreen(nullptr, &Dienste);
    ASSERT_TRUE(Fenster->InitRennScreen(true));
    EXPECT_EQ(Fenster->Screen()->Datei(), standard);
    EXPECT_EQ(MeldungsTexte(), KeinRennBildschirmText) << "nothing configured is reported";
    EXPECT_EQ(Fenster->Screen()->DesignGroesse(), QSize(640, 400));
    // Drops the change events raised by the start, so that the first case counts its own.
    Bildschirmwechsel();

    tSession& s = GlobalData->Session;
    struct tFall
    {
        const char* Name;
        QString Training;
        QString Rennen;
        int Modus;
        bool NurWennGeaendert;
        QString Datei; // relative to "RennBildschirm/"; empty = the default design
        int Wechsel;
    };
    // The cases build on each other, since a case begins with the design left loaded before it.
    // "Rennen A" is loaded in the second case (1 event), kept for mode 2 (0 events) and loaded
    // again when NurWennGeaendert is false (1 event). "Leer" exists as a folder without a design
    // file and leads to the default, although the race has a design of its own.
    const tFall faelle[] = {
        {"the same default again", {}, {}, 0, true, {}, 0},
        {"training falls back to the race's design",
         {},
         "Rennen A",
         0,
         true,
         "Rennen A/Rennen.xml",
         1},
        {"same design for another mode", {}, "Rennen A", 2, true, "Rennen A/Rennen.xml", 0},
        {"forced reload of the same design", {}, "Rennen A", 2, false, "Rennen A/Rennen.xml", 1},
        {"design without its file", "Leer", "Rennen A", 0, true, {}, 1},
        {"backslashes in the stored name", {}, "\\Rennen A\\", 2, true, "Rennen A/Rennen.xml", 1},
    };
    for (const tFall& f : faelle) {
        // Messages add up over the cases, so they are cleared before the load whose report is
        // checked.
        LoescheAufgezeichneteMeldungen();
        s.sessionScreenAuswahlT.ScreenName[0] = f.Training;
        s.sessionScreenAuswahlR.ScreenName[0] = f.Rennen;
        Fenster->LadeRennBildschirm(f.Modus, f.NurWennGeaendert);
        const QString datei =
            f.Datei.isEmpty() ? standard
                              : Ordner.DatenPfad() + QStringLiteral("RennBildschirm/") + f.Datei;
        EXPECT_EQ(Fenster->Screen()->Datei(), datei) << f.Name;
        EXPECT_EQ(Bildschirmwechsel(), f.Wechsel) << f.Name;
        // Each look for a design finds none configured again.
        EXPECT_EQ(MeldungsTexte(),
                  f.Training.isEmpty() && f.Rennen.isEmpty() ? KeinRennBildschirmText : QString())
            << f.Name;
    }
}

TEST(RennScreenWahl, FastestLapSlotAmongTheSlotsWithLaps)
{
    struct tFall
    {
        const char* Name;
        int AnzahlSlots;
        std::array<qint32, 4> Runde;
        std::array<qint32, 4> Schnellste;
        int Slot;
    };
    // Slot numbers start at 1, and 0 means that no slot qualifies. A slot needs at least one lap,
    // and a negative time is no time. In the third case slot 2 has the best time, 3000, but 0
    // laps, so slot 1 wins with 4100 against 4200. On equal times, 3900 in slots 2 and 3, the
    // lower slot stays.
    const tFall faelle[] = {
        {"nobody has a lap", 4, {-1, 0, 0, -1}, {-1, -1, -1, -1}, 0},
        {"the smallest time wins", 4, {3, 2, 5, 1}, {4100, 3900, 4000, 5000}, 2},
        {"a slot without a counted lap does not count", 4, {3, 0, 2, 0}, {4100, 3000, 4200, -1}, 1},
        {"a tie goes to the first slot", 4, {2, 2, 2, 2}, {4000, 3900, 3900, 4100}, 2},
        {"slots beyond the track do not count", 2, {2, 2, 2, 2}, {4000, 4100, 3000, 3000}, 1},
        {"no time yet", 4, {1, 1, 0, 0}, {-1, -2, -1, -1}, 0},
    };
    for (const tFall& f : faelle) {
        tTimerWerte t;
        t.CountOfSlots = quint8(f.AnzahlSlots);
        for (int s = 1; s <= 4; ++s) {
            // The arrays start at 0 and the slots at 1, hence s - 1. Four slots are filled even
            // when CountOfSlots is 2, so the times beyond the track are there to be ignored.
            t.Slot[s].Runde = f.Runde[size_t(s - 1)];
            t.Slot[s].SchnellsteRunde = f.Schnellste[size_t(s - 1)];
        }
        EXPECT_EQ(SchnellsteRundeSlot(t), f.Slot) << f.Name;
    }
}
