// One driver group of a series with its lane plan.
//
// Threading: guarded by SerieLock (USerieLock.h).
#pragma once

#include "core/ULkArray.h"
#include "series/USerienListe.h"
#include "series/USerienSets.h"

class TFahrerGruppe
{
public:
    TSerienListe<TFahrerObj> Fahrer;                 // in insertion order
    LkArray<qint32, 1, 250> Reihenfolge;             // driver number -> 1-based index in Fahrer
    LkArray<LkArray<qint32, 1, 8>, 1, 250> Spurplan; // race, lane position -> driver number
    qint32 GruppenNummer = 0;
    qint32 AnzahlRennen = 0;
    qint32 RennZaehler = 0;

    // Appends the driver; placeholder names are ignored.
    void AddFahrer(const QString& name);
    void LoescheFahrer() { Fahrer.Clear(); }
    int AnzahlFahrer() const { return Fahrer.Count(); }
    // The driver at the 0-based index; false (and an empty name) outside.
    bool GetFahrer(int index, QString& name) const;
};
