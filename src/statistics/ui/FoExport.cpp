/*
 * Exports or prints rows and columns of a list view that belongs to another window. Prepare has to
 * run first: it stores the view, restores the saved choices and fills the column list, after which
 * the controls themselves hold the state. GewaehlteZeilen, GewaehlteSpalten and Format read those
 * controls, and ExportText turns them into the text that both the file export and the printed
 * report use. The path field either holds a file chosen by hand or is rebuilt by AutoPfad whenever
 * title or format changes. Closing writes the choices back to the settings.
 */
#include "statistics/ui/FoExport.h"

#include "core/Meldungen.h"
#include "core/URegHelper.h"
#include "core/ui/MeldungsBoxen.h"
#include "core/ui/USystemFenster.h"
#include "statistics/ui/FoReport.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <set>

TFormExport* FormExport = nullptr;

namespace {

// Names of the stored settings. Rows and format are kept as "1" or "2" (selected rows or all, text
// or CSV), the automatic name as "1" or "0", the path as plain text.
const QString WertWas = QStringLiteral("ExportWas");
const QString WertFormat = QStringLiteral("ExportFormat");
const QString WertAuto = QStringLiteral("ExportAuto");
const QString WertPfad = QStringLiteral("ExportPfad");

} // namespace

TFormExport::TFormExport(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FormExport"));
    setWindowTitle(QStringLiteral("Daten Exportieren"));

    GroupBox1 = new QGroupBox(QStringLiteral("Was soll exportiert werden"), Inhalt);
    rbWahlAus = new QRadioButton(QStringLiteral("Nur die ausgewählten Zeilen"), GroupBox1);
    rbWahlAlles = new QRadioButton(QStringLiteral("Alles"), GroupBox1);
    // This default and the text format below stand when the settings hold no usable choice.
    rbWahlAus->setChecked(true);
    auto* wasLayout = new QVBoxLayout(GroupBox1);
    wasLayout->addWidget(rbWahlAus);
    wasLayout->addWidget(rbWahlAlles);

    auto* formatGruppe =
        new QGroupBox(QStringLiteral("In welches Format soll exportiert werden"), Inhalt);
    rbTextFormat = new QRadioButton(QStringLiteral("Text-Format "), formatGruppe);
    rbCSVFormat = new QRadioButton(QStringLiteral("CSV-Format"), formatGruppe);
    rbExcelFormat = new QRadioButton(QStringLiteral("XML-Format"), formatGruppe);
    rbHtmlFormat = new QRadioButton(QStringLiteral("HTML-Format"), formatGruppe);
    rbExcelFormat->setEnabled(false);
    rbHtmlFormat->setEnabled(false);
    rbTextFormat->setChecked(true);
    auto* formatLayout = new QVBoxLayout(formatGruppe);
    for (QRadioButton* rb : {rbTextFormat, rbCSVFormat, rbExcelFormat, rbHtmlFormat})
        formatLayout->addWidget(rb);

    auto* spaltenGruppe =
        new QGroupBox(QStringLiteral("Welche Spalten sollen exportiert werden"), Inhalt);
    lv = new QTreeWidget(spaltenGruppe);
    lv->setHeaderLabels({QStringLiteral("Auswahl")});
    lv->setColumnWidth(0, 150);
    lv->setRootIsDecorated(false);
    auto* spaltenLayout = new QVBoxLayout(spaltenGruppe);
    spaltenLayout->addWidget(lv);

    btnPfad = new QPushButton(QStringLiteral("Wohin soll exportiert werden"), Inhalt);
    edPfad = new QLineEdit(Inhalt);
    edPfad->setReadOnly(true);
    edUeberschrift = new QLineEdit(Inhalt);
    cbAutoName = new QCheckBox(QStringLiteral("Dateiname wird automatisch erzeugt"), Inhalt);
    btnStart = new QPushButton(QStringLiteral("Export starten"), Inhalt);
    btnReport = new QPushButton(QStringLiteral("Drucken"), Inhalt);

    auto* raster = new QGridLayout(Inhalt);
    raster->addWidget(GroupBox1, 0, 0);
    raster->addWidget(formatGruppe, 1, 0);
    raster->addWidget(spaltenGruppe, 0, 1, 2, 1);
    auto* pfadZeile = new QHBoxLayout;
    pfadZeile->addWidget(btnPfad);
    pfadZeile->addWidget(edPfad, 1);
    raster->addLayout(pfadZeile, 2, 0, 1, 2);
    auto* titelZeile = new QHBoxLayout;
    titelZeile->addWidget(new QLabel(QStringLiteral("Überschrft"), Inhalt));
    titelZeile->addWidget(edUeberschrift, 1);
    titelZeile->addWidget(cbAutoName);
    raster->addLayout(titelZeile, 3, 0, 1, 2);
    auto* knopfZeile = new QHBoxLayout;
    knopfZeile->addStretch(1);
    knopfZeile->addWidget(btnReport);
    knopfZeile->addWidget(btnStart);
    raster->addLayout(knopfZeile, 4, 0, 1, 2);

    // The base bar: its first button closes, the rest is not used here.
    btnSave->setText(QStringLiteral("Schließen"));
    // Enter is meant to start the export, so the closing button gives up its default role to
    // btnStart.
    btnSave->setDefault(false);
    btnSave->setAutoDefault(false);
    btnStart->setDefault(true);
    btnCancel->hide();
    cbaktiviert->hide();
    // Drops what the base class connected to this button, so that a click only rejects the dialog;
    // that still passes through done and saves the settings.
    disconnect(btnSave, nullptr, this, nullptr);
    connect(btnSave, &QPushButton::clicked, this, &QDialog::reject);

    connect(btnStart, &QPushButton::clicked, this, &TFormExport::Starte);
    connect(btnReport, &QPushButton::clicked, this, &TFormExport::Drucke);
    connect(btnPfad, &QPushButton::clicked, this, &TFormExport::WaehlePfad);
    // The two buttons exclude each other, so one button's toggled signal reports a change in
    // either direction. The same goes for the text format button and CSV below.
    connect(rbWahlAus, &QRadioButton::toggled, this, &TFormExport::ZeigeZeilenAnzahl);
    connect(rbTextFormat, &QRadioButton::toggled, this, &TFormExport::FormatGewechselt);
    // Uses clicked, not toggled: LadeEinstellungen ticks the box from code, and that must not
    // reach AutoNameGewechselt, which may empty the path.
    connect(cbAutoName, &QCheckBox::clicked, this, &TFormExport::AutoNameGewechselt);
    connect(edUeberschrift, &QLineEdit::textChanged, this, &TFormExport::AutoNameGewechselt);
}

