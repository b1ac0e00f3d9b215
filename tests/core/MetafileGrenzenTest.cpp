// What a damaged or costly metafile may not do: colour tables too short for their pixels are
// damage in every bitmap record and pattern brush (drawing would look colours up past the
// table); thousands of clipping records and huge text stay within the drawing's work; extreme
// font values draw without undefined arithmetic; costly files the fuzz target found stay within
// memory; a picture's size is read from its header.
#include "common/AnspruchsBilder.h"
#include "common/SpeicherAnstieg.h"
#include "common/TestMetafile.h"
#include "core/UMetafile.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <zlib.h>

namespace {

using namespace TestMetafile;

// A 100 x 100 picture at 96 dpi: one logical unit is one pixel in both kinds.
const QRect MgBox(0, 0, 100, 100);

enum class tMgSatz {
    WmfStretch,
    WmfBitBlt,
    WmfStretchDib,
    WmfMuster,
    EmfBitBlt,
    EmfStretchBlt,
    EmfDibits,
    EmfStretchDibits,
    EmfMuster,
    EmfMono
};

// The bitmap drawn by one record kind over the whole picture (pattern brushes: a rectangle
// filled with it, which tiles the 2 x 2 bitmap from the picture's corner).
QByteArray MgBitmapDatei(tMgSatz satz, const tDib& dib)
{
    const QRect ziel(0, 0, 100, 100);
    switch (satz) {
    case tMgSatz::WmfStretch:
        return TWmf().Bitmap(0x0B41, dib, QSize(2, 2), ziel).Datei(&MgBox, 96);
    case tMgSatz::WmfBitBlt:
        return TWmf().Bitmap(0x0940, dib, QSize(2, 2), ziel).Datei(&MgBox, 96);
    case tMgSatz::WmfStretchDib:
        return TWmf().Bitmap(0x0F43, dib, QSize(2, 2), ziel).Datei(&MgBox, 96);
    case tMgSatz::WmfMuster:
        return TWmf()
            .MusterPinsel(dib)
            .Waehle(0)
            .Satz(0x061D, {0x0021, 0x00F0, 100, 100, 0, 0}) // PATBLT PATCOPY
            .Datei(&MgBox, 96);
    case tMgSatz::EmfBitBlt:
        return TEmf().Bitmap(76, dib, QSize(2, 2), QRect(0, 0, 2, 2)).Datei(100, 100);
    case tMgSatz::EmfStretchBlt:
        return TEmf().Bitmap(77, dib, QSize(2, 2), ziel).Datei(100, 100);
    case tMgSatz::EmfDibits:
        return TEmf().Bitmap(80, dib, QSize(2, 2), QRect(0, 0, 2, 2)).Datei(100, 100);
    case tMgSatz::EmfStretchDibits:
        return TEmf().Bitmap(81, dib, QSize(2, 2), ziel).Datei(100, 100);
    case tMgSatz::EmfMuster:
    case tMgSatz::EmfMono:
        return TEmf()
            .MusterPinsel(satz == tMgSatz::EmfMono ? 93 : 94, 1, dib)
            .Waehle(1)
            .Waehle(0x80000008u) // NULL_PEN
            .Rechteck(QRect(QPoint(0, 0), QPoint(101, 101)))
            .Datei(100, 100);
    }
    return {};
}

const char* MgName(tMgSatz satz)
{
    static const char* const namen[] = {
        "WMF DIBSTRETCHBLT",         "WMF DIBBITBLT",     "WMF STRETCHDIB",
        "WMF DIBCREATEPATTERNBRUSH", "EMF BITBLT",        "EMF STRETCHBLT",
        "EMF SETDIBITSTODEVICE",     "EMF STRETCHDIBITS", "EMF CREATEDIBPATTERNBRUSHPT",
        "EMF CREATEMONOBRUSH"};
    return namen[int(satz)];
}

// Where pixel (x, y) of the 2 x 2 bitmap lands: its quarter of the picture for the stretching
// records, the top-left 2 x 2 pixels for those at the bitmap's own size, every pixel for a
// tiled pattern.
QPoint MgOrt(tMgSatz satz, int x, int y)
{
    switch (satz) {
    case tMgSatz::EmfBitBlt:
    case tMgSatz::EmfDibits:
        return {x, y};
    case tMgSatz::WmfMuster:
    case tMgSatz::EmfMuster:
    case tMgSatz::EmfMono:
        return {40 + x, 40 + y};
    default:
        return {25 + 50 * x, 25 + 50 * y};
    }
}

} // namespace

