// The data centre's lists over a small data folder: drivers, cars and tracks with categories,
// pictures and type texts; the configuration centre's designs, add-ons, print templates and
// fixed entries; the three views (screenshots under the build folder), sorting, column widths
// and the refreshes after changes elsewhere.
#include "common/WarteBis.h"
#include "core/ProgrammUmgebung.h"
#include "core/UDatenPfade.h"
#include "core/ui/FMainSymbole.h"
#include "datacenter/DataCenterTestDaten.h"
#include "datacenter/ui/FrControlCenter.h"
#include "datacenter/ui/ListenBildModell.h"
#include "scripting/UAddOnRBSManager.h"
#include "statistics/UStatistikModul.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QHeaderView>
#include <QImage>
#include <QListView>
#include <QMenu>
#include <QStackedWidget>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace DataCenterTestDaten;

// The texts of one column of the list, top to bottom.
QStringList Spalte(const TFrameControlCenter& c, int spalte = 0)
{
    QStringList texte;
    for (int i = 0; i < c.lv->topLevelItemCount(); ++i)
        texte << c.lv->topLevelItem(i)->text(spalte);
    return texte;
}

// Compares the first column exactly, including case, and returns the first match. The result is
// nullptr when there is none, so rows used without a check have to exist.
QTreeWidgetItem* Zeile(const TFrameControlCenter& c, const QString& titel)
{
    for (int i = 0; i < c.lv->topLevelItemCount(); ++i)
        if (c.lv->topLevelItem(i)->text(0) == titel)
            return c.lv->topLevelItem(i);
    return nullptr;
}

// Reads the header item, not the rows, so it also works for an empty list.
QStringList Kopfzeile(const TFrameControlCenter& c)
{
    QStringList texte;
    for (int i = 0; i < c.lv->columnCount(); ++i)
        texte << c.lv->headerItem()->text(i);
    return texte;
}

// Setting the current item makes no click, so the click handler is called by hand to fill the
// list. A null node is reported and the list stays as it was; the calling test goes on.
void Waehle(TFrameControlCenter& c, QTreeWidgetItem* knoten)
{
    ASSERT_NE(knoten, nullptr);
    c.tv->setCurrentItem(knoten);
    c.tvClick();
}

// A picture that can't be saved is reported without ending the test. The name is fixed, so a later
// run overwrites the file.
void Bildschirmfoto(QWidget& w, const QString& name)
{
    const QString ordner = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(ordner);
    EXPECT_TRUE(
        w.grab().save(ordner + QStringLiteral("/datacenter-") + name + QStringLiteral(".png")))
        << qPrintable(name);
}

class DataCenterListen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(u.IstBereit());
        QString fehler;
        // The returned count has to be above zero: a source folder that yields no files fails here
        // and not later in puzzling list contents.
        ASSERT_GT(KopiereFehlendeDateien(QStringLiteral(LW_TEST_DATA_DIR "/datacenter"),
                                         u.Daten.DatenPfad(), &fehler),
                  0)
            << qPrintable(fehler);
        const QString bilder = u.Daten.DatenPfad() + QStringLiteral("Bilder/");
        for (const auto& [datei, farbe] :
             {std::pair{"anna.png", Qt::red}, std::pair{"gt.jpg", Qt::blue},
              std::pair{"bahn.png", Qt::darkGreen}}) {
            // The picture is 160 by 120, not square, so the 100 by 100 tile expected later can't
            // be the unscaled picture.
            QImage bild(160, 120, QImage::Format_RGB32);
            bild.fill(farbe);
            ASSERT_TRUE(bild.save(bilder + QLatin1String(datei)));
        }
        // The last number is the parent: Senioren (15) lies below Club (12), which lies below the
        // drivers' root -1. GT (20) lies below the cars' root -2.
        Kategorie(12, QStringLiteral("Club"), 0, -1);
        Kategorie(15, QStringLiteral("Senioren"), 0, 12);
        Kategorie(20, QStringLiteral("GT"), 1, -2, QStringLiteral("1"));
        // The file on disk is "anna.png". The tile expected for this driver shows that the picture
        // is found whatever the case of its name.
        Fahrer(QStringLiteral("anna"), QStringLiteral("|12|"), 1, QStringLiteral("ANNA.PNG"));
        // Bernd is in two categories, inactive, and names a picture that does not exist; Carla
        // below hangs directly on the root and names none.
        Fahrer(QStringLiteral("Bernd"), QStringLiteral("|15||12|"), 0, QStringLiteral("fehlt.png"));
        Fahrer(QStringLiteral("Carla"), QStringLiteral("|-1|"));
        Fahrzeug(QStringLiteral("Porsche"), QStringLiteral("|20|"), 1, 1, 3,
                 QStringLiteral("gt.jpg"));
        Fahrzeug(QStringLiteral("Audi"), QStringLiteral("|-2|"), 5, 0, 3,
                 QStringLiteral("fehlt.jpg"));
        Rennbahn(QStringLiteral("Keller"), 0, QStringLiteral("bahn.png"));
        Rennbahn(QStringLiteral("Garage"), 1);
    }
    TProgrammUmgebung u{true};
};

