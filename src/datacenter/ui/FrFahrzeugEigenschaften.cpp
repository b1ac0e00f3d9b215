/*
 * Shows a car's properties as rows of name and value, and edits, saves, exchanges and prints them.
 * The loaded template supplies the first rows, then the car's stored values are laid over them by
 * index, and saving writes back what the grid holds. m_Index and m_BildNeu run parallel to the
 * grid rows, so code that adds or removes a row must change them too. m_VorlageGezeigt guards the
 * saving: nothing is written until a template was shown. Preview and printout share one page
 * division, which is computed from the current row heights.
 */
#include "datacenter/ui/FrFahrzeugEigenschaften.h"

#include "core/Meldungen.h"
#include "core/UBilder.h"
#include "core/UDateiUtils.h"
#include "core/ULkData.h"
#include "core/UObject.h"
#include "core/ui/FoObjectSaveDialog.h"
#include "datacenter/UBildDatei.h"
#include "datacenter/UEigenschaftenImport.h"
#include "datacenter/UFahrzeugEigenschaften.h"
#include "datacenter/UTabellenDatei.h"
#include "datacenter/ui/FahrzeugEigenschaftDelegate.h"
#include "datacenter/ui/HilfeBild.h"
#include "statistics/UListExport.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Height of a new row and of one whose picture was removed; it is also the least height a row gets
// on paper.
constexpr int StandardZeilenHoehe = 20;
// Item role for the full path of the picture shown; the cell's text holds just the file name.
constexpr int RolleBildDatei = Qt::UserRole + 1;

QString EigenschaftenHilfeText()
{
    return QStringLiteral(
        "<b>*** Info zu Fahrzeugeigenschaften ***</b><br>"
        "<b>Vorlagen</b><br>"
        "Welche Eigenschaften ein Fahrzeug hat, legt die Vorlage fest: Name, Typ, Standardwert "
        "und Auswahlliste jeder Eigenschaft<br>"
        "Lade neue Eigenschafts-Vorlagen: wählt eine andere Vorlage. Alle bisherigen Eingaben "
        "gehen dabei verloren<br>"
        "<b>Werte</b><br>"
        "Doppelklick in die Spalte Wert ändert den Wert; ein Klick in den Wert einer "
        "Bild-Eigenschaft lädt ein Bild oder entfernt es<br>"
        "<b>Export</b><br>"
        "Export alle Eigenschaften: speichert die Liste als Text- oder CSV-Datei<br>"
        "<b>Import</b><br>"
        "Import neue Eigenschaften: liest eine solche Text- oder CSV-Datei ein. Die Namen der "
        "Vorlage bleiben dabei erhalten<br>"
        "<b>Drucken Vorschau</b><br>"
        "Zeigt die Eigenschaften mit dem Fahrzeugnamen als Überschrift vor dem Drucken an<br>");
}

} // namespace

