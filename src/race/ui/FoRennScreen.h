// The race window: where a training, qualifying or race is run. It shows the race screen of
// the main monitor (TLwScreenAnzeige with its TLwScreen), lays the start-light frame over it,
// carries a row of mode buttons and runs three timers:
//
//   RefreshTimer (200 ms)          output helper tick, screen refresh, lap rows, slot order,
//                                  gaps, positions, sounds
//   RennScreenAblaufTimer (500 ms) session-end steps, the box error check
//   SimulationsTimer (100 ms)      key simulation only: one kernel cycle on the window's clock
//
// plus the start-light frame's own 100 ms tick for as long as the window exists.
//
// The start centre creates the window, calls InitRennScreen and shows it only when that gives
// true; otherwise it reports, sends "RennScreenClose" and frees the window. Start and close
// follow TRennScreenAblauf (race/URennScreen.h); closing returns at once, the devices are
// closed half a second after the start-light outputs went off, then "RennScreenClose" goes to
// the main window and the window frees itself.
//
// The keys, the mode buttons, the device keys, the mode actions, the window messages and the
// session-end steps are decided by TRennScreenSteuerung (race/URennScreenSteuerung.h); the
// window turns Qt's keys into virtual-key numbers and typed characters, mirrors the button
// states and gives the steps their window part.
//
// Threading: window thread. Every write into the race records holds RealTimeCriticalSection.
#pragma once

#include "core/UKonvertierung.h"
#include "core/ULkData.h"
#include "race/URennScreen.h"
#include "race/URennScreenDienste.h"
#include "race/URennScreenSteuerung.h"

#include <QTimer>
#include <QWidget>

#include <memory>

class QFrame;
class QLabel;
class QPushButton;
class TFormTastenSimulation3;
class TFrameStartAmpelXML;
class TLwScreen;
class TLwScreenAnzeige;
class TRennScreenAmpelUmgebung;
class IRennScreenSerie;

class TFormRennScreen : public QWidget, private IRennScreenFenster, private IRennScreenBedienung
{
    Q_OBJECT
public:
    // `dienste`: the services of start and close; `serie`: the series races. nullptr = the
    // program's (owned here).
    explicit TFormRennScreen(QWidget* parent = nullptr, TRennScreenDienste* dienste = nullptr,
                             IRennScreenSerie* serie = nullptr);
    ~TFormRennScreen() override;

    // Called once after creation; true when the devices run and the window may be shown.
    bool InitRennScreen(bool tastenSimulation);
    // Loads the race screen for the session kind (0 training, 1 qualifying, 2 race) and sizes
    // the window; with `nurWennGeaendert` nothing happens when that design is loaded already.
    void LadeRennBildschirm(int modus, bool nurWennGeaendert) override;

    // Form events.
    void RefreshTimerTimer();
    void RennScreenAblaufTimerTimer();
    void SimulationsTimerTimer();

    TLwScreen* Screen() const;
    TLwScreenAnzeige* Anzeige() const { return m_Anzeige; }
    TFrameStartAmpelXML* Startampel() const { return m_Startampel; }
    const tRennBildschirm& RennBildschirm() const { return m_RennBildschirm; }
    bool TastenSimulation() const { return m_TastenSimulation; }
    const TRennScreenAblauf& Ablauf() const { return *m_Ablauf; }
    TRennScreenSteuerung& Steuerung() { return *m_Steuerung; }

    QFrame* pnButtonLeiste = nullptr;
    QPushButton* btnTraining = nullptr;
    QPushButton* btnQuali = nullptr;
    QPushButton* btnSchnellstart = nullptr;
    QPushButton* btnStartampel = nullptr;
    QPushButton* btnStopp = nullptr;
    QLabel* sCUText = nullptr;
    QPushButton* btnPause = nullptr;
    QPushButton* btnWeiter = nullptr;
    QPushButton* btnRCCenter = nullptr;
    QPushButton* btnWechsel = nullptr;
    QPushButton* btnEnde = nullptr;
    QPushButton* btnUser = nullptr;

    QTimer RefreshTimer;
    QTimer SimulationsTimer;
    QTimer RennScreenAblaufTimer;

    // The first showing places the window first (before it is mapped: the window manager
    // takes the place from the window's first mapping).
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* objekt, QEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // --- IRennScreenFenster ---
    void ChaosAusUndMerken() override;
    void BereiteKnoepfeVor(bool tastenSimulation) override;
    void SetzeChaosZurueck() override;
    void BindeScreenNeu() override;
    void LegeStartampelAn() override;
    void SetzeTitel(bool tastenSimulation) override;
    void TrageMonitorScreenEin() override;
    void ModusWaehlen() override;
    void StarteTimer() override;
    void FreigebeTastenSimulation() override;
    void SchliesseMonitore() override;
    void StoppeAnzeige() override;
    void SchliessenAbschluss() override;
    void MeldeGeschlossen() override;

    // --- IRennScreenBedienung ---
    void ZeigeKnoepfe() override;
    void StartampelEvent(const QString& event) override;
    void ZeichneNeu(bool alleMonitore) override;
    void ZeigeRennleitung(int slot, const QString& seite) override;
    void RennleitungSpeichern() override;
    bool ZeigeWechselDialog() override;
    void ZeigeTastenHilfe() override;
    void NachVorne() override;
    void ZeigeSiegerOverlay() override;
    void SetzeSlotReihenfolge() override;
    void Schliesse() override;

    void ErzeugeKnoepfe();
    // The place stored at the last close, pulled onto the desktop; full screen at 0,0; centred
    // on the primary monitor when nothing is stored.
    void LadePosition();
    void SpeicherePosition();
    quint8 RennStatus() const;
    // Binds and draws every screen in full (after loading, at a session's start or when a
    // screen asks for it).
    void ZeichneAlleNeu();
    // The window's size for the loaded design.
    void PasseGroesseAn();
    // The place (frame corner, client size) fitted onto the available area of the screen the
    // window is on (for a hidden window: the one the place lies on); a frameless design's
    // place is kept.
    QRect PlatzImFeld(const QRect& platz) const;

    bool m_Platziert = false; // placed for its first showing
    std::unique_ptr<TRennScreenDienste> m_EigeneDienste;
    TRennScreenDienste* m_Dienste = nullptr;
    std::unique_ptr<TRennScreenAblauf> m_Ablauf;
    std::unique_ptr<IRennScreenSerie> m_EigeneSerie;
    std::unique_ptr<TRennScreenSteuerung> m_Steuerung;
    std::unique_ptr<TRennScreenAmpelUmgebung> m_AmpelUmgebung;

    TLwScreenAnzeige* m_Anzeige = nullptr;
    TFrameStartAmpelXML* m_Startampel = nullptr;
    QTimer m_AmpelTimer; // the start-light frame's tick

    tRennBildschirm m_RennBildschirm;
    QString m_ScreenName; // the design loaded; empty = none
    bool m_TastenSimulation = false;
    bool m_SimulationGestartet = false;
    std::unique_ptr<TFormTastenSimulation3> m_TastenSimulationFenster;
    TMsZaehler m_MsZaehler;
    int m_SchnellsteRundeSlot = 0;

    bool m_Geschlossen = false; // the close has run to its end: the close event may pass
};
