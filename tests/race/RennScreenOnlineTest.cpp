// The race window and the online link: a window closed while the online start still waits for
// a slow server leaves no send thread behind.
#include "RennScreenTest.h"

#include "common/LoopbackServer.h"
#include "online/UHttpHelper.h"
#include "online/UOnlineVariablen.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {

class RennScreenOnline : public RennScreenTest
{
protected:
    void SetUp() override
    {
        RennScreenTest::SetUp();
        ErzeugeHttpHelper();
        HttpHelper->SetzeAnfrageUrl(Server.Url());
        ErzeugeOnlineManager();
    }
    void TearDown() override
    {
        FreigebeOnlineManager();
        FreigebeHttpHelper();
        RennScreenTest::TearDown();
    }
    int Anzahl(const char* id) const
    {
        int n = 0;
        for (const TTestAnfrage& a : Server.Anfragen())
            n += a.Part("id") == id;
        return n;
    }
    TLoopbackServer Server;
};

} // namespace

TEST_F(RennScreenOnline, ClosedWhileTheOnlineStartWaitsLeavesNoSendThread)
{
    Bahn();
    Rennbildschirm(QStringLiteral("Test"));
    GlobalData->Session.sessionScreenAuswahlR.ScreenName[0] = QStringLiteral("Test");
    FahrerData[1].FahrerName = QStringLiteral("Anna");
    OnlineManager->ErzeugeVariablen({QStringLiteral("fahrer")}, 2);
    OnlineManager->Aktualisiere();
    OnlineManager->SendeIntervallMs = 1000;
    OnlineManager->OnlineAktiv = true;
    Server.StelleAn({200, "text/html", "", true}); // the start notice gets no answer

    Fenster = new TFormRennScreen(nullptr, &Dienste);
    bool geschlossen = false;
    // The user closes the window while the start notice waits.
    QTimer::singleShot(300, Fenster, [&] {
        geschlossen = true;
        Fenster->close();
    });
    QElapsedTimer uhr;
    uhr.start();
    ASSERT_TRUE(Fenster->InitRennScreen(true)) << MeldungsTexte().toStdString();
    EXPECT_TRUE(geschlossen);
    EXPECT_LT(uhr.elapsed(), 2500) << "the start notice was ended, not waited out";
    EXPECT_FALSE(OnlineManager->ThreadLaeuft());
    ASSERT_TRUE(WarteBis([this] { return Fenster.isNull(); }));
    EXPECT_EQ(Hauptfenster.Geschlossen, 1);
    EXPECT_FALSE(OnlineManager->ThreadLaeuft());
    EXPECT_EQ(Anzahl("3"), 0) << "no list was sent";
    ASSERT_FALSE(Server.Anfragen().isEmpty());
    EXPECT_EQ(Server.Anfragen().last().Part("option"), QByteArray("2")) << "the stop notice";
    EXPECT_EQ(MeldungsTexte(), QString());
}
