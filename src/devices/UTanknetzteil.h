// The refuelling power supplies ("TNT", "TNTPlus") of an analogue track: every 330 ms a thread
// works out each lane's target voltage from the slot's fuel and the settings, ramps it upwards,
// turns it into an 8-bit channel value through the supply's linearisation curve and leaves a
// changed value in the device (KanalWert with KanalNeu) for the box read-cycle thread, which
// sends it with the box command 'Q'.
//
// Threads and locks:
// - TNT_Starte, TNT_BeendeThread and TNT_WarteAufVersand run on the window thread (race start
//   and end). TNT_Starte loads the curves through the master database, so it must run there.
// - The thread reads the slot and car records and writes the slots' TNTSpannung under
//   RealTimeCriticalSection; it writes KanalWert/KanalNeu under TNT_Sperre(), the lock the box
//   read-cycle thread takes the values under. No file or log work happens under either lock.
// - The device list must outlive the thread and keep its composition while it runs.
#pragma once

#include "core/ULkArray.h"

#include <QtGlobal>

#include <mutex>

class TDevice;
class TDevList;

// The refuelling lock over KanalWert/KanalNeu of every power supply.
std::recursive_mutex& TNT_Sperre();

// Which channel of which power supply feeds a lane (nullptr, 0: none).
struct tTNTKanal
{
    TDevice* Geraet = nullptr;
    int Kanal = 0;
};
using tTNTZuordnung = LkArray<tTNTKanal, 1, 8>;

// Channel j of a power supply drives lane n when its mapping entry j is n; the first channel
// found wins.
// Whether the device is a refuelling power supply (TNT or TNTPlus), and whether the list holds one.
bool IstTNT(const TDevice& d);
bool HatTNT(const TDevList& liste);

void TNT_BaueZuordnung(const TDevList& liste, tTNTZuordnung& zuordnung);

// The channel value of `volt10` (volts x 10) on the device's linearisation curve; writes the
// slot's TNTSpannung (volts x 1000) when `slot` is 1..8. The caller holds
// RealTimeCriticalSection when it passes a slot.
int TNT_SpannungZuDigit(const TDevice& device, int slot, qint32 volt10);

// The last voltage (volts x 10) put out on a lane, for display on any thread.
qint32 TNT_LetzteSpannung(int spur);

// One pass of the thread without a thread of its own (the thread runs it, tests call it).
class TTNTRechner
{
public:
    explicit TTNTRechner(const TDevList& liste);

    // Start: every lane with a supply and a slot gets 0 V sent once.
    void Anfang();
    // One pass over lanes 1..8.
    void Durchlauf();
    // After the loop: every lane gets TNTSpgOhneAngabe.
    void Ende();

    // The lane's current (ramped) voltage in volts x 10.
    qint32 Spannung(int spur) const { return m_Spannung[spur]; }
    const tTNTZuordnung& Zuordnung() const { return m_Zuordnung; }

private:
    struct tAusgabe
    {
        int Spur = 0;
        int Wert = 0;
        qint32 Volt = 0;
        bool Immer = false; // sent whether or not the value changed
    };
    // Caller holds RealTimeCriticalSection.
    int SlotZuSpur(int spur) const;
    qint32 SollSpannung(int slot, int spur);
    // Runs `berechne` (device, lane, slot or 0, output) for every lane with a supply under
    // RealTimeCriticalSection; the outputs it accepts are handed over afterwards.
    template <class F> void FuerSpuren(F berechne);
    // Hands the values over under the refuelling lock and logs them, without the kernel lock.
    void GibAus(const tAusgabe* ausgaben, int anzahl);

    tTNTZuordnung m_Zuordnung;
    LkArray<qint32, 1, 8> m_Spannung;
    LkArray<quint8, 1, 8> m_PauseAktiv;
};

// Loads every power supply's curve and starts the thread; false (after a message) when a curve
// cannot be loaded. True at once when the list holds no power supply.
bool TNT_Starte(TDevList& liste);
// Stops the thread and waits up to 2000 ms for it ("Fehler bei TNT_BeendeThread aufgetreten !"
// when it is late; it is still waited for, nothing is cut off). Nothing without a supply.
void TNT_BeendeThread(TDevList& liste);
bool TNT_ThreadLaeuft();
// Waits up to `ms` until the box read-cycle thread has taken every pending channel value of
// the list's power supplies (nothing when that thread does not run). True when none is left.
bool TNT_WarteAufVersand(const TDevList& liste, int ms);

// Gives the real-time helper the thread's start and stop and the refuelling lock. The stop
// lets the box read-cycle thread send the last values before the helper stops that thread.
// Call after ErzeugeRealTimeHelper; the entries go with the helper.
void InstalliereTanknetzteil();
