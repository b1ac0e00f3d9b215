// Small Windows metafiles built record by record for the tests: a WMF (placeable or plain) and
// an EMF, each with the records a picture uses, so the drawn shapes can be looked for by their
// pixels; DIBs of every bit depth with full or short colour tables; and the seed files of the
// metafile fuzz target, which use every record the player knows.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QRect>
#include <QString>
#include <QtEndian>
#include <array>
#include <cstring>
#include <ctime>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace TestMetafile {

inline void U16(QByteArray& b, quint16 w)
{
    char c[2];
    qToLittleEndian(w, c);
    b.append(c, 2);
}

inline void U32(QByteArray& b, quint32 w)
{
    char c[4];
    qToLittleEndian(w, c);
    b.append(c, 4);
}

inline quint32 Farbe(QColor c)
{
    return quint32(c.red()) | quint32(c.green()) << 8 | quint32(c.blue()) << 16;
}

// The processor time the calling thread spent in `schritt`, in milliseconds: the work done,
// which a loaded machine stretches far less than the time that passes.
template <class F> double RechenzeitMs(F schritt)
{
    const auto jetzt = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    };
    const double anfang = jetzt();
    schritt();
    return jetzt() - anfang;
}

inline quint32 F32(float f)
{
    quint32 w;
    std::memcpy(&w, &f, 4);
    return w;
}

