// Intermediate, sector and top-speed stations. Kernel lock held (kernel cycle).
//
// Up to eight intermediate stations (numbers 1..8) and four top-speed stretches (1..4, a
// start and a stop input at a known distance in mm). Times are ms of the event clock
// (the slot's Sensorzeit); speeds are km/h at model scale.
#pragma once

#include <QtGlobal>

// Pass of station `station` by the slot; `startZiel` is the StartZiel value of the same input
// (an intermediate station on the start/finish line takes the lap time).
void RT_ZwischenzeitMessung(int slot, qint32 station, qint32 startZiel);
void TopspeedMessungStart(int slot, qint32 station);
// `strecke`: the stretch length in mm (StreckeTopSpeed of the stop input).
void RT_TopspeedMessungStopp(int slot, qint32 station, qint32 strecke);
// Track, personal and personal-with-car top-speed tables after a measurement; queues at most
// one record sound.
void PruefeTopSpeedRekorde(int slot, qint32 station);

// StationGefahren (after each lap hand-over).
void LoescheStationFlags(int slot);
// ZwischenzeitRunde and LetzteStation (at every start/finish pass).
void LoescheRundenZwischenzeiten(int slot);
// Everything of the stations for a new session: also Zwischenzeit, Sektorzeit, the best sector
// times and their laps.
void LoescheZwischenzeiten(int slot);
