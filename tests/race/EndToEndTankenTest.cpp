// A race with fuel on a Control Unit track, through the race window and the real unit thread:
// the unit keeps the cars' fuel and reports it with its pit lane. Anna's fuel falls lap by lap,
// she stops in the pit lane and the unit refuels her; every lap row carries the level the car
// had when it was driven. Healthy, the race runs to its end; with the unit gone for good after
// the stop, the race ends with its standings and its lap rows (levels included) stored once,
// the message names the unit and "LogSystem.txt", and with the unit back the next race starts.
#include "EndToEndDigitalGeraet.h"
#include "RennScreenTest.h"

#include "devices/cu/UCuVerbindungsWache.h"
#include "statistics/StatistikZeilen.h"
#include "statistics/UStatistikModul.h"

#include <QRegularExpression>

#include <mutex>
#include <ostream>
#include <vector>

namespace {

enum class tTankenFehler { Keiner, Weg };

struct tTankenFall
{
    const char* Name;
    tTankenFehler Fehler;
};

[[maybe_unused]] void PrintTo(const tTankenFall& fall, std::ostream* os)
{
    *os << fall.Name;
}

tSlotData TankenSlot(int slot)
{
    std::lock_guard lock(*RealTimeCriticalSection);
    return TimerData->Slot[slot];
}

class EndToEndTanken : public RennScreenTest, public ::testing::WithParamInterface<tTankenFall>
{
protected:
    void SetUp() override
    {
        RennScreenTest::SetUp();
        ErzeugeStatistikHelper();
        StatistikHelper->Frage = [](const QString&) { return true; };
        ASSERT_NO_FATAL_FAILURE(m_Geraet.Starte(tE2EGeraet::ControlUnit));
        DigitaleBahn();
        m_Geraet.TrageEin(*Bahnliste);
        // As the track loads: the unit keeps the fuel and reports its pit lane.
        tCu30352& cu = GlobalData->Cu30352;
        cu.CCU_TankInhalt = true;
        cu.CCU_BoxengassePit = true;
        TimerData->TankReserve = 20;
        TestRennen(4);
        CU_AusfallMs = 3000;
    }
    void TearDown() override
    {
        if (Fenster) {
            Fenster->close();
            WarteBis([this] { return Fenster.isNull(); });
        }
        CU_AusfallMs = CU_AusfallStandardMs;
        FreigebeStatistikHelper();
        RennScreenTest::TearDown();
        m_Geraet.Beende();
    }

    TCuEinheit& Unit() { return m_Geraet.Emulator->Einheit(); }

    // Car `kode` passes the line once the unit's clock is 1.5 s past its last pass, with the
    // fuel level the unit reported last; both are kept for the expected lap rows.
    void Pass(int kode)
    {
        if (!m_Timer[kode].empty()) {
            const uint32_t ziel = m_Timer[kode].back() + 1500;
            ASSERT_TRUE(WarteBis([&] { return Unit().Uhr() >= ziel; }));
        }
        m_Stand[kode].push_back(TankenSlot(kode).TankStand1000);
        m_Timer[kode].push_back(Unit().Ereignis(kode, 1));
    }
    // The unit's fuel of car `kode` at `nibble` (0..15), as the program reads it.
    void Tank(int kode, int nibble)
    {
        Unit().SetzeTank(kode, nibble);
        const int prozent = nibble * 100 / 15;
        ASSERT_TRUE(WarteBis([&] { return TankenSlot(kode).TankProzent == prozent; }))
            << TankenSlot(kode).TankProzent << " for " << prozent;
    }
    static bool Runden(int r1, int r2)
    {
        return WarteBis([&] { return TankenSlot(1).Runde == r1 && TankenSlot(2).Runde == r2; });
    }

    // The lap rows of the last race's session: driver, lap, lap time, fuel level.
    static QStringList RundenZeilen()
    {
        QStringList r;
        const QRegularExpression stand(QStringLiteral("TankStand1000=\"(\\d+)\""));
        for (const QString& z : StatistikZeilen(
                 "Select Fahrer, Runden, Rundenzeit, XMLData from EinzelRunden where DEF_ID = "
                 "(Select max(ID) from EinzelRundenDef where RennMode = 'r') order by Fahrer, "
                 "Runden")) {
            const QStringList teile = z.split(QLatin1Char('|'));
            r << QStringList(teile.mid(0, 3)).join(QLatin1Char('|')) + QLatin1Char('|') +
                     stand.match(z).captured(1);
        }
        return r;
    }
    QStringList Erwartet() const
    {
        QStringList r;
        const QString namen[] = {QString(), QStringLiteral("Anna"), QStringLiteral("Bernd")};
        for (int k = 1; k <= 2; ++k)
            for (std::size_t i = 1; i < m_Timer[k].size(); ++i)
                r << QStringLiteral("%1|%2|%3|%4")
                         .arg(namen[k])
                         .arg(i)
                         .arg(m_Timer[k][i] - m_Timer[k][i - 1])
                         .arg(m_Stand[k][i]);
        return r;
    }

    TDigitalesGeraet m_Geraet;
    std::vector<uint32_t> m_Timer[3];
    std::vector<int> m_Stand[3];
};

} // namespace

