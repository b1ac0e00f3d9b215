/*
 * Turns a race-screen XML file into plain records in a TRennBildschirmXml. LeseRennBildschirmXml
 * loads the file through TRennBildschirmDokument and walks the root's children in file order,
 * handing each known section to a TLeser, which appends to the target. The font defaults in Basis
 * are shared state: a "texte" or "variablen" section copies them when it starts, so the base
 * section has to stand before the sections that rely on it. A failure travels as a TRbLeseFehler.
 * The free functions after TLeser convert single values from and to text and build empty records
 * for new elements.
 */
#include "screens/URennBildschirmXml.h"

#include "core/Meldungen.h"
#include "core/UDateiUtils.h"
#include "screens/ULwVariablen.h"
#include "screens/URennBildschirmDokument.h"

#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace {

// A failure that ends the reading of the current child (inside "variablen") or of the file.
struct TRbLeseFehler
{
    QString Text;
};

QString Name(const pugi::xml_node& n)
{
    return QString::fromUtf8(n.name());
}

// An attribute with an empty value counts as present. Text() cannot tell the two apart, so callers
// ask here where the difference matters.
bool Hat(const pugi::xml_node& n, const char* attr)
{
    return static_cast<bool>(n.attribute(attr));
}

// A missing attribute gives an empty text, because pugixml answers with an empty handle whose
// value is "".
QString Text(const pugi::xml_node& n, const char* attr)
{
    return QString::fromUtf8(n.attribute(attr).value());
}

// The attribute's text, or `vorgabe` when it is missing.
QString Text(const pugi::xml_node& n, const char* attr, const QString& vorgabe)
{
    const pugi::xml_attribute a = n.attribute(attr);
    // Present but empty gives the empty text and not the default, so fs="" on an element switches
    // off a default style.
    return a ? QString::fromUtf8(a.value()) : vorgabe;
}

// A present attribute whose text is no integer reads as 0.
int Int(const pugi::xml_node& n, const char* attr, int vorgabe)
{
    const pugi::xml_attribute a = n.attribute(attr);
    if (!a)
        return vorgabe;
    int wert = 0;
    // The default stands only for a missing attribute: slots="" or slots="abc" gives 0, not the 4
    // that LeseBasis passes in.
    return RbLeseInt(QString::fromUtf8(a.value()), wert) ? wert : 0;
}

// The default applies only when the attribute is missing; a present but unreadable colour becomes
// 0 through RbLeseFarbe.
TColor Farbe(const pugi::xml_node& n, const char* attr, TColor vorgabe)
{
    const pugi::xml_attribute a = n.attribute(attr);
    return a ? RbLeseFarbe(QString::fromUtf8(a.value())) : vorgabe;
}

// The first of the attributes that is present and holds an integer.
bool ErsterInt(const pugi::xml_node& n, std::initializer_list<const char*> attrs, int& wert)
{
    // An attribute that is present but unreadable is passed over: with xpos="abc" and x1="20" the
    // result is 20.
    for (const char* attr : attrs) {
        const pugi::xml_attribute a = n.attribute(attr);
        if (a && RbLeseInt(QString::fromUtf8(a.value()), wert))
            return true;
    }
    // When none of the attributes exists RbLeseInt never ran, so without this line the caller's
    // old value would stay.
    wert = 0;
    return false;
}

// Places and sizes as far as a screen reaches: the screen's buffer and a picture's scaled copy
// are images of these sizes, so a number far beyond any screen would take gigabytes.
int RbMass(qint64 wert)
{
    // The parameter is 64 bits wide so that a difference of two int values arrives here without
    // overflow and is cut only now.
    return int(std::clamp<qint64>(wert, -RbMaxMass, RbMaxMass));
}

// Fills the rectangle from the several spellings of its attributes. A right or lower edge wins
// over a size: xpos="10" x2="110" breite="50" gives the width 100. Left and Top must be read and
// limited first, since the edges are measured from them. An edge before the start gives a negative
// size, which is kept; with neither edge nor size the value is 0.
void LesePosition(const pugi::xml_node& n, TRbElement& e)
{
    ErsterInt(n, {"xpos", "x1", "links", "left"}, e.Left);
    ErsterInt(n, {"ypos", "y1", "top"}, e.Top);
    e.Left = RbMass(e.Left);
    e.Top = RbMass(e.Top);
    int wert = 0;
    if (ErsterInt(n, {"x2"}, wert))
        e.Width = RbMass(qint64(wert) - e.Left);
    else if (ErsterInt(n, {"breite"}, e.Width))
        e.Width = RbMass(e.Width);
    if (ErsterInt(n, {"y2"}, wert))
        e.Height = RbMass(qint64(wert) - e.Top);
    else if (ErsterInt(n, {"hoehe"}, e.Height))
        e.Height = RbMass(e.Height);
}

