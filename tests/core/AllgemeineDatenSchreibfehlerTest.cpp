// The general data dialog on a full disk: saving the penalty catalogue fails, and the box names
// the database's reason with the wording of a failed write, not the SQLite driver's closing
// words of a failed read (German with Qt's translations as the program loads them).
#include "ProgrammUmgebung.h"
#include "core/ui/FoAllgemeinDaten2.h"
#include "core/ui/FoStrafpunkteEintrag.h"
#include "core/ui/ULwAnwendung.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTranslator>
#include <gtest/gtest.h>

TEST(AllgemeineDatenSchreibfehler, FullDiskNamesTheWriteNotARead)
{
    TProgrammUmgebung umgebung{true};
    ASSERT_TRUE(umgebung.IstBereit());
    QTranslator* deutsch = LadeQtUebersetzungen(QCoreApplication::instance());
    ASSERT_TRUE(deutsch) << "Qt's German translations are missing";
    const QString lesen = QCoreApplication::translate("QSQLiteResult", "Unable to fetch row");
    EXPECT_EQ(lesen, QStringLiteral("Der Datensatz konnte nicht abgeholt werden"));

    TFrmAllgemeineDaten2 dlg;
    dlg.LadeWerte();
    dlg.ZeigeEintragDialog = [](TFormStrafpunkteEintrag& d) {
        d.SetzeWerte(QString(60000, QLatin1Char('x')), QStringLiteral("3"));
        d.Speichern();
        return d.result() == QDialog::Accepted;
    };
    dlg.NeuerEintrag();

    // The database is held to its size: every growing write fails as on a full disk.
    QSqlQuery q(DataModul2->ZConnection());
    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA page_count")) && q.next());
    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(q.value(0).toInt())));
    LoescheAufgezeichneteMeldungen();
    const bool gespeichert = dlg.Speichern();
    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA max_page_count = 1073741823")));
    QCoreApplication::removeTranslator(deutsch);
    delete deutsch;

    EXPECT_FALSE(gespeichert);
    const auto meldungen = AufgezeichneteMeldungen();
    ASSERT_EQ(meldungen.size(), 1u);
    const QString text = meldungen.front().Meldung.Text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Der Strafkatalog konnte nicht gespeichert "
                                               "werden:\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("full"))) << text.toStdString();
    EXPECT_FALSE(text.contains(lesen)) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("\n\nIst der Datenträger voll oder fehlt die "
                                             "Schreibberechtigung?")))
        << text.toStdString();
    LoescheAufgezeichneteMeldungen();
}