// Builds the grid with one placeholder row that has no entry in m_Index or m_BildNeu;
// ZeigeEigenschaften clears it before adding the real rows. The picture and template choosers are
// replaceable functions that get their default dialogs here, while DateiWaehlen stays empty and
// the click handlers then open the file dialogs themselves.
TFrameFahrzeugEigenschaften::TFrameFahrzeugEigenschaften(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrameFahrzeugEigenschaften"));
    TempOrdner = QDir::tempPath();

    PropGrid = new QTableWidget(1, 2, this);
    PropGrid->setObjectName(QStringLiteral("PropGrid"));
    PropGrid->setHorizontalHeaderLabels({QStringLiteral("Eigenschaft"), QStringLiteral("Wert")});
    PropGrid->horizontalHeader()->hide();
    PropGrid->verticalHeader()->hide();
    PropGrid->setColumnWidth(0, 200);
    PropGrid->horizontalHeader()->setStretchLastSection(true);
    PropGrid->setTabKeyNavigation(true);
    PropGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
    // The delegate looks the property up by row when it needs it, so it follows a template switch
    // without being told.
    PropGrid->setItemDelegate(new TFahrzeugEigenschaftDelegate(
        PropGrid, [this](int zeile) { return EigenschaftVonZeile(zeile); }));
    // Enabled but neither selectable nor editable, so the notice cannot be typed over.
    auto* erste = new QTableWidgetItem(KeineVorlage());
    erste->setFlags(Qt::ItemIsEnabled);
    PropGrid->setItem(0, 0, erste);
    connect(PropGrid, &QTableWidget::cellClicked, this,
            &TFrameFahrzeugEigenschaften::ZelleGeklickt);

    lblVorlage = new QLabel(this);
    // The name is shown literally; with the default format Qt would render a name that looks like
    // HTML as rich text.
    lblVorlage->setTextFormat(Qt::PlainText);
    lblVorlage->setObjectName(QStringLiteral("lblVorlage"));
    btnNeueVorlage = new QPushButton(QStringLiteral("Lade neue Eigenschafts-Vorlagen"), this);
    btnExport = new QPushButton(QStringLiteral("Export alle Eigenschaften"), this);
    btnImport = new QPushButton(QStringLiteral("Import neue Eigenschaften"), this);
    btnDrucken = new QPushButton(QStringLiteral("Drucken Vorschau"), this);
    connect(btnNeueVorlage, &QPushButton::clicked, this,
            &TFrameFahrzeugEigenschaften::NeueVorlageClick);
    connect(btnExport, &QPushButton::clicked, this, &TFrameFahrzeugEigenschaften::ExportClick);
    connect(btnImport, &QPushButton::clicked, this, &TFrameFahrzeugEigenschaften::ImportClick);
    connect(btnDrucken, &QPushButton::clicked, this,
            &TFrameFahrzeugEigenschaften::DruckVorschauClick);

    auto* leiste = new QHBoxLayout;
    leiste->addWidget(new QLabel(QStringLiteral("Vorlage:"), this));
    leiste->addWidget(lblVorlage, 1);
    for (QPushButton* b : {btnNeueVorlage, btnExport, btnImport, btnDrucken})
        leiste->addWidget(b);
    imgHilfe =
        NeuesHilfeBild(this, QStringLiteral("imgEigenschaftenHilfe"), EigenschaftenHilfeText());
    leiste->addWidget(imgHilfe);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(leiste);
    layout->addWidget(PropGrid, 1);

    // GlobalData may be null, in which case the folder is derived from an empty path.
    BildWaehlen = [this] {
        return QFileDialog::getOpenFileName(
            this, QString(), BildDialogOrdner(GlobalData ? GlobalData->DatenPfad : QString()),
            BildDialogFilter);
    };
    VorlageWaehlen = [this] {
        TFormObjectSaveDialog dialog(this, otCarDataKonfig, false,
                                     QStringLiteral("Vorlage Fahrzeug Eigenschaften"));
        dialog.NachVorne();
        dialog.exec();
        return dialog.GewaehlterName();
    };
}

// Returns the shared CarDataConfig where there is one, so a load or a change through this
// reference is seen by its other users as well.
TCarDataConfig& TFrameFahrzeugEigenschaften::Vorlage()
{
    return CarDataConfig ? *CarDataConfig : m_EigeneVorlage;
}

// DatenPfad is joined without a separator and therefore has to end with one: "D:/Daten/" gives
// "D:/Daten/Bilder". Without GlobalData the result is the relative folder "Bilder".
QString TFrameFahrzeugEigenschaften::BilderOrdner() const
{
    return (GlobalData ? GlobalData->DatenPfad : QString()) + QStringLiteral("Bilder");
}

// Searches by the name in the row, not by its position; of two properties with the same name the
// first wins. The pointer leads into m_Props and is invalid once ZeigeEigenschaften or a failed
// LadeVorlageUndZeige clears that list.
const TCarDataOneProp* TFrameFahrzeugEigenschaften::EigenschaftVonZeile(int zeile) const
{
    const QTableWidgetItem* item = PropGrid->item(zeile, 0);
    if (!item || !m_VorlageGezeigt)
        return nullptr;
    const QString name = item->text().toUpper();
    for (const TCarDataOneProp& p : m_Props)
        if (p.name.toUpper() == name)
            return &p;
    return nullptr;
}

