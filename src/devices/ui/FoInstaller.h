// The driver installer: installs what the track hardware needs on this computer (the setup
// programs of the two USB-serial cables, the speech engine, the box driver) and puts a box
// into its boot loader for the firmware loader.
//
// The program start shows it until the user answers, on closing it with "Schließen", that it
// shall not come again (settings value "LapwerkInstaller" = "Checked"). Setup programs are
// looked for below the driver folder, then below the data folder's "Treiber". Only the setups
// found are offered: an entry whose setup file is missing stays unticked and disabled, and a
// line beneath it names the missing file (so the user sees what the dialog could install and
// why not here). One that goes missing after the dialog opened is reported and skipped.
//
// One setup runs at a time (TSetupLauf): while one runs, "Installation starten" and the box
// driver's button are off, and "Setup abbrechen" stops a setup that hangs; the run is then
// named as cancelled and the setups still waiting are not started.
//
// On Linux the cable drivers, the Windows speech engine and the box driver program cannot be
// installed from here; the page "Linux" checks instead what this system needs (udev rule,
// serial-port group, speech engine, Bluetooth adapter) and says how to fix each.
//
// Main thread only (USB access happens here only while no race runs).
#pragma once

#include "core/ui/FBase.h"
#include "core/ui/UDesktopOeffnen.h"

#include "devices/USetupLauf.h"
#include "devices/UTreiberPruefung.h"

#include <functional>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QUrl;

class TFormInstaller : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFormInstaller(QWidget* parent = nullptr);

    // For the program start: ticks the speech engine where its setups are offered, remembers
    // that the dialog is shown at start and tells whether it is to be shown
    // ("LapwerkInstaller" is not "Checked").
    bool ZeigeBeimStart();
    bool BeimStartGezeigt() const { return m_BeimStart; }

    // The full path of a setup program given relative to the driver folder
    // ("KabelTreiber/ftdi/CDM20814.exe"): driver folder first, then the data folder's
    // "Treiber"; empty when neither holds it.
    static QString FindeSetup(const QString& relativ);
    // Runs a setup program and waits for its end while the window stays responsive. A missing
    // program shows "<relativ>\n nicht gefunden !" (Fehlt). A program that does not start,
    // ends with an exit code other than 0 or is killed has failed (Fehlgeschlagen); one the
    // user stopped with "Setup abbrechen" is Abgebrochen; while another setup runs, none is
    // started (Abgelehnt). `fehler` gets the German text naming it and its reason, which the
    // caller shows.
    enum class tSetupErgebnis { Gelaufen, Fehlt, Fehlgeschlagen, Abgebrochen, Abgelehnt };
    tSetupErgebnis StarteSetup(const QString& relativ, const QStringList& argumente,
                               QString* fehler = nullptr);

    // Button handlers. "Installation starten" runs the ticked setups; only when one of them
    // ran and none failed does it report the installation complete, close and end the
    // program. A failed or cancelled setup is named in a message and in lblErgebnis, and the
    // dialog stays open; so it does when nothing ran (lblErgebnis names the setups that are
    // missing). A second start while it runs is refused.
    void InstallationStarten();
    // "Setup abbrechen": stops the setup that runs (TSetupLauf::Abbrechen).
    void SetupAbbrechen();
    bool SetupLaeuft() const { return m_Lauf.Laeuft(); }
    // Offers the entries of page 1 whose setup files are found; the others are unticked,
    // disabled and say which file is missing. "Installation starten" is off when nothing is
    // offered.
    void PruefeAngebot();
    void SensorTreiberStarten();
    void ZeigeAnzahlBoxen();
    void BootLoaderAktivieren();
    void FirmwareLoaderStarten();
    void HilfeOeffnen();
    // "Schließen": closes; when shown at start, asks whether it shall come again.
    void Schliessen();
    // The Linux page: runs the checks (places changeable for tests) and lists each finding.
    void PruefeLinux();
    tTreiberPruefOrte PruefOrte;

    QTabWidget* Seiten = nullptr;
    QCheckBox* cbPL2303 = nullptr;
    QCheckBox* cbFTDI = nullptr;
    QCheckBox* cbSprachEngine = nullptr;
    QLabel* lblPL2303Fehlt = nullptr; // why an entry is not offered (hidden when it is)
    QLabel* lblFTDIFehlt = nullptr;
    QLabel* lblSprachEngineFehlt = nullptr;
    QPushButton* btnInstallation = nullptr;
    QLabel* lblErgebnis = nullptr; // the setups of the last run that failed or are missing
    QWidget* pnlLauf = nullptr;    // shown while a setup runs: its name and the cancel button
    QLabel* lblLauf = nullptr;
    QPushButton* btnSetupAbbrechen = nullptr;
    QPushButton* btnSensorTreiber = nullptr;
    QPushButton* btnAnzahlBoxen = nullptr;
    QLabel* lblHilfe = nullptr;
    QSpinBox* seBoxNummer = nullptr;
    QPushButton* btnBootLoader = nullptr;
    QPushButton* btnFirmwareLoader = nullptr;
    QPushButton* btnPruefen = nullptr;
    QPlainTextEdit* memPruefung = nullptr;

    // Ends the program after a completed installation (default: the application's quit,
    // queued); tests put their own here.
    std::function<void()> BeendeProgramm;
    // Hands a file to the desktop to open (default: QDesktopServices::openUrl); false when no
    // program could be started for it. Tests put their own here.
    TDesktopOeffner OeffneMitDesktop;

    // Not while a setup runs: its wait would outlive the dialog.
    void done(int r) override;

protected:
    void changeEvent(QEvent* ereignis) override;
    void showEvent(QShowEvent* ereignis) override;
    void closeEvent(QCloseEvent* ereignis) override;

private:
    // True when the file is there; says otherwise which file is missing.
    bool DateiVorhanden(const QString& datei);
    // lblErgebnis in a red that reads on the background of the skin in use.
    void FaerbeErgebnis();
    bool m_Faerbt = false;

    // Shows or hides the running setup and switches the buttons that would start another.
    void ZeigeLauf(const QString& setup);
    void BeendeLaufAnzeige();

    bool m_BeimStart = false;
    bool m_InstallationLaeuft = false;
    TSetupLauf m_Lauf;
};