// Throws for the first missing attribute; an empty value passes. How much is lost depends on the
// caller: inside "variablen" the one child, in the other sections the rest of the file.
void Erfordere(const pugi::xml_node& n, std::initializer_list<const char*> attrs)
{
    for (const char* attr : attrs) {
        if (!Hat(n, attr))
            throw TRbLeseFehler{QStringLiteral("Im Element \"%1\" fehlt das Attribut \"%2\".")
                                    .arg(Name(n), QString::fromUtf8(attr))};
    }
}

// The element's own text (its text and CDATA children).
QString ElementText(const pugi::xml_node& n)
{
    QString text;
    // Only direct children count, so text inside nested elements is left out. The document is
    // loaded with its whitespace, so line breaks and indentation in the text are part of the
    // result.
    for (pugi::xml_node k = n.first_child(); k; k = k.next_sibling()) {
        if (k.type() == pugi::node_pcdata || k.type() == pugi::node_cdata)
            text += QString::fromUtf8(k.value());
    }
    return text;
}

// The font defaults of one section, as texts.
struct TFontVorgaben
{
    // Kept as texts because an element's own attribute replaces them before anything is parsed;
    // LeseFont and the colour readers convert the one that won.
    QString Fh, Fc, Ft, Fs, Fa;

    // Starts from the base defaults as they are at this moment; later changes on either side do
    // not reach the other.
    explicit TFontVorgaben(const TRbBasis& b)
        : Fh(b.DefFh), Fc(b.DefFc), Ft(b.DefFt), Fs(b.DefFs), Fa(b.DefFa)
    {
    }

    // A missing or empty value keeps the previous default; "fs" only when missing.
    void Lies(const pugi::xml_node& n)
    {
        const auto nimm = [&n](const char* attr, QString& ziel) {
            const QString t = Text(n, attr);
            if (!t.isEmpty())
                ziel = t;
        };
        nimm("fh", Fh);
        nimm("fc", Fc);
        nimm("ft", Ft);
        nimm("fa", Fa);
        // An empty "fs" is a real value, the plain style, so it must be able to clear a default
        // such as "b".
        if (Hat(n, "fs"))
            Fs = Text(n, "fs");
    }
};

// Recognises the two slot words, which are case-sensitive, and reads everything else as a
// hexadecimal colour. "SlotColor" therefore sets no flag and ends as colour 0, because it is
// longer than eight characters.
void LeseFarbeMitSlot(const QString& text, TRbElement& e)
{
    e.SlotFarbe = text == QLatin1String("slotcolor");
    e.SlotFarbeBg = text == QLatin1String("slotcolorbg");
    e.Farbe = e.SlotFarbe || e.SlotFarbeBg ? 0 : RbLeseFarbe(text);
}

// Each value comes from the element's own attribute or else from the section's defaults. An
// unreadable height becomes 0. Without mitAusrichtung the alignment of the record is left as it
// was, which is how the elements of "texte" are read.
void LeseFont(const pugi::xml_node& n, const TFontVorgaben& v, bool mitAusrichtung, TRbElement& e)
{
    int fh = 0;
    e.FontHoehe = RbLeseInt(Text(n, "fh", v.Fh), fh) ? fh : 0;
    e.FontName = Text(n, "ft", v.Ft);
    e.FontStil = RbLeseFontStil(Text(n, "fs", v.Fs));
    if (mitAusrichtung)
        e.Ausrichtung = RbLeseAusrichtung(Text(n, "fa", v.Fa));
}

// Carries one load. It holds only references, so the options and the target have to outlive it,
// and everything it reads goes straight into the target, where it stays even if a later section
// fails.
class TLeser
{
public:
    TLeser(const TRbLadeOptionen& o, TRennBildschirmXml& z) : m_Opt(o), m_Ziel(z) {}

    void LeseBasis(const pugi::xml_node& sektion);
    void LeseTexte(const pugi::xml_node& sektion, int sektionPos);
    void LeseGrafik(const pugi::xml_node& sektion, int sektionPos);
    void LeseVariablen(const pugi::xml_node& sektion, int sektionPos);
    void LeseSubScreens(const pugi::xml_node& sektion);
    void Melde(const QString& text)
    {
        m_Ziel.Meldungen << text;
        ZeigeFehler(text);
    }

private:
    // The part common to the drawable elements. SektionPosition and SektionIndex together are the
    // path back to the node in the document, by the counting of TRennBildschirmDokument: comments
    // count, blank text does not. An element that follows one comment in its section has index 1.
    TRbElement Neues(const pugi::xml_node& n, TRbArt art, TRbSektion sektion, int sektionPos)
    {
        TRbElement e;
        e.Art = art;
        e.Sektion = sektion;
        e.ElementName = Name(n);
        e.SektionPosition = sektionPos;
        e.SektionIndex = TRennBildschirmDokument::PositionVon(n);
        e.Typ = Text(n, "typ");
        LesePosition(n, e);
        return e;
    }
    bool Passt(const pugi::xml_node& n) const { return RbTypPasst(Text(n, "typ"), m_Opt.BahnArt); }

