// Deletes and the best-list printout of the statistics pages run on the page's reader thread,
// over a club's worth of rows: while another connection holds the database the window thread
// is free, the page says "Lösche …" or "Lade …", and the result is right once the lock goes. A
// page closed mid-delete still has its delete done; a delete that fails half-way leaves every
// row and says so; a best list that cannot be read says so and opens no preview.
#include "common/ModalAntwort.h"
#include "common/PdfLeser.h"
#include "common/WarteBis.h"
#include "core/SessionUmgebung.h"

#include "core/URegHelper.h"
#include "devices/URoundData.h"
#include "statistics/SeiteGeladen.h"
#include "statistics/StatistikZeilen.h"
#include "statistics/UStatistikLeser.h"
#include "statistics/ui/FoDruckDieBesten.h"
#include "statistics/ui/FrStatistikEinzelrunden.h"
#include "statistics/ui/FrStatistikRundenRekorde.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kLoeschSitzungen = 40; // training sessions of 01.03.2024
constexpr int kRundenJeSitzung = 250;
constexpr int kSitzungen = 60; // and 10 qualifying ones that day, 10 training ones the next
constexpr int kRekorde = 20000;
constexpr int kRekordFahrer = 30;

class StatistikLoeschenUndDruck : public SessionUmgebung
{
protected:
    void SetUp() override
    {
        SessionUmgebung::SetUp();
        ErzeugeRegHelper(m_Einstellungen.filePath(QStringLiteral("registry.ini")));
        // Sessions 1-40 training and 41-50 qualifying on 01.03.2024, 51-60 training the day
        // after; 250 laps each (15,000 lap rows).
        Stat(QStringLiteral(
                 "With recursive n(i) as (select 0 union all select i+1 from n where i<%1) "
                 "Insert into EinzelRundenDef (Datum,Uhrzeit,RennMode,Course,AnalogBahn) "
                 "Select case when i<50 then '20240301' else '20240302' end, "
                 "printf('%06d', 80000 + (i % 50) * 100), "
                 "case when i>=%2 and i<50 then 'q' else 't' end, 'Keller', 1 from n")
                 .arg(kSitzungen - 1)
                 .arg(kLoeschSitzungen));
        TRoundData r;
        r.Fahrzeug = QStringLiteral("Käfer");
        r.SlotID = 1;
        r.Rundenzeit = 9000;
        Stat(QStringLiteral("With recursive n(i) as (select 0 union all select i+1 from n "
                            "where i<%1) Insert into EinzelRunden (Fahrer,Rundenzeit,Runden,"
                            "DEF_ID,XMLData) Select 'Pilot ' || (i % 50), 7000 + i % 3000, "
                            "i % %2, i / %2 + 1, :X from n")
                 .arg(kSitzungen * kRundenJeSitzung - 1)
                 .arg(kRundenJeSitzung),
             {{QStringLiteral("X"), TRoundDataHelper::RundenXML(r)}});
        // 20,000 lap records of 30 drivers, the master data of a big club's 10,000 drivers.
        Stat(QStringLiteral("With recursive n(i) as (select 0 union all select i+1 from n "
                            "where i<%1) Insert into StRoundtime (Course,Car,Driver,Date,"
                            "Roundtime,Slot,XMLData) Select 'Keller', 'Wagen ' || (i % 20), "
                            "'Pilot ' || (i % %2), '20240301', 8000 + i, i % 8 + 1, '' from n")
                 .arg(kRekorde - 1)
                 .arg(kRekordFahrer));
        Stamm(QStringLiteral("With recursive n(i) as (select 0 union all select i+1 from n "
                             "where i<9999) Insert into DriverItems (Driver,Activ) "
                             "Select 'Pilot ' || i, i % 2 from n"));
        m_Panel.setLayout(new QVBoxLayout);
        m_Panel.resize(900, 600);
    }
    void TearDown() override
    {
        EXPECT_TRUE(WarteAufStatistikLeser(30000));
        FreigebeRegHelper();
        SessionUmgebung::TearDown();
    }

    // The text of the hint shown over the view; empty when none is.
    static QString Hinweis(QAbstractScrollArea* ansicht)
    {
        for (QLabel* l : ansicht->viewport()->findChildren<QLabel*>(QStringLiteral("sLadeHinweis")))
            if (!l->isHidden())
                return l->text();
        return {};
    }

    static int Zahl(const char* sql)
    {
        return StatistikZeilen(QString::fromLatin1(sql)).value(0).toInt();
    }

    QTemporaryDir m_Einstellungen;
    QWidget m_Panel;
};

