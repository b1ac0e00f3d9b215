// The race screens, overlays, pictures and the variable help file the program ships
// (data/Datenordner/RennBildschirm, data/Datenordner/Bilder, data/Programmordner).
//
// Run with LW_ERZEUGE_DATEN=1 to write the rendered files into data/ first: the preview
// "Vorschau.jpg" of the default screen (rendered from the screen itself), the placeholder
// pictures and the variable help file made from the catalogue. The screens' XML comes from
// scripts/erzeuge-rennbildschirme.py.
#include "core/ULkData.h"
#include "devices/cu/UCarreraCuThread.h"
#include "screens/UGrafBaseClass.h"
#include "screens/UGrafVar.h"
#include "screens/ULwSchrift.h"
#include "screens/ULwScreen.h"
#include "screens/ULwVariablen.h"
#include "screens/UOverlayScreens.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// The directory is compiled in through a macro that must be a string literal. This path has no
// slash at its end, while the data folder below has one, so names are appended to the two
// differently.
const QString kQuelle = QStringLiteral(LW_SHIPPED_DATA_DIR);
const QString kDatenordner = kQuelle + QStringLiteral("/Datenordner/");
const QString kStandard =
    QStringLiteral("RennBildschirm/Lapwerk/2 Fahrer/Lw-2S-01 Standard 800x600");

bool Erzeugen()
{
    // Only the value 1 switches writing on. An unset variable or one that is no number reads as 0,
    // so a normal run just checks the files.
    return qEnvironmentVariableIntValue("LW_ERZEUGE_DATEN") == 1;
}

// ---- a race in lap 12 with four drivers -------------------------------------------------------

struct TDemoSlot
{
    int Slot;
    const char* Fahrer;
    const char* Fahrzeug;
    // Times are in milliseconds: 7912 is shown as "7,912". The gap has two units: a positive value
    // is time (1234 gives "+ 1,234 s"), a negative one counts laps (-1 gives "+ 1 R"), and the
    // leader has 0.
    int Runde, Rundenzeit, Schnellste, Tank, Abstand;
};
// In running order: places 1 to 4.
const TDemoSlot kDemo[] = {
    {3, "Carla Lang", "Sportwagen 12", 12, 7912, 7802, 84, 0},
    {1, "Anna Berg", "Tourenwagen 3", 12, 8123, 7790, 67, 1234},
    {4, "Dieter Roth", "Prototyp 8", 11, 8345, 8011, 15, -1},
    {2, "Bernd Kurz", "Formel Junior", 10, 8730, 8420, 45, -2},
};
// Indexed by slot minus 1. With blue in the highest byte, 0x0000FF is red and 0xFF8000 is a blue
// with some green.
const TColor kSpurfarbe[] = {0x0000FF, 0xFF8000, 0x00C000, 0x00FFFF}; // slots 1..4 (BBGGRR)

