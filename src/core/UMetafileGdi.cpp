#include "core/UMetafileGdi.h"
#include "core/UBilderKopf.h"
#include "core/UBilderLesen.h"
#include "core/UMetafile.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImageReader>
#include <QtEndian>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// GDI's text alignment bits.
constexpr int TaUpdateCp = 1, TaRechts = 2, TaMitte = 6, TaUnten = 8, TaGrundlinie = 24;

double Laenge(const QTransform& t, double x, double y)
{
    const QPointF v = t.map(QPointF(x, y)) - t.map(QPointF(0, 0));
    return std::hypot(v.x(), v.y());
}

Qt::PenStyle StiftArt(int stil)
{
    switch (stil & 0xF) {
    case 1:
        return Qt::DashLine;
    case 2:
        return Qt::DotLine;
    case 3:
        return Qt::DashDotLine;
    case 4:
        return Qt::DashDotDotLine;
    case 5:
        return Qt::NoPen;
    case 8:
        return Qt::DotLine; // PS_ALTERNATE
    default:
        return Qt::SolidLine;
    }
}

// Work units of the clip's upkeep: a rectangle of a region as it is combined (each combination
// copies the region), each row of each rectangle as the painter takes the region (measured:
// several times a pixel's fill), an element of a path as the painter takes it, and one as
// paths are combined, which costs far more.
constexpr qint64 JeSchnittRechteck = 256, JeSchnittZeile = 10, JeSchnittElement = 500,
                 JeVerknuepfungsElement = 8000;

// A dashed line's dashes are drawn one by one, also where they lie outside the picture: a line
// of a few bytes reaching far past it would cost seconds. Beyond this many repeats of its
// pattern a line is drawn solid.
constexpr double MeisteStrichmuster = 1000;

// Each dash of a pen that is not cosmetic is stroked and filled on its own: measured, a dash
// costs about as much as this many units of a figure's pixels, whatever its length (the
// pixels are counted with the figure). A cosmetic pen's dashes cost little more than its line.
constexpr qint64 JeStrich = 2500;

// A figure's outline costs the rasteriser each pixel it runs along, also outside the picture:
// per point, per pixel of the figure's box beyond the picture.
constexpr qint64 JeAussenpixel = 128;

// A glyph costs twice its box (measured: drawing a glyph's outline costs about that) and a
// little more.
constexpr qint64 JeZeichen = 256, JeZeichenpixel = 2;

// A font not used before in the picture costs its lookup among the system's fonts and the
// loading of its face, far more than a glyph: a file naming a new font for every text would
// otherwise keep the thread busy for seconds.
constexpr qint64 JeNeueSchrift = 500'000;

// A bitmap costs each of its own pixels as it is decoded and converted for drawing, whatever
// the part of the picture it covers. A compressed one (run-length, JPEG or PNG) costs more: its
// pixels are unpacked first (measured: a PNG's pixel costs about as much as eight units of a
// figure's), and its bytes carry far more pixels than their number, so a file of a few
// kilobytes can hold a bitmap of 64 MB. Counted from the header, before anything is decoded.
constexpr qint64 JeBitmapPixel = 2, JeGepacktesBitmapPixel = 8;

// A compressed bitmap (run-length, JPEG or PNG) can claim far more pixels than its bytes carry;
// beyond this many it is not decoded: the picture is at most 4000 x 4000, so a bitmap of more
// pixels cannot show more of itself.
constexpr qint64 GroessteBitmapPixel = qint64(4096) * 4096;

// True unless an indexed image's pixels use a colour index beyond its colour table: drawing
// would look such an index up past the table's end.
bool FarbtabelleReicht(const QImage& bild)
{
    const int farben = bild.colorCount();
    switch (bild.format()) {
    case QImage::Format_Indexed8:
        if (farben >= 256)
            return true;
        for (int y = 0; y < bild.height(); ++y) {
            const uchar* zeile = bild.constScanLine(y);
            for (int x = 0; x < bild.width(); ++x)
                if (zeile[x] >= farben)
                    return false;
        }
        return true;
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        if (farben >= 2)
            return true;
        for (int y = 0; y < bild.height(); ++y)
            for (int x = 0; x < bild.width(); ++x)
                if (bild.pixelIndex(x, y) >= farben)
                    return false;
        return true;
    default:
        return true;
    }
}

// A number clamped into [unten, oben]; NaN gives unten.
double Klemme(double v, double unten, double oben)
{
    return v >= unten ? std::min(v, oben) : unten;
}

} // namespace

TMetafileDC::TMetafileDC(QImage& bild, const QTransform& geraetZuBild)
    : m_GeraetZuBild(geraetZuBild), m_BildRechteck(bild.rect()),
      m_Budget(std::clamp(qint64(bild.width()) * bild.height() * BudgetLagen, BudgetMindestens,
                          BudgetHoechstens))
{
    m_Painter.begin(&bild);
    m_Painter.setRenderHint(QPainter::Antialiasing);
    m_Painter.setRenderHint(QPainter::TextAntialiasing);
    m_Painter.setRenderHint(QPainter::SmoothPixmapTransform);
    WaehleStandardObjekt(0); // white brush
    WaehleStandardObjekt(7); // black pen
    m_Zustand.Schrift = ErzeugeSchrift(0, 0, 400, false, false, false, QString());
    SetzeHintergrundModus(2);
    Uebernimm();
}

TMetafileDC::~TMetafileDC()
{
    m_Painter.end();
}

void TMetafileDC::SetzeMapMode(int modus)
{
    if (modus >= 1 && modus <= 8)
        m_Zustand.MapMode = modus;
    Uebernimm();
}

