/*
 * Checks how TAudioTools turns a sound's name into a file, plays it and keeps count of it until it
 * is stopped or has ended. SoundUmgebung gives each test a fresh "Sounds" folder and recording
 * players, so nothing is heard and the shared log Player shows what was played. The tools ask
 * those players whether they still run, and Player.SoundsLaufen decides the answer.
 */
#include "SoundTestUmgebung.h"

TEST_F(SoundUmgebung, SoundsPlayFromTheSoundsFolderAndFinishedOnesAreFreed)
{
    LegeSoundAn(QStringLiteral("Lwone.wav"));
    LegeSoundAn(QStringLiteral("Lwtwo.wav"));

    Tools->PlaySound(QStringLiteral("LWONE.WAV"), 400); // letter case of the disk ignored
    Tools->PlaySound(QStringLiteral("fehlt.wav"), 1000);
    EXPECT_EQ(Player.GespieltKopie(), QStringList{QStringLiteral("Lwone.wav")});
    // The log holds the volume of the last Play, so 400 also shows that the missing file, asked
    // for at 1000, never played.
    EXPECT_EQ(Player.Lautstaerke, 400);
    EXPECT_TRUE(Tools->IsSoundPlaying(QStringLiteral("lwone.wav")));
    EXPECT_FALSE(Tools->IsSoundPlaying(QStringLiteral("Lwtwo.wav")));

    Tools->PlaySound(QStringLiteral("Lwtwo.wav"), 1000);
    EXPECT_EQ(Tools->AnzahlSounds(), 2);
    Tools->StopSound(QStringLiteral("Lwone.wav"));
    EXPECT_EQ(Tools->AnzahlSounds(), 1);
    EXPECT_FALSE(Tools->IsSoundPlaying(QStringLiteral("Lwone.wav")));

    Player.SoundsLaufen = false; // every sound has ended
    Tools->FreeFinishedSounds();
    EXPECT_EQ(Tools->AnzahlSounds(), 0);

    // Sounds must count as running again, so that StopAllSounds empties the list and not their
    // having ended.
    Player.SoundsLaufen = true;
    Tools->PlaySound(QStringLiteral("Lwone.wav"), 1000);
    Tools->PlaySound(QStringLiteral("Lwtwo.wav"), 1000);
    Tools->StopAllSounds();
    EXPECT_EQ(Tools->AnzahlSounds(), 0);
    // The volume can still be asked after the sound has left the list; a file that does not exist
    // gives 0.
    EXPECT_EQ(Tools->SoundVolumeOf(QStringLiteral("Lwone.wav")), 1000);
    EXPECT_EQ(Tools->SoundVolumeOf(QStringLiteral("fehlt.wav")), 0);
}

TEST_F(SoundUmgebung, ScriptSoundsResolveTheirFileAndGetOwnHandles)
{
    LegeSoundAn(QStringLiteral("Sounds.wav"));
    QTemporaryDir addOn;
    ASSERT_TRUE(addOn.isValid());
    {
        QFile f(addOn.path() + QStringLiteral("/AddOn.wav"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString absolut = SoundsOrdner() + QStringLiteral("/Sounds.wav");
    const struct
    {
        const char* name;
        QString datei;
        QString erwartet;
    } faelle[] = {
        {"wie gegeben", absolut, absolut},
        {"im AddOn", QStringLiteral("AddOn.wav"), addOn.path() + QStringLiteral("/AddOn.wav")},
        {"in Sounds", QStringLiteral("Sounds.wav"), absolut},
        {"nirgends", QStringLiteral("fehlt.wav"), QString()},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(TAudioTools::ScriptSoundPfad(addOn.path(), f.datei), f.erwartet) << f.name;

    // 0 stands for a file found nowhere, so real handles start above it.
    EXPECT_EQ(Tools->PlaySound2(addOn.path(), QStringLiteral("fehlt.wav")), 0);
    const int a = Tools->PlaySound2(addOn.path(), QStringLiteral("AddOn.wav"));
    const int b = Tools->PlaySound2(addOn.path(), QStringLiteral("AddOn.wav"));
    EXPECT_GT(a, 0);
    EXPECT_NE(a, b);
    Tools->StopSound2(a);
    // Both handles play the same file, so stopping by file name would leave none; one is left
    // because only a was stopped.
    EXPECT_EQ(Tools->AnzahlSounds(), 1);

    Tools->PlayAddOnSound(addOn.path(), QStringLiteral("Sounds.wav"));
    Tools->StopAddOnSound();
    // Gespielt is a history that stopping does not shorten, so the stopped sound still counts
    // once.
    EXPECT_EQ(Player.GespieltKopie().count(QStringLiteral("Sounds.wav")), 1);
}