// Fills the race data the screens draw from. The tests rely on these exact values, so a change
// here also changes the texts and colours they expect.
void FuelleDemoRennen(TLwScreenDaten& d)
{
    tTimerWerte& t = d.Renn.Timer;
    t.RennStatus = 2;
    t.RealTimeStatus = 1;
    t.CountOfSlots = 4;
    t.ZielRunden = 50;
    // Place 3 has 15 percent left and lies below this reserve while the others lie above it, so
    // one picture shows both colours of the tank bar.
    t.TankReserve = 20;
    t.Bahnrekord = 7650;
    t.BahnrekordFahrer = QStringLiteral("Anna Berg");
    // The place comes from the order of the demo table alone, so its rows must stay sorted by
    // running order.
    int platz = 1;
    for (const TDemoSlot& s : kDemo) {
        // Driver, car and lap data are stored by slot number, not by place; only the display order
        // further down connects the two.
        tSlotData& sd = t.Slot[s.Slot];
        sd.SlotID = s.Slot;
        sd.Position = platz;
        sd.Runde = s.Runde;
        sd.Rundenzeit = s.Rundenzeit;
        sd.SchnellsteRunde = s.Schnellste;
        sd.TankProzent = s.Tank;
        d.Renn.Fahrer[s.Slot].FahrerName = QString::fromUtf8(s.Fahrer);
        d.Renn.Fahrer[s.Slot].FahrerID = s.Slot;
        d.Renn.Fahrer[s.Slot].InBenutzung = true;
        d.Renn.Fahrzeug[s.Slot].FahrzeugName = QString::fromUtf8(s.Fahrzeug);
        d.Renn.Fahrzeug[s.Slot].InBenutzung = true;
        d.Ausgabe.AbstandRundeFuehrenden[s.Slot] = s.Abstand;
        // Indexed by place and holding the slot. The demo race gives 3, 1, 4, 2 for places 1 to 4,
        // so the first row of a screen shows slot 3, Carla Lang.
        d.Anzeigereihenfolge[platz] = qint16(s.Slot);
        ++platz;
    }
    // The slots not in the race follow in slot order.
    for (int slot = 5; slot <= 8; ++slot)
        d.Anzeigereihenfolge[slot] = qint16(slot);
    // Slot 1 has the smallest best lap, 7790. The number is kept both here and in the timer
    // values, and both have to name the same slot.
    d.SchnellsteRundeSlot = 1;
    t.SchnellsteRundeSlot = 1;
    // 98765 ms are 1 minute and 38.765 seconds; the screen shows "01:38", so the fraction is cut
    // off and not rounded up.
    d.Ausgabe.Rennzeit = 98765;
    d.Ausgabe.ZielRundenAnzeige = 50;
    d.Ausgabe.RennModusText = QStringLiteral("Rennen 50 Runden");
    d.Ausgabe.StatusText = QStringLiteral("Rennen läuft");
    d.RennbahnName = QStringLiteral("Hausbahn");
}

// Gives each test fresh global data, the shipped data folder and the demo race. The global data
// must exist before the path and the lane colours are set, and it is released again after the
// test.
class ShippedScreens : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ErzeugeLkData();
        GlobalData->DatenPfad = kDatenordner;
        // Only the four slots of the race get a colour, since the colour table has just four
        // entries.
        for (int slot = 1; slot <= 4; ++slot) {
            tSlotFarbe& f = GlobalData->Session.SlotFarben[slot];
            f.IsColorSet = true;
            f.FontColor = kSpurfarbe[slot - 1];
            f.SlotBackgroundColor = clBlack;
        }
        FuelleDemoRennen(m_Daten);
    }
    void TearDown() override { FreigebeLkData(); }

    TLwScreenDaten m_Daten;
};

// Collects the XML files of the screen folder and all its subfolders, so a newly added screen is
// tested without being listed anywhere.
QStringList ScreenDateien()
{
    QStringList dateien;
    QDirIterator it(kDatenordner + QStringLiteral("RennBildschirm"), QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // Start-light sequences are no race screens.
        if (info.suffix().compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0 &&
            !info.fileName().startsWith(QLatin1String("Startampel"), Qt::CaseInsensitive))
            dateien << info.filePath();
    }
    // QDirIterator promises no order; sorting makes failures appear in the same order on every
    // machine.
    dateien.sort();
    return dateien;
}

// ---- the rendered files -----------------------------------------------------------------------

