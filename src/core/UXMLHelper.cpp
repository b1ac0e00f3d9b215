/*
 * Reads, walks, builds and writes small XML documents held as a pugixml tree. A cursor links the
 * calls: hits and additions below the root set m_Current, m_RootIndex and m_LastNode, those below
 * m_Current move m_LastNode, and the attribute methods work on m_LastNode. Parsing goes through
 * Lade, which starts with a fresh tree and a cleared cursor. Writing goes through Schreibbar, the
 * encoding step and a trial read by LiestSichWieder, and a document with content is handed out
 * only after all three. The node handles point into the tree of m_Doc, so whatever replaces that
 * tree must clear them.
 */
#include "core/UXMLHelper.h"

#include "core/Meldungen.h"
#include "core/UDateiUtils.h"
#include "core/ULogFileHelper.h"
#include "core/UXmlKodierung.h"
#include "core/UXmlLeseFehler.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <QtDebug>
#include <string>

namespace {

// Line ends inside texts are kept as they are (no end-of-line normalisation): the writer keeps a
// carriage return in a text as the reference "&#13;", which every reader reads back as it was,
// and files written before that held it raw. Comments and processing instructions, where no
// reference can stand, get the line ends every XML reader gives them (see Lade).
// Whitespace-only text is kept when it is an element's only content (a value of " ").
constexpr unsigned int kParseFlags =
    (pugi::parse_full | pugi::parse_ws_pcdata_single) & ~pugi::parse_eol;
const char* const kIndent = "  ";

// Every text goes in and out of the document through these, so that a NUL character or a lone
// surrogate stays in it (and is refused when the document is written) rather than being cut
// or turned into "?".
std::string Utf8(const QString& text)
{
    return XmlUtf8(text);
}

QString AusUtf8(const char* text)
{
    return AusXmlUtf8(text);
}

// The text of an element: its own text and CDATA children, not those of nested elements.
QString ElementText(const pugi::xml_node& node)
{
    // The pieces are joined in document order: the text "x", a nested element and the text "z"
    // give "xz".
    QString text;
    for (pugi::xml_node kind = node.first_child(); kind; kind = kind.next_sibling()) {
        if (kind.type() == pugi::node_pcdata || kind.type() == pugi::node_cdata)
            text += AusUtf8(kind.value());
    }
    return text;
}

void SetzeText(pugi::xml_node& node, const QString& text)
{
    // No text node for an empty text, so the element is written as it reads back ("<a />").
    const std::string utf8 = Utf8(text);
    if (!utf8.empty())
        node.append_child(pugi::node_pcdata).set_value(utf8.c_str());
}

QString BoolText(bool wert)
{
    return wert ? QStringLiteral("true") : QStringLiteral("false");
}

// Finds the first child named `name` at a position above `nachIndex` (positions count every
// child node, as the cursor does). Returns the node and its position.
pugi::xml_node SucheKind(const pugi::xml_node& eltern, const std::string& name, int abIndex,
                         int& index)
{
    // The search includes position abIndex itself, so callers looking for the next element pass
    // the current position plus one. Comments count as positions too: with a comment, "a", "b" and
    // "a" as children, the two "a" are at 1 and 3. The output index is written only on a hit.
    int i = 0;
    for (pugi::xml_node kind = eltern.first_child(); kind; kind = kind.next_sibling(), ++i) {
        if (i < abIndex)
            continue;
        if (kind.type() == pugi::node_element && name == kind.name()) {
            index = i;
            return kind;
        }
    }
    return {};
}

} // namespace

QString FontStyleZuText(const QFont& font)
{
    QStringList woerter;
    if (font.bold())
        woerter << QStringLiteral("fsBold");
    if (font.italic())
        woerter << QStringLiteral("fsItalic");
    if (font.underline())
        woerter << QStringLiteral("fsUnderline");
    if (font.strikeOut())
        woerter << QStringLiteral("fsStrikeOut");
    return woerter.join(QLatin1Char(' '));
}

