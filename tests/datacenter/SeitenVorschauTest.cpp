// The property grid's own page preview, driven by clicks as a user drives it: "Drucken
// Vorschau" opens it modal and centred, "Weiter" and "Zurück" turn the pages (the label and
// the page drawn follow, neither goes past the first or last page), "Drucken auf Drucker"
// prints every page, "Ende" closes.
#include "common/Meldungstexte.h"
#include "common/ModalAntwort.h"
#include "common/PdfLeser.h"
#include "core/ProgrammUmgebung.h"
#include "core/UObject.h"
#include "datacenter/UCarDataConfig.h"
#include "datacenter/ui/FrFahrzeugEigenschaften.h"
#include "datacenter/ui/asprev.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Enough text rows for three pages of the preview's A4 sheet (rows of 20 pixels).
std::vector<TCarDataOneProp> VieleEigenschaften()
{
    std::vector<TCarDataOneProp> props;
    for (int i = 1; i <= 130; ++i) {
        TCarDataOneProp p;
        p.name = QStringLiteral("Eigenschaft %1").arg(i);
        p.xmlindex = QString::number(i);
        p.value = QStringLiteral("Wert %1").arg(i);
        p.datatyp = QStringLiteral("Text");
        props.push_back(p);
    }
    return props;
}

void Klick(QPushButton* knopf)
{
    QTest::mouseClick(knopf, Qt::LeftButton, Qt::NoModifier, knopf->rect().center());
}

} // namespace

TEST(SeitenVorschau, ButtonsTurnThePagesPrintAndClose)
{
    TProgrammUmgebung u(true);
    ASSERT_TRUE(u.IstBereit());
    ErzeugeCarDataConfig();
    QTemporaryDir temp;
    QString vorlage, fehler;
    ASSERT_TRUE(TCarDataConfig::ErzeugeDokument(VieleEigenschaften(), QStringLiteral("Lang"),
                                                vorlage, fehler))
        << fehler.toStdString();
    ASSERT_TRUE(TObjectDB().SpeichernXML(otCarDataKonfig, QStringLiteral("Lang"), vorlage));
    TFrameFahrzeugEigenschaften frame;
    ASSERT_TRUE(frame.LadeVorlageUndZeige(QStringLiteral("Lang"), QString()));
    frame.Titel = QStringLiteral("Flitzer GT");
    frame.resize(500, 400);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    ASSERT_EQ(frame.SeitenAnzahl(TPagePreview::SeitenGroesse()), 3);
    TPagePreview::PdfDatei = temp.filePath(QStringLiteral("seiten.pdf"));
    LoescheAufgezeichneteMeldungen();

    QStringList seiten;
    std::vector<QImage> bilder;
    bool zentriert = false, modal = false;
    QString titel;
    TModalAntwort antwort([&](QWidget* fenster) {
        auto* v = qobject_cast<TPagePreview*>(fenster);
        if (!v || !QTest::qWaitForWindowExposed(v))
            return false;
        titel = v->windowTitle();
        modal = v->isModal();
        const QPoint mitte = v->screen()->availableGeometry().center();
        zentriert = (v->frameGeometry().center() - mitte).manhattanLength() <= 4;
        const auto merke = [&] {
            seiten << v->lblSeite->text();
            bilder.push_back(v->PaintBox->grab().toImage());
        };
        merke();
        Klick(v->btnZurueck); // already on the first page
        merke();
        for (int i = 0; i < 3; ++i) { // the third click finds no fourth page
            Klick(v->btnWeiter);
            merke();
        }
        Klick(v->btnZurueck);
        merke();
        // The preview on page 2, for a look: the build folder's "screenshots".
        const QString fotos =
            QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
        QDir().mkpath(fotos);
        v->grab().save(fotos + QStringLiteral("/seitenvorschau.png"));
        Klick(v->btnDrucken);
        Klick(v->btnEnde);
        return true;
    });
    Klick(frame.btnDrucken);
    ASSERT_TRUE(antwort.Beantwortet()) << "no page preview";
    TPagePreview::PdfDatei.clear();

    EXPECT_EQ(titel, QStringLiteral("Print preview"));
    EXPECT_TRUE(modal);
    EXPECT_TRUE(zentriert);
    EXPECT_EQ(seiten, (QStringList{"Seite : 1", "Seite : 1", "Seite : 2", "Seite : 3", "Seite : 3",
                                   "Seite : 2"}));
    ASSERT_EQ(bilder.size(), 6u);
    EXPECT_EQ(bilder[0], bilder[1]);
    EXPECT_NE(bilder[0], bilder[2]) << "page 2 is drawn";
    EXPECT_NE(bilder[2], bilder[3]) << "page 3 is drawn";
    EXPECT_EQ(bilder[3], bilder[4]);
    EXPECT_EQ(bilder[2], bilder[5]) << "back on page 2";

    const tPdfInhalt pdf = LiesPdf(temp.filePath(QStringLiteral("seiten.pdf")));
    ASSERT_TRUE(pdf.Geladen);
    EXPECT_EQ(pdf.Seiten, 3);
    const QString letzte =
        QString(pdf.Texte.value(2)).remove(QRegularExpression(QStringLiteral("\\s")));
    EXPECT_TRUE(letzte.contains(QStringLiteral("Eigenschaft130"))) << qPrintable(letzte.left(200));
    EXPECT_TRUE(letzte.contains(QStringLiteral("FlitzerGT"))) << "each page has its title";
    EXPECT_TRUE(Meldungstexte().isEmpty()) << qPrintable(Meldungstexte().join('\n'));
    FreigebeCarDataConfig();
}