TEST_F(DataCenterListen, DriversCarsAndTracksWithTheirColumns)
{
    TFrameControlCenter c(nullptr);
    // The settings are loaded before the first showing. The number 0 goes with the data centre
    // here, 1 with the configuration centre.
    c.LadeEinstellungen(0);
    c.ZeigeDataCenter();
    EXPECT_EQ(c.FindeNodeID(-1)->text(0), QStringLiteral("Fahrer (3)"));
    EXPECT_TRUE(c.FindeNodeID(-1)->font(0).bold());
    EXPECT_EQ(Kopfzeile(c),
              (QStringList{"Fahrer", "Kategorie", "Kurzz.", "Voller Name", "Aktiviert"}));
    // Sorting ignores case; by character code "anna" would come last.
    EXPECT_EQ(Spalte(c), (QStringList{"anna", "Bernd", "Carla"}));
    // Bernd's categories are stored as "|15||12|" but shown as "Club+Senioren", so the stored
    // order does not decide. The root alone, as for Carla, gives an empty text.
    EXPECT_EQ(Spalte(c, 1), (QStringList{"Club", "Club+Senioren", ""}));
    EXPECT_EQ(Spalte(c, 4), (QStringList{"Ja", "Nein", "Ja"}));
    // The inactive driver has symbol 9, the active ones 0. A missing picture file gives -1 and no
    // named picture gives icon 0; the last field is not read where a tile is expected.
    const struct
    {
        const char* Titel;
        int Symbol;
        bool Kachel; // a picture tile, else the index below
        int Bild;
    } fahrer[] = {{"anna", 0, true, 0}, {"Bernd", 9, false, -1}, {"Carla", 0, false, 0}};
    for (const auto& f : fahrer) {
        QTreeWidgetItem* z = Zeile(c, QLatin1String(f.Titel));
        ASSERT_NE(z, nullptr) << f.Titel;
        EXPECT_EQ(z->data(0, RolleSymbol).toInt(), f.Symbol) << f.Titel;
        // Tiles are numbered from AnzahlSymbole upwards, behind the fixed icons, so an index from
        // there on means a picture of the record's own.
        if (f.Kachel)
            EXPECT_GE(z->data(0, RolleBild).toInt(), AnzahlSymbole) << f.Titel;
        else
            EXPECT_EQ(z->data(0, RolleBild).toInt(), f.Bild) << f.Titel;
    }
    EXPECT_EQ(c.AnzahlKacheln(), 1);
    EXPECT_EQ(c.DruckItem().Titel, QStringLiteral("Fahrer"));

    Waehle(c, c.FindeNodeID(-2));
    EXPECT_EQ(Kopfzeile(c).last(), QStringLiteral("Service-Intervalle"));
    EXPECT_EQ(Spalte(c), (QStringList{"Audi", "Porsche"}));
    EXPECT_EQ(Spalte(c, 2), (QStringList{"Alle", "Digital"}));
    // Both cars were created with 3 as the last number, yet only the Porsche shows "Rot", so that
    // number alone does not decide this column.
    EXPECT_EQ(Spalte(c, 5), (QStringList{"Aus", "Rot"}));
    // A car with a missing picture falls back to icon 1, unlike a driver, who gets -1.
    EXPECT_EQ(Zeile(c, "Audi")->data(0, RolleBild).toInt(), 1) << "missing picture: car icon";
    EXPECT_EQ(c.AnzahlKacheln(), 1) << "the drivers' tiles were dropped";

    Waehle(c, c.FindeNodeID(-3));
    EXPECT_EQ(Spalte(c), (QStringList{"Garage", "Keller"}));
    // Garage was created with 1 and Keller with 0, which appear here as "Digital" and "Analog".
    EXPECT_EQ(Spalte(c, 2), (QStringList{"Digital", "Analog"}));
    EXPECT_EQ(Zeile(c, "Keller")->data(0, RolleName).toString(), QStringLiteral("Keller"));
    EXPECT_TRUE(c.puNeu->isVisible());
    EXPECT_EQ(c.puNeu->text(), QStringLiteral("Neue Rennbahn anlegen"));
}

