// A race with fuel through the race window and the real device threads. On a Control Unit track
// the unit keeps the cars' fuel and reports it with its pit lane; on the box's analogue track
// the program simulates the fuel (10 % a lap) and lane 1's pit sensors (entry on input 3, exit on
// input 4) let its car refuel. Anna's fuel falls lap by lap, she stops in the pit lane and is
// refuelled to full; every lap row carries the car's level, the lap of a stop the program refuels
// its pit time, and the single-lap page shows them. Healthy, the race runs to its end; with the
// device gone for good after the stop, the race ends with its standings and its lap rows (levels
// included) stored once, the message names the device and "LogSystem.txt", and with the device
// back the next race starts on a full tank. With the device unplugged for about a second after the
// stop (a car passes meanwhile, the device keeps the pass) and plugged back on another path, the
// race goes on to its end with every lap and level, the one across the outage too.
#include "EndToEndDigitalGeraet.h"
#include "EndToEndStatistik.h"
#include "RennScreenTest.h"

#include "devices/cu/UCuVerbindungsWache.h"
#include "statistics/StatistikZeilen.h"
#include "statistics/UStatistikModul.h"

#include <QRegularExpression>

#include <algorithm>
#include <mutex>
#include <ostream>
#include <vector>

namespace {

enum class tTankenFehler { Keiner, Kurz, Weg };

struct tTankenFall
{
    const char* Name;
    tE2EGeraet Geraet;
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

// The lap rows of the last race's session: driver, lap, lap time, fuel level.
QStringList TankenRundenZeilen()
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

QStringList TankenResultate()
{
    return StatistikZeilen(
        "Select Fahrer, Runden from StRennResults where RennArt >= 0 order by Fahrer");
}

class EndToEndTanken : public GeraeteRennenTest, public ::testing::WithParamInterface<tTankenFall>
{
protected:
    void SetUp() override
    {
        GeraeteRennenTest::SetUp();
        if (Box()) {
            Emu->NeueBox(dtSensorModul);
            Bahn();
            TDevice& box = *Bahnliste->GetDevice(0);
            box.Eingang[3].TankenEinfahrt = 1;
            box.Eingang[3].Slot = 1;
            box.Eingang[3].OptionTankenEinfahrt = 2; // refuelling only
            box.Eingang[4].TankenAusfahrt = 1;
            box.Eingang[4].Slot = 1;
            box.Eingang[4].OptionTankenAusfahrt = 2;
            tOptionenRennen& o = GlobalData->Session.OptionenRennen;
            o.cbTankSimulationEin = true;
            o.TankSimuVerbrauch.edTankZeitMax = 1000;
            o.TankSimuVerbrauch.edTankZeitMax2 = 1000;
            o.TankSimuVerbrauch.edTankWartezeitVorTanken = 0;
            for (int s = 1; s <= 2; ++s) {
                tTankSimuVerbrauch& v = FahrzeugData[s].TankSimuVerbrauch;
                v.eVerbrauchSchnell = v.eVerbrauchLangsam = 10.0;
                v.eRzSchnell = 1000.0;
                v.eRzLangsam = 20000.0;
            }
        } else {
            ASSERT_NO_FATAL_FAILURE(m_Geraet.Starte(tE2EGeraet::ControlUnit));
            DigitaleBahn();
            m_Geraet.TrageEin(*Bahnliste);
            if (GetParam().Fehler == tTankenFehler::Kurz) {
                // Plugged back on another path, the program finds it among the machine's ports.
                ASSERT_NO_FATAL_FAILURE(m_Geraet.EigenerPort(Ordner.DatenPfad(), *Bahnliste));
                Bahnliste->GetDevice(0)->ReconnectCOMPort = true;
            }
            // As the track loads: the unit keeps the fuel and reports its pit lane.
            tCu30352& cu = GlobalData->Cu30352;
            cu.CCU_TankInhalt = true;
            cu.CCU_BoxengassePit = true;
        }
        TimerData->TankReserve = 20;
        TestRennen(4);
        CU_AusfallMs = 3000;
    }
    void BeendeGeraet() override { m_Geraet.Beende(); }

    static bool Box() { return GetParam().Geraet == tE2EGeraet::Box; }
    TCuEinheit& Unit() { return m_Geraet.Emulator->Einheit(); }

