// The car editor: creates and changes one row of CarItems - name, full name, car type,
// guide-keel code, date in service, scale, picture, categories, the active mark, service
// intervals with their light and gauges, the car's own audio items, Control Unit and
// own-refuelling values, the refuelling supply's voltage curve, the information text and the
// user-defined properties (page "Eigenschaften").
//
// Mode 1 is the refuelling mode of the start centre: the Control Unit or own-refuelling page
// of the active track's kind is shown first.
//
// Every value reaches the database as a bound parameter; car names are unique ignoring letter
// case. After a save FahrzeugListeGeaendert is set.
//
// Window thread only.
#pragma once

#include "core/ui/FBase.h"
#include "datacenter/UFahrzeugService.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QToolButton;
class TAudioEventItems;
class TFrameAudioManager;
class TFrameBildLaden;
class TFrameControlCenterCU;
class TFrameFahrzeugBestzeiten;
class TFrameFahrerTastatur;
class TFrameFahrzeugEigenschaften;
class TFrameLapwerkTanken;
class TFrameTankenFahrzeug;

class TFormFahrzeugDaten : public TFrmBase
{
    Q_OBJECT
public:
    // modus 1: opened for the refuelling settings only.
    TFormFahrzeugDaten(QWidget* owner, int modus);
    ~TFormFahrzeugDaten() override;

    // Loads the car with that ID, or prepares a new car in that category for ID 0.
    void LadeFahrzeug(qint64 id, int kategorie);
    // Checks and writes the car; false (the form stays open) on a refused input or an error.
    bool Speichern();
    void BringToTop();

    // The page rules of the car type and the mode.
    void ZeigeReiter();
    void CarTypGeaendert();
    // Service: the light and gauges from the inputs; switching and resetting.
    void BerechneServiceAmpel();
    void ServiceAnzeige();
    void ServiceAktivGeklickt();
    void ResetServiceClick();
    void KategorieLoeschenClick();
    // The name's context menu entry: shows the on-screen keyboard at the information text's
    // right edge, or hides it again.
    void TastaturUmschalten();
    // The up-down button: the lower page control takes the room of the upper pages (hoch) or
    // gets its own place back.
    void VerschiebeUnten(bool hoch);

    qint64 ID() const { return m_ID; }
    bool IstNeu() const { return m_Neu; }
    int ServiceAmpel() const { return m_Ampel; }
    QString Kategorien() const { return m_sDirID; }

    // Builds the audio editor of the page "AudioManager" (unset or not an audio manager: the
    // editor makes its own TFrameAudioManager for the car's level).
    static std::function<QWidget*(QWidget* parent, TAudioEventItems* ebene)> ErzeugeAudioEditor;
    // Today for the service gauges (tests set their own).
    std::function<QDate()> Heute = [] { return QDate::currentDate(); };

    QTabWidget* pcOben = nullptr; // "Allgemein", "Lapwerk-Tanken Analog", ...
    QWidget* tsAllgemein = nullptr;
    QWidget* tsLapwerkTanken = nullptr;
    QWidget* tsControlCenterCU = nullptr;
    QWidget* tsTankNetzteil = nullptr;
    QWidget* tsAudioManager = nullptr;
    QLineEdit* edName = nullptr;
    QLineEdit* edFullName = nullptr;
    QComboBox* cbCarTyp = nullptr;
    QLabel* lblLeitkiel = nullptr;
    QComboBox* cbCarID = nullptr;
    QDateEdit* dtImEinsatz = nullptr;
    QSpinBox* edMassstab = nullptr;
    QCheckBox* cbAktiv = nullptr;
    QWidget* pnSpannung = nullptr; // "TNT-Spannung bei ausgeschalteter TankSimulation"
    QDoubleSpinBox* edSpannung = nullptr;
    QComboBox* cbKategorien = nullptr; // the categories by name
    QPushButton* btnKategorieLoeschen = nullptr;
    QPushButton* btnDrucken = nullptr;
    QLabel* imgHilfe = nullptr; // the help hints (HTML tool tips)
    QLabel* imgServiceHilfe = nullptr;
    QAction* acTastatur = nullptr;
    TFrameFahrerTastatur* Tastatur = nullptr; // made at its first use
    TFrameBildLaden* BildFrame = nullptr;

    QWidget* gbService = nullptr; // "Service Intervall"
    QCheckBox* cbServiceAktiv = nullptr;
    QPushButton* btnResetService = nullptr;
    QLineEdit* edStrecke = nullptr;  // km, three decimals
    QLineEdit* edFahrzeit = nullptr; // minutes
    QLineEdit* edRunden = nullptr;
    QLineEdit* edServiceTermin = nullptr; // "dd.MM.yyyy" or empty
    QProgressBar* pbStrecke = nullptr;
    QProgressBar* pbFahrzeit = nullptr;
    QProgressBar* pbRunden = nullptr;
    QProgressBar* pbTermin = nullptr;
    QLabel* imgAmpel = nullptr;

    QTabWidget* pcUnten = nullptr; // "Info zum Fahrzeug", "Eigenschaften", "Bestzeiten"
    QToolButton* btnUntenHoch = nullptr;
    QToolButton* btnUntenRunter = nullptr;
    QPlainTextEdit* mmInfo = nullptr;
    TFrameFahrzeugEigenschaften* FrameEigenschaften = nullptr;
    TFrameFahrzeugBestzeiten* FrameBestzeiten = nullptr;

    TFrameLapwerkTanken* FrameLapwerkTanken = nullptr;
    TFrameControlCenterCU* FrameControlCenterCU = nullptr;
    TFrameTankenFahrzeug* FrameTNT = nullptr;  // nullptr unless a supply is in use
    TFrameAudioManager* AudioEditor = nullptr; // the car's level "Fz"

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BaueAllgemein();
    void BaueService(QWidget* seite);
    void LeseServiceWerte(const QString& text);
    bool ErzeugeServiceWerte(QString& text, QString& fehler) const;
    void SetzeSeite(QWidget* seite, bool sichtbar);
    void ZeigeKategorien();
    void SpeichereRasterLayout() const;
    void DruckeFormular();

    QSplitter* m_Splitter = nullptr;
    QList<int> m_SplitterUnten; // the sizes before the lower page control moved up
    int m_Modus = 0;
    qint64 m_ID = 0;
    bool m_Neu = false;
    QString m_GeladenerName;
    QString m_sDirID;
    int m_Kategorie = 0;
    QString m_TankNT; // stored curve, kept when no supply is in use
    std::unique_ptr<TAudioEventItems> m_Audio;
    tFahrzeugServiceWerte m_Service; // actual values and last service
    bool m_ServiceReset = false;
    bool m_ServiceLaedt = false;
    int m_Ampel = 0;
};

// Opens the editor modally for the car (0: a new car in the category); true when it was saved.
bool BearbeiteFahrzeug(QWidget* parent, qint64 id, int kategorie, int modus);
// Hooks the editor into the windows that offer a new car or the car's refuelling settings.
void InstalliereFahrzeugEditor();
