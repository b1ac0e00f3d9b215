// The pre-start thread: while the start centre shows a Control Unit track and no race runs,
// it keeps the unit's serial port open, tells which device answers (Control Unit, lap counter
// or sensor rail), reports the controller the driver has just pressed and tops up cars whose
// fuel has fallen to 1.
//
// Threads: the flags and LetzterRegler are written by the thread and read by the window
// thread (the start centre takes LetzterRegler with an exchange, setting it back to 0). While
// the thread runs it is the only user of the link (UCuTransport.h); the race window stops it
// before it opens the devices.
#pragma once

#include "devices/cu/UCuThreadHilfe.h"

#include <QString>
#include <atomic>
#include <cstdint>

class TCarreraCu;
struct tCuAbfrage;

struct tCarreraCuVorStartOptionen
{
    int WiederholMs = 3000; // after a failed open or a poll without answer
    int PollPauseMs = 1000; // between polls
};

class TCarreraCuVorStartThread
{
public:
    TCarreraCuVorStartThread(TCarreraCu& cu, QString port,
                             const tCarreraCuVorStartOptionen& optionen = {});
    ~TCarreraCuVorStartThread()
    {
        if (!m_Gestoppt)
            Stop(0);
    }

    void Starte();
    // True when the thread ended within `ms`; it is joined either way. The link's waits (a
    // scan of silent ports, a read) are cancelled, so the thread ends at once.
    bool Stop(int ms);
    const QString& Port() const { return m_Port; }

    std::atomic<int32_t> Verbunden{0};
    std::atomic<int32_t> IstRz{0};
    std::atomic<int32_t> IstSchiene{0};
    std::atomic<int32_t> LetzterRegler{0};

private:
    void Schritt();
    void Verbinde();
    void Initialisiere();
    void Poll();
    void Ende();
    void Status(const tCuAbfrage& abfrage);

    TCarreraCu& m_Cu;
    QString m_Port;
    tCarreraCuVorStartOptionen m_Optionen;
    bool m_Gestoppt = false; // Stop ran: the driver may be gone before this object
    TCuZyklusThread m_Lauf;
};
