// The enhanced metafile: records of (type, size in bytes, fields), the first the header with
// the picture's frame in hundredths of a millimetre and the reference device's size in pixels
// and millimetres. The frame, taken to reference device pixels, is mapped onto the image.
#include "core/UMetafile.h"
#include "core/UMetafileGdi.h"

#include <QtEndian>
#include <cmath>
#include <map>
#include <vector>

namespace {

// What the header yields for scaling: the frame's place in device pixels and its physical size.
// The pixel densities start at 96 dpi (96 / 25.4 pixels per mm) and keep that value when the
// header gives no usable device size.
struct tEmfKopf
{
    QRectF Rahmen;     // reference device pixels
    QSizeF Millimeter; // of the frame
    double PixelProMmX = 96 / 25.4, PixelProMmY = 96 / 25.4;
};

// Reads the first record at its fixed offsets and fills kopf. On success the frame has a width and
// height above zero, which ZeichneEmf relies on when it divides by them. On failure kopf may be
// partly filled and must not be used.
bool LeseEmfKopf(const QByteArray& daten, tEmfKopf& kopf, QString& fehler)
{
    TMetafileLeser l(daten, 0, daten.size());
    const quint32 typ = l.U32(), groesse = l.U32();
    const qint32 bl = l.I32(), bo = l.I32(), br = l.I32(), bu = l.I32();
    const qint32 rl = l.I32(), ro = l.I32(), rr = l.I32(), ru = l.I32();
    const quint32 signatur = l.U32();
    // Springe takes an absolute position: the fields between the signature and the device size at
    // byte 72 are not needed.
    l.Springe(72);
    const qint32 geraetX = l.I32(), geraetY = l.I32(), mmX = l.I32(), mmY = l.I32();
    // The last field read ends at byte 88, so a header that declares less is refused, as is one
    // that claims to be longer than the file. Ok() covers a file too short for the reads above.
    if (!l.Ok() || typ != 1 || signatur != 0x464D4520u || groesse < 88 ||
        groesse > quint32(daten.size())) {
        fehler = QStringLiteral("der Kopf der EMF-Datei ist beschädigt");
        return false;
    }
    // All four values must be positive, otherwise the density would be a division by zero or
    // negative.
    if (geraetX > 0 && geraetY > 0 && mmX > 0 && mmY > 0) {
        kopf.PixelProMmX = double(geraetX) / mmX;
        kopf.PixelProMmY = double(geraetY) / mmY;
    }
    // Converted to double before subtracting, so edges at opposite ends of the 32-bit range do not
    // overflow. The frame counts hundredths of a millimetre: edges 0 and 2540 give 25.4 mm.
    if (rr > rl && ru > ro) {
        kopf.Millimeter = QSizeF((double(rr) - rl) / 100, (double(ru) - ro) / 100);
        kopf.Rahmen = QRectF(rl / 100.0 * kopf.PixelProMmX, ro / 100.0 * kopf.PixelProMmY,
                             kopf.Millimeter.width() * kopf.PixelProMmX,
                             kopf.Millimeter.height() * kopf.PixelProMmY);
    } else if (br >= bl && bu >= bo) {
        // No frame: the bounds in device pixels (both edges included).
        kopf.Rahmen = QRectF(bl, bo, double(br) - bl + 1, double(bu) - bo + 1);
        // Worked back from pixels to millimetres, so EmfGroesse can use Millimeter whichever
        // branch supplied the frame.
        kopf.Millimeter =
            QSizeF(kopf.Rahmen.width() / kopf.PixelProMmX, kopf.Rahmen.height() / kopf.PixelProMmY);
    } else {
        fehler = QStringLiteral("die EMF-Datei hat keinen Rahmen");
        return false;
    }
    return true;
}

// Reads anzahl points, as 16-bit pairs when kurz is set, otherwise as 32-bit pairs. The caller has
// to test l.Ok() afterwards, because an empty polygon also results from a count of zero.
QPolygonF EmfPunkte(TMetafileLeser& l, quint32 anzahl, bool kurz)
{
    QPolygonF p;
    // Compared with what the record can still hold (4 or 8 bytes a point) before anything is
    // reserved, so a wrong count cannot ask for a huge allocation.
    if (anzahl > quint32(l.Rest() / (kurz ? 4 : 8))) {
        l.Springe(-1); // marks the record damaged
        return p;
    }
    p.reserve(qsizetype(anzahl));
    for (quint32 i = 0; i < anzahl; ++i) {
        if (kurz) {
            // Read into named variables first: C++ leaves the evaluation order of constructor
            // arguments open, so reading inside QPointF(...) could swap x and y.
            const qint16 x = l.I16(), y = l.I16();
            p << QPointF(x, y);
        } else {
            const qint32 x = l.I32(), y = l.I32();
            p << QPointF(x, y);
        }
    }
    return p;
}

// Reads left, top, right, bottom. The corners are kept as given, so width and height are negative
// when the file has them reversed. Many callers use it just to step over a record's bounds.
QRectF EmfRechteck(TMetafileLeser& l)
{
    const qint32 li = l.I32(), ob = l.I32(), re = l.I32(), un = l.I32();
    return QRectF(QPointF(li, ob), QPointF(re, un));
}

QPointF EmfPunkt(TMetafileLeser& l)
{
    const qint32 x = l.I32(), y = l.I32();
    return QPointF(x, y);
}

// The six floats stand in the record in the order of QTransform's constructor arguments, so no
// transposing is needed.
QTransform EmfTransform(TMetafileLeser& l)
{
    const float m11 = l.F32(), m12 = l.F32(), m21 = l.F32(), m22 = l.F32(), dx = l.F32(),
                dy = l.F32();
    return QTransform(m11, m12, m21, m22, dx, dy);
}

// A DIB given by offsets into the record, read for dc (counted before it is decoded); a null
// image when they point outside it.
QImage EmfDib(TMetafileDC& dc, const QByteArray& daten, qsizetype satz, qsizetype satzLaenge,
              quint32 offKopf, quint32 kopfLaenge, quint32 offBits, quint32 bitsLaenge)
{
    // Subtracts instead of adding off + laenge, which could wrap in 32 bits: 0xFFFFFFF0 + 0x20
    // would become 0x10 and seem to fit.
    const auto innen = [&](quint32 off, quint32 laenge) {
        return off <= satzLaenge && laenge <= satzLaenge - off;
    };
    if (kopfLaenge == 0 || !innen(offKopf, kopfLaenge) || !innen(offBits, bitsLaenge))
        return {};
    // The offsets count from the start of the record, including its 8 bytes of type and size,
    // hence satz is added to reach the position in the file.
    return dc.Dib(daten.mid(satz + offKopf, kopfLaenge), daten.mid(satz + offBits, bitsLaenge));
}

// Plays one record at a time onto the device context. Between records it keeps the table of
// created pens, brushes, fonts and patterns, so one player must see the records of a file in
// order. It holds references only: the context and the file's bytes must outlive it.
class TEmfSpieler
{
public:
    TEmfSpieler(TMetafileDC& dc, const QByteArray& daten) : m_Dc(dc), m_Daten(daten) {}
    // False when the record is too short for its fields.
    bool Spiele(quint32 typ, TMetafileLeser& l, qsizetype satz, qsizetype laenge);

private:
    // Stores an object under the number the file chose; a number already in use is replaced. Zero
    // and numbers from 65536 up are ignored, which also bounds the table's size.
    void Lege(quint32 nummer, const TMetafileObjekt& o)
    {
        if (nummer > 0 && nummer < 65536)
            m_Objekte[nummer] = o;
    }
    TMetafileDC& m_Dc;
    const QByteArray& m_Daten;
    std::map<quint32, TMetafileObjekt> m_Objekte;
};

// l stands behind the record's type and size and ends with the record; satz and laenge describe
// the whole record for fields that are offsets. Cases with plain fields act first and leave the
// length check to the final return, while those using counts or offsets check before they rely on
// them.
bool TEmfSpieler::Spiele(quint32 typ, TMetafileLeser& l, qsizetype satz, qsizetype laenge)
{
    switch (typ) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 6: // POLYBEZIER, POLYGON, POLYLINE, ...TO
    case 85:
    case 86:
    case 87:
    case 88:
    case 89: {
        const bool kurz = typ >= 85;
        // Maps the 16-bit types onto their 32-bit twins: 85 - 83 = 2 up to 89 - 83 = 6, so one
        // chain of tests serves both.
        const quint32 art = kurz ? typ - 83 : typ;
        EmfRechteck(l);
        const QPolygonF p = EmfPunkte(l, l.U32(), kurz);
        if (!l.Ok())
            return false;
        if (art == 2)
            m_Dc.Bezier(p, false);
        else if (art == 3)
            m_Dc.Vieleck(p);
        else if (art == 4)
            m_Dc.Linien(p, false);
        else if (art == 5)
            m_Dc.Bezier(p, true);
        else
            m_Dc.Linien(p, true);
        break;
    }
    case 7:
    case 8:
    case 90:
    case 91: { // POLYPOLYLINE, POLYPOLYGON
        const bool kurz = typ >= 90;
        EmfRechteck(l);
        const quint32 anzahl = l.U32();
        // The total number of points is passed over; EmfPunkte checks each part's own count
        // instead.
        l.U32();
        // Each part needs a 4-byte count, so more parts than that cannot fit and zahlen stays
        // within the record's size.
        if (anzahl > quint32(l.Rest() / 4))
            return false;
        std::vector<quint32> zahlen;
        for (quint32 i = 0; i < anzahl; ++i)
            zahlen.push_back(l.U32());
        std::vector<QPolygonF> teile;
        for (quint32 n : zahlen)
            teile.push_back(EmfPunkte(l, n, kurz));
        if (!l.Ok())
            return false;
        // Polygons go to the context together in a single call, polylines one after the other.
        if (typ == 8 || typ == 91) {
            m_Dc.Vielecke(teile);
        } else {
            for (const QPolygonF& t : teile)
                m_Dc.Linien(t, false);
        }
        break;
    }
    case 9: {
        const QPointF p = EmfPunkt(l);
        m_Dc.SetzeFensterGroesse(p.x(), p.y());
        break;
    }
    case 10: {
        const QPointF p = EmfPunkt(l);
        m_Dc.SetzeFensterUrsprung(p.x(), p.y());
        break;
    }
    case 11: {
        const QPointF p = EmfPunkt(l);
        m_Dc.SetzeViewportGroesse(p.x(), p.y());
        break;
    }
    case 12: {
        const QPointF p = EmfPunkt(l);
        m_Dc.SetzeViewportUrsprung(p.x(), p.y());
        break;
    }
    case 15: { // SETPIXELV
        const QPointF p = EmfPunkt(l);
        m_Dc.Punkt(p, l.Farbe());
        break;
    }
    case 17:
        m_Dc.SetzeMapMode(int(l.U32()));
        break;
    case 18:
        m_Dc.SetzeHintergrundModus(int(l.U32()));
        break;
    case 19:
        m_Dc.SetzeFuellModus(int(l.U32()));
        break;
    case 22:
        m_Dc.SetzeTextAusrichtung(int(l.U32()));
        break;
    case 24:
        m_Dc.SetzeTextFarbe(l.Farbe());
        break;
    case 25:
        m_Dc.SetzeHintergrundFarbe(l.Farbe());
        break;
    case 27:
        m_Dc.Bewege(EmfPunkt(l));
        break;
    case 29:
        // 29 takes the rectangle out of the clipping area, 30 narrows the area to the rectangle.
        m_Dc.SchneideRechteck(EmfRechteck(l), true);
        break;
    case 30:
        m_Dc.SchneideRechteck(EmfRechteck(l), false);
        break;
    case 33:
        m_Dc.SpeichereZustand();
        break;
    case 34:
        m_Dc.StelleZustandHer(l.I32());
        break;
    case 35:
        m_Dc.SetzeWeltTransform(EmfTransform(l));
        break;
    case 36: { // MODIFYWORLDTRANSFORM
        const QTransform t = EmfTransform(l);
        switch (l.U32()) {
        case 1:
            m_Dc.SetzeWeltTransform(QTransform());
            break;
        case 2:
            // With QTransform the left factor is applied first: mode 2 puts the new transform
            // before the current one, mode 3 after it. An unknown mode leaves the transform as it
            // is.
            m_Dc.SetzeWeltTransform(t * m_Dc.WeltTransform());
            break;
        case 3:
            m_Dc.SetzeWeltTransform(m_Dc.WeltTransform() * t);
            break;
        case 4:
            m_Dc.SetzeWeltTransform(t);
            break;
        default:
            break;
        }
        break;
    }
    case 37: { // SELECTOBJECT
        const quint32 nummer = l.U32();
        // The top bit marks one of the system's stock objects, which need no create record:
        // 0x80000005 selects stock object 5. Other numbers are looked up in the table, and an
        // unknown one leaves the selection unchanged.
        if (nummer & 0x80000000u) {
            m_Dc.WaehleStandardObjekt(nummer & 0x7FFFFFFFu);
        } else {
            const auto o = m_Objekte.find(nummer);
            if (o != m_Objekte.end())
                m_Dc.Waehle(o->second);
        }
        break;
    }
    case 38: { // CREATEPEN
        const quint32 nummer = l.U32(), stil = l.U32();
        const qint32 breite = l.I32();
        // The width is stored as a point; its y part has no meaning but must be read to reach the
        // colour.
        l.I32();
        Lege(nummer,
             TMetafileDC::ErzeugeStift(int(stil), std::abs(double(breite)), l.Farbe(), true));
        break;
    }
    case 95: { // EXTCREATEPEN
        const quint32 nummer = l.U32();
        // Steps over the four offsets and lengths of a pattern bitmap, 16 bytes, relative to the
        // current position.
        l.Springe(l.Pos() + 16);
        const quint32 stil = l.U32(), breite = l.U32();
        l.U32();
        const QColor farbe = l.Farbe();
        // 0x10000 is the style bit of a geometric pen. CREATEPEN has no such bit and passes true.
        Lege(nummer, TMetafileDC::ErzeugeStift(int(stil), breite, farbe, stil & 0x10000));
        break;
    }
    case 39: { // CREATEBRUSHINDIRECT
        const quint32 nummer = l.U32(), stil = l.U32();
        const QColor farbe = l.Farbe();
        Lege(nummer, TMetafileDC::ErzeugePinsel(int(stil), farbe, int(l.U32())));
        break;
    }
    case 93:
    case 94: { // CREATEMONOBRUSH, CREATEDIBPATTERNBRUSHPT
        const quint32 nummer = l.U32();
        l.U32();
        const quint32 offKopf = l.U32(), kopfLaenge = l.U32(), offBits = l.U32(),
                      bitsLaenge = l.U32();
        // Checked before the offsets are used, since values from a record that ended early mean
        // nothing.
        if (!l.Ok())
            return false;
        Lege(nummer, m_Dc.ErzeugeMusterPinsel(EmfDib(m_Dc, m_Daten, satz, laenge, offKopf,
                                                     kopfLaenge, offBits, bitsLaenge)));
        break;
    }
    case 82: { // EXTCREATEFONTINDIRECTW
        const quint32 nummer = l.U32();
        const qint32 hoehe = l.I32();
        l.I32();
        const qint32 neigung = l.I32();
        l.I32();
        const qint32 gewicht = l.I32();
        const bool kursiv = l.U8(), unterstrichen = l.U8(), durch = l.U8();
        // Character set, precisions, quality and pitch are single bytes between the style flags
        // and the face name.
        l.Bytes(5);
        QString name;
        // The name ends at a zero, after 32 characters or with the record. Testing Rest() first
        // means a record cut off within the name is still accepted.
        for (int i = 0; i < 32 && l.Rest() >= 2; ++i) {
            const char16_t c = l.U16();
            if (c == 0)
                break;
            name += QChar(c);
        }
        Lege(nummer, TMetafileDC::ErzeugeSchrift(hoehe, neigung, gewicht, kursiv, unterstrichen,
                                                 durch, name));
        break;
    }
    case 40:
        // Only the table entry goes; erasing a number that is not there does nothing.
        m_Objekte.erase(l.U32());
        break; // DELETEOBJECT
    case 42:
        m_Dc.Ellipse(EmfRechteck(l));
        break;
    case 43:
        m_Dc.Rechteck(EmfRechteck(l));
        break;
    case 44: { // ROUNDRECT
        const QRectF r = EmfRechteck(l);
        const QPointF ecke = EmfPunkt(l);
        m_Dc.RundesRechteck(r, QSizeF(ecke.x(), ecke.y()));
        break;
    }
    case 45:
    case 46:
    case 47:
    case 55: { // ARC, CHORD, PIE, ARCTO
        const QRectF r = EmfRechteck(l);
        const QPointF start = EmfPunkt(l), ende = EmfPunkt(l);
        // Translates the record type to the context's kind of arc: 0 open, 1 pie, 2 chord, 3 an
        // arc joined to the current position.
        m_Dc.Bogen(r, start, ende, typ == 45 ? 0 : typ == 46 ? 2 : typ == 47 ? 1 : 3);
        break;
    }
    case 54:
        m_Dc.LinieZu(EmfPunkt(l));
        break;
    case 57:
        m_Dc.SetzeBogenRichtung(int(l.U32()));
        break;
    case 59:
        m_Dc.BeginnePfad();
        break;
    case 60:
        m_Dc.BeendePfad();
        break;
    case 61:
        m_Dc.SchliesseFigur();
        break;
    case 62:
        // The flags are fill and outline: 62 fills, 63 does both, 64 only outlines.
        m_Dc.FuellePfad(true, false);
        break;
    case 63:
        m_Dc.FuellePfad(true, true);
        break;
    case 64:
        m_Dc.FuellePfad(false, true);
        break;
    case 67:
        m_Dc.SchneidePfad(int(l.U32()));
        break;
    case 68:
        m_Dc.VerwirfPfad();
        break;
    case 75: { // EXTSELECTCLIPRGN: rectangles in device units
        const quint32 datenLaenge = l.U32(), modus = l.U32();
        // Without region data, mode 5 (copy) means no clipping at all; other modes then change
        // nothing.
        if (datenLaenge == 0) {
            if (modus == 5)
                m_Dc.HebeSchnittAuf();
            break;
        }
        // The region header follows: its size and type, the number of rectangles, the data size
        // and the bounds. Only the number is used, checked against 16 bytes for each rectangle.
        l.U32();
        l.U32();
        const quint32 anzahl = l.U32();
        l.U32();
        EmfRechteck(l);
        if (anzahl > quint32(l.Rest() / 16))
            return false;
        std::vector<QRectF> rechtecke;
        for (quint32 i = 0; i < anzahl; ++i)
            rechtecke.push_back(EmfRechteck(l));
        // Mode 1 intersects with the present clipping and mode 5 replaces it; the remaining modes
        // leave it alone.
        if (modus == 1 || modus == 5)
            m_Dc.SchneideGeraeteRechtecke(rechtecke, modus == 5);
        break;
    }
    case 76:
    case 77:
    case 114: { // BITBLT, STRETCHBLT, ALPHABLEND
        EmfRechteck(l);
        const qint32 zx = l.I32(), zy = l.I32(), zb = l.I32(), zh = l.I32();
        const quint32 rop = l.U32();
        const qint32 qx = l.I32(), qy = l.I32();
        // The source transform, background colour and colour usage are read only to reach the
        // bitmap offsets.
        EmfTransform(l);
        l.U32();
        l.U32();
        const quint32 offKopf = l.U32(), kopfLaenge = l.U32(), offBits = l.U32(),
                      bitsLaenge = l.U32();
        // BITBLT copies without scaling and has no source size of its own, so the target size
        // stands in; the other two types carry it as two further fields.
        qint32 qb = zb, qh = zh;
        if (typ != 76) {
            qb = l.I32();
            qh = l.I32();
        }
        if (!l.Ok())
            return false;
        // No source bitmap means the raster operation works with the brush on the target alone.
        if (kopfLaenge == 0)
            m_Dc.Muster(QRectF(zx, zy, zb, zh), rop);
        else
            m_Dc.Bitmap(
                EmfDib(m_Dc, m_Daten, satz, laenge, offKopf, kopfLaenge, offBits, bitsLaenge),
                QRectF(zx, zy, zb, zh), QRectF(qx, qy, qb, qh));
        break;
    }
    case 80:
    case 81: { // SETDIBITSTODEVICE, STRETCHDIBITS
        EmfRechteck(l);
        const qint32 zx = l.I32(), zy = l.I32(), qx = l.I32(), qy = l.I32(), qb = l.I32(),
                     qh = l.I32();
        const quint32 offKopf = l.U32(), kopfLaenge = l.U32(), offBits = l.U32(),
                      bitsLaenge = l.U32();
        l.U32();
        // SETDIBITSTODEVICE draws unscaled, so the target takes the source size; STRETCHDIBITS
        // brings its own after the raster operation.
        qint32 zb = qb, zh = qh;
        if (typ == 81) {
            l.U32();
            zb = l.I32();
            zh = l.I32();
        }
        if (!l.Ok())
            return false;
        if (kopfLaenge == 0)
            break; // no bitmap given: nothing to draw
        const QImage bild =
            EmfDib(m_Dc, m_Daten, satz, laenge, offKopf, kopfLaenge, offBits, bitsLaenge);
        // Source rows count from the bottom of a bottom-up DIB.
        // In double: the file's source values may be anywhere in their range.
        const double oben = bild.isNull() ? qy : double(bild.height()) - qy - qh;
        m_Dc.Bitmap(bild, QRectF(zx, zy, zb, zh), QRectF(qx, oben, qb, qh));
        break;
    }
    case 83:
    case 84: { // EXTTEXTOUTA, EXTTEXTOUTW
        EmfRechteck(l);
        l.U32();
        l.F32();
        l.F32();
        const QPointF p = EmfPunkt(l);
        const quint32 anzahl = l.U32(), offText = l.U32(), optionen = l.U32();
        const QRectF r = EmfRechteck(l);
        const quint32 offAbstand = l.U32();
        if (!l.Ok())
            return false;
        const qsizetype breite = typ == 84 ? 2 : 1;
        // Text must lie wholly within the record, at two bytes a character for type 84 and one for
        // type 83. The cap of 0x10000 characters also keeps anzahl * 4 below from wrapping in 32
        // bits.
        if (anzahl > 0x10000 || offText > laenge || anzahl * breite > laenge - offText)
            return false;
        QString text;
        // TMetafileLeser takes positions in the file, so the record's start is added; the reader
        // ends with the record.
        TMetafileLeser t(m_Daten, satz + offText, satz + laenge);
        for (quint32 i = 0; i < anzahl; ++i)
            text += typ == 84 ? QChar(char16_t(t.U16())) : QChar::fromLatin1(char(t.U8()));
        std::vector<double> abstaende;
        // The character spacing is optional: when its offset is zero or the values do not fit in
        // the record, the list stays empty and the text is still drawn.
        if (offAbstand > 0 && offAbstand <= laenge && anzahl * 4 <= laenge - offAbstand) {
            TMetafileLeser a(m_Daten, satz + offAbstand, satz + laenge);
            for (quint32 i = 0; i < anzahl; ++i)
                abstaende.push_back(a.I32());
        }
        // Option bit 2 asks for the rectangle to be filled behind the text, bit 4 for the text to
        // be clipped to it.
        m_Dc.Text(p, text, abstaende, r, optionen & 2, optionen & 4);
        break;
    }
    default:
        break; // records without effect on the picture, or not drawn by us (EMF+ too)
    }
    // False as soon as any read above went past the record's end.
    return l.Ok();
}