void TFormExport::Prepare(const QString& titel, QAbstractItemView* liste)
{
    // Must be set before the settings are loaded, because restoring a radio button can already
    // trigger the row count, which reads this list.
    m_Liste = liste;
    LadeEinstellungen();
    // A restored automatic path still carries the file name of an earlier export; the folder is
    // kept and the name made anew.
    if (cbAutoName->isChecked() && !edPfad->text().isEmpty())
        edPfad->setText(AutoPfad(ExportOrdner(edPfad->text())));
    if (edUeberschrift->text().isEmpty()) {
        // Not as a change by the user: that would empty a kept path chosen by hand. An automatic
        // path takes the title when the format is applied below.
        const QSignalBlocker still(edUeberschrift);
        edUeberschrift->setText(titel);
    }
    lv->clear();
    if (const QAbstractItemModel* m = liste ? liste->model() : nullptr) {
        // One item per model column in the same order, so an item's position is the column number
        // GewaehlteSpalten returns.
        for (int s = 0; s < m->columnCount(); ++s) {
            auto* item = new QTreeWidgetItem(lv, {m->headerData(s, Qt::Horizontal).toString()});
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Checked);
        }
    }
    ZeigeZeilenAnzahl();
    // Called even if the format stayed the same: it sets m_Filter and m_Endung for the file dialog
    // and rebuilds an automatic path with the title entered above.
    FormatGewechselt();
}

void TFormExport::BringToTop()
{
    FensterNachVorne(this);
}

TExportFormat TFormExport::Format() const
{
    return rbCSVFormat->isChecked() ? TExportFormat::CSV : TExportFormat::Text;
}

