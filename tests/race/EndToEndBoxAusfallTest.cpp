// A race through the race window whose box is unplugged: back within a second (on another
// device path) the race goes on, the race director reads which box was away and that it is
// back, and every lap is stored; away for good, the read cycle gives up after its 30 failing
// passes, the race ends with its standings stored, and the message names the log file.
#include "RennScreenTest.h"

#include "statistics/StatistikZeilen.h"
#include "statistics/UStatistikModul.h"

#include <QSqlQuery>

namespace {

qint32 Runden(int slot)
{
    std::lock_guard lock(*RealTimeCriticalSection);
    return TimerData->Slot[slot].Runde;
}

class EndToEndBoxAusfall : public RennScreenTest
{
protected:
    void SetUp() override
    {
        RennScreenTest::SetUp();
        ErzeugeStatistikHelper();
        StatistikHelper->Frage = [](const QString&) { return true; };
        Bahn();
        Emu->NeueBox(dtSensorModul);
        TestRennen(3);
    }
    void TearDown() override
    {
        if (Fenster) {
            Fenster->close();
            WarteBis([this] { return Fenster.isNull(); });
        }
        FreigebeStatistikHelper();
        RennScreenTest::TearDown();
    }

    // Passes of lane 1 or 2 (input 1 or 2) at box times in ms (multiples of 8 ms are whole ticks);
    // the box's clock follows.
    void Passe(std::initializer_list<std::pair<uint32_t, uint8_t>> passe)
    {
        uint32_t ende = 0;
        for (const auto& [ms, spur] : passe) {
            Emu->Ereignis(0, Ticks(ms), spur);
            Emu->Ereignis(0, Ticks(ms + 100), 0x00);
            ende = ms + 200;
        }
        Emu->SetzeZeit(0, Ticks(ende));
    }
};

} // namespace

TEST_F(EndToEndBoxAusfall, UnpluggedForASecondTheRaceGoesOnWithEveryLap)
{
    ASSERT_NO_FATAL_FAILURE(OeffneUndStarteRennen());
    Passe({{1000, 0x01}, {1200, 0x02}, {4000, 0x01}, {5000, 0x02}});
    ASSERT_TRUE(WarteBis([] { return Runden(1) == 1 && Runden(2) == 1; }));

    // About a second away (10 failing passes of the read cycle's 100 ms pause); the box keeps
    // timing meanwhile and comes back on another port.
    Emu->Abstecken(0);
    EXPECT_TRUE(StatusZeigte(QStringLiteral("USB-Box SensorModul0 ist nicht mehr erreichbar")));
    Passe({{7504, 0x01}});
    ASSERT_TRUE(WarteBis([] { return UsbFehlerInFolge() >= 10; }));
    Emu->Anstecken(0, true);
    EXPECT_TRUE(StatusZeigte(QStringLiteral("USB-Box SensorModul0 antwortet wieder")));
    EXPECT_EQ(RaceState(), rsLaeuft);

    Passe({{9000, 0x02}, {11000, 0x01}, {13000, 0x02}});
    ASSERT_TRUE(WarteBis([] { return SingleAusgabe->RennModusText == "Rennen beendet"; }))
        << int(RaceState()) << " " << MeldungsTexte().toStdString();
    EXPECT_TRUE(MeldungsTexte().isEmpty()) << MeldungsTexte().toStdString();

    // Every lap, the one across the outage too; the rows are written at the window's refresh.
    const QStringList erwartet = {"Anna|1|3000",  "Anna|2|3504",  "Anna|3|3496",
                                  "Bernd|1|3800", "Bernd|2|4000", "Bernd|3|4000"};
    QStringList runden;
    EXPECT_TRUE(WarteBis([&] {
        runden = StatistikZeilen("Select Fahrer, Runden, Rundenzeit from EinzelRunden where DEF_ID "
                                 "= (Select max(ID) from EinzelRundenDef where RennMode = 'r') "
                                 "order by Fahrer, Runden");
        return runden == erwartet;
    })) << runden.join(' ').toStdString();
    EXPECT_EQ(StatistikZeilen("Select Fahrer, Runden from StRennResults where RennArt >= 0 "
                              "order by Fahrer"),
              QStringList({"Anna|3", "Bernd|3"}));
}

TEST_F(EndToEndBoxAusfall, UnpluggedForGoodTheRaceEndsWithItsStandingsStored)
{
    ASSERT_NO_FATAL_FAILURE(OeffneUndStarteRennen());
    Passe({{1000, 0x01}, {1200, 0x02}, {4000, 0x01}, {5000, 0x02}, {7000, 0x01}});
    ASSERT_TRUE(WarteBis([] { return Runden(1) == 2 && Runden(2) == 1; }));

    Emu->Abstecken(0);
    ASSERT_TRUE(WarteBis([this] { return Fenster.isNull(); }, 60000)) << int(RaceState());
    EXPECT_EQ(Hauptfenster.Geschlossen, 1);
    EXPECT_TRUE(MeldungsTexte().contains(QStringLiteral("Bitte Logfiles prüfen (LogSystem.txt)")))
        << MeldungsTexte().toStdString();
    EXPECT_EQ(StatistikZeilen("Select Fahrer, Runden from StRennResults where RennArt >= 0 "
                              "order by Fahrer"),
              QStringList({"Anna|2", "Bernd|1"}));
    EXPECT_TRUE(LogZeilen().join('\n').contains(
        "USB-Error: Mehr als 30 USB-Errors aufgetreten -> RBS wird geschlossen"));
}
