// Attribute and text access for the series documents (heats, points table). Integers are
// decimal, flags "true"/"false" (only "true" reads as true), points are stored as tenths cut
// toward zero. A missing value reads as 0, false or empty; so does a damaged number (no whole
// number such as "abc" or "12.5", beyond 32 bits, or an attribute or element that is there but
// empty), which is also noted in the reading context of the thread when there is one
// (TSchadensKontext).
//
// Threading: none of its own; the caller owns the document. The reading context belongs to the
// thread that created it.
#pragma once

#include "series/USerienSets.h"

#include <QString>
#include <QStringList>
#include <pugixml.hpp>

namespace seriexml {

// While one lives, the readers below (and the heat reader) note in it what they found damaged
// in the document part being read: one German description per damaged value. Contexts nest;
// the one created last collects.
class TSchadensKontext
{
public:
    TSchadensKontext();
    ~TSchadensKontext();
    TSchadensKontext(const TSchadensKontext&) = delete;
    TSchadensKontext& operator=(const TSchadensKontext&) = delete;

    // The context collecting on this thread; nullptr when none.
    static TSchadensKontext* Aktiv();
    // Notes in the active context, if any.
    static void Melde(const QString& beschreibung);

    QStringList Schaeden;

private:
    TSchadensKontext* m_Vorher = nullptr;
};

void SetzeText(pugi::xml_node e, const char* name, const QString& wert);
void SetzeInt(pugi::xml_node e, const char* name, qint64 wert);
void SetzeBool(pugi::xml_node e, const char* name, bool wert);
// Points times 10, cut toward zero (PunkteAlsZehntel).
void SetzePunkte(pugi::xml_node e, const char* name, TPunkte wert);
// The element's own text.
void SetzeElementText(pugi::xml_node e, const QString& wert);
void SetzeElementInt(pugi::xml_node e, qint64 wert);

QString LiesText(const pugi::xml_node& e, const char* name);
// 0 for a missing attribute or one that is no number or empty (that one is noted as damaged).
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