QImage Platzhalter(const QString& name)
{
    // A new QImage has undefined pixels, so each picture is filled with its ground colour before
    // anything is drawn on it.
    auto bild = [](int b, int h, const QColor& grund) {
        QImage i(b, h, QImage::Format_RGB32);
        i.fill(grund);
        return i;
    };
    const QColor grau(0x60, 0x60, 0x60);
    // Stays null for a name that no branch knows; saving a null image fails, so the writing test
    // reports such a name.
    QImage i;
    if (name.startsWith(QLatin1String("designer.person"))) {
        i = bild(120, 150, QColor(0xD8, 0xD8, 0xD8));
        // The painter lives only within its branch, here and in the other branches, so it has
        // finished with the image before that is returned.
        QPainter p(&i);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(grau);
        p.drawEllipse(QRect(35, 18, 50, 54));
        // The body reaches down to row 161 while the picture ends at row 149. Its lower round
        // corners are cut off and the shoulders run out of the picture.
        p.drawRoundedRect(QRect(18, 82, 84, 80), 30, 30);
    } else if (name == QLatin1String("designer.car.png")) {
        i = bild(200, 100, QColor(0xD8, 0xD8, 0xD8));
        QPainter p(&i);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(grau);
        p.drawRoundedRect(QRect(15, 40, 170, 32), 12, 12);
        p.drawRoundedRect(QRect(60, 24, 70, 26), 10, 10);
        p.setBrush(Qt::black);
        p.drawEllipse(QRect(35, 60, 30, 30));
        p.drawEllipse(QRect(135, 60, 30, 30));
    } else if (name == QLatin1String("designer.rennbahn.png")) {
        i = bild(200, 120, QColor(0x3C, 0x8C, 0x3C));
        QPainter p(&i);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x50, 0x50, 0x50), 18));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRect(25, 22, 150, 76), 38, 38);
        // The same rectangle again with a thin dashed pen: both pens are centred on the outline,
        // so the dashes run along the middle of the 18 pixel wide track.
        p.setPen(QPen(Qt::white, 2, Qt::DashLine));
        p.drawRoundedRect(QRect(25, 22, 150, 76), 38, 38);
    } else if (name == QLatin1String("designer.flagge.bmp")) {
        i = bild(60, 40, Qt::white);
        QPainter p(&i);
        p.fillRect(QRect(0, 0, 60, 13), QColor(0x90, 0x90, 0x90));
        p.fillRect(QRect(0, 27, 60, 13), grau);
        p.setPen(Qt::black);
        // With a one pixel pen drawRect covers one pixel more than the given width and height, so
        // 59 x 39 frames exactly the 60 x 40 picture.
        p.drawRect(0, 0, 59, 39);
    } else if (name == QLatin1String("designer.logo.png")) {
        i = bild(160, 80, QColor(0x14, 0x28, 0x5A));
        QPainter p(&i);
        QFont f(QStringLiteral("DejaVu Sans"));
        // Set in pixels and not in points, so the size of the text does not depend on the
        // resolution of the screen.
        f.setPixelSize(34);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(i.rect(), Qt::AlignCenter, QStringLiteral("Logo"));
    } else if (name == QLatin1String("designer.symbol.png")) {
        i = bild(30, 30, Qt::white);
        QPainter p(&i);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 2));
        p.setBrush(QColor(0xFF, 0xDC, 0x00));
        p.drawEllipse(QRect(3, 3, 24, 24));
    } else if (name == QLatin1String("RotesX.png")) {
        i = bild(22, 22, QColor(0xD0, 0x20, 0x20));
        QPainter p(&i);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 3));
        p.drawLine(5, 5, 16, 16);
        p.drawLine(16, 5, 5, 16);
    }
    return i;
}

// The names the writing test creates and the check loads. A new name needs a branch in the drawing
// function too; the person picture as JPG is drawn from the PNG name.
const QStringList kPlatzhalter = {
    QStringLiteral("designer.person.png"), QStringLiteral("designer.person.jpg"),
    QStringLiteral("designer.car.png"),    QStringLiteral("designer.rennbahn.png"),
    QStringLiteral("designer.flagge.bmp"), QStringLiteral("designer.logo.png"),
    QStringLiteral("designer.symbol.png"), QStringLiteral("RotesX.png")};

