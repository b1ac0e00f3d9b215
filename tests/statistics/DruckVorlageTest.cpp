// Print templates: listing, the zoom factor, the placement on the page, the window's preview
// and its printout (PDF in place of paper), and the missing printer.
#include "core/SessionUmgebung.h"

#include "common/PdfLeser.h"
#include "core/URegHelper.h"
#include "screens/ULwScreen.h"
#include "statistics/PdfSeiten.h"
#include "statistics/UDruckVorlage.h"
#include "statistics/ui/FoDruckVorlage.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSpinBox>

namespace {

// Tests print templates from the XML file on disk to the printed page. The tests write small
// templates into the kind's folder, let the window list and load them, and read the printout back
// from a PDF. The window reaches the printer through two static hooks, one asking whether a
// printer exists and one standing for the print dialog; tests replace them, and the fixture puts
// the saved ones back so that a replacement does not leak into the next test.
class DruckVorlage : public SessionUmgebung
{
protected:
    void SetUp() override
    {
        SessionUmgebung::SetUp();
        ErzeugeRegHelper(m_Ordner.DatenPfad() + QStringLiteral("registry.ini"));
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the registry helper goes while the test's folder,
        // which holds its file, is still in use by the fixture.
        FreigebeRegHelper();
        TFormDruckVorlage::DruckerVorhanden = m_Vorhanden;
        TFormDruckVorlage::DruckDialog = m_Dialog;
        SessionUmgebung::TearDown();
    }

    // A template of the design size in the kind's folder.
    static void Vorlage(int art, const QString& name, int breite = 1920, int hoehe = 1080)
    {
        // The ASSERT macros need a function returning void, and a failed one leaves only this
        // helper; the calling test goes on without its template.
        const QString ordner = DruckVorlagenOrdner(art);
        ASSERT_TRUE(QDir().mkpath(ordner));
        QFile f(ordner + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The text is written as Latin-1 to match the declared encoding. The colour 0000FFH has
        // its red part last: the picture test below expects pure red from it.
        f.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n"
                               "<rennbildschirm version=\"2\">\n"
                               "  <base><dim xmax=\"%1\" ymax=\"%2\" bcolor=\"0000FFH\" "
                               "bimage=\"\"/></base>\n"
                               "  <texte><text xpos=\"10\" ypos=\"10\" fh=\"30\" fc=\"FFFFFF\" "
                               "text=\"Siegerurkunde\"/></texte>\n"
                               "</rennbildschirm>\n")
                    .arg(breite)
                    .arg(hoehe)
                    .toLatin1());
    }

    // Initialised when the fixture object is built, before a test body can replace the hooks, so
    // both hold the program's own functions.
    std::function<bool()> m_Vorhanden = TFormDruckVorlage::DruckerVorhanden;
    std::function<bool(QPrinter&, QWidget*)> m_Dialog = TFormDruckVorlage::DruckDialog;
};

} // namespace

TEST_F(DruckVorlage, PlacementAndZoomFactor)
{
    // The page of A4 at 600 dpi, a full-HD design.
    struct Fall
    {
        const char* Name;
        QSize Seite, Bild;
        double Faktor;
        QRect Ziel;
    } faelle[] = {
        {"zoom 50 centred", {4960, 7016}, {1920, 1080}, 0.5, {1240, 2810, 2480, 1395}},
        {"zoom 100 fills the width", {4960, 7016}, {1920, 1080}, 1.0, {0, 2113, 4960, 2790}},
        {"upright picture fills the height", {4960, 7016}, {1000, 2000}, 1.0, {726, 0, 3508, 7016}},
        {"empty picture", {4960, 7016}, {0, 0}, 1.0, {0, 0, 0, 0}},
    };
    // The picture is fitted into the page, scaled by the factor and centred. At 0.5 the width is
    // 4960 / 2 = 2480, the height 2480 * 1080 / 1920 = 1395, and the left edge (4960 - 2480) / 2 =
    // 1240. For the upright picture the height limits: 7016 / 2000 = 3.508 gives a width of 3508.
    for (const Fall& f : faelle)
        EXPECT_EQ(DruckZiel(f.Seite, f.Bild, f.Faktor), f.Ziel) << f.Name;

    const std::pair<const char*, double> faktoren[] = {{"50", 0.5}, {" 200 ", 2.0}, {"1", 0.01},
                                                       {"", 0.01},  {"abc", 0.01},  {"12,5", 0.01}};
    // The text is a whole percentage with blanks around it allowed. Empty text, letters and "12,5"
    // fall back to one percent.
    for (const auto& [text, faktor] : faktoren)
        EXPECT_DOUBLE_EQ(DruckFaktor(QString::fromUtf8(text)), faktor) << text;
}

TEST_F(DruckVorlage, ListsTheXmlFilesOfTheKindsFolder)
{
    Vorlage(dvEinfachesRennen, QStringLiteral("b.xml"));
    Vorlage(dvEinfachesRennen, QStringLiteral("A.XML"));
    Vorlage(dvEinfachesRennen, QStringLiteral("notiz.txt"));
    // A folder whose name ends in .xml must not be listed as a template.
    ASSERT_TRUE(QDir().mkpath(DruckVorlagenOrdner(dvEinfachesRennen) + QStringLiteral("c.xml")));
    Vorlage(dvSerie, QStringLiteral("Serie.xml"));
    EXPECT_EQ(DruckVorlagenListe(dvEinfachesRennen), QStringList({"A.XML", "b.xml"}));
    EXPECT_EQ(DruckVorlagenListe(dvSerie), QStringList({"Serie.xml"}));
    // A kind outside the known ones gives an empty list.
    EXPECT_TRUE(DruckVorlagenListe(3).isEmpty());
    EXPECT_TRUE(DruckVorlagenOrdner(dvSerie).endsWith(QStringLiteral("/DruckVorlagen/Serie/")));
}