void TextZuFontStyle(const QString& text, QFont& font)
{
    // These are plain substring tests, so the separators between the words do not matter, and an
    // empty text clears all four.
    font.setBold(text.contains(QLatin1String("fsBold")));
    font.setItalic(text.contains(QLatin1String("fsItalic")));
    font.setUnderline(text.contains(QLatin1String("fsUnderline")));
    font.setStrikeOut(text.contains(QLatin1String("fsStrikeOut")));
}

bool XMLTextZuInt(const QString& text, int& wert)
{
    // Set first, so that each failure below leaves 0 in wert.
    wert = 0;
    qsizetype i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    bool negativ = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negativ = text[i] == QLatin1Char('-');
        ++i;
    }
    // The sign has been taken before the base mark is looked for: "-$10" is -16, while "$-10"
    // fails because "-" is no hex digit.
    int basis = 10;
    if (i < text.size() && text[i] == QLatin1Char('$')) {
        basis = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == QLatin1Char('0') &&
               (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
        basis = 16;
        i += 2;
    }
    // Catches texts without a single digit, such as an empty one, "-", "$" or "0x".
    if (i >= text.size())
        return false;
    qint64 summe = 0;
    for (; i < text.size(); ++i) {
        // isDigit is also true for the digits of other scripts, where subtracting '0' would give a
        // wrong value; hence the limit to ASCII.
        const int ziffer = QChar(text[i]).isDigit() && text[i].unicode() < 0x80
                               ? text[i].unicode() - '0'
                           : basis == 16 && text[i].toLower() >= QLatin1Char('a') &&
                                   text[i].toLower() <= QLatin1Char('f')
                               ? text[i].toLower().unicode() - 'a' + 10
                               : -1;
        if (ziffer < 0)
            return false;
        summe = summe * basis + ziffer;
        // Leaving here keeps the sum from overflowing however long the text is: before each step
        // it is at most 2 to the power of 32, and 16 times that plus 15 still fits into 64 bits.
        if (summe > qint64(0x100000000))
            return false;
    }
    if (basis == 16) {
        // Hex texts give the 32-bit pattern, as the usual integer conversion does.
        if (summe > qint64(0xFFFFFFFF))
            return false;
        // Negated in unsigned arithmetic: "-$80000000" must not overflow.
        const quint32 bits = static_cast<quint32>(summe);
        // "$FFFFFFFF" gives -1, and so does "-$1".
        wert = static_cast<qint32>(negativ ? 0u - bits : bits);
        return true;
    }
    if (negativ)
        summe = -summe;
    // Checked after the sign was applied, so "-2147483648" passes and "2147483648" does not.
    if (summe < std::numeric_limits<qint32>::min() || summe > std::numeric_limits<qint32>::max())
        return false;
    wert = static_cast<int>(summe);
    return true;
}

TXMLHelper::TXMLHelper() : m_Doc(std::make_unique<pugi::xml_document>()) {}

TXMLHelper::~TXMLHelper() = default;

// The reference is valid until the next NewXML or load, which puts another document into m_Doc.
// Whoever removes nodes through it must not remove those the cursor points to: only DeleteValue
// adjusts m_Current, m_LastNode and the root index.
pugi::xml_document& TXMLHelper::Dokument()
{
    return *m_Doc;
}

pugi::xml_node TXMLHelper::Root() const
{
    return m_Doc->document_element();
}

QString TXMLHelper::RootName() const
{
    return AusUtf8(Root().name());
}

void TXMLHelper::MeldeFehler(const QString& text) const
{
    // A box only on the window thread; a worker thread must never wait for a user here.
    const QCoreApplication* app = QCoreApplication::instance();
    // Without an application object there is no window thread to compare with, and the text goes
    // to the log.
    if (app && QThread::currentThread() == app->thread()) {
        ZeigeFehler(text);
        return;
    }
    qWarning().noquote() << text;
    LogSystem(QStringLiteral("XML: ") + text);
}

