#include "screens/URennBildschirmDokument.h"

#include "core/UDateiUtils.h"
#include "core/UXMLHelper.h"
#include "core/UXmlKodierung.h"
#include "core/UXmlLeseFehler.h"

#include <QFile>
#include <string>

namespace {

// Everything is kept as it stands in the file: whitespace between elements (also around the
// root element, hence the fragment mode, checked after parsing), line ends inside texts (no
// end-of-line conversion), comments, processing instructions, the declaration and a document
// type. Line breaks inside attribute values become blanks, as every XML reader sees them.
constexpr unsigned int kParseFlags =
    (pugi::parse_full | pugi::parse_ws_pcdata | pugi::parse_fragment) & ~pugi::parse_eol;

bool ZaehltAlsKnoten(const pugi::xml_node& n)
{
    return n.type() != pugi::node_null && !TRennBildschirmDokument::IstLeerraum(n);
}

} // namespace

bool TRennBildschirmDokument::IstLeerraum(const pugi::xml_node& knoten)
{
    if (knoten.type() != pugi::node_pcdata)
        return false;
    for (const char* c = knoten.value(); *c; ++c) {
        if (*c != ' ' && *c != '\t' && *c != '\r' && *c != '\n')
            return false;
    }
    return true;
}

bool TRennBildschirmDokument::LadeDaten(const QByteArray& daten)
{
    m_Doc.reset();
    m_Fehlertext.clear();
    m_Latin1 = false;
    m_Windows1252 = false;
    m_Kodierung = pugi::encoding_utf8;
    m_Bom = daten.startsWith("\xEF\xBB\xBF");

    // A file declared windows-1252 is read as such (its euro sign, quotes and dashes are the
    // bytes 0x80 to 0x9F) and written back so.
    pugi::xml_encoding enc = pugi::encoding_utf8;
    const QByteArray zuLesen = m_Bom ? daten : ZumLesen(daten, enc);
    if (!m_Bom && IstLatin1Name(DeklarierteKodierung(daten))) {
        m_Latin1 = true;
        m_Windows1252 = IstWindows1252Name(DeklarierteKodierung(daten));
    }
    const pugi::xml_parse_result res = m_Doc.load_buffer(
        zuLesen.constData(), static_cast<size_t>(zuLesen.size()), kParseFlags, enc);
    // A document in UTF-16 or UTF-32 (found by its byte order mark) is written back so.
    if (res.encoding != pugi::encoding_utf8 && res.encoding != pugi::encoding_latin1) {
        m_Kodierung = res.encoding;
        m_Bom = true;
    }
    // Parsed as a fragment so that the line breaks between the declaration, comments and the
    // root element are kept; what a document may not have at its top level is refused here.
    int elemente = 0;
    bool fremderText = false;
    for (pugi::xml_node n = m_Doc.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_element)
            ++elemente;
        else if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata)
            fremderText = fremderText || !IstLeerraum(n);
    }
    if (res && (elemente > 1 || fremderText)) {
        m_Fehlertext = elemente > 1
                           ? QStringLiteral("Das XML-Dokument hat mehr als ein Wurzelelement.")
                           : QStringLiteral("Das XML-Dokument hat Text außerhalb des "
                                            "Wurzelelements.");
        m_Doc.reset();
        return false;
    }
    const QString nullVerweis = XmlNullVerweisText(res, zuLesen);
    if (!res || !m_Doc.document_element() || !nullVerweis.isEmpty()) {
        m_Fehlertext = !res ? XmlLeseFehlerText(res, zuLesen)
                       : !nullVerweis.isEmpty()
                           ? nullVerweis
                           : QStringLiteral("Das XML-Dokument hat kein Wurzelelement.");
        m_Doc.reset();
        return false;
    }
    return true;
}

bool TRennBildschirmDokument::LadeDatei(const QString& datei)
{
    QByteArray bytes;
    if (!LeseDateiBegrenzt(datei, GroessteXmlDateiBytes, bytes, m_Fehlertext)) {
        m_Doc.reset();
        return false;
    }
    return LadeDaten(bytes);
}

bool TRennBildschirmDokument::Daten(QByteArray& bytes, QString& fehler) const
{
    // Written only when every reader reads it back: names, characters, prefixes, instructions.
    if (!PruefeXmlDokument(m_Doc, fehler))
        return false;
    // The declaration node of the file (if any) is written as a node; none is added.
    unsigned int flags = pugi::format_raw | pugi::format_no_declaration;
    if (m_Latin1)
        return DokumentZuEinByte(m_Doc, "", flags,
                                 m_Windows1252 ? *EinByteKodierung(QStringLiteral("windows-1252"))
                                               : TEinByteKodierung::Latin1(),
                                 bytes, fehler);
    if (m_Bom)
        flags |= pugi::format_write_bom;
    TXmlPufferSchreiber w;
    m_Doc.save(w, "", flags, m_Kodierung);
    bytes = QByteArray::fromStdString(w.text);
    return true;
}

