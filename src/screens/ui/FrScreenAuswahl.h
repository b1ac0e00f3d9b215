// The race-screen choice of one race kind ("R" race, "Q" qualifying, "T" training) on the
// start centre's race-screen page: nine design names and "Fahrer haben feste Positionen" flags
// for the main monitor (0) and the extra monitors 1..8. The frame shows the design of the
// selected monitor with its preview and writes every change into the session's choice of its
// kind, then announces "InfoRBSRefresh".
//
// A design whose "Vorschau.jpg" cannot be loaded cannot be chosen: its name is forgotten and
// the no-screen state is shown. Names are looked up only below "RennBildschirm"
// (RBSNameErlaubt).
//
// Main thread only.
#pragma once

#include "core/ULkData.h"

#include <QFrame>
#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;

class TFrameScreenAuswahl : public QFrame
{
    Q_OBJECT
public:
    // All nine names empty, the no-screen button pressed, monitor 0; kind "R" hides the
    // no-screen button (a race always has a design).
    TFrameScreenAuswahl(QWidget* owner, QChar rennArt);

    // Takes the nine names and flags and shows monitor 0.
    void SetzeAuswahl(const tsessionScreenAuswahl& auswahl);
    void HoleAuswahl(tsessionScreenAuswahl& auswahl) const;
    // Selects the monitor (0 main, 1..8 extra) and shows its design; a design that cannot be
    // shown is forgotten.
    void WaehleMonitor(int monitor);
    // Shows one design and stores it for the monitor; true when its preview could be loaded.
    bool ZeigeScreen(int monitor, const QString& name, bool fahrerFix);

    QChar RennArt() const { return m_RennArt; }
    int Monitor() const { return m_Monitor; }

    // The modal design chooser; gives the chosen design or empty. Defaults to the
    // program-wide race-screen chooser.
    std::function<QString()> HoleNeuenScreen;

    QLabel* imgScreen = nullptr;
    QLabel* lbName = nullptr;
    QPushButton* btnAuswahl = nullptr;
    QToolButton* btnKeinScreen = nullptr;
    QCheckBox* cbFahrerFix = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    // "Rennbildschirm auswählen" never narrower than its caption in the skin in use (a skin's
    // padding is not in the button's size hint everywhere).
    void PasseAuswahlBreiteAn();

    void AuswahlClick();
    void KeinScreenClick(bool gedrueckt);
    void FahrerFixClick(bool an);
    void ZeigeKeinScreen();
    void Vergiss(int monitor);
    void SchreibeSession();
    tsessionScreenAuswahl* SessionAuswahl() const;

    QChar m_RennArt;
    int m_Monitor = 0;
    std::array<QString, 9> m_Namen;
    std::array<bool, 9> m_FahrerFix{};
    bool m_Unterdrueckt = false;
};

// The text after the last "\" or "/" of a design name.
QString RBSOrdnerName(const QString& name);