// Every bit depth with a colour table in every bitmap record and pattern brush: a full table
// and a short one that covers the indices used draw their colours, the same on every run; a
// table shorter than the largest index used, or than the header says, is a damaged bitmap.
TEST(MetafileGrenzen, ColourTablesMustCoverTheIndicesTheirPixelsUse)
{
    const auto zweiFarben = [](int x, int y) { return quint32(x + y) % 2; };
    const auto vierFarben = [](int x, int y) { return quint32(x + 2 * y); };
    struct tTabelle
    {
        const char* Name;
        quint32 Eintraege;
        std::function<quint32(int, int)> Wert;
        bool Gut;
    };
    for (quint16 tiefe : {quint16(1), quint16(4), quint16(8)}) {
        std::vector<tTabelle> tabellen = {
            {"full table", 0, tiefe == 1 ? zweiFarben : vierFarben, true},
            {"short table covering the indices", 2, zweiFarben, true},
            {"one entry, index 1 used", 1, zweiFarben, false}};
        if (tiefe > 1)
            tabellen.push_back({"three entries, the largest index used", 3,
                                [tiefe](int, int) { return (1u << tiefe) - 1; }, false});
        for (const tTabelle& tabelle : tabellen) {
            const tDib dib = Dib(tiefe, tabelle.Eintraege, 2, 2, tabelle.Wert);
            for (int s = 0; s <= int(tMgSatz::EmfMono); ++s) {
                const auto satz = tMgSatz(s);
                if (satz == tMgSatz::EmfMono && tiefe != 1)
                    continue;
                SCOPED_TRACE(testing::Message()
                             << tiefe << " bits, " << tabelle.Name << ", " << MgName(satz));
                const QByteArray datei = MgBitmapDatei(satz, dib);
                QString fehler;
                const QImage bild = ZeichneMetafile(datei, {}, &fehler);
                if (!tabelle.Gut) {
                    EXPECT_TRUE(bild.isNull());
                    EXPECT_EQ(fehler, QStringLiteral("eine Bitmap der Metadatei ist beschädigt"));
                    continue;
                }
                ASSERT_FALSE(bild.isNull()) << qPrintable(fehler);
                EXPECT_EQ(ZeichneMetafile(datei), bild) << "drawn the same again";
                if (satz == tMgSatz::EmfMono)
                    continue; // GDI colours a mono brush by the text and background colours
                for (int y = 0; y < 2; ++y) {
                    for (int x = 0; x < 2; ++x) {
                        const QPoint ort = MgOrt(satz, x, y);
                        const QColor soll = TabellenFarbe(int(tabelle.Wert(x, y)));
                        const QColor ist = bild.pixelColor(ort);
                        EXPECT_TRUE(std::abs(ist.red() - soll.red()) < 12 &&
                                    std::abs(ist.green() - soll.green()) < 12 &&
                                    std::abs(ist.blue() - soll.blue()) < 12 && ist.alpha() == 255)
                            << "pixel " << x << "," << y << " at " << ort.x() << "," << ort.y()
                            << ": " << qPrintable(ist.name(QColor::HexArgb));
                    }
                }
            }
        }
    }

    // The header declares 16 colours, the record carries 2 of them.
    tDib kurz = Dib(8, 16, 2, 2, zweiFarben);
    kurz.Kopf.chop(14 * 4);
    for (tMgSatz satz : {tMgSatz::EmfStretchDibits, tMgSatz::EmfMuster}) {
        QString fehler;
        EXPECT_TRUE(ZeichneMetafile(MgBitmapDatei(satz, kurz), {}, &fehler).isNull())
            << MgName(satz);
        EXPECT_EQ(fehler, QStringLiteral("eine Bitmap der Metadatei ist beschädigt"));
    }
}

