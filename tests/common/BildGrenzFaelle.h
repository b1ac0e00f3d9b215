// The files every place that reads a picture is tried with: small files claiming a huge picture
// (PNG and JPEG of 30000 x 30000 pixels, PNGs of 20000 x 20000 one-bit and 5000 x 5000 RGBA
// pixels and a run-length BMP of 9000 x 9000, refused before they are decoded; a WMF and an EMF
// whose frame is 30000 pixels wide, drawn no larger than the place shows them) and a real PNG just
// inside the bound of one decoded picture, which must still show.
//
// JeBildGrenzFall writes each into a folder and runs the place on it while the rise of the
// peak memory is measured: under 50 MB for every file, nothing shown for a refused one,
// something shown for the others; JeWegUndFall does so for places that read one fixed file.
#pragma once

#include "common/AnspruchsBilder.h"
#include "common/SpeicherAnstieg.h"
#include "common/TestMetafile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace BildGrenzFaelle {

struct tFall
{
    QString Name;
    QByteArray Daten;
    bool Zeigt; // shown (within the place's bound); false: refused as unreadable
};

inline QByteArray GrosserRahmenWmf()
{
    const QRect box(0, 0, 30000, 30000);
    return TestMetafile::TWmf().Pinsel(Qt::red).Waehle(0).Rechteck(box).Datei(&box, 96);
}

inline QByteArray GrosserRahmenEmf()
{
    return TestMetafile::TEmf()
        .Pinsel(1, Qt::red)
        .Waehle(1)
        .Rechteck(QRect(0, 0, 30000, 30000))
        .Datei(30000, 30000);
}

// 2800 x 2800 RGB pixels: 31.4 MB decoded, just under GroessteBildBytes.
inline QByteArray KnappesPng()
{
    QImage bild(2800, 2800, QImage::Format_RGB32);
    bild.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer puffer(&png);
    puffer.open(QIODevice::WriteOnly);
    bild.save(&puffer, "PNG");
    return png;
}

inline const std::vector<tFall>& Faelle()
{
    static const std::vector<tFall> faelle = {
        {QStringLiteral("riesig.png"), AnspruchsBilder::Png(30000, 30000), false},
        // Within what Qt's readers allocate on their own (256 MB): 50 MB of one-bit pixels,
        // 100 MB of RGBA pixels.
        {QStringLiteral("einbit.png"), AnspruchsBilder::Png(20000, 20000, 1, 0), false},
        {QStringLiteral("rgba.png"), AnspruchsBilder::Png(5000, 5000), false},
        {QStringLiteral("riesig.jpg"), AnspruchsBilder::Jpeg(30000, 30000), false},
        // Qt's own reader refuses a bitmap header beyond 16384 pixels a side; this one it
        // would allocate (81 MB of indexed pixels).
        {QStringLiteral("riesig.bmp"), AnspruchsBilder::RleBmp(9000, 9000), false},
        {QStringLiteral("rahmen.wmf"), GrosserRahmenWmf(), true},
        {QStringLiteral("rahmen.emf"), GrosserRahmenEmf(), true},
        {QStringLiteral("knapp.png"), KnappesPng(), true},
    };
    return faelle;
}

inline QString SchreibeFall(const QString& ordner, const QString& name, const QByteArray& daten)
{
    const QString datei = QDir(ordner).filePath(name);
    QFile f(datei);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(datei);
    f.write(daten);
    return datei;
}

// For every case whose extension `endungen` lists (empty: all): writes it to ordner and runs
// `zeige` on its file, which returns the size of what the place shows (empty: nothing).
inline void JeBildGrenzFall(const QString& ordner,
                            const std::function<QSize(const tFall&, const QString&)>& zeige,
                            const QStringList& endungen = {})
{
    for (const tFall& fall : Faelle()) {
        if (!endungen.isEmpty() && !endungen.contains(QFileInfo(fall.Name).suffix()))
            continue;
        SCOPED_TRACE(qPrintable(fall.Name));
        EXPECT_LT(fall.Daten.size(), 200 * 1024);
        const QString datei = SchreibeFall(ordner, fall.Name, fall.Daten);
        QSize gezeigt;
        const qint64 mb = SpeicherAnstiegMb([&] { gezeigt = zeige(fall, datei); });
        std::printf(
            "[ Messung ] %s: +%lld MB, %s\n", qPrintable(fall.Name), static_cast<long long>(mb),
            gezeigt.isEmpty()
                ? "abgelehnt"
                : qPrintable(QStringLiteral("%1 x %2").arg(gezeigt.width()).arg(gezeigt.height())));
        if (SpeicherAnstiegOhneWerkzeug) {
            EXPECT_LT(mb, 50);
        }
        EXPECT_EQ(!gezeigt.isEmpty(), fall.Zeigt);
    }
}

// One place a picture file is shown: what it shows (empty: nothing) and the most it may show.
struct tWeg
{
    const char* Name;
    std::function<QSize()> Zeige;
    QSize Grenze;
};

// For every place and case (JeBildGrenzFall): the case written as `datei`, the file each place
// reads, and the place run on it; what it shows lies within its bound.
inline void JeWegUndFall(const QString& datei, const std::vector<tWeg>& wege)
{
    QTemporaryDir quelle;
    for (const tWeg& weg : wege) {
        SCOPED_TRACE(weg.Name);
        JeBildGrenzFall(quelle.path(), [&](const tFall& fall, const QString&) {
            SchreibeFall(QFileInfo(datei).path(), QFileInfo(datei).fileName(), fall.Daten);
            const QSize gezeigt = weg.Zeige();
            EXPECT_LE(gezeigt.width(), weg.Grenze.width());
            EXPECT_LE(gezeigt.height(), weg.Grenze.height());
            return gezeigt;
        });
    }
}

} // namespace BildGrenzFaelle
