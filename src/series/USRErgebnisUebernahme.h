// What the race window hands to the heat when a series run ends: the result of the race just
// driven into its starts (then evaluation and storage), and the laps and fastest laps of a
// training run into the heat's training records.
//
// Threading: window thread. The race records are copied under RealTimeCriticalSection once;
// the heat is changed under SerieLock; storage runs with neither lock held.
#pragma once

#include "series/USerieResultat.h"

#include <QString>

class TRennList;

// The race `rennen` of `durchgang` counts as driven, numbered `laufendeNummer`; every start
// seated on a lane position gets the laps, times, tank, car, lane and place of its slot (a
// waiting start of a doubled position keeps its values, TRennList::IstWartenderStart). Then the
// race (points after every race) or the heat is evaluated. Storage is the caller's
// (SpeichereSerieTSerie).
TSerieResultat UebernehmeRennErgebnis(TRennList& durchgang, qint32 rennen, qint32 laufendeNummer);

// Which race of the heat the drivers in the slots are seated for: an open race each of whose
// seated starts (not "---", not waiting) has its driver (or, in a team heat, its team) on the
// slot of its lane position, with no other driver in slots 1..8. `bevorzugt` when it fits (two
// races may seat the same drivers alike), else the first that fits in race order; 0 when none
// does, and then `grund` (when given) says in German why.
qint32 GesetztesRennen(const TRennList& durchgang, qint32 bevorzugt, QString* grund = nullptr);

// Adds the laps of every slot with a driver and laps to its training record in the heat and
// keeps the faster of the fastest laps.
void UebernehmeTrainingErgebnis(TRennList& durchgang);
