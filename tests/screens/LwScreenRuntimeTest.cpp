/*
 * Runs whole race screens from small XML files and checks what they show and how they react. The
 * usual path is to fill m_Daten, hand it to a TLwScreen, load a file, call Zeichne for the first
 * picture, then change the data and call Aktualisiere, which repaints what differs. Clock and
 * overlay seconds are driven by hand, so no test waits for real time. Further tests cover the
 * designer mode, the window around a screen with its grids and menu, sub-screens that load each
 * other, and costly or very large pictures.
 */
#include "screens/LwScreenTest.h"

#include "common/BildGrenzFaelle.h"
#include "common/LogUmleitung.h"
#include "core/Meldungen.h"
#include "core/ULogFileHelper.h"
#include "screens/UGrafDatagrid.h"
#include "screens/UGrafObjekte.h"
#include "screens/ui/ULwBalkenMenue.h"
#include "screens/ui/ULwScreenAnzeige.h"

#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// ErmittleSlot takes an element's number and overwrites it with the slot to show; the return value
// tells whether that slot can be used. The data is set up so that place and slot differ, otherwise
// a mix-up of the two would go unseen.
TEST_F(LwScreenRuntime, ElementNumbersResolveBySessionAndScreenRules)
{
    for (int slot = 1; slot <= 4; ++slot)
        Fahrer(slot, QStringLiteral("F%1").arg(slot));
    m_Daten.Renn.Fahrer[1].FahrerName = QStringLiteral(" "); // a blank is no name
    // Place 2 belongs to slot 4 and place 3 to nobody, so the number 2 gives 4 when read as a
    // place and 2 when read as a slot.
    m_Daten.Anzeigereihenfolge[2] = 4;
    m_Daten.Anzeigereihenfolge[3] = 0;
    m_Daten.SchnellsteRundeSlot = 3;

    struct Fall
    {
        const char* name;
        int rennStatus;
        TLwSlotRegeln regeln;
        int nummer, sort;
        bool ergebnis;
        int slot;
    };
    // The rules in braces are fixed slots, sorting in training, and the script slot. In
    // qualifying, number 2 is a place and gives slot 4; with fixed slots it gives 2; an element
    // sort of 1 outranks fixed slots and gives 4 again. Negative numbers are special: -1 takes the
    // fastest lap's slot, -2 the script slot or 1 if that is 0, and -3 skips slot 1 with its blank
    // name and finds 2.
    const Fall faelle[] = {
        {"0 is no slot", 2, {}, 0, 0, false, 0},
        {"qualifying: place 2 is the car in second place", 1, {}, 2, 0, true, 4},
        {"qualifying with fixed slots: slot 2", 1, {true, false, 0}, 2, 0, true, 2},
        {"race: a place whose entry is 0 stays a slot number", 2, {}, 3, 0, true, 3},
        {"training: slot numbers", 0, {}, 2, 0, true, 2},
        {"training with sorttraining: places", 0, {false, true, 0}, 2, 0, true, 4},
        {"training, element sort 1: places", 0, {}, 2, 1, true, 4},
        {"fixed slots but sort 1: places", 2, {true, false, 0}, 2, 1, true, 4},
        {"slot without driver or car", 0, {}, 6, 0, false, 6},
        {"slot number above 8", 0, {}, 9, 0, false, 9},
        {"-1 fastest-lap slot", 2, {}, -1, 0, true, 3},
        {"-2 script slot", 2, {false, false, 5}, -2, 0, true, 5},
        {"-2 without script slot is 1", 2, {}, -2, 0, true, 1},
        {"-3 first slot with a name", 2, {}, -3, 0, true, 2},
        {"-4 is no rule", 2, {}, -4, 0, false, -4},
    };
    for (const Fall& f : faelle) {
        m_Daten.Renn.Timer.RennStatus = quint8(f.rennStatus);
        // A copy, because ErmittleSlot writes its result into the argument and the table is const.
        int nummer = f.nummer;
        EXPECT_EQ(ErmittleSlot(m_Daten, f.regeln, nummer, f.sort), f.ergebnis) << f.name;
        // Checked for failures too: 6, 9 and -4 have to come back unchanged.
        EXPECT_EQ(nummer, f.slot) << f.name;
    }
    m_Daten.SchnellsteRundeSlot = 0;
    int nummer = -1;
    EXPECT_FALSE(ErmittleSlot(m_Daten, {}, nummer, 0)) << "no fastest lap yet";
}