    void LeseTextVariable(const pugi::xml_node& n, int nummer, const TFontVorgaben& v, int pos);
    void LeseBalken(const pugi::xml_node& n, int pos);
    void LeseBild(const pugi::xml_node& n, int nummer, int pos);
    void LeseSymbol(const pugi::xml_node& n, int pos);
    void LeseWebBrowser(const pugi::xml_node& n, int pos);
    void LeseDatagrid(const pugi::xml_node& n);

    const TRbLadeOptionen& m_Opt;
    TRennBildschirmXml& m_Ziel;
};

// Takes size, background and font defaults from the children in file order; a second "dim" or
// "framepos" sets the same fields again. A missing required attribute throws past this method and
// ends the load.
void TLeser::LeseBasis(const pugi::xml_node& sektion)
{
    TRbBasis& b = m_Ziel.Basis;
    for (pugi::xml_node n = sektion.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element)
            continue;
        const QString name = Name(n);
        if (name == QLatin1String("dim") || name == QLatin1String("framepos")) {
            const bool frame = name == QLatin1String("framepos");
            if (frame)
                Erfordere(n, {"x", "y", "w", "h", "bcolor", "bimage"});
            else
                Erfordere(n, {"xmax", "ymax", "bcolor", "bimage"});
            b.Framepos = frame;
            // The size ends between 0 and RbMaxMass: xmax="-5" gives 0, as does a text that is no
            // number.
            b.DesignBreite = std::max(0, RbMass(Int(n, frame ? "w" : "xmax", 0)));
            b.DesignHoehe = std::max(0, RbMass(Int(n, frame ? "h" : "ymax", 0)));
            const QString bcolor = Text(n, "bcolor");
            // Needed beside the colour itself, because an empty text and a real colour 0 both read
            // as 0.
            b.HatHintergrundfarbe = !bcolor.isEmpty();
            b.Hintergrundfarbe = RbLeseFarbe(bcolor);
            b.Hintergrundbild = Text(n, "bimage");
            b.FontSizeFaktor = Text(n, "fontsizefaktor", QStringLiteral("100"));
            b.SortTraining = Text(n, "sorttraining") == QLatin1String("1");
            b.FahrerPosFixWert = Int(n, "fahrerposfix", -1);
            if (frame) {
                b.FrameX = RbMass(Int(n, "x", 0));
                b.FrameY = RbMass(Int(n, "y", 0));
                // The designer shows the panel at the origin, while FrameX and FrameY keep the
                // place given in the file.
                b.PanelLeft = m_Opt.DesignerModus ? 0 : b.FrameX;
                b.PanelTop = m_Opt.DesignerModus ? 0 : b.FrameY;
                // With "framepos" the setting is two-valued: a missing attribute arrives as -1 and
                // becomes 0.
                b.FahrerPosFix = b.FahrerPosFixWert == 1 ? 1 : 0;
            } else {
                b.PanelLeft = 0;
                b.PanelTop = 0;
                b.Slots = Int(n, "slots", 4);
                // With "dim" there is a third state: a missing attribute or a number other than 0
                // and 1 becomes -1.
                b.FahrerPosFix =
                    b.FahrerPosFixWert == 0 || b.FahrerPosFixWert == 1 ? b.FahrerPosFixWert : -1;
                b.OhneRahmen = Int(n, "ohneRahmen", 0);
            }
        } else if (name == QLatin1String("defaults")) {
            // Starts from the values reached so far, so several "defaults" elements add up: one
            // may set "fh" and the next "fc" without losing the first. The result goes back into
            // Basis for the sections still to come.
            TFontVorgaben v(b);
            v.Lies(n);
            b.DefFh = v.Fh;
            b.DefFc = v.Fc;
            b.DefFt = v.Ft;
            b.DefFs = v.Fs;
            b.DefFa = v.Fa;
        }
    }
}

