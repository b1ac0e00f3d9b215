// The device manager: puts together the device list of a track - the configured devices in
// their order, a palette of device types to add, a plug-and-play search that finds the
// connected boxes and may take them over, and the device editor for the selected device.
//
// The host (the track editor) hands in the track's list and kind and writes the list back
// after UebernehmeAenderungen. The list must outlive the frame or be replaced by SetzeListe.
//
// Window thread only, while no race runs (the box searches talk to the boxes directly).
#pragma once

#include <QWidget>
#include <vector>

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QGroupBox;
class TDevList;
class TFrameDeviceEdit;

class TFrameGeraeteManager : public QWidget
{
    Q_OBJECT
public:
    explicit TFrameGeraeteManager(QWidget* parent = nullptr);
    ~TFrameGeraeteManager() override;

    // The list being edited (not owned); nullptr shows nothing.
    void SetzeListe(TDevList* liste);
    TDevList* Liste() const { return m_Liste; }
    void SetCourseTyp(int courseTyp);
    // The track's lane count for the device editor (0: 8).
    void SetzeAnzahlSlots(int anzahl);
    // Rebuilds the configured list from the device list.
    void FuelleKonfigListe();
    // Writes the editor's pages back into the device it shows.
    void UebernehmeAenderungen();

    // The configured device at that position is selected and shown in the editor.
    void WaehleGeraet(int index);
    int AuswahlIndex() const;
    // Appends a device of the palette's selected type (double click or "Neu").
    void NeuAusPalette();
    void NachOben();
    void NachUnten();
    // Asks first.
    void Loeschen();
    void ZeigeDich();
    // Plug and play: the search, and the take-over.
    void StartErkennung();
    void UebernehmeErkannte();

    QListWidget* lvKonfig = nullptr;   // "Geräte"
    QListWidget* lvPalette = nullptr;  // new devices
    QListWidget* lvGefunden = nullptr; // found by plug and play
    QGroupBox* pnPalette = nullptr;
    QGroupBox* pnPlugPlay = nullptr;
    QLabel* lblAddOnNr = nullptr;
    QLabel* lblBoxNummer = nullptr;
    QLabel* lblName = nullptr;
    QLabel* lblPlugPlay = nullptr;
    QPushButton* btnNeu = nullptr;
    QPushButton* btnPlugPlay = nullptr;
    QPushButton* btnStartErkennung = nullptr;
    QPushButton* btnUebernehmen = nullptr;
    QPushButton* btnPlugPlaySchliessen = nullptr;
    QPushButton* btnPaletteSchliessen = nullptr;
    QMenu* pmKonfig = nullptr;
    TFrameDeviceEdit* FrameDeviceEdit = nullptr;

private:
    void ZeigeInfo(int index);

    TDevList* m_Liste = nullptr;
    int m_CourseTyp = 0;
    int m_AnzahlSlots = 0;
    std::vector<int> m_Uebernehmbar; // types the take-over appends
};
