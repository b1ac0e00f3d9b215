#include "ProgrammUmgebung.h"
#include "common/Lesbarkeit.h"
#include "common/WarteBis.h"
#include "core/UDatenPfade.h"
#include "core/ui/FoHilfe.h"
#include "core/ui/FoPdfAnsicht.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSearchModel>
#include <QPdfView>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

TEST(HilfeDokumente, OnlyDocumentsInsideDokuAreShown)
{
    TProgrammUmgebung umgebung(false);
    QTemporaryDir programm;
    ASSERT_TRUE(programm.isValid());
    GlobalData->ProgrammPfad = programm.path() + QLatin1Char('/');
    ASSERT_TRUE(QDir(programm.path()).mkpath(QStringLiteral("Doku")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(LW_SHIPPED_DATA_DIR "/Programmordner/Doku/AddOns.pdf"),
                            programm.filePath(QStringLiteral("Doku/Handbuch.pdf"))));
    QFile(programm.filePath(QStringLiteral("Geheim.pdf"))).open(QIODevice::WriteOnly);
    {
        QFile kaputt(programm.filePath(QStringLiteral("Doku/Kaputt.pdf")));
        ASSERT_TRUE(kaputt.open(QIODevice::WriteOnly));
        kaputt.write("%PDF-1.4\nkein PDF\n");
    }

    struct Fall
    {
        const char* text;
        bool gezeigt;
        const char* meldung; // part of the error text; empty: no message
    };
    const Fall faelle[] = {
        {"Handbuch.PDF", false, "nicht gefunden"}, // names are case-sensitive on Linux
        {"Handbuch.pdf", true, ""},
        {"Gruppe", false, ""},
        {"Fehlt.pdf", false, "Doku/Fehlt.pdf nicht gefunden"},
        {"Kaputt.pdf", false, "Doku/Kaputt.pdf ist kein lesbares PDF-Dokument"},
        {"../Geheim.pdf", false, "Ungültiger Dokumentname"},
        {"Unter/Handbuch.pdf", false, "Ungültiger Dokumentname"},
        {"..\\Geheim.pdf", false, "Ungültiger Dokumentname"},
    };
    TFormHilfe hilfe(TFormHilfe::ModusDokumente);
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text);
        LoescheAufgezeichneteMeldungen();
        if (TFormPdfAnsicht* alt = hilfe.Ansicht())
            delete alt;
        QTreeWidgetItem item(QStringList{QString::fromUtf8(f.text)});
        hilfe.OeffneDokument(&item);
        TFormPdfAnsicht* ansicht = hilfe.Ansicht();
        EXPECT_EQ(ansicht != nullptr, f.gezeigt);
        if (f.gezeigt && ansicht) {
            EXPECT_EQ(ansicht->Datei(), programm.filePath(QStringLiteral("Doku/Handbuch.pdf")));
            EXPECT_TRUE(ansicht->isVisible());
            EXPECT_GE(ansicht->SeitenAnzahl(), 1);
        }
        const auto meldungen = AufgezeichneteMeldungen();
        if (*f.meldung) {
            ASSERT_EQ(meldungen.size(), 1u);
            EXPECT_TRUE(meldungen[0].Meldung.Text.contains(QString::fromUtf8(f.meldung)))
                << meldungen[0].Meldung.Text.toStdString();
        } else {
            EXPECT_TRUE(meldungen.empty());
        }
    }
}

namespace {

// The dark pixels of a picture: the letters of a rendered page.
int DunklePunkte(const QImage& bild)
{
    int anzahl = 0;
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x)
            if (qGray(bild.pixel(x, y)) < 96)
                ++anzahl;
    return anzahl;
}

