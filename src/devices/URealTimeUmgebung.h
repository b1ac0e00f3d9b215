// What the real-time kernel needs from outside its own records: the audio queue, the Control
// Unit driver's request flags, the refuelling-station queue, the hand-over of a completed lap,
// today's date for record texts, a seeded random source and a queue of log lines.
//
// The kernel never talks to another subsystem directly. It calls the installed environment
// (TKernelUmgebung); the program installs one that forwards to the sound subsystem, the
// Control Unit driver and the lap-row helper, tests install a recording one. Every call
// arrives inside RealTimeCriticalSection on whichever thread runs the kernel, so an
// implementation must not wait, must not take a lock that a holder of RealTimeCriticalSection
// might wait for, and must not do file, database or window work: it hands such work on.
//
// Log lines the kernel wants written are formatted into fixed buffers and queued
// (KernelLogZeile); they are written by RTSchreibeLogZeilen outside the kernel's lock.
#pragma once

#include <QString>
#include <atomic>
#include <cstdint>
#include <mutex>

class TKernelUmgebung
{
public:
    virtual ~TKernelUmgebung();

    // Audio events (numbers of the audio event table). `slot` is the slot 1..8, 0 for none;
    // event 88 carries the unknown car code in its place. The default writes into
    // TimerData.AudioQueue; the sound subsystem also switches its status symbols.
    virtual void AudioEvent(int event, int slot);
    virtual void AudioStopEvent(int event, int slot);
    // Plays at once, bypassing the queue. The default queues like AudioEvent.
    virtual void AudioEventSofort(int event, int slot);
    // True when the event has an audio item at the global, driver or car level of the slot.
    // The default answers true, so that a program without sound assignments still announces.
    virtual bool AudioEventHatItems(int event, int slot);
    // Switches the race screens' on/off status symbols of the event for the slot, without
    // any sound (clearing penalties hides their symbols). The default does nothing.
    virtual void SchalteSymbole(int event, int slot);

    // Control Unit driver requests (the driver's thread serves them in its next cycle).
    virtual void CUSetzeSpeedLimit(int slot, bool an);
    // Car 1..6 passed the start/finish line: set its StartZielPassiert and TankZustand 0.
    virtual void CUStartZielPassiert(int fahrzeug);
    virtual void CUResetAnforderungen();

    // Refuelling-station queue (only one car may refuel per pit-entry input).
    virtual void TankenAnmelden(int eingang, int fahrerID);
    virtual void TankenAbmelden(int fahrerID);
    virtual bool DarfTanken(int fahrerID);
    virtual void TankenLeeren();

    // A start/finish pass completed a lap of the slot (counted or, with an empty tank, not
    // counted). Called once per such pass after the running order is known; the lap snapshot
    // for the lap rows is taken here. The slot record holds the lap's values.
    virtual void RundeAbgeschlossen(int slot);

    // Today's date as the text stored with a new record ("dd.MM.yyyy").
    virtual QString HeuteText();
};

// The installed environment; never null (a default one is used while none is installed). The
// caller keeps ownership. Install while no kernel cycle runs.
void InstalliereKernelUmgebung(TKernelUmgebung* umgebung);
TKernelUmgebung& KernelUmgebung();

// Seeded random numbers for the kernel (refuelling durations and the like), so that a replayed
// race draws the same values. Kernel lock held.
void SetzeKernelZufallsSaat(uint64_t saat);
// A number in 0 .. bereich - 1; 0 when bereich < 1.
int32_t KernelZufall(int32_t bereich);

// --- log lines queued by the kernel ---

enum TKernelLogZiel : uint8_t {
    klSystem = 0, // "LogSystem.txt"
    klEvents = 1, // "LogEvents.txt" (only while its switch is on)
    klTNT = 2,    // "LogDebugTNT.txt"
};

// True when lines for the target would be written (its log switch is on); callers skip
// formatting otherwise.
bool KernelLogAktiv(TKernelLogZiel ziel);
// Queues one line (printf format, at most KernelLogZeilenLaenge - 1 bytes, longer lines are
// cut). Never allocates; a full queue drops the line and counts it. Any thread.
void KernelLogZeile(TKernelLogZiel ziel, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
// Writes the queued lines through the log-file helper. Call without RealTimeCriticalSection:
// RTVerarbeiteEreignis does it after each event, the race window's timer may call it too.
// Returns the number of lines taken from the queue.
int RTSchreibeLogZeilen();
// Lines dropped because the queue was full (since the start of the program).
uint32_t KernelLogVerworfen();

// True when wert lies in von..bis; otherwise queues a system log line naming the function and
// the value (the caller then skips the call) and returns false. For slot, station and input
// numbers that reach the kernel from outside its own loops.
bool KernelImBereich(const char* funktion, const char* was, int wert, int von, int bis);

constexpr int KernelLogZeilenLaenge = 192;
constexpr int KernelLogPlaetze = 256;
