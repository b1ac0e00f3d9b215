// The drawing state a Windows metafile is played into: the GDI device context that the WMF and
// EMF record walkers (UMetafileWmf.cpp, UMetafileEmf.cpp) share. It keeps pens, brushes and
// fonts, the mapping from logical units to the picture, the colours and modes that records
// set, the current position, an open path, and the saved states; it draws with a QPainter
// onto the target image.
//
// Logical coordinates go through: world transform (EMF only), then the page mapping (window
// origin and extent onto viewport origin and extent, by map mode), then the device-to-image
// mapping that places the picture's frame on the image. Text is drawn upright in image
// coordinates, as GDI draws it whatever the direction of the axes.
//
// Nothing here reads the file: the walkers check every record's size before handing values
// over. No state beyond the object; any thread.
#pragma once

#include <QBrush>
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QRegion>
#include <QString>
#include <QTransform>
#include <map>
#include <set>
#include <vector>

// One GDI object of the object table.
struct TMetafileObjekt
{
    enum Art { Leer, Stift, Pinsel, Schrift, Sonstiges };
    Art Typ = Leer;
    QPen Pen;
    QBrush Brush;
    QFont Font;
    double SchriftHoehe = 0; // logical units; negative: character height, positive: cell height
    int Neigung = 0;         // escapement in tenths of a degree, 0 to 3599
};

class TMetafileDC
{
public:
    // Draws onto bild (ARGB32, transparent); geraetZuBild maps device units onto the image.
    TMetafileDC(QImage& bild, const QTransform& geraetZuBild);
    ~TMetafileDC();

    // Map modes (SetMapMode) and what they need: reference device pixels per millimetre.
    void SetzeMapMode(int modus);
    void SetzePixelProMm(double x, double y);
    void SetzeFensterUrsprung(double x, double y);
    void SetzeFensterGroesse(double x, double y);
    void SetzeViewportUrsprung(double x, double y);
    void SetzeViewportGroesse(double x, double y);
    void SetzeWeltTransform(const QTransform& t)
    {
        m_Zustand.Welt = t;
        Uebernimm();
    }
    const QTransform& WeltTransform() const { return m_Zustand.Welt; }

    void SetzeTextFarbe(const QColor& c) { m_Zustand.TextFarbe = c; }
    void SetzeHintergrundFarbe(const QColor& c);
    void SetzeHintergrundModus(int modus);
    void SetzeTextAusrichtung(int ausrichtung) { m_Zustand.TextAusrichtung = ausrichtung; }
    void SetzeFuellModus(int modus);
    void SetzeBogenRichtung(int richtung) { m_Zustand.BogenGegenUhr = richtung != 2; }

    // Object table. Erzeuge* return the object to be put into a slot; Waehle selects a slot's
    // object (or a stock object); an unknown or empty slot is ignored.
    static TMetafileObjekt ErzeugeStift(int stil, double breite, const QColor& farbe,
                                        bool geometrisch);
    static TMetafileObjekt ErzeugePinsel(int stil, const QColor& farbe, int schraffur);
    // A pattern that could not be read (null) makes the picture damaged: filled with anything
    // else, the picture would look whole while it is not.
    TMetafileObjekt ErzeugeMusterPinsel(const QImage& muster);
    static TMetafileObjekt ErzeugeSchrift(int hoehe, int neigung, int gewicht, bool kursiv,
                                          bool unterstrichen, bool durchgestrichen,
                                          const QString& name);
    void Waehle(const TMetafileObjekt& o);
    void WaehleStandardObjekt(quint32 nummer);

    void SpeichereZustand();
    void StelleZustandHer(int wieviele); // negative: relative, as RestoreDC counts
    void SchneideRechteck(const QRectF& r, bool ausschliessen);
    void SchneideGeraeteRechtecke(const std::vector<QRectF>& rechtecke, bool ersetzen);
    void SchneidePfad(int modus);
    void HebeSchnittAuf();