void TMetafileDC::SetzePixelProMm(double x, double y)
{
    if (x > 0 && y > 0 && std::isfinite(x) && std::isfinite(y)) {
        m_PixelProMmX = x;
        m_PixelProMmY = y;
    }
    Uebernimm();
}

void TMetafileDC::SetzeFensterUrsprung(double x, double y)
{
    m_Zustand.FensterUrsprung = {x, y};
    Uebernimm();
}

void TMetafileDC::SetzeFensterGroesse(double x, double y)
{
    if (x != 0 && y != 0)
        m_Zustand.FensterGroesse = {x, y};
    Uebernimm();
}

void TMetafileDC::SetzeViewportUrsprung(double x, double y)
{
    m_Zustand.ViewportUrsprung = {x, y};
    Uebernimm();
}

void TMetafileDC::SetzeViewportGroesse(double x, double y)
{
    if (x != 0 && y != 0)
        m_Zustand.ViewportGroesse = {x, y};
    Uebernimm();
}

void TMetafileDC::SetzeHintergrundFarbe(const QColor& c)
{
    m_Zustand.HintergrundFarbe = c;
    m_Painter.setBackground(c);
}

void TMetafileDC::SetzeHintergrundModus(int modus)
{
    m_Zustand.Deckend = modus == 2;
    m_Painter.setBackgroundMode(m_Zustand.Deckend ? Qt::OpaqueMode : Qt::TransparentMode);
    m_Painter.setBackground(m_Zustand.HintergrundFarbe);
}

void TMetafileDC::SetzeFuellModus(int modus)
{
    m_Zustand.Fuellregel = modus == 2 ? Qt::WindingFill : Qt::OddEvenFill;
}

QTransform TMetafileDC::Seite() const
{
    const tZustand& z = m_Zustand;
    double sx = 1, sy = 1;
    const double mm[] = {0, 1, 0.1, 0.01, 0.254, 0.0254, 25.4 / 1440};
    if (z.MapMode >= 2 && z.MapMode <= 6) {
        sx = mm[z.MapMode] * m_PixelProMmX;
        sy = -mm[z.MapMode] * m_PixelProMmY; // y grows upwards
    } else if (z.MapMode == 7 || z.MapMode == 8) {
        sx = z.ViewportGroesse.x() / z.FensterGroesse.x();
        sy = z.ViewportGroesse.y() / z.FensterGroesse.y();
        if (z.MapMode == 7) {
            const double s = std::min(std::abs(sx), std::abs(sy));
            sx = std::copysign(s, sx);
            sy = std::copysign(s, sy);
        }
    }
    return QTransform(sx, 0, 0, sy, z.ViewportUrsprung.x() - z.FensterUrsprung.x() * sx,
                      z.ViewportUrsprung.y() - z.FensterUrsprung.y() * sy);
}

void TMetafileDC::Uebernimm()
{
    m_Painter.setWorldTransform(m_Zustand.Welt * Seite() * m_GeraetZuBild);
    m_Painter.setPen(m_Zustand.Stift.Pen);
    QBrush b = m_Zustand.Pinsel.Brush;
    m_Painter.setBrush(b);
}

bool TMetafileDC::WendeSchnittAn()
{
    if (!m_SchnittGeaendert)
        return true;
    m_SchnittGeaendert = false;
    const tZustand& z = m_Zustand;
    if (!z.SchnittAn) {
        m_Painter.setClipping(false);
        return true;
    }
    const QTransform t = m_Painter.worldTransform();
    m_Painter.setWorldTransform(QTransform());
    if (z.SchnittIstRegion)
        m_Painter.setClipRegion(z.SchnittRegion);
    else
        m_Painter.setClipPath(z.Schnitt);
    m_Painter.setWorldTransform(t);
    // The painter turns the clip into spans of each row it covers: for a region, about one per
    // rectangle and row.
    if (z.SchnittIstRegion)
        return Zaehle(64 + qint64(z.SchnittRegion.rectCount()) *
                               (JeSchnittRechteck +
                                JeSchnittZeile * z.SchnittRegion.boundingRect().height()));
    return Zaehle(64 + JeSchnittElement * z.Schnitt.elementCount() +
                  64 * qint64(Klemme(z.Schnitt.controlPointRect().height(), 0, 1e6)));
}

TMetafileObjekt TMetafileDC::ErzeugeStift(int stil, double breite, const QColor& farbe,
                                          bool geometrisch)
{
    TMetafileObjekt o;
    o.Typ = TMetafileObjekt::Stift;
    QPen pen(farbe);
    pen.setStyle(StiftArt(stil));
    if (geometrisch && breite > 0) {
        pen.setWidthF(std::min(breite, 1e6));
    } else {
        pen.setCosmetic(true);
        pen.setWidth(1);
    }
    switch (stil & 0xF00) {
    case 0x100:
        pen.setCapStyle(Qt::SquareCap);
        break;
    case 0x200:
        pen.setCapStyle(Qt::FlatCap);
        break;
    default:
        pen.setCapStyle(Qt::RoundCap);
        break;
    }
    switch (stil & 0xF000) {
    case 0x1000:
        pen.setJoinStyle(Qt::BevelJoin);
        break;
    case 0x2000:
        pen.setJoinStyle(Qt::MiterJoin);
        break;
    default:
        pen.setJoinStyle(Qt::RoundJoin);
        break;
    }
    o.Pen = pen;
    return o;
}

