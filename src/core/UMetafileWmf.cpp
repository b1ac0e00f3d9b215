// The 16-bit Windows metafile: optional placeable header (the picture's box and its units per
// inch), the META_HEADER, then records of (size in 16-bit words, function, parameters); most
// parameters are stored last first. The picture's box (or the first window extent) is mapped
// onto the whole image.
#include "core/UMetafile.h"
#include "core/UMetafileGdi.h"

#include <QtEndian>
#include <cstdlib>
#include <vector>

namespace {

// Stored with the low byte first, so a placeable file begins with the bytes D7 CD C6 9A.
constexpr quint32 PlatzierbarKennung = 0x9AC6CDD7u;
// Both lengths are in bytes: 22 covers key, handle, box, units per inch, reserved field and
// checksum (4+2+8+2+4+2); 18 is the nine 16-bit words that LeseWmfKopf demands of the META_HEADER.
constexpr qsizetype PlatzierbarLaenge = 22, KopfLaenge = 18;

// Filled by LeseWmfKopf. ErsterDatensatz is a byte offset into the file: 18 for a plain file, 22 +
// 18 = 40 behind a placeable header. Box holds a value from the file only when Platzierbar is
// true.
struct tWmfKopf
{
    qsizetype ErsterDatensatz = 0;
    bool Platzierbar = false;
    QRect Box; // logical units of the placeable header
    int ProZoll = 1440;
};

// Decides by the first four bytes whether a placeable header precedes the META_HEADER, then checks
// the latter. On failure fehler holds the reason and kopf may be partly filled, so callers must
// not use it.
bool LeseWmfKopf(const QByteArray& daten, tWmfKopf& kopf, QString& fehler)
{
    TMetafileLeser l(daten, 0, daten.size());
    if (l.U32() == PlatzierbarKennung) {
        l.U16(); // handle
        // The reads stand in one declaration because its declarators run from left to right; as
        // arguments of one call their order would be open.
        const qint16 links = l.I16(), oben = l.I16(), rechts = l.I16(), unten = l.I16();
        const quint16 zoll = l.U16();
        kopf.Platzierbar = true;
        // Built from width and height, not from two corners, since QRect's corner form counts the
        // last pixel in. A box stored right to left keeps its negative width.
        kopf.Box = QRect(links, oben, rechts - links, unten - oben);
        // Zero is replaced because WmfGroesse divides by this value.
        kopf.ProZoll = zoll == 0 ? 1440 : zoll;
        l.Springe(PlatzierbarLaenge);
    } else {
        // Without the key the four bytes just read already belong to the META_HEADER, so reading
        // starts again at the beginning.
        l.Springe(0);
    }
    const qsizetype anfang = l.Pos();
    const quint16 typ = l.U16(), kopfWorte = l.U16(), version = l.U16();
    if (!l.Ok() || (typ != 1 && typ != 2) || kopfWorte != 9 ||
        (version != 0x0300 && version != 0x0100)) {
        fehler = QStringLiteral("der Kopf der WMF-Datei ist beschädigt");
        return false;
    }
    kopf.ErsterDatensatz = anfang + KopfLaenge;
    if (daten.size() < kopf.ErsterDatensatz) {
        fehler = QStringLiteral("die WMF-Datei ist zu kurz");
        return false;
    }
    return true;
}

// The first SETWINDOWEXT (x, y) and SETWINDOWORG of a file without placeable header.
void SucheFenster(const QByteArray& daten, qsizetype pos, QPoint& ursprung, QSize& groesse)
{
    // Takes the first origin that stands before the first extent; the extent ends the search, so
    // an origin after it is left to the player.
    bool ursprungGefunden = false;
    while (daten.size() - pos >= 6) {
        const quint32 worte = qFromLittleEndian<quint32>(daten.constData() + pos);
        const quint16 funktion = qFromLittleEndian<quint16>(daten.constData() + pos + 4);
        // Three words are the size and function fields alone. The lower bound also guarantees that
        // pos moves on; the upper one keeps the next step inside the data.
        if (worte < 3 || worte > quint32((daten.size() - pos) / 2) || funktion == 0)
            return;
        // Five words are three of record header and two parameters, so the reads at offsets 6 and
        // 8 stay inside the record. y is stored before x.
        if (worte >= 5 && (funktion == 0x020C || funktion == 0x020B)) {
            const qint16 y = qFromLittleEndian<qint16>(daten.constData() + pos + 6);
            const qint16 x = qFromLittleEndian<qint16>(daten.constData() + pos + 8);
            if (funktion == 0x020B && !ursprungGefunden) {
                ursprung = QPoint(x, y);
                ursprungGefunden = true;
            } else if (funktion == 0x020C) {
                groesse = QSize(x, y);
                return;
            }
        }
        pos += qsizetype(worte) * 2;
    }
}

// A DIB stored whole: its header and colour table, then its bits; read for dc (counted before
// it is decoded).
QImage WmfDib(TMetafileDC& dc, TMetafileLeser& l)
{
    // The header's own size tells its kind: 12 bytes means a 16-bit depth at offset 10 and 3-byte
    // colours, 40 or more means depth at 14, compression at 16, colours used at 32 and 4-byte
    // colours. An unusable header gives a null image.
    const qsizetype anfang = l.Pos();
    const quint32 kopfGroesse = l.U32();
    quint32 farben = 0, eintrag = 4, zusatz = 0;
    if (kopfGroesse == 12) {
        l.Springe(anfang + 10);
        const quint16 tiefe = l.U16();
        farben = tiefe <= 8 ? 1u << tiefe : 0;
        eintrag = 3;
    } else if (kopfGroesse >= 40) {
        l.Springe(anfang + 14);
        const quint16 tiefe = l.U16();
        const quint32 kompression = l.U32();
        l.Springe(anfang + 32);
        const quint32 benutzt = l.U32();
        // A stated count wins; zero means the full table for depths up to 8. An 8-bit DIB with a
        // 40-byte header and count 0 has 256 colours, so its bits start at 40 + 256 * 4 = 1064.
        farben = benutzt ? benutzt : (tiefe <= 8 ? 1u << tiefe : 0);
        // Larger headers contain the masks themselves, so they add nothing there.
        if (kompression == 3 && kopfGroesse == 40)
            zusatz = 12; // the three colour masks
    } else {
        return {};
    }
    // Caps the colour table before its length is worked out.
    if (!l.Ok() || farben > 65536)
        return {};
    l.Springe(anfang);
    const qsizetype kopfLaenge = qsizetype(kopfGroesse) + zusatz + qsizetype(farben) * eintrag;
    if (kopfLaenge > l.Rest())
        return {};
    const QByteArray kopf = l.Bytes(kopfLaenge);
    return dc.Dib(kopf, l.Bytes(l.Rest()));
}

// Cuts at the first null byte, which ends a font name inside its fixed field. Latin-1 turns each
// byte into one character, so the text keeps step with the per-character distances of EXTTEXTOUT.
QString AnsiText(const QByteArray& b)
{
    const qsizetype ende = b.indexOf('\0');
    return QString::fromLatin1(ende < 0 ? b : b.left(ende));
}

// Reads bottom, right, top, left, the reverse of the call's parameters. The corners are not
// sorted, so a mirrored rectangle keeps its negative size.
QRectF WmfRechteck(TMetafileLeser& l)
{
    const qint16 unten = l.I16(), rechts = l.I16(), oben = l.I16(), links = l.I16();
    return QRectF(QPointF(links, oben), QPointF(rechts, unten));
}

QPointF PunktYX(TMetafileLeser& l)
{
    const qint16 y = l.I16(), x = l.I16();
    return QPointF(x, y);
}

// Point arrays are stored x first, unlike the single points PunktYX reads. The count is checked
// against four bytes per point before memory is reserved, so a false count cannot ask for more
// than the record holds.
QPolygonF WmfPunkte(TMetafileLeser& l, int anzahl)
{
    QPolygonF p;
    if (anzahl < 0 || anzahl * 4 > l.Rest()) {
        l.Springe(-1); // marks the record damaged
        return p;
    }
    p.reserve(anzahl);
    for (int i = 0; i < anzahl; ++i) {
        const qint16 x = l.I16(), y = l.I16();
        p << QPointF(x, y);
    }
    return p;
}

// Plays one record at a time on a TMetafileDC, which must outlive it. It keeps what the file
// refers back to: the object table, and the window that OFFSETWINDOWORG and SCALEWINDOWEXT change
// relative to its last value.
class TWmfSpieler
{
public:
    TWmfSpieler(TMetafileDC& dc) : m_Dc(dc) {}
    // False when the record is too short for its fields.
    bool Spiele(quint16 funktion, TMetafileLeser& l, quint32 worte);

private:
    void Lege(const TMetafileObjekt& o);
    TMetafileDC& m_Dc;
    // The position in this table is the number by which SELECTOBJECT and DELETEOBJECT name an
    // object. Deleted entries stay as empty slots, so later numbers do not shift.
    std::vector<TMetafileObjekt> m_Objekte;
    QPointF m_FensterUrsprung, m_FensterGroesse{1, 1};
    friend bool ::ZeichneWmf(const QByteArray&, QImage&, QString&);
};

// Creation records carry no number of their own, so the slot chosen here must be the one the file
// expects. With slots 0, 1 and 2 in use and 1 deleted, the next object gets 1. Numbers are 16-bit,
// hence the limit; objects beyond it are dropped.
void TWmfSpieler::Lege(const TMetafileObjekt& o)
{
    // A new object takes the lowest free slot.
    for (TMetafileObjekt& platz : m_Objekte) {
        if (platz.Typ == TMetafileObjekt::Leer) {
            platz = o;
            return;
        }
    }
    if (m_Objekte.size() < 65535)
        m_Objekte.push_back(o);
}

// l must start behind the size and function fields and end with the record. worte is the whole
// record length including those three words, needed only to tell blits with a bitmap from those
// without. A case may draw before l.Ok() is asked at the end, so a failed call can leave marks in
// the image.
bool TWmfSpieler::Spiele(quint16 funktion, TMetafileLeser& l, quint32 worte)
{
    switch (funktion) {
    case 0x0201:
        m_Dc.SetzeHintergrundFarbe(l.Farbe());
        break;
    case 0x0209:
        m_Dc.SetzeTextFarbe(l.Farbe());
        break;
    case 0x0102:
        m_Dc.SetzeHintergrundModus(l.U16());
        break;
    case 0x0106:
        m_Dc.SetzeFuellModus(l.U16());
        break;
    case 0x012E:
        m_Dc.SetzeTextAusrichtung(l.U16());
        break;
    case 0x020B: // SETWINDOWORG
        m_FensterUrsprung = PunktYX(l);
        m_Dc.SetzeFensterUrsprung(m_FensterUrsprung.x(), m_FensterUrsprung.y());
        break;
    case 0x020C: // SETWINDOWEXT
        m_FensterGroesse = PunktYX(l);
        m_Dc.SetzeFensterGroesse(m_FensterGroesse.x(), m_FensterGroesse.y());
        break;
    case 0x020F: { // OFFSETWINDOWORG
        // Relative to the current origin: (100, 50) moved by (10, -5) gives (110, 45).
        m_FensterUrsprung += PunktYX(l);
        m_Dc.SetzeFensterUrsprung(m_FensterUrsprung.x(), m_FensterUrsprung.y());
        break;
    }
    case 0x0410: { // SCALEWINDOWEXT
        // Stored as y denominator, y numerator, x denominator, x numerator. An extent of 1001
        // scaled by 1/2 becomes 500.5, as the window is kept in floating point. A zero denominator
        // leaves the window as it was.
        const qint16 yNenner = l.I16(), yZaehler = l.I16(), xNenner = l.I16(), xZaehler = l.I16();
        if (yNenner && xNenner) {
            m_FensterGroesse = QPointF(m_FensterGroesse.x() * xZaehler / xNenner,
                                       m_FensterGroesse.y() * yZaehler / yNenner);
            m_Dc.SetzeFensterGroesse(m_FensterGroesse.x(), m_FensterGroesse.y());
        }
        break;
    }
    case 0x001E:
        m_Dc.SpeichereZustand();
        break;
    case 0x0127:
        m_Dc.StelleZustandHer(l.I16());
        break;
    case 0x02FA: { // CREATEPENINDIRECT
        const quint16 stil = l.U16();
        const qint16 breite = l.I16();
        // The pen width is stored as a point; its y half is skipped to reach the colour.
        l.U16();
        Lege(TMetafileDC::ErzeugeStift(stil, std::abs(breite), l.Farbe(), true));
        break;
    }
    case 0x02FC: { // CREATEBRUSHINDIRECT
        const quint16 stil = l.U16();
        const QColor farbe = l.Farbe();
        Lege(TMetafileDC::ErzeugePinsel(stil, farbe, l.U16()));
        break;
    }
    case 0x02FB: { // CREATEFONTINDIRECT
        const qint16 hoehe = l.I16();
        // The skipped fields here are the character width and, two reads on, the orientation; the
        // five bytes before the name are character set, precisions, quality and pitch.
        l.I16();
        const qint16 neigung = l.I16();
        l.I16();
        const qint16 gewicht = l.I16();
        const bool kursiv = l.U8(), unterstrichen = l.U8(), durch = l.U8();
        l.Bytes(5);
        // The name field may be stored shorter than 32 bytes, so no more than the rest of the
        // record is asked for.
        const QString name = AnsiText(l.Bytes(std::min<qsizetype>(32, l.Rest())));
        Lege(TMetafileDC::ErzeugeSchrift(hoehe, neigung, gewicht, kursiv, unterstrichen, durch,
                                         name));
        break;
    }
    case 0x0142: { // DIBCREATEPATTERNBRUSH
        l.U16();
        l.U16();
        Lege(m_Dc.ErzeugeMusterPinsel(WmfDib(m_Dc, l)));
        break;
    }
    case 0x00F7:
    case 0x01F9:
    case 0x06FF: { // palette, pattern brush, region: slot only
        // Leaving these out would shift the numbers of later objects: after a palette in slot 0
        // and a pen in slot 1, SELECTOBJECT 1 means the pen.
        TMetafileObjekt o;
        o.Typ = TMetafileObjekt::Sonstiges;
        Lege(o);
        break;
    }
    case 0x012D: { // SELECTOBJECT
        const quint16 i = l.U16();
        // A number past the table is ignored and the record still counts as good.
        if (i < m_Objekte.size())
            m_Dc.Waehle(m_Objekte[i]);
        break;
    }
    case 0x01F0: { // DELETEOBJECT
        const quint16 i = l.U16();
        if (i < m_Objekte.size())
            m_Objekte[i] = TMetafileObjekt();
        break;
    }
    case 0x0214:
        m_Dc.Bewege(PunktYX(l));
        break;
    case 0x0213:
        m_Dc.LinieZu(PunktYX(l));
        break;
    case 0x041B:
        m_Dc.Rechteck(WmfRechteck(l));
        break;
    case 0x061C: { // ROUNDRECT
        const qint16 h = l.I16(), w = l.I16();
        m_Dc.RundesRechteck(WmfRechteck(l), QSizeF(w, h));
        break;
    }
    case 0x0418:
        m_Dc.Ellipse(WmfRechteck(l));
        break;
    case 0x0817:
    case 0x081A:
    case 0x0830: { // ARC, PIE, CHORD
        // The end point is stored before the start point. The last argument of Bogen is 0 for the
        // arc, 1 for the pie and 2 for the chord.
        const QPointF ende = PunktYX(l), start = PunktYX(l);
        const QRectF r = WmfRechteck(l);
        m_Dc.Bogen(r, start, ende, funktion == 0x0817 ? 0 : funktion == 0x081A ? 1 : 2);
        break;
    }
    case 0x0324:
    case 0x0325: { // POLYGON, POLYLINE
        const QPolygonF p = WmfPunkte(l, l.I16());
        if (funktion == 0x0324)
            m_Dc.Vieleck(p);
        else
            m_Dc.Linien(p, false);
        break;
    }
    case 0x0538: { // POLYPOLYGON
        // All counts stand before all points: counts 3 and 4 are followed by seven points in one
        // run. The counts are therefore collected first, and the loop stops as soon as the record
        // runs out.
        const int anzahl = l.U16();
        std::vector<int> zahlen;
        for (int i = 0; i < anzahl && l.Ok(); ++i)
            zahlen.push_back(l.U16());
        std::vector<QPolygonF> vielecke;
        for (int n : zahlen)
            vielecke.push_back(WmfPunkte(l, n));
        m_Dc.Vielecke(vielecke);
        break;
    }
    case 0x041F: { // SETPIXEL
        const QColor farbe = l.Farbe();
        m_Dc.Punkt(PunktYX(l), farbe);
        break;
    }
    case 0x0521: { // TEXTOUT
        const qint16 laenge = l.I16();
        // The string is padded to an even length and the position follows it: for 5 characters 6
        // bytes are read and 5 used. Without the padding byte the point would be read one byte
        // early.
        const QByteArray text = l.Bytes((laenge + 1) & ~1);
        const QPointF p = PunktYX(l);
        if (l.Ok() && laenge > 0)
            m_Dc.Text(p, AnsiText(text.left(laenge)), {}, {}, false, false);
        break;
    }
    case 0x0A32: { // EXTTEXTOUT
        const QPointF p = PunktYX(l);
        const qint16 laenge = l.I16();
        const quint16 optionen = l.U16();
        QRectF r;
        // The rectangle is present only when bit 2 (opaque) or 4 (clipped) is set, and is stored
        // left, top, right, bottom, so WmfRechteck does not fit.
        if (optionen & 6) {
            const qint16 li = l.I16(), ob = l.I16(), re = l.I16(), un = l.I16();
            r = QRectF(QPointF(li, ob), QPointF(re, un));
        }
        if (laenge < 0)
            return false;
        const QByteArray text = l.Bytes((laenge + 1) & ~1);
        std::vector<double> abstaende;
        // The distances are optional: 5 characters need 10 more bytes. If fewer are left, the list
        // stays empty.
        if (l.Rest() >= laenge * 2) {
            for (int i = 0; i < laenge; ++i)
                abstaende.push_back(l.I16());
        }
        // Length 0 is let through, unlike in TEXTOUT, so a record that carries just a rectangle
        // still reaches the drawing code.
        if (l.Ok())
            m_Dc.Text(p, AnsiText(text.left(laenge)), abstaende, r, optionen & 2, optionen & 4);
        break;
    }
    case 0x0416:
        m_Dc.SchneideRechteck(WmfRechteck(l), false);
        break;
    case 0x0415:
        m_Dc.SchneideRechteck(WmfRechteck(l), true);
        break;
    case 0x061D: { // PATBLT
        const quint32 rop = l.U32();
        const qint16 h = l.I16(), w = l.I16(), y = l.I16(), x = l.I16();
        m_Dc.Muster(QRectF(x, y, w, h), rop);
        break;
    }
    case 0x0B41:
    case 0x0940: { // DIBSTRETCHBLT, DIBBITBLT
        // The high byte of the function is the number of parameter words in the form without a
        // bitmap. For 0x0940 that is 9 + 3 = 12 words; a longer record carries a DIB.
        const bool ohneBild = worte == quint32(funktion >> 8) + 3;
        const quint32 rop = l.U32();
        qint16 qh = 0, qb = 0;
        if (funktion == 0x0B41) {
            qh = l.I16();
            qb = l.I16();
        }
        const qint16 qy = l.I16(), qx = l.I16();
        // Only the form without a bitmap has this unused word before the target fields.
        if (ohneBild)
            l.U16();
        qint16 zh = l.I16(), zb = l.I16();
        const qint16 zy = l.I16(), zx = l.I16();
        // DIBBITBLT copies without scaling and stores no source size, so the target size serves
        // for both.
        if (funktion == 0x0940) {
            qh = zh;
            qb = zb;
        }
        if (!l.Ok())
            return false;
        if (ohneBild)
            m_Dc.Muster(QRectF(zx, zy, zb, zh), rop);
        else
            m_Dc.Bitmap(WmfDib(m_Dc, l), QRectF(zx, zy, zb, zh), QRectF(qx, qy, qb, qh));
        break;
    }
    case 0x0D33: { // SETDIBTODEV: rows of a DIB set at their own size
        l.U16();   // colour usage
        l.U16();   // scan count and start scan: the DIB given holds the rows to set
        l.U16();
        const qint16 qy = l.I16(), qx = l.I16(), h = l.I16(), b = l.I16();
        const qint16 zy = l.I16(), zx = l.I16();
        if (!l.Ok())
            return false;
        // Decoded before the source rectangle is built, because its height is needed: with 100
        // rows, qy 0 and h 30 the rows start at 100 - 0 - 30 = 70 from the top.
        const QImage bild = WmfDib(m_Dc, l);
        // Source rows count from the bottom of a bottom-up DIB.
        const double oben = bild.isNull() ? qy : double(bild.height()) - qy - h;
        m_Dc.Bitmap(bild, QRectF(zx, zy, b, h), QRectF(qx, oben, b, h));
        break;
    }
    case 0x0F43: { // STRETCHDIB
        l.U32();
        l.U16();
        // Source fields come before target fields, each as height, width, y, x; the DIB is the
        // rest of the record.
        const qint16 qh = l.I16(), qb = l.I16(), qy = l.I16(), qx = l.I16();
        const qint16 zh = l.I16(), zb = l.I16(), zy = l.I16(), zx = l.I16();
        if (!l.Ok())
            return false;
        m_Dc.Bitmap(WmfDib(m_Dc, l), QRectF(zx, zy, zb, zh), QRectF(qx, qy, qb, qh));
        break;
    }
    default:
        break; // records without effect on the picture, or not drawn by us
    }
    // Bytes left over in a record are no error; a read past its end is.
    return l.Ok();
}

// Walks the records after the header: satz(function, position, length in words) for each one
// before the end record, whose false ends the walk as failed (satz gives the reason). False
// with the reason when a record runs past the file or the end record is missing.
template <class F>
bool GeheWmfSaetze(const QByteArray& daten, const tWmfKopf& kopf, QString& fehler, F satz)
{
    // Shared by ZeichneWmf and WmfSaetzeGanz, so both accept the same chain of records.
    qsizetype pos = kopf.ErsterDatensatz;
    while (daten.size() - pos >= 6) {
        const quint32 worte = qFromLittleEndian<quint32>(daten.constData() + pos);
        const quint16 funktion = qFromLittleEndian<quint16>(daten.constData() + pos + 4);
        // Compared in words, so a huge length is refused before it is doubled: with 20 bytes left,
        // 10 words is the most. The length is checked before the function, so the end record must
        // have a valid one too.
        if (worte < 3 || worte > quint32((daten.size() - pos) / 2)) {
            fehler = QStringLiteral("ein Datensatz der WMF-Datei ist beschädigt");
            return false;
        }
        if (funktion == 0)
            return true; // META_EOF
        if (!satz(funktion, pos, worte))
            return false;
        pos += qsizetype(worte) * 2;
    }
    fehler = QStringLiteral("das Ende der WMF-Datei fehlt");
    return false;
}

} // namespace