    // Drawing, all in logical units. Inside a path (BeginnePfad) the figures go to the path.
    void Bewege(const QPointF& p);
    void LinieZu(const QPointF& p);
    void Linien(const QPolygonF& punkte, bool vonPosition);
    void Vieleck(const QPolygonF& punkte);
    void Vielecke(const std::vector<QPolygonF>& vielecke);
    void Bezier(const QPolygonF& punkte, bool vonPosition);
    void Rechteck(const QRectF& r);
    void RundesRechteck(const QRectF& r, const QSizeF& ecke);
    void Ellipse(const QRectF& r);
    // art 0 arc, 1 pie, 2 chord, 3 arc with a line from the current position (ArcTo).
    void Bogen(const QRectF& r, const QPointF& start, const QPointF& ende, int art);
    void Punkt(const QPointF& p, const QColor& farbe);
    // Text at p (or at the current position with TA_UPDATECP); abstaende: advance of each
    // character in logical units, may be empty. deckend/ausschnitt: the rectangle is filled
    // with the background colour / clips the text.
    void Text(const QPointF& p, const QString& text, const std::vector<double>& abstaende,
              const QRectF& rechteck, bool deckend, bool ausschnitt);
    // A bitmap stretched onto ziel (logical units); quelle in the bitmap's pixels.
    void Bitmap(const QImage& bild, const QRectF& ziel, const QRectF& quelle);
    // Raster operations without a source bitmap on ziel: pattern copy, black or white.
    void Muster(const QRectF& ziel, quint32 rop);

    void BeginnePfad();
    void BeendePfad() { m_PfadOffen = false; }
    void SchliesseFigur();
    void VerwirfPfad();
    void FuellePfad(bool fuellen, bool umranden);

    // Bytes of a DIB (header, colour table, bits) as an image; null when unreadable, when its
    // header declares more pixels than the bits carry, when it is compressed and claims more
    // than 4096 x 4096 pixels, or when its colour table is shorter than the header says or
    // than the largest colour index its pixels use.
    static QImage LeseDib(const QByteArray& kopf, const QByteArray& bits);
    // The pixels a DIB's header claims (a JPEG's or PNG's from its own header), and whether
    // they are compressed; 0 when the header cannot tell.
    static qint64 DibPixel(const QByteArray& kopf, const QByteArray& bits, bool& gepackt);
    // LeseDib for a record of this drawing, its decoding counted (see Arbeit): a compressed
    // bitmap from its header before it is unpacked. A null image once the budget is spent
    // (Abbruch says so).
    QImage Dib(const QByteArray& kopf, const QByteArray& bits);