// The clip is kept as rectangles: the excluded and the intersected parts are left alone, also
// after a saved state comes back; a turned world transform clips through a path.
TEST(MetafileGrenzen, ClippingRecordsClipWhereTheySay)
{
    const QByteArray wmf = TWmf()
                               .Pinsel(Qt::red)
                               .Waehle(0)
                               .Schnitt(QRect(10, 10, 80, 80), false)
                               .Satz(0x001E, {})
                               .Schnitt(QRect(40, 40, 20, 20), true)
                               .Rechteck(QRect(0, 0, 101, 101))
                               .Satz(0x0127, {quint16(-1)})
                               .Pinsel(Qt::blue)
                               .Waehle(1)
                               .Rechteck(QRect(45, 0, 10, 101))
                               .Datei(&MgBox, 96);
    QByteArray welt;
    for (float v : {0.0f, 1.0f, -1.0f, 0.0f, 100.0f, 0.0f}) // a quarter turn
        U32(welt, F32(v));
    const QByteArray emf = TEmf()
                               .Pinsel(1, Qt::red)
                               .Waehle(1)
                               .Waehle(0x80000008u)
                               .Roh(35, welt)
                               .Schnitt(QRect(0, 0, 50, 100), true) // turned: the top half
                               .Rechteck(QRect(QPoint(0, 0), QPoint(101, 101)))
                               .Datei(100, 100);
    const struct
    {
        const char* Name;
        QByteArray Datei;
        std::vector<std::pair<QPoint, QColor>> Punkte; // invalid colour: transparent
    } faelle[] = {
        {"WMF",
         wmf,
         {{{20, 20}, Qt::red},
          {{5, 5}, {}},
          {{42, 42}, {}},
          {{95, 50}, {}},
          {{50, 20}, Qt::blue},
          {{50, 5}, {}}}},
        {"EMF turned", emf, {{{50, 80}, Qt::red}, {{50, 20}, {}}}},
    };
    for (const auto& fall : faelle) {
        QString fehler;
        const QImage bild = ZeichneMetafile(fall.Datei, {}, &fehler);
        ASSERT_FALSE(bild.isNull()) << fall.Name << ": " << qPrintable(fehler);
        for (const auto& [ort, farbe] : fall.Punkte) {
            const QColor ist = bild.pixelColor(ort);
            if (farbe.isValid())
                EXPECT_EQ(ist.rgba(), farbe.rgba())
                    << fall.Name << " at " << ort.x() << "," << ort.y();
            else
                EXPECT_EQ(ist.alpha(), 0) << fall.Name << " at " << ort.x() << "," << ort.y();
        }
    }
}

