// Drawing and refreshing a TLwScreen: the static parts into the back buffer on a full
// drawing, the value objects on every refresh, and the picture the window shows.
#include "screens/ULwScreen.h"

#include "devices/URoundData.h"
#include "devices/USymboleEinAus.h"
#include "screens/UGrafBar.h"
#include "screens/UGrafDatagrid.h"
#include "screens/UGrafPic.h"
#include "screens/UGrafVar.h"
#include "screens/UGrafWebBrowser.h"
#include "screens/UGrafik.h"

#include <QPainter>

namespace {

// Deleted objects stay in m_Objekte with a mark; testing it here keeps them out of the drawing
// loops that use this helper.
bool IstArt(const TGrafBaseClass& o, TRbArt art)
{
    return o.Art() == art && !o.Geloescht();
}

bool IstBild(const TGrafBaseClass& o)
{
    return (o.Art() == TRbArt::Bild || o.Art() == TRbArt::Symbol) && !o.Geloescht();
}

// White dots by exclusive-or at every multiple of the grid step (designer).
void ZeichneRasterPunkte(QImage& bild, const QSize& bis, const QSize& schritt)
{
    // A step of zero would never end the loops below, and the pixels are written as 32-bit words,
    // so other depths are refused.
    if (schritt.width() <= 0 || schritt.height() <= 0 || bild.depth() != 32)
        return;
    const int b = std::min(bis.width(), bild.width());
    const int h = std::min(bis.height(), bild.height());
    for (int y = schritt.height(); y < h; y += schritt.height()) {
        auto* zeile = reinterpret_cast<quint32*>(bild.scanLine(y));
        // Flips the three colour bytes and leaves the top byte alone: a dot on white turns black,
        // one on black turns white.
        for (int x = schritt.width(); x < b; x += schritt.width())
            zeile[x] ^= 0x00FFFFFFu;
    }
}

} // namespace

// The drawing context refers to werte by address, so callers keep both alive for the whole pass.
// In the designer there are no race values and the pointer is null.
void TLwScreen::FuelleKontext(TGrafKontext& kontext, TLwWertKontext& werte)
{
    if (m_DesignerModus) {
        FuelleGrafKontext(kontext, nullptr);
    } else {
        // Hands over the address of m_SpurwechselListe, so entries that ZeichneElemente reads
        // later in the same pass are seen as well.
        werte = Daten().Kontext(m_SubScreenName, m_Spurwechsel ? &m_SpurwechselListe : nullptr);
        FuelleGrafKontext(kontext, &werte);
    }
    kontext.Puffer = &m_Puffer;
    kontext.DruckTexte = m_DruckTexte;
    for (const auto& o : m_Objekte) {
        o->DesignerModus = m_DesignerModus;
        o->RahmenZeigen = RahmenZeigen;
        o->SubScreenName = m_SubScreenName;
    }
}

// Ties an object to the slot its element number means at this moment. The binding lasts until the
// next call, so a changed display order needs m_NeuBinden to take effect.
void TLwScreen::BindeObjekt(TGrafBaseClass& objekt)
{
    if (objekt.Art() == TRbArt::Variable) {
        BindeVariable(m_SlotsFix, static_cast<TGrafVar&>(objekt));
        return;
    }
    int nummer = objekt.Element.Nr;
    // Runs before the range test because it replaces nummer with the slot: place 3 held by slot 5
    // goes on as 5. Number 0 means no slot and is not resolved.
    const bool benutzt = nummer != 0 && ErmittleSlot(nummer, objekt.Element.Sort);
    const bool gueltig = nummer >= 1 && nummer <= 8;
    const int slot = gueltig ? nummer : 0;
    const int fahrerNr = gueltig ? Daten().Renn.Fahrer[nummer].FahrerID : 0;
    switch (objekt.Art()) {
    case TRbArt::Balken:
        // A bar on an unused slot is bound to 0, while pictures get the slot and the used flag
        // separately.
        static_cast<TGrafBar&>(objekt).Binde(benutzt ? slot : 0);
        break;
    case TRbArt::Bild:
        static_cast<TGrafPic&>(objekt).Binde(slot, fahrerNr, benutzt);
        break;
    case TRbArt::Symbol: {
        auto& pic = static_cast<TGrafPic&>(objekt);
        pic.Binde(slot, fahrerNr, benutzt);
        // The race window re-binds its screens whenever it clears the symbol list, before
        // the next refresh reads a state.
        pic.SymbolStatus = nullptr;
        if (SymboleEinAus && !m_DesignerModus)
            pic.LadeSymbol(*SymboleEinAus);
        break;
    }
    default:
        objekt.Slot = slot;
        objekt.FahrerNr = fahrerNr;
        break;
    }
}

