/*
 * Draws the fixed parts of a race screen: lines, boxes, pictures, animated GIFs and plain texts. A
 * picture is read at the first drawing and kept until SetzeDatei names another, and the element
 * then takes the size of what was drawn. A full drawing goes through ZeichneForm; a refresh paints
 * only a new animation frame or a colour changed by a script. For animations ZeichneForm saves the
 * background that the refresh later puts back, so a full drawing has to come before any refresh.
 */
#include "screens/UGrafik.h"

#include "core/UBilder.h"
#include "core/ULogFileHelper.h"
#include "screens/ULwWerte.h"

#include <QFileInfo>
#include <QMovie>
#include <QPainter>
#include <algorithm>

namespace {

constexpr int FehlbildGroesse = 50;

// Draws a black square with a yellow border in place of a picture that could not be loaded.
void ZeichneFehlbild(QPainter& p, const QPoint& an)
{
    const QRect r(an, QSize(FehlbildGroesse, FehlbildGroesse));
    p.fillRect(r, Qt::black);
    const int rand = 5;
    p.fillRect(QRect(r.left(), r.top(), r.width(), rand), Qt::yellow);
    // QRect::bottom is the last row inside: for a square at 0 it is 49, so the strip starts at 45
    // and fills rows 45 to 49.
    p.fillRect(QRect(r.left(), r.bottom() - rand + 1, r.width(), rand), Qt::yellow);
    p.fillRect(QRect(r.left(), r.top(), rand, r.height()), Qt::yellow);
    p.fillRect(QRect(r.right() - rand + 1, r.top(), rand, r.height()), Qt::yellow);
}

} // namespace

// ---- TGrafik --------------------------------------------------------------------------------

TGrafik::TGrafik(const TRbElement& element, const QString& datei)
    : TGrafBaseClass(element), Datei(datei)
{
}

TGrafik::~TGrafik() = default;

// A script variable decides the colour only when it is found and holds an integer; otherwise the
// usual font colour applies.
TColor TGrafik::Farbe(const TGrafKontext& kontext) const
{
    if (HatSkriptFarbe()) {
        TLwSkriptTyp typ = TLwSkriptTyp::Keiner;
        QString text;
        qint64 ganz = 0;
        double real = 0;
        if (HoleAddonVariable(kontext, Element.AddonVariablenName, Slot, typ, text, ganz, real) &&
            typ == TLwSkriptTyp::Integer)
            return TColor(ganz);
    }
    return GetFontColor(FarbSlot(kontext), kontext);
}

// Drops all that belongs to the old file, including the background saved for its size. The new
// file is read at the next full drawing, not here.
void TGrafik::SetzeDatei(const QString& datei)
{
    Datei = datei;
    m_Geladen = false;
    m_Fehlt = false;
    m_Bild = QImage();
    m_Animation.reset();
    m_Bildnummer = -1;
    VergissHintergrund();
}