TEST_F(DruckVorlage, WindowPreviewsAndPrintsTheChosenTemplateInItsCopies)
{
    Vorlage(dvSerie, QStringLiteral("Gross.xml"));
    Vorlage(dvSerie, QStringLiteral("Klein.xml"), 640, 480);
    TFormDruckVorlage form;
    form.resize(800, 600);
    form.LadeVorlagen(QString(), dvSerie);
    form.show();
    ASSERT_EQ(form.lbDruckvorlage->count(), 2);
    EXPECT_TRUE(form.VorlagePanel->isVisible());
    // Loading selects the first template and shows it at once, without a click.
    EXPECT_EQ(form.lbDruckvorlage->currentRow(), 0);
    EXPECT_EQ(form.Screen()->DesignGroesse(), QSize(1920, 1080));
    EXPECT_FALSE(form.Screen()->DesignerModus());

    form.lbDruckvorlage->setCurrentRow(1);
    EXPECT_EQ(form.Screen()->DesignGroesse(), QSize(640, 480));
    form.edFaktor->setValue(50);
    EXPECT_EQ(form.Screen()->Zoom(), 50);

    // The printout on a PDF "printer": one page per copy.
    const QString pdf = m_Ordner.DatenPfad() + QStringLiteral("druck.pdf");
    TFormDruckVorlage::DruckerVorhanden = [] { return true; };
    // Stands for the user's work in the dialog: it turns the printer into a PDF file with two
    // copies, and true means accepted.
    TFormDruckVorlage::DruckDialog = [&pdf](QPrinter& drucker, QWidget*) {
        drucker.setOutputFormat(QPrinter::PdfFormat);
        drucker.setOutputFileName(pdf);
        drucker.setCopyCount(2);
        return true;
    };
    form.Drucken();
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(PdfSeiten(f.readAll()), 2);
    const tPdfInhalt gelesen = LiesPdf(pdf);
    EXPECT_EQ(gelesen.Seiten, 2);
    EXPECT_TRUE(HatInhalt(gelesen.ErsteSeite)) << "the template is drawn on the page";
    // The template's texts are text on the page, on every copy.
    for (const QString& text : gelesen.Texte)
        EXPECT_TRUE(OhneLeerraum(text).contains(QStringLiteral("Siegerurkunde")));
    EXPECT_TRUE(Meldungen().isEmpty());

    // A dialog cancelled prints nothing; no printer is told.
    f.close();
    // Removed so that the check after the cancelled dialog can only find a file written by that
    // second call.
    QFile::remove(pdf);
    TFormDruckVorlage::DruckDialog = [](QPrinter&, QWidget*) { return false; };
    form.Drucken();
    EXPECT_FALSE(QFile::exists(pdf));
    TFormDruckVorlage::DruckerVorhanden = [] { return false; };
    form.Drucken();
    // Also proves that the cancelled dialog stayed silent, as its message would stand before this
    // one.
    EXPECT_EQ(Meldungen(), QStringList({"Kein Drucker gefunden !"}));
}

TEST_F(DruckVorlage, TheTemplatePictureFillsTheDesignAndPrintsOnAPdfPage)
{
    Vorlage(dvEinfachesRennen, QStringLiteral("Urkunde.xml"), 400, 300);
    TFormDruckVorlage form;
    form.LadeVorlagen(QString(), dvEinfachesRennen);
    QBuffer puffer;
    puffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the writer, which completes the PDF; the page count below needs the
        // finished file.
        QPdfWriter pdf(&puffer);
        pdf.setResolution(600);
        pdf.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        EXPECT_EQ(form.DruckeAuf(pdf, 3), 3);
    }
    EXPECT_EQ(PdfSeiten(puffer.data()), 3);
    // What goes onto the page is the design in the template's background colour.
    const QImage& bild = form.Screen()->Puffer();
    ASSERT_EQ(bild.size(), QSize(400, 300));
    // The point lies well away from the text at 10,10, so it shows plain background.
    EXPECT_EQ(bild.pixelColor(300, 250), QColor(Qt::red));
}

TEST_F(DruckVorlage, AnEmptyFolderListsNothingAndDrawsNothing)
{
    TFormDruckVorlage form;
    form.LadeVorlagen(QString(), dvEinfachesRennen);
    EXPECT_EQ(form.lbDruckvorlage->count(), 0);
    EXPECT_FALSE(form.Screen()->Geladen());
    QBuffer puffer;
    puffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&puffer);
    // With no template loaded the return value, the number of pages drawn, is 0.
    EXPECT_EQ(form.DruckeAuf(pdf, 1), 0);
}

TEST_F(DruckVorlage, TheWindowAsksThePrintSystemForAPrinterAndShowsNoStrayBox)
{
    TFormDruckVorlage::DruckerVorhanden = m_Vorhanden;
    // Compared with the system's own printer list, so the test holds on machines with and without
    // a printer.
    EXPECT_EQ(TFormDruckVorlage::DruckerVorhanden(),
              !QPrinterInfo::availablePrinterNames().isEmpty());
    TFormDruckVorlage form;
    // The window has to be shown first, since children of a hidden window are never visible and
    // the loop would prove nothing.
    form.show();
    for (const QCheckBox* box : form.findChildren<QCheckBox*>())
        EXPECT_FALSE(box->isVisible()) << box->text().toStdString();
}
