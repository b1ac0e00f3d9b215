// Add-ons in a race, from the sensor to the screen: the emulated box's passes become laps, the
// kernel raises "StartZiel", and the handlers of two add-ons run on their own threads; one
// sets a script variable that the race screen shows at its next refresh, the other plays a
// sound through a recording player. Closing the window stops the runtime, also with a handler
// that never ends by itself.
#include "RennScreenTest.h"
#include "scripting/AddOnDienste.h"
#include "scripting/ScriptApiUmgebung.h"
#include "sound/SoundTestUmgebung.h"

#include "core/UXMLHelper.h"
#include "scripting/UEventThreadManager.h"
#include "scripting/UfsConfigManager.h"
#include "scripting/UfsVariablenManager.h"

namespace {

class EndToEndAddOn : public RennScreenTest
{
protected:
    void SetUp() override
    {
        RennScreenTest::SetUp();
        m_AddOnDienste.emplace();
        ErzeugeAudioTools();
        AudioTools->SetzePlayerFabrik(
            [this] { return std::make_unique<TProtokollPlayer>(Player); });
    }
    void TearDown() override
    {
        if (Fenster) {
            Fenster->close();
            WarteBis([this] { return Fenster.isNull(); });
        }
        m_AddOnDienste.reset();
        FreigebeAudioTools();
        RennScreenTest::TearDown();
    }

    void AddOn(const QString& paket, const QString& startZiel)
    {
        const QString ordner = Ordner.DatenPfad() + QStringLiteral("AddOn/Rennen/") + paket;
        ASSERT_TRUE(QDir().mkpath(ordner));
        TXMLHelper xml;
        xml.NewXML(QStringLiteral("AddOn"));
        xml.AddValue(QStringLiteral("StartZiel"), startZiel);
        xml.AddValue(QStringLiteral("StartRealTime"),
                     QStringLiteral("begin while true do lwSleep(10); end."));
        ASSERT_TRUE(xml.SaveToFile(ordner + QStringLiteral("/AddOn.lws.xml")));
        QFile ton(ordner + QStringLiteral("/piep.wav"));
        ASSERT_TRUE(ton.open(QIODevice::WriteOnly));
    }

    TPlayerProtokoll Player;
    std::optional<TAddOnDienste> m_AddOnDienste;
};

} // namespace

TEST_F(EndToEndAddOn, LapEventsReachTheHandlersOfBothAddOns)
{
    Bahn();
    Emu->NeueBox(dtSensorModul);
    Rennbildschirm(QStringLiteral("Skript"), QStringLiteral("Rennen.xml"),
                   "    <scriptVariable xpos=\"10\" ypos=\"90\" nr=\"1\" option=\"7\" "
                   "fc=\"FFFFFF\">MMMMMMMMMM</scriptVariable>\n");
    GlobalData->Session.sessionScreenAuswahlR.ScreenName[0] = QStringLiteral("Skript");
    AddOn(QStringLiteral("Anzeige"),
          // Runs of one handler overlap when laps come fast: the newest lap wins.
          QStringLiteral("begin if Lapwerk.Slot <> 1 then exit; lwEnterCriticalSection;\n"
                         "  if Lapwerk.Runde > lwGetIntegerVarG(8) then begin\n"
                         "    lwSetIntegerVarG(8, Lapwerk.Runde);\n"
                         "    lwSetStringVarG(7, 'Runde ' + IntToStr(Lapwerk.Runde)); end;\n"
                         "  lwLeaveCriticalSection; end."));
    AddOn(QStringLiteral("Ton"),
          QStringLiteral("begin if Lapwerk.Slot = 1 then lwSound2('piep.wav'); end."));
    GlobalData->Session.OptionenRennen.AktiveAddOns = {QStringLiteral("Rennen.Anzeige"),
                                                       QStringLiteral("Rennen.Ton")};

    Fenster = new TFormRennScreen(nullptr, &Dienste);
    ASSERT_TRUE(Fenster->InitRennScreen(false)) << MeldungsTexte().toStdString();
    Fenster->show();
    ASSERT_TRUE(EventThreadManager->Laeuft());
    EXPECT_EQ(EventThreadManager->Handler().size(), 4u);
    EXPECT_TRUE(MeldungsTexte().isEmpty()) << MeldungsTexte().toStdString();

    Fenster->Startampel()->StarteAmpelAblauf(Fenster->RennBildschirm().StartampelDatei, 0, false,
                                             false, QStringLiteral("start"));
    ASSERT_TRUE(WarteBis([this] { return RaceState() == rsLaeuft; }))
        << int(RaceState()) << " " << MeldungsTexte().toStdString();
    FahreZweiRunden();

    EXPECT_TRUE(WarteBis([this] {
        return Zeigt(QStringLiteral("scriptVariable"), 1) == QStringLiteral("Runde 2");
    })) << Zeigt(QStringLiteral("scriptVariable"), 1).toStdString();
    EXPECT_TRUE(WarteBis([this] { return Player.GespieltKopie().size() >= 2; }))
        << Player.GespieltKopie().join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(Player.GespieltKopie().value(0), QStringLiteral("piep.wav"));

    // The looping StartRealTime handlers of both add-ons end on the close's stop: the close
    // waits for every handler thread, and a stop step that ran into its limit says so.
    Fenster->close();
    ASSERT_TRUE(WarteBis([this] { return Fenster.isNull(); }, 60000));
    EXPECT_FALSE(EventThreadManager->Laeuft());
    EXPECT_EQ(EventThreadManager->AnzahlHandlerThreads(), 0);
    EXPECT_TRUE(MeldungsTexte().isEmpty()) << MeldungsTexte().toStdString();
}
