// The race window's decisions, without any widget: which buttons are allowed, what a typed
// character, a key, a device key, a chaos input or a window message does, the mode actions
// (training, qualifying, quick start, start with start lights, abort, pause, resume, end state)
// and the steps of the 500 ms sequence timer (session end, training end, qualifying run end,
// race end).
//
// The window (race/ui/FoRennScreen.h) gives its part through IRennScreenBedienung and mirrors
// the button states; the services go through TRennScreenDienste, the series through
// IRennScreenSerie. The kernel is called directly, each call under RealTimeCriticalSection;
// nothing else happens while the lock is held.
//
// Threading: window thread only.
#pragma once

#include <QString>
#include <QtGlobal>

#include <array>
#include <memory>
#include <optional>

class IRennScreenSerie;
class TRennScreenDienste;

// The window's buttons.
enum class TKnopf : int {
    Training,
    Quali,
    Schnellstart,
    Startampel,
    Stopp,
    Pause,
    Weiter,
    RCCenter,
    Wechsel,
    Ende,
    User,
};
inline constexpr int KnopfAnzahl = 11;

struct tKnopfZustand
{
    bool Erlaubt = false; // the button set allows it
    bool Aktiv = false;   // enabled: allowed, and no chaos for a mode button
    bool Sichtbar = true;
};

// Mode actions (RennModusAktion).
enum : int {
    maTraining = 0,
    maQualifying = 1,
    maSchnellstart = 2,
    maStartampel = 3,
    maAbbruch = 4,
    maPause = 5,
    maWeiter = 6,
    maEnde = 7,
};

// The window's own part.
class IRennScreenBedienung
{
public:
    virtual ~IRennScreenBedienung() = default;

    // The button states changed: show them (enabled, visible, the user button's caption and
    // the label "Leertaste Chaos").
    virtual void ZeigeKnoepfe() = 0;
    // The start-light sequence of the event for the current session kind.
    virtual void StartampelEvent(const QString& event) = 0;
    virtual void LadeRennBildschirm(int modus, bool nurWennGeaendert) = 0;
    // The race screen drawn in full; `alleMonitore` also every extra monitor.
    virtual void ZeichneNeu(bool alleMonitore) = 0;
    // The race control dialog, modal; `seite` "Bestrafung" opens that page, `slot` > 0 the
    // slot. RennleitungSpeichern saves and closes it when it is open.
    virtual void ZeigeRennleitung(int slot, const QString& seite) = 0;
    virtual void RennleitungSpeichern() = 0;
    // The driver/car change dialog; true when it changed something.
    virtual bool ZeigeWechselDialog() = 0;
    // The key help dialog (F2), modal.
    virtual void ZeigeTastenHilfe() = 0;
    // "HauptMonitorOnTop": to the top without moving, sizing or activating, and focused.
    virtual void NachVorne() = 0;
    // The winner overlay of a plain single race.
    virtual void ZeigeSiegerOverlay() = 0;
    // The slots in the order of the race (the screens' slot order).
    virtual void SetzeSlotReihenfolge() = 0;
    // The window closes (every race of a heat is driven).
    virtual void Schliesse() = 0;
};

class TRennScreenSteuerung
{
public:
    // None is owned; all must outlive the control.
    TRennScreenSteuerung(IRennScreenBedienung& fenster, TRennScreenDienste& dienste,
                         IRennScreenSerie& serie);
    ~TRennScreenSteuerung();
    TRennScreenSteuerung(const TRennScreenSteuerung&) = delete;
    TRennScreenSteuerung& operator=(const TRennScreenSteuerung&) = delete;

    // --- window start ---
    // Chaos and pause flags cleared, the chaos state (off) sent; buttons by track and race kind
    // (`tastenSimulation`: the key simulation runs, the Control Unit's pause keys stay).
    void Initialisiere(bool tastenSimulation);
    // The window was shown: the series' windows that come with it (the single mode window).
    void FensterGezeigt();

    // --- input ---
    // A typed character (FormKeyPress).
    void ZeichenGetippt(QChar zeichen);
    // A key (FormKeyDown): Windows virtual-key number and tsShift / tsCtrl / tsAlt bits.
    void TasteGedrueckt(int virtuelleTaste, int umschalt);
    // A button pressed (by click, key, device key or script).
    void Klick(TKnopf knopf);
    // "RennScreenPushButton" 1..10.
    void PushButtonAktion(int nummer);
    // One of the program's window messages; false when it is none the race window handles.
    bool Nachricht(quint32 nachricht, qintptr wParam, qintptr lParam);

    // --- modes ---
    void RennModusAktion(int aktion);

