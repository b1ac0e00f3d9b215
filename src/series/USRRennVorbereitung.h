// Preparing the slots for the next race of a heat: tank, laps of the heat so far, where a car
// of a partial-distance heat starts, the drivers of the race after it and the group counters.
// Used by the after-race dialog (before every race of a heat) and by the single mode window.
//
// Threading: window thread. The slot records are written under RealTimeCriticalSection,
// taken once per preparation and only around the writes; the heat is read under SerieLock.
#pragma once

#include <QtGlobal>

class TRennList;

enum class TVorbereitungsArt {
    NachRennen, // after-race dialog: the heat's "tank to 100%" rule leaves the tank alone
    EasyModus   // single mode: the race window fills the tank itself, the tank is always taken
};

// Prepares the slots of race `rennen` of `durchgang`. With `anwenden` false only a preview:
// the tank and heat-lap values stay as they are (single mode writes the laps in the preview
// too). Sets the next drivers in SerieDaten.SRNaechsterFahrer and, after a race, the group
// counters.
void BereiteRennenVor(TRennList& durchgang, qint32 rennen, bool anwenden,
                      TVorbereitungsArt art = TVorbereitungsArt::NachRennen);
