// The points table of a series (points per place and extra points). It is stored as the root
// element "PunkteTabelle": one "Platz" child per place (text: the place, attribute "Punkte":
// the points x 10), then "Punkteberechnung", "ZpSchnellsteRunde" and "ZpPoleQuali". The series
// settings document carries it after "AktiveSlots", a points-scheme document on its own.
// Unknown attributes and children of "PunkteTabelle" are kept and written back after the
// known ones.
//
// A damaged number (see USerieXmlWerte.h) reads as 0 and is noted with its place or field;
// while the table is as it was read, it writes the stored element back unchanged, so the
// stored text is kept until the user changes the table.
//
// Threading: guarded by SerieLock (USerieLock.h).
#pragma once

#include "series/UDurchgangSchaden.h"
#include "series/USerieXmlRest.h"
#include "series/USerienSets.h"

#include <QStringList>

class TXMLHelper;

class TPunkteList
{
public:
    TPunkteList() = default;
    TPunkteList(const TPunkteList&) = delete;
    TPunkteList& operator=(const TPunkteList&) = delete;

    // Empties the table, then reads the root's "PunkteTabelle": places in document order (the
    // place numbers in the texts are not used). Without it the table stays empty. Damaged
    // numbers are noted (Schaeden) and written to the system log.
    void LeseXML(TXMLHelper& xml);
    // Appends "PunkteTabelle" to the document's root: the stored element while the table is
    // still as it was read from a damaged one, else the table as it is.
    void SchreibeXML(TXMLHelper& xml) const;

    // Empties the table, the extra points and what was kept of a document.
    void Clear();
    // Empties the table and the extra points for new values; what was kept of the document
    // read stays, so values entered as they were read keep the stored text.
    void LeereWerte();

    // One German description per damaged value of the table last read ("Platz 3: Punkte=
    // \"abc\""); empty when nothing was damaged.
    const QStringList& Schaeden() const { return m_Schaden.Werte; }
    // The note for the user on the damaged values, naming the table as `tabelle` (e.g.
    // "Punktetabelle der Serie \"Sommer\""); empty when nothing is damaged or when the same
    // stored text was reported before.
    QString NeueSchadensMeldung(const QString& tabelle);

    // ---- points model ----
    QStringList Punkte;           // entry i-1: points of place i, one decimal
    quint8 Punkteberechnung = 0;  // 0 from the table, 1 by formula; read as 0 when damaged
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
    void SchreibeNeu(pugi::xml_node root) const;

    TXmlRest m_XmlRest;          // unknown attributes and children of "PunkteTabelle"
    TDurchgangSchaden m_Schaden; // what reading found damaged, and the element as stored
    QByteArray m_Gemeldet;       // the damaged element last reported to the user
};

// Points as stored: times 10, the fraction cut off. 1e-6 is added toward the sign first, so a
// value such as 3 x 6.7 that lands just below a tenth keeps that tenth (201, not 200).
qint64 PunkteAlsZehntel(TPunkte punkte);

// The program's points table (SerieDaten.PunkteList), or an empty table while none exists.
const TPunkteList& AktuellePunkteList();