void TXMLHelper::NewXML(const QString& rootName)
{
    // The old tree ends here together with the nodes the cursor points to, so the handles are
    // cleared before anything can use them. Until the first AddValue there is no last node, and
    // SetAttribute has nothing to write to.
    m_Doc = std::make_unique<pugi::xml_document>();
    m_Current = {};
    m_LastNode = {};
    m_RootIndex = 0;
    m_SubIndex = 0;
    m_Fehlertext.clear();
    pugi::xml_node decl = m_Doc->append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    // This names the encoding that Bytes uses later for a file; the tree itself holds UTF-8
    // whatever stands here.
    decl.append_attribute("encoding") = "iso-8859-1";
    m_Doc->append_child(Utf8(rootName).c_str());
}

bool TXMLHelper::Lade(const QByteArray& daten, bool alsUnicodeText)
{
    m_Doc = std::make_unique<pugi::xml_document>();
    m_Current = {};
    m_LastNode = {};
    m_RootIndex = 0;
    m_SubIndex = 0;
    m_Fehlertext.clear();

    pugi::xml_encoding enc = pugi::encoding_utf8;
    // A text that came from a QString is already UTF-8, so a declaration in it that names
    // "iso-8859-1" no longer describes its bytes. It is therefore parsed as UTF-8 without going
    // through ZumLesen.
    const QByteArray zuLesen = alsUnicodeText ? daten : ZumLesen(daten, enc);
    const pugi::xml_parse_result res = m_Doc->load_buffer(
        zuLesen.constData(), static_cast<size_t>(zuLesen.size()), kParseFlags, enc);
    const QString nullVerweis = XmlNullVerweisText(res, zuLesen);
    if (!res || !Root() || !nullVerweis.isEmpty()) {
        m_Fehlertext = !res ? XmlLeseFehlerText(res, zuLesen)
                       : !nullVerweis.isEmpty()
                           ? nullVerweis
                           : QStringLiteral("Das XML-Dokument hat kein Wurzelelement.");
        // After a parse error pugixml keeps the part it has read so far. A fresh document stops
        // the Get methods from finding half of the values.
        m_Doc = std::make_unique<pugi::xml_document>();
        return false;
    }
    ZeilenendenWieStandardleser(*m_Doc);
    return true;
}

bool TXMLHelper::LoadFromFile(const QString& dateiName)
{
    QByteArray bytes;
    QString fehler;
    if (!LeseDateiBegrenzt(dateiName, GroessteXmlDateiBytes, bytes, fehler)) {
        // The document held before is given up as well, so none of its values can be taken for one
        // from this file.
        m_Doc = std::make_unique<pugi::xml_document>();
        m_Current = {};
        m_LastNode = {};
        m_Fehlertext = fehler;
        return false;
    }
    const bool ok = Lade(bytes, false);
    // Lade sees only bytes, so the file name is put in front of its message here.
    if (!ok)
        m_Fehlertext = dateiName + QStringLiteral(": ") + m_Fehlertext;
    return ok;
}

bool TXMLHelper::LoadXML(const QString& xmlText)
{
    return Lade(xmlText.toUtf8(), true);
}

// Builds the output in neu and moves it into bytes as the last step, so a refusal leaves the
// caller's bytes as they were. The encoding is taken from the first declaration at the top level;
// without one, kodierung stays empty.
bool TXMLHelper::Bytes(QByteArray& bytes, QString& fehler) const
{
    QString kodierung;
    for (pugi::xml_node n = m_Doc->first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_declaration) {
            kodierung = AusUtf8(n.attribute("encoding").value());
            break;
        }
    }
    QByteArray neu;
    if (!m_Doc->first_child()) {
        bytes.clear(); // no document: an empty file, as before anything was loaded
        return true;
    }
    pugi::xml_document kopie;
    const pugi::xml_document* doc = nullptr;
    if (!Schreibbar(kopie, doc, fehler))
        return false;
    // The bytes are those the declaration names: a reader goes by it.
    bool bigEndian = false;
    if (const std::optional<TEinByteKodierung> einByte = EinByteKodierung(kodierung)) {
        if (!DokumentZuEinByte(*doc, kIndent, pugi::format_indent, *einByte, neu, fehler))
            return false;
        neu = WagenruecklaufAlsReferenz(neu, 1, false);
    } else if (IstUtf8Name(kodierung) || IstUtf16Name(kodierung, bigEndian)) {
        const bool utf16 = !IstUtf8Name(kodierung);
        TXmlPufferSchreiber w;
        // A UTF-16 file starts with its byte order mark, which standard readers require.
        doc->save(w, kIndent, pugi::format_indent | (utf16 ? pugi::format_write_bom : 0),
                  !utf16      ? pugi::encoding_utf8
                  : bigEndian ? pugi::encoding_utf16_be
                              : pugi::encoding_utf16_le);
        // This step works on bytes that are already encoded, so it is told the width of a code
        // unit, 2 for UTF-16 and 1 otherwise, and the byte order.
        neu =
            WagenruecklaufAlsReferenz(QByteArray::fromStdString(w.text), utf16 ? 2 : 1, bigEndian);
    } else {
        fehler = QStringLiteral("Das Dokument nennt die Kodierung \"%1\", in der es nicht "
                                "geschrieben werden kann; es wäre nicht wieder lesbar.")
                     .arg(kodierung);
        return false;
    }
    if (!LiestSichWieder(neu, false, fehler))
        return false;
    bytes = std::move(neu);
    return true;
}

