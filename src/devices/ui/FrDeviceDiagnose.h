// The box page of the diagnosis: the selected box's inputs live, its outputs switched by hand,
// the refuelling channels of a power supply, and the system commands (firmware version,
// identify, sync check, event dump, IR-sensor times, box number).
//
// Every exchange runs on the diagnosis worker (UDiagnoseArbeiter.h); the refresh and IR ticks
// skip while an exchange is still open, so a box that stops answering shows its failure text
// on each tick it gets and the rows keep their last state.
//
// Window thread only. The box and its list belong to the hosting TFrameDiagnose, which stops
// the worker before it frees them.
#pragma once

#include <QTimer>
#include <QWidget>
#include <array>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QTabWidget;
class TDevList;
class TDevice;
class TDiagnoseArbeiter;
class TFrameDeviceEinAusDiagnose;

class TFrameDeviceDiagnose : public QWidget
{
    Q_OBJECT
public:
    TFrameDeviceDiagnose(QWidget* parent, TDiagnoseArbeiter& arbeiter);

    // Takes the box (nullptr: none; the timers stop). `ir`: the IR diagnosis check box.
    void SetzeGeraet(TDevice* box, TDevList* liste, bool ir);
    TDevice* Geraet() const { return m_Box; }
    void SetzeIR(bool ir);
    // Milliseconds "Zeige Dich" waits before the refresh goes on (the box blinks meanwhile).
    int ZeigeDichWarteMs = 5000;

    // The timer ticks and buttons.
    void RefreshTick();
    void IRTick();
    void SchalteAusgang(int ausgang);
    void FirmwareVersion();
    void ZeigeDich();
    void SyncPruefen();
    void DatenAbholen();
    void IRUmschalten();
    void BoxnummerAbfragen();
    void SetzeKanal(int kanal, int wert);

    QTabWidget* Seiten = nullptr;
    QWidget* tsEingaenge = nullptr;
    QWidget* tsAusgaenge = nullptr;
    QWidget* tsTNT = nullptr;
    QWidget* tsSystem = nullptr;
    std::array<TFrameDeviceEinAusDiagnose*, 16> Eingang{};
    std::array<TFrameDeviceEinAusDiagnose*, 16> Ausgang{};
    std::array<QSlider*, 4> Kanal{};
    std::array<QWidget*, 4> KanalZeile{};
    QPushButton* btnFirmware = nullptr;
    QPushButton* btnZeigeDich = nullptr;
    QPushButton* btnSync = nullptr;
    QPushButton* btnDaten = nullptr;
    QPushButton* btnLeeren = nullptr;
    QPushButton* btnIR = nullptr;
    QPushButton* btnBoxnummer = nullptr;
    QLabel* lblMeldung = nullptr;
    QPlainTextEdit* memAusgabe = nullptr;
    QTimer RefreshTimer;
    QTimer IRTimer;

private:
    // Runs a system command: the refresh stops, `arbeit` fills the lines on the worker, the
    // lines go to the memo and the refresh starts again for a box with inputs.
    void SystemBefehl(std::function<void(QStringList&)> arbeit);
    void Schreibe(const QStringList& zeilen);
    void RefreshWeiter();
    void TNTInit();

    TDiagnoseArbeiter& m_Arbeiter;
    TDevice* m_Box = nullptr;
    TDevList* m_Liste = nullptr;
    bool m_IR = false;
};