// Share of the pixels of two pictures of one size whose grey differs by more than a little,
// compared at a quarter of their size (a page placed a pixel apart is the same page).
double AnteilVerschieden(const QImage& a0, const QImage& b0)
{
    if (a0.size() != b0.size() || a0.isNull())
        return 1.0;
    const QSize klein = a0.size() / 4;
    const QImage a = a0.scaled(klein, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage b = b0.scaled(klein, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    int verschieden = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 48)
                ++verschieden;
    return double(verschieden) / (a.width() * a.height());
}

void DoppelKlickeEintrag(QTreeWidget* baum, QTreeWidgetItem* item)
{
    baum->scrollToItem(item);
    const QPoint stelle = baum->visualItemRect(item).center();
    QTest::mouseClick(baum->viewport(), Qt::LeftButton, {}, stelle);
    QTest::mouseDClick(baum->viewport(), Qt::LeftButton, {}, stelle);
}

// The shipped program folder as the installation puts it, made the program's folder.
void LegeProgrammordnerAn(const QTemporaryDir& programm)
{
    ASSERT_TRUE(programm.isValid());
    GlobalData->ProgrammPfad = programm.path() + QLatin1Char('/');
    QString fehler;
    ASSERT_GT(KopiereFehlendeDateien(QStringLiteral(LW_SHIPPED_DATA_DIR "/Programmordner"),
                                     programm.path(), &fehler),
              0)
        << fehler.toStdString();
}

} // namespace

// The shipped help as the installation puts it beside the program: every document of
// "LapwerkHilfe.xml" opens from the help window by a double click in the program's own PDF
// window, which shows its first page (no outside program is asked); each is a readable PDF of
// its page in docs/hilfe (built from the page as it is now) and every page is listed.
TEST(HilfeDokumente, EveryLinkOfTheShippedHelpShowsItsFirstPageInTheProgram)
{
    TProgrammUmgebung umgebung(false);
    QTemporaryDir programm;
    ASSERT_NO_FATAL_FAILURE(LegeProgrammordnerAn(programm));

    TFormHilfe hilfe(TFormHilfe::ModusDokumente);
    hilfe.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hilfe));
    EXPECT_EQ(hilfe.windowTitle(), QStringLiteral("Dokumente zu Lapwerk-ZT"));
    EXPECT_LE(hilfe.lblHinweis->geometry().right(), hilfe.Panel1->width()) << "hint not cut";
    QStringList dokumente;
    QImage vorher;
    QList<QTreeWidgetItem*> eintraege;
    for (QTreeWidgetItemIterator it(hilfe.tv); *it; ++it)
        eintraege << *it;
    for (QTreeWidgetItem* eintrag : eintraege) {
        const QString text = eintrag->text(0);
        if (!text.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
            EXPECT_GT(eintrag->childCount(), 0)
                << "a group without documents: " << qPrintable(text);
            continue;
        }
        SCOPED_TRACE(text.toStdString());
        LoescheAufgezeichneteMeldungen();
        DoppelKlickeEintrag(hilfe.tv, eintrag);
        EXPECT_TRUE(AufgezeichneteMeldungen().empty());
        TFormPdfAnsicht* ansicht = hilfe.Ansicht();
        ASSERT_NE(ansicht, nullptr);
        const QString datei = programm.filePath(QStringLiteral("Doku/") + text);
        ASSERT_EQ(ansicht->Datei(), datei);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(ansicht));
        EXPECT_TRUE(ansicht->windowTitle().startsWith(text));
        EXPECT_EQ(ansicht->Seite(), 0);
        EXPECT_EQ(ansicht->seSeite->value(), 1);
        EXPECT_EQ(ansicht->lblSeiten->text(),
                  QStringLiteral("von %1").arg(ansicht->SeitenAnzahl()));

        // Page 1 as the document renders it, where the view puts it: the page's top at the
        // margin, as wide as the view less its margins.
        QPdfDocument pdf;
        ASSERT_EQ(pdf.load(datei), QPdfDocument::Error::None);
        ASSERT_GE(pdf.pageCount(), 1);
        QWidget* flaeche = ansicht->Ansicht->viewport();
        const QMargins rand = ansicht->Ansicht->documentMargins();
        const int breite = flaeche->width() - rand.left() - rand.right();
        const QSizeF punkte = pdf.pagePointSize(0);
        const QSize seitenGroesse(breite, int(punkte.height() * breite / punkte.width()));
        const QRect sichtbar =
            QRect(QPoint(rand.left(), rand.top()), seitenGroesse).intersected(flaeche->rect());
        // The page rendered on white paper, as the view puts it.
        QImage erwartet(seitenGroesse, QImage::Format_RGB32);
        erwartet.fill(Qt::white);
        {
            QPainter p(&erwartet);
            p.drawImage(0, 0, pdf.render(0, seitenGroesse));
        }
        erwartet = erwartet.copy(sichtbar.translated(-rand.left(), -rand.top()));
        ASSERT_GT(DunklePunkte(erwartet), 200) << "page 1 has text in its top part";
        QImage gezeigt;
        EXPECT_TRUE(WarteBis(
            [&] {
                gezeigt = flaeche->grab(sichtbar).toImage().convertToFormat(QImage::Format_RGB32);
                return AnteilVerschieden(gezeigt, erwartet) < 0.02;
            },
            20000))
            << "share of pixels unlike page 1: " << AnteilVerschieden(gezeigt, erwartet);
        // The comparison tells pages apart: the page shown before is not taken for this one.
        if (!vorher.isNull() && vorher.size() == erwartet.size()) {
            EXPECT_GT(AnteilVerschieden(vorher, erwartet), 0.05);
        }
        vorher = gezeigt;
        const QByteArray ordner = qgetenv("LW_SCREENSHOT_DIR");
        if (!ordner.isEmpty() && text == QStringLiteral("StartCenter.pdf"))
            ansicht->grab().save(QDir(QString::fromLocal8Bit(ordner))
                                     .filePath(QStringLiteral("hilfe-pdf-fenster.png")));

        const QString seite = QFileInfo(text).completeBaseName() + QStringLiteral(".html");
        QFile quelle(QStringLiteral(LW_SOURCE_DIR "/docs/hilfe/") + seite);
        ASSERT_TRUE(quelle.open(QIODevice::ReadOnly)) << "no source page " << qPrintable(seite);
        const QString hash = QString::fromLatin1(
            QCryptographicHash::hash(quelle.readAll(), QCryptographicHash::Sha1).toHex().left(12));
        EXPECT_TRUE(pdf.metaData(QPdfDocument::MetaDataField::Title).toString().contains(hash))
            << "the PDF is older than its page: run `make hilfe`";
        EXPECT_FALSE(pdf.getAllText(0).text().trimmed().isEmpty());
        dokumente << seite;
    }
    const QStringList seiten = QDir(QStringLiteral(LW_SOURCE_DIR "/docs/hilfe"))
                                   .entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    dokumente.sort();
    EXPECT_EQ(dokumente, seiten) << "every help page is listed once";
    hilfe.reject();
}

