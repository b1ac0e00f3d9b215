// The statistics centre's tree and pages: the first opening, leaves and inner nodes, the track
// change, the symbol size and splitter settings; the record, counters and wins pages with
// their menus, sorting and deletes; the bar chart drawn offscreen.
#include "common/WarteBis.h"
#include "core/SessionUmgebung.h"

#include "common/PdfLeser.h"
#include "core/URegHelper.h"
#include "statistics/SeiteGeladen.h"
#include "statistics/StatistikZeilen.h"
#include "statistics/UStatistikLeser.h"
#include "statistics/ui/FoGrafStatistik2.h"
#include "statistics/ui/FrStatistikCenter2.h"
#include "statistics/ui/FrStatistikEwigeSiege.h"
#include "statistics/ui/FrStatistikEwigeZaehler.h"
#include "statistics/ui/FrStatistikRundenRekorde.h"

#include <QAction>
#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QSplitter>
#include <QSqlQuery>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Drives the statistics pages against a small database and a settings file of their own, set up
// afresh for each test. A test either lets the centre make a page by a click in its tree or builds
// the page itself on the shared panel. The pages fill their lists from a reader thread, so a test
// waits with Geladen after an opening, a refill or a delete before it looks at rows. Deletes ask
// first: the answer is laid down with LegeAntwortFest before the click, and Meldungen hands over
// the texts shown since it was last called.
class StatistikCenterSeiten : public SessionUmgebung
{
protected:
    // The base class comes first, because the inserts below need its database. The settings file
    // lies in this fixture's own temporary directory, so a width or track stored by one test
    // cannot reach the next.
    void SetUp() override
    {
        SessionUmgebung::SetUp();
        ErzeugeRegHelper(m_Einstellungen.filePath(QStringLiteral("registry.ini")));
        // "Alt" is the inactive track, needed for the case where the stored track can no longer be
        // chosen.
        Stamm(QStringLiteral("Insert into CourseItems (Course,Activ) values ('Keller',1),"
                             "('Dach',1),('Alt',0)"));
        // The times run 8000, 8123, 8246, 8369, 8492 from Anna to Emil, so the order by time is
        // also the order by name. The record pages show the number as thousandths of a second
        // ("8,123"), the counters page as seconds.
        int zeit = 8000;
        for (const char* fahrer : {"Anna", "Bernd", "Carla", "Dora", "Emil"}) {
            // Each driver gets the same time on both tracks: a page for all tracks has ten rows, a
            // page for one track five.
            for (const char* bahn : {"Keller", "Dach"})
                Stat(QStringLiteral("Insert into StRoundtime (Course,Car,Driver,Date,Roundtime,"
                                    "Slot,XMLData) values (:C,'Käfer',:D,'20240101',:R,1,'')"),
                     {{QStringLiteral("C"), QString::fromLatin1(bahn)},
                      {QStringLiteral("D"), QString::fromLatin1(fahrer)},
                      {QStringLiteral("R"), zeit}});
            // Counter rows carry no track, so the counters page shows all five drivers whichever
            // track it is given.
            Stat(QStringLiteral("Insert into StRennCounter (typID,Name,totaltime,totaldistance,"
                                "totalround,XMLData,LastRunDate) values (0,:D,:Z,1000,10,'',"
                                "'20240101')"),
                 {{QStringLiteral("D"), QString::fromLatin1(fahrer)}, {QStringLiteral("Z"), zeit}});
            zeit += 123;
        }
        // Bernd goes in before Anna, so a wins page that merely kept the order of insertion would
        // fail the test for name order.
        Stat(QStringLiteral("Insert into StWinnerItems (TypID,Name,AnzahlRennen,AnzahlSiege) "
                            "values (0,'Bernd',5,2),(0,'Anna',3,1)"));
        m_Panel.setLayout(new QVBoxLayout);
    }
    void TearDown() override
    {
        // The reverse of SetUp: the settings helper is let go while the temporary directory still
        // exists, since members are destroyed only after TearDown.
        FreigebeRegHelper();
        SessionUmgebung::TearDown();
    }

    // Walks down from the top level, one text per step, and returns nullptr as soon as a step has
    // no match or if the path is empty. The whole path is needed because a text alone is not
    // unique: "Training" stands under three different parents.
    static QTreeWidgetItem* Knoten(QTreeWidget* tv, const QStringList& pfad)
    {
        QTreeWidgetItem* item = nullptr;
        for (const QString& text : pfad) {
            QTreeWidgetItem* gefunden = nullptr;
            // As long as item is null the search is among the top-level items, afterwards among
            // the children of the node found last.
            const int n = item ? item->childCount() : tv->topLevelItemCount();
            for (int i = 0; i < n && !gefunden; ++i) {
                QTreeWidgetItem* kind = item ? item->child(i) : tv->topLevelItem(i);
                if (kind->text(0) == text)
                    gefunden = kind;
            }
            if (!gefunden)
                return nullptr;
            item = gefunden;
        }
        return item;
    }

