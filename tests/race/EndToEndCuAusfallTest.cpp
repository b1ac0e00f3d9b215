// A race through the race window whose Control Unit or lap counter is unplugged: back after some
// seconds on another device path, the race goes on, the race director reads that the line was
// away and is back, and every lap is stored with the unit's own times (the pass made while the
// cable was out too); away for good, the thread gives the unit up, the race ends with its
// standings stored, and the message names the device and the log file.
#include "EndToEndDigitalGeraet.h"
#include "RennScreenTest.h"

#include "devices/cu/UCuVerbindungsWache.h"
#include "statistics/StatistikZeilen.h"
#include "statistics/UStatistikModul.h"

#include <mutex>

namespace {

qint32 CuAusfallRunden(int slot)
{
    std::lock_guard lock(*RealTimeCriticalSection);
    return TimerData->Slot[slot].Runde;
}

struct tCuAusfallFall
{
    const char* Name;
    tE2EGeraet Geraet;
    QString Unterbrochen; // the status text of a poll that failed
};

class EndToEndCuAusfall : public GeraeteRennenTest,
                          public ::testing::WithParamInterface<tCuAusfallFall>
{
protected:
    void SetUp() override
    {
        GeraeteRennenTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(m_Geraet.Starte(GetParam().Geraet));
        m_Geraet.PortListeAmEmulator();
        DigitaleBahn();
        m_Geraet.TrageEin(*Bahnliste);
        for (int i = 0; i < Bahnliste->Count(); ++i)
            Bahnliste->GetDevice(i)->ReconnectCOMPort = true;
        TestRennen(3);
    }
    void BeendeGeraet() override { m_Geraet.Beende(); }

    TCuEinheit& Unit() { return m_Geraet.Emulator->Einheit(); }

    // A car passes now, on the unit's clock; its timer is kept for the expected laps.
    void Pass(int kode) { m_Timer[kode].push_back(Unit().Ereignis(kode, 1)); }
    // The unit's clock reaches `ms` after the car's last pass (a lap takes longer than the
    // track's SecurityTime).
    bool WarteUnitUhr(int kode, uint32_t ms)
    {
        const uint32_t ziel = m_Timer[kode].back() + ms;
        return WarteBis([&] { return Unit().Uhr() >= ziel; });
    }

    // The race starts and both cars drive their first lap; `eingeschaltet` switches the unit on
    // just before (its clock restarts at 0), so that its timers do not grow with the time the
    // race window took to open.
    void ErsteRunde(bool eingeschaltet = false)
    {
        ASSERT_NO_FATAL_FAILURE(OeffneUndStarteRennen());
        if (eingeschaltet)
            Unit().SetzeUhr(0);
        Pass(1);
        Pass(2);
        ASSERT_TRUE(WarteUnitUhr(1, 1500));
        Pass(1);
        Pass(2);
        ASSERT_TRUE(WarteBis([] { return CuAusfallRunden(1) == 1 && CuAusfallRunden(2) == 1; }));
    }

    void Abstecken()
    {
        m_Geraet.Emulator->Abstecken();
        m_Abgesteckt.start();
    }
    void Anstecken() { ASSERT_NO_FATAL_FAILURE(m_Geraet.AnsteckenAnderswo()); }

    // The lap rows a driver should have: the differences of the car's timers.
    QStringList Erwartet() const { return RundenAusTimern(m_Timer); }

    QElapsedTimer m_Abgesteckt;
    std::vector<uint32_t> m_Timer[3];

private:
    TDigitalesGeraet m_Geraet;
};

} // namespace