// Groups of the variable chooser; what no group names falls into "Weitere".
struct TGruppe
{
    const char* Text;
    QStringList Namen;
};
// Built at the first call and then reused. The order of groups and names is the order in the help
// file, so moving an entry makes the shipped file out of date. A name the catalogue lacks is
// passed over silently, and a name in two groups would be written twice.
const std::vector<TGruppe>& Gruppen()
{
    static const std::vector<TGruppe> g = {
        {"Fahrer und Fahrzeug",
         {"position", "fahrer", "fahrersn", "fahrerln", "fahrzeug", "fahrzeugln", "slot",
          "reglerid", "teamname", "strafpunktefahrer"}},
        {"Runden und Zeiten",
         {"runde", "restrunden", "rundenzeit", "rundenzeitlauf", "schnellsterunde",
          "schnellsterunderd", "histrundenzeit", "fahrzeit", "durchschnrundenzeit",
          "diffletzterunde", "diffrundenrekord", "diffschnellsterunde", "diffschnellsterunde2",
          "diffdurchschnrundenzeit", "diffbahnrekord", "gefahrenestrecke"}},
        {"Abstände",
         {"abstand", "abstandzeit", "abstandrd", "abstandvordermann", "abstandzeitvordermann",
          "abstandrdvordermann"}},
        {"Sektoren und Zwischenzeiten",
         {"zwischenzeit", "sektorzeit", "bestzeitsektor", "bestzeitsektorsum",
          "durchschnsektorzeit", "sektorrekord", "bestzeitsektorfahrer", "bestzeitsektorrd",
          "sektorrekordfahrer", "bestzeitsektoraktuellerfahrer"}},
        {"Geschwindigkeit",
         {"durchv", "durchvsum", "topspeed", "schnellstetopspeed", "topspeedrekord",
          "topspeedrekordfahrer"}},
        {"Tank und Boxengasse",
         {"tankinhalt", "tank1000", "tankmVolt", "tankVerbrauchProRunde", "tankZeit", "tankStopps",
          "boxenstrafe", "zeitstrafe", "cugeschwwert", "cubremswert"}},
        {"Rekorde",
         {"rundenrekord", "rundenrekorddatum", "rundenrekordfz", "rundenrekordfzdatum",
          "bahnrekord", "bahnrekordfahrer", "bahnrekordfahrzeug", "bahnrekorddatum",
          "bahnrekordslot", "slotrekord", "slotrekordfahrer", "slotrekordfahrzeug",
          "slotrekorddatum", "persslotrekord", "persslotrekordfz", "fahrzeugrekordabsolut",
          "fahrzeugrekordabsolutfahrer"}},
        {"Rennen",
         {"rennmodus", "rennmodusbase", "rennzeit", "status", "datum", "autoclose",
          "sollrennrunden", "sollrennzeit", "rennbahn", "rennbahnln", "sicherheitsrundenzeit",
          "positionimquali"}},
        {"Serie",
         {"crrundenzahlgesamt", "crplatz", "crpunkte", "crfahrer", "crname", "crrenntag",
          "crdurchgang", "cranzahlrennengesamt", "cranzahlrennenoffen", "crnextfahrer",
          "cranzahlrennengefahren", "crpositiongesamt", "srgruppennr", "srgruppeneinzelrennennr",
          "craktuellesrennen"}},
        {"Skripte und AddOns", {"scriptVariable", "addonVariable"}},
    };
    return g;
}

// "LapwerkVariablenHilfe.xml": groups (imageIndex 2, no xmlIndex: a menu of their own in the
// designer) holding the text variables (imageIndex 1, their help text, xmlIndex = the 1-based
// place in the catalogue).
QByteArray VariablenHilfe()
{
    const std::vector<tXMLVariable>& katalog = TextVariablen();
    // Escapes the angle brackets, the ampersand and the double quote, which is what a value inside
    // a double-quoted attribute needs.
    auto attr = [](const QString& s) { return s.toHtmlEscaped(); };
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<LapwerkVariablenHilfe>\n");
    // Remembers each variable already written in a group, so the rest can be found afterwards.
    QSet<QString> vergeben;
    // Writes one group. The names keep the order of the group, while the index comes from the
    // place in the catalogue: the entry at position 0 gets xmlIndex 1, whichever group it stands
    // in.
    auto gruppe = [&](const QString& titel, const QStringList& namen) {
        xml += QStringLiteral("  <Gruppe text=\"%1\" imageIndex=\"2\">\n").arg(attr(titel));
        for (const QString& name : namen)
            for (size_t i = 0; i < katalog.size(); ++i)
                if (katalog[i].Name == name) {
                    // The help text is put in last, so a percent sign followed by a digit in it is
                    // not taken for one of the places still to be filled.
                    xml += QStringLiteral("    <Variable text=\"%1\" imageIndex=\"1\" "
                                          "xmlIndex=\"%2\" helpText=\"%3\"/>\n")
                               .arg(attr(name))
                               .arg(i + 1)
                               .arg(attr(katalog[i].Beschreibung));
                    vergeben.insert(name);
                }
        xml += QStringLiteral("  </Gruppe>\n");
    };
    // All named groups must be written before the rest is collected, because only then is it known
    // which variables are left.
    for (const TGruppe& g : Gruppen())
        gruppe(QString::fromUtf8(g.Text), g.Namen);
    // The remaining variables keep the order of the catalogue. A variable newly added there lands
    // in this group without any change to the table, and without leftovers the group is not
    // written at all.
    QStringList weitere;
    for (const tXMLVariable& v : katalog)
        if (!vergeben.contains(v.Name))
            weitere << v.Name;
    if (!weitere.isEmpty())
        gruppe(QStringLiteral("Weitere"), weitere);
    xml += QStringLiteral("</LapwerkVariablenHilfe>\n");
    // The bytes must be UTF-8 as the XML header declares; group titles such as "Abstände" contain
    // umlauts.
    return xml.toUtf8();
}

