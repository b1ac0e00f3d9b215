// The export window for lists ("Daten Exportieren"): the selected or all rows and the ticked
// columns of a list view go into a fixed-width text file or a ";"-terminated CSV file
// (windows-1252, CR LF; statistics/UListExport.h), or are printed as a text report. One
// instance, FormExport, lives from the program start to its end; a caller prepares it for its
// list (Prepare), brings it to the top and shows it modally. The choices are kept under
// "ExportWas", "ExportFormat", "ExportAuto" and "ExportPfad" and written whenever it closes.
//
// Main thread only.
#pragma once

#include "core/ui/FBase.h"
#include "statistics/UListExport.h"
#include "statistics/UTextReport.h"

#include <QDateTime>
#include <QPointer>

#include <functional>

class QAbstractItemView;
class QCloseEvent;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QCheckBox;
class QTreeWidget;

class TFormExport : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFormExport(QWidget* parent = nullptr);

    // Takes the list of `liste`, restores the settings, sets the automatic path, takes the title
    // when the title field is empty, lists the columns (all ticked), shows the row count and
    // applies the chosen format.
    void Prepare(const QString& titel, QAbstractItemView* liste);
    // Places the window at the top without moving or activating it.
    void BringToTop();

    TExportFormat Format() const;
    // The rows that take part (model rows in list order) and the ticked columns.
    QList<int> GewaehlteZeilen() const;
    QList<int> GewaehlteSpalten() const;
    // The export text of the current choices in the given format (header, rows; CR LF).
    QString ExportText(TExportFormat format) const;
    // "Export starten": writes the file, tells the user and closes; an error keeps it open.
    void Starte();
    // "Drucken": the text layout of the current choices as a text report in the print preview.
    void Drucke();
    // The text report "Drucken" shows: title, no footer label, the text layout's lines.
    TTextReport DruckReport() const;

    // The clock of the automatic file name (tests set their own).
    std::function<QDateTime()> Jetzt = [] { return QDateTime::currentDateTime(); };

    QGroupBox* GroupBox1 = nullptr;
    QRadioButton* rbWahlAus = nullptr;
    QRadioButton* rbWahlAlles = nullptr;
    QRadioButton* rbTextFormat = nullptr;
    QRadioButton* rbCSVFormat = nullptr;
    QRadioButton* rbExcelFormat = nullptr;
    QRadioButton* rbHtmlFormat = nullptr;
    QTreeWidget* lv = nullptr;
    QPushButton* btnPfad = nullptr;
    QLineEdit* edPfad = nullptr;
    QLineEdit* edUeberschrift = nullptr;
    QCheckBox* cbAutoName = nullptr;
    QPushButton* btnStart = nullptr;
    QPushButton* btnReport = nullptr;

    void done(int r) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ZeigeZeilenAnzahl();
    void FormatGewechselt();
    void AutoNameGewechselt();
    void WaehlePfad();
    void LadeEinstellungen();
    void SpeichereEinstellungen();
    QString AutoPfad(const QString& ordner) const;

    QPointer<QAbstractItemView> m_Liste;
    QString m_Filter;
    QString m_Endung;
};

// The program-wide export window; created and freed by the program's entry point.
extern TFormExport* FormExport;
