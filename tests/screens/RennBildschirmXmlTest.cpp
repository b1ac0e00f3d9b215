/*
 * Reads race-screen XML into a TRennBildschirmXml model, changes it, saves it and reads it again,
 * comparing both the models and the raw bytes of the files. The larger part works through
 * LeseRennBildschirmXml and SpeichereGeaenderteRennBildschirmXml, where an element is tied to its
 * XML node by its position in the section; the last tests drive TRennBildschirmDokument and its
 * pugixml tree directly. The fixture supplies a temporary folder and empties the record of shown
 * messages, which outlives a single test. A refused save is checked in the same way throughout:
 * there is an error text and the file still has its old bytes.
 */
#include "core/Meldungen.h"
#include "screens/ULwVariablen.h"
#include "screens/URennBildschirmDokument.h"
#include "screens/URennBildschirmXml.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Reads without the text flag, so CR LF and the bytes of each encoding arrive unchanged. A file
// that cannot be opened gives the same empty result as an empty file.
QByteArray LiesDatei(const QString& pfad)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Replaces the whole content. The data is flushed when the QFile goes out of scope, so a reader
// called afterwards sees it complete. A failed ASSERT leaves this helper but not the test that
// called it.
void SchreibeDatei(const QString& pfad, const QByteArray& daten)
{
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(daten);
}

// LW_TEST_DATA_DIR has to be a string literal, because the preprocessor joins it with the text
// after it.
QString Fixture(const char* name)
{
    return QStringLiteral(LW_TEST_DATA_DIR "/screens/") + QString::fromLatin1(name);
}

// A copy of a fixture in a temporary folder, so saving does not touch the source.
QString KopieVon(const QTemporaryDir& dir, const char* name)
{
    // QFile::copy does not overwrite an existing file, so an earlier copy has to go first;
    // MovedElementIsTheOnlyChange copies the same name once per case.
    const QString ziel = dir.filePath(QString::fromLatin1(name));
    QFile::remove(ziel);
    EXPECT_TRUE(QFile::copy(Fixture(name), ziel));
    // The copy takes over the permissions of its source. From a read-only source tree it would be
    // read-only too, and the save under test would fail.
    QFile(ziel).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return ziel;
}

// Finds the element with this name in file order, counting from 0. The count goes down only on a
// matching name, because && stops before nummer-- otherwise: with nummer 1 the first match
// compares 1 and leaves 0, the second is returned. The pointer leads into s.Elemente and is valid
// as long as that vector lives and does not reallocate; with no match it is null.
const TRbElement* Finde(const TRennBildschirmXml& s, const char* name, int nummer = 0)
{
    for (const TRbElement& e : s.Elemente) {
        if (e.ElementName == QLatin1String(name) && nummer-- == 0)
            return &e;
    }
    return nullptr;
}

// Drops the return value of the load, so a caller that cares about failures has to look at
// Meldungen or at the elements. By default it reads both track kinds and not in designer mode.
TRennBildschirmXml Lies(const QString& datei, int bahnArt = RbBahnAlle, bool designer = false)
{
    TRennBildschirmXml s;
    TRbLadeOptionen o;
    o.BahnArt = bahnArt;
    o.DesignerModus = designer;
    LeseRennBildschirmXml(datei, o, s);
    return s;
}

// Collects pointers to the elements in file order, the form in which the save takes them. They
// point into s, so the vector must not grow while they are in use.
std::vector<TRbElement*> Zeiger(TRennBildschirmXml& s)
{
    std::vector<TRbElement*> z;
    for (TRbElement& e : s.Elemente)
        z.push_back(&e);
    return z;
}

// Splits at LF alone: a CR stays at the end of its line, and a final line feed yields one more,
// empty entry. Line counts before and after a save are therefore comparable.
QList<QByteArray> Zeilen(const QByteArray& daten)
{
    return daten.split('\n');
}

class RennBildschirmXml : public ::testing::Test
{
protected:
    // The recorded messages are program-wide, so those of an earlier test would otherwise be
    // counted in this one.
    void SetUp() override
    {
        ASSERT_TRUE(m_Dir.isValid());
        LoescheAufgezeichneteMeldungen();
    }
    // GoogleTest builds a new fixture object for each test, so each has its own folder, which is
    // removed with the object.
    QTemporaryDir m_Dir;
};

} // namespace

TEST_F(RennBildschirmXml, ReadsBaseTextsGraphicsAndSubScreens)
{
    const TRennBildschirmXml s = Lies(Fixture("Vollstaendig.xml"));
    // The fixture must load without a message; otherwise the checks below might look at a screen
    // that was read only in part.
    EXPECT_TRUE(s.Meldungen.isEmpty()) << s.Meldungen.join(QLatin1Char('|')).toStdString();

    const TRbBasis& b = s.Basis;
    EXPECT_EQ(b.DesignBreite, 800);
    EXPECT_EQ(b.DesignHoehe, 600);
    EXPECT_TRUE(b.HatHintergrundfarbe);
    EXPECT_EQ(b.Hintergrundfarbe, 0x00FF00); // trailing "H" dropped
    EXPECT_EQ(b.Slots, 6);
    EXPECT_EQ(b.FahrerPosFix, 1);
    EXPECT_TRUE(b.SortTraining);
    EXPECT_EQ(b.OhneRahmen, 0); // not a number
    EXPECT_EQ(b.FontSizeFaktor, QStringLiteral("100"));
    // "defaults" in "base": an empty "fc" keeps the previous default.
    EXPECT_EQ(b.DefFh, QStringLiteral("18"));
    EXPECT_EQ(b.DefFc, QStringLiteral("0"));
    EXPECT_EQ(b.DefFt, QStringLiteral("Verdana"));

    const TRbElement* t1 = Finde(s, "text", 0);
    // Stops the test at a missing element, since the lines after it would follow a null pointer.
    // The same guard stands before the other elements whose fields are compared.
    ASSERT_TRUE(t1);
    EXPECT_EQ(t1->Text, QStringLiteral("Überschrift"));
    EXPECT_EQ(t1->Left, 10);
    EXPECT_EQ(t1->FontHoehe, 18);
    EXPECT_EQ(t1->FontName, QStringLiteral("Verdana"));
    EXPECT_EQ(t1->FontStil, RbKursivBit); // the section's "defaults"
    EXPECT_EQ(t1->Farbe, clRed);          // lowest byte red
    // The index counts from 0 over the nodes of the section: the defaults take 0, this text 1, the
    // comment 2 and the next text 3. The save uses it to find the node again, so skipped nodes
    // must count as well.
    EXPECT_EQ(t1->SektionIndex, 1);       // "defaults" counts, blank text does not
    const TRbElement* t2 = Finde(s, "text", 1);
    ASSERT_TRUE(t2);
    EXPECT_EQ(t2->Text, QStringLiteral("Zeile & mehr"));
    EXPECT_EQ(t2->Left, 31);        // "x1" comes before "left"
    EXPECT_EQ(t2->FontStil, 0);     // "fs" present but empty: plain
    EXPECT_EQ(t2->SektionIndex, 3); // the comment counts

    const TRbElement* linie = Finde(s, "linie");
    ASSERT_TRUE(linie);
    EXPECT_EQ(linie->Form, rfLinie);
    EXPECT_EQ(linie->Width, 100);
    // A line is kept as a start point plus the differences to its end point, so a horizontal one
    // has the height 0.
    EXPECT_EQ(linie->Height, 0);
    EXPECT_TRUE(linie->SlotFarbe);
    EXPECT_EQ(linie->DefaultFarbe, 0xFF);
    EXPECT_EQ(linie->StiftBreite, 3);
    EXPECT_EQ(linie->E, 2);
    EXPECT_TRUE(linie->NichtMaske);
    const TRbElement* box = Finde(s, "box");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->Left, 50);
    EXPECT_EQ(box->Width, 70);
    EXPECT_EQ(box->Farbe, 0); // a character outside 0-9, A-F makes the colour 0
    const TRbElement* bitmap = Finde(s, "bitmap");
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->TransparentFarbe, RbKeineFarbe);
    EXPECT_EQ(Finde(s, "roundbox")->Farbe, clWindow);

    ASSERT_EQ(s.SubScreens.size(), 1u);
    EXPECT_EQ(s.SubScreens[0].Name, QStringLiteral("Sub.xml"));
    EXPECT_EQ(s.SubScreens[0].Interval, 50);
    EXPECT_EQ(s.SubScreens[0].Mode, QStringLiteral("rennen"));
    EXPECT_EQ(s.SubScreens[0].X, -1);
    EXPECT_EQ(s.SubScreens[0].Y, 20);
}

