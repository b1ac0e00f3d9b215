#include "core/UXmlKodierung.h"

#include "core/UXmlLeseFehler.h"

#include <vector>

bool IstLatin1Name(QString kodierung)
{
    kodierung = kodierung.trimmed().toLower();
    return kodierung == QLatin1String("iso-8859-1") || kodierung == QLatin1String("latin1") ||
           kodierung == QLatin1String("latin-1") || kodierung == QLatin1String("iso8859-1") ||
           kodierung == QLatin1String("iso_8859-1") || kodierung == QLatin1String("windows-1252") ||
           kodierung == QLatin1String("cp1252");
}

QString DeklarierteKodierung(const QByteArray& daten)
{
    if (!daten.startsWith("<?xml"))
        return {};
    const qsizetype ende = daten.indexOf("?>");
    if (ende < 0)
        return {};
    const QByteArray decl = daten.left(ende);
    const qsizetype pos = decl.indexOf("encoding");
    if (pos < 0)
        return {};
    qsizetype i = pos + 8;
    while (i < decl.size() && (decl[i] == ' ' || decl[i] == '=' || decl[i] == '\t' ||
                               decl[i] == '\r' || decl[i] == '\n'))
        ++i;
    if (i >= decl.size() || (decl[i] != '"' && decl[i] != '\''))
        return {};
    const char quote = decl[i];
    const qsizetype end = decl.indexOf(quote, i + 1);
    if (end < 0)
        return {};
    return QString::fromLatin1(decl.mid(i + 1, end - i - 1));
}

QByteArray ZuLatin1(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (auto it = text.cbegin(); it != text.cend(); ++it) {
        char32_t cp = it->unicode();
        if (it->isHighSurrogate() && it + 1 != text.cend() && (it + 1)->isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(*it, *(it + 1));
            ++it;
        }
        if (cp < 0x100)
            out.append(static_cast<char>(cp));
        else
            out.append("&#" + QByteArray::number(static_cast<quint32>(cp)) + ';');
    }
    return out;
}

namespace {

bool AusserhalbLatin1(const char* utf8)
{
    for (const QChar c : QString::fromUtf8(utf8)) {
        if (c.unicode() > 0xFF)
            return true;
    }
    return false;
}

// Checks the names below node and collects the CDATA sections that need escaping.
bool PruefeKnoten(const pugi::xml_node& knoten, std::vector<pugi::xml_node>& cdata, QString& fehler)
{
    for (pugi::xml_node n = knoten.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_cdata) {
            if (AusserhalbLatin1(n.value()))
                cdata.push_back(n);
            continue;
        }
        if (n.type() == pugi::node_declaration || n.type() == pugi::node_pi) {
            // A reference is no reference inside a declaration or processing instruction: the
            // file would not parse again.
            QString stelle;
            if (AusserhalbLatin1(n.name()))
                stelle = QString::fromUtf8(n.name());
            else if (AusserhalbLatin1(n.value()))
                stelle = QString::fromUtf8(n.value());
            for (pugi::xml_attribute a = n.first_attribute(); a && stelle.isEmpty();
                 a = a.next_attribute()) {
                if (AusserhalbLatin1(a.name()) || AusserhalbLatin1(a.value()))
                    stelle = QStringLiteral("%1=\"%2\"")
                                 .arg(QString::fromUtf8(a.name()), QString::fromUtf8(a.value()));
            }
            if (!stelle.isEmpty()) {
                fehler = QStringLiteral("Die Angabe <?%1 %2?> enthält Zeichen, die in "
                                        "iso-8859-1 nicht geschrieben werden können.")
                             .arg(QString::fromUtf8(n.name()), stelle);
                return false;
            }
            continue;
        }
        if (n.type() != pugi::node_element)
            continue;
        if (AusserhalbLatin1(n.name())) {
            fehler = QStringLiteral("Der Elementname \"%1\" enthält Zeichen, die in "
                                    "iso-8859-1 nicht geschrieben werden können.")
                         .arg(QString::fromUtf8(n.name()));
            return false;
        }
        for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
            if (AusserhalbLatin1(a.name())) {
                fehler = QStringLiteral("Der Attributname \"%1\" enthält Zeichen, die in "
                                        "iso-8859-1 nicht geschrieben werden können.")
                             .arg(QString::fromUtf8(a.name()));
                return false;
            }
        }
        if (!PruefeKnoten(n, cdata, fehler))
            return false;
    }
    return true;
}

