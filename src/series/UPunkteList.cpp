#include "series/UPunkteList.h"

#include "core/UXMLHelper.h"

#include <pugixml.hpp>

#include <cstring>

namespace {

bool IstPunkteElement(const pugi::xml_node& e)
{
    static const char* const namen[] = {"PunkteTabelle", "Punkteberechnung", "ZpSchnellsteRunde",
                                        "ZpPoleQuali"};
    for (const char* n : namen)
        if (std::strcmp(e.name(), n) == 0)
            return true;
    return false;
}

} // namespace

TPunkteList::TPunkteList() : m_Elemente(std::make_unique<pugi::xml_document>()) {}

TPunkteList::~TPunkteList() = default;

void TPunkteList::LeseXML(TXMLHelper& xml)
{
    m_Elemente->reset();
    const pugi::xml_node root = xml.Dokument().document_element();
    for (pugi::xml_node e = root.first_child(); e; e = e.next_sibling())
        if (e.type() == pugi::node_element && IstPunkteElement(e))
            m_Elemente->append_copy(e);
}

void TPunkteList::SchreibeXML(TXMLHelper& xml) const
{
    pugi::xml_node root = xml.Dokument().document_element();
    if (!root)
        return;
    for (pugi::xml_node e = m_Elemente->first_child(); e; e = e.next_sibling())
        root.append_copy(e);
}

bool TPunkteList::IstLeer() const
{
    return !m_Elemente->first_child();
}

void TPunkteList::Clear()
{
    m_Elemente->reset();
}