TEST_F(RennBildschirmXml, ReadsVariablesBarsPicturesSymbolsAndGrids)
{
    const TRennBildschirmXml s = Lies(Fixture("Vollstaendig.xml"));

    const TRbElement* pos = Finde(s, "position");
    ASSERT_TRUE(pos);
    EXPECT_EQ(pos->Art, TRbArt::Variable);
    EXPECT_EQ(pos->Nummer, vnPosition);
    EXPECT_EQ(pos->Nr, 1);
    EXPECT_EQ(pos->Len, 2);
    EXPECT_EQ(pos->Mst, 1);
    EXPECT_TRUE(pos->SlotFarbeBg);
    EXPECT_EQ(pos->DefaultFarbe, 0x00FF00);
    EXPECT_EQ(pos->Prefix, QStringLiteral("P"));
    EXPECT_EQ(pos->Post, QStringLiteral("."));
    EXPECT_EQ(pos->Text, QStringLiteral("88"));
    EXPECT_EQ(pos->FontHoehe, 12);
    EXPECT_EQ(pos->FontName, QStringLiteral("Verdana"));
    // The font style is a set of bits, so bold and underlined have to be present together and
    // nothing else.
    EXPECT_EQ(pos->FontStil, RbFettBit | RbUnterstrichenBit);
    EXPECT_EQ(pos->Ausrichtung, raRechts);

    const TRbElement* rz = Finde(s, "rundenzeit");
    ASSERT_TRUE(rz);
    EXPECT_EQ(rz->Nks, 3);
    EXPECT_EQ(rz->Farbe2, 0xFF);
    EXPECT_EQ(rz->DefaultFarbe, clRed);
    EXPECT_EQ(rz->FontStil, 0);
    EXPECT_EQ(rz->Ausrichtung, raZentriert);

    const TRbElement* pb = Finde(s, "progressbar");
    ASSERT_TRUE(pb);
    EXPECT_EQ(pb->BalkenArt, rbaRennzeit);
    // The direction is a field of its own beside the kind of the bar: this one stands upright,
    // while the tank bar below lies flat.
    EXPECT_FALSE(pb->Horizontal);
    EXPECT_EQ(pb->Width, 200);
    EXPECT_EQ(pb->Height, 20);
    EXPECT_EQ(pb->Nc, 0xFF);
    EXPECT_EQ(pb->Tc, 0); // missing: "lc" after it stays 0 although present
    EXPECT_EQ(pb->Lc, 0);
    EXPECT_EQ(pb->Opt1c, 1);
    const TRbElement* tb = Finde(s, "tankbar");
    ASSERT_TRUE(tb);
    EXPECT_EQ(tb->BalkenArt, rbaTank);
    EXPECT_TRUE(tb->Horizontal);
    EXPECT_EQ(tb->Lc, 0x11);
    EXPECT_EQ(tb->Nc, 0);
    EXPECT_EQ(tb->Tc, 0);
    EXPECT_EQ(tb->Opt1c, 0);

    const TRbElement* bild = Finde(s, "bildfahrer");
    ASSERT_TRUE(bild);
    EXPECT_EQ(bild->Art, TRbArt::Bild);
    EXPECT_EQ(bild->Nummer, vnBildfahrer);
    EXPECT_EQ(bild->Sort, 1);
    const TRbElement* sym = Finde(s, "symbole_einaus");
    ASSERT_TRUE(sym);
    EXPECT_EQ(sym->SymbolName, QStringLiteral("an.png"));
    EXPECT_EQ(sym->TransColor, 255);
    EXPECT_EQ(sym->AudioIdEin, 3);
    EXPECT_EQ(sym->AudioIdAus, 4);
    const TRbElement* web = Finde(s, "webbrowser");
    ASSERT_TRUE(web);
    EXPECT_EQ(web->HttpLink, QStringLiteral("http://localhost/live"));
    EXPECT_EQ(web->HideScrollbars, 1);
    EXPECT_EQ(web->ScrollY, 0); // "scrollx" missing: the rest stays 0
    // An element name that the reader does not know leaves no entry in the model.
    EXPECT_FALSE(Finde(s, "unbekanntevariable"));

    // The datagrid elements with one number are gathered into one TRbDatagrid and do not appear
    // among the elements. They become its entries in file order.
    ASSERT_EQ(s.Datagrids.size(), 1u);
    const TRbDatagrid& g = s.Datagrids[0];
    EXPECT_EQ(g.Nr, 3);
    EXPECT_EQ(g.Rahmen, QRect(10, 20, 300, 200));
    EXPECT_EQ(g.BtnX, 5);
    ASSERT_EQ(g.Eintraege.size(), 3u);
    EXPECT_EQ(g.Eintraege[0].Caption, QStringLiteral("Runden Slot 3"));
    EXPECT_EQ(g.Eintraege[1].Variable, QStringLiteral("runde"));
    EXPECT_EQ(g.Eintraege[1].Breite, 40);
    EXPECT_EQ(g.Eintraege[2].Breite, 100);
    EXPECT_EQ(g.Eintraege[2].Mst, 2);
}

TEST_F(RennBildschirmXml, TrackKindFiltersElementsAndDesignerSkipsGridsAndSubScreens)
{
    // One way of loading the same fixture, with what must be present afterwards.
    struct Fall
    {
        const char* Name;
        int BahnArt;
        bool Designer;
        bool Analog;  // the text with typ="analog"
        bool Digital; // the bitmap with typ="digital"
        size_t Grids;
        size_t Subs;
    };
    // A race on one track kind loses the elements marked for the other, while RbBahnAlle keeps
    // both. The designer keeps both as well but reads neither grids nor sub-screens, hence the two
    // zeros.
    const Fall faelle[] = {
        {"analog", RbBahnAnalog, false, true, false, 1, 1},
        {"digital", RbBahnDigital, false, false, true, 1, 1},
        {"alle", RbBahnAlle, false, true, true, 1, 1},
        {"designer", RbBahnAlle, true, true, true, 0, 0},
    };
    for (const Fall& f : faelle) {
        const TRennBildschirmXml s = Lies(Fixture("Vollstaendig.xml"), f.BahnArt, f.Designer);
        // The marked text is the second one. When the filter drops it, a single text is left and
        // the index 1 finds nothing.
        EXPECT_EQ(Finde(s, "text", 1) != nullptr, f.Analog) << f.Name;
        EXPECT_EQ(Finde(s, "bitmap") != nullptr, f.Digital) << f.Name;
        // Bars carry their kind in "typ" and pass every filter.
        EXPECT_TRUE(Finde(s, "progressbar")) << f.Name;
        EXPECT_EQ(s.Datagrids.size(), f.Grids) << f.Name;
        EXPECT_EQ(s.SubScreens.size(), f.Subs) << f.Name;
    }
}

