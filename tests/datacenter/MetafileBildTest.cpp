// Windows metafiles in the driver editor's picture frame, taken through the real open dialog as
// a user takes them: "Laden", the dialog starting in the data folder's "Bilder", the file name
// typed and Enter. The WMF and the EMF show their shapes; a damaged one is refused with the
// message of any unreadable picture and the picture shown before stays.
#include "common/AnspruchsBilder.h"
#include "common/BildTorSamen.h"
#include "common/Meldungstexte.h"
#include "common/ModalAntwort.h"
#include "common/SpeicherAnstieg.h"
#include "common/TestMetafile.h"
#include "core/ProgrammUmgebung.h"
#include "core/UBilder.h"
#include "core/UMetafile.h"
#include "datacenter/UBildDatei.h"
#include "datacenter/ui/FoFahrerDaten.h"
#include "datacenter/ui/FoShowImage.h"
#include "datacenter/ui/FrBildLaden.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

using namespace TestMetafile;

QString MbSchreibe(const QTemporaryDir& dir, const QString& name, const QByteArray& inhalt)
{
    const QString datei = dir.filePath(name);
    QFile f(datei);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
    return datei;
}

// Clicks "Laden", notes the folder the dialog starts in, types the file name and presses Enter.
QString WaehleMitDialog(TFrameBildLaden& frame, const QString& datei)
{
    QString startOrdner;
    TModalAntwort antwort([&](QWidget* fenster) {
        auto* dialog = qobject_cast<QFileDialog*>(fenster);
        if (!dialog || !dialog->isVisible())
            return false;
        if (!QTest::qWaitForWindowExposed(dialog))
            return false;
        startOrdner = dialog->directory().absolutePath();
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name)
            return false;
        name->setFocus();
        QTest::keyClicks(name, datei);
        QTest::keyClick(name, Qt::Key_Return);
        return true;
    });
    QTest::mouseClick(frame.btnLaden, Qt::LeftButton);
    EXPECT_TRUE(antwort.Beantwortet()) << "no open dialog";
    return startOrdner;
}

bool IstEtwa(QColor c, QColor soll)
{
    return std::abs(c.red() - soll.red()) < 24 && std::abs(c.green() - soll.green()) < 24 &&
           std::abs(c.blue() - soll.blue()) < 24;
}

} // namespace

TEST(FahrerBildMetafile, WmfAndEmfShownDamagedOneRefused)
{
    TProgrammUmgebung u(true);
    ASSERT_TRUE(u.IstBereit());
    const QString bilder = QDir(u.Daten.DatenPfad() + QStringLiteral("Bilder")).absolutePath();
    ASSERT_TRUE(QDir().mkpath(bilder));
    QTemporaryDir quelle, temp;
    const QString wmf = MbSchreibe(quelle, QStringLiteral("wagen.wmf"), RoteRechteckWmf());
    const QString emf = MbSchreibe(quelle, QStringLiteral("fahrer.emf"), RoteRechteckEmf());
    QByteArray zerbrochen = RoteRechteckEmf();
    zerbrochen.chop(30);
    const QString kaputt = MbSchreibe(quelle, QStringLiteral("kaputt.emf"), zerbrochen);

    TFormFahrerDaten form(nullptr);
    ASSERT_TRUE(form.LadeFahrer(0, 5));
    form.FrameBild->TempOrdner = temp.path();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    struct
    {
        QString Datei;
        QPoint Rot, Blau; // where the picture shows its rectangle and its ellipse
    } const faelle[] = {{wmf, {38, 36}, {80, 36}}, {emf, {50, 40}, {85, 40}}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(qPrintable(f.Datei));
        EXPECT_EQ(WaehleMitDialog(*form.FrameBild, f.Datei), bilder)
            << "the dialog starts in the data folder's pictures";
        ASSERT_TRUE(form.FrameBild->BildGesetzt());
        EXPECT_TRUE(form.FrameBild->ZielName().endsWith(QLatin1String(".jpg")));
        const QImage gezeigt = form.FrameBild->Image1->pixmap().toImage();
        ASSERT_FALSE(gezeigt.isNull());
        EXPECT_TRUE(IstEtwa(gezeigt.pixelColor(f.Rot), Qt::red))
            << qPrintable(gezeigt.pixelColor(f.Rot).name());
        EXPECT_TRUE(IstEtwa(gezeigt.pixelColor(f.Blau), Qt::blue))
            << qPrintable(gezeigt.pixelColor(f.Blau).name());
        EXPECT_TRUE(IstEtwa(gezeigt.pixelColor(2, 2), Qt::white)) << "the ground is white";
        EXPECT_TRUE(Meldungstexte().isEmpty()) << qPrintable(Meldungstexte().join('\n'));
    }
    const QString gezeigterPfad = form.FrameBild->AktuellerPfad();
    // The editor with the EMF shown, for a look: the build folder's "screenshots".
    const QString fotos = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(fotos);
    EXPECT_TRUE(form.grab().save(fotos + QStringLiteral("/fahrer-metafile-bild.png")));

    LoescheAufgezeichneteMeldungen();
    WaehleMitDialog(*form.FrameBild, kaputt);
    ASSERT_EQ(Meldungstexte().size(), 1);
    EXPECT_TRUE(Meldungstexte().first().startsWith(
        QStringLiteral("Das Bild %1 kann nicht gelesen werden: Bilddaten sind beschädigt")
            .arg(QDir::toNativeSeparators(kaputt))))
        << qPrintable(Meldungstexte().first());
    EXPECT_EQ(form.FrameBild->AktuellerPfad(), gezeigterPfad) << "the picture before stays";

    // A progressive JPEG of a few kilobytes claiming 30000 x 30000 pixels is too large, and
    // the message says so.
    const QString bombe = MbSchreibe(quelle, QStringLiteral("bombe.jpg"),
                                     BildTorSamen::ProgressivesJpeg(30000, 30000));
    LoescheAufgezeichneteMeldungen();
    WaehleMitDialog(*form.FrameBild, bombe);
    ASSERT_EQ(Meldungstexte().size(), 1);
    EXPECT_TRUE(Meldungstexte().first().contains(
        QStringLiteral("das Bild ist mit 30000 x 30000 Bildpunkten zu groß")))
        << qPrintable(Meldungstexte().first());
    EXPECT_EQ(form.FrameBild->AktuellerPfad(), gezeigterPfad) << "the picture before stays";

    // Stored with the record: a JPEG under the digest of the metafile's bytes.
    const QString name = form.FrameBild->SpeichereBild();
    EXPECT_TRUE(QImage(bilder + QLatin1Char('/') + name).size() == QSize(100, 80));
    EXPECT_TRUE(QFile::exists(bilder + QStringLiteral("/tn_") + name));
    form.close();
}

