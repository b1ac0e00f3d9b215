// Windows metafiles read through Qt's image readers (the program's own WMF/EMF player): the
// shapes land where the records put them, by name and by content, at their own and at a scaled
// size; the picture helpers take them; a damaged file is refused and never crashes.
#include "common/TestMetafile.h"
#include "core/UBilder.h"
#include "core/UMetafile.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using namespace TestMetafile;

struct tPunkt
{
    int X, Y;
    QColor Farbe; // invalid: transparent
};

// Near enough: edges are smoothed, the inside of a shape is not.
bool IstFarbe(const QImage& bild, const tPunkt& p)
{
    const QColor c = bild.pixelColor(p.X, p.Y);
    if (!p.Farbe.isValid())
        return c.alpha() == 0;
    return c.alpha() == 255 && std::abs(c.red() - p.Farbe.red()) < 8 &&
           std::abs(c.green() - p.Farbe.green()) < 8 && std::abs(c.blue() - p.Farbe.blue()) < 8;
}

QString Schreibe(const QTemporaryDir& dir, const QString& name, const QByteArray& inhalt)
{
    const QString datei = dir.filePath(name);
    QFile f(datei);
    if (f.open(QIODevice::WriteOnly))
        f.write(inhalt);
    return datei;
}

// A 2 x 2 DIB of 24 bits, bottom-up: green on the lower row, yellow on the upper.
QByteArray GruenGelbDib()
{
    QByteArray d;
    U32(d, 40);
    U32(d, 2);
    U32(d, 2);
    U16(d, 1);
    U16(d, 24);
    for (int i = 0; i < 6; ++i)
        U32(d, 0);
    d += QByteArray::fromHex("00ff0000ff000000"); // lower row (B G R, B G R, padding)
    d += QByteArray::fromHex("00ffff00ffff0000"); // upper row
    return d;
}

struct tFall
{
    const char* Name;
    std::function<QByteArray()> Datei;
    QSize Groesse;
    std::vector<tPunkt> Punkte;
    QRect Text = {}; // where text is drawn in black
};

int DunklePunkte(const QImage& bild, const QRect& feld)
{
    int n = 0;
    for (int y = feld.top(); y <= feld.bottom(); ++y)
        for (int x = feld.left(); x <= feld.right(); ++x)
            n += qAlpha(bild.pixel(x, y)) > 200 && qGray(bild.pixel(x, y)) < 60;
    return n;
}