// Reads the fixed texts. A "defaults" child acts from its place onward and only in this section,
// since v is a local copy. The words for slot colours have no meaning here; "fc" is read as a
// plain colour.
void TLeser::LeseTexte(const pugi::xml_node& sektion, int sektionPos)
{
    TFontVorgaben v(m_Ziel.Basis);
    for (pugi::xml_node n = sektion.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element)
            continue;
        const QString name = Name(n);
        if (name == QLatin1String("defaults")) {
            v.Lies(n);
            continue;
        }
        if (name != QLatin1String("text"))
            continue;
        // Checked before the track type, so a text meant for another type also ends the load when
        // the attribute is missing.
        Erfordere(n, {"text"});
        if (!Passt(n))
            continue;
        TRbElement e = Neues(n, TRbArt::Text, TRbSektion::Texte, sektionPos);
        e.Text = Text(n, "text");
        LeseFont(n, v, false, e);
        e.Farbe = RbLeseFarbe(Text(n, "fc", v.Fc));
        m_Ziel.Elemente.push_back(std::move(e));
    }
}

// Reads the drawn shapes and bitmaps. The element name selects the form through the table; names
// outside it are skipped without a message.
void TLeser::LeseGrafik(const pugi::xml_node& sektion, int sektionPos)
{
    static const struct
    {
        const char* Name;
        int Form;
    } kFormen[] = {{"linie", rfLinie}, {"rechteck", rfRechteck}, {"roundrechteck", rfRoundRechteck},
                   {"box", rfBox},     {"roundbox", rfRoundBox}, {"bitmap", rfBitmap}};
    for (pugi::xml_node n = sektion.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element)
            continue;
        const QString name = Name(n);
        int form = -1;
        for (const auto& f : kFormen) {
            if (name == QLatin1String(f.Name))
                form = f.Form;
        }
        if (form < 0)
            continue;
        if (form == rfBitmap)
            Erfordere(n, {"file"});
        if (!Passt(n))
            continue;
        TRbElement e = Neues(n, TRbArt::Grafik, TRbSektion::Grafik, sektionPos);
        e.Form = form;
        // Only a missing "c" gives the window colour; an empty one is read as a colour and gives
        // 0.
        if (Hat(n, "c"))
            LeseFarbeMitSlot(Text(n, "c"), e);
        else
            e.Farbe = clWindow;
        e.DefaultFarbe = Farbe(n, "dc", 0);
        e.Nr = Int(n, "nr", 0);
        e.Sort = Int(n, "sort", 0);
        e.StiftBreite = RbMass(Int(n, "w", 1));
        e.NichtMaske = Text(n, "m") == QLatin1String("x");
        e.E = Int(n, "e", 1);
        e.AddonVariablenName = Text(n, "addonvariablename");
        if (form == rfBitmap) {
            e.Datei = Text(n, "file");
            const QString tc = Text(n, "tc");
            // RbKeineFarbe keeps "no transparent colour" apart from the valid colour 0.
            e.TransparentFarbe = tc.isEmpty() ? RbKeineFarbe : RbLeseFarbe(tc);
        }
        m_Ziel.Elemente.push_back(std::move(e));
    }
}

// Reads a variable shown as text. Unlike an element of "texte", its Text is the content between
// the tags and not an attribute, and it takes alignment and slot colours.
void TLeser::LeseTextVariable(const pugi::xml_node& n, int nummer, const TFontVorgaben& v, int pos)
{
    TRbElement e = Neues(n, TRbArt::Variable, TRbSektion::Variablen, pos);
    e.Nummer = nummer;
    e.Nr = Int(n, "nr", 0);
    // Only the upper end is limited, here and for "len"; a negative number passes through as it
    // is.
    e.Nks = std::min(Int(n, "nks", 0), RbMaxNks);
    e.Mst = Int(n, "mst", 1);
    e.Len = std::min(Int(n, "len", 0), RbMaxLen);
    e.Farbe2 = Farbe(n, "fcn", 0);
    e.DefaultFarbe = Farbe(n, "fdc", clRed);
    e.Prefix = Text(n, "prefix");
    e.Post = Text(n, "post");
    e.Sort = Int(n, "sort", 0);
    e.Go = Int(n, "go", 0);
    e.Option = Text(n, "option");
    e.AddonVariablenName = Text(n, "addonvariablename");
    LeseFont(n, v, true, e);
    LeseFarbeMitSlot(Text(n, "fc", v.Fc), e);
    e.Text = ElementText(n);
    m_Ziel.Elemente.push_back(std::move(e));
}