TEST_F(LwScreenRuntime, ScreenShowsTheSlotAtThePlaceOrTheFixedSlot)
{
    // Both screens load the same element with nr 2; only the fahrerposfix attribute of the second
    // file differs, so F4 against F2 is the effect of that attribute alone.
    const QString inhalt = QStringLiteral(
        "<variablen><fahrer xpos=\"10\" ypos=\"10\" nr=\"2\">MMMMMMMM</fahrer></variablen>");
    for (int slot = 1; slot <= 4; ++slot)
        Fahrer(slot, QStringLiteral("F%1").arg(slot));
    m_Daten.Renn.Timer.RennStatus = 1;
    m_Daten.Anzeigereihenfolge[2] = 4;

    TLwScreen positionen;
    positionen.SetzeDaten(&m_Daten);
    positionen.LadeScreen(Datei(QStringLiteral("a.xml"), Screen(200, 50, inhalt)), RbBahnAnalog);
    positionen.Zeichne();
    EXPECT_EQ(Text(positionen, "fahrer", 2), QStringLiteral("F4"));

    TLwScreen festeSlots;
    festeSlots.SetzeDaten(&m_Daten);
    festeSlots.LadeScreen(Datei(QStringLiteral("b.xml"),
                                Screen(200, 50, inhalt, QStringLiteral(" fahrerposfix=\"1\""))),
                          RbBahnAnalog);
    festeSlots.Zeichne();
    EXPECT_EQ(Text(festeSlots, "fahrer", 2), QStringLiteral("F2"));
}

TEST_F(LwScreenRuntime, RefreshRedrawsOnlyTheBoxesWhoseValueChanged)
{
    Fahrer(1, QStringLiteral("A"));
    Fahrer(2, QStringLiteral("B"));
    m_Daten.Renn.Timer.Slot[1].Runde = 3;
    m_Daten.Renn.Timer.Slot[2].Runde = 5;
    TLwScreen screen;
    screen.SetzeDaten(&m_Daten);
    // Ties nr 1 and nr 2 to slots 1 and 2, so the test does not depend on the order of places.
    screen.SetzeSlotsFix(true);
    screen.LadeScreen(
        Datei(QStringLiteral("r.xml"),
              Screen(300, 100,
                     QStringLiteral("<variablen>"
                                    "<runde xpos=\"10\" ypos=\"10\" nr=\"1\">888</runde>"
                                    "<runde xpos=\"150\" ypos=\"10\" nr=\"2\">888</runde>"
                                    "</variablen>"))),
        RbBahnAnalog);
    QRect geaendert;
    // Unites the reported rectangles, so the later comparison with one box also fails if anything
    // outside it was announced.
    QObject::connect(&screen, &TLwScreen::Geaendert,
                     [&geaendert](const QRect& r) { geaendert |= r; });
    screen.Zeichne();
    ASSERT_EQ(Text(screen, "runde", 1), QStringLiteral("3"));
    // A deep copy, which keeps the old pixels whatever is painted into the buffer afterwards.
    const QImage vorher = screen.Puffer().copy();

    // Drops what the first drawing reported; from here on the rectangle holds the refreshes alone.
    geaendert = {};
    screen.Aktualisiere();
    EXPECT_TRUE(geaendert.isNull()) << "nothing changed, nothing to repaint";
    EXPECT_EQ(screen.Puffer(), vorher);

    m_Daten.Renn.Timer.Slot[1].Runde = 4;
    screen.Aktualisiere();
    const QRect box1 = screen.SucheObjekt(QStringLiteral("runde"), 1)->Box();
    EXPECT_EQ(geaendert, box1);
    EXPECT_EQ(Text(screen, "runde", 1), QStringLiteral("4"));
    EXPECT_EQ(Text(screen, "runde", 2), QStringLiteral("5"));
    // Pixels outside the first box are as they were.
    const QImage nachher = screen.Puffer();
    // Needed beside the check outside the box: a refresh that painted nothing at all would leave
    // the outside intact and pass that part.
    bool innenGeaendert = false;
    for (int y = 0; y < nachher.height(); ++y)
        for (int x = 0; x < nachher.width(); ++x) {
            const bool gleich = nachher.pixel(x, y) == vorher.pixel(x, y);
            if (box1.contains(x, y))
                innenGeaendert |= !gleich;
            else
                ASSERT_TRUE(gleich) << x << "," << y;
        }
    EXPECT_TRUE(innenGeaendert);
}

