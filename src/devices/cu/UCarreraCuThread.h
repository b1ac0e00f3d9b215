// The Control Unit thread: about every 50 ms one poll of the unit, turned into kernel events
// on the race clock; status answers become fuel levels, pit-lane events and refuelling
// announcements; the cars' speed, brake and fuel values, the position tower and the blinking
// are sent from here. While it runs it is the only user of the link.
//
// Each timer event is stamped on the unit's timer, so that lap times are the unit's own time
// differences, while the race clock (the kernel's Jetzt) never goes back and never runs ahead
// of the PC's millisecond counter (TCuRennUhr, shared with the lap-counter thread). Cars the
// unit timed in one millisecond or queued out of order keep their own timers; events on a
// timer that restarted wait until the unit hands one over as it happens; a cycle then runs
// one kernel cycle for each of them.
//
// Threads and locks: TCarreraCuZyklus belongs to the thread that runs it (the Control Unit
// thread, or a test calling Schritt directly). Slot records, FahrerData and FahrzeugData are
// read and written inside RealTimeCriticalSection; every command to the unit and every log
// line happens outside it. Kernel events go through RTVerarbeiteEreignisse.
#pragma once

#include "devices/URealTimeKernel.h"
#include "devices/cu/UControlUnit.h"
#include "devices/cu/UCuRennUhr.h"
#include "devices/cu/UCuThreadHilfe.h"
#include "devices/cu/UCuVerbindungsWache.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

class TCarreraCu;
class TDevice;

struct tCarreraCuZyklusOptionen
{
    // The PC's millisecond counter (monotonic); empty = the steady clock for the poll cadence and
    // the raw oscillator (CU_RohMs) for the race clock.
    std::function<int64_t()> Uhr;
    // Pauses of the cycle; empty = sleep (cut short by a stop request).
    std::function<void(int ms)> Schlafe;
    int PauseMs = 50;        // before each poll
    int FehlerPauseMs = 100; // after a failed serial poll
};

// Event codes handed to the kernel in the device's EreignisCode: high nibble the unit's
// input, low nibble the car.
constexpr int CU_CODE_STARTZIEL = 16;
constexpr int CU_CODE_BOXEN_EIN = 96;
constexpr int CU_CODE_BOXEN_AUS = 112;
// Codes a status answer may queue for the next kernel cycles; more are logged and dropped.
constexpr int CU_MAX_CODES = 12;
// Failed Bluetooth LE polls in a row after which the thread stops polling until F10.
constexpr int CU_BLE_MAX_FEHLER = 25;
// A Bluetooth LE link the unit ended is opened again by itself (with the device's
// "ReconnectCOMPort") at most this often: the open sequence takes seconds.
constexpr int64_t CU_BLE_NEU_VERBINDEN_MS = 2000;

inline const QString CU_TextUnterbrochen =
    QStringLiteral("Kommunikation zur CU unterbrochen (F10=Reopen COM Port)");
inline const QString CU_TextBleVerloren =
    QStringLiteral("Mit F10: Verbindung mit AppConnect wieder herstellen");
inline const QString CU_TextWiederVerbunden = QStringLiteral("Verbindung zur CU wieder aufgebaut");

// One cycle of the Control Unit thread without the thread: the thread calls Start once and
// Schritt until it is stopped; tests do the same with their own clock.
class TCarreraCuZyklus
{
public:
    TCarreraCuZyklus(TCarreraCu& cu, TDevice& device, const tCarreraCuZyklusOptionen& optionen);

    // The start steps: version, up to three polls, tower reset, race start twice, value
    // records reset.
    void Start();
    void Schritt();
    // After the last Schritt (the thread stops: race end, window closed, device switched):
    // passes still held for their line are laid as early as their readings allow and run
    // through the kernel, so none that was read is lost.
    void Ende();