// Reads both kinds of bar, which differ in colour order, in the default of "opt1c" and in where
// the bar's kind comes from. The exception for a missing "nr" comes before anything is stored, so
// the caller can skip the bar and go on.
void TLeser::LeseBalken(const pugi::xml_node& n, int pos)
{
    Erfordere(n, {"nr"});
    TRbElement e = Neues(n, TRbArt::Balken, TRbSektion::Variablen, pos);
    const bool tank = e.ElementName == QLatin1String("tankbar");
    e.Nr = Int(n, "nr", 0);
    // The three colours are read in a fixed order; from the first missing one on they stay 0.
    const std::pair<const char*, TColor*> farben[3] = {
        {tank ? "lc" : "nc", tank ? &e.Lc : &e.Nc},
        {tank ? "nc" : "tc", tank ? &e.Nc : &e.Tc},
        {tank ? "tc" : "lc", tank ? &e.Tc : &e.Lc},
    };
    // The order decides what a gap costs: a "progressbar" with "nc" and "lc" but without "tc"
    // stops at "tc", and Lc stays 0 although "lc" is there. A "tankbar" begins with "lc" and would
    // have kept it.
    for (const auto& [attr, ziel] : farben) {
        if (!Hat(n, attr))
            break;
        *ziel = RbLeseFarbe(Text(n, attr));
    }
    e.Opt1c = Farbe(n, "opt1c", tank ? 0 : 1);
    e.Sort = Int(n, "sort", 0);
    // Only exactly "v" makes the bar vertical; a missing or other value means horizontal.
    e.Horizontal = Text(n, "tbtyp") != QLatin1String("v");
    if (tank) {
        e.BalkenArt = rbaTank;
    } else {
        // The same "typ" that Passt() has tested for the track type. Words such as "rennzeit" get
        // this far because RbTypPasst refuses only the opposite track type.
        const QString typ = e.Typ;
        e.BalkenArt = typ == QLatin1String("variable")   ? rbaVariable
                      : typ == QLatin1String("rennzeit") ? rbaRennzeit
                      : typ == QLatin1String("strafe")   ? rbaStrafe
                      : typ == QLatin1String("strafe2")  ? rbaStrafe2
                                                         : rbaKeine;
        e.Option = Text(n, "option");
        e.AddonVariablenName = Text(n, "addonvariablename");
    }
    m_Ziel.Elemente.push_back(std::move(e));
}

void TLeser::LeseBild(const pugi::xml_node& n, int nummer, int pos)
{
    Erfordere(n, {"nr"});
    TRbElement e = Neues(n, TRbArt::Bild, TRbSektion::Variablen, pos);
    e.Nummer = nummer;
    e.Nr = Int(n, "nr", 0);
    e.Sort = Int(n, "sort", 0);
    e.Option = Text(n, "option");
    e.AddonVariablenName = Text(n, "addonvariablename");
    m_Ziel.Elemente.push_back(std::move(e));
}

// Reads a switchable symbol. Its required attributes are tested before the record is built, and an
// empty value is enough to pass.
void TLeser::LeseSymbol(const pugi::xml_node& n, int pos)
{
    for (const char* attr :
         {"breite", "hoehe", "nr", "symbolname", "transcolor", "audioid_ein", "audioid_aus"}) {
        if (!Hat(n, attr))
            return; // an incomplete symbol is left out without a message
    }
    TRbElement e = Neues(n, TRbArt::Symbol, TRbSektion::Variablen, pos);
    e.Nummer = vnSymboleEinaus;
    e.Nr = Int(n, "nr", 0);
    e.SymbolName = Text(n, "symbolname");
    // A decimal integer, unlike the hexadecimal colours elsewhere: "FF" gives 0 here.
    e.TransColor = Int(n, "transcolor", 0);
    e.AudioIdEin = Int(n, "audioid_ein", 0);
    e.AudioIdAus = Int(n, "audioid_aus", 0);
    e.Sort = Int(n, "sort", 0);
    e.SymbolAddonName = Text(n, "symboladdonname");
    m_Ziel.Elemente.push_back(std::move(e));
}

// The attributes form a chain, each one read only if the one before it exists: "scrolly" without
// "scrollx" is ignored. The record is stored in any case, even without a link.
void TLeser::LeseWebBrowser(const pugi::xml_node& n, int pos)
{
    TRbElement e = Neues(n, TRbArt::WebBrowser, TRbSektion::Variablen, pos);
    e.Nummer = vnWebbrowser;
    // Read in this order; from the first missing one on the rest stay empty.
    if (Hat(n, "httplink")) {
        e.HttpLink = Text(n, "httplink");
        if (Hat(n, "hidescrollbars")) {
            e.HideScrollbars = Int(n, "hidescrollbars", 0);
            if (Hat(n, "scrollx")) {
                e.ScrollX = Int(n, "scrollx", 0);
                if (Hat(n, "scrolly"))
                    e.ScrollY = Int(n, "scrolly", 0);
            }
        }
    }
    m_Ziel.Elemente.push_back(std::move(e));
}