// A row outside the list, such as the placeholder, gives an empty index. The sign is tested first
// because a negative row would become a huge number as size_t.
QString TFrameFahrzeugEigenschaften::IndexVonZeile(int zeile) const
{
    return zeile >= 0 && size_t(zeile) < m_Index.size() ? m_Index[size_t(zeile)] : QString();
}

bool TFrameFahrzeugEigenschaften::BildNeu(int zeile) const
{
    return zeile >= 0 && size_t(zeile) < m_BildNeu.size() && m_BildNeu[size_t(zeile)];
}

// Appends a row and extends m_Index and m_BildNeu with it, which keeps the three in step. Returns
// the new row's number.
int TFrameFahrzeugEigenschaften::NeueZeile(const QString& name, const QString& wert,
                                           const QString& index)
{
    const int zeile = PropGrid->rowCount();
    PropGrid->insertRow(zeile);
    auto* links = new QTableWidgetItem(name);
    // Without ItemIsEditable the name stays fixed; the value cell keeps the default flags and can
    // be edited.
    links->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    PropGrid->setItem(zeile, 0, links);
    PropGrid->setItem(zeile, 1, new QTableWidgetItem(wert));
    PropGrid->setRowHeight(zeile, StandardZeilenHoehe);
    m_Index.push_back(index);
    m_BildNeu.push_back(false);
    return zeile;
}

// Name and label are set before the load, so after a failure the page still tells which template
// was wanted. An empty name is shown as StandardName but passed on empty to LoadVorlage.
bool TFrameFahrzeugEigenschaften::LadeVorlageUndZeige(const QString& vorlage,
                                                      const QString& fahrzeug)
{
    m_VorlageName = vorlage.isEmpty() ? TCarDataConfig::StandardName() : vorlage;
    lblVorlage->setText(m_VorlageName);
    if (!Vorlage().LoadVorlage(vorlage)) {
        // The car's rows stay as stored: nothing was shown that could be saved.
        PropGrid->setRowCount(0);
        m_Index.clear();
        m_BildNeu.clear();
        m_Props.clear();
        m_VorlageGezeigt = false;
        return false;
    }
    ZeigeEigenschaften(fahrzeug);
    return true;
}

// Works in two passes: first a row per template property with its default value, then the car's
// stored rows over them. A property the car has no stored row for thus keeps the default.
void TFrameFahrzeugEigenschaften::ZeigeEigenschaften(const QString& fahrzeug)
{
    PropGrid->setRowCount(0);
    m_Index.clear();
    m_BildNeu.clear();
    m_Props.clear();
    TCarDataConfig& vorlage = Vorlage();
    for (int i = 0; i < vorlage.Count(); ++i) {
        TCarDataOneProp* p = vorlage.GetProp(i);
        // The row number is set before the property is copied, because the second pass reads it
        // from the copy in m_Props.
        p->Zeile = NeueZeile(p->name, p->value, p->xmlindex);
        m_Props.push_back(*p);
    }
    // Has to be set before PasseNamensSpalteAn, which does nothing while it is false.
    m_VorlageGezeigt = true;
    if (fahrzeug.isEmpty()) {
        PasseNamensSpalteAn();
        return;
    }

    std::vector<tCarDataZeile> zeilen;
    QString fehler;
    if (!LeseCarData(fahrzeug, zeilen, fehler)) {
        ZeigeFehler(fehler);
        return;
    }
    for (const tCarDataZeile& z : zeilen) {
        // Matched by index and not by name, so a value survives the renaming of its property in
        // the template. If two stored rows share an index, the later one wins.
        auto prop = std::find_if(m_Props.begin(), m_Props.end(), [&z](const TCarDataOneProp& p) {
            return p.xmlindex == z.XMLIndex;
        });
        if (prop == m_Props.end()) {
            // Values outside the template are kept; those of a property the template dropped
            // go at the next save.
            if (z.XMLIndex == QLatin1String("0"))
                NeueZeile(z.Property, z.Value, z.XMLIndex);
            continue;
        }
        const int zeile = prop->Zeile;
        PropGrid->item(zeile, 1)->setText(z.Value);
        if (prop->Typ() == QLatin1String("PIC")) {
            // A stored picture already lies in the picture folder and must not be fetched from
            // TempOrdner at the next save.
            m_BildNeu[size_t(zeile)] = false;
            if (!z.Value.isEmpty()) {
                const QString datei = BilderOrdner() + QLatin1Char('/') + z.Value;
                if (QFileInfo::exists(datei))
                    SetzeBild(zeile, datei);
                else
                    ZeigeFehler(QStringLiteral("Bilddatei: ") + datei +
                                QStringLiteral(" konnte nicht gefunden werden"));
            }
        }
        // Applied after the picture, so a stored height overrides the one SetzeBild derived from
        // it; 0 leaves the row as it is.
        if (z.CellHeight > 0)
            PropGrid->setRowHeight(zeile, z.CellHeight);
    }
    PasseNamensSpalteAn();
}