// The PDF window's own controls on the longest shipped page: pages forward and by number, zoom
// steps and back to the page width, and a search whose Enter goes to the page of its hit.
TEST(HilfeDokumente, PdfWindowTurnsPagesZoomsAndFinds)
{
    TProgrammUmgebung umgebung(false);
    QString datei;
    int seiten = 0;
    const QDir doku(QStringLiteral(LW_SHIPPED_DATA_DIR "/Programmordner/Doku"));
    for (const QString& name : doku.entryList({QStringLiteral("*.pdf")}, QDir::Files)) {
        QPdfDocument pdf;
        if (pdf.load(doku.filePath(name)) == QPdfDocument::Error::None &&
            pdf.pageCount() > seiten) {
            seiten = pdf.pageCount();
            datei = doku.filePath(name);
        }
    }
    ASSERT_GE(seiten, 2) << "a help page of two pages or more";
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(datei), QPdfDocument::Error::None);
    // A word of the last page that page 1 does not hold.
    QString wort;
    const QString ersteSeite = pdf.getAllText(0).text();
    for (const QString& w :
         pdf.getAllText(seiten - 1)
             .text()
             .split(QRegularExpression(QStringLiteral("\\W+")), Qt::SkipEmptyParts))
        if (wort.isEmpty() && w.size() >= 6 && !ersteSeite.contains(w, Qt::CaseInsensitive))
            wort = w;
    ASSERT_FALSE(wort.isEmpty());

    TFormPdfAnsicht ansicht;
    ASSERT_TRUE(ansicht.Lade(datei));
    ansicht.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ansicht));
    EXPECT_EQ(ansicht.lblSeiten->text(), QStringLiteral("von %1").arg(seiten));
    EXPECT_FALSE(ansicht.btnZurueck->isEnabled());

    QTest::mouseClick(ansicht.btnVor, Qt::LeftButton);
    EXPECT_EQ(ansicht.Seite(), 1);
    EXPECT_EQ(ansicht.seSeite->value(), 2);
    EXPECT_TRUE(ansicht.btnZurueck->isEnabled());
    ansicht.seSeite->setFocus();
    ansicht.seSeite->selectAll();
    QTest::keyClicks(ansicht.seSeite, QStringLiteral("1"));
    QTest::keyClick(ansicht.seSeite, Qt::Key_Return);
    EXPECT_EQ(ansicht.Seite(), 0);

    // Zoom: from the page width one step up is a fixed scale; two down are smaller still.
    EXPECT_EQ(ansicht.cbZoom->currentText(), QStringLiteral("Seitenbreite"));
    QTest::mouseClick(ansicht.btnVergroessern, Qt::LeftButton);
    EXPECT_EQ(ansicht.Ansicht->zoomMode(), QPdfView::ZoomMode::Custom);
    const double groesser = ansicht.Ansicht->zoomFactor();
    EXPECT_TRUE(ansicht.cbZoom->currentText().endsWith(QLatin1String(" %")));
    QTest::mouseClick(ansicht.btnVerkleinern, Qt::LeftButton);
    QTest::mouseClick(ansicht.btnVerkleinern, Qt::LeftButton);
    EXPECT_LT(ansicht.Ansicht->zoomFactor(), groesser);
    ansicht.cbZoom->setFocus();
    QTest::keyClick(ansicht.cbZoom, Qt::Key_Home);
    EXPECT_EQ(ansicht.Ansicht->zoomMode(), QPdfView::ZoomMode::FitToWidth);

    // Search: the hits are listed; Enter goes to the first one's page.
    QTest::keyClick(&ansicht, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(ansicht.edSuche->hasFocus());
    QTest::keyClicks(ansicht.edSuche, wort);
    ASSERT_TRUE(WarteBis([&] { return ansicht.Suche->rowCount({}) >= 1; }, 20000));
    EXPECT_TRUE(ansicht.lvTreffer->isVisible());
    EXPECT_EQ(ansicht.lblTreffer->text(),
              QStringLiteral("%1 Treffer").arg(ansicht.Suche->rowCount({})));
    QTest::keyClick(ansicht.edSuche, Qt::Key_Return);
    EXPECT_EQ(ansicht.Seite(), ansicht.Suche->resultAtIndex(0).page());
    EXPECT_GT(ansicht.Seite(), 0);
    EXPECT_TRUE(ansicht.lvTreffer->model()->index(0, 0).data().toString().startsWith(
        QStringLiteral("S. %1:").arg(ansicht.Seite() + 1)));
    const QByteArray ordner = qgetenv("LW_SCREENSHOT_DIR");
    if (!ordner.isEmpty()) {
        const Lesbarkeit::StyleSheetZurueck zurueck;
        // The window as it opens under no skin and under "Nacht", a search done.
        for (const auto& [name, sheet] : Lesbarkeit::MitgelieferteSkins())
            if (sheet.isEmpty() || name == QStringLiteral("Nacht")) {
                qApp->setStyleSheet(sheet);
                TFormPdfAnsicht bild;
                ASSERT_TRUE(bild.Lade(datei));
                bild.show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&bild));
                QTest::keyClicks(bild.edSuche, wort);
                QTest::keyClick(bild.edSuche, Qt::Key_Return);
                WarteBis([&] { return bild.Suche->rowCount({}) >= 1; }, 20000);
                QTest::keyClick(bild.edSuche, Qt::Key_Return);
                QTest::qWait(300); // the page is rendered
                bild.grab().save(QDir(QString::fromLocal8Bit(ordner))
                                     .filePath(QStringLiteral("hilfe-pdf-suche-%1.png")
                                                   .arg(sheet.isEmpty() ? "ohne" : name)));
            }
    }
    ansicht.edSuche->clear();
    QTest::keyClicks(ansicht.edSuche, QStringLiteral("Qxzqyv"));
    EXPECT_EQ(ansicht.Suche->rowCount({}), 0);
    EXPECT_EQ(ansicht.lblTreffer->text(), QStringLiteral("kein Treffer"));
    ansicht.close();
}

