// From the Control Unit to the screen without hardware: the emulated unit on a
// pseudo-terminal is found through "CuComPort", the race window starts the Control Unit
// thread, the unit's start lights follow the start-light sequence's key requests, and the
// passes of the cars become laps with the unit's own time differences; the pit lane reaches
// the kernel, and closing the window stops the thread and frees the port.
#include "RennScreenTest.h"

#include "devices/cu/UCarreraCu.h"
#include "devices/cu/UCarreraRz.h"
#include "devices/cu/UControlUnit.h"
#include "devices/emulators/CuPtyEmulator.h"
#include "devices/ui/FoVerbindungWarten.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QSqlQuery>
#include <QTimer>

#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

class EndToEndControlUnit : public RennScreenTest
{
protected:
    void SetUp() override
    {
        RennScreenTest::SetUp();
        ErzeugeControlUnit();
        ControlUnit->Seriell().SetzePortListe([] { return QStringList(); });
        ErzeugeCarreraCu();
        ErzeugeCarreraRz();
        Emu = std::make_unique<TCuPtyEmulator>();
        ASSERT_TRUE(Emu->Laeuft()) << Emu->Fehler().toStdString();
        CU_SchreibeCuComPort(Emu->Pfad());
    }
    void TearDown() override
    {
        RennScreenTest::TearDown();
        FreigebeCarreraRz();
        FreigebeCarreraCu();
        FreigebeControlUnit();
        Emu.reset();
    }

    // A Control Unit track: cars 1 and 2 with Anna and Bernd, timed by the unit, which also
    // runs the start lights and reports the pit lane.
    void CUBahn()
    {
        DigitaleBahn();
        GlobalData->RunTime.CUBahn = true;
        GlobalData->RunTime.ZeitQuelle = dtCCU30352;
        TDevice* cu = Bahnliste->AddDevice(dtCCU30352, -1);
        cu->SetzeCUTankOptionen();
        tCu30352& o = GlobalData->Cu30352;
        o.CCU_Startampel = cu->CCU_Startampel;
        o.CCU_TankInhalt = cu->CCU_TankInhalt;
        o.CCU_BoxengassePit = cu->CCU_BoxengassePit;
    }

    tSlotData Slot(int s) const
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        return TimerData->Slot[s];
    }

    std::unique_ptr<TCuPtyEmulator> Emu;
};

} // namespace

