// Time sync of the boxes: the first box with inputs is the master; its start pulse zeroes the
// timers of the others, so that the box times of all boxes can be compared.
//
// Threading: talks to the boxes; call it where box exchanges are allowed (the race start
// before the read-cycle thread runs, the read-cycle thread itself, the diagnosis). Sleeps for
// the configured waits.
#pragma once

#include <QString>
#include <cstdint>

class TDevList;

// Waits of the sync in ms, from the settings "USBSyncWartezeit1" to "USBSyncWartezeit3".
struct tUSBSyncWartezeiten
{
    int Wartezeit1 = 0;   // after the sync reset
    int Wartezeit2 = 200; // after the sync command to the other boxes
    int Wartezeit3 = 100; // after the master's start
};

// Reads the waits from the settings (defaults where a value is missing). Reads a file: call on
// the window thread, not on a reader thread.
tUSBSyncWartezeiten USB_LeseSyncWartezeiten();

// The sync. `position`: 0, or the place (master = 1) of the box that did not confirm it.
// Returns 0 (also with at most one box), USB_ERROR_ALLGEMEIN when a command failed, or
// USB_ERROR_SYNC with `position` set. Resets every device's event ring first; the extended box
// time (LetzteBoxTicks) starts afresh only on the boxes whose timers the sync zeroes.
int32_t USB_SyncBoxen(TDevList& liste, int& position, const tUSBSyncWartezeiten& wartezeiten);
int32_t USB_SyncBoxen(TDevList& liste, int& position); // waits from the settings

// The diagnosis check: the other boxes must follow the master's state (off, then on), then the
// sync. Returns a failed command's code, USB_ERROR_SYNC with `position`, or the sync's result.
int32_t USB_SyncMaster(TDevList& liste, int& position);
