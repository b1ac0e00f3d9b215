// Races over the Control Unit's Bluetooth LE link: the unit's start lights run the start, its
// fuel and pit lane reach the slots, every lap is stored to the unit's millisecond; and a link
// that loses, doubles, cuts or garbles a notification, or a unit that answers slowly, costs at
// most the pass whose answer never arrived whole, never a wrong lap.
#include "EndToEndBleGeraet.h"

#include <QKeyEvent>

#include <atomic>
#include <functional>

namespace {

class EndToEndBle : public EndToEndBleRennen
{
};

} // namespace

TEST_F(EndToEndBle, ARaceStartedByTheUnitsLightsStoresEveryLapWithTheUnitsTimes)
{
    Geraet.TrageEin(*Bahnliste, true);
    GlobalData->Session.OptionenRennen.cbTankSimulationEin = true;
    Rennbildschirm(QStringLiteral("Test/Zwei Fahrer"));
    GlobalData->Session.sessionScreenAuswahlR.ScreenName[0] = QStringLiteral("Test\\Zwei Fahrer");
    GlobalData->Session.RennRunden = 3;
    GlobalData->Session.RennEnde = 0;

    Fenster = new TFormRennScreen(nullptr, &Dienste);
    ASSERT_TRUE(Fenster->InitRennScreen(false)) << MeldungsTexte().toStdString();
    Fenster->show();
    ASSERT_TRUE(CarreraCu->ThreadLaeuft());
    EXPECT_EQ(ControlUnit->Modus(), tCuModus::Btle);
    EXPECT_EQ(ControlUnit->Version(), 5337);
    ASSERT_TRUE(WarteBis([this] { return Unit().Rennstarts() == 2; }));

    // "A": the sequence presses the unit's start key twice and follows its lights to green.
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(Fenster.data(), &a);
    ASSERT_TRUE(WarteBis([this] { return RaceState() == rsLaeuft; }, 20000))
        << int(RaceState()) << " " << MeldungsTexte().toStdString();
    EXPECT_EQ(Unit().Starttasten(), 2);
    ASSERT_TRUE(WarteBis([this] { return Unit().Startampel() == 0; }));

    // Fuel and the pit lane of the unit's status answers.
    Unit().SetzeTank(1, 9);
    EXPECT_TRUE(WarteBis([] { return Slot(1).TankProzent == 60; })) << Slot(1).TankProzent;
    Unit().SetzeBoxengasse(2, true);
    EXPECT_TRUE(WarteBis([] { return Slot(2).ImBoxenbereich == 1; })) << "pit lane entry";
    Unit().SetzeBoxengasse(2, false);
    EXPECT_TRUE(WarteBis([] { return Slot(2).ImBoxenbereich == 0; })) << "pit lane exit";

    ASSERT_NO_FATAL_FAILURE(StartUndErsteRunde());
    for (int runde = 2; runde <= 3; ++runde) {
        ASSERT_TRUE(WarteUnitUhr(1, 1400 + 100 * runde));
        Pass(1);
        ASSERT_TRUE(WarteUnitUhr(2, 1500));
        Pass(2);
    }
    ASSERT_TRUE(RennenBeendet()) << int(RaceState()) << " " << MeldungsTexte().toStdString();
    EXPECT_TRUE(MeldungsTexte().isEmpty()) << MeldungsTexte().toStdString();
    PruefeRunden();
    EXPECT_EQ(StatistikZeilen("Select Fahrer, Runden from StRennResults where RennArt >= 0 "
                              "order by Fahrer"),
              QStringList({"Anna|3", "Bernd|3"}));

    // Closing the window ends the link.
    const int trennungen = Ble().Trennungen();
    Fenster->close();
    ASSERT_TRUE(WarteBis([this] { return Fenster.isNull(); }));
    EXPECT_FALSE(CarreraCu->ThreadLaeuft());
    EXPECT_GT(Ble().Trennungen(), trennungen);
    EXPECT_EQ(Hauptfenster.Geschlossen, 1);
}

