// The race control dialog's winner certificate: the running race's records printed through a
// simple-race template, as text in the PDF.
#include "RennleitungTest.h"

#include "common/PdfLeser.h"
#include "race/ui/FoRennControlCenter.h"
#include "screens/ULwScreenDaten.h"
#include "statistics/UDruckVorlage.h"
#include "statistics/ui/FoDruckVorlage.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace {

// Puts a small certificate template into the folder for simple-race templates, sets up a running
// race in the shared timer data, clicks the certificate button and reads the printed PDF back as
// text. Two static hooks of the print form replace the printer check and the print dialog, and the
// second one directs the output into a file. The fixture keeps the former hooks and puts them back
// in TearDown, since static members outlive the test.
class RennControlCenterDruck : public RennleitungTest
{
protected:
    void TearDown() override
    {
        TFormDruckVorlage::DruckerVorhanden = m_Vorhanden;
        TFormDruckVorlage::DruckDialog = m_Dialog;
        RennleitungTest::TearDown();
    }

    // Copied while the fixture is constructed, before the test body installs its own hooks.
    std::function<bool()> m_Vorhanden = TFormDruckVorlage::DruckerVorhanden;
    std::function<bool(QPrinter&, QWidget*)> m_Dialog = TFormDruckVorlage::DruckDialog;
};

} // namespace

TEST_F(RennControlCenterDruck, CertificateButtonPrintsTheRunningRace)
{
    const QString ordner = DruckVorlagenOrdner(dvEinfachesRennen);
    ASSERT_TRUE(QDir().mkpath(ordner));
    QFile f(ordner + QStringLiteral("Urkunde.xml"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The element texts are samples that the race's values replace, while prefix and post stay
    // around them. The number 1 addresses the first place and not lane 1: Bernd drives on lane 2,
    // and the expected text is still "Sieger Bernd".
    f.write("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<rennbildschirm version=\"2\">\n"
            "  <base><dim xmax=\"800\" ymax=\"600\" bcolor=\"FFFFFF\" bimage=\"\"/></base>\n"
            "  <variablen>\n"
            "    <fahrer xpos=\"10\" ypos=\"100\" nr=\"1\" fh=\"30\" fc=\"000000\" "
            "prefix=\"Sieger \">Xxxxxxxxxxxxxxxxxxxx</fahrer>\n"
            "    <position xpos=\"10\" ypos=\"150\" nr=\"1\" fh=\"30\" fc=\"000000\" "
            "prefix=\"Platz \">Platz 8</position>\n"
            "    <runde xpos=\"10\" ypos=\"200\" nr=\"1\" fh=\"30\" fc=\"000000\" "
            "post=\" Runden\">8888 Runden</runde>\n"
            "  </variablen>\n</rennbildschirm>\n");
    f.close();

    // The race runs: Bernd (lane 2) leads with 17 laps; the race window's snapshot is older.
    ErneuereScreenDaten();
    tTimerData& t = *TimerData;
    t.RennStatus = 2;
    const int runden[] = {0, 15, 17, 16};
    const int platz[] = {0, 3, 1, 2};
    // Position and Reihenfolge must mirror each other. Lane 2 has place 1, so Reihenfolge[1]
    // becomes 2, and likewise Reihenfolge[2] = 3 and Reihenfolge[3] = 1. Index 0 of the two arrays
    // is a filler because lanes count from 1.
    for (int s = 1; s <= 3; ++s) {
        FahrerData[s].InBenutzung = true;
        t.Slot[s].Runde = runden[s];
        t.Slot[s].Position = platz[s];
        t.Reihenfolge[platz[s]] = qint16(s);
    }

    const QString pdf = Ordner.DatenPfad() + QStringLiteral("rennen.pdf");
    TFormDruckVorlage::DruckerVorhanden = [] { return true; };
    TFormDruckVorlage::DruckDialog = [pdf](QPrinter& drucker, QWidget*) {
        drucker.setOutputFormat(QPrinter::PdfFormat);
        drucker.setOutputFileName(pdf);
        return true;
    };
    TFrmRennControlCenter dialog;
    dialog.PageControl->setCurrentIndex(dialog.PageControl->count() - 1);
    dialog.show();
    QString titel;
    // Queued before the click, because the modal print form holds up the click until it is closed;
    // the timer fires inside the form's event loop. Without an active print form titel stays empty
    // and the check of the title fails.
    QTimer::singleShot(0, [&] {
        auto* druck = qobject_cast<TFormDruckVorlage*>(QApplication::activeModalWidget());
        if (!druck)
            return;
        titel = druck->windowTitle();
        druck->Drucken();
        druck->accept();
    });
    // A click of the mouse on the button.
    QPushButton* knopf = dialog.btnSiegerurkunde;
    const QPoint mitte = knopf->rect().center();
    QMouseEvent drueck(QEvent::MouseButtonPress, mitte, knopf->mapToGlobal(mitte), Qt::LeftButton,
                       Qt::LeftButton, {});
    QApplication::sendEvent(knopf, &drueck);
    QMouseEvent los(QEvent::MouseButtonRelease, mitte, knopf->mapToGlobal(mitte), Qt::LeftButton,
                    Qt::NoButton, {});
    QApplication::sendEvent(knopf, &los);
    EXPECT_EQ(titel, QStringLiteral("Siegerurkunde drucken"));
    const tPdfInhalt inhalt = LiesPdf(pdf);
    ASSERT_EQ(inhalt.Seiten, 1);
    // Text may be cut into several pieces in a PDF, so the pieces are joined and blanks removed
    // before comparing.
    const QString text = OhneLeerraum(inhalt.Texte.join(QString()));
    EXPECT_TRUE(text.contains(QStringLiteral("SiegerBernd"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Platz1"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("17Runden"))) << text.toStdString();
}