// On success doc points either to m_Doc or to kopie, so the caller has to keep kopie alive until
// the writing is done. Texts are rewritten only in the copy; the document and the nodes the cursor
// points to stay as they are.
bool TXMLHelper::Schreibbar(pugi::xml_document& kopie, const pugi::xml_document*& doc,
                            QString& fehler) const
{
    if (!PruefeXmlDokument(*m_Doc, fehler) || !PruefeWagenruecklauf(*m_Doc, fehler))
        return false;
    doc = m_Doc.get();
    if (MussTexteUmschreiben(*m_Doc)) {
        kopie.reset(*m_Doc);
        SchreibeTexteUm(kopie);
        doc = &kopie;
    }
    return true;
}

bool TXMLHelper::LiestSichWieder(const QByteArray& daten, bool alsUnicodeText,
                                 QString& fehler) const
{
    // pugixml writes any name it was given ("a*b", "a b"); the reader refuses such a file, and
    // every value in it would be lost at the next load.
    TXMLHelper probe;
    // A helper of its own keeps this document and its cursor out of the trial. The price is a
    // second full parse for each write. It shows that the output can be read, not that the values
    // are equal.
    if (probe.Lade(daten, alsUnicodeText))
        return true;
    fehler = QStringLiteral("Das Dokument wäre nicht wieder lesbar (%1).").arg(probe.Fehlertext());
    return false;
}

QByteArray TXMLHelper::GetXMLBytes() const
{
    QByteArray bytes;
    QString fehler;
    // The result can be dropped because bytes starts empty and Bytes fills it only on success. The
    // reason for a refusal is lost here; SaveToFile keeps it.
    Bytes(bytes, fehler);
    return bytes;
}

bool TXMLHelper::SaveToFile(const QString& dateiName)
{
    m_Fehlertext.clear();
    QByteArray bytes;
    // The bytes are complete and checked before the file is touched. Callers have to look at the
    // result of a load before they save under the same name: a failed load leaves an empty
    // document, for which Bytes succeeds with zero bytes.
    if (!Bytes(bytes, m_Fehlertext))
        return false;
    return SchreibeDateiSicher(dateiName, bytes, m_Fehlertext);
}

bool TXMLHelper::GetXMLText(QString& text, QString& fehler) const
{
    text.clear();
    if (!m_Doc->first_child())
        return true; // no document: no text, as before anything was loaded
    pugi::xml_document kopie;
    const pugi::xml_document* doc = nullptr;
    if (!Schreibbar(kopie, doc, fehler))
        return false;
    TXmlPufferSchreiber w;
    // The output is UTF-8 whatever the declaration names, because it becomes a QString below. For
    // the same reason the trial read is told to ignore the declared encoding.
    doc->save(w, kIndent, pugi::format_indent, pugi::encoding_utf8);
    QByteArray utf8 = WagenruecklaufAlsReferenz(QByteArray::fromStdString(w.text), 1, false);
    if (!LiestSichWieder(utf8, true, fehler))
        return false;
    // pugixml ends indented output with a line break. Without this, GetXML would give an extra
    // empty line at the end.
    if (utf8.endsWith('\n'))
        utf8.chop(1);
    text = QString::fromUtf8(utf8);
    return true;
}