// The column keeps its width while the grid is empty or still shows the placeholder.
void TFrameFahrzeugEigenschaften::PasseNamensSpalteAn()
{
    // As wide as the widest name as the cell draws it: the text with the cell's margins and
    // the skin's padding (the view asks the delegate of each name cell).
    if (PropGrid->rowCount() > 0 && m_VorlageGezeigt)
        PropGrid->resizeColumnToContents(0);
}

// Sets picture, path and row height but not the cell's text, which the caller must have filled
// with the file name. A picture that cannot be read has height 0 and leaves the row height alone.
void TFrameFahrzeugEigenschaften::SetzeBild(int zeile, const QString& datei)
{
    QTableWidgetItem* item = PropGrid->item(zeile, 1);
    const QPixmap bild = QPixmap::fromImage(LeseBildDatei(datei, EigenschaftsBildGrenze));
    item->setData(Qt::DecorationRole, bild);
    item->setData(RolleBildDatei, datei);
    if (bild.height() > 0)
        PropGrid->setRowHeight(zeile, bild.height() + 2);
}

// Empties the cell completely, so the next save stores an empty value. The new-picture flag goes
// too, as there is no longer a file to take over. The picture file itself is not touched here.
void TFrameFahrzeugEigenschaften::EntferneBild(int zeile)
{
    QTableWidgetItem* item = PropGrid->item(zeile, 1);
    m_BildNeu[size_t(zeile)] = false;
    item->setData(Qt::DecorationRole, QVariant());
    item->setData(RolleBildDatei, QVariant());
    item->setText(QString());
    PropGrid->setRowHeight(zeile, StandardZeilenHoehe);
}

// Collects the grid row by row, hands the rows over for writing and then marks the new pictures as
// stored. On failure the flags stay set, so a second attempt still takes the pictures from
// TempOrdner.
bool TFrameFahrzeugEigenschaften::SpeichereEigenschaften(const QString& fahrzeug, QString& fehler)
{
    // Reports success, since having nothing to write must not stop the saving of the car.
    if (!m_VorlageGezeigt)
        return true;
    std::vector<tCarDataZeile> zeilen;
    for (int r = 0; r < PropGrid->rowCount(); ++r) {
        tCarDataZeile z;
        z.Property = PropGrid->item(r, 0) ? PropGrid->item(r, 0)->text() : QString();
        z.Value = PropGrid->item(r, 1) ? PropGrid->item(r, 1)->text() : QString();
        z.XMLIndex = IndexVonZeile(r);
        // The height is stored as it stands now, including one the user has dragged.
        z.CellHeight = PropGrid->rowHeight(r);
        z.BildNeu = BildNeu(r);
        zeilen.push_back(z);
    }
    if (!SchreibeCarData(fahrzeug, zeilen, TempOrdner, BilderOrdner(), fehler))
        return false;
    // The new pictures now belong to the picture folder, so their paths are switched to it and the
    // flags cleared; otherwise the next save would look for them in TempOrdner again.
    for (int r = 0; r < PropGrid->rowCount(); ++r) {
        if (!BildNeu(r))
            continue;
        m_BildNeu[size_t(r)] = false;
        PropGrid->item(r, 1)->setData(RolleBildDatei, BilderOrdner() + QLatin1Char('/') +
                                                          PropGrid->item(r, 1)->text());
    }
    return true;
}