TEST_F(LwScreenRuntime, SubScreensShowAndHideOnTheirPhases)
{
    const QString sub = Screen(50, 50, QString());
    // The sub-screen files are written before the main screen is loaded, since its load entries
    // refer to them by name.
    for (const char* n : {"rennen.xml", "rennen2.xml", "immer.xml", "nie.xml", "training.xml"})
        Datei(QLatin1String(n), sub);
    const QString haupt =
        Screen(400, 300,
               QStringLiteral(
                   "<subscreen>"
                   "<load name=\"rennen.xml\" interval=\"50\" mode=\"rennen\" x=\"10\" y=\"20\"/>"
                   "<load name=\"rennen2.xml\" interval=\"50\" mode=\"rennen\"/>"
                   "<load name=\"immer.xml\" interval=\"0\" mode=\"\"/>"
                   "<load name=\"nie.xml\" interval=\"10\" mode=\"\"/>"
                   "<load name=\"training.xml\" interval=\"50\" mode=\"training\"/>"
                   "</subscreen>"));
    qint64 uhr = 0;
    TLwScreen screen;
    screen.SetzeDaten(&m_Daten);
    // The screen reads this variable as its clock in milliseconds, so the test moves time by
    // assigning to uhr.
    screen.SetzeUhr([&uhr] { return uhr; });
    screen.LadeScreen(Datei(QStringLiteral("haupt.xml"), haupt), RbBahnAnalog);
    screen.Zeichne();
    const auto& subs = screen.SubScreens();
    ASSERT_EQ(subs.size(), 5u);
    auto sichtbar = [&subs](int i) { return subs[size_t(i)].Screen->Sichtbar(); };

    m_Daten.Renn.Timer.RennStatus = 2;
    screen.Aktualisiere(); // t = 0: the first race sub-screen appears, the second waits
    EXPECT_TRUE(sichtbar(0));
    EXPECT_FALSE(sichtbar(1)) << "one sub-screen changes per refresh";
    EXPECT_EQ(subs[0].Screen->PanelPosition(), QPoint(10, 20));
    uhr = 200;
    screen.Aktualisiere();
    EXPECT_TRUE(sichtbar(1)) << "the second one on the next refresh";
    // Shown for 5 s, then hidden on the next refresh, for 5 s.
    for (uhr = 400; uhr < 5000; uhr += 200) {
        screen.Aktualisiere();
        ASSERT_TRUE(sichtbar(0)) << uhr;
    }
    EXPECT_TRUE(sichtbar(2)) << "empty mode, interval 0: always";
    EXPECT_FALSE(sichtbar(3)) << "empty mode with an interval: never";
    EXPECT_FALSE(sichtbar(4)) << "training sub-screen in a race";

    screen.Aktualisiere(); // t = 5000: phase over
    uhr += 200;
    screen.Aktualisiere(); // t = 5200: toggles
    EXPECT_FALSE(sichtbar(0));
    // The hidden phase starts at 5200, so the loop below runs from 5400 to 10000 and leaves uhr at
    // 10200.
    const qint64 versteckt = uhr;
    for (uhr += 200; uhr < versteckt + 5000; uhr += 200) {
        screen.Aktualisiere();
        ASSERT_FALSE(sichtbar(0)) << uhr;
    }
    screen.Aktualisiere();
    // The refresh at 10200 ends the phase and those at 10400 switch. There are two of them because
    // one sub-screen changes per refresh and the other race sub-screen may be due as well.
    uhr += 200;
    screen.Aktualisiere();
    screen.Aktualisiere();
    EXPECT_TRUE(sichtbar(0)) << "back after its hidden phase";

    // Leaving the race does not wait for a phase to end: a single refresh hides the race
    // sub-screen and shows the training one.
    m_Daten.Renn.Timer.RennStatus = 0;
    screen.Aktualisiere();
    EXPECT_FALSE(sichtbar(0));
    EXPECT_FALSE(sichtbar(1));
    EXPECT_TRUE(sichtbar(4));
}