    // Replaces the selection by whole rows. The numbers count rows in the order now shown, so the
    // page must have finished loading, and after a delete the same number means another entry.
    static void Waehle(TFrameBaseStatistik& seite, std::initializer_list<int> zeilen)
    {
        seite.lv->clearSelection();
        for (int z : zeilen)
            seite.lv->selectionModel()->select(seite.lv->model()->index(z, 0),
                                               QItemSelectionModel::Select |
                                                   QItemSelectionModel::Rows);
    }

    // The texts of one column from top to bottom, which checks content and order in a single
    // comparison.
    static QStringList Spalte(const TFrameBaseStatistik& seite, int spalte)
    {
        QStringList r;
        for (int z = 0; z < seite.AnzahlZeilen(); ++z)
            r << seite.Zelle(z, spalte);
        return r;
    }

    QTemporaryDir m_Einstellungen;
    // Parent of the pages built without the centre. Those are local variables of the tests and go
    // before the panel does, so the panel never deletes them a second time.
    QWidget m_Panel;
};

TEST_F(StatistikCenterSeiten, TreeOfPagesAndTheFirstOpening)
{
    RegSchreibeString(RegKeyEinstellungen, QStringLiteral("StatistikRennbahn"),
                      QStringLiteral("Alt"));
    TFrameStatistikCenter2 center(nullptr);
    center.ErzeugeBaum();
    // The second call must not double the tree; the count of three top-level items below would
    // show it.
    center.ErzeugeBaum();
    center.ZeigeStatistik();
    ASSERT_TRUE(Geladen(center.Seite));
    // A stored track that is no longer active is not found: all tracks, and no page.
    EXPECT_EQ(center.Rennbahn(), QStringLiteral(" "));
    EXPECT_EQ(center.Seite, nullptr);
    ASSERT_EQ(center.tv->topLevelItemCount(), 3);

    QStringList blaetter;
    // Collects depth first, so the comparison also fixes the order of the leaves. Only items with
    // a valid KindRolle are taken; inner nodes have none and add nothing. It is a std::function
    // because the lambda has to call itself.
    std::function<void(QTreeWidgetItem*)> sammle = [&](QTreeWidgetItem* item) {
        if (item->data(0, TFrameStatistikCenter2::KindRolle).isValid())
            blaetter << QStringLiteral("%1:%2:%3")
                            .arg(item->text(0),
                                 item->data(0, TFrameStatistikCenter2::KindRolle).toString(),
                                 item->data(0, TFrameStatistikCenter2::TitelRolle).toString());
        for (int i = 0; i < item->childCount(); ++i)
            sammle(item->child(i));
    };
    for (int i = 0; i < center.tv->topLevelItemCount(); ++i)
        sammle(center.tv->topLevelItem(i));
    // Each entry reads text:kind:title. Leaves with the same text differ in the other two parts:
    // "Training" is kind 31, 41 or 44, each with its own title.
    EXPECT_EQ(
        blaetter,
        QStringList({"Übersicht Rundenrekorde:1:Übersicht Rundenrekorde",
                     "Die schnellsten Fahrer:2:Die schnellsten Fahrer",
                     "Die schnellsten Slotzeiten:3:Die schnellsten Slotzeiten",
                     "Die schnellsten Fahrzeuge:4:Die schnellsten Fahrzeuge",
                     "Die besten TopSpeeds:5:Die besten TopSpeeds",
                     "Die besten Sektorzeiten:6:Die besten Sektorzeiten",
                     "Einfaches Rennen:11:Siege Einfaches Rennen", "Fahrer:21:Ewige Zähler: Fahrer",
                     "Fahrzeuge:22:Ewige Zähler: Fahrzeuge", "Training:31:Einzelrunden: Training",
                     "Qualifikation:32:Einzelrunden: Qualifikation",
                     "Rennen:33:Einzelrunden: Rennen", "Training:41:Einzelergebnisse: Training",
                     "Qualifikation:42:Einzelergebnisse: Qualifikation",
                     "Rennen:43:Einzelergebnisse: Rennen",
                     "Training:44:Aufsummierte Ergebnisse: Training",
                     "Qualifikation:45:Aufsummierte Ergebnisse: Qualifikation",
                     "Rennen:46:Aufsummierte Ergebnisse: Rennen"}));
    // Bold and open are checked apart because neither follows from the other: "Rekorde" is bold
    // but closed, and "Einzelergebnisse" is an inner node yet neither bold nor open.
    struct Fall
    {
        QStringList Pfad;
        bool Fett;
        bool Offen;
    } faelle[] = {
        {{"Hall of Fame"}, true, true},
        {{"Hall of Fame", "Rekorde"}, true, false},
        {{"Hall of Fame", "Ewige Zähler"}, true, false},
        {{"Einzelrunden"}, true, true},
        {{"Rennergebnisse"}, true, true},
        {{"Rennergebnisse", "Einzelergebnisse"}, false, false},
        {{"Hall of Fame", "Rekorde", "Die schnellsten Fahrer"}, false, false},
    };
    for (const Fall& f : faelle) {
        QTreeWidgetItem* k = Knoten(center.tv, f.Pfad);
        ASSERT_NE(k, nullptr) << f.Pfad.join(u'/').toStdString();
        EXPECT_EQ(k->font(0).bold(), f.Fett) << f.Pfad.join(u'/').toStdString();
        EXPECT_EQ(k->isExpanded(), f.Offen) << f.Pfad.join(u'/').toStdString();
    }
}

