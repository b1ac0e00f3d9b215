// The refuelling-station queue: at a pit-entry input configured with "nur ein Fahrzeug darf
// tanken" (NurEinFzDarfTanken) only the first car that entered at that input may refuel; the
// others wait until it leaves.
//
// Threads: used by the kernel only, inside RealTimeCriticalSection (the kernel cycle on a
// reader thread, InitAlleSlots on the window thread); it has no lock of its own.
#pragma once

#include <QtGlobal>

#include <vector>

// One car waiting at (or using) a refuelling station.
struct TFzObj
{
    qint32 Eingang = 0; // pit-entry input number
    qint32 FahrerID = 0;
};

class TTankenBelegtHelper
{
public:
    TTankenBelegtHelper();

    // Appends the pair unless exactly that pair is already queued.
    void Anmelden(qint32 eingang, qint32 fahrerID);
    // True when the queue is empty, the driver is not queued, or the driver's entry is the
    // first entry of its input.
    bool DarfTanken(qint32 fahrerID) const;
    // Removes the driver's first entry.
    void Abmelden(qint32 fahrerID);
    // Removes every entry (session start).
    void Leeren();

    int Anzahl() const { return static_cast<int>(m_Liste.size()); }

private:
    std::vector<TFzObj> m_Liste; // in order of arrival
};

// The program-wide queue; nullptr before ErzeugeTankenBelegtHelper and after
// FreigebeTankenBelegtHelper. Create and free on the window thread while no kernel cycle runs.
extern TTankenBelegtHelper* TankenBelegtHelper;
void ErzeugeTankenBelegtHelper();
void FreigebeTankenBelegtHelper();