TMetafileObjekt TMetafileDC::ErzeugePinsel(int stil, const QColor& farbe, int schraffur)
{
    TMetafileObjekt o;
    o.Typ = TMetafileObjekt::Pinsel;
    if (stil == 1) {
        o.Brush = Qt::NoBrush;
    } else if (stil == 2) {
        static const Qt::BrushStyle muster[] = {Qt::HorPattern,   Qt::VerPattern,
                                                Qt::FDiagPattern, Qt::BDiagPattern,
                                                Qt::CrossPattern, Qt::DiagCrossPattern};
        o.Brush =
            QBrush(farbe, schraffur >= 0 && schraffur < 6 ? muster[schraffur] : Qt::SolidPattern);
    } else {
        o.Brush = QBrush(farbe);
    }
    return o;
}

TMetafileObjekt TMetafileDC::ErzeugeMusterPinsel(const QImage& muster)
{
    TMetafileObjekt o;
    if (muster.isNull()) {
        Beschaedigt(QStringLiteral("eine Bitmap der Metadatei ist beschädigt"));
        return o;
    }
    o.Typ = TMetafileObjekt::Pinsel;
    o.Brush = QBrush(muster);
    return o;
}

TMetafileObjekt TMetafileDC::ErzeugeSchrift(int hoehe, int neigung, int gewicht, bool kursiv,
                                            bool unterstrichen, bool durchgestrichen,
                                            const QString& name)
{
    TMetafileObjekt o;
    o.Typ = TMetafileObjekt::Schrift;
    QFont f(name.isEmpty() ? QStringLiteral("Arial") : name);
    f.setStyleHint(QFont::SansSerif);
    // Every character from the one font, as GDI draws it (a character the font lacks shows its
    // missing-glyph box): looking for another font that has it would load every font of the
    // system, seconds for one character no font has.
    f.setStyleStrategy(QFont::NoFontMerging);
    f.setWeight(QFont::Weight(std::clamp(gewicht == 0 ? 400 : gewicht, 100, 900)));
    f.setItalic(kursiv);
    f.setUnderline(unterstrichen);
    f.setStrikeOut(durchgestrichen);
    o.Font = f;
    o.SchriftHoehe = hoehe;
    o.Neigung = (neigung % 3600 + 3600) % 3600; // whole turns left out: negates safely
    return o;
}

void TMetafileDC::Waehle(const TMetafileObjekt& o)
{
    switch (o.Typ) {
    case TMetafileObjekt::Stift:
        m_Zustand.Stift = o;
        break;
    case TMetafileObjekt::Pinsel:
        m_Zustand.Pinsel = o;
        break;
    case TMetafileObjekt::Schrift:
        m_Zustand.Schrift = o;
        break;
    default:
        return;
    }
    Uebernimm();
}

void TMetafileDC::WaehleStandardObjekt(quint32 nummer)
{
    switch (nummer) {
    case 0:
        Waehle(ErzeugePinsel(0, Qt::white, 0));
        break;
    case 1:
        Waehle(ErzeugePinsel(0, QColor(0xC0, 0xC0, 0xC0), 0));
        break;
    case 2:
        Waehle(ErzeugePinsel(0, QColor(0x80, 0x80, 0x80), 0));
        break;
    case 3:
        Waehle(ErzeugePinsel(0, QColor(0x40, 0x40, 0x40), 0));
        break;
    case 4:
        Waehle(ErzeugePinsel(0, Qt::black, 0));
        break;
    case 5:
        Waehle(ErzeugePinsel(1, Qt::black, 0));
        break;
    case 6:
        Waehle(ErzeugeStift(0, 0, Qt::white, false));
        break;
    case 7:
        Waehle(ErzeugeStift(0, 0, Qt::black, false));
        break;
    case 8:
        Waehle(ErzeugeStift(5, 0, Qt::black, false));
        break;
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 16:
    case 17:
        Waehle(ErzeugeSchrift(0, 0, 400, false, false, false, QString()));
        break;
    default:
        break;
    }
}

void TMetafileDC::SpeichereZustand()
{
    if (m_Gespeichert.size() < 10000)
        m_Gespeichert.push_back(m_Zustand);
}

void TMetafileDC::StelleZustandHer(int wieviele)
{
    // Negative counts back from the newest saved state; positive names a state by number.
    const qsizetype anzahl = qsizetype(m_Gespeichert.size());
    const qsizetype ziel = wieviele < 0 ? anzahl + wieviele : qsizetype(wieviele) - 1;
    if (ziel < 0 || ziel >= anzahl)
        return;
    m_Zustand = m_Gespeichert[size_t(ziel)];
    m_Gespeichert.resize(size_t(ziel));
    SetzeHintergrundModus(m_Zustand.Deckend ? 2 : 1);
    m_SchnittGeaendert = true;
    Uebernimm();
}

QRect TMetafileDC::BildPixel(const QRectF& r) const
{
    // Clamped first: mapped coordinates may lie far outside what an int holds.
    const QRectF b = m_BildRechteck.adjusted(-1, -1, 1, 1);
    const double x1 = Klemme(r.left(), b.left(), b.right()),
                 x2 = Klemme(r.left() + r.width(), b.left(), b.right()),
                 y1 = Klemme(r.top(), b.top(), b.bottom()),
                 y2 = Klemme(r.top() + r.height(), b.top(), b.bottom());
    // GDI's rectangles hold their left and top edges, not their right and bottom ones.
    return QRect(
        QPoint(int(std::lround(std::min(x1, x2))), int(std::lround(std::min(y1, y2)))),
        QPoint(int(std::lround(std::max(x1, x2))) - 1, int(std::lround(std::max(y1, y2))) - 1));
}

QPainterPath TMetafileDC::SchnittPfad() const
{
    QPainterPath p;
    if (!m_Zustand.SchnittAn)
        p.addRect(m_BildRechteck.adjusted(-1, -1, 1, 1));
    else if (m_Zustand.SchnittIstRegion)
        p.addRegion(m_Zustand.SchnittRegion);
    else
        p = m_Zustand.Schnitt;
    return p;
}