// Draws the default screen with the given race, in the order the tests use too: data first, then
// the layout, then the drawing. The data is handed over as a pointer and must live until the
// drawing is done.
QImage RendereStandard(TLwScreenDaten& daten)
{
    TLwScreen screen;
    screen.SetzeDaten(&daten);
    screen.LadeScreen(kDatenordner + kStandard + QStringLiteral("/Rennen.xml"), RbBahnAnalog);
    screen.Zeichne();
    return screen.Bild();
}

// Creates missing folders and replaces an existing file. It returns true only if the file opened
// and took every byte; a folder that could not be made shows up as a failed open.
bool Schreibe(const QString& pfad, const QByteArray& inhalt)
{
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    QFile f(pfad);
    return f.open(QIODevice::WriteOnly) && f.write(inhalt) == inhalt.size();
}

// ---- tests ------------------------------------------------------------------------------------

TEST_F(ShippedScreens, EveryShippedScreenLoadsAndKeepsItsValuesApart)
{
    // Without the minimum below, a wrong data path would give an empty list and the loops would
    // pass without testing anything.
    const QStringList dateien = ScreenDateien();
    ASSERT_GE(dateien.size(), 4) << "the default screen and three overlays";
    for (const QString& datei : dateien) {
        // Reading must work for each of the three track kinds, without a single message and with
        // at least one element left, so no screen comes out empty for one of them.
        for (int bahn : {RbBahnAnalog, RbBahnDigital, RbBahnAlle}) {
            TRennBildschirmXml xml;
            TRbLadeOptionen o;
            o.BahnArt = bahn;
            EXPECT_TRUE(LeseRennBildschirmXml(datei, o, xml)) << qPrintable(datei);
            EXPECT_TRUE(xml.Meldungen.isEmpty()) << qPrintable(datei + xml.Meldungen.join('|'));
            EXPECT_FALSE(xml.Elemente.empty()) << qPrintable(datei);
        }
        // Drawn in the designer (sample texts) and with a race: every value box lies inside
        // the design and no two overlap.
        for (bool designer : {true, false}) {
            TLwScreen screen;
            // Set before loading, like the data, so that the same file is laid out and drawn once
            // with sample texts and once with the race.
            screen.SetzeDesignerModus(designer);
            screen.SetzeDaten(&m_Daten);
            screen.LadeScreen(datei, RbBahnAnalog);
            screen.Zeichne();
            ASSERT_FALSE(screen.Puffer().isNull()) << qPrintable(datei);
            const QRect design(QPoint(0, 0), screen.DesignGroesse());
            // Plain pointers to objects the screen owns; they are used only while this screen
            // exists.
            std::vector<const TGrafBaseClass*> werte;
            // Only texts, variables and bars are compared. Other kinds of element are left out,
            // since a panel or a picture may well lie behind a value.
            for (const auto& o : screen.Objekte())
                if (o->Art() == TRbArt::Variable || o->Art() == TRbArt::Text ||
                    o->Art() == TRbArt::Balken)
                    werte.push_back(o.get());
            for (size_t i = 0; i < werte.size(); ++i) {
                const QRect a = werte[i]->Box();
                EXPECT_TRUE(design.contains(a))
                    << qPrintable(datei) << " " << qPrintable(werte[i]->Element.ElementName);
                // Starting at i + 1 compares each pair once and no box with itself. Boxes that
                // merely touch pass: QRect counts whole pixels, so one ending at column 9 and one
                // starting at column 10 do not intersect.
                for (size_t j = i + 1; j < werte.size(); ++j)
                    EXPECT_FALSE(a.intersects(werte[j]->Box()))
                        << qPrintable(datei) << " " << qPrintable(werte[i]->Element.ElementName)
                        << " " << werte[i]->Element.Nr << " / "
                        << qPrintable(werte[j]->Element.ElementName) << " " << werte[j]->Element.Nr;
            }
        }
    }
}

