// What a series document holds beyond the elements and attributes the program knows: unknown
// attributes of an element and its unknown child nodes (elements with everything in them,
// comments). The reader keeps them and the writer puts them back after the known ones, so a
// document written by a later version loses nothing when this one saves it.
//
// Threading: belongs to the object that holds it (series model, SerieLock).
#pragma once

#include <memory>

namespace pugi {
class xml_attribute;
class xml_document;
class xml_node;
} // namespace pugi

class TXmlRest
{
public:
    TXmlRest();
    ~TXmlRest();
    TXmlRest(const TXmlRest&) = delete;
    TXmlRest& operator=(const TXmlRest&) = delete;

    void Leere();
    bool IstLeer() const;
    void MerkeAttribut(const pugi::xml_attribute& a);
    void MerkeKnoten(const pugi::xml_node& n);
    // Appends the kept attributes to the element / the kept nodes to its children.
    void SchreibeAttribute(pugi::xml_node ziel) const;
    void SchreibeKnoten(pugi::xml_node ziel) const;

private:
    pugi::xml_node Ablage();

    std::unique_ptr<pugi::xml_document> m_Doc; // created when something is kept
};
