// The designer's logic without windows: grid settings and snapping, element texts read back
// through the race-screen reader, new and pasted elements, the variable menu and the design's
// files (encoding, working copy, conversion caches).
#include "../common/TempDataFolder.h"
#include "core/UDateiUtils.h"
#include "core/ULkData.h"
#include "core/UObject.h"
#include "screens/UDesignerArbeitskopie.h"
#include "screens/UDesignerElemente.h"
#include "screens/UDesignerRaster.h"
#include "screens/UElementTexte.h"
#include "screens/UGrafBaseClass.h"
#include "screens/ULwScreen.h"
#include "screens/URBSConverter.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The parent folders are created first, so a test can name a nested path straight away. An
// existing file is truncated, which lets loops reuse one path. The ASSERT leaves just this helper:
// after a failed open the calling test runs on. The QFile destructor closes the file, so the bytes
// are readable once the call returns.
void DlSchreibe(const QString& datei, const QByteArray& inhalt)
{
    QDir().mkpath(QFileInfo(datei).absolutePath());
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << datei.toStdString();
    f.write(inhalt);
}

// Opened without the Text flag, so line ends come back byte for byte, which the encoding test
// relies on. A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray DlLies(const QString& datei)
{
    QFile f(datei);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Each test gets its own temporary folder and fresh global data. The folder is a member, so it
// outlives TearDown and is removed when the fixture object is destroyed.
class DesignerLogik : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Dir.isValid());
        ErzeugeLkData();
        // GlobalData is used here, so ErzeugeLkData has to run before this line. The path ends in
        // a slash because tests append folder names to it directly.
        GlobalData->DatenPfad = m_Dir.path() + QStringLiteral("/Daten/");
        SetzeLoeschWurzel(GlobalData->DatenPfad);
    }
    void TearDown() override { FreigebeLkData(); }

    // One element text inside a screen file, read back.
    TRennBildschirmXml LiesZurueck(const QString& elementText)
    {
        // The same file is overwritten on each call. The element goes into the "variablen" section
        // whatever its kind, so images, bars and symbols are read from there too. The header names
        // UTF-8 and has to match the toUtf8() below.
        const QString datei = m_Dir.filePath(QStringLiteral("Kopie.xml"));
        DlSchreibe(datei, ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><r><base><dim xmax=\"800\" "
                           "ymax=\"600\" bcolor=\"\" bimage=\"\"/></base><variablen>" +
                           elementText + "</variablen></r>")
                              .toUtf8());
        TRennBildschirmXml xml;
        LeseRennBildschirmXml(datei, TRbLadeOptionen{}, xml);
        return xml;
    }

    QTemporaryDir m_Dir;
};

