// Mouse input of a TLwScreen: the close mark, the screen's menu, closing overlays, and the
// designer's selecting, dragging and rubber band.
#include "screens/ULwScreen.h"

#include "screens/UGrafBaseClass.h"

// Descends to the innermost visible screen under the point. The point is passed on unchanged and
// compared with each Ursprung; only the screen that is finally hit subtracts its own to get lokal.
TLwScreen* TLwScreen::ScreenAn(const QPoint& punkt, QPoint& lokal)
{
    if (m_OverlayKind && m_OverlayKind->m_Sichtbar &&
        QRect(m_OverlayKind->Ursprung(), m_OverlayKind->DesignGroesse()).contains(punkt))
        return m_OverlayKind->ScreenAn(punkt, lokal);
    // Backwards, because Male paints the children forwards: where two overlap, the one painted
    // last is on top and takes the click.
    for (auto it = m_Kinder.rbegin(); it != m_Kinder.rend(); ++it) {
        TLwScreen* kind = *it;
        if (kind->m_Sichtbar && QRect(kind->Ursprung(), kind->DesignGroesse()).contains(punkt))
            return kind->ScreenAn(punkt, lokal);
    }
    lokal = punkt - Ursprung();
    return this;
}

// The order of the tests matters: the close mark wins over everything else, and a right click on
// an overlay opens the menu instead of closing the overlay.
TLwMausAktion TLwScreen::MausGedrueckt(const QPoint& punkt, Qt::MouseButton knopf)
{
    // A corner of 20 by 20 pixels: at a width of 1024 it covers x from 1004 and y from 0 to 19.
    if (m_SchliessenZeigen && punkt.y() < 20 && punkt.x() >= DesignBreite() - 20) {
        emit SchliessenAngefordert();
        return TLwMausAktion::Schliessen;
    }
    if (knopf == Qt::RightButton && !m_DesignerModus)
        return TLwMausAktion::Kontextmenue;
    if (m_IstOverlay && m_Eltern) {
        // The parent closes this overlay, so no member is used after the call.
        m_Eltern->SchliesseOverlay();
        return TLwMausAktion::OverlayGeschlossen;
    }
    if (!m_DesignerModus || !BearbeitenErlaubt)
        return TLwMausAktion::Keine;

    // Without zoom the buffer is painted shifted by minus m_Scroll; adding it back gives buffer
    // coordinates, in which the objects' boxes lie.
    const QPoint p = punkt + m_Scroll;
    m_ZiehStart = p;
    m_ZiehPunkt = p;
    if (GummibandModus) {
        if (knopf == Qt::LeftButton)
            m_Gummiband = QRect(p, QSize(0, 0));
        return TLwMausAktion::Keine;
    }
    // A press on empty ground passes nullptr and so clears the selection. Other buttons select
    // too, but only the left one drags.
    WaehleAus(ObjektAn(p));
    m_Ziehen = m_Ausgewaehlt != nullptr && knopf == Qt::LeftButton;
    if (m_Ziehen)
        m_ZiehUmriss = m_Ausgewaehlt->Box();
    return TLwMausAktion::Keine;
}

void TLwScreen::MausBewegt(const QPoint& punkt, Qt::MouseButtons knoepfe)
{
    if (!m_DesignerModus || !BearbeitenErlaubt)
        return;
    const QPoint p = punkt + m_Scroll;
    if (GummibandModus && (knoepfe & Qt::LeftButton) && !m_Gummiband.isNull()) {
        m_Gummiband = QRect(m_ZiehStart, p).normalized();
        MeldeGeaendert(QRect(QPoint(0, 0), Flaeche()));
    } else if (m_Ziehen && m_Ausgewaehlt && (knoepfe & Qt::LeftButton)) {
        m_Ausgewaehlt->Element.Geaendert = true;
        m_ZiehPunkt = p;
        // Measured from the drag's start and the unmoved box, so snapping errors do not add up:
        // left 50, start 60 and pointer 73 give 63, which a grid of 10 snaps to 60.
        QPoint ziel = m_Ausgewaehlt->Box().topLeft() + (p - m_ZiehStart);
        if (RasterFangen)
            ziel = QPoint(AmRaster(ziel.x(), Raster.width()), AmRaster(ziel.y(), Raster.height()));
        m_ZiehUmriss = QRect(ziel, m_Ausgewaehlt->Box().size());
        MeldeGeaendert(QRect(QPoint(0, 0), Flaeche()));
    }
    if (RasterFangen)
        emit MausPosition(AmRaster(p.x(), Raster.width()), AmRaster(p.y(), Raster.height()),
                          knoepfe);
    else
        emit MausPosition(p.x(), p.y(), knoepfe);
}

