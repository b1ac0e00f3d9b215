// The points table of a series (points per place and extra points). It is stored inside the
// series settings document as the root element "PunkteTabelle" with its children.
//
// The table is kept as the stored elements themselves: LeseXML takes copies of the root's
// "PunkteTabelle" element (and of "Punkteberechnung", "ZpSchnellsteRunde" and "ZpPoleQuali"
// where a document holds them at the root), SchreibeXML writes those copies back unchanged, so
// nothing of a stored table is lost. The points model built on them is added by the series
// pages. A table that never read a document writes nothing.
//
// Threading: main thread only.
#pragma once

#include <memory>

class TXMLHelper;

namespace pugi {
class xml_document;
}

class TPunkteList
{
public:
    TPunkteList();
    ~TPunkteList();
    TPunkteList(const TPunkteList&) = delete;
    TPunkteList& operator=(const TPunkteList&) = delete;

    // Replaces the held elements by the document's points elements, in document order. A
    // document without them leaves the table empty.
    void LeseXML(TXMLHelper& xml);
    // Appends the held elements to the document's root.
    void SchreibeXML(TXMLHelper& xml) const;

    bool IstLeer() const;
    void Clear();

private:
    std::unique_ptr<pugi::xml_document> m_Elemente;
};
