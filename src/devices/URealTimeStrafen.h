// Penalties served by the kernel. Kernel lock held (kernel cycle, or a caller on the main
// thread that took RealTimeCriticalSection).
//
// Imposing and serving penalties is not built yet: the cycle calls these at their places, and
// as no penalty can be imposed they change nothing (no pass is swallowed, no slot stopped).
#pragma once

#include "core/ULkData.h"

// Imposes the penalty on the slot; true when any part applied.
bool VerhaengeStrafe(int slot, const tBestrafung& strafe);
// Clears running penalties (`alle`: also those of a false start).
void LoescheStrafen(bool alle);
// A pass of the slot over a start/finish or false-start input (acts in the start phase only).
void FruehstartErkannt(int slot);
// Before a race lap is counted: true when an open lap penalty swallows this pass.
bool PruefeRundenStrafe(int slot);
// At a counted race pass: an imposed time penalty stops the slot.
void StarteZeitStrafe(int slot);
// Every running cycle: releases slots whose time penalty has run out.
void PruefeZeitStrafen();
// Pit exit with option 0 or 1.
void BoxenStrafeAusfahrt(int slot);
// After a counted race pass: the deadline of an open pit-lane penalty.
void PruefeBoxenStrafeFrist(int slot);
