// The device editor: configures one device of a track's device list - what each input does,
// which output switches for which output function and lane, the refuelling power supply's
// channels and curve, the Control Unit's options and sensor groups, the serial link.
//
// It works directly on the device handed to ZeigeGeraet (owned by the caller's list). The
// input and output pages write into the device when their buttons are pressed; the other pages
// are written back by UebernehmeGeraet (the device manager calls it before it shows another
// device or the track is saved).
//
// Window thread only, while no race runs.
#pragma once

#include "devices/UDevEingangsAuswahl.h"
#include "devices/UDevSchaltRegelAuswahl.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TDevice;
class TFrameBtKopplung;
class TFrameConfigCU30352;

class TFrameDeviceEdit : public QWidget
{
    Q_OBJECT
public:
    explicit TFrameDeviceEdit(QWidget* parent = nullptr);

    // The track kind (0 analogue, 1 digital, 2 PRO-X): fills the key-function list.
    void SetCourseTyp(int courseTyp);
    int CourseTyp() const { return m_CourseTyp; }
    // The track's number of lanes (lane lists 1..n).
    void SetzeAnzahlSlots(int anzahl);
    // Shows the device (nullptr shows nothing): chooses and fills the pages.
    void ZeigeGeraet(TDevice* device);
    TDevice* Geraet() const { return m_Device; }
    // Writes the refuelling, Control Unit and serial-link pages back into the device. The
    // corrections of the Control Unit's sensor groups are shown as one warning.
    void UebernehmeGeraet();

    // Input page: selecting an input node (1..n) or another line of the tree.
    void WaehleEingang(int eingang);
    void EingangUebernehmen();
    void EingangLoeschen();
    tEingangsAuswahl EingangsControls() const;
    void SetzeEingangsControls(const tEingangsAuswahl& a);
    int AktuellerEingang() const { return m_Eingang; }

    // Output page: selecting an output node, or a rule line under it.
    void WaehleAusgang(int ausgang);
    void WaehleRegel(int ausgang, int zeile);
    void AusgangUebernehmen();
    void AusgangLoeschen();
    tRegelAuswahl RegelControls() const;
    void SetzeRegelControls(const tRegelAuswahl& a);

    // Pages and controls (names as the user sees them in the editor).
    QTabWidget* Seiten = nullptr;
    QWidget* tsEingaenge = nullptr;
    QWidget* tsAusgaenge = nullptr;
    QWidget* tsTNT = nullptr;
    QWidget* tsCarreraRz = nullptr;
    QWidget* tsCarreraCU = nullptr;
    QWidget* tsComPort = nullptr;

    QSplitter* spEingaenge = nullptr;
    QTreeWidget* tvEingaenge = nullptr;
    QLabel* lblEingangTitel = nullptr;
    QWidget* pnEingang = nullptr;
    QCheckBox* cbInvertieren = nullptr;
    QComboBox* cmbSpur = nullptr;
    QCheckBox* cbStartZiel = nullptr;
    QCheckBox* cbTankenEinfahrt = nullptr;
    QCheckBox* cbNurEinFz = nullptr;
    QComboBox* cmbOptionEinfahrt = nullptr;
    QCheckBox* cbTankenAusfahrt = nullptr;
    QComboBox* cmbOptionAusfahrt = nullptr;
    QCheckBox* cbTankenAufEinerLS = nullptr;
    QCheckBox* cbTopSpeedStart = nullptr;
    QComboBox* cmbTopSpeedStart = nullptr;
    QCheckBox* cbTopSpeedStopp = nullptr;
    QComboBox* cmbTopSpeedStopp = nullptr;
    QSpinBox* seLaenge = nullptr;
    QCheckBox* cbZwischenzeit = nullptr;
    QComboBox* cmbZwischenzeit = nullptr;
    QCheckBox* cbFruehstart = nullptr;
    QCheckBox* cbEreignis = nullptr;
    QComboBox* cmbEreignis = nullptr;
    QCheckBox* cbTaster = nullptr;
    QComboBox* cmbTaster = nullptr;
    QLabel* lblKodierung = nullptr;
    QComboBox* cmbKodierung = nullptr;
    QPushButton* btnEingangUebernehmen = nullptr;
    QPushButton* btnEingangLoeschen = nullptr;

