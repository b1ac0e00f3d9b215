// TFormMassenAktionen: the mass-action window ("Massen Aktionen"). The user picks a list of
// drivers, cars, tracks or series in the selection panel and applies an action to the checked
// entries (delete, activate, deactivate, export, fuel profile, property template, property
// copy, MD5 picture names), runs an action on the whole database (statistics, favourites,
// compaction, the old settings key), or imports an export file on the third page.
//
// Every action that changes data asks first. Closing with "Schließen" sets the change flags so
// that the start centre and the data centre reload their data.
//
// Window thread only. The file and template choosers are hooks so that tests can answer them.
#pragma once

#include "core/ui/FBase.h"

#include <functional>

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;
class TFrameAuswahlMassenAktionen;

class TFormMassenAktionen : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFormMassenAktionen(QWidget* owner = nullptr);

    // The file of an export (speichern) or import: the chosen path, empty when cancelled.
    // Default: the file dialog with the Part's filter, extension and title.
    static std::function<QString(QWidget* eltern, bool speichern)> WaehleDatei;
    // The template of that object type chosen in the template chooser (load mode); empty when
    // cancelled.
    static std::function<QString(QWidget* eltern, quint8 typ, const QString& caption)>
        WaehleVorlage;

    bool HatAuswahl() const;

    void btnFahrerClick();
    void btnFahrzeugeClick();
    void btnRennbahnClick();
    void btnSerienRennenClick();
    void btnDeleteClick();
    void btnAktivierenClick();
    void btnDeaktivierenClick();
    void btnExportClick();
    void btnImportClick();
    void BitBtn1Click();
    void btnFavoDelClick();
    void sBitBtnOptClick();
    void sBtnFensterClick();
    void btnTankProfilClick();
    void btnFzDatenVorlageClick();
    void btnFzdatenImportClick();
    void sBitBtn1Click();
    void btnSaveClick();

    QTabWidget* PageControl1 = nullptr;
    QGroupBox* GroupListe = nullptr;
    TFrameAuswahlMassenAktionen* FrameAuswahlMassenAktionen = nullptr;
    QRadioButton* rbNachfragen = nullptr;
    QRadioButton* rbUeberschreiben = nullptr;
    QRadioButton* rbUmbenennen = nullptr;
    QRadioButton* rbImmerUmbenennen = nullptr;
    QLineEdit* ePrefix = nullptr;
    QPlainTextEdit* sMemoImport = nullptr;

private:
    QWidget* SeiteWaehle();
    QWidget* SeiteAktion();
    QWidget* SeiteImport();
    void ZeigeListe(qint32 art);
    void SetzeAktiv(int wert);
};
