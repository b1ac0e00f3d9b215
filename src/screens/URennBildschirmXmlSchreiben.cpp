// The writer of race-screen files: puts the designer's changes back into the file.
#include "screens/URennBildschirmXml.h"

#include "core/Meldungen.h"
#include "screens/URennBildschirmDokument.h"

#include <QFileInfo>
#include <cstring>
#include <map>

namespace {

using Dok = TRennBildschirmDokument;

const char* SektionName(TRbSektion s)
{
    switch (s) {
    case TRbSektion::Texte:
        return "texte";
    case TRbSektion::Grafik:
        return "grafik";
    default:
        return "variablen";
    }
}

// Sets attributes so that a value that reads back the same keeps the text it had: a changed
// element then differs from the file only where its values differ.
class TAttributSchreiber
{
public:
    explicit TAttributSchreiber(pugi::xml_node knoten) : m_Knoten(knoten) {}

    void Text(const char* name, const QString& wert)
    {
        pugi::xml_attribute a = m_Knoten.attribute(name);
        if (a && QString::fromUtf8(a.value()) == wert)
            return;
        Setze(name, wert);
    }
    void Int(const char* name, int wert)
    {
        pugi::xml_attribute a = m_Knoten.attribute(name);
        int alt = 0;
        if (a && RbLeseInt(QString::fromUtf8(a.value()), alt) && alt == wert)
            return;
        Setze(name, QString::number(wert));
    }
    void Farbe(const char* name, TColor wert)
    {
        pugi::xml_attribute a = m_Knoten.attribute(name);
        if (a && RbLeseFarbe(QString::fromUtf8(a.value())) == wert)
            return;
        Setze(name, RbFarbeText(wert));
    }
    // "slotcolor", "slotcolorbg" or the colour.
    void FarbeMitSlot(const char* name, const TRbElement& e)
    {
        if (e.SlotFarbe)
            Text(name, QStringLiteral("slotcolor"));
        else if (e.SlotFarbeBg)
            Text(name, QStringLiteral("slotcolorbg"));
        else
            Farbe(name, e.Farbe);
    }
    void FontStil(const char* name, int stil)
    {
        pugi::xml_attribute a = m_Knoten.attribute(name);
        if (a && RbLeseFontStil(QString::fromUtf8(a.value())) == stil)
            return;
        Setze(name, RbFontStilText(stil));
    }
    void Ausrichtung(const char* name, int ausrichtung)
    {
        pugi::xml_attribute a = m_Knoten.attribute(name);
        if (a && RbLeseAusrichtung(QString::fromUtf8(a.value())) == ausrichtung)
            return;
        Setze(name, RbAusrichtungText(ausrichtung));
    }
    // The element's own text; other children (nested elements, comments) stay.
    void ElementText(const QString& text)
    {
        QString alt;
        for (pugi::xml_node k = m_Knoten.first_child(); k; k = k.next_sibling()) {
            if (k.type() == pugi::node_pcdata || k.type() == pugi::node_cdata)
                alt += QString::fromUtf8(k.value());
        }
        if (alt == text)
            return;
        for (pugi::xml_node k = m_Knoten.first_child(); k;) {
            const pugi::xml_node naechster = k.next_sibling();
            if (k.type() == pugi::node_pcdata || k.type() == pugi::node_cdata)
                m_Knoten.remove_child(k);
            k = naechster;
        }
        if (!text.isEmpty())
            m_Knoten.prepend_child(pugi::node_pcdata).set_value(text.toUtf8().constData());
    }
    void Entferne(const char* name) { m_Knoten.remove_attribute(name); }

    void Box(const TRbElement& e, bool mitGroesse)
    {
        Int("left", e.Left);
        Int("top", e.Top);
        if (mitGroesse) {
            // Width and height, as the reader takes "breite" and "hoehe" (the edges "x2" and
            // "y2" are removed below, so they cannot contradict these).
            Int("breite", e.Width);
            Int("hoehe", e.Height);
        }
    }

private:
    void Setze(const char* name, const QString& wert)
    {
        pugi::xml_attribute a = m_Knoten.attribute(name);
        if (!a)
            a = m_Knoten.append_attribute(name);
        if (!a || !a.set_value(wert.toUtf8().constData()))
            ZeigeFehler(QStringLiteral("Attribut: ") + QString::fromUtf8(name));
    }

