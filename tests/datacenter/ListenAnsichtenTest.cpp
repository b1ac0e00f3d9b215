// The data centre's and the configuration centre's list in each of its three views, driven by
// mouse and keys on the view's viewport as a user drives it: double click and "Bearbeiten" open
// the editor, "Kopieren" copies, "Löschen" and the Delete key delete after the question,
// (de)activating, a drag onto a category, and the picture grid after the small-icon list.
#include "common/KontextMenue.h"
#include "common/Meldungstexte.h"
#include "common/ModalAntwort.h"
#include "common/WarteBis.h"
#include "core/Meldungen.h"
#include "core/ProgrammUmgebung.h"
#include "datacenter/DataCenterTestDaten.h"
#include "datacenter/ui/FrControlCenter.h"
#include "race/ui/FrConfigCenter2.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QGuiApplication>
#include <QImage>
#include <QInputDialog>
#include <QListView>
#include <QMimeData>
#include <QPixmap>
#include <QScreen>
#include <QSet>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace DataCenterTestDaten;

// Pairs a view's name with the menu action that shows it. The action is a pointer to a member, not
// to an object, so one table serves both suites: `c.*Eintrag` picks the action of the frame at
// hand, also that of a TFrameConfigCenter2.
struct tListenAnsicht
{
    const char* Name;
    QAction* TFrameControlCenter::*Eintrag;
};

// The position in this table is the test parameter of both suites below, which run with 0, 1 and
// 2. A further view needs its number added to both Values lists.
const tListenAnsicht ListenAnsichten[] = {
    {"Miniatur", &TFrameControlCenter::mnMiniAnsicht},
    {"Liste", &TFrameControlCenter::mnListe},
    {"Details", &TFrameControlCenter::mnDetails},
};

// GoogleTest puts this behind the test's name, so each Name must be unique and made of letters,
// digits or underscores.
std::string AnsichtsName(const ::testing::TestParamInfo<int>& info)
{
    return ListenAnsichten[info.param].Name;
}

// Closes every modal dialog that opens while it lives and notes its caption.
class TModalFaenger
{
public:
    // A modal dialog blocks the call that opened it, but its own event loop still fires this
    // timer; the reject from here is what lets the test go on. Modal widgets other than a QDialog
    // are left alone. The slot holds `this`; the timer is a member, so it ends with the object.
    TModalFaenger()
    {
        m_Uhr.setInterval(10);
        QObject::connect(&m_Uhr, &QTimer::timeout, [this] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                Titel << d->windowTitle();
                d->reject();
            }
        });
        m_Uhr.start();
    }
    QStringList Titel;

private:
    QTimer m_Uhr;
};

// Gives the first column of the first row as text. The marker for no row keeps a missing record
// apart from one whose field is empty.
QString StammWert(const QString& sql)
{
    QSqlQuery& q = DataModul2->OpenStamm(sql);
    return q.isValid() ? q.value(0).toString() : QStringLiteral("<keine Zeile>");
}

// The view shown and the places of its rows.
QAbstractItemView* Ansicht(const TFrameControlCenter& c)
{
    return qobject_cast<QAbstractItemView*>(c.Ansichten->currentWidget());
}

// Compares the text of column 0 as a whole and gives the first row that matches, or an invalid
// index. The row is searched on every call, since copying and deleting change the list.
QModelIndex ZeilenIndex(const TFrameControlCenter& c, const QString& text)
{
    const QAbstractItemModel* m = Ansicht(c)->model();
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, 0).data().toString() == text)
            return m->index(r, 0);
    return {};
}

QStringList AngezeigteZeilen(const TFrameControlCenter& c)
{
    QStringList texte;
    const QAbstractItemModel* m = Ansicht(c)->model();
    for (int r = 0; r < m->rowCount(); ++r)
        texte << m->index(r, 0).data().toString();
    return texte;
}

