/*
 * Turns a pugixml parse result and the bytes that were parsed into German messages for the user,
 * giving line and column. One path serves failed parses: the parser's offset becomes a position,
 * and the status becomes a sentence. The other serves parses that succeeded but met a reference to
 * the character 0, which the parser does not report as an error. Both decode the bytes by the
 * encoding recorded in the result and share the same line counting, so the bytes passed in must be
 * those the result came from. An empty string means there is nothing to report.
 */
#include "core/UXmlLeseFehler.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

// The switch has no default label, so a compiler that checks enum switches can point out a status
// without a sentence. Statuses that leave the switch get the general sentence at the end.
QString Beschreibung(pugi::xml_parse_status status)
{
    switch (status) {
    case pugi::status_ok:
        return {};
    case pugi::status_file_not_found:
        return QStringLiteral("Die Datei wurde nicht gefunden.");
    case pugi::status_io_error:
        return QStringLiteral("Die Datei kann nicht gelesen werden.");
    case pugi::status_out_of_memory:
        return QStringLiteral("Für das Dokument reicht der Speicher nicht.");
    case pugi::status_unrecognized_tag:
        return QStringLiteral("Ein Tag ist unvollständig oder unbekannt.");
    case pugi::status_bad_pi:
        return QStringLiteral(
            "Die XML-Deklaration oder eine Verarbeitungsanweisung ist fehlerhaft.");
    case pugi::status_bad_comment:
        return QStringLiteral("Ein Kommentar ist fehlerhaft oder nicht abgeschlossen.");
    case pugi::status_bad_cdata:
        return QStringLiteral("Ein CDATA-Abschnitt ist fehlerhaft oder nicht abgeschlossen.");
    case pugi::status_bad_doctype:
        return QStringLiteral("Die Dokumenttyp-Deklaration ist fehlerhaft.");
    case pugi::status_bad_pcdata:
        return QStringLiteral("Ein Text zwischen den Elementen ist fehlerhaft.");
    case pugi::status_bad_start_element:
        return QStringLiteral("Ein Start-Tag ist fehlerhaft.");
    case pugi::status_bad_attribute:
        return QStringLiteral("Ein Attribut ist fehlerhaft (Name, \"=\" oder Anführungszeichen).");
    case pugi::status_bad_end_element:
        return QStringLiteral("Ein End-Tag ist fehlerhaft.");
    case pugi::status_end_element_mismatch:
        return QStringLiteral("Ein End-Tag fehlt oder passt nicht zum Start-Tag.");
    case pugi::status_append_invalid_root:
    case pugi::status_no_document_element:
        return QStringLiteral("Das Dokument hat kein Wurzelelement.");
    case pugi::status_internal_error:
        break;
    }
    return QStringLiteral("Das Dokument kann nicht gelesen werden.");
}

// The bytes as text, decoded as the parser decoded them.
QString AlsText(const QByteArray& daten, pugi::xml_encoding kodierung)
{
    // pugixml stores the concrete encoding it settled on in the result, so byte order is already
    // decided here; UTF-8 takes the default branch.
    switch (kodierung) {
    case pugi::encoding_latin1:
        return QString::fromLatin1(daten);
    case pugi::encoding_utf16_le:
        return QStringDecoder(QStringConverter::Utf16LE)(daten);
    case pugi::encoding_utf16_be:
        return QStringDecoder(QStringConverter::Utf16BE)(daten);
    case pugi::encoding_utf32_le:
        return QStringDecoder(QStringConverter::Utf32LE)(daten);
    case pugi::encoding_utf32_be:
        return QStringDecoder(QStringConverter::Utf32BE)(daten);
    default:
        return QString::fromUtf8(daten);
    }
}

// Line and column of the place right after `vorher`.
TXmlFehlerStelle StelleNach(QStringView vorher)
{
    // A line ends with LF, CR LF or a lone CR (the extended settings' text editor writes CR).
    TXmlFehlerStelle stelle;
    qsizetype zeilenAnfang = 0;
    for (qsizetype i = 0; i < vorher.size(); ++i) {
        const QChar c = vorher.at(i);
        // The CR of a CR LF pair is passed over so that the pair counts once: in "a\r\nb" only the
        // LF at index 2 ends the line, the next one starts at index 3, and the column after "b" is
        // 4 - 3 + 1 = 2.
        if (c == QLatin1Char('\r') && i + 1 < vorher.size() &&
            vorher.at(i + 1) == QLatin1Char('\n'))
            continue;
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            ++stelle.Zeile;
            zeilenAnfang = i + 1;
        }
    }
    // Columns count from 1 in UTF-16 units, so a character beyond U+FFFF takes two.
    stelle.Spalte = int(vorher.size() - zeilenAnfang) + 1;
    return stelle;
}

