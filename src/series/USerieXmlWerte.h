// Attribute and text access for the series documents (heats, points table). Integers are
// decimal, flags "true"/"false" (only "true" reads as true), points are stored as tenths cut
// toward zero. A missing value reads as 0, false or empty.
//
// Threading: none of its own; the caller owns the document.
#pragma once

#include "series/USerienSets.h"

#include <QString>
#include <pugixml.hpp>

namespace seriexml {

void SetzeText(pugi::xml_node e, const char* name, const QString& wert);
void SetzeInt(pugi::xml_node e, const char* name, qint64 wert);
void SetzeBool(pugi::xml_node e, const char* name, bool wert);
// Points times 10, cut toward zero (PunkteAlsZehntel).
void SetzePunkte(pugi::xml_node e, const char* name, TPunkte wert);
// The element's own text.
void SetzeElementText(pugi::xml_node e, const QString& wert);
void SetzeElementInt(pugi::xml_node e, qint64 wert);

QString LiesText(const pugi::xml_node& e, const char* name);
// 0 for a missing attribute or one that is no number.
qint32 LiesInt(const pugi::xml_node& e, const char* name);
bool LiesBool(const pugi::xml_node& e, const char* name);
// The stored tenths divided by 10.
TPunkte LiesPunkte(const pugi::xml_node& e, const char* name);
QString ElementText(const pugi::xml_node& e);
qint32 ElementInt(const pugi::xml_node& e);

// Walks the children of one element the way the series documents are read: every search
// starts after the element found last, so groups are found only in the order they are written.
class TKindSuche
{
public:
    explicit TKindSuche(const pugi::xml_node& eltern, const pugi::xml_node& letzter = {})
        : m_Eltern(eltern), m_Letzter(letzter)
    {
    }
    // The next child element of that name; an empty node (and the position kept) when none.
    pugi::xml_node Naechstes(const char* name);

private:
    pugi::xml_node m_Eltern;
    pugi::xml_node m_Letzter;
};

} // namespace seriexml