// Scrolling comes first, because visualRect gives the place at the current scroll position. The
// point is in viewport coordinates, so clicks must go to the viewport. An unknown text fails the
// test but does not end it.
QPoint ZeilenPunkt(const TFrameControlCenter& c, const QString& text)
{
    const QModelIndex index = ZeilenIndex(c, text);
    EXPECT_TRUE(index.isValid()) << qPrintable(text);
    Ansicht(c)->scrollTo(index);
    return Ansicht(c)->visualRect(index).center();
}

void KlickeZeile(TFrameControlCenter& c, const QString& text,
                 Qt::KeyboardModifiers tasten = Qt::NoModifier)
{
    QTest::mouseClick(Ansicht(c)->viewport(), Qt::LeftButton, tasten, ZeilenPunkt(c, text));
}

// A failed ASSERT leaves only this function, not its caller; SetUp notices a click that did not
// work by comparing the rows afterwards.
void KlickeKnoten(TFrameControlCenter& c, QTreeWidgetItem* knoten)
{
    ASSERT_NE(knoten, nullptr);
    c.tv->scrollToItem(knoten);
    QTest::mouseClick(c.tv->viewport(), Qt::LeftButton, Qt::NoModifier,
                      c.tv->visualItemRect(knoten).center());
}

// Right click on the row, then the menu entry; false when the entry is missing or grey.
bool ZeilenMenue(TFrameControlCenter& c, const QString& zeile, const QString& eintrag)
{
    // A function with a return value cannot use ASSERT, so a missing menu is reported here and the
    // `&&` keeps it from being used.
    QMenu* menue = OeffneKontextMenue(Ansicht(c)->viewport(), ZeilenPunkt(c, zeile));
    EXPECT_NE(menue, nullptr) << "no context menu over " << qPrintable(zeile);
    return menue && KlickeMenueEintrag(menue, eintrag);
}

// Each test runs once per view, with the view's table position from GetParam. SetUp ends with the
// three drivers of Club on show, and the tests reach their rows through Ansicht(c), so the same
// steps hold for tiles, list and details.
class DataCenterAnsichten : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        LoescheAufgezeichneteMeldungen();
        Kategorie(4, QStringLiteral("Club"), 0, -1, QStringLiteral("3"));
        Kategorie(9, QStringLiteral("Profis"), 0, -1, QStringLiteral("0"));
        Fahrer(QStringLiteral("Max"), QStringLiteral("|4|"));
        Fahrer(QStringLiteral("Udo"), QStringLiteral("|4|"));
        Fahrer(QStringLiteral("Eva"), QStringLiteral("|4|"));
        c.resize(900, 500);
        c.LadeEinstellungen(0);
        (c.*ListenAnsichten[GetParam()].Eintrag)->trigger();
        c.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&c));
        c.ZeigeDataCenter();
        KlickeKnoten(c, c.FindeNodeID(4));
        ASSERT_EQ(AngezeigteZeilen(c), (QStringList{"Eva", "Max", "Udo"}));
    }
    // Gives the category list as stored, such as "|4|". The name is put into the SQL text
    // unchanged, so it must hold no apostrophe.
    QString Kategorien(const char* fahrer)
    {
        return StammWert(QStringLiteral("select sDirID from DriverItems where Driver='%1'")
                             .arg(QLatin1String(fahrer)));
    }

    // Members are built in this order and destroyed in reverse, so the frame lives only while the
    // program environment does.
    TProgrammUmgebung u{true};
    TFrameControlCenter c{nullptr};
};