// Adds one entry to the grid with the element's number and creates that grid at its first entry.
// Elements with the same "nr" gather in one grid in file order; without "nr" they go to grid 1.
void TLeser::LeseDatagrid(const pugi::xml_node& n)
{
    const int nr = Int(n, "nr", 1);
    TRbDatagrid* grid = nullptr;
    for (TRbDatagrid& g : m_Ziel.Datagrids) {
        if (g.Nr == nr)
            grid = &g;
    }
    if (!grid) {
        m_Ziel.Datagrids.push_back(TRbDatagrid{});
        // The pointer is taken after the push and used only in this call, during which no further
        // grid is added.
        grid = &m_Ziel.Datagrids.back();
        grid->Nr = nr;
    }
    // Thrown before the entry is added, so the grid keeps its earlier entries and LeseVariablen
    // goes on with the next child.
    if (int(grid->Eintraege.size()) >= RbMaxDatagridEintraege)
        throw TRbLeseFehler{QStringLiteral(
            "Die maximal mögliche Anzahl von Spalten im Datagrid wurde überschritten !")};
    TRbDatagridEintrag eintrag;
    eintrag.Breite = RbMass(Int(n, "len", 100));
    eintrag.Variable = Text(n, "variable");
    eintrag.Caption = ElementText(n);
    eintrag.Mst = Int(n, "mst", 1);
    // An element without "variable" describes the grid itself: its frame and the button's place.
    // x1="10" and x2="310" give the width 300. A later element of this kind replaces the values,
    // and the element is still added as an entry below.
    if (!Hat(n, "variable")) {
        const int x1 = RbMass(Int(n, "x1", 0));
        const int y1 = RbMass(Int(n, "y1", 0));
        grid->Rahmen = QRect(x1, y1, RbMass(qint64(Int(n, "x2", 0)) - x1),
                             RbMass(qint64(Int(n, "y2", 0)) - y1));
        grid->BtnX = RbMass(Int(n, "btnx", 0));
        grid->BtnY = RbMass(Int(n, "btny", 0));
    }
    grid->Eintraege.push_back(std::move(eintrag));
}

// Dispatches each child by its name. The lookup for text variables comes first and the one for
// pictures after the fixed names; a name that fits nowhere is skipped without a message.
void TLeser::LeseVariablen(const pugi::xml_node& sektion, int sektionPos)
{
    TFontVorgaben v(m_Ziel.Basis);
    for (pugi::xml_node n = sektion.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element)
            continue; // comments and text between the elements
        const QString name = Name(n);
        if (name == QLatin1String("defaults")) {
            v.Lies(n);
            continue;
        }
        // The try block stands inside the loop so that a faulty element costs only itself. The
        // readers append their record as the last step, so no half-read element remains.
        try {
            if (!Passt(n))
                continue;
            int nummer = SucheTextVariable(name);
            if (nummer >= 0) {
                LeseTextVariable(n, nummer, v, sektionPos);
            } else if (name == QLatin1String("datagrid")) {
                // The designer loads no grids, and no message tells of it.
                if (!m_Opt.DesignerModus)
                    LeseDatagrid(n);
            } else if (name == QLatin1String("progressbar") || name == QLatin1String("tankbar")) {
                LeseBalken(n, sektionPos);
            } else if ((nummer = SucheBildVariable(name)) >= 0) {
                LeseBild(n, nummer, sektionPos);
            } else if (name == QLatin1String("symbole_einaus")) {
                LeseSymbol(n, sektionPos);
            } else if (name == QLatin1String("webbrowser")) {
                LeseWebBrowser(n, sektionPos);
            }
        } catch (const TRbLeseFehler& f) {
            Melde(QStringLiteral("Im Rennbildschirm \"%1\" wird das Element \"%2\" "
                                 "übersprungen:\n%3")
                      .arg(m_Ziel.Datei, name, f.Text));
        }
    }
}

void TLeser::LeseSubScreens(const pugi::xml_node& sektion)
{
    for (pugi::xml_node n = sektion.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element || Name(n) != QLatin1String("load"))
            continue;
        // There is no handler in this section, so a "load" without one of these ends the reading
        // of the file; "x" and "y" may be missing and are then 0.
        Erfordere(n, {"name", "interval", "mode"});
        TRbSubScreen s;
        s.Name = Text(n, "name");
        s.Interval = Int(n, "interval", 0);
        s.Mode = Text(n, "mode");
        s.X = RbMass(Int(n, "x", 0));
        s.Y = RbMass(Int(n, "y", 0));
        m_Ziel.SubScreens.push_back(std::move(s));
    }
}

} // namespace