// Walks the records from the first: satz(type, position, length) for each one before the end
// record, whose false ends the walk as failed (satz gives the reason). False with the reason
// when a record runs past the file or the end record is missing.
template <class F> bool GeheEmfSaetze(const QByteArray& daten, QString& fehler, F satz)
{
    qsizetype pos = 0;
    // Type and length need 8 bytes; with fewer left there can be no further record, and the walk
    // ends as failed.
    while (daten.size() - pos >= 8) {
        const quint32 typ = qFromLittleEndian<quint32>(daten.constData() + pos);
        const quint32 laenge = qFromLittleEndian<quint32>(daten.constData() + pos + 4);
        // A length below 8 could not cover the record's own type and length, and zero would keep
        // pos in place forever. The upper limit keeps each record handed to satz inside the file.
        if (laenge < 8 || laenge > quint64(daten.size() - pos)) {
            fehler = QStringLiteral("ein Datensatz der EMF-Datei ist beschädigt");
            return false;
        }
        // Tested after the length, so the end record itself must be whole too. Anything behind it
        // is ignored.
        if (typ == 14)
            return true; // EMR_EOF
        if (!satz(typ, pos, laenge))
            return false;
        pos += laenge;
    }
    fehler = QStringLiteral("das Ende der EMF-Datei fehlt");
    return false;
}

} // namespace

