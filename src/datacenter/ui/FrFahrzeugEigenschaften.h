// The car editor's page "Eigenschaften": the car's user-defined properties in a two-column grid
// (PropGrid: names, values), built from the loaded property template (CarDataConfig) and the
// car's CarData rows, with an editor per data type, picture cells, switching the template,
// export through the export window, import of a text or CSV export and the print preview.
//
// Picture cells hold the name of a scaled copy; a newly chosen picture waits in the temporary
// folder until the car is saved.
//
// Window thread only (master database, message boxes).
#pragma once

#include "datacenter/UCarDataConfig.h"
#include "datacenter/UEigenschaftenImport.h"
#include "datacenter/ui/asprev.h"

#include <QWidget>
#include <functional>
#include <vector>

class QLabel;
class QPrinter;
class QPushButton;
class QTableWidget;

class TFrameFahrzeugEigenschaften : public QWidget, public TSeitenQuelle
{
    Q_OBJECT
public:
    explicit TFrameFahrzeugEigenschaften(QWidget* parent = nullptr);

    // The first cell's text until a template was shown.
    static QString KeineVorlage() { return QStringLiteral("Vorlage nicht gefunden"); }

    // Loads the template (empty: "Lw-Default") into CarDataConfig and shows the car's values
    // (a new car: the template's defaults). A template that cannot be loaded leaves the grid
    // empty, and the car's rows are then left alone on saving.
    bool LadeVorlageUndZeige(const QString& vorlage, const QString& fahrzeug);
    // Rebuilds the grid from the loaded template and, with a name, the car's rows.
    void ZeigeEigenschaften(const QString& fahrzeug);
    // Rewrites the car's CarData rows from the grid. False with the reason in fehler.
    bool SpeichereEigenschaften(const QString& fahrzeug, QString& fehler);
    static bool BenenneEigenschaftenUm(const QString& alt, const QString& neu, QString& fehler);
    // Loads another template and shows its defaults; false when it could not be loaded.
    bool WechsleVorlage(const QString& name);
    // "Lade neue Eigenschafts-Vorlagen": asks, lets the user pick a template, switches.
    void NeueVorlageClick();
    // A click into a value cell: picture rows ask for a new picture or its removal.
    void ZelleGeklickt(int zeile, int spalte);
    // "Export alle Eigenschaften": a file chosen with its format (text, CSV, XLS or HTML).
    void ExportClick();
    // Writes both columns with their head into the file in the format. False with a German
    // message in fehler.
    // ersetzt (when given) gets the number of characters the text and CSV files' windows-1252
    // lacks; they stand in the file as "?". gekuerzt (when given) gets a line for each value
    // the .xls file holds cut to its 32,767 characters (XlsTabelle).
    bool Exportiere(const QString& datei, TEigenschaftenFormat format, QString& fehler,
                    int* ersetzt = nullptr, QStringList* gekuerzt = nullptr) const;
    // Reads the properties of an export (fixed-width text, CSV or XLS) into the grid, row by
    // row; the template's names win in the first rows. False with a German message.
    bool Importiere(const QString& datei, TEigenschaftenFormat format);
    void ImportClick();
    // "Drucken Vorschau": the grid's pages in the page preview (TPagePreview), modal.
    void DruckVorschauClick();
    // The printout: the car's name as title, the names and values, pictures drawn; a row that
    // does not fit on a page starts the next one.
    void Drucke(QPrinter* drucker) const;
    int SeitenAnzahl(const QSizeF& seite) const override;
    void ZeichneSeite(QPainter& p, const QSizeF& seite, int nr) const override;

    QString VorlageName() const { return m_VorlageName; }
    bool VorlageGezeigt() const { return m_VorlageGezeigt; }
    // The template property of a row (its name compared in upper case); nullptr when none.
    const TCarDataOneProp* EigenschaftVonZeile(int zeile) const;
    QString IndexVonZeile(int zeile) const;
    bool BildNeu(int zeile) const;

    // Where chosen pictures wait until the car is saved (default: the temporary folder).
    QString TempOrdner;
    // The car's name shown as the printout's title.
    QString Titel;
    // Chooses a picture file for a picture cell; empty: cancelled (default: the open dialog).
    std::function<QString()> BildWaehlen;
    // Chooses the file to export to (speichern) or import from, and its filter ("TEXT (*.txt)",
    // "CSV (*.csv)", "XLS (*.xls)" or "HTML (*.html)"); empty: cancelled (default: the file
    // dialogs).
    std::function<QString(bool speichern, QString& filter)> DateiWaehlen;
    // Chooses a template name; empty: cancelled (default: the template list dialog).
    std::function<QString()> VorlageWaehlen;

    QTableWidget* PropGrid = nullptr;
    QLabel* lblVorlage = nullptr;
    QPushButton* btnNeueVorlage = nullptr;
    QPushButton* btnExport = nullptr;
    QPushButton* btnImport = nullptr;
    QPushButton* btnDrucken = nullptr;
    QLabel* imgHilfe = nullptr; // the help hint (HTML tool tip)

private:
    void PasseNamensSpalteAn();
    int NeueZeile(const QString& name, const QString& wert, const QString& index);
    void SetzeBild(int zeile, const QString& datei);
    void EntferneBild(int zeile);
    QString BilderOrdner() const;
    TCarDataConfig& Vorlage();
    // The first row of each page and, last, the row count.
    std::vector<int> Seitenanfaenge(double seitenHoehe) const;

    QString m_VorlageName;
    bool m_VorlageGezeigt = false;
    std::vector<TCarDataOneProp> m_Props; // copy of the template shown
    std::vector<QString> m_Index;         // xmlindex per row
    std::vector<bool> m_BildNeu;          // the row's picture waits in TempOrdner
    TCarDataConfig m_EigeneVorlage;       // used while there is no CarDataConfig
};