TEST_F(DataCenterListen, CategoryListsItsSubCategories)
{
    TFrameControlCenter c(nullptr);
    c.LadeEinstellungen(0);
    QTreeWidgetItem* club = c.FindeNodeID(12);
    ASSERT_NE(club, nullptr);
    // Bernd belongs to both Club and Senioren but counts once.
    EXPECT_EQ(club->text(0), QStringLiteral("Club (2)"));
    Waehle(c, club);
    // The bars around the number keep 12 from matching "|112|". Each category of the subtree adds
    // one condition. The double blank before OR and the blank at the end belong to the compared
    // text.
    EXPECT_EQ(c.Filter(), QStringLiteral("(sDirID like '%|12|%')  OR (sDirID like '%|15|%') "));
    EXPECT_EQ(Spalte(c), (QStringList{"anna", "Bernd"}));
    EXPECT_EQ(c.AktuelleKategorie(), 12);
    Waehle(c, c.FindeNodeID(15));
    EXPECT_EQ(Spalte(c), QStringList{"Bernd"});
    // The path runs from the chosen category upwards and leaves out the root.
    EXPECT_EQ(c.DruckItem().Pfad, QStringLiteral("Senioren/Club"));
    EXPECT_TRUE(c.pmtvLoeschen->isEnabled());
    EXPECT_EQ(c.BaumMenue(), c.pmTreeView);
    Waehle(c, c.FindeNodeID(-1));
    EXPECT_FALSE(c.pmtvLoeschen->isEnabled()) << "a root node is neither renamed nor deleted";

    // A driver filed elsewhere: the next showing recounts and refills.
    Fahrer(QStringLiteral("Dora"), QStringLiteral("|15|"));
    Waehle(c, club);
    // The flag makes the next showing count again, and the showing clears it. The node pointer is
    // used afterwards, so the captions have to change in place, without rebuilding this node.
    GlobalData->KategorieAnzahlGeaendert = true;
    c.ZeigeDataCenter();
    EXPECT_EQ(club->text(0), QStringLiteral("Club (3)"));
    EXPECT_EQ(c.FindeNodeID(-1)->text(0), QStringLiteral("Fahrer (4)"));
    EXPECT_EQ(Spalte(c), (QStringList{"anna", "Bernd", "Dora"}));
    EXPECT_FALSE(GlobalData->KategorieAnzahlGeaendert);
}