TEST_F(RennBildschirmXml, FailuresShowTheirMessages)
{
    // The shared start of each input. The cases close the root element themselves, so that they
    // can put sections between.
    const QByteArray kopf = "<?xml version=\"1.0\"?>\n<r>\n";
    // Holds 21 columns for one grid, one more than it takes, and then a position that shows
    // whether reading goes on after the surplus column. It closes its own section, so a case adds
    // just the root's end tag.
    QByteArray grid21 = "<variablen>\n";
    for (int i = 0; i < 21; ++i)
        grid21 += "<datagrid nr=\"1\" variable=\"runde\"/>\n";
    grid21 += "<position nr=\"1\"/>\n</variablen>\n";

    // Vorhanden and Fehlt together show how far reading got. A null pointer leaves that check out.
    struct Fall
    {
        const char* Name;
        QByteArray Inhalt;
        QString Meldung;       // the message shown, %1 = the file ("" = none)
        const char* Vorhanden; // an element that must have been read
        const char* Fehlt;     // an element that must not have been read
    };
    // There are three outcomes. A missing attribute in "load" or "dim" ends the reading there:
    // what came before stays and the later position is absent. An incomplete picture or a surplus
    // column is skipped with a message and the position after it is still read. An incomplete
    // symbol is skipped without a message, which the empty QString stands for.
    const Fall faelle[] = {
        {"load ohne interval",
         kopf + "<texte><text text=\"a\"/></texte>\n<subscreen><load name=\"s.xml\" "
                "mode=\"\"/></subscreen>\n<variablen><position/></variablen>\n</r>",
         QStringLiteral("Der Rennbildschirm \"%1\" ist unvollständig und wird nur bis hierher "
                        "geladen:\nIm Element \"load\" fehlt das Attribut \"interval\"."),
         "text", "position"},
        {"dim ohne bimage",
         kopf + "<base><dim xmax=\"1\" ymax=\"1\" bcolor=\"\"/></base>\n<variablen><position/>"
                "</variablen>\n</r>",
         QStringLiteral("Der Rennbildschirm \"%1\" ist unvollständig und wird nur bis hierher "
                        "geladen:\nIm Element \"dim\" fehlt das Attribut \"bimage\"."),
         nullptr, "position"},
        {"Bild ohne nr", kopf + "<variablen><bildfahrer xpos=\"1\"/><position/></variablen>\n</r>",
         QStringLiteral("Im Rennbildschirm \"%1\" wird das Element \"bildfahrer\" übersprungen:\n"
                        "Im Element \"bildfahrer\" fehlt das Attribut \"nr\"."),
         "position", "bildfahrer"},
        {"21. Spalte", kopf + grid21 + "</r>",
         QStringLiteral("Im Rennbildschirm \"%1\" wird das Element \"datagrid\" übersprungen:\n"
                        "Die maximal mögliche Anzahl von Spalten im Datagrid wurde "
                        "überschritten !"),
         "position", nullptr},
        {"Symbol unvollständig",
         kopf + "<variablen><symbole_einaus nr=\"1\"/><position/></variablen>\n</r>", QString(),
         "position", "symbole_einaus"},
    };
    for (const Fall& f : faelle) {
        // Cleared for each case, as the check below expects exactly one recorded message.
        LoescheAufgezeichneteMeldungen();
        const QString datei = m_Dir.filePath(QStringLiteral("f.xml"));
        SchreibeDatei(datei, f.Inhalt);
        const TRennBildschirmXml s = Lies(datei);
        if (f.Meldung.isEmpty()) {
            EXPECT_TRUE(s.Meldungen.isEmpty()) << f.Name;
        } else {
            // The messages name the full path of the file, so the expected text can be completed
            // only once that path is known.
            const QString meldung = f.Meldung.arg(datei);
            ASSERT_EQ(s.Meldungen.size(), 1) << f.Name;
            EXPECT_EQ(s.Meldungen[0], meldung) << f.Name;
            // The message has to arrive in two places: in the model, for the caller, and in the
            // record of what was shown to the user.
            const auto aufgezeichnet = AufgezeichneteMeldungen();
            ASSERT_EQ(aufgezeichnet.size(), 1u) << f.Name;
            EXPECT_EQ(aufgezeichnet[0].Meldung.Text, meldung) << f.Name;
        }
        if (f.Vorhanden) {
            EXPECT_TRUE(Finde(s, f.Vorhanden)) << f.Name;
        }
        if (f.Fehlt) {
            EXPECT_FALSE(Finde(s, f.Fehlt)) << f.Name;
        }
    }

    // The 20th entry of a grid is taken.
    const QString datei = m_Dir.filePath(QStringLiteral("grid.xml"));
    // The same input as in the last case but one. The surplus column is dropped alone: the grid
    // stays, with its first 20 entries.
    SchreibeDatei(datei, kopf + grid21 + "</r>");
    const TRennBildschirmXml s = Lies(datei);
    ASSERT_EQ(s.Datagrids.size(), 1u);
    EXPECT_EQ(s.Datagrids[0].Eintraege.size(), 20u);
}

TEST_F(RennBildschirmXml, BrokenOrMissingFile)
{
    const QString fehlt = m_Dir.filePath(QStringLiteral("gibtesnicht.xml"));
    TRennBildschirmXml s;
    // A missing file is reported by the return value and Gefunden, not by a message, so the caller
    // can decide whether it matters.
    EXPECT_FALSE(LeseRennBildschirmXml(fehlt, {}, s));
    EXPECT_FALSE(s.Gefunden);
    EXPECT_TRUE(AufgezeichneteMeldungen().empty());

    // Not well-formed: the file, what is wrong in German, line and column.
    const QString kaputt = m_Dir.filePath(QStringLiteral("kaputt.xml"));
    SchreibeDatei(kaputt, "<r>\n  <variablen>\n    <position>\n  </variablen>\n</r>");
    EXPECT_FALSE(LeseRennBildschirmXml(kaputt, {}, s));
    ASSERT_EQ(s.Meldungen.size(), 1);
    EXPECT_EQ(s.Meldungen[0],
              QStringLiteral("Der Rennbildschirm \"%1\" kann nicht gelesen werden:\nZeile 4, "
                             "Spalte 5: Ein End-Tag fehlt oder passt nicht zum Start-Tag.")
                  .arg(kaputt));
    // Parts before the error are not kept: a file that is not well-formed gives no elements,
    // unlike the incomplete screens above.
    EXPECT_TRUE(s.Elemente.empty());

    // The save edits an existing file and does not make one, so for a missing file it fails, gives
    // a reason and leaves the folder as it was.
    TRbElement e;
    QString fehler;
    EXPECT_FALSE(SpeichereGeaenderteRennBildschirmXml(fehlt, {}, {&e}, false, &fehler));
    EXPECT_FALSE(fehler.isEmpty());
    EXPECT_FALSE(QFile::exists(fehlt));
}