    pugi::xml_node m_Knoten;
};

const char* BalkenTyp(int art)
{
    switch (art) {
    case rbaVariable:
        return "variable";
    case rbaStrafe:
        return "strafe";
    case rbaStrafe2:
        return "strafe2";
    case rbaRennzeit:
        return "rennzeit";
    default:
        return nullptr;
    }
}

void SchreibeElement(pugi::xml_node knoten, const TRbElement& e, const QString& ordner)
{
    TAttributSchreiber w(knoten);
    switch (e.Art) {
    case TRbArt::Variable:
        w.Box(e, false);
        w.Int("nr", e.Nr);
        w.Int("nks", e.Nks);
        w.Int("mst", e.Mst);
        w.Int("len", e.Len);
        w.Farbe("fcn", e.Farbe2);
        w.Text("prefix", e.Prefix);
        w.Text("post", e.Post);
        w.Int("sort", e.Sort);
        w.Int("go", e.Go);
        w.Text("option", e.Option);
        w.Text("addonvariablename", e.AddonVariablenName);
        w.Int("fh", e.FontHoehe);
        w.Text("ft", e.FontName);
        w.Farbe("fdc", e.DefaultFarbe);
        w.FontStil("fs", e.FontStil);
        w.FarbeMitSlot("fc", e);
        w.Ausrichtung("fa", e.Ausrichtung);
        w.ElementText(e.Text);
        break;
    case TRbArt::Bild:
        w.Box(e, true);
        w.Int("nr", e.Nr);
        w.Int("sort", e.Sort);
        w.Text("option", e.Option);
        w.Text("addonvariablename", e.AddonVariablenName);
        break;
    case TRbArt::Symbol:
        w.Box(e, true);
        w.Text("symbolname", e.SymbolName);
        w.Int("nr", e.Nr);
        w.Int("sort", e.Sort);
        w.Int("audioid_ein", e.AudioIdEin);
        w.Int("audioid_aus", e.AudioIdAus);
        w.Int("transcolor", e.TransColor);
        w.Text("symboladdonname", e.SymbolAddonName);
        break;
    case TRbArt::Text:
        w.Box(e, false);
        w.Int("fh", e.FontHoehe);
        w.Text("ft", e.FontName);
        w.FontStil("fs", e.FontStil);
        w.Farbe("fc", e.Farbe);
        w.Text("text", e.Text);
        w.ElementText(QString());
        break;
    case TRbArt::Balken:
        w.Box(e, true);
        w.Int("nr", e.Nr);
        w.Int("sort", e.Sort);
        w.Farbe("lc", e.Lc);
        w.Farbe("nc", e.Nc);
        w.Farbe("tc", e.Tc);
        w.Farbe("opt1c", e.Opt1c);
        w.Text("option", e.Option);
        w.Text("addonvariablename", e.AddonVariablenName);
        w.Text("tbtyp", e.Horizontal ? QStringLiteral("h") : QStringLiteral("v"));
        if (const char* typ = BalkenTyp(e.BalkenArt))
            w.Text("typ", QString::fromLatin1(typ));
        break;
    case TRbArt::Grafik:
        w.Box(e, true);
        if (e.Form == rfBitmap) {
            // The name without folder when the file is there; a file that cannot be found
            // now keeps the name it had, so a missing picture is not forgotten.
            const QString gefunden = RbFindeDatei(ordner, e.Datei);
            if (!gefunden.isEmpty())
                w.Text("file", QFileInfo(gefunden).fileName());
            else if (!knoten.attribute("file"))
                w.Text("file", e.Datei);
            // Written in the form the reader takes (hexadecimal), so it reads back the same.
            w.Farbe("tc", e.TransparentFarbe);
        } else {
            w.Int("nr", e.Nr);
            w.Int("sort", e.Sort);
            w.Int("w", e.StiftBreite);
            w.FarbeMitSlot("c", e);
            w.Farbe("dc", e.DefaultFarbe);
            w.Text("addonvariablename", e.AddonVariablenName);
        }
        break;
    case TRbArt::WebBrowser:
        w.Box(e, true);
        w.Text("httplink", e.HttpLink);
        w.Int("hidescrollbars", e.HideScrollbars);
        w.Int("scrollx", e.ScrollX);
        w.Int("scrolly", e.ScrollY);
        break;
    }
    for (const char* alt : {"xpos", "ypos", "x1", "y1", "x2", "y2", "links"})
        w.Entferne(alt);
}

// The "base" values; an attribute that is missing and whose default equals the value is not
// added, so an unchanged screen stays unchanged.
void SchreibeBasis(pugi::xml_node knoten, const TRbBasis& b, bool designerModus)
{
    TAttributSchreiber w(knoten);
    const bool frame = QString::fromUtf8(knoten.name()) == QLatin1String("framepos");
    const auto fehltUnd = [&knoten](const char* name, bool gleichVorgabe) {
        return !knoten.attribute(name) && gleichVorgabe;
    };
    if (!fehltUnd("fontsizefaktor", b.FontSizeFaktor == QLatin1String("100")))
        w.Text("fontsizefaktor", b.FontSizeFaktor);
    if (b.HatHintergrundfarbe && !*knoten.attribute("bcolor").value())
        w.Text("bcolor", RbFarbeText(b.Hintergrundfarbe)); // an empty one reads as 0 as well
    else if (b.HatHintergrundfarbe)
        w.Farbe("bcolor", b.Hintergrundfarbe);
    else
        w.Text("bcolor", QString());
    w.Text("bimage", b.Hintergrundbild);
    if (!fehltUnd("fahrerposfix", b.FahrerPosFixWert == -1))
        w.Int("fahrerposfix", b.FahrerPosFixWert);
    if (!fehltUnd("sorttraining", !b.SortTraining))
        w.Text("sorttraining", b.SortTraining ? QStringLiteral("1") : QStringLiteral("0"));
    if (frame) {
        w.Int("x", designerModus ? b.FrameX : b.PanelLeft);
        w.Int("y", designerModus ? b.FrameY : b.PanelTop);
        w.Int("w", b.DesignBreite);
        w.Int("h", b.DesignHoehe);
    } else {
        w.Int("xmax", b.DesignBreite);
        w.Int("ymax", b.DesignHoehe);
        if (!fehltUnd("slots", b.Slots == 4))
            w.Int("slots", b.Slots);
    }
}

// The section node an element belongs to: the one it was read from, else the first section of
// its kind (created at the end of the root when the file has none).
pugi::xml_node SektionFuer(pugi::xml_node wurzel, const TRbElement& e, bool anlegen)
{
    const char* name = SektionName(e.Sektion);
    const pugi::xml_node gelesen = Dok::KindAnPosition(wurzel, e.SektionPosition);
    if (gelesen && gelesen.type() == pugi::node_element && std::strcmp(gelesen.name(), name) == 0)
        return gelesen;
    if (pugi::xml_node erste = wurzel.child(name))
        return erste;
    return anlegen ? Dok::HaengeElementAn(wurzel, name) : pugi::xml_node{};
}

} // namespace

