/*
 * Writes the current value of a race variable into its box and skips the drawing when nothing
 * visible would change. Vorbereiten sets format, size and background, and Binde sets the slot;
 * both take the element's values again, so changes made to the element reach the next drawing.
 * Zeichne and Aktualisiere then fetch the text with WertText and hand it to ZeichneText, which
 * compares it with the text and colour choice of the last drawing.
 */
#include "screens/UGrafVar.h"

#include <QPainter>

TGrafVar::TGrafVar(const TRbElement& element) : TGrafBaseClass(element)
{
    UebernimmFormat();
    Format.Vorbereiten();
    UebernimmBindung();
}

void TGrafVar::UebernimmFormat()
{
    const TRbElement& e = Element;
    Format.Nummer = e.Nummer;
    Format.Nks = e.Nks;
    Format.Mst = e.Mst;
    Format.Len = e.Len;
    Format.Beispieltext = e.Text;
    Format.Option = e.Option;
    Format.Prefix = e.Prefix;
    Format.Post = e.Post;
}

void TGrafVar::UebernimmBindung()
{
    const TRbElement& e = Element;
    Bindung.Nummer = e.Nummer;
    Bindung.Nr = e.Nr;
    Bindung.Mst = e.Mst;
    Bindung.Option = e.Option;
    Bindung.AddonVariablenName = e.AddonVariablenName;
    Bindung.Sort = e.Sort;
}

// The size has to be set before the background is saved, or the saved part would belong to the old
// box.
void TGrafVar::Vorbereiten(TGrafKontext& kontext)
{
    UebernimmFormat();
    Format.Vorbereiten();
    const QFontMetrics& m = Metriken();
    const QString muster = Element.Len > 0
                               ? QLatin1Char('A') + QString(Element.Len - 1, QLatin1Char(' '))
                               : Element.Text;
    SetWidth(m.horizontalAdvance(muster));
    SetHeight(m.height());
    if (kontext.Puffer)
        HoleHintergrund(*kontext.Puffer);
}

void TGrafVar::Binde(int slot, int fahrerNr)
{
    // Comes first because it copies the element's values only; the slot is then set on top of
    // them.
    UebernimmBindung();
    Slot = slot;
    FahrerNr = fahrerNr;
    Bindung.Slot = slot;
}

// Sets zweiteFarbe in every case, also when there is no value to show.
QString TGrafVar::WertText(const TGrafKontext& kontext, bool& zweiteFarbe)
{
    zweiteFarbe = false;
    if (DesignerModus)
        return Element.Text;
    if (!kontext.Werte)
        return QString();
    QString text = VariablenText(Bindung, *kontext.Werte, Format, &zweiteFarbe);
    // Only ever set here and cleared in ZeichneText, so a later call cannot lose a redraw that was
    // asked for.
    if (Format.NeuZeichnen)
        m_NeuZeichnen = true; // kept until the element is drawn
    return text;
}

void TGrafVar::Zeichne(TGrafKontext& kontext)
{
    bool zweite = false;
    const QString text = WertText(kontext, zweite);
    // If there is no buffer now, the empty text stays, and the next refresh with a non-empty value
    // draws it.
    LetzterText.clear();
    ZeichneText(kontext, text, zweite, false);
}

bool TGrafVar::Aktualisiere(TGrafKontext& kontext)
{
    bool zweite = false;
    const QString text = WertText(kontext, zweite);
    return ZeichneText(kontext, text, zweite, true);
}

bool TGrafVar::ZeichneText(TGrafKontext& kontext, const QString& text, bool zweiteFarbe,
                           bool aktualisieren)
{
    if (!kontext.Puffer)
        return false;
    if (aktualisieren && !m_NeuZeichnen && Element.Nummer != vnStatus && text == LetzterText &&
        zweiteFarbe == LetzteZweiteFarbe)
        return false;
    m_NeuZeichnen = false;
    LetzterText = text;
    LetzteZweiteFarbe = zweiteFarbe;

    const QRect box = Box();
    SetzeHintergrund(*kontext.Puffer);
    QPainter p(kontext.Puffer);
    // An empty text still gets this far: putting the background back is what removes the old
    // value.
    if (!text.isEmpty()) {
        p.setClipRect(box);
        const QFontMetrics& m = Metriken();
        p.setFont(Schrift());
        const TColor farbe =
            zweiteFarbe ? Element.Farbe2 : GetFontColor(FarbSlot(kontext), kontext);
        p.setPen(TColorZuQColor(farbe));
        const int breite = m.horizontalAdvance(text);
        int x = box.left();
        // With a box at 100 that is 80 wide, a text of 50 starts at 130 on the right and at 115
        // centred. A text of 100 starts at 80 on the right, so its beginning is clipped; centred
        // it would start at 90, but qMax holds it at 100 and its end is clipped.
        if (Element.Ausrichtung == raRechts)
            x = box.left() + box.width() - breite;
        else if (Element.Ausrichtung == raZentriert)
            x = qMax(box.left(), box.left() + (box.width() - breite) / 2);
        // When texts are collected for printing, the text goes into the list with its baseline,
        // clip box, font and colour and is not painted into the buffer.
        if (kontext.DruckTexte)
            kontext.DruckTexte->push_back(
                {QPoint(x, box.top() + m.ascent()), box, Schrift(), p.pen().color(), text});
        else
            p.drawText(x, box.top() + m.ascent(), text);
        p.setClipping(false);
    }
    const QRect innen = box.adjusted(1, 1, -1, -1);
    if (Element.Ausgewaehlt)
        ZeichneAuswahl(p, innen);
    else if (DesignerModus && RahmenZeigen)
        ZeichneRahmen(p, innen);
    kontext.Merke(box);
    return true;
}