TEST_F(StatistikCenterSeiten, LeavesShowPagesInnerNodesKeepThem)
{
    TFrameStatistikCenter2 center(nullptr);
    center.ErzeugeBaum();
    center.tvClick(Knoten(center.tv, {"Hall of Fame", "Rekorde", "Die schnellsten Fahrer"}));
    ASSERT_TRUE(Geladen(center.Seite));
    auto* seite = qobject_cast<TFrameStatistikRundenRekorde*>(center.Seite);
    ASSERT_NE(seite, nullptr);
    EXPECT_EQ(seite->sInfo->text(), QStringLiteral("Die schnellsten Fahrer"));
    EXPECT_EQ(seite->AnzahlZeilen(), 10); // five drivers on two tracks

    // A click on an inner node must leave the very same page object in place, hence the comparison
    // of pointers.
    center.tvClick(Knoten(center.tv, {"Hall of Fame", "Rekorde"}));
    ASSERT_TRUE(Geladen(center.Seite));
    EXPECT_EQ(center.Seite, seite);

    // Another track: the page is made again for it.
    center.cbRennbahn->setCurrentText(QStringLiteral("Keller"));
    // Qt emits activated only when the user chooses an entry, not for setCurrentText, so the test
    // has to send the signal itself.
    emit center.cbRennbahn->activated(center.cbRennbahn->currentIndex());
    ASSERT_TRUE(Geladen(center.Seite));
    // The pointer is fetched again because the track change replaced the page; the old one must
    // not be used any more.
    seite = qobject_cast<TFrameStatistikRundenRekorde*>(center.Seite);
    ASSERT_NE(seite, nullptr);
    EXPECT_EQ(seite->Rennbahn(), QStringLiteral("Keller"));
    EXPECT_EQ(seite->AnzahlZeilen(), 5);
    // The track is stored at the moment of the choice, while the centre is still open.
    EXPECT_EQ(RegLeseString(RegKeyEinstellungen, QStringLiteral("StatistikRennbahn")),
              QStringLiteral("Keller"));

    // The class is compared by name, which needs no header for each page and, unlike qobject_cast,
    // would not accept a derived class.
    struct Fall
    {
        QStringList Pfad;
        const char* Klasse;
    } faelle[] = {
        {{"Hall of Fame", "Siege", "Einfaches Rennen"}, "TFrameStatistikEwigeSiege"},
        {{"Hall of Fame", "Ewige Zähler", "Fahrzeuge"}, "TFrameStatistikEwigeZaehler"},
        {{"Hall of Fame", "Rekorde", "Die besten TopSpeeds"}, "TFrameStatistikRundenRekorde"},
        {{"Einzelrunden", "Training"}, "TFrameStatistikEinzelrunden"},
        {{"Rennergebnisse", "Einzelergebnisse", "Rennen"}, "TFrameStatistikRennergebnisse"},
    };
    for (const Fall& f : faelle) {
        center.tvClick(Knoten(center.tv, f.Pfad));
        ASSERT_TRUE(Geladen(center.Seite));
        ASSERT_NE(center.Seite, nullptr) << f.Pfad.join(u'/').toStdString();
        EXPECT_STREQ(center.Seite->metaObject()->className(), f.Klasse);
    }
}