std::vector<tFall> Faelle()
{
    std::vector<tFall> f;
    f.push_back({"placeable WMF, rectangle over ellipse",
                 RoteRechteckWmf,
                 QSize(96, 72),
                 {{38, 36, Qt::red}, {80, 36, Qt::blue}, {1, 1, {}}}});
    f.push_back({"plain WMF, window from its records",
                 [] {
                     return TWmf()
                         .Fenster(QRect(100, 100, 200, 100))
                         .Pinsel(Qt::green)
                         .Waehle(0)
                         .Rechteck(QRect(QPoint(100, 100), QPoint(200, 200)))
                         .Datei();
                 },
                 QSize(200, 100),
                 {{50, 50, Qt::green}, {150, 50, {}}}});
    f.push_back({"WMF polygon and text",
                 [] {
                     QByteArray polygon;
                     U16(polygon, 3);
                     for (int v : {0, 0, 1000, 0, 0, 1000})
                         U16(polygon, quint16(v));
                     QByteArray text;
                     U16(text, 4);
                     text += "MMMM";
                     U16(text, 500); // y
                     U16(text, 400); // x
                     const QRect box(0, 0, 1000, 1000);
                     return TWmf()
                         .Pinsel(Qt::magenta)
                         .Waehle(0)
                         .Roh(0x0324, polygon)
                         .Satz(0x0209, {0x0000, 0x0000}) // black text
                         .Satz(0x0102, {1})              // transparent background
                         .Satz(0x02FB, {quint16(-200), 0, 0, 0, 700, 0, 0, 0, 0})
                         .Waehle(1)
                         .Roh(0x0521, text)
                         .Datei(&box, 1000);
                 },
                 QSize(96, 96),
                 {{10, 10, Qt::magenta}, {90, 90, {}}},
                 QRect(38, 46, 58, 24)});
    f.push_back({"WMF bitmap stretched",
                 [] {
                     QByteArray p;
                     U32(p, 0x00CC0020); // SRCCOPY
                     for (int v : {2, 2, 0, 0, 100, 100, 0, 0})
                         U16(p, quint16(v));
                     p += GruenGelbDib();
                     const QRect box(0, 0, 100, 100);
                     return TWmf().Roh(0x0B41, p).Datei(&box, 96);
                 },
                 QSize(100, 100),
                 {{15, 15, Qt::yellow}, {85, 85, Qt::green}}});
    f.push_back({"EMF, rectangle over ellipse",
                 RoteRechteckEmf,
                 QSize(100, 80),
                 {{50, 40, Qt::red}, {85, 40, Qt::blue}, {2, 2, {}}}});
    f.push_back({"EMF path and 16-bit polygon",
                 [] {
                     QByteArray polygon;
                     for (int v : {0, 0, 0, 0})
                         U32(polygon, quint32(v));
                     U32(polygon, 3);
                     for (int v : {0, 0, 100, 0, 0, 100})
                         U16(polygon, quint16(v));
                     return TEmf()
                         .Pinsel(1, Qt::cyan)
                         .Waehle(1)
                         .Satz(59, {}) // BEGINPATH
                         .Roh(86, polygon)
                         .Satz(60, {}) // ENDPATH
                         .Satz(62, {0, 0, 0, 0})
                         .Datei(100, 100);
                 },
                 QSize(100, 100),
                 {{15, 15, Qt::cyan}, {85, 85, {}}}});
    f.push_back({"EMF bitmap, mapping mode and world transform",
                 [] {
                     QByteArray blt;
                     for (int v : {0, 0, 0, 0, 0, 0, 0, 0, 2, 2})
                         U32(blt, quint32(v)); // bounds, dest x y, src x y cx cy
                     const QByteArray dib = GruenGelbDib();
                     U32(blt, 80);
                     U32(blt, 40);
                     U32(blt, 120);
                     U32(blt, quint32(dib.size() - 40));
                     U32(blt, 0);
                     U32(blt, 0x00CC0020);
                     U32(blt, 50);
                     U32(blt, 50);
                     blt += dib;
                     QByteArray welt;
                     for (float v : {2.0f, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f}) {
                         quint32 w;
                         std::memcpy(&w, &v, 4);
                         U32(welt, w);
                     }
                     return TEmf().Roh(35, welt).Roh(81, blt).Datei(100, 100);
                 },
                 QSize(100, 100),
                 {{15, 15, Qt::yellow}, {85, 85, Qt::green}}});
    return f;
}

} // namespace

TEST(Metafile, ShapesLandWhereTheRecordsPutThem)
{
    QTemporaryDir dir;
    for (const tFall& fall : Faelle()) {
        SCOPED_TRACE(fall.Name);
        const QByteArray daten = fall.Datei();
        const bool emf = MetafileArt(daten) == TMetafileArt::Emf;
        // By its name, and by its content under a name that lies.
        for (const QString& name : {QString(emf ? "bild.emf" : "bild.wmf"), QString("bild.jpg")}) {
            QImageReader leser(Schreibe(dir, name, daten));
            leser.setDecideFormatFromContent(name.endsWith(QLatin1String(".jpg")));
            EXPECT_EQ(leser.size(), fall.Groesse) << qPrintable(name);
            const QImage bild = leser.read();
            ASSERT_FALSE(bild.isNull()) << qPrintable(name + ": " + leser.errorString());
            EXPECT_EQ(bild.size(), fall.Groesse);
            for (const tPunkt& p : fall.Punkte)
                EXPECT_TRUE(IstFarbe(bild, p))
                    << qPrintable(name) << " at " << p.X << "," << p.Y << ": "
                    << qPrintable(bild.pixelColor(p.X, p.Y).name(QColor::HexArgb));
            if (!fall.Text.isEmpty()) {
                EXPECT_GT(DunklePunkte(bild, fall.Text), 60) << "the text is drawn";
                EXPECT_EQ(DunklePunkte(bild, QRect(3, 3, 25, 25)), 0) << "and nowhere else";
            }
        }
    }
}