void TMetafileDC::SchneideRechteck(const QRectF& r, bool ausschliessen)
{
    tZustand& z = m_Zustand;
    const QTransform t = m_Painter.worldTransform();
    if (t.type() <= QTransform::TxScale && (!z.SchnittAn || z.SchnittIstRegion)) {
        const QRegion flaeche(BildPixel(t.mapRect(r.normalized())));
        const QRegion bisher = z.SchnittAn ? z.SchnittRegion : QRegion(BildPixel(m_BildRechteck));
        if (!Zaehle(JeSchnittRechteck * (bisher.rectCount() + 1)))
            return;
        z.SchnittRegion = ausschliessen ? bisher.subtracted(flaeche) : bisher.intersected(flaeche);
    } else {
        QPainterPath flaeche;
        flaeche.addPolygon(t.map(QPolygonF(r.normalized())));
        flaeche.closeSubpath();
        const QPainterPath bisher = SchnittPfad();
        if (!Zaehle(JeVerknuepfungsElement * (bisher.elementCount() + flaeche.elementCount())))
            return;
        z.Schnitt = ausschliessen ? bisher.subtracted(flaeche) : bisher.intersected(flaeche);
        z.SchnittIstRegion = false;
        z.SchnittRegion = QRegion();
    }
    z.SchnittAn = true;
    m_SchnittGeaendert = true;
}

void TMetafileDC::SchneideGeraeteRechtecke(const std::vector<QRectF>& rechtecke, bool ersetzen)
{
    tZustand& z = m_Zustand;
    if (m_GeraetZuBild.type() > QTransform::TxScale) {
        QPainterPath flaeche;
        for (const QRectF& r : rechtecke)
            flaeche.addPolygon(m_GeraetZuBild.map(QPolygonF(r.normalized())));
        if (!Zaehle(JeVerknuepfungsElement * flaeche.elementCount()))
            return;
        flaeche = flaeche.simplified();
        z.Schnitt = ersetzen || !z.SchnittAn ? flaeche : SchnittPfad().intersected(flaeche);
        z.SchnittIstRegion = false;
        z.SchnittRegion = QRegion();
    } else {
        QRegion flaeche;
        for (const QRectF& r : rechtecke) {
            if (!Zaehle(JeSchnittRechteck * (flaeche.rectCount() + 1)))
                return;
            flaeche += BildPixel(m_GeraetZuBild.mapRect(r.normalized()));
        }
        if (ersetzen || !z.SchnittAn || z.SchnittIstRegion) {
            z.SchnittRegion =
                ersetzen || !z.SchnittAn ? flaeche : z.SchnittRegion.intersected(flaeche);
            z.SchnittIstRegion = true;
            z.Schnitt = QPainterPath();
        } else {
            QPainterPath rechteckPfad;
            rechteckPfad.addRegion(flaeche);
            if (!Zaehle(JeVerknuepfungsElement *
                        (z.Schnitt.elementCount() + rechteckPfad.elementCount())))
                return;
            z.Schnitt = z.Schnitt.intersected(rechteckPfad);
        }
    }
    z.SchnittAn = true;
    m_SchnittGeaendert = true;
}

void TMetafileDC::SchneidePfad(int modus)
{
    tZustand& z = m_Zustand;
    QPainterPath pfad = m_Pfad;
    pfad.setFillRule(z.Fuellregel);
    if (modus == 1 && z.SchnittAn) {
        const QPainterPath bisher = SchnittPfad();
        if (!Zaehle(JeVerknuepfungsElement * (bisher.elementCount() + pfad.elementCount())))
            return;
        z.Schnitt = bisher.intersected(pfad);
    } else if (modus == 5 || modus == 1) {
        z.Schnitt = pfad;
    } else {
        return;
    }
    z.SchnittIstRegion = false;
    z.SchnittRegion = QRegion();
    z.SchnittAn = true;
    m_SchnittGeaendert = true;
    m_Pfad = QPainterPath();
}

void TMetafileDC::HebeSchnittAuf()
{
    m_Zustand.SchnittAn = false;
    m_Zustand.SchnittIstRegion = true;
    m_Zustand.SchnittRegion = QRegion();
    m_Zustand.Schnitt = QPainterPath();
    m_SchnittGeaendert = true;
}

bool TMetafileDC::Zaehle(qint64 einheiten)
{
    if (!m_Abbruch.isEmpty())
        return false;
    m_Arbeit += std::max<qint64>(0, einheiten);
    if (m_Arbeit <= m_Budget)
        return true;
    Beschaedigt(MetafileZuAufwendig);
    return false;
}

bool TMetafileDC::Rechne(const QRectF& bereich, bool nurRand, qsizetype punkte, bool mitStift)
{
    if (!WendeSchnittAn())
        return false;
    // A filled figure's outline is stroked with the pen too: a wide pen on a small figure
    // costs the rasteriser the pen's whole reach.
    const QPen& stift = m_Painter.pen();
    const double stiftBreite =
        stift.isCosmetic()
            ? 1.0
            : stift.widthF() * std::sqrt(std::abs(m_Painter.worldTransform().determinant()));
    const bool umrandet = nurRand || (mitStift && stift.style() != Qt::NoPen);
    const double breite = umrandet ? Klemme(stiftBreite, 1, 1e9) + 2 : 0;
    const QRectF r = bereich.normalized().adjusted(-breite, -breite, breite, breite);
    const QRectF sichtbar = r.intersected(m_BildRechteck);
    double flaeche = sichtbar.width() * sichtbar.height();
    if (nurRand) // an outline touches about its length times the pen's width
        flaeche = std::min(flaeche, 2 * (sichtbar.width() + sichtbar.height()) * breite);
    const double aussen = r.width() + r.height() - sichtbar.width() - sichtbar.height();
    return Zaehle(qint64(Klemme(flaeche, 0, 1e15)) + 64 + 4 * qint64(punkte) +
                  JeAussenpixel * qint64(punkte) * qint64(Klemme(aussen, 0, 1e9)));
}