// The order builds the layers: colour, then picture, then grid. Without a background colour the
// old pixels stay wherever the picture does not cover them.
void TLwScreen::ZeichneStatisch()
{
    if (m_Basis.HatHintergrundfarbe)
        m_Puffer.fill(TColorZuQColor(m_Basis.Hintergrundfarbe));
    if (!m_Hintergrundbild.isNull()) {
        QPainter maler(&m_Puffer);
        maler.drawImage(0, 0, m_Hintergrundbild);
    }
    if (m_DesignerModus && RasterZeigen)
        ZeichneRasterPunkte(m_Puffer, m_Puffer.size(), Raster);
}

// Full drawing: background, texts and web views first, then the value objects on top. The flag for
// preparing is still needed by the texts here, as ZeichneElemente clears it at its end.
void TLwScreen::Zeichne()
{
    if (m_OverlayOeffnen || m_Puffer.isNull())
        return;
    TLwWertKontext werte;
    TGrafKontext kontext;
    FuelleKontext(kontext, werte);

    ZeichneStatisch();
    for (const auto& o : m_Objekte) {
        if (IstArt(*o, TRbArt::Text)) {
            auto& text = static_cast<TGrafikText&>(*o);
            if (m_NeuZeichnen)
                text.Vorbereiten(kontext);
            text.Zeichne(kontext);
        } else if (IstArt(*o, TRbArt::WebBrowser)) {
            auto& web = static_cast<TGrafWebBrowser&>(*o);
            if (m_DesignerModus)
                web.ZeichneDesigner(kontext);
            else
                web.Zeichne(kontext);
        }
    }
    ZeichneElemente(kontext);
    MeldeGeaendert(QRect(QPoint(0, 0), Flaeche()));
}

void TLwScreen::ZeichneAlle()
{
    Zeichne();
    // Loops over a copy, so a change to m_Kinder during the calls cannot invalidate the iteration.
    for (TLwScreen* kind : std::vector<TLwScreen*>(m_Kinder))
        kind->ZeichneAlle();
}