// A screen and its elements reach at most RbMaxMass pixels either way: the screen's buffer and
// a picture's scaled copy are images of these sizes. Numbers beyond, and differences that would
// overflow, are taken as the largest.
TEST_F(RennBildschirmXml, PlacesAndSizesBeyondAnyScreenAreTakenAsTheLargest)
{
    const QString datei = m_Dir.filePath(QStringLiteral("gross.xml"));
    // Nothing of it is refused: the numbers are taken, only as the largest.
    const auto liesGanz = [&](const QByteArray& inhalt) {
        // The file is replaced on each call, and the model is returned by value, so the first
        // result stays usable after the second call.
        SchreibeDatei(datei, inhalt);
        TRennBildschirmXml gelesen = Lies(datei);
        EXPECT_TRUE(gelesen.Meldungen.isEmpty()) << gelesen.Meldungen.join(u'|').toStdString();
        return gelesen;
    };
    // The design height -5 becomes 0, while places and element sizes keep their sign. For the
    // line, x2 - x1 is 2147483647 + 2147483647 = 4294967294, more than an int holds, and has to
    // come out as RbMaxMass, not as a wrapped -2. The box mixes values within the range, which
    // stay as they are, with one beyond it.
    const TRennBildschirmXml s =
        liesGanz("<?xml version=\"1.0\"?>\n<r><base><dim xmax=\"100000\" ymax=\"-5\" "
                 "bcolor=\"\" bimage=\"\"/></base>\n<grafik>"
                 "<bitmap xpos=\"-2147483648\" ypos=\"9000\" breite=\"30000\" "
                 "hoehe=\"8192\" file=\"a.bmp\"/>"
                 "<linie x1=\"-2147483647\" y1=\"0\" x2=\"2147483647\" y2=\"-8192\"/>"
                 "<box xpos=\"10\" ypos=\"20\" breite=\"-9000\" hoehe=\"40\"/>"
                 "</grafik></r>");
    EXPECT_EQ(s.Basis.DesignBreite, RbMaxMass);
    EXPECT_EQ(s.Basis.DesignHoehe, 0);
    struct Erwartet
    {
        const char* Name;
        // QRect serves here as a holder of four numbers that compare in one step; a negative width
        // or height is kept as given.
        QRect Platz; // left, top, width, height as read
    };
    // The bitmap's height of 8192 is read as RbMaxMass itself, and the line's height of -8192 as
    // its negative.
    const Erwartet erwartet[] = {
        {"bitmap", QRect(-RbMaxMass, RbMaxMass, RbMaxMass, RbMaxMass)},
        {"linie", QRect(-RbMaxMass, 0, RbMaxMass, -RbMaxMass)},
        {"box", QRect(10, 20, -RbMaxMass, 40)},
    };
    for (const Erwartet& e : erwartet) {
        const TRbElement* el = Finde(s, e.Name);
        ASSERT_TRUE(el) << e.Name;
        EXPECT_EQ(QRect(el->Left, el->Top, el->Width, el->Height), e.Platz) << e.Name;
    }

    // A variable's text is made as long as its width and decimal places say; a grid's frame
    // and columns, a sub-screen's place and a pen are sizes too.
    const TRennBildschirmXml v =
        liesGanz("<?xml version=\"1.0\"?>\n<r><grafik><linie x1=\"0\" y1=\"0\" "
                 "x2=\"1\" y2=\"1\" w=\"2147483647\"/></grafik><variablen>"
                 "<rundenzeit nr=\"1\" len=\"2000000000\" nks=\"2000000000\"/>"
                 "<datagrid nr=\"1\" x1=\"2147483647\" y1=\"-2147483648\" "
                 "x2=\"-2147483648\" y2=\"2147483647\" btnx=\"99999\" btny=\"0\"/>"
                 "<datagrid nr=\"1\" variable=\"runde\" len=\"1000000\"/></variablen>"
                 "<subscreen><load name=\"s.xml\" interval=\"5\" mode=\"\" "
                 "x=\"-99999\" y=\"99999\"/></subscreen></r>");
    // Length and decimal places have limits of their own, apart from the pixel limit, because they
    // count characters.
    const TRbElement* rz = Finde(v, "rundenzeit");
    ASSERT_TRUE(rz);
    EXPECT_EQ(rz->Len, RbMaxLen);
    EXPECT_EQ(rz->Nks, RbMaxNks);
    ASSERT_TRUE(Finde(v, "linie"));
    EXPECT_EQ(Finde(v, "linie")->StiftBreite, RbMaxMass);
    ASSERT_EQ(v.Datagrids.size(), 1u);
    // The frame is stored as place and size. Its width is x2 - x1, here far below the smallest
    // int, and must end at -RbMaxMass; the height goes the other way and ends at RbMaxMass.
    EXPECT_EQ(v.Datagrids[0].Rahmen, QRect(RbMaxMass, -RbMaxMass, -RbMaxMass, RbMaxMass));
    EXPECT_EQ(v.Datagrids[0].BtnX, RbMaxMass);
    // The element that sets the frame takes entry 0 although it names no variable, so the column
    // with the long "len" is entry 1.
    ASSERT_EQ(v.Datagrids[0].Eintraege.size(), 2u);
    EXPECT_EQ(v.Datagrids[0].Eintraege[1].Breite, RbMaxMass);
    ASSERT_EQ(v.SubScreens.size(), 1u);
    EXPECT_EQ(QPoint(v.SubScreens[0].X, v.SubScreens[0].Y), QPoint(-RbMaxMass, RbMaxMass));
}

// A reference to the character 0 would end a caption there when read, and the designer's save
// would write the screen without the rest: the screen is refused and the file stays.
TEST_F(RennBildschirmXml, ReferenceToCharacterZeroIsRefusedAndTheFileStays)
{
    const QString datei = m_Dir.filePath(QStringLiteral("null.xml"));
    // In the third line the start tag is 43 characters long, so the reference begins in column 44,
    // as the message says.
    const QByteArray inhalt = "<?xml version=\"1.0\"?>\n<r><variablen>\n"
                              "<datagrid nr=\"3\" variable=\"runde\" len=\"40\">&#0;Rd.</datagrid>"
                              "\n</variablen></r>";
    SchreibeDatei(datei, inhalt);
    TRennBildschirmXml s;
    TRbLadeOptionen o;
    // The designer does not read grids, yet the reference inside one still has to refuse the
    // screen, because a save would write that part of the file back too.
    o.DesignerModus = true;
    EXPECT_FALSE(LeseRennBildschirmXml(datei, o, s));
    ASSERT_EQ(s.Meldungen.size(), 1);
    EXPECT_EQ(s.Meldungen[0],
              QStringLiteral("Der Rennbildschirm \"%1\" kann nicht gelesen werden:\nZeile 3, "
                             "Spalte 44: Ein Zeichenverweis nennt das Zeichen 0, das XML nicht "
                             "erlaubt; der Text dahinter ginge verloren.")
                  .arg(datei));
    QString fehler;
    // The save has to refuse the file by itself, even with no element to change, and not rely on
    // the caller having noticed the failed load.
    EXPECT_FALSE(SpeichereGeaenderteRennBildschirmXml(datei, s.Basis, {}, true, &fehler));
    EXPECT_FALSE(fehler.isEmpty());
    EXPECT_EQ(LiesDatei(datei), inhalt);
}

TEST_F(RennBildschirmXml, UnchangedScreenIsWrittenBackByteIdentical)
{
    // Holds what a rewrite from the parsed tree could easily alter: CR LF, a tab, references in an
    // attribute and in text, comments inside and outside an element, and a CDATA section.
    const QString utf8 = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<!-- ä -->\r\n<r>\r\n\t<variablen>"
        "<position nr=\"1\" a=\"&amp;&lt;&quot;\">ö &gt; 1<!-- x --></position>"
        "<![CDATA[a<b]]></variablen>\r\n</r>\r\n");
    struct Fall
    {
        const char* Name;
        QByteArray Inhalt;
    };
    // The UTF-16 case takes the 16-bit units as they lie in memory, two bytes each, and the mark
    // FF FE calls them little-endian; the test therefore expects a little-endian machine. Its
    // declaration still says utf-8, so the byte order mark has to win over it.
    const Fall faelle[] = {
        {"Latin-1 mit Kommentaren und fremden Elementen", LiesDatei(Fixture("Vollstaendig.xml"))},
        {"UTF-8 mit BOM und CRLF", "\xEF\xBB\xBF" + utf8.toUtf8()},
        {"UTF-16", QByteArray("\xFF\xFE") +
                       QByteArray(reinterpret_cast<const char*>(utf8.utf16()), utf8.size() * 2)},
    };
    for (const Fall& f : faelle) {
        const QString datei = m_Dir.filePath(QStringLiteral("Rennen.xml"));
        SchreibeDatei(datei, f.Inhalt);
        TRennBildschirmXml s = Lies(datei);
        // Without elements the comparison below would also hold for a screen that was not
        // understood at all.
        ASSERT_FALSE(s.Elemente.empty()) << f.Name;
        // The elements are handed over, but none is marked with Geaendert, so the save has nothing
        // to put into the text.
        ASSERT_TRUE(SpeichereGeaenderteRennBildschirmXml(datei, s.Basis, Zeiger(s), false))
            << f.Name;
        EXPECT_EQ(LiesDatei(datei), f.Inhalt) << f.Name;
    }
}