// 3,000 clipping records, alone, between drawings and under a turned world transform: drawn or
// refused as too costly at the size a picked picture is drawn (before, each record cost more
// than the one before); the time each took is printed, bounding it is a benchmark's job.
TEST(MetafileGrenzen, ThreeThousandClipRecordsAreDrawnOrRefusedQuickly)
{
    const QRect box(0, 0, 1440, 1080);
    TWmf gitter, zwischen;
    TEmf emf, gedreht;
    QByteArray welt;
    for (float v : {0.9f, 0.3f, -0.3f, 0.9f, 0.0f, 0.0f})
        U32(welt, F32(v));
    gedreht.Roh(35, welt);
    for (int i = 0; i < 3000; ++i) {
        const QRect loch(i % 60 * 24, i / 60 * 21, 12, 10);
        gitter.Schnitt(loch, true);
        zwischen.Schnitt(loch, true).Satz(0x041F, {0x00FF, 0, 500, 700}); // SETPIXEL
        emf.Schnitt(QRect(i % 60 * 17, i / 60 * 20, 8, 10), true);
        gedreht.Schnitt(QRect(i % 60 * 17, i / 60 * 20, 8, 10), true);
    }
    const struct
    {
        const char* Name;
        QByteArray Datei;
    } faelle[] = {
        {"WMF, a grid of holes", gitter.Pinsel(Qt::red).Waehle(0).Rechteck(box).Datei(&box)},
        {"WMF, a pixel after each hole", zwischen.Datei(&box)},
        {"EMF, a grid of holes",
         emf.Pinsel(1, Qt::red).Waehle(1).Rechteck(QRect(0, 0, 1024, 1024)).Datei(1024, 1024)},
        {"EMF, turned",
         gedreht.Pinsel(1, Qt::red).Waehle(1).Rechteck(QRect(0, 0, 1024, 1024)).Datei(1024, 1024)},
    };
    for (const auto& fall : faelle) {
        QString fehler;
        QImage bild;
        const double ms =
            RechenzeitMs([&] { bild = ZeichneMetafile(fall.Datei, QSize(1024, 1024), &fehler); });
        std::printf("[ Messung ] %s (%lld Bytes): %.0f ms, %s\n", fall.Name,
                    static_cast<long long>(fall.Datei.size()), ms,
                    bild.isNull() ? qPrintable(fehler) : "gezeichnet");
        EXPECT_TRUE(!bild.isNull() || fehler.contains(QStringLiteral("zu aufwendig")))
            << fall.Name << ": " << qPrintable(fehler);
    }
}

// A filled figure is outlined with the pen as well: a pen far wider than the picture around
// small filled ellipses and rectangles costs the rasteriser its whole reach (seconds a figure
// before this counted), so such a file is refused or drawn quickly, while an ordinary pen on
// the same figures still draws.
TEST(MetafileGrenzen, FilledFiguresCountTheirPensReach)
{
    const QRect box(0, 0, 1024, 768);
    const auto wmf = [&](quint16 breite) {
        TWmf w;
        w.Pinsel(Qt::red).Waehle(0).Stift(Qt::blue, breite).Waehle(1);
        for (int i = 0; i < 40; ++i)
            w.Ellipse(QRect(60 + i * 7, 60 + i * 5, 280, 210)).Rechteck(QRect(700, 490, 280, 210));
        return w.Datei(&box);
    };
    const auto emf = [&](quint32 breite) {
        TEmf e;
        e.Pinsel(1, Qt::red).Waehle(1).Stift(2, Qt::blue, breite).Waehle(2);
        for (int i = 0; i < 40; ++i)
            e.Ellipse(QRect(60 + i * 7, 60 + i * 5, 280, 210)).Rechteck(QRect(700, 490, 280, 210));
        return e.Datei(1024, 768);
    };
    const struct
    {
        const char* Name;
        QByteArray Datei;
        bool Gezeichnet;
    } faelle[] = {
        {"WMF, 18,000-px pen", wmf(18000), false},
        {"EMF, 18,000-px pen", emf(18000), false},
        {"WMF, 3-px pen", wmf(3), true},
        {"EMF, 3-px pen", emf(3), true},
    };
    for (const auto& fall : faelle) {
        QString fehler;
        QImage bild;
        const double ms =
            RechenzeitMs([&] { bild = ZeichneMetafile(fall.Datei, QSize(1024, 768), &fehler); });
        std::printf("[ Messung ] %s: %.0f ms, %s\n", fall.Name, ms,
                    bild.isNull() ? qPrintable(fehler) : "gezeichnet");
        if (fall.Gezeichnet)
            EXPECT_FALSE(bild.isNull()) << fall.Name << ": " << qPrintable(fehler);
        else
            EXPECT_TRUE(!bild.isNull() || fehler.contains(QStringLiteral("zu aufwendig")))
                << fall.Name << ": " << qPrintable(fehler);
    }
}