    // --- timers ---
    // Every refresh tick, not with the key simulation: Control Unit chaos, chaos inputs and
    // the device keys.
    void PruefeGeraeteTasten();
    // Every 500 ms: session end, training end, qualifying run end, race end, records.
    void AblaufSchritt();
    // The timing devices (boxes, Control Unit, lap counter) failed for good and the window is
    // about to close: a session that runs ends here and what its end keeps is kept without a
    // dialog: a race's results as at its end (a heat's race takes its result, a single race's
    // go into the mini series; no winner overlay, no next heat), a series training's result,
    // a qualifying run's times in its list, and the standings of a training or qualifying
    // saved on the user's word.
    void GeraeteAusgefallen();

    // The text a script gave the user button ("WM_UserFunktionstaste" shows it).
    void SetzeUserText(const QString& text) { m_UserText = text; }

    // --- state for the window and tests ---
    const tKnopfZustand& Knopf(TKnopf knopf) const { return m_Knoepfe[size_t(knopf)]; }
    bool CUTextSichtbar() const { return m_CUTextSichtbar; }
    QString UserText() const { return m_UserText; }
    bool ChaosAktiv() const { return m_ChaosAktiv; }
    bool PauseDurchChaos() const { return m_PauseDurchChaos; }
    bool QualiGelaufen() const { return m_QualiGelaufen; }

private:
    enum class TSatz { ModusWaehlen, Laufend, Pausiert };
    static bool Pausiert(quint8 status); // race states 6 and 7
    static bool Laeuft(quint8 status);   // race states 1 and 3
    void SetzeKnoepfe(TSatz satz);
    // Enables every button whose tag is set, unless chaos disables it.
    void AktualisiereKnoepfe();
    bool Aktiv(TKnopf knopf) const { return Knopf(knopf).Aktiv; }
    void SetzeErlaubt(TKnopf knopf, bool erlaubt) { m_Knoepfe[size_t(knopf)].Erlaubt = erlaubt; }

    // `fragen`: lane-change and series training ask the training change dialog first; the
    // next run after a training end does not, its dialog was the end's.
    void Training(bool fragen = true);
    void Qualifying();
    void Rennstart(bool mitStartampel);
    void RennstartWeiter(bool mitStartampel);
    // A running series race or qualifying asks whether its results so far are kept; a
    // qualifying completed by then says so in the status line.
    void Abbruch();
    void Pause();
    void Weiter();
    void ScreenUndSession(quint8 rennStatus);
    void NeuerLauf();
    void Status(const QString& text, qint32 sekunden);

    void ZifferGetippt(int slot);
    void LoescheSlotStrafen(int slot);
    void Leertaste();
    void KorrigiereRunde(int fahrerId, int delta);
    void TastenStrafe(int slot);
    int SlotVonFahrerID(qint32 fahrerId) const;

    void PruefeCUChaos();
    void ChaosEin(int funktion, int slot);
    void ChaosAus();
    void SendeChaos(bool an);

    void SessionEnde();
    void RennEnde();
    void RennEndeWeiter(int antwort);
    void EinfachesRennenEnde();
    // A plain single race's results into the mini series.
    void MiniSerieErgebnisse();
    void SichereFahrer();
    bool StelleFahrerWiederHer(); // false: nothing was saved

    bool CUBahn() const;
    bool CUAmpel() const;
    bool CUBereit() const;
    bool CUStopp() const;
    quint8 RennStatus() const;
    quint8 RealTimeStatus() const;
    struct TBeendetStand
    {
        bool Beendet;
        quint32 Zaehler;
    };
    TBeendetStand BeendetStand() const; // read under one lock
    void SetzeStatus(quint8 code);
    void Ausgang(quint8 funktion, bool an);

    IRennScreenBedienung& m_Fenster;
    TRennScreenDienste& m_Dienste;
    IRennScreenSerie& m_Serie;

    std::array<tKnopfZustand, KnopfAnzahl> m_Knoepfe{};
    bool m_CUTextSichtbar = false;
    QString m_UserText = QStringLiteral("USER");
    bool m_TastenSimulation = false;

    bool m_ChaosAktiv = false;      // chaos on (key, switch or Control Unit)
    bool m_ChaosSchalter = false;   // a chaos switch started it
    bool m_ChaosCU = false;         // the Control Unit's chaos started it
    bool m_LeertasteChaos = false;  // Space toggled the Control Unit chaos
    bool m_PauseDurchChaos = false; // the session was paused by chaos
    bool m_RennleitungDurchChaos = false;
    bool m_QualiGelaufen = false; // a qualifying ran in this window
    bool m_F10Laeuft = false;

    // Session-end latch: the count of ends (TimerData.BeendetZaehler) handled last, none when
    // any end is to be handled. A run that starts and ends between two sequence steps is a new
    // end by its count, though the step never saw it running.
    std::optional<quint32> m_EndeGemeldet;
    bool m_RennEndeOffen = false;
    bool m_QualiEndeOffen = false;
    bool m_TrainingEndeOffen = false;
    bool m_InAblauf = false;

    // Drivers and cars before a qualifying with a list, restored at its abort.
    struct tFahrerSicherung;
    std::unique_ptr<tFahrerSicherung> m_Sicherung;
};