TEST_F(LwScreenRuntime, OverlayClosesAfterItsAutocloseOrWhenClicked)
{
    // The 3 seconds come from the nr attribute; the 8 in the element is just its sample text.
    const QString mitAutoclose = Datei(
        QStringLiteral("sieger.xml"),
        Screen(200, 100,
               QStringLiteral("<variablen><autoclose xpos=\"0\" ypos=\"0\" nr=\"3\">8</autoclose>"
                              "</variablen>")));
    const QString ohne = Datei(QStringLiteral("stand.xml"), Screen(200, 100, QString()));
    TLwScreen screen;
    screen.SetzeDaten(&m_Daten);
    screen.LadeScreen(Datei(QStringLiteral("haupt.xml"), Screen(800, 600, QString())),
                      RbBahnAnalog);
    screen.Zeichne();

    // A file that does not exist must leave no overlay behind, or the next call would be turned
    // down as a second one.
    EXPECT_FALSE(screen.ZeigeOverlay(m_Dir.filePath(QStringLiteral("fehlt.xml"))));
    EXPECT_FALSE(screen.HatOverlay());

    ASSERT_TRUE(screen.ZeigeOverlay(mitAutoclose));
    ASSERT_TRUE(screen.HatOverlay());
    // (800 - 200) / 2 = 300 and (600 - 100) / 2 = 250.
    EXPECT_EQ(screen.OverlayKind()->PanelPosition(), QPoint(300, 250)) << "centred";
    EXPECT_EQ(AutoCloseZaehler, 3);
    EXPECT_TRUE(screen.OverlayTimerLaeuft());
    EXPECT_FALSE(screen.ZeigeOverlay(ohne)) << "one overlay at a time";
    // Each call plays one tick of the overlay's timer, so three of them use up the counter of 3.
    screen.OverlaySekunde();
    screen.OverlaySekunde();
    EXPECT_TRUE(screen.HatOverlay()) << "after 2 of 3 seconds";
    screen.OverlaySekunde();
    EXPECT_FALSE(screen.HatOverlay()) << "after 3 seconds";
    EXPECT_FALSE(screen.OverlayTimerLaeuft());

    ASSERT_TRUE(screen.ZeigeOverlay(ohne));
    // With no autoclose element the first tick switches the timer off and leaves the overlay open
    // until a click.
    screen.OverlaySekunde();
    EXPECT_FALSE(screen.OverlayTimerLaeuft());
    EXPECT_TRUE(screen.HatOverlay()) << "without autoclose it stays";
    // The overlay lies on the screen's picture.
    const QImage bild = screen.Bild();
    EXPECT_EQ(bild.size(), QSize(800, 600));
    QPoint lokal;
    // ScreenAn returns the topmost screen at a point and converts the point to that screen's own
    // coordinates: 400 - 300 = 100 and 300 - 250 = 50.
    TLwScreen* ziel = screen.ScreenAn(QPoint(400, 300), lokal);
    ASSERT_EQ(ziel, screen.OverlayKind());
    EXPECT_EQ(lokal, QPoint(100, 50));
    // The click closes the overlay that ziel points to, so ziel is not used after this.
    EXPECT_EQ(ziel->MausGedrueckt(lokal, Qt::LeftButton), TLwMausAktion::OverlayGeschlossen);
    EXPECT_FALSE(screen.HatOverlay());
}

TEST_F(LwScreenRuntime, DesignerSelectsTheObjectFurthestRightAndSnapsADrag)
{
    TLwScreen screen;
    screen.SetzeDesignerModus(true);
    screen.BearbeitenErlaubt = true;
    screen.RasterFangen = true;
    // The boxes cover 10 to 110 and 50 to 150 in both directions, so the click at 60, 60 hits both
    // and the choice rule has to decide.
    screen.LadeScreen(
        Datei(QStringLiteral("d.xml"),
              Screen(400, 300,
                     QStringLiteral(
                         "<grafik>"
                         "<box xpos=\"10\" ypos=\"10\" breite=\"100\" hoehe=\"100\" c=\"FF\"/>"
                         "<box xpos=\"50\" ypos=\"50\" breite=\"100\" hoehe=\"100\" c=\"FF00\"/>"
                         "</grafik>"))),
        RbBahnAlle);
    screen.Zeichne();
    TGrafBaseClass* gewaehlt = nullptr;
    // The signal also reports objects being deselected, with an set to false; those must not
    // replace the remembered object.
    QObject::connect(&screen, &TLwScreen::ObjektGewaehlt, [&gewaehlt](TGrafBaseClass* o, bool an) {
        if (an)
            gewaehlt = o;
    });
    screen.MausGedrueckt(QPoint(60, 60), Qt::LeftButton);
    ASSERT_NE(gewaehlt, nullptr);
    EXPECT_EQ(gewaehlt->Left(), 50) << "the larger left edge wins";
    EXPECT_TRUE(gewaehlt->Ausgewaehlt());

    // The drag counts from the point of the press, not from the object's corner: 50 + 14 = 64 and
    // 50 + 26 = 76 before snapping.
    screen.MausBewegt(QPoint(74, 86), Qt::LeftButton); // offset 14, 26
    screen.MausLosgelassen(QPoint(74, 86), Qt::LeftButton);
    EXPECT_EQ(gewaehlt->Left(), 60) << "64 snaps to 60";
    EXPECT_EQ(gewaehlt->Top(), 80) << "76 snaps to 80";
    EXPECT_TRUE(gewaehlt->Element.Geaendert);

    struct Fall
    {
        int wert, erwartet;
    };
    // Goes to the nearest grid line, with the halfway value 15 falling to 10. Negative positions
    // follow the same rule: -4 gives 0 and -6 gives -10.
    for (const Fall f : {Fall{14, 10}, Fall{15, 10}, Fall{16, 20}, Fall{-4, 0}, Fall{-6, -10}})
        EXPECT_EQ(TLwScreen::AmRaster(f.wert, 10), f.erwartet) << f.wert;
}