TEST_F(DataCenterListen, ThreeViewsOfOneList)
{
    // The style has to be stored before LadeEinstellungen reads it. The 0 at the end of the name
    // matches the number passed there; the value "2" means the list view.
    RegSchreibeString(RegKeyEinstellungen, QStringLiteral("ControlCenterViewStyle0"),
                      QStringLiteral("2"));
    TFrameControlCenter c(nullptr);
    // A fixed size keeps the visible tiles and the screenshots alike from run to run.
    c.resize(900, 500);
    c.LadeEinstellungen(0);
    c.show();
    c.ZeigeDataCenter();
    EXPECT_TRUE(c.mnListe->isChecked());
    // List and miniature view share this widget and differ by its view mode; the details view uses
    // the other one, lv.
    EXPECT_EQ(c.Ansichten->currentWidget(), c.lvBilder);
    EXPECT_EQ(c.lvBilder->viewMode(), QListView::ListMode);

    const struct
    {
        const char* Name;
        // A pointer to member lets the table name the menu entry without a frame. The call below
        // needs its parentheses, because the arrow binds more tightly than ".*".
        QAction* TFrameControlCenter::*Eintrag;
        int Knoten;
        bool Miniatur;
    } ansichten[] = {
        {"fahrer-liste", &TFrameControlCenter::mnListe, -1, false},
        {"fahrer-miniatur", &TFrameControlCenter::mnMiniAnsicht, -1, true},
        {"fahrzeuge-miniatur", &TFrameControlCenter::mnMiniAnsicht, -2, true},
        {"rennbahnen-details", &TFrameControlCenter::mnDetails, -3, false},
    };
    // The order counts: the last row ends in the details view, and the checks after the loop
    // expect its widget and its stored value "3".
    for (const auto& a : ansichten) {
        Waehle(c, c.FindeNodeID(a.Knoten));
        (c.*a.Eintrag)->trigger();
        // Pending layout and paint events run first, so that the view is up to date when it is
        // examined and grabbed.
        QApplication::processEvents();
        const QModelIndex erste = c.lvBilder->model()->index(0, 0);
        const QVariant bild = c.lvBilder->model()->data(erste, Qt::DecorationRole);
        if (a.Miniatur) {
            EXPECT_EQ(c.lvBilder->viewMode(), QListView::IconMode) << a.Name;
            EXPECT_EQ(c.lvBilder->iconSize(), QSize(100, 100)) << a.Name;
        }
        // This also holds for the details row: the picture model stays filled while the other
        // widget is in front.
        EXPECT_TRUE(bild.isValid()) << a.Name;
        if (a.Miniatur) {
            // Tiles arrive from another thread. Without the wait the screenshot could show
            // placeholders.
            EXPECT_TRUE(WarteBis([&] { return TListenBildModell::SichtbareKachelnDa(*c.lvBilder); }))
                << a.Name;
        }
        Bildschirmfoto(c, QLatin1String(a.Name));
    }
    EXPECT_EQ(c.Ansichten->currentWidget(), c.lv);
    EXPECT_EQ(RegLeseString(RegKeyEinstellungen, QStringLiteral("ControlCenterViewStyle0")),
              QStringLiteral("3"));

    // The miniature tile of a driver with a picture is the picture, not an icon: read once the
    // tile is shown, off the window thread.
    Waehle(c, c.FindeNodeID(-1));
    c.mnMiniAnsicht->trigger();
    const QModelIndex anna = c.lvBilder->model()->index(0, 0);
    // Before the tile is there the model may hand out a placeholder, so going on without it would
    // test the wrong image. The cast relies on the view's model being a TListenBildModell.
    ASSERT_TRUE(WarteBis([&] {
        return static_cast<const TListenBildModell*>(c.lvBilder->model())->KachelDa(anna);
    }));
    const QImage kachel =
        c.lvBilder->model()->data(anna, Qt::DecorationRole).value<QPixmap>().toImage();
    EXPECT_EQ(kachel.size(), QSize(100, 100));
    // The middle is covered by the picture however the wider image is fitted into the square tile.
    EXPECT_EQ(QColor(kachel.pixel(50, 50)).name(), QColor(Qt::red).name());
    // A missing driver picture shows no tile: an empty box of the tiles' size, so that its
    // caption lines up with its neighbours'.
    const QImage leer = c.lvBilder->model()
                            ->data(c.lvBilder->model()->index(1, 0), Qt::DecorationRole)
                            .value<QPixmap>()
                            .toImage();
    EXPECT_EQ(leer.size(), QSize(100, 100)) << "a missing driver picture shows no tile";
    // One pixel that is not fully transparent turns the flag false for good, which gives one
    // result and not 10,000.
    bool durchsichtig = true;
    for (int y = 0; y < leer.height(); ++y)
        for (int x = 0; x < leer.width(); ++x)
            durchsichtig = durchsichtig && qAlpha(leer.pixel(x, y)) == 0;
    EXPECT_TRUE(durchsichtig) << "a missing driver picture shows no tile";
}

TEST_F(DataCenterListen, SortingAndColumnWidths)
{
    {
        // The inner block destroys this frame before the stored width is read and before the
        // second frame loads it.
        TFrameControlCenter c(nullptr);
        c.LadeEinstellungen(0);
        c.ZeigeDataCenter();
        c.lv->header()->resizeSection(1, 177);
        // The signal is emitted by hand in place of a mouse click. Ascending, "Ja" comes before
        // "Nein", and equal rows stay in order of name.
        emit c.lv->header()->sectionClicked(4);
        EXPECT_EQ(Spalte(c), (QStringList{"anna", "Carla", "Bernd"})) << "by the active flag";
        // Only the order of the flags turns round: anna still comes before Carla. Reversing the
        // whole list would give Bernd, Carla, anna.
        emit c.lv->header()->sectionClicked(4);
        EXPECT_EQ(Spalte(c), (QStringList{"Bernd", "anna", "Carla"})) << "reversed";
        // A change to another column starts ascending again.
        emit c.lv->header()->sectionClicked(0);
        EXPECT_EQ(Spalte(c), (QStringList{"anna", "Bernd", "Carla"}));
    }
    EXPECT_EQ(
        RegLeseString(QStringLiteral("Software\\LapwerkV2\\DataCenter"), QStringLiteral("Spalte1")),
        QStringLiteral("177"))
        << "stored when the frame goes, under the key without a leading separator";
    TFrameControlCenter c(nullptr);
    c.LadeEinstellungen(0);
    c.ZeigeDataCenter();
    EXPECT_EQ(c.lv->header()->sectionSize(1), 177);
}