void TMetafileDC::Figur(const QPainterPath& pfad, bool geschlossen)
{
    if (m_PfadOffen) {
        m_Pfad.addPath(m_Painter.worldTransform().map(pfad));
        return;
    }
    const bool gefuellt = geschlossen && m_Painter.brush().style() != Qt::NoBrush;
    if (!Rechne(m_Painter.worldTransform().mapRect(pfad.controlPointRect()), !gefuellt,
                pfad.elementCount(), true))
        return;
    QPainterPath p = pfad;
    p.setFillRule(m_Zustand.Fuellregel);
    QPen mitStrichen;
    if (!StiftFuer(p, mitStrichen))
        return;
    const QPen stift = m_Painter.pen();
    m_Painter.setPen(mitStrichen);
    if (geschlossen)
        m_Painter.drawPath(p);
    else
        m_Painter.strokePath(p, m_Painter.pen());
    m_Painter.setPen(stift);
}

bool TMetafileDC::StiftFuer(const QPainterPath& pfad, QPen& stift)
{
    stift = m_Painter.pen();
    if (stift.style() == Qt::SolidLine || stift.style() == Qt::NoPen)
        return true;
    const QTransform& t = m_Painter.worldTransform();
    const double breite =
        stift.isCosmetic() ? 1.0
                           : std::max(1.0, stift.widthF() * std::sqrt(std::abs(t.determinant())));
    double muster = 0;
    for (qreal strich : stift.dashPattern())
        muster += strich;
    const double wiederholungen = t.map(pfad).length() / (std::max(muster, 1.0) * breite);
    if (!(wiederholungen <= MeisteStrichmuster)) {
        stift.setStyle(Qt::SolidLine);
        return true;
    }
    if (stift.isCosmetic())
        return true;
    const qint64 jeMuster = std::max<qint64>(1, stift.dashPattern().size() / 2);
    return Zaehle(JeStrich * jeMuster * qint64(std::ceil(wiederholungen)));
}

void TMetafileDC::Bewege(const QPointF& p)
{
    m_Zustand.Position = p;
    if (m_PfadOffen)
        m_Pfad.moveTo(m_Painter.worldTransform().map(p));
}

void TMetafileDC::LinieZu(const QPointF& p)
{
    Linien(QPolygonF{p}, true);
}

void TMetafileDC::Linien(const QPolygonF& punkte, bool vonPosition)
{
    if (punkte.isEmpty())
        return;
    QPolygonF linie = punkte;
    if (vonPosition)
        linie.prepend(m_Zustand.Position);
    if (vonPosition)
        m_Zustand.Position = punkte.last();
    if (m_PfadOffen) {
        const QTransform& t = m_Painter.worldTransform();
        const QPointF anfang = t.map(linie.first());
        if (m_Pfad.elementCount() == 0 || m_Pfad.currentPosition() != anfang || !vonPosition)
            m_Pfad.moveTo(anfang);
        for (qsizetype i = 1; i < linie.size(); ++i)
            m_Pfad.lineTo(t.map(linie[i]));
        return;
    }
    if (!Rechne(m_Painter.worldTransform().mapRect(linie.boundingRect()), true, linie.size()))
        return;
    QPainterPath pfad;
    pfad.addPolygon(linie);
    QPen mitStrichen;
    if (!StiftFuer(pfad, mitStrichen))
        return;
    const QPen stift = m_Painter.pen();
    m_Painter.setPen(mitStrichen);
    m_Painter.drawPolyline(linie);
    m_Painter.setPen(stift);
}

void TMetafileDC::Vieleck(const QPolygonF& punkte)
{
    if (punkte.isEmpty())
        return;
    QPainterPath p;
    p.addPolygon(punkte);
    p.closeSubpath();
    Figur(p, true);
}

void TMetafileDC::Vielecke(const std::vector<QPolygonF>& vielecke)
{
    QPainterPath p;
    for (const QPolygonF& v : vielecke) {
        p.addPolygon(v);
        p.closeSubpath();
    }
    Figur(p, true);
}

void TMetafileDC::Bezier(const QPolygonF& punkte, bool vonPosition)
{
    QPolygonF k = punkte;
    if (vonPosition)
        k.prepend(m_Zustand.Position);
    if (k.size() < 4)
        return;
    if (m_PfadOffen) {
        const QTransform& t = m_Painter.worldTransform();
        const QPointF anfang = t.map(k.first());
        if (m_Pfad.elementCount() == 0 || m_Pfad.currentPosition() != anfang || !vonPosition)
            m_Pfad.moveTo(anfang);
        for (qsizetype i = 1; i + 2 < k.size(); i += 3)
            m_Pfad.cubicTo(t.map(k[i]), t.map(k[i + 1]), t.map(k[i + 2]));
    } else if (Rechne(m_Painter.worldTransform().mapRect(k.boundingRect()), true, k.size())) {
        QPainterPath p(k.first());
        for (qsizetype i = 1; i + 2 < k.size(); i += 3)
            p.cubicTo(k[i], k[i + 1], k[i + 2]);
        if (QPen stift; StiftFuer(p, stift))
            m_Painter.strokePath(p, stift);
    }
    if (vonPosition)
        m_Zustand.Position = k[((k.size() - 1) / 3) * 3];
}

