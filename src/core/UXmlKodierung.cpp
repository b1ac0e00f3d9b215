/*
 * Moves XML documents between bytes and text and checks that what is saved can be read back. On
 * loading, DeklarierteKodierung finds the encoding name and ZumLesen picks the parser setting from
 * it. On saving to a one-byte encoding, DokumentZuEinByte checks the pugi tree, writes it as
 * UTF-8, converts the characters, with references for those that do not fit, and parses the result
 * again. A second group works on the tree itself: PruefeXmlDokument refuses what XML cannot carry,
 * MacheXmlSchreibbar removes it, and the last functions deal with carriage returns and blank text.
 */
#include "core/UXmlKodierung.h"

#include "core/UXmlLeseFehler.h"
#include "core/UXmlNamenZeichen.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

// The windows-1252 names count as Latin-1 here too. A caller that must tell the two apart has to
// ask IstWindows1252Name as well.
bool IstLatin1Name(QString kodierung)
{
    kodierung = kodierung.trimmed().toLower();
    return kodierung == QLatin1String("iso-8859-1") || kodierung == QLatin1String("latin1") ||
           kodierung == QLatin1String("latin-1") || kodierung == QLatin1String("iso8859-1") ||
           kodierung == QLatin1String("iso_8859-1") || kodierung == QLatin1String("windows-1252") ||
           kodierung == QLatin1String("cp1252");
}

bool IstWindows1252Name(QString kodierung)
{
    kodierung = kodierung.trimmed().toLower();
    return kodierung == QLatin1String("windows-1252") || kodierung == QLatin1String("cp1252");
}

namespace {

// Unicode of the bytes 0x80..0x9F of windows-1252; bytes the code page leaves free keep their
// Latin-1 meaning.
constexpr char16_t kWindows1252Von80[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

// Only 0x80..0x9F differ from Latin-1: byte 0x80 is table entry 0 and gives 0x20AC, while 0xE4 is
// returned unchanged.
char16_t Windows1252Zeichen(unsigned char byte)
{
    return byte >= 0x80 && byte <= 0x9F ? kWindows1252Von80[byte - 0x80] : char16_t(byte);
}

// The reverse of Windows1252Zeichen, with -1 for a character that has no byte: 0x20AC is found at
// index 0 and gives 0x80, 0x0178 at index 31 gives 0x9F.
int Windows1252Byte(char32_t zeichen)
{
    if (zeichen < 0x80 || (zeichen >= 0xA0 && zeichen <= 0xFF))
        return int(zeichen);
    for (int i = 0; i < 32; ++i) {
        // The table entries of the free bytes equal the bytes themselves. Asking for more than
        // 0xFF keeps them from matching, so U+0081 gives -1 and ZuWindows1252 decides whether to
        // let it through.
        if (zeichen > 0xFF && kWindows1252Von80[i] == zeichen)
            return 0x80 + i;
    }
    return -1;
}

QString AusWindows1252(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes)
        text.append(QChar(Windows1252Zeichen(static_cast<unsigned char>(c))));
    return text;
}

namespace {

// Calls `zeichen` with every character of the text, a surrogate pair joined into one; a lone
// surrogate comes as it is.
template <class F> void JedesZeichen(QStringView text, F zeichen)
{
    for (auto it = text.cbegin(); it != text.cend(); ++it) {
        char32_t cp = it->unicode();
        if (it->isHighSurrogate() && it + 1 != text.cend() && (it + 1)->isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(*it, *(it + 1));
            // Steps over the second half, which is already part of the joined character; otherwise
            // it would be reported again as a lone surrogate.
            ++it;
        }
        zeichen(cp);
    }
}

} // namespace

// Lossy conversion: a character without a byte becomes "?" and is counted, a surrogate pair once.
// The count goes to `fehlend`, which may be null.
QByteArray ZuWindows1252(QStringView text, int* fehlend, bool freieBytes)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    int ohne = 0;
    JedesZeichen(text, [&](char32_t cp) {
        int byte = Windows1252Byte(cp);
        // Admits a control character only if its byte reads back as the same character. U+0081
        // passes, but U+0080 does not, because byte 0x80 would come back as U+20AC.
        if (byte < 0 && freieBytes && cp >= 0x80 && cp <= 0x9F &&
            Windows1252Zeichen(static_cast<unsigned char>(cp)) == cp)
            byte = int(cp);
        if (byte < 0) {
            byte = '?';
            ++ohne;
        }
        bytes.append(static_cast<char>(byte));
    });
    if (fehlend)
        *fehlend = ohne;
    return bytes;
}

QString AusLatin1Datei(const QByteArray& bytes)
{
    return IstWindows1252Name(DeklarierteKodierung(bytes)) ? AusWindows1252(bytes)
                                                           : QString::fromLatin1(bytes);
}

// Returns the bytes to parse together with the encoding to parse them as; the two belong together.
// Windows-1252 is converted to UTF-8 first, while the declaration inside the text still carries
// the old name, so the parser must be given `kodierung` rather than left to choose. Any other data
// is returned unchanged.
QByteArray ZumLesen(const QByteArray& daten, pugi::xml_encoding& kodierung)
{
    const QString name = DeklarierteKodierung(daten);
    kodierung = pugi::encoding_auto;
    if (IstWindows1252Name(name)) {
        kodierung = pugi::encoding_utf8;
        return AusWindows1252(daten).toUtf8();
    }
    // Has to follow the windows-1252 test: IstLatin1Name accepts those names too, and the bytes
    // 0x80..0x9F would then be read as control characters.
    if (IstLatin1Name(name))
        kodierung = pugi::encoding_latin1;
    return daten;
}