// Length of a reference to the character 0 at the start of `text` ("&#0;", "&#x00;" ...); 0
// for anything else.
qsizetype NullVerweisLaenge(QStringView text)
{
    // For "&#x00;" the digits start at index 3, the zeros end at 5 where the semicolon stands, and
    // the result is 6. "&#10;" has no leading zero and "&#01;" has no semicolon after its zeros,
    // so both give 0.
    if (!text.startsWith(u"&#"))
        return 0;
    qsizetype i = 2;
    if (i < text.size() && (text[i] == QLatin1Char('x') || text[i] == QLatin1Char('X')))
        ++i;
    const qsizetype ziffern = i;
    while (i < text.size() && text[i] == QLatin1Char('0'))
        ++i;
    return i > ziffern && i < text.size() && text[i] == QLatin1Char(';') ? i + 1 : 0;
}

} // namespace

TXmlFehlerStelle XmlFehlerStelle(const pugi::xml_parse_result& res, const QByteArray& daten)
{
    // The parser works on UTF-8 and counts its offset there, also for converted documents.
    const QByteArray utf8 =
        res.encoding == pugi::encoding_utf8 ? daten : AlsText(daten, res.encoding).toUtf8();
    // The clamp keeps the cut inside the data whatever offset the result carries.
    const qsizetype bis = std::clamp<qsizetype>(static_cast<qsizetype>(res.offset), 0, utf8.size());
    // The prefix is cut in bytes but measured as text: an "ä" before the error is two bytes and
    // one column.
    return StelleNach(QString::fromUtf8(utf8.constData(), bis));
}

QString XmlNullVerweisText(const pugi::xml_parse_result& res, const QByteArray& daten)
{
    // A failed parse is left to XmlLeseFehlerText, so at most one of the two functions returns a
    // message for a result.
    if (!res)
        return {};
    const bool breit =
        res.encoding == pugi::encoding_utf16_le || res.encoding == pugi::encoding_utf16_be ||
        res.encoding == pugi::encoding_utf32_le || res.encoding == pugi::encoding_utf32_be;
    // A cheap way out for most files without decoding them. It cannot serve UTF-16 or UTF-32,
    // where zero bytes separate "&" from "#".
    if (!breit && !daten.contains("&#"))
        return {};
    const QString text = AlsText(daten, res.encoding);
    // Comments, CDATA sections and instructions hold "&#0;" as it stands.
    const std::pair<const char16_t*, const char16_t*> woertlich[] = {
        {u"<!--", u"-->"}, {u"<![CDATA[", u"]]>"}, {u"<?", u"?>"}};
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QStringView rest = QStringView(text).sliced(i);
        bool uebersprungen = false;
        for (const auto& [anfang, ende] : woertlich) {
            if (!rest.startsWith(QStringView(anfang)))
                continue;
            // The search starts behind the opening mark, so that "<!-->" is not taken as a closed
            // comment.
            const qsizetype bis = text.indexOf(QStringView(ende), i + QStringView(anfang).size());
            if (bis < 0)
                return {};
            // Stops on the last character of the closing mark, as the loop's own increment then
            // steps past it.
            i = bis + QStringView(ende).size() - 1;
            uebersprungen = true;
            break;
        }
        if (uebersprungen || NullVerweisLaenge(rest) == 0)
            continue;
        // Only the first such reference is reported, at the position of its "&".
        const TXmlFehlerStelle s = StelleNach(QStringView(text).first(i));
        return QStringLiteral("Zeile %1, Spalte %2: Ein Zeichenverweis nennt das Zeichen 0, das "
                              "XML nicht erlaubt; der Text dahinter ginge verloren.")
            .arg(s.Zeile)
            .arg(s.Spalte);
    }
    return {};
}

QString XmlLeseFehlerText(const pugi::xml_parse_result& res, const QByteArray& daten)
{
    if (res)
        return {};
    const TXmlFehlerStelle s = XmlFehlerStelle(res, daten);
    return QStringLiteral("Zeile %1, Spalte %2: %3")
        .arg(s.Zeile)
        .arg(s.Spalte)
        .arg(Beschreibung(res.status));
}
