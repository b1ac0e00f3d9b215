// The picture gate: what each format really costs is bounded before decoding, a picture is read
// at the size it is shown, and a refusal says whether the picture is damaged or too large.
#include "common/AnspruchsBilder.h"
#include "common/BildTorSamen.h"
#include "common/SpeicherAnstieg.h"
#include "common/TestMetafile.h"
#include "core/UBilder.h"
#include "core/UBilderLesen.h"
#include "core/UMetafile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

// A WMF as exporters write a radial gradient: `stufen` filled circles shrinking to the centre,
// each with a brush of its own colour.
QByteArray VerlaufWmf(int stufen, int seite)
{
    TestMetafile::TWmf wmf;
    wmf.Satz(0x01FA, {5, 0, 0, 0, 0}).Waehle(0); // a null pen
    for (int i = 0; i < stufen; ++i) {
        const int rand = seite / 2 * i / stufen;
        const int wert = 255 * i / std::max(1, stufen - 1);
        wmf.Pinsel(QColor(wert, 64, 255 - wert))
            .Waehle(1)
            .Ellipse(QRect(QPoint(rand, rand), QPoint(seite - rand, seite - rand)))
            .Satz(0x01F0, {1});
    }
    const QRect box(0, 0, seite, seite);
    return wmf.Datei(&box, 96);
}

} // namespace

// Each costly or damaged kind of file: refused before its cost is paid, saying whether it is
// damaged or too large; the legitimate ones beside them read.
TEST(BildTor, JedeArtIstBegrenztUndSagtWarum)
{
    const QByteArray foto = BildTorSamen::Schreibe(BildTorSamen::Muster(400, 300), "JPEG", 85);
    const QByteArray progressiv =
        BildTorSamen::Schreibe(BildTorSamen::Muster(400, 300), "JPEG", 85, true);
    const struct
    {
        const char* Name;
        QByteArray Daten;
        TBildFehler Fehler;
        const char* Grund; // part of the reason
    } faelle[] = {
        {"progressive JPEG claiming 30000 x 30000", BildTorSamen::ProgressivesJpeg(30000, 30000),
         TBildFehler::ZuGross, "progressives JPEG"},
        {"progressive JPEG claiming 8000 x 6000", BildTorSamen::ProgressivesJpeg(8000, 6000),
         TBildFehler::ZuGross, "zu groß"},
        {"JPEG cut off in its scan", foto.left(foto.size() * 2 / 3), TBildFehler::Beschaedigt,
         "endet vorzeitig"},
        {"progressive JPEG cut off between scans", progressiv.left(progressiv.size() - 40),
         TBildFehler::Beschaedigt, "endet vorzeitig"},
        {"PNG cut off", BildTorSamen::Schreibe(BildTorSamen::Muster(50, 50), "PNG").left(300),
         TBildFehler::Beschaedigt, "endet vorzeitig"},
        {"text file", QByteArray("kein Bild"), TBildFehler::Unlesbar, "nicht unterstützt"},
        {"TIFF (a format the program does not read)",
         BildTorSamen::Schreibe(BildTorSamen::Muster(8, 8), "TIFF"), TBildFehler::Unlesbar,
         "nicht unterstützt"},
        {"photo", foto, TBildFehler::Keiner, ""},
        {"progressive photo", progressiv, TBildFehler::Keiner, ""},
    };
    for (const auto& fall : faelle) {
        TGelesenesBild e;
        const qint64 mb =
            SpeicherAnstiegMb([&] { e = LeseBildBegrenzt(fall.Daten, QSize(200, 200)); });
        std::printf("[ Messung ] %s: +%lld MB, %s\n", fall.Name, static_cast<long long>(mb),
                    qPrintable(e.Grund));
        EXPECT_EQ(int(e.Fehler), int(fall.Fehler)) << fall.Name << ": " << qPrintable(e.Grund);
        EXPECT_TRUE(e.Grund.contains(QString::fromUtf8(fall.Grund)))
            << fall.Name << ": " << qPrintable(e.Grund);
        if (fall.Fehler == TBildFehler::Keiner) {
            EXPECT_EQ(e.Bild.size(), QSize(200, 150)) << fall.Name;
        } else {
            EXPECT_TRUE(e.Bild.isNull()) << fall.Name;
            if (SpeicherAnstiegOhneWerkzeug) {
                EXPECT_LT(mb, 10) << fall.Name;
            }
        }
    }
    // The message the places show names the file and the reason.
    EXPECT_EQ(BildFehlerText(QStringLiteral("a.jpg"),
                             LeseBildBegrenzt(foto.left(foto.size() / 2), QSize())),
              QStringLiteral("Bild a.jpg kann nicht gelesen werden: Bilddaten sind beschädigt: "
                             "das JPEG endet vorzeitig"));
}