TEST_P(DataCenterAnsichten, DoubleClickAndEditOpenTheEditor)
{
    KlickeZeile(c, QStringLiteral("Udo"));
    ASSERT_EQ(c.AusgewaehlteZeilen().size(), 1);
    EXPECT_EQ(c.AusgewaehlteZeilen().first()->text(0), QStringLiteral("Udo"));

    QMenu* menue = OeffneKontextMenue(Ansicht(c)->viewport(), ZeilenPunkt(c, "Udo"));
    ASSERT_NE(menue, nullptr);
    EXPECT_EQ(AktiveEintraege(menue),
              (QStringList{"Bearbeiten", "Neuer Fahrer anlegen", "Kopieren",
                           "Löschen  (Entf-Taste)", "Export", "Drucken", "Deaktivieren",
                           "Aktivieren"}))
        << "every view offers every action";
    menue->close();

    // The catcher must exist before the editor opens and outlive both openings; it notes the
    // captions in order, first Udo by double click, then Max by menu.
    TModalFaenger editor;
    DoppelKlick(Ansicht(c)->viewport(), ZeilenPunkt(c, "Udo"));
    EXPECT_TRUE(ZeilenMenue(c, QStringLiteral("Max"), QStringLiteral("Bearbeiten")));
    EXPECT_EQ(editor.Titel,
              (QStringList{"Fahrer: Udo bearbeiten", "Fahrer: Max bearbeiten"}));
}

// The steps build on each other: Udo 2 is made and deleted again, Eva is kept and then deleted,
// and Max is switched off and on.
TEST_P(DataCenterAnsichten, CopyDeleteAndActivateFromTheMenuAndTheDeleteKey)
{
    {
        // Kopieren asks for the new name in a modal box, so the answer is laid ready before the
        // click. For any other window the function returns false and touches nothing.
        const TModalAntwort eingabe([](QWidget* fenster) {
            auto* box = qobject_cast<QInputDialog*>(fenster);
            if (box) {
                box->setTextValue(QStringLiteral("Udo 2"));
                box->accept();
            }
            return box != nullptr;
        });
        ASSERT_TRUE(ZeilenMenue(c, QStringLiteral("Udo"), QStringLiteral("Kopieren")));
        EXPECT_TRUE(eingabe.Beantwortet());
    }
    EXPECT_EQ(Kategorien("Udo 2"), QStringLiteral("|4|"));
    EXPECT_TRUE(AngezeigteZeilen(c).contains(QStringLiteral("Udo 2"))) << "the list was refilled";

    LegeAntwortFest(mrYes);
    ASSERT_TRUE(ZeilenMenue(c, QStringLiteral("Udo 2"), QStringLiteral("Löschen  (Entf-Taste)")));
    EXPECT_EQ(Meldungstexte(),
              QStringList{QStringLiteral("Soll der Datensatz wirklich gelöscht werden ?")});
    EXPECT_EQ(StammWert(QStringLiteral("select count(*) from DriverItems where Driver='Udo 2'")),
              QStringLiteral("0"));
    EXPECT_FALSE(AngezeigteZeilen(c).contains(QStringLiteral("Udo 2")));

    // The Delete key asks the same; No keeps the row, Yes deletes it.
    LoescheAufgezeichneteMeldungen();
    KlickeZeile(c, QStringLiteral("Eva"));
    LegeAntwortFest(mrNo);
    // Keys go to the view itself, while mouse events go to its viewport.
    QTest::keyClick(Ansicht(c), Qt::Key_Delete);
    EXPECT_EQ(Meldungstexte(),
              QStringList{QStringLiteral("Soll der Datensatz wirklich gelöscht werden ?")});
    EXPECT_TRUE(AngezeigteZeilen(c).contains(QStringLiteral("Eva")));
    KlickeZeile(c, QStringLiteral("Eva"));
    LegeAntwortFest(mrYes);
    QTest::keyClick(Ansicht(c), Qt::Key_Delete);
    EXPECT_EQ(StammWert(QStringLiteral("select count(*) from DriverItems where Driver='Eva'")),
              QStringLiteral("0"));
    EXPECT_FALSE(AngezeigteZeilen(c).contains(QStringLiteral("Eva")));

    ASSERT_TRUE(ZeilenMenue(c, QStringLiteral("Max"), QStringLiteral("Deaktivieren")));
    EXPECT_EQ(StammWert(QStringLiteral("select Activ from DriverItems where Driver='Max'")),
              QStringLiteral("0"));
    ASSERT_TRUE(ZeilenMenue(c, QStringLiteral("Max"), QStringLiteral("Aktivieren")));
    EXPECT_EQ(StammWert(QStringLiteral("select Activ from DriverItems where Driver='Max'")),
              QStringLiteral("1"));
}