namespace {

// Black pixels of a picture (text is drawn black on transparent ground).
int MgSchwarze(const QImage& bild)
{
    int n = 0;
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x)
            n += qAlpha(bild.pixel(x, y)) > 128 && qGray(bild.pixel(x, y)) < 64;
    return n;
}

} // namespace

// Font values at the ends of their range draw without undefined arithmetic (the sanitizer tree
// checks), and an escapement a whole turn further draws the same text.
TEST(MetafileGrenzen, ExtremeFontValuesDrawSafely)
{
    const auto emfText = [](qint32 hoehe, qint32 neigung) {
        return TEmf().Schrift(1, hoehe, neigung).Waehle(1).Text(20, 60, "Lap").Datei(100, 100);
    };
    const auto wmfText = [](qint16 hoehe, qint16 neigung) {
        return TWmf().Schrift(hoehe, neigung).Waehle(0).Text(20, 60, "Lap").Datei(&MgBox, 96);
    };
    const struct
    {
        const char* Name;
        QByteArray Datei;
    } faelle[] = {
        {"EMF escapement INT_MIN", emfText(-30, INT_MIN)},
        {"EMF escapement INT_MAX", emfText(-30, INT_MAX)},
        {"EMF height INT_MIN", emfText(INT_MIN, 0)},
        {"EMF height INT_MAX", emfText(INT_MAX, 0)},
        {"WMF escapement -32768", wmfText(-30, -32768)},
        {"WMF height -32768", wmfText(-32768, 0)},
    };
    for (const auto& fall : faelle) {
        QString fehler;
        const QImage bild = ZeichneMetafile(fall.Datei, {}, &fehler);
        EXPECT_TRUE(!bild.isNull() || fehler.contains(QStringLiteral("zu aufwendig")))
            << fall.Name << ": " << qPrintable(fehler);
    }
    const QImage viertel = ZeichneMetafile(emfText(-30, 900));
    ASSERT_FALSE(viertel.isNull());
    EXPECT_GT(MgSchwarze(viertel), 20) << "the text is drawn";
    EXPECT_EQ(ZeichneMetafile(emfText(-30, 900 + 3600)), viertel);
    EXPECT_EQ(ZeichneMetafile(emfText(-30, 900 - 7200)), viertel);
}

// Source rectangles of the stretching bitmap records at the ends of their range draw or are
// refused without undefined arithmetic (the sanitizer tree checks): the fuzz target found a
// source top of INT_MIN flipped for a bottom-up bitmap in int.
TEST(MetafileGrenzen, ExtremeSourceRectanglesDrawSafely)
{
    const tDib dib = Dib(8, 0, 2, 2, [](int x, int y) { return quint32(x + 2 * y); });
    const std::array<qint32, 4> teile[] = {
        {0, INT_MIN, 2, 3},       {0, INT_MAX, 2, INT_MAX}, {0, 0, 2, INT_MIN},
        {INT_MIN, 0, INT_MAX, 2}, {INT_MAX, INT_MIN, INT_MIN, INT_MAX},
        {0, 1262896127, 2, 1112747375}};
    for (quint32 typ : {77u, 81u})
        for (const auto& teil : teile) {
            SCOPED_TRACE(testing::Message() << "record " << typ << ", source " << teil[0] << ","
                                            << teil[1] << " " << teil[2] << " x " << teil[3]);
            const QByteArray datei = TEmf()
                                         .Bitmap(typ, dib, QSize(2, 2), QRect(0, 0, 100, 100), &teil)
                                         .Datei(100, 100);
            QString fehler;
            const QImage bild = ZeichneMetafile(datei, {}, &fehler);
            EXPECT_TRUE(!bild.isNull() || !fehler.isEmpty());
        }
}