bool WmfGroesse(const QByteArray& daten, QSize& groesse, QString& fehler)
{
    tWmfKopf kopf;
    if (!LeseWmfKopf(daten, kopf, fehler))
        return false;
    if (kopf.Platzierbar) {
        // A box 2880 units wide at 1440 units per inch gives 2880 * 96 / 1440 = 192 pixels. The
        // sign is dropped because a mirrored box has the same size; fractions are cut off.
        groesse = QSize(int(std::abs(qint64(kopf.Box.width())) * 96 / kopf.ProZoll),
                        int(std::abs(qint64(kopf.Box.height())) * 96 / kopf.ProZoll));
        return true;
    }
    QPoint ursprung;
    QSize fenster;
    SucheFenster(daten, kopf.ErsterDatensatz, ursprung, fenster);
    groesse = QSize(std::abs(fenster.width()), std::abs(fenster.height()));
    return true;
}

// Draws into bild at the size it already has, which sets the scale. On failure fehler holds the
// reason and the image may be partly drawn.
bool ZeichneWmf(const QByteArray& daten, QImage& bild, QString& fehler)
{
    tWmfKopf kopf;
    if (!LeseWmfKopf(daten, kopf, fehler))
        return false;
    QPoint ursprung;
    QSize fenster;
    if (kopf.Platzierbar) {
        ursprung = kopf.Box.topLeft();
        fenster = kopf.Box.size();
    } else {
        SucheFenster(daten, kopf.ErsterDatensatz, ursprung, fenster);
    }
    if (fenster.width() == 0 || fenster.height() == 0)
        fenster = bild.size();

    TMetafileDC dc(bild, QTransform());
    // The window (the picture's box unless a record sets it) fills the whole image.
    dc.SetzeMapMode(8);
    // Mapping mode 8 is the anisotropic one, which scales each axis on its own. A window 2880
    // units wide on a 192-pixel image gives 192 / 2880 = 1/15 pixel per unit.
    dc.SetzeViewportUrsprung(0, 0);
    dc.SetzeViewportGroesse(bild.width(), bild.height());
    dc.SetzeFensterUrsprung(ursprung.x(), ursprung.y());
    dc.SetzeFensterGroesse(fenster.width(), fenster.height());
    TWmfSpieler spieler(dc);
    // The starting window was set on dc directly, so the player's copy must be set as well;
    // otherwise a first OFFSETWINDOWORG would count from (0, 0).
    spieler.m_FensterUrsprung = ursprung;
    spieler.m_FensterGroesse = QPointF(fenster.width(), fenster.height());

    return GeheWmfSaetze(daten, kopf, fehler, [&](quint16 funktion, qsizetype pos, quint32 worte) {
        // Limits the reader to this record's parameters, behind the 6 bytes of size and function.
        TMetafileLeser l(daten, pos + 6, pos + qsizetype(worte) * 2);
        if (!spieler.Spiele(funktion, l, worte)) {
            fehler = QStringLiteral("ein Datensatz der WMF-Datei ist zu kurz");
            return false;
        }
        // Asked after each record, so drawing stops at the first one for which dc gives a reason
        // to abort.
        if (!dc.Abbruch().isEmpty()) {
            fehler = dc.Abbruch();
            return false;
        }
        return true;
    });
}

// The callback accepts each record unread, so this checks the header, the record lengths and the
// end record, without looking at parameters or drawing.
bool WmfSaetzeGanz(const QByteArray& daten, QString& fehler)
{
    tWmfKopf kopf;
    return LeseWmfKopf(daten, kopf, fehler) &&
           GeheWmfSaetze(daten, kopf, fehler, [](quint16, qsizetype, quint32) { return true; });
}