void TMetafileDC::Rechteck(const QRectF& r)
{
    QPainterPath p;
    p.addRect(r.normalized());
    Figur(p, true);
}

void TMetafileDC::RundesRechteck(const QRectF& r, const QSizeF& ecke)
{
    QPainterPath p;
    p.addRoundedRect(r.normalized(), std::abs(ecke.width()) / 2, std::abs(ecke.height()) / 2);
    Figur(p, true);
}

void TMetafileDC::Ellipse(const QRectF& r)
{
    QPainterPath p;
    p.addEllipse(r.normalized());
    Figur(p, true);
}

void TMetafileDC::Bogen(const QRectF& box, const QPointF& start, const QPointF& ende, int art)
{
    const QRectF r = box.normalized();
    if (r.isEmpty())
        return;
    const QPointF m = r.center();
    // Angles as QPainterPath counts them: counter-clockwise with y growing downwards.
    const auto winkel = [&](const QPointF& p) {
        return qRadiansToDegrees(
            std::atan2(-(p.y() - m.y()) * r.width(), (p.x() - m.x()) * r.height()));
    };
    const double a = winkel(start);
    double spanne = winkel(ende) - a;
    if (m_Zustand.BogenGegenUhr) {
        if (spanne <= 0)
            spanne += 360;
    } else if (spanne >= 0) {
        spanne -= 360;
    }
    QPainterPath p;
    if (art == 1) {
        p.moveTo(m);
        p.arcTo(r, a, spanne);
        p.closeSubpath();
    } else {
        p.arcMoveTo(r, a);
        if (art == 3) {
            QPainterPath mitLinie(m_Zustand.Position);
            mitLinie.lineTo(p.currentPosition());
            p = mitLinie;
        }
        p.arcTo(r, a, spanne);
        if (art == 2)
            p.closeSubpath();
    }
    if (art == 3)
        m_Zustand.Position = p.currentPosition();
    Figur(p, art == 1 || art == 2);
}

void TMetafileDC::Punkt(const QPointF& p, const QColor& farbe)
{
    const QPointF q = m_Painter.worldTransform().map(p);
    if (!Rechne(QRectF(q, QSizeF(1, 1)), false, 1))
        return;
    m_Painter.save();
    m_Painter.resetTransform();
    m_Painter.fillRect(QRectF(std::floor(q.x()), std::floor(q.y()), 1, 1), farbe);
    m_Painter.restore();
}

void TMetafileDC::Text(const QPointF& p, const QString& text, const std::vector<double>& abstaende,
                       const QRectF& rechteck, bool deckend, bool ausschnitt)
{
    const QTransform t = m_Painter.worldTransform();
    if (deckend && !rechteck.isNull()) {
        if (!Rechne(t.mapRect(rechteck), false, 4))
            return;
        m_Painter.fillRect(rechteck.normalized(), m_Zustand.HintergrundFarbe);
    }
    if (text.isEmpty())
        return;
    const int ausrichtung = m_Zustand.TextAusrichtung;
    const QPointF anfang = (ausrichtung & TaUpdateCp) ? m_Zustand.Position : p;
    const double xEinheit = Laenge(t, 1, 0), yEinheit = Laenge(t, 0, 1);
    const TMetafileObjekt& s = m_Zustand.Schrift;
    const double pixel = s.SchriftHoehe < 0   ? -s.SchriftHoehe * yEinheit
                         : s.SchriftHoehe > 0 ? s.SchriftHoehe * 0.87 * yEinheit
                                              : 12 * yEinheit;
    QFont f = s.Font;
    f.setPixelSize(int(std::lround(Klemme(pixel, 1, 4000))));
    if (m_Schriften.insert(f.key()).second && !Zaehle(JeNeueSchrift))
        return;
    const QFontMetricsF fm(f);

    std::vector<double> x(size_t(text.size()) + 1, 0.0);
    for (qsizetype i = 0; i < text.size(); ++i)
        x[size_t(i) + 1] =
            x[size_t(i)] + (size_t(i) < abstaende.size() ? abstaende[size_t(i)] * xEinheit
                                                         : fm.horizontalAdvance(text.at(i)));
    const double breite = x.back();
    double dx = 0, dy = 0;
    if ((ausrichtung & TaMitte) == TaMitte)
        dx = -breite / 2;
    else if (ausrichtung & TaRechts)
        dx = -breite;
    if ((ausrichtung & TaGrundlinie) == TaGrundlinie)
        dy = 0;
    else if (ausrichtung & TaUnten)
        dy = -fm.descent();
    else
        dy = fm.ascent();

    // The text is drawn in image pixels from its start, turned by the escapement.
    QTransform lage;
    lage.translate(t.map(anfang).x(), t.map(anfang).y());
    lage.rotate(-s.Neigung / 10.0);
    {
        // Each glyph by its box (a glyph of a huge font covers much of the picture on its
        // own), and the ground behind the text.
        const auto sichtbar = [&](const QRectF& r) {
            const QRectF teil = lage.mapRect(r).intersected(m_BildRechteck);
            return JeZeichenpixel * qint64(Klemme(teil.width() * teil.height(), 0, 1e15));
        };
        const double seite = std::max(fm.height(), fm.maxWidth());
        qint64 einheiten = JeZeichen * text.size();
        for (qsizetype i = 0; i < text.size(); ++i)
            einheiten += sichtbar(QRectF(dx + x[size_t(i)], dy - fm.ascent(), seite, seite));
        if (m_Zustand.Deckend && !deckend)
            einheiten += sichtbar(QRectF(dx, dy - fm.ascent(), breite, fm.height()));
        if (!WendeSchnittAn() || !Zaehle(einheiten))
            return;
    }
    m_Painter.save();
    if (ausschnitt && !rechteck.isNull())
        m_Painter.setClipRect(rechteck.normalized(), Qt::IntersectClip);
    m_Painter.setTransform(lage);
    m_Painter.setFont(f);
    m_Painter.setPen(m_Zustand.TextFarbe);
    if (m_Zustand.Deckend && !deckend)
        m_Painter.fillRect(QRectF(dx, dy - fm.ascent(), breite, fm.height()),
                           m_Zustand.HintergrundFarbe);
    m_Painter.setBackgroundMode(Qt::TransparentMode);
    if (abstaende.empty()) {
        m_Painter.drawText(QPointF(dx, dy), text);
    } else {
        for (qsizetype i = 0; i < text.size(); ++i)
            m_Painter.drawText(QPointF(dx + x[size_t(i)], dy), QString(text.at(i)));
    }
    m_Painter.restore();
    if ((ausrichtung & TaUpdateCp) && xEinheit > 0)
        m_Zustand.Position = anfang + QPointF(breite / xEinheit, 0);
}