TEST_P(EndToEndCuAusfall, UnpluggedForSecondsAndBackOnAnotherPathTheRaceGoesOnWithEveryLap)
{
    ASSERT_NO_FATAL_FAILURE(ErsteRunde(true));

    // Away for seconds; car 1 passes meanwhile and the unit keeps the pass.
    Abstecken();
    EXPECT_TRUE(StatusZeigte(GetParam().Unterbrochen));
    ASSERT_TRUE(WarteUnitUhr(1, 1500));
    Pass(1);
    // Away until the pass's timer lies below the time since the unit's last pass read: read
    // late, it may as well be on a timer restarted meanwhile, and is held until a pass read as
    // it happens tells. Without this, how long the reconnect takes decided which way it went.
    ASSERT_TRUE(WarteBis(
        [this] { return Unit().Uhr() > m_Timer[2].back() + m_Timer[1].back() + 500; }, 60000));
    ASSERT_NO_FATAL_FAILURE(Anstecken());
    // "Verbindung ... wieder aufgebaut", or "... antwortet wieder" where the line was away
    // long enough to be named.
    EXPECT_TRUE(StatusZeigte(QStringLiteral("wieder")))
        << GezeigteStatusTexte().join(" | ").toStdString() << "\n"
        << LogZeilen().join('\n').toStdString();
    // Car 2 drives on: once the queue is read and a poll found it empty, its pass is read as it
    // happens and tells where the held one lies.
    ASSERT_TRUE(WarteBis([this] { return Unit().Wartend() == 0; }));
    const int polls = Unit().Polls();
    ASSERT_TRUE(WarteBis([&] { return Unit().Polls() > polls; }));
    Pass(2);
    ASSERT_TRUE(WarteBis([] { return CuAusfallRunden(1) == 2 && CuAusfallRunden(2) == 2; }))
        << "the pass made while away: " << CuAusfallRunden(1) << " " << CuAusfallRunden(2) << "\n"
        << LogZeilen().join('\n').toStdString();
    EXPECT_EQ(RaceState(), rsLaeuft);

    ASSERT_TRUE(WarteUnitUhr(1, 1500));
    Pass(1);
    ASSERT_TRUE(WarteUnitUhr(2, 1500));
    Pass(2);
    ASSERT_TRUE(WarteBis([] { return SingleAusgabe->RennModusText == "Rennen beendet"; }))
        << int(RaceState()) << " " << MeldungsTexte().toStdString();
    EXPECT_TRUE(MeldungsTexte().isEmpty()) << MeldungsTexte().toStdString();

    // Every lap to the unit's millisecond, the one across the outage too.
    QStringList runden;
    EXPECT_TRUE(WarteBis([&] {
        runden = StatistikZeilen("Select Fahrer, Runden, Rundenzeit from EinzelRunden where DEF_ID "
                                 "= (Select max(ID) from EinzelRundenDef where RennMode = 'r') "
                                 "order by Fahrer, Runden");
        return runden == Erwartet();
    })) << runden.join(' ').toStdString()
        << " / " << Erwartet().join(' ').toStdString();
    EXPECT_EQ(StatistikZeilen("Select Fahrer, Runden from StRennResults where RennArt >= 0 "
                              "order by Fahrer"),
              QStringList({"Anna|3", "Bernd|3"}));
}

TEST_P(EndToEndCuAusfall, UnpluggedForGoodTheRaceEndsWithItsStandingsStored)
{
    // The program waits 30 s for a unit to come back; the test a little less.
    CU_AusfallMs = 4000;
    ASSERT_NO_FATAL_FAILURE(ErsteRunde());
    ASSERT_TRUE(WarteUnitUhr(1, 1500));
    Pass(1);
    ASSERT_TRUE(WarteBis([] { return CuAusfallRunden(1) == 2 && CuAusfallRunden(2) == 1; }));

    Abstecken();
    EXPECT_TRUE(StatusZeigte(GetParam().Unterbrochen));
    ASSERT_TRUE(WarteBis([this] { return Fenster.isNull(); }, 60000)) << int(RaceState());
    EXPECT_GE(m_Abgesteckt.elapsed(), 4000) << "given up only after its time";
    EXPECT_EQ(Hauptfenster.Geschlossen, 1);
    const QString meldung = MeldungsTexte();
    EXPECT_TRUE(meldung.contains(QStringLiteral("Bitte Logfiles prüfen (LogSystem.txt)")))
        << meldung.toStdString();
    EXPECT_TRUE(meldung.contains(GeraeteNameInMeldung(GetParam().Geraet))) << meldung.toStdString();
    EXPECT_EQ(StatistikZeilen("Select Fahrer, Runden from StRennResults where RennArt >= 0 "
                              "order by Fahrer"),
              QStringList({"Anna|2", "Bernd|1"}));
    const QString log = LogZeilen().join('\n');
    EXPECT_TRUE(log.contains(QStringLiteral("antwortet nicht"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("-> Rennbildschirm wird beendet")))
        << log.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Geraete, EndToEndCuAusfall,
    ::testing::Values(tCuAusfallFall{"ControlUnit", tE2EGeraet::ControlUnit,
                                     QStringLiteral("Kommunikation zur CU unterbrochen")},
                      tCuAusfallFall{"Rundenzaehler", tE2EGeraet::Rundenzaehler,
                                     QStringLiteral("Kommunikation gestört")}),
    [](const ::testing::TestParamInfo<tCuAusfallFall>& info) { return info.param.Name; });