TEST_F(RennBildschirmXml, MovedElementIsTheOnlyChange)
{
    // One element to move, with the complete line expected for it afterwards.
    struct Fall
    {
        const char* Name;
        const char* Element;
        QByteArray Zeile; // the element's line after the save
    };
    // The element moves by +15 and -15, so the line, read at 5 and 6, is written with left 20 and
    // top -9; a negative place is allowed. Attributes already there keep their order and unchanged
    // spelling, as in nc="FF", also the unknown "eigen"; those that were missing are added behind
    // them, colours with eight hex digits.
    const Fall faelle[] = {
        {"Variable", "rundenzeit",
         "    <rundenzeit nr=\"1\" nks=\"3\" fcn=\"FF\" fs=\"\" fa=\"center\" left=\"215\" "
         "top=\"95\" mst=\"1\" len=\"0\" prefix=\"\" post=\"\" sort=\"0\" go=\"0\" option=\"\" "
         "addonvariablename=\"\" fh=\"12\" ft=\"Verdana\" fdc=\"000000FF\" "
         "fc=\"00000000\">00:00,000</rundenzeit>"},
        // Bars and pictures keep their size: width and height go into "breite" and "hoehe".
        {"Balken", "progressbar",
         "    <progressbar nr=\"1\" nc=\"FF\" lc=\"00\" typ=\"rennzeit\" tbtyp=\"v\" left=\"25\" "
         "top=\"285\" breite=\"200\" hoehe=\"20\" sort=\"0\" tc=\"00000000\" opt1c=\"00000001\" "
         "option=\"\" addonvariablename=\"\"/>"},
        {"Grafik", "linie",
         "    <linie c=\"slotcolor\" dc=\"FF\" nr=\"2\" w=\"3\" e=\"2\" m=\"x\" eigen=\"bleibt\" "
         "left=\"20\" top=\"-9\" breite=\"100\" hoehe=\"0\" sort=\"0\" addonvariablename=\"\"/>"},
    };
    for (const Fall& f : faelle) {
        const QString datei = KopieVon(m_Dir, "Vollstaendig.xml");
        const QList<QByteArray> vorher = Zeilen(LiesDatei(datei));
        TRennBildschirmXml s = Lies(datei);
        // Finde returns a const pointer, but s itself is not const, so changing the element
        // through the cast is allowed.
        TRbElement* e = const_cast<TRbElement*>(Finde(s, f.Element));
        ASSERT_TRUE(e) << f.Name;
        e->Left += 15;
        e->Top -= 15;
        // Setting the fields is not enough: this flag marks the element for the save, which clears
        // it again on success, as checked below.
        e->Geaendert = true;
        ASSERT_TRUE(SpeichereGeaenderteRennBildschirmXml(datei, s.Basis, Zeiger(s), false))
            << f.Name;
        const QList<QByteArray> nachher = Zeilen(LiesDatei(datei));
        // With equal line counts the lines can be compared by index; an added or lost line would
        // shift those after it.
        ASSERT_EQ(nachher.size(), vorher.size()) << f.Name;
        int unterschiede = 0;
        for (int i = 0; i < vorher.size(); ++i) {
            if (vorher[i] == nachher[i])
                continue;
            ++unterschiede;
            EXPECT_EQ(nachher[i], f.Zeile) << f.Name;
        }
        // Also catches the case where nothing was written, in which the loop finds no difference
        // and compares nothing.
        EXPECT_EQ(unterschiede, 1) << f.Name;
        EXPECT_FALSE(e->Geaendert) << f.Name;

        // The written line is checked by reading as well: place, size and position in the section
        // must agree with the model that was saved.
        const TRennBildschirmXml neu = Lies(datei);
        const TRbElement* wieder = Finde(neu, f.Element);
        ASSERT_TRUE(wieder) << f.Name;
        EXPECT_EQ(wieder->Left, e->Left) << f.Name;
        EXPECT_EQ(wieder->Top, e->Top) << f.Name;
        EXPECT_EQ(wieder->Width, e->Width) << f.Name;
        EXPECT_EQ(wieder->Height, e->Height) << f.Name;
        EXPECT_EQ(wieder->SektionIndex, e->SektionIndex) << f.Name;
    }
}

TEST_F(RennBildschirmXml, RenameDeleteAndChangeInOneSaveEditTheRightNodes)
{
    const QString datei = m_Dir.filePath(QStringLiteral("Rennen.xml"));
    // Five elements on lines of their own, each with a different left and top, so that an edit
    // landing on a neighbour shows in the numbers.
    SchreibeDatei(datei, "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n"
                         "<r>\n"
                         "  <variablen>\n"
                         "    <fahrer left=\"1\" top=\"1\" nr=\"1\">Name</fahrer>\n"
                         "    <runde left=\"2\" top=\"2\" nr=\"1\">99</runde>\n"
                         "    <position left=\"3\" top=\"3\" nr=\"1\">8</position>\n"
                         "    <tankinhalt left=\"4\" top=\"4\" nr=\"1\">100</tankinhalt>\n"
                         "    <fahrzeug left=\"5\" top=\"5\" nr=\"1\">Auto</fahrzeug>\n"
                         "  </variablen>\n"
                         "</r>\n");
    TRennBildschirmXml s = Lies(datei);
    ASSERT_EQ(s.Elemente.size(), 5u);
    // "fahrer" becomes "fahrersn" (renamed in the property editor), "runde" and "tankinhalt"
    // are deleted, "position" and "fahrzeug" move.
    s.Elemente[0].ElementName = QStringLiteral("fahrersn");
    s.Elemente[0].Nummer = vnFahrersn;
    s.Elemente[0].Geaendert = true;
    // A deleted element stays in the model and is passed to the save, which needs its old position
    // to remove the right node.
    s.Elemente[1].Geloescht = s.Elemente[1].Geaendert = true;
    s.Elemente[2].Left = 33;
    s.Elemente[2].Geaendert = true;
    s.Elemente[3].Geloescht = s.Elemente[3].Geaendert = true;
    s.Elemente[4].Left = 55;
    s.Elemente[4].Geaendert = true;
    // The deletions shift the nodes behind them. The save must still hit "position" and
    // "fahrzeug", whose stored indexes were counted before "runde" and "tankinhalt" went.
    ASSERT_TRUE(SpeichereGeaenderteRennBildschirmXml(datei, s.Basis, Zeiger(s), false));

    const TRennBildschirmXml neu = Lies(datei);
    // Five elements less the two deleted ones; the renamed one must not be left behind under its
    // old name as well.
    ASSERT_EQ(neu.Elemente.size(), 3u);
    EXPECT_EQ(neu.Elemente[0].ElementName, QStringLiteral("position"));
    EXPECT_EQ(neu.Elemente[0].Left, 33);
    EXPECT_EQ(neu.Elemente[0].Text, QStringLiteral("8"));
    EXPECT_EQ(neu.Elemente[1].ElementName, QStringLiteral("fahrzeug"));
    EXPECT_EQ(neu.Elemente[1].Left, 55);
    EXPECT_EQ(neu.Elemente[1].Text, QStringLiteral("Auto"));
    // The renamed element moved to the end of its section, on a line of its own.
    EXPECT_EQ(neu.Elemente[2].ElementName, QStringLiteral("fahrersn"));
    EXPECT_EQ(neu.Elemente[2].Text, QStringLiteral("Name"));
    EXPECT_TRUE(
        LiesDatei(datei).contains("Auto</fahrzeug>\n    <fahrersn left=\"1\" top=\"1\" nr=\"1\""));

    // The model's positions follow the file, so a second save edits the right nodes again.
    for (int i : {0, 2, 4})
        EXPECT_EQ(s.Elemente[i].SektionIndex, neu.Elemente[i == 0 ? 2 : i / 2 - 1].SektionIndex);
    // In the loop above, element 0 is now last in the file and pairs with 2, element 2 with 2 / 2
    // - 1 = 0 and element 4 with 4 / 2 - 1 = 1. A deleted element has no node any more and gets
    // -1.
    EXPECT_EQ(s.Elemente[1].SektionIndex, -1);
    // The same model is used again without reading the file anew. With a stale index this save
    // would change a different node or find none.
    s.Elemente[4].Top = 77;
    s.Elemente[4].Geaendert = true;
    ASSERT_TRUE(SpeichereGeaenderteRennBildschirmXml(datei, s.Basis, Zeiger(s), false));
    const TRennBildschirmXml zwei = Lies(datei);
    ASSERT_EQ(zwei.Elemente.size(), 3u);
    EXPECT_EQ(zwei.Elemente[1].ElementName, QStringLiteral("fahrzeug"));
    EXPECT_EQ(zwei.Elemente[1].Top, 77);
}

