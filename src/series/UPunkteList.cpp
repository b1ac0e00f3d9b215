#include "series/UPunkteList.h"

#include "core/UKonvertierung.h"
#include "core/ULkData.h"
#include "core/UXMLHelper.h"
#include "series/USerieXmlWerte.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using namespace seriexml;

namespace {

bool IstBekanntesKind(const pugi::xml_node& k)
{
    static const char* const namen[] = {"Platz", "Punkteberechnung", "ZpSchnellsteRunde",
                                        "ZpPoleQuali"};
    if (k.type() != pugi::node_element)
        return false;
    for (const char* n : namen)
        if (std::strcmp(k.name(), n) == 0)
            return true;
    return false;
}

} // namespace

void TPunkteList::LeseXML(TXMLHelper& xml)
{
    Clear();
    const pugi::xml_node tabelle = xml.Dokument().document_element().child("PunkteTabelle");
    if (!tabelle)
        return;
    for (const pugi::xml_attribute& a : tabelle.attributes())
        m_XmlRest.MerkeAttribut(a);
    for (const pugi::xml_node& k : tabelle.children())
        if (!IstBekanntesKind(k))
            m_XmlRest.MerkeKnoten(k);
    for (pugi::xml_node p = tabelle.child("Platz"); p; p = p.next_sibling("Platz"))
        AddPunkte(LiesPunkte(p, "Punkte"));
    Punkteberechnung = quint8(ElementInt(tabelle.child("Punkteberechnung")) & 0xFF);
    ZpSchnellsteRunde = ElementInt(tabelle.child("ZpSchnellsteRunde"));
    ZpPoleQuali = ElementInt(tabelle.child("ZpPoleQuali"));
}

void TPunkteList::SchreibeXML(TXMLHelper& xml) const
{
    pugi::xml_node root = xml.Dokument().document_element();
    if (!root)
        return;
    pugi::xml_node tabelle = root.append_child("PunkteTabelle");
    m_XmlRest.SchreibeAttribute(tabelle);
    for (int platz = 1; platz <= AnzahlPlaetze(); ++platz) {
        pugi::xml_node p = tabelle.append_child("Platz");
        SetzeElementInt(p, platz);
        SetzePunkte(p, "Punkte", GetPunkte(platz));
    }
    SetzeElementInt(tabelle.append_child("Punkteberechnung"), Punkteberechnung);
    SetzeElementInt(tabelle.append_child("ZpSchnellsteRunde"), ZpSchnellsteRunde);
    SetzeElementInt(tabelle.append_child("ZpPoleQuali"), ZpPoleQuali);
    m_XmlRest.SchreibeKnoten(tabelle);
}

void TPunkteList::Clear()
{
    m_XmlRest.Leere();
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