TEST_F(StatistikCenterSeiten, SymbolSizeAndSplitterAreKept)
{
    // Declared outside the block, since the width is compared with the stored value only after the
    // centre has been destroyed.
    int breite = 0;
    {
        TFrameStatistikCenter2 center(nullptr);
        EXPECT_TRUE(center.KleineSymbole());
        EXPECT_TRUE(center.miKleineSymbole->isChecked());
        // Triggered twice on purpose: choosing the large symbols again must keep them and not
        // switch back.
        for (int i = 0; i < 2; ++i)
            center.miGrosseSymbole->trigger();
        EXPECT_FALSE(center.KleineSymbole());
        EXPECT_TRUE(center.miGrosseSymbole->isChecked());
        EXPECT_EQ(center.tv->iconSize(), QSize(24, 24));
        center.resize(900, 500);
        center.show();
        center.sSplitter1->setSizes({260, 640});
        // Read back from the splitter, which may adjust the sizes asked for. The check against
        // 200, the width the pane test below falls back on when nothing is stored, shows that the
        // pane really moved.
        breite = center.sSplitter1->sizes().value(0);
        EXPECT_NE(breite, 200);
        // Unlike the splitter width, the symbol size is already stored while the frame lives.
        EXPECT_EQ(RegLeseString(RegKeyEinstellungen, QStringLiteral("StatistikCenterDarstellung")),
                  QStringLiteral("2"));
    }
    // Stored when the frame goes.
    EXPECT_EQ(RegLeseInteger(RegKeyEinstellungen, QStringLiteral("StatistikCenterSplitter"), 0),
              breite);
    TFrameStatistikCenter2 wieder(nullptr);
    EXPECT_FALSE(wieder.KleineSymbole());
}

// The tree pane at the first opening in a window of the main window's size, with no skin and
// under "Nacht": every label of the tree (its closed branches included) and the track chooser
// fit. A width an older version stored (95 pixels) is widened; a wider one the user chose is
// kept.
TEST_F(StatistikCenterSeiten, TreePaneShowsItsLabelsAtFirstStart)
{
    const struct
    {
        int Gespeichert; // 0: nothing stored yet
        const char* Skin;
    } faelle[] = {{0, ""}, {0, "Nacht"}, {95, ""}, {320, ""}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(std::to_string(fall.Gespeichert) + fall.Skin);
        if (fall.Gespeichert > 0)
            RegSchreibeString(RegKeyEinstellungen, QStringLiteral("StatistikCenterSplitter"),
                              QString::number(fall.Gespeichert));
        // Read back instead of taken from the case: a centre stores its width when it goes, so a
        // case that writes nothing itself can find the width left by the case before.
        const int vorher =
            RegLeseInteger(RegKeyEinstellungen, QStringLiteral("StatistikCenterSplitter"), 200);
        QString skin;
        if (*fall.Skin) {
            QFile qss(QStringLiteral(LW_SHIPPED_DATA_DIR "/Datenordner/Skins/") +
                      QString::fromLatin1(fall.Skin) + QStringLiteral(".qss"));
            ASSERT_TRUE(qss.open(QIODevice::ReadOnly));
            skin = QString::fromUtf8(qss.readAll());
        }
        qApp->setStyleSheet(skin);
        // Takes the skin off again even when an ASSERT leaves the test early. It is declared
        // before the window, so the window is destroyed first and the style sheet is reset after
        // that.
        const auto ohneSkin = qScopeGuard([] { qApp->setStyleSheet(QString()); });

        QWidget fenster;
        fenster.resize(1024, 740);
        auto* layout = new QVBoxLayout(&fenster);
        auto* center = new TFrameStatistikCenter2(&fenster);
        // Hidden before the window appears, so that the show() further down is the centre's first,
        // with the window already at its full size.
        center->hide();
        layout->addWidget(center);
        fenster.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenster));
        // As the main window's button opens it.
        center->show();
        center->ErzeugeBaum();
        center->ZeigeStatistik();
        ASSERT_TRUE(Geladen(center->Seite));
        QTreeWidget* tv = center->tv;
        // Widths measured before the tree has been laid out would mean nothing, so the test waits
        // until the viewport has one.
        ASSERT_TRUE(
            WarteBis([&] { return tv->isVisible() && tv->viewport()->width() > 0; }, 10000));
        QApplication::processEvents();
        // Pictures are saved only when the environment variable names a folder, and only for the
        // two cases with 0: statistikcenter.png and statistikcenterNacht.png. They are taken
        // before expandAll, so they show the tree as the user first sees it.
        if (const QString ordner = qEnvironmentVariable("LW_BILDER_ORDNER");
            !ordner.isEmpty() && fall.Gespeichert == 0)
            fenster.grab().save(ordner + QStringLiteral("/statistikcenter") +
                                QString::fromLatin1(fall.Skin) + QStringLiteral(".png"));
        // visualRect gives an empty rectangle for items in closed branches, so all of them have to
        // be open before measuring.
        tv->expandAll();
        QApplication::processEvents();

        QStringList gekuerzt;
        std::function<void(const QModelIndex&)> pruefe = [&](const QModelIndex& eltern) {
            for (int z = 0; z < tv->model()->rowCount(eltern); ++z) {
                const QModelIndex i = tv->model()->index(z, 0, eltern);
                // Asks the delegate for the room an item needs with the tree's own font and style,
                // its icon size, and both text and icon present. Without the two features the hint
                // could leave out one of them and come out too small.
                QStyleOptionViewItem opt;
                opt.initFrom(tv);
                opt.decorationSize = tv->iconSize();
                opt.features =
                    QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
                const QSize noetig = tv->itemDelegate()->sizeHint(opt, i);
                const QRect zeile = tv->visualRect(i);
                // A label is cut when its row is narrower than the hint or runs past the right
                // edge of the viewport. The row rectangle begins after the indentation, so the
                // deepest leaves have the least room.
                if (zeile.width() < noetig.width() || zeile.right() > tv->viewport()->width())
                    gekuerzt << QStringLiteral("%1 (%2 < %3)")
                                    .arg(i.data().toString())
                                    .arg(zeile.width())
                                    .arg(noetig.width());
                pruefe(i);
            }
        };
        pruefe(QModelIndex());
        EXPECT_TRUE(gekuerzt.isEmpty()) << gekuerzt.join(QStringLiteral(", ")).toStdString();
        EXPECT_GE(center->cbRennbahn->width(), center->cbRennbahn->sizeHint().width());
        // The larger of the stored and the needed width wins: a stored 95 grows to
        // BaumBreiteNoetig(), and 320 stays as long as the tree needs no more than that.
        EXPECT_EQ(center->sSplitter1->sizes().value(0),
                  std::max(vorher, center->BaumBreiteNoetig()));
    }
}

