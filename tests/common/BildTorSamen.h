// Small pictures of every kind the picture gate reads, for its fuzz target's seeds and its
// tests: baseline, progressive and grey JPEG, PNG of 8 and 16 bits, with a palette, with text
// chunks and interlaced, bitmaps of several depths and run-length coded, GIF, WMF and EMF.
#pragma once

#include "common/AnspruchsBilder.h"
#include "common/TestMetafile.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QString>
#include <QtEndian>

#include <utility>
#include <vector>

namespace BildTorSamen {

inline QImage Muster(int b, int h, QImage::Format format = QImage::Format_ARGB32)
{
    QImage bild(b, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < b; ++x)
            bild.setPixel(x, y, qRgba(x * 255 / b, y * 255 / h, (x ^ y) & 255, 200 + (x & 55)));
    return bild.convertToFormat(format);
}

inline QByteArray Schreibe(const QImage& bild, const char* format, int qualitaet = -1,
                           bool progressiv = false)
{
    QByteArray daten;
    QBuffer puffer(&daten);
    puffer.open(QIODevice::WriteOnly);
    QImageWriter schreiber(&puffer, format);
    if (qualitaet >= 0)
        schreiber.setQuality(qualitaet);
    schreiber.setProgressiveScanWrite(progressiv);
    schreiber.write(bild);
    return daten;
}

// A PNG of that picture with `anzahl` compressed text chunks of `bytes` each (zTXt, which
// libpng inflates before the first pixel).
inline QByteArray PngMitText(const QImage& bild, int anzahl, int bytes)
{
    const QByteArray png = Schreibe(bild, "PNG");
    // After the signature and IHDR (8 + 25 bytes).
    QByteArray mitText = png.left(33);
    const QByteArray text = qCompress(QByteArray(bytes, 'x')).mid(4);
    for (int i = 0; i < anzahl; ++i)
        AnspruchsBilder::PngStueck(mitText, "zTXt",
                                   QByteArray("Kommentar") + char(0) + char(0) + text);
    return mitText + png.mid(33);
}

// An Adam7-interlaced PNG (RGBA, 8 or 16 bits a channel) of the picture; Qt writes none.
inline QByteArray PngMitZeilensprung(const QImage& bild, int tiefe)
{
    static constexpr int x0[7] = {0, 4, 0, 2, 0, 1, 0}, y0[7] = {0, 0, 4, 0, 2, 0, 1};
    static constexpr int dx[7] = {8, 8, 4, 4, 2, 2, 1}, dy[7] = {8, 8, 8, 4, 4, 2, 2};
    QByteArray roh;
    for (int p = 0; p < 7; ++p) {
        if (bild.width() <= x0[p] || bild.height() <= y0[p])
            continue;
        for (int y = y0[p]; y < bild.height(); y += dy[p]) {
            roh += '\0'; // no filter
            for (int x = x0[p]; x < bild.width(); x += dx[p]) {
                const QRgb c = bild.pixel(x, y);
                for (const int wert : {qRed(c), qGreen(c), qBlue(c), qAlpha(c)}) {
                    roh += char(wert);
                    if (tiefe == 16)
                        roh += char(wert); // v * 257
                }
            }
        }
    }
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray kopf;
    AnspruchsBilder::Be32(kopf, quint32(bild.width()));
    AnspruchsBilder::Be32(kopf, quint32(bild.height()));
    kopf += char(tiefe);
    kopf += QByteArray("\x06\x00\x00\x01", 4); // RGBA, interlaced
    AnspruchsBilder::PngStueck(png, "IHDR", kopf);
    AnspruchsBilder::PngStueck(png, "IDAT", qCompress(roh).mid(4));
    AnspruchsBilder::PngStueck(png, "IEND", {});
    return png;
}

// A real progressive JPEG whose frame header is made to claim breite x hoehe: a few kilobytes
// that libjpeg would decode through a coefficient buffer of the claimed size.
inline QByteArray ProgressivesJpeg(quint16 breite, quint16 hoehe)
{
    QByteArray jpeg = Schreibe(Muster(64, 48, QImage::Format_RGB32), "JPEG", 50, true);
    const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC2", 2));
    if (sof >= 0) {
        qToBigEndian(hoehe, jpeg.data() + sof + 5);
        qToBigEndian(breite, jpeg.data() + sof + 7);
    }
    return jpeg;
}

inline std::vector<std::pair<QString, QByteArray>> Samen()
{
    std::vector<std::pair<QString, QByteArray>> samen = {
        {QStringLiteral("foto.jpg"), Schreibe(Muster(40, 30), "JPEG", 80)},
        {QStringLiteral("progressiv.jpg"), Schreibe(Muster(40, 30), "JPEG", 80, true)},
        {QStringLiteral("grau.jpg"),
         Schreibe(Muster(24, 24, QImage::Format_Grayscale8), "JPEG", 60, true)},
        {QStringLiteral("rgba.png"), Schreibe(Muster(20, 12), "PNG")},
        {QStringLiteral("tief.png"), Schreibe(Muster(12, 10, QImage::Format_RGBA64), "PNG")},
        {QStringLiteral("grau16.png"), Schreibe(Muster(12, 10, QImage::Format_Grayscale16), "PNG")},
        {QStringLiteral("palette.png"), Schreibe(Muster(16, 16, QImage::Format_Indexed8), "PNG")},
        {QStringLiteral("einbit.png"), Schreibe(Muster(16, 16, QImage::Format_Mono), "PNG")},
        {QStringLiteral("text.png"), PngMitText(Muster(8, 8), 3, 200)},
        {QStringLiteral("zeilensprung.png"), PngMitZeilensprung(Muster(13, 11), 8)},
        {QStringLiteral("zeilensprung16.png"), PngMitZeilensprung(Muster(13, 11), 16)},
        {QStringLiteral("rgb.bmp"), Schreibe(Muster(10, 7, QImage::Format_RGB32), "BMP")},
        {QStringLiteral("palette.bmp"), Schreibe(Muster(9, 5, QImage::Format_Indexed8), "BMP")},
        {QStringLiteral("einbit.bmp"), Schreibe(Muster(17, 3, QImage::Format_Mono), "BMP")},
        {QStringLiteral("rle.bmp"), AnspruchsBilder::RleBmp(12, 12)},
        {QStringLiteral("bild.gif"), AnspruchsBilder::Gif(12, 10, 2)},
    };
    for (const auto& [name, inhalt] : TestMetafile::SaatDateien())
        samen.emplace_back(name, inhalt);
    return samen;
}

} // namespace BildTorSamen
