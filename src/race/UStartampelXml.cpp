/*
 * Turns a start-light sequence file into a flat list of commands and checks their attributes. Lade
 * parses the file; Sammle then walks its phase, event and command elements, translates command
 * names through one table and copies the attributes as text. Values stay unchecked there:
 * PruefeAmpelItem is a separate call that returns an empty string or a German message for the
 * first fault. Until a Lade has succeeded, Sammle and PhasenUndEvents give empty results.
 */
#include "race/UStartampelXml.h"

#include <QFileInfo>

#include <array>

namespace {

struct TBefehlName
{
    QStringView Name;
    TAmpelBefehl Befehl;
};

// Searched in both directions, by name and by command, so each may stand here only once. A command
// without an entry would be skipped when a file is read and have an empty name in messages. The
// array size has to grow with the table.
constexpr std::array<TBefehlName, 23> BefehlNamen{{
    {u"ampel", TAmpelBefehl::Ampel},
    {u"showampel", TAmpelBefehl::ShowAmpel},
    {u"sound", TAmpelBefehl::Sound},
    {u"audio", TAmpelBefehl::Audio},
    {u"wait", TAmpelBefehl::Wait},
    {u"framepos", TAmpelBefehl::FramePos},
    {u"ampelpos", TAmpelBefehl::AmpelPos},
    {u"rennstatus", TAmpelBefehl::RennStatus},
    {u"fruehstarter", TAmpelBefehl::Fruehstarter},
    {u"loadpic", TAmpelBefehl::LoadPic},
    {u"monitor", TAmpelBefehl::Monitor},
    {u"bbstartknopfsimulation", TAmpelBefehl::BBStartknopfSimulation},
    {u"tnt", TAmpelBefehl::TNT},
    {u"bestrafungsdialog", TAmpelBefehl::Bestrafungsdialog},
    {u"rennenerneutstarten", TAmpelBefehl::RennenErneutStarten},
    {u"setzetankmenge", TAmpelBefehl::SetzeTankmenge},
    {u"setzegeschwbremswert", TAmpelBefehl::SetzeGeschwBremswert},
    {u"resettankstopps", TAmpelBefehl::ResetTankstopps},
    {u"scriptevent", TAmpelBefehl::ScriptEvent},
    {u"custarttaste", TAmpelBefehl::CUStarttaste},
    {u"cuesctaste", TAmpelBefehl::CUEsctaste},
    {u"version", TAmpelBefehl::Version},
    {u"soundfruehstartohneabbruch", TAmpelBefehl::SoundFruehstartOhneAbbruch},
}};

QString AusUtf8(const char* text)
{
    return QString::fromUtf8(text);
}

// Copies names and values into Qt strings, so the item stays usable without the XML node it came
// from. Attributes keep their order in the file.
TAmpelItem LeseItem(TAmpelBefehl befehl, const pugi::xml_node& knoten)
{
    TAmpelItem item;
    item.Art = befehl;
    for (const pugi::xml_attribute& a : knoten.attributes())
        item.Attribute.append({AusUtf8(a.name()), AusUtf8(a.value())});
    return item;
}

// "<command>: Attribut "<name>" = "<text>" ist keine ganze Zahl".
QString KeineZahl(const TAmpelItem& item, QStringView name)
{
    // All three texts go into one arg call, so a "%1" within the file's own text is not replaced
    // in turn.
    return QStringLiteral("\"%1\": Attribut \"%2\" = \"%3\" ist keine ganze Zahl")
        .arg(AmpelBefehlName(item.Art), name.toString(), item.Wert(name));
}

// Places and sizes on the screen, in pixels: the frame's background is a picture of its size,
// so a size far beyond any screen would take gigabytes.
constexpr int MaxAmpelMass = 8192;
// The false starter's font height in pixels.
constexpr int MaxAmpelSchrift = 1000;

// Checks the listed attributes as whole numbers from `min` to `max`; `auto` also allows the
// text "auto".
QString PruefeZahlen(const TAmpelItem& item, std::initializer_list<QStringView> namen, int min,
                     int max, bool autoErlaubt = false)
{
    for (QStringView name : namen) {
        const QString text = item.Wert(name);
        int wert = 0;
        // Has to come before the number test, which would reject the word. Spaces around it are
        // ignored, but "Auto" does not match.
        if (autoErlaubt && text.trimmed() == QLatin1String("auto"))
            continue;
        // An empty text is no number either, so an attribute checked here cannot be left blank.
        if (!AmpelZahl(text, wert))
            return KeineZahl(item, name);
        if (wert < min || wert > max)
            return QStringLiteral("\"%1\": Attribut \"%2\" = \"%3\" liegt nicht zwischen %4 und %5")
                .arg(AmpelBefehlName(item.Art), name.toString(), text)
                .arg(min)
                .arg(max);
    }
    return {};
}

QString PruefeOrt(const TAmpelItem& item, std::initializer_list<QStringView> namen,
                  bool autoErlaubt = false)
{
    // Positions may be negative, -8192 to 8192; sizes, checked below, start at 0.
    return PruefeZahlen(item, namen, -MaxAmpelMass, MaxAmpelMass, autoErlaubt);
}

QString PruefeGroesse(const TAmpelItem& item, std::initializer_list<QStringView> namen)
{
    return PruefeZahlen(item, namen, 0, MaxAmpelMass);
}

QString PruefeLampenNummer(const TAmpelItem& item, bool allesErlaubt)
{
    const QString nr = item.Wert(u"nr");
    int n = 0;
    // The word must match exactly, while a number may have spaces around it: " 3 " is lamp 3.
    if (allesErlaubt && nr == QLatin1String("all"))
        return {};
    if (AmpelZahl(nr, n) && n >= 1 && n <= 5)
        return {};
    return QStringLiteral("\"%1\": Attribut \"nr\" = \"%2\" ist keine Ampel 1 bis 5%3")
        .arg(AmpelBefehlName(item.Art), nr,
             allesErlaubt ? QStringLiteral(" und nicht \"all\"") : QString());
}

} // namespace

