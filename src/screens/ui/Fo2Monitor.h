// The window of one extra monitor during a race: its own race screen for the monitor and the
// session kind (race/URennHelper.h chooses it), refreshed on its own 200 ms timer from the
// snapshot the race window takes, its position kept per monitor ("FormMonitor<n>T" and "L"),
// the start-light picture while the start lights ask for it ("StartampelMonitor"), a picture
// that another program lays over the screen (screens/UMonitorBildServer.h), and its keys
// handed to the race window ("WM_RennScreenKeyPress", "WM_RennScreenKeyDown").
//
// The race window opens the windows (OeffneMonitorFenster) after its devices run, keeps them
// in MonitorFenster, redraws them on "RefreshAllRennScreens", forwards the start lights and
// closes them (SchliesseMonitorFenster). A window the user closes goes on its own; the race
// goes on.
//
// Threading: window thread.
#pragma once

#include "core/ULkData.h"

#include <QTimer>
#include <QWidget>

class QFrame;
class QLabel;
class TLwScreen;
class TLwScreenAnzeige;
class TMonitorBildServer;

class TFormMonitor : public QWidget
{
    Q_OBJECT
public:
    // Answer to every picture message.
    static constexpr int BildAntwort = 2006;

    explicit TFormMonitor(QWidget* parent = nullptr);
    ~TFormMonitor() override;

    // Names the window "FormMonitor<n>", places it, loads its screen, starts the timer and
    // enters the screen in MonitorScreens. False when the monitor has no design: the window
    // has then reported it and closes.
    bool Starte(int monitor, bool designerModus);
    // Chooses and loads the screen for the session kind (0 training, 1 qualifying, 2 race);
    // with nurWennGeaendert nothing happens while the same design is loaded. Nothing in
    // designer mode.
    void LadeMonitorScreen(int sessionArt, bool nurWennGeaendert);
    // Rebinds the screen and redraws its values ("RefreshAllRennScreens").
    void AktualisiereScreen();
    // The timer's step (tests call it directly).
    void RefreshTimerTimer();
    // "StartampelMonitor": 0 hides the start-light picture, anything else shows the shared
    // start-light picture when this monitor shows the start light.
    void ZeigeStartampel(int wParam);
    // A picture message: kind 1 shows the BMP bytes over the screen, 2 hides them, anything
    // else does nothing. Returns BildAntwort.
    int FremdesBild(quint32 art, const QByteArray& bild);
    // The add-on preview: this folder replaces the choice by session kind.
    void SetzeScreenOrdner(const QString& ordner) { m_ScreenOrdner = ordner; }

    int Monitor() const { return m_Monitor; }
    TLwScreen* Screen() const;
    TLwScreenAnzeige* Anzeige() const { return m_Anzeige; }
    const tRennBildschirm& RennBildschirm() const { return m_Wahl; }
    QFrame* AmpelRahmen() const { return m_AmpelRahmen; }
    QLabel* AmpelImage() const { return m_AmpelImage; }
    bool ZeigtStartampel() const { return m_StartampelZeigen; }
    // The picture socket's path; empty when it could not be opened. Its name is the prefix
    // (default "Lapwerk-") + the window name; tests running side by side use prefixes of
    // their own.
    QString BildSocket() const;
    static void SetzeSocketPraefix(const QString& praefix);
    QPoint GespeichertePosition() const { return {m_Links, m_Oben}; }

    QTimer RefreshTimer;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void LesePosition();
    void PasseGroesseAn();

    int m_Monitor = 0;
    bool m_Designer = false;
    int m_Oben = 10;
    int m_Links = 10;
    tRennBildschirm m_Wahl;
    QString m_Geladen;     // design loaded; empty = none
    int m_SessionArt = -1; // session kind it was chosen for
    QString m_ScreenOrdner;
    TLwScreenAnzeige* m_Anzeige = nullptr;
    QFrame* m_AmpelRahmen = nullptr;
    QLabel* m_AmpelImage = nullptr;
    TMonitorBildServer* m_BildServer = nullptr;
    // Start-light placement from the start-light file (-1: not given).
    int m_AmpelTop = -1;
    int m_AmpelLeft = -1;
    int m_AmpelWidth = -1;
    int m_AmpelHeight = -1;
    bool m_StartampelZeigen = false;
};

// Opens a window for each extra monitor 1 to the general settings' "seAnzahlMonitore" and
// keeps them in MonitorFenster (emptied first). Windows without a design are not kept.
void OeffneMonitorFenster();
// Closes every window of MonitorFenster and empties it.
void SchliesseMonitorFenster();
// AktualisiereScreen of every open window.
void AktualisiereMonitorFenster();
// Sends the message to every open window.
void SendeAnMonitorFenster(quint32 nachricht, qintptr wParam, qintptr lParam = 0);
