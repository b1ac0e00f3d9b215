// Character encodings of the XML files the program reads and writes: files written on Windows
// declare Latin-1 (or its Windows superset) and are read and written back in it; everything
// else is UTF-8 or carries a byte order mark. Pure functions, any thread.
#pragma once

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

#include <string>

// True for the names by which a declaration asks for Latin-1 ("ISO-8859-1", "latin1",
// "windows-1252" ...; case and surrounding blanks ignored).
bool IstLatin1Name(QString kodierung);

// The encoding named in the declaration at the start of the bytes, empty when there is no
// declaration or it names none.
QString DeklarierteKodierung(const QByteArray& daten);

// Text (as UTF-16) to Latin-1 bytes; characters beyond Latin-1 become character references
// ("&#8364;"), so nothing is lost.
QByteArray ZuLatin1(const QString& text);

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

// True when every element and attribute name below the node reads back as itself: a name
// pugixml writes as given ("a*b", "a b", "a ") may be refused by the reader or read as another
// name, and an empty one is written as ":anonymous". False with a German reason otherwise.
bool PruefeXmlNamen(const pugi::xml_node& knoten, QString& fehler);

// Collects what pugixml writes in one string (UTF-8 unless the save asks otherwise).
struct TXmlPufferSchreiber : pugi::xml_writer
{
    std::string text;
    void write(const void* data, size_t size) override
    {
        text.append(static_cast<const char*>(data), size);
    }
};