// The help window opens one document after another in the same PDF window: a search, its hits
// and a zoom of the first document do not come along into the next one.
TEST(HilfeDokumente, EachDocumentOpensWithoutThePreviousSearchAndZoom)
{
    TProgrammUmgebung umgebung(false);
    QTemporaryDir programm;
    ASSERT_NO_FATAL_FAILURE(LegeProgrammordnerAn(programm));
    TFormHilfe hilfe(TFormHilfe::ModusDokumente);
    hilfe.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hilfe));
    QList<QTreeWidgetItem*> dokumente;
    for (QTreeWidgetItemIterator it(hilfe.tv); *it; ++it)
        if ((*it)->text(0).endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
            dokumente << *it;
    ASSERT_GE(dokumente.size(), 3);

    // A word of the first document's first page, searched for in it; a zoom step too.
    DoppelKlickeEintrag(hilfe.tv, dokumente[0]);
    TFormPdfAnsicht* ansicht = hilfe.Ansicht();
    ASSERT_NE(ansicht, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ansicht));
    QString wort;
    for (const QString& w : ansicht->Dokument->getAllText(0).text().split(
             QRegularExpression(QStringLiteral("\\W+")), Qt::SkipEmptyParts))
        if (wort.isEmpty() && w.size() >= 6)
            wort = w;
    ASSERT_FALSE(wort.isEmpty());
    QTest::keyClick(ansicht, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(ansicht->edSuche, wort);
    ASSERT_TRUE(WarteBis([&] { return ansicht->Suche->rowCount({}) >= 1; }, 20000));
    QTest::keyClick(ansicht->edSuche, Qt::Key_Return);
    QTest::mouseClick(ansicht->btnVergroessern, Qt::LeftButton);
    ASSERT_EQ(ansicht->Ansicht->zoomMode(), QPdfView::ZoomMode::Custom);
    ASSERT_TRUE(ansicht->lvTreffer->isVisible());

    // The next documents, from the help window, open as the first one did when it was new.
    for (QTreeWidgetItem* naechstes : {dokumente[1], dokumente[2]}) {
        SCOPED_TRACE(naechstes->text(0).toStdString());
        hilfe.activateWindow();
        DoppelKlickeEintrag(hilfe.tv, naechstes);
        ASSERT_EQ(hilfe.Ansicht(), ansicht) << "the same window shows it";
        ASSERT_TRUE(ansicht->Datei().endsWith(naechstes->text(0)));
        EXPECT_TRUE(ansicht->edSuche->text().isEmpty()) << "the old search text";
        EXPECT_TRUE(ansicht->lblTreffer->text().isEmpty()) << "the old number of hits";
        EXPECT_FALSE(ansicht->lvTreffer->isVisible()) << "the old hit list";
        EXPECT_EQ(ansicht->Suche->searchString(), QString());
        EXPECT_EQ(ansicht->lvTreffer->model()->rowCount(), 0);
        EXPECT_EQ(ansicht->Ansicht->zoomMode(), QPdfView::ZoomMode::FitToWidth) << "the old zoom";
        EXPECT_EQ(ansicht->cbZoom->currentText(), QStringLiteral("Seitenbreite"));
        EXPECT_EQ(ansicht->Seite(), 0);
        // Searched and zoomed again before the next one.
        QTest::keyClicks(ansicht->edSuche, wort);
        QTest::mouseClick(ansicht->btnVergroessern, Qt::LeftButton);
    }
    ansicht->close();
    hilfe.reject();
}
