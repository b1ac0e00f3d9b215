// A whole single race without hardware: 'a' runs the start lights, the emulated box feeds the
// passes of both lanes through the read-cycle thread into the kernel until both have driven the
// race's laps; the window's sequence timer then ends the race once, shows the winner and offers
// the modes again, and the lap rows lie under the race's session row.
#include "RennScreenTest.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QSqlQuery>

namespace {

class EndToEndRennen : public RennScreenTest
{
};

} // namespace

TEST_F(EndToEndRennen, RaceByLapsStartedWithTheStartLightsEndsOnceWithTheWinner)
{
    Bahn();
    Emu->NeueBox(dtSensorModul);
    TestRennen(2);

    Fenster = new TFormRennScreen(nullptr, &Dienste);
    ASSERT_TRUE(Fenster->InitRennScreen(false)) << MeldungsTexte().toStdString();
    Fenster->show();

    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(Fenster.data(), &a);
    EXPECT_EQ(TimerData->RennStatus, rnRennen);
    ASSERT_TRUE(WarteBis([this] { return RaceState() == rsLaeuft; }))
        << int(RaceState()) << " " << MeldungsTexte().toStdString();
    EXPECT_FALSE(Fenster->btnTraining->isEnabled());

    // Anna at 1, 4 and 7.5 s (start, lap 1, lap 2: the winner), Bernd at 1.2, 5 and 9 s.
    FahreZweiRunden();

    ASSERT_TRUE(WarteBis([] { return SingleAusgabe->RennModusText == "Rennen beendet"; }))
        << int(RaceState()) << " " << SingleAusgabe->RennModusText.toStdString();
    EXPECT_EQ(RaceState(), rsBeendet);
    EXPECT_TRUE(WarteBis([this] { return Fenster->Screen()->HatOverlay(); }, 3000))
        << "the winner overlay";
    EXPECT_TRUE(Fenster->btnTraining->isEnabled());
    EXPECT_TRUE(Fenster->btnStartampel->isEnabled());
    EXPECT_TRUE(Fenster->btnRCCenter->isEnabled());
    EXPECT_FALSE(Fenster->btnPause->isEnabled());

    // Once per end: the text set again by hand stays.
    SingleAusgabe->RennModusText = QStringLiteral("x");
    QElapsedTimer uhr;
    uhr.start();
    WarteBis([&] { return uhr.elapsed() > 1100; }, 2000);
    EXPECT_EQ(SingleAusgabe->RennModusText, QStringLiteral("x"));

    // The race's lap rows under its own session row.
    QSqlQuery q(DataModul2->ZConnectionStat());
    ASSERT_TRUE(q.exec(QStringLiteral("Select max(ID) from EinzelRundenDef where RennMode = 'r'")));
    ASSERT_TRUE(q.next());
    const int session = q.value(0).toInt();
    EXPECT_GT(session, 0);
    ASSERT_TRUE(q.exec(QStringLiteral("Select Fahrer, Runden from EinzelRunden where DEF_ID = %1 "
                                      "order by ID")
                           .arg(session)));
    QStringList zeilen;
    while (q.next())
        zeilen << q.value(0).toString() + QLatin1Char(':') + q.value(1).toString();
    EXPECT_EQ(zeilen, QStringList({"Anna:1", "Bernd:1", "Anna:2", "Bernd:2"}));

    Fenster->close();
    ASSERT_TRUE(WarteBis([this] { return Fenster.isNull(); }));
    EXPECT_EQ(Hauptfenster.Geschlossen, 1);
}
