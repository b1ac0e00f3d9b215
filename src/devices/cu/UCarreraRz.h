// The lap counter 30342 and the Bluetooth sensor rail: TCarreraRz (one program-wide instance,
// CarreraRz) runs the thread that polls the device every 20 ms over the Control Unit's serial
// link, stamps each detection on the device's own timer and keeps the race clock from going
// back or running ahead of the PC, as the Control Unit thread does (TCuRennUhr), runs one
// kernel cycle per poll and, for the rail, sends the rail's outputs back when they change.
//
// Threads and locks: TCarreraRzZyklus belongs to the thread that runs it (or a test calling
// Schritt). The detection hand-over, the kernel cycle and the reading of the rail's outputs
// happen inside RealTimeCriticalSection; the rail command is sent after the lock is left.
// Starte and Beende run on the window thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "devices/cu/UCuRennUhr.h"
#include "devices/cu/UCuThreadHilfe.h"
#include "devices/cu/UCuVerbindungsWache.h"

class TCarreraCu;
class TControlUnit;
class TDevice;

struct tCarreraRzZyklusOptionen
{
    // The PC's millisecond counter; empty = the steady clock for the poll cadence and the raw
    // oscillator (CU_RohMs) for the race clock.
    std::function<int64_t()> Uhr;
    std::function<void(int ms)> Schlafe; // empty = sleep (cut short by a stop request)
    int PauseMs = 20;
    // The link the device answers on; nullptr = the Control Unit's (the device is the only
    // serial device of the race). A lap counter beside a Control Unit has a link of its own.
    TControlUnit* Link = nullptr;
};

class TCarreraRzZyklus
{
public:
    TCarreraRzZyklus(TCarreraCu& cu, TDevice& device, const tCarreraRzZyklusOptionen& optionen);

    // Clears the device's inputs; a new zyklus starts its clock with its first Schritt.
    void Start();
    void Schritt();
    // After the last Schritt (the thread stops): detections still held for their line are
    // laid as early as their readings allow and run through the kernel, so none that was
    // read is lost.
    void Ende();

    // The race clock, and the stamp of this cycle's last detection (the clock when it had
    // none).
    int32_t Zeit() const { return m_RennUhr.Zeit(); }
    int32_t EreignisZeit() const { return m_RennUhr.EreignisZeit(); }
    int MaxDetektor() const { return m_MaxDetektor; }
    // Rail output commands sent (the last bits in RailBits).
    int RailBefehle() const { return m_RailBefehle; }
    int RailBits() const { return m_RailBits; }
    int64_t Zyklen() const { return m_Zyklen; }
    // Whether the device answers; any thread may ask whether it was given up.
    const TCuVerbindungsWache& Wache() const { return m_Wache; }
    // The status text of a failed poll, for the link the device talks over.
    const QString& StoerungsText() const;

private:
    void Schlafe(int ms);
    int RailAusgaenge() const; // caller holds RealTimeCriticalSection
    // One kernel cycle per stamped detection (one for timing without any); the rail's output
    // bits to send, -1 when unchanged.
    int Kernel();

    TControlUnit& m_Link;
    TDevice& m_Device;
    tCarreraRzZyklusOptionen m_Optionen;
    bool m_Schiene = false;
    int m_MaxDetektor = 8;
    int m_ZeitnahmeTyp = 4; // the track's timing source (a device type; 1 = the boxes)

    TCuRennUhr m_RennUhr;
    bool m_ErsterRailZyklus = true;
    int m_RailBits = -1;
    int m_RailBefehle = 0;
    int64_t m_Zyklen = 0;
    TCuTakt m_Takt;
    TCuVerbindungsWache m_Wache;
};

class TCarreraRzThread;

class TCarreraRz
{
public:
    explicit TCarreraRz(TCarreraCu& cu);
    ~TCarreraRz();

    // Starts the thread for the lap counter or rail (device of the race's list, not owned).
    void Starte(TDevice& device);
    void Starte(TDevice& device, const tCarreraRzZyklusOptionen& optionen);
    // Stops it; waits up to 2000 ms for its last act ("TCarreraRz1"), then logs
    // "Fehler bei TCarreraRz.Beende aufgetreten" and waits on.
    void Beende();
    bool Laeuft() const { return m_Thread != nullptr; }
    int64_t Zyklen() const;
    // Window thread: the running thread gave the device up (silent for CU_AusfallMs).
    bool Ausgefallen() const;

    // The serial link of a lap counter or rail that runs beside a Control Unit (the unit
    // keeps the Control Unit's link): made on first use, it never stores "CuComPort".
    // Window thread, while no thread of this object runs.
    TControlUnit& EigenerLink();
    // Starte takes this link instead of the Control Unit's.
    void SetzeEigenenLinkNutzen(bool an) { m_EigenerLinkNutzen = an; }
    bool EigenerLinkNutzen() const { return m_EigenerLinkNutzen; }
    // Closes the own link's port (race end).
    void SchliesseEigenenLink();

    static constexpr int BeendeWarteMs = 2000;

private:
    TCarreraCu& m_Cu;
    std::unique_ptr<TControlUnit> m_EigenerLink;
    bool m_EigenerLinkNutzen = false;
    TControlUnit* m_Link = nullptr; // the running thread's link
    std::unique_ptr<TCarreraRzThread> m_Thread;
};

// The program-wide instance over CarreraCu; nullptr outside ErzeugeCarreraRz ..
// FreigebeCarreraRz (which stops a running thread).
extern TCarreraRz* CarreraRz;
void ErzeugeCarreraRz();
void FreigebeCarreraRz();