TEST_F(LwScreenRuntime, WindowShowsTheScreenItsGridsAndThePenaltyMenu)
{
    Fahrer(1, QStringLiteral("Anna"));
    Fahrer(2, QStringLiteral("B&B"));
    Fahrer(3, QStringLiteral("Carl"));
    m_Daten.Renn.Fahrer[3].NichtDabei = true;
    // Differs from the slot number 2, so the signal at the end shows whether the menu sends the
    // driver's ID or the slot.
    m_Daten.Renn.Fahrer[2].FahrerID = 6;
    m_Daten.Renn.Timer.RennStatus = 2;
    m_Daten.Renn.Timer.RealTimeStatus = 1;

    TLwScreenAnzeige anzeige;
    anzeige.resize(300, 200);
    anzeige.Screen()->SetzeDaten(&m_Daten);
    anzeige.Screen()->LadeScreen(
        Datei(QStringLiteral("w.xml"),
              Screen(300, 200,
                     QStringLiteral("<grafik><box xpos=\"0\" ypos=\"0\" breite=\"50\" "
                                    "hoehe=\"50\" c=\"FF\"/></grafik><variablen>"
                                    "<datagrid nr=\"1\" x1=\"10\" y1=\"10\" x2=\"210\" "
                                    "y2=\"150\" btnx=\"220\" btny=\"5\">Runden</datagrid>"
                                    "<datagrid nr=\"1\" variable=\"runde\">Rd.</datagrid>"
                                    "</variablen>"))),
        RbBahnAnalog);

    // The first paint draws the freshly loaded screen.
    const QImage bild = anzeige.grab().toImage();
    // The colour value FF is red, so the low byte holds the red part.
    EXPECT_EQ(QColor(bild.pixel(20, 20)), QColor(Qt::red));

    // Two datagrid elements with the same nr make one frame: the first gives position and button,
    // the second adds a column.
    ASSERT_EQ(anzeige.DatagridRahmen().size(), 1u);
    QWidget* rahmen = anzeige.DatagridRahmen()[0];
    EXPECT_TRUE(rahmen->isHidden());
    // x2 and y2 are the far edges, not sizes: 210 - 10 = 200 wide and 150 - 10 = 140 high.
    EXPECT_EQ(rahmen->geometry(), QRect(10, 10, 200, 140));
    QPushButton* knopf = anzeige.MaximierenKnopf();
    ASSERT_NE(knopf, nullptr);
    EXPECT_EQ(knopf->pos(), QPoint(220, 5));
    knopf->click();
    EXPECT_FALSE(rahmen->isHidden());
    EXPECT_EQ(knopf->text(), QStringLiteral("Minimieren"));
    knopf->click();
    EXPECT_EQ(knopf->text(), QStringLiteral("Maximieren"));

    // The caller owns the menu, hence the unique_ptr.
    std::unique_ptr<QMenu> menue(anzeige.ErzeugeMenue());
    auto* balken = qobject_cast<TLwBalkenMenue*>(menue.get());
    ASSERT_NE(balken, nullptr);
    EXPECT_EQ(balken->BalkenText(), QStringLiteral("Bestrafung"));
    const QList<QAction*> aktionen = menue->actions();
    ASSERT_EQ(aktionen.size(), 3) << "title, Anna, B&B (Carl takes no part)";
    EXPECT_FALSE(aktionen[0]->isEnabled());
    EXPECT_EQ(aktionen[0]->text(), QStringLiteral("-- Tastenbestrafung --"));
    // A single & in a Qt action text marks a shortcut letter and would vanish from the name, so it
    // is doubled.
    EXPECT_EQ(aktionen[2]->text(), QStringLiteral("B&&B"));
    int gewaehlt = 0;
    QObject::connect(&anzeige, &TLwScreenAnzeige::Tastenbestrafung,
                     [&gewaehlt](int id) { gewaehlt = id; });
    aktionen[2]->trigger();
    EXPECT_EQ(gewaehlt, 6) << "the driver's FahrerID";

    m_Daten.Renn.Timer.RealTimeStatus = 4; // ended: no penalties any more
    // Deletes the first menu, so balken must not be used from here on.
    menue.reset(anzeige.ErzeugeMenue());
    ASSERT_EQ(menue->actions().size(), 1);
    EXPECT_EQ(menue->actions()[0]->text(), QStringLiteral("Mini-SerienRennen"));
    EXPECT_FALSE(menue->actions()[0]->isEnabled()) << "no mini-series dialog installed";
}