TEST_F(RennBildschirmXml, NewElementsOfEveryKindReadBackAsWritten)
{
    const QString datei = m_Dir.filePath(QStringLiteral("Neu.xml"));
    // The file has an empty section for variables and none for texts or graphics, so the save has
    // to add those for the new elements.
    SchreibeDatei(datei, "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<r>\n  <base>\n"
                         "    <dim xmax=\"640\" ymax=\"480\" bcolor=\"\" bimage=\"\"/>\n"
                         "  </base>\n  <variablen/>\n</r>\n");
    // The picture needs to exist only by name in the folder of the screen; two bytes are enough
    // for this test.
    SchreibeDatei(m_Dir.filePath(QStringLiteral("Logo.BMP")), "BM");

    // The vector gets its full size at once. The references and pointers taken from it below would
    // dangle if it grew later.
    std::vector<TRbElement> neu(5);
    TRbElement& var = neu[0];
    var.Art = TRbArt::Variable;
    var.ElementName = QStringLiteral("diffletzterunde");
    var.Nummer = vnDiffletzterunde;
    var.Left = 10;
    var.Top = 20;
    var.Nr = -1;
    var.Nks = 2;
    var.Mst = 3;
    var.Len = 7;
    var.Farbe2 = 0x123456;
    var.DefaultFarbe = 0xFF;
    // One character beyond Latin-1 and one within it, to get both ways of writing into a single
    // attribute; the bytes are checked at the end.
    var.Prefix = QStringLiteral("Δ ä");
    var.Post = QStringLiteral(" s");
    var.Option = QStringLiteral("h");
    var.FontHoehe = 30;
    var.FontName = QStringLiteral("Liberation Sans");
    var.FontStil = RbKursivBit | RbDurchgestrichenBit;
    var.SlotFarbe = true;
    var.Ausrichtung = raZentriert;
    var.Text = QStringLiteral("+0,00");
    TRbElement& text = neu[1];
    text.Art = TRbArt::Text;
    // The section decides where the new node is put. The variable, the bar and the symbol leave
    // this field at its default.
    text.Sektion = TRbSektion::Texte;
    text.ElementName = QStringLiteral("text");
    // The angle brackets must be escaped in the file, or the text would be read back as a tag.
    text.Text = QStringLiteral("Größe <1>");
    text.Farbe = 0xABCDEF;
    text.FontStil = 0;
    TRbElement& bmp = neu[2];
    bmp.Art = TRbArt::Grafik;
    bmp.Sektion = TRbSektion::Grafik;
    bmp.ElementName = QStringLiteral("bitmap");
    bmp.Form = rfBitmap;
    // Differs from the name on disk, Logo.BMP, in its case on purpose.
    bmp.Datei = QStringLiteral("logo.bmp");
    bmp.TransparentFarbe = 0xFF00FF;
    bmp.Width = 12;
    bmp.Height = 13;
    TRbElement& bar = neu[3];
    bar.Art = TRbArt::Balken;
    bar.ElementName = QStringLiteral("progressbar");
    bar.BalkenArt = rbaStrafe2;
    bar.Horizontal = false;
    bar.Left = 3;
    bar.Top = 4;
    bar.Width = 100;
    bar.Height = 30;
    bar.Nr = 2;
    bar.Lc = 1;
    bar.Nc = 2;
    bar.Tc = 3;
    bar.Opt1c = 4;
    TRbElement& sym = neu[4];
    sym.Art = TRbArt::Symbol;
    sym.ElementName = QStringLiteral("symbole_einaus");
    sym.SymbolName = QStringLiteral("an.png");
    sym.Width = 32;
    sym.Height = 16;
    sym.AudioIdEin = 7;
    sym.AudioIdAus = 8;
    sym.TransColor = 255;
    std::vector<TRbElement*> zeiger;
    for (TRbElement& e : neu) {
        // Neu tells the save to add a node instead of looking for an existing one. Once written,
        // the flag has to be cleared, or a second save would add the element again.
        e.Geaendert = e.Neu = true;
        zeiger.push_back(&e);
    }
    TRennBildschirmXml s = Lies(datei);
    ASSERT_TRUE(SpeichereGeaenderteRennBildschirmXml(datei, s.Basis, zeiger, false));
    for (const TRbElement& e : neu)
        EXPECT_FALSE(e.Neu);

    // The file is read into a fresh model, so the values compared below come from the XML and not
    // from the elements that were saved.
    const TRennBildschirmXml r = Lies(datei);
    // An attribute missing in a new element would show up here as a message about an incomplete
    // screen or a skipped element.
    ASSERT_TRUE(r.Meldungen.isEmpty()) << r.Meldungen.join(QLatin1Char('|')).toStdString();
    const TRbElement* v = Finde(r, "diffletzterunde");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->Left, 10);
    EXPECT_EQ(v->Nr, -1);
    EXPECT_EQ(v->Nks, 2);
    EXPECT_EQ(v->Mst, 3);
    EXPECT_EQ(v->Len, 7);
    EXPECT_EQ(v->Farbe2, 0x123456);
    EXPECT_EQ(v->Prefix, var.Prefix);
    EXPECT_EQ(v->Post, var.Post);
    EXPECT_EQ(v->Option, var.Option);
    EXPECT_EQ(v->FontHoehe, 30);
    EXPECT_EQ(v->FontName, var.FontName);
    EXPECT_EQ(v->FontStil, var.FontStil);
    EXPECT_TRUE(v->SlotFarbe);
    EXPECT_EQ(v->Ausrichtung, raZentriert);
    EXPECT_EQ(v->Text, var.Text);
    const TRbElement* t = Finde(r, "text");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Text, text.Text);
    EXPECT_EQ(t->Farbe, 0xABCDEF);
    EXPECT_EQ(t->FontStil, 0);
    // The picture is found without regard to case and written with its real name; its
    // transparent colour reads back as the same colour.
    const TRbElement* b = Finde(r, "bitmap");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Datei, QStringLiteral("Logo.BMP"));
    EXPECT_EQ(b->TransparentFarbe, 0xFF00FF);
    EXPECT_EQ(b->Width, 12);
    const TRbElement* p = Finde(r, "progressbar");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->BalkenArt, rbaStrafe2);
    EXPECT_FALSE(p->Horizontal);
    EXPECT_EQ(p->Width, 100);
    EXPECT_EQ(p->Height, 30);
    EXPECT_EQ(p->Lc, 1);
    EXPECT_EQ(p->Nc, 2);
    EXPECT_EQ(p->Tc, 3);
    EXPECT_EQ(p->Opt1c, 4);
    const TRbElement* sy = Finde(r, "symbole_einaus");
    ASSERT_TRUE(sy);
    EXPECT_EQ(sy->Width, 32);
    EXPECT_EQ(sy->AudioIdAus, 8);
    EXPECT_EQ(sy->TransColor, 255);

    // "Δ" is beyond Latin-1 and becomes a character reference; "ä" is one byte.
    const QByteArray bytes = LiesDatei(datei);
    // The capital delta is U+0394, which is 916 in decimal.
    EXPECT_TRUE(bytes.contains("prefix=\"&#916; \xE4\"")) << bytes.constData();
}

