// The sound gate: files of the three formats the program plays pass; huge, cut, damaged and
// foreign files are refused with a German reason before the player or the import take them.
#include "TestSoundDateien.h"
#include "common/LogUmleitung.h"
#include "common/TestWav.h"
#include "core/ULkData.h"
#include "sound/UAudioTools.h"
#include "sound/UMediaPlayer.h"
#include "sound/USoundImport.h"
#include "sound/USoundPruefung.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Writes the lowest bytes of wert, lowest first, as WAV fields are stored: 0x1234 in 2 bytes at 20
// puts 0x34 at 20 and 0x12 at 21. The array comes by value, so the caller's sound stays whole for
// the next case. pos + bytes must lie within the data, as nothing here extends it.
QByteArray SetzeLe(QByteArray d, int pos, quint32 wert, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        d[pos + i] = char((wert >> (8 * i)) & 0xFF);
    return d;
}

// One case of the gate's table. Fehler and Format are checked apart because a refused file can
// still have a recognised format: a cut WAV is Beschaedigt and Wav, an Ogg of video is
// KeinSoundFormat and Ogg.
struct TSoundFall
{
    const char* Name;
    QByteArray Daten;
    TSoundFehler Fehler;
    TSoundFormat Format;
};

QString SchreibeTestSound(const QString& pfad, const QByteArray& daten)
{
    QFile f(pfad);
    // EXPECT and not ASSERT, since ASSERT returns without a value and cannot stand in a function
    // that gives back the path.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(pfad);
    f.write(daten);
    // The local QFile closes here and writes out its buffer, so a caller may hand the returned
    // path straight to the gate or the import.
    return pfad;
}

} // namespace