TEST(FahrerBildMetafile, DialogStartsInPicturesFolders)
{
    QTemporaryDir daten;
    const QString mitBildern = daten.filePath(QStringLiteral("a/"));
    ASSERT_TRUE(QDir().mkpath(mitBildern + QStringLiteral("Bilder")));
    EXPECT_EQ(BildDialogOrdner(mitBildern), mitBildern + QStringLiteral("Bilder"));
    // No "Bilder" yet: the user's pictures, or home where there is no such folder; never the
    // program's folder.
    const QString eigene = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString ohne = BildDialogOrdner(daten.filePath(QStringLiteral("b/")));
    EXPECT_EQ(ohne, QFileInfo(eigene).isDir() ? eigene : QDir::homePath());
    EXPECT_EQ(BildDialogOrdner(QString()), ohne);
}

namespace {

// Small files that cost much at their own size of 4,000 x 4,000 pixels: 200 lines of text in a
// 4,000-pixel font (14 KB), 60 ellipses over the whole picture (under 1 KB).
QByteArray MbTextLast()
{
    const QRect box(0, 0, 4000, 4000);
    TWmf wmf;
    wmf.Schrift(-4000, 0).Waehle(0);
    for (int i = 0; i < 200; ++i)
        wmf.Text(i % 4 * 900, i % 5 * 600,
                 QByteArray("WMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWM"));
    return wmf.Datei(&box, 96);
}

QByteArray MbEllipsenLast()
{
    const QRect box(0, 0, 4000, 4000);
    TWmf wmf;
    wmf.Pinsel(Qt::blue).Stift(Qt::red, 0).Waehle(0).Waehle(1);
    for (int i = 0; i < 60; ++i)
        wmf.Ellipse(QRect(i, i, 3990, 3990));
    return wmf.Datei(&box, 96);
}

} // namespace

