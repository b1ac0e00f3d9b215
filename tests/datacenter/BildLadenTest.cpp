// Pictures of drivers, cars and tracks: content names, the temporary copy, storing with the
// thumbnail, the library menu and the clipboard.
#include "common/Meldungstexte.h"
#include "core/ProgrammUmgebung.h"
#include "datacenter/UBildDatei.h"
#include "datacenter/ui/FoShowImage.h"
#include "datacenter/ui/FrBildLaden.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The fatal check leaves only this helper, so the calling test runs on after a failed open. The
// file is closed when the helper returns, so the bytes are on disk before the caller reads them.
void SchreibeBytes(const QString& datei, const QByteArray& bytes)
{
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(datei);
    f.write(bytes);
}

// Gives 32 upper-case hex digits, the form the stored names use. A file that can't be opened gives
// an empty string, which never equals such a digest.
QString Md5Von(const QString& datei)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(
        QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5).toHex().toUpper());
}

// One plain colour per picture: files saved from different colours differ in their bytes, and so
// in the digest that names them.
QImage Testbild(QColor farbe)
{
    QImage bild(40, 30, QImage::Format_RGB32);
    bild.fill(farbe);
    return bild;
}

TEST(BildDatei, StoredUnderTheDigestOfItsBytesWithThumbnail)
{
    QTemporaryDir tmp;
    const QString temp = tmp.filePath(QStringLiteral("temp"));
    const QString bilder = tmp.filePath(QStringLiteral("Bilder"));
    ASSERT_TRUE(QDir().mkpath(temp) && QDir().mkpath(bilder));
    const QString quelle = temp + QStringLiteral("/x.PNG");
    // These three bytes are no image, so the thumbnail expected below has to come about even when
    // the content can't be decoded.
    SchreibeBytes(quelle, "abc");

    const QString name = BildZielName(quelle);
    // The name is the MD5 of "abc" in upper case plus the source's suffix in lower case: "x.PNG"
    // ends in ".png".
    EXPECT_EQ(name, QStringLiteral("900150983CD24FB0D6963F7D28E17F72.png"));
    QString fehler;
    ASSERT_TRUE(SpeichereBildDatei(quelle, name, bilder, &fehler)) << qPrintable(fehler);
    const QString gespeichert = bilder + QLatin1Char('/') + name;
    // Cutting the name to 32 characters drops ".png" and leaves the digest, so this also shows
    // that the bytes were stored unchanged.
    EXPECT_EQ(Md5Von(gespeichert), name.left(32));
    EXPECT_TRUE(QFile::exists(bilder + QStringLiteral("/tn_") + name));
    EXPECT_FALSE(QFile::exists(quelle)) << "the temporary copy is gone";

    // The stored file itself, also by another spelling of its path, is left in place.
    for (const QString& pfad : {gespeichert, bilder + QStringLiteral("/./") + name,
                                tmp.filePath(QStringLiteral("temp/../Bilder/")) + name}) {
        // Source and target are one file here. Removing the source after storing, as for the
        // temporary copy, would delete the stored picture, so its digest is taken again after each
        // spelling.
        ASSERT_TRUE(SpeichereBildDatei(pfad, name, bilder, &fehler)) << qPrintable(pfad);
        EXPECT_EQ(Md5Von(gespeichert), name.left(32)) << qPrintable(pfad);
    }
    // A path through the link stays different even with "." and ".." cleaned away; only resolving
    // the link shows that both names mean the same file.
    ASSERT_TRUE(QFile::link(bilder, tmp.filePath(QStringLiteral("Verweis"))));
    ASSERT_TRUE(SpeichereBildDatei(tmp.filePath(QStringLiteral("Verweis/")) + name, name, bilder));
    EXPECT_TRUE(QFile::exists(gespeichert)) << "a link to the folder reaches the same file";

    // The target still exists from before, so the failure has to come from the missing source.
    EXPECT_FALSE(SpeichereBildDatei(temp + QStringLiteral("/fehlt.jpg"), name, bilder, &fehler));
    EXPECT_TRUE(fehler.contains(QStringLiteral("nicht gefunden"))) << qPrintable(fehler);
}