void TLwScreen::MausLosgelassen(const QPoint& punkt, Qt::MouseButton knopf)
{
    if (!m_DesignerModus)
        return;
    if (GummibandModus) {
        m_Gummiband = m_Gummiband.normalized();
        return;
    }
    if (!m_Ziehen || !m_Ausgewaehlt) {
        m_Ziehen = false;
        return;
    }
    m_Ziehen = false;
    // Compares the raw pointer positions, so a drag brought back to its start also leaves the
    // object alone.
    if (m_ZiehPunkt == m_ZiehStart)
        return; // a click, no move
    // Lines may have a negative width: move by the offset of the normalised box.
    const QPoint versatz = m_ZiehUmriss.topLeft() - m_Ausgewaehlt->Box().topLeft();
    // A box moved from 60 to 75 gives an offset of 15, so an object whose Left is 100 ends at 115.
    m_Ausgewaehlt->SetLeft(m_Ausgewaehlt->Left() + versatz.x());
    m_Ausgewaehlt->SetTop(m_Ausgewaehlt->Top() + versatz.y());
    m_Ausgewaehlt->Element.Geaendert = true;
    emit ObjektGewaehlt(m_Ausgewaehlt, true);
    SetzeNeuZeichnen(true);
    Zeichne();
}

void TLwScreen::WaehleAus(TGrafBaseClass* objekt)
{
    // Selecting the same object again sends no signal and draws nothing, unless its flag was
    // cleared in the meantime.
    if (m_Ausgewaehlt == objekt && (!objekt || objekt->Element.Ausgewaehlt))
        return;
    // The old object is reported as deselected before the new one is reported as selected.
    if (m_Ausgewaehlt) {
        m_Ausgewaehlt->Element.Ausgewaehlt = false;
        emit ObjektGewaehlt(m_Ausgewaehlt, false);
    }
    m_Ausgewaehlt = objekt;
    if (objekt) {
        objekt->Element.Ausgewaehlt = true;
        emit ObjektGewaehlt(objekt, true);
    }
    // The objects draw their own selection frame; the designer's preview is small.
    SetzeNeuZeichnen(true);
    Zeichne();
}

// Among overlapping hits the box that starts furthest right wins; with equal left edges the
// earlier object stays.
TGrafBaseClass* TLwScreen::ObjektAn(const QPoint& punkt) const
{
    TGrafBaseClass* treffer = nullptr;
    for (const auto& o : m_Objekte) {
        if (o->Geloescht())
            continue;
        const QRect b = o->Box();
        // Both edges count, so a box at 10 with width 5 is hit from 10 to 15 and a line of zero
        // width can still be picked.
        const bool innen = punkt.x() >= b.left() && punkt.x() <= b.left() + b.width() &&
                           punkt.y() >= b.top() && punkt.y() <= b.top() + b.height();
        if (innen && (!treffer || b.left() > treffer->Box().left()))
            treffer = o.get();
    }
    return treffer;
}

// Rounds to the nearest grid multiple, with an exact half going down: 5 on a grid of 10 gives 0, 6
// gives 10. A step of zero or less switches snapping off and avoids the division.
int TLwScreen::AmRaster(int wert, int schritt)
{
    if (schritt <= 0)
        return wert;
    int q = wert / schritt;
    int rest = wert % schritt;
    // C++ division rounds towards zero, so negatives are shifted to a floor: -7 with step 5
    // becomes q = -2 and rest = 3, and the result is -5.
    if (rest < 0) {
        rest += schritt;
        --q;
    }
    return (rest * 2 > schritt ? q + 1 : q) * schritt;
}
