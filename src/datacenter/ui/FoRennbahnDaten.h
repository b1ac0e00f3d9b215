// The track editor: creates and changes one row of CourseItems - name, further information,
// kind, lanes, length, safety lap time, run-on time, scale, fuel reserve, analogue and digital
// details, picture, categories, the active mark, the track's devices ("Geräte Manager"), its
// race options ("Optionen") and a USB diagnosis page.
//
// The editor works on copies: the device list, the kind and the lanes are its own, and the race
// options of the track are read into the session only for the options page and put back when
// the editor closes. The active race records change only when the active track itself was
// saved: the track is then loaded again through the master-data cache (under the kernel's
// lock).
//
// Window thread only, while no race runs.
#pragma once

#include "core/ULkData.h"
#include "core/ui/FBase.h"

#include <QString>
#include <memory>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class TAudioEventItems;
class TDevList;
class TFrameBildLaden;
class TFrameDiagnose;
class TFrameGeraeteManager;
class TFrameOptionenRennen;
class TfsAddOnEingabeVariablen;

class TFormRennbahnDaten : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFormRennbahnDaten(QWidget* owner = nullptr);
    ~TFormRennbahnDaten() override;

    // Loads the track by name (letter case ignored), or prepares a new one in the category
    // when the name is empty.
    void LadeRennbahn(const QString& name, int kategorie);
    // Checks and writes the track; false (the form stays open) on a refused input or an error.
    bool Speichern();
    void done(int r) override;

    void KindGeaendert();
    void SpurenGeaendert();
    void KategorieLoeschenClick();
    void SeiteGewechselt(int index);

    qint64 ID() const { return m_ID; }
    bool IstNeu() const { return m_Neu; }
    QString Kategorien() const { return m_sDirID; }
    TDevList* DevList() const { return m_DevList.get(); }

    QTabWidget* pcSeiten = nullptr;
    QWidget* tsAllgemein = nullptr;
    QWidget* tsOptionen = nullptr;
    QWidget* tsDiagnose = nullptr;
    QWidget* tsGeraete = nullptr;
    QLineEdit* edName = nullptr;
    QLineEdit* edInfo = nullptr; // "Weitere Info:"
    QCheckBox* cbAktiv = nullptr;
    QComboBox* cbCourseTyp = nullptr;
    QLabel* lblSpuren = nullptr;
    QComboBox* cbSpuren = nullptr;
    QSpinBox* edLen = nullptr;                   // cm
    QDoubleSpinBox* edSecurityTime = nullptr;    // s, three decimals
    QDoubleSpinBox* edWartezeitTanken = nullptr; // s
    QSpinBox* edRelation = nullptr;
    QDoubleSpinBox* edNachlaufzeit = nullptr; // s
    QSpinBox* edTankReserve = nullptr;        // %
    QCheckBox* cbFahrtrichtung = nullptr;
    QGroupBox* gbAnalog = nullptr;
    QGroupBox* gbKodierung = nullptr; // "Fahrzeug Kodierung"
    QRadioButton* rbCarreraKodierung = nullptr;
    QRadioButton* rbLoecher = nullptr;
    QGroupBox* gbProdukt = nullptr; // "Produktname"
    QRadioButton* rb143 = nullptr;
    QRadioButton* rb124 = nullptr;
    QComboBox* cbKategorien = nullptr; // the categories by name
    QPushButton* btnKategorieLoeschen = nullptr;
    TFrameBildLaden* BildFrame = nullptr;
    TFrameOptionenRennen* FrameOptionen = nullptr;
    TFrameGeraeteManager* FrameGeraeteManager = nullptr;
    TFrameDiagnose* FrameDiagnose = nullptr;

private:
    void BaueAllgemein();
    void LeseXMLData(const QString& text);
    bool ErzeugeXMLData(QString& text, QString& fehler) const;
    void LeseOptionen(const QString& xmlOptionen);
    bool SchreibeOptionen(QString& text, QString& fehler);
    void BeendeSitzung();

    qint64 m_ID = 0;
    bool m_Neu = false;
    QString m_Name;        // the name it was opened with, then as saved
    QString m_GeladenName; // the name as loaded (rename check)
    QString m_sDirID;
    int m_Kategorie = 0;
    QString m_Option1;
    std::unique_ptr<TDevList> m_DevList;
    // The race options of the track: the session's groups are edited in place and put back
    // when the editor closes; the audio and add-on values live here.
    tSession m_SessionSicherung;
    bool m_SitzungOffen = false;
    bool m_AktiveGespeichert = false;
    std::unique_ptr<TAudioEventItems> m_Audio;
    std::unique_ptr<TfsAddOnEingabeVariablen> m_AddOnVariablen;
    int m_DiagnoseSeite = -1;
};

// Opens the editor modally for the track (empty: a new track in the category); true when saved.
bool BearbeiteRennbahn(QWidget* parent, const QString& name, int kategorie);