TEST_F(DataCenterListen, RefreshesOfOneRowAndOfTheServiceLights)
{
    TFrameControlCenter c(nullptr);
    c.LadeEinstellungen(0);
    c.show();
    c.ZeigeDataCenter();
    Waehle(c, c.FindeNodeID(-2));
    // The record is changed directly in the database, so the list keeps showing the old values
    // until a refresh.
    ASSERT_TRUE(DataModul2->ExecStamm(
        QStringLiteral("update CarItems set Activ=0, ServiceAmpel=1, FullName='Neu' where "
                       "Car='Porsche'")));
    QTreeWidgetItem* porsche = Zeile(c, "Porsche");
    c.AktualisiereEintrag(porsche);
    EXPECT_EQ(porsche->text(4), QStringLiteral("Nein"));
    EXPECT_EQ(porsche->text(3), QStringLiteral("Neu"));
    // An inactive car has symbol 10, where an inactive driver has 9.
    EXPECT_EQ(porsche->data(0, RolleSymbol).toInt(), 10);
    // Refreshing one row leaves the service column alone, though the light was changed to 1 in the
    // same statement. That column waits for the flag below.
    EXPECT_EQ(porsche->text(5), QStringLiteral("Rot")) << "the service column stays";

    ServiceAmpelGeaendert = true;
    QFocusEvent betreten(QEvent::FocusIn);
    // The event is delivered at once, so its effect can be checked on the next line without a real
    // change of focus.
    QApplication::sendEvent(c.tv, &betreten);
    EXPECT_FALSE(ServiceAmpelGeaendert);
    // The row is looked up again because the refresh may have replaced it. The light's new value 1
    // reads "Grün".
    EXPECT_EQ(Zeile(c, "Porsche")->text(5), QStringLiteral("Grün"));
}

