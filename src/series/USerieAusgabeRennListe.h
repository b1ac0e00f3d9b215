// The heat being raced as the output helper sees it (TAusgabeHelper::SetzeRennListe): its race
// rules and its live positions. It resolves GlobalData->SerieDaten.AktuelleRennList at every
// call, so it never outlives a heat; without a heat the series' own rules answer.
//
// Threading: the output helper's tick (window thread); holds SerieLock for each call.
#pragma once

#include "devices/UAusgabeHelper.h"

class TSerieAusgabeRennListe : public TAusgabeRennListe
{
public:
    tRennDaten RennDaten() const override;
    void UpdatePositionFahrer() override;
};
