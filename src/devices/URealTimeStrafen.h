// Penalties imposed on a slot and served by the kernel: penalty laps are not counted, a time
// penalty stops the car's counting for a while, a pit-lane penalty must be served by standing
// in the pit lane within a number of laps; false starts impose the "FruehStarter" penalty.
//
// Threads: kernel lock held (the kernel cycle, or a caller on the main thread - race window,
// race control dialog, penalty dialogs - that took RealTimeCriticalSection).
//
// A time penalty's release time is a time on the session clock (RennUhr): 0 means imposed but
// not started yet; it starts at the slot's next counted race pass.
#pragma once

#include "core/ULkData.h"

// Imposes the penalty on the slot; true when any part applied. A driver marked NichtDabei is
// never penalised.
bool VerhaengeStrafe(int slot, const tBestrafung& strafe);
// Clears running penalties and their counters. `alle` also clears the penalties of a false
// start, which otherwise survive the reset before a restarted race.
void LoescheStrafen(bool alle);
// A pass of the slot over a start/finish or false-start input (acts in the start phase only).
// A false starter is penalised once per start phase, however often it crosses.
void FruehstartErkannt(int slot);
// A start phase begins (race state 2 set): each slot may be penalised for a false start again.
void BeginneStartphase();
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