// Scans the raw bytes, since the encoding must be known before anything can be decoded. The result
// is empty when the data does not begin with "<?xml", so also after a byte order mark or a blank,
// and when the declaration is not closed, names no encoding or lacks a quote.
QString DeklarierteKodierung(const QByteArray& daten)
{
    if (!daten.startsWith("<?xml"))
        return {};
    const qsizetype ende = daten.indexOf("?>");
    if (ende < 0)
        return {};
    // Cuts the data at "?>", so the word "encoding" further down in the document is not taken for
    // the declaration's.
    const QByteArray decl = daten.left(ende);
    const qsizetype pos = decl.indexOf("encoding");
    if (pos < 0)
        return {};
    // Steps over the 8 letters of "encoding" to reach the equals sign.
    qsizetype i = pos + 8;
    while (i < decl.size() && (decl[i] == ' ' || decl[i] == '=' || decl[i] == '\t' ||
                               decl[i] == '\r' || decl[i] == '\n'))
        ++i;
    if (i >= decl.size() || (decl[i] != '"' && decl[i] != '\''))
        return {};
    // The value ends at the same kind of quote that opened it, as XML allows both kinds.
    const char quote = decl[i];
    const qsizetype end = decl.indexOf(quote, i + 1);
    if (end < 0)
        return {};
    return QString::fromLatin1(decl.mid(i + 1, end - i - 1));
}

namespace {

// A character without a byte becomes a decimal reference: U+20AC in Latin-1 is written as
// "&#8364;". A reader resolves that in text and attribute values but not in names, comments or
// CDATA, which is why PruefeKnoten has to run first for a whole document.
QByteArray ZuEinByte(const QString& text, const TEinByteKodierung& kodierung)
{
    QByteArray out;
    out.reserve(text.size());
    JedesZeichen(text, [&](char32_t cp) {
        if (const int byte = kodierung.Byte(cp); byte >= 0)
            out.append(static_cast<char>(byte));
        else
            out.append("&#" + QByteArray::number(static_cast<quint32>(cp)) + ';');
    });
    return out;
}

} // namespace

QByteArray ZuLatin1(const QString& text)
{
    return ZuEinByte(text, TEinByteKodierung::Latin1());
}

// A name that EinByteKodierung turns down, including those of UTF-8 and UTF-16, falls back to
// Latin-1.
QByteArray ZuLatin1Datei(const QString& text, const QString& kodierung)
{
    return ZuEinByte(text, EinByteKodierung(kodierung).value_or(TEinByteKodierung::Latin1()));
}

// `bigEndian` is overwritten by each call, also when the name is not a UTF-16 one. Plain "utf-16"
// counts as little endian.
bool IstUtf16Name(const QString& kodierung, bool& bigEndian)
{
    const QString k = kodierung.trimmed().toLower();
    bigEndian = k == QLatin1String("utf-16be");
    return k == QLatin1String("utf-16") || k == QLatin1String("utf-16le") || bigEndian;
}

// An empty name counts as UTF-8, the XML default for a document that declares no encoding;
// DeklarierteKodierung returns an empty text in that case.
bool IstUtf8Name(const QString& kodierung)
{
    const QString k = kodierung.trimmed().toLower();
    return k.isEmpty() || k == QLatin1String("utf-8") || k == QLatin1String("utf8");
}

// Gives no value for UTF-8, UTF-16 and names that Qt does not know or that disagree with ASCII.
// The comparisons use the lower-case name, while the result for the other code pages keeps the
// caller's spelling without outer blanks.
std::optional<TEinByteKodierung> EinByteKodierung(const QString& kodierung)
{
    const QString k = kodierung.trimmed().toLower();
    if (IstLatin1Name(k)) {
        if (k == QLatin1String("windows-1252") || k == QLatin1String("cp1252"))
            return TEinByteKodierung{QStringLiteral("windows-1252"), 0x100, true};
        return TEinByteKodierung::Latin1();
    }
    bool bigEndian = false;
    if (IstUtf8Name(k) || IstUtf16Name(k, bigEndian))
        return std::nullopt;
    // The code pages of Windows and DOS, the ISO 8859 family and ASCII agree with ASCII; any
    // other name Qt must know and agree.
    const bool bekannt = k == QLatin1String("us-ascii") || k == QLatin1String("ascii") ||
                         k.startsWith(QLatin1String("iso-8859-")) ||
                         k.startsWith(QLatin1String("windows-125")) ||
                         k.startsWith(QLatin1String("cp125")) ||
                         k.startsWith(QLatin1String("cp8")) || k.startsWith(QLatin1String("ibm8"));
    if (!bekannt) {
        // The probe holds letters, digits, blanks and the characters of markup and references.
        // They must come out as their ASCII bytes, because ZuEinByte appends references in ASCII
        // and DokumentZuEinByte parses the result as Latin-1.
        const QString probe = QStringLiteral("<?xml version=\"1.0\"?>\t\r\n azAZ09_-.:;&#");
        QStringEncoder encoder(k.toLatin1().constData());
        // The validity test comes first, so an unknown name is never used for encoding.
        if (!encoder.isValid() || QByteArray(encoder.encode(probe)) != probe.toLatin1())
            return std::nullopt;
    }
    return TEinByteKodierung{kodierung.trimmed(), 0x80};
}