    // The race starts on a full tank; the box's clock runs on from now.
    void Start()
    {
        for (int k = 1; k <= 2; ++k) {
            m_Zeiten[k].clear();
            m_Stand[k].clear();
            m_Tank[k] = 100000;
        }
        ASSERT_NO_FATAL_FAILURE(OeffneUndStarteRennen());
        if (Box()) {
            m_Basis = (Emu->Zeit(0) / 375u + 1u) * 375u;
            m_Letzte = 0;
            Emu->SetzeTakt(0, Ticks(2));
        }
    }

    // The box's input `eingang` sees a car: 200 ms ahead of its running clock, after the last
    // event planned, at least `ab` ms after the start, and on a whole box tick (8 ms). Returns
    // the ms after the start.
    uint32_t Sensor(int eingang, uint32_t ab = 0)
    {
        const uint32_t uhr = (Emu->Zeit(0) - m_Basis) * 1000u / 46875u + 200u;
        const uint32_t ms = (std::max({uhr, m_Letzte + 200u, ab}) + 7u) / 8u * 8u;
        Emu->Ereignis(0, m_Basis + Ticks(ms), uint8_t(1u << (eingang - 1)));
        Emu->Ereignis(0, m_Basis + Ticks(ms + 100), 0x00);
        m_Letzte = ms;
        return ms;
    }

    // Car `k` (lane `k` of the box) passes the line, 1.5 s after its last pass at the earliest;
    // its time and level are kept for the expected lap rows: the unit's level reported last, or
    // the program's 10 % a lap.
    void Pass(int k)
    {
        const bool runde = !m_Zeiten[k].empty();
        const uint32_t ab = runde ? m_Zeiten[k].back() + 1504 : 0;
        if (Box()) {
            if (runde)
                m_Tank[k] -= 10000;
            m_Stand[k].push_back(m_Tank[k]);
            m_Zeiten[k].push_back(Sensor(k, ab));
            return;
        }
        if (runde) {
            ASSERT_TRUE(WarteBis([&] { return Unit().Uhr() >= ab; }));
        }
        m_Stand[k].push_back(TankenSlot(k).TankStand1000);
        m_Zeiten[k].push_back(Unit().Ereignis(k, 1));
    }

    // Car 1's fuel falls: on the unit it reports `nibble` (0..15) now; the box's track takes
    // the fuel lap by lap.
    void UnitTank(int nibble)
    {
        if (Box())
            return;
        Unit().SetzeTank(1, nibble);
        const int prozent = nibble * 100 / 15;
        ASSERT_TRUE(WarteBis([&] { return TankenSlot(1).TankProzent == prozent; }))
            << TankenSlot(1).TankProzent << " for " << prozent;
    }

    // Car 1 into the pit lane, refuelled to full, and out.
    void Boxenstopp()
    {
        if (Box()) {
            Sensor(3);
            ASSERT_TRUE(WarteBis([] { return TankenSlot(1).TankProzent == 100; }))
                << TankenSlot(1).TankProzent;
            Sensor(4);
            m_Tank[1] = 100000;
            return;
        }
        Unit().SetzeBoxengasse(1, true);
        ASSERT_TRUE(WarteBis([] { return TankenSlot(1).ImBoxenbereich == 1; })) << "pit entry";
        ASSERT_NO_FATAL_FAILURE(UnitTank(8));
        EXPECT_TRUE(WarteBis([] { return TankenSlot(1).EsWirdGetankt == 1; }));
        ASSERT_NO_FATAL_FAILURE(UnitTank(15));
        Unit().SetzeBoxengasse(1, false);
        ASSERT_TRUE(WarteBis([] { return TankenSlot(1).ImBoxenbereich == 0; })) << "pit exit";
    }

    void Abstecken()
    {
        if (Box())
            Emu->Abstecken(0);
        else
            m_Geraet.Emulator->Abstecken();
    }
    void Anstecken()
    {
        if (Box()) {
            Emu->Anstecken(0, true);
            return;
        }
        ASSERT_TRUE(m_Geraet.Emulator->Anstecken(false))
            << m_Geraet.Emulator->Fehler().toStdString();
        CU_SchreibeCuComPort(m_Geraet.Emulator->Pfad());
    }

    static bool Runden(int r1, int r2)
    {
        return WarteBis([&] { return TankenSlot(1).Runde == r1 && TankenSlot(2).Runde == r2; });
    }

    QStringList Erwartet() const
    {
        QStringList r;
        const QString namen[] = {QString(), QStringLiteral("Anna"), QStringLiteral("Bernd")};
        for (int k = 1; k <= 2; ++k)
            for (std::size_t i = 1; i < m_Zeiten[k].size(); ++i)
                r << QStringLiteral("%1|%2|%3|%4")
                         .arg(namen[k])
                         .arg(i)
                         .arg(m_Zeiten[k][i] - m_Zeiten[k][i - 1])
                         .arg(m_Stand[k][i]);
        return r;
    }