// The reader takes a file for Latin-1 only when it starts with a declaration that says so
// (DeklarierteKodierung): one further down would have the Latin-1 bytes read as UTF-8.
bool PruefeDeklaration(const pugi::xml_document& doc, QString& fehler)
{
    for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_declaration || n == doc.first_child())
            continue;
        fehler = QStringLiteral("Die Angabe <?xml ...?> steht nicht am Anfang des Dokuments; "
                                "die Datei wäre nicht wieder lesbar.");
        return false;
    }
    return true;
}

} // namespace

bool DokumentZuLatin1(const pugi::xml_document& doc, const char* indent, unsigned int flags,
                      QByteArray& bytes, QString& fehler)
{
    std::vector<pugi::xml_node> cdata;
    if (!PruefeDeklaration(doc, fehler) || !PruefeKnoten(doc, cdata, fehler))
        return false;
    TXmlPufferSchreiber w;
    if (cdata.empty()) {
        doc.save(w, indent, flags, pugi::encoding_utf8);
    } else {
        // A copy with those sections as plain text; the caller's document stays as it is.
        pugi::xml_document kopie;
        kopie.reset(doc);
        std::vector<pugi::xml_node> inKopie;
        QString unbenutzt;
        PruefeKnoten(kopie, inKopie, unbenutzt);
        for (pugi::xml_node& n : inKopie) {
            pugi::xml_node eltern = n.parent();
            eltern.insert_child_before(pugi::node_pcdata, n).set_value(n.value());
            eltern.remove_child(n);
        }
        kopie.save(w, indent, flags, pugi::encoding_utf8);
    }
    QByteArray latin1 = ZuLatin1(QString::fromStdString(w.text));
    // What the checks above do not know (a name that is no XML name, a processing instruction
    // named "xml" ...): the reader would refuse it, so it is not written.
    pugi::xml_document probe;
    const pugi::xml_parse_result res =
        probe.load_buffer(latin1.constData(), size_t(latin1.size()),
                          pugi::parse_full & ~pugi::parse_eol, pugi::encoding_latin1);
    if (!res) {
        fehler = QStringLiteral("Das Dokument wäre nicht wieder lesbar (%1).")
                     .arg(XmlLeseFehlerText(res, latin1));
        return false;
    }
    bytes = std::move(latin1);
    return true;
}

namespace {

// The reader's name rule: a letter, "_", ":" or any non-ASCII character first, then also digits,
// "-" and ".". Anything else is either refused or read as a different name ("a " as "a").
bool IstLesbarerName(const char* name)
{
    const auto* z = reinterpret_cast<const unsigned char*>(name);
    const auto anfang = [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' ||
               c >= 0x80;
    };
    if (!anfang(*z))
        return false;
    for (++z; *z; ++z) {
        if (!anfang(*z) && !(*z >= '0' && *z <= '9') && *z != '-' && *z != '.')
            return false;
    }
    return true;
}

} // namespace

bool PruefeXmlNamen(const pugi::xml_node& knoten, QString& fehler)
{
    for (pugi::xml_node n = knoten.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element)
            continue;
        if (!IstLesbarerName(n.name())) {
            fehler = QStringLiteral("Der Elementname \"%1\" ist kein XML-Name; das Dokument wäre "
                                    "nicht wieder lesbar.")
                         .arg(QString::fromUtf8(n.name()));
            return false;
        }
        for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
            if (!IstLesbarerName(a.name())) {
                fehler = QStringLiteral("Der Attributname \"%1\" ist kein XML-Name; das Dokument "
                                        "wäre nicht wieder lesbar.")
                             .arg(QString::fromUtf8(a.name()));
                return false;
            }
        }
        if (!PruefeXmlNamen(n, fehler))
            return false;
    }
    return true;
}