namespace {

// A DIB whose header claims breite x hoehe pixels compressed as `kompression` (1 run-length of
// 8 bits, 2 of 4 bits, 4 JPEG, 5 PNG), with the given bytes as its bits.
tDib MgGepackt(qint32 breite, qint32 hoehe, quint32 kompression, const QByteArray& bits)
{
    tDib d;
    U32(d.Kopf, 40);
    U32(d.Kopf, quint32(breite));
    U32(d.Kopf, quint32(hoehe));
    U16(d.Kopf, 1);
    const quint16 tiefe = kompression == 1 ? 8 : kompression == 2 ? 4 : 0;
    U16(d.Kopf, tiefe);
    U32(d.Kopf, kompression);
    U32(d.Kopf, quint32(bits.size()));
    for (int i = 0; i < 4; ++i)
        U32(d.Kopf, 0);
    for (int i = 0; tiefe && i < (1 << tiefe); ++i)
        U32(d.Kopf, quint32(i) * 0x010101u);
    d.Bits = bits;
    return d;
}

// A whole RGBA PNG of breite x hoehe transparent pixels: a few bytes per thousand pixels,
// packed row by row.
QByteArray MgLeeresPng(quint32 breite, quint32 hoehe)
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray kopf;
    AnspruchsBilder::Be32(kopf, breite);
    AnspruchsBilder::Be32(kopf, hoehe);
    kopf += QByteArray("\x08\x06\x00\x00\x00", 5);
    AnspruchsBilder::PngStueck(png, "IHDR", kopf);
    z_stream z{};
    deflateInit(&z, 9);
    std::vector<Bytef> zeile(size_t(breite) * 4 + 1, 0), aus(size_t(breite) * 4 + 1024);
    QByteArray daten;
    for (quint32 y = 0; y < hoehe; ++y) {
        z.next_in = zeile.data();
        z.avail_in = uInt(zeile.size());
        const int ende = y + 1 == hoehe ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = aus.data();
            z.avail_out = uInt(aus.size());
            deflate(&z, ende);
            daten.append(reinterpret_cast<const char*>(aus.data()),
                         qsizetype(aus.size() - z.avail_out));
        } while (z.avail_out == 0 || (ende == Z_FINISH && z.avail_in > 0));
    }
    deflateEnd(&z);
    AnspruchsBilder::PngStueck(png, "IDAT", daten);
    AnspruchsBilder::PngStueck(png, "IEND", {});
    return png;
}

// Heavy figures over the picture: filled ellipses under a wide pen and long lines.
TEmf MgSchwereFiguren()
{
    TEmf e;
    e.Pinsel(1, Qt::red).Waehle(1).Stift(2, Qt::blue, 40).Waehle(2);
    for (int i = 0; i < 60; ++i)
        e.Ellipse(QRect(i * 7, i * 5, 900, 700));
    return e;
}

} // namespace