TEST_F(EndToEndControlUnit, UnitPassesBecomeLapsAndPitEventsAndClosingFreesThePort)
{
    CUBahn();
    Rennbildschirm(QStringLiteral("Test/Zwei Fahrer"));
    GlobalData->Session.sessionScreenAuswahlR.ScreenName[0] = QStringLiteral("Test\\Zwei Fahrer");
    TCuEinheit& unit = Emu->Einheit();

    Fenster = new TFormRennScreen(nullptr, &Dienste);
    ASSERT_TRUE(Fenster->InitRennScreen(false)) << MeldungsTexte().toStdString();
    Fenster->show();
    ASSERT_TRUE(CarreraCu->ThreadLaeuft());
    ASSERT_TRUE(WarteBis([&] { return unit.Rennstarts() == 2; }));

    // "A" starts the race with the Control Unit start lights: the sequence presses the unit's
    // start key twice and follows the unit's lights to green.
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(Fenster.data(), &a);
    ASSERT_TRUE(WarteBis([this] { return RaceState() == rsLaeuft; }, 20000))
        << int(RaceState()) << " " << MeldungsTexte().toStdString();
    EXPECT_EQ(unit.Starttasten(), 2);
    // The race is free while the unit still shows its last light; its lights go out and the
    // race runs on: not paused, and the unit's start key is not pressed again.
    ASSERT_TRUE(WarteBis([&unit] { return unit.Startampel() == 0; }, 5000));
    WarteBis([] { return false; }, 600); // three refresh ticks
    EXPECT_EQ(RaceState(), rsLaeuft);
    EXPECT_EQ(unit.Starttasten(), 2);

    // Anna laps in 4.000 and 3.850 s, Bernd in 4.500 s on the unit's timer.
    const uint32_t t0 = unit.Uhr();
    const std::vector<std::pair<int, uint32_t>> passe = {
        {1, 0}, {2, 200}, {1, 4000}, {2, 4700}, {1, 7850}};
    for (const auto& [auto_, ms] : passe)
        unit.Ereignis(auto_, 1, t0 + ms);
    ASSERT_TRUE(WarteBis([] {
        return RoundDataHelper->AnzahlRunden(1) == 2 && RoundDataHelper->AnzahlRunden(2) == 1;
    })) << RoundDataHelper->AnzahlRunden(1)
        << " " << RoundDataHelper->AnzahlRunden(2);
    EXPECT_TRUE(WarteBis([this] {
        return Zeigt(QStringLiteral("schnellsterunde"), 1) == QStringLiteral("3,850") &&
               Zeigt(QStringLiteral("schnellsterunde"), 2) == QStringLiteral("4,500");
    })) << Zeigt(QStringLiteral("schnellsterunde"), 1).toStdString()
        << " / " << Zeigt(QStringLiteral("schnellsterunde"), 2).toStdString();

    // The pit lane of the unit's status answers.
    unit.SetzeBoxengasse(2, true);
    EXPECT_TRUE(WarteBis([this] { return Slot(2).ImBoxenbereich == 1; })) << "BoxenEinfahrt";
    unit.SetzeBoxengasse(2, false);
    EXPECT_TRUE(WarteBis([this] { return Slot(2).ImBoxenbereich == 0; })) << "BoxenAusfahrt";

    Fenster->close();
    ASSERT_TRUE(WarteBis([this] { return Fenster.isNull(); }));
    EXPECT_FALSE(CarreraCu->ThreadLaeuft());
    EXPECT_FALSE(ControlUnit->Seriell().Port().IstOffen());
    // Freed: the port was held exclusively, now another program can open it.
    const int fd = ::open(Emu->Pfad().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    EXPECT_GE(fd, 0);
    if (fd >= 0)
        ::close(fd);
    EXPECT_EQ(Hauptfenster.Geschlossen, 1);

    QSqlQuery q(DataModul2->ZConnectionStat());
    ASSERT_TRUE(q.exec(QStringLiteral("Select Fahrer, Rundenzeit from EinzelRunden order by ID")));
    std::vector<std::pair<QString, int>> zeilen;
    while (q.next())
        zeilen.emplace_back(q.value(0).toString(), q.value(1).toInt());
    const std::vector<std::pair<QString, int>> erwartet = {{QStringLiteral("Anna"), 4000},
                                                           {QStringLiteral("Bernd"), 4500},
                                                           {QStringLiteral("Anna"), 3850}};
    EXPECT_EQ(zeilen, erwartet);
}

TEST_F(EndToEndControlUnit, ASilentPortKeepsTheWindowRunningWhileEscapeCancelsTheSearch)
{
    CUBahn(); // the unit's port is "Suchen": "CuComPort" first, then every listed port
    Rennbildschirm(QStringLiteral("Test/Zwei Fahrer"));
    GlobalData->Session.sessionScreenAuswahlR.ScreenName[0] = QStringLiteral("Test\\Zwei Fahrer");
    // Nothing answers: the stored port and five more, each costing the probe's time-out.
    Emu->Einheit().SetzeFehler(cfStumm, true);
    std::vector<std::unique_ptr<TCuPtyEmulator>> stumme;
    QStringList ports;
    for (int i = 0; i < 5; ++i) {
        stumme.push_back(std::make_unique<TCuPtyEmulator>());
        stumme.back()->Einheit().SetzeFehler(cfStumm, true);
        ports << stumme.back()->Pfad();
    }
    ControlUnit->Seriell().SetzePortListe([ports] { return ports; });
    InstalliereVerbindungWarten();

    // A timer of the test counts while the link searches; once the waiting window is up it
    // reads its text and presses Escape in it.
    int ticks = 0;
    QString wartetext;
    QElapsedTimer seitEscape;
    QTimer uhr;
    uhr.setInterval(20);
    QObject::connect(&uhr, &QTimer::timeout, [&] {
        ++ticks;
        auto* warten = qobject_cast<TFormVerbindungWarten*>(QApplication::activeModalWidget());
        if (!warten || ticks < 25 || seitEscape.isValid())
            return;
        wartetext = warten->lblText->text();
        seitEscape.start();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(warten, &esc);
    });
    uhr.start();

    QElapsedTimer dauer;
    dauer.start();
    Fenster = new TFormRennScreen(nullptr, &Dienste);
    const bool gestartet = Fenster->InitRennScreen(false);
    uhr.stop();
    InstalliereVerbindungWarten(false);

    EXPECT_FALSE(gestartet);
    ASSERT_TRUE(seitEscape.isValid())
        << "no waiting window came up in " << dauer.elapsed() << " ms";
    EXPECT_TRUE(wartetext.startsWith(QStringLiteral("Bitte warten..."))) << wartetext.toStdString();
    EXPECT_GE(ticks, 25) << "the window's events ran while the link searched";
    // The search ended on Escape, not after the six silent ports: the last one was never asked.
    EXPECT_EQ(stumme.back()->Einheit().EmpfangeneBytes(), 0);
    EXPECT_TRUE(MeldungsTexte().contains(QStringLiteral("abgebrochen")))
        << MeldungsTexte().toStdString();
    EXPECT_FALSE(CarreraCu->ThreadLaeuft());
}