// Draws in layers: graphics, then variables, then bars and pictures. m_NeuZeichnen makes objects
// prepare again, m_NeuBinden makes them look up their slots again; both are cleared only after the
// last loop because several loops test them.
void TLwScreen::ZeichneElemente(TGrafKontext& kontext)
{
    if (m_Puffer.isNull())
        return;
    // The list has to be read before the variables are bound and drawn from it.
    if (m_Spurwechsel && m_NeuBinden && !m_DesignerModus)
        LeseSpurwechselListe(m_SpurwechselListe);

    // Bars keep what lies under them before the graphics are drawn.
    if (m_NeuZeichnen)
        for (const auto& o : m_Objekte)
            if (IstArt(*o, TRbArt::Balken))
                static_cast<TGrafBar&>(*o).Vorbereiten(kontext);

    for (const auto& o : m_Objekte) {
        if (!IstArt(*o, TRbArt::Grafik))
            continue;
        // Graphics are bound on every pass, in the designer too; the other kinds wait for
        // m_NeuBinden.
        BindeObjekt(*o);
        o->Zeichne(kontext);
    }

    for (const auto& o : m_Objekte) {
        if (!IstArt(*o, TRbArt::Variable))
            continue;
        auto& var = static_cast<TGrafVar&>(*o);
        // A variable on a changing background prepares itself on each pass, after the graphics
        // below it have been drawn.
        if (m_NeuZeichnen || var.Go())
            var.Vorbereiten(kontext);
        if (!m_DesignerModus && m_NeuBinden)
            BindeVariable(m_SlotsFix, var);
        var.Zeichne(kontext);
    }

    for (const auto& o : m_Objekte) {
        if (IstArt(*o, TRbArt::Balken)) {
            if (!m_DesignerModus && m_NeuBinden)
                BindeObjekt(*o);
            o->Zeichne(kontext);
        } else if (IstBild(*o)) {
            if (m_NeuZeichnen)
                static_cast<TGrafPic&>(*o).Vorbereiten(kontext);
            if (!m_DesignerModus && m_NeuBinden)
                BindeObjekt(*o);
            o->Zeichne(kontext);
        }
    }

    m_NeuBinden = false;
    m_NeuZeichnen = false;
}

// Redraws the value objects without repainting background, texts or web views, then does the same
// for the visible children.
void TLwScreen::ZeichneWerte()
{
    if (m_Puffer.isNull())
        return;
    TLwWertKontext werte;
    TGrafKontext kontext;
    FuelleKontext(kontext, werte);
    ZeichneElemente(kontext);
    MeldeGeaendert(QRect(QPoint(0, 0), DesignGroesse()));
    for (TLwScreen* kind : std::vector<TLwScreen*>(m_Kinder))
        if (kind->Sichtbar())
            kind->ZeichneWerte();
}

// The light refresh: objects update themselves and report the changed areas through the context,
// so only kontext.Geaendert has to be repainted. Nothing is bound here.
void TLwScreen::Aktualisiere()
{
    if (m_Puffer.isNull() || Besetzt())
        return;
    TLwWertKontext werte;
    TGrafKontext kontext;
    FuelleKontext(kontext, werte);

    // Graphics coloured by a script variable and animated pictures; values on a changing
    // background above a graphic that drew take that background again.
    for (const auto& o : m_Objekte) {
        if (!IstArt(*o, TRbArt::Grafik) || !o->Aktualisiere(kontext))
            continue;
        const QRect r = o->Box();
        for (const auto& v : m_Objekte) {
            if (!IstArt(*v, TRbArt::Variable))
                continue;
            auto& var = static_cast<TGrafVar&>(*v);
            const QPoint ecke(var.Left(), var.Top());
            // Only the variable's top left corner decides whether it lies on the graphic, with the
            // edges included.
            if (var.Go() && ecke.x() >= r.left() && ecke.x() <= r.left() + r.width() &&
                ecke.y() >= r.top() && ecke.y() <= r.top() + r.height()) {
                // The background is fetched from the freshly drawn graphic first; otherwise the
                // value would be drawn over an outdated one.
                var.HoleHintergrund(m_Puffer);
                var.Zeichne(kontext);
            }
        }
    }

    for (const auto& o : m_Objekte)
        if (IstArt(*o, TRbArt::Balken) || IstBild(*o) || IstArt(*o, TRbArt::Variable))
            o->Aktualisiere(kontext);

    MeldeGeaendert(kontext.Geaendert);

    AktualisiereSubScreens();
    for (TLwScreen* kind : std::vector<TLwScreen*>(m_Kinder))
        if (kind->Sichtbar())
            kind->Aktualisiere();
}

void TLwScreen::AktualisiereDatagrids()
{
    if (!RoundDataHelper)
        return;
    for (const auto& grid : m_Datagrids)
        grid->FillColumns(*RoundDataHelper);
}

// ---- what the window shows -------------------------------------------------------------------