TEST(SoundPruefung, FormatsPassAndFaultsAreRefusedByContent)
{
    // The template most WAV cases are cut or patched from. The reordered one joins 12 bytes of
    // RIFF header, the 8-byte header of "data" and the 24-byte "fmt " chunk: 44 bytes with no
    // samples.
    const QByteArray wav = TestWav(50);
    // TestWav's layout: "fmt " at 12, its fields from 20; "data" at 36.
    QByteArray datenVorFormat = wav.left(12) + wav.mid(36, 8) + wav.mid(12, 24);
    // The patched offsets are WAV fields: 16 the length of "fmt ", 20 the codec, 22 the channels,
    // 34 the bits per sample, 40 the data length. A data length of 0xFFFFFFFF passes though it
    // exceeds the file, while a real length with 10 bytes missing does not. For MP3 an ID3 tag in
    // front settles the format, so garbage behind it is damage; a single cut frame without a tag
    // is not recognised at all.
    const TSoundFall faelle[] = {
        {"wav", wav, TSoundFehler::Keiner, TSoundFormat::Wav},
        {"wav with bytes behind its data", wav + "xyz", TSoundFehler::Keiner, TSoundFormat::Wav},
        {"wav streamed, data size never set", SetzeLe(wav, 40, 0xFFFFFFFFu, 4),
         TSoundFehler::Keiner, TSoundFormat::Wav},
        {"wav cut in its data", wav.left(wav.size() - 10), TSoundFehler::Beschaedigt,
         TSoundFormat::Wav},
        {"wav cut in its format", wav.left(30), TSoundFehler::Beschaedigt, TSoundFormat::Wav},
        {"wav of a header only", wav.left(12), TSoundFehler::Beschaedigt, TSoundFormat::Wav},
        {"wav data before format", datenVorFormat, TSoundFehler::Beschaedigt, TSoundFormat::Wav},
        {"wav of no channels", SetzeLe(wav, 22, 0, 2), TSoundFehler::Beschaedigt,
         TSoundFormat::Wav},
        {"wav of 12-bit PCM", SetzeLe(wav, 34, 12, 2), TSoundFehler::Beschaedigt,
         TSoundFormat::Wav},
        {"wav of an unknown codec", SetzeLe(wav, 20, 0x1234, 2), TSoundFehler::Beschaedigt,
         TSoundFormat::Wav},
        {"wav chunk longer than the file", SetzeLe(wav, 16, 0x7FFFFFF0u, 4),
         TSoundFehler::Beschaedigt, TSoundFormat::Wav},
        {"mp3", TestMp3(3, false), TSoundFehler::Keiner, TSoundFormat::Mp3},
        {"mp3 with ID3 tag", TestMp3(3, true), TSoundFehler::Keiner, TSoundFormat::Mp3},
        {"mp3 of one frame and an ID3v1 tag", TestMp3(1, false) + "TAG" + QByteArray(125, ' '),
         TSoundFehler::Keiner, TSoundFormat::Mp3},
        {"mp3 whose ID3 tag runs past the end", TestId3Tag(64).left(40), TSoundFehler::Beschaedigt,
         TSoundFormat::Mp3},
        {"mp3 with garbage behind the ID3 tag", TestId3Tag(64) + QByteArray(2000, 'x'),
         TSoundFehler::Beschaedigt, TSoundFormat::Mp3},
        {"mp3 of one frame cut", TestMp3(1, false).left(300), TSoundFehler::KeinSoundFormat,
         TSoundFormat::Unbekannt},
        {"ogg vorbis", TestVorbis(), TSoundFehler::Keiner, TSoundFormat::Ogg},
        {"ogg opus", TestOggSeite(QByteArray("OpusHead") + QByteArray(11, '\x01')),
         TSoundFehler::Keiner, TSoundFormat::Ogg},
        {"ogg with a wrong checksum", SetzeLe(TestVorbis(), 40, 0x55, 1), TSoundFehler::Beschaedigt,
         TSoundFormat::Ogg},
        {"ogg cut in its first page", TestVorbis().left(40), TSoundFehler::Beschaedigt,
         TSoundFormat::Ogg},
        {"ogg of video", TestOggSeite(QByteArray("\x80theora") + QByteArray(30, '\x01')),
         TSoundFehler::KeinSoundFormat, TSoundFormat::Ogg},
        {"text", "kein Ton", TSoundFehler::KeinSoundFormat, TSoundFormat::Unbekannt},
        {"empty", QByteArray(), TSoundFehler::KeinSoundFormat, TSoundFormat::Unbekannt},
        {"png", QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(64, '\0'),
         TSoundFehler::KeinSoundFormat, TSoundFormat::Unbekannt},
    };
    for (const TSoundFall& fall : faelle) {
        QBuffer puffer;
        // The data must be set before the buffer is opened, as QBuffer ignores setData while open.
        puffer.setData(fall.Daten);
        ASSERT_TRUE(puffer.open(QIODevice::ReadOnly));
        const TSoundPruefung p = PruefeSound(puffer);
        EXPECT_EQ(p.Fehler, fall.Fehler) << fall.Name << ": " << qPrintable(p.Grund);
        EXPECT_EQ(p.Format, fall.Format) << fall.Name;
        // Holds both ways: an accepted sound must carry no reason, and a refused one must not come
        // back without one.
        EXPECT_EQ(p.Ok(), p.Grund.isEmpty()) << fall.Name << ": a refusal says why";
        // Only damage has this fixed opening; the log and import tests below look for the same
        // words.
        if (p.Fehler == TSoundFehler::Beschaedigt) {
            EXPECT_TRUE(p.Grund.startsWith(QStringLiteral("sie ist beschädigt")))
                << fall.Name << ": " << qPrintable(p.Grund);
        }
    }
}

TEST(SoundPruefung, FilesBeyondTheBoundFoldersAndMissingFilesAreRefused)
{
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    // A valid header in front of a file larger than the bound (sparse, nothing written).
    QFile gross(ordner.filePath(QStringLiteral("gross.wav")));
    ASSERT_TRUE(gross.open(QIODevice::WriteOnly));
    // The header is valid so that the size alone can be the reason for the refusal.
    gross.write(TestWav(10));
    // One byte over the bound is the smallest size that must be refused.
    ASSERT_TRUE(gross.resize(GroessteSoundDateiBytes + 1));
    gross.close();

    // A folder and a missing path both end as Unlesbar, not as a wrong format. The small WAV shows
    // that the same call accepts a good file from disk.
    const struct
    {
        const char* Name;
        QString Pfad;
        TSoundFehler Fehler;
    } faelle[] = {
        {"larger than the bound", gross.fileName(), TSoundFehler::ZuGross},
        {"a folder", ordner.path(), TSoundFehler::Unlesbar},
        {"missing", ordner.filePath(QStringLiteral("fehlt.wav")), TSoundFehler::Unlesbar},
        {"a small wav", SchreibeTestSound(ordner.filePath(QStringLiteral("ok.wav")), TestWav(10)),
         TSoundFehler::Keiner},
    };
    for (const auto& fall : faelle) {
        const TSoundPruefung p = PruefeSoundDatei(fall.Pfad);
        EXPECT_EQ(p.Fehler, fall.Fehler) << fall.Name << ": " << qPrintable(p.Grund);
    }
    // The text names the bound as a number while the file above takes its size from the constant,
    // so the two have to be kept in step.
    EXPECT_EQ(PruefeSoundDatei(gross.fileName()).Grund,
              QStringLiteral("sie ist größer als 128 MB"));
}