// The mouse starts the drag in the view. The offscreen platform ends every drag at once
// without a drop, so the tree's drop is then driven with the data the view's drag carried.
TEST_P(DataCenterAnsichten, DraggingRowsOntoACategoryMovesThem)
{
    KlickeZeile(c, QStringLiteral("Udo"));
    KlickeZeile(c, QStringLiteral("Max"), Qt::ControlModifier);
    ASSERT_EQ(c.AusgewaehlteZeilen().size(), 2);

    QWidget* viewport = Ansicht(c)->viewport();
    // Pressing on a row that is already selected keeps the selection until the release, so the
    // drag takes both rows.
    const QPoint start = ZeilenPunkt(c, "Udo");
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, start);
    // With a drag distance of 10 this is 24 pixels, and half of it, 12, is already past the
    // threshold. Two moves are needed: the first puts Qt's item view into its dragging state, the
    // second starts the drag.
    const QPoint weg(QApplication::startDragDistance() * 2 + 4, 0);
    QTest::mouseMove(viewport, start + weg / 2);
    QTest::mouseMove(viewport, start + weg);
    // Qt deletes the finished drag from the event loop, and its mime data with it. So it is looked
    // up right after the move and its data are copied into daten, which the later events use.
    auto* drag = Ansicht(c)->findChild<QDrag*>();
    ASSERT_NE(drag, nullptr) << "the mouse started no drag in the view";
    ASSERT_NE(drag->mimeData(), nullptr);
    QMimeData daten;
    for (const QString& format : drag->mimeData()->formats())
        daten.setData(format, drag->mimeData()->data(format));
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, start + weg);

    QTreeWidgetItem* profis = c.FindeNodeID(9);
    QTreeWidgetItem* autos = c.FindeNodeID(-2);
    ASSERT_TRUE(profis && autos);
    // Scrolling can shift the other nodes, so the place is worked out anew for each event.
    const auto ueber = [&](QTreeWidgetItem* knoten) {
        c.tv->scrollToItem(knoten);
        return QPointF(c.tv->visualItemRect(knoten).center());
    };
    // The enter event is taken even over the cars; whether a node may receive the rows shows in
    // the moves that follow.
    QDragEnterEvent hinein(ueber(autos).toPoint(), Qt::CopyAction | Qt::MoveAction, &daten,
                           Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(c.tv->viewport(), &hinein);
    EXPECT_TRUE(hinein.isAccepted());
    QDragMoveEvent ueberAutos(ueber(autos).toPoint(), Qt::CopyAction | Qt::MoveAction, &daten,
                              Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(c.tv->viewport(), &ueberAutos);
    EXPECT_FALSE(ueberAutos.isAccepted()) << "drivers are not filed under cars";
    QDragMoveEvent ueberProfis(ueber(profis).toPoint(), Qt::CopyAction | Qt::MoveAction, &daten,
                               Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(c.tv->viewport(), &ueberProfis);
    EXPECT_TRUE(ueberProfis.isAccepted());
    QDropEvent fallen(ueber(profis), Qt::CopyAction | Qt::MoveAction, &daten, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(c.tv->viewport(), &fallen);
    EXPECT_TRUE(fallen.isAccepted());

    // The drop replaces the old category instead of adding one: "|4|" becomes "|9|", not "|4||9|".
    // Eva was not selected and stays.
    EXPECT_EQ(Kategorien("Udo"), QStringLiteral("|9|"));
    EXPECT_EQ(Kategorien("Max"), QStringLiteral("|9|"));
    EXPECT_EQ(Kategorien("Eva"), QStringLiteral("|4|"));
    EXPECT_EQ(c.FindeNodeID(9)->text(0), QStringLiteral("Profis (2)"));

    // Data of another list (another frame's mark) is refused.
    QMimeData fremd;
    // The format is the right one, so the refusal must come from the content.
    fremd.setData(QLatin1String(TFrameControlCenter::ZeilenFormat), "1/2");
    QDropEvent fremderDrop(ueber(profis), Qt::CopyAction, &fremd, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(c.tv->viewport(), &fremderDrop);
    EXPECT_FALSE(fremderDrop.isAccepted());
}

INSTANTIATE_TEST_SUITE_P(Ansichten, DataCenterAnsichten, ::testing::Values(0, 1, 2),
                         AnsichtsName);

TEST(DataCenterBilderRaster, TilesKeepTheirGridAfterTheList)
{
    TProgrammUmgebung u(true);
    for (const char* name : {"Anna", "Bert", "Cleo", "Dora", "Emil", "Fritz"})
        Fahrer(QLatin1String(name), QStringLiteral("|-1|"));
    TFrameControlCenter c(nullptr);
    c.resize(1200, 500); // room for six tiles beside the tree
    c.LadeEinstellungen(0);
    c.mnMiniAnsicht->trigger();
    c.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&c));
    c.ZeigeDataCenter();
    // Counts the different left edges: six tiles in one row give 6, two rows of three would give
    // 3.
    const auto spalten = [&] {
        QSet<int> x;
        for (const QString& n : AngezeigteZeilen(c))
            x << Ansicht(c)->visualRect(ZeilenIndex(c, n)).left();
        return x.size();
    };
    ASSERT_EQ(AngezeigteZeilen(c).size(), 6);
    EXPECT_EQ(spalten(), 6) << "six tiles side by side";
    c.mnListe->trigger();
    c.mnMiniAnsicht->trigger();
    EXPECT_EQ(spalten(), 6) << "the grid after the list";
    EXPECT_TRUE(c.lvBilder->dragEnabled());
}

// The data centre as it first opens (the tiles view) with the menu of a row open; the picture
// goes to the build folder's "screenshots".
TEST(DataCenterBildschirmfoto, DefaultViewWithTheContextMenu)
{
    TProgrammUmgebung u(true);
    // QImage::save creates no folder, so this one must exist by now; the ASSERT on save tells if
    // it does not.
    const QString bilder = u.Daten.DatenPfad() + QStringLiteral("Bilder/");
    const struct
    {
        const char* Name;
        Qt::GlobalColor Farbe;
    } fahrer[] = {{"Anna", Qt::red},     {"Bernd", Qt::blue},    {"Carla", Qt::darkGreen},
                  {"Dieter", Qt::darkYellow}, {"Emma", Qt::darkCyan}};
    Kategorie(4, QStringLiteral("Club"), 0, -1, QStringLiteral("5"));
    for (const auto& f : fahrer) {
        QImage bild(160, 120, QImage::Format_RGB32);
        bild.fill(f.Farbe);
        const QString datei = QLatin1String(f.Name) + QStringLiteral(".png");
        ASSERT_TRUE(bild.save(bilder + datei));
        Fahrer(QLatin1String(f.Name), QStringLiteral("|4|"), 1, datei);
    }
    TFrameControlCenter c(nullptr);
    c.resize(900, 520);
    c.LadeEinstellungen(0);
    c.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&c));
    c.ZeigeDataCenter();
    ASSERT_EQ(c.ViewStyle(), 1) << "the tiles are the default view";
    KlickeZeile(c, QStringLiteral("Bernd"));
    QMenu* menue = OeffneKontextMenue(Ansicht(c)->viewport(), ZeilenPunkt(c, "Bernd"));
    ASSERT_NE(menue, nullptr);
    // The menu is a window of its own, so it is waited for and painted before the screen is
    // grabbed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menue));
    QApplication::processEvents();
    // The menu may reach beyond the frame, so the area is the smallest rectangle around both. It
    // is taken from the screen because grabbing the frame alone would leave the menu out.
    const QRect flaeche = c.frameGeometry().united(menue->geometry());
    const QPixmap foto = QGuiApplication::primaryScreen()->grabWindow(
        0, flaeche.x(), flaeche.y(), flaeche.width(), flaeche.height());
    menue->close();
    const QString ordner = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(ordner);
    EXPECT_TRUE(foto.save(ordner + QStringLiteral("/datacenter-kontextmenue.png")));
}

