// The sounds a package brings pass the sound gate when the package is unpacked: a damaged one
// refuses the package with a German message naming it, and what is installed stays as it was.
#include "OnlineUmgebung.h"
#include "common/TestWav.h"
#include "common/TestZip.h"

#include "online/UZipImport.h"

namespace {

// Writes small packages to disk, gives each to a fresh TZipImport and compares the recorded
// messages and the files under Ordner with the state before. One installed add-on is laid down
// first and shared by the refused cases, so every case also finds out whether an earlier one
// changed it. The good package comes last because its import replaces that add-on's sound.
// ReadZipPackage has to come before Importiere, and the messages are cleared between the two so
// that only those of the import are counted.
class ZipSoundTest : public OnlineUmgebung
{
protected:
    QString Zip(const QList<TZipTestEintrag>& eintraege)
    {
        // The running number gives each package its own file: the four refused ones become s1.zip
        // to s4.zip, the good one s5.zip.
        const QString datei = m_Zips.filePath(QStringLiteral("s%1.zip").arg(++m_Nr));
        EXPECT_TRUE(SchreibeTestZip(datei, eintraege));
        return datei;
    }
    QByteArray Lies(const QString& relativ) const
    {
        QFile f(Ordner.filePath(relativ));
        // A file that cannot be opened reads as "-", so a missing file is told apart from an empty
        // one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("-");
    }
    QTemporaryDir m_Zips;
    int m_Nr = 0;
};

const QByteArray kSoundVersion = VersionXmlText("AddOn\\Klang", "2.0");

TEST_F(ZipSoundTest, APackageWithADamagedSoundIsRefusedAndTheInstalledOneStays)
{
    SchreibeTestDatei(Ordner.filePath(QStringLiteral("AddOn/Klang/P1/Version.xml")),
                      VersionXmlText("AddOn\\Klang", "1.0"));
    SchreibeTestDatei(Ordner.filePath(QStringLiteral("AddOn/Klang/P1/Start.wav")), TestWav(50));

    const QByteArray wav = TestWav(200);
    QByteArray ohneDaten = wav.left(44); // "data" claims 3200 bytes that are not there
    // The explicit length keeps the zero bytes, at which a plain C string would end. The last four
    // bytes hold the size with 7 bits each: 127 * 128 + 127 = 16383, while the whole file below
    // has only 10 + 64 bytes.
    QByteArray mp3MitId3 = QByteArray("ID3\x04\0\0\0\0\x7f\x7f", 10); // a tag of 16 KB
    const struct
    {
        const char* Fall;
        QByteArray Name;
        QByteArray Inhalt;
    } faelle[] = {
        {"WAV cut off in its data", "P1/Start.wav", ohneDaten},
        {"text under a sound's name, upper-case extension", "P1/Ziel.MP3",
         "Dies ist kein Sound, sondern ein Text."},
        {"ID3 tag larger than the file", "P1/Runde.mp3", mp3MitId3 + QByteArray(64, '\0')},
        {"Ogg name, WAV header without chunks", "P1/Musik.ogg", wav.left(12)},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.Fall);
        const QString zip = Zip(
            {{"P1/Version.xml", kSoundVersion}, {"P1/Main.pas", "neu"}, {fall.Name, fall.Inhalt}});
        TZipImport import;
        // Reading succeeds even with the damaged sound inside; the refusal comes from Importiere.
        ASSERT_TRUE(import.ReadZipPackage(zip));
        LoescheAufgezeichneteMeldungen();
        EXPECT_EQ(import.Importiere(), -1);
        // Fatal on a mismatch, because the checks below index the first message.
        ASSERT_EQ(Meldungen().size(), 1) << Meldungen().join('|').toStdString();
        const QString erwartet =
            QStringLiteral("Die Sounddatei %1 im ZIP-Archiv wird nicht übernommen: ")
                .arg(QString::fromUtf8(fall.Name));
        // Only the start and the end of the message are pinned; the reason between them differs
        // with the kind of damage.
        EXPECT_TRUE(Meldungen()[0].startsWith(erwartet)) << Meldungen()[0].toStdString();
        EXPECT_TRUE(Meldungen()[0].endsWith(QStringLiteral(". Nichts wurde entpackt.")))
            << Meldungen()[0].toStdString();
        // Main.pas is a sound-free entry that stands before the damaged one in the archive, so its
        // absence shows that the whole package was held back and not just the sound.
        EXPECT_FALSE(QFileInfo::exists(Ordner.filePath(QStringLiteral("AddOn/Klang/P1/Main.pas"))));
        EXPECT_EQ(Lies(QStringLiteral("AddOn/Klang/P1/Start.wav")), TestWav(50));
        EXPECT_TRUE(Lies(QStringLiteral("AddOn/Klang/P1/Version.xml")).contains("1.0"));
    }

    // Whole sounds, and files that are no sounds by name, are taken.
    const QString gut = Zip(
        {{"P1/Version.xml", kSoundVersion}, {"P1/Start.wav", wav}, {"P1/Notiz.txt", "kein Sound"}});
    TZipImport import;
    ASSERT_TRUE(import.ReadZipPackage(gut));
    LoescheAufgezeichneteMeldungen();
    EXPECT_EQ(import.Importiere(), 1) << Meldungen().join('|').toStdString();
    EXPECT_EQ(Lies(QStringLiteral("AddOn/Klang/P1/Start.wav")), wav);
    EXPECT_EQ(Lies(QStringLiteral("AddOn/Klang/P1/Notiz.txt")), QByteArray("kein Sound"));
}

} // namespace
