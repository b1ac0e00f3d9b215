// The race-screen converter: the element rule, the font steps, the picture stretching, the
// manual conversion with its names and the monitor cache.
#include "common/BildGrenzFaelle.h"
#include "common/DateiGroessenGrenze.h"
#include "core/Meldungen.h"
#include "core/UDateiUtils.h"
#include "core/UDatenPfade.h"
#include "core/ULkData.h"
#include "core/URegHelper.h"
#include "screens/URBSConverter.h"
#include "screens/ui/FoHoleNeuenScreen.h"
#include "screens/ui/FoRBSConverter.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace {

// A design of 800 x 600 with one element per kind of attribute.
const char* RennenXml =
    R"(<?xml version="1.0" encoding="iso-8859-1"?>
<rennbildschirm>
  <!-- Kommentar bleibt -->
  <base>
    <dim xmax="800" ymax="600" bcolor="000000" slots="4"/>
  </base>
  <variablen>
    <var xpos="123" ypos="75" fh="40" name="Runde" nr="1"/>
    <var xpos="auto" top="75" fh="20"/>
    <box left="10" breite="400" hoehe="300" x1="1" x2="2" y1="3" y2="4"/>
  </variablen>
</rennbildschirm>
)";

// Has no dim of its own. Its positions are scaled with the size read from Rennen.xml, so w 60
// becomes 120 when 800 is taken to 1600, while "auto" stays a word.
const char* StartampelXml =
    R"(<?xml version="1.0" encoding="iso-8859-1"?>
<startampel>
  <init>
    <one>
      <framepos x="auto" y="auto" w="360" h="130"/>
      <ampelpos nr="1" x="10" y="10" w="60" h="60"/>
    </one>
  </init>
</startampel>
)";

// Gives each test its own data folder, registry file and message record inside a temporary
// directory. Global data is created before anything refers to it, and TearDown releases things in
// the opposite order.
class RBSConverter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Dir.isValid());
        ErzeugeLkData();
        ErzeugeRegHelper(m_Dir.filePath(QStringLiteral("registry.ini")));
        // Paths are joined to this one by plain string addition, so it needs its trailing slash.
        GlobalData->DatenPfad = m_Dir.path() + QStringLiteral("/Daten/");
        SetzeLoeschWurzel(GlobalData->DatenPfad);
        // With no display installed, the tests read the messages from the record. It is emptied in
        // SetUp and again in TearDown, because it is shared by the whole program.
        InstalliereMeldungsAnzeige(nullptr);
        LoescheAufgezeichneteMeldungen();
    }
    void TearDown() override
    {
        LoescheAufgezeichneteMeldungen();
        SetzeLoeschWurzel(QString());
        FreigebeRegHelper();
        FreigebeLkData();
    }

    static QString Basis() { return RennBildschirmBasis(); }

    // Creates the parent folders as needed and replaces an existing file. The file is closed when
    // the helper returns, so a conversion started next reads the full content.
    static void Schreibe(const QString& datei, const QByteArray& inhalt)
    {
        QDir().mkpath(QFileInfo(datei).path());
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << datei.toStdString();
        f.write(inhalt);
    }
    // The default of 80 x 60 is a tenth of the design's 800 x 600. A picture that takes part in a
    // conversion to 1600 x 1200 therefore becomes 160 x 120, and one left alone is easy to tell
    // apart.
    static void Bild(const QString& datei, const char* format, QSize groesse = {80, 60})
    {
        QDir().mkpath(QFileInfo(datei).path());
        QImage bild(groesse, QImage::Format_RGB32);
        bild.fill(Qt::red);
        ASSERT_TRUE(bild.save(datei, format)) << datei.toStdString();
    }
    // A missing or undecodable file gives a null image with size 0 x 0, so a comparison fails
    // instead of crashing.
    static QSize Groesse(const QString& datei) { return QImage(datei).size(); }

    // A design folder below "RennBildschirm" with its files and pictures.
    QString LegeDesignAn(const QString& name)
    {
        // The name may contain a category, as in "Klassik/B"; the missing folders on the way are
        // created with the first file.
        const QString ordner = Basis() + QLatin1Char('/') + name;
        Schreibe(ordner + QStringLiteral("/Rennen.xml"), RennenXml);
        Schreibe(ordner + QStringLiteral("/Startampel.xml"), StartampelXml);
        // The five pictures cover the cases of the stretching: an ordinary JPEG and a bitmap that
        // are resized, and a preview, a light picture and a PNG that are only copied.
        Bild(ordner + QStringLiteral("/Vorschau.jpg"), "JPG");
        Bild(ordner + QStringLiteral("/AmpelRot.jpg"), "JPG");
        Bild(ordner + QStringLiteral("/Hintergrund.jpg"), "JPG");
        Bild(ordner + QStringLiteral("/Logo.bmp"), "BMP");
        Bild(ordner + QStringLiteral("/Flagge.png"), "PNG");
        return ordner;
    }

    // The node is only a handle into doc, which is why the caller has to own the document and keep
    // it alive. Without a match the node is null and its attributes read as empty text, so the
    // caller's comparison fails in an orderly way.
    static pugi::xml_node Element(pugi::xml_document& doc, const QString& datei, const char* xpath)
    {
        EXPECT_TRUE(doc.load_file(datei.toLocal8Bit().constData())) << datei.toStdString();
        return doc.select_node(xpath).node();
    }

    // The record a window hands over for a monitor of that work area.
    static tRennBildschirm Satz(const QString& name, int breite, int hoehe, bool ohneRand)
    {
        tRennBildschirm r;
        r.Name = name;
        r.Breite = breite;
        r.Hoehe = hoehe;
        r.OhneRand = ohneRand;
        return r;
    }

    // Reads the recorded messages in order without removing them. A test that wants the messages
    // of one step has to clear the record before that step.
    static QStringList Meldungstexte()
    {
        QStringList texte;
        for (const auto& m : AufgezeichneteMeldungen())
            texte << m.Meldung.Text;
        return texte;
    }

    // Removed together with its content when the fixture is destroyed, which happens after
    // TearDown has released the global data.
    QTemporaryDir m_Dir;
};

