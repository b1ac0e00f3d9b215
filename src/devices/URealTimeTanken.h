// Fuel simulation and refuelling steps of the kernel: consumption per lap (or continuously over
// each lap), reserve and empty announcements, pit entry and exit, the refuelling-station queue
// and the refuelling itself.
//
// Threads: every call runs inside RealTimeCriticalSection (the kernel cycle). The refuelling
// power-supply thread and the race screens read the levels under the same lock.
//
// Units: fuel levels are percent (TankProzent) and percent x 1000 (TankStand1000, 100000 =
// full); every time is ms. The car records hold the curve's lap times in ms already (the
// master-data cache scales them when a car is loaded), so the measured lap times are compared
// with them as they are.
#pragma once

#include <QtGlobal>

// Pit entry and exit of the slot with the input's pit option (OptionTankenEinfahrt /
// OptionTankenAusfahrt): bit 7 = pass through without refuelling; the low bits 0 "Tanken und
// Strafe", 1 "nur Boxengasse-Strafe", 2 "nur Tanken", 3..7 "nur ID..." car ranges.
void BoxenEinfahrt(int slot, qint32 option);
void BoxenAusfahrt(int slot, qint32 option);
// Per-lap consumption after a handled start/finish pass; `boxenAusfahrt` is the TankenAusfahrt
// value of the start/finish input.
void TankVerbrauchRunde(int slot, qint32 boxenAusfahrt);
// The 100 ms step (TimerData.TickDauer is the step's length): pit-lane penalties standing
// their time, waiting for the station, refuelling.
void TankenSchritt();
// Continuous consumption (TankInhaltLaufend). `startZiel` at a start/finish pass, where
// `erstePassage` tells that the pass started the slot's lap clock (nothing was driven yet).
void TankSimuLaufend(int slot, bool startZiel, bool erstePassage = false);
// Every slot keeps its fuel level at the next InitSlotDaten.
void BehalteTankstand();

// Fuel x 1000 taken by one lap of `rundenzeit` ms from the slot's car curve (1 for a curve
// whose slow lap time is not above the fast one).
qint32 VerbrauchAusKurve(int slot, double rundenzeit);
// Reserve and empty announcements after a lap.
void TankMeldung(int slot);
