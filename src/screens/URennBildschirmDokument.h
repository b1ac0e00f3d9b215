// The race-screen file as a document that can be written back unchanged.
//
// Race screens are edited by people in text editors as well as in the designer, so a save
// must not reformat what it did not change: whitespace between elements, comments, unknown
// elements and attributes, the declaration and the byte order mark stay as they were. The
// document is therefore kept with all whitespace text and written without re-indenting.
//
// A document declared "iso-8859-1" (or "windows-1252", "latin1") is read and written in that
// encoding (windows-1252 with its own characters for the bytes 0x80 to 0x9F); characters it
// cannot hold (only possible through new values) become character references. What no reader
// would read back as it is (a name that is no XML name, a character XML cannot carry, see
// PruefeXmlDokument) is not written: the save fails with the reason. A document with a UTF-16 or
// UTF-32 byte order mark keeps its encoding; any other document is UTF-8.
//
// Node positions: the position of a node among its parent's children counts element, comment,
// processing-instruction and non-blank text nodes, not the blank text between elements (those
// are formatting only). Sections remember their elements by this position.
//
// Threading: one document is used by one thread at a time.
#pragma once

#include <QByteArray>
#include <QString>
#include <pugixml.hpp>

class TRennBildschirmDokument
{
public:
    // Parses the bytes. False (and Fehlertext()) when they are not well-formed XML or have
    // no root element; the document is then empty.
    bool LadeDaten(const QByteArray& daten);
    // Reads and parses a file. False when it cannot be read or parsed.
    bool LadeDatei(const QString& datei);
    // The document as bytes, in its declared encoding. False, with a German reason, when the
    // document holds what XML cannot carry or read back (PruefeXmlDokument), or a Latin-1
    // document has an element or attribute name outside its encoding (it would be unreadable);
    // a CDATA value with such characters is written as escaped text.
    bool Daten(QByteArray& bytes, QString& fehler) const;
    // Writes the bytes so that an existing file is replaced only by a complete one, and only
    // when they load again.
    bool SpeichereDatei(const QString& datei);

    pugi::xml_node Wurzel() const { return m_Doc.document_element(); }
    QString Fehlertext() const { return m_Fehlertext; }

    // The n-th child (counting as described above) of a node; empty when there is none.
    static pugi::xml_node KindAnPosition(const pugi::xml_node& eltern, int position);
    // The position of a child among its parent's children; -1 for a blank text node.
    static int PositionVon(const pugi::xml_node& kind);
    // A text node holding only blanks, tabs and line ends.
    static bool IstLeerraum(const pugi::xml_node& knoten);

    // Appends an element to the parent, placed on its own line with the indentation its
    // siblings use (or one step more than the parent's when it has no element children).
    static pugi::xml_node HaengeElementAn(pugi::xml_node eltern, const char* name);
    // Removes an element together with the line break and indentation before it.
    static void EntferneElement(pugi::xml_node knoten);

private:
    pugi::xml_document m_Doc;
    bool m_Latin1 = false;
    bool m_Windows1252 = false;                           // of a Latin-1 document
    pugi::xml_encoding m_Kodierung = pugi::encoding_utf8; // of documents that are not Latin-1
    bool m_Bom = false;
    QString m_Fehlertext;
};
