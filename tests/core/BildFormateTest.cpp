// Every picture format the gate reads, written here in each of its kinds (8 and 16 bits,
// interlaced, animated, metafiles): read at the size of the place that shows it, with its
// colours where they belong; and the kinds Qt's reader decodes whole at 16 bits are read without
// the memory of the picture at its own size.
#include "common/AnspruchsBilder.h"
#include "common/BildTorSamen.h"
#include "common/SpeicherAnstieg.h"
#include "common/TestMetafile.h"
#include "core/UBilderLesen.h"

#include <QColor>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Four quarters: red, green / blue, white.
const QColor kViertelFarben[4] = {Qt::red, Qt::green, Qt::blue, Qt::white};

QImage Viertel(int b, int h, QImage::Format format = QImage::Format_ARGB32)
{
    QImage bild(b, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < b; ++x)
            bild.setPixel(x, y, kViertelFarben[(y >= h / 2) * 2 + (x >= b / 2)].rgba());
    return bild.convertToFormat(format);
}

// A GIF of the quarter picture, `bilder` frames (the later ones in other colours); Qt writes
// none. The codes stay 9 bits wide: a clear code comes before the table would grow.
QByteArray ViertelGif(int b, int h, int bilder)
{
    QByteArray gif("GIF89a");
    const auto u16 = [&gif](int w) {
        char c[2];
        qToLittleEndian(quint16(w), c);
        gif.append(c, 2);
    };
    u16(b);
    u16(h);
    gif += QByteArray("\xF7\x00\x00", 3); // a table of 256 colours
    QByteArray tabelle(768, '\0');
    for (int i = 0; i < 4; ++i) {
        tabelle[3 * i] = char(kViertelFarben[i].red());
        tabelle[3 * i + 1] = char(kViertelFarben[i].green());
        tabelle[3 * i + 2] = char(kViertelFarben[i].blue());
    }
    gif += tabelle;
    if (bilder > 1)
        gif += QByteArray("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (int bild = 0; bild < bilder; ++bild) {
        gif += QByteArray("\x21\xf9\x04\x00\x0a\x00\x00\x00", 8);
        gif += '\x2c';
        u16(0);
        u16(0);
        u16(b);
        u16(h);
        gif += '\0';
        gif += char(8); // LZW minimum code size
        QByteArray strom;
        quint32 bits = 0;
        int anzahl = 0;
        const auto code = [&](int c) {
            bits |= quint32(c) << anzahl;
            anzahl += 9;
            while (anzahl >= 8) {
                strom += char(bits & 0xFF);
                bits >>= 8;
                anzahl -= 8;
            }
        };
        int seitLoeschen = 0;
        code(256);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < b; ++x) {
                if (++seitLoeschen == 250) {
                    code(256);
                    seitLoeschen = 0;
                }
                code(((y >= h / 2) * 2 + (x >= b / 2) + bild) % 4);
            }
        code(257);
        if (anzahl > 0)
            strom += char(bits & 0xFF);
        for (qsizetype i = 0; i < strom.size(); i += 255) {
            const QByteArray block = strom.mid(i, 255);
            gif += char(block.size());
            gif += block;
        }
        gif += '\0';
    }
    gif += '\x3b';
    return gif;
}

bool FarbeNahe(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) <= 24 && std::abs(a.green() - b.green()) <= 24 &&
           std::abs(a.blue() - b.blue()) <= 24;
}

} // namespace

