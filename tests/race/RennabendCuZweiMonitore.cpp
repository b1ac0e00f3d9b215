// A race night on the Control Unit as the race director and the drivers see it, the race window
// on the left monitor and a race screen on the right one, the live race page sent to a server:
// start lights and a false start, laps, fuel and a pit stop, the unit unplugged for a second
// and back, then gone for good. Both screens and the page show the same race at every step, the
// screens keep running while the unit is away, and once it is given up both screens say that
// the race is over while the message names the unit and the log file; so does the page after
// the windows closed.
#include "EndToEndDigitalGeraet.h"
#include "RennabendZweiMonitore.h"

#include "devices/cu/UCuVerbindungsWache.h"

#include <mutex>

namespace {

class RennabendCuZweiMonitore : public RennabendTest
{
protected:
    void SetUp() override
    {
        LW_NUR_MIT_ZWEI_MONITOREN();
        ASSERT_NO_FATAL_FAILURE(BaueAuf());
        ASSERT_NO_FATAL_FAILURE(m_Geraet.Starte(tE2EGeraet::ControlUnit));
        m_Geraet.PortListeAmEmulator();
        DigitaleBahn();
        m_Geraet.TrageEin(*Bahnliste);
        TDevice* cu = Bahnliste->GetDevice(0);
        cu->ReconnectCOMPort = true;
        // The cars' fuel and the pit lane as the unit reports them.
        cu->CCU_TankInhalt = true;
        cu->CCU_BoxengassePit = true;
        cu->SetzeCUTankOptionen();
        GlobalData->Cu30352.CCU_TankInhalt = cu->CCU_TankInhalt;
        GlobalData->Cu30352.CCU_BoxengassePit = cu->CCU_BoxengassePit;
        tSession& s = GlobalData->Session;
        s.RennRunden = 20;
        s.RennEnde = 0;
        s.OptionenRennen.cbFruehStartKeinAbbruch = true; // penalised, the race goes on
        s.OptionenRennen.cbTankSimulationEin = true;
        Unit().SetzeTankModus(5);
        Unit().SetzeTank(1, 15);
        Unit().SetzeTank(2, 15);
        OnlineSeite();
    }
    void TearDown() override
    {
        RennabendTest::TearDown();
        CU_AusfallMs = CU_AusfallStandardMs;
        if (m_Aufgebaut)
            m_Geraet.Beende();
    }

    TCuEinheit& Unit() { return m_Geraet.Emulator->Einheit(); }
    // A car passes now, on the unit's clock.
    void Pass(int kode) { m_Letzter[kode] = Unit().Ereignis(kode, 1); }
    // Both cars drive `runden` laps of a little over the track's SecurityTime.
    void Runden(int runden)
    {
        for (int r = 0; r < runden; ++r)
            for (int kode = 1; kode <= 2; ++kode) {
                const uint32_t ziel = m_Letzter[kode] + 1300 + 100 * uint32_t(kode);
                ASSERT_TRUE(WarteBis([&] { return Unit().Uhr() >= ziel; }));
                Pass(kode);
            }
    }
    static tSlotData Slot(int s)
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        return TimerData->Slot[s];
    }
    // The laps of both drivers as the kernel has them, as both screens show them in their rows
    // (in the same order) and, with `seite`, the laps and places as the live page shows them.
    ::testing::AssertionResult ZeigenDieRunden(bool seite)
    {
        const QString namen[] = {QString(), QStringLiteral("Anna"), QStringLiteral("Bernd")};
        for (int s = 1; s <= 2; ++s) {
            const QString runde = QString::number(Slot(s).Runde);
            const QString links = InZeile(Links(), namen[s], QStringLiteral("runde"));
            const QString rechts = InZeile(Rechts(), namen[s], QStringLiteral("runde"));
            const QString online = seite ? Seite.Wert(s, QStringLiteral("runde")) : runde;
            if (links != runde || rechts != runde || online != runde)
                return ::testing::AssertionFailure()
                       << namen[s].toStdString() << ": " << runde.toStdString() << " laps, shown "
                       << links.toStdString() << " / " << rechts.toStdString() << " / page "
                       << online.toStdString();
        }
        for (int s = 1; seite && s <= 2; ++s) {
            const QString platz = InZeile(Links(), namen[s], QStringLiteral("position"));
            if (Seite.Wert(s, QStringLiteral("position")) != platz)
                return ::testing::AssertionFailure()
                       << namen[s].toStdString() << " shown at place " << platz.toStdString()
                       << ", on the page at "
                       << Seite.Wert(s, QStringLiteral("position")).toStdString();
        }
        if (Reihenfolge(Links()) != Reihenfolge(Rechts()))
            return ::testing::AssertionFailure() << "rows " << Reihenfolge(Links()).toStdString()
                                                 << " / " << Reihenfolge(Rechts()).toStdString();
        return ::testing::AssertionSuccess();
    }
    void Anstecken() { ASSERT_NO_FATAL_FAILURE(m_Geraet.AnsteckenAnderswo()); }

    TDigitalesGeraet m_Geraet;
    uint32_t m_Letzter[3] = {};
};

} // namespace

