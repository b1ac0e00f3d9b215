// From the sensor to the loudspeaker without hardware: an emulated box feeds passes through the
// box read-cycle thread into the kernel while the race window runs offscreen; the kernel asks
// the sound subsystem's environment whether a new track record is worth announcing, queues it,
// and the window's refresh timer plays it through the sound tools (a sequence thread plays the
// record's sound and speaks the driver's name).
#include "SoundRennenTest.h"

namespace {

using RennenMitBoxThreads = SoundRennenTest;

} // namespace

TEST_F(RennenMitBoxThreads, NewTrackRecordIsPlayedAndItsDriverNamed)
{
    Bahn();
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

    StarteRennen();
    if (HasFatalFailure())
        return;
    // Anna at 1 and 5 s: her first lap of 4 s is the track's first record.
    FahreErsteRundeSpur1();

    EXPECT_TRUE(WarteBis([this] {
        return Player.GespieltKopie().contains(QStringLiteral("LwRundenrekord.wav"));
    })) << Player.GespieltKopie().join(QLatin1Char(' ')).toStdString();
    // The start lights may have announced themselves before.
    EXPECT_TRUE(WarteBis([this] {
        return Sprache.Texte().contains(QStringLiteral("Anna fährt Bahnrekord in 4,000 Sekunden"));
    })) << Sprache.Texte().join(QStringLiteral(" | ")).toStdString();

    SchliesseRennen();
    EXPECT_FALSE(USB_ReadZyklusThreadLaeuft());
}