// Changes the stored rows only; the grid and Titel keep what they show.
bool TFrameFahrzeugEigenschaften::BenenneEigenschaftenUm(const QString& alt, const QString& neu,
                                                         QString& fehler)
{
    return BenenneCarDataUm(alt, neu, fehler);
}

// If the load fails, name, label and grid stay as they were. On success the grid shows the new
// template's defaults, and the car's stored rows are replaced only when the car is saved.
bool TFrameFahrzeugEigenschaften::WechsleVorlage(const QString& name)
{
    int anzahl = 0;
    if (!Vorlage().LoadVorlage(name, anzahl))
        return false;
    m_VorlageName = name;
    // The empty name skips the car's stored rows, which were entered for the previous template.
    ZeigeEigenschaften(QString());
    lblVorlage->setText(name);
    ZeigeInfo(QStringLiteral("Vorlage: ") + name + QStringLiteral(" mit ") +
              QString::number(anzahl) + QStringLiteral(" Eigenschaftswerten geladen"));
    return true;
}

void TFrameFahrzeugEigenschaften::NeueVorlageClick()
{
    if (!FrageJaNein(QStringLiteral("Beim laden einer neuen FahrzeugEigenschaft-Vorlage gehen "
                                    "alle bisherigen Eingaben verloren.\nTrotzdem neue Vorlage "
                                    "laden ?")))
        return;
    // An unset chooser counts as cancelled, like an empty name.
    const QString name = VorlageWaehlen ? VorlageWaehlen() : QString();
    if (!name.isEmpty())
        WechsleVorlage(name);
}

// Offers a new picture first and, if that is declined, the removal of the present one, provided
// the cell has a text. The cell is changed only after the picture was loaded, so a cancelled or
// failed choice keeps the old one.
void TFrameFahrzeugEigenschaften::ZelleGeklickt(int zeile, int spalte)
{
    const TCarDataOneProp* p = EigenschaftVonZeile(zeile);
    // Clicks in the name column, in rows without a template property and in properties of another
    // type are left to the normal cell editing.
    if (spalte != 1 || !p || p->Typ() != QLatin1String("PIC"))
        return;
    QTableWidgetItem* item = PropGrid->item(zeile, 1);
    if (!FrageJaNein(QStringLiteral("Möchten Sie ein neues Bild laden ?"))) {
        if (!item->text().isEmpty() &&
            FrageJaNein(QStringLiteral("Möchten Sie das vorhandene Bild entfernen ?")))
            EntferneBild(zeile);
        return;
    }
    const QString datei = BildWaehlen ? BildWaehlen() : QString();
    if (datei.isEmpty())
        return;
    QString fehler;
    // Puts a copy into TempOrdner and returns its name; an empty name means failure, with the
    // reason in fehler.
    const QString name = LadeEigenschaftsBild(datei, TempOrdner, fehler);
    if (name.isEmpty()) {
        ZeigeFehler(fehler);
        return;
    }
    item->setText(name);
    // Without this flag the save would not know that the file still waits in TempOrdner.
    m_BildNeu[size_t(zeile)] = true;
    SetzeBild(zeile, QDir(TempOrdner).filePath(name));
}