TEST_F(RennabendCuZweiMonitore, TheScreensAndThePageFollowTheRaceAndTellWhenTheUnitIsGone)
{
    ASSERT_NO_FATAL_FAILURE(OeffneBeideFenster());
    Foto(QStringLiteral("cu-01-offen"));

    // "A": the start lights count down on the race window; Bernd jumps the start.
    DrueckeA();
    ASSERT_TRUE(WarteBis([this] {
        return RaceState() == rsStartphase && Fenster->Startampel()->isVisible();
    })) << int(RaceState());
    Foto(QStringLiteral("cu-02-ampel"));
    Pass(2);
    EXPECT_TRUE(StatusZeigte(QStringLiteral("Frühstarterbestrafung: Bernd")))
        << GezeigteStatusTexte().join(" | ").toStdString();
    ASSERT_TRUE(WarteBis([this] { return RaceState() == rsLaeuft; }, 30000)) << int(RaceState());
    Foto(QStringLiteral("cu-03-freigabe-fruehstart"));

    // Laps: the same standings on both screens and on the page.
    Pass(1);
    ASSERT_NO_FATAL_FAILURE(Runden(3));
    ASSERT_TRUE(WarteBis([this] { return Slot(1).Runde == 3 && ZeigenDieRunden(true); }))
        << ZeigenDieRunden(true).message();
    EXPECT_EQ(Seite.Wert(1, QStringLiteral("fahrer")).toStdString(), "Anna");
    EXPECT_EQ(Seite.Wert(2, QStringLiteral("fahrer")).toStdString(), "Bernd");

    // Anna's fuel runs low, she refuels in the pit lane.
    Unit().SetzeTank(1, 3);
    const auto tank = [this](const QString& prozent) {
        const QString anna = QStringLiteral("Anna");
        return InZeile(Links(), anna, QStringLiteral("tankinhalt")) == prozent &&
               InZeile(Rechts(), anna, QStringLiteral("tankinhalt")) == prozent;
    };
    EXPECT_TRUE(WarteBis([&] { return tank(QStringLiteral("20 %")); }))
        << InZeile(Links(), QStringLiteral("Anna"), QStringLiteral("tankinhalt")).toStdString();
    Foto(QStringLiteral("cu-04-tank-leer"));
    Unit().SetzeBoxengasse(1, true);
    EXPECT_TRUE(WarteBis([] { return Slot(1).ImBoxenbereich == 1; }));
    Unit().SetzeTank(1, 15);
    EXPECT_TRUE(WarteBis([&] { return tank(QStringLiteral("100 %")); }))
        << InZeile(Links(), QStringLiteral("Anna"), QStringLiteral("tankinhalt")).toStdString();
    Foto(QStringLiteral("cu-05-box"));
    Unit().SetzeBoxengasse(1, false);
    EXPECT_TRUE(WarteBis([] { return Slot(1).ImBoxenbereich == 0; }));

    // Unplugged for about a second: both screens say so and keep running.
    m_Geraet.Emulator->Abstecken();
    EXPECT_TRUE(StatusZeigte(QStringLiteral("Kommunikation zur CU unterbrochen")));
    const QString uhr = ZeigtRechts(QStringLiteral("rennzeit"), 0);
    EXPECT_TRUE(WarteBis([&] { return ZeigtRechts(QStringLiteral("rennzeit"), 0) != uhr; }))
        << "the second monitor's race clock stood at " << uhr.toStdString();
    Foto(QStringLiteral("cu-06-abgesteckt"));
    ASSERT_NO_FATAL_FAILURE(Anstecken());
    EXPECT_TRUE(StatusZeigte(QStringLiteral("wieder")));
    Foto(QStringLiteral("cu-07-wieder"));
    ASSERT_NO_FATAL_FAILURE(Runden(1));
    ASSERT_TRUE(WarteBis([this] { return Slot(1).Runde == 4 && ZeigenDieRunden(true); }))
        << ZeigenDieRunden(true).message();
    Foto(QStringLiteral("cu-08-weiter"));

    // Gone for good (the program waits 30 s for the unit, the test a little less): the message
    // box comes while both screens say that the race is over.
    CU_AusfallMs = 4000;
    tEndmeldung ende;
    const auto antwort = BeantworteEndmeldung(ende, QStringLiteral("cu-09-meldung"));
    m_Geraet.Emulator->Abstecken();
    EXPECT_TRUE(StatusZeigte(QStringLiteral("Carrera CU 30352 antwortet nicht")));
    ASSERT_TRUE(WarteBis([this] { return Fenster.isNull(); }, 60000)) << int(RaceState());
    EXPECT_TRUE(ende.Text.contains(QStringLiteral("Carrera CU 30352"))) << ende.Text.toStdString();
    EXPECT_TRUE(ende.Text.contains(QStringLiteral("LogSystem.txt"))) << ende.Text.toStdString();
    EXPECT_EQ(ende.ModusLinks.toStdString(), "Rennen beendet");
    EXPECT_EQ(ende.ModusRechts.toStdString(), "Rennen beendet");

    // The page: the standings the race ended with, and its end.
    EXPECT_EQ(Seite.Wert(0, QStringLiteral("rennmodus")).toStdString(), "Rennen beendet");
    for (int s = 1; s <= 2; ++s)
        EXPECT_EQ(Seite.Wert(s, QStringLiteral("runde")).toStdString(),
                  std::to_string(Slot(s).Runde))
            << s;
    EXPECT_EQ(Seite.Meldungen().join(' ').toStdString(), "1 2") << "the start and stop notices";
}
