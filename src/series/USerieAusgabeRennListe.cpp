/*
 * Answers the output helper from the heat being raced, looked up afresh under SerieLock; without
 * GlobalData the rules come back default-constructed and the position update does nothing.
 */
#include "series/USerieAusgabeRennListe.h"

#include "core/ULkData.h"
#include "series/URennList.h"
#include "series/USerieLock.h"

tRennDaten TSerieAusgabeRennListe::RennDaten() const
{
    TSerieSperre sperre(SerieLock());
    const TRennList* d = (GlobalData ? GlobalData->SerieDaten.AktuelleRennList : nullptr);
    return d ? d->RennDaten : (GlobalData ? GlobalData->SerieDaten.RennDaten : tRennDaten{});
}

void TSerieAusgabeRennListe::UpdatePositionFahrer()
{
    TSerieSperre sperre(SerieLock());
    if (TRennList* d = (GlobalData ? GlobalData->SerieDaten.AktuelleRennList : nullptr))
        d->UpdatePositionFahrer();
}
