// The device panel of the single-race page: reports which Control Unit, lap counter or
// Bluetooth rail the Control Unit pre-start link found, and the controller pressed last.
//
// The pre-start thread publishes its flags and the last controller as atomic values; the panel
// reads them on CUTimer through a source (default: the program-wide pre-start link) and takes
// the controller with an exchange against 0.
//
// Main thread only.
#pragma once

#include <QFrame>
#include <QTimer>
#include <functional>

class QLabel;

// What the pre-start link reports at one moment.
struct tVorStartMeldung
{
    bool Laeuft = false;     // a pre-start thread runs
    bool Gefunden = false;   // it is connected to a device
    bool IstRz = false;      // the device is the lap counter
    bool IstSchiene = false; // the device is the Bluetooth rail
};

class TFrameInfoDigital : public QFrame
{
    Q_OBJECT
public:
    static constexpr quint32 HellGelb = 0x80FFFF; // colour value (0x00BBGGRR)

    explicit TFrameInfoDigital(QWidget* owner);

    // On the start centre's button: when the pre-start link runs after its check, the panel
    // starts watching it (state 0).
    void Aktualisiere();
    void FrameChange(const QString&) {}

    void CUTimerTimer();
    void CUTextChangeTimerTimer();

    int Zustand() const { return m_Zustand; }

    // The link's state and the controller pressed last (taken, i.e. set back to 0). Default:
    // the program-wide pre-start link.
    std::function<tVorStartMeldung()> Quelle;
    std::function<int()> NimmRegler;
    // Checks the link for the active track (PruefeVorStart); default: the program-wide link.
    std::function<void()> PruefeVorStart;

    QLabel* InfoDigitalIcon = nullptr;
    QLabel* sInfoDigital = nullptr;
    QTimer CUTimer;
    QTimer CUTextChangeTimer;

private:
    void ZeigeText(const QString& text, bool gelb, int anzeigeMs);
    static bool BahnMitVorStart();

    int m_Zustand = 0;
};
