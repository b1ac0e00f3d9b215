// The series model: one series race with its heats ("Durchgang"), filed under race days.
//
// The heats are kept as the stored elements themselves: LeseXML takes copies of the document's
// root "Durchgang" elements and SchreibeXML writes them back unchanged, so a series read and
// stored again loses nothing, down to elements this version does not interpret. The heat model
// (races, starts, results, qualifying) is added by the series pages.
//
// Threading: main thread only.
#pragma once

#include <memory>

class TXMLHelper;

namespace pugi {
class xml_document;
}

class TSerie
{
public:
    TSerie();
    ~TSerie();
    TSerie(const TSerie&) = delete;
    TSerie& operator=(const TSerie&) = delete;

    // Frees the held heats, then takes every root "Durchgang" element of the document.
    void LeseXML(TXMLHelper& xml);
    // Appends every held heat to the document's root as "Durchgang".
    void SchreibeXML(TXMLHelper& xml) const;
    // Frees every heat of the series.
    void LoescheDurchgaenge();
    // Number of heats over all race days.
    int AnzahlDurchgaengeGesamt() const;

private:
    std::unique_ptr<pugi::xml_document> m_Durchgaenge;
};

// The program-wide series objects of GlobalData: the points table, the series in use
// (SerieDaten.AktuelleSerie), the team list, the second and third series. Created in that order
// (existing ones are freed first) and freed in reverse. Main thread, after ErzeugeLkData.
void ErzeugeSerienObjekte();
void FreigebeSerienObjekte();