namespace {

// The file dialog's filters, in the order of the formats.
const QStringList& EigenschaftenFilter()
{
    // The position in this list is cast to TEigenschaftenFormat and also selects the ending in
    // MitEndung, so the three orders must agree: "XLS (*.xls)" has index 2, and endungen[2] is
    // ".xls".
    static const QStringList filter{QStringLiteral("TEXT (*.txt)"), QStringLiteral("CSV (*.csv)"),
                                    QStringLiteral("XLS (*.xls)"), QStringLiteral("HTML (*.html)")};
    return filter;
}

TEigenschaftenFormat FormatVonFilter(const QString& filter)
{
    // A filter that is not in the list, including an empty one, gives the text format.
    const qsizetype i = EigenschaftenFilter().indexOf(filter);
    return i < 0 ? TEigenschaftenFormat::Text : TEigenschaftenFormat(int(i));
}

// The file name with the format's extension appended when it has another one.
QString MitEndung(const QString& datei, TEigenschaftenFormat format)
{
    // Another ending is kept and the right one added: "liste.txt" as CSV becomes "liste.txt.csv",
    // while "LISTE.CSV" stays as it is.
    static const char* const endungen[] = {".txt", ".csv", ".xls", ".html"};
    const QLatin1String endung(endungen[int(format)]);
    return datei.endsWith(endung, Qt::CaseInsensitive) ? datei : datei + endung;
}

} // namespace

// Text and CSV go through the general list export and are encoded as ANSI; XLS and HTML are built
// from a table of strings put together here. Picture cells contribute their file name, as only the
// cell texts are read.
bool TFrameFahrzeugEigenschaften::Exportiere(const QString& datei, TEigenschaftenFormat format,
                                             QString& fehler, int* ersetzt,
                                             QStringList* gekuerzt) const
{
    // Reset before any work, so the caller finds 0 and an empty list even if the export fails or
    // the format does not use them.
    if (ersetzt)
        *ersetzt = 0;
    if (gekuerzt)
        gekuerzt->clear();
    QByteArray bytes;
    if (format == TEigenschaftenFormat::Text || format == TEigenschaftenFormat::CSV) {
        QList<int> zeilen;
        for (int r = 0; r < PropGrid->rowCount(); ++r)
            zeilen << r;
        const QString text = ErzeugeExportText(
            *PropGrid->model(), zeilen, {0, 1},
            format == TEigenschaftenFormat::Text ? TExportFormat::Text : TExportFormat::CSV);
        return SchreibeExportDatei(datei, KodiereAnsi(text, ersetzt), &fehler);
    }
    // The table starts with the column titles, as these two writers get no header from the grid's
    // model.
    QList<QStringList> tabelle{{QStringLiteral("Eigenschaft"), QStringLiteral("Wert")}};
    for (int r = 0; r < PropGrid->rowCount(); ++r) {
        const QTableWidgetItem* name = PropGrid->item(r, 0);
        const QTableWidgetItem* wert = PropGrid->item(r, 1);
        tabelle << QStringList{name ? name->text() : QString(), wert ? wert->text() : QString()};
    }
    bytes = format == TEigenschaftenFormat::XLS
                ? XlsTabelle(QStringLiteral("Eigenschaften"), tabelle, gekuerzt)
                : HtmlTabelle(QStringLiteral("Fahrzeug Eigenschaften ") + Titel, tabelle);
    return SchreibeDateiSicher(datei, bytes, fehler);
}

