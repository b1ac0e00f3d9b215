// A penalty record as the XML element "Bestrafung" of an XML value document (stored
// documents have the root "items" with this one element, e.g. the registry values
// "ChaosBestrafung" and "StrafkatalogBestrafung").
#pragma once

struct tBestrafung;
class TXMLHelper;

// Appends the element "Bestrafung" to the document's root.
void SchreibeBestrafungXml(TXMLHelper& xml, const tBestrafung& b);
// Reads the element "Bestrafung" into the record: each value by name; a missing value, or one
// that is no number, keeps its field. False when the element is missing.
bool LeseBestrafungXml(TXMLHelper& xml, tBestrafung& b);
