#include "series/UPunkteList.h"

#include "core/UKonvertierung.h"
#include "core/ULkData.h"
#include "core/UXMLHelper.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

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
    Punkte.clear();
    Punkteberechnung = 0;
    ZpSchnellsteRunde = 0;
    ZpPoleQuali = 0;
}

void TPunkteList::AddPunkte(TPunkte punkte)
{
    Punkte << FloatZuText(double(punkte));
}

TPunkte TPunkteList::GetPunkte(int platz) const
{
    if (platz < 1 || platz > AnzahlPlaetze())
        return 0;
    double wert = 0;
    return TextZuFloat(Punkte.at(platz - 1), wert) ? TPunkte(wert) : 0;
}

TPunkte TPunkteList::PlatzPunkte(int platz, int anzahl) const
{
    if (Punkteberechnung != 1)
        return GetPunkte(platz);
    if (anzahl <= 0)
        return 0;
    return TPunkte(anzahl - platz) / TPunkte(anzahl) * 10 + 1;
}

qint64 PunkteAlsZehntel(TPunkte punkte)
{
    const TPunkte zehntel = punkte * 10 + (punkte < 0 ? -1e-6L : 1e-6L);
    constexpr TPunkte grenze = TPunkte(std::numeric_limits<qint32>::max());
    if (!(zehntel == zehntel)) // NaN
        return 0;
    return qint64(std::trunc(std::clamp(zehntel, -grenze, grenze)));
}

const TPunkteList& AktuellePunkteList()
{
    if (GlobalData && GlobalData->SerieDaten.PunkteList)
        return *GlobalData->SerieDaten.PunkteList;
    static const TPunkteList leer;
    return leer;
}