TEST_F(ShippedScreens, DefaultOverlaysCloseThemselves)
{
    GlobalData->DatenPfad = kDatenordner;
    // Each kind of overlay is looked up for a design folder, and the file found must be the one in
    // the common defaults folder.
    for (int art : {oaSiegerEinfachesRennen, oaStandSerieRennen, oaSpurwechsel}) {
        const QString datei =
            FindeOverlayDatei(QStringLiteral("Lapwerk/2 Fahrer"), OverlayDateiName(art));
        ASSERT_TRUE(QFileInfo(datei).isFile()) << qPrintable(datei);
        EXPECT_TRUE(datei.contains(QStringLiteral("/Lw Defaults/")));
        TLwScreen screen;
        screen.SetzeDaten(&m_Daten);
        screen.LadeScreen(kDatenordner + kStandard + QStringLiteral("/Rennen.xml"), RbBahnAnalog);
        // The counter is global, so it is reset for each overlay; a value above zero must then
        // come from the overlay just opened.
        AutoCloseZaehler = 0;
        ASSERT_TRUE(screen.ZeigeOverlay(datei));
        EXPECT_GT(AutoCloseZaehler, 0) << qPrintable(datei);
        EXPECT_TRUE(QRect(QPoint(0, 0), screen.DesignGroesse())
                        .contains(screen.OverlayKind()->PanelRechteck()))
            << "fits over the default screen";
        screen.SchliesseOverlay();
    }
}

