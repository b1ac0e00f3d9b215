// Race state machine, session clock and the end of training, qualifying and races.
//
// Race state codes (TimerData.RealTimeStatus), changed only through SetzeRealTimeStatus:
// 0 release, 1 running, 2 start phase, 3 winner finished, 4 ended, 5 end after the run-on
// (request), 6 paused, 7 pause after the run-on (request), 8 resume (request, stored as 1),
// 9 aborted.
//
// Kernel lock held: the kernel calls these inside its cycle; the race window and the start
// lights take RealTimeCriticalSection around their calls.
#pragma once

#include <QtGlobal>

enum : quint8 {
    rsFreigabe = 0,
    rsLaeuft = 1,
    rsStartphase = 2,
    rsSiegerImZiel = 3,
    rsBeendet = 4,
    rsEndeNachNachlauf = 5,
    rsPause = 6,
    rsPauseNachNachlauf = 7,
    rsWeiter = 8,
    rsAbbruch = 9,
};

// Session kinds (TimerData.RennStatus).
enum : quint8 {
    rnTraining = 0,
    rnQualifying = 1,
    rnRennen = 2,
};

void SetzeRealTimeStatus(quint8 code);

// Kernel steps, every cycle.
void AktualisiereRennUhr();
void PruefeRennende();
void PruefeLetzteRunden();
void PruefeTNTPause();
// Deducts the slot's open lap and pit-lane penalties at the end of a race; true when either
// penalty was active.
bool RundenAbzugBeiRennende(int slot);