// Text chunks, which libpng inflates one by one before the first pixel, never reach it: a
// 16 x 16 PNG carrying 50 text chunks of 4 MB each reads as the small picture it is.
TEST(BildTor, PngTextStueckeWerdenNichtEntpackt)
{
    const QImage muster = BildTorSamen::Muster(16, 16);
    const QByteArray png = BildTorSamen::PngMitText(muster, 50, 4 * 1024 * 1024);
    std::printf("[ Messung ] PNG mit Text: %lld KB\n", static_cast<long long>(png.size() / 1024));
    TGelesenesBild e;
    const qint64 mb = SpeicherAnstiegMb([&] { e = LeseBildBegrenzt(png, QSize()); });
    std::printf("[ Messung ] PNG mit Text gelesen: +%lld MB\n", static_cast<long long>(mb));
    ASSERT_EQ(e.Fehler, TBildFehler::Keiner) << qPrintable(e.Grund);
    EXPECT_EQ(e.Bild.size(), QSize(16, 16));
    EXPECT_EQ(e.Bild.pixel(5, 7), muster.pixel(5, 7));
    EXPECT_TRUE(e.Bild.textKeys().isEmpty());
    if (SpeicherAnstiegOhneWerkzeug) {
        EXPECT_LT(mb, 20);
    }
    EXPECT_EQ(PruefeBildDaten(png).Eigene, QSize(16, 16));
}

// A 16-bit PNG is counted at the eight bytes a pixel its decoder takes and handed on in 8 bits
// a channel; one claiming more than the bound is refused before decoding.
TEST(BildTor, SechzehnBitPngWirdGezaehltUndAchtBitWeitergegeben)
{
    const QImage muster = BildTorSamen::Muster(120, 80, QImage::Format_RGBA64);
    const TGelesenesBild e = LeseBildBegrenzt(BildTorSamen::Schreibe(muster, "PNG"), QSize(60, 60));
    ASSERT_EQ(e.Fehler, TBildFehler::Keiner) << qPrintable(e.Grund);
    EXPECT_EQ(e.Bild.size(), QSize(60, 40));
    EXPECT_EQ(e.Bild.depth(), 32);
    EXPECT_EQ(e.Eigene, QSize(120, 80));

    // 3000 x 3000 of 8 bytes: 72 MB, beyond the bound for a small file; 2000 x 2000 of 8 bits
    // (16 MB) is taken.
    const TGelesenesBild tief =
        LeseBildBegrenzt(AnspruchsBilder::Png(3000, 3000, 16, 6), QSize(100, 100));
    EXPECT_EQ(tief.Fehler, TBildFehler::ZuGross) << qPrintable(tief.Grund);
    EXPECT_TRUE(tief.Grund.contains(QStringLiteral("3000 x 3000 Bildpunkten zu groß")));
    const TGelesenesBild flach = PruefeBildDaten(AnspruchsBilder::Png(2000, 2000, 8, 6));
    EXPECT_EQ(flach.Fehler, TBildFehler::Keiner) << qPrintable(flach.Grund);
}

// An exporter's radial gradient (256 filled circles) is drawn; a drawing that costs more than
// the player's budget is refused as too large, not as damaged.
TEST(BildTor, MetafileVerlaufGezeichnetZuAufwendigHeisstZuGross)
{
    const QByteArray verlauf = VerlaufWmf(256, 800);
    std::printf("[ Messung ] Verlauf: %lld Bytes\n", static_cast<long long>(verlauf.size()));
    QElapsedTimer uhr;
    uhr.start();
    const TGelesenesBild e = LeseBildBegrenzt(verlauf, QSize());
    std::printf("[ Messung ] Verlauf gezeichnet in %lld ms\n",
                static_cast<long long>(uhr.elapsed()));
    ASSERT_EQ(e.Fehler, TBildFehler::Keiner) << qPrintable(e.Grund);
    EXPECT_EQ(e.Bild.size(), QSize(800, 800));
    // The centre is the last circle's colour, the corner outside every circle untouched.
    EXPECT_EQ(QColor(e.Bild.pixel(400, 400)).red(), 255);
    EXPECT_EQ(qAlpha(e.Bild.pixel(2, 2)), 0);

    const TGelesenesBild teuer = LeseBildBegrenzt(VerlaufWmf(4000, 800), QSize());
    EXPECT_EQ(teuer.Fehler, TBildFehler::ZuGross) << qPrintable(teuer.Grund);
    EXPECT_TRUE(teuer.Grund.startsWith(QStringLiteral("das Bild ist zu groß")))
        << qPrintable(teuer.Grund);
}

