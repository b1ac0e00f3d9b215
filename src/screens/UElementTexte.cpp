/*
 * Writes single race-screen elements as XML text and splits or joins the display text of
 * variables. Each Erzeuge function opens a TElementText, appends attributes in a fixed order and
 * closes it with Ende. Optional attributes are written only when they are set, sort and go only
 * when they equal 1.
 */
#include "screens/UElementTexte.h"

#include "screens/URennBildschirmXml.h"

namespace {

// Collects one element as a string: the constructor opens the start tag, each attribute adds
// itself with a trailing blank, and Ende adds the bracket, the content and the end tag. Values and
// content are escaped; element names, attribute names and text given to Roh are not.
class TElementText
{
public:
    explicit TElementText(const QString& name) : m_Name(name)
    {
        m_Text = QLatin1Char('<') + name + QLatin1Char(' ');
    }
    void Attr(const char* name, const QString& wert)
    {
        m_Text += QLatin1String(name) + QStringLiteral("=\"") + wert.toHtmlEscaped() +
                  QStringLiteral("\" ");
    }
    void Int(const char* name, int wert) { Attr(name, QString::number(wert)); }
    void Farbe(const char* name, TColor wert) { Attr(name, RbFarbeText(wert)); }
    void Roh(const QString& text) { m_Text += text; }
    QString Ende(const QString& inhalt = QString()) const
    {
        return m_Text + QLatin1Char('>') + inhalt.toHtmlEscaped() + QStringLiteral("</") + m_Name +
               QLatin1Char('>');
    }

private:
    QString m_Name;
    QString m_Text;
};

// Left, top and the right and bottom edges.
void Kanten(TElementText& t, const TRbElement& e)
{
    // Left 10 with width 90 gives x2 = 100.
    t.Int("x1", e.Left);
    t.Int("y1", e.Top);
    t.Int("x2", e.Left + e.Width);
    t.Int("y2", e.Top + e.Height);
}

// Null stands for a kind without a "typ" text; the caller then leaves the attribute out.
const char* BalkenTypText(int art)
{
    switch (art) {
    case rbaVariable:
        return "variable";
    case rbaStrafe:
        return "strafe";
    case rbaRennzeit:
        return "rennzeit";
    case rbaStrafe2:
        return "strafe2";
    default:
        return nullptr;
    }
}

} // namespace

// Text must really start with Prefix and end with Post, as only their lengths count: "P: 12.3 s"
// with "P: " and " s" gives 9 - 3 - 2 = 4 characters, "12.3". To change Prefix or Post, fetch the
// placeholder first and rebuild the text afterwards with SetzeVariablenAnzeige.
QString VariablenPlatzhalter(const TRbElement& e)
{
    return e.Text.mid(e.Prefix.size(), e.Text.size() - e.Prefix.size() - e.Post.size());
}

void SetzeVariablenAnzeige(TRbElement& e, const QString& platzhalter)
{
    e.Text = e.Prefix + platzhalter + e.Post;
}

QString ErzeugeVariablenElement(const TRbElement& e)
{
    TElementText t(e.ElementName);
    t.Int("xpos", e.Left);
    t.Int("ypos", e.Top);
    t.Int("nr", e.Nr);
    if (e.Sort == 1)
        t.Int("sort", 1);
    t.Int("nks", e.Nks);
    t.Int("mst", e.Mst);
    if (e.Go == 1)
        t.Int("go", 1);
    if (!e.Prefix.isEmpty())
        t.Attr("prefix", e.Prefix);
    if (!e.Post.isEmpty())
        t.Attr("post", e.Post);
    if (!e.Option.isEmpty())
        t.Attr("option", e.Option);
    t.Attr("fs", RbFontStilText(e.FontStil));
    t.Int("fh", e.FontHoehe);
    t.Attr("ft", e.FontName);
    t.Roh(QStringLiteral(" "));
    t.Attr("fa", RbAusrichtungText(e.Ausrichtung));
    // If both flags are set, "slotcolor" wins. The default colour is written only in this branch,
    // beside the slot colour.
    if (e.SlotFarbe || e.SlotFarbeBg) {
        t.Attr("fc", e.SlotFarbe ? QStringLiteral("slotcolor") : QStringLiteral("slotcolorbg"));
        t.Farbe("fdc", e.DefaultFarbe);
    } else {
        t.Farbe("fc", e.Farbe);
    }
    // The prefix and post text appear twice on purpose of the format: as attributes and inside the
    // content.
    return t.Ende(e.Prefix + VariablenPlatzhalter(e) + e.Post);
}

QString ErzeugeBildElement(const TRbElement& e)
{
    TElementText t(e.ElementName);
    Kanten(t, e);
    t.Int("nr", e.Nr);
    if (e.Sort == 1)
        t.Int("sort", 1);
    return t.Ende();
}

// Unlike pictures and bars, a symbol stores its width and height, not its right and bottom edges.
QString ErzeugeSymbolElement(const TRbElement& e)
{
    TElementText t(QStringLiteral("symbole_einaus"));
    t.Int("top", e.Top);
    t.Int("links", e.Left);
    t.Int("breite", e.Width);
    t.Int("hoehe", e.Height);
    t.Int("nr", e.Nr);
    t.Attr("symbolname", e.SymbolName);
    // The reader leaves out a symbol without these three.
    t.Int("transcolor", e.TransColor);
    t.Int("audioid_ein", e.AudioIdEin);
    t.Int("audioid_aus", e.AudioIdAus);
    if (!e.SymbolAddonName.isEmpty())
        t.Attr("symboladdonname", e.SymbolAddonName);
    if (e.Sort == 1)
        t.Int("sort", 1);
    return t.Ende();
}

QString ErzeugeBalkenElement(const TRbElement& e)
{
    const bool tank = e.BalkenArt == rbaTank;
    TElementText t(tank ? QStringLiteral("tankbar") : QStringLiteral("progressbar"));
    Kanten(t, e);
    t.Int("nr", e.Nr);
    t.Attr("option", e.Option);
    t.Attr("tbtyp", e.Horizontal ? QStringLiteral("h") : QStringLiteral("v"));
    t.Farbe("lc", e.Lc);
    t.Farbe("nc", e.Nc);
    t.Farbe("tc", e.Tc);
    t.Farbe("opt1c", e.Opt1c);
    // A tank bar needs no "typ", since its element name already tells the kind.
    if (const char* typ = tank ? nullptr : BalkenTypText(e.BalkenArt))
        t.Attr("typ", QString::fromLatin1(typ));
    if (e.Sort == 1)
        t.Int("sort", 1);
    return t.Ende();
}