void TMetafileDC::Bitmap(const QImage& bild, const QRectF& ziel, const QRectF& quelle)
{
    if (bild.isNull()) {
        // Shown without it, the picture would look whole while a part is missing.
        Beschaedigt(QStringLiteral("eine Bitmap der Metadatei ist beschädigt"));
        return;
    }
    if (ziel.normalized().isEmpty() || !Rechne(m_Painter.worldTransform().mapRect(ziel), false, 4))
        return;
    QImage b = bild;
    const bool waagerecht = ziel.width() < 0, senkrecht = ziel.height() < 0;
    QRectF q = quelle.isValid() ? quelle.intersected(QRectF(b.rect())) : QRectF(b.rect());
    if (q.isEmpty())
        q = QRectF(b.rect());
    if (waagerecht || senkrecht) {
        b = b.copy(q.toAlignedRect()).mirrored(waagerecht, senkrecht);
        q = QRectF(b.rect());
    }
    m_Painter.drawImage(ziel.normalized(), b, q);
}

void TMetafileDC::Muster(const QRectF& ziel, quint32 rop)
{
    if (!Rechne(m_Painter.worldTransform().mapRect(ziel), false, 4))
        return;
    switch (rop) {
    case 0x00000042:
        m_Painter.fillRect(ziel.normalized(), Qt::black);
        break;
    case 0x00FF0062:
        m_Painter.fillRect(ziel.normalized(), Qt::white);
        break;
    case 0x00F00021:
        m_Painter.fillRect(ziel.normalized(), m_Painter.brush());
        break;
    default:
        break;
    }
}

void TMetafileDC::BeginnePfad()
{
    m_Pfad = QPainterPath();
    m_PfadOffen = true;
}

void TMetafileDC::SchliesseFigur()
{
    if (m_PfadOffen)
        m_Pfad.closeSubpath();
}

void TMetafileDC::VerwirfPfad()
{
    m_Pfad = QPainterPath();
    m_PfadOffen = false;
}

void TMetafileDC::FuellePfad(bool fuellen, bool umranden)
{
    m_PfadOffen = false;
    bool umkehrbar = false;
    const QTransform zurueck = m_Painter.worldTransform().inverted(&umkehrbar);
    if (umkehrbar) {
        QPainterPath p = zurueck.map(m_Pfad);
        p.setFillRule(m_Zustand.Fuellregel);
        if (!Rechne(m_Pfad.controlPointRect(), !fuellen, m_Pfad.elementCount(), umranden))
            fuellen = umranden = false;
        if (fuellen)
            m_Painter.fillPath(p, m_Painter.brush());
        if (QPen stift; umranden && StiftFuer(p, stift))
            m_Painter.strokePath(p, stift);
    }
    m_Pfad = QPainterPath();
}

qint64 TMetafileDC::DibPixel(const QByteArray& kopf, const QByteArray& bits, bool& gepackt)
{
    gepackt = false;
    if (kopf.size() < 12)
        return 0;
    const quint32 kopfGroesse = qFromLittleEndian<quint32>(kopf.constData());
    if (kopfGroesse == 12)
        return qint64(qFromLittleEndian<quint16>(kopf.constData() + 4)) *
               qFromLittleEndian<quint16>(kopf.constData() + 6);
    if (kopfGroesse < 40 || kopf.size() < 20)
        return 0;
    const quint32 kompression = qFromLittleEndian<quint32>(kopf.constData() + 16);
    gepackt = kompression == 1 || kompression == 2 || kompression == 4 || kompression == 5;
    if (kompression == 4 || kompression == 5) {
        const QSize groesse = LeseBildKopf(bits).Groesse;
        return groesse.isValid() ? qint64(groesse.width()) * groesse.height() : 0;
    }
    return std::abs(qint64(qFromLittleEndian<qint32>(kopf.constData() + 4)) *
                    qFromLittleEndian<qint32>(kopf.constData() + 8));
}

QImage TMetafileDC::Dib(const QByteArray& kopf, const QByteArray& bits)
{
    // A compressed bitmap is counted before it is unpacked (one claiming more than
    // GroessteBitmapPixel is damage, which LeseDib tells); an uncompressed one carries its
    // pixels in the file and is counted as it is.
    bool gepackt = false;
    const qint64 pixel = DibPixel(kopf, bits, gepackt);
    // A JPEG or PNG the picture gate refuses for its cost makes the drawing too costly, not
    // damaged.
    if (gepackt && pixel <= GroessteBitmapPixel && kopf.size() >= 20 &&
        qFromLittleEndian<quint32>(kopf.constData() + 16) >= 4 &&
        PruefeBildDaten(bits).Fehler == TBildFehler::ZuGross) {
        Beschaedigt(MetafileZuAufwendig);
        return {};
    }
    if (gepackt && pixel <= GroessteBitmapPixel && !Zaehle(JeGepacktesBitmapPixel * pixel))
        return {};
    const QImage bild = LeseDib(kopf, bits);
    if (!gepackt && !bild.isNull() && !Zaehle(JeBitmapPixel * bild.width() * bild.height()))
        return {};
    return bild;
}