// Reads a colour written as up to eight hexadecimal digits with an optional H at the end: "1Ah"
// gives 1 × 16 + 10 = 26. Empty, longer or otherwise unreadable text gives 0, which cannot be told
// from a real 0.
TColor RbLeseFarbe(const QString& text)
{
    QString t = text;
    if (t.endsWith(QLatin1Char('H')) || t.endsWith(QLatin1Char('h')))
        t.chop(1);
    // Tested after the H is gone, so "000000FFH" with its nine characters is accepted. Eight
    // digits fill 32 bits exactly, so the sum below cannot overflow.
    if (t.isEmpty() || t.size() > 8)
        return 0;
    quint32 wert = 0;
    for (const QChar c : t) {
        const char16_t u = c.unicode();
        int ziffer = -1;
        if (u >= '0' && u <= '9')
            ziffer = u - '0';
        else if (u >= 'a' && u <= 'f')
            ziffer = u - 'a' + 10;
        else if (u >= 'A' && u <= 'F')
            ziffer = u - 'A' + 10;
        if (ziffer < 0)
            return 0;
        wert = wert * 16 + quint32(ziffer);
    }
    return static_cast<TColor>(wert);
}

// The counterpart of RbLeseFarbe: eight upper-case digits without an H, so 26 becomes "0000001A".
// The unsigned cast makes a colour with its top bit set come out as digits and not with a minus
// sign.
QString RbFarbeText(TColor farbe)
{
    return QStringLiteral("%1").arg(static_cast<quint32>(farbe), 8, 16, QLatin1Char('0')).toUpper();
}

// Accepts only an optional minus and decimal digits over the whole text; blanks, a plus sign or a
// lone "-" are refused. On failure wert is 0.
bool RbLeseInt(const QString& text, int& wert)
{
    wert = 0;
    qsizetype i = 0;
    bool negativ = false;
    if (i < text.size() && text[i] == QLatin1Char('-')) {
        negativ = true;
        ++i;
    }
    if (i >= text.size())
        return false;
    qint64 summe = 0;
    for (; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < '0' || u > '9')
            return false;
        summe = summe * 10 + (u - '0');
        // Stops long before the 64-bit sum could overflow, however many digits follow. 2147483648
        // itself must pass, because with a minus it is the smallest int.
        if (summe > qint64(1) << 31)
            return false;
    }
    if (negativ)
        summe = -summe;
    // Refuses the one value the loop let through that is too large without a minus: 2147483648.
    if (summe > std::numeric_limits<int>::max())
        return false;
    wert = static_cast<int>(summe);
    return true;
}

// The letters may stand in any order and others are ignored, but capitals do not count. "ub" sets
// underline and bold, and RbFontStilText writes it back as "bu".
int RbLeseFontStil(const QString& text)
{
    int stil = 0;
    if (text.contains(QLatin1Char('b')))
        stil |= RbFettBit;
    if (text.contains(QLatin1Char('i')))
        stil |= RbKursivBit;
    if (text.contains(QLatin1Char('u')))
        stil |= RbUnterstrichenBit;
    if (text.contains(QLatin1Char('s')))
        stil |= RbDurchgestrichenBit;
    return stil;
}

QString RbFontStilText(int stil)
{
    QString t;
    if (stil & RbFettBit)
        t += QLatin1Char('b');
    if (stil & RbKursivBit)
        t += QLatin1Char('i');
    if (stil & RbUnterstrichenBit)
        t += QLatin1Char('u');
    if (stil & RbDurchgestrichenBit)
        t += QLatin1Char('s');
    return t;
}

// Whatever is not exactly "right" or "center" means left, including an empty or misspelled text.
int RbLeseAusrichtung(const QString& text)
{
    if (text == QLatin1String("right"))
        return raRechts;
    if (text == QLatin1String("center"))
        return raZentriert;
    return raLinks;
}

QString RbAusrichtungText(int ausrichtung)
{
    switch (ausrichtung) {
    case raRechts:
        return QStringLiteral("right");
    case raZentriert:
        return QStringLiteral("center");
    default:
        return QStringLiteral("left");
    }
}

// Rules out only the opposite type, so an element without "typ", or with a word that names no
// track type, fits every track. An unknown bahnArt lets everything pass.
bool RbTypPasst(const QString& typ, int bahnArt)
{
    if (bahnArt == RbBahnAlle)
        return true;
    if (bahnArt == RbBahnDigital)
        return typ != QLatin1String("analog");
    if (bahnArt == RbBahnAnalog)
        return typ != QLatin1String("digital");
    return true;
}

QString RbFindeDatei(const QString& ordner, const QString& name)
{
    return FindeDateiOhneGrossKlein(ordner, name);
}