TEST(BildFormate, JedesFormatInDerGezeigtenGroesseMitSeinenFarben)
{
    struct Probe
    {
        double X, Y; // where, as a part of the width and height
        QColor Farbe;
    };
    const std::vector<Probe> viertelProben{{0.25, 0.25, Qt::red},
                                           {0.75, 0.25, Qt::green},
                                           {0.25, 0.75, Qt::blue},
                                           {0.75, 0.75, Qt::white}};
    // The red rectangle over the blue ellipse of the test metafiles.
    const std::vector<Probe> metafileProben{{0.5, 0.5, Qt::red}, {0.1, 0.5, Qt::blue}};
    const QImage viertel = Viertel(400, 300);
    const QImage grau = Viertel(400, 300, QImage::Format_Grayscale16);
    const struct
    {
        const char* Name;
        QByteArray Daten;
        QSize Eigene, Gezeigt;
        std::vector<Probe> Proben;
        QSize Grenze = QSize(100, 100); // the place that shows it
    } faelle[] = {
        {"BMP",
         BildTorSamen::Schreibe(viertel.convertToFormat(QImage::Format_RGB32), "BMP"),
         {400, 300},
         {100, 75},
         viertelProben},
        {"JPEG", BildTorSamen::Schreibe(viertel, "JPEG", 90), {400, 300}, {100, 75}, viertelProben},
        {"PNG 8 Bit", BildTorSamen::Schreibe(viertel, "PNG"), {400, 300}, {100, 75}, viertelProben},
        {"PNG 16 Bit",
         BildTorSamen::Schreibe(Viertel(400, 300, QImage::Format_RGBA64), "PNG"),
         {400, 300},
         {100, 75},
         viertelProben},
        {"PNG 16 Bit ohne Alpha",
         BildTorSamen::Schreibe(Viertel(400, 300, QImage::Format_RGBX64), "PNG"),
         {400, 300},
         {100, 75},
         viertelProben},
        {"PNG 16 Bit grau",
         BildTorSamen::Schreibe(grau, "PNG"),
         {400, 300},
         {100, 75},
         {{0.25, 0.25, grau.pixelColor(100, 75)}, {0.75, 0.75, Qt::white}}},
        {"PNG mit Zeilensprung",
         BildTorSamen::PngMitZeilensprung(viertel, 8),
         {400, 300},
         {100, 75},
         viertelProben},
        {"PNG 16 Bit mit Zeilensprung",
         BildTorSamen::PngMitZeilensprung(Viertel(404, 303), 16),
         {404, 303},
         {100, 75},
         viertelProben},
        {"GIF", ViertelGif(400, 300, 1), {400, 300}, {100, 75}, viertelProben},
        {"GIF animiert (das erste Bild)",
         ViertelGif(400, 300, 3),
         {400, 300},
         {100, 75},
         viertelProben},
        {"WMF", TestMetafile::RoteRechteckWmf(), {96, 72}, {48, 36}, metafileProben, {48, 48}},
        {"EMF", TestMetafile::RoteRechteckEmf(), {100, 80}, {50, 40}, metafileProben, {50, 50}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.Name);
        const TGelesenesBild e = LeseBildBegrenzt(f.Daten, f.Grenze);
        ASSERT_EQ(e.Fehler, TBildFehler::Keiner) << qPrintable(e.Grund);
        EXPECT_EQ(e.Eigene, f.Eigene);
        EXPECT_EQ(e.Bild.size(), f.Gezeigt);
        EXPECT_LE(e.Bild.depth(), 32) << "handed on in 8 bits a channel";
        for (const Probe& p : f.Proben) {
            const QColor c =
                e.Bild.pixelColor(int(p.X * e.Bild.width()), int(p.Y * e.Bild.height()));
            EXPECT_TRUE(FarbeNahe(c, p.Farbe))
                << "at " << p.X << ", " << p.Y << ": " << qPrintable(c.name()) << " instead of "
                << qPrintable(p.Farbe.name());
        }
    }
}

// A 16-bit PNG for a small place costs the memory of that place, not of its own eight bytes a
// pixel; the same for an 8-bit one beside it. A damaged one is still refused as damaged.
TEST(BildFormate, SechzehnBitPngKostetNurDieGezeigteGroesse)
{
    const struct
    {
        const char* Name;
        QImage::Format Format;
    } faelle[] = {
        {"16 Bit RGBA", QImage::Format_RGBA64},
        {"16 Bit RGB", QImage::Format_RGBX64},
        {"8 Bit RGBA", QImage::Format_ARGB32},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.Name);
        // Smooth, so that the file stays small: 1800 x 1800 is 26 MB at eight bytes a pixel.
        QImage bild(1800, 1800, QImage::Format_ARGB32);
        for (int y = 0; y < bild.height(); ++y) {
            auto* zeile = reinterpret_cast<QRgb*>(bild.scanLine(y));
            for (int x = 0; x < bild.width(); ++x)
                zeile[x] = qRgba(x / 8, y / 8, 128, 255);
        }
        const QByteArray png = BildTorSamen::Schreibe(bild.convertToFormat(f.Format), "PNG");
        bild = QImage();
        TGelesenesBild e;
        const qint64 mb = SpeicherAnstiegMb([&] { e = LeseBildBegrenzt(png, QSize(200, 200)); });
        std::printf("[ Messung ] %s, 1800 x 1800 (%lld KB) für 200 x 200: +%lld MB\n", f.Name,
                    static_cast<long long>(png.size() / 1024), static_cast<long long>(mb));
        ASSERT_EQ(e.Fehler, TBildFehler::Keiner) << qPrintable(e.Grund);
        EXPECT_EQ(e.Bild.size(), QSize(200, 200));
        EXPECT_TRUE(FarbeNahe(e.Bild.pixelColor(100, 50), QColor(112, 56, 128)))
            << qPrintable(e.Bild.pixelColor(100, 50).name());
        if (SpeicherAnstiegOhneWerkzeug) {
            EXPECT_LT(mb, 12); // 26 MB at its own size
        }

        // Image data damaged inside: refused as damaged, not shown as a garbled picture.
        QByteArray kaputt = png;
        const qsizetype idat = kaputt.indexOf("IDAT");
        ASSERT_GT(idat, 0);
        for (qsizetype i = idat + 4 + 200; i < idat + 4 + 260; ++i)
            kaputt[i] = char(~kaputt[i]);
        const TGelesenesBild k = LeseBildBegrenzt(kaputt, QSize(200, 200));
        EXPECT_TRUE(k.Bild.isNull());
        EXPECT_EQ(k.Fehler, TBildFehler::Beschaedigt) << qPrintable(k.Grund);
    }
}