TEST_F(StatistikCenterSeiten, RecordPageMenusSortingAndDelete)
{
    // The kinds 1 to 6 are those of the leaves under "Rekorde". The bar chart is offered for 2, 3
    // and 4, the card chart only for 2 and 4.
    struct Fall
    {
        int Art;
        bool Grafik;
        bool Bestenliste;
    } faelle[] = {{1, false, false}, {2, true, true},   {3, true, false},
                  {4, true, true},   {5, false, false}, {6, false, false}};
    for (const Fall& f : faelle) {
        TFrameStatistikRundenRekorde seite(&m_Panel, QStringLiteral(" "), f.Art,
                                           QStringLiteral("T"));
        ASSERT_TRUE(Geladen(seite));
        EXPECT_EQ(seite.miGrafik->isVisible(), f.Grafik) << f.Art;
        EXPECT_EQ(seite.miGrafik->text(), QStringLiteral("Säulengrafik")) << f.Art;
        EXPECT_EQ(seite.Kartengrafik1->isVisible(), f.Bestenliste) << f.Art;
        EXPECT_FALSE(seite.lv->header()->isSortIndicatorShown()) << f.Art;
    }

    TFrameStatistikRundenRekorde seite(&m_Panel, QStringLiteral("Keller"), 1,
                                       QStringLiteral("Übersicht Rundenrekorde"));
    ASSERT_TRUE(Geladen(seite));
    EXPECT_EQ(seite.Loeschen->text(), QStringLiteral("Eintrag löschen"));
    EXPECT_EQ(seite.miExport->text(), QStringLiteral("Export"));
    // Kind 1 lists the fastest time first, while kind 2, checked next, starts with the slowest,
    // 8,492.
    EXPECT_EQ(Spalte(seite, 4), QStringList({"8,000", "8,123", "8,246", "8,369", "8,492"}));
    TFrameStatistikRundenRekorde absteigend(&m_Panel, QStringLiteral("Keller"), 2,
                                            QStringLiteral("Die schnellsten Fahrer"));
    ASSERT_TRUE(Geladen(absteigend));
    EXPECT_EQ(Spalte(absteigend, 4).first(), QStringLiteral("8,492"));

    // With nothing selected there is only a hint and no question, so no answer is laid down
    // beforehand.
    seite.LoeschenClick();
    ASSERT_TRUE(Geladen(seite));
    EXPECT_EQ(Meldungen(), QStringList({"Zum löschen einen oder mehrere Einträge auswählen !"}));

    // Rows 0 and 2 are Anna and Carla. After "No" all five rows must still be there.
    Waehle(seite, {0, 2});
    LegeAntwortFest(mrNo);
    seite.LoeschenClick();
    ASSERT_TRUE(Geladen(seite));
    EXPECT_EQ(Meldungen(), QStringList({"Sollen die Einträge wirklich gelöscht werden ?"}));
    EXPECT_EQ(seite.AnzahlZeilen(), 5);

    // Selected anew, so the outcome does not depend on whether the declined delete kept the
    // selection.
    Waehle(seite, {0, 2});
    LegeAntwortFest(mrYes);
    seite.LoeschenClick();
    ASSERT_TRUE(Geladen(seite));
    EXPECT_EQ(Meldungen(), QStringList({"Sollen die Einträge wirklich gelöscht werden ?"}));
    EXPECT_EQ(Spalte(seite, 2), QStringList({"Bernd", "Dora", "Emil"}));
    // Looks into the table as well: the rows must be gone from the database and not just from the
    // list.
    EXPECT_EQ(StatistikZeilen("Select Driver from StRoundtime where Course='Keller' "
                              "order by Driver"),
              QStringList({"Bernd", "Dora", "Emil"}));

    // Row 1 is now Dora, as Anna and Carla are gone. A single entry gets the question in the
    // singular.
    Waehle(seite, {1});
    LegeAntwortFest(mrYes);
    seite.LoeschenClick();
    ASSERT_TRUE(Geladen(seite));
    EXPECT_EQ(Meldungen(), QStringList({"Soll der Eintrag wirklich gelöscht werden ?"}));
    EXPECT_EQ(seite.AnzahlZeilen(), 2);
}