TEST(BildDatei, BitmapTakenAsJpegUnderTheBitmapsDigest)
{
    QTemporaryDir tmp;
    const QString bmp = tmp.filePath(QStringLiteral("Foto.bmp"));
    ASSERT_TRUE(Testbild(Qt::red).save(bmp, "BMP"));
    QString zielName, tempPfad, fehler;
    ASSERT_TRUE(UebernimmBildDatei(bmp, tmp.path(), zielName, tempPfad, &fehler))
        << qPrintable(fehler);
    // The digest is taken from the bitmap, not from the JPEG made of it, so this name does not
    // match the digest of the converted file.
    EXPECT_EQ(zielName, Md5Von(bmp) + QStringLiteral(".jpg"));
    EXPECT_EQ(tempPfad, tmp.filePath(zielName));
    QImageReader leser(tempPfad);
    // With the suffix ignored, the format comes from the bytes: a bitmap merely renamed to ".jpg"
    // would fail here.
    leser.setDecideFormatFromContent(true);
    EXPECT_EQ(leser.format(), QByteArray("jpeg"));

    const QString kaputt = tmp.filePath(QStringLiteral("kaputt.jpg"));
    SchreibeBytes(kaputt, "kein Bild");
    // The name from the successful call is cleared first, so that an empty name afterwards proves
    // the failed call set none.
    zielName.clear();
    EXPECT_FALSE(UebernimmBildDatei(kaputt, tmp.path(), zielName, tempPfad, &fehler));
    EXPECT_TRUE(fehler.startsWith(QStringLiteral("Das Bild"))) << qPrintable(fehler);
    EXPECT_TRUE(zielName.isEmpty());
}

// Every test gets its own members. A failed ASSERT in SetUp keeps the test body from running.
class BildLadenFrame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(u.IstBereit());
        // DatenPfad() is joined without a separator, so it has to end in one. This path has none
        // at its end, which is why later uses add the slash.
        bilder = u.Daten.DatenPfad() + QStringLiteral("Bilder");
        ASSERT_TRUE(QDir().mkpath(bilder + QStringLiteral("/FahrerLib")));
        ASSERT_TRUE(temp.isValid());
    }
    QString Lib(const QString& name) const { return bilder + QStringLiteral("/FahrerLib/") + name; }
    TProgrammUmgebung u{false};
    QString bilder;
    QTemporaryDir temp;
};

TEST_F(BildLadenFrame, LibraryPictureStoredOnceForTwoRecords)
{
    // The library is filled before the frame is constructed, because the menu is read right after
    // construction.
    ASSERT_TRUE(Testbild(Qt::blue).save(Lib(QStringLiteral("b.png")), "PNG"));
    ASSERT_TRUE(Testbild(Qt::green).save(Lib(QStringLiteral("z.jpg")), "JPEG"));
    ASSERT_TRUE(Testbild(Qt::red).save(Lib(QStringLiteral("a.bmp")), "BMP"));
    TFrameBildLaden frame(nullptr, QStringLiteral("Fahrer"));
    frame.TempOrdner = temp.path();
    ASSERT_NE(frame.pmSchnellzugriff, nullptr);
    QStringList eintraege;
    for (QAction* a : frame.pmSchnellzugriff->actions())
        eintraege << a->text();
    // By name alone the order would be a, b, z. The menu goes by type first: jpg, bmp, png.
    EXPECT_EQ(eintraege, (QStringList{QStringLiteral("z.jpg"), QStringLiteral("a.bmp"),
                                      QStringLiteral("b.png")}));

    // Entry 2 is "b.png" in the order just checked.
    frame.pmSchnellzugriff->actions().at(2)->trigger();
    EXPECT_TRUE(frame.BildGesetzt());
    const QString name = frame.SpeichereBild();
    EXPECT_EQ(name, Md5Von(Lib(QStringLiteral("b.png"))) + QStringLiteral(".png"));
    EXPECT_TRUE(QFile::exists(bilder + QLatin1Char('/') + name));
    EXPECT_TRUE(QFile::exists(Lib(QStringLiteral("b.png")))) << "the library keeps its file";
    EXPECT_EQ(frame.SpeichereBild(), name) << "storing again copies nothing";

    TFrameBildLaden zweiter(nullptr, QStringLiteral("Fahrer"));
    zweiter.TempOrdner = temp.path();
    ASSERT_TRUE(zweiter.LoadPictureFile(Lib(QStringLiteral("b.png"))));
    EXPECT_EQ(zweiter.SpeichereBild(), name);
    // Both frames stored the same bytes and so reached the same name. The count takes files only,
    // which leaves out the FahrerLib folder.
    EXPECT_EQ(QDir(bilder).entryList(QDir::Files).size(), 2) << "one picture, one thumbnail";
    // The menu pointer can be null, as for this kind of picture, so it needs a check before use.
    EXPECT_EQ(TFrameBildLaden(nullptr, QStringLiteral("Rennbahn")).pmSchnellzugriff, nullptr);
}