// The height is scaled first and then reduced by a percentage that falls as the old size grows.
// For 20: 20 × 1080 / 600 = 36, and 97 percent of that is 34.92, cut to 34.
TEST_F(RBSConverter, FontHeightStepsByItsOldSize)
{
    const struct
    {
        const char* Fall;
        qint64 Fh, Ziel, Quelle, Faktor, Erwartet;
    } faelle[] = {
        {"small font, factor 97", 20, 1080, 600, 100, 34},
        {"medium font, factor 96", 40, 1080, 600, 100, 69},
        {"65 still 96", 65, 600, 600, 100, 62},
        {"66 takes 95", 66, 600, 600, 100, 62},
        {"100 takes 94", 100, 600, 600, 100, 94},
        {"font factor halves", 40, 1080, 600, 50, 34},
        {"font factor 0 counts as 100", 40, 1080, 600, 0, 69},
        {"negative truncates toward zero", -40, 1080, 600, 100, -69},
    };
    // The rows at 65 and 66 mark the edge of a step although both give 62: 96 percent of 65 is
    // 62.4, 95 percent of 66 is 62.7, while 96 percent of 66 would have given 63. A negative
    // height loses its fraction as well, so it ends at -69 and not at -70.
    for (const auto& f : faelle)
        EXPECT_EQ(SkaliereFontHoehe(f.Fh, f.Ziel, f.Quelle, f.Faktor), f.Erwartet) << f.Fall;
}

