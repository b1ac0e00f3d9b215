#include "series/USerie.h"

#include "core/ULkData.h"
#include "core/UXMLHelper.h"
#include "series/UPunkteList.h"
#include "series/UTeamMembers.h"

#include <pugixml.hpp>

TSerie::TSerie() : m_Durchgaenge(std::make_unique<pugi::xml_document>()) {}

TSerie::~TSerie() = default;

void TSerie::LeseXML(TXMLHelper& xml)
{
    LoescheDurchgaenge();
    const pugi::xml_node root = xml.Dokument().document_element();
    for (pugi::xml_node e = root.child("Durchgang"); e; e = e.next_sibling("Durchgang"))
        m_Durchgaenge->append_copy(e);
}

void TSerie::SchreibeXML(TXMLHelper& xml) const
{
    pugi::xml_node root = xml.Dokument().document_element();
    if (!root)
        return;
    for (pugi::xml_node e = m_Durchgaenge->first_child(); e; e = e.next_sibling())
        root.append_copy(e);
}

void TSerie::LoescheDurchgaenge()
{
    m_Durchgaenge->reset();
}

int TSerie::AnzahlDurchgaengeGesamt() const
{
    int n = 0;
    for (pugi::xml_node e = m_Durchgaenge->first_child(); e; e = e.next_sibling())
        ++n;
    return n;
}

void ErzeugeSerienObjekte()
{
    FreigebeSerienObjekte();
    if (!GlobalData)
        return;
    GlobalData->SerieDaten.PunkteList = new TPunkteList();
    GlobalData->SerieDaten.AktuelleSerie = new TSerie();
    GlobalData->SerieDaten.TeamMembers = new TTeamMembers();
    GlobalData->Serie2 = new TSerie();
    GlobalData->Serie3 = new TSerie();
}

void FreigebeSerienObjekte()
{
    if (!GlobalData)
        return;
    delete GlobalData->Serie3;
    GlobalData->Serie3 = nullptr;
    delete GlobalData->Serie2;
    GlobalData->Serie2 = nullptr;
    delete GlobalData->SerieDaten.TeamMembers;
    GlobalData->SerieDaten.TeamMembers = nullptr;
    delete GlobalData->SerieDaten.AktuelleSerie;
    GlobalData->SerieDaten.AktuelleSerie = nullptr;
    delete GlobalData->SerieDaten.PunkteList;
    GlobalData->SerieDaten.PunkteList = nullptr;
}