TEST_F(RennBildschirmXml, BaseValuesAreWrittenIntoDimAndFramepos)
{
    const QString datei = m_Dir.filePath(QStringLiteral("Basis.xml"));
    // The two elements disagree on purpose: dim says 800 by 600 and framepos 300 by 200, so the
    // checks show which of them is used.
    SchreibeDatei(datei, "<r>\n  <base>\n"
                         "    <dim xmax=\"800\" ymax=\"600\" bcolor=\"ff\" bimage=\"\"/>\n"
                         "    <framepos x=\"10\" y=\"20\" w=\"300\" h=\"200\" bcolor=\"ff\" "
                         "bimage=\"\" fahrerposfix=\"7\"/>\n"
                         "  </base>\n</r>\n");
    TRennBildschirmXml s = Lies(datei, RbBahnAlle, true);
    EXPECT_TRUE(s.Basis.Framepos);
    EXPECT_EQ(s.Basis.PanelLeft, 0); // designer: the panel stays at 0,0
    EXPECT_EQ(s.Basis.FrameX, 10);
    // The model has 0 here although framepos says 7. The save below still leaves the 7 in framepos
    // and copies it into dim, so the value in the file is not lost to the model's 0.
    EXPECT_EQ(s.Basis.FahrerPosFix, 0);
    // With a framepos the design size comes from its w and h, not from xmax and ymax of dim.
    EXPECT_EQ(s.Basis.DesignBreite, 300);
    // The new width goes into both elements, as xmax and as w. The height was not touched, yet
    // ymax turns from 600 into 200, since the model took it from framepos. The slots are written
    // to dim alone, and without a background colour "bcolor" becomes empty in both.
    s.Basis.DesignBreite = 320;
    s.Basis.Slots = 8;
    s.Basis.HatHintergrundfarbe = false;
    ASSERT_TRUE(SpeichereGeaenderteRennBildschirmXml(datei, s.Basis, {}, true));
    EXPECT_EQ(LiesDatei(datei),
              QByteArray("<r>\n  <base>\n"
                         "    <dim xmax=\"320\" ymax=\"200\" bcolor=\"\" bimage=\"\" "
                         "fahrerposfix=\"7\" slots=\"8\"/>\n"
                         "    <framepos x=\"10\" y=\"20\" w=\"320\" h=\"200\" bcolor=\"\" "
                         "bimage=\"\" fahrerposfix=\"7\"/>\n"
                         "  </base>\n</r>\n"));
}

TEST_F(RennBildschirmXml, ElementsMadeForTheDesignerReadBackUnchanged)
{
    // Each name occurs once, so the search by name further down finds exactly its counterpart.
    const char* namen[] = {"text",     "linie",       "roundbox",       "bitmap",
                           "position", "progressbar", "tankbar",        "bildnation",
                           "fahrer",   "webbrowser",  "symbole_einaus", "rundenzeitlauf"};
    const QString datei = m_Dir.filePath(QStringLiteral("Designer.xml"));
    // A bare root element: no base and no sections, so the save has to make the sections itself.
    SchreibeDatei(datei, "<r/>");
    // Sized before the pointers are taken, so they stay valid.
    std::vector<TRbElement> neu(std::size(namen));
    std::vector<TRbElement*> zeiger;
    for (size_t i = 0; i < std::size(namen); ++i) {
        ASSERT_TRUE(RbNeuesElement(QString::fromLatin1(namen[i]), neu[i])) << namen[i];
        // Gives the elements the places 0, 10, 20 and so on up to 110, so that two mixed-up
        // elements would be noticed.
        neu[i].Left = int(i) * 10;
        neu[i].SymbolName = QStringLiteral("s.png"); // a symbol needs its picture to be read
        zeiger.push_back(&neu[i]);
    }
    ASSERT_TRUE(SpeichereGeaenderteRennBildschirmXml(datei, {}, zeiger, true));
    const TRennBildschirmXml r = Lies(datei, RbBahnAlle, true);
    // An element that is written but refused on reading would be missing here, before the fields
    // are compared one by one.
    ASSERT_EQ(r.Elemente.size(), neu.size());
    for (const TRbElement& e : neu) {
        const TRbElement* g = nullptr;
        for (const TRbElement& x : r.Elemente) {
            if (x.ElementName == e.ElementName)
                g = &x;
        }
        ASSERT_TRUE(g) << e.ElementName.toStdString();
        // The name goes into each failure text, as the loop runs through the same checks for
        // twelve elements.
        const std::string n = e.ElementName.toStdString();
        EXPECT_EQ(g->Art, e.Art) << n;
        EXPECT_EQ(g->Nummer, e.Nummer) << n;
        EXPECT_EQ(g->Left, e.Left) << n;
        EXPECT_EQ(g->Farbe, e.Farbe) << n;
        EXPECT_EQ(g->DefaultFarbe, e.DefaultFarbe) << n;
        EXPECT_EQ(g->Form, e.Form) << n;
        EXPECT_EQ(g->BalkenArt, e.BalkenArt) << n;
        EXPECT_EQ(g->Opt1c, e.Opt1c) << n;
        EXPECT_EQ(g->TransparentFarbe, e.TransparentFarbe) << n;
    }
    // A grid cannot be made this way; the designer does not read grids either.
    TRbElement e;
    EXPECT_FALSE(RbNeuesElement(QStringLiteral("datagrid"), e));
}

// A Latin-1 screen edited with characters beyond Latin-1: a CDATA value stays readable text, a
// name that cannot be encoded refuses the save and leaves the file as it was.
TEST(RennBildschirmDokument, Latin1SaveEscapesCdataAndRefusesNamesItCannotEncode)
{
    QTemporaryDir dir;
    const QString datei = dir.filePath(QStringLiteral("latin1.xml"));
    const QByteArray original =
        "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<screen><t/></screen>";
    SchreibeDatei(datei, original);

    TRennBildschirmDokument doc;
    ASSERT_TRUE(doc.LadeDatei(datei));
    // The tree holds UTF-8, and these three bytes are the euro sign, U+20AC or 8364. Latin-1 has
    // no byte for it and a CDATA section cannot hold a character reference, so the section has to
    // be written as ordinary text with &#8364; in it.
    doc.Wurzel().child("t").append_child(pugi::node_cdata).set_value("5 \xE2\x82\xAC");
    ASSERT_TRUE(doc.SpeichereDatei(datei)) << doc.Fehlertext().toStdString();
    const QByteArray gespeichert = LiesDatei(datei);
    EXPECT_TRUE(gespeichert.contains("<t>5 &#8364;</t>")) << gespeichert.toStdString();

    TRennBildschirmDokument wieder;
    ASSERT_TRUE(wieder.LadeDatei(datei));
    // What was CDATA is plain text now, but its value is the same as before.
    EXPECT_STREQ(wieder.Wurzel().child("t").text().get(), "5 \xE2\x82\xAC");

    // A name cannot contain character references, so there is no way to write this one in Latin-1
    // and the whole save has to fail.
    wieder.Wurzel().append_child("pr\xC5\x81is"); // "prŁis", an XML name beyond Latin-1
    EXPECT_FALSE(wieder.SpeichereDatei(datei));
    EXPECT_TRUE(wieder.Fehlertext().contains(QStringLiteral("iso-8859-1")));
    // Compared with the result of the first save, not with the original, since that was the state
    // before the refused one.
    EXPECT_EQ(LiesDatei(datei), gespeichert);
}

