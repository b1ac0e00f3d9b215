// The driver of the Carrera Control Unit 30352 (TCarreraCu, one program-wide instance
// CarreraCu): the unit's commands with their log lines, the requests that other threads leave
// for the Control Unit thread, and the start and stop of that thread (UCarreraCuThread.h).
//
// Threads:
// - OpenCU, GetVersion, StartThread, BeendeThread and CloseBTLE run on the window thread while
//   no Control Unit thread runs (StartThread starts it, BeendeThread stops it).
// - The commands (SetzeTankMenge .. SetEsctaste, readTimerzeit, LeseRzTimer) talk to the link:
//   while a race runs only the Control Unit or lap-counter thread calls them; outside a race
//   the diagnosis page or the pre-start link (one at a time, see UCuTransport.h).
// - The requests (SetCU..., Anfordern..., SetBlinkenFahrzeug, SetzeSpeedLimit,
//   ResetAnforderungen, Reopen) may be called from any thread, also inside
//   RealTimeCriticalSection (the kernel calls SetzeSpeedLimit and ResetAnforderungen there):
//   each writes single atomics, never waits and never allocates. The thread consumes them.
#pragma once

#include "devices/cu/UControlUnit.h"

#include <QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

class TDevice;
class TCarreraCuThread;
struct tCarreraCuZyklusOptionen;

// The per-car script values and requests (cars 1..6; index 0 is unused).
struct tCuWertAnforderung
{
    std::atomic<int32_t> Wert{-1};     // Geschw / Brems: value to send
    std::atomic<int32_t> Gesendet{-1}; // GeschwGesendet / BremsGesendet, -1 = none
    std::atomic<uint8_t> Script{0};    // a script value overrides the car's setting
    std::atomic<uint8_t> FastSetzen{0};
    std::atomic<uint8_t> FastReset{0};
    std::atomic<int32_t> Offset{0};
    std::atomic<uint8_t> OffsetNeu{0};

    void Leere();
};

class TCarreraCu
{
public:
    explicit TCarreraCu(TControlUnit& link);
    ~TCarreraCu();
    TCarreraCu(const TCarreraCu&) = delete;
    TCarreraCu& operator=(const TCarreraCu&) = delete;

    TControlUnit& Link() { return m_Link; }
    // The unit's device of the race (not owned); nullptr for diagnosis.
    TDevice* Device() const { return m_Device; }

    // --- race start and end (window thread) ---
    // Remembers the device and opens the link by "CuComPort" (UControlUnit.h).
    bool OpenCU(TDevice* device);
    // The version text into the session and the track's Control Unit record, with today's
    // date and the version number.
    bool GetVersion(QString& version);
    // Window thread: stores a version text the link read (off the window thread) as
    // GetVersion does.
    void MerkeVersion(const QString& version);
    // Starts the Control Unit thread on the device given to OpenCU. The options are for tests
    // and benchmarks (clock, pause); the default is the real clock and the 50 ms pause.
    void StartThread();
    void StartThread(const tCarreraCuZyklusOptionen& optionen);
    // Stops the thread and waits up to BeendeWarteMs for its last act; a later end is logged
    // to "LogSystem.txt" ("Fehler bei CarreraCu.BeendeThread aufgetreten") and waited for, so
    // nothing the thread uses is freed under it.
    void BeendeThread();
    bool ThreadLaeuft() const { return m_Thread != nullptr; }
    // Window thread: the running thread gave the unit up (silent for CU_AusfallMs).
    bool Ausgefallen() const;
    // The running thread (nullptr when none), for tests and the race window's status.
    TCarreraCuThread* Thread() const { return m_Thread.get(); }
    void CloseBTLE();
    // Race end: CloseBTLE, and the serial port is closed so that other programs may open it
    // (the pre-start link and the next race open it again).
    void SchliesseLink();

    // --- commands (the thread, or diagnosis outside a race) ---
    // One poll (kind 0 timer event, 2 checksum error, 3 status answer, 1 no answer); false
    // when the link delivered no answer.
    bool readTimerzeit(tCuAbfrage& abfrage);
    // Cars outside 1..6 are refused (false, nothing sent); values are brought into the unit's
    // range (0..15, tower places 0..8) instead of losing their high bits.
    bool SetzeTankMenge(int fahrzeug, int wert);
    bool SetzeGeschwWert(int fahrzeug, int wert);
    bool SetzeBremsWert(int fahrzeug, int wert);
    bool FahrzeugBlinken(int fahrzeug);
    // Place 1..8 of the position tower, 0 clears the car's place.
    bool SetPosition(int fahrzeug, int platz);
    // The tower's lap or time display; -1 blanks it. Without `protokoll` no log line is
    // written (the blank the thread repeats in every cycle while nobody leads).
    bool SetRunde(int zahl, bool protokoll = true);
    // Address 0..7 and command 0..31, else refused.
    bool SetzeBefehl(int befehl, int adresse, int wert);
    bool SetRennstart();
    bool SetStarttaste();
    bool SetEsctaste();
    // Lap counter and sensor rail: false on a transport failure; detektor 0 = no detection.
    bool LeseRzTimer(uint32_t& timer, int& detektor);