QList<int> TFormExport::GewaehlteZeilen() const
{
    QList<int> zeilen;
    // m_Liste is a QPointer and becomes null when the view is deleted, in which case no rows are
    // returned.
    const QAbstractItemModel* m = m_Liste ? m_Liste->model() : nullptr;
    if (!m)
        return zeilen;
    if (rbWahlAlles->isChecked()) {
        for (int z = 0; z < m->rowCount(); ++z)
            zeilen << z;
        return zeilen;
    }
    // Selected cells (5,0), (5,1) and (2,0) give rows 2 and 5. Cells below a parent item are
    // skipped, as their row numbers count within that parent and would be mistaken for top-level
    // rows.
    std::set<int> gewaehlt; // list order, each row once whatever cells are selected
    if (const QItemSelectionModel* auswahl = m_Liste->selectionModel())
        for (const QModelIndex& i : auswahl->selectedIndexes())
            if (!i.parent().isValid())
                gewaehlt.insert(i.row());
    zeilen = QList<int>(gewaehlt.begin(), gewaehlt.end());
    return zeilen;
}

QList<int> TFormExport::GewaehlteSpalten() const
{
    QList<int> spalten;
    for (int i = 0; i < lv->topLevelItemCount(); ++i)
        if (lv->topLevelItem(i)->checkState(0) == Qt::Checked)
            spalten << i;
    return spalten;
}

QString TFormExport::ExportText(TExportFormat format) const
{
    const QAbstractItemModel* m = m_Liste ? m_Liste->model() : nullptr;
    return m ? ErzeugeExportText(*m, GewaehlteZeilen(), GewaehlteSpalten(), format) : QString();
}

void TFormExport::Starte()
{
    const QString pfad = edPfad->text();
    if (pfad.isEmpty()) {
        ZeigeFehler(QStringLiteral("Bitte noch einen Dateinamen angeben !"));
        return;
    }
    int ersetzt = 0;
    // The encoder counts the characters it had to replace; the count is reported only after the
    // file has been written.
    const QByteArray bytes = KodiereAnsi(ExportText(Format()), &ersetzt);
    QString fehler;
    // On failure the window stays open with its choices, so the user can pick another path and
    // start again.
    if (!SchreibeExportDatei(pfad, bytes, &fehler)) {
        ZeigeFehler(fehler);
        return;
    }
    if (ersetzt > 0)
        ZeigeWarnung(QStringLiteral("%1 Zeichen gibt es im Windows-Zeichensatz nicht; sie stehen "
                                    "in der Exportdatei als \"?\".")
                         .arg(ersetzt));
    ZeigeInfo(QStringLiteral("Exportdatei angelegt: ") + pfad);
    // Ends the dialog through done, which also saves the path just used.
    accept();
}

void TFormExport::Drucke()
{
    TFormReport report;
    report.Report = DruckReport();
    report.Caption = QStringLiteral("Report ") + edUeberschrift->text();
    report.ZeigeVorschau(this);
}

TTextReport TFormExport::DruckReport() const
{
    TTextReport report;
    report.Titel = edUeberschrift->text();
    report.FussLinks.clear();
    // Text ending in a line break splits into one part too many: "a\r\nb\r\n" gives "a", "b" and
    // "", and removeLast drops the "". Empty text still splits into one empty part, so there is an
    // element to remove and the report ends up without lines.
    report.Zeilen = ExportText(TExportFormat::Text).split(QStringLiteral("\r\n"));
    report.Zeilen.removeLast(); // after the last line's end
    return report;
}

void TFormExport::done(int r)
{
    // Accepting and rejecting both end here. The controls keep their values after the dialog has
    // closed, so saving afterwards still reads the user's choices.
    TFrmBase::done(r);
    SpeichereEinstellungen();
}

// Covers closing by the window's own close button. If the base already went through done, the same
// values are simply written again.
void TFormExport::closeEvent(QCloseEvent* event)
{
    TFrmBase::closeEvent(event);
    SpeichereEinstellungen();
}