void TFrameFahrzeugEigenschaften::ExportClick()
{
    // The filter goes in as the preselection and comes back as the user's choice, which decides
    // the format.
    QString filter = EigenschaftenFilter().first();
    const QString datei = DateiWaehlen
                              ? DateiWaehlen(true, filter)
                              : QFileDialog::getSaveFileName(
                                    this, QStringLiteral("Export alle Eigenschaften"), QString(),
                                    EigenschaftenFilter().join(QStringLiteral(";;")), &filter);
    if (datei.isEmpty())
        return;
    const TEigenschaftenFormat format = FormatVonFilter(filter);
    QString fehler;
    int ersetzt = 0;
    QStringList gekuerzt;
    // At most one of the two warnings can apply: replaced characters are counted for text and CSV,
    // shortened values are listed for XLS.
    if (!Exportiere(MitEndung(datei, format), format, fehler, &ersetzt, &gekuerzt))
        ZeigeFehler(fehler);
    else if (ersetzt > 0)
        ZeigeWarnung(QStringLiteral("%1 Zeichen gibt es im Windows-Zeichensatz nicht; sie stehen "
                                    "in der Exportdatei als \"?\".")
                         .arg(ersetzt));
    else if (!gekuerzt.isEmpty())
        ZeigeWarnung(QStringLiteral("Eine Zelle einer XLS-Datei fasst höchstens %1 Zeichen; "
                                    "diese Texte stehen gekürzt in der Exportdatei:\n")
                         .arg(kXlsMaxText) +
                     gekuerzt.join(QLatin1Char('\n')));
}

// Takes the rows over by position, not by name. With 5 grid rows, a file of 7 overwrites rows 0 to
// 4 and appends two, while a file of 3 overwrites three and removes rows 4 and 3. The car's stored
// rows change only at the next save.
bool TFrameFahrzeugEigenschaften::Importiere(const QString& datei, TEigenschaftenFormat format)
{
    QList<TEigenschaftWert> zeilen;
    QString fehler;
    // The file is read completely before the grid is touched, so an unreadable one changes
    // nothing.
    if (!LeseEigenschaftenDatei(datei, format, zeilen, fehler)) {
        ZeigeFehler(fehler);
        return false;
    }
    const int alt = PropGrid->rowCount();
    for (int r = 0; r < zeilen.size(); ++r) {
        if (r >= alt) {
            // Index "0" marks the row as lying outside the template, which is what lets
            // ZeigeEigenschaften show it again after saving.
            NeueZeile(zeilen[r].Name, zeilen[r].Wert, QStringLiteral("0"));
            continue;
        }
        PropGrid->item(r, 0)->setText(zeilen[r].Name);
        PropGrid->item(r, 1)->setText(zeilen[r].Wert);
    }
    // Runs from the end so that a removal does not shift the rows still to be removed; both lists
    // lose the same position.
    for (int r = alt - 1; r >= zeilen.size(); --r) {
        PropGrid->removeRow(r);
        m_Index.erase(m_Index.begin() + r);
        m_BildNeu.erase(m_BildNeu.begin() + r);
    }
    // The template's names win over the imported ones.
    for (int i = 0; i < int(m_Props.size()) && i < PropGrid->rowCount(); ++i)
        PropGrid->item(i, 0)->setText(m_Props[size_t(i)].name);
    return true;
}

void TFrameFahrzeugEigenschaften::ImportClick()
{
    QString filter = EigenschaftenFilter().first();
    const QString datei = DateiWaehlen
                              ? DateiWaehlen(false, filter)
                              : QFileDialog::getOpenFileName(
                                    this, QStringLiteral("Import neue Eigenschaften"), QString(),
                                    EigenschaftenFilter().join(QStringLiteral(";;")), &filter);
    if (datei.isEmpty())
        return;
    const TEigenschaftenFormat format = FormatVonFilter(filter);
    // The result can be ignored because Importiere reports its errors itself.
    Importiere(MitEndung(datei, format), format);
}

void TFrameFahrzeugEigenschaften::DruckVorschauClick()
{
    // The frame is passed twice, as the parent widget and as the source the preview asks for page
    // count and pages.
    TPagePreview vorschau(this, *this);
    vorschau.exec();
}

void TFrameFahrzeugEigenschaften::Drucke(QPrinter* drucker) const
{
    // Uses the same page source as the preview, so both follow the same page division.
    DruckeSeiten(*this, *drucker);
}

namespace {

// Page layout in 96-dpi pixels: the title above, the rows from here on.
constexpr double ErsteZeileOben = 50;

} // namespace

