// The race window and the online link: a window closed while the online start still waits for
// a slow server leaves no send thread behind.
#include "RennScreenTest.h"

#include "common/LoopbackServer.h"
#include "online/UHttpHelper.h"
#include "online/UOnlineVariablen.h"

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

    // The notice's own limit lies far beyond the test: only the close can end it.
    HttpHelper->MeldungZeitLimitMs = 120000;

    Fenster = new TFormRennScreen(nullptr, &Dienste);
    bool geschlossen = false;
    // The user closes the window once the server holds the start notice.
    QTimer wache;
    QObject::connect(&wache, &QTimer::timeout, Fenster, [&] {
        for (const TTestAnfrage& a : Server.Anfragen())
            if (a.Part("option") == "1" && !geschlossen) {
                geschlossen = true;
                Fenster->close();
            }
    });
    wache.start(5);
    ASSERT_TRUE(Fenster->InitRennScreen(true)) << MeldungsTexte().toStdString();
    wache.stop();
    EXPECT_TRUE(geschlossen);
    EXPECT_TRUE(OnlineManager->StartAbgebrochen()) << "the start notice was ended by the close";
    EXPECT_FALSE(OnlineManager->ThreadLaeuft());
    ASSERT_TRUE(WarteBis([this] { return Fenster.isNull(); }));
    EXPECT_EQ(Hauptfenster.Geschlossen, 1);
    EXPECT_FALSE(OnlineManager->ThreadLaeuft());
    EXPECT_EQ(Anzahl("3"), 0) << "no list was sent";
    ASSERT_FALSE(Server.Anfragen().isEmpty());
    EXPECT_EQ(Server.Anfragen().last().Part("option"), QByteArray("2")) << "the stop notice";
    EXPECT_EQ(MeldungsTexte(), QString());
}
