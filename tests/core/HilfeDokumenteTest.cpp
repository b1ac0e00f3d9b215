#include "ProgrammUmgebung.h"
#include "core/UDatenPfade.h"
#include "core/ui/FoHilfe.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPdfDocument>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

TEST(HilfeDokumente, OnlyDocumentsInsideDokuAreOpened)
{
    TProgrammUmgebung umgebung(false);
    QTemporaryDir programm;
    ASSERT_TRUE(programm.isValid());
    GlobalData->ProgrammPfad = programm.path() + QLatin1Char('/');
    ASSERT_TRUE(QDir(programm.path()).mkpath(QStringLiteral("Doku")));
    QFile(programm.filePath(QStringLiteral("Doku/Handbuch.pdf"))).open(QIODevice::WriteOnly);
    QFile(programm.filePath(QStringLiteral("Geheim.pdf"))).open(QIODevice::WriteOnly);

    struct Fall
    {
        const char* text;
        bool geoeffnet;
        const char* meldung; // part of the error text; empty: no message
    };
    const Fall faelle[] = {
        {"Handbuch.PDF", false, "nicht gefunden"}, // names are case-sensitive on Linux
        {"Handbuch.pdf", true, ""},
        {"Gruppe", false, ""},
        {"Fehlt.pdf", false, "Doku/Fehlt.pdf nicht gefunden"},
        {"../Geheim.pdf", false, "Ungültiger Dokumentname"},
        {"Unter/Handbuch.pdf", false, "Ungültiger Dokumentname"},
        {"..\\Geheim.pdf", false, "Ungültiger Dokumentname"},
    };
    TFormHilfe hilfe(TFormHilfe::ModusDokumente);
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text);
        LoescheAufgezeichneteMeldungen();
        QString geoeffnet;
        hilfe.OeffneDatei = [&](const QString& datei) { geoeffnet = datei; };
        QTreeWidgetItem item(QStringList{QString::fromUtf8(f.text)});
        hilfe.OeffneDokument(&item);
        EXPECT_EQ(!geoeffnet.isEmpty(), f.geoeffnet);
        if (f.geoeffnet) {
            EXPECT_EQ(geoeffnet, programm.filePath(QStringLiteral("Doku/Handbuch.pdf")));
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

// The shipped help as the installation puts it beside the program: every document of
// "LapwerkHilfe.xml" opens from the help window, is a readable PDF of its page in docs/hilfe
// (built from the page as it is now) and every page is listed.
TEST(HilfeDokumente, EveryLinkOfTheShippedHelpOpensItsPage)
{
    TProgrammUmgebung umgebung(false);
    QTemporaryDir programm;
    ASSERT_TRUE(programm.isValid());
    GlobalData->ProgrammPfad = programm.path() + QLatin1Char('/');
    QString fehler;
    ASSERT_GT(KopiereFehlendeDateien(QStringLiteral(LW_SHIPPED_DATA_DIR "/Programmordner"),
                                     programm.path(), &fehler),
              0)
        << fehler.toStdString();

    TFormHilfe hilfe(TFormHilfe::ModusDokumente);
    hilfe.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(hilfe.windowTitle(), QStringLiteral("Dokumente zu Lapwerk-ZT"));
    EXPECT_LE(hilfe.lblHinweis->geometry().right(), hilfe.Panel1->width()) << "hint not cut";
    QStringList dokumente;
    for (QTreeWidgetItemIterator it(hilfe.tv); *it; ++it) {
        const QString text = (*it)->text(0);
        if (!text.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
            EXPECT_GT((*it)->childCount(), 0) << "a group without documents: " << qPrintable(text);
            continue;
        }
        SCOPED_TRACE(text.toStdString());
        LoescheAufgezeichneteMeldungen();
        QString geoeffnet;
        hilfe.OeffneDatei = [&](const QString& datei) { geoeffnet = datei; };
        hilfe.OeffneDokument(*it);
        EXPECT_TRUE(AufgezeichneteMeldungen().empty());
        ASSERT_EQ(geoeffnet, programm.filePath(QStringLiteral("Doku/") + text));

        QPdfDocument pdf;
        ASSERT_EQ(pdf.load(geoeffnet), QPdfDocument::Error::None);
        EXPECT_GE(pdf.pageCount(), 1);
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