TEST_F(BildLadenFrame, StoredPictureKeptUnreadablePictureRefused)
{
    // "ABC.jpg" is no digest. That SpeichereBild returns it unchanged below shows that a picture
    // already in the folder is not renamed.
    const QString gespeichert = bilder + QStringLiteral("/ABC.jpg");
    ASSERT_TRUE(Testbild(Qt::yellow).save(gespeichert, "JPEG"));
    TFrameBildLaden frame(nullptr, QStringLiteral("Fahrzeug"));
    frame.TempOrdner = temp.path();
    frame.ZeigeBild(QStringLiteral("ABC.jpg"), QStringLiteral("Wagen"));
    EXPECT_TRUE(frame.BildGesetzt());
    EXPECT_FALSE(frame.Image1->pixmap().isNull());

    const QString kaputt = temp.filePath(QStringLiteral("kaputt.png"));
    SchreibeBytes(kaputt, "abc");
    // Earlier messages are dropped so that the count of 1 belongs to the next call alone.
    LoescheAufgezeichneteMeldungen();
    EXPECT_FALSE(frame.LoadPictureFile(kaputt));
    ASSERT_EQ(Meldungstexte().size(), 1);
    EXPECT_TRUE(Meldungstexte().first().startsWith(QStringLiteral("Das Bild")));
    EXPECT_EQ(frame.AktuellerPfad(), gespeichert) << "the old picture stays";

    QApplication::clipboard()->setText(QStringLiteral("nur Text"));
    LoescheAufgezeichneteMeldungen();
    frame.Einfuegen();
    EXPECT_EQ(Meldungstexte(), QStringList{QStringLiteral("Kein Bild in der Zwischenablage")});
    EXPECT_EQ(frame.AktuellerPfad(), gespeichert);

    EXPECT_EQ(frame.SpeichereBild(), QStringLiteral("ABC.jpg"));
    EXPECT_TRUE(QFile::exists(gespeichert)) << "a stored picture is neither copied nor deleted";

    // Equal pictures share one stored file, so another record may still use it; only the name
    // returned for this record becomes empty.
    frame.Loeschen();
    EXPECT_EQ(frame.SpeichereBild(), QString());
    EXPECT_TRUE(QFile::exists(gespeichert)) << "deleting the picture deletes no file";
}

TEST_F(BildLadenFrame, ClipboardPictureTakenAsJpeg)
{
    TFrameBildLaden frame(nullptr, QStringLiteral("Fahrer"));
    frame.TempOrdner = temp.path();
    QApplication::clipboard()->setImage(Testbild(Qt::magenta));
    frame.Einfuegen();
    ASSERT_TRUE(frame.BildGesetzt());
    // The file name has to match the frame's own spelling letter for letter.
    const QString kopie = temp.filePath(QStringLiteral("Cliboard.jpg"));
    EXPECT_EQ(frame.AktuellerPfad(), kopie);
    // Here the digest is that of the JPEG copy itself. It has to be read before SpeichereBild,
    // which removes the copy.
    EXPECT_EQ(frame.ZielName(), Md5Von(kopie) + QStringLiteral(".jpg"));
    const QString name = frame.SpeichereBild();
    EXPECT_TRUE(QFile::exists(bilder + QStringLiteral("/tn_") + name));
    EXPECT_FALSE(QFile::exists(kopie));
}

TEST_F(BildLadenFrame, PictureWindowTakesThePicturesSize)
{
    const QString datei = temp.filePath(QStringLiteral("gross.png"));
    // Scaling ignores the 40 to 30 proportion by default, so the file is exactly 123 by 45, a size
    // no default would match by chance.
    ASSERT_TRUE(Testbild(Qt::cyan).scaled(123, 45).save(datei, "PNG"));
    TFormShowImage fenster;
    fenster.SetzeBild(datei, QStringLiteral("Fahrerbild"));
    ASSERT_TRUE(fenster.LadeBild());
    EXPECT_EQ(fenster.windowTitle(), QStringLiteral("Fahrerbild"));
    EXPECT_EQ(fenster.Image1->size(), QSize(123, 45));

    const QString kaputt = temp.filePath(QStringLiteral("kaputt.jpg"));
    SchreibeBytes(kaputt, "kein Bild");
    // The same window is used again, so a failed load is tested after a successful one.
    fenster.SetzeBild(kaputt, QString());
    LoescheAufgezeichneteMeldungen();
    EXPECT_FALSE(fenster.LadeBild());
    EXPECT_EQ(Meldungstexte().size(), 1);
}

} // namespace
