// The real-time kernel: one cycle per time-stamped device event turns detections into laps,
// lap times, speeds, positions, records, race states and outputs.
//
// Threads and locks: everything here runs inside RealTimeCriticalSection, on whichever
// thread delivers the event (box read-cycle thread, Control Unit thread, lap-counter thread,
// the race window's key-simulation clock). The kernel never waits, never touches a window,
// a file or the database and never talks to a device: it writes TimerData, the devices'
// kernel output images and the rules' run-time state, and hands everything else on through
// the script event ring, the audio queue, the installed TKernelUmgebung (lap hand-over) and
// the kernel log queue.
//
// Time: the only clock is TimerData.Jetzt, the time of the event being processed, as stamped
// by the device. Nothing here reads the system clock.
#pragma once

#include <QtGlobal>

#include <array>

class TDevice;
struct tSlotData;

// One device event for the kernel.
struct TKernelEreignis
{
    TDevice* Geraet = nullptr;  // the device that reported it (may be null: clock only)
    bool MitEingaengen = false; // the event carries the device's input image
    std::array<quint8, 2> Eingaenge{};
    quint8 EreignisCode = 0;   // box digital value, or input/car code of the unit
    qint32 EreignisZeit = 0;   // event time in ms on the race clock
    quint32 EreignisTimer = 0; // raw timer (box ticks; ms for the other devices)
    bool SetztJetzt = true;    // the device is the track's timing source
    // The kernel's current time when it is later than the event's own (a device that hands
    // an event over late, see the Control Unit thread); -1: Jetzt takes EreignisZeit.
    qint32 Jetzt = -1;
};

// Stores the event into its device and into TimerData (Jetzt, EreignisTimerRoh when the
// device is the timing source) and runs one cycle, all under RealTimeCriticalSection, so an
// event of another reader thread can never slip in between; afterwards, without the lock,
// writes the queued log lines. For every reader thread.
void RTVerarbeiteEreignis(const TKernelEreignis& ereignis);
// The same for several events in one hold of the lock (the Control Unit's queued codes).
void RTVerarbeiteEreignisse(const TKernelEreignis* ereignisse, int anzahl);
// The same with RealTimeCriticalSection already held by the caller (no log writing).
void RTVerarbeiteEreignisGesperrt(const TKernelEreignis& ereignis);

// One kernel cycle. The caller holds RealTimeCriticalSection and has set TimerData.Jetzt and
// the reporting device's event fields (prefer RTVerarbeiteEreignis).
void RTVerarbeiteZyklus();

// Resets one slot / all slots, the session fields and the decoders for a new session.
void InitSlotDaten(int slot);
void InitAlleSlots();

// A pass of slot s over a start/finish input; true when it completed a lap (counted, or with
// an empty tank not counted). `boxenAusfahrt` is the input's TankenAusfahrt value.
bool DurchfahrtStartZiel(int slot, qint32 boxenAusfahrt, const TDevice& device);
bool RundeTrainingQuali(int slot, qint32 boxenAusfahrt);
bool RundeRennen(int slot, qint32 boxenAusfahrt);
// The slot has not had its first pass yet: its lap clock is not running.
bool ErstePassageOffen(const tSlotData& slot);
// Lap time, totals, speeds and the evaluation of a completed lap; the pass time is Sensorzeit.
void ZaehleRunde(int slot);
