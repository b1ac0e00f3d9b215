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