void TFormExport::ZeigeZeilenAnzahl()
{
    // Counts with the method ExportText uses, so the title follows the same selection rules as the
    // export.
    GroupBox1->setTitle(
        QStringLiteral("Was soll exportiert werden (%1 Zeilen)").arg(GewaehlteZeilen().size()));
}

void TFormExport::FormatGewechselt()
{
    const bool csv = Format() == TExportFormat::CSV;
    m_Filter = csv ? QStringLiteral("files (*.csv *.CSV)") : QStringLiteral("files (*.txt *.TXT)");
    m_Endung = csv ? QStringLiteral("CSV") : QStringLiteral("TXT");
    // The file name depends on the format, so an automatic path is rebuilt in its folder. A path
    // chosen by hand keeps its name and extension.
    if (cbAutoName->isChecked() && !edPfad->text().isEmpty())
        edPfad->setText(AutoPfad(ExportOrdner(edPfad->text())));
}

// Also runs on each edit of the title. With the automatic name off the path is emptied and has to
// be chosen again; with it on, the folder is kept and the name rebuilt, starting from the home
// directory when there is no path yet.
void TFormExport::AutoNameGewechselt()
{
    if (!cbAutoName->isChecked())
        edPfad->clear();
    else if (!edPfad->text().isEmpty())
        edPfad->setText(AutoPfad(ExportOrdner(edPfad->text())));
    else
        edPfad->setText(AutoPfad(QDir::homePath()));
}

void TFormExport::WaehlePfad()
{
    // With automatic names the user picks just a folder. It is passed by reference, preset with
    // the current one, and the path changes only if the choice is confirmed.
    if (cbAutoName->isChecked()) {
        QString ordner = ExportOrdner(edPfad->text());
        if (WaehleOrdner(QStringLiteral("Verzeichnis wählen"), ordner))
            edPfad->setText(AutoPfad(ordner));
        return;
    }
    QFileDialog dialog(this, QString(), edPfad->text(), m_Filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Added by the dialog when the typed name has no extension: "liste" becomes "liste.TXT" in
    // text format.
    dialog.setDefaultSuffix(m_Endung);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        edPfad->setText(dialog.selectedFiles().constFirst());
}

void TFormExport::LadeEinstellungen()
{
    const QString was = RegLeseString(RegKeyEinstellungen, WertWas);
    // Other stored values, including a missing one, leave the radio buttons as they are. Checking
    // a button emits toggled, so FormatGewechselt may run here before the automatic name and path
    // are restored; Prepare therefore applies the format again at its end.
    if (was == QLatin1String("1") || was == QLatin1String("2"))
        (was == QLatin1String("1") ? rbWahlAus : rbWahlAlles)->setChecked(true);
    const QString format = RegLeseString(RegKeyEinstellungen, WertFormat);
    if (format == QLatin1String("1") || format == QLatin1String("2"))
        (format == QLatin1String("1") ? rbTextFormat : rbCSVFormat)->setChecked(true);
    cbAutoName->setChecked(RegLeseString(RegKeyEinstellungen, WertAuto) == QLatin1String("1"));
    const QString pfad = RegLeseString(RegKeyEinstellungen, WertPfad);
    // An empty stored path does not clear the field, so a path already standing there survives.
    if (!pfad.isEmpty())
        edPfad->setText(pfad);
}

void TFormExport::SpeichereEinstellungen()
{
    RegSchreibeString(RegKeyEinstellungen, WertWas,
                      rbWahlAlles->isChecked() ? QStringLiteral("2") : QStringLiteral("1"));
    RegSchreibeString(RegKeyEinstellungen, WertFormat,
                      Format() == TExportFormat::CSV ? QStringLiteral("2") : QStringLiteral("1"));
    RegSchreibeString(RegKeyEinstellungen, WertAuto,
                      cbAutoName->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    RegSchreibeString(RegKeyEinstellungen, WertPfad, edPfad->text());
}

// Takes the time, title and format at the moment of the call, so each rebuild can yield a
// different name in the same folder.
QString TFormExport::AutoPfad(const QString& ordner) const
{
    return ordner + QLatin1Char('/') +
           AutoExportDateiname(Jetzt(), edUeberschrift->text(), Format());
}
