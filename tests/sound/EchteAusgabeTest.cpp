// The real player and the real speech engine, played into a PulseAudio null sink that the
// fixture starts, so no sound card is needed. Skipped where PulseAudio, the media back end or
// the flite engine is missing.
#include "common/PulseNullSink.h"
#include "common/TestWav.h"
#include "common/WarteBis.h"
#include "core/ULkData.h"
#include "sound/UAudioTools.h"
#include "sound/UMediaPlayer.h"
#include "sound/USpeakEngine.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMediaDevices>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextToSpeech>
#include <QThread>

#include <gtest/gtest.h>

namespace {

class EchteAusgabe : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ProgrammSenke(); }

    void SetUp() override
    {
        if (!ProgrammSenke().Bereit())
            GTEST_SKIP() << "PulseAudio null sink not available";
    }
};

} // namespace

TEST_F(EchteAusgabe, WavPlaysToItsEndThroughTheSoundTools)
{
    if (QMediaDevices::audioOutputs().isEmpty())
        GTEST_SKIP() << "no audio output device";
    QTemporaryDir daten;
    ASSERT_TRUE(daten.isValid());
    ErzeugeLkData();
    GlobalData->DatenPfad = daten.path() + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(daten.path() + QStringLiteral("/Sounds")));
    QFile f(daten.path() + QStringLiteral("/Sounds/Ton.wav"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(TestWav(400));
    f.close();

    {
        TAudioTools tools; // the real player
        QElapsedTimer uhr;
        uhr.start();
        tools.PlaySound(QStringLiteral("Ton.wav"), 500);
        EXPECT_TRUE(tools.IsSoundPlaying(QStringLiteral("Ton.wav"))) << "playing while it loads";
        EXPECT_TRUE(
            WarteBis([&] { return !tools.IsSoundPlaying(QStringLiteral("Ton.wav")); }, 10000));
        EXPECT_GE(uhr.elapsed(), 300) << "ended before the sound could have been played";
        tools.FreeFinishedSounds();
        EXPECT_EQ(tools.AnzahlSounds(), 0);
    }

    // A file of no sound format never reaches the back end.
    QFile keinTon(daten.path() + QStringLiteral("/Sounds/KeinTon.wav"));
    ASSERT_TRUE(keinTon.open(QIODevice::WriteOnly));
    keinTon.write("kein Ton");
    keinTon.close();
    TMediaPlayer player;
    EXPECT_FALSE(player.Open(keinTon.fileName()));
    EXPECT_FALSE(player.IsPlaying());

    // One that passes the gate but that the back end cannot decode (an extensible WAV without
    // its sub-format) ends as "not playing" instead of hanging.
    QByteArray wav = TestWav(400);
    wav[20] = char(0xFE);
    wav[21] = char(0xFF);
    QFile kaputt(daten.path() + QStringLiteral("/Sounds/Kaputt.wav"));
    ASSERT_TRUE(kaputt.open(QIODevice::WriteOnly));
    kaputt.write(wav);
    kaputt.close();
    ASSERT_TRUE(player.Open(kaputt.fileName()));
    player.Play();
    EXPECT_TRUE(WarteBis([&] { return !player.IsPlaying(); }, 10000));
    FreigebeLkData();
}

TEST_F(EchteAusgabe, FliteSpeaksAText)
{
    if (!QTextToSpeech::availableEngines().contains(QStringLiteral("flite")))
        GTEST_SKIP() << "flite engine not installed";
    TSpeakEngine engine;
    ASSERT_TRUE(engine.Init(1));
    ASSERT_TRUE(WarteBis([&engine] { return engine.IstAktiv(); }, 10000));
    EXPECT_EQ(engine.EngineName(), QStringLiteral("flite"));
    EXPECT_FALSE(engine.Stimmen().isEmpty());
    bool sprach = false;
    engine.SpeakText(QStringLiteral("Hallo"));
    EXPECT_TRUE(engine.IsSpeaking());
    ASSERT_TRUE(WarteBis(
        [&] {
            sprach = sprach || engine.Zustand() == QTextToSpeech::Speaking;
            return sprach && engine.Zustand() == QTextToSpeech::Ready;
        },
        20000))
        << "state " << engine.Zustand();
    EXPECT_FALSE(engine.IsSpeaking());
}