// Width and height have different factors here, 1920 / 800 = 2.4 and 1080 / 600 = 1.8, so an
// attribute scaled along the wrong axis gives a wrong number.
TEST_F(RBSConverter, FileIsRescaledInPlaceKeepingWhatIsNoNumber)
{
    const QString datei = m_Dir.filePath(QStringLiteral("Rennen.xml"));
    Schreibe(datei, RennenXml);
    TRBSConverter c;
    // Only the target size is set. The source size is read from the dim of the file and can be
    // asked for afterwards.
    c.ZielBreite = 1920;
    c.ZielHoehe = 1080;
    ASSERT_TRUE(c.KonvertiereDatei(datei));
    EXPECT_EQ(c.DateiQuellBreite, 800);
    EXPECT_EQ(c.DateiQuellHoehe, 600);

    pugi::xml_document doc;
    const pugi::xml_node dim = Element(doc, datei, "//dim");
    EXPECT_STREQ(dim.attribute("xmax").value(), "1920");
    EXPECT_STREQ(dim.attribute("ymax").value(), "1080");
    const pugi::xml_node var = doc.select_node("//var[@name='Runde']").node();
    // 123 × 2.4 is 295.2, and the fraction is dropped. The same happens further down with x2, 2 ×
    // 2.4 = 4.8 to 4, and y2, 4 × 1.8 = 7.2 to 7.
    EXPECT_STREQ(var.attribute("xpos").value(), "295");
    EXPECT_STREQ(var.attribute("ypos").value(), "135");
    EXPECT_STREQ(var.attribute("fh").value(), "69");
    EXPECT_STREQ(var.attribute("nr").value(), "1") << "not a position";
    // The second variable has no name to search for, so it is reached as the next sibling of the
    // first. It mixes a word with numbers: "auto" must survive while top and fh beside it are
    // scaled.
    const pugi::xml_node autoVar = var.next_sibling("var");
    EXPECT_STREQ(autoVar.attribute("xpos").value(), "auto");
    EXPECT_STREQ(autoVar.attribute("top").value(), "135");
    EXPECT_STREQ(autoVar.attribute("fh").value(), "34");
    EXPECT_FALSE(autoVar.attribute("ypos")) << "a missing attribute stays missing";
    const pugi::xml_node box = doc.select_node("//box").node();
    EXPECT_STREQ(box.attribute("left").value(), "24");
    EXPECT_STREQ(box.attribute("breite").value(), "960");
    EXPECT_STREQ(box.attribute("hoehe").value(), "540");
    EXPECT_STREQ(box.attribute("x2").value(), "4");
    EXPECT_STREQ(box.attribute("y2").value(), "7");

    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The rewritten file must keep its declared encoding and its comments, since designs are also
    // edited by hand.
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>"));
    EXPECT_TRUE(bytes.contains("<!-- Kommentar bleibt -->"));
}

// Without a usable source size there is no factor to scale by, so the conversion must stop before
// it writes. A value that is absent or no number is reported as "?", a zero or negative one is
// quoted.
TEST_F(RBSConverter, BadDimAbortsAndLeavesTheFile)
{
    const struct
    {
        const char* Fall;
        const char* Dim;
        const char* Meldung;
    } faelle[] = {
        {"no xmax", R"(<dim ymax="600"/>)", "<dim xmax=?"},
        {"ymax no number", R"(<dim xmax="800" ymax="gross"/>)", "<dim ymax=?"},
        {"xmax zero", R"(<dim xmax="0" ymax="600"/>)", "<dim xmax=\"0\">"},
        {"ymax negative", R"(<dim xmax="800" ymax="-5"/>)", "<dim ymax=\"-5\">"},
    };
    for (const auto& f : faelle) {
        LoescheAufgezeichneteMeldungen();
        const QString datei = m_Dir.filePath(QStringLiteral("Rennen.xml"));
        // The text position is there to betray a partial conversion: at a target width of 1600 it
        // would have changed from 100 to 200. The comparison of all bytes below also notices a
        // file that was merely written anew.
        const QByteArray inhalt =
            QByteArray("<r><base>") + f.Dim + "</base><t><text xpos=\"100\"/></t></r>";
        Schreibe(datei, inhalt);
        TRBSConverter c;
        c.ZielBreite = 1600;
        c.ZielHoehe = 1200;
        EXPECT_FALSE(c.KonvertiereDatei(datei)) << f.Fall;
        EXPECT_TRUE(c.Abbruch) << f.Fall;
        QFile gelesen(datei);
        ASSERT_TRUE(gelesen.open(QIODevice::ReadOnly));
        EXPECT_EQ(gelesen.readAll(), inhalt) << f.Fall;
        // Each row has one bad attribute and gives one message, so the user isn't told twice about
        // the same dim.
        ASSERT_EQ(Meldungstexte().size(), 1) << f.Fall;
        EXPECT_TRUE(Meldungstexte()[0].contains(QLatin1String(f.Meldung)))
            << f.Fall << ": " << Meldungstexte()[0].toStdString();
        EXPECT_TRUE(Meldungstexte()[0].endsWith(QLatin1String("Konvertierung wird abgebrochen")));
    }

    TRBSConverter c;
    EXPECT_FALSE(c.KonvertiereDatei(m_Dir.filePath(QStringLiteral("fehlt.xml"))));
    EXPECT_TRUE(c.Abbruch) << "a missing file aborts";
}

