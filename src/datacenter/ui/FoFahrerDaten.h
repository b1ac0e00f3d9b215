// TFormFahrerDaten: the driver editor. Creates or changes one row of DriverItems - names,
// nation, picture, categories, the "active" mark, the driver's own audio assignments (level
// "Fa") and the speed cap for Control Unit cars - and shows the driver's best laps per track.
//
// Opened modally by the data centre, the series participant selection and the start centre's
// driver selection: create, LadeFahrer, exec, free (BearbeiteFahrer does all four). A stored
// driver sets GlobalData->FahrerListeGeaendert, on which the start centre reloads its drivers.
//
// Window thread only.
#pragma once

#include "core/ui/FBase.h"

#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSlider;
class QTabWidget;
class QToolButton;
class TAudioEventItems;
class TFrameAudioManager;
class TFrameBildLaden;
class TFrameBestzeitenChart;
class TFrameFahrerTastatur;

class TFormFahrerDaten : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFormFahrerDaten(QWidget* owner);
    ~TFormFahrerDaten() override;

    // Loads the driver with that ID, or prepares a new driver in that category (ID 0). False
    // after the error box when the driver could not be loaded.
    bool LadeFahrer(qint64 id, int kategorie);
    // "Speichern": checks, writes the row, asks about renaming in the statistics and closes.
    // False (form open, input kept) when a check or the database refused.
    bool Speichern();

    // Opens the editor for the driver (0: new, in that category) modally; true when stored.
    static bool BearbeiteFahrer(QWidget* parent, qint64 id, int kategorie);
    // Connects "Neuer Fahrer anlegen" of the start centre's driver change and of the series
    // participant selection to this editor.
    static void VerbindeEditoren();

    void LeseXMLData(const QString& text);
    bool ErzeugeXMLData(QString& text, QString& fehler) const;
    void LadeBestzeitBahnen(const QString& fahrer);
    void ZeigeBestzeiten(const QString& fahrer, const QString& bahn);
    void Sprachtest();
    void KategorieLoeschen();
    void TastaturUmschalten();

    qint64 FahrerID() const { return m_ID; }
    bool IstNeu() const { return m_Neu; }
    QString KategorieListe() const { return m_sDirID; }
    TAudioEventItems* AudioItems() const { return m_Fa.get(); }

    QTabWidget* pcFahrer = nullptr;
    QLineEdit* edName = nullptr;
    QLineEdit* edKurz = nullptr;
    QLineEdit* edSprachname = nullptr;
    QLineEdit* edVollerName = nullptr;
    QComboBox* cbNation = nullptr;
    QComboBox* cbKategorien = nullptr;
    QPushButton* btnKategorieLoeschen = nullptr;
    TFrameBildLaden* FrameBild = nullptr;
    QPushButton* btnSprachtest = nullptr;
    QSlider* tbMaxGeschw = nullptr;
    QLabel* lblMaxGeschw = nullptr;
    QLabel* shGruen = nullptr;
    QToolButton* imgDrucken = nullptr;
    QLabel* imgHilfe = nullptr;
    QComboBox* cbRennbahn = nullptr;
    QLabel* lblBestzeit = nullptr;
    TFrameBestzeitenChart* ChartBestzeiten = nullptr;
    TFrameAudioManager* FrameAudioManager = nullptr;
    QAction* acTastatur = nullptr;
    TFrameFahrerTastatur* Tastatur = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* BaueAllgemein();
    void FuelleNationen();
    void WaehleNation(const QString& name);
    void NameVerlassen();
    void MaxGeschwGeaendert(int wert);

    std::unique_ptr<TAudioEventItems> m_Fa;
    qint64 m_ID = 0;
    bool m_Neu = false;
    QString m_GeladenerName;
    QString m_sDirID;
    int m_Kategorie = 0;
    int m_StandardNation = 0;
};
