// TFrameOptionenRennen: the race options as one frame of tabs (fuel simulation, false-start
// penalty, key penalty, audio assignments, categories, lane colours, add-ons, chaos options,
// online link). The same frame sits in three places - the general settings dialog (place 0),
// the track editor (1) and the start centre's options page (2) - and each group is edited in
// the one place its selector in the general data names (the online tab always in the start
// centre). Each place shows only its groups' tabs, fills them from the race globals and stores
// them back there; the owner of the place writes the globals into its document.
//
// The audio tab edits the "Global" audio level in place. The add-on tab holds the add-on page
// (activation and input values of the session's add-ons), the online tab the online race page.
// The category tab holds two category explorers
// whose conditions become "KategorieFahrer" and "KategorieFahrzeug".
//
// The fuel tab's sub-page is kept in the registry value "cTankSimuPageIndex".
//
// Window thread only.
#pragma once

#include <QList>
#include <QWidget>

class QCheckBox;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TFrameAddon;
class TFrameAudioManager;
class TFrameBestrafung;
class TFrameColorFahrerFahrzeug;
class TFrameExplorer;
class TFrameLapwerkTanken;
class TFrameOnline;

class TFrameOptionenRennen : public QWidget
{
    Q_OBJECT
public:
    // The groups in the order of their tabs.
    enum TGruppe : int {
        grTankSimulation,
        grFruehstarter,
        grTastenBestrafung,
        grAudioManager,
        grKategorie,
        grSlotFarben,
        grAddOn,
        grChaos,
        grOnline,
        AnzahlGruppen
    };

    explicit TFrameOptionenRennen(QWidget* owner = nullptr);

    // Shows the tabs of the place (0, 1 or 2) and fills them from the race globals.
    void LadeWerte(int ort);
    // Stores the tabs of the place into the race globals.
    void SpeichereWerte(int ort);
    // The add-on list was rescanned: reload the add-on tab when it belongs to the start centre.
    void AktualisiereAddOns();
    // The start centre's track changed: a Control Unit track hides the fuel and false-start
    // tabs; the first start-centre tab becomes active; the refuelling options follow the track.
    void AktualisiereFuerRennbahn();
    void WaehleStartCenterSeite();

    // The group's selector in the general data (the online group: always 2).
    static int Selektor(int gruppe);
    QWidget* Seite(int gruppe) const { return m_Seiten[gruppe]; }
    bool SeiteSichtbar(int gruppe) const;

    QTabWidget* pcOptionen = nullptr;
    QTabWidget* pcTankSimulation = nullptr;
    QCheckBox* cbTankSimulationEin = nullptr;
    TFrameLapwerkTanken* FrameLapwerkTanken = nullptr;
    TFrameBestrafung* FrFruehstarter = nullptr;
    QCheckBox* cbFruehStartKeinAbbruch = nullptr;
    TFrameBestrafung* FrTastenBestrafung = nullptr;
    TFrameAudioManager* FrameAudioManager = nullptr;
    QList<TFrameColorFahrerFahrzeug*> ColorFrames;
    QCheckBox* cbColorDigRennbahn = nullptr;
    QRadioButton* rbStrafeChaosSlotDirekt = nullptr;
    QRadioButton* rbStrafeChaosSlotStrafkatalog = nullptr;
    QCheckBox* cbBestDialog = nullptr;
    QCheckBox* cbChaosRundenzeitAngehalten = nullptr;
    QCheckBox* cbChaosRennzeitOhneNachlaufzeit = nullptr;
    QCheckBox* cbChaosRennzeitLaeuftWeiter = nullptr;
    TFrameExplorer* FrExplorerFahrer = nullptr;
    TFrameExplorer* FrExplorerFahrzeug = nullptr;
    QPushButton* btnKategorieAktualisieren = nullptr;
    TFrameAddon* FrameAddon = nullptr;
    TFrameOnline* FrameOnline = nullptr;

private:
    QWidget* NeueSeite(int gruppe, const QString& name, const QString& titel);
    void BaueTankSimulation(QWidget* seite);
    void BaueAudioManager(QWidget* seite);
    void BaueBestrafungen();
    void BaueSlotFarben(QWidget* seite);
    void BaueChaos(QWidget* seite);
    void BaueKategorie(QWidget* seite);
    void ZeigeSeite(int gruppe, bool sichtbar);
    void LadeGruppe(int gruppe);
    void SpeichereGruppe(int gruppe);

    QWidget* m_Seiten[AnzahlGruppen] = {};
    bool m_Geladen[AnzahlGruppen] = {}; // made visible by the last LadeWerte
};