TEST_F(RBSConverter, ManualConversionCopiesAndStretchesIntoAnwender)
{
    const QString quelle = LegeDesignAn(QStringLiteral("Klassik/Nacht 800x600"));
    // With this folder present, the target name is taken as a folder below "Anwender". The test of
    // refused targets doesn't create it, and there the same field names a folder directly below
    // the base.
    QDir().mkpath(Basis() + QStringLiteral("/Anwender"));

    TFormRBSConverter dialog;
    dialog.LadeQuellDesign(QStringLiteral("Klassik/Nacht 800x600"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("RBS-Converter: Klassik/Nacht 800x600"));
    EXPECT_EQ(dialog.edBreite->text(), QStringLiteral("800"));
    EXPECT_EQ(dialog.edFontProzent->text(), QStringLiteral("133")) << "800 × 100 div 600";
    // Loading the design fills the size fields, so the wanted size has to be entered after it. The
    // font percentage follows the edits without a further call: with both sides doubled it shows
    // 200.
    dialog.edBreite->setText(QStringLiteral("1600"));
    dialog.edHoehe->setText(QStringLiteral("1200"));
    EXPECT_EQ(dialog.edFontProzent->text(), QStringLiteral("200"));
    dialog.edZielName->setText(QStringLiteral("Nacht 1600"));
    ASSERT_TRUE(dialog.KonvertierungStarten()) << Meldungstexte().join('|').toStdString();

    const QString ziel = Basis() + QStringLiteral("/Anwender/Nacht 1600");
    pugi::xml_document doc;
    // 123 doubled is 246. The width goes from 800 to 1600 and the height from 600 to 1200, so in
    // this test one factor of 2 holds for positions and pictures alike.
    EXPECT_STREQ(Element(doc, ziel + "/Rennen.xml", "//var").attribute("xpos").value(), "246");
    pugi::xml_document ampel;
    const pugi::xml_node ampelpos = Element(ampel, ziel + "/Startampel.xml", "//ampelpos");
    EXPECT_STREQ(ampelpos.attribute("w").value(), "120") << "start-light commands at depth 3";
    EXPECT_STREQ(ampelpos.attribute("nr").value(), "1");
    EXPECT_STREQ(ampel.select_node("//framepos").node().attribute("x").value(), "auto");

    // Expected sizes after doubling. The entries still at 80 x 60 were copied into the target but
    // must not have been stretched.
    const struct
    {
        const char* Datei;
        QSize Erwartet;
    } bilder[] = {{"Hintergrund.jpg", {160, 120}},
                  {"Logo.bmp", {160, 120}},
                  {"Vorschau.jpg", {80, 60}},
                  {"AmpelRot.jpg", {80, 60}},
                  {"Flagge.png", {80, 60}}};
    for (const auto& b : bilder)
        EXPECT_EQ(Groesse(ziel + QLatin1Char('/') + QLatin1String(b.Datei)), b.Erwartet) << b.Datei;
    EXPECT_EQ(Groesse(quelle + QStringLiteral("/Hintergrund.jpg")), QSize(80, 60))
        << "the source stays";
    ASSERT_FALSE(Meldungstexte().isEmpty());
    // Only the last message is compared, and only its beginning, because the path of the temporary
    // folder follows.
    EXPECT_TRUE(Meldungstexte().last().startsWith(
        QStringLiteral("Rennbildschirm wurde konvertiert (Pfad zum konvertierten RBS: ")));

    // Closing keeps the fields for the next time.
    dialog.reject();
    // This dialog loads no design, so the values in its fields can only come from what the closed
    // one stored.
    TFormRBSConverter wieder;
    EXPECT_EQ(wieder.edBreite->text(), QStringLiteral("1600"));
    EXPECT_EQ(wieder.edZielName->text(), QStringLiteral("Nacht 1600"));
}

TEST_F(RBSConverter, ConvertedDesignIsOfferedByTheChooser)
{
    // A fresh data folder as the installation makes it; the design was opened in the designer,
    // which left its backup and working copy beside it.
    QString fehler;
    // Comes before the design is laid down, so that the category folders are those of a real
    // installation and not made by the test.
    ASSERT_TRUE(LegeDatenOrdnerAn(GlobalData->DatenPfad, &fehler)) << fehler.toStdString();
    const QString quelle = LegeDesignAn(QStringLiteral("Klassik/Nacht 800x600"));
    Schreibe(quelle + QStringLiteral("/Rennen.xml.backup"), RennenXml);
    Schreibe(quelle + QStringLiteral("/Rennen.xml.tmp"), RennenXml);

    TFormRBSConverter dialog;
    dialog.LadeQuellDesign(QStringLiteral("Klassik/Nacht 800x600"));
    dialog.edBreite->setText(QStringLiteral("1920"));
    dialog.edHoehe->setText(QStringLiteral("1080"));
    dialog.edZielName->setText(QStringLiteral("Nacht 1920"));
    ASSERT_TRUE(dialog.KonvertierungStarten()) << Meldungstexte().join('|').toStdString();
    const QString ziel = Basis() + QStringLiteral("/Anwender/Nacht 1920");
    EXPECT_TRUE(QFileInfo::exists(ziel + QStringLiteral("/Rennen.xml")));
    // The converted folder must contain the design alone. The designer's backup and working copy
    // stay with the source.
    EXPECT_FALSE(QFileInfo::exists(ziel + QStringLiteral("/Rennen.xml.backup")));
    EXPECT_FALSE(QFileInfo::exists(ziel + QStringLiteral("/Rennen.xml.tmp")));

    TFormHoleNeuenScreen auswahl;
    ASSERT_TRUE(auswahl.WaehleKategorie(QStringLiteral("Anwender")));
    // One entry and no more: the conversion may not leave a second folder in the category that the
    // chooser would offer.
    ASSERT_EQ(auswahl.lvScreens->count(), 1);
    EXPECT_EQ(auswahl.lvScreens->item(0)->text(), QStringLiteral("Nacht 1920"));
    auswahl.lvScreens->setCurrentRow(0);
    auswahl.btnSave->click();
    // The result has the form category/name, relative to the base folder, which is also the form
    // LadeQuellDesign takes.
    EXPECT_EQ(auswahl.Ergebnis(), QStringLiteral("Anwender/Nacht 1920"));
}

TEST_F(RBSConverter, ManualConversionRefusesWhatWouldHarmFiles)
{
    // There is no "Anwender" folder in this test, so targets are looked for directly below the
    // base. That is how "Alt" meets an existing folder and "A" meets the source itself.
    LegeDesignAn(QStringLiteral("A"));
    const QString bestehend = Basis() + QStringLiteral("/Alt");
    Schreibe(bestehend + QStringLiteral("/Notiz.txt"), "bleibt");
    // Lies beside the base folder, not in it. Both the target and the design named "../Fremd"
    // would lead there, and the note must still exist at the end.
    Schreibe(Basis() + QStringLiteral("/../Fremd/Notiz.txt"), "bleibt");

    const struct
    {
        const char* Fall;
        const char* Design;
        const char* Ziel;
        const char* Breite;
        int Antwort; // queued answer to the question, mrNone when none is asked
        const char* Meldung;
    } faelle[] = {
        {"existing folder, No", "A", "Alt", "1024", mrNo, "existiert bereits"},
        {"target with a path", "A", "../Fremd", "1024", mrNone, "ungültig"},
        {"target with two names", "A", "x/y", "1024", mrNone, "ungültig"},
        {"empty target", "A", " ", "1024", mrNone, "ungültig"},
        {"design outside", "../Fremd", "Neu", "1024", mrNone, "kein gültiger Name"},
        {"design absolute", "/tmp", "Neu", "1024", mrNone, "kein gültiger Name"},
        {"target is the source", "A", "A", "1024", mrNone, "Verzeichnis des Rennbildschirms"},
        {"width no number", "A", "Neu", "breit", mrNone, "keinen gültigen Wert"},
        {"width zero", "A", "Neu", "0", mrNone, "keinen gültigen Wert"},
    };
    for (const auto& f : faelle) {
        TFormRBSConverter dialog;
        dialog.LadeQuellDesign(QLatin1String(f.Design));
        // Cleared after loading, so a message about a bad design counts only if
        // KonvertierungStarten itself gives it.
        LoescheAufgezeichneteMeldungen();
        // An answer is queued only where a question is expected. One left over would be used up by
        // a question in a later row and hide it.
        if (f.Antwort != mrNone)
            LegeAntwortFest(f.Antwort);
        dialog.edBreite->setText(QLatin1String(f.Breite));
        dialog.edHoehe->setText(QStringLiteral("768"));
        dialog.edZielName->setText(QLatin1String(f.Ziel));
        EXPECT_FALSE(dialog.KonvertierungStarten()) << f.Fall;
        // Converted from UTF-8 because some of the expected texts contain umlauts; the other
        // columns are plain ASCII.
        EXPECT_TRUE(Meldungstexte().join(QLatin1Char('|')).contains(QString::fromUtf8(f.Meldung)))
            << f.Fall << ": " << Meldungstexte().join('|').toStdString();
    }
    EXPECT_TRUE(QFile::exists(bestehend + QStringLiteral("/Notiz.txt")));
    // After "No" nothing may have been copied into the existing folder, not even beside the files
    // already there.
    EXPECT_FALSE(QFile::exists(bestehend + QStringLiteral("/Rennen.xml")));
    EXPECT_TRUE(QFile::exists(Basis() + QStringLiteral("/../Fremd/Notiz.txt")));
    // The rows with a bad width or a bad design all name "Neu". Its absence shows that the input
    // is checked before the target folder is created.
    EXPECT_FALSE(QDir(Basis() + QStringLiteral("/Neu")).exists());
    // Guards the row in which target and source are the same: its picture would otherwise have
    // been stretched in place.
    EXPECT_EQ(Groesse(Basis() + QStringLiteral("/A/Hintergrund.jpg")), QSize(80, 60));
}

TEST_F(RBSConverter, MonitorConversionIsCachedPerSize)
{
    LegeDesignAn(QStringLiteral("Klassik/B"));
    // This overlay is drawn for 400 x 300. Its position is scaled from that width, 100 × 1600 /
    // 400 = 400; with the 800 of Rennen.xml it would be 200.
    Schreibe(Basis() + QStringLiteral("/Klassik/B/SiegerEinfachesRennen.xml"),
             R"(<r><base><dim xmax="400" ymax="300"/></base><t><text xpos="100"/></t></r>)");
    tRennBildschirm r = Satz(QStringLiteral("Klassik/B"), 1600, 1240, true);

    TRBSConverter c;
    // The record is changed in place: its name now points into the cache, in a folder per monitor
    // number. The 40 is taken off the height, 1240 - 40 = 1200.
    ASSERT_TRUE(c.KonvertiereFuerMonitor(2, 40, r));
    EXPECT_EQ(r.Name, QStringLiteral("ConvertRBS/2/Klassik/B"));
    const QString cache = Basis() + QStringLiteral("/ConvertRBS/2/Klassik/B");
    EXPECT_EQ(r.StartampelDatei, cache + QStringLiteral("/Startampel.xml"));
    pugi::xml_document doc;
    const pugi::xml_node dim = Element(doc, cache + "/Rennen.xml", "//dim");
    EXPECT_STREQ(dim.attribute("xmax").value(), "1600");
    EXPECT_STREQ(dim.attribute("ymax").value(), "1200") << "height less the deduction";
    pugi::xml_document sieger;
    EXPECT_STREQ(
        Element(sieger, cache + "/SiegerEinfachesRennen.xml", "//text").attribute("xpos").value(),
        "400")
        << "the winner overlay has its own dim";

    // The same size again: the cache is taken as it is, nothing copied.
    Schreibe(cache + QStringLiteral("/Marke.txt"), "x");
    // A new record with the original name is needed, because the first one already names the
    // cache. The marker file survives only if the cache isn't rebuilt, and the picture at 160 x
    // 120 shows it wasn't stretched a second time.
    tRennBildschirm zweit = Satz(QStringLiteral("Klassik/B"), 1600, 1240, true);
    ASSERT_TRUE(TRBSConverter().KonvertiereFuerMonitor(2, 40, zweit));
    EXPECT_EQ(zweit.Name, r.Name);
    EXPECT_TRUE(QFile::exists(cache + QStringLiteral("/Marke.txt")));
    EXPECT_EQ(Groesse(cache + QStringLiteral("/Hintergrund.jpg")), QSize(160, 120));

    // Another size, with border and caption: rebuilt from the source.
    tRennBildschirm rand = Satz(QStringLiteral("Klassik/B"), 1288, 1027, false);
    // A window with a border has less room inside: 1288 less 4 on both sides is 1280, and 1027
    // less one 4 and the caption of 23 is 1000. The lost marker proves that the old cache was
    // discarded.
    ASSERT_TRUE(TRBSConverter().KonvertiereFuerMonitor(2, 0, rand, {4, 4, 23}));
    EXPECT_FALSE(QFile::exists(cache + QStringLiteral("/Marke.txt")));
    pugi::xml_document neu;
    EXPECT_STREQ(Element(neu, cache + "/Rennen.xml", "//dim").attribute("xmax").value(), "1280");
    EXPECT_STREQ(neu.select_node("//dim").node().attribute("ymax").value(), "1000");

    // A changed design drops its caches.
    LoescheKonvertierungen(QStringLiteral("Klassik/B"));
    EXPECT_FALSE(QDir(cache).exists());
    EXPECT_TRUE(QFile::exists(Basis() + QStringLiteral("/Klassik/B/Rennen.xml")));
}

TEST_F(RBSConverter, MonitorConversionOfABadNameLeavesTheRecord)
{
    // Three ways out of the base folder: upwards, absolute, and upwards with backslashes. The last
    // one must be refused as well on systems where a backslash is an ordinary character in a name.
    const QString namen[] = {QStringLiteral("../../x"), QStringLiteral("/etc"),
                             QStringLiteral("A\\..\\..\\x")};
    for (const QString& name : namen) {
        tRennBildschirm r = Satz(name, 1024, 768, false);
        EXPECT_FALSE(TRBSConverter().KonvertiereFuerMonitor(1, 0, r)) << name.toStdString();
        EXPECT_EQ(r.Name, name);
    }
    // The name is judged before any folder is made, so not even the root of the cache exists after
    // three refusals.
    EXPECT_FALSE(QDir(Basis() + QStringLiteral("/ConvertRBS")).exists());

    // A design without "Rennen.xml": the cache is named, the caller falls back.
    Schreibe(Basis() + QStringLiteral("/Leer/Info.txt"), "x");
    tRennBildschirm leer = Satz(QStringLiteral("Leer"), 1024, 768, true);
    // False doesn't always mean an untouched record. Here the name was acceptable, the files were
    // copied and the record already points to the cache; only the race file was missing.
    EXPECT_FALSE(TRBSConverter().KonvertiereFuerMonitor(1, 0, leer));
    EXPECT_EQ(leer.Name, QStringLiteral("ConvertRBS/1/Leer"));
    EXPECT_TRUE(QFile::exists(Basis() + QStringLiteral("/ConvertRBS/1/Leer/Info.txt")));
}

} // namespace

