#include "ProgrammUmgebung.h"
#include "core/ui/FoHilfe.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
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