// Converts the frame's millimetres to pixels at 96 dpi, whatever the reference device's density:
// 25.4 mm become 96 pixels, 50.8 mm become 192.
bool EmfGroesse(const QByteArray& daten, QSize& groesse, QString& fehler)
{
    tEmfKopf kopf;
    if (!LeseEmfKopf(daten, kopf, fehler))
        return false;
    groesse = QSize(int(std::lround(kopf.Millimeter.width() / 25.4 * 96)),
                    int(std::lround(kopf.Millimeter.height() / 25.4 * 96)));
    return true;
}

// Draws into bild at the size it already has, stretching the frame to fill it in each direction
// separately. On failure bild may hold part of the drawing; ZeichneMetafile then discards it.
bool ZeichneEmf(const QByteArray& daten, QImage& bild, QString& fehler)
{
    tEmfKopf kopf;
    if (!LeseEmfKopf(daten, kopf, fehler))
        return false;
    const double sx = bild.width() / kopf.Rahmen.width(), sy = bild.height() / kopf.Rahmen.height();
    // Moves the frame's top left corner to the image's origin. With a frame from 100, 200 wide, on
    // an image 400 wide, sx is 2 and the shift -200, so x = 150 lands on 100.
    TMetafileDC dc(bild,
                   QTransform(sx, 0, 0, sy, -kopf.Rahmen.left() * sx, -kopf.Rahmen.top() * sy));
    dc.SetzePixelProMm(kopf.PixelProMmX, kopf.PixelProMmY);
    TEmfSpieler spieler(dc, daten);
    return GeheEmfSaetze(daten, fehler, [&](quint32 typ, qsizetype pos, quint32 laenge) {
        if (pos == 0)
            return true; // the header
        // Starts behind type and length and stops at the record's end, so a short record cannot
        // take its fields from the next one.
        TMetafileLeser l(daten, pos + 8, pos + laenge);
        if (!spieler.Spiele(typ, l, pos, laenge)) {
            fehler = QStringLiteral("ein Datensatz der EMF-Datei ist zu kurz");
            return false;
        }
        // The context reports here that it has given up. Its text is passed on unchanged because
        // ZeichneMetafile compares it with MetafileZuAufwendig.
        if (!dc.Abbruch().isEmpty()) {
            fehler = dc.Abbruch();
            return false;
        }
        return true;
    });
}

// Uses the same walk as the drawing with a callback that accepts everything, so both agree on
// where records begin and end. Record contents and header fields are not examined.
bool EmfSaetzeGanz(const QByteArray& daten, QString& fehler)
{
    return GeheEmfSaetze(daten, fehler, [](quint32, qsizetype, quint32) { return true; });
}