// A UTF-8 screen is written only when it loads again: an element name that is no XML name
// refuses the save and leaves the file as it was.
TEST(RennBildschirmDokument, Utf8SaveIsRefusedWhenItWouldNotLoadAgain)
{
    QTemporaryDir dir;
    const QString datei = dir.filePath(QStringLiteral("utf8.xml"));
    const QByteArray original = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<screen><t/></screen>";
    SchreibeDatei(datei, original);

    TRennBildschirmDokument doc;
    ASSERT_TRUE(doc.LadeDatei(datei));
    // pugixml accepts the name, but written out it would read as an element t with an attribute x
    // that has no value, which is not well-formed.
    doc.Wurzel().child("t").set_name("t x");
    EXPECT_FALSE(doc.SpeichereDatei(datei));
    EXPECT_TRUE(doc.Fehlertext().contains(QStringLiteral("nicht wieder lesbar")))
        << doc.Fehlertext().toStdString();
    EXPECT_EQ(LiesDatei(datei), original);

    // The document stays usable after a refused save: once the name is corrected, the same object
    // can be written.
    doc.Wurzel().child("t x").set_name("t2");
    ASSERT_TRUE(doc.SpeichereDatei(datei)) << doc.Fehlertext().toStdString();
    TRennBildschirmDokument wieder;
    ASSERT_TRUE(wieder.LadeDatei(datei));
    EXPECT_TRUE(wieder.Wurzel().child("t2"));
}

// A windows-1252 screen: the bytes 0x80 to 0x9F are its euro sign, quotes and dashes, read as
// such, written back unchanged, and a new value with them is written in the same bytes.
TEST(RennBildschirmDokument, Windows1252ScreenKeepsEuroSignQuotesAndDashes)
{
    QTemporaryDir dir;
    const QString datei = dir.filePath(QStringLiteral("w1252.xml"));
    // Next to the special bytes the text has CR LF line ends, which must survive the save as well.
    const QByteArray original =
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
        "<screen>\r\n  <t p=\"\x80\">\x84Preis\x93 \x96 5 \x80</t>\r\n</screen>";
    SchreibeDatei(datei, original);

    TRennBildschirmDokument doc;
    ASSERT_TRUE(doc.LadeDatei(datei)) << doc.Fehlertext().toStdString();
    // The bytes are converted on loading, so the tree holds the characters in UTF-8 whatever the
    // encoding of the file is.
    EXPECT_EQ(QString::fromUtf8(doc.Wurzel().child("t").text().get()),
              QStringLiteral("„Preis“ – 5 €"));
    EXPECT_EQ(QString::fromUtf8(doc.Wurzel().child("t").attribute("p").value()),
              QStringLiteral("€"));
    ASSERT_TRUE(doc.SpeichereDatei(datei)) << doc.Fehlertext().toStdString();
    EXPECT_EQ(LiesDatei(datei), original);

    // The dash has a byte of its own in windows-1252, 0x97. U+0085 has none: the byte 0x85 means a
    // different character there, so writing it plainly would change the text, and the reference
    // &#133; is used, as 0x85 is 133.
    doc.Wurzel().child("t").attribute("p").set_value("\xE2\x80\x94\xC2\x85"); // "—", U+0085
    ASSERT_TRUE(doc.SpeichereDatei(datei)) << doc.Fehlertext().toStdString();
    EXPECT_TRUE(LiesDatei(datei).contains("p=\"\x97&#133;\"")) << LiesDatei(datei).toStdString();
    TRennBildschirmDokument wieder;
    ASSERT_TRUE(wieder.LadeDatei(datei));
    // Both characters come back, one from its byte and one from its reference.
    EXPECT_STREQ(wieder.Wurzel().child("t").attribute("p").value(), "\xE2\x80\x94\xC2\x85");
}

// What no reader would read back as it is refuses the save in every encoding, with its reason,
// and leaves the file as it was.
TEST(RennBildschirmDokument, SaveIsRefusedWhereAReaderWouldReadOtherwise)
{
    // The last entry has no declaration at all, which XML takes as UTF-8.
    const QByteArray koepfe[] = {"<?xml version=\"1.0\" encoding=\"utf-8\"?>",
                                 "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>",
                                 "<?xml version=\"1.0\" encoding=\"windows-1252\"?>", ""};
    // Each case is a change to the element t and a part of the reason that the error text must
    // contain.
    const struct
    {
        const char* Name;
        // A pugi::xml_node is a light handle to a node of the document, so a change made through
        // the copy passed here reaches the tree.
        std::function<void(pugi::xml_node)> Aenderung;
        const char* Grund;
    } faelle[] = {
        {"Steuerzeichen im Text", [](pugi::xml_node t) { t.text().set("a\x01"); }, "U+0001"},
        {"Steuerzeichen im Attribut",
         [](pugi::xml_node t) { t.append_attribute("a").set_value("\x1B"); }, "U+001B"},
        {"Namensraum, der nicht angegeben ist", [](pugi::xml_node t) { t.set_name("p:t"); },
         "Namensraum"},
        {"Kommentar mit --",
         [](pugi::xml_node t) { t.append_child(pugi::node_comment).set_value("a--b"); }, "--"},
        {"Anweisung namens xml",
         [](pugi::xml_node t) {
             // A processing instruction may not be called xml, because that name belongs to the
             // declaration at the head of the file.
             pugi::xml_node pi = t.append_child(pugi::node_pi);
             pi.set_name("xml");
             pi.set_value("a");
         },
         "XML-Angabe"},
    };
    QTemporaryDir dir;
    for (const QByteArray& kopf : koepfe) {
        for (const auto& fall : faelle) {
            // Names the case and the head in each failure, as the four heads and five cases share
            // the checks below.
            SCOPED_TRACE(fall.Name + (" / " + kopf.toStdString()));
            const QString datei = dir.filePath(QStringLiteral("r.xml"));
            // With the empty head the file starts with a line feed, which is allowed because no
            // declaration follows it.
            const QByteArray original = kopf + "\n<screen><t>x</t></screen>";
            // Written anew on each pass, so a save that wrongly went through cannot affect the
            // next case.
            SchreibeDatei(datei, original);
            TRennBildschirmDokument doc;
            ASSERT_TRUE(doc.LadeDatei(datei)) << doc.Fehlertext().toStdString();
            fall.Aenderung(doc.Wurzel().child("t"));
            EXPECT_FALSE(doc.SpeichereDatei(datei));
            EXPECT_TRUE(doc.Fehlertext().contains(QString::fromUtf8(fall.Grund)))
                << doc.Fehlertext().toStdString();
            // The check has to come before the file is changed; an error found while writing would
            // already have destroyed the old screen.
            EXPECT_EQ(LiesDatei(datei), original);
        }
    }
}
