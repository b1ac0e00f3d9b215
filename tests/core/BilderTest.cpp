/*
 * Checks the picture helpers against real files: pictures are painted, saved into a temporary
 * folder, run through TGrafikHelper or the free reading functions, and the result is read back
 * from disk. Size rules are tested twice where a pure function exists, once as plain arithmetic
 * and once on the written file, so both have to agree. Failures have to come back as a false
 * result or a null image with a German reason in the caller's string. The recorded messages are
 * shared state, so they are cleared before anything is counted. The later tests also measure
 * memory, because small files may claim huge dimensions.
 */
#include "common/AnspruchsBilder.h"
#include "common/BildGrenzFaelle.h"
#include "common/Meldungstexte.h"
#include "common/SpeicherAnstieg.h"
#include "core/Meldungen.h"
#include "core/UBilder.h"

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace {

class Bilder : public ::testing::Test
{
protected:
    // A failed ASSERT here makes the test framework skip the test body, so no test writes into an
    // invalid folder. Messages recorded by earlier tests are dropped so that counts start at zero.
    void SetUp() override
    {
        ASSERT_TRUE(m_Tmp.isValid());
        LoescheAufgezeichneteMeldungen();
    }

    QString Pfad(const QString& name) const { return m_Tmp.filePath(name); }

    // A picture of that size in one colour, saved in the format the name's extension implies
    // unless format is given.
    QString Bild(const QString& name, int w, int h, QColor farbe = Qt::blue,
                 const char* format = nullptr)
    {
        // The format carries an alpha channel, so a transparent fill stays transparent up to the
        // encoder.
        QImage bild(w, h, QImage::Format_ARGB32);
        bild.fill(farbe);
        const QString datei = Pfad(name);
        // Quality 100 keeps JPEG colours close to the fill, which the pixel checks rely on. This
        // is an EXPECT because ASSERT needs a function returning void; the path is returned even
        // when saving failed.
        EXPECT_TRUE(bild.save(datei, format, 100)) << name.toStdString();
        return datei;
    }

    static QSize Groesse(const QString& datei) { return QImageReader(datei).size(); }
    static QByteArray Format(const QString& datei)
    {
        QImageReader r(datei);
        // The extension is ignored and the bytes decide. Otherwise a PNG that was merely copied to
        // "z.jpg" could pass for a JPEG.
        r.setDecideFormatFromContent(true);
        return r.format();
    }
    // A file that cannot be opened yields empty bytes, the same as an empty file.
    static QByteArray Inhalt(const QString& datei)
    {
        QFile f(datei);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Counts the recorded messages whose text equals the size warning exactly, since the list was
    // last cleared. Other messages do not count.
    static int Warnungen()
    {
        int n = 0;
        for (const auto& m : AufgezeichneteMeldungen())
            n += m.Meldung.Text == BildGroessenWarnung ? 1 : 0;
        return n;
    }

    // The folder and what the test wrote into it are deleted with the fixture, which the framework
    // builds anew for each test.
    QTemporaryDir m_Tmp;
    TGrafikHelper m_Helfer;
};

} // namespace

TEST_F(Bilder, SkalierungVergroessertNieUndHaeltDasSeitenverhaeltnis)
{
    struct Fall
    {
        const char* Name;
        QSize Quelle;
        int MaxW, MaxH;
        QSize Erwartet;
    };
    // In the first case the width limit gives 800 x 600, then the height limit 200 gives 800 * 200
    // / 600 = 266.67, rounded to 267. A picture already within both limits keeps its size, also
    // when it meets them exactly.
    const Fall faelle[] = {
        {"width then height", {1600, 1200}, 800, 200, {267, 200}},
        {"small picture stays", {300, 200}, 800, 600, {300, 200}},
        {"only too high", {600, 1200}, 800, 300, {150, 300}},
        {"only too wide", {1000, 100}, 500, 600, {500, 50}},
        {"exactly the limit", {800, 600}, 800, 600, {800, 600}},
    };
    for (const Fall& f : faelle) {
        EXPECT_EQ(SkalierteGroesse(f.Quelle, f.MaxW, f.MaxH), f.Erwartet) << f.Name;
        // Source and target names are the same in each pass, so from the second case on the copy
        // has to replace an existing target.
        const QString quelle = Bild(QStringLiteral("q.jpg"), f.Quelle.width(), f.Quelle.height());
        const QString ziel = Pfad(QStringLiteral("z.jpg"));
        QString fehler;
        ASSERT_TRUE(m_Helfer.KopiereBildSkaliert(quelle, ziel, f.MaxW, f.MaxH, &fehler))
            << f.Name << " " << fehler.toStdString();
        EXPECT_EQ(Groesse(ziel), f.Erwartet) << f.Name;
        EXPECT_EQ(Format(ziel), QByteArray("jpeg")) << f.Name;
    }
}

TEST_F(Bilder, TransparenzWirdWeissUndBmpWirdJpeg)
{
    // The name ends in .bmp but the content is PNG, which stores the alpha channel. The reader
    // therefore has to cope with content that does not match the extension.
    const QString quelle = Bild(QStringLiteral("q.bmp"), 40, 20, Qt::transparent, "PNG");
    const QString ziel = Pfad(QStringLiteral("z.jpg"));
    ASSERT_TRUE(m_Helfer.SkaliereJPEG(quelle, ziel, 800, 600));
    const QImage gelesen(ziel);
    EXPECT_EQ(Format(ziel), QByteArray("jpeg"));
    // Qt::transparent is black with alpha 0, so a picture whose alpha was simply dropped would be
    // near 0 here. The bound 250 instead of 255 leaves room for JPEG loss.
    EXPECT_GT(qGray(gelesen.pixel(10, 10)), 250);
}

TEST_F(Bilder, PngWirdUnveraendertKopiertMitWarnung)
{
    struct Fall
    {
        const char* Name;
        QSize Groesse;
        bool Thumbnail;
        int Warnungen;
    };
    // The copies run with a maximum of 200 x 50. The 100 x 300 picture warns because its height
    // 300 exceeds the maximum width 200; the 150 x 150 one does not, although 150 is above the
    // maximum height 50.
    const Fall faelle[] = {
        {"thumbnail of a large PNG warns", {900, 400}, true, 1},
        {"thumbnail of a 400 x 400 PNG does not", {400, 400}, true, 0},
        {"copy warns when the height exceeds the max width", {100, 300}, false, 1},
        {"copy within the max width does not", {150, 150}, false, 0},
    };
    for (const Fall& f : faelle) {
        // The count is a running total, so it has to restart for each case.
        LoescheAufgezeichneteMeldungen();
        // The upper-case extension has to be recognised as PNG too.
        const QString quelle =
            Bild(QStringLiteral("Q.PNG"), f.Groesse.width(), f.Groesse.height(), Qt::red, "PNG");
        const QString ziel = Pfad(QStringLiteral("tn_Q.PNG"));
        const bool ok = f.Thumbnail ? m_Helfer.ErzeugeThumbnail(quelle, ziel, 300)
                                    : m_Helfer.KopiereBildSkaliert(quelle, ziel, 200, 50);
        ASSERT_TRUE(ok) << f.Name;
        // Equal bytes mean that nothing was scaled or encoded again: the 900 x 400 picture keeps
        // its size even as a thumbnail for 300.
        EXPECT_EQ(Inhalt(ziel), Inhalt(quelle)) << f.Name;
        EXPECT_EQ(Warnungen(), f.Warnungen) << f.Name;
    }
}

TEST_F(Bilder, JpegThumbnail)
{
    struct Fall
    {
        const char* Name;
        QSize Quelle;
        int N;
        QSize Erwartet;
    };
    // The longer side is brought down to the limit and the other follows: 1000 x 500 becomes 300 x
    // 150. For 3000 x 2 the height would be 0.2, so it is raised to 1 to keep a valid picture.
    // Smaller pictures are not enlarged.
    const Fall faelle[] = {
        {"landscape", {1000, 500}, 300, {300, 150}},
        {"portrait", {200, 400}, 300, {150, 300}},
        {"square", {600, 600}, 300, {300, 300}},
        {"small stays", {100, 50}, 300, {100, 50}},
        {"thin strip keeps one pixel", {3000, 2}, 300, {300, 1}},
    };
    for (const Fall& f : faelle) {
        EXPECT_EQ(ThumbnailGroesse(f.Quelle, f.N), f.Erwartet) << f.Name;
        const QString quelle = Bild(QStringLiteral("f.jpg"), f.Quelle.width(), f.Quelle.height());
        // The thumbnail lies beside its picture, with "tn_" put before the file name; the tile
        // test below depends on the same naming.
        const QString ziel = ThumbnailName(quelle);
        ASSERT_TRUE(m_Helfer.ErzeugeThumbnail(quelle, ziel, f.N)) << f.Name;
        EXPECT_EQ(ziel, Pfad(QStringLiteral("tn_f.jpg")));
        EXPECT_EQ(Groesse(ziel), f.Erwartet) << f.Name;
    }
    // The messages are not cleared inside the loop, so this covers all five cases, including the
    // 3000 pixel wide strip. The size warning belongs to PNG files, which are not scaled.
    EXPECT_EQ(Warnungen(), 0);
}

TEST_F(Bilder, LesefehlerErreichenDenAufruferUndDasZielBleibt)
{
    QFile kaputt(Pfad(QStringLiteral("kaputt.jpg")));
    ASSERT_TRUE(kaputt.open(QIODevice::WriteOnly));
    kaputt.write("kein Bild");
    kaputt.close();
    // The target exists before the failing calls, so a helper that opened or truncated it too
    // early would be noticed by the comparison at the end.
    const QString ziel = Bild(QStringLiteral("ziel.jpg"), 10, 10);
    const QByteArray vorher = Inhalt(ziel);

    QString fehler;
    EXPECT_FALSE(m_Helfer.KopiereBildSkaliert(kaputt.fileName(), ziel, 100, 100, &fehler));
    // The reason tells an unknown format apart from a file that is not there, and both texts name
    // the full path.
    EXPECT_EQ(fehler, QStringLiteral("Bild %1 kann nicht gelesen werden: Bildformat wird nicht "
                                     "unterstützt")
                          .arg(kaputt.fileName()));
    const QString fehlt = Pfad(QStringLiteral("fehlt.jpg"));
    EXPECT_FALSE(m_Helfer.KopiereBildSkaliert(fehlt, ziel, 100, 100, &fehler));
    EXPECT_EQ(fehler,
              QStringLiteral("Bild %1 kann nicht gelesen werden: Datei nicht gefunden").arg(fehlt));
    // The error string may be left out. JPEG and PNG are both tried because a PNG is copied while
    // a JPEG is decoded and scaled, so the two fail in different places.
    EXPECT_FALSE(m_Helfer.ErzeugeThumbnail(Pfad(QStringLiteral("fehlt.jpg")), ziel, 100));
    EXPECT_FALSE(m_Helfer.ErzeugeThumbnail(Pfad(QStringLiteral("fehlt.png")), ziel, 100));
    // After four refused calls the old target is still there byte for byte.
    EXPECT_EQ(Inhalt(ziel), vorher);
}

TEST_F(Bilder, ZielRechteck)
{
    struct Fall
    {
        const char* Name;
        int PH, PW, BH, BW;
        int L, T, R, B; // left, top, left + width, top + height
    };
    // The picture is fitted, then centred with halves rounded down. A 400 x 300 picture in the 87
    // x 84 tile gets the height 87 * 300 / 400 = 65, the top (84 - 65) / 2 = 9 and the lower edge
    // 9 + 65 = 74. Where the height is the tighter limit, 150 x 100 in 200 x 50 becomes 75 x 50,
    // starting at 62. If a size is zero, the picture's own size comes back at the origin, which
    // avoids a division by zero.
    const Fall faelle[] = {
        {"landscape in a square box", 100, 200, 50, 50, 0, 12, 50, 37},
        {"portrait in a square box", 200, 100, 50, 50, 12, 0, 37, 50},
        {"square in a square box", 80, 80, 40, 40, 0, 0, 40, 40},
        {"landscape too tall for a wide box", 100, 150, 50, 200, 62, 0, 137, 50},
        {"portrait too wide for a tall box", 150, 100, 200, 50, 0, 62, 50, 137},
        {"driver tile 87 x 84", 300, 400, 84, 87, 0, 9, 87, 74},
        {"zero picture height", 0, 100, 50, 50, 0, 0, 100, 0},
        {"zero box", 100, 100, 0, 0, 0, 0, 100, 100},
    };
    for (const Fall& f : faelle) {
        const QRect r = TGrafikHelper::BerechneZielRect(f.PH, f.PW, f.BH, f.BW);
        EXPECT_EQ(r.left(), f.L) << f.Name;
        EXPECT_EQ(r.top(), f.T) << f.Name;
        // QRect::right() is left + width - 1 for historical reasons, so the edges are computed
        // from the width and height instead.
        EXPECT_EQ(r.left() + r.width(), f.R) << f.Name;
        EXPECT_EQ(r.top() + r.height(), f.B) << f.Name;
    }
}

TEST_F(Bilder, ImageListKacheln)
{
    QList<QImage> liste;
    const QSize zelle(60, 40);
    // Appends one tile and returns a copy of it, so later appends to the list cannot change a tile
    // that a test still holds. The returned index has to be that of the new last entry.
    auto kachel = [&](const QString& bild, const QString& standard, int ampel, bool markiert) {
        const int i = m_Helfer.LadeBildInImageList(liste, zelle.width(), zelle.height(), bild,
                                                   standard, ampel, markiert);
        EXPECT_EQ(i, liste.size() - 1);
        EXPECT_EQ(liste.at(i).size(), zelle);
        return liste.at(i);
    };
    const QString fahrer = Bild(QStringLiteral("fahrer.jpg"), 100, 100, Qt::blue);
    const QString standard = Bild(QStringLiteral("standard.png"), 100, 100, Qt::green);

    // No picture and no default: a white tile.
    const QImage weiss = kachel(QString(), Pfad(QStringLiteral("fehlt.png")), 0, false);
    // The corner is enough to tell the white tile from a fitted picture, whose margin would be
    // transparent.
    EXPECT_EQ(weiss.pixelColor(0, 0), QColor(Qt::white));
    // Not a picture kind: white.
    EXPECT_EQ(kachel(Pfad(QStringLiteral("x.gif")), standard, 0, false).pixelColor(30, 20),
              QColor(Qt::white));

    // The picture is fitted centred; the rest of the tile is transparent.
    const QImage k = kachel(fahrer, standard, 0, false);
    // A 100 x 100 picture in a 60 x 40 tile becomes 40 x 40 and starts at x = 10. So x = 2 lies in
    // the margin, while (30, 20) is the centre of the picture.
    EXPECT_EQ(qAlpha(k.pixel(2, 20)), 0);
    EXPECT_LT(qRed(k.pixel(30, 20)), 30);
    EXPECT_GT(qBlue(k.pixel(30, 20)), 220);

    // The thumbnail is preferred to the picture.
    Bild(QStringLiteral("tn_fahrer.jpg"), 50, 50, Qt::red);
    // The path passed is still that of the blue picture; the red colour can only come from the
    // "tn_" file beside it. Tiles made from this driver are red from here on.
    EXPECT_GT(qRed(kachel(fahrer, standard, 0, false).pixel(30, 20)), 220);

    // An empty picture takes the default.
    EXPECT_GT(qGreen(kachel(QString(), standard, 0, false).pixel(30, 20)), 220);

    // Marks: an icon that cannot be had leaves a black square; a given icon is drawn.
    m_Helfer.SymbolQuelle = [](int, int) { return QImage(); };
    // Both marks are requested. The point (5, 5) lies in the transparent margin and (20, 20)
    // inside the red picture, so black at either place has to come from a mark. The second point
    // is outside a 16 pixel square but inside a 32 pixel one.
    const QImage ohneSymbol = kachel(fahrer, standard, 2, true);
    EXPECT_EQ(ohneSymbol.pixelColor(5, 5), QColor(Qt::black));
    EXPECT_EQ(ohneSymbol.pixelColor(20, 20), QColor(Qt::black));
    int gefragt16 = 0, gefragt32 = 0;
    QImage::Format format = QImage::Format_ARGB32;
    // The variable format is captured by reference, so assigning it later changes the icons this
    // source delivers.
    m_Helfer.SymbolQuelle = [&](int n, int groesse) {
        (groesse == 16 ? gefragt16 : gefragt32) = n;
        QImage s(groesse, groesse, format);
        s.fill(Qt::yellow);
        return s;
    };
    EXPECT_EQ(kachel(fahrer, standard, 3, false).pixelColor(5, 5), QColor(Qt::yellow));
    EXPECT_EQ(gefragt16, 145);
    // Without the marking the 32 pixel icon is not even asked for.
    EXPECT_EQ(gefragt32, 0);
    EXPECT_EQ(kachel(fahrer, standard, 0, true).pixelColor(20, 20), QColor(Qt::yellow));
    EXPECT_EQ(gefragt32, 100);
    // An icon without alpha is transparent where its top-left colour is: nothing of it shows.
    format = QImage::Format_RGB32;
    // The icon is yellow all over, so its top-left colour matches all of its pixels and the whole
    // icon disappears.
    EXPECT_NE(kachel(fahrer, standard, 1, false).pixelColor(5, 5), QColor(Qt::yellow));
}

TEST_F(Bilder, BildGroesse)
{
    const QString jpg = Bild(QStringLiteral("a.jpg"), 120, 80);
    // This is a valid JPEG, yet its size is reported as 0 x 0, because the kind is taken from the
    // ending and .jpeg is not among the known ones.
    const QString jpeg = Bild(QStringLiteral("a.jpeg"), 120, 80, Qt::blue, "JPEG");
    QFile kaputt(Pfad(QStringLiteral("kaputt.png")));
    ASSERT_TRUE(kaputt.open(QIODevice::WriteOnly));
    kaputt.write("kein Bild");
    kaputt.close();

    struct Fall
    {
        const char* Name;
        QString Datei;
        QSize Erwartet;
    };
    const Fall faelle[] = {
        {"JPEG", jpg, {120, 80}},
        {"ending in JPEG is no known kind", jpeg, {0, 0}},
        {"missing", Pfad(QStringLiteral("fehlt.bmp")), {0, 0}},
        {"unreadable", kaputt.fileName(), {0, 0}},
    };
    for (const Fall& f : faelle) {
        // Starting at -1 shows that the call really writes zeros on failure and does not leave the
        // variables as they were.
        int w = -1, h = -1;
        TGrafikHelper::HoleBildGroesse(f.Datei, w, h);
        EXPECT_EQ(QSize(w, h), f.Erwartet) << f.Name;
        // A size of 0 x 0 counts as empty, so the expected success follows from the expected size.
        EXPECT_EQ(LeseBildGroesse(f.Datei, w, h), !f.Erwartet.isEmpty()) << f.Name;
    }
}

// A picture is read within the size asked for, and refused before decoding when its claimed
// size would take more than the bound: a real photo-sized JPEG read for display takes a
// fraction of its pixels, a real large bitmap at its own size is taken (its bytes carry its
// pixels), while small files claiming 20000 x 20000 or 30000 x 30000 pixels are refused saying
// the size, at no memory.
TEST_F(Bilder, GrosseBilderWerdenBegrenztGelesenBehauptungenAbgelehnt)
{
    const QString foto = Bild(QStringLiteral("foto.jpg"), 6000, 4000, Qt::darkGreen);
    const QString bmp = Bild(QStringLiteral("gross.bmp"), 3000, 3000, Qt::darkRed);
    // The file is closed when the lambda returns, so its bytes are on disk before the reader opens
    // it.
    const auto schreibe = [&](const QString& name, const QByteArray& inhalt) {
        QFile f(Pfad(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(inhalt) == inhalt.size());
        return f.fileName();
    };
    const struct
    {
        const char* Name;
        QString Datei;
        QSize Grenze;
        QSize Gelesen; // empty: refused
    } faelle[] = {
        {"photo for display", foto, QSize(1024, 1024),
         QSize(6000, 4000).scaled(QSize(1024, 1024), Qt::KeepAspectRatio)},
        {"large bitmap at its own size", bmp, QSize(), QSize(3000, 3000)},
        {"PNG claiming 20000 x 20000",
         schreibe(QStringLiteral("png.png"), AnspruchsBilder::Png(20000, 20000)),
         QSize(),
         {}},
        {"JPEG claiming 30000 x 30000 for display",
         schreibe(QStringLiteral("jpg.jpg"), AnspruchsBilder::Jpeg(30000, 30000)),
         QSize(1024, 1024),
         {}},
    };
    for (const auto& fall : faelle) {
        QImage bild;
        QString fehler;
        // The result goes into the outer variable, so the decoded picture is still held when the
        // measured step ends and belongs to the rise.
        const qint64 mb =
            SpeicherAnstiegMb([&] { bild = LeseBildDatei(fall.Datei, fall.Grenze, &fehler); });
        std::printf("[ Messung ] %s: +%lld MB, %s\n", fall.Name, static_cast<long long>(mb),
                    bild.isNull() ? qPrintable(fehler) : "gelesen");
        // A null image reports 0 x 0 while an empty QSize() is -1 x -1, so a refusal is mapped to
        // QSize() to match the table.
        EXPECT_EQ(bild.isNull() ? QSize() : bild.size(), fall.Gelesen)
            << fall.Name << ": " << qPrintable(fehler);
        if (fall.Gelesen.isEmpty()) {
            EXPECT_TRUE(fehler.contains(QStringLiteral("Bildpunkten zu groß"))) << fall.Name;
            EXPECT_LT(mb, 5) << fall.Name;
        } else {
            // An empty limit means the picture's own size: 3000 x 3000 at four bytes a pixel is
            // about 36 MB, below 80. The photo would need about 96 MB in full, so staying under 30
            // shows that it was reduced while being read.
            EXPECT_LT(mb, fall.Grenze.isEmpty() ? 80 : 30) << fall.Name;
        }
    }
}

// The one reader every place goes through, from a file and from memory, at its own size and
// within a small place: each costly small file is refused before decoding (saying so) or drawn
// within the place, the picture just inside the bound still shows, each within 50 MB.
TEST_F(Bilder, BegrenzterLeserJeOrtUndQuelle)
{
    const struct
    {
        const char* Weg;
        QSize Grenze;
        bool AusDaten;
    } wege[] = {{"file at its own size", QSize(), false},
                {"file for a 200 x 100 place", QSize(200, 100), false},
                {"memory for a 200 x 100 place", QSize(200, 100), true}};
    for (const auto& weg : wege) {
        SCOPED_TRACE(weg.Weg);
        // The callback hands the size that was read back to the case runner, or an empty size for
        // a refusal.
        BildGrenzFaelle::JeBildGrenzFall(m_Tmp.path(), [&](const auto& fall, const QString& datei) {
            QString fehler;
            QImage bild;
            if (weg.AusDaten) {
                bild = LeseBildDaten(fall.Daten, QByteArray(), weg.Grenze, fall.Name, &fehler);
            } else {
                bild = LeseBildDatei(datei, weg.Grenze, &fehler);
                // The quick check knows no target place, so its answer has to be the same for both
                // file passes.
                EXPECT_EQ(PruefeBildDatei(datei), fall.Zeigt);
            }
            if (bild.isNull()) {
                // Data from memory has no path, so the name passed in takes its place in the
                // message.
                EXPECT_TRUE(
                    fehler.startsWith(QStringLiteral("Bild ") + (weg.AusDaten ? fall.Name : datei)))
                    << qPrintable(fehler);
                EXPECT_TRUE(fehler.contains(QStringLiteral("Bildpunkten zu groß")))
                    << qPrintable(fehler);
                return QSize();
            }
            // Without a place to fit into, 2800 pixels a side is the largest size accepted here.
            const QSize grenze = weg.Grenze.isEmpty() ? QSize(2800, 2800) : weg.Grenze;
            EXPECT_LE(bild.width(), grenze.width());
            EXPECT_LE(bild.height(), grenze.height());
            return bild.size();
        });
    }
    // A missing file and one of no picture format are refused with their reason.
    const QString text = Pfad(QStringLiteral("text.png"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("kein Bild") > 0);
    f.close();
    for (const QString& datei : {Pfad(QStringLiteral("fehlt.png")), text}) {
        QString fehler, pruefung;
        EXPECT_TRUE(LeseBildDatei(datei, {}, &fehler).isNull());
        // The check gives a reason of its own, whose wording is left open here.
        EXPECT_FALSE(PruefeBildDatei(datei, &pruefung));
        EXPECT_TRUE(fehler.startsWith(QStringLiteral("Bild ") + datei +
                                      QStringLiteral(" kann nicht gelesen werden: ")))
            << qPrintable(fehler);
        EXPECT_FALSE(pruefung.isEmpty());
    }
}

// A PNG is stored unchanged as a copy and as a thumbnail: one claiming a picture too large to
// decode is refused before anything is copied, so no stored file leads a later reader into it.
TEST_F(Bilder, PngKopieLehntRiesigeBehauptungAb)
{
    TGrafikHelper grafik;
    const QString riesig = BildGrenzFaelle::SchreibeFall(m_Tmp.path(), QStringLiteral("riesig.png"),
                                                         AnspruchsBilder::Png(30000, 30000));
    const QString gut = Bild(QStringLiteral("gut.png"), 300, 200);
    const struct
    {
        // Both operations are brought to one signature, so the same steps run for the copy and the
        // thumbnail.
        const char* Weg;
        std::function<bool(const QString&, const QString&, QString*)> Kopiere;
    } wege[] = {{"copy", [&](const QString& q, const QString& z,
                             QString* f) { return grafik.KopiereBildSkaliert(q, z, 800, 600, f); }},
                {"thumbnail", [&](const QString& q, const QString& z, QString* f) {
                     return grafik.ErzeugeThumbnail(q, z, 300, f);
                 }}};
    for (const auto& weg : wege) {
        SCOPED_TRACE(weg.Weg);
        const QString ziel = Pfad(QStringLiteral("ziel.png"));
        // The first pass leaves a good picture at this path. Without removing it, the check that a
        // refusal creates no file would fail in the second pass.
        QFile::remove(ziel);
        QString fehler;
        EXPECT_FALSE(weg.Kopiere(riesig, ziel, &fehler));
        EXPECT_TRUE(fehler.contains(QStringLiteral("Bildpunkten zu groß"))) << qPrintable(fehler);
        EXPECT_FALSE(QFile::exists(ziel));
        EXPECT_TRUE(weg.Kopiere(gut, ziel, &fehler)) << qPrintable(fehler);
        EXPECT_EQ(Groesse(ziel), QSize(300, 200));
    }
    // The refusals were reported through the error string alone; no message box was raised, and
    // the 300 x 200 picture is too small for the size warning.
    EXPECT_TRUE(Meldungstexte().isEmpty());
}