TEST_F(DesignerLogik, GridValuesFromTheStoredDocument)
{
    struct Fall
    {
        const char* Name;
        QString Xml;
        TDesignerRaster Erwartet;
    };
    // The order is step x, step y, show grid, snap objects, outline objects. The attribute check
    // at the end of the test ties each position to its name: 10, 7, true, true, false.
    TDesignerRaster gespeichert{10, 7, true, true, false};
    QString xml, fehler;
    ASSERT_TRUE(RasterZuXML(gespeichert, xml, fehler)) << fehler.toStdString();
    // Two kinds of fallback are told apart. Without a readable BasisKonfig the whole default
    // object is expected. With one, each value stands alone: a step that is zero, negative or no
    // number becomes 1, and an absent flag becomes false. So "zehn" and 5 give steps 1 and 5.
    const Fall faelle[] = {
        {"kein Objekt", QString(), TDesignerRaster{}},
        {"kaputtes XML", QStringLiteral("<items><BasisKonfig"), TDesignerRaster{}},
        {"ohne BasisKonfig", QStringLiteral("<items><Info typ=\"otAllgKonfig\"/></items>"),
         TDesignerRaster{}},
        {"gespeichert", xml, gespeichert},
        // Snapping divides by the step and the dots are drawn every step.
        {"Schritt 0 und negativ",
         QStringLiteral("<items><BasisKonfig sRasterX=\"0\" sRasterY=\"-4\" "
                        "cbRasterAnzeigen=\"true\"/></items>"),
         TDesignerRaster{1, 1, true, false, false}},
        {"Schritt keine Zahl",
         QStringLiteral("<items><BasisKonfig sRasterX=\"zehn\" sRasterY=\"5\"/></items>"),
         TDesignerRaster{1, 5, false, false, false}},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(RasterAusXML(f.Xml), f.Erwartet) << f.Name;

    // These checks pin the stored spelling itself, since a writer and a reader sharing a wrong
    // attribute name would still agree with each other. They are substring checks, so further
    // attributes may follow.
    EXPECT_TRUE(xml.contains(QStringLiteral("<Info typ=\"otAllgKonfig\" typid=\"12\"")));
    EXPECT_TRUE(xml.contains(
        QStringLiteral("<BasisKonfig sRasterX=\"10\" sRasterY=\"7\" cbRasterAnzeigen=\"true\" "
                       "cbRasterObjekteBinden=\"true\" cbObjectGrafischUmranden=\"false\"")))
        << xml.toStdString();
}

TEST_F(DesignerLogik, GridIsStoredAsObjectOfTypeTwelve)
{
    TTempDataFolder ordner;
    ASSERT_TRUE(ordner.VerbindeDataModul2()) << ordner.Fehler().toStdString();
    TObjectDB db;
    // Loading from a database without the object has to return the defaults and must not create
    // the object as a side effect, which the next line checks.
    EXPECT_EQ(LadeRaster(db), TDesignerRaster{});
    EXPECT_FALSE(db.Existiert(otAllgKonfig, QStringLiteral("DesignerBasisKonfig")));

    QString fehler;
    // The defaults are saved first, so this call creates the object. The save of `neu` then meets
    // an existing object and has to replace its values.
    ASSERT_TRUE(SpeichereRaster(db, TDesignerRaster{}, fehler)) << fehler.toStdString();
    EXPECT_TRUE(db.Existiert(otAllgKonfig, QStringLiteral("DesignerBasisKonfig")));
    const TDesignerRaster neu{12, 8, true, false, true};
    ASSERT_TRUE(SpeichereRaster(db, neu, fehler)) << fehler.toStdString();
    EXPECT_EQ(LadeRaster(db), neu);
    // A refused write is no success: the reason comes back to the dialog.
    TObjectDB ohneVerbindung{QSqlDatabase()};
    EXPECT_FALSE(SpeichereRaster(ohneVerbindung, TDesignerRaster{}, fehler));
    EXPECT_FALSE(fehler.isEmpty());

    TLwScreen screen;
    // Steps 12 and 8 differ, so swapped axes would show up. The snap flag differs from the two
    // others, so exchanging it with either one would be noticed as well.
    UebernehmeRaster(neu, screen);
    EXPECT_EQ(screen.Raster, QSize(12, 8));
    EXPECT_TRUE(screen.RasterZeigen);
    EXPECT_FALSE(screen.RasterFangen);
    EXPECT_TRUE(screen.RahmenZeigen);
}

TEST_F(DesignerLogik, DraggedElementSnapsToTheGrid)
{
    const QString datei = m_Dir.filePath(QStringLiteral("Raster.xml"));
    // The box covers 0,0 to 40,40, so a press at 5,5 hits it. Starting at the origin, its
    // unsnapped position after the drag equals the distance moved.
    DlSchreibe(datei, "<r><base><dim xmax=\"400\" ymax=\"300\" bcolor=\"\" bimage=\"\"/></base>"
                      "<grafik><box left=\"0\" top=\"0\" breite=\"40\" hoehe=\"40\" c=\"FF\"/>"
                      "</grafik></r>");
    struct Fall
    {
        int Ziel;
        int Erwartet;
    };
    // Step 10: more than half a step rounds up, exactly half rounds down.
    const Fall faelle[] = {{14, 10}, {15, 10}, {16, 20}, {4, 0}, {26, 30}};
    for (const Fall& f : faelle) {
        // A new screen per case puts the box back at 0,0. With a shared screen the second drag
        // would start where the first one ended.
        TLwScreen screen;
        screen.SetzeDesignerModus(true);
        screen.BearbeitenErlaubt = true;
        UebernehmeRaster(TDesignerRaster{10, 10, false, true, false}, screen);
        screen.LoadScreenXML(datei);
        QPoint gemeldet;
        // The lambda keeps the position reported last. It is connected before the press, so
        // reports from the whole drag reach it.
        QObject::connect(&screen, &TLwScreen::MausPosition,
                         [&gemeldet](int x, int y, Qt::MouseButtons) {
                             gemeldet = {x, y};
                         });
        screen.MausGedrueckt(QPoint(5, 5), Qt::LeftButton);
        // The pointer moves by f.Ziel from its grab point. For 16 it goes from 5 to 21, the box
        // would lie at 16 and is expected at 20.
        screen.MausBewegt(QPoint(5 + f.Ziel, 5 + f.Ziel), Qt::LeftButton);
        screen.MausLosgelassen(QPoint(5 + f.Ziel, 5 + f.Ziel), Qt::LeftButton);
        ASSERT_EQ(screen.Objekte().size(), 1u);
        EXPECT_EQ(screen.Objekte()[0]->Left(), f.Erwartet) << f.Ziel;
        EXPECT_EQ(screen.Objekte()[0]->Top(), f.Erwartet) << f.Ziel;
        // The mouse position reported to the designer is snapped too.
        EXPECT_EQ(gemeldet,
                  QPoint(TLwScreen::AmRaster(5 + f.Ziel, 10), TLwScreen::AmRaster(5 + f.Ziel, 10)))
            << f.Ziel;
    }
}

// Elements are built in memory, written as text and parsed again. A field that the writer drops or
// the reader misses shows up as a difference from the original element.
TEST_F(DesignerLogik, CopiedElementTextsReadBackWithTheSameValues)
{
    TRbElement bild = NeuesBildElement(QStringLiteral("bildfahrer"), QPoint(30, 40));
    bild.Width = 120;
    bild.Height = 90;
    bild.Nr = 3;
    bild.Sort = 1;
    TRbElement tank = NeuesBalkenElement(rbaTank, QPoint(200, 100));
    // The four colours are all different, so a colour written under another one's attribute is
    // noticed.
    tank.Horizontal = false;
    tank.Lc = 0x112233;
    tank.Nc = 0x445566;
    tank.Tc = 0x778899;
    tank.Opt1c = 0xAABBCC;
    TRbElement rennzeit = NeuesBalkenElement(rbaRennzeit, QPoint(5, 6));
    rennzeit.Width = 300;
    rennzeit.Height = 12;
    // The quote would end the attribute early if it were written unescaped, and the element could
    // then not be read back.
    rennzeit.Option = QStringLiteral("a\"b");
    TRbElement symbol = NeuesSymbolElement(QPoint(60, 70));
    symbol.SymbolName = QStringLiteral("Licht.png");
    symbol.AudioIdEin = 3;
    symbol.TransColor = 255;

    struct Fall
    {
        const char* Name;
        TRbElement Element;
        QString Text;
    };
    const Fall faelle[] = {
        {"Bild", bild, ErzeugeBildElement(bild)},
        {"TankBar senkrecht", tank, ErzeugeBalkenElement(tank)},
        {"Rennzeit-Balken", rennzeit, ErzeugeBalkenElement(rennzeit)},
        {"Symbol", symbol, ErzeugeSymbolElement(symbol)},
    };
    for (const Fall& f : faelle) {
        const TRennBildschirmXml xml = LiesZurueck(f.Text);
        // An ASSERT, because the next line takes the first entry and an unreadable text would
        // leave the list empty.
        ASSERT_EQ(xml.Elemente.size(), 1u) << f.Name << ": " << f.Text.toStdString();
        const TRbElement& e = xml.Elemente[0];
        EXPECT_EQ(e.ElementName, f.Element.ElementName) << f.Name;
        EXPECT_EQ(QRect(e.Left, e.Top, e.Width, e.Height),
                  QRect(f.Element.Left, f.Element.Top, f.Element.Width, f.Element.Height))
            << f.Name << ": " << f.Text.toStdString();
        EXPECT_EQ(e.Nr, f.Element.Nr) << f.Name;
        EXPECT_EQ(e.Sort, f.Element.Sort) << f.Name;
        EXPECT_EQ(e.BalkenArt, f.Element.BalkenArt) << f.Name;
        EXPECT_EQ(e.Horizontal, f.Element.Horizontal) << f.Name;
        EXPECT_EQ(e.Option, f.Element.Option) << f.Name;
        EXPECT_EQ(e.SymbolName, f.Element.SymbolName) << f.Name;
        EXPECT_EQ(e.AudioIdEin, f.Element.AudioIdEin) << f.Name;
        // The colours are compared for bars alone. For the tank bar they are the values set above,
        // for the race-time bar those that NeuesBalkenElement gave it.
        if (e.Art == TRbArt::Balken) {
            EXPECT_EQ(e.Lc, f.Element.Lc) << f.Name;
            EXPECT_EQ(e.Nc, f.Element.Nc) << f.Name;
            EXPECT_EQ(e.Tc, f.Element.Tc) << f.Name;
            EXPECT_EQ(e.Opt1c, f.Element.Opt1c) << f.Name;
        }
    }
    // The round trip cannot see an error that writer and reader share, so parts of the text are
    // checked literally. Horizontal = false is written as "v", and 0x112233 as eight hex digits,
    // "00112233".
    EXPECT_TRUE(ErzeugeBalkenElement(tank).startsWith(QStringLiteral("<tankbar x1=\"200\" ")));
    EXPECT_TRUE(
        ErzeugeBalkenElement(tank).contains(QStringLiteral(" tbtyp=\"v\" lc=\"00112233\"")));
    EXPECT_TRUE(ErzeugeBalkenElement(tank).endsWith(QStringLiteral("></tankbar>")));
}

TEST_F(DesignerLogik, VariableTextWithSlotColourAndPlaceholder)
{
    TRbElement v = NeuesVariablenElement(QStringLiteral("rundenzeit"), QPoint(11, 22));
    v.Prefix = QStringLiteral("P");
    v.Post = QStringLiteral("S");
    v.Text = QStringLiteral("P123S");
    v.Nks = 3;
    v.Go = 1;
    v.FontStil = RbFettBit | RbKursivBit;
    v.Ausrichtung = raZentriert;
    v.SlotFarbe = true;
    v.DefaultFarbe = 0x00FF00;
    // The placeholder is the text without prefix and suffix: "P123S" less "P" and "S" is "123". It
    // has to be taken before the prefix changes, because afterwards "Q" no longer matches the
    // start of the text.
    const QString platzhalter = VariablenPlatzhalter(v);
    EXPECT_EQ(platzhalter, QStringLiteral("123"));
    v.Prefix = QStringLiteral("Q");
    SetzeVariablenAnzeige(v, platzhalter);
    EXPECT_EQ(v.Text, QStringLiteral("Q123S"));

    const QString text = ErzeugeVariablenElement(v);
    // The whole string is compared, including the double space after the font name and the space
    // before the closing bracket. Bold and italic become "bi". With SlotFarbe set, "fc" holds the
    // word "slotcolor" and the fixed colour moves to "fdc".
    EXPECT_EQ(text, QStringLiteral("<rundenzeit xpos=\"11\" ypos=\"22\" nr=\"1\" nks=\"3\" "
                                   "mst=\"0\" go=\"1\" prefix=\"Q\" post=\"S\" fs=\"bi\" "
                                   "fh=\"20\" ft=\"Arial\"  fa=\"center\" fc=\"slotcolor\" "
                                   "fdc=\"0000FF00\" >Q123S</rundenzeit>"));
    const TRennBildschirmXml xml = LiesZurueck(text);
    ASSERT_EQ(xml.Elemente.size(), 1u);
    const TRbElement& e = xml.Elemente[0];
    EXPECT_TRUE(e.SlotFarbe);
    EXPECT_EQ(e.DefaultFarbe, 0x00FF00);
    EXPECT_EQ(e.Ausrichtung, raZentriert);
    EXPECT_EQ(e.Text, QStringLiteral("Q123S"));
    EXPECT_EQ(QPoint(e.Left, e.Top), QPoint(11, 22));
}

TEST_F(DesignerLogik, NewAndPastedElements)
{
    const TRbElement text = NeuesTextElement(QPoint(7, 8));
    EXPECT_EQ(text.Text, QStringLiteral("Neuer Text"));
    EXPECT_EQ(text.FontHoehe, 20);
    EXPECT_EQ(text.Farbe, 255);
    EXPECT_EQ(text.Farbe2, 0x8000);
    EXPECT_TRUE(text.Neu && text.Geaendert);
    // The default size depends on the element name, and the pen width on the shape: 5 for the
    // round box, 1 for the plain one.
    EXPECT_EQ(NeuesBildElement(QStringLiteral("bildnation"), {}).Width, 40);
    EXPECT_EQ(NeuesBildElement(QStringLiteral("bildfahrer"), {}).Height, 75);
    EXPECT_EQ(NeuesGrafikElement(rfRoundBox, {}).StiftBreite, 5);
    EXPECT_EQ(NeuesGrafikElement(rfBox, {}).StiftBreite, 1);
    EXPECT_EQ(NeuesGrafikElement(rfBitmap, {}).ElementName, QStringLiteral("bitmap"));
    EXPECT_EQ(NeuesBalkenElement(rbaStrafe2, {}).ElementName, QStringLiteral("progressbar"));

    TRbElement quelle = NeuesBalkenElement(rbaRennzeit, QPoint(1, 2));
    quelle.SektionPosition = 4;
    quelle.SektionIndex = 9;
    // The source's flags are set to the opposite of what the copy must have, so a plain
    // member-wise copy would fail the checks below.
    quelle.Neu = quelle.Geaendert = false;
    quelle.Ausgewaehlt = true;
    quelle.Nc = 0x123456;
    TRbElement kopie;
    ASSERT_TRUE(KopiereElement(quelle, QPoint(50, 60), kopie));
    EXPECT_EQ(QPoint(kopie.Left, kopie.Top), QPoint(50, 60));
    EXPECT_EQ(kopie.Nc, 0x123456);
    EXPECT_EQ(kopie.Width, quelle.Width);
    // The copy takes over colour and size but not the section index: 9 in the source becomes -1.
    // Keeping it would make two elements claim the same index.
    EXPECT_EQ(kopie.SektionIndex, -1);
    EXPECT_TRUE(kopie.Neu && kopie.Geaendert && !kopie.Ausgewaehlt);
    // A web browser element cannot be copied. The function reports this by returning false, so
    // callers have to check the result before using `kopie`.
    EXPECT_FALSE(KopiereElement(NeuesWebBrowserElement({}), {}, kopie));
}

TEST_F(DesignerLogik, VariableMenuFromTheHelpFile)
{
    const QString datei = m_Dir.filePath(QStringLiteral("LapwerkVariablenHilfe.xml"));
    // The root element gives no entry of its own. A group without xmlIndex gets index -1, and so
    // does "abc", which is no number, though that entry stays in the menu.
    DlSchreibe(datei, "<h><Gruppe text=\"Fahrer\"><Variable text=\"position\" xmlIndex=\"1\" "
                      "helpText=\"Platz\"/><Unter xmlIndex=\"0\"><Variable text=\"fahrer\" "
                      "xmlIndex=\"2\"/></Unter></Gruppe><Variable text=\"x\" xmlIndex=\"abc\"/>"
                      "</h>");
    const std::vector<TVariablenMenuePunkt> menue = LeseVariablenMenue(datei);
    ASSERT_EQ(menue.size(), 2u);
    EXPECT_EQ(menue[0].Text, QStringLiteral("Fahrer"));
    EXPECT_EQ(menue[0].Index, -1);
    ASSERT_EQ(menue[0].Kinder.size(), 2u); // the index-0 node's child sits under the group
    EXPECT_EQ(menue[0].Kinder[0].Hinweis, QStringLiteral("Platz"));
    EXPECT_EQ(menue[0].Kinder[1].Text, QStringLiteral("fahrer"));
    EXPECT_EQ(menue[0].Kinder[1].Index, 2);
    EXPECT_EQ(menue[1].Index, -1);
    // The lookup by index takes no file. Index 0 has no name and gives an empty string.
    EXPECT_EQ(VariablenNameZuIndex(1), QStringLiteral("position"));
    EXPECT_TRUE(VariablenNameZuIndex(0).isEmpty());
    // A missing help file gives an empty menu rather than an error, so callers need no check of
    // their own.
    EXPECT_TRUE(LeseVariablenMenue(m_Dir.filePath(QStringLiteral("fehlt.xml"))).empty());
}

TEST_F(DesignerLogik, DesignFilesKeepTheirEncoding)
{
    struct Fall
    {
        const char* Name;
        QByteArray Bytes;
    };
    // The three cases differ in encoding, line ends and byte order mark; the last has no XML
    // declaration, so the mark alone announces UTF-8. A \x escape swallows each hex digit that
    // follows, so the character after one must not be 0-9 or a-f.
    const Fall faelle[] = {
        {"Latin-1", "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<r a=\"\xE4\"/>\n"},
        {"UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<r a=\"\xC3\xA4\"/>\r\n"},
        {"UTF-8 mit BOM", "\xEF\xBB\xBF<r a=\"\xC3\xA4\"/>"},
    };
    for (const Fall& f : faelle) {
        const QString datei = m_Dir.filePath(QStringLiteral("Daten/RennBildschirm/X/Rennen.xml"));
        DlSchreibe(datei, f.Bytes);
        TDesignerArbeitskopie kopie;
        kopie.Setze(datei);
        QString text;
        QString fehler;
        ASSERT_TRUE(kopie.LadeDesign(text, fehler)) << f.Name;
        // One character is expected whatever the bytes were. A wrong decoding of the UTF-8 case
        // would give two characters here.
        EXPECT_TRUE(text.contains(QStringLiteral("a=\"ä\""))) << f.Name;
        // Loading also makes a backup with the original bytes. The path is the same in each round,
        // so the backup has to follow the new content and must not stay at that of an earlier
        // round.
        EXPECT_EQ(DlLies(kopie.Sicherung()), f.Bytes) << f.Name;
        // The unedited text is written back and must give the same bytes, so the encoding, CRLF
        // and byte order mark found on loading have to be remembered in the object.
        ASSERT_TRUE(kopie.SchreibeText(kopie.Arbeitskopie(), text, fehler)) << f.Name;
        EXPECT_EQ(DlLies(kopie.Arbeitskopie()), f.Bytes) << f.Name;
        kopie.LoescheArbeitskopie();
        EXPECT_FALSE(QFile::exists(kopie.Arbeitskopie())) << f.Name;
    }

    TDesignerArbeitskopie fehlt;
    fehlt.Setze(m_Dir.filePath(QStringLiteral("Daten/RennBildschirm/Y/Rennen.xml")));
    QString text;
    QString fehler;
    EXPECT_FALSE(fehlt.LadeDesign(text, fehler));
    // A failed load must not leave a backup behind, as there was no content to save.
    EXPECT_FALSE(QFile::exists(fehlt.Sicherung()));

    EXPECT_TRUE(TDesignerArbeitskopie::PruefeText(QStringLiteral("<r/>"), fehler));
    EXPECT_FALSE(TDesignerArbeitskopie::PruefeText(QStringLiteral("<r>\n<a>\n</r>"), fehler));
    EXPECT_TRUE(fehler.contains(QStringLiteral("3"))) << fehler.toStdString();
}

TEST_F(DesignerLogik, DesignKindsAndConversionCaches)
{
    struct Fall
    {
        const char* Pfad;
        bool Startampel;
        bool Ccu;
    };
    // The start light is recognised whatever the case of its extension. A further ".ccu" changes
    // the kind: the third file counts as Ccu and no longer as start light.
    const Fall faelle[] = {
        {"RennBildschirm/A/Rennen.xml", false, false},
        {"RennBildschirm/A/startampel.XML", true, false},
        {"RennBildschirm/A/Startampel.xml.ccu", false, true},
    };
    for (const Fall& f : faelle) {
        EXPECT_EQ(TDesignerArbeitskopie::IstStartampel(QString::fromLatin1(f.Pfad)), f.Startampel)
            << f.Pfad;
        EXPECT_EQ(TDesignerArbeitskopie::IstCcu(QString::fromLatin1(f.Pfad)), f.Ccu) << f.Pfad;
    }
    const QString basis = GlobalData->DatenPfad + QStringLiteral("RennBildschirm/");
    DlSchreibe(basis + QStringLiteral("Lapwerk/A/rennen.xml"), "<r/>");
    // The start light file itself is not on disk; the path alone decides. The race screen is found
    // in the same folder in spite of its lower-case name, and the result keeps the spelling on
    // disk.
    EXPECT_EQ(
        TDesignerArbeitskopie::Hintergrund(basis + QStringLiteral("Lapwerk/A/Startampel.xml")),
        basis + QStringLiteral("Lapwerk/A/rennen.xml"));

    // Design B shows that clearing one design spares its neighbour. Folder 9, made after the loop,
    // lies just past the range 0 to 8 that is cleared.
    for (int n = 0; n <= 8; ++n) {
        DlSchreibe(basis + QStringLiteral("ConvertRBS/%1/Lapwerk/A/Rennen.xml").arg(n), "<r/>");
        DlSchreibe(basis + QStringLiteral("ConvertRBS/%1/Lapwerk/B/Rennen.xml").arg(n), "<r/>");
    }
    DlSchreibe(basis + QStringLiteral("ConvertRBS/9/Lapwerk/A/Rennen.xml"), "<r/>");

    TDesignerArbeitskopie aussen;
    aussen.Setze(m_Dir.filePath(QStringLiteral("Rennen.xml")));
    EXPECT_TRUE(aussen.DesignOrdner().isEmpty());
    aussen.LoescheKonvertierungen(); // would otherwise clear every design's cache
    // A file directly in the screens folder belongs to no design folder either. Both calls without
    // effect come before the real one, since the check below needs A's cache still in place.
    TDesignerArbeitskopie direkt;
    direkt.Setze(basis + QStringLiteral("Rennen.xml"));
    EXPECT_TRUE(direkt.DesignOrdner().isEmpty());
    direkt.LoescheKonvertierungen();
    EXPECT_TRUE(QDir(basis + QStringLiteral("ConvertRBS/0/Lapwerk/A")).exists());

    TDesignerArbeitskopie a;
    a.Setze(basis + QStringLiteral("Lapwerk/A/Startampel.xml"));
    EXPECT_EQ(a.DesignOrdner(), QStringLiteral("Lapwerk/A"));
    // The object was set to the start light, yet the cached race screen goes as well: the whole
    // folder of the design is removed in each conversion folder.
    a.LoescheKonvertierungen();
    for (int n = 0; n <= 8; ++n) {
        EXPECT_FALSE(QDir(basis + QStringLiteral("ConvertRBS/%1/Lapwerk/A").arg(n)).exists()) << n;
        EXPECT_TRUE(QDir(basis + QStringLiteral("ConvertRBS/%1/Lapwerk/B").arg(n)).exists()) << n;
    }
    EXPECT_TRUE(QDir(basis + QStringLiteral("ConvertRBS/9/Lapwerk/A")).exists());
    EXPECT_TRUE(QFile::exists(basis + QStringLiteral("Lapwerk/A/rennen.xml")));
}