QString TXMLHelper::GetXMLText() const
{
    QString text, fehler;
    if (!GetXMLText(text, fehler))
        MeldeFehler(fehler);
    return text;
}

bool TXMLHelper::SpeicherText(const QString& dokument, QString& text, QString& fehler) const
{
    QString grund;
    // The reason is collected apart from fehler, so fehler changes only on a refusal. The text is
    // empty then, as GetXMLText clears it first.
    if (GetXMLText(text, grund))
        return true;
    fehler = QStringLiteral("Das Dokument \"%1\" kann nicht geschrieben werden: %2 Der "
                            "gespeicherte Stand bleibt erhalten.")
                 .arg(dokument, grund);
    LogSystem(QStringLiteral("XML Speichern: ") + fehler);
    return false;
}

bool TXMLHelper::SchreibbarerText(QString& text, QStringList& geaendert, QString& fehler)
{
    geaendert.clear();
    if (GetXMLText(text, fehler))
        return true;
    // Changes the document itself and not a copy, so later reads see the altered values. When the
    // second attempt succeeds, fehler still holds the reason of the first; only the result tells
    // whether text can be stored.
    MacheXmlSchreibbar(*m_Doc, geaendert);
    return GetXMLText(text, fehler);
}

QStringList TXMLHelper::GetXML() const
{
    const QString text = GetXMLText();
    // Splitting an empty text would give a list with one empty line instead of an empty list.
    if (text.isEmpty())
        return {};
    return text.split(QLatin1Char('\n'));
}

bool TXMLHelper::SucheRoot(const QString& name, int abIndex, QString& wert)
{
    wert.clear();
    const pugi::xml_node root = Root();
    if (!root)
        return false;
    int index = 0;
    const pugi::xml_node n = SucheKind(root, Utf8(name), abIndex, index);
    if (!n)
        return false;
    m_Current = n;
    m_LastNode = n;
    m_RootIndex = index;
    // The sub index counts among the children of the element just left, so it starts again for the
    // new one.
    m_SubIndex = 0;
    wert = ElementText(n);
    return true;
}

bool TXMLHelper::SucheSub(const QString& name, int abIndex, QString& wert)
{
    wert.clear();
    if (!m_Current)
        return false;
    int index = 0;
    const pugi::xml_node n = SucheKind(m_Current, Utf8(name), abIndex, index);
    if (!n)
        return false;
    // Only the last node moves, so attributes now belong to the child while further sub searches
    // stay in the same group. On a miss it keeps pointing to the element found before; check the
    // result before reading an attribute, or it comes from that element.
    m_LastNode = n;
    m_SubIndex = index;
    wert = ElementText(n);
    return true;
}

bool TXMLHelper::GetValue(const QString& name, QString& wert)
{
    return SucheRoot(name, 0, wert);
}

bool TXMLHelper::GetValueInt(const QString& name, int& wert)
{
    wert = 0;
    QString text;
    // The cursor moves as soon as the element is found, even when its text is no number. False
    // therefore does not tell a missing element from one with the text "12a".
    return GetValue(name, text) && XMLTextZuInt(text, wert);
}

bool TXMLHelper::GetValueBool(const QString& name, bool& wert)
{
    QString text;
    const bool gefunden = GetValue(name, text);
    wert = text == QLatin1String("true");
    return gefunden;
}

bool TXMLHelper::GetNextValue(const QString& name, QString& wert)
{
    // A walk has to begin with GetValue, because index 0 means both "at position 0" and "nothing
    // found yet", and the search starts at 1 in either case. With "a", "b" and "a" as root
    // children, GetValue finds position 0 and this call then finds position 2.
    return SucheRoot(name, m_RootIndex + 1, wert);
}

bool TXMLHelper::GetSubValue(const QString& name, QString& wert)
{
    return SucheSub(name, 0, wert);
}

