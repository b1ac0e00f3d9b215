// The race-screen page: per monitor (main monitor and the extra monitors 1..8) the designs of
// race, training and qualifying (three TFrameScreenAuswahl), the main monitor's options
// (button bar, fit to the monitor, without border) and each extra monitor's options (start
// light from the main monitor, fit, without border). Embedded by the single-race page and the
// series page.
//
// "ohne Rand/Titelzeile anzeigen" needs the fit to the monitor: checking it checks the fit,
// unchecking the fit unchecks it.
//
// Main thread only.
#pragma once

#include <QFrame>
#include <array>

class QCheckBox;
class QRadioButton;
class QWidget;
class TFrameScreenAuswahl;

class TFrameRennbildschirm : public QFrame
{
    Q_OBJECT
public:
    // `namensZusatz` follows the choosers' names ("ScreenAuswahlR" + suffix, ...).
    TFrameRennbildschirm(QWidget* owner, const QString& namensZusatz);

    void SetzeStandardwerte() {}
    void LadeWerte();
    void SpeichereWerte();
    // Shows monitor 0 (main) or 1..8 in the three choosers and its options.
    void WaehleMonitor(int monitor);
    int Monitor() const { return m_Monitor; }

    std::array<QRadioButton*, 9> rbMonitor{};
    TFrameScreenAuswahl* ScreenAuswahlR = nullptr;
    TFrameScreenAuswahl* ScreenAuswahlT = nullptr;
    TFrameScreenAuswahl* ScreenAuswahlQ = nullptr;
    QWidget* pnHauptmonitor = nullptr;
    QWidget* pnMonitor = nullptr;
    QCheckBox* cbFunkLeisteAktiv = nullptr;
    QCheckBox* cbScreenAnpassen = nullptr;
    QCheckBox* cbOhneRand = nullptr;
    QCheckBox* cbMonStartampel = nullptr;
    QCheckBox* cbMonScreenAnpassen = nullptr;
    QCheckBox* cbMonOhneRand = nullptr;

private:
    void MonitorFlagsGeaendert();

    int m_Monitor = 0;
    bool m_Unterdrueckt = false;
    // Working copy of the per-monitor flags (index 1..8).
    std::array<bool, 9> m_Startampel{};
    std::array<bool, 9> m_Anpassen{};
    std::array<bool, 9> m_OhneRand{};
};