QImage TMetafileDC::LeseDib(const QByteArray& kopf, const QByteArray& bits)
{
    if (kopf.size() < 12)
        return {};
    const quint32 kopfGroesse = qFromLittleEndian<quint32>(kopf.constData());
    if (kopfGroesse >= 40 && kopf.size() >= 20) {
        // Compressed as JPEG or PNG: the bits are that file.
        const quint32 kompression = qFromLittleEndian<quint32>(kopf.constData() + 16);
        // Read through the program's picture gate, which bounds what the decoder costs (a
        // progressive JPEG's coefficients, a PNG's text chunks) and refuses any other format.
        if (kompression == 4 || kompression == 5) {
            const TBildKopf art = LeseBildKopf(bits);
            if (art.Format != (kompression == 4 ? "jpeg" : "png") || !art.Groesse.isValid() ||
                qint64(art.Groesse.width()) * art.Groesse.height() > GroessteBitmapPixel)
                return {};
            const QImage bild = LeseBildBegrenzt(bits, QSize()).Bild;
            return FarbtabelleReicht(bild) ? bild : QImage();
        }
    }
    // Uncompressed bits must hold every row the header declares; otherwise the reader would
    // be asked for a picture the file does not carry. The colour table must be there whole.
    {
        const bool kern = kopfGroesse == 12;
        if (!kern && kopf.size() < 16)
            return {};
        const qint64 b = kern ? qFromLittleEndian<quint16>(kopf.constData() + 4)
                              : qFromLittleEndian<qint32>(kopf.constData() + 4);
        const qint64 h = kern ? qFromLittleEndian<quint16>(kopf.constData() + 6)
                              : qFromLittleEndian<qint32>(kopf.constData() + 8);
        const qint64 tiefe = kern ? qFromLittleEndian<quint16>(kopf.constData() + 10)
                                  : qFromLittleEndian<quint16>(kopf.constData() + 14);
        const quint32 kompression =
            !kern && kopf.size() >= 20 ? qFromLittleEndian<quint32>(kopf.constData() + 16) : 0;
        if (b <= 0 || h == 0 || b > 65535 || std::abs(h) > 65535)
            return {};
        if ((kompression == 1 || kompression == 2) && b * std::abs(h) > GroessteBitmapPixel)
            return {};
        if ((kompression == 0 || kompression == 3) &&
            ((b * tiefe + 31) / 32) * 4 * std::abs(h) > bits.size())
            return {};
        if (tiefe <= 8) {
            const qint64 benutzt =
                !kern && kopf.size() >= 36 ? qFromLittleEndian<quint32>(kopf.constData() + 32) : 0;
            const qint64 farben = benutzt ? benutzt : qint64(1) << tiefe;
            const qint64 masken = kopfGroesse == 40 && kompression == 3 ? 12 : 0;
            if (qint64(kopfGroesse) + masken + farben * (kern ? 3 : 4) > kopf.size())
                return {};
        }
    }
    // A BMP file is its file header followed by exactly these bytes.
    QByteArray datei(14, '\0');
    datei[0] = 'B';
    datei[1] = 'M';
    qToLittleEndian<quint32>(quint32(14 + kopf.size() + bits.size()), datei.data() + 2);
    qToLittleEndian<quint32>(quint32(14 + kopf.size()), datei.data() + 10);
    datei += kopf;
    datei += bits;
    QBuffer puffer(&datei);
    puffer.open(QIODevice::ReadOnly);
    QImageReader leser(&puffer, "BMP");
    const QImage bild = leser.read();
    return FarbtabelleReicht(bild) ? bild : QImage();
}

quint8 TMetafileLeser::U8()
{
    return Genug(1) ? quint8(m_Daten[m_Pos++]) : 0;
}

quint16 TMetafileLeser::U16()
{
    if (!Genug(2))
        return 0;
    const quint16 w = qFromLittleEndian<quint16>(m_Daten.constData() + m_Pos);
    m_Pos += 2;
    return w;
}

quint32 TMetafileLeser::U32()
{
    if (!Genug(4))
        return 0;
    const quint32 w = qFromLittleEndian<quint32>(m_Daten.constData() + m_Pos);
    m_Pos += 4;
    return w;
}

float TMetafileLeser::F32()
{
    const quint32 w = U32();
    float f;
    std::memcpy(&f, &w, sizeof f);
    return std::isfinite(f) ? f : 0.0f;
}

QColor TMetafileLeser::Farbe()
{
    const quint32 w = U32();
    return QColor(int(w & 0xFF), int((w >> 8) & 0xFF), int((w >> 16) & 0xFF));
}

QByteArray TMetafileLeser::Bytes(qsizetype n)
{
    if (n < 0 || !Genug(n))
        return {};
    const QByteArray b = m_Daten.mid(m_Pos, n);
    m_Pos += n;
    return b;
}

void TMetafileLeser::Springe(qsizetype pos)
{
    if (pos < 0 || pos > m_Ende)
        m_Ok = false;
    else
        m_Pos = pos;
}

bool TMetafileLeser::Genug(qsizetype n)
{
    if (m_Ok && m_Ende - m_Pos >= n)
        return true;
    m_Ok = false;
    return false;
}
