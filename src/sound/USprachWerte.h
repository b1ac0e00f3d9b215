// The race values that speech placeholders name (%fahrer%, %runde%, %abstand2% ...), copied
// once for a text or a sequence of texts. Speech is produced on the window thread, on sequence
// threads and on add-on handler threads; the race records are read under
// RealTimeCriticalSection, the output values (remaining laps, gaps) through UAudioAusgabe.h.
#pragma once

#include "core/ULkTimerData.h"

#include <QString>

#include <array>

struct tSprachSlot
{
    QString Fahrer; // the driver's speech name, else the driver's name
    QString Fahrzeug;
    qint32 Runde = KeineZeit;
    qint32 RestRunden = -1;
    qint32 Rundenzeit = 0;
    qint32 TankStand1000 = 0;
    qint32 PersRundenrekord = MaxInt;
    qint32 SchnellsteRunde = KeineZeit;
    qint32 AbstandRunden = 0; // to the leader, 0 or negative
    qint32 Position = 0;
    double TopSpeed = -1.0; // km/h at the first station, -1 = none
};

struct tSprachWerte
{
    std::array<tSprachSlot, 9> Slot{};   // 1..8; 0 stays empty (no slot)
    std::array<qint16, 9> Reihenfolge{}; // running position 1..8 -> slot
    int AktiveFahrer = 0;                // slots 1..CountOfSlots with a driver id and a name

    // The record of slot 1..8, the empty record 0 for any other number.
    const tSprachSlot& Von(int slot) const { return Slot[slot >= 1 && slot <= 8 ? slot : 0]; }
    // The slot at running position 1..8, 0 when none.
    int SlotAnPosition(int position) const
    {
        return position >= 1 && position <= 8 ? Reihenfolge[size_t(position)] : 0;
    }
};

// Copies the values. Any thread; takes RealTimeCriticalSection for the race records and the
// output values through AudioAusgabeWerte.
void ErfasseSprachWerte(tSprachWerte& werte);