    TDigitalesGeraet m_Geraet;
    std::vector<uint32_t> m_Zeiten[3];
    std::vector<int> m_Stand[3];
    int m_Tank[3] = {};
    uint32_t m_Basis = 0;
    uint32_t m_Letzte = 0;
};

// Anna's third lap is the one of her stop: the program, which refuels her on the box's track,
// keeps its pit time with it (`programmTankt`); the unit refuels its cars itself and its pit lane
// leaves no time. The single-lap page shows every lap row (`runden`, "driver|lap|time|level")
// with its level in percent and the pit time where there is one.
void PruefeBoxenzeitUndSeite(const QStringList& runden, bool programmTankt)
{
    const QStringList stopp = programmTankt ? QStringList{QStringLiteral("Anna|3")} : QStringList();
    EXPECT_EQ(RennRundenMitBoxenzeit(), stopp);
    QStringList erwartet;
    for (const QString& z : runden) {
        const QStringList w = z.split(QLatin1Char('|'));
        const QString runde = w[0] + QLatin1Char('|') + w[1];
        erwartet << runde + QLatin1Char('|') +
                        QString::number(w[3].toInt() / 1000.0, 'f', 1).replace(u'.', u',') +
                        (stopp.contains(runde) ? QStringLiteral("|Stopp") : QStringLiteral("|"));
    }
    erwartet.sort();
    QStringList gezeigt;
    for (const QString& z : RennRundenSeite({QStringLiteral("Fahrer"), QStringLiteral("Runde"),
                                             QStringLiteral("TankStand"),
                                             QStringLiteral("Zeit in Boxengasse (sec)")})) {
        const QString box = z.section(QLatin1Char('|'), 3);
        gezeigt << z.section(QLatin1Char('|'), 0, 2) +
                       (box.isEmpty() ? QStringLiteral("|") : QStringLiteral("|Stopp"));
    }
    EXPECT_EQ(ZeilenText(gezeigt), ZeilenText(erwartet));
}

} // namespace

TEST_P(EndToEndTanken, FuelFallsThePitStopRefuelsAndEveryLapKeepsItsLevel)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Pass(1));
    ASSERT_NO_FATAL_FAILURE(Pass(2));
    // Anna's fuel falls over two laps, into the reserve on the unit.
    ASSERT_NO_FATAL_FAILURE(UnitTank(9));
    ASSERT_NO_FATAL_FAILURE(Pass(1));
    ASSERT_NO_FATAL_FAILURE(Pass(2));
    ASSERT_NO_FATAL_FAILURE(UnitTank(3));
    ASSERT_NO_FATAL_FAILURE(Pass(1));
    ASSERT_TRUE(Runden(2, 1)) << TankenSlot(1).Runde << " " << TankenSlot(2).Runde;
    EXPECT_EQ(TankenSlot(1).TankStopps, 0);
    EXPECT_LT(TankenSlot(1).TankStand1000, 100000);

    ASSERT_NO_FATAL_FAILURE(Boxenstopp());
    EXPECT_EQ(TankenSlot(1).TankStopps, 1);
    EXPECT_EQ(TankenSlot(2).TankStopps, 0);
    ASSERT_NO_FATAL_FAILURE(Pass(1));
    ASSERT_NO_FATAL_FAILURE(Pass(2));
    ASSERT_TRUE(Runden(3, 2)) << TankenSlot(1).Runde << " " << TankenSlot(2).Runde;
    EXPECT_EQ(TankenSlot(1).EsWirdGetankt, 0);
    EXPECT_EQ(RaceState(), rsLaeuft);

    if (GetParam().Fehler != tTankenFehler::Weg) {
        if (GetParam().Fehler == tTankenFehler::Kurz) {
            if (Box()) {
                // Anna finishes meanwhile, the box keeps her pass.
                Abstecken();
                ASSERT_NO_FATAL_FAILURE(Pass(1));
                ASSERT_TRUE(WarteBis([&] { return UsbFehlerInFolge() >= 10; }));
                ASSERT_NO_FATAL_FAILURE(Anstecken());
                EXPECT_TRUE(StatusZeigte(QStringLiteral("wieder")))
                    << GezeigteStatusTexte().join(" | ").toStdString();
                ASSERT_NO_FATAL_FAILURE(Pass(2));
                ASSERT_NO_FATAL_FAILURE(Pass(2));
            } else {
                // Bernd passes meanwhile and the unit keeps the pass.
                m_Geraet.Abstecken();
                QElapsedTimer weg;
                weg.start();
                ASSERT_NO_FATAL_FAILURE(Pass(2));
                ASSERT_TRUE(WarteBis([&weg] { return weg.elapsed() >= 1000; }));
                ASSERT_NO_FATAL_FAILURE(m_Geraet.Anstecken(false, *Bahnliste));
                EXPECT_TRUE(StatusZeigte(QStringLiteral("wieder")))
                    << GezeigteStatusTexte().join(" | ").toStdString();
                ASSERT_TRUE(Runden(3, 3)) << TankenSlot(1).Runde << " " << TankenSlot(2).Runde;
                EXPECT_EQ(TankenSlot(1).TankStopps, 1);
                EXPECT_EQ(RaceState(), rsLaeuft);
                ASSERT_NO_FATAL_FAILURE(Pass(1));
                ASSERT_NO_FATAL_FAILURE(Pass(2));
            }
        } else {
            ASSERT_NO_FATAL_FAILURE(Pass(1));
            ASSERT_NO_FATAL_FAILURE(Pass(2));
            ASSERT_NO_FATAL_FAILURE(Pass(2));
        }
        ASSERT_TRUE(WarteBis([] { return SingleAusgabe->RennModusText == "Rennen beendet"; }))
            << int(RaceState()) << " " << MeldungsTexte().toStdString();
        EXPECT_TRUE(MeldungsTexte().isEmpty()) << MeldungsTexte().toStdString();
        QStringList runden;
        EXPECT_TRUE(WarteBis([&] { return (runden = TankenRundenZeilen()) == Erwartet(); }))
            << runden.join(' ').toStdString() << " / " << Erwartet().join(' ').toStdString();
        EXPECT_EQ(TankenResultate(), QStringList({"Anna|4", "Bernd|4"}));
        ASSERT_NO_FATAL_FAILURE(PruefeBoxenzeitUndSeite(Erwartet(), Box()));
        return;
    }

    Abstecken();
    ASSERT_TRUE(WarteBis([this] { return Fenster.isNull(); }, 60000)) << int(RaceState());
    EXPECT_EQ(Hauptfenster.Geschlossen, 1);
    const QString meldung = MeldungsTexte();
    EXPECT_TRUE(meldung.contains(QStringLiteral("LogSystem.txt"))) << meldung.toStdString();
    EXPECT_TRUE(meldung.contains(GeraeteNameInMeldung(GetParam().Geraet))) << meldung.toStdString();
    EXPECT_EQ(TankenResultate(), QStringList({"Anna|3", "Bernd|2"}));
    EXPECT_EQ(TankenRundenZeilen(), Erwartet());
    ASSERT_NO_FATAL_FAILURE(PruefeBoxenzeitUndSeite(Erwartet(), Box()));

    // The device back: the next race starts on a full tank and counts its laps.
    ASSERT_NO_FATAL_FAILURE(Anstecken());
    LoescheAufgezeichneteMeldungen();
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Pass(1));
    ASSERT_NO_FATAL_FAILURE(Pass(2));
    ASSERT_NO_FATAL_FAILURE(Pass(1));
    ASSERT_TRUE(Runden(1, 0)) << TankenSlot(1).Runde << " " << TankenSlot(2).Runde << " "
                              << MeldungsTexte().toStdString();
    EXPECT_EQ(TankenSlot(1).TankStopps, 0);
    QStringList runden;
    EXPECT_TRUE(WarteBis([&] { return (runden = TankenRundenZeilen()) == Erwartet(); }))
        << runden.join(' ').toStdString() << " / " << Erwartet().join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, EndToEndTanken,
    ::testing::Values(tTankenFall{"BoxGesund", tE2EGeraet::Box, tTankenFehler::Keiner},
                      tTankenFall{"BoxKurz", tE2EGeraet::Box, tTankenFehler::Kurz},
                      tTankenFall{"BoxWeg", tE2EGeraet::Box, tTankenFehler::Weg},
                      tTankenFall{"ControlUnitGesund", tE2EGeraet::ControlUnit,
                                  tTankenFehler::Keiner},
                      tTankenFall{"ControlUnitKurz", tE2EGeraet::ControlUnit, tTankenFehler::Kurz},
                      tTankenFall{"ControlUnitWeg", tE2EGeraet::ControlUnit, tTankenFehler::Weg}),
    [](const ::testing::TestParamInfo<tTankenFall>& info) { return std::string(info.param.Name); });