// Compares the default screen with the demo race twice: by the text each variable last drew and by
// pixels of the finished picture, so a text that is computed but never painted is noticed as well.
TEST_F(ShippedScreens, DefaultScreenShowsTheRaceAtItsPlaces)
{
    TLwScreen screen;
    screen.SetzeDaten(&m_Daten);
    screen.LadeScreen(kDatenordner + kStandard + QStringLiteral("/Rennen.xml"), RbBahnAnalog);
    ASSERT_TRUE(screen.Geladen());
    EXPECT_EQ(screen.DesignGroesse(), QSize(800, 600));
    EXPECT_EQ(screen.Slots(), 8);
    screen.Zeichne();
    const QImage bild = screen.Puffer();

    struct Erwartet
    {
        const char* name;
        // The row on the screen, that is the place and not the slot; 0 stands for a value that
        // exists once per screen.
        int nr;
        const char* text;
    };
    // Rows 1 to 4 hold the drivers in running order. Row 5 belongs to a slot that is not in the
    // race and must stay empty instead of showing zeros.
    const Erwartet werte[] = {
        {"position", 1, "1"},
        {"fahrer", 1, "Carla Lang"},
        {"fahrzeug", 1, "Sportwagen 12"},
        {"runde", 1, "12"},
        {"rundenzeit", 1, "7,912"},
        {"fahrer", 2, "Anna Berg"},
        {"schnellsterunde", 2, "7,790"},
        {"abstand", 2, "+ 1,234 s"},
        {"abstand", 3, "+ 1 R"},
        {"runde", 4, "10"},
        {"fahrer", 5, ""},
        {"runde", 5, ""},
        {"rennzeit", 0, "01:38"},
        {"rennmodus", 0, "Rennen 50 Runden"},
        {"sollrennrunden", 0, "Ziel: 50 Runden"},
        {"bahnrekord", 0, "Bahnrekord 7,650"},
        {"rennbahn", 0, "Hausbahn"},
        {"status", 0, "Rennen läuft"},
    };
    for (const Erwartet& e : werte) {
        // The cast gives null both when the object is missing and when it is of another kind, so
        // the check below covers both before the pointer is used.
        auto* var = dynamic_cast<TGrafVar*>(screen.SucheObjekt(QLatin1String(e.name), e.nr));
        ASSERT_NE(var, nullptr) << e.name << e.nr;
        EXPECT_EQ(var->LetzterText, QString::fromUtf8(e.text)) << e.name << " " << e.nr;
        // The text's pixels are in its box: a white or coloured pixel for a value, none for
        // an empty one.
        const QRect box = var->Box() & bild.rect();
        // The corner of the box is taken as the background, which works as long as the text does
        // not reach into it and the background has one colour.
        const QRgb grund = bild.pixel(box.topLeft());
        int anders = 0;
        // bottom() and right() of a QRect are the last row and column inside it, hence the
        // comparison with "<=".
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                anders += bild.pixel(x, y) != grund;
        // Looks at the first character: an empty string starts with the closing zero. A text needs
        // more than 10 differing pixels, an empty value must leave its box untouched.
        if (*e.text)
            EXPECT_GT(anders, 10) << e.name << " " << e.nr;
        else
            EXPECT_EQ(anders, 0) << e.name << " " << e.nr;
    }
    // Row 2 is Anna Berg in slot 1, whose 7790 is the fastest lap of the race.
    auto* schnellste =
        dynamic_cast<TGrafVar*>(screen.SucheObjekt(QStringLiteral("schnellsterunde"), 2));
    EXPECT_TRUE(schnellste->LetzteZweiteFarbe) << "the race's fastest lap in its own colour";

    // The lane strip of each place shows the colour of the slot there.
    for (int platz = 1; platz <= 4; ++platz) {
        const int slot = kDemo[platz - 1].Slot;
        // The rows begin at y = 100 and are 57 pixels apart; the probe lies 25 pixels into the
        // row. That gives y = 125, 182, 239 and 296 for places 1 to 4, so moving the rows in the
        // layout means changing these numbers too.
        const QPoint probe(13, 100 + (platz - 1) * 57 + 25);
        EXPECT_EQ(QColor(bild.pixel(probe)), TColorZuQColor(kSpurfarbe[slot - 1])) << platz;
    }
    // Place 3 (15 % fuel, reserve 20 %) fills the bottom of its tank bar in the reserve
    // colour, place 1 (84 %) in the normal one.
    auto tank = [&](int platz) {
        // Measured 3 pixels above the lower edge, so that even a tank filled to 15 percent reaches
        // the probe.
        const QRect b = screen.SucheObjekt(QStringLiteral("tankbar"), platz)->Box();
        return QColor(bild.pixel(b.center().x(), b.bottom() - 3));
    };
    EXPECT_EQ(tank(3), QColor(0xFF, 0x3C, 0x3C));
    EXPECT_EQ(tank(1), QColor(0x00, 0xC8, 0x50));
}

