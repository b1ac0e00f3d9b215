// "Allgemeine Einstellungen": the general data "Allg.Daten" - where each group of race options
// is entered, extra monitors, the refuelling power supply switch, speech engine and voice, the
// look of the driver and car selection boxes, the penalty-points limit, the race options of the
// general data (the options page in place 0) - and the penalty catalogue (StrafpunkteItems).
//
// The speech engine is kept in the settings value "SprachEngine" (0 speech component, 1 SAPI
// 5, 2 off) and changes at the next start. A catalogue entry deleted here is deleted at once,
// even when the dialog is then cancelled; new and changed entries are stored with "Speichern".
//
// Window thread only.
#pragma once

#include "core/UStrafpunkteItems.h"
#include "core/ui/FBase.h"

#include <QFont>
#include <QList>
#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TFrameAuswahlFahrer;
class TFrameOptionenRennen;
class TFormStrafpunkteEintrag;
class TLkEdit;

class TFrmAllgemeineDaten2 : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFrmAllgemeineDaten2(QWidget* owner = nullptr);

    // The eight selectors "cbOptionen" ... "cbAddOn" in the order of their labels.
    static constexpr int AnzahlSelektoren = 8;

    // Reads "Allg.Daten" and fills every control (also done when the dialog is shown).
    void LadeWerte();
    // Controls to the general data, catalogue rows to the database, "Allg.Daten" written.
    // False (dialog stays open) when a write failed.
    bool Speichern();
    void Abbrechen();

    void MonitoreGeklickt();
    void SprecherGewaehlt(int index);
    void Sprachtest();
    void Vorschau();

    // Catalogue commands.
    void NeuerEintrag();
    void BearbeiteEintrag();
    void LoescheEintrag();
    void ExportiereListe();
    const QList<tStrafpunkteEintrag>& Strafpunkte() const { return m_Strafpunkte; }

    // Shows the entry dialog modally; tests put their own in place. True when it was saved.
    std::function<bool(TFormStrafpunkteEintrag& dialog)> ZeigeEintragDialog;

    QTabWidget* pcSeiten = nullptr;
    QCheckBox* cbTNTImEinsatz = nullptr;
    QCheckBox* cbZusMonitore = nullptr;
    QSpinBox* seAnzahlMonitore = nullptr;
    QComboBox* Selektoren[AnzahlSelektoren] = {};
    QRadioButton* rbSpeechApi = nullptr;
    QRadioButton* rbSapi5 = nullptr;
    QCheckBox* cbSpracheAus = nullptr;
    QComboBox* cbSprecher = nullptr;
    QSpinBox* seVolume = nullptr;
    QCheckBox* cbFahrzeugOhneControlCenterCU = nullptr;
    QSpinBox* seBildBreite = nullptr;
    QSpinBox* seBildHoehe = nullptr;
    QSpinBox* seFahrerLen = nullptr;
    QSpinBox* seFahrzeugLen = nullptr;
    QSpinBox* seAnzahlEintraege = nullptr;
    QLabel* lblFontMuster = nullptr;
    QGroupBox* AuswahlClient = nullptr;
    TFrameAuswahlFahrer* FrameAuswahl = nullptr;
    TLkEdit* edPunkteStrafe = nullptr;
    QTreeWidget* lvStrafpunkte = nullptr;
    QMenu* pmStrafpunkte = nullptr;
    QAction* miNeu = nullptr;
    QAction* miBearbeiten = nullptr;
    QAction* miLoeschen = nullptr;
    QAction* miExport = nullptr;
    TFrameOptionenRennen* FrameOptionenRennenAllgemein = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QWidget* BaueKonfiguration();
    QWidget* BaueKonfiguration2();
    QWidget* BaueStrafkatalog();
    void FuelleStrafListe();
    void ListeGeklickt();
    void WaehleFont();

    QList<tStrafpunkteEintrag> m_Strafpunkte;
    int m_AnzahlEintraegeBeimZeigen = 0;
    QFont m_Font;
};
