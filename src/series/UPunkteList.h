// The points table of a series (points per place and extra points). It is stored inside the
// series settings document as the root element "PunkteTabelle" with its children.
//
// The table is kept as the stored elements themselves: LeseXML takes copies of the root's
// "PunkteTabelle" element (and of "Punkteberechnung", "ZpSchnellsteRunde" and "ZpPoleQuali"
// where a document holds them at the root), SchreibeXML writes those copies back unchanged, so
// nothing of a stored table is lost. A table that never read a document writes nothing.
//
// Beside them the table holds the points model the evaluation uses: points per place as text
// with one decimal, the scheme (table or formula) and the extra points.
//
// Threading: guarded by SerieLock (USerieLock.h).
#pragma once

#include "series/USerienSets.h"

#include <QStringList>
#include <memory>

class TXMLHelper;

namespace pugi {
class xml_document;
}

class TPunkteList
{
public:
    TPunkteList();
    ~TPunkteList();
    TPunkteList(const TPunkteList&) = delete;
    TPunkteList& operator=(const TPunkteList&) = delete;

    // Replaces the held elements by the document's points elements, in document order. A
    // document without them leaves the table empty.
    void LeseXML(TXMLHelper& xml);
    // Appends the held elements to the document's root.
    void SchreibeXML(TXMLHelper& xml) const;

    bool IstLeer() const;
    // Empties the stored elements and the points model.
    void Clear();

    // ---- points model ----
    QStringList Punkte;           // entry i-1: points of place i, one decimal
    quint8 Punkteberechnung = 0;  // 0 from the table, 1 by formula
    qint32 ZpSchnellsteRunde = 0; // extra points for the fastest lap
    qint32 ZpPoleQuali = 0;       // extra points for the pole position

    // Appends the points of the next place.
    void AddPunkte(TPunkte punkte);
    // Points of the place in the table; 0 below 1, beyond the table or for an unreadable text.
    TPunkte GetPunkte(int platz) const;
    int AnzahlPlaetze() const { return int(Punkte.size()); }
    // Place points of place `platz` among `anzahl` ranked records: from the table, or by
    // formula (anzahl - platz) / anzahl * 10 + 1.
    TPunkte PlatzPunkte(int platz, int anzahl) const;

private:
    std::unique_ptr<pugi::xml_document> m_Elemente;
};

// Points as stored: times 10, the fraction cut off. 1e-6 is added toward the sign first, so a
// value such as 3 x 6.7 that lands just below a tenth keeps that tenth (201, not 200).
qint64 PunkteAlsZehntel(TPunkte punkte);

// The program's points table (SerieDaten.PunkteList), or an empty table while none exists.
const TPunkteList& AktuellePunkteList();