// Levels of screens from this one down its first sub-screens.
int Ebenen(const TLwScreen* screen)
{
    int ebenen = 0;
    // Counts the screen itself, so one without sub-screens gives 1 and a null pointer 0. Only the
    // first sub-screen of each level is followed, which is enough for the cases below.
    for (; screen; ++ebenen)
        screen = screen->SubScreens().empty() ? nullptr : screen->SubScreens().front().Screen;
    return ebenen;
}

TEST_F(LwScreenRuntime, SubScreensThatLoadThemselvesAreLeftOutWithAMessage)
{
    // Builds a screen that loads the given files, each with interval 0 and an empty mode; an empty
    // list gives a screen without sub-screens that ends a chain.
    const auto laedt = [](std::initializer_list<const char*> namen) {
        QString loads;
        for (const char* n : namen)
            loads += QStringLiteral("<load name=\"%1\" interval=\"0\" mode=\"\"/>")
                         .arg(QLatin1String(n));
        return Screen(100, 80, QStringLiteral("<subscreen>%1</subscreen>").arg(loads));
    };
    QStringList kette;
    // The chain must have more than MaxSubScreenTiefe + 1 files, because the case below reads the
    // name at that index as the first one left out.
    for (int i = 0; i < 12; ++i)
        kette << QStringLiteral("k%1.xml").arg(i);

    struct Fall
    {
        const char* Name;
        std::vector<std::pair<QString, QString>> Dateien; // the first is loaded
        bool AlsOverlay;
        int Ebenen;    // of the screen loaded (main screen or overlay)
        QString Datei; // the file the message names as left out; empty: no message
    };
    // A file counts as a loop only if it is already open further up. Loading b.xml twice side by
    // side is allowed and gives no message, while a to b to c and back to a stops after three
    // levels and names a.xml.
    std::vector<Fall> faelle = {
        {"sich selbst", {{"a.xml", laedt({"a.xml"})}}, false, 1, "a.xml"},
        {"gegenseitig",
         {{"a.xml", laedt({"b.xml"})}, {"b.xml", laedt({"a.xml"})}},
         false,
         2,
         "a.xml"},
        // "A.XML" is found as a.xml.
        {"im Kreis über drei",
         {{"a.xml", laedt({"b.xml"})}, {"b.xml", laedt({"c.xml"})}, {"c.xml", laedt({"A.XML"})}},
         false,
         3,
         "a.xml"},
        {"zweimal dieselbe Datei",
         {{"a.xml", laedt({"b.xml", "b.xml"})}, {"b.xml", laedt({})}},
         false,
         2,
         QString()},
        {"Overlay lädt sich selbst", {{"o.xml", laedt({"o.xml"})}}, true, 1, "o.xml"},
    };
    // k0 is the main screen and level 1, so with MaxSubScreenTiefe levels below it the last file
    // loaded has that index and the next one is refused.
    Fall tief{"zu tief verschachtelt",
              {},
              false,
              TLwScreen::MaxSubScreenTiefe + 1,
              kette[TLwScreen::MaxSubScreenTiefe + 1]};
    for (int i = 0; i < kette.size(); ++i)
        tief.Dateien.push_back(
            {kette[i], i + 1 < kette.size() ? laedt({qPrintable(kette[i + 1])}) : laedt({})});
    faelle.push_back(tief);

    ErzeugeLogFileHelper();
    // Sends the log into the test's folder, where LogSystem.txt is read and removed for each case.
    LogFileHelper->SetzeDatenPfad(m_Dir.path());
    for (const Fall& f : faelle) {
        for (const auto& [name, inhalt] : f.Dateien)
            Datei(name, inhalt);
        // Recorded messages outlast a screen, so without this the count below would include those
        // of earlier cases.
        LoescheAufgezeichneteMeldungen();
        SchreibeAusstehendeLogs(); // the last case's lines before its log goes
        QFile::remove(m_Dir.filePath(QStringLiteral("LogSystem.txt")));

        TLwScreen screen;
        screen.SetzeDaten(&m_Daten);
        const QString erste = m_Dir.filePath(f.Dateien.front().first);
        // Points to the screen whose levels are counted: the main one, or the overlay when the
        // file is opened as such.
        const TLwScreen* geladen = &screen;
        if (f.AlsOverlay) {
            screen.LadeScreen(Datei(QStringLiteral("haupt.xml"), Screen(400, 300, QString())),
                              RbBahnAnalog);
            ASSERT_TRUE(screen.ZeigeOverlay(erste)) << f.Name;
            geladen = screen.OverlayKind();
        } else {
            screen.LadeScreen(erste, RbBahnAnalog);
        }
        EXPECT_TRUE(geladen->Geladen()) << f.Name;
        EXPECT_EQ(Ebenen(geladen), f.Ebenen) << f.Name;

        const auto meldungen = AufgezeichneteMeldungen();
        ASSERT_EQ(meldungen.size(), f.Datei.isEmpty() ? 0u : 1u) << f.Name;
        if (f.Datei.isEmpty())
            continue;
        const QString text = meldungen.front().Meldung.Text;
        EXPECT_TRUE(
            text.contains(QStringLiteral("Unterbildschirm \"%1\"").arg(m_Dir.filePath(f.Datei))))
            << f.Name << ": " << qPrintable(text);
        EXPECT_TRUE(text.contains(QLatin1String("weggelassen"))) << f.Name;
        EXPECT_TRUE(QString::fromUtf8(LiesLogDatei(m_Dir.filePath(QStringLiteral("LogSystem.txt"))))
                        .contains(QLatin1String("weggelassen")))
            << f.Name;
    }
    FreigebeLogFileHelper();
}