TEST(Metafile, ScaledReadingDrawsAtTheAskedSize)
{
    QByteArray daten = RoteRechteckEmf();
    QBuffer puffer(&daten);
    QImageReader leser(&puffer);
    EXPECT_EQ(leser.format(), QByteArray("emf"));
    leser.setScaledSize(QSize(400, 320));
    const QImage bild = leser.read();
    ASSERT_EQ(bild.size(), QSize(400, 320));
    EXPECT_TRUE(IstFarbe(bild, {200, 160, Qt::red}));
    EXPECT_TRUE(IstFarbe(bild, {340, 160, Qt::blue}));
    EXPECT_TRUE(IstFarbe(bild, {8, 8, {}}));
}

// Size, thumbnail and tile: the helpers every picture list goes through.
TEST(Metafile, PictureHelpersTakeMetafiles)
{
    QTemporaryDir dir;
    const QString wmf = Schreibe(dir, QStringLiteral("Wagen.WMF"), RoteRechteckWmf());
    EXPECT_EQ(BildArt(wmf), QStringLiteral("WMF"));
    int breite = 0, hoehe = 0;
    EXPECT_TRUE(LeseBildGroesse(wmf, breite, hoehe));
    EXPECT_EQ(QSize(breite, hoehe), QSize(96, 72));

    TGrafikHelper helfer;
    QString fehler;
    const QString daumen = dir.filePath(QStringLiteral("tn_Wagen.jpg"));
    ASSERT_TRUE(helfer.ErzeugeThumbnail(wmf, daumen, 48, &fehler)) << qPrintable(fehler);
    const QImage klein(daumen);
    ASSERT_EQ(klein.size(), QSize(48, 36));
    EXPECT_TRUE(IstFarbe(klein, {19, 18, Qt::red}));

    const QImage kachel = helfer.ErzeugeKachel(100, 100, wmf, QString(), 0, false);
    ASSERT_FALSE(kachel.isNull());
    EXPECT_TRUE(IstFarbe(kachel, {40, 50, Qt::red})) << "the tile shows the picture";
}

// Every cut and many single-byte faults of both pictures: read or refused, never a crash; the
// cuts that lose the end record are refused.
TEST(Metafile, DamagedFilesAreRefusedWithoutCrash)
{
    struct
    {
        const char* Name;
        QByteArray Daten;
    } const kaputt[] = {
        {"no end record", RoteRechteckWmf().chopped(6)},
        {"record longer than the file",
         [] {
             QByteArray d = RoteRechteckEmf();
             qToLittleEndian<quint32>(0x7FFFFFF0u, d.data() + 88 + 4);
             return d;
         }()},
        {"record shorter than its fields", TEmf().Satz(42, {1, 2}).Datei(10, 10)},
        {"polygon with more points than bytes", TWmf().Satz(0x0324, {5000, 1, 2}).Datei()},
        {"EMF header without frame or bounds",
         [] {
             QByteArray d = RoteRechteckEmf();
             qToLittleEndian<quint32>(0xFFFFFFFBu, d.data() + 16); // bounds' right
             qToLittleEndian<quint32>(0xFFFFFFFBu, d.data() + 32); // frame's right
             return d;
         }()},
        {"WMF header of wrong size",
         [] {
             QByteArray d = RoteRechteckWmf();
             d[22 + 2] = 8;
             return d;
         }()},
    };
    for (const auto& k : kaputt) {
        QByteArray d = k.Daten;
        QBuffer puffer(&d);
        QImageReader leser(&puffer);
        EXPECT_TRUE(leser.read().isNull()) << k.Name;
        QString fehler;
        EXPECT_TRUE(ZeichneMetafile(k.Daten, {}, &fehler).isNull()) << k.Name;
        EXPECT_FALSE(fehler.isEmpty()) << k.Name;
    }

    for (const QByteArray& ganz : {RoteRechteckWmf(), RoteRechteckEmf()}) {
        for (qsizetype n = 0; n < ganz.size(); ++n)
            EXPECT_TRUE(ZeichneMetafile(ganz.left(n)).isNull()) << "cut at " << n;
        for (qsizetype i = 0; i < ganz.size(); ++i) {
            for (char wert : {'\0', '\x7f', '\xff'}) {
                QByteArray d = ganz;
                d[i] = wert;
                ZeichneMetafile(d); // must return, drawn or refused
            }
        }
    }
}