// Adds up the row heights and opens a new page before the row that would cross the lower edge.
// With a page height of 100 and five rows of 20, two rows fit below the title (50 to 90), which
// gives {0, 2, 4, 5}.
std::vector<int> TFrameFahrzeugEigenschaften::Seitenanfaenge(double seitenHoehe) const
{
    std::vector<int> anfaenge{0};
    double y = ErsteZeileOben;
    for (int r = 0; r < PropGrid->rowCount(); ++r) {
        const double hoehe = std::max(PropGrid->rowHeight(r), StandardZeilenHoehe);
        // The second condition keeps a row taller than a whole page from leaving an empty page
        // before it; it is placed at the top and runs over the edge.
        if (y + hoehe > seitenHoehe && y > ErsteZeileOben) {
            anfaenge.push_back(r);
            y = ErsteZeileOben;
        }
        y += hoehe;
    }
    // The closing entry lets a page's end be read as the next entry. An empty grid gives {0, 0}, a
    // single page with just the title.
    anfaenge.push_back(PropGrid->rowCount());
    return anfaenge;
}

int TFrameFahrzeugEigenschaften::SeitenAnzahl(const QSizeF& seite) const
{
    // One less than the number of entries: {0, 2, 4, 5} means three pages.
    return std::max(1, int(Seitenanfaenge(seite.height()).size()) - 1);
}

// Pages count from 1, and page nr holds the rows from anfaenge[nr - 1] up to but not including
// anfaenge[nr]; with {0, 2, 4, 5}, page 2 draws rows 2 and 3. A number out of range draws nothing.
void TFrameFahrzeugEigenschaften::ZeichneSeite(QPainter& p, const QSizeF& seite, int nr) const
{
    const std::vector<int> anfaenge = Seitenanfaenge(seite.height());
    if (nr < 1 || nr + 1 > int(anfaenge.size()))
        return;
    // Pen, brush and font are put back at the end, so the next page starts from the painter's own
    // font again.
    p.save();
    // Pixel sizes in the 96-dpi layout: a point size would be scaled twice.
    QFont titelFont = p.font();
    // At 96 dpi, 20 points are 20 * 96 / 72 = 26.7 pixels, rounded to 27.
    titelFont.setPixelSize(27); // 20 points
    titelFont.setBold(true);
    QFont textFont = p.font();
    textFont.setPixelSize(13);
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.setFont(titelFont);
    p.drawText(QRectF(0, 0, seite.width(), 40), Qt::AlignHCenter | Qt::AlignVCenter, Titel);
    p.setFont(textFont);

    // The name box follows the column's width on screen, with 10 pixels more for the text's inset
    // of 3 on either side.
    const double links = PropGrid->columnWidth(0) + 10.0;
    double y = ErsteZeileOben;
    for (int r = anfaenge[size_t(nr - 1)]; r < anfaenge[size_t(nr)]; ++r) {
        // Must stay the same rule as in Seitenanfaenge, or rows would run past the page's end.
        const double hoehe = std::max(PropGrid->rowHeight(r), StandardZeilenHoehe);
        const QRectF name(0, y, links, hoehe);
        const QRectF wert(links, y, seite.width() - links, hoehe);
        p.drawRect(name);
        p.drawRect(wert);
        p.drawText(name.adjusted(3, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   PropGrid->item(r, 0) ? PropGrid->item(r, 0)->text() : QString());
        const QTableWidgetItem* item = PropGrid->item(r, 1);
        // A cell with a picture prints the picture instead of its file name, unscaled and moved in
        // by one pixel, which fits the two pixels SetzeBild adds to the row.
        const QPixmap bild = item ? item->data(Qt::DecorationRole).value<QPixmap>() : QPixmap();
        if (!bild.isNull())
            p.drawPixmap(QPointF(wert.left() + 1, wert.top() + 1), bild);
        else if (item)
            p.drawText(wert.adjusted(3, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter, item->text());
        y += hoehe;
    }
    p.restore();
}
