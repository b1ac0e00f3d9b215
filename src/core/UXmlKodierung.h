// Character encodings of the XML files the program reads and writes: files written on Windows
// declare Latin-1 (or its Windows superset) and are read and written back in it; everything
// else is UTF-8 or carries a byte order mark. The windows-1252 functions here are the program's
// one codec of that code page, for its other files too (package texts, list exports, imported
// lists). Pure functions, any thread.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <pugixml.hpp>

#include <optional>
#include <string>

// True for the names by which a declaration asks for Latin-1 ("ISO-8859-1", "latin1",
// "windows-1252" ...; case and surrounding blanks ignored).
bool IstLatin1Name(QString kodierung);
// True for the names of windows-1252 ("windows-1252", "cp1252"), the Latin-1 superset that
// gives the bytes 0x80 to 0x9F typographic characters (euro sign, quotes, dashes).
bool IstWindows1252Name(QString kodierung);

// windows-1252: the character of a byte (the five bytes the code page leaves free keep their
// Latin-1 meaning, as Windows reads them), and the byte of a character (-1 when it has none;
// the characters U+0080 to U+009F have none, as standard readers refuse those bytes).
char16_t Windows1252Zeichen(unsigned char byte);
int Windows1252Byte(char32_t zeichen);
QString AusWindows1252(QByteArrayView bytes);
// A text as windows-1252 bytes for files that are no XML (no reference can stand in): a
// character the code page lacks becomes "?" and is counted in `fehlend` (when given). With
// `freieBytes` the characters U+0081, U+008D, U+008F, U+0090 and U+009D, which AusWindows1252
// reads from the five bytes the code page leaves free, become those bytes again, so that a file
// read and written back keeps its bytes; without, they count as lacking.
QByteArray ZuWindows1252(QStringView text, int* fehlend = nullptr, bool freieBytes = false);

// The bytes of a file whose declaration names a Latin-1 name (IstLatin1Name) as text: as
// windows-1252 when it names that, as Latin-1 otherwise.
QString AusLatin1Datei(const QByteArray& bytes);
// The bytes of a file as the reader's parser takes them, and the encoding to parse them in: a
// file declared windows-1252 as UTF-8 (pugixml knows only Latin-1 of the one-byte encodings),
// one declared with another Latin-1 name as Latin-1, any other as it is (encoding_auto).
QByteArray ZumLesen(const QByteArray& daten, pugi::xml_encoding& kodierung);

// The encoding named in the declaration at the start of the bytes, empty when there is no
// declaration or it names none.
QString DeklarierteKodierung(const QByteArray& daten);

// Text (as UTF-16) to Latin-1 bytes; characters beyond Latin-1 become character references
// ("&#8364;"), so nothing is lost.
QByteArray ZuLatin1(const QString& text);
// The same for a text whose declaration names `kodierung` (a Latin-1 name): in windows-1252
// when it names that, so that the euro sign, quotes and dashes are the bytes they were.
QByteArray ZuLatin1Datei(const QString& text, const QString& kodierung);

// A file encoding of one byte per character that keeps the characters below `Grenze` as they
// are and writes the others as character references: Latin-1 (every character below 0x100),
// windows-1252 (the same but 0x80 to 0x9F, whose bytes stand for its own characters) and any
// encoding that agrees with ASCII below 0x80. `Name` is said in the reasons.
struct TEinByteKodierung
{
    QString Name;
    char32_t Grenze = 0x100;
    bool Windows1252 = false;
    // The byte of a character, -1 when it is written as a reference.
    int Byte(char32_t zeichen) const
    {
        if (Windows1252 && zeichen >= 0x80)
            return Windows1252Byte(zeichen);
        return zeichen < Grenze ? int(zeichen) : -1;
    }
    bool Roh(char32_t zeichen) const { return Byte(zeichen) >= 0; }
    static TEinByteKodierung Latin1() { return {QStringLiteral("iso-8859-1")}; }
};
// The one-byte encoding a declaration's name asks for: Latin-1 for the Latin-1 names but
// windows-1252, ASCII with references for any other encoding that agrees with ASCII (as far as
// Qt knows it); none for UTF-8, UTF-16, an encoding that does not agree with ASCII (UTF-32) or
// one that Qt does not know.
std::optional<TEinByteKodierung> EinByteKodierung(const QString& kodierung);
// True for the names of UTF-16 ("UTF-16", "UTF-16LE", "UTF-16BE"; case ignored); `bigEndian`
// tells the byte order a file of that name is written in.
bool IstUtf16Name(const QString& kodierung, bool& bigEndian);
// True for the names of UTF-8, and for none at all.
bool IstUtf8Name(const QString& kodierung);

