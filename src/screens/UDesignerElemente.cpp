/*
 * Builds the element records that the designer inserts, and turns the variable help file into a
 * menu tree. The makers start from Neu, which has RbNeuesElement fill the record for an element
 * name and then sets the position; they then override the fields that matter for their kind.
 * LeseVariablenMenue fills the tree through the recursive FuegeKnotenHinzu. VariablenNameZuIndex
 * turns a menu index into a name by position in TextVariablen, so the numbers in the help file
 * depend on the order of that list.
 */
#include "screens/UDesignerElemente.h"

#include "core/UDateiUtils.h"
#include "core/ULkFarbe.h"
#include "core/UXMLHelper.h"
#include "screens/ULwVariablen.h"

#include <QFile>
#include <pugixml.hpp>

namespace {

constexpr TColor kGruen = 0x8000;

TRbElement Neu(const QString& name, const QPoint& pos)
{
    TRbElement e;
    RbNeuesElement(name, e);
    e.Left = pos.x();
    e.Top = pos.y();
    return e;
}

void Schrift(TRbElement& e)
{
    e.FontName = QStringLiteral("Arial");
    e.FontHoehe = 20;
    e.FontStil = RbFettBit;
}

// Walks the nodes depth first in file order. A node with index 0 passes its own target list down,
// so its children land beside its siblings. An index of 7 is kept; a missing, unreadable or
// negative one gives -1, a group.
void FuegeKnotenHinzu(const pugi::xml_node& knoten, std::vector<TVariablenMenuePunkt>& ziel)
{
    for (pugi::xml_node k = knoten.first_child(); k; k = k.next_sibling()) {
        if (k.type() != pugi::node_element)
            continue;
        bool ok = false;
        const int index = QString::fromUtf8(k.attribute("xmlIndex").value()).trimmed().toInt(&ok);
        if (ok && index == 0) {
            FuegeKnotenHinzu(k, ziel);
            continue;
        }
        TVariablenMenuePunkt punkt;
        punkt.Text = QString::fromUtf8(k.attribute("text").value());
        punkt.Hinweis = QString::fromUtf8(k.attribute("helpText").value());
        punkt.Index = ok && index > 0 ? index : -1;
        FuegeKnotenHinzu(k, punkt.Kinder);
        ziel.push_back(std::move(punkt));
    }
}

} // namespace

TRbElement NeuesTextElement(const QPoint& pos)
{
    TRbElement e = Neu(QStringLiteral("text"), pos);
    e.Text = QStringLiteral("Neuer Text");
    Schrift(e);
    e.Farbe = clRed;
    e.Farbe2 = kGruen;
    return e;
}

TRbElement NeuesVariablenElement(const QString& name, const QPoint& pos)
{
    TRbElement e = Neu(name, pos);
    e.Nr = 1;
    e.Nks = 0;
    e.Mst = 0;
    e.Len = 0;
    e.Sort = 0;
    e.Go = 0;
    e.Ausrichtung = raLinks;
    // While both slot colours are off, ErzeugeVariablenElement writes Farbe; DefaultFarbe reaches
    // the text only when one of them is on.
    e.SlotFarbe = e.SlotFarbeBg = false;
    e.Farbe = clRed;
    e.Farbe2 = kGruen;
    e.DefaultFarbe = clRed;
    Schrift(e);
    e.Text = name; // the sample text the preview shows
    return e;
}

TRbElement NeuesBildElement(const QString& name, const QPoint& pos)
{
    TRbElement e = Neu(name, pos);
    const bool flagge = name == QLatin1String("bildnation");
    e.Width = flagge ? 40 : 100;
    e.Height = flagge ? 30 : 75;
    e.Nr = 1;
    return e;
}

TRbElement NeuesSymbolElement(const QPoint& pos)
{
    TRbElement e = Neu(QStringLiteral("symbole_einaus"), pos);
    e.Width = e.Height = 30;
    e.SymbolName = QStringLiteral("designer.symbol.png");
    e.Nr = 1;
    return e;
}

TRbElement NeuesWebBrowserElement(const QPoint& pos)
{
    TRbElement e = Neu(QStringLiteral("webbrowser"), pos);
    e.Width = e.Height = 100;
    e.Nr = 1;
    return e;
}

TRbElement NeuesBalkenElement(int balkenArt, const QPoint& pos)
{
    TRbElement e =
        Neu(balkenArt == rbaTank ? QStringLiteral("tankbar") : QStringLiteral("progressbar"), pos);
    // Several kinds share the name "progressbar", so the name alone does not tell them apart.
    e.BalkenArt = balkenArt;
    e.Width = 90;
    e.Height = 20;
    e.Horizontal = true;
    e.Nr = 1;
    e.Lc = 1;
    e.Nc = kGruen;
    e.Tc = clRed;
    e.Opt1c = 0;
    return e;
}

TRbElement NeuesGrafikElement(int form, const QPoint& pos)
{
    static const char* const kNamen[] = {"linie", "rechteck", "roundrechteck",
                                         "box",   "bitmap",   "roundbox"};
    // The shape doubles as the index into kNamen, whose order must therefore follow the rf
    // constants. A value outside the range becomes a rectangle, which also keeps the access within
    // the array.
    const int f = form >= rfRechteck && form <= rfRoundBox ? form : rfRechteck;
    TRbElement e = Neu(QString::fromLatin1(kNamen[f]), pos);
    e.Width = e.Height = 50;
    e.StiftBreite = f == rfRoundRechteck || f == rfRoundBox ? 5 : 1;
    e.Farbe = clRed;
    e.DefaultFarbe = clBlack;
    return e;
}

bool KopiereElement(const TRbElement& quelle, const QPoint& pos, TRbElement& kopie)
{
    if (quelle.Art == TRbArt::WebBrowser)
        return false;
    // After the full copy, the source's place in the file is cleared with -1 and its selected and
    // deleted marks are dropped, so that they do not carry over to the new element. On a false
    // result kopie is left as it was.
    kopie = quelle;
    kopie.Left = pos.x();
    kopie.Top = pos.y();
    kopie.SektionPosition = -1;
    kopie.SektionIndex = -1;
    kopie.Ausgewaehlt = false;
    kopie.Geloescht = false;
    kopie.Neu = true;
    kopie.Geaendert = true;
    return true;
}

std::vector<TVariablenMenuePunkt> LeseVariablenMenue(const QString& datei)
{
    std::vector<TVariablenMenuePunkt> menue;
    QByteArray bytes;
    // This call returns the reason for a failure, so an empty string means success.
    if (!LeseDateiBegrenztGrund(datei, GroessteXmlDateiBytes, bytes).isEmpty())
        return menue;
    pugi::xml_document doc;
    if (!doc.load_buffer(bytes.constData(), size_t(bytes.size())))
        return menue;
    // The root element gets no entry of its own; its children form the top level.
    FuegeKnotenHinzu(doc.document_element(), menue);
    return menue;
}

QString VariablenNameZuIndex(int index)
{
    const auto& liste = TextVariablen();
    // Index 1 is the first list entry, and the list size is the last valid index. A group's -1
    // ends here with an empty name.
    if (index < 1 || index > int(liste.size()))
        return {};
    return liste[size_t(index - 1)].Name;
}
