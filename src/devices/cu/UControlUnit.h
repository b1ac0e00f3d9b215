// The Control Unit link: which transport is in use (serial or Bluetooth LE), forwarding of
// every operation to it, the shared last message, and the ways of opening the link
// (OpenCU at race start, OpenCUPort for the pre-start link, one port without a scan for the
// diagnosis page, F10 reopen).
//
// "CuComPort" says where to look first: empty means "scan the serial ports, then try
// Bluetooth LE"; "BTLEAPP" means Bluetooth LE; anything else names a serial port. While
// CUErsterRennstart is set (from program start until the first race has opened its devices)
// a failed open also tries the other transport.
//
// Opening may block for seconds (a serial scan, a Bluetooth LE discovery of up to 20 s) and
// touches no event loop: call it from a worker thread (the Control Unit or pre-start thread).
//
// Threading: like the transports (UCuTransport.h), one thread at a time; LetzteMeldung may be
// read from any thread, and Abbrechen may be called from any thread to end the user's waits
// (a scan, a read, a Bluetooth LE search); its user calls AbbruchZuruecksetzen before it
// starts.
#pragma once

#include "devices/cu/UCUBtle.h"
#include "devices/cu/UCUComPort.h"
#include "devices/cu/UCuAbbruch.h"
#include "devices/cu/UCuCodec.h"
#include "devices/cu/UCuMeldung.h"

#include <atomic>

enum class tCuModus { Keiner = 0, Seriell = 1, Btle = 2 };

// One poll as the driver sees it (TCarreraCu.readTimerzeit).
struct tCuAbfrage
{
    enum tArt { Zeitereignis = 0, KeineAntwort = 1, Verworfen = 2, Status = 3 };
    tArt Art = KeineAntwort;
    tCuZeitEreignis Ereignis; // Art == Zeitereignis
    tCuStatus StatusDaten;    // Art == Status
    bool Frueher = false;     // may be an earlier poll's answer (tCuPollAntwort)
};

class TControlUnit
{
public:
    explicit TControlUnit(tBleKitFabrik fabrik);

    tCuModus Modus() const { return m_Modus; }
    TCUComPort& Seriell() { return m_Seriell; }
    TCUBtle& Btle() { return m_Btle; }

    // Serial: probes `port`, with `scan` then the other ports. Success sets the serial mode.
    bool OeffneSeriell(const QString& port, bool scan);
    // Bluetooth LE open sequence (UCUBtle.h); 0 sets the mode and "CuComPort" = "BTLEAPP".
    int OpenBTLE();
    // At race start: by "CuComPort" (see above).
    bool OpenCU();
    // The pre-start link: a name shorter than 4 characters fails, "BTLEAPP" opens Bluetooth
    // LE, anything else the serial link with a scan.
    bool OpenCUPort(const QString& port);
    // Bluetooth LE: disconnects. The serial port stays open.
    void Close();
    // F10. Serial: the stored port opened again without a probe. Bluetooth LE: the open
    // sequence again. True on success.
    bool Reopen();

    // The serial line of a race hung up: opened again (UCUComPort NeuVerbinden), on another
    // port only where the device answers with the version it gave before.
    bool NeuVerbinden();

    // The version text; also kept as a number (0 when it is none) for the fuel rules.
    bool GetVersion(QString& version);
    int Version() const { return m_Version; }
    // One poll, decoded. False when the link delivered no answer; a garbled answer is
    // delivered with Art Verworfen and its text in the last message.
    bool LeseTimerzeit(tCuAbfrage& abfrage);
    bool SendeDatenwort(int adresse, int befehl, int wert, int n);
    bool SetRennstart();
    bool SetStarttaste();
    bool SetEsctaste();
    // Serial only (lap counter, sensor rail).
    bool LeseRzTimer(uint32_t& timer, int& detektor);
    bool SetzeRailAusgaenge(int bits);
    void Purge();

    QString LetzteMeldung() const { return m_Meldung.Text(); }
    TCuMeldung& Meldung() { return m_Meldung; }

    // Any thread: ends the waits of the link's current user at once (they fail).
    void Abbrechen() { m_Abbruch.Setze(); }
    void AbbruchZuruecksetzen() { m_Abbruch.Ruecksetze(); }
    bool Abgebrochen() const { return m_Abbruch.Gesetzt(); }

private:
    TCuTransport* Transport();
    // The device on the serial port just probed gives the version this link's device gave.
    bool IstDasGeraet();

    TCuAbbruch m_Abbruch; // before the transports, which keep its address
    TCuMeldung m_Meldung;
    TCUComPort m_Seriell;
    TCUBtle m_Btle;
    tCuModus m_Modus = tCuModus::Keiner;
    int m_Version = 0;
    QString m_VersionText; // the last one the device gave
};

// The program-wide objects, made by ErzeugeControlUnit (the QtBluetooth kit unless a test
// gives its own) and freed by FreigebeControlUnit; nullptr outside.
extern TControlUnit* ControlUnit;
extern TCUComPort* CUComPort;
extern TCUBtle* CUBtle;
// Set at program start (ErzeugeControlUnit), cleared when the first race opened its devices.
extern std::atomic<bool> CUErsterRennstart;
void ErzeugeControlUnit(tBleKitFabrik fabrik = {});
void FreigebeControlUnit();