// SETDIBTODEV sets a DIB's rows at their own size.
TEST(BildTor, MetafileSetzeDibZeichnet)
{
    const TestMetafile::tDib dib =
        TestMetafile::Dib(24, 0, 4, 2, [](int, int y) { return y == 0 ? 0xFF0000u : 0x0000FFu; });
    QByteArray p;
    for (int w : {0, 2, 0, 0, 0, 2, 4, 10, 20}) // usage, scans, start, y, x, h, w, yDest, xDest
        p.append(char(w & 0xFF)).append(char((w >> 8) & 0xFF));
    const QRect box(0, 0, 40, 20);
    const QByteArray wmf = TestMetafile::TWmf().Roh(0x0D33, p + dib.Ganz()).Datei(&box, 96);
    const TGelesenesBild e = LeseBildBegrenzt(wmf, QSize());
    ASSERT_EQ(e.Fehler, TBildFehler::Keiner) << qPrintable(e.Grund);
    EXPECT_EQ(QColor(e.Bild.pixel(21, 10)), QColor(Qt::red));  // top row of the DIB
    EXPECT_EQ(QColor(e.Bild.pixel(21, 11)), QColor(Qt::blue)); // its bottom row
    EXPECT_EQ(qAlpha(e.Bild.pixel(5, 5)), 0);
}

// A JPEG is decoded at the size it is shown: a 12-MP photo for a 1024 x 768 place costs a
// fraction of its own pixels.
TEST(BildTor, FotoWirdInDerGezeigtenGroesseGelesen)
{
    const QByteArray foto =
        BildTorSamen::Schreibe(BildTorSamen::Muster(4000, 3000, QImage::Format_RGB32), "JPEG", 70);
    TGelesenesBild e;
    const qint64 mb = SpeicherAnstiegMb([&] { e = LeseBildBegrenzt(foto, QSize(1024, 768)); });
    std::printf("[ Messung ] 12-MP-Foto für 1024 x 768: +%lld MB\n", static_cast<long long>(mb));
    ASSERT_EQ(e.Fehler, TBildFehler::Keiner) << qPrintable(e.Grund);
    EXPECT_EQ(e.Bild.size(), QSize(1024, 768));
    EXPECT_EQ(e.Eigene, QSize(4000, 3000));
    if (SpeicherAnstiegOhneWerkzeug) {
        EXPECT_LT(mb, 25); // 48 MB at its own size
    }
}