TEST_F(LwScreenRuntime, WindowFreesItsScreenWhileTheWindowIsWhole)
{
    // Created with new because the delete further down is the step under test.
    auto* anzeige = new TLwScreenAnzeige;
    anzeige->Screen()->SetzeDaten(&m_Daten);
    anzeige->Screen()->LadeScreen(
        Datei(QStringLiteral("g.xml"),
              Screen(300, 200,
                     QStringLiteral("<variablen><datagrid nr=\"1\" x1=\"0\" y1=\"0\" x2=\"100\" "
                                    "y2=\"100\"/><datagrid nr=\"1\" variable=\"runde\"/>"
                                    "</variablen>"))),
        RbBahnAnalog);
    ASSERT_EQ(anzeige->DatagridRahmen().size(), 1u);
    // Emptying the screen reports its grids gone; the window must still be itself then, not
    // a half-destroyed QWidget whose rebuild of the grid frames would run on freed members.
    bool fensterGanz = false;
    // The cast asks for the object's type at the moment the screen dies. It succeeds only while
    // the window's own destructor is running; once that has passed to QWidget, which deletes
    // remaining children, the result is null and the test fails.
    QObject::connect(anzeige->Screen(), &QObject::destroyed, [&fensterGanz, anzeige] {
        fensterGanz = qobject_cast<TLwScreenAnzeige*>(static_cast<QObject*>(anzeige)) != nullptr;
    });
    delete anzeige;
    EXPECT_TRUE(fensterGanz);
}

} // namespace

// A screen's background picture ("bimage") with each costly small picture (read by its content,
// whatever the name says): a refused one leaves the background colour like one that cannot be
// read; a metafile with a huge frame and the picture just inside the bound are drawn.
TEST_F(LwScreenRuntime, BackgroundPictureIsReadWithinBoundedMemory)
{
    QTemporaryDir quelle;
    // The callback reports the outcome as a size: an empty one means the picture was refused, any
    // other that it was drawn.
    BildGrenzFaelle::JeBildGrenzFall(quelle.path(), [&](const auto& fall, const QString&) {
        BildGrenzFaelle::SchreibeFall(m_Dir.path(), QStringLiteral("grund.bmp"), fall.Daten);
        TLwScreen screen;
        screen.SetzeDaten(&m_Daten);
        screen.LadeScreen(Datei(QStringLiteral("grund.xml"),
                                QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><r><base>"
                                               "<dim xmax=\"200\" ymax=\"100\" bcolor=\"000000\" "
                                               "bimage=\"grund.bmp\"/></base></r>")),
                          RbBahnAnalog);
        screen.Zeichne();
        // The background colour is black, so a black pixel here means that no picture covers it.
        const bool schwarz = QColor(screen.Bild().pixel(5, 5)) == QColor(Qt::black);
        return schwarz ? QSize() : screen.Bild().size();
    });
}