// Entry i of the tests' colour tables: red, green, blue, yellow, then greys.
inline QColor TabellenFarbe(int i)
{
    static const QColor erste[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    return i < 4 ? erste[i] : QColor(i % 256, i % 256, i % 256);
}

// A DIB (BITMAPINFOHEADER, colour table, bits bottom-up): breite x hoehe pixels of `tiefe`
// bits, pixel (x, y) (y from the top) of value wert(x, y): a colour index up to 8 bits, else
// the raw pixel. `eintraege` colour-table entries (TabellenFarbe) are written and declared as
// used; 0 declares none used, which means the full table of 2^tiefe, and writes that.
struct tDib
{
    QByteArray Kopf, Bits;
    QByteArray Ganz() const { return Kopf + Bits; }
};

inline tDib Dib(quint16 tiefe, quint32 eintraege, int breite, int hoehe,
                const std::function<quint32(int, int)>& wert)
{
    tDib d;
    U32(d.Kopf, 40);
    U32(d.Kopf, quint32(breite));
    U32(d.Kopf, quint32(hoehe));
    U16(d.Kopf, 1);
    U16(d.Kopf, tiefe);
    U32(d.Kopf, 0); // BI_RGB
    const int zeile = (breite * tiefe + 31) / 32 * 4;
    U32(d.Kopf, quint32(zeile * hoehe));
    U32(d.Kopf, 0);
    U32(d.Kopf, 0);
    U32(d.Kopf, eintraege);
    U32(d.Kopf, 0);
    const quint32 tabelle = eintraege ? eintraege : (tiefe <= 8 ? 1u << tiefe : 0);
    for (quint32 i = 0; i < tabelle; ++i) {
        const QColor c = TabellenFarbe(int(i));
        U32(d.Kopf, quint32(c.blue()) | quint32(c.green()) << 8 | quint32(c.red()) << 16);
    }
    for (int y = hoehe - 1; y >= 0; --y) {
        QByteArray z(zeile, '\0');
        for (int x = 0; x < breite; ++x) {
            const quint32 w = wert(x, y);
            if (tiefe <= 8) {
                const int bit = x * tiefe, schieben = 8 - tiefe - bit % 8;
                z[bit / 8] = char(uchar(z[bit / 8]) | uchar((w & ((1u << tiefe) - 1)) << schieben));
            } else {
                for (int b = 0; b < tiefe / 8; ++b)
                    z[x * tiefe / 8 + b] = char((w >> (8 * b)) & 0xFF);
            }
        }
        d.Bits += z;
    }
    return d;
}

// WMF records: parameters as 16-bit words in file order.
class TWmf
{
public:
    TWmf& Satz(quint16 funktion, std::initializer_list<quint16> worte)
    {
        U32(m_Saetze, quint32(3 + worte.size()));
        U16(m_Saetze, funktion);
        for (quint16 w : worte)
            U16(m_Saetze, w);
        return *this;
    }
    TWmf& Roh(quint16 funktion, const QByteArray& parameter)
    {
        U32(m_Saetze, quint32(3 + (parameter.size() + 1) / 2));
        U16(m_Saetze, funktion);
        m_Saetze += parameter;
        if (parameter.size() % 2)
            m_Saetze += '\0';
        return *this;
    }
    static quint16 Lo(quint32 w) { return quint16(w & 0xFFFF); }
    static quint16 Hi(quint32 w) { return quint16(w >> 16); }

    TWmf& Pinsel(QColor c) { return Satz(0x02FC, {0, Lo(Farbe(c)), Hi(Farbe(c)), 0}); }
    TWmf& Stift(QColor c, quint16 breite)
    {
        return Satz(0x02FA, {0, breite, 0, Lo(Farbe(c)), Hi(Farbe(c))});
    }
    TWmf& Waehle(quint16 i) { return Satz(0x012D, {i}); }
    TWmf& Rechteck(QRect r)
    {
        return Satz(0x041B,
                    {quint16(r.bottom()), quint16(r.right()), quint16(r.top()), quint16(r.left())});
    }
    TWmf& Ellipse(QRect r)
    {
        return Satz(0x0418,
                    {quint16(r.bottom()), quint16(r.right()), quint16(r.top()), quint16(r.left())});
    }
    TWmf& Fenster(QRect r)
    {
        Satz(0x020B, {quint16(r.top()), quint16(r.left())});
        return Satz(0x020C, {quint16(r.height()), quint16(r.width())});
    }
    // A bitmap record: 0x0B41 DIBSTRETCHBLT, 0x0940 DIBBITBLT or 0x0F43 STRETCHDIB, the whole
    // bitmap (quelle pixels) onto ziel, SRCCOPY.
    TWmf& Bitmap(quint16 funktion, const tDib& dib, QSize quelle, QRect ziel)
    {
        QByteArray p;
        U32(p, 0x00CC0020u);
        if (funktion == 0x0F43)
            U16(p, 0); // DIB_RGB_COLORS
        if (funktion != 0x0940) {
            U16(p, quint16(quelle.height()));
            U16(p, quint16(quelle.width()));
        }
        for (int v : {0, 0, ziel.height(), ziel.width(), ziel.top(), ziel.left()})
            U16(p, quint16(qint16(v)));
        return Roh(funktion, p + dib.Ganz());
    }
    // DIBCREATEPATTERNBRUSH: the pattern brush takes the next free slot.
    TWmf& MusterPinsel(const tDib& dib)
    {
        QByteArray p;
        U16(p, 5); // BS_DIBPATTERN
        U16(p, 0);
        return Roh(0x0142, p + dib.Ganz());
    }
    // TEXTOUT at (x, y) (8-bit text).
    TWmf& Text(int x, int y, const QByteArray& text)
    {
        QByteArray p;
        U16(p, quint16(text.size()));
        p += text;
        if (text.size() % 2)
            p += '\0';
        U16(p, quint16(qint16(y)));
        U16(p, quint16(qint16(x)));
        return Roh(0x0521, p);
    }
    // CREATEFONTINDIRECT: height (negative: character height), escapement in tenths of a degree.
    TWmf& Schrift(qint16 hoehe, qint16 neigung, const QByteArray& name = "Arial")
    {
        QByteArray p;
        for (qint16 v : {hoehe, qint16(0), neigung, neigung, qint16(400)})
            U16(p, quint16(v));
        p += QByteArray(8, '\0');
        p += name.left(31);
        p += '\0';
        return Roh(0x02FB, p);
    }
    // INTERSECTCLIPRECT or, ausschliessen, EXCLUDECLIPRECT.
    TWmf& Schnitt(QRect r, bool ausschliessen)
    {
        return Satz(ausschliessen ? 0x0415 : 0x0416,
                    {quint16(r.top() + r.height()), quint16(r.left() + r.width()), quint16(r.top()),
                     quint16(r.left())});
    }

    // The whole file; with box, a placeable header (box in logical units, proZoll per inch).
    QByteArray Datei(const QRect* box = nullptr, quint16 proZoll = 1440) const
    {
        QByteArray d;
        if (box) {
            U32(d, 0x9AC6CDD7u);
            U16(d, 0);
            for (int v :
                 {box->left(), box->top(), box->left() + box->width(), box->top() + box->height()})
                U16(d, quint16(qint16(v)));
            U16(d, proZoll);
            U32(d, 0);
            U16(d, 0); // checksum (not checked)
        }
        const QByteArray saetze = m_Saetze + QByteArray::fromHex("030000000000"); // META_EOF
        U16(d, 1);
        U16(d, 9);
        U16(d, 0x0300);
        U32(d, quint32(9 + saetze.size() / 2));
        U16(d, 8);
        U32(d, 32);
        U16(d, 0);
        return d + saetze;
    }

private:
    QByteArray m_Saetze;
};

// EMF records: fields as 32-bit values in file order.
class TEmf
{
public:
    TEmf& Satz(quint32 typ, std::initializer_list<quint32> felder)
    {
        U32(m_Saetze, typ);
        U32(m_Saetze, quint32(8 + 4 * felder.size()));
        for (quint32 f : felder)
            U32(m_Saetze, f);
        return *this;
    }
    TEmf& Roh(quint32 typ, const QByteArray& felder)
    {
        U32(m_Saetze, typ);
        U32(m_Saetze, quint32(8 + felder.size()));
        m_Saetze += felder;
        return *this;
    }
    TEmf& Pinsel(quint32 nummer, QColor c) { return Satz(39, {nummer, 0, Farbe(c), 0}); }
    TEmf& Stift(quint32 nummer, QColor c, quint32 breite)
    {
        return Satz(38, {nummer, 0, breite, 0, Farbe(c)});
    }
    TEmf& Waehle(quint32 nummer) { return Satz(37, {nummer}); }
    TEmf& Ellipse(QRect r)
    {
        return Satz(42,
                    {quint32(r.left()), quint32(r.top()), quint32(r.right()), quint32(r.bottom())});
    }
    TEmf& Rechteck(QRect r)
    {
        return Satz(43,
                    {quint32(r.left()), quint32(r.top()), quint32(r.right()), quint32(r.bottom())});
    }
    // A bitmap record: 76 BITBLT, 77 STRETCHBLT, 80 SETDIBITSTODEVICE or 81 STRETCHDIBITS, the
    // whole bitmap (quelle pixels) onto ziel (BITBLT and SETDIBITSTODEVICE at the bitmap's own
    // size), SRCCOPY. `teil` (x, y, width, height), where given, is written as the source
    // rectangle of STRETCHBLT and STRETCHDIBITS instead of the whole bitmap.
    TEmf& Bitmap(quint32 typ, const tDib& dib, QSize quelle, QRect ziel,
                 const std::array<qint32, 4>* teil = nullptr)
    {
        const std::array<qint32, 4> ganz = {0, 0, quelle.width(), quelle.height()};
        const std::array<qint32, 4>& q = teil ? *teil : ganz;
        QByteArray f;
        for (int i = 0; i < 4; ++i)
            U32(f, 0); // bounds
        const auto offsets = [&](quint32 kopfAb) {
            U32(f, kopfAb);
            U32(f, quint32(dib.Kopf.size()));
            U32(f, kopfAb + quint32(dib.Kopf.size()));
            U32(f, quint32(dib.Bits.size()));
        };
        if (typ == 76 || typ == 77) {
            for (int v : {ziel.left(), ziel.top(), ziel.width(), ziel.height()})
                U32(f, quint32(v));
            U32(f, 0x00CC0020u);
            U32(f, quint32(q[0]));
            U32(f, quint32(q[1]));
            for (float v : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f})
                U32(f, F32(v));
            U32(f, 0); // background colour
            U32(f, 0); // DIB_RGB_COLORS
            offsets(typ == 76 ? 100 : 108);
            if (typ == 77) {
                U32(f, quint32(q[2]));
                U32(f, quint32(q[3]));
            }
        } else {
            for (qint32 v : {qint32(ziel.left()), qint32(ziel.top()), q[0], q[1], q[2], q[3]})
                U32(f, quint32(v));
            offsets(typ == 80 ? 76 : 80);
            U32(f, 0); // DIB_RGB_COLORS
            if (typ == 80) {
                U32(f, 0);
                U32(f, quint32(quelle.height()));
            } else {
                U32(f, 0x00CC0020u);
                U32(f, quint32(ziel.width()));
                U32(f, quint32(ziel.height()));
            }
        }
        return Roh(typ, f + dib.Ganz());
    }
    // 94 CREATEDIBPATTERNBRUSHPT or 93 CREATEMONOBRUSH into slot nummer.
    TEmf& MusterPinsel(quint32 typ, quint32 nummer, const tDib& dib)
    {
        QByteArray f;
        U32(f, nummer);
        U32(f, 0);
        U32(f, 32);
        U32(f, quint32(dib.Kopf.size()));
        U32(f, 32 + quint32(dib.Kopf.size()));
        U32(f, quint32(dib.Bits.size()));
        return Roh(typ, f + dib.Ganz());
    }
    // EXTCREATEFONTINDIRECTW into slot nummer: height (negative: character height),
    // escapement in tenths of a degree.
    TEmf& Schrift(quint32 nummer, qint32 hoehe, qint32 neigung, const QString& name = "Arial")
    {
        QByteArray f;
        U32(f, nummer);
        for (qint32 v : {hoehe, 0, neigung, neigung, 400})
            U32(f, quint32(v));
        f += QByteArray(8, '\0');
        for (int i = 0; i < 32; ++i)
            U16(f, i < name.size() ? name.at(i).unicode() : 0);
        return Roh(82, f);
    }
    // EXTTEXTOUTW at (x, y).
    TEmf& Text(int x, int y, const QString& text)
    {
        QByteArray f;
        for (int i = 0; i < 4; ++i)
            U32(f, 0);
        U32(f, 1); // GM_COMPATIBLE
        U32(f, F32(1));
        U32(f, F32(1));
        U32(f, quint32(x));
        U32(f, quint32(y));
        U32(f, quint32(text.size()));
        U32(f, 76);
        U32(f, 0);
        for (int i = 0; i < 4; ++i)
            U32(f, 0);
        U32(f, 0); // no advances
        for (QChar c : text)
            U16(f, c.unicode());
        if (text.size() % 2)
            U16(f, 0);
        return Roh(84, f);
    }
    // INTERSECTCLIPRECT or, ausschliessen, EXCLUDECLIPRECT.
    TEmf& Schnitt(QRect r, bool ausschliessen)
    {
        return Satz(ausschliessen ? 29 : 30, {quint32(r.left()), quint32(r.top()),
                                              quint32(r.right() + 1), quint32(r.bottom() + 1)});
    }

    // The whole file: a picture of breite x hoehe pixels at 96 dpi (reference device of 960 x
    // 960 pixels on 254 x 254 mm, so a logical unit is one pixel).
    QByteArray Datei(int breite, int hoehe) const
    {
        QByteArray kopf;
        const QByteArray ende = QByteArray::fromHex("0e000000140000000000000010000000") +
                                QByteArray::fromHex("14000000");
        U32(kopf, 1);
        U32(kopf, 88);
        for (int v : {0, 0, breite - 1, hoehe - 1})
            U32(kopf, quint32(v));
        for (int v : {0, 0, breite * 2540 / 96, hoehe * 2540 / 96})
            U32(kopf, quint32(v));
        U32(kopf, 0x464D4520u);
        U32(kopf, 0x10000);
        U32(kopf, quint32(88 + m_Saetze.size() + ende.size()));
        U32(kopf, 0); // record count (not checked)
        U16(kopf, 4);
        U16(kopf, 0);
        U32(kopf, 0);
        U32(kopf, 0);
        U32(kopf, 0);
        for (int v : {960, 960, 254, 254})
            U32(kopf, quint32(v));
        return kopf + m_Saetze + ende;
    }

private:
    QByteArray m_Saetze;
};