// The configuration centre's lists hold entries, not records: a double click and "Bearbeiten"
// open the entry in every view; Delete asks nothing.
class ConfigCenterAnsichten : public ::testing::TestWithParam<int>
{
protected:
    // ZeigeModal is a static hook, replaced here so that dialogs are noted instead of shown. The
    // old one is saved before the first ASSERT, so TearDown has it to restore even when SetUp
    // breaks off.
    void SetUp() override
    {
        LoescheAufgezeichneteMeldungen();
        m_Vorher = TFrameConfigCenter2::ZeigeModal;
        TFrameConfigCenter2::ZeigeModal = [this](QDialog& d) { Geoeffnet << d.windowTitle(); };
        c.resize(900, 500);
        c.LadeEinstellungen(1);
        (c.*ListenAnsichten[GetParam()].Eintrag)->trigger();
        c.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&c));
        c.ZeigeConfigCenter();
        KlickeKnoten(c, c.FindeNodeText(QStringLiteral("Basis Einstellungen")));
        ASSERT_EQ(AngezeigteZeilen(c).mid(0, 2), (QStringList{"Allgemein", "Erweitert"}));
    }
    // The replacement holds `this`, so it has to go before the fixture does. GoogleTest calls
    // TearDown also after a failed ASSERT in SetUp.
    void TearDown() override { TFrameConfigCenter2::ZeigeModal = m_Vorher; }

    TProgrammUmgebung u{true};
    TFrameConfigCenter2 c{nullptr};
    QStringList Geoeffnet;
    std::function<void(QDialog&)> m_Vorher;
};

