// The Control Unit pre-start link (TCarreraCuVorStart, one program-wide instance
// CarreraCuVorStart): keeps the pre-start thread (UCarreraCuVorStartThread.h) on the unit's
// serial port while the start centre shows a Control Unit track and no race window is open.
//
// Threads: every operation runs on the window thread. The start centre, the race window and
// the main window call it; the race window stops it before it opens the devices, so the
// race's Control Unit thread is the only user of the port.
#pragma once

#include "devices/cu/UCarreraCuVorStartThread.h"

#include <atomic>
#include <memory>

class TCarreraCuVorStart
{
public:
    static constexpr int StopWarteMs = 2000;

    TCarreraCuVorStart() = default;
    ~TCarreraCuVorStart();
    TCarreraCuVorStart(const TCarreraCuVorStart&) = delete;
    TCarreraCuVorStart& operator=(const TCarreraCuVorStart&) = delete;

    // Starts the link on a Control Unit track, stops it otherwise.
    void PruefeVorStart();
    // True when a thread runs afterwards; nothing starts while the main window is being
    // made (HauptFensterErzeugen). Needs the program-wide driver (CarreraCu); the
    // link is serial only, so an empty "CuComPort" or "BTLEAPP" starts nothing.
    bool StartVorStart();
    // True when no thread is left. A thread that does not end within StopWarteMs switches
    // "CUStartCenterCheckerOff" on for this program run (false).
    bool StopVorStart();

    void SetzeOptionen(const tCarreraCuVorStartOptionen& optionen) { m_Optionen = optionen; }

    // The running thread (nullptr when none), for the start centre's digital info.
    const TCarreraCuVorStartThread* Thread() const { return m_Thread.get(); }
    // The controller of the last timer event (0 for none), set back to 0.
    int NimmLetztenRegler();

private:
    std::unique_ptr<TCarreraCuVorStartThread> m_Thread;
    tCarreraCuVorStartOptionen m_Optionen;
};

// The pre-start link is wanted (read by the start centre's digital info).
extern std::atomic<int> VorStartAktiv;
// The program-wide instance; nullptr outside ErzeugeCarreraCuVorStart ..
// FreigebeCarreraCuVorStart (free it before the driver).
extern TCarreraCuVorStart* CarreraCuVorStart;
void ErzeugeCarreraCuVorStart();
void FreigebeCarreraCuVorStart();
