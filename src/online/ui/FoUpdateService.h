// The update service for add-ons and race screens: lists of the service (add-ons, race
// screens, theme packages, or the packages installed here) in a grid with rich-text cells,
// a preview, the state against what is installed and the buttons "Installiere"/"Entferne".
// The work is TUpdateService's (online/UUpdateService.h).
//
// Window thread only; downloads block the window while the progress bar advances.
#pragma once

#include "core/ui/FBase.h"
#include "online/UUpdateService.h"
#include "online/UUpdateServiceHelper.h"

#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QLineEdit;
class QProgressBar;
class QProgressDialog;
class QTableWidget;
class QToolButton;

// Grid cells of the update windows: rich text on a colour, and the buttons over a bold status.
QLabel* UpdateHtmlZelle(const QString& text, int punkt, const QColor& farbe);
QWidget* UpdateStatusZelle(const QColor& farbe, const QString& status,
                           const QList<QPushButton*>& knoepfe, const QString& statusName);

// The parts both update windows share: the grid, the progress bar fed by the helper's
// downloads, and "Save"/"Schließen", which both close the window. The window clears the
// helper's progress hook when it is destroyed.
void RichteUpdateFensterEin(TFrmBase& fenster, TServiceHelper& helper, QTableWidget*& grid,
                            QProgressBar*& balken);

// While it lives, one package's download and unpacking show their progress in a dialog
// (besides the window's bar) whose "Abbrechen" ends either; a short one never shows it.
class TPaketFortschritt
{
public:
    TPaketFortschritt(QWidget* fenster, const QString& name, TServiceHelper& helper,
                      QProgressBar* balken, TEntpackFortschritt& entpacken);
    ~TPaketFortschritt();
    TPaketFortschritt(const TPaketFortschritt&) = delete;
    TPaketFortschritt& operator=(const TPaketFortschritt&) = delete;

    QProgressDialog* Dialog = nullptr;

private:
    TServiceHelper& m_Helper;
    TEntpackFortschritt& m_Entpacken;
    std::function<bool(qint64, qint64)> m_Vorher;
};

class TFormUpdateService : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFormUpdateService(QWidget* parent = nullptr, TServiceHelper* helper = nullptr);
    ~TFormUpdateService() override;

    void btnAddOnClick() { Liste(QStringLiteral("AddOn")); }
    void btnRBSClick() { Liste(QStringLiteral("RBS")); }
    void btnPaketeClick() { Liste(QStringLiteral("Paket")); }
    void btnMeineAddOnsRBSClick();
    // A cell button of a row: "Entferne" removes, anything else installs.
    void ControlClick(int row, bool entfernen);

    // The item shown in a grid row (1 = first item); nullptr outside.
    const TUploadSet* ZeilenItem(int row) const;

    QToolButton* btnAddOn = nullptr;
    QToolButton* btnRBS = nullptr;
    QToolButton* btnPakete = nullptr;
    QToolButton* btnMeineAddOnsRBS = nullptr;
    QLineEdit* sSearch = nullptr;
    QComboBox* cbHersteller = nullptr;
    QComboBox* cbRennbahnTyp = nullptr;
    QTableWidget* AdvStringGrid1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    TUpdateService Service;

private:
    void Liste(const QString& typ);
    void SetzeLayout(bool pakete);
    void FuelleZeile(int row);
    void FuelleMeine(const QString& ordner, const QString& typ, bool& ok);

    TServiceHelper& m_Helper;
    bool m_Pakete = false;
    std::vector<TUploadSet> m_Zeilen; // row r shows m_Zeilen[r - 1]
    std::vector<QColor> m_PaketFarbe; // package layout: colour of each row
    std::vector<QString> m_PaketName;
};