// Costly inputs the fuzz target found, each built here: drawn or refused within 20 MB more peak
// memory at the size a picked picture is drawn (checked where no sanitizer inflates memory; the
// time each took is printed). A file whose records stop short of the end record is refused
// before anything is drawn; a character no font has is drawn from the selected font
// (looking through every system font for it took seconds); a new font for every text counts
// its lookup; a compressed bitmap claiming 20000 x 20000 pixels is damage, not decoded. A
// compressed bitmap or pattern of 4096 x 4096 pixels (a PNG of 64 KB unpacks to 64 MB) is
// counted from its header before it is unpacked, and a PNG that large refused for its cost (a
// JPEG is decoded at an eighth); tens of thousands of dashes of a wide pen are too costly.
TEST(MetafileGrenzen, CostlyFilesFoundByFuzzingStayWithinTimeAndMemory)
{
    const QByteArray leer4096 = MgLeeresPng(4096, 4096);
    ASSERT_LT(leer4096.size(), 65536);
    TEmf pngGross, pngMuster, jpegGross, rle4Gross;
    pngGross.Bitmap(81, MgGepackt(4096, 4096, 5, leer4096), QSize(4096, 4096),
                    QRect(0, 0, 100, 100));
    pngMuster.MusterPinsel(94, 1, MgGepackt(4096, 4096, 5, leer4096))
        .Waehle(1)
        .Rechteck(QRect(0, 0, 1000, 700));
    jpegGross.Bitmap(81, MgGepackt(4096, 4096, 4, AnspruchsBilder::Jpeg(4096, 4096)),
                     QSize(4096, 4096), QRect(0, 0, 1024, 768));
    rle4Gross.Bitmap(81, MgGepackt(4096, 4096, 2, QByteArray("\x00\x01", 2)), QSize(4096, 4096),
                     QRect(0, 0, 1024, 768));
    // Every dash of a pen that is not cosmetic is stroked on its own: 200 ellipses over the
    // picture in dashes of one logical unit are 90,000 dashes (about a second before they
    // counted).
    TEmf striche;
    striche.Satz(38, {2, 1, 1, 0, Farbe(Qt::blue)}).Waehle(2).Satz(37, {0x80000005u});
    for (int i = 0; i < 200; ++i)
        striche.Ellipse(QRect(5 + i, 5 + i, 1000, 750));
    TEmf texte, schriften, rle, png;
    texte.Schrift(1, -60, 0).Waehle(1);
    for (int i = 0; i < 20; ++i)
        texte.Text(10, 10 + i * 30,
                   QStringLiteral("Bahnrekord ") + QChar(0x0864 + i) + QChar(0x1B80 + i) +
                       QChar(0xA9E0 + i));
    for (int i = 0; i < 400; ++i)
        schriften.Schrift(1, -8 - i % 40, 0, QStringLiteral("Schrift%1").arg(i))
            .Waehle(1)
            .Text(10, i % 700, QStringLiteral("Zeit"));
    rle.Bitmap(81, MgGepackt(20000, 20000, 1, QByteArray("\x00\x01", 2)), QSize(20000, 20000),
               QRect(0, 0, 100, 100));
    png.Bitmap(81, MgGepackt(20000, 20000, 5, AnspruchsBilder::Png(20000, 20000)),
               QSize(20000, 20000), QRect(0, 0, 100, 100));
    const QByteArray ganz = MgSchwereFiguren().Datei(1024, 768);
    const struct
    {
        const char* Name;
        QByteArray Datei;
        const char* Grund; // the reason when refused; nullptr: drawn or too costly
    } faelle[] = {
        {"end record missing", ganz.left(ganz.size() - 20), "das Ende der EMF-Datei fehlt"},
        {"characters no font has", texte.Datei(1024, 768), nullptr},
        {"a new font for every text", schriften.Datei(1024, 768), nullptr},
        {"run-length bitmap of 20000 x 20000", rle.Datei(1024, 768), "beschädigt"},
        {"PNG bitmap of 20000 x 20000", png.Datei(1024, 768), "beschädigt"},
        {"PNG bitmap of 4096 x 4096", pngGross.Datei(1024, 768), "zu aufwendig"},
        {"PNG pattern brush of 4096 x 4096", pngMuster.Datei(1024, 768), "zu aufwendig"},
        {"JPEG bitmap of 4096 x 4096", jpegGross.Datei(1024, 768), nullptr},
        {"4-bit run-length bitmap of 4096 x 4096", rle4Gross.Datei(1024, 768), nullptr},
        {"200 ellipses in dashes of a geometric pen", striche.Datei(1024, 768), "zu aufwendig"},
    };
    ZeichneMetafile(ganz, QSize(1024, 768)); // fonts and readers loaded once
    const double ganzMs = RechenzeitMs([&] { ZeichneMetafile(ganz, QSize(1024, 768)); });
    for (const auto& fall : faelle) {
        QString fehler;
        QImage bild;
        double ms = 0;
        const qint64 mb = SpeicherAnstiegMb([&] {
            ms = RechenzeitMs([&] { bild = ZeichneMetafile(fall.Datei, QSize(1024, 768), &fehler); });
        });
        std::printf("[ Messung ] %s: %.0f ms, +%lld MB, %s\n", fall.Name, ms,
                    static_cast<long long>(mb), bild.isNull() ? qPrintable(fehler) : "gezeichnet");
        if (fall.Grund) {
            EXPECT_TRUE(bild.isNull()) << fall.Name;
            EXPECT_TRUE(fehler.contains(QString::fromUtf8(fall.Grund)))
                << fall.Name << ": " << qPrintable(fehler);
        } else {
            EXPECT_TRUE(!bild.isNull() || fehler.contains(QStringLiteral("zu aufwendig")))
                << fall.Name << ": " << qPrintable(fehler);
        }
        if (SpeicherAnstiegOhneWerkzeug) {
            EXPECT_LT(mb, 20) << fall.Name;
        }
    }
    // Refused from its record chain alone, the damaged copy costs a small part of the drawing
    // (or of the refusal as too costly) of the whole file: printed for whoever tunes the reader.
    const double kurzMs = RechenzeitMs([&] { ZeichneMetafile(faelle[0].Datei, QSize(1024, 768)); });
    std::printf("[ Messung ] whole %.1f ms, end record missing %.2f ms\n", ganzMs, kurzMs);

    // A compressed bitmap the picture affords is still drawn: a PNG of 1024 x 768 over it.
    TEmf pngPasst;
    pngPasst.Bitmap(81, MgGepackt(1024, 768, 5, MgLeeresPng(1024, 768)), QSize(1024, 768),
                    QRect(0, 0, 1024, 768));
    QString fehler;
    EXPECT_FALSE(ZeichneMetafile(pngPasst.Datei(1024, 768), QSize(1024, 768), &fehler).isNull())
        << qPrintable(fehler);
}