bool TXMLHelper::GetSubValueInt(const QString& name, int& wert)
{
    wert = 0;
    QString text;
    return GetSubValue(name, text) && XMLTextZuInt(text, wert);
}

bool TXMLHelper::GetSubValueBool(const QString& name, bool& wert)
{
    QString text;
    const bool gefunden = GetSubValue(name, text);
    wert = text == QLatin1String("true");
    return gefunden;
}

bool TXMLHelper::GetNextSubValue(const QString& name, QString& wert)
{
    // The index moves only through sub searches that hit. AddSubValue leaves it alone, so a child
    // appended during a walk is still found by it.
    return SucheSub(name, m_SubIndex + 1, wert);
}

bool TXMLHelper::GetNextSubValueInt(const QString& name, int& wert)
{
    wert = 0;
    QString text;
    return GetNextSubValue(name, text) && XMLTextZuInt(text, wert);
}

void TXMLHelper::DeleteValue(const QString& name)
{
    pugi::xml_node root = Root();
    if (!root)
        return;
    int index = 0;
    pugi::xml_node n = SucheKind(root, Utf8(name), 0, index);
    if (!n)
        return;
    const bool trifftCursor = n == m_Current;
    bool trifftLast = false;
    // The last node can be the removed element itself or lie anywhere below it, so its parents are
    // climbed up to the top. This has to happen before remove_child, after which the handle may no
    // longer be followed.
    for (pugi::xml_node p = m_LastNode; p; p = p.parent())
        trifftLast = trifftLast || p == n;
    root.remove_child(n);
    if (trifftCursor) {
        m_Current = {};
        m_RootIndex = 0;
        m_SubIndex = 0;
    } else if (index < m_RootIndex) {
        // The elements behind the removed one move up by one. With the cursor at position 2,
        // removing position 0 makes it 1; without the step, GetNextValue would pass over the
        // element that follows.
        --m_RootIndex;
    }
    if (trifftLast)
        m_LastNode = {};
}

void TXMLHelper::AddValue(const QString& name, const QString& wert)
{
    pugi::xml_node root = Root();
    if (!root) {
        MeldeFehler(QStringLiteral("Kein Dokument zum Hinzufügen von \"%1\".").arg(name));
        return;
    }
    pugi::xml_node n = root.append_child(Utf8(name).c_str());
    SetzeText(n, wert);
    m_Current = n;
    m_LastNode = n;
    int index = 0;
    // The position is counted over all child nodes, comments included, to match SucheKind. This
    // takes a walk over the root's children for each value added.
    for (pugi::xml_node k = root.first_child(); k && k != n; k = k.next_sibling())
        ++index;
    m_RootIndex = index;
    m_SubIndex = 0;
}

void TXMLHelper::AddValueInt(const QString& name, int wert)
{
    AddValue(name, QString::number(wert));
}

void TXMLHelper::AddValueBool(const QString& name, bool wert)
{
    AddValue(name, BoolText(wert));
}

void TXMLHelper::AddSubValue(const QString& name, const QString& wert)
{
    if (!m_Current) {
        MeldeFehler(QStringLiteral("Kein aktuelles Element für \"%1\".").arg(name));
        return;
    }
    pugi::xml_node n = m_Current.append_child(Utf8(name).c_str());
    SetzeText(n, wert);
    // m_Current stays, so calls in a row add siblings to the same group, while SetAttribute now
    // applies to the child just added.
    m_LastNode = n;
}

void TXMLHelper::AddSubValueInt(const QString& name, int wert)
{
    AddSubValue(name, QString::number(wert));
}

void TXMLHelper::AddSubValueBool(const QString& name, bool wert)
{
    AddSubValue(name, BoolText(wert));
}

bool TXMLHelper::GetAttribute(const QString& name, QString& wert)
{
    wert.clear();
    if (!m_LastNode)
        return false;
    wert = AusUtf8(m_LastNode.attribute(Utf8(name).c_str()).value());
    return true;
}

bool TXMLHelper::GetAttributeInt(const QString& name, int& wert)
{
    wert = 0;
    QString text;
    if (!GetAttribute(name, text))
        return false;
    // The result is not passed on: after a failed conversion wert is 0, and the return value tells
    // only whether there is a last node.
    XMLTextZuInt(text, wert);
    return true;
}