namespace {

// Stops at the first character that `kodierung` cannot take raw. Surrogate pairs are joined before
// the test, so a character beyond U+FFFF is judged as one and not as two halves.
bool Ausserhalb(const char* utf8, const TEinByteKodierung& kodierung)
{
    const QString text = QString::fromUtf8(utf8);
    for (auto it = text.cbegin(); it != text.cend(); ++it) {
        char32_t cp = it->unicode();
        if (it->isHighSurrogate() && it + 1 != text.cend() && (it + 1)->isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(*it, *(it + 1));
            ++it;
        }
        if (!kodierung.Roh(cp))
            return true;
    }
    return false;
}

// Checks the names below node and collects the CDATA sections that need escaping.
bool PruefeKnoten(const pugi::xml_node& knoten, const TEinByteKodierung& kodierung,
                  std::vector<pugi::xml_node>& cdata, QString& fehler)
{
    const QString nicht =
        QStringLiteral(" enthält Zeichen, die in %1 nicht geschrieben werden können.")
            .arg(kodierung.Name);
    for (pugi::xml_node n = knoten.first_child(); n; n = n.next_sibling()) {
        // A CDATA section is no reason to refuse: a reference would be literal text in it, but the
        // caller can write the same content as plain text. It is therefore collected here and
        // replaced in DokumentZuEinByte.
        if (n.type() == pugi::node_cdata) {
            if (Ausserhalb(n.value(), kodierung))
                cdata.push_back(n);
            continue;
        }
        if (n.type() == pugi::node_comment) {
            // A reference is literal text in a comment.
            if (Ausserhalb(n.value(), kodierung)) {
                fehler =
                    QStringLiteral("Der Kommentar <!--%1-->").arg(QString::fromUtf8(n.value())) +
                    nicht;
                return false;
            }
            continue;
        }
        if (n.type() == pugi::node_declaration || n.type() == pugi::node_pi) {
            // A reference is no reference inside a declaration or processing instruction: the
            // file would not parse again.
            QString stelle;
            if (Ausserhalb(n.name(), kodierung))
                stelle = QString::fromUtf8(n.name());
            else if (Ausserhalb(n.value(), kodierung))
                stelle = QString::fromUtf8(n.value());
            // The loop condition ends the search at the first finding, so the message names one
            // place. A problem already found in the name or value skips the attributes altogether.
            for (pugi::xml_attribute a = n.first_attribute(); a && stelle.isEmpty();
                 a = a.next_attribute()) {
                if (Ausserhalb(a.name(), kodierung) || Ausserhalb(a.value(), kodierung))
                    stelle = QStringLiteral("%1=\"%2\"")
                                 .arg(QString::fromUtf8(a.name()), QString::fromUtf8(a.value()));
            }
            if (!stelle.isEmpty()) {
                fehler = QStringLiteral("Die Angabe <?%1 %2?>")
                             .arg(QString::fromUtf8(n.name()), stelle) +
                         nicht;
                return false;
            }
            continue;
        }
        // Plain text may hold characters outside the encoding, because ZuEinByte turns them into
        // references that the reader resolves.
        if (n.type() != pugi::node_element)
            continue;
        if (Ausserhalb(n.name(), kodierung)) {
            fehler =
                QStringLiteral("Der Elementname \"%1\"").arg(QString::fromUtf8(n.name())) + nicht;
            return false;
        }
        // Only the names are checked; an attribute value can carry references.
        for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
            if (Ausserhalb(a.name(), kodierung)) {
                fehler =
                    QStringLiteral("Der Attributname \"%1\"").arg(QString::fromUtf8(a.name())) +
                    nicht;
                return false;
            }
        }
        if (!PruefeKnoten(n, kodierung, cdata, fehler))
            return false;
    }
    return true;
}

// The reader takes a file for Latin-1 only when it starts with a declaration that says so
// (DeklarierteKodierung): one further down would have the Latin-1 bytes read as UTF-8.
bool PruefeDeklaration(const pugi::xml_document& doc, QString& fehler)
{
    // Looks at the top level only. A declaration is accepted as the very first child, and a
    // document without one passes.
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
    return DokumentZuEinByte(doc, indent, flags, TEinByteKodierung::Latin1(), bytes, fehler);
}

// `bytes` is written only on success, `fehler` only on failure. The order matters: the checks come
// first, since after ZuEinByte a reference in a name or comment could no longer be told from
// intended text.
bool DokumentZuEinByte(const pugi::xml_document& doc, const char* indent, unsigned int flags,
                       const TEinByteKodierung& kodierung, QByteArray& bytes, QString& fehler)
{
    std::vector<pugi::xml_node> cdata;
    if (!PruefeDeklaration(doc, fehler) || !PruefeKnoten(doc, kodierung, cdata, fehler))
        return false;
    TXmlPufferSchreiber w;
    if (cdata.empty()) {
        // Saves as UTF-8 even though the target has one byte per character, so that every
        // character is still there when ZuEinByte decides between a byte and a reference.
        doc.save(w, indent, flags, pugi::encoding_utf8);
    } else {
        // A copy with those sections as plain text; the caller's document stays as it is.
        pugi::xml_document kopie;
        kopie.reset(doc);
        std::vector<pugi::xml_node> inKopie;
        QString unbenutzt;
        // Runs again because the nodes in `cdata` belong to the caller's document, while the
        // changes need the nodes of the copy. The result is ignored: the same content has just
        // passed.
        PruefeKnoten(kopie, kodierung, inKopie, unbenutzt);
        for (pugi::xml_node& n : inKopie) {
            pugi::xml_node eltern = n.parent();
            // The text is inserted before the section is removed, so it takes exactly its place
            // among the siblings and the value is still there to copy.
            eltern.insert_child_before(pugi::node_pcdata, n).set_value(n.value());
            eltern.remove_child(n);
        }
        kopie.save(w, indent, flags, pugi::encoding_utf8);
    }
    QByteArray einByte = ZuEinByte(QString::fromStdString(w.text), kodierung);
    // What the checks above do not know (a name that is no XML name, a processing instruction
    // named "xml" ...): the reader would refuse it, so it is not written.
    pugi::xml_document probe;
    // Read as Latin-1 whatever the target, because there every byte is a character. Only the
    // markup matters for this test, and it is ASCII in the encodings admitted here.
    const pugi::xml_parse_result res =
        probe.load_buffer(einByte.constData(), size_t(einByte.size()),
                          pugi::parse_full & ~pugi::parse_eol, pugi::encoding_latin1);
    if (!res) {
        fehler = QStringLiteral("Das Dokument wäre nicht wieder lesbar (%1).")
                     .arg(XmlLeseFehlerText(res, einByte));
        return false;
    }
    bytes = std::move(einByte);
    return true;
}