// The comparison is case-sensitive: "wait" is found, "Wait" is not.
std::optional<TAmpelBefehl> AmpelBefehlAusName(QStringView name)
{
    for (const TBefehlName& b : BefehlNamen)
        if (b.Name == name)
            return b.Befehl;
    return std::nullopt;
}

QString AmpelBefehlName(TAmpelBefehl befehl)
{
    for (const TBefehlName& b : BefehlNamen)
        if (b.Befehl == befehl)
            return b.Name.toString();
    return {};
}

bool IstBaubefehl(TAmpelBefehl befehl)
{
    return befehl == TAmpelBefehl::Version || befehl == TAmpelBefehl::LoadPic ||
           befehl == TAmpelBefehl::Monitor || befehl == TAmpelBefehl::SoundFruehstartOhneAbbruch;
}

QString TAmpelItem::Wert(QStringView name, const QString& vorgabe) const
{
    // The first attribute of that name wins. One that is present but empty returns the empty text,
    // not the default, so timemax="" fails the number check while a missing timemax counts as 0.
    for (const auto& a : Attribute)
        if (a.first == name)
            return a.second;
    return vorgabe;
}

bool TAmpelItem::Hat(QStringView name) const
{
    for (const auto& a : Attribute)
        if (a.first == name)
            return true;
    return false;
}

// Reads decimal only, so "0x10" fails, as does a value beyond the int range. On failure `wert`
// keeps its old value.
bool AmpelZahl(const QString& text, int& wert)
{
    bool ok = false;
    const int w = text.trimmed().toInt(&ok, 10);
    if (ok)
        wert = w;
    return ok;
}

bool AmpelFarbe(const QString& text, int& bgr)
{
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('$')) || t.startsWith(QLatin1Char('#')))
        t.remove(0, 1);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        t.remove(0, 2);
    // Eight hex digits are the most that fit into 32 bits, so the conversion below cannot
    // overflow.
    if (t.isEmpty() || t.size() > 8)
        return false;
    bool ok = false;
    const uint w = t.toUInt(&ok, 16);
    // Only the lower three bytes are kept: "$01FF8000" gives 0xFF8000. On failure `bgr` is left
    // alone.
    if (ok)
        bgr = int(w & 0x00FFFFFFu);
    return ok;
}

