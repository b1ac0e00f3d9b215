// A whole race without any device: the race window opened with key simulation shows the
// key-simulation window at its first refresh, 'a' runs the start lights, and clicks on the
// input buttons pass Anna's and Bernd's cars until both have driven the race's laps; the lap
// rows lie under the race's session row and the window goes with the race window.
#include "RennScreenTest.h"

#include "devices/ui/FoTastenSimulation3.h"
#include "devices/ui/FrTastenSimuOneDevice.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QSqlQuery>

namespace {

class EndToEndTastenSimulation : public RennScreenTest
{
protected:
    static TFormTastenSimulation3* TastenFenster()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<TFormTastenSimulation3*>(w); f && f->isVisible())
                return f;
        return nullptr;
    }
};

} // namespace

TEST_F(EndToEndTastenSimulation, ClicksOnTheInputsDriveTheRaceToItsEnd)
{
    Bahn();
    TimerData->SecurityTime = 150;
    TestRennen(2);

    Fenster = new TFormRennScreen(nullptr, &Dienste);
    ASSERT_TRUE(Fenster->InitRennScreen(true)) << MeldungsTexte().toStdString();
    Fenster->show();
    ASSERT_TRUE(WarteBis([] { return TastenFenster() != nullptr; }, 3000));
    TFormTastenSimulation3* tasten = TastenFenster();
    ASSERT_EQ(tasten->Frames().size(), 1);
    EXPECT_EQ(&tasten->Frames()[0]->Geraet(), GlobalData->Rennbahn.DevList->GetDevice(0))
        << "the race's own device list";

    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(Fenster.data(), &a);
    ASSERT_TRUE(WarteBis([this] { return RaceState() == rsLaeuft; }))
        << int(RaceState()) << " " << MeldungsTexte().toStdString();

    // Start, lap 1 and lap 2 of each car: a click on input 1 (lane 1) or 2 (lane 2), each
    // followed by a few kernel cycles of the window's 100 ms clock.
    const QList<QPushButton*> eingaenge = tasten->Frames()[0]->EingangsKnoepfe();
    ASSERT_GE(eingaenge.size(), 2);
    for (int runde = 0; runde < 3; ++runde) {
        for (int spur = 0; spur < 2; ++spur) {
            eingaenge[spur]->click();
            QElapsedTimer uhr;
            uhr.start();
            WarteBis([&] { return uhr.elapsed() > 250; }, 1000);
        }
    }
    ASSERT_TRUE(WarteBis([] { return SingleAusgabe->RennModusText == "Rennen beendet"; }))
        << int(RaceState()) << " " << SingleAusgabe->RennModusText.toStdString();

    // The lap rows reach the database after the race's end, through the statistics writer.
    QStringList zeilen;
    const auto leseZeilen = [&zeilen] {
        zeilen.clear();
        QSqlQuery q(DataModul2->ZConnectionStat());
        if (!q.exec(QStringLiteral("Select Fahrer, Runden from EinzelRunden where DEF_ID = "
                                   "(Select max(ID) from EinzelRundenDef where RennMode = 'r') "
                                   "order by ID")))
            return false;
        while (q.next())
            zeilen << q.value(0).toString() + QLatin1Char(':') + q.value(1).toString();
        return zeilen.size() >= 4;
    };
    WarteBis(leseZeilen, 5000);
    EXPECT_EQ(zeilen, QStringList({"Anna:1", "Bernd:1", "Anna:2", "Bernd:2"}));

    Fenster->close();
    ASSERT_TRUE(WarteBis([this] { return Fenster.isNull(); }));
    EXPECT_EQ(TastenFenster(), nullptr) << "freed with the race window";
}