namespace {

// 80 ellipses over the whole of a 32,000-unit box: a file of 1.2 KB whose picture is
// 4,000 x 4,000 pixels at its own size.
QByteArray SchwereWmf()
{
    const QRect box(0, 0, 32000, 32000);
    TWmf wmf;
    wmf.Pinsel(Qt::blue).Stift(Qt::red, 0).Waehle(0).Waehle(1);
    for (int i = 0; i < 80; ++i)
        wmf.Ellipse(QRect(i % 7, i % 5, 31990, 31990));
    return wmf.Datei(&box, 768);
}

// A bitmap record whose header declares 16,384 x 16,384 pixels of 32 bits (1 GB) and which
// carries 64 bytes of them, drawn over the red rectangle's picture.
QByteArray WmfMitLeererBitmap()
{
    QByteArray p;
    U32(p, 0x00CC0020u); // SRCCOPY
    U16(p, 0);           // DIB_RGB_COLORS
    for (int v : {16384, 16384, 0, 0, 1080, 1440, 0, 0})
        U16(p, quint16(v)); // source h, w, y, x; target h, w, y, x
    U32(p, 40);
    U32(p, 16384);
    U32(p, 16384);
    U16(p, 1);
    U16(p, 32);
    for (int i = 0; i < 6; ++i)
        U32(p, 0);
    p += QByteArray(64, '\x55');
    const QRect box(0, 0, 1440, 1080);
    return TWmf().Pinsel(Qt::red).Waehle(0).Rechteck(box).Roh(0x0F43, p).Datei(&box);
}

} // namespace

// The drawing's work is counted: at its own size the heavy picture runs out of its budget
// and is refused as damaged; where the program needs it (stored picture, thumbnail, tile) it is
// drawn at that size and within the budget.
TEST(Metafile, HeavyDrawingIsBoundedByItsWorkAndDrawnAtTheSizeNeeded)
{
    const QByteArray schwer = SchwereWmf();
    EXPECT_LT(schwer.size(), 40 * 1024);
    QString fehler;
    EXPECT_TRUE(ZeichneMetafile(schwer, {}, &fehler).isNull());
    EXPECT_TRUE(fehler.contains(QStringLiteral("zu aufwendig"))) << qPrintable(fehler);

    QTemporaryDir dir;
    const QString wmf = Schreibe(dir, QStringLiteral("Schwer.wmf"), schwer);
    TGrafikHelper helfer;
    const QString gespeichert = dir.filePath(QStringLiteral("Schwer.jpg"));
    ASSERT_TRUE(helfer.KopiereBildSkaliert(wmf, gespeichert, 640, 480, &fehler))
        << qPrintable(fehler);
    const QImage bild(gespeichert);
    EXPECT_EQ(bild.size(), QSize(480, 480));
    EXPECT_TRUE(IstFarbe(bild, {240, 240, Qt::blue}));
    const QString daumen = dir.filePath(QStringLiteral("tn_Schwer.jpg"));
    ASSERT_TRUE(helfer.ErzeugeThumbnail(wmf, daumen, 100, &fehler)) << qPrintable(fehler);
    EXPECT_EQ(QImage(daumen).size(), QSize(100, 100));
    EXPECT_TRUE(
        IstFarbe(helfer.ErzeugeKachel(120, 90, wmf, QString(), 0, false), {60, 45, Qt::blue}));
}

// A bitmap that declares more than it carries makes the picture damaged: shown without it,
// the picture would look whole.
TEST(Metafile, BitmapDeclaringMoreThanItCarriesIsDamage)
{
    const QByteArray d = WmfMitLeererBitmap();
    QString fehler;
    EXPECT_TRUE(ZeichneMetafile(d, {}, &fehler).isNull());
    EXPECT_TRUE(fehler.contains(QStringLiteral("Bitmap"))) << qPrintable(fehler);
    QByteArray kopie = d;
    QBuffer puffer(&kopie);
    QImageReader leser(&puffer);
    EXPECT_TRUE(leser.read().isNull());
}