namespace {

// A buffer that counts the bytes read from it.
class MgZaehlPuffer : public QBuffer
{
public:
    qint64 Gelesen = 0;

protected:
    qint64 readData(char* daten, qint64 n) override
    {
        const qint64 r = QBuffer::readData(daten, n);
        Gelesen += std::max<qint64>(r, 0);
        return r;
    }
};

} // namespace

// A picture's size is read from its header (a plain WMF's window extent from its first
// records): a reader asked for the size of a metafile of 2 MB reads a few kilobytes of it.
TEST(MetafileGrenzen, PictureSizeIsReadFromTheHeaderOnly)
{
    const QRect box(0, 0, 1440, 1080);
    TWmf platzierbar, schlicht;
    TEmf emf;
    schlicht.Satz(0x020B, {0, 0}).Satz(0x020C, {600, 800}); // SETWINDOWORG, SETWINDOWEXT
    for (int i = 0; i < 150000; ++i) {
        platzierbar.Rechteck(QRect(i % 500, i % 300, 40, 30));
        schlicht.Rechteck(QRect(i % 500, i % 300, 40, 30));
        emf.Rechteck(QRect(i % 500, i % 300, 40, 30));
    }
    const struct
    {
        const char* Name;
        QByteArray Datei;
    } faelle[] = {{"placeable WMF", platzierbar.Datei(&box)},
                  {"plain WMF", schlicht.Datei()},
                  {"EMF", emf.Datei(1024, 768)}};
    for (const auto& fall : faelle) {
        ASSERT_GT(fall.Datei.size(), 2'000'000) << fall.Name;
        QSize soll;
        ASSERT_TRUE(MetafileGroesse(fall.Datei, soll)) << fall.Name;
        MgZaehlPuffer puffer;
        puffer.setData(fall.Datei);
        puffer.open(QIODevice::ReadOnly);
        QImageReader leser(&puffer);
        leser.setDecideFormatFromContent(true);
        EXPECT_EQ(leser.size(), soll) << fall.Name;
        EXPECT_LE(puffer.Gelesen, 128 * 1024) << fall.Name;
    }
}
