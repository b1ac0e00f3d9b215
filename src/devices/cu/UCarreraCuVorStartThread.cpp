/*
 * Runs the link as a small state machine: while Verbunden is 0 each Schritt tries to connect,
 * afterwards it polls, and a sensor rail only sleeps. Verbinde finds the device kind and
 * Initialisiere drains old answers; an unanswered Poll clears Verbunden, so the next Schritt
 * connects again. Stop cancels the link's waits before it joins.
 */
#include "devices/cu/UCarreraCuVorStartThread.h"

#include "devices/cu/UCarreraCu.h"

namespace {

// The sensor rail only waits for its end, in long pauses a stop cuts short.
constexpr int SchienePauseMs = 3000 * 1000;

} // namespace

// The start step is empty because connecting belongs to Schritt, where a failed open can be
// retried.
TCarreraCuVorStartThread::TCarreraCuVorStartThread(TCarreraCu& cu, QString port,
                                                   const tCarreraCuVorStartOptionen& optionen)
    : m_Cu(cu), m_Port(std::move(port)), m_Optionen(optionen),
      m_Lauf(
          QStringLiteral("TCarreraCuVorStartThread"), [] {}, [this] { Schritt(); },
          [this] { Ende(); })
{
}

void TCarreraCuVorStartThread::Starte()
{
    m_Cu.Link().AbbruchZuruecksetzen();
    m_Lauf.Starte();
}

bool TCarreraCuVorStartThread::Stop(int ms)
{
    if (m_Gestoppt)
        return m_Lauf.Stop(ms);
    m_Gestoppt = true;
    // Cancel before joining, or a pending read could hold up the stop; the reset waits for the
    // join so the thread cannot begin a new wait.
    m_Cu.Link().Abbrechen();
    const bool rechtzeitig = m_Lauf.Stop(ms);
    m_Cu.Link().AbbruchZuruecksetzen();
    return rechtzeitig;
}

void TCarreraCuVorStartThread::Schritt()
{
    if (IstSchiene.load()) {
        m_Lauf.Schlafe(SchienePauseMs);
        return;
    }
    if (!Verbunden.load())
        Verbinde();
    else
        Poll();
}

void TCarreraCuVorStartThread::Verbinde()
{
    if (!m_Cu.Link().OpenCUPort(m_Port)) {
        m_Lauf.Schlafe(m_Optionen.WiederholMs);
        return;
    }
    // The link's version, not the driver's: the session's version fields belong to the
    // window thread and are filled at race start. The kind is known before Verbunden is
    // published, so the start centre never names the wrong device.
    QString version;
    m_Cu.Link().GetVersion(version);
    // The first character decides: 'C' is the rail, '3' sets IstRz, and anything else, even an
    // empty version, is handled as a Control Unit.
    if (version.startsWith(QLatin1Char('C'))) {
        IstSchiene = 1;
        Verbunden = 1;
        return;
    }
    IstRz = version.startsWith(QLatin1Char('3')) ? 1 : 0;
    Verbunden = 1;
    Initialisiere();
}

void TCarreraCuVorStartThread::Initialisiere()
{
    m_Cu.Beobachtungsmodus = 1;
    // The first answers after the open are old ones: read and forgotten.
    for (int i = 0; i < 3; ++i) {
        if (IstRz.load()) {
            uint32_t timer = 0;
            int detektor = 0;
            // Verbunden stays 1 here, so the next Poll meets the dead link and does the closing.
            if (!m_Cu.LeseRzTimer(timer, detektor))
                return;
            if (detektor > 0)
                break;
        } else {
            tCuAbfrage abfrage;
            if (!m_Cu.readTimerzeit(abfrage))
                return;
            if (abfrage.Art == tCuAbfrage::Zeitereignis)
                break;
        }
    }
    for (int i = 0; i < 2; ++i) {
        m_Lauf.Schlafe(50);
        if (!m_Cu.SetRennstart())
            return;
    }
    m_Lauf.Schlafe(50);
}

void TCarreraCuVorStartThread::Poll()
{
    m_Cu.Beobachtungsmodus = 1;
    bool antwort = false;
    tCuAbfrage abfrage;
    if (IstRz.load()) {
        uint32_t timer = 0;
        int detektor = 0;
        antwort = m_Cu.LeseRzTimer(timer, detektor);
        if (antwort && detektor > 0) {
            abfrage.Art = tCuAbfrage::Zeitereignis;
            LetzterRegler = detektor;
        }
    } else {
        antwort = m_Cu.readTimerzeit(abfrage);
        if (antwort && abfrage.Art == tCuAbfrage::Zeitereignis)
            LetzterRegler = abfrage.Ereignis.Fahrzeug;
    }
    if (!antwort) {
        // Cleared so that a press from before the failure is not reported later.
        LetzterRegler = 0;
        m_Cu.CloseBTLE();
        Verbunden = 0;
        m_Lauf.Schlafe(m_Optionen.WiederholMs);
        return;
    }
    if (abfrage.Art == tCuAbfrage::Status)
        Status(abfrage);
    m_Lauf.Schlafe(m_Optionen.PollPauseMs);
}

void TCarreraCuVorStartThread::Status(const tCuAbfrage& abfrage)
{
    // A status answer ends the last press: a controller not fetched by then is dropped.
    LetzterRegler = 0;
    for (int fahrzeug = 1; fahrzeug <= 6; ++fahrzeug) {
        // Car 1 reads TankRoh[0]. Only a raw level of exactly 1 is raised to 15; 0 and 2 stay as
        // they are.
        if (abfrage.StatusDaten.TankRoh[static_cast<std::size_t>(fahrzeug - 1)] == 1)
            m_Cu.SetzeTankMenge(fahrzeug, 15);
    }
}

void TCarreraCuVorStartThread::Ende()
{
    if (Verbunden.load())
        m_Cu.CloseBTLE();
    Verbunden = 0;
    // Leaves the shared driver out of observation mode, which Poll sets again on each pass.
    m_Cu.Beobachtungsmodus = 0;
}
