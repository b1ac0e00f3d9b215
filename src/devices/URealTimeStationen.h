// Intermediate, sector and top-speed stations. Kernel lock held (kernel cycle).
//
// The measurements are not built yet: the dispatch already calls them for inputs configured as
// stations. The clearing helpers are in place, the lap counting relies on them.
#pragma once

#include <QtGlobal>

// Pass of station `station` by the slot; `startZiel` is the StartZiel value of the same input.
void RT_ZwischenzeitMessung(int slot, qint32 station, qint32 startZiel);
void TopspeedMessungStart(int slot, qint32 station);
void RT_TopspeedMessungStopp(int slot, qint32 station, qint32 strecke);

// StationGefahren (after each lap hand-over).
void LoescheStationFlags(int slot);
// ZwischenzeitRunde and LetzteStation (at every start/finish pass).
void LoescheRundenZwischenzeiten(int slot);
// Everything of the stations for a new session: also Zwischenzeit, Sektorzeit, the best sector
// times and their laps.
void LoescheZwischenzeiten(int slot);