// Each way a picture is read ("Laden" taking it, the frame showing a stored one, the picture
// window, the JPEG thumbnail and the image-list tile) holds a costly small file to under a
// generous second of processor time and under 50 MB more peak memory: a metafile drawn within
// the display bound or refused with the message of an unreadable picture; a small raster file
// whose header claims a huge picture (PNG of 20000 x 20000 one-bit or 5000 x 5000 RGBA pixels,
// JPEG of 30000 x 30000, run-length BMP of 9000 x 9000) refused by its claimed size before it
// is decoded, "Laden" saying so.
TEST(FahrerBildMetafile, CostlySmallFilesAreReadWithinBoundedTimeAndMemory)
{
    TProgrammUmgebung u(true);
    ASSERT_TRUE(u.IstBereit());
    const QString bilder = QDir(u.Daten.DatenPfad() + QStringLiteral("Bilder")).absolutePath();
    ASSERT_TRUE(QDir().mkpath(bilder));
    QTemporaryDir quelle, temp;
    TFrameBildLaden frame(nullptr, QStringLiteral("Fahrer"));
    frame.TempOrdner = temp.path();
    frame.resize(400, 300);
    TFormShowImage fenster;

    const auto grenze = [](QSize s) {
        return s.width() <= MetafileAnzeigeGrenze.width() &&
               s.height() <= MetafileAnzeigeGrenze.height();
    };
    // The first picture loads what every later one shares (fonts, readers).
    const QString warm = MbSchreibe(quelle, QStringLiteral("warm.wmf"), RoteRechteckWmf());
    ASSERT_TRUE(frame.LoadPictureFile(warm));
    fenster.SetzeBild(warm, QStringLiteral("warm"));
    ASSERT_TRUE(fenster.LadeBild());

    const struct
    {
        const char* Name;
        QByteArray Datei;
    } faelle[] = {{"text.wmf", MbTextLast()},
                  {"ellipsen.wmf", MbEllipsenLast()},
                  {"einbit.png", AnspruchsBilder::Png(20000, 20000, 1, 0)},
                  {"rgba.png", AnspruchsBilder::Png(5000, 5000, 8, 6)},
                  {"riesig.jpg", AnspruchsBilder::Jpeg(30000, 30000)},
                  {"lauflaenge.bmp", AnspruchsBilder::RleBmp(9000, 9000)}};
    TGrafikHelper grafik;
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.Name);
        const bool raster = !QString::fromLatin1(fall.Name).endsWith(QLatin1String(".wmf"));
        EXPECT_LT(fall.Datei.size(), 16 * 1024);
        const QString datei = MbSchreibe(quelle, QString::fromLatin1(fall.Name), fall.Datei);
        QFile::copy(datei, bilder + QLatin1Char('/') + QString::fromLatin1(fall.Name));
        const struct
        {
            const char* Weg;
            std::function<QSize()> Lies; // the size read; empty when refused
        } wege[] = {
            {"Laden",
             [&] {
                 QString ziel, tempPfad, fehler;
                 if (!UebernimmBildDatei(datei, temp.path(), ziel, tempPfad, &fehler)) {
                     EXPECT_TRUE(fehler.contains(QStringLiteral("kann nicht gelesen werden")))
                         << qPrintable(fehler);
                     if (raster) {
                         EXPECT_TRUE(fehler.contains(QStringLiteral("Bildpunkten zu groß")))
                             << qPrintable(fehler);
                     }
                     return QSize();
                 }
                 EXPECT_FALSE(raster) << "taken";
                 return QImage(tempPfad).size();
             }},
            {"frame",
             [&] {
                 frame.ZeigeBild(QString::fromLatin1(fall.Name), QStringLiteral("Fahrer"));
                 return frame.Image1->pixmap().size();
             }},
            {"picture window",
             [&] {
                 fenster.SetzeBild(datei, QStringLiteral("Fahrer"));
                 return fenster.LadeBild() ? fenster.Image1->pixmap().size() : QSize();
             }},
            {"thumbnail",
             [&] {
                 const QString tn = temp.filePath(QStringLiteral("tn.jpg"));
                 QString fehler;
                 return grafik.ErzeugeJPEGThumbnail(datei, tn, 300, &fehler) ? QImage(tn).size()
                                                                             : QSize();
             }},
            {"tile",
             [&] {
                 grafik.ErzeugeKachel(100, 100, datei, QString(), 0, false);
                 return QSize();
             }},
        };
        for (const auto& weg : wege) {
            LoescheAufgezeichneteMeldungen();
            QSize gelesen;
            double ms = 0;
            const qint64 mb =
                SpeicherAnstiegMb([&] { ms = RechenzeitMs([&] { gelesen = weg.Lies(); }); });
            std::printf(
                "[ Messung ] %s, %s: %.0f ms, +%lld MB, %s\n", fall.Name, weg.Weg, ms,
                static_cast<long long>(mb),
                gelesen.isEmpty()
                    ? "abgelehnt"
                    : qPrintable(
                          QStringLiteral("%1 x %2").arg(gelesen.width()).arg(gelesen.height())));
            EXPECT_LT(ms, 1000) << weg.Weg;
            EXPECT_LT(mb, 50) << weg.Weg;
            EXPECT_TRUE(grenze(gelesen)) << weg.Weg;
            for (const QString& text : Meldungstexte())
                EXPECT_TRUE(text.contains(QStringLiteral("kann nicht"))) << qPrintable(text);
        }
    }
    LoescheAufgezeichneteMeldungen();
}
