// Output switching: output functions are switched per car code; the switching rules of each
// device output merge them into the device's kernel output image.
//
// Threads: every function here runs inside RealTimeCriticalSection (the kernel cycle, or a
// caller on the main thread that took it). The reader threads send a device's image; they
// take it whole with RTLeseAusgaenge.
#pragma once

#include <QtGlobal>

#include <array>

class TDevice;
class TDevList;

// Output function numbers (vocabulary table of the output functions).
enum : quint8 {
    afStartampelRot1 = 0,
    afStartampelGruen = 5,
    afStartampelGelb = 6,
    afAbbruch = 7,
    afPause = 8,
    afChaos = 9,
    afTankSimulationAus = 10,
    afBahnAbschaltung = 11,
    afFahrtrichtung = 12,
    afStartknopfSimulation = 13,
    afSiegerImZiel = 14,
    afTankLeer = 20,
    afTankReserve = 21,
    afTankstationBelegt = 22,
    afTankstationTankt = 23,
    afTankstationVoll = 24,
    afFruehstart = 25,
    afSlotAbschaltung = 26,
    afBoxengasseStrafe = 27,
    afSchnellsteRunde = 28,
    afNeuerRundenrekord = 29,
    afBoxengasseStrafzeit = 31,
};

// Requests the function on or off. slot 0 addresses the functions that are not per car; slot
// 1..8 means the car code (SlotID) of that slot, and a slot whose SlotID is 0 switches
// nothing. Only the devices' tables of active rules are walked.
void SchalteAusgangsFunktion(quint8 funktion, int slot, bool an);
// On then off in one call: lights an output only where its rule has a minimum on-time.
void PulseAusgangsFunktion(quint8 funktion, int slot);

// The output step: merges every device's active rules (blinking, minimum on-times, inversion)
// at TimerData.Jetzt into its kernel image and steps the add-on blink outputs. Each device's
// image is computed first and then stored at once.
void AktualisiereAusgaenge(TDevList* liste);
void AktualisiereAusgaenge(TDevice& device);

// Functions 26 (per slot) and 11 (whole track) from the slot and race states; every cycle.
void SchalteBahnAbschaltung();

// Rules that are not switched get their timers armed, so the next switch on starts them
// afresh (session start).
void ArmiereSchaltRegeln(TDevList* liste);

// The image to send to the device (kernel OR add-on), taken whole under
// RealTimeCriticalSection: byte 0 outputs 1..8, byte 1 outputs 9..16.
std::array<quint8, 2> RTLeseAusgaenge(const TDevice& device);