TEST_F(DataCenterListen, ConfigurationCentreEntries)
{
    // The design is switched off before the frame loads, so the tree is built with that state.
    SetzeRBSDeAktiv(u.Daten.DatenPfad() + QStringLiteral("RennBildschirm/Modern"), true);
    TFrameControlCenter c(nullptr);
    c.resize(900, 500);
    c.LadeEinstellungen(1);
    c.show();
    c.ZeigeConfigCenter();

    QStringList designs;
    // The function calls itself, so it needs a named type and is captured by reference. It notes a
    // node before its children, which puts "Blau" right behind its parent "Klassik".
    std::function<void(QTreeWidgetItem*)> sammle = [&](QTreeWidgetItem* knoten) {
        for (int i = 0; i < knoten->childCount(); ++i) {
            designs << knoten->child(i)->text(0);
            sammle(knoten->child(i));
        }
    };
    sammle(c.FindeNodeText(QStringLiteral("Rennbildschirme")));
    EXPECT_EQ(designs, (QStringList{"Lw Defaults", "Anwender", "Klassik", "Blau", "Modern"}))
        << "no converter cache, no second 'Lw Defaults'";

    Waehle(c, c.FindeNodeText(QStringLiteral("Blau")));
    // The blanks at the end belong to the captions.
    EXPECT_EQ(Kopfzeile(c), (QStringList{"Beschreibung   ", "XML-Datei   "}));
    EXPECT_EQ(Spalte(c), (QStringList{"Design der Startampel", "Design der Startampel mit CU30352",
                                      "Design des Rennbildschirm", "Version,Entwickler,.."}));
    // The path is relative to the data folder and begins with the design folder's name.
    EXPECT_EQ(Zeile(c, "Design des Rennbildschirm")->data(0, RolleName).toString(),
              QStringLiteral("RennBildschirm/Klassik/Blau/Rennen.xml"));
    // The caption names what the entry would do, not the present state: an active design offers
    // deactivation, and "Modern" offers the opposite.
    EXPECT_EQ(c.miAktivieren->text(), QStringLiteral("Nicht Aktiv setzen"));
    for (QAction* ansicht : {c.mnMiniAnsicht, c.mnListe, c.mnDetails}) {
        ansicht->trigger();
        QApplication::processEvents();
        // The file name takes the menu caption, so a changed caption gives a new file.
        Bildschirmfoto(c, QStringLiteral("config-design-") + ansicht->text());
    }
    Waehle(c, c.FindeNodeText(QStringLiteral("Modern")));
    EXPECT_EQ(c.miAktivieren->text(), QStringLiteral("Wieder Aktivieren"));
    EXPECT_EQ(c.FindeNodeText(QStringLiteral("Modern"))->data(0, RolleSymbol).toInt(), 113);

    QTreeWidgetItem* addons = c.FindeNodeText(QStringLiteral("AddOn Verwaltung"));
    QStringList gruppen;
    // Only direct children are read, so the packages inside these groups do not appear.
    for (int i = 0; i < addons->childCount(); ++i)
        gruppen << addons->child(i)->text(0);
    EXPECT_EQ(gruppen, (QStringList{"Lib", "Lapwerk", "Zusatz"}));
    // A text that no node has gives nullptr, which serves here as proof of absence.
    EXPECT_EQ(c.FindeNodeText(QStringLiteral(".versteckt")), nullptr);
    Waehle(c, c.FindeNodeText(QStringLiteral("Rundenansage")));
    EXPECT_EQ(Spalte(c), (QStringList{"AddOn.lws.xml", "Anzeige.xml", "ConfigPackage.xml",
                                      "Info.txt", "Version.xml"}));
    EXPECT_EQ(Spalte(c, 1),
              (QStringList{"AddOn Script", "XML-Screen", "Package Konfiguration",
                           "Informationen über das Package", "Versionsnummer,Entwickler..."}));
    // The window is shown in this test, so this means that the button itself is hidden.
    EXPECT_FALSE(c.puNeu->isVisible());
    for (QAction* ansicht : {c.mnMiniAnsicht, c.mnListe, c.mnDetails}) {
        ansicht->trigger();
        QApplication::processEvents();
        Bildschirmfoto(c, QStringLiteral("config-addon-") + ansicht->text());
    }
    Waehle(c, c.FindeNodeText(QStringLiteral("Lib")));
    EXPECT_EQ(Spalte(c, 1), QStringList{"Library"});
    // Unlike a design's path, this one leaves out the top folder "AddOn", so whoever opens the
    // file has to put it in front.
    EXPECT_EQ(Zeile(c, "Hilfen.pas")->data(0, RolleName).toString(),
              QStringLiteral("Lib/Hilfen.pas"));

    const struct
    {
        const char* Knoten;
        QStringList Zeilen;
    } listen[] = {
        {"Einfaches Rennen", {"Ergebnis.xml", "Urkunde.xml"}},
        {"Serien Rennen", {"Stand.xml"}},
        {"Basis Einstellungen", {"Allgemein", "Erweitert", "Treiber/Sensor-Modul Firmware"}},
        {"Massen Aktionen", {"Massenaktionen/Export/Import", "Für Experten"}},
        {"Diagnose",
         {"Diagnose Lapwerk USB-Geräte", "Diagnose Carrera Rz", "Diagnose Carrera CU",
          "Diagnose FKAnalog-Schiene"}},
        {"AddOn Verwaltung", {}},
    };
    // The order counts here too: the last node has no rows and leaves the header as "Diagnose" set
    // it, which the check after the loop relies on.
    for (const auto& l : listen) {
        Waehle(c, c.FindeNodeText(QString::fromUtf8(l.Knoten)));
        EXPECT_EQ(Spalte(c), l.Zeilen) << l.Knoten;
    }
    EXPECT_EQ(Kopfzeile(c), (QStringList{"Beschreibung   ", "Kommentar   "}))
        << "the add-on management keeps the columns before it";

    // Packages installed meanwhile: the next showing rebuilds the subtrees.
    ASSERT_TRUE(QDir().mkpath(u.Daten.DatenPfad() + QStringLiteral("AddOn/Zusatz/Neu")));
    // The manager has to exist before its flag can be set. It is released at the end, after the
    // flag has been read once more.
    ErzeugeAddOnRBSManager();
    AddOnRBSManager->ControlCenterVeraltet = true;
    // Rebuilding may replace the nodes, so pointers fetched earlier, such as the one to the add-on
    // root, are not used again; the new node is searched by its text.
    c.ZeigeConfigCenter();
    EXPECT_NE(c.FindeNodeText(QStringLiteral("Neu")), nullptr);
    EXPECT_FALSE(AddOnRBSManager->ControlCenterVeraltet);
    FreigebeAddOnRBSManager();
}

} // namespace
