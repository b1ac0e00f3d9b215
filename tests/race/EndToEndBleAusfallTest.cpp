// A race over the Control Unit's Bluetooth LE link that the unit ends: back within seconds, the
// race goes on, the race director reads that the link is back, and the passes the unit kept
// meanwhile count with its own times (a unit switched off and on meanwhile kept none, and its
// clock starts again); away for good, the race ends with its standings stored and a message
// that names the device and the log file.
#include "EndToEndBleGeraet.h"

namespace {

struct tBleAusfallFall
{
    const char* Name;
    int WegMs;          // at least this long out of reach
    bool PassImAusfall; // car 1 passes while the link is away
    bool Neustart;      // the unit is switched off and on while away
};

class EndToEndBleWeg : public EndToEndBleRennen
{
protected:
    void SetUp() override
    {
        EndToEndBleRennen::SetUp();
        Geraet.TrageEin(*Bahnliste, false);
        TestRennen(3);
    }
    // The race runs and both cars drove their first lap; the unit was switched on as the race
    // began, so that its timers do not grow with the time the window took to open.
    void ErsteRunde()
    {
        ASSERT_NO_FATAL_FAILURE(OeffneUndStarteRennen());
        Unit().SetzeUhr(0);
        ASSERT_NO_FATAL_FAILURE(StartUndErsteRunde());
    }
};

class EndToEndBleAusfall : public EndToEndBleWeg,
                           public ::testing::WithParamInterface<tBleAusfallFall>
{
};

} // namespace

TEST_P(EndToEndBleAusfall, TheUnitEndsTheLinkForSecondsAndTheRaceGoesOnWithEveryLap)
{
    const tBleAusfallFall& fall = GetParam();
    ASSERT_NO_FATAL_FAILURE(ErsteRunde());

    QElapsedTimer weg;
    weg.start();
    Ble().Weg();
    if (fall.PassImAusfall) {
        ASSERT_TRUE(WarteUnitUhr(1, 1500));
        // A unit switched off forgets it.
        Pass(1, !fall.Neustart);
        // Away until the pass's timer lies below the time since the unit's last pass read:
        // read late, it may as well be on a timer restarted meanwhile and is held until a pass
        // read as it happens tells.
        ASSERT_TRUE(
            WarteBis([this] { return Unit().Uhr() > m_Letzter[2] + m_Letzter[1] + 500; }, 60000));
    }
    ASSERT_TRUE(WarteBis([&] { return weg.elapsed() >= fall.WegMs; }, 60000));
    if (fall.Neustart)
        Unit().Neustart();
    Ble().Zurueck();

    // "Verbindung zur CU wieder aufgebaut", or "... antwortet wieder" where the link was away
    // long enough to be named.
    EXPECT_TRUE(StatusZeigte(QStringLiteral("wieder")))
        << GezeigteStatusTexte().join(" | ").toStdString() << "\n"
        << LogZeilen().join('\n').toStdString();
    // Car 2 drives on: read as it happens, its pass tells where a held one lies.
    ASSERT_TRUE(WarteLeereAbfrage());
    Pass(2);
    const int runde1 = fall.PassImAusfall && !fall.Neustart ? 2 : 1;
    ASSERT_TRUE(WarteBis([&] { return Runden(1) == runde1 && Runden(2) == 2; }))
        << Runden(1) << " " << Runden(2) << "\n"
        << LogZeilen().join('\n').toStdString();
    EXPECT_EQ(RaceState(), rsLaeuft);

    ASSERT_NO_FATAL_FAILURE(FahreDreiRunden());
    ASSERT_TRUE(RennenBeendet()) << int(RaceState()) << " " << MeldungsTexte().toStdString();
    EXPECT_TRUE(MeldungsTexte().isEmpty()) << MeldungsTexte().toStdString();
    if (fall.Neustart) {
        // The lap across the restart is timed on the PC's clock; every other one on the unit's.
        const QStringList erwartet = Erwartet();
        QStringList runden;
        ASSERT_TRUE(WarteBis([&] {
            runden = StatistikZeilen("Select Fahrer, Runden, Rundenzeit from EinzelRunden where "
                                     "DEF_ID = (Select max(ID) from EinzelRundenDef where "
                                     "RennMode = 'r') order by Fahrer, Runden");
            return runden.size() == erwartet.size();
        })) << runden.join(' ').toStdString();
        for (int i = 0; i < runden.size(); ++i) {
            if (runden[i] != erwartet[i]) {
                EXPECT_TRUE(runden[i].startsWith(erwartet[i].section('|', 0, 1)))
                    << runden[i].toStdString();
            }
        }
        EXPECT_GE(std::count_if(runden.begin(), runden.end(),
                                [&](const QString& r) { return erwartet.contains(r); }),
                  runden.size() - 2)
            << runden.join(' ').toStdString() << " / " << erwartet.join(' ').toStdString();
    } else {
        PruefeRunden();
    }
    EXPECT_EQ(StatistikZeilen("Select Fahrer, Runden from StRennResults where RennArt >= 0 "
                              "order by Fahrer"),
              QStringList({"Anna|3", "Bernd|3"}));
    EXPECT_GE(Ble().Verbindungen(), 2);
}

TEST_F(EndToEndBleWeg, TheUnitGoneForGoodEndsTheRaceWithItsStandingsStored)
{
    // The program waits 30 s for a unit to come back; the test a little less.
    CU_AusfallMs = 4000;
    ASSERT_NO_FATAL_FAILURE(ErsteRunde());
    ASSERT_TRUE(WarteUnitUhr(1, 1500));
    Pass(1);
    ASSERT_TRUE(WarteBis([] { return Runden(1) == 2 && Runden(2) == 1; }));

    QElapsedTimer weg;
    weg.start();
    Ble().Weg();
    ASSERT_TRUE(WarteBis([this] { return Fenster.isNull(); }, 60000)) << int(RaceState());
    EXPECT_GE(weg.elapsed(), 4000) << "given up only after its time";
    EXPECT_EQ(Hauptfenster.Geschlossen, 1);
    const QString meldung = MeldungsTexte();
    EXPECT_TRUE(meldung.contains(QStringLiteral("Bitte Logfiles prüfen (LogSystem.txt)")))
        << meldung.toStdString();
    EXPECT_TRUE(meldung.contains(QStringLiteral("Carrera CU 30352"))) << meldung.toStdString();
    EXPECT_EQ(StatistikZeilen("Select Fahrer, Runden from StRennResults where RennArt >= 0 "
                              "order by Fahrer"),
              QStringList({"Anna|2", "Bernd|1"}));
    const QString log = LogZeilen().join('\n');
    EXPECT_TRUE(log.contains(QStringLiteral("antwortet nicht"))) << log.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Ausfaelle, EndToEndBleAusfall,
    ::testing::Values(tBleAusfallFall{"HalbeSekunde", 500, false, false},
                      tBleAusfallFall{"Sekunden", 4000, true, false},
                      tBleAusfallFall{"AusUndEingeschaltet", 3000, true, true}),
    [](const ::testing::TestParamInfo<tBleAusfallFall>& info) { return info.param.Name; });