QString PruefeAmpelItem(const TAmpelItem& item)
{
    switch (item.Art) {
    case TAmpelBefehl::Ampel: {
        const QString fehler = PruefeLampenNummer(item, true);
        if (!fehler.isEmpty())
            return fehler;
        int takt = 0;
        // The attribute may be missing, but if it is written it must be a number.
        if (item.Hat(u"takt") && !AmpelZahl(item.Wert(u"takt"), takt))
            return KeineZahl(item, u"takt");
        return {};
    }
    case TAmpelBefehl::Wait: {
        int wert = 0;
        if (!AmpelZahl(item.Wert(u"time"), wert))
            return KeineZahl(item, u"time");
        if (!AmpelZahl(item.Wert(u"timemax", QStringLiteral("0")), wert))
            return KeineZahl(item, u"timemax");
        if (!AmpelZahl(item.Wert(u"custartampel", QStringLiteral("0")), wert))
            return KeineZahl(item, u"custartampel");
        return {};
    }
    case TAmpelBefehl::FramePos: {
        QString fehler = PruefeOrt(item, {u"x", u"y"}, true);
        // Each later check runs only while no fault is known, so the first message is not
        // overwritten.
        if (fehler.isEmpty())
            fehler = PruefeGroesse(item, {u"w", u"h"});
        int bgr = 0;
        // A missing or blank colour is allowed here, unlike "fc" of "fruehstarter", which must be
        // a colour.
        if (fehler.isEmpty() && !item.Wert(u"bcolor").trimmed().isEmpty() &&
            !AmpelFarbe(item.Wert(u"bcolor"), bgr))
            fehler = QStringLiteral("\"framepos\": Attribut \"bcolor\" = \"%1\" ist keine Farbe")
                         .arg(item.Wert(u"bcolor"));
        return fehler;
    }
    case TAmpelBefehl::AmpelPos: {
        QString fehler = PruefeLampenNummer(item, false);
        if (fehler.isEmpty())
            fehler = PruefeOrt(item, {u"x", u"y"});
        if (fehler.isEmpty())
            fehler = PruefeGroesse(item, {u"w", u"h"});
        return fehler;
    }
    case TAmpelBefehl::Fruehstarter: {
        QString fehler = PruefeOrt(item, {u"xpos", u"ypos"});
        if (fehler.isEmpty())
            fehler = PruefeZahlen(item, {u"fh"}, 0, MaxAmpelSchrift);
        if (!fehler.isEmpty())
            return fehler;
        int bgr = 0;
        if (!AmpelFarbe(item.Wert(u"fc"), bgr))
            return QStringLiteral("\"fruehstarter\": Attribut \"fc\" = \"%1\" ist keine Farbe")
                .arg(item.Wert(u"fc"));
        return {};
    }
    // The other commands have no attribute checked here and pass with whatever they contain.
    default:
        return {};
    }
}

bool TStartampelDatei::Lade(const QString& datei)
{
    // Cleared first, so that after a failed reload Sammle returns nothing instead of commands from
    // the earlier file.
    m_Geladen = false;
    m_Fehlertext.clear();
    if (!QFileInfo(datei).isFile()) {
        m_Fehlertext = QStringLiteral("Startampel Definitionsdatei nicht gefunden");
        return false;
    }
    if (!m_Xml.LoadFromFile(datei)) {
        m_Fehlertext = QStringLiteral("Startampel Definitionsdatei kann nicht gelesen werden:\n") +
                       m_Xml.Fehlertext();
        return false;
    }
    m_Geladen = true;
    return true;
}

// Collects commands in file order, across several phase or event elements of the same name. With
// `mitOne` the commands of "one" blocks are mixed in where they stand: start, one, start gives all
// three blocks in that order.
TStartampelDatei::TAuswahl TStartampelDatei::Sammle(QStringView phase, QStringView event,
                                                    bool mitOne) const
{
    TAuswahl auswahl;
    if (!m_Geladen)
        return auswahl;
    // The cast only gives access to the document from a const method; the walk below just reads
    // it.
    const pugi::xml_node root = const_cast<TXMLHelper&>(m_Xml).Dokument().document_element();
    for (pugi::xml_node p = root.first_child(); p; p = p.next_sibling()) {
        if (p.type() != pugi::node_element || AusUtf8(p.name()) != phase)
            continue;
        for (pugi::xml_node e = p.first_child(); e; e = e.next_sibling()) {
            if (e.type() != pugi::node_element)
                continue;
            const QString name = AusUtf8(e.name());
            const bool istEvent = name == event;
            if (!istEvent && !(mitOne && name == QLatin1String("one")))
                continue;
            // A "one" block alone does not count as a find, so Items can be filled while
            // EventGefunden is still false.
            auswahl.EventGefunden = auswahl.EventGefunden || istEvent;
            for (pugi::xml_node b = e.first_child(); b; b = b.next_sibling()) {
                if (b.type() != pugi::node_element)
                    continue;
                // Elements with an unknown name are skipped without a message.
                if (const auto befehl = AmpelBefehlAusName(AusUtf8(b.name())))
                    auswahl.Items.push_back(LeseItem(*befehl, b));
            }
        }
    }
    return auswahl;
}

// Lists "phase/event" pairs in file order. Repeated elements appear repeatedly, and "one" blocks
// are listed like events.
QStringList TStartampelDatei::PhasenUndEvents() const
{
    QStringList r;
    if (!m_Geladen)
        return r;
    const pugi::xml_node root = const_cast<TXMLHelper&>(m_Xml).Dokument().document_element();
    for (pugi::xml_node p = root.first_child(); p; p = p.next_sibling()) {
        if (p.type() != pugi::node_element)
            continue;
        for (pugi::xml_node e = p.first_child(); e; e = e.next_sibling())
            if (e.type() == pugi::node_element)
                r.append(AusUtf8(p.name()) + QLatin1Char('/') + AusUtf8(e.name()));
    }
    return r;
}