// Fills ziel from the file and returns true only when it was read to its end. After false the
// target tells the cases apart: Gefunden is false for a missing file, which gives no message; an
// unreadable file leaves a message and no elements; an incomplete one leaves a message and
// whatever was read before the fault.
bool LeseRennBildschirmXml(const QString& datei, const TRbLadeOptionen& optionen,
                           TRennBildschirmXml& ziel)
{
    // Starts from an empty result, so nothing of an earlier load mixes with this one, as the
    // readers only append to the lists.
    ziel = TRennBildschirmXml{};
    ziel.Datei = datei;
    // Compared in capitals so that the spelling of the file name does not matter; set even when
    // the file does not exist.
    ziel.Spurwechsel = datei.toUpper().endsWith(QLatin1String("EINFACHESRENNENSPURWECHSEL.XML"));
    if (!QFileInfo(datei).isFile())
        return false;
    ziel.Gefunden = true;

    TLeser leser(optionen, ziel);
    TRennBildschirmDokument doc;
    if (!doc.LadeDatei(datei)) {
        leser.Melde(QStringLiteral("Der Rennbildschirm \"%1\" kann nicht gelesen werden:\n%2")
                        .arg(datei, doc.Fehlertext()));
        return false;
    }
    try {
        for (pugi::xml_node n = doc.Wurzel().first_child(); n; n = n.next_sibling()) {
            if (n.type() != pugi::node_element)
                continue;
            const QString name = Name(n);
            // Counted like the index inside the section, so the two numbers lead from the root to
            // the element again.
            const int pos = TRennBildschirmDokument::PositionVon(n);
            if (name == QLatin1String("base"))
                leser.LeseBasis(n);
            else if (name == QLatin1String("texte"))
                leser.LeseTexte(n, pos);
            else if (name == QLatin1String("grafik"))
                leser.LeseGrafik(n, pos);
            else if (name == QLatin1String("variablen"))
                leser.LeseVariablen(n, pos);
            else if (name == QLatin1String("subscreen") && !optionen.DesignerModus)
                leser.LeseSubScreens(n);
        }
    } catch (const TRbLeseFehler& f) {
        leser.Melde(QStringLiteral("Der Rennbildschirm \"%1\" ist unvollständig und wird nur "
                                   "bis hierher geladen:\n%2")
                        .arg(datei, f.Text));
        return false;
    }
    return true;
}

// Prepares an empty record for an element that is not in the file yet. Kind, section and the
// defaults set here match what the readers give an element without those attributes, such as
// clWindow for a shape and clRed as a variable's DefaultFarbe. An unknown name returns false.
bool RbNeuesElement(const QString& elementName, TRbElement& e)
{
    e = TRbElement{};
    e.ElementName = elementName;
    e.Geaendert = true;
    e.Neu = true;
    static const struct
    {
        const char* Name;
        int Form;
    } kFormen[] = {{"linie", rfLinie}, {"rechteck", rfRechteck}, {"roundrechteck", rfRoundRechteck},
                   {"box", rfBox},     {"roundbox", rfRoundBox}, {"bitmap", rfBitmap}};
    if (elementName == QLatin1String("text")) {
        e.Art = TRbArt::Text;
        e.Sektion = TRbSektion::Texte;
        return true;
    }
    for (const auto& f : kFormen) {
        if (elementName == QLatin1String(f.Name)) {
            e.Art = TRbArt::Grafik;
            e.Sektion = TRbSektion::Grafik;
            e.Form = f.Form;
            e.Farbe = clWindow;
            return true;
        }
    }
    e.Sektion = TRbSektion::Variablen;
    // The lookup result is stored and tested in one step; a negative number means the name is not
    // a text variable, and the next branches go on.
    if ((e.Nummer = SucheTextVariable(elementName)) >= 0) {
        e.Art = TRbArt::Variable;
        e.DefaultFarbe = clRed;
    } else if (elementName == QLatin1String("progressbar") ||
               elementName == QLatin1String("tankbar")) {
        const bool tank = elementName == QLatin1String("tankbar");
        e.Art = TRbArt::Balken;
        e.BalkenArt = tank ? rbaTank : rbaKeine;
        e.Opt1c = tank ? 0 : 1;
    } else if ((e.Nummer = SucheBildVariable(elementName)) >= 0) {
        e.Art = TRbArt::Bild;
    } else if (elementName == QLatin1String("symbole_einaus")) {
        e.Art = TRbArt::Symbol;
        e.Nummer = vnSymboleEinaus;
    } else if (elementName == QLatin1String("webbrowser")) {
        e.Art = TRbArt::WebBrowser;
        e.Nummer = vnWebbrowser;
    } else {
        // Clears the record again, so that a refused name leaves no element marked as new and
        // changed.
        e = TRbElement{};
        return false;
    }
    return true;
}