// The document as the Latin-1 bytes of a file declared "iso-8859-1", written with pugixml's
// indent and format flags. Characters beyond Latin-1 become character references in text and
// attribute values; a CDATA section holding one is written as escaped text instead (inside
// CDATA a reference would stay literal text). False, with a German reason in fehler and bytes
// untouched, when an element or attribute name, or the declaration or a processing
// instruction (its name included), holds such a character: none of them can carry a
// reference, and the file would be unreadable. Refused as well: a declaration that is not the
// document's first node (the reader would not take the file for Latin-1), and any document
// whose bytes the reader's parser would refuse.
bool DokumentZuLatin1(const pugi::xml_document& doc, const char* indent, unsigned int flags,
                      QByteArray& bytes, QString& fehler);
// The same in any one-byte encoding; a comment must hold only characters it keeps as well (a
// reference in a comment stays literal text).
bool DokumentZuEinByte(const pugi::xml_document& doc, const char* indent, unsigned int flags,
                       const TEinByteKodierung& kodierung, QByteArray& bytes, QString& fehler);

// Texts to the UTF-8 that pugixml holds and back, losing nothing: a NUL character (which would
// end the text) and a lone surrogate (which has no UTF-8 form) are held in forms no UTF-8 text
// has (the bytes C0 80; the surrogate's three-byte form), so that the document keeps them and
// PruefeXmlDokument refuses to write them.
std::string XmlUtf8(const QString& text);
QString AusXmlUtf8(const char* utf8);

// True when everything below the node is written so that this program's reader and any
// standard XML reader read it back as it is:
// - every element, attribute and processing-instruction name is an XML name (pugixml writes
//   "a*b", "a b" or "a " as given, an empty name as ":anonymous"; a name beyond ASCII must be
//   one that every reader takes, see UXmlNamenZeichen.h); a name with a colon has a prefix
//   that is declared ("xmlns:prefix") on its element or above, as readers that know
//   namespaces require;
// - every text, attribute value, comment and processing instruction holds only characters XML
//   can carry: no NUL, no control character but tab, line feed and carriage return, no lone
//   surrogate, no U+FFFE or U+FFFF, no byte that is no UTF-8 (no reference can stand for them);
// - no processing instruction is named "xml" (in any case) or has a colon in its name, holds
//   "?>", or has a value that starts with blanks (the reader drops them); no comment holds
//   "--" or ends in "-".
// False with a German reason naming the place otherwise.
bool PruefeXmlDokument(const pugi::xml_node& knoten, QString& fehler);

// Makes what PruefeXmlDokument refuses below the node writable, changing as little as it can:
// characters XML cannot carry are taken out of texts and attribute values; an element or
// attribute whose name no reader takes, and a comment, processing instruction or document
// type that cannot be written, is left out. `geaendert` gets one German line per change,
// naming the place. For documents read from damaged stores, whose other values must not be
// lost with the one that cannot be written again.
void MacheXmlSchreibbar(pugi::xml_node knoten, QStringList& geaendert);

// Line ends as every XML reader reads them in the comments, processing instructions and the
// document type below the node: CR LF and a lone CR become LF. (In texts and attribute values
// the writer keeps a carriage return as a reference, "&#13;", which reads back as it was.)
void ZeilenendenWieStandardleser(pugi::xml_node knoten);
// False with a German reason when a comment, processing instruction or document type below the
// node holds a carriage return: no reference can stand for it there, and a standard reader
// would read a line feed.
bool PruefeWagenruecklauf(const pugi::xml_node& knoten, QString& fehler);
// The written bytes with every carriage return as the reference "&#13;" (`einheit` 1 for UTF-8
// and the one-byte encodings, 2 for UTF-16 after its byte order mark). Only for a document that
// passed PruefeWagenruecklauf and holds no CDATA section with one (see MussTexteUmschreiben):
// then every carriage return written stands in a text.
QByteArray WagenruecklaufAlsReferenz(const QByteArray& bytes, int einheit, bool bigEndian);
// True when texts below the node must be written otherwise to read back as they are:
// SchreibeTexteUm writes a CDATA section that holds a carriage return as plain text (inside
// CDATA a reference would be literal text), and joins the texts of an element that has texts
// only, one of them blank, into one (the reader keeps a blank text only as an element's one
// child). For a copy of the document: what the texts say stays as it is.
bool MussTexteUmschreiben(const pugi::xml_node& knoten);
void SchreibeTexteUm(pugi::xml_node knoten);

// Collects what pugixml writes in one string (UTF-8 unless the save asks otherwise).
struct TXmlPufferSchreiber : pugi::xml_writer
{
    std::string text;
    void write(const void* data, size_t size) override
    {
        text.append(static_cast<const char*>(data), size);
    }
};
