// Small Windows metafiles built record by record for the tests: a WMF (placeable or plain) and
// an EMF, each with the records a picture uses, so the drawn shapes can be looked for by their
// pixels.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QRect>
#include <QString>
#include <QtEndian>
#include <initializer_list>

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

} // namespace TestMetafile
