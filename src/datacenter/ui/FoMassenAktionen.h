// TFormMassenAktionen: the mass-action window ("Massen Aktionen"). The user picks a list of
// drivers, cars, tracks or series in the selection panel and applies an action to the checked
// entries (delete, activate, deactivate, export, fuel profile, property template, property
// copy, MD5 picture names), runs an action on the whole database (statistics, favourites,
// compaction, the old settings key), or imports an export file on the third page.
//
// Every action that changes data asks first. Closing with "Schließen" sets the change flags so
// that the start centre and the data centre reload their data.
//
// Deleting all statistics, compacting the databases and renaming the pictures run on a writer
// thread with connections of its own: meanwhile the window stays usable, its actions and
// "Schließen" are held, a line under them says what runs, and the window does not close; the result
// comes as a message.
//
// Window thread only. The file and template choosers are hooks so that tests can answer them.
#pragma once

#include "core/ui/FBase.h"

#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;
class TFrameAuswahlMassenAktionen;
class TStatistikLeser;

class TFormMassenAktionen : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFormMassenAktionen(QWidget* owner = nullptr);
    ~TFormMassenAktionen() override;

    // The file of an export (speichern) or import: the chosen path, empty when cancelled.
    // Default: the file dialog with the Part's filter, extension and title.
    static std::function<QString(QWidget* eltern, bool speichern)> WaehleDatei;
    // The template of that object type chosen in the template chooser (load mode); empty when
    // cancelled.
    static std::function<QString(QWidget* eltern, quint8 typ, const QString& caption)>
        WaehleVorlage;

    bool HatAuswahl() const;
    // Whether a job on the whole database is under way.
    bool AuftragLaeuft() const { return m_AuftragLaeuft; }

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
    QWidget* Auftragszeile = nullptr; // shown while a job on the whole database runs
    QLabel* sAuftrag = nullptr;
    QProgressBar* pbAuftrag = nullptr;

signals:
    // A job on the whole database has ended and its message was shown.
    void AuftragFertig(bool ok);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Runs `arbeit` on the writer's thread with "hinweis" shown meanwhile; then the information
    // `erfolg`, or the error.
    void StarteAuftrag(const QString& hinweis, std::function<bool(QString*)> arbeit,
                       const QString& erfolg);
    // As above, with `danach(ok, fehler)` on the window thread instead of the message.
    void StarteAuftrag(const QString& hinweis, std::function<bool(QString*)> arbeit,
                       std::function<void(bool, const QString&)> danach);
    void ZeigeAuftrag(bool laeuft, const QString& hinweis = QString());

    QWidget* SeiteWaehle();
    QWidget* SeiteAktion();
    QWidget* SeiteImport();
    void ZeigeListe(qint32 art);
    void SetzeAktiv(int wert);

    std::unique_ptr<TStatistikLeser> m_Schreiber;
    bool m_AuftragLaeuft = false;
};