// The status line of the default screen shows the devices' longest notices whole, on the race
// window and on every extra monitor alike: the race director reads which device, which lanes
// and how far off, not the first half of it.
TEST_F(ShippedScreens, DefaultScreenShowsTheDevicesNoticesWhole)
{
    // Two texts come straight from the device code, so a longer wording there is tested at once.
    // The others are written out here with sample names and numbers and do not follow a change in
    // the program.
    const QString meldungen[] = {
        CU_TextUnterbrochen,
        CU_TextBleVerloren,
        QStringLiteral("Carrera CU 30352: Timer neu gestartet, Fahrzeuge 1, 2, 3: Runde über den "
                       "Neustart nur ungefähr (±120 ms)"),
        QStringLiteral("USB-Box SensorModul1: Ereignis verloren, Spuren 1, 2, 3: Durchfahrt nur "
                       "ungefähr (bis 125 ms zu spät)"),
        QStringLiteral("USB-Box SensorModul1: Boxzeit springt von 0 auf 79640, Spuren 1, 2: evtl. "
                       "fehlt eine Runde"),
        QStringLiteral("USB-Box SensorModul1 antwortet wieder, das Rennen läuft weiter"),
        QStringLiteral("Frühstarterbestrafung: Maximilian Mustermann-Lüdenscheid"),
    };
    TLwScreen screen;
    screen.SetzeDaten(&m_Daten);
    screen.LadeScreen(kDatenordner + kStandard + QStringLiteral("/Rennen.xml"), RbBahnAnalog);
    ASSERT_TRUE(screen.Geladen());
    // Looked up once and used for all messages, since the layout is not loaded again in between.
    auto* status = dynamic_cast<TGrafVar*>(screen.SucheObjekt(QStringLiteral("status"), 0));
    ASSERT_NE(status, nullptr);
    for (const QString& meldung : meldungen) {
        // The screen holds a pointer to this data, so the new text is seen at the next drawing
        // without being handed over again.
        m_Daten.Ausgabe.StatusText = meldung;
        screen.Zeichne();
        EXPECT_EQ(status->LetzterText, meldung);
        const TRbElement& e = status->Element;
        // Measured with the element's own font, height and style. The drawn text being complete is
        // not enough: it must also fit the width of the box, or its end would be cut off.
        const QFontMetrics m(LwSchrift(e.FontName, e.FontHoehe, e.FontStil));
        EXPECT_LE(m.horizontalAdvance(meldung), status->Box().width())
            << qPrintable(meldung) << ": the box is " << status->Box().width() << " wide";
    }
}

TEST_F(ShippedScreens, PreviewAndPlaceholderPicturesAreShipped)
{
    const QString vorschau = kDatenordner + kStandard + QStringLiteral("/Vorschau.jpg");
    const QString bilder = kDatenordner + QStringLiteral("Bilder/");
    // Writing comes before checking, so a run that creates the files also tests what it has just
    // written.
    if (Erzeugen()) {
        ASSERT_TRUE(RendereStandard(m_Daten).save(vorschau, "JPG", 85));
        for (const QString& name : kPlatzhalter) {
            // Both person files show the same picture; the save call below picks the format from
            // the ending of the file name.
            const QString quelle = name == QLatin1String("designer.person.jpg")
                                       ? QStringLiteral("designer.person.png")
                                       : name;
            QDir().mkpath(bilder);
            ASSERT_TRUE(Platzhalter(quelle).save(bilder + name)) << qPrintable(name);
        }
    }
    QImage bild;
    ASSERT_TRUE(bild.load(vorschau)) << qPrintable(vorschau);
    EXPECT_EQ(bild.size(), QSize(800, 600));
    for (const QString& name : kPlatzhalter)
        EXPECT_FALSE(QImage(bilder + name).isNull()) << qPrintable(name);
    // Every placeholder the designer asks for is among them.
    InitDesignerBilder();
    // Read after the initialisation above. The designer has six placeholders of its own, fewer
    // than the files shipped, so only these paths are checked here.
    const TDesignerBilder& d = DesignerBilder();
    for (const QString& pfad : {d.Person, d.Car, d.Rennbahn, d.Flagge, d.Logo, d.Symbol})
        EXPECT_TRUE(QFileInfo(pfad).isFile()) << qPrintable(pfad);
}

TEST_F(ShippedScreens, VariableHelpFileListsTheCatalogue)
{
    const QString datei = kQuelle + QStringLiteral("/Programmordner/LapwerkVariablenHilfe.xml");
    // Built anew from the catalogue on every run, so any change to a name, a help text, the order
    // or the grouping makes the comparison with the shipped file fail.
    const QByteArray erwartet = VariablenHilfe();
    if (Erzeugen()) {
        ASSERT_TRUE(Schreibe(datei, erwartet));
    }
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(datei);
    // Compares byte for byte, line ends included, since the file is opened without text
    // conversion.
    EXPECT_EQ(f.readAll(), erwartet)
        << "out of date with the catalogue: run the screens tests with LW_ERZEUGE_DATEN=1";
    // Every text variable once.
    EXPECT_EQ(erwartet.count("<Variable "), AnzahlTextVariablen);
}

} // namespace
