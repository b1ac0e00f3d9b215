// From the sensor to the loudspeaker without hardware: an emulated box feeds passes through the
// box read-cycle thread into the kernel while the race window runs offscreen; the kernel asks
// the sound subsystem's environment whether a new track record is worth announcing, queues it,
// and the window's refresh timer plays it through the sound tools (a sequence thread plays the
// record's sound and speaks the driver's name).
#include "SoundTestUmgebung.h"
#include "race/RennScreenTest.h"

namespace {

class RennenMitBoxThreads : public RennScreenTest
{
protected:
    void SetUp() override
    {
        RennScreenTest::SetUp();
        if (HasFatalFailure())
            return;
        ErzeugeAudioEventListen();
        ErzeugeAudioTools();
        AudioTools->SetzePlayerFabrik(
            [this] { return std::make_unique<TProtokollPlayer>(Player); });
        AudioTools->SetzeSprachAusgabe(&Sprache);
        ErzeugeAudioManager();
        Player.SoundsLaufen = false;
    }

    void TearDown() override
    {
        delete Fenster.data();
        FreigebeAudioManager();
        FreigebeAudioTools();
        FreigebeAudioEventListen();
        RennScreenTest::TearDown();
    }

    TPlayerProtokoll Player;
    TProtokollSprache Sprache;
};

} // namespace

TEST_F(RennenMitBoxThreads, NewTrackRecordIsPlayedAndItsDriverNamed)
{
    Bahn();
    Emu->NeueBox(dtSensorModul);
    Rennbildschirm(QStringLiteral("Test/Zwei Fahrer"));
    GlobalData->Session.sessionScreenAuswahlR.ScreenName[0] = QStringLiteral("Test\\Zwei Fahrer");
    ASSERT_TRUE(QDir().mkpath(Ordner.DatenPfad() + QStringLiteral("Sounds")));
    QFile sound(Ordner.DatenPfad() + QStringLiteral("Sounds/LwRundenrekord.wav"));
    ASSERT_TRUE(sound.open(QIODevice::WriteOnly));
    sound.close();

    // The track record plays its sound and says who drove it, one after the other.
    TAudioEventItem& rekord = *AudioEventItems->FindByNumber(10);
    rekord.ClearItems();
    rekord.rbZufall = false;
    rekord.rbReihenfolge = true;
    rekord.NewItem()->SoundFile = QStringLiteral("LwRundenrekord.wav");
    TAudioItem* text = rekord.NewItem();
    text->SprachText = QStringLiteral("%fahrer% fährt Bahnrekord in %rundenzeit% Sekunden");
    text->cbNks = 3;

    Fenster = new TFormRennScreen(nullptr, &Dienste);
    ASSERT_TRUE(Fenster->InitRennScreen(false)) << MeldungsTexte().toStdString();
    Fenster->show();
    Fenster->Startampel()->StarteAmpelAblauf(Fenster->RennBildschirm().StartampelDatei, 0, false,
                                             false, QStringLiteral("start"));
    ASSERT_TRUE(WarteBis([this] { return RaceState() == rsLaeuft; }))
        << int(RaceState()) << " " << MeldungsTexte().toStdString();

    // Anna at 1 and 5 s: her first lap of 4 s is the track's first record.
    for (const uint32_t ms : {1000u, 5000u}) {
        Emu->Ereignis(0, Ticks(ms), 0x01);
        Emu->Ereignis(0, Ticks(ms + 100), 0x00);
    }
    Emu->SetzeZeit(0, Ticks(6000));
    Emu->SetzeTakt(0, Ticks(2));

    EXPECT_TRUE(WarteBis([this] {
        return Player.GespieltKopie().contains(QStringLiteral("LwRundenrekord.wav"));
    })) << Player.GespieltKopie().join(QLatin1Char(' ')).toStdString();
    // The start lights may have announced themselves before.
    EXPECT_TRUE(WarteBis([this] {
        return Sprache.Texte().contains(QStringLiteral("Anna fährt Bahnrekord in 4,000 Sekunden"));
    })) << Sprache.Texte().join(QStringLiteral(" | ")).toStdString();

    Fenster->close();
    ASSERT_TRUE(WarteBis([this] { return Fenster.isNull(); }));
    EXPECT_FALSE(USB_ReadZyklusThreadLaeuft());
}