bool TRennBildschirmDokument::SpeichereDatei(const QString& datei)
{
    m_Fehlertext.clear();
    QByteArray bytes;
    if (!Daten(bytes, m_Fehlertext)) {
        m_Fehlertext =
            QStringLiteral("Die Datei %1 wurde nicht gespeichert: %2").arg(datei, m_Fehlertext);
        return false;
    }
    // Only what loads again is written: a file the loader refuses would lose the screen.
    TRennBildschirmDokument probe;
    if (!probe.LadeDaten(bytes)) {
        m_Fehlertext = QStringLiteral("Die Datei %1 wurde nicht gespeichert: Das Dokument wäre "
                                      "nicht wieder lesbar (%2).")
                           .arg(datei, probe.Fehlertext());
        return false;
    }
    return SchreibeDateiSicher(datei, bytes, m_Fehlertext);
}

pugi::xml_node TRennBildschirmDokument::KindAnPosition(const pugi::xml_node& eltern, int position)
{
    if (position < 0)
        return {};
    int i = 0;
    for (pugi::xml_node n = eltern.first_child(); n; n = n.next_sibling()) {
        if (!ZaehltAlsKnoten(n))
            continue;
        if (i == position)
            return n;
        ++i;
    }
    return {};
}

int TRennBildschirmDokument::PositionVon(const pugi::xml_node& kind)
{
    if (!ZaehltAlsKnoten(kind))
        return -1;
    int i = 0;
    for (pugi::xml_node n = kind.parent().first_child(); n; n = n.next_sibling()) {
        if (n == kind)
            return i;
        if (ZaehltAlsKnoten(n))
            ++i;
    }
    return -1;
}

namespace {

// The blank text right before a node (its line break and indentation), empty when none.
std::string EinzugVor(const pugi::xml_node& knoten)
{
    const pugi::xml_node vor = knoten.previous_sibling();
    if (vor && TRennBildschirmDokument::IstLeerraum(vor))
        return vor.value();
    return {};
}

std::string NeueZeileMitEinzug(const std::string& einzug, const std::string& zusatz)
{
    // Only the last line of a blank run is the indentation.
    const size_t nl = einzug.find_last_of('\n');
    std::string ergebnis;
    if (nl == std::string::npos) {
        ergebnis.push_back('\n');
    } else {
        const size_t von = nl > 0 && einzug[nl - 1] == '\r' ? nl - 1 : nl;
        ergebnis.append(einzug, von, std::string::npos);
    }
    ergebnis.append(zusatz);
    return ergebnis;
}

} // namespace

pugi::xml_node TRennBildschirmDokument::HaengeElementAn(pugi::xml_node eltern, const char* name)
{
    pugi::xml_node letztes;
    for (pugi::xml_node n = eltern.last_child(); n; n = n.previous_sibling()) {
        if (n.type() == pugi::node_element) {
            letztes = n;
            break;
        }
    }
    if (letztes) {
        std::string einzug = EinzugVor(letztes);
        if (einzug.empty())
            einzug = NeueZeileMitEinzug(EinzugVor(eltern), "  ");
        else
            einzug = NeueZeileMitEinzug(einzug, "");
        pugi::xml_node ws = eltern.insert_child_after(pugi::node_pcdata, letztes);
        ws.set_value(einzug.c_str());
        return eltern.insert_child_after(name, ws);
    }
    // No element child yet: the closing tag goes on a line of its own below the new child.
    const std::string elternEinzug = NeueZeileMitEinzug(EinzugVor(eltern), "");
    bool nurLeerraum = true;
    for (pugi::xml_node n = eltern.first_child(); n; n = n.next_sibling())
        nurLeerraum = nurLeerraum && IstLeerraum(n);
    if (nurLeerraum) {
        while (eltern.first_child())
            eltern.remove_child(eltern.first_child());
    }
    eltern.append_child(pugi::node_pcdata).set_value((elternEinzug + "  ").c_str());
    pugi::xml_node neu = eltern.append_child(name);
    eltern.append_child(pugi::node_pcdata).set_value(elternEinzug.c_str());
    return neu;
}

void TRennBildschirmDokument::EntferneElement(pugi::xml_node knoten)
{
    pugi::xml_node eltern = knoten.parent();
    if (!eltern)
        return;
    const pugi::xml_node vor = knoten.previous_sibling();
    if (vor && IstLeerraum(vor))
        eltern.remove_child(vor);
    eltern.remove_child(knoten);
}
