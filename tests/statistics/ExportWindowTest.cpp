// The export window over a list view (exported, and a wide one printed to PDF), the data grid
// frame, and the statistics centre's track chooser.
#include "common/PdfLeser.h"
#include "core/Meldungen.h"
#include "core/ProgrammUmgebung.h"
#include "core/URegHelper.h"
#include "screens/UGrafDatagrid.h"
#include "statistics/SeiteGeladen.h"
#include "statistics/ui/FoExport.h"
#include "statistics/ui/FrDataGrid.h"
#include "statistics/ui/FrStatistikCenter2.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Builds the three-column list the window tests export; `eltern` owns it, and the tests pass the
// export window itself. Splitting at '|' keeps empty parts, so "Bernhard|7|" gives three cells
// with an empty price. The text goes through fromUtf8 because of the euro sign.
QTreeWidget* Liste(QWidget* eltern)
{
    auto* liste = new QTreeWidget(eltern);
    liste->setSelectionMode(QAbstractItemView::ExtendedSelection);
    liste->setHeaderLabels(
        {QStringLiteral("Fahrer"), QStringLiteral("Runden"), QStringLiteral("Preis")});
    for (const char* zeile : {"Anna|12|5 €", "Bernhard|7|", "Carla|9|"})
        liste->addTopLevelItem(new QTreeWidgetItem(QString::fromUtf8(zeile).split(u'|')));
    return liste;
}