// The close mark of a screen without frame ("Bilder/RotesX.png" in the data folder) with each
// costly small picture: a refused one gives way to the plain red square that stands in for a
// mark that cannot be read; a metafile with a huge frame and the picture just inside the bound
// are drawn into the mark's 20 x 20 pixels.
TEST_F(LwScreenRuntime, CloseMarkIsReadWithinBoundedMemory)
{
    // The folder has to exist before the first picture is written into it.
    ASSERT_TRUE(QDir(m_Dir.path()).mkpath(QStringLiteral("Bilder")));
    QTemporaryDir quelle;
    BildGrenzFaelle::JeBildGrenzFall(quelle.path(), [&](const auto& fall, const QString&) {
        BildGrenzFaelle::SchreibeFall(m_Dir.filePath(QStringLiteral("Bilder")),
                                      QStringLiteral("RotesX.png"), fall.Daten);
        TLwScreen screen;
        screen.SetzeDaten(&m_Daten);
        screen.LadeScreen(Datei(QStringLiteral("x.xml"), Screen(200, 100, QString())),
                          RbBahnAnalog);
        screen.SetzeSchliessenBildZeigen(true);
        screen.Zeichne();
        // The mark sits in the top right corner: 200 - 20 = 180.
        const QImage marke = screen.Bild().copy(QRect(180, 0, 20, 20));
        bool nurRot = true;
        for (int y = 0; y < marke.height(); ++y)
            for (int x = 0; x < marke.width(); ++x)
                nurRot = nurRot && QColor(marke.pixel(x, y)) == QColor(Qt::red);
        return nurRot ? QSize() : marke.size();
    });
}

// A phone photo (12 MP JPEG) as the background and as a "bitmap" graphic of a 400 x 300
// screen: read scaled to fit the screen (the gate decodes it smaller), not refused for its own
// size; its colours where they belong.
TEST_F(LwScreenRuntime, PhonePhotoIsShownScaledToTheScreen)
{
    QImage foto(4000, 3000, QImage::Format_RGB32);
    foto.fill(Qt::blue);
    // The painter is a temporary and ends with this statement, so the photo is no longer being
    // painted when it is saved.
    QPainter(&foto).fillRect(QRect(0, 0, 2000, 3000), Qt::red); // left half red
    ASSERT_TRUE(foto.save(m_Dir.filePath(QStringLiteral("foto.jpg")), "JPEG", 80));
    TLwScreen screen;
    screen.SetzeDaten(&m_Daten);
    screen.LadeScreen(Datei(QStringLiteral("foto.xml"),
                            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><r><base>"
                                           "<dim xmax=\"400\" ymax=\"300\" bcolor=\"000000\" "
                                           "bimage=\"foto.jpg\"/></base></r>")),
                      RbBahnAnalog);
    screen.Zeichne();
    const QImage bild = screen.Bild();
    // For a look: the build folder's "screenshots".
    const QString fotos = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(fotos);
    EXPECT_TRUE(bild.save(fotos + QStringLiteral("/rennbildschirm-handyfoto.png")));
    // Leaves room for JPEG loss and scaling; a difference of 40 is far below the 255 between red
    // and blue.
    const auto nahe = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) < 40 && std::abs(a.blue() - b.blue()) < 40;
    };
    // Left half red, right half blue: the whole photo within the 400 x 300 design.
    EXPECT_TRUE(nahe(bild.pixel(100, 150), Qt::red))
        << qPrintable(QColor(bild.pixel(100, 150)).name());
    // Tells scaling from cropping: at full size the red half would be 2000 pixels wide and this
    // point would still be red.
    EXPECT_TRUE(nahe(bild.pixel(300, 150), Qt::blue))
        << qPrintable(QColor(bild.pixel(300, 150)).name());
    // Close to the bottom right corner, where the black background would show if the photo did not
    // fill the screen.
    EXPECT_TRUE(nahe(bild.pixel(395, 295), Qt::blue));

    // The same photo as a single graphic, drawn without a screen. The element gets no size, so its
    // box must follow from the picture and the buffer.
    TRbElement e;
    e.Art = TRbArt::Grafik;
    e.Form = rfBitmap;
    e.Datei = QStringLiteral("foto.jpg");
    e.TransparentFarbe = RbKeineFarbe;
    auto objekt = ErzeugeGrafObjekt(e, m_Dir.path(), QString());
    QImage puffer(400, 300, QImage::Format_RGB32);
    TGrafKontext kontext;
    kontext.Puffer = &puffer;
    objekt->Zeichne(kontext);
    // 4000 x 3000 reduced by 10 fits the 400 x 300 buffer exactly.
    EXPECT_EQ(objekt->Box().size(), QSize(400, 300));
}