TEST_P(EndToEndTanken, FuelFallsThePitStopRefuelsAndEveryLapKeepsItsLevel)
{
    ASSERT_NO_FATAL_FAILURE(OeffneUndStarteRennen());
    ASSERT_NO_FATAL_FAILURE(Pass(1));
    ASSERT_NO_FATAL_FAILURE(Pass(2));
    // Anna's fuel falls over two laps, into the reserve.
    ASSERT_NO_FATAL_FAILURE(Tank(1, 9));
    ASSERT_NO_FATAL_FAILURE(Pass(1));
    ASSERT_NO_FATAL_FAILURE(Pass(2));
    ASSERT_NO_FATAL_FAILURE(Tank(1, 3));
    ASSERT_NO_FATAL_FAILURE(Pass(1));
    ASSERT_TRUE(Runden(2, 1));
    EXPECT_EQ(TankenSlot(1).TankStopps, 0);

    // Into the pit lane; the unit refuels her to full; out again.
    Unit().SetzeBoxengasse(1, true);
    ASSERT_TRUE(WarteBis([] { return TankenSlot(1).ImBoxenbereich == 1; })) << "pit entry";
    ASSERT_NO_FATAL_FAILURE(Tank(1, 8));
    EXPECT_TRUE(WarteBis([] { return TankenSlot(1).EsWirdGetankt == 1; }));
    ASSERT_NO_FATAL_FAILURE(Tank(1, 15));
    Unit().SetzeBoxengasse(1, false);
    ASSERT_TRUE(WarteBis([] { return TankenSlot(1).ImBoxenbereich == 0; })) << "pit exit";
    EXPECT_EQ(TankenSlot(1).TankStopps, 1);
    EXPECT_EQ(TankenSlot(2).TankStopps, 0);
    ASSERT_NO_FATAL_FAILURE(Pass(1));
    ASSERT_NO_FATAL_FAILURE(Pass(2));
    ASSERT_TRUE(Runden(3, 2));
    EXPECT_EQ(RaceState(), rsLaeuft);

    if (GetParam().Fehler == tTankenFehler::Keiner) {
        ASSERT_NO_FATAL_FAILURE(Pass(1));
        ASSERT_NO_FATAL_FAILURE(Pass(2));
        ASSERT_NO_FATAL_FAILURE(Pass(2));
        ASSERT_TRUE(WarteBis([] { return SingleAusgabe->RennModusText == "Rennen beendet"; }))
            << int(RaceState()) << " " << MeldungsTexte().toStdString();
        EXPECT_TRUE(MeldungsTexte().isEmpty()) << MeldungsTexte().toStdString();
        QStringList runden;
        EXPECT_TRUE(WarteBis([&] { return (runden = RundenZeilen()) == Erwartet(); }))
            << runden.join(' ').toStdString() << " / " << Erwartet().join(' ').toStdString();
        EXPECT_EQ(StatistikZeilen("Select Fahrer, Runden from StRennResults where RennArt >= 0 "
                                  "order by Fahrer"),
                  QStringList({"Anna|4", "Bernd|4"}));
        return;
    }

    m_Geraet.Emulator->Abstecken();
    ASSERT_TRUE(WarteBis([this] { return Fenster.isNull(); }, 60000)) << int(RaceState());
    EXPECT_EQ(Hauptfenster.Geschlossen, 1);
    const QString meldung = MeldungsTexte();
    EXPECT_TRUE(meldung.contains(QStringLiteral("LogSystem.txt"))) << meldung.toStdString();
    EXPECT_TRUE(meldung.contains(QStringLiteral("Carrera CU 30352"))) << meldung.toStdString();
    EXPECT_EQ(StatistikZeilen("Select Fahrer, Runden from StRennResults where RennArt >= 0 "
                              "order by Fahrer"),
              QStringList({"Anna|3", "Bernd|2"}));
    EXPECT_EQ(RundenZeilen(), Erwartet());

    // The unit back on its port: the next race starts on a full tank and counts its laps.
    ASSERT_TRUE(m_Geraet.Emulator->Anstecken(false)) << m_Geraet.Emulator->Fehler().toStdString();
    CU_SchreibeCuComPort(m_Geraet.Emulator->Pfad());
    LoescheAufgezeichneteMeldungen();
    for (auto& t : m_Timer)
        t.clear();
    for (auto& s : m_Stand)
        s.clear();
    ASSERT_NO_FATAL_FAILURE(OeffneUndStarteRennen());
    ASSERT_NO_FATAL_FAILURE(Pass(1));
    ASSERT_NO_FATAL_FAILURE(Pass(2));
    ASSERT_NO_FATAL_FAILURE(Pass(1));
    ASSERT_TRUE(Runden(1, 0)) << TankenSlot(1).Runde << " " << TankenSlot(2).Runde << " "
                              << MeldungsTexte().toStdString();
    EXPECT_EQ(TankenSlot(1).TankStopps, 0);
    QStringList runden;
    EXPECT_TRUE(WarteBis([&] { return (runden = RundenZeilen()) == Erwartet(); }))
        << runden.join(' ').toStdString() << " / " << Erwartet().join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Faelle, EndToEndTanken,
                         ::testing::Values(tTankenFall{"Gesund", tTankenFehler::Keiner},
                                           tTankenFall{"Weg", tTankenFehler::Weg}),
                         [](const ::testing::TestParamInfo<tTankenFall>& info) {
                             return std::string(info.param.Name);
                         });