bool TXMLHelper::GetAttributeBool(const QString& name, bool& wert)
{
    QString text;
    const bool ok = GetAttribute(name, text);
    wert = text == QLatin1String("true");
    return ok;
}

void TXMLHelper::SetAttribute(const QString& name, const QString& wert)
{
    if (!m_LastNode) {
        MeldeFehler(QStringLiteral("Kein Element für das Attribut \"%1\".").arg(name));
        return;
    }
    const std::string n = Utf8(name);
    // An existing attribute is overwritten in place, so it keeps its position and a name is not
    // added twice.
    pugi::xml_attribute a = m_LastNode.attribute(n.c_str());
    if (!a)
        a = m_LastNode.append_attribute(n.c_str());
    a.set_value(Utf8(wert).c_str());
}

void TXMLHelper::SetAttributeInt(const QString& name, int wert)
{
    SetAttribute(name, QString::number(wert));
}

void TXMLHelper::SetAttributeBool(const QString& name, bool wert)
{
    SetAttribute(name, BoolText(wert));
}

void TXMLHelper::AddFont(const QString& name, const QFont& font)
{
    AddValue(name, QString());
    AddSubValue(QStringLiteral("FontName"), font.family());
    // pointSize() is -1 for a font whose size was set in pixels. That -1 is stored, and
    // LeseFontAus ignores it when reading.
    AddSubValueInt(QStringLiteral("FontSize"), font.pointSize());
    AddSubValue(QStringLiteral("FontStyle"), FontStyleZuText(font));
    // The sub values above moved the last node to "FontStyle". Setting it back makes a following
    // SetAttribute apply to the font's group.
    m_LastNode = m_Current;
}

void TXMLHelper::AddSubFont(const QString& name, const QFont& font)
{
    if (!m_Current) {
        MeldeFehler(QStringLiteral("Kein aktuelles Element für \"%1\".").arg(name));
        return;
    }
    // The children are appended to the group directly, because AddSubValue would put them into
    // m_Current, one level too high.
    pugi::xml_node gruppe = m_Current.append_child(Utf8(name).c_str());
    auto kind = [&gruppe](const char* n, const QString& text) {
        pugi::xml_node k = gruppe.append_child(n);
        SetzeText(k, text);
    };
    kind("FontName", font.family());
    kind("FontSize", QString::number(font.pointSize()));
    kind("FontStyle", FontStyleZuText(font));
    m_LastNode = gruppe;
}

// Children are looked up by name, so their order does not matter, and a missing one reads as an
// empty text. The font name is the gate: without it the font is not touched. Once it is there, a
// missing "FontStyle" clears bold, italic, underline and strike-out.
void TXMLHelper::LeseFontAus(const pugi::xml_node& gruppe, QFont& font, bool& gelesen)
{
    gelesen = false;
    const QString fontName = ElementText(gruppe.child("FontName"));
    if (fontName.isEmpty())
        return;
    font.setFamily(fontName);
    int groesse = 0;
    // A size that is missing, no number, zero or negative leaves the font's own size in place.
    if (XMLTextZuInt(ElementText(gruppe.child("FontSize")), groesse) && groesse > 0)
        font.setPointSize(groesse);
    TextZuFontStyle(ElementText(gruppe.child("FontStyle")), font);
    gelesen = true;
}

bool TXMLHelper::GetFont(const QString& name, QFont& font)
{
    QString dummy;
    if (!GetValue(name, dummy))
        return false;
    bool gelesen = false;
    // GetValue has just made the group the current element. The cursor stays there even when the
    // group has no font name and the result is false.
    LeseFontAus(m_Current, font, gelesen);
    return gelesen;
}

bool TXMLHelper::GetSubFont(const QString& name, QFont& font)
{
    QString dummy;
    if (!GetSubValue(name, dummy))
        return false;
    bool gelesen = false;
    // The group is the last node here, as GetSubValue leaves m_Current on the element around it.
    LeseFontAus(m_LastNode, font, gelesen);
    return gelesen;
}