// The pictures the tests show: a red rectangle over a blue ellipse. WMF: box 1440 x 1080
// twips (96 x 72 pixels), the rectangle over x 20-60 %, y 25-75 %; EMF 100 x 80 pixels, the
// ellipse filling it, the rectangle at (30, 20)-(70, 60).
inline QByteArray RoteRechteckWmf()
{
    const QRect box(0, 0, 1440, 1080);
    return TWmf()
        .Pinsel(Qt::blue)
        .Stift(Qt::blue, 0)
        .Waehle(0)
        .Waehle(1)
        .Ellipse(QRect(0, 0, 1440, 1080))
        .Pinsel(Qt::red)
        .Stift(Qt::red, 0)
        .Waehle(2)
        .Waehle(3)
        .Rechteck(QRect(QPoint(288, 270), QPoint(864, 810)))
        .Datei(&box);
}

inline QByteArray RoteRechteckEmf()
{
    return TEmf()
        .Pinsel(1, Qt::blue)
        .Waehle(1)
        .Waehle(0x80000008u) // NULL_PEN
        .Ellipse(QRect(QPoint(0, 0), QPoint(100, 80)))
        .Pinsel(2, Qt::red)
        .Waehle(2)
        .Rechteck(QRect(QPoint(30, 20), QPoint(70, 60)))
        .Datei(100, 80);
}