// Gives the raw bytes, so a test sees the code page and the line ends as written. A file that
// can't be opened reads as empty, which fails a comparison with expected content.
QByteArray Lies(const QString& datei)
{
    QFile f(datei);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(ExportWindow, ExportsChosenRowsAndColumnsAndKeepsTheChoices)
{
    TProgrammUmgebung u(false);
    QTemporaryDir ordner;
    // The settings must stand before Prepare, which takes its choices from them: "2" picks all
    // rows although one row is selected, and ExportAuto "1" asks for an automatic name. Of the
    // stored path only the folder is kept; alt.TXT gives way to the new name.
    RegSchreibeString(RegKeyEinstellungen, QStringLiteral("ExportWas"), QStringLiteral("2"));
    RegSchreibeString(RegKeyEinstellungen, QStringLiteral("ExportAuto"), QStringLiteral("1"));
    RegSchreibeString(RegKeyEinstellungen, QStringLiteral("ExportPfad"),
                      ordner.filePath(QStringLiteral("alt.TXT")));

    TFormExport fenster;
    // A fixed clock makes the automatic name predictable: 13.12.2026 20:01:37 becomes
    // 13122026_200137. It is set before Prepare, because the path is already filled in when that
    // returns.
    fenster.Jetzt = [] { return QDateTime(QDate(2026, 12, 13), QTime(20, 1, 37)); };
    QTreeWidget* liste = Liste(&fenster);
    // One selected row, Carla, lets the count in the group title tell the two choices apart: 3 for
    // all rows, 1 for the selection.
    liste->topLevelItem(2)->setSelected(true);
    fenster.Prepare(QStringLiteral("Statistik"), liste);
    EXPECT_TRUE(fenster.rbWahlAlles->isChecked());
    EXPECT_EQ(fenster.GroupBox1->title(), QStringLiteral("Was soll exportiert werden (3 Zeilen)"));
    EXPECT_EQ(fenster.edPfad->text(),
              ordner.filePath(QStringLiteral("13122026_200137_Statistik.TXT")));
    // Changing the format swaps only the ending; folder, time and title of the name stay.
    fenster.rbCSVFormat->setChecked(true);
    EXPECT_EQ(fenster.edPfad->text(),
              ordner.filePath(QStringLiteral("13122026_200137_Statistik.CSV")));

    fenster.rbWahlAus->setChecked(true);
    EXPECT_EQ(fenster.GroupBox1->title(), QStringLiteral("Was soll exportiert werden (1 Zeilen)"));
    fenster.rbWahlAlles->setChecked(true);
    // `lv` has one checkable item per column of the list, so item 1 stands for "Runden", which
    // must then be absent from the caption line and from the rows.
    fenster.lv->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    // Drops earlier messages, so that the count of one below belongs to Starte alone.
    LoescheAufgezeichneteMeldungen();
    fenster.Starte();
    // Each field ends with a semicolon, the last one too, and an empty price leaves just its
    // semicolon. The euro sign is the single byte 0x80 of windows-1252, and one more line break
    // closes the file.
    EXPECT_EQ(Lies(fenster.edPfad->text()),
              QByteArray("Fahrer;Preis;\r\nAnna;5 \x80;\r\nBernhard;;\r\nCarla;;\r\n\r\n"));
    ASSERT_EQ(AufgezeichneteMeldungen().size(), 1u);
    EXPECT_EQ(AufgezeichneteMeldungen()[0].Meldung.Text,
              QStringLiteral("Exportdatei angelegt: ") + fenster.edPfad->text());
    // After the export the settings hold the CSV format as "2" and the new path in place of
    // alt.TXT.
    EXPECT_EQ(RegLeseString(RegKeyEinstellungen, QStringLiteral("ExportFormat")),
              QStringLiteral("2"));
    EXPECT_EQ(RegLeseString(RegKeyEinstellungen, QStringLiteral("ExportPfad")),
              fenster.edPfad->text());
}

TEST(ExportWindow, NoPathOrAnUnwritableOneIsToldAndWritesNothing)
{
    TProgrammUmgebung u(false);
    // ExportAuto is not set here, and the stored path is expected back unchanged rather than
    // replaced by an automatic name.
    RegSchreibeString(RegKeyEinstellungen, QStringLiteral("ExportPfad"), QStringLiteral("/x.TXT"));
    TFormExport fenster;
    fenster.Prepare(QStringLiteral("Strafpunkte"), Liste(&fenster));
    EXPECT_EQ(fenster.edPfad->text(), QStringLiteral("/x.TXT"));
    EXPECT_EQ(fenster.edUeberschrift->text(), QStringLiteral("Strafpunkte"));
    QTemporaryDir ordner;
    const QString fehlt = ordner.filePath(QStringLiteral("fehlt/liste.TXT"));
    // The empty path comes first and the missing folder last, so the message still recorded after
    // the loop is the one about the file, whose first 15 characters are checked below.
    for (const QString& pfad : {QString(), fehlt}) {
        LoescheAufgezeichneteMeldungen();
        fenster.edPfad->setText(pfad);
        fenster.Starte();
        // Stops the test before element 0 of an empty list would be read.
        ASSERT_EQ(AufgezeichneteMeldungen().size(), 1u) << qPrintable(pfad);
        EXPECT_EQ(AufgezeichneteMeldungen()[0].Meldung.Art, maFehler) << qPrintable(pfad);
    }
    EXPECT_EQ(AufgezeichneteMeldungen()[0].Meldung.Text.left(15),
              QStringLiteral("Die Exportdatei"));
    EXPECT_FALSE(QFile::exists(fehlt));
}

TEST(DataGridFrame, ExportsItsRowsInTheShownOrderAndEmptiesItsGrid)
{
    TProgrammUmgebung u(false);
    TGrafDatagridModell modell;
    modell.SetzeSpalten({QStringLiteral("Rd."), QStringLiteral("Zeit")}, {30, 60});
    for (const char* zeile : {"1|5,210", "2|4,987", "3|5,003"})
        modell.NeueZeile(QString::fromLatin1(zeile).split(u'|'));
    TFrameDataGrid rahmen(QStringLiteral("Runden"), modell);
    // Sorting by time shows the rows as 2, 3, 1 (4,987, 5,003, 5,210), while the model was filled
    // as 1, 2, 3. The export has to follow the view, not the model.
    rahmen.lv->sortByColumn(1, Qt::AscendingOrder);

    TFormExport fenster;
    // The frame's export button works on this global window. It points to a local object here, so
    // it is set back to null once the click has returned.
    FormExport = &fenster;
    QTemporaryDir ordner;
    const QString datei = ordner.filePath(QStringLiteral("grid.TXT"));
    // Queued before the click, because the click runs the window and the file is read right after
    // it. The timer fires inside that event loop and operates the window from there.
    QTimer::singleShot(0, &fenster, [&] {
        EXPECT_EQ(fenster.edUeberschrift->text(), QStringLiteral("Statistik RennSchirm"));
        fenster.rbWahlAlles->setChecked(true);
        fenster.edPfad->setText(datei);
        fenster.Starte();
    });
    rahmen.btnExport->click();
    FormExport = nullptr;
    // A column is as wide as its longest text plus two spaces: "Rd." gives 3 + 2 = 5 and "5,210"
    // gives 5 + 2 = 7, hence 12 dashes.
    EXPECT_EQ(Lies(datei), QByteArray("Rd.  Zeit   \r\n------------\r\n2    4,987  \r\n"
                                      "3    5,003  \r\n1    5,210  \r\n\r\n"));

    // Emptying takes the rows away but must leave the two columns in the model.
    rahmen.btnLeeren->click();
    EXPECT_EQ(rahmen.lv->model()->rowCount(), 0);
    EXPECT_EQ(modell.columnCount(), 2);
}

TEST(StatistikCenter, TrackChooserKeepsTheLastChoice)
{
    TProgrammUmgebung u(true);
    // "Alt" is inactive and must not be offered. "Keller" goes in before "Dachboden", so the
    // expected list also proves the sorting by name.
    for (const auto& [name, aktiv] : {std::pair{"Keller", 1}, {"Dachboden", 1}, {"Alt", 0}})
        ASSERT_TRUE(DataModul2->ExecStamm(
            QStringLiteral("insert into CourseItems (Course, Activ) values (:C, :A)"),
            {{QStringLiteral("C"), QString::fromLatin1(name)}, {QStringLiteral("A"), aktiv}}));
    RegSchreibeString(RegKeyEinstellungen, QStringLiteral("StatistikRennbahn"),
                      QStringLiteral("Keller"));

    TFrameStatistikCenter2 center(nullptr);
    center.ErzeugeBaum();
    QStringList bahnen;
    for (int i = 0; i < center.cbRennbahn->count(); ++i)
        bahnen << center.cbRennbahn->itemText(i);
    EXPECT_EQ(bahnen, QStringList({QStringLiteral(" "), QStringLiteral("Dachboden"),
                                   QStringLiteral("Keller")}));
    EXPECT_EQ(center.Rennbahn(), QStringLiteral("Keller"));

    // Entry 0 is the single space in front of the tracks. It has to be stored as that space, not
    // as an empty string.
    center.cbRennbahn->setCurrentIndex(0);
    center.ZeigeStatistik();
    ASSERT_TRUE(Geladen(center.Seite));
    EXPECT_EQ(RegLeseString(RegKeyEinstellungen, QStringLiteral("StatistikRennbahn")),
              QStringLiteral(" "));
}

// "Drucken" in the export window of a list wider than a page: the preview's printout, made to
// a PDF file, shows the last column's caption and cells on its pages.
TEST(ExportWindow, AWideListPrintsItsLastColumn)
{
    TProgrammUmgebung u(false);
    QTemporaryDir ordner;
    const QString pdf = ordner.filePath(QStringLiteral("liste.pdf"));
    TFormExport fenster;
    auto* liste = new QTreeWidget(&fenster);
    QStringList kopf;
    for (int c = 1; c <= 16; ++c)
        kopf << QStringLiteral("Spalte%1").arg(c);
    // A caption unlike the numbered ones, so that finding it can only mean the last column was
    // printed.
    kopf.last() = QStringLiteral("Schlusswert");
    liste->setHeaderLabels(kopf);
    for (int r = 1; r <= 3; ++r) {
        QStringList zellen;
        for (int c = 1; c <= 16; ++c)
            zellen << QStringLiteral("Zelle%1-%2").arg(r).arg(c);
        liste->addTopLevelItem(new QTreeWidgetItem(zellen));
    }
    fenster.Prepare(QStringLiteral("Breit"), liste);
    fenster.rbWahlAlles->setChecked(true);
    fenster.show();

    bool gedruckt = false;
    // The preview is modal and blocks the click on btnReport, so the work inside it is queued
    // first and runs in the preview's own event loop.
    QTimer::singleShot(0, [&] {
        auto* vorschau = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        auto* seite = vorschau ? vorschau->findChild<QPrintPreviewWidget*>() : nullptr;
        if (seite) {
            // The output is turned to a PDF file before print(), so no real printer gets the
            // pages.
            vorschau->printer()->setOutputFormat(QPrinter::PdfFormat);
            vorschau->printer()->setOutputFileName(pdf);
            seite->print();
            gedruckt = true;
        }
        // Closes the preview even when its widget was not found; otherwise the click below would
        // never return.
        if (vorschau)
            vorschau->reject();
    });
    QTest::mouseClick(fenster.btnReport, Qt::LeftButton);
    ASSERT_TRUE(gedruckt) << "no print preview";
    const tPdfInhalt inhalt = LiesPdf(pdf);
    ASSERT_TRUE(inhalt.Geladen);
    // White space is removed and the pieces are joined, so a text the PDF holds in several parts
    // is still found.
    const QString text = OhneLeerraum(SichtbareTexte(pdf).join(QString()));
    EXPECT_TRUE(text.contains(QStringLiteral("Schlusswert"))) << qPrintable(text);
    for (int r = 1; r <= 3; ++r)
        EXPECT_TRUE(text.contains(QStringLiteral("Zelle%1-16").arg(r))) << r;
}

} // namespace
