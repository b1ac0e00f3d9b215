// What is wrong with an XML file that pugixml could not parse, said in German for the user,
// with the line and column of the fault. Pure functions, any thread.
#pragma once

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

// Line and column (both from 1, the column in characters) of the parser's offset in the bytes
// as they were given to the parser; res.encoding says how they were decoded.
struct TXmlFehlerStelle
{
    int Zeile = 1;
    int Spalte = 1;
};
TXmlFehlerStelle XmlFehlerStelle(const pugi::xml_parse_result& res, const QByteArray& daten);

// "Zeile L, Spalte C: <what is wrong>", e.g. "Zeile 3, Spalte 1: Ein End-Tag fehlt oder passt
// nicht zum Start-Tag.". For a result without error the text is empty.
QString XmlLeseFehlerText(const pugi::xml_parse_result& res, const QByteArray& daten);

// For a parsed document: a character reference to the character 0 ("&#0;", "&#x00;" ...),
// which XML does not allow. The parser takes it and ends the text there, so what follows in
// that text would be lost by the next save. "Zeile L, Spalte C: ..." of the first one outside
// comments, CDATA sections and instructions; empty when there is none.
QString XmlNullVerweisText(const pugi::xml_parse_result& res, const QByteArray& daten);
