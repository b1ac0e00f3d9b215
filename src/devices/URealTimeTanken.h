// Fuel simulation and refuelling steps of the kernel. All calls inside RealTimeCriticalSection
// from the kernel cycle.
//
// The simulation itself is not built yet: the cycle already calls these at their places, and
// they leave the slot's fuel untouched (a full tank), so laps count as with the simulation off.
#pragma once

#include <QtGlobal>

// Pit entry and exit of the slot with the input's pit option (OptionTankenEinfahrt /
// OptionTankenAusfahrt).
void BoxenEinfahrt(int slot, qint32 option);
void BoxenAusfahrt(int slot, qint32 option);
// Per-lap consumption after a handled start/finish pass; `boxenAusfahrt` is the TankenAusfahrt
// value of the start/finish input.
void TankVerbrauchRunde(int slot, qint32 boxenAusfahrt);
// The 100 ms step (TimerData.TickDauer is the step's length).
void TankenSchritt();
// Continuous consumption; `startZiel` at a start/finish pass.
void TankSimuLaufend(int slot, bool startZiel);
// Every slot keeps its fuel level at the next InitSlotDaten.
void BehalteTankstand();