TEST_F(StatistikCenterSeiten, CountersPageRefillsAfterDelete)
{
    TFrameStatistikEwigeZaehler seite(&m_Panel, QStringLiteral("Keller"), 21,
                                      QStringLiteral("Ewige Zähler: Fahrer"));
    ASSERT_TRUE(Geladen(seite));
    EXPECT_EQ(seite.sInfo->text(), QStringLiteral("Ewige Zähler: Fahrer"));
    EXPECT_FALSE(seite.miGrafik->isVisible());
    // Name descending.
    EXPECT_EQ(Spalte(seite, 0), QStringList({"Emil", "Dora", "Carla", "Bernd", "Anna"}));
    EXPECT_EQ(seite.Zelle(4, 1), QStringLiteral("2:13")); // Anna, 8000 s

    // In descending order rows 0 and 2 are Emil and Carla, so Dora, Bernd and Anna remain.
    Waehle(seite, {0, 2});
    LegeAntwortFest(mrYes);
    seite.LoeschenClick();
    ASSERT_TRUE(Geladen(seite));
    EXPECT_EQ(Spalte(seite, 0), QStringList({"Dora", "Bernd", "Anna"}));

    // A refused delete is told in German and the list keeps its rows.
    Stat(QStringLiteral("Create trigger SperreZaehler before delete on StRennCounter when "
                        "old.Name='Anna' begin select raise(abort, 'gesperrt'); end"));
    // Empties the collected texts; the question of the first delete would otherwise be counted
    // below.
    Meldungen();
    // Rows 1 and 2 are Bernd and Anna. The trigger refuses only Anna, yet Bernd must stay too: the
    // delete takes all chosen rows or none.
    Waehle(seite, {1, 2});
    LegeAntwortFest(mrYes);
    seite.LoeschenClick();
    ASSERT_TRUE(Geladen(seite));
    // The first text is the question, the second the failure.
    const QStringList texte = Meldungen();
    ASSERT_EQ(texte.size(), 2);
    EXPECT_TRUE(texte[1].startsWith(QStringLiteral("Die Einträge konnten nicht gelöscht werden")))
        << texte[1].toStdString();
    EXPECT_EQ(Spalte(seite, 0), QStringList({"Dora", "Bernd", "Anna"}));
    EXPECT_EQ(StatistikZeilen("Select count(*) from StRennCounter"), QStringList({"3"}));
}

TEST_F(StatistikCenterSeiten, WinsPageInNameOrder)
{
    TFrameStatistikEwigeSiege seite(&m_Panel, QStringLiteral(" "), 11,
                                    QStringLiteral("Siege Einfaches Rennen"));
    ASSERT_TRUE(Geladen(seite));
    EXPECT_EQ(Spalte(seite, 0), QStringList({"Anna", "Bernd"}));
    // Bernd's row: column 1 holds the races (5), column 2 the wins (2).
    EXPECT_EQ(seite.Zelle(1, 1), QStringLiteral("5"));
    EXPECT_EQ(seite.Zelle(1, 2), QStringLiteral("2"));
    Waehle(seite, {0});
    LegeAntwortFest(mrYes);
    seite.LoeschenClick();
    ASSERT_TRUE(Geladen(seite));
    EXPECT_EQ(Spalte(seite, 0), QStringList({"Bernd"}));
}