TEST_F(StatistikLoeschenUndDruck, ARaceDayIsDeletedOffTheWindowThread)
{
    TFrameStatistikEinzelrunden seite(&m_Panel, QStringLiteral("Keller"), 31, QStringLiteral("T"));
    ASSERT_TRUE(Geladen(seite));
    ASSERT_EQ(seite.tv->topLevelItemCount(), 2);
    QTreeWidgetItem* tag = seite.tv->topLevelItem(1);
    ASSERT_EQ(tag->text(0), QStringLiteral("01.03.2024"));
    ASSERT_EQ(tag->childCount(), kLoeschSitzungen);
    seite.tvClick(tag);

    QSqlQuery sperre(DataModul2->ZConnectionStat());
    ASSERT_TRUE(sperre.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    LegeAntwortFest(mrYes);
    seite.miTreeViewLoeschenClick();
    // Back at once with the database locked: the delete waits on the reader thread.
    EXPECT_TRUE(seite.Loescht());
    EXPECT_EQ(Hinweis(seite.tv), QStringLiteral("Lösche …"));
    EXPECT_FALSE(seite.miTreeViewLoeschen->isEnabled());
    // The page stays usable: a session of the other day is clicked meanwhile.
    QTreeWidgetItem* andere = seite.tv->topLevelItem(0)->child(0);
    seite.tv->setCurrentItem(andere);
    seite.tvClick(andere);
    QCoreApplication::processEvents();
    ASSERT_TRUE(sperre.exec(QStringLiteral("Select count(*) from EinzelRunden")) && sperre.next());
    EXPECT_EQ(sperre.value(0).toInt(), kSitzungen * kRundenJeSitzung);
    EXPECT_EQ(seite.tv->topLevelItemCount(), 2);
    ASSERT_TRUE(sperre.exec(QStringLiteral("COMMIT")));

    ASSERT_TRUE(Geladen(seite));
    EXPECT_EQ(Meldungen(),
              QStringList({"Soll der komplette Renntag: 01.03.2024 gelöscht werden ?"}));
    ASSERT_EQ(seite.tv->topLevelItemCount(), 1);
    EXPECT_EQ(seite.tv->topLevelItem(0)->text(0), QStringLiteral("02.03.2024"));
    EXPECT_EQ(Hinweis(seite.tv), QString());
    EXPECT_TRUE(seite.miTreeViewLoeschen->isEnabled());
    EXPECT_EQ(seite.AnzahlZeilen(), kRundenJeSitzung) << "the session clicked meanwhile";
    // The training laps of that day went; its qualifying and the next day stay.
    EXPECT_EQ(Zahl("Select count(*) from EinzelRunden"),
              (kSitzungen - kLoeschSitzungen) * kRundenJeSitzung);
    EXPECT_EQ(StatistikZeilen("Select RennMode, Datum, count(*) from EinzelRundenDef "
                              "group by RennMode, Datum order by Datum, RennMode"),
              QStringList({"q|20240301|10", "t|20240302|10"}));
}

// The second statement of a day's delete is refused: the laps the first one deleted come back.
TEST_F(StatistikLoeschenUndDruck, AFailedDeleteLeavesEveryRowAndSaysSo)
{
    Stat(QStringLiteral("Create trigger SperreTag before delete on EinzelRundenDef begin "
                        "select raise(abort, 'gesperrt'); end"));
    TFrameStatistikEinzelrunden seite(&m_Panel, QStringLiteral("Keller"), 31, QStringLiteral("T"));
    ASSERT_TRUE(Geladen(seite));
    seite.tvClick(seite.tv->topLevelItem(1));
    LegeAntwortFest(mrYes);
    seite.miTreeViewLoeschenClick();
    ASSERT_TRUE(Geladen(seite));
    const QStringList texte = Meldungen();
    ASSERT_EQ(texte.size(), 2);
    EXPECT_TRUE(texte[1].startsWith(QStringLiteral("Der Renntag konnte nicht gelöscht werden: ")))
        << texte[1].toStdString();
    EXPECT_TRUE(texte[1].contains(QStringLiteral("gesperrt"))) << texte[1].toStdString();
    EXPECT_EQ(Zahl("Select count(*) from EinzelRunden"), kSitzungen * kRundenJeSitzung);
    EXPECT_EQ(Zahl("Select count(*) from EinzelRundenDef"), kSitzungen);
    EXPECT_EQ(seite.tv->topLevelItemCount(), 2);
    EXPECT_TRUE(seite.miTreeViewLoeschen->isEnabled());
    EXPECT_EQ(Hinweis(seite.tv), QString());
}

// A record page closed while its delete waits for the lock: the delete is still done, and no
// answer or message reaches the gone page.
TEST_F(StatistikLoeschenUndDruck, APageClosedMidDeleteKeepsItsDelete)
{
    QList<qint64> ids;
    {
        TFrameStatistikRundenRekorde seite(&m_Panel, QStringLiteral("Keller"), 1,
                                           QStringLiteral("Übersicht Rundenrekorde"));
        ASSERT_TRUE(Geladen(seite));
        ASSERT_EQ(seite.AnzahlZeilen(), kRekorde);
        for (int z : {0, 1, 2})
            seite.lv->selectionModel()->select(seite.lv->model()->index(z, 0),
                                               QItemSelectionModel::Select |
                                                   QItemSelectionModel::Rows);
        ids = seite.GewaehlteIDs();
        ASSERT_EQ(ids.size(), 3);
        QSqlQuery sperre(DataModul2->ZConnectionStat());
        ASSERT_TRUE(sperre.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        LegeAntwortFest(mrYes);
        seite.LoeschenClick();
        EXPECT_TRUE(seite.Loescht());
        EXPECT_EQ(Hinweis(seite.lv), QStringLiteral("Lösche …"));
        EXPECT_FALSE(seite.Loeschen->isEnabled());
        EXPECT_EQ(seite.AnzahlZeilen(), kRekorde);
        ASSERT_TRUE(sperre.exec(QStringLiteral("COMMIT")));
    }
    ASSERT_TRUE(WarteAufStatistikLeser(30000));
    QCoreApplication::processEvents();
    EXPECT_EQ(Meldungen(), QStringList({"Sollen die Einträge wirklich gelöscht werden ?"}));
    EXPECT_EQ(Zahl("Select count(*) from StRoundtime"), kRekorde - 3);
    QStringList bedingung;
    for (qint64 id : ids)
        bedingung << QString::number(id);
    EXPECT_EQ(StatistikZeilen(QStringLiteral("Select count(*) from StRoundtime where ID in (") +
                              bedingung.join(u',') + QLatin1Char(')')),
              QStringList({"0"}));
}

// The best list of drivers: its rows come from the reader thread while the window thread is
// free, and the preview prints what the list printed when it was read on the window thread.
TEST_F(StatistikLoeschenUndDruck, TheBestListIsReadOffTheWindowThreadAndPrintsAsBefore)
{
    TFrameStatistikRundenRekorde seite(&m_Panel, QStringLiteral("Keller"), 2,
                                       QStringLiteral("Die schnellsten Fahrer"));
    ASSERT_TRUE(Geladen(seite));
    ASSERT_EQ(seite.AnzahlZeilen(), kRekordFahrer);

    // What the list prints read here, as before.
    TFormDruckDieBesten vorher;
    vorher.Rennbahn = QStringLiteral("Keller");
    std::vector<TDieBestenItem> items;
    QString fehler;
    ASSERT_TRUE(LeseDieBesten(TDieBestenArt::Fahrer, QStringLiteral("Keller"),
                              GlobalData->DatenPfad, items, &fehler))
        << fehler.toStdString();
    ASSERT_EQ(items.size(), size_t(kRekordFahrer));
    vorher.SetzeItems(std::move(items));
    QTemporaryDir ordner;
    const QString alt = ordner.filePath(QStringLiteral("vorher.pdf"));
    const QString neu = ordner.filePath(QStringLiteral("vorschau.pdf"));
    {
        QPdfWriter pdf(alt);
        vorher.Drucke(pdf);
    }

    QSqlQuery sperre(DataModul2->ZConnectionStat());
    ASSERT_TRUE(sperre.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    QString titel;
    TModalAntwort antwort([&](QWidget* fenster) {
        auto* vorschau = qobject_cast<QPrintPreviewDialog*>(fenster);
        auto* ansicht = vorschau ? vorschau->findChild<QPrintPreviewWidget*>() : nullptr;
        if (!ansicht)
            return false;
        titel = vorschau->windowTitle();
        vorschau->printer()->setOutputFormat(QPrinter::PdfFormat);
        vorschau->printer()->setOutputFileName(neu);
        ansicht->print();
        vorschau->reject();
        return true;
    });
    seite.Kartengrafik1Click();
    EXPECT_TRUE(seite.Laedt());
    EXPECT_EQ(Hinweis(seite.lv), QStringLiteral("Lade …"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_TRUE(sperre.exec(QStringLiteral("COMMIT")));
    ASSERT_TRUE(WarteBis([&] { return antwort.Beantwortet(); }));
    EXPECT_TRUE(Meldungen().isEmpty());
    EXPECT_EQ(titel, QStringLiteral("Die schnellsten Fahrer (Rennbahn: Keller)"));
    const tPdfInhalt erwartet = LiesPdf(alt);
    const tPdfInhalt gedruckt = LiesPdf(neu);
    ASSERT_GT(erwartet.Seiten, 1);
    EXPECT_EQ(gedruckt.Seiten, erwartet.Seiten);
    EXPECT_EQ(gedruckt.Texte, erwartet.Texte);
    EXPECT_TRUE(gedruckt.Texte.value(0).contains(QStringLiteral("Pilot 0")));

    // A list whose counters cannot be read: the German message, no preview.
    ASSERT_TRUE(Stat(QStringLiteral("Alter table StRennCounter rename to StRennCounterAlt")));
    bool geoeffnet = false;
    TModalAntwort keine([&geoeffnet](QWidget* fenster) {
        geoeffnet = true;
        if (auto* dialog = qobject_cast<QDialog*>(fenster))
            dialog->reject();
        return true;
    });
    seite.Kartengrafik1Click();
    ASSERT_TRUE(Geladen(seite));
    const QStringList texte = Meldungen();
    ASSERT_EQ(texte.size(), 1);
    EXPECT_TRUE(texte[0].startsWith(QStringLiteral("Die Bestenliste kann nicht gelesen werden: ")))
        << texte[0].toStdString();
    EXPECT_FALSE(geoeffnet);
}

} // namespace