void TGrafik::LadeBild(QSize flaeche)
{
    if (m_Geladen)
        return;
    // Set before the attempt, so a file that fails is not tried again on each drawing. m_Fehlt
    // starts as true, which lets every early return below end in the missing-picture sign.
    m_Geladen = true;
    m_Fehlt = true;
    m_BildFehler.clear();
    if (Datei.isEmpty() || !QFileInfo::exists(Datei))
        return;
    const auto melde = [this] {
        LogSystem(QStringLiteral("Grafik des Rennbildschirms: ") + m_BildFehler);
    };
    const QString art = Datei.right(3).toUpper();
    if (art == QLatin1String("GIF")) {
        if (!PruefeBildDatei(Datei, &m_BildFehler))
            return melde();
        auto film = std::make_unique<QMovie>(Datei);
        // Jumping to the first frame decodes it, so that currentImage has a size for the sum below
        // and for the first drawing.
        if (!film->isValid() || !film->jumpToFrame(0))
            return;
        // Every frame is kept only while all of them together stay within a picture's bound;
        // otherwise each is decoded again as it comes.
        const QSize rahmen = film->currentImage().size();
        // Four bytes are counted per pixel: 10 frames of 640 by 480 make 12,288,000 bytes. The
        // cast comes first so that the product is formed in 64 bits, and a frame count of 0 counts
        // as one frame.
        const qint64 alle =
            qint64(rahmen.width()) * rahmen.height() * 4 * std::max(1, film->frameCount());
        if (alle <= GroessteBildBytes)
            film->setCacheMode(QMovie::CacheAll);
        m_Animation = std::move(film);
        // A single frame needs no running film; a count of 0, which Qt gives when it is not known,
        // does start it.
        if (m_Animation->frameCount() != 1)
            m_Animation->start();
        m_Fehlt = false;
        return;
    }
    if (BildArt(Datei).isEmpty())
        return;
    // Drawn at its own size: a larger picture than the screen is read scaled to fit it.
    QImage bild = LeseBildDatei(Datei, flaeche, &m_BildFehler);
    if (bild.isNull())
        return melde();
    if (art == QLatin1String("BMP") && Element.TransparentFarbe != RbKeineFarbe)
        bild = MacheFarbeTransparent(bild, TColorZuQColor(Element.TransparentFarbe));
    m_Bild = bild;
    m_Fehlt = false;
}

// Needs LadeBild to have run. It also sets the element's size to what was drawn, so Box() is right
// for the selection and the reported area only afterwards.
void TGrafik::ZeichneBild(QPainter& p)
{
    const QPoint an(Left(), Top());
    if (m_Fehlt) {
        ZeichneFehlbild(p, an);
        SetWidth(FehlbildGroesse);
        SetHeight(FehlbildGroesse);
        return;
    }
    if (m_Animation) {
        const QImage bild = m_Animation->currentImage();
        // Aktualisiere compares this number with the film's current one to see whether a new frame
        // is due.
        m_Bildnummer = m_Animation->currentFrameNumber();
        p.drawImage(an, bild);
        SetWidth(bild.width());
        SetHeight(bild.height());
        return;
    }
    p.drawImage(an, m_Bild);
    SetWidth(m_Bild.width());
    SetHeight(m_Bild.height());
}

