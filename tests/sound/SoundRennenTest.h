// Races with sound: the race window over an emulated box (RennScreenTest) with the audio levels,
// recording sound tools and the audio manager, so that what a race announces can be read back.
#pragma once

#include "SoundTestUmgebung.h"
#include "race/RennScreenTest.h"

class SoundRennenTest : public RennScreenTest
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

    // Opens the race window on the track of Bahn() with a sensor box and runs the start lights
    // until the race runs.
    void StarteRennen()
    {
        Emu->NeueBox(dtSensorModul);
        Rennbildschirm(QStringLiteral("Test/Zwei Fahrer"));
        GlobalData->Session.sessionScreenAuswahlR.ScreenName[0] =
            QStringLiteral("Test\\Zwei Fahrer");
        Fenster = new TFormRennScreen(nullptr, &Dienste);
        ASSERT_TRUE(Fenster->InitRennScreen(false)) << MeldungsTexte().toStdString();
        Fenster->show();
        Fenster->Startampel()->StarteAmpelAblauf(Fenster->RennBildschirm().StartampelDatei, 0,
                                                 false, false, QStringLiteral("start"));
        ASSERT_TRUE(WarteBis([this] { return RaceState() == rsLaeuft; }))
            << int(RaceState()) << " " << MeldungsTexte().toStdString();
    }

    // Lane 1 passes the finish line at 1 and 5 s: its first lap takes 4 s.
    void FahreErsteRundeSpur1()
    {
        for (const uint32_t ms : {1000u, 5000u}) {
            Emu->Ereignis(0, Ticks(ms), 0x01);
            Emu->Ereignis(0, Ticks(ms + 100), 0x00);
        }
        Emu->SetzeZeit(0, Ticks(6000));
        Emu->SetzeTakt(0, Ticks(2));
    }

    void SchliesseRennen()
    {
        Fenster->close();
        ASSERT_TRUE(WarteBis([this] { return Fenster.isNull(); }));
    }

    TPlayerProtokoll Player;
    TProtokollSprache Sprache;
};
