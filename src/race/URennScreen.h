// The race window's start and close as an ordered sequence of steps, without any widget: the
// window (race/ui/FoRennScreen.h) supplies its own part through IRennScreenFenster, the
// services are reached through TRennScreenDienste. Keeping the order here lets it be checked
// step by step, and keeps the two rules that matter for the hardware in one place:
//
// - Start: the race settings go into the race records before the devices are opened; only when
//   the devices run are the add-on runtime, the screen, the lap-row session and the online
//   link started. When the devices cannot be opened, everything started so far is stopped
//   again, the Control Unit pre-start link is restarted, and the caller gets false (it reports
//   and sends "RennScreenClose"; the window is never shown).
// - Close: sounds, add-ons, online link and extra monitors first; then the start-light outputs
//   go off, and the devices are closed only 500 ms later, so that the reader threads still
//   send the switched-off outputs to the boxes. The wait is a timer continuation: the window
//   thread never sleeps, and nothing waits under the kernel's lock.
//
// Threading: window thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

#include <functional>

class TRennScreenDienste;

// The window's own part of the start and close.
class IRennScreenFenster
{
public:
    virtual ~IRennScreenFenster() = default;

    // --- start ---
    // Chaos flags off; the window becomes RennScreenHandle.
    virtual void ChaosAusUndMerken() = 0;
    // btnWechsel by race kind, the loaded screen name forgotten, SimulationsTimer off.
    virtual void BereiteKnoepfeVor(bool tastenSimulation) = 0;
    // The window's chaos and pause flags cleared and the chaos state (off) sent to an open
    // change dialog.
    virtual void SetzeChaosZurueck() = 0;
    // Every screen object is bound again at the next drawing.
    virtual void BindeScreenNeu() = 0;
    // The start-light frame on the window's canvas, sized to the window, and its "init"
    // sequence for the current mode.
    virtual void LegeStartampelAn() = 0;
    // The caption; with key simulation also the key-simulation window and a fresh millisecond
    // counter.
    virtual void SetzeTitel(bool tastenSimulation) = 0;
    // This window's screen as monitor 0 of the screen table.
    virtual void TrageMonitorScreenEin() = 0;
    // Loads the race screen for the session kind (0 training, 1 qualifying, 2 race).
    virtual void LadeRennBildschirm(int modus, bool nurWennGeaendert) = 0;
    // Status "RennModus wählen" and the abort action ('}'): the choose-a-mode state.
    virtual void ModusWaehlen() = 0;
    // RefreshTimer and RennScreenAblaufTimer on.
    virtual void StarteTimer() = 0;
    // The failure path: the key-simulation window closed and freed.
    virtual void FreigebeTastenSimulation() = 0;

    // --- close ---
    // Every extra-monitor window closed and freed (errors ignored).
    virtual void SchliesseMonitore() = 0;
    // The refresh and the start-light sequence stop, so that nothing draws status symbols that
    // are about to be cleared and no lamp is switched on again while the devices close.
    virtual void StoppeAnzeige() = 0;
    // This window's screen removed from the screen table, all timers off (the start light's
    // too), default cursor, position saved, key-simulation and easy-mode windows freed.
    virtual void SchliessenAbschluss() = 0;
    // "RennScreenClose" to the main window.
    virtual void MeldeGeschlossen() = 0;
};

class TRennScreenAblauf : public QObject
{
    Q_OBJECT
public:
    // The wait between the start-light outputs going off and the devices closing.
    static constexpr int SchliessenWartezeitMs = 500;

    // Neither is owned; both must outlive the sequence (a pending close continuation ends
    // with the sequence object).
    TRennScreenAblauf(IRennScreenFenster& fenster, TRennScreenDienste& dienste,
                      QObject* parent = nullptr);

    // The start (InitRennScreen). True when the devices run and the window may be shown.
    // An exception is logged and gives false; whatever had been started is stopped again.
    bool InitRennScreen(bool tastenSimulation);

    // First half of the close (FormCloseQuery): sounds and speech, add-on runtime (its
    // "BeforeClose" handlers first), online link, the lane-change race day, extra monitors.
    void SchliessenAnfrage();
    // Second half (FormClose): status symbols cleared, all-time counters written, start-light
    // outputs off; after SchliessenWartezeitMs the devices are closed, the last lap rows
    // written, the window wound up and "RennScreenClose" sent; then `fertig` runs (the window
    // frees itself there). Returns at once. A second call while one runs does nothing.
    void Schliesse(std::function<void()> fertig);

    // The window is freed without its close having run: start-light outputs off and the devices
    // closed at once (no wait), the last lap rows written. Nothing when no device runs.
    void SchliesseSofort();

    bool Startet() const { return m_Startet; }
    bool GeraeteLaufen() const { return m_GeraeteLaufen; }
    bool Schliesst() const { return m_Schliesst; }
    bool TastenSimulation() const { return m_TastenSimulation; }

private:
    bool Starte(bool tastenSimulation);
    void StartAufgeben();
    void SchliessenEnde();

    IRennScreenFenster& m_Fenster;
    TRennScreenDienste& m_Dienste;
    bool m_Startet = false;       // InitRennScreen runs
    bool m_GeraeteLaufen = false; // StarteRealTime succeeded, BeendeRealTime not yet called
    bool m_ZusatzLaeuft = false;  // add-ons / online link were started
    bool m_TastenSimulation = false;
    bool m_Schliesst = false;
    std::function<void()> m_Fertig;
};
