/*
 * Publishes a race day and heat as the shared certificate context and reports whether its
 * standings hold any points; BeendeSerienUrkunde later drops the active flag.
 */
#include "series/USerieUrkunde.h"

#include "core/ULkData.h"
#include "series/USerie.h"
#include "series/USerieLock.h"

#include <mutex>

bool BereiteSerienUrkundeVor(const QString& renntag, int durchgang)
{
    if (!GlobalData)
        return false;
    tSerieDaten& sd = GlobalData->SerieDaten;
    sd.SerieSiegerurkunde.Renntag = renntag;
    sd.SerieSiegerurkunde.Durchgang = durchgang;
    sd.SerieSiegerurkunde.Aktiv = 1;
    // The slot marks need both the car array and its lock. The block releases that lock before
    // SerieLock is taken, so this function never holds both.
    if (FahrzeugData && RealTimeCriticalSection) {
        std::lock_guard<std::recursive_mutex> sperre(*RealTimeCriticalSection);
        for (int i = 1; i <= 8; ++i)
            FahrzeugData[i].SerienUrkunde = 1;
    }
    if (!sd.AktuelleSerie)
        return false;
    const TSerieSperre sperre(SerieLock());
    TErgebnisListe stand;
    if (!sd.AktuelleSerie->GetRennErgebnisseSumme(renntag, durchgang, stand).Ok())
        return false;
    for (const auto& e : stand)
        if (e.Objekt->PunkteGesamt > 0)
            return true;
    return false;
}

void BeendeSerienUrkunde()
{
    // Only the flag drops; race day and heat keep their last values.
    if (GlobalData)
        GlobalData->SerieDaten.SerieSiegerurkunde.Aktiv = 0;
}
