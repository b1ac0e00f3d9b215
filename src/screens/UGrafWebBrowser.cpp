#include "screens/UGrafWebBrowser.h"

#include "screens/ULwSchrift.h"

#include <QPainter>

const QString TGrafWebBrowser::PlatzhalterText =
    QStringLiteral("Webseite (Anzeige nicht verfügbar)");

TGrafWebBrowser::TGrafWebBrowser(const TRbElement& element) : TGrafBaseClass(element) {}

TGrafWebBrowser::~TGrafWebBrowser() = default;

bool TGrafWebBrowser::ErzeugeAnsicht(const TWebAnsichtFabrik& fabrik)
{
    // The old view goes before the factory is called, so two views with the same object name never
    // exist side by side through this element.
    m_Ansicht.reset();
    if (!fabrik)
        return false;
    m_Ansicht = fabrik(QStringLiteral("MyWebBrowser%1").arg(Element.SektionIndex));
    if (!m_Ansicht)
        return false;
    m_Ansicht->Lade(Element.HttpLink, Element.HideScrollbars == 1, Element.ScrollX,
                    Element.ScrollY);
    return true;
}

// The box counts from the screen's origin: a left edge of 40 with an origin at 10 puts the view at
// 50. A deleted element keeps its view hidden whatever the caller asks.
void TGrafWebBrowser::PlatziereAnsicht(const QPoint& ursprung, bool sichtbar)
{
    if (m_Ansicht)
        m_Ansicht->Platziere(Box().translated(ursprung), sichtbar && !Geloescht());
}

void TGrafWebBrowser::ZeichneDesigner(TGrafKontext& kontext)
{
    if (!kontext.Puffer)
        return;
    const QRect box = Box();
    QPainter p(kontext.Puffer);
    p.setPen(QPen(Qt::yellow, 5));
    p.setBrush(Qt::yellow);
    p.drawRect(box.adjusted(0, 0, -1, -1));
    if (Element.Ausgewaehlt)
        ZeichneAuswahl(p, box);
    // The 5-pixel pen is centred on the outline and reaches past the box, so a larger area is
    // reported.
    kontext.Merke(box.adjusted(-3, -3, 3, 3));
}

void TGrafWebBrowser::Zeichne(TGrafKontext& kontext)
{
    if (DesignerModus) {
        ZeichneDesigner(kontext);
        return;
    }
    if (!kontext.Puffer || m_Ansicht)
        return;
    const QRect box = Box();
    if (box.isEmpty())
        return;
    QPainter p(kontext.Puffer);
    p.setClipRect(box);
    p.fillRect(box, QColor(224, 224, 224));
    p.setPen(QColor(128, 128, 128));
    p.setBrush(Qt::NoBrush);
    p.drawRect(box.adjusted(0, 0, -1, -1));
    p.setFont(LwSchrift(QStringLiteral("Arial"), 15, RbFettBit));
    p.setPen(QColor(64, 64, 64));
    const QRect innen = box.adjusted(6, 6, -6, -6);
    const QString text = Element.HttpLink.isEmpty()
                             ? PlatzhalterText
                             : PlatzhalterText + QLatin1Char('\n') + Element.HttpLink;
    // An address has few places to break, so wrapping is allowed at any character.
    p.drawText(innen, Qt::AlignCenter | Qt::TextWrapAnywhere, text);
    kontext.Merke(box);
}