// The page reads on its own thread: while another connection holds the database the window
// thread is free, the list says "Lade …", and a fill asked meanwhile voids the first one's
// answer. A page closed during its query leaves without an answer or a message; a refused
// read gives the page's German message and ends the wait.
TEST_F(StatistikCenterSeiten, PagesReadOffTheWindowThread)
{
    {
        // The exclusive transaction on the window thread's connection keeps the page's reader
        // waiting until COMMIT, so the loading state can be checked without a race.
        QSqlQuery sperre(DataModul2->ZConnectionStat());
        ASSERT_TRUE(sperre.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        TFrameStatistikEwigeZaehler seite(&m_Panel, QStringLiteral(" "), 21, QStringLiteral("Z"));
        EXPECT_TRUE(seite.Laedt());
        auto* hinweis = seite.lv->viewport()->findChild<QLabel*>(QStringLiteral("sLadeHinweis"));
        ASSERT_NE(hinweis, nullptr);
        EXPECT_TRUE(hinweis->isVisibleTo(&seite));
        EXPECT_EQ(hinweis->text(), QStringLiteral("Lade …"));
        EXPECT_EQ(seite.AnzahlZeilen(), 0);
        int antworten = 0;
        QObject::connect(&seite, &TFrameBaseStatistik::Geladen, [&] { ++antworten; });
        // Deleted inside the open transaction: the list must come without Emil, as the read gets
        // through only after the commit.
        ASSERT_TRUE(sperre.exec(QStringLiteral("Delete from StRennCounter where Name='Emil'")));
        // Asked while the first fill is still waiting. Two fills but one answer: the counter must
        // end at 1.
        seite.Fuelle();
        // This page is created and destroyed while the database is held, so its query cannot have
        // finished when the page goes.
        auto* geschlossen =
            new TFrameStatistikEwigeSiege(&m_Panel, QStringLiteral(" "), 11, QStringLiteral("S"));
        delete geschlossen;
        ASSERT_TRUE(sperre.exec(QStringLiteral("COMMIT")));
        ASSERT_TRUE(Geladen(seite));
        EXPECT_EQ(antworten, 1);
        EXPECT_FALSE(hinweis->isVisibleTo(&seite));
        EXPECT_EQ(Spalte(seite, 0), QStringList({"Dora", "Carla", "Bernd", "Anna"}));
    }
    // Every page gone, every reader thread ends; the closed page got no answer.
    ASSERT_TRUE(WarteAufStatistikLeser(30000));
    // Delivers whatever the reader threads still had queued for the window thread, so a late
    // message would be seen by the next check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(Meldungen().isEmpty()) << Meldungen().join(u' ').toStdString();

    // With the table renamed the wins query must fail. Geladen has to come true all the same, with
    // exactly one message and an empty list.
    ASSERT_TRUE(Stat(QStringLiteral("Alter table StWinnerItems rename to StWinnerAlt")));
    TFrameStatistikEwigeSiege kaputt(&m_Panel, QStringLiteral(" "), 11, QStringLiteral("S"));
    ASSERT_TRUE(Geladen(kaputt));
    const QStringList texte = Meldungen();
    ASSERT_EQ(texte.size(), 1);
    EXPECT_TRUE(texte[0].startsWith(QStringLiteral("Die Liste kann nicht gelesen werden: ")))
        << texte[0].toStdString();
    EXPECT_EQ(kaputt.AnzahlZeilen(), 0);
}

TEST_F(StatistikCenterSeiten, BarChartDrawsOneBarPerRecord)
{
    TFrameStatistikRundenRekorde seite(&m_Panel, QStringLiteral(" "), 2,
                                       QStringLiteral("Die schnellsten Fahrer"));
    ASSERT_TRUE(Geladen(seite));
    TFormGrafStatistik2 grafik;
    // The chart takes its data from the page's list, so the page must be loaded before this call.
    grafik.Prepare(seite.Titel(), seite.lv);
    EXPECT_EQ(grafik.windowTitle(), QStringLiteral("Die schnellsten Fahrer"));
    ASSERT_EQ(grafik.cbRennbahn->count(), 2);
    grafik.cbRennbahn->setCurrentText(QStringLiteral("Keller"));
    // The bars run from Anna to Emil, although the page lists this kind with the slowest time
    // first.
    EXPECT_EQ(grafik.Beschriftungen(), QStringList({"Anna Spur 1", "Bernd Spur 1", "Carla Spur 1",
                                                    "Dora Spur 1", "Emil Spur 1"}));
    // Index 1 is Bernd: 8123 thousandths become 8.123 seconds. value() gives 0 for a missing
    // entry, so a list that is too short fails the check instead of ending the test run.
    EXPECT_DOUBLE_EQ(grafik.Werte().value(1), 8.123);
    // The maximum limits the number of bars, here from five to two.
    grafik.seMax->setValue(2);
    EXPECT_EQ(grafik.Werte().size(), 2);

    grafik.resize(800, 500);
    grafik.show();
    const QImage bild = grafik.Grafik->grab().toImage();
    EXPECT_TRUE(HatInhalt(bild));

    // The overview is no chart list: nothing is drawn.
    grafik.Prepare(QStringLiteral("Übersicht Rundenrekorde"), seite.lv);
    EXPECT_TRUE(grafik.Beschriftungen().isEmpty());
}

} // namespace