    // --- requests (any thread) ---
    void SetCUStarttaste();
    void SetCUEsctaste();
    void AnfordernTankMenge();
    void AnfordernGeschwBremswerte();
    void AnfordernTankstoppsReset();
    void SetCUGeschwWert(int fahrzeug, int wert);
    void SetCUBremsWert(int fahrzeug, int wert);
    int GetCUGeschwWert(int fahrzeug) const;
    int GetCUBremsWert(int fahrzeug) const;
    void ResetCUGeschwWert(int fahrzeug);
    void ResetCUBremsWert(int fahrzeug);
    void SetCUGeschwWertFast(int fahrzeug, int wert);
    void SetCUBremsWertFast(int fahrzeug, int wert);
    void ResetCUGeschwWertFast(int fahrzeug);
    void ResetCUBremsWertFast(int fahrzeug);
    void SetCUOffsetGeschwWert(int fahrzeug, int offset, bool sofort);
    void SetCUOffsetBremsWert(int fahrzeug, int offset, bool sofort);
    void AddCUOffsetGeschwWert(int fahrzeug, int delta, bool sofort);
    void AddCUOffsetBremsWert(int fahrzeug, int delta, bool sofort);
    // Interval in ms; 0 stops the blinking.
    void SetBlinkenFahrzeug(int fahrzeug, int intervallMs);
    // Slot 1..8: the pit-lane speed limit is on / off (the kernel at its speed-limit inputs).
    void SetzeSpeedLimit(int slot, bool an);
    // Car 1..6 passed the start/finish line: speed and brake are loaded again, the
    // refuelling announcements start afresh.
    void StartZielPassiert(int fahrzeug);
    // Clears the key requests, the start/finish flags, the blinking and the speed limits.
    void ResetAnforderungen();
    // F10: the thread reopens the link at the start of its next cycle.
    void Reopen();
    bool ReopenAngefordert() const { return m_ReopenAnfordern.load() != 0; }

    // 0 when the last start or escape key command succeeded, 1 when it failed; scripts set
    // -1 when they ask for a press.
    int TasteFehler() const { return m_TasteFehler.load(); }
    void SetzeTasteFehler(int wert) { m_TasteFehler = wert; }
    // 1 while the diagnosis page or the pre-start link polls; cleared when a race starts.
    std::atomic<uint8_t> Beobachtungsmodus{0};
    // 1 after 25 failed Bluetooth LE polls in a row, until F10.
    bool BleVerbindungVerloren() const { return m_BleVerloren.load() != 0; }
    // The car is in the unit's pit lane (from the status answers; scripts, online link).
    bool InBoxengasse(int fahrzeug) const;
    // The unit is refuelling the car (from its pit-lane answers; scripts).
    bool Tankt(int fahrzeug) const;

    static constexpr int BeendeWarteMs = 2000;

private:
    friend class TCarreraCuZyklus;

    static bool IstCuFahrzeug(int fahrzeug) { return fahrzeug >= 1 && fahrzeug <= 6; }
    bool Datenwort(int adresse, int befehl, int wert, int n);
    int Wiederholung() const;

    TControlUnit& m_Link;
    TDevice* m_Device = nullptr;
    std::unique_ptr<TCarreraCuThread> m_Thread;

    std::atomic<int32_t> m_TasteFehler{0};
    std::atomic<uint8_t> m_ReopenAnfordern{0};
    std::atomic<uint8_t> m_BleVerloren{0};
    std::atomic<uint8_t> m_ThreadStartet{0}; // CUThreadStartet: the next cycle restarts the clock
    std::array<tCuWertAnforderung, 7> m_Geschw;
    std::array<tCuWertAnforderung, 7> m_Brems;
    std::array<std::atomic<uint8_t>, 7> m_StartZielPassiert{};
    std::array<std::atomic<uint8_t>, 9> m_TankZustand{}; // 0 none, 1 refuelling, 2 full
    std::array<std::atomic<uint8_t>, 7> m_InBoxengasse{};
    std::array<std::atomic<int32_t>, 7> m_BlinkIntervall{};
    std::array<std::atomic<int32_t>, 7> m_BlinkZuletzt{};
    std::array<std::atomic<uint8_t>, 9> m_SpeedLimitNeu{};   // per slot
    std::array<std::atomic<uint8_t>, 9> m_SpeedLimitAktiv{}; // per slot
};

// The program-wide driver over the program-wide link (ControlUnit); nullptr outside
// ErzeugeCarreraCu .. FreigebeCarreraCu. Create after ErzeugeControlUnit, free before
// FreigebeControlUnit; freeing stops a running thread first.
extern TCarreraCu* CarreraCu;
void ErzeugeCarreraCu();
void FreigebeCarreraCu();
