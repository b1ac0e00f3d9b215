// The diagnosis page of the Carrera devices: the Control Unit 30352 (device type 7), the lap
// counter 30342 (4) and the Bluetooth sensor rail (12). It finds the link (a serial port or
// AppConnect), reads the firmware version, polls the device every 100 ms into a text area and
// sends single commands.
//
// While the page exists the driver is in observation mode and the Control Unit pre-start link
// is stopped (it would hold the same port); closing the page clears the mode, disconnects a
// Bluetooth LE link and starts the pre-start link again where it ran. The Bluetooth pairing
// agent is registered while the page exists. Every exchange runs on
// the diagnosis worker, so the window never waits on the unit; a poll tick that finds the last
// exchange still open does nothing.
//
// Window thread only, outside a race (no Control Unit thread runs). Needs CarreraCu and
// ControlUnit.
#pragma once

#include "devices/cu/UCuDiagnoseText.h"

#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QLabel;
class QSpinBox;
class TDiagnoseArbeiter;

class TFrameDiagnoseCaRz : public QWidget
{
    Q_OBJECT
public:
    TFrameDiagnoseCaRz(QWidget* parent, int deviceType);
    ~TFrameDiagnoseCaRz() override;

    // The ports "COM-Port suchen" probes in order (default: the serial ports of this machine).
    std::function<QStringList()> PortListe;
    // Milliseconds the port search waits after disconnecting Bluetooth LE.
    int SuchWarteMs = 2000;

    void AusgabeLeeren();
    void ComPortSuchen();
    void AppConnectSuchen();
    void FirmwareVersion();
    void DatenabfrageUmschalten();
    void PollTick();
    // The command buttons: TankMenge, Geschw., Bremswert, PosT. Position, PosT. Rundenzahl,
    // Befehl setzen, START-Taste, ESC-Taste, Timer Zurücksetzen, the four relays.
    void Befehl(const QString& name);

    // 0 no link, 1 serial, 2 Bluetooth LE.
    int Verbindung() const { return m_Verbindung; }
    TDiagnoseArbeiter& Arbeiter() { return *m_Arbeiter; }
    QStringList Zeilen() const;

    QPlainTextEdit* memAusgabe = nullptr;
    QPushButton* btnLeeren = nullptr;
    QPushButton* btnComSuchen = nullptr;
    QPushButton* btnAppConnect = nullptr;
    QPushButton* btnFirmware = nullptr;
    QPushButton* btnDatenabfrage = nullptr;
    QLabel* lblTimerLaeuft = nullptr;
    QWidget* pnCU = nullptr;
    QSpinBox* edID = nullptr;
    QSpinBox* edPos = nullptr;
    QWidget* pnBefehl = nullptr;
    QSpinBox* edBefehl = nullptr;
    QWidget* pnRelais = nullptr;
    std::array<QCheckBox*, 4> cbRelais{};
    QTimer PollTimer;

private:
    void Schreibe(const QStringList& zeilen);
    // Runs `arbeit` on the worker (lines it fills are written afterwards); false without link.
    bool MitLink(const QString& ohneLink, std::function<void(QStringList&)> arbeit);

    int m_DeviceType = 0;
    int m_Verbindung = 0;
    bool m_VorStartLief = false;
    TCuDiagnoseText m_Text;
    std::unique_ptr<TDiagnoseArbeiter> m_Arbeiter;
};