    // Thread-owned state, for tests and diagnosis.
    // The race clock, and the stamp of this cycle's last event (the clock when it had none).
    int32_t Zeit() const { return m_RennUhr.Zeit(); }
    int32_t EreignisZeit() const { return m_RennUhr.EreignisZeit(); }
    int TowerRunde() const { return m_TowerRunde; }
    int Tank(int fahrzeug) const { return m_Tank[static_cast<std::size_t>(fahrzeug)]; }
    bool TankGueltig() const { return m_TankGueltig; }
    int AnzahlCodes() const { return m_AnzahlCodes; }
    int64_t Zyklen() const { return m_Zyklen; }
    // Whether the unit answers; any thread may ask whether it was given up.
    const TCuVerbindungsWache& Wache() const { return m_Wache; }

private:
    void Schlafe(int ms);
    void BedieneAnforderungen();
    bool Poll(tCuAbfrage& abfrage);
    // The Bluetooth LE link was ended by the unit ("Disconnected"): the open sequence again,
    // when the device asks for it; F10 otherwise.
    void BleNeuVerbinden();
    void Zeitstempel(const tCuAbfrage& abfrage, int64_t d, int64_t gesendet);
    // The kernel codes of the clock's stamped events (the clock stood at `vorher` before).
    void VerteileGestempelte(int32_t vorher);
    // The kernel code of a stamped event (0: none) and what it sets in the driver.
    uint8_t Verteile(const tCuZeitEreignis& e);
    void Status(const tCuStatus& status);
    void StatusTank();
    void QueueCode(int code);
    void Kernel();
    void Werte();
    // The value the unit acknowledged into the slot's car record (kernel's lock).
    static void MerkeGesendet(int slot, bool geschw, int wert);
    void SendeTankMengen();
    void Tower();
    void Blinken();
    bool ToggleGesetzt() const;

    TCarreraCu& m_Cu;
    TDevice& m_Device;
    tCarreraCuZyklusOptionen m_Optionen;
    int m_ZeitnahmeTyp = 7;
    bool m_Seriell = true;

    TCuRennUhr m_RennUhr;
    int32_t m_AutoBlinkZuletzt = 0;
    int m_BleFehler = 0;
    bool m_BleVersucht = false;
    int64_t m_BleVersuchtMs = 0;
    int64_t m_Zyklen = 0;
    TCuTakt m_Takt;
    TCuVerbindungsWache m_Wache{QStringLiteral("Carrera CU 30352")};

    // This cycle.
    bool m_AlleWerteJetzt = false;
    // The kernel codes of the events the clock stamped in this cycle.
    std::vector<uint8_t> m_EreignisCodes;
    int m_AnzahlEreignisse = 0;
    std::array<int, CU_MAX_CODES> m_Codes{};
    int m_AnzahlCodes = 0;
    std::vector<TKernelEreignis> m_KernelEreignisse;

    // From the status answers.
    std::array<int, 9> m_Tank{};
    std::array<int, 9> m_TankVorher{};
    bool m_TankGueltig = false;
    QString m_LetzterStatusText;
    std::array<uint8_t, 9> m_ReserveGemeldet{};
    std::array<uint8_t, 9> m_LeerGemeldet{};
    std::array<int32_t, 9> m_LeerGemeldetZeit{};
    // Top-speed / pit-lane pair toggles of sensor groups 2 and 3 per car 1..8.
    std::array<std::array<uint8_t, 9>, 4> m_Toggle{};

    // Position tower.
    int m_TowerRunde = -1;
    int m_TowerZeit = -1;
    std::array<int, 9> m_TowerFahrzeug{};
};

// The thread around TCarreraCuZyklus. Made by TCarreraCu::StartThread; Stop asks it to end
// and waits for its last act ("TCarreraCu1").
class TCarreraCuThread
{
public:
    TCarreraCuThread(TCarreraCu& cu, TDevice& device, const tCarreraCuZyklusOptionen& optionen);
    // Stops the thread before the cycle it runs goes.
    ~TCarreraCuThread() { m_Lauf.Stop(0); }
    // True when the thread ended within `ms`; the thread is joined either way.
    bool Stop(int ms) { return m_Lauf.Stop(ms); }
    int64_t Zyklen() const { return m_Zyklen.load(); }
    // The unit stayed silent for CU_AusfallMs (UCuVerbindungsWache.h).
    bool Ausgefallen() const { return m_Zyklus.Wache().Ausgefallen(); }
    // The thread's own CPU time so far, ms.
    double CpuMs() const { return m_Lauf.CpuMs(); }

private:
    std::atomic<int64_t> m_Zyklen{0};
    TCuZyklusThread m_Lauf; // before the cycle, whose pauses it cuts short
    TCarreraCuZyklus m_Zyklus;
};