    // The work of the drawing so far, counted in pixels touched: each figure by the part of
    // the picture it covers, text by each glyph's box, each bitmap by its own pixels (several
    // times over for a compressed one, from its header before it is decoded), plus a
    // little per figure, point, glyph and clipping rectangle and more for each font first
    // used. Once it passes Budget() the drawing stops and the picture counts
    // as damaged: a file of a few kilobytes can ask for thousands of figures over the whole
    // picture, which would keep the thread that shows the picture busy for minutes.
    //
    // The budget grows with the picture: BudgetLagen times its pixels (a picture may cover
    // itself that often: exporters write a gradient as a few hundred filled shapes shrinking
    // to its centre, about 85 layers for 256 steps), at least BudgetMindestens and at most
    // BudgetHoechstens, so a picture that draws within it at one size does so at any other, and a
    // small picture costs well under a second.
    static constexpr qint64 BudgetLagen = 128;
    static constexpr qint64 BudgetMindestens = 20'000'000;
    static constexpr qint64 BudgetHoechstens = 1'000'000'000;
    qint64 Budget() const { return m_Budget; }
    qint64 Arbeit() const { return m_Arbeit; }
    // Set once the drawing stopped: the budget is spent or a record was damaged (a bitmap
    // that cannot be read). The walkers end the picture with this reason.
    const QString& Abbruch() const { return m_Abbruch; }
    void Beschaedigt(const QString& grund)
    {
        if (m_Abbruch.isEmpty())
            m_Abbruch = grund;
    }

private:
    // Counts a figure covering `bereich` (image coordinates) with `punkte` points; only the
    // outline when `nurRand`, and a filled figure's outline stroked with the pen when `mitStift`.
    // False (and nothing is to be drawn) once the budget is spent.
    bool Rechne(const QRectF& bereich, bool nurRand, qsizetype punkte, bool mitStift = false);
    // Counts `einheiten` of work; false (and the drawing stops) once the budget is spent.
    bool Zaehle(qint64 einheiten);
    // Hands a changed clip to the painter, which is done only before something is drawn: the
    // painter's cost grows with the clip's rectangles times its rows. Counted; false once the
    // budget is spent.
    bool WendeSchnittAn();
    // The pen to draw pfad (logical units) with, in stift: the selected one, drawn solid when
    // its dashes would repeat too often. The dashes of a pen that is not cosmetic are counted;
    // false (and nothing is to be drawn) once the budget is spent.
    bool StiftFuer(const QPainterPath& pfad, QPen& stift);
    // A rectangle in image coordinates as whole pixels within (about) the image.
    QRect BildPixel(const QRectF& r) const;
    // The clip as a path (image coordinates), whatever form it is kept in.
    QPainterPath SchnittPfad() const;
    struct tZustand
    {
        TMetafileObjekt Stift, Pinsel, Schrift;
        QColor TextFarbe = Qt::black;
        QColor HintergrundFarbe = Qt::white;
        bool Deckend = true;
        int TextAusrichtung = 0;
        Qt::FillRule Fuellregel = Qt::OddEvenFill;
        bool BogenGegenUhr = true;
        int MapMode = 1;
        QPointF FensterUrsprung{0, 0}, FensterGroesse{1, 1};
        QPointF ViewportUrsprung{0, 0}, ViewportGroesse{1, 1};
        QTransform Welt;
        QPointF Position;
        // The clip in image coordinates: rectangles as a region while every clipping record was
        // a rectangle on axis-parallel axes (the common case, whose cost grows with the
        // rectangles only), else a path.
        bool SchnittAn = false;
        bool SchnittIstRegion = true;
        QRegion SchnittRegion;
        QPainterPath Schnitt;
    };

    QTransform Seite() const;
    void Uebernimm();
    void ZeichnePfad(const QPainterPath& pfad, bool fuellen, bool umranden);
    void Figur(const QPainterPath& pfad, bool geschlossen);

    QPainter m_Painter;
    QTransform m_GeraetZuBild;
    double m_PixelProMmX = 96 / 25.4, m_PixelProMmY = 96 / 25.4;
    tZustand m_Zustand;
    std::vector<tZustand> m_Gespeichert;
    QPainterPath m_Pfad;
    bool m_PfadOffen = false;
    QRectF m_BildRechteck;
    bool m_SchnittGeaendert = true;
    qint64 m_Budget = BudgetHoechstens;
    qint64 m_Arbeit = 0;
    QString m_Abbruch;
    std::set<QString> m_Schriften; // the fonts used so far (QFont::key)
};

// Little-endian reading with bounds: every read past the end yields 0 and marks the reader
// failed, so a record walker checks Ok() once after taking a record's fields.
class TMetafileLeser
{
public:
    TMetafileLeser(const QByteArray& daten, qsizetype anfang, qsizetype ende)
        : m_Daten(daten), m_Pos(anfang), m_Ende(ende)
    {
    }
    quint8 U8();
    quint16 U16();
    qint16 I16() { return qint16(U16()); }
    quint32 U32();
    qint32 I32() { return qint32(U32()); }
    float F32();
    QColor Farbe(); // COLORREF 0x00BBGGRR
    QByteArray Bytes(qsizetype n);
    void Springe(qsizetype pos);
    qsizetype Pos() const { return m_Pos; }
    qsizetype Rest() const { return m_Ende - m_Pos; }
    bool Ok() const { return m_Ok; }

private:
    bool Genug(qsizetype n);
    const QByteArray& m_Daten;
    qsizetype m_Pos, m_Ende;
    bool m_Ok = true;
};
