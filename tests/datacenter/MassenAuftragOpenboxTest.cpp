// The mass-action window while "Statistik löschen" runs under the window manager: another
// connection holds the statistics file, so the delete waits on its writer's thread; meanwhile
// the window answers events, holds its actions and "Schließen", says what runs, and stays open
// when it is closed; then the message, and everything usable again. A delete that fails
// half-way says so and leaves every row.
#include "common/Meldungstexte.h"
#include "common/OpenboxHilfen.h"
#include "common/WarteBis.h"
#include "core/ProgrammUmgebung.h"
#include "core/UDatabase2.h"
#include "datacenter/ui/FoMassenAktionen.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class MassenAuftragOpenbox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LW_NUR_UNTER_OPENBOX();
        ASSERT_TRUE(u.IstBereit());
        for (const char* t : {"StRoundtime", "StWinnerItems", "EinzelRunden"})
            ASSERT_TRUE(DataModul2->ExecStat(
                QStringLiteral("insert into %1 (ID) values (1)").arg(QLatin1String(t))));
        LoescheAufgezeichneteMeldungen();
    }

    static int Zeilen()
    {
        QSqlQuery q(DataModul2->ZConnectionStat());
        q.exec(QStringLiteral("select (select count(*) from StRoundtime) + (select count(*) from "
                              "StWinnerItems) + (select count(*) from EinzelRunden)"));
        return q.next() ? q.value(0).toInt() : -1;
    }

    TProgrammUmgebung u{true};
};

TEST_F(MassenAuftragOpenbox, TheWindowStaysUsableWhileTheStatisticsAreDeleted)
{
    TFormMassenAktionen f;
    f.show();
    ASSERT_TRUE(WarteAufXGroesse(&f));
    auto* loeschen = f.findChild<QPushButton*>(QStringLiteral("BitBtn1"));
    ASSERT_NE(loeschen, nullptr);
    QSignalSpy fertig(&f, &TFormMassenAktionen::AuftragFertig);

    {
        // Another program holds the statistics file.
        const QString name = QStringLiteral("massen_sperre");
        {
            QSqlDatabase sperre = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            sperre.setDatabaseName(DataModul2->StatistikDatei());
            ASSERT_TRUE(sperre.open());
            QSqlQuery q(sperre);
            ASSERT_TRUE(q.exec(QStringLiteral("BEGIN EXCLUSIVE")));

            LegeAntwortFest(mrYes);
            QTest::mouseClick(loeschen, Qt::LeftButton);
            EXPECT_TRUE(f.AuftragLaeuft());
            EXPECT_FALSE(f.PageControl1->isEnabled());
            EXPECT_FALSE(f.btnSave->isEnabled());
            EXPECT_TRUE(f.Auftragszeile->isVisible());
            EXPECT_EQ(f.sAuftrag->text(), QStringLiteral("Statistik wird gelöscht …"));

            // The window thread answers while the delete waits for the file.
            bool zeitgeber = false;
            QTimer::singleShot(0, &f, [&] { zeitgeber = true; });
            EXPECT_TRUE(WarteBis([&] { return zeitgeber; }));
            EXPECT_FALSE(f.close()) << "no closing while the job runs";
            EXPECT_TRUE(f.isVisible());
            EXPECT_TRUE(fertig.isEmpty());
            BildschirmFoto(QStringLiteral("massen_statistik_loeschen_laeuft.png"));

            ASSERT_TRUE(q.exec(QStringLiteral("ROLLBACK")));
            sperre.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    ASSERT_TRUE(WarteBis([&] { return !fertig.isEmpty(); }));
    EXPECT_TRUE(fertig.takeFirst().value(0).toBool());
    EXPECT_EQ(Meldungstexte().value(1), QStringLiteral("Alle Statistikdaten wurden gelöscht !"));
    EXPECT_EQ(Zeilen(), 0);
    EXPECT_FALSE(f.AuftragLaeuft());
    EXPECT_TRUE(f.PageControl1->isEnabled());
    EXPECT_TRUE(f.btnSave->isEnabled());
    EXPECT_FALSE(f.Auftragszeile->isVisible());

    // Refused half-way: said in German, every row stays.
    for (const char* t : {"StRoundtime", "StMoreRecords"})
        ASSERT_TRUE(DataModul2->ExecStat(
            QStringLiteral("insert into %1 (ID) values (1)").arg(QLatin1String(t))));
    ASSERT_TRUE(DataModul2->ExecStat(
        QStringLiteral("create trigger NichtLoeschen before delete on StMoreRecords begin select "
                       "raise(abort, 'gesperrt'); end")));
    LoescheAufgezeichneteMeldungen();
    LegeAntwortFest(mrYes);
    QTest::mouseClick(loeschen, Qt::LeftButton);
    ASSERT_TRUE(WarteBis([&] { return !fertig.isEmpty(); }));
    EXPECT_FALSE(fertig.takeFirst().value(0).toBool());
    const QString fehler = Meldungstexte().value(1);
    EXPECT_TRUE(fehler.startsWith(
        QStringLiteral("Die Statistik konnte nicht gelöscht werden, sie ist unverändert: ")))
        << fehler.toStdString();
    EXPECT_TRUE(fehler.contains(QStringLiteral("gesperrt"))) << fehler.toStdString();
    EXPECT_EQ(Zeilen(), 1) << "the rows of the tables emptied before the refusal are back";
    EXPECT_TRUE(f.PageControl1->isEnabled());
}

} // namespace
