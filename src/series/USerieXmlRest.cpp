/*
 * Keeps copies of XML attributes and nodes under one helper element of a private document and
 * appends them to a target on request. The first kept item creates that document, so a null
 * pointer means nothing is kept.
 */
#include "series/USerieXmlRest.h"

#include <pugixml.hpp>

TXmlRest::TXmlRest() = default;

// Defined here because the unique_ptr needs the complete pugi::xml_document to delete it.
TXmlRest::~TXmlRest() = default;

void TXmlRest::Leere()
{
    m_Doc.reset();
}

bool TXmlRest::IstLeer() const
{
    return !m_Doc;
}

pugi::xml_node TXmlRest::Ablage()
{
    if (!m_Doc) {
        m_Doc = std::make_unique<pugi::xml_document>();
        m_Doc->append_child("Rest");
    }
    return m_Doc->first_child();
}

void TXmlRest::MerkeAttribut(const pugi::xml_attribute& a)
{
    Ablage().append_copy(a);
}

void TXmlRest::MerkeKnoten(const pugi::xml_node& n)
{
    Ablage().append_copy(n);
}

void TXmlRest::SchreibeAttribute(pugi::xml_node ziel) const
{
    if (!m_Doc)
        return;
    for (const pugi::xml_attribute& a : m_Doc->first_child().attributes())
        ziel.append_copy(a);
}

void TXmlRest::SchreibeKnoten(pugi::xml_node ziel) const
{
    if (!m_Doc)
        return;
    for (const pugi::xml_node& n : m_Doc->first_child().children())
        ziel.append_copy(n);
}