// Follows the width of a column through the settings: untouched by refills, written when a page
// the user changed goes, and read again by the next page.
TEST_F(StatistikCenterSeiten, ColumnWidthsAreWrittenOnceWhenTheUserChangedThem)
{
    const QString datei = m_Einstellungen.filePath(QStringLiteral("registry.ini"));
    const QString schluessel = QStringLiteral("\\Software\\LapwerkV2\\FrameEwigeZaehler");
    m_Panel.resize(900, 400);
    m_Panel.show();
    // The file's size stands for "something was written", with 0 for no file yet. Each call makes
    // a new QFileInfo, because an existing object may return cached values.
    auto geschrieben = [&] { return QFileInfo(datei).exists() ? QFileInfo(datei).size() : 0; };
    const qint64 vorher = geschrieben();
    {
        // Refills and a close without a change by the user write nothing.
        TFrameStatistikEwigeZaehler seite(&m_Panel, QStringLiteral(" "), 21, QStringLiteral("Z"));
        ASSERT_TRUE(Geladen(seite));
        seite.Fuelle();
        ASSERT_TRUE(Geladen(seite));
        seite.Fuelle();
        ASSERT_TRUE(Geladen(seite));
    }
    EXPECT_EQ(geschrieben(), vorher);
    // -1 is the default handed in, so getting it back means that no width is stored under this
    // name.
    EXPECT_EQ(RegLeseInteger(schluessel, QStringLiteral("Fahrer"), -1), -1);

    int breite = 0;
    {
        TFrameStatistikEwigeZaehler seite(&m_Panel, QStringLiteral(" "), 21, QStringLiteral("Z"));
        ASSERT_TRUE(Geladen(seite));
        QHeaderView* kopf = seite.lv->header();
        QCoreApplication::processEvents();
        // The user drags the right edge of the first column 40 pixels to the right.
        const int alt = kopf->sectionSize(0);
        // The last pixel of the first section, where the header's grip for resizing lies: a column
        // at 0 that is 100 wide gives x = 99.
        const QPoint rand(kopf->sectionViewportPosition(0) + alt - 1, kopf->height() / 2);
        // Sends the events straight to the header's viewport, so the drag needs no real pointer.
        // For a move Qt expects no button as the cause but the left one among those held down,
        // hence the two separate arguments.
        auto maus = [kopf](QEvent::Type art, const QPoint& p, Qt::MouseButton knopf,
                           Qt::MouseButtons gedrueckt) {
            QMouseEvent e(art, p, kopf->viewport()->mapToGlobal(p), knopf, gedrueckt, {});
            QApplication::sendEvent(kopf->viewport(), &e);
        };
        maus(QEvent::MouseButtonPress, rand, Qt::LeftButton, Qt::LeftButton);
        maus(QEvent::MouseMove, rand + QPoint(40, 0), Qt::NoButton, Qt::LeftButton);
        maus(QEvent::MouseButtonRelease, rand + QPoint(40, 0), Qt::LeftButton, Qt::NoButton);
        breite = kopf->sectionSize(0);
        // Only a change is asked for, not exactly 40 pixels; the width reached is what the later
        // checks compare with.
        ASSERT_NE(breite, alt);
        // A refill keeps the user's width and still writes nothing.
        seite.Fuelle();
        ASSERT_TRUE(Geladen(seite));
        EXPECT_EQ(kopf->sectionSize(0), breite);
        EXPECT_EQ(geschrieben(), vorher);
    }
    // A width is stored under the title of its column, not under its number.
    const QString titel = QStringLiteral("Fahrer");
    EXPECT_EQ(RegLeseInteger(schluessel, titel, -1), breite);
    TFrameStatistikEwigeZaehler wieder(&m_Panel, QStringLiteral(" "), 21, QStringLiteral("Z"));
    ASSERT_TRUE(Geladen(wieder));
    EXPECT_EQ(wieder.lv->header()->sectionSize(0), breite);
}