TEST_F(EndToEndBle, AnAnswerLaterThanItsDeadlineLosesNoPassQueuedBehindIt)
{
    Geraet.TrageEin(*Bahnliste, false);
    TestRennen(3);
    ASSERT_NO_FATAL_FAILURE(OeffneUndStarteRennen());
    ASSERT_NO_FATAL_FAILURE(StartUndErsteRunde());

    // Both cars pass at once; the answer that carries the first pass comes after the poll gave
    // up on it, and the one with the second pass comes behind it.
    ASSERT_TRUE(WarteUnitUhr(1, 1500));
    ASSERT_TRUE(WarteUnitUhr(2, 1500));
    ASSERT_TRUE(WarteLeereAbfrage());
    tFakeBleEinstellungen e = Ble().Einstellungen();
    e.StauMs = 2 * ControlUnit->Btle().Fristen.AntwortMs;
    Ble().Setze(e);
    Pass(1);
    Pass(2);
    // Read late, they wait for a pass read as it happens to place them.
    ASSERT_TRUE(WarteBis([this] { return Ble().Einstellungen().StauMs == 0; }));
    ASSERT_TRUE(WarteLeereAbfrage());
    ASSERT_NO_FATAL_FAILURE(FahreDreiRunden());
    ASSERT_TRUE(RennenBeendet()) << Runden(1) << " " << Runden(2);
    PruefeRunden();
}

namespace {

struct tBleStoerFall
{
    const char* Name;
    // What the link makes of the first notification that carries a pass after it is armed.
    std::function<std::vector<QByteArray>(const QByteArray&)> Stoerung;
    bool PassZaehlt;        // the pass arrives whole (at least once)
    int VerzoegerungMs = 0; // every report of the kit comes this much later
};

class EndToEndBleStoerung : public EndToEndBleRennen,
                            public ::testing::WithParamInterface<tBleStoerFall>
{
};

} // namespace

TEST_P(EndToEndBleStoerung, AFaultyNotificationCostsAtMostItsPassAndNoLapIsWrong)
{
    const tBleStoerFall& fall = GetParam();
    tFakeBleEinstellungen e = Ble().Einstellungen();
    e.VerzoegerungMs = fall.VerzoegerungMs;
    Ble().Setze(e);
    std::atomic<bool> scharf{false};
    std::atomic<bool> getroffen{false};
    if (fall.Stoerung)
        Ble().SetzeLeitung([&scharf, &getroffen, stoerung = fall.Stoerung](const QByteArray& n) {
            if (n.size() != CU_EREIGNIS_LAENGE || !scharf.exchange(false))
                return std::vector<QByteArray>{n};
            getroffen = true;
            return stoerung(n);
        });
    Geraet.TrageEin(*Bahnliste, false);
    TestRennen(3);
    ASSERT_NO_FATAL_FAILURE(OeffneUndStarteRennen());

    ASSERT_NO_FATAL_FAILURE(StartUndErsteRunde());

    // Car 1's second pass goes through the fault.
    ASSERT_TRUE(WarteUnitUhr(1, 1500));
    ASSERT_TRUE(WarteLeereAbfrage());
    scharf = fall.Stoerung != nullptr;
    Pass(1, fall.PassZaehlt);
    ASSERT_TRUE(WarteBis([this] { return Unit().Wartend() == 0; }));
    if (fall.Stoerung) {
        ASSERT_TRUE(WarteBis([&] { return getroffen.load(); }));
    }
    // Then both drive until each has three laps counted.
    ASSERT_NO_FATAL_FAILURE(FahreDreiRunden());
    ASSERT_TRUE(RennenBeendet()) << Runden(1) << " " << Runden(2) << "\n"
                                 << LogZeilen().join('\n').toStdString();
    EXPECT_EQ(RaceState(), rsBeendet);
    PruefeRunden();
    EXPECT_EQ(StatistikZeilen("Select Fahrer, Runden from StRennResults where RennArt >= 0 "
                              "order by Fahrer"),
              QStringList({"Anna|3", "Bernd|3"}));
}

INSTANTIATE_TEST_SUITE_P(
    Leitung, EndToEndBleStoerung,
    ::testing::Values(
        tBleStoerFall{"Verloren", [](const QByteArray&) { return std::vector<QByteArray>{}; },
                      false},
        tBleStoerFall{"Doppelt",
                      [](const QByteArray& n) {
                          return std::vector<QByteArray>{n, n};
                      },
                      true},
        tBleStoerFall{"Abgeschnitten",
                      [](const QByteArray& n) { return std::vector<QByteArray>{n.chopped(1)}; },
                      false},
        tBleStoerFall{"Verstuemmelt",
                      [](const QByteArray& n) {
                          QByteArray m = n;
                          m[5] = 'x';
                          return std::vector<QByteArray>{m};
                      },
                      false},
        // Every answer late, yet within the exchange's deadline.
        tBleStoerFall{"Langsam", {}, true, 600}),
    [](const ::testing::TestParamInfo<tBleStoerFall>& info) { return info.param.Name; });
