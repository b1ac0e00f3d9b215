// Small picture files that claim a large picture: a few hundred bytes whose header names a size
// a decoder would allocate (and fill) before finding the data missing. PNG with any bit depth
// and colour type, JPEG (a real small JPEG whose frame header is made to claim the size), a
// run-length BMP and a GIF of one or more frames.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QtEndian>
#include <zlib.h>

namespace AnspruchsBilder {

inline void Be32(QByteArray& b, quint32 w)
{
    char c[4];
    qToBigEndian(w, c);
    b.append(c, 4);
}

inline void PngStueck(QByteArray& png, const char* art, const QByteArray& inhalt)
{
    Be32(png, quint32(inhalt.size()));
    const QByteArray teil = QByteArray(art, 4) + inhalt;
    png += teil;
    Be32(png,
         quint32(crc32(0, reinterpret_cast<const Bytef*>(teil.constData()), uInt(teil.size()))));
}

// A PNG claiming breite x hoehe pixels of `tiefe` bits and colour type `farbart` (0 grey,
// 2 RGB, 3 palette, 4 grey with alpha, 6 RGBA) whose image data holds its first rows only.
inline QByteArray Png(quint32 breite, quint32 hoehe, quint8 tiefe = 8, quint8 farbart = 6)
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray kopf;
    Be32(kopf, breite);
    Be32(kopf, hoehe);
    kopf += char(tiefe);
    kopf += char(farbart);
    kopf += QByteArray(3, '\0');
    PngStueck(png, "IHDR", kopf);
    if (farbart == 3)
        PngStueck(png, "PLTE", QByteArray("\xff\x00\x00\x00\xff\x00", 6));
    // A few filtered rows of zeros (qCompress puts the length before the zlib stream).
    PngStueck(png, "IDAT", qCompress(QByteArray(4096, '\0')).mid(4));
    PngStueck(png, "IEND", {});
    return png;
}

// A real 16 x 16 JPEG (grey or colour) whose frame header claims breite x hoehe.
inline QByteArray Jpeg(quint16 breite, quint16 hoehe, bool grau = true)
{
    QImage klein(16, 16, grau ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    klein.fill(Qt::gray);
    QByteArray jpeg;
    QBuffer puffer(&jpeg);
    puffer.open(QIODevice::WriteOnly);
    klein.save(&puffer, "JPEG", 50);
    for (qsizetype i = 2; i + 9 < jpeg.size(); ++i) {
        if (quint8(jpeg[i]) == 0xFF &&
            (quint8(jpeg[i + 1]) == 0xC0 || quint8(jpeg[i + 1]) == 0xC2)) {
            qToBigEndian(hoehe, jpeg.data() + i + 5);
            qToBigEndian(breite, jpeg.data() + i + 7);
            break;
        }
    }
    return jpeg;
}

// An 8-bit run-length BMP claiming breite x hoehe whose data ends at once.
inline QByteArray RleBmp(qint32 breite, qint32 hoehe)
{
    QByteArray kopf;
    const auto u32 = [&](quint32 w) {
        char c[4];
        qToLittleEndian(w, c);
        kopf.append(c, 4);
    };
    const auto u16 = [&](quint16 w) {
        char c[2];
        qToLittleEndian(w, c);
        kopf.append(c, 2);
    };
    const QByteArray daten("\x00\x01", 2); // end of bitmap
    const quint32 anfang = 14 + 40 + 256 * 4;
    kopf += "BM";
    u32(anfang + quint32(daten.size()));
    u32(0);
    u32(anfang);
    u32(40);
    u32(quint32(breite));
    u32(quint32(hoehe));
    u16(1);
    u16(8);
    u32(1); // BI_RLE8
    u32(quint32(daten.size()));
    u32(0);
    u32(0);
    u32(256);
    u32(0);
    for (int i = 0; i < 256; ++i)
        u32(quint32(i) * 0x010101u);
    return kopf + daten;
}

// A GIF whose screen and `bilder` frames are breite x hoehe, each frame's data a clear code
// and the end code only (every pixel the background colour).
inline QByteArray Gif(quint16 breite, quint16 hoehe, int bilder = 1)
{
    QByteArray gif("GIF89a");
    const auto u16 = [&](quint16 w) {
        char c[2];
        qToLittleEndian(w, c);
        gif.append(c, 2);
    };
    u16(breite);
    u16(hoehe);
    gif += QByteArray("\x80\x00\x00"
                      "\x00\x80\x00"
                      "\xff\xff\xff",
                      9); // two colours
    if (bilder > 1)
        gif += QByteArray("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19); // loops
    for (int i = 0; i < bilder; ++i) {
        gif += QByteArray("\x21\xf9\x04\x00\x0a\x00\x00\x00", 8); // 100 ms a frame
        gif += '\x2c';
        u16(0);
        u16(0);
        u16(breite);
        u16(hoehe);
        gif += QByteArray("\x00\x02\x01\x2c\x00", 5); // clear code 4, end code 5
    }
    gif += '\x3b';
    return gif;
}

} // namespace AnspruchsBilder