// The seed files of the metafile fuzz target and of its short run in the tests: between them
// every record the player knows, bitmaps of every bit depth with full, short and too short
// colour tables in every bitmap record and pattern brush, clipping, text and paths.
inline std::vector<std::pair<QString, QByteArray>> SaatDateien()
{
    std::vector<std::pair<QString, QByteArray>> saat;
    const auto pixel = [](quint32 modulo) {
        return [modulo](int x, int y) { return quint32(x + 3 * y) % modulo; };
    };
    const QRect box(0, 0, 1440, 1080);

    {
        QByteArray punkte, zweiVielecke, ext;
        U16(punkte, 4);
        for (int v : {10, 10, 700, 40, 500, 900, 30, 600})
            U16(punkte, quint16(v));
        U16(zweiVielecke, 2);
        U16(zweiVielecke, 3);
        U16(zweiVielecke, 3);
        for (int v : {0, 0, 300, 0, 0, 300, 900, 900, 1400, 900, 900, 1000})
            U16(zweiVielecke, quint16(v));
        for (int v : {500, 100, 5, 6, 100, 400, 800, 600})
            U16(ext, quint16(v)); // y, x, length, options (opaque, clipped), rectangle
        ext += "Runde";
        ext += '\0';
        for (int v : {30, 30, 30, 30, 30})
            U16(ext, quint16(v));
        saat.emplace_back("alles.wmf",
                          TWmf()
                              .Satz(0x0201, {0x00FF, 0x0000})
                              .Satz(0x0209, {0xFF00, 0x0000})
                              .Satz(0x0102, {1})
                              .Satz(0x0106, {2})
                              .Satz(0x012E, {24})
                              .Satz(0x020F, {5, 5})
                              .Satz(0x0410, {2, 1, 2, 1})
                              .Satz(0x0410, {1, 2, 1, 2})
                              .Satz(0x001E, {})
                              .Pinsel(Qt::cyan)
                              .Stift(Qt::darkRed, 30)
                              .Satz(0x02FA, {0x1102, 0, 0, 0x00FF, 0x00FF})
                              .Satz(0x02FC, {2, 0x8000, 0x0080, 4})
                              .Schrift(-200, 450)
                              .Satz(0x00F7, {0x0300, 0})
                              .Satz(0x01F9, {0})
                              .Satz(0x06FF, {0})
                              .Waehle(0)
                              .Waehle(1)
                              .Satz(0x0214, {100, 100})
                              .Satz(0x0213, {900, 1300})
                              .Rechteck(QRect(100, 100, 400, 300))
                              .Satz(0x061C, {80, 80, 1000, 1400, 700, 1000})
                              .Ellipse(QRect(600, 200, 500, 400))
                              .Satz(0x0817, {100, 1400, 1000, 100, 1000, 1400, 0, 0})
                              .Satz(0x081A, {1000, 700, 100, 700, 900, 900, 300, 300})
                              .Satz(0x0830, {500, 100, 500, 1300, 1000, 1300, 0, 100})
                              .Waehle(2)
                              .Waehle(3)
                              .Roh(0x0324, punkte)
                              .Roh(0x0325, punkte)
                              .Roh(0x0538, zweiVielecke)
                              .Satz(0x041F, {0x00FF, 0x0000, 50, 50})
                              .Waehle(4)
                              .Text(200, 800, "Lapwerk")
                              .Roh(0x0A32, ext)
                              .Schnitt(QRect(0, 0, 1400, 1000), false)
                              .Schnitt(QRect(300, 300, 200, 200), true)
                              .Satz(0x061D, {0x0021, 0x00F0, 200, 300, 50, 50})
                              .Satz(0x061D, {0x0042, 0x0000, 100, 100, 800, 800})
                              .Satz(0x0940, {0x0062, 0x00FF, 0, 0, 0, 100, 100, 900, 1200})
                              .Satz(0x0127, {quint16(-1)})
                              .Satz(0x01F0, {1})
                              .Fenster(QRect(0, 0, 1440, 1080))
                              .Datei(&box));
    }
    {
        QByteArray kurvig, vielecke, region, welt, weltDazu, pfadStift;
        for (int v : {0, 0, 0, 0})
            U32(kurvig, quint32(v));
        U32(kurvig, 4);
        for (int v : {10, 10, 40, 90, 70, 0, 90, 60})
            U32(kurvig, quint32(v));
        for (int v : {0, 0, 0, 0})
            U32(vielecke, quint32(v));
        U32(vielecke, 2);
        U32(vielecke, 6);
        U32(vielecke, 3);
        U32(vielecke, 3);
        for (int v : {0, 0, 30, 0, 0, 30, 60, 60, 90, 60, 60, 90})
            U16(vielecke, quint16(v));
        U32(region, 32 + 2 * 16);
        U32(region, 5); // RGN_COPY
        for (int v : {32, 1, 2, 32, 0, 0, 100, 80, 0, 0, 50, 40, 50, 40, 100, 80})
            U32(region, quint32(v));
        for (float v : {1.0f, 0.1f, -0.1f, 1.0f, 2.0f, 3.0f})
            U32(welt, F32(v));
        weltDazu = welt;
        U32(weltDazu, 2); // MWT_LEFTMULTIPLY
        for (int v : {3, 0, 0, 0, 0, 0x10100, 4, 0, 0x0000FF})
            U32(pfadStift, quint32(v)); // slot, no bitmap, geometric dashed pen 4 wide, red
        TEmf emf;
        emf.Satz(17, {8})
            .Satz(9, {100, 80})
            .Satz(10, {0, 0})
            .Satz(11, {100, 80})
            .Satz(12, {0, 0})
            .Satz(17, {1})
            .Satz(18, {2})
            .Satz(19, {1})
            .Satz(22, {6})
            .Satz(24, {0x000000FF})
            .Satz(25, {0x00FFFF00})
            .Satz(33, {})
            .Pinsel(1, Qt::green)
            .Stift(2, Qt::blue, 2)
            .Roh(95, pfadStift)
            .Satz(39, {4, 2, 0x00808000, 5})
            .Schrift(5, -14, 900)
            .Waehle(1)
            .Waehle(2)
            .Waehle(0x80000000u)
            .Satz(27, {5, 5})
            .Satz(54, {95, 75})
            .Ellipse(QRect(QPoint(10, 10), QPoint(60, 50)))
            .Rechteck(QRect(QPoint(40, 30), QPoint(90, 70)))
            .Satz(44, {5, 5, 50, 40, 10, 10})
            .Satz(57, {2})
            .Satz(45, {0, 0, 100, 80, 100, 40, 50, 0})
            .Satz(46, {0, 0, 100, 80, 0, 40, 100, 40})
            .Satz(47, {10, 10, 90, 70, 90, 40, 50, 10})
            .Satz(55, {10, 10, 90, 70, 10, 40, 50, 70})
            .Satz(15, {3, 3, 0x0000FF00})
            .Roh(2, kurvig)
            .Roh(3, kurvig)
            .Roh(4, kurvig)
            .Roh(5, kurvig)
            .Roh(6, kurvig)
            .Roh(85, kurvig.left(20) + kurvig.mid(20).left(16))
            .Roh(90, vielecke)
            .Roh(91, vielecke)
            .Waehle(3)
            .Waehle(4)
            .Satz(59, {})
            .Roh(87, kurvig.left(20) + kurvig.mid(20).left(16))
            .Satz(61, {})
            .Satz(60, {})
            .Satz(63, {0, 0, 100, 80})
            .Satz(59, {})
            .Ellipse(QRect(QPoint(20, 20), QPoint(80, 60)))
            .Satz(60, {})
            .Satz(67, {1})
            .Satz(59, {})
            .Rechteck(QRect(QPoint(0, 0), QPoint(50, 50)))
            .Satz(60, {})
            .Satz(62, {0, 0, 100, 80})
            .Satz(59, {})
            .Satz(68, {})
            .Satz(64, {0, 0, 100, 80})
            .Roh(75, region)
            .Schnitt(QRect(5, 5, 90, 70), false)
            .Schnitt(QRect(30, 30, 10, 10), true)
            .Waehle(5)
            .Text(10, 60, QStringLiteral("Zeit 1:23,456"))
            .Roh(35, welt)
            .Roh(36, weltDazu)
            .Satz(36, {0, 0, 0, 0, 0, 0, 1})
            .Satz(75, {0, 5})
            .Satz(34, {quint32(-1)})
            .Satz(40, {1});
        saat.emplace_back("alles.emf", emf.Datei(100, 80));
    }

    // Bitmaps of each depth in each record, with the full table, a short one that covers the
    // indices used, and one too short for them; bitmaps of more bits without a table.
    for (quint16 tiefe : {quint16(1), quint16(4), quint16(8)}) {
        const quint32 voll = 1u << tiefe;
        const struct
        {
            const char* Name;
            quint32 Eintraege, Modulo;
        } tabellen[] = {{"voll", 0, voll}, {"kurz", 2, 2}, {"zukurz", 1, voll}};
        for (const auto& t : tabellen) {
            const tDib dib = Dib(tiefe, t.Eintraege, 6, 5, pixel(t.Modulo));
            const QString name = QStringLiteral("dib%1-%2").arg(tiefe).arg(QLatin1String(t.Name));
            TWmf wmf;
            for (quint16 f : {quint16(0x0B41), quint16(0x0940), quint16(0x0F43)})
                wmf.Bitmap(f, dib, QSize(6, 5), QRect(100, 100, 600, 500));
            saat.emplace_back(name + ".wmf",
                              wmf.MusterPinsel(dib).Waehle(0).Rechteck(box).Datei(&box));
            TEmf emf;
            for (quint32 typ : {76u, 77u, 80u, 81u})
                emf.Bitmap(typ, dib, QSize(6, 5), QRect(10, 10, 60, 50));
            emf.MusterPinsel(94, 1, dib).Waehle(1).Rechteck(QRect(0, 0, 100, 80));
            if (tiefe == 1)
                emf.MusterPinsel(93, 2, dib).Waehle(2).Ellipse(QRect(0, 0, 100, 80));
            saat.emplace_back(name + ".emf", emf.Datei(100, 80));
        }
    }
    for (quint16 tiefe : {quint16(16), quint16(24), quint16(32)}) {
        const tDib dib = Dib(tiefe, 0, 4, 3, [](int x, int y) { return quint32(x * 0x3F1F + y); });
        saat.emplace_back(QStringLiteral("dib%1.emf").arg(tiefe),
                          TEmf().Bitmap(81, dib, QSize(4, 3), QRect(0, 0, 100, 80)).Datei(100, 80));
    }

    // Clipping: a grid of excluded rectangles, then a fill over all.
    {
        TWmf wmf;
        TEmf emf;
        for (int i = 0; i < 200; ++i) {
            wmf.Schnitt(QRect(i % 20 * 70, i / 20 * 100, 35, 50), true);
            emf.Schnitt(QRect(i % 20 * 5, i / 20 * 8, 3, 4), true);
        }
        saat.emplace_back("schnitte.wmf", wmf.Pinsel(Qt::red).Waehle(0).Rechteck(box).Datei(&box));
        saat.emplace_back(
            "schnitte.emf",
            emf.Pinsel(1, Qt::red).Waehle(1).Rechteck(QRect(0, 0, 100, 80)).Datei(100, 80));
    }

    // Text of big and turned fonts; the escapement the most negative there is.
    saat.emplace_back("text.wmf", TWmf()
                                      .Schrift(-900, 900)
                                      .Waehle(0)
                                      .Text(100, 900, "Lapwerk-ZT")
                                      .Schrift(-40, -32768)
                                      .Waehle(1)
                                      .Text(0, 40, "Runde 12")
                                      .Datei(&box));
    saat.emplace_back("text.emf", TEmf()
                                      .Schrift(1, -60, qint32(0x80000000u))
                                      .Waehle(1)
                                      .Text(0, 60, QStringLiteral("Bahnrekord"))
                                      .Datei(100, 80));
    return saat;
}

} // namespace TestMetafile