// The real player refuses a damaged file before anything decodes it, and the race's sound
// tools log it once instead of on every lap.
TEST(SoundPruefung, PlayerAndSoundToolsRefuseADamagedFileAndLogItOnce)
{
    QTemporaryDir daten;
    ASSERT_TRUE(daten.isValid());
    // The redirection has to stand before the first refusal, or its line would miss the log read
    // below.
    TLogUmleitung log(daten.path());
    ErzeugeLkData();
    GlobalData->DatenPfad = daten.path() + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(daten.filePath(QStringLiteral("Sounds"))));
    const QByteArray wav = TestWav(200);
    // The half that is left keeps the header with the full data length, so the samples are found
    // cut, which is the reason expected in the log.
    const QString kaputt = SchreibeTestSound(daten.filePath(QStringLiteral("Sounds/Kaputt.wav")),
                                             wav.left(wav.size() / 2));
    // The faults already logged are remembered beyond a single TAudioTools, so they are cleared
    // first; otherwise a line logged earlier in this process could suppress the one expected here.
    TAudioTools::VergissSoundFehler();
    {
        TMediaPlayer player;
        // This refusal names no file in the log, or the count below would come to more than one.
        EXPECT_FALSE(player.Open(kaputt));
        EXPECT_FALSE(player.IsPlaying());

        TAudioTools tools; // the real player
        for (int runde = 0; runde < 3; ++runde)
            tools.PlaySound(QStringLiteral("Kaputt.wav"), 1000);
        // A refused sound leaves no entry behind, and its volume reads 0 like that of a missing
        // file.
        EXPECT_EQ(tools.AnzahlSounds(), 0);
        EXPECT_EQ(tools.SoundVolumeOf(QStringLiteral("Kaputt.wav")), 0);
    }
    const QString zeilen = QString::fromUtf8(log.SystemLog());
    // Counts how often the name occurs in the whole log: three plays, one mention.
    EXPECT_EQ(zeilen.count(QStringLiteral("Kaputt.wav")), 1) << qPrintable(zeilen);
    EXPECT_TRUE(zeilen.contains(QStringLiteral("wird nicht abgespielt: sie ist beschädigt "
                                               "(die Tondaten sind abgeschnitten)")))
        << qPrintable(zeilen);
    // Cleared again so that a later test with the same file gets its own line.
    TAudioTools::VergissSoundFehler();
    FreigebeLkData();
}

TEST(SoundPruefung, ImportRefusesWhatTheGateRefusesAndTakesNothing)
{
    QTemporaryDir daten;
    QTemporaryDir quelle;
    ASSERT_TRUE(daten.isValid() && quelle.isValid());
    // The records must exist before the data path can be set. No "Sounds" folder is made here, so
    // the import that succeeds below has to manage without one.
    ErzeugeLkData();
    GlobalData->DatenPfad = daten.path() + QLatin1Char('/');

    // The name says WAV but the content is an Ogg cut to 30 bytes; it is refused as damaged, so
    // the content decides and not the ending.
    const TSoundImport e = ImportiereSound(
        SchreibeTestSound(quelle.filePath(QStringLiteral("Fanfare.wav")), TestVorbis().left(30)));
    EXPECT_FALSE(e.Ok);
    EXPECT_TRUE(e.Fehler.contains(QStringLiteral("wird nicht übernommen: sie ist beschädigt")))
        << qPrintable(e.Fehler);
    // A refusal must come before anything is copied, so not even a partial file may lie in the
    // target folder.
    EXPECT_FALSE(QFile::exists(daten.filePath(QStringLiteral("Sounds/Fanfare.wav"))));

    // Runs on the same data folder, which shows that the refusal before does not block the next
    // import.
    const TSoundImport mp3 = ImportiereSound(
        SchreibeTestSound(quelle.filePath(QStringLiteral("Lied.mp3")), TestMp3(4, true)));
    EXPECT_TRUE(mp3.Ok) << qPrintable(mp3.Fehler);
    FreigebeLkData();
}