// The helpers that read pictures for tiles, copies, thumbnails and sizes go through the gate:
// the progressive JPEG claiming a huge size and the PNG carrying 200 MB of text cost nothing
// whichever way they are read, and the refused copy says why.
TEST(BildTor, KachelnKopienUndGroessenGehenDurchDasTor)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const auto schreibe = [&](const QString& name, const QByteArray& daten) {
        QFile f(tmp.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(daten) == daten.size());
        return f.fileName();
    };
    const QString bombe =
        schreibe(QStringLiteral("bombe.jpg"), BildTorSamen::ProgressivesJpeg(30000, 30000));
    const QString text =
        schreibe(QStringLiteral("text.png"),
                 BildTorSamen::PngMitText(BildTorSamen::Muster(16, 16), 50, 4 * 1024 * 1024));
    TGrafikHelper grafik;
    grafik.SymbolQuelle = [](int, int) { return QImage(); };
    const qint64 mb = SpeicherAnstiegMb([&] {
        QList<QImage> liste;
        grafik.LadeBildInImageList(liste, 100, 100, bombe, QString(), 0, false);
        grafik.LadeBildInImageList(liste, 100, 100, text, QString(), 0, false);
        ASSERT_EQ(liste.size(), 2);
        EXPECT_FALSE(liste[0].hasAlphaChannel()); // the white tile of a picture not read
        EXPECT_TRUE(liste[1].hasAlphaChannel());  // the picture's tile
        QString fehler;
        EXPECT_FALSE(
            grafik.ErzeugeThumbnail(bombe, tmp.filePath(QStringLiteral("tn_b.jpg")), 300, &fehler));
        EXPECT_TRUE(fehler.contains(QStringLiteral("zu groß"))) << qPrintable(fehler);
        EXPECT_TRUE(
            grafik.ErzeugeThumbnail(text, tmp.filePath(QStringLiteral("tn_t.png")), 300, &fehler))
            << qPrintable(fehler);
        int b = 0, h = 0;
        EXPECT_FALSE(LeseBildGroesse(bombe, b, h));
        EXPECT_TRUE(LeseBildGroesse(text, b, h));
        EXPECT_EQ(QSize(b, h), QSize(16, 16));
    });
    std::printf("[ Messung ] Kacheln, Thumbnails, Größen: +%lld MB\n", static_cast<long long>(mb));
    if (SpeicherAnstiegOhneWerkzeug) {
        EXPECT_LT(mb, 20);
    }
}

// A picture another program offers on the clipboard comes as a picture format's bytes: they go
// through the gate (a PNG before an SVG beside it); a picture of this program is taken as it is.
TEST(BildTor, ZwischenablageGehtDurchDasTor)
{
    const QImage muster = BildTorSamen::Muster(40, 30);
    const QByteArray jpeg = BildTorSamen::Schreibe(muster, "JPEG", 85);
    const QByteArray svg("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30000\" "
                         "height=\"30000\"/>");
    const struct
    {
        const char* Name;
        std::vector<std::pair<const char*, QByteArray>> Formate;
        bool EigenesBild;
        QSize Groesse;     // empty: refused or none
        const char* Grund; // part of the message; "" when there is nothing to say
    } faelle[] = {
        {"PNG", {{"image/png", BildTorSamen::Schreibe(muster, "PNG")}}, false, {40, 30}, ""},
        {"PNG claiming 30000 x 30000",
         {{"image/png", AnspruchsBilder::Png(30000, 30000)}},
         false,
         {},
         "zu groß"},
        {"BMP claiming 9000 x 9000",
         {{"image/bmp", AnspruchsBilder::RleBmp(9000, 9000)}},
         false,
         {},
         "zu groß"},
        {"GIF claiming 20000 x 20000",
         {{"image/gif", AnspruchsBilder::Gif(20000, 20000)}},
         false,
         {},
         "zu groß"},
        {"JPEG cut off", {{"image/jpeg", jpeg.left(jpeg.size() / 2)}}, false, {}, "beschädigt"},
        {"SVG only", {{"image/svg+xml", svg}}, false, {}, "nicht unterstützt"},
        {"SVG beside a PNG",
         {{"image/svg+xml", svg}, {"image/png", BildTorSamen::Schreibe(muster, "PNG")}},
         false,
         {40, 30},
         ""},
        {"this program's picture", {}, true, {40, 30}, ""},
        {"text only", {{"text/plain", QByteArray("kein Bild")}}, false, {}, ""},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.Name);
        QMimeData daten;
        for (const auto& [format, bytes] : fall.Formate)
            daten.setData(QString::fromLatin1(format), bytes);
        if (fall.EigenesBild)
            daten.setImageData(muster);
        QString fehler;
        QImage bild;
        const qint64 mb =
            SpeicherAnstiegMb([&] { bild = LeseBildAusMimeDaten(&daten, QSize(), &fehler); });
        if (SpeicherAnstiegOhneWerkzeug) {
            EXPECT_LT(mb, 10);
        }
        EXPECT_EQ(bild.isNull() ? QSize() : bild.size(), fall.Groesse);
        EXPECT_TRUE(fehler.contains(QString::fromUtf8(fall.Grund))) << fehler.toStdString();
        EXPECT_EQ(fehler.isEmpty(), !*fall.Grund) << fehler.toStdString();
        if (!fehler.isEmpty()) {
            EXPECT_TRUE(fehler.startsWith(QStringLiteral("Bild aus der Zwischenablage")));
        }
    }
}