void TLwScreen::ZeichneAnzeige(QPainter& maler) const
{
    const QPoint ursprung = Ursprung();
    const QRect design(QPoint(0, 0), DesignGroesse());
    // In normal operation the buffer goes out unscaled, cut to the design size; the hatched
    // surround, page and zoom below are for designer and page mode.
    if (!m_DesignerModus && !m_SeitenModus) {
        if (!m_Puffer.isNull())
            maler.drawImage(ursprung, m_Puffer, design & m_Puffer.rect());
        return;
    }
    const QRect flaeche(ursprung, Flaeche());
    maler.fillRect(flaeche, Qt::white);
    maler.fillRect(flaeche, QBrush(Qt::black, Qt::DiagCrossPattern));
    QRect ziel = flaeche;
    if (m_SeitenModus && m_Seite.isValid()) {
        EinpassenRechteck(flaeche, QRect(QPoint(0, 0), m_Seite), ziel, 1.0);
        maler.fillRect(ziel, Qt::white);
    }
    if (m_Puffer.isNull())
        return;
    if (m_Zoom > 0) {
        QRect r;
        // m_Zoom is in percent, so 50 passes a factor of 0.5.
        EinpassenRechteck(ziel, design, r, m_Zoom / 100.0);
        maler.drawImage(r, m_Puffer, design & m_Puffer.rect());
    } else {
        maler.drawImage(ursprung - m_Scroll, m_Puffer);
    }
}

// Paints from back to front: own picture, children, overlay, then the designer's outline. ScreenAn
// tests overlay and children in the reverse order, so the two have to be changed together.
void TLwScreen::Male(QPainter& maler) const
{
    ZeichneAnzeige(maler);
    for (const TLwScreen* kind : m_Kinder)
        if (kind->m_Sichtbar)
            kind->Male(maler);
    if (m_OverlayKind && m_OverlayKind->m_Sichtbar)
        m_OverlayKind->Male(maler);

    if (m_DesignerModus && (m_Ziehen || !m_Gummiband.isNull())) {
        maler.save();
        maler.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        maler.setPen(QPen(Qt::white, m_Ziehen ? 2 : 1, Qt::DashLine));
        maler.setBrush(Qt::NoBrush);
        // Takes outlines from buffer to window coordinates, the reverse of the shift in the mouse
        // methods: with origin 0 and a scroll of 100, x = 300 is painted at 200.
        const QPoint versatz = Ursprung() - m_Scroll;
        maler.drawRect((m_Ziehen ? m_ZiehUmriss : m_Gummiband).translated(versatz));
        maler.restore();
    }
    if (!m_Eltern && m_SchliessenZeigen && !m_SchliessenBild.isNull())
        maler.drawImage(QRect(Flaeche().width() - 20, 0, 20, 20), m_SchliessenBild);
}

QImage TLwScreen::Bild() const
{
    const QSize groesse = Flaeche();
    if (groesse.isEmpty())
        return {};
    QImage bild(groesse, QImage::Format_RGB32);
    // A new QImage has undefined pixels, and the screens need not cover the whole area.
    bild.fill(Qt::black);
    QPainter maler(&bild);
    Male(maler);
    return bild;
}

// Draws once with m_DruckTexte set, so that the context carries the caller's list, copies the
// buffer, and draws again without it to put the normal screen picture back.
QImage TLwScreen::DruckBild(std::vector<TLwDruckText>& texte)
{
    texte.clear();
    if (m_Puffer.isNull() || !m_Geladen)
        return {};
    m_DruckTexte = &texte;
    SetzeNeuZeichnen(true);
    SetzeNeuBinden(true);
    Zeichne();
    // The pointer leads to the caller's vector and must not stay set after the call.
    m_DruckTexte = nullptr;
    // A deep copy, because the second drawing writes into the same buffer.
    QImage bild = m_Puffer.copy();
    SetzeNeuZeichnen(true);
    Zeichne();
    return bild;
}
