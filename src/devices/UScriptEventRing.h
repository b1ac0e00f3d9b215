// Producer and consumer side of the script event ring (TimerData.EventRing).
//
// AddScriptEvent may be called from any thread: the kernel (inside RealTimeCriticalSection),
// the race window, the start lights and the key simulation (main thread), the add-on runtime
// and script functions (handler threads). It briefly takes RealTimeCriticalSection itself to
// read the slot's Sensorzeit (the lock is recursive, so callers that already hold it are
// fine), then writes the record under the ring's own lock. The events log line is queued and
// written outside the kernel's lock (RTSchreibeLogZeilen). Never allocates.
#pragma once

#include "core/ULkQueues.h"

#include <QtGlobal>

// Script event numbers of the ShowEvents table.
enum : quint8 {
    seStartZiel = 0,
    seChangeRealTimeStatus = 1,
    seStartZielSichTime = 2,
    seTankenEinfahrt = 3,
    seTankenAusfahrt = 4,
    seToppSpeedStart = 5,
    seToppSpeedStopp = 6,
    seRundenrekord = 7,
    seSlotrekord = 8,
    seBahnrekord = 9,
    seSchnellsteRunde = 10,
    seDigInputEvent = 11,
    seStartRealTime = 12,
    seChangeScreen = 13,
    seKeyDown = 14,
    seBestrafung = 15,
    seCUSensorGruppe = 16,
    seBeforeClose = 17,
    seStartampel = 18,
};

void AddScriptEvent(quint8 event, qint32 slot, qint32 station, qint32 parameter);

// The event master thread's read: false when the ring is empty; otherwise the oldest record is
// copied and removed.
bool HoleEvent(tScriptEvent& event);