// A design's bitmap or JPEG claiming a huge picture is refused before it is decoded: the
// converted design keeps it unchanged and the rest is converted.
TEST_F(RBSConverter, PictureClaimingAHugeSizeIsLeftUnchanged)
{
    const QString quelle = LegeDesignAn(QStringLiteral("Klassik/Riesig 800x600"));
    QDir().mkpath(Basis() + QStringLiteral("/Anwender"));
    const QString ziel = Basis() + QStringLiteral("/Anwender/Riesig 1600");
    int lauf = 0;
    // Calls the lambda once per case with a file placed in the source design. The returned size
    // tells the outcome: an invalid QSize if the copy has the same bytes as the original,
    // otherwise the size the copy decodes to.
    BildGrenzFaelle::JeBildGrenzFall(
        quelle,
        [&](const auto& fall, const QString& datei) {
            TFormRBSConverter dialog;
            dialog.LadeQuellDesign(QStringLiteral("Klassik/Riesig 800x600"));
            dialog.edBreite->setText(QStringLiteral("1600"));
            dialog.edHoehe->setText(QStringLiteral("1200"));
            // Each run gets its own target name, so no run meets the folder of the previous one
            // and is asked whether to use it.
            dialog.edZielName->setText(QStringLiteral("Riesig 1600 %1").arg(++lauf));
            EXPECT_TRUE(dialog.KonvertierungStarten()) << Meldungstexte().join('|').toStdString();
            const QString kopie = ziel + QStringLiteral(" %1/").arg(lauf) + fall.Name;
            QFile f(kopie);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << kopie.toStdString();
            // The ordinary bitmap of the same design must still be stretched, which shows that the
            // refused picture didn't end the whole conversion.
            EXPECT_EQ(Groesse(ziel + QStringLiteral(" %1/Logo.bmp").arg(lauf)), QSize(160, 120));
            // Takes the picture out of the source again, so the next run has only its own case to
            // deal with.
            QFile::remove(datei);
            return f.readAll() == fall.Daten ? QSize() : Groesse(kopie);
        },
        {QStringLiteral("jpg"), QStringLiteral("bmp")});
}