void TGrafik::ZeichneForm(TGrafKontext& kontext, TColor farbe)
{
    if (!kontext.Puffer)
        return;
    m_LetzteFarbe = farbe;
    m_Gezeichnet = true;
    if (Element.Form == rfBitmap) {
        LadeBild(kontext.Puffer->size());
        if (m_Animation) {
            // The frame is drawn over what lies under it, so that part is kept for the next one.
            const QImage bild = m_Animation->currentImage();
            // Size first, then background, then frame: the saved part has to match the frame and
            // must not contain it. The buffer should therefore hold no earlier frame of this film
            // when a full drawing starts.
            SetWidth(bild.width());
            SetHeight(bild.height());
            HoleHintergrund(*kontext.Puffer);
        }
    }
    QPainter p(kontext.Puffer);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Each colour bit becomes NOT (source AND destination): a source of FF over 0F gives F0, while
    // a black source gives FF everywhere. Pictures are left out of this.
    if (Element.NichtMaske && Element.Form != rfBitmap)
        p.setCompositionMode(QPainter::RasterOp_NotSourceOrNotDestination);
    const QColor c = TColorZuQColor(farbe);
    // A pen width of 0 or less is drawn as 1, and the offsets and the reported area below use the
    // same value.
    const int w = qMax(1, Element.StiftBreite);
    p.setPen(QPen(c, w, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    // An outline drawn by QPainter is one pixel wider and higher than its rectangle, so with a
    // 1-pixel pen a width of 100 at 10 covers 10 to 109.
    const QRect r(Left(), Top(), Width() - 1, Height() - 1);
    switch (Element.Form) {
    case rfLinie: {
        const QPoint von(Left(), Top());
        const QPoint bis(Left() + Width(), Top() + Height());
        p.drawLine(von, bis);
        // Unless E is 1, a second parallel line follows. With a pen of 2 it lies 3 pixels lower,
        // or 3 to the right when the width is not above 0.
        if (Element.E != 1) {
            const QPoint versatz = Width() > 0 ? QPoint(0, w + 1) : QPoint(w + 1, 0);
            p.drawLine(von + versatz, bis + versatz);
        }
        break;
    }
    case rfRechteck:
        // A negative width or height is turned round so that the rectangle has its corners in the
        // usual order.
        p.drawRect(r.normalized());
        break;
    case rfRoundRechteck:
        p.drawRoundedRect(r.normalized(), 10, 10);
        break;
    case rfBox:
        p.setBrush(c);
        p.drawRect(r.normalized());
        break;
    case rfRoundBox:
        p.setBrush(c);
        p.drawRoundedRect(r.normalized(), w / 2.0, w / 2.0);
        break;
    case rfBitmap:
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        ZeichneBild(p);
        break;
    default:
        break;
    }
    if (Element.Ausgewaehlt)
        ZeichneAuswahl(p, Box());
    kontext.Merke(Box().adjusted(-w, -w, w, w));
}

bool TGrafik::ZeichneWennGeaendert(TGrafKontext& kontext)
{
    const TColor farbe = Farbe(kontext);
    // Besides saving work, this matters for NichtMaske: combining the same colour with the buffer
    // a second time would change the pixels again.
    if (!DesignerModus && m_Gezeichnet && farbe == m_LetzteFarbe)
        return false;
    ZeichneForm(kontext, farbe);
    return true;
}

void TGrafik::Zeichne(TGrafKontext& kontext)
{
    ZeichneForm(kontext, Farbe(kontext));
}

bool TGrafik::Aktualisiere(TGrafKontext& kontext)
{
    if (m_Animation && kontext.Puffer && m_Gezeichnet &&
        m_Animation->currentFrameNumber() != m_Bildnummer) {
        // Done here and not through ZeichneForm, which would save the buffer again with the old
        // frame in it.
        SetzeHintergrund(*kontext.Puffer);
        QPainter p(kontext.Puffer);
        ZeichneBild(p);
        if (Element.Ausgewaehlt)
            ZeichneAuswahl(p, Box());
        kontext.Merke(Box());
        return true;
    }
    // Also reached by an animation whose frame has not changed.
    if (HatSkriptFarbe())
        return ZeichneWennGeaendert(kontext);
    return false;
}

// ---- TGrafikText ----------------------------------------------------------------------------

TGrafikText::TGrafikText(const TRbElement& element) : TGrafBaseClass(element) {}

void TGrafikText::Vorbereiten(TGrafKontext&)
{
    const QFontMetrics& m = Metriken();
    SetWidth(m.horizontalAdvance(Element.Text));
    SetHeight(m.height());
}

void TGrafikText::Zeichne(TGrafKontext& kontext)
{
    // Measured before the buffer test, so the box fits the text even when nothing can be drawn.
    Vorbereiten(kontext);
    if (!kontext.Puffer)
        return;
    QPainter p(kontext.Puffer);
    p.setFont(Schrift());
    p.setPen(TColorZuQColor(Element.Farbe)); // lane colours do not apply to fixed texts
    // QPainter places text by its baseline: with a top of 20 and an ascent of 12 it is drawn at
    // 32.
    const QPoint grundlinie(Left(), Top() + Metriken().ascent());
    if (kontext.DruckTexte)
        kontext.DruckTexte->push_back({grundlinie, {}, Schrift(), p.pen().color(), Element.Text});
    else
        p.drawText(grundlinie, Element.Text);
    if (Element.Ausgewaehlt)
        ZeichneAuswahl(p, Box().adjusted(1, 1, -1, -1));
    kontext.Merke(Box());
}
