// The requests that the start-light sequencer, the race window and the scripts leave for the
// Control Unit thread, and the unit's start-light state the thread reads from each status
// answer. One program-wide block (StartampelCUBlock).
//
// Threads: the Control Unit thread writes Startampel from each status answer and clears each
// request flag when it has served it (read, then cleared in one exchange); the main thread
// (sequencer, "Frühstart" button) and script threads set the flags and may overwrite
// Startampel (0 or 8). Plain atomics, no lock.
#pragma once

#include <QtGlobal>
#include <atomic>

struct tStartampelCUBlock
{
    std::atomic<qint32> Startampel{0};               // the unit's start-light state
    std::atomic<quint8> StarttasteAnfordern{0};      // press the start key
    std::atomic<quint8> EsctasteAnfordern{0};        // press the escape key
    std::atomic<quint8> TankAnfordern{0};            // send all fuel amounts
    std::atomic<quint8> WerteAnfordern{0};           // send all speed and brake values again
    std::atomic<quint8> TankstoppsResetAnfordern{0}; // reset the pit-stop counters

    void Leere();
};
extern tStartampelCUBlock StartampelCUBlock;