// UTF-8 for pugi, which takes text as C strings. U+0000 would end such a string and a lone
// surrogate has no valid UTF-8, so both get special forms that AusXmlUtf8 turns back. The
// stretches between them are converted as a whole.
std::string XmlUtf8(const QString& text)
{
    std::string out;
    qsizetype anfang = 0;
    const auto bisher = [&](qsizetype ende) {
        out += QStringView(text).sliced(anfang, ende - anfang).toUtf8().toStdString();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A complete pair is ordinary text: both halves stay in the current stretch and are
        // converted together.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (!c.isNull() && !c.isSurrogate())
            continue;
        // Everything before the special character must be appended before `anfang` moves past it.
        bisher(i);
        anfang = i + 1;
        const char16_t u = c.unicode();
        if (u == 0) {
            out += "\xC0\x80";
        } else {
            // The plain three-byte pattern applied to a surrogate: U+D800 gives 0xED, 0xA0, 0x80.
            out += char(0xE0 | (u >> 12));
            out += char(0x80 | ((u >> 6) & 0x3F));
            out += char(0x80 | (u & 0x3F));
        }
    }
    // `anfang` is at least 1 after any special character, so 0 means that there was none and the
    // whole text can be converted at once.
    if (anfang == 0)
        return text.toStdString();
    bisher(text.size());
    return out;
}

namespace {

// UTF-8 to text as it stands: QString::fromUtf8 drops a byte order mark at the start, which in
// a value is the character U+FEFF.
QString Utf8Text(const char* utf8, qsizetype laenge)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(utf8, laenge));
}

} // namespace

