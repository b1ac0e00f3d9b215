// What reading a heat's stored element found damaged (numbers that are no numbers, a lane
// position without a readable lane, an element cut off with the document), and that element
// as it was stored. While the heat is as it was read, saving the series writes the stored
// element back unchanged, so a damaged value is not lost by saving another heat; once the user
// saves a change to the heat, the heat is written anew and the record is dropped.
//
// "As it was read" compares the heat's written form without its result records, which the
// evaluation rebuilds whenever a view shows the heat.
//
// The points table keeps the same record for its "PunkteTabelle" element.
//
// Threading: belongs to its heat or table (SerieLock).
#pragma once

#include <QByteArray>
#include <QStringList>

#include <memory>

namespace pugi {
class xml_document;
class xml_node;
} // namespace pugi

class TDurchgangSchaden
{
public:
    TDurchgangSchaden();
    ~TDurchgangSchaden();
    TDurchgangSchaden(const TDurchgangSchaden&) = delete;
    TDurchgangSchaden& operator=(const TDurchgangSchaden&) = delete;

    // One German description per damaged value, in reading order; empty: nothing damaged.
    QStringList Werte;

    bool IstBeschaedigt() const { return !Werte.isEmpty(); }
    // Keeps a copy of the stored element and the written form of the heat just read from it.
    void Merke(const pugi::xml_node& gespeichert, const pugi::xml_node& alsGelesen);
    // The stored element while the heat's written form `jetzt` is still the one it had when it
    // was read; an empty node otherwise (or when nothing was kept).
    pugi::xml_node Unveraendert(const pugi::xml_node& jetzt) const;
    bool HatGespeichertes() const { return bool(m_Doc); }
    void Vergiss();

    // The written form of a "Durchgang" element as compared here.
    static QByteArray Vergleichsform(const pugi::xml_node& durchgang);

private:
    std::unique_ptr<pugi::xml_document> m_Doc; // the stored element, when kept
    QByteArray m_AlsGelesen;
};