TEST_P(ConfigCenterAnsichten, DoubleClickAndEditOpenTheEntry)
{
    // With ZeigeModal replaced no dialog blocks, so no TModalFaenger is needed here.
    DoppelKlick(Ansicht(c)->viewport(), ZeilenPunkt(c, "Allgemein"));
    QMenu* menue = OeffneKontextMenue(Ansicht(c)->viewport(), ZeilenPunkt(c, "Erweitert"));
    ASSERT_NE(menue, nullptr);
    EXPECT_EQ(AktiveEintraege(menue), (QStringList{"Bearbeiten", "Export"}));
    ASSERT_TRUE(KlickeMenueEintrag(menue, QStringLiteral("Bearbeiten")));
    EXPECT_EQ(Geoeffnet,
              (QStringList{"Allgemeine Einstellungen", "Erweiterte Einstellungen"}));

    KlickeZeile(c, QStringLiteral("Allgemein"));
    QTest::keyClick(Ansicht(c), Qt::Key_Delete);
    // SetUp cleared the recorded messages, so an empty list means the key raised no question; the
    // three rows are still there.
    EXPECT_TRUE(Meldungstexte().isEmpty()) << "entries are not deleted";
    EXPECT_EQ(AngezeigteZeilen(c).size(), 3);
}

INSTANTIATE_TEST_SUITE_P(Ansichten, ConfigCenterAnsichten, ::testing::Values(0, 1, 2),
                         AnsichtsName);

} // namespace