// A stretched picture the disk refuses keeps its old file, is told with its reason, and the
// conversion is not reported as done; the other files are still converted.
TEST_F(RBSConverter, ARefusedPictureIsToldAndTheConversionIsNotDone)
{
    // Built by hand instead of with LegeDesignAn, because its bitmap would hit the limit too: 160
    // x 120 with three bytes per pixel is 57600 bytes against 16000. Then more than one message
    // would be recorded.
    const QString quelle = Basis() + QStringLiteral("/Klassik/Voll 800x600");
    Schreibe(quelle + QStringLiteral("/Rennen.xml"), RennenXml);
    Schreibe(quelle + QStringLiteral("/Startampel.xml"), StartampelXml);
    Bild(quelle + QStringLiteral("/Vorschau.jpg"), "JPG");
    // Noise: small on disk at the lowest quality, far above the limit once stretched.
    QImage rauschen(200, 150, QImage::Format_RGB32);
    // The pattern is computed, not random, so the file size is the same on each run. Neighbouring
    // pixels differ strongly, which keeps the JPEG from compressing well.
    for (int y = 0; y < rauschen.height(); ++y)
        for (int x = 0; x < rauschen.width(); ++x)
            rauschen.setPixel(x, y, qRgb((x * 37 + y * 11) & 255, (x * y) & 255, (x ^ y) & 255));
    ASSERT_TRUE(rauschen.save(quelle + QStringLiteral("/Hintergrund.jpg"), "JPG", 1));
    QDir().mkpath(Basis() + QStringLiteral("/Anwender"));
    // Has to lie between the two sizes of the picture: the original must still be copied in full,
    // the stretched one at 400 x 300 must not fit. The assertion below checks the lower side.
    const rlim_t grenze = 16000;
    ASSERT_LT(QFileInfo(quelle + QStringLiteral("/Hintergrund.jpg")).size(), qint64(grenze));

    TFormRBSConverter dialog;
    dialog.LadeQuellDesign(QStringLiteral("Klassik/Voll 800x600"));
    dialog.edBreite->setText(QStringLiteral("1600"));
    dialog.edHoehe->setText(QStringLiteral("1200"));
    dialog.edZielName->setText(QStringLiteral("Voll 1600"));
    // Starts as true, so the expectation of false can be met only by the conversion's own result.
    bool ok = true;
    {
        // The limit holds for the files the process writes, so it is confined to this block and
        // lifted before the results are examined. The assertion stops the test if the limit could
        // not be set, as the conversion would then simply succeed.
        TDateiGroessenGrenze begrenzt(grenze);
        ASSERT_TRUE(begrenzt.Gesetzt());
        ok = dialog.KonvertierungStarten();
    }
    EXPECT_FALSE(ok);
    const QString ziel = Basis() + QStringLiteral("/Anwender/Voll 1600");
    QFile kopie(ziel + QStringLiteral("/Hintergrund.jpg")),
        original(quelle + QStringLiteral("/Hintergrund.jpg"));
    ASSERT_TRUE(kopie.open(QIODevice::ReadOnly));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(kopie.readAll(), original.readAll()) << "the copied picture stays whole";
    const QStringList texte = Meldungstexte();
    // A single message means that the success text is absent and that no other file was refused.
    ASSERT_EQ(texte.size(), 1) << texte.join('|').toStdString();
    EXPECT_TRUE(texte[0].contains(ziel + QStringLiteral("/Hintergrund.jpg")))
        << texte[0].toStdString();
    // The reason is the system's own text for a file that is too large, so the test asks the
    // system for it instead of spelling it out.
    EXPECT_TRUE(texte[0].contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
        << texte[0].toStdString();
    pugi::xml_document ampel;
    EXPECT_STREQ(Element(ampel, ziel + "/Startampel.xml", "//ampelpos").attribute("w").value(),
                 "120")
        << "the start light is still converted";
}
