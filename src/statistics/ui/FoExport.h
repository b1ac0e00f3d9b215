// The export window for lists: the rows of a list view go into a text file (columns separated
// by tabs), a CSV file (separated by ";", fields quoted where needed) or onto the printer. One
// instance, FormExport, lives from the program start to its end; a caller prepares it for its
// list (Prepare) and shows it modally.
//
// Main thread only.
#pragma once

#include "core/ui/FBase.h"

#include <QPointer>
#include <QStringList>

class QAbstractItemView;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;

class TFormExport : public TFrmBase
{
    Q_OBJECT
public:
    enum TFormat { fmText = 0, fmCSV = 1, fmDrucken = 2 };

    explicit TFormExport(QWidget* parent = nullptr);

    // Prepares the export of the rows of `liste` under `titel`: lists its columns (all ticked),
    // proposes a file name in the data folder and selects CSV.
    void Prepare(const QString& titel, QAbstractItemView* liste);
    // Places the window at the top without activating it (the caller then shows it modally).
    void BringToTop();

    QString Titel() const { return m_Titel; }
    // The ticked columns (model column numbers, in order).
    QList<int> GewaehlteSpalten() const;
    // The text of the ticked columns: a header line, then one line per row.
    QStringList ErzeugeZeilen(TFormat format) const;
    // Writes the file (text or CSV, UTF-8). False with a German message in `fehler` when there
    // is no list or the file cannot be written.
    bool Exportiere(TFormat format, const QString& datei, QString* fehler) const;
    TFormat Format() const;

    QLabel* lblTitel = nullptr;
    QListWidget* lbSpalten = nullptr;
    QRadioButton* rbText = nullptr;
    QRadioButton* rbCSV = nullptr;
    QRadioButton* rbDrucken = nullptr;
    QLineEdit* edDatei = nullptr;

private:
    void ExportKlick();
    void WaehleDatei();
    void FormatGewechselt();
    void Drucke() const;

    QString m_Titel;
    QPointer<QAbstractItemView> m_Liste;
};

// The program-wide export window; created and freed by the program's entry point.
extern TFormExport* FormExport;