bool SpeichereGeaenderteRennBildschirmXml(const QString& datei, const TRbBasis& basis,
                                          const std::vector<TRbElement*>& elemente,
                                          bool designerModus, QString* fehler)
{
    TRennBildschirmDokument doc;
    if (!doc.LadeDatei(datei)) {
        if (fehler)
            *fehler = doc.Fehlertext();
        return false;
    }
    pugi::xml_node wurzel = doc.Wurzel();
    const QString ordner = QFileInfo(datei).absolutePath();

    // Every element's node is found before anything changes: removing one node must not move
    // the node another element stands for.
    std::map<const TRbElement*, pugi::xml_node> knoten;
    for (const TRbElement* e : elemente) {
        if (e->Neu || e->SektionIndex < 0)
            continue;
        const pugi::xml_node sektion = SektionFuer(wurzel, *e, false);
        const pugi::xml_node n =
            sektion ? Dok::KindAnPosition(sektion, e->SektionIndex) : pugi::xml_node{};
        if (n.type() == pugi::node_element)
            knoten[e] = n;
    }

    for (TRbSektion sektion : {TRbSektion::Variablen, TRbSektion::Texte, TRbSektion::Grafik}) {
        // a. Changed elements, last to first. A node whose name is no longer the element's
        //    (renamed in the property editor) is removed and the element is added anew.
        for (auto it = elemente.rbegin(); it != elemente.rend(); ++it) {
            TRbElement* e = *it;
            if (e->Sektion != sektion || !e->Geaendert || e->Geloescht || e->Neu)
                continue;
            const auto k = knoten.find(e);
            if (k == knoten.end()) {
                e->Neu = true;
                continue;
            }
            if (QString::fromUtf8(k->second.name()) != e->ElementName) {
                Dok::EntferneElement(k->second);
                knoten.erase(k);
                e->Neu = true;
                continue;
            }
            SchreibeElement(k->second, *e, ordner);
        }
        // b. New elements, first to last, at the end of their section.
        for (TRbElement* e : elemente) {
            if (e->Sektion != sektion || !e->Geaendert || e->Geloescht || !e->Neu)
                continue;
            pugi::xml_node n = Dok::HaengeElementAn(SektionFuer(wurzel, *e, true),
                                                    e->ElementName.toUtf8().constData());
            SchreibeElement(n, *e, ordner);
            knoten[e] = n;
            e->Neu = false;
        }
        // c. Deleted elements, last to first.
        for (auto it = elemente.rbegin(); it != elemente.rend(); ++it) {
            TRbElement* e = *it;
            if (e->Sektion != sektion || !e->Geaendert || !e->Geloescht || e->Neu)
                continue;
            const auto k = knoten.find(e);
            if (k != knoten.end()) {
                Dok::EntferneElement(k->second);
                knoten.erase(k);
            }
        }
    }

    for (pugi::xml_node b = wurzel.child("base"); b; b = b.next_sibling("base")) {
        for (pugi::xml_node n = b.first_child(); n; n = n.next_sibling()) {
            if (n.type() != pugi::node_element)
                continue;
            if (std::strcmp(n.name(), "dim") == 0 || std::strcmp(n.name(), "framepos") == 0)
                SchreibeBasis(n, basis, designerModus);
        }
    }

    if (!doc.SpeichereDatei(datei)) {
        if (fehler)
            *fehler = doc.Fehlertext();
        return false;
    }

    // The file now holds what the elements say: bring their positions up to date.
    for (TRbElement* e : elemente) {
        const auto k = knoten.find(e);
        if (k != knoten.end()) {
            e->SektionPosition = Dok::PositionVon(k->second.parent());
            e->SektionIndex = Dok::PositionVon(k->second);
            e->Geaendert = false;
        } else if (e->Geloescht) {
            e->SektionIndex = -1;
            e->Geaendert = false;
        }
    }
    return true;
}