    QSplitter* spAusgaenge = nullptr;
    QTreeWidget* tvAusgaenge = nullptr;
    QLabel* lblAusgangTitel = nullptr;
    QWidget* pnRegel = nullptr;
    QComboBox* cmbFunktion = nullptr;
    QLabel* lblAusgSpur = nullptr;
    QComboBox* cmbAusgSpur = nullptr;
    QRadioButton* rbMitTakt = nullptr;
    QRadioButton* rbOhneTakt = nullptr;
    QSpinBox* seTakt1 = nullptr;
    QSpinBox* seTakt0 = nullptr;
    QRadioButton* rbZeitgesteuert = nullptr;
    QRadioButton* rbAblaufgesteuert = nullptr;
    QSpinBox* seMindestZeit = nullptr;
    QCheckBox* cbAusgInvertiert = nullptr;
    QPushButton* btnAusgUebernehmen = nullptr;
    QPushButton* btnAusgLoeschen = nullptr;

    QComboBox* cmbKennlinie = nullptr;
    std::array<QLabel*, 4> lblKanal{};
    std::array<QComboBox*, 4> cmbKanal{};
    QDoubleSpinBox* edYPSlotSpannung = nullptr;
    QDoubleSpinBox* edYPAbschaltZeit = nullptr;
    QDoubleSpinBox* edRampenSpannung = nullptr;
    QDoubleSpinBox* edSpgOhneAngabe = nullptr;

    QRadioButton* rbTankInhalt = nullptr;
    QRadioButton* rbLapwerkTankenPit = nullptr;
    QRadioButton* rbLapwerkTankenSensoren = nullptr;
    QRadioButton* rbBoxengassePit = nullptr;
    QRadioButton* rbBoxengasseSensoren = nullptr;
    QCheckBox* cbStartampel = nullptr;
    QCheckBox* cbPostower = nullptr;
    QCheckBox* cbPostowerRundenzahlRueck = nullptr;
    QCheckBox* cbPostowerVerbRennzeit = nullptr;
    QCheckBox* cbProfileAktiviert = nullptr;
    QCheckBox* cbGeschwBremswertNichtSetzen = nullptr;
    QCheckBox* cbGeschwBremswertSofortSetzen = nullptr;
    QCheckBox* cbBlinkenBeiReserve = nullptr;
    QCheckBox* cbBlinkenBeiTank0 = nullptr;
    QSpinBox* seSendNewValue = nullptr;
    QSpinBox* seSpeedLimitGeschw = nullptr;
    QSpinBox* seSpeedLimitBremse = nullptr;
    TFrameConfigCU30352* FrameConfigCUSensorGruppe2 = nullptr;
    TFrameConfigCU30352* FrameConfigCUSensorGruppe3 = nullptr;

    QComboBox* cmbComPort = nullptr;
    QCheckBox* cbReconnectCOMPort = nullptr;
    // Control Unit only: the Bluetooth pairing values (settings of this PC).
    TFrameBtKopplung* FrameBtKopplung = nullptr;

private:
    void BaueEingaenge();
    void BaueAusgaenge();
    void BaueTNT();
    void BaueCU();
    void BaueComPort();
    void FuelleSpuren();
    void ZeigeEingaenge();
    void ZeigeAusgaenge();
    void ZeigeTNT();
    void ZeigeCU();
    void ZeigeComPort();
    void FuelleEingangsKnoten(QTreeWidgetItem* knoten, int eingang);
    QTreeWidgetItem* AusgangsKnoten(int ausgang) const;
    void EingangGeklickt(QTreeWidgetItem* item);
    void AusgangGeklickt(QTreeWidgetItem* item);
    void RegelFreigaben();
    void SpeichereBreite(QSplitter* splitter, const QString& wert);
    void ProfileUmgeschaltet(bool an);

    TDevice* m_Device = nullptr;
    int m_CourseTyp = 0;
    int m_AnzahlSlots = 8;
    int m_Eingang = 0;                  // input being edited, 0 = none
    int m_Ausgang = 0;                  // output being edited, 0 = none
    QTreeWidgetItem* m_Regel = nullptr; // rule line being edited, nullptr = a new rule
};