// The reverse of XmlUtf8. The pointer must not be null and the text must end with a zero byte,
// which is what stops the loop.
QString AusXmlUtf8(const char* utf8)
{
    const auto* b = reinterpret_cast<const unsigned char*>(utf8);
    // Returns the length of a special form at this place, or 0. Each comparison looks at a further
    // byte only if the one before it matched, so a text cut in the middle of a form is not read
    // past its zero byte.
    const auto besonders = [](const unsigned char* p) {
        if (p[0] == 0xC0 && p[1] == 0x80)
            return 2;
        if (p[0] == 0xED && (p[1] & 0xE0) == 0xA0 && (p[2] & 0xC0) == 0x80)
            return 3;
        return 0;
    };
    QString out;
    const unsigned char* anfang = b;
    const unsigned char* p = b;
    while (*p) {
        const int n = besonders(p);
        if (n == 0) {
            ++p;
            continue;
        }
        out += Utf8Text(reinterpret_cast<const char*>(anfang), p - anfang);
        // Puts the bits of the three bytes together again: 0xED, 0xA0, 0x80 gives 0xD000 + 0x0800
        // = U+D800.
        out += n == 2
                   ? QChar(u'\0')
                   : QChar(char16_t(((p[0] & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F)));
        p += n;
        anfang = p;
    }
    return out + Utf8Text(reinterpret_cast<const char*>(anfang), p - anfang);
}

namespace {

// The next character of UTF-8 text, strictly: -1 for a byte that starts no character (an
// overlong form, a cut sequence ...), with `laenge` 1. A surrogate's three-byte form and the
// two-byte NUL of XmlUtf8 are read as those characters, which the callers refuse.
qint32 NaechstesZeichen(const unsigned char* p, int& laenge)
{
    // The closing zero byte is no continuation byte, so the test fails there and nothing behind
    // the end of the text is read.
    const auto folge = [&](int n) {
        for (int i = 1; i < n; ++i)
            if ((p[i] & 0xC0) != 0x80)
                return false;
        return true;
    };
    laenge = 1;
    if (p[0] < 0x80)
        return p[0];
    if (p[0] == 0xC0 && p[1] == 0x80) {
        laenge = 2;
        return 0;
    }
    // Starts at 0xC2 because 0xC0 and 0xC1 could only begin overlong forms of ASCII characters.
    // The one exception, the two-byte NUL, was handled just before.
    if (p[0] >= 0xC2 && p[0] <= 0xDF && folge(2)) {
        laenge = 2;
        return ((p[0] & 0x1F) << 6) | (p[1] & 0x3F);
    }
    // After 0xE0 the second byte must be at least 0xA0: 0xE0 0x9F 0xBF would be U+07FF, which fits
    // into two bytes.
    if (p[0] >= 0xE0 && p[0] <= 0xEF && folge(3) && !(p[0] == 0xE0 && p[1] < 0xA0)) {
        laenge = 3;
        return ((p[0] & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
    }
    // The same for four bytes: after 0xF0 a second byte below 0x90 would be overlong, and after
    // 0xF4 one above 0x8F would exceed U+10FFFF.
    if (p[0] >= 0xF0 && p[0] <= 0xF4 && folge(4) && !(p[0] == 0xF0 && p[1] < 0x90) &&
        !(p[0] == 0xF4 && p[1] > 0x8F)) {
        laenge = 4;
        return ((p[0] & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
    }
    return -1;
}

// Leaves out the control characters except tab, line feed and carriage return, the surrogates,
// U+FFFE and U+FFFF. The -1 of NaechstesZeichen fails as well.
bool IstXmlZeichen(qint32 c)
{
    return c == 0x09 || c == 0x0A || c == 0x0D || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// The first character of the text that XML cannot carry, said for the user ("U+0000",
// "das Byte 0xE4, das kein UTF-8 ist"); empty when there is none.
QString UnlesbaresZeichen(const char* utf8)
{
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p) {
        int laenge = 1;
        const qint32 c = NaechstesZeichen(p, laenge);
        const auto hex = [](qint32 wert, int stellen) {
            return QString::number(wert, 16).toUpper().rightJustified(stellen, QLatin1Char('0'));
        };
        // A bad byte is not a character, so it is named by its value and must be sorted out before
        // the character test, which would also fail for -1.
        if (c < 0)
            return QStringLiteral("das Byte 0x%1, das kein UTF-8 ist").arg(hex(*p, 2));
        if (!IstXmlZeichen(c))
            return QStringLiteral("das Zeichen U+%1").arg(hex(c, 4));
        p += laenge;
    }
    return {};
}

// The reader's name rule: a letter, "_" or ":" first, then also digits, "-" and "." (letters,
// digits and marks beyond ASCII as every standard reader takes them). Anything else is either
// refused or read as a different name ("a " as "a").
bool IstLesbarerName(const char* name)
{
    const auto* p = reinterpret_cast<const unsigned char*>(name);
    if (!*p)
        return false;
    // `erstes` holds for the first character only, so "a1" is a name and "1a" is not. An empty
    // name was refused before the loop.
    for (bool erstes = true; *p; erstes = false) {
        int laenge = 1;
        const qint32 c = NaechstesZeichen(p, laenge);
        if (c < 0)
            return false;
        // ASCII is decided here, and the tables are asked from 0x80 on. U+0000 in its two-byte
        // form matches no case and is refused.
        const bool anfang = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
                            c == ':' || (c >= 0x80 && IstXmlNamensAnfang(char32_t(c)));
        const bool weiter = anfang || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                            (c >= 0x80 && IstXmlNamensZeichen(char32_t(c)));
        if (!(erstes ? anfang : weiter))
            return false;
        p += laenge;
    }
    return true;
}

QString NichtLesbar(const QString& was)
{
    return was + QStringLiteral("; das Dokument wäre nicht wieder lesbar.");
}

QString KannNichtTragen(const QString& stelle, const QString& zeichen)
{
    return NichtLesbar(
        QStringLiteral("%1 enthält %2, das XML nicht tragen kann").arg(stelle, zeichen));
}

// `fehler` is left alone when the name is accepted. The bad name is shown through AusXmlUtf8, so
// characters stored in the special forms of XmlUtf8 appear as they were.
bool PruefeName(const char* name, const QString& art, QString& fehler)
{
    if (IstLesbarerName(name))
        return true;
    fehler =
        NichtLesbar(QStringLiteral("Der %1 \"%2\" ist kein XML-Name").arg(art, AusXmlUtf8(name)));
    return false;
}

// A name with a colon is a prefix and a local name to the readers that know namespaces (most
// do): the prefix must be declared ("xmlns:prefix") on the element or above it, or be "xml" or
// "xmlns", and the colon may stand once, between two parts.
bool PruefePraefix(const pugi::xml_node& element, const char* name, bool elementName,
                   const QString& art, QString& fehler)
{
    // Called after PruefeName has accepted the name, so only the colon is left to judge. For "a:b"
    // the prefix is "a" and the declaration searched for is "xmlns:a".
    const std::string_view n(name);
    const size_t doppelpunkt = n.find(':');
    if (doppelpunkt == std::string_view::npos)
        return true;
    const std::string praefix(n.substr(0, doppelpunkt));
    // "xmlns" only declares prefixes: an element of that prefix is refused by those readers.
    if (praefix == "xmlns" && elementName) {
        fehler = NichtLesbar(
            QStringLiteral("Der %1 \"%2\" trägt das Präfix \"xmlns\", das nur Namensräume angibt")
                .arg(art, AusXmlUtf8(name)));
        return false;
    }
    // The part after the colon is a name of its own: it may not start with a digit, a dot or
    // a hyphen ("xml:0a" is an XML name, but no name to those readers).
    const std::string lokal(n.substr(doppelpunkt + 1));
    // Refuses ":b", "a:" and "a:b:c", each of which would pass the plain name rule or could not be
    // split into two names.
    if (doppelpunkt == 0 || lokal.empty() || lokal.find(':') != std::string::npos ||
        !IstLesbarerName(lokal.c_str())) {
        fehler = NichtLesbar(
            QStringLiteral("Der %1 \"%2\" ist für Leser, die Namensräume kennen, kein Name")
                .arg(art, AusXmlUtf8(name)));
        return false;
    }
    bool bekannt = true;
    if (praefix != "xml" && praefix != "xmlns") {
        const std::string deklaration = "xmlns:" + praefix;
        bekannt = false;
        // The search begins at the element itself, since a declaration there holds for its own
        // name and attributes too. It climbs to the root and ends when there is no parent.
        for (pugi::xml_node e = element; e && !bekannt; e = e.parent())
            bekannt = e.attribute(deklaration.c_str());
    }
    if (bekannt)
        return true;
    fehler = NichtLesbar(QStringLiteral("Der %1 \"%2\" nennt einen Namensraum, den das Dokument "
                                        "nicht angibt")
                             .arg(art, AusXmlUtf8(name)));
    return false;
}

// `stelle` names the place; it is called only for the reason (documents are checked at every
// save, the texts of their places need not be built for that).
template <typename TStelle>
bool PruefeText(const char* text, const TStelle& stelle, QString& fehler)
{
    const QString zeichen = UnlesbaresZeichen(text);
    if (zeichen.isEmpty())
        return true;
    fehler = KannNichtTragen(stelle(), zeichen);
    return false;
}

// Wraps a text that is ready anyway in the callable form PruefeText expects. The text is captured
// by value, so the result does not depend on the argument's lifetime.
auto Stelle(const QString& text)
{
    return [text] { return text; };
}

bool PruefeAnweisung(const pugi::xml_node& n, QString& fehler)
{
    const QString name = AusXmlUtf8(n.name());
    const QString stelle = QStringLiteral("Die Verarbeitungsanweisung <?%1?>").arg(name);
    // PruefeName would refuse an empty name too; the separate test gives a message that does not
    // quote an empty name.
    if (!*n.name()) {
        fehler = NichtLesbar(QStringLiteral("Eine Verarbeitungsanweisung hat keinen Namen"));
        return false;
    }
    if (!PruefeName(n.name(), QStringLiteral("Name der Verarbeitungsanweisung"), fehler) ||
        !PruefeText(n.value(), Stelle(stelle), fehler))
        return false;
    const std::string wert = n.value();
    QString falsch;
    // The cases are tried in order and the first one names the reason. Case is ignored because XML
    // reserves "xml" as an instruction name in every spelling.
    if (name.compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0)
        falsch = QStringLiteral("%1 trägt den Namen der XML-Angabe").arg(stelle);
    else if (name.contains(QLatin1Char(':')))
        // Readers that know namespaces take no colon in the name of an instruction.
        falsch = QStringLiteral("%1 hat einen Doppelpunkt im Namen").arg(stelle);
    else if (wert.find("?>") != std::string::npos)
        falsch = QStringLiteral("%1 enthält \"?>\"").arg(stelle);
    else if (!wert.empty() &&
             (wert[0] == ' ' || wert[0] == '\t' || wert[0] == '\n' || wert[0] == '\r'))
        falsch = QStringLiteral("%1 beginnt mit Leerraum, den der Leser nicht behält").arg(stelle);
    if (falsch.isEmpty())
        return true;
    fehler = NichtLesbar(falsch);
    return false;
}

} // namespace

// Walks the tree in document order and stops at the first problem, which `fehler` then describes.
// It checks what lies below `knoten`, not `knoten` itself, so a single node has to be put into a
// document to be tested, as MacheXmlSchreibbar does.
bool PruefeXmlDokument(const pugi::xml_node& knoten, QString& fehler)
{
    for (pugi::xml_node n = knoten.first_child(); n; n = n.next_sibling()) {
        switch (n.type()) {
        case pugi::node_element:
            // The name rule comes before the prefix rule, and the first failure ends the check, so
            // `fehler` holds the more basic reason.
            if (!PruefeName(n.name(), QStringLiteral("Elementname"), fehler) ||
                !PruefePraefix(n, n.name(), true, QStringLiteral("Elementname"), fehler))
                return false;
            for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
                if (!PruefeName(a.name(), QStringLiteral("Attributname"), fehler) ||
                    !PruefePraefix(n, a.name(), false, QStringLiteral("Attributname"), fehler) ||
                    !PruefeText(
                        a.value(),
                        [&] {
                            return QStringLiteral("Der Wert des Attributs \"%1\" von <%2>")
                                .arg(AusXmlUtf8(a.name()), AusXmlUtf8(n.name()));
                        },
                        fehler))
                    return false;
            }
            if (!PruefeXmlDokument(n, fehler))
                return false;
            break;
        case pugi::node_pcdata:
        case pugi::node_cdata:
            if (!PruefeText(
                    n.value(),
                    [&] {
                        return QStringLiteral("Der Text von <%1>").arg(AusXmlUtf8(knoten.name()));
                    },
                    fehler))
                return false;
            break;
        case pugi::node_comment: {
            const std::string text = n.value();
            if (!PruefeText(n.value(), Stelle(QStringLiteral("Ein Kommentar")), fehler))
                return false;
            // A comment ends at "-->" and XML allows no "--" inside it. A final "-" would form
            // "--->" with the end mark, so "a--b" and "a-" are both refused.
            if (text.find("--") != std::string::npos || (!text.empty() && text.back() == '-')) {
                fehler = NichtLesbar(QStringLiteral("Der Kommentar <!--%1--> enthält \"--\" oder "
                                                    "endet mit \"-\"")
                                         .arg(AusXmlUtf8(n.value())));
                return false;
            }
            break;
        }
        case pugi::node_pi:
            if (!PruefeAnweisung(n, fehler))
                return false;
            break;
        case pugi::node_declaration:
            for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
                if (!PruefeText(a.value(), Stelle(QStringLiteral("Die Angabe <?xml ...?>")),
                                fehler))
                    return false;
            break;
        case pugi::node_doctype:
            if (!PruefeText(n.value(), Stelle(QStringLiteral("Die Angabe <!DOCTYPE ...>")), fehler))
                return false;
            break;
        default:
            break;
        }
    }
    return true;
}

namespace {

// The text without the characters XML cannot carry; false when there were none.
bool OhneUnlesbareZeichen(const char* utf8, std::string& ohne)
{
    ohne.clear();
    bool entfernt = false;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p) {
        int laenge = 1;
        const qint32 c = NaechstesZeichen(p, laenge);
        if (c < 0 || !IstXmlZeichen(c)) {
            entfernt = true;
            // Skips just the one bad byte, so that a valid character right behind it is kept. An
            // unsuitable character goes as a whole: "a", U+0001, "b" becomes "ab".
            p += c < 0 ? 1 : laenge;
            continue;
        }
        ohne.append(reinterpret_cast<const char*>(p), size_t(laenge));
        p += laenge;
    }
    return entfernt;
}

// Cleans one value and reports it. The order is fixed: `ohne` must be filled before `stelle` is
// called, because that callable may quote the cleaned text, and `setze` comes last because `text`
// may point into the value it replaces.
template <typename TStelle>
void BereinigeText(const char* text, const TStelle& stelle, std::string& ohne,
                   QStringList& geaendert, const std::function<void(const char*)>& setze)
{
    const QString zeichen = UnlesbaresZeichen(text);
    if (zeichen.isEmpty() || !OhneUnlesbareZeichen(text, ohne))
        return;
    geaendert << QStringLiteral("%1 enthielt %2, das XML nicht tragen kann; es wurde entfernt.")
                     .arg(stelle(), zeichen);
    setze(ohne.c_str());
}

} // namespace

// The repairing counterpart of PruefeXmlDokument: it changes the tree in place and appends one
// sentence for each change to `geaendert`. If nothing had to change, the list stays as it was.
void MacheXmlSchreibbar(pugi::xml_node knoten, QStringList& geaendert)
{
    std::string ohne;
    QString fehler;
    for (pugi::xml_node n = knoten.first_child(), naechster; n; n = naechster) {
        // Fetched before the node is handled, because the node may be removed and could then no
        // longer lead to its sibling.
        naechster = n.next_sibling();
        const QString eltern = AusXmlUtf8(knoten.name());
        switch (n.type()) {
        case pugi::node_element: {
            if (!PruefeName(n.name(), QStringLiteral("Elementname"), fehler) ||
                !PruefePraefix(n, n.name(), true, QStringLiteral("Elementname"), fehler)) {
                geaendert << QStringLiteral("Das Element <%1> in <%2> hat keinen lesbaren Namen; "
                                            "es wurde weggelassen.")
                                 .arg(AusXmlUtf8(n.name()), eltern);
                // The element goes with everything in it. The break leaves the switch, so its
                // attributes and children are not visited any more.
                knoten.remove_child(n);
                break;
            }
            for (pugi::xml_attribute a = n.first_attribute(), weiter; a; a = weiter) {
                // As with the nodes, the next attribute is taken first because this one may be
                // removed.
                weiter = a.next_attribute();
                if (!PruefeName(a.name(), QStringLiteral("Attributname"), fehler) ||
                    !PruefePraefix(n, a.name(), false, QStringLiteral("Attributname"), fehler)) {
                    geaendert << QStringLiteral("Das Attribut \"%1\" von <%2> hat keinen lesbaren "
                                                "Namen; es wurde weggelassen.")
                                     .arg(AusXmlUtf8(a.name()), AusXmlUtf8(n.name()));
                    n.remove_attribute(a);
                    continue;
                }
                BereinigeText(
                    a.value(),
                    [&] {
                        // Named with what stays of it: the user finds it by that.
                        return QStringLiteral("Der Wert des Attributs \"%1\" von <%2> (\"%3\")")
                            .arg(AusXmlUtf8(a.name()), AusXmlUtf8(n.name()),
                                 AusXmlUtf8(ohne.c_str()));
                    },
                    ohne, geaendert, [&](const char* neu) { a.set_value(neu); });
            }
            MacheXmlSchreibbar(n, geaendert);
            break;
        }
        case pugi::node_pcdata:
        case pugi::node_cdata:
            BereinigeText(
                n.value(), [&] { return QStringLiteral("Der Text von <%1>").arg(eltern); }, ohne,
                geaendert, [&](const char* neu) { n.set_value(neu); });
            break;
        case pugi::node_declaration:
            for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
                BereinigeText(
                    a.value(), [] { return QStringLiteral("Die Angabe <?xml ...?>"); }, ohne,
                    geaendert, [&](const char* neu) { a.set_value(neu); });
            break;
        case pugi::node_comment:
        case pugi::node_pi:
        case pugi::node_doctype: {
            // Markup that holds no value of the document: left out whole when it cannot be
            // written.
            pugi::xml_document einzeln;
            // Both checks look at the children of what they are given, so the node is copied into
            // a document of its own to be tested alone.
            einzeln.append_copy(n);
            if (PruefeXmlDokument(einzeln, fehler) && PruefeWagenruecklauf(einzeln, fehler))
                break;
            // The reasons end in "; das Dokument wäre nicht wieder lesbar.", which is no longer
            // true once the node is gone. The part before the first semicolon is kept and a new
            // ending added.
            geaendert << fehler.section(QLatin1Char(';'), 0, 0) +
                             QStringLiteral("; es wurde weggelassen.");
            knoten.remove_child(n);
            break;
        }
        default:
            break;
        }
    }
}

namespace {

// CR LF and a lone CR both become one LF: "a\r\nb\rc" gives "a\nb\nc". A CR before LF is just
// dropped, as the LF is copied in the next step; a CR at the end sees the zero byte and becomes
// LF.
std::string StandardZeilenenden(const char* text)
{
    std::string out;
    for (const char* c = text; *c; ++c) {
        if (*c != '\r')
            out += *c;
        else if (c[1] != '\n')
            out += '\n';
    }
    return out;
}

// The kinds of node in which "&#13;" would be literal text or no reference at all, so a carriage
// return in them cannot survive reading.
bool IstMarkupMitText(const pugi::xml_node& n)
{
    return n.type() == pugi::node_comment || n.type() == pugi::node_pi ||
           n.type() == pugi::node_doctype;
}

} // namespace

// Brings comments, instructions and the document type to the form a standard reader would give
// them, after which PruefeWagenruecklauf accepts them. Texts and attribute values are left alone,
// since their carriage returns can be written as references.
void ZeilenendenWieStandardleser(pugi::xml_node knoten)
{
    for (pugi::xml_node n = knoten.first_child(); n; n = n.next_sibling()) {
        if (IstMarkupMitText(n) && std::strchr(n.value(), '\r'))
            n.set_value(StandardZeilenenden(n.value()).c_str());
        else if (n.type() == pugi::node_element)
            ZeilenendenWieStandardleser(n);
    }
}

// Refuses the carriage returns that ZeilenendenWieStandardleser would convert. CDATA sections are
// not looked at here; SchreibeTexteUm turns those with a carriage return into plain text.
bool PruefeWagenruecklauf(const pugi::xml_node& knoten, QString& fehler)
{
    for (pugi::xml_node n = knoten.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_element && !PruefeWagenruecklauf(n, fehler))
            return false;
        if (!IstMarkupMitText(n) || !std::strchr(n.value(), '\r'))
            continue;
        const QString stelle =
            n.type() == pugi::node_comment ? QStringLiteral("Ein Kommentar")
            : n.type() == pugi::node_pi
                ? QStringLiteral("Die Verarbeitungsanweisung <?%1?>").arg(AusXmlUtf8(n.name()))
                : QStringLiteral("Die Angabe <!DOCTYPE ...>");
        fehler = NichtLesbar(QStringLiteral("%1 enthält einen Wagenrücklauf (CR), den ein "
                                            "XML-Leser dort als Zeilenumbruch (LF) liest")
                                 .arg(stelle));
        return false;
    }
    return true;
}

// Works on finished output and replaces every CR wherever it stands. Those in comments,
// instructions and CDATA must therefore be gone already, or they would turn into the literal text
// "&#13;". `einheit` is the number of bytes per code unit; anything other than 1 is handled as
// two-byte units.
QByteArray WagenruecklaufAlsReferenz(const QByteArray& bytes, int einheit, bool bigEndian)
{
    if (einheit == 1)
        return bytes.contains('\r') ? QByteArray(bytes).replace('\r', "&#13;") : bytes;
    // The explicit length is needed because one of the two bytes is zero and would otherwise end
    // the string.
    const QByteArray cr = bigEndian ? QByteArray("\0\r", 2) : QByteArray("\r\0", 2);
    QByteArray referenz;
    for (const char c : {'&', '#', '1', '3', ';'})
        referenz += bigEndian ? QByteArray(1, '\0') + c : QByteArray(1, c) + '\0';
    QByteArray out;
    qsizetype kopiert = 0;
    // Moves in steps of two so that pairs are compared at unit boundaries only. In big endian,
    // U+0100 followed by U+0D00 is 01 00 0D 00, whose middle bytes look like a CR but are none.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        if (bytes[i] != cr[0] || bytes[i + 1] != cr[1])
            continue;
        out.append(QByteArrayView(bytes).sliced(kopiert, i - kopiert)).append(referenz);
        kopiert = i + 2;
    }
    // After a hit `kopiert` is at least 2, so 0 means that nothing was found and the input is
    // returned as it is.
    if (kopiert == 0)
        return bytes;
    return out.append(QByteArrayView(bytes).sliced(kopiert));
}

namespace {

bool IstText(const pugi::xml_node& n)
{
    return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata;
}

// An element whose children are texts only, two or more, one of them blanks only: the reader
// keeps blank text only as an element's one child, so it would drop that part.
bool TexteMitLeerraum(const pugi::xml_node& element)
{
    int texte = 0;
    bool leer = false;
    for (pugi::xml_node k = element.first_child(); k; k = k.next_sibling()) {
        // Any other child, such as an element or a comment, rules the case out.
        if (!IstText(k))
            return false;
        ++texte;
        // An empty text counts as blank too, both lengths being 0. CDATA is not counted, since the
        // reader keeps a section even if it holds only blanks.
        leer = leer || (k.type() == pugi::node_pcdata &&
                        std::strspn(k.value(), " \t\r\n") == std::strlen(k.value()));
    }
    // Texts " " and "b" together need rewriting, while a single " " does not because the reader
    // keeps it.
    return texte > 1 && leer;
}

// A reference is not resolved inside CDATA, so a carriage return there can be kept only by turning
// the section into plain text.
bool CdataMitWagenruecklauf(const pugi::xml_node& n)
{
    return n.type() == pugi::node_cdata && std::strchr(n.value(), '\r');
}

} // namespace

// Tells without changing anything whether SchreibeTexteUm has work to do, so the conditions in the
// two must stay the same. It tests the nodes below `knoten` but not `knoten` itself, so the
// answers agree when called with a document.
bool MussTexteUmschreiben(const pugi::xml_node& knoten)
{
    for (pugi::xml_node n = knoten.first_child(); n; n = n.next_sibling()) {
        if (CdataMitWagenruecklauf(n) ||
            (n.type() == pugi::node_element && (TexteMitLeerraum(n) || MussTexteUmschreiben(n))))
            return true;
    }
    return false;
}

void SchreibeTexteUm(pugi::xml_node knoten)
{
    if (knoten.type() == pugi::node_element && TexteMitLeerraum(knoten)) {
        std::string text;
        // Joins the parts in order, so " " and "b" become one text " b". Each value is copied
        // before its node is removed, and the loop ends when no child is left.
        while (pugi::xml_node k = knoten.first_child()) {
            text += k.value();
            knoten.remove_child(k);
        }
        knoten.append_child(pugi::node_pcdata).set_value(text.c_str());
        // Nothing remains to visit: the element had only texts, and a CDATA section with a
        // carriage return among them is now plain text as well.
        return;
    }
    for (pugi::xml_node n = knoten.first_child(); n;) {
        // Taken before the change, because a replaced section is removed and can no longer lead to
        // its sibling.
        const pugi::xml_node weiter = n.next_sibling();
        if (CdataMitWagenruecklauf(n)) {
            // As plain text the carriage return can be written as "&#13;" by
            // WagenruecklaufAlsReferenz. Inserting before removing keeps the place among the
            // siblings.
            knoten.insert_child_before(pugi::node_pcdata, n).set_value(n.value());
            knoten.remove_child(n);
        } else if (n.type() == pugi::node_element) {
            SchreibeTexteUm(n);
        }
        n = weiter;
    }
}
