// Key inputs of the devices for the race window: chaos switches and keys, race-director keys
// and inputs that raise the script event "DigInputEvent" on every level change.
//
// Threads: the race window's sequence timer polls these on the main thread and holds
// RealTimeCriticalSection around the calls (they read the devices' input images and write
// Pegel and PegelVorher). A poll is AktualisiereTasterEingaenge once, then
// PruefeChaosSchalter, then HoleTasterFunktion until it returns 0.
//
// Levels (TDevice::Pegel): 0 = active, 1 = not active; every Pegel is 1 before a race.
#pragma once

#include <QtGlobal>

// Key-input functions (tEingang::TasterInputs).
enum : quint8 {
    tiAbbruch = 1,
    tiPause = 2,
    tiWeiter = 3,
    tiSchnellstart = 4,
    tiStartMitStartampel = 5,
    tiTraining = 6,
    tiQuali = 7,
    tiSchalterChaos = 8,
    tiBoxengasseStrafe = 9,
    tiSchalterChaosFahrer = 10,
    tiSpeedlimitEinfahrt = 11,
    tiSpeedlimitAusfahrt = 12,
    tiTasterChaos = 13,
    tiTasterChaosFahrer = 14,
};

// Edge of a key input's level change (HoleTasterFunktion).
enum : int {
    tfGestiegen = 0, // released
    tfGefallen = 1,  // pressed
};

// New poll: every input's previous level becomes its current one, the current one is read
// from the device's input image.
void AktualisiereTasterEingaenge();

struct TChaosSchalter
{
    int Funktion = 0; // 8, 10, 13 or 14; 0 when no chaos input is active
    int Slot = 0;     // the input's Slot
    bool Geaendert = false;
    bool Aktiv = false;
};
// The first active chaos input with its function and Slot, and whether its level changed in
// this poll. With none active: Funktion and Slot 0, Geaendert when any chaos input changed
// (a switch that was turned off).
TChaosSchalter PruefeChaosSchalter();

struct TTasterFunktion
{
    int Funktion = 0; // race-director key function; 0 when no further key changed
    int Slot = 0;     // the input's Slot
    int Flanke = tfGestiegen;
};
// The next race-director key (functions 1 to 7 and 9) whose level changed in this poll; each
// change is handed out once. Inputs configured with Ereignis 2 raise script event 11
// (Slot 1 when the level rose, 0 when it fell; Station the input; Parameter the device number
// counted from 1) once per change on the way.
TTasterFunktion HoleTasterFunktion();
