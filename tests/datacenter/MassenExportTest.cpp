// Mass export and import: categories by name, the name rules, picture numbering, the old
// refuelling curve, a full round trip between two data folders, and damaged files.
#include "common/LogUmleitung.h"
#include "common/Meldungstexte.h"
#include "core/ProgrammUmgebung.h"
#include "core/UDBCache.h"
#include "core/ULkData.h"
#include "core/UObject.h"
#include "core/UXMLHelper.h"
#include "datacenter/DataCenterTestDaten.h"
#include "datacenter/MassenTestDaten.h"
#include "datacenter/UDatenCenterAktionen.h"
#include "datacenter/UMassenAuswahl.h"
#include "datacenter/UMassenExport.h"
#include "datacenter/UMassenImport.h"
#include "datacenter/UMassenKategorien.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

using namespace DataCenterTestDaten;
using namespace MassenTestDaten;

// Takes records out of one data folder through an XML file with the pictures beside it, reads them
// into another, and compares rows, files and messages. Ids differ between folders, so categories
// travel as paths of names: KategorienZuText writes them and TextZuKategorien looks them up again.
// MassenImportOrdner feeds small hand-made files to the import, while the round trips export in an
// inner scope and import into a second environment opened after it. One TMassenImport may run
// several files; its Zeilen and Abgelehnt then speak of the latest one.
class MassenKategorienText : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(u.IstBereit());
        Kategorie(12, QStringLiteral("Club"), 0, -1);
        // Senioren exists twice, here below Club and as 17 at the top, so only the whole path
        // tells them apart. Club likewise exists as 12 for kind 0 and as 20 for kind 1.
        Kategorie(15, QStringLiteral("Senioren"), 0, 12);
        Kategorie(16, QStringLiteral("Gäste"), 0, -1);
        Kategorie(17, QStringLiteral("Senioren"), 0, -1);
        // These two are each other's parent, a loop that a walk up to the root would never leave
        // by itself.
        Kategorie(30, QStringLiteral("Kreis A"), 0, 31);
        Kategorie(31, QStringLiteral("Kreis B"), 0, 30);
        Kategorie(20, QStringLiteral("Club"), 1, -2);
    }
    TProgrammUmgebung u{true};
};

TEST_F(MassenKategorienText, ListsBecomePathsOfNamesAndBack)
{
    // Ids may have bars of their own ("|15||16|") or share them ("|15|16|"); both give the same
    // text, which shares them. In the loop case the walk goes from 30 to its parent 31, meets 30
    // again and stops, which leaves "Kreis B+Kreis A". Parts that name no category of this kind
    // vanish, and if none is left the text is empty without a single bar.
    const struct
    {
        const char* Fall;
        const char* Liste;
        qint32 Art;
        const char* Text;
    } zuText[] = {
        {"path below a top category", "|15||16|", 0, "|Club+Senioren|Gäste|"},
        {"shared bars", "|15|16|", 0, "|Club+Senioren|Gäste|"},
        {"root and foreign parts skipped", "|-1||x||15|", 0, "|Club+Senioren|"},
        {"unknown id", "|99|", 0, ""},
        {"other kind's id", "|20|", 0, ""},
        {"cars", "|20|", 1, "|Club|"},
        {"loop ends", "|30|", 0, "|Kreis B+Kreis A|"},
        {"empty", "", 0, ""},
    };
    for (const auto& f : zuText) {
        QString text;
        // Read as UTF-8 because of the "ä" in Gäste; as Latin-1 it would become two characters and
        // match nothing.
        ASSERT_TRUE(KategorienZuText(QString::fromUtf8(f.Liste), f.Art, text)) << f.Fall;
        EXPECT_EQ(text, QString::fromUtf8(f.Text)) << f.Fall;
    }

    // The way back compares names without regard to case but needs the full path: "Senioren" alone
    // is 17, not 15 below Club. A path that ends in an unknown name is dropped whole, so
    // "Club+Jugend" does not fall back to Club. Finding nothing is no failure: the call returns
    // true with an empty list.
    const struct
    {
        const char* Fall;
        const char* Text;
        qint32 Art;
        const char* Liste;
    } zuListe[] = {
        {"paths in any case", "|club+SENIOREN|gäste|", 0, "|15|16|"},
        {"top-level Senioren is another path", "|Senioren|", 0, "|17|"},
        {"unknown path dropped", "|Club+Jugend|Gäste|", 0, "|16|"},
        {"nothing found", "|Jugend|", 0, ""},
        {"kind counts", "|Club|", 1, "|20|"},
    };
    for (const auto& f : zuListe) {
        QString liste;
        ASSERT_TRUE(TextZuKategorien(QString::fromUtf8(f.Text), f.Art, liste)) << f.Fall;
        EXPECT_EQ(liste, QString::fromUtf8(f.Liste)) << f.Fall;
    }
}

TEST(MassenImportKurve, OldRefuellingCurveBecomesItsElements)
{
    QString neu;
    // A car without a curve gets the default one: zero at the points read here, min 0 and max 20.
    ASSERT_TRUE(TMassenImport::KonvertiereTankNT(QString(), neu));
    TXMLHelper xml;
    ASSERT_TRUE(xml.LoadXML(neu));
    EXPECT_EQ(xml.RootName(), QStringLiteral("items"));
    QStringList werte;
    for (const char* n : {"x0", "x5", "x10", "min", "max"}) {
        QString w;
        EXPECT_TRUE(xml.GetValue(QLatin1String(n), w)) << n;
        werte << w;
    }
    EXPECT_EQ(werte, (QStringList{"0", "0", "0", "0", "20"}));

    // The old form keeps the whole curve as attributes of one data element; the new form has one
    // child element for each of them.
    ASSERT_TRUE(TMassenImport::KonvertiereTankNT(
        QStringLiteral("<items><data x0=\"10\" x1=\"11\" x2=\"12\" x3=\"13\" x4=\"14\" x5=\"15\" "
                       "x6=\"16\" x7=\"17\" x8=\"18\" x9=\"19\" x10=\"120\" min=\"1\" "
                       "max=\"24\"/></items>"),
        neu));
    ASSERT_TRUE(xml.LoadXML(neu));
    QStringList namen;
    werte.clear();
    // Walks the children in document order, so the order of the elements is checked too, which
    // GetValue by name would not show.
    for (pugi::xml_node n : xml.Dokument().document_element().children()) {
        namen << QString::fromUtf8(n.name());
        werte << QString::fromUtf8(n.child_value());
    }
    EXPECT_EQ(namen, (QStringList{"x0", "x1", "x2", "x3", "x4", "x5", "x6", "x7", "x8", "x9", "x10",
                                  "min", "max"}));
    // Skips the ten values x0 to x9 and leaves x10, min and max.
    EXPECT_EQ(werte.mid(10), (QStringList{"120", "1", "24"}));

    QString fehler;
    // The error pointer may be left out, as in the calls above; here it receives the parser's
    // message with the line.
    EXPECT_FALSE(
        TMassenImport::KonvertiereTankNT(QStringLiteral("<items><data x0="), neu, &fehler));
    EXPECT_TRUE(fehler.contains(QStringLiteral("Zeile 1"))) << fehler.toStdString();
}

// Gives each test an empty data folder and, apart from it, a folder to import from. Bilder and
// Import end with a slash, so file names are simply appended.
class MassenImportOrdner : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(u.IstBereit());
        ASSERT_TRUE(m_Import.isValid());
        Bilder = u.Daten.DatenPfad() + QStringLiteral("Bilder/");
        // One level below the temporary folder, so that "../x.jpg" in a record points to a place
        // inside that folder, where a test can look for it.
        Import = m_Import.path() + QStringLiteral("/Export/");
        QDir().mkpath(Import);
    }
    // An import file of the records given as "<item>...</item>" texts.
    QString Datei(const QString& items, bool mitVersion = true)
    {
        const QString datei = Import + QStringLiteral("import.xml");
        QFile f(datei);
        // The name is the same for each call, so a new call replaces the file before it; import
        // the first one before building the second.
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<items>\n<item>"
                "<exporter>Test</exporter>");
        // Without this element the import takes the file for one of version 1.9 and treats XMLData
        // and the curves by the old rules.
        if (mitVersion)
            f.write("<version>2</version>");
        f.write("</item>\n");
        // The bytes have to match the encoding declared in the header, so "ä" must go out as the
        // single byte E4. Records given here must stay within Latin-1.
        f.write(items.toLatin1());
        f.write("</items>\n");
        return datei;
    }
    static QString FahrerItem(const QString& name, const QString& bild = QString())
    {
        // XMLData is escaped because the import gets it as text, not as child elements. Name and
        // picture go in as they are, so they must hold no markup. The name is used twice: "Kurt"
        // gets the full name "Kurt Voll".
        return QStringLiteral("<item><type>driver</type><Driver>%1</Driver><FullName>%1 "
                              "Voll</FullName><XMLData>&lt;items/&gt;</XMLData><Activ>1</Activ>"
                              "<Picture>%2</Picture></item>\n")
            .arg(name, bild);
    }

    TProgrammUmgebung u{true};
    QTemporaryDir m_Import;
    QString Bilder;
    QString Import;
};

TEST_F(MassenImportOrdner, ExistingNamesFollowTheChosenRule)
{
    Fahrer(QStringLiteral("Max"), QStringLiteral("|-1|"));
    const QString datei = Datei(FahrerItem(QStringLiteral("max")));
    TMassenImport imp(u.Daten.DatenPfad());

    imp.Modus = TImportModus::Umbenennen;
    imp.Prefix = QString(); // counts as "_"
    // The first run finds "Max" and takes "_max"; the second finds both "Max" and "_max" and ends
    // at "__max".
    ASSERT_TRUE(imp.Importiere(datei)) << imp.Fehler().toStdString();
    ASSERT_TRUE(imp.Importiere(datei));
    EXPECT_EQ(StammZeilen("select Driver from DriverItems order by ID"),
              (QStringList{"Max", "_max", "__max"}))
        << "the prefix repeats until the name is free, letter case ignored";
    // Only the second run's line is here: each import starts the list anew.
    EXPECT_EQ(imp.Zeilen(), QStringList{"Fahrer \"__max\" importiert"});

    QStringList fragen;
    imp.Modus = TImportModus::Nachfragen;
    imp.Frage = [&fragen](const QString& frage) {
        // The question is kept for the check below, and false answers "do not overwrite".
        fragen << frage;
        return false;
    };
    ASSERT_TRUE(imp.Importiere(datei));
    EXPECT_EQ(fragen, QStringList{"Datensatz: max existiert bereits. Überschreiben = Ja"});
    EXPECT_TRUE(imp.Zeilen().isEmpty()) << "a skipped record leaves no memo line";
    imp.Frage = [](const QString&) { return true; };
    ASSERT_TRUE(imp.Importiere(datei));
    // Row 1 is still the "Max" created at the start: the import changes its full name but not the
    // spelling of its key.
    EXPECT_EQ(StammZeilen("select Driver, FullName from DriverItems where ID=1"),
              QStringList{"Max|max Voll"})
        << "overwritten, keeping the stored name";

    imp.Modus = TImportModus::AllesUmbenennen;
    imp.Prefix = QStringLiteral("_");
    // "MAX" becomes "_MAX", which meets the stored "_max" and overwrites it, so its full name
    // turns into "MAX Voll". "Neu" becomes "_Neu" although "Neu" was free: this mode does not look
    // whether the plain name exists.
    ASSERT_TRUE(imp.Importiere(
        Datei(FahrerItem(QStringLiteral("MAX")) + FahrerItem(QStringLiteral("Neu")))));
    EXPECT_EQ(StammZeilen("select Driver, FullName from DriverItems order by ID"),
              (QStringList{"Max|max Voll", "_max|MAX Voll", "__max|max Voll", "_Neu|Neu Voll"}))
        << "every name prefixed; the prefixed name that exists is overwritten";
}

TEST_F(MassenImportOrdner, PicturesGetAFreeNameInsideTheirFolder)
{
    // The colours make files of the same name differ in content: where a name is taken by other
    // bytes the import has to look for another one. The gap at 2_ between 1_pic.jpg and 3_pic.jpg
    // is where the first picture should land.
    ASSERT_TRUE(SchreibeBild(Bilder + QStringLiteral("pic.jpg"), Qt::red));
    ASSERT_TRUE(SchreibeBild(Bilder + QStringLiteral("1_pic.jpg"), Qt::green));
    ASSERT_TRUE(SchreibeBild(Bilder + QStringLiteral("3_pic.jpg"), Qt::red));
    ASSERT_TRUE(SchreibeBild(Import + QStringLiteral("pic.jpg"), Qt::blue));
    ASSERT_TRUE(SchreibeBild(Import + QStringLiteral("tn_pic.jpg"), Qt::green));
    ASSERT_TRUE(SchreibeBild(Import + QStringLiteral("3_pic.jpg"), Qt::blue));
    ASSERT_TRUE(SchreibeBild(Import + QStringLiteral("x.jpg"), Qt::blue));
    TMassenImport imp(u.Daten.DatenPfad());

    // The cases build on each other in one folder, so their order counts: the second finds the
    // copy made by the first. For pic.jpg the plain name and 1_ are taken by other pictures, which
    // leaves 2_. For 3_pic.jpg counting goes on from its own number to 4_ instead of starting
    // again at 1. A path is cut down to its last part, with either kind of slash, and ".." leaves
    // no name at all. A missing source still returns its name.
    const struct
    {
        const char* Bild;
        const char* Name;
    } faelle[] = {
        {"pic.jpg", "2_pic.jpg"},
        {"pic.jpg", "2_pic.jpg"}, // the same bytes there already: that
                                  // file, not a copy
        {"3_pic.jpg", "4_pic.jpg"},
        {"neu.jpg", "neu.jpg"},
        {"", ""},
        {"../x.jpg", "x.jpg"},
        {"..\\..\\x.jpg", "x.jpg"},
        {"..", ""},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(imp.ImportiereBild(QLatin1String(f.Bild), Import), QLatin1String(f.Name))
            << f.Bild;
    EXPECT_EQ(DateiInhalt(Bilder + QStringLiteral("2_pic.jpg")),
              DateiInhalt(Import + QStringLiteral("pic.jpg")));
    // The small picture follows its big one to the new number: tn_pic.jpg arrives as tn_2_pic.jpg.
    EXPECT_EQ(DateiInhalt(Bilder + QStringLiteral("tn_2_pic.jpg")),
              DateiInhalt(Import + QStringLiteral("tn_pic.jpg")));
    EXPECT_FALSE(QFile::exists(Bilder + QStringLiteral("5_pic.jpg")));
    EXPECT_FALSE(QFile::exists(Bilder + QStringLiteral("neu.jpg"))) << "missing source";
    EXPECT_TRUE(QFile::exists(Bilder + QStringLiteral("x.jpg")));
    // This place and the next are where "../x.jpg" would lead from the picture folder and from the
    // import folder if the path were followed.
    EXPECT_FALSE(QFile::exists(u.Daten.DatenPfad() + QStringLiteral("x.jpg")));
    EXPECT_FALSE(QFile::exists(m_Import.path() + QStringLiteral("/x.jpg")));

    // The same through a file: the row keeps only the base name.
    ASSERT_TRUE(
        imp.Importiere(Datei(FahrerItem(QStringLiteral("Pfad"), QStringLiteral("../x.jpg")))));
    EXPECT_EQ(StammZeilen("select Picture from DriverItems"), QStringList{"x.jpg"});
    // x.jpg was already copied by the cases above; the same bytes are found again, so no numbered
    // second file appears.
    EXPECT_FALSE(QFile::exists(Bilder + QStringLiteral("1_x.jpg")));
    EXPECT_TRUE(Meldungstexte().isEmpty()) << Meldungstexte().join('|').toStdString();
}

// A car and a track none of whose categories exist here are filed under their own kind's root,
// where the start centre's lists find them (the car list with a category filter set).
TEST_F(MassenImportOrdner, RecordsWithoutLocalCategoriesGoToTheirKindsRoot)
{
    // The only category here is a car category with another name. The file's id 7 is the
    // exporter's and must not be stored as it stands.
    Kategorie(20, QStringLiteral("GT"), 1, -2, QStringLiteral("0"));
    const QString datei = Datei(QStringLiteral(
        "<item><type>car</type><Car>Porsche</Car><sDirID>|7|</sDirID><sDirIDText>|Club|"
        "</sDirIDText><CarType>0</CarType><Activ>1</Activ></item>\n"
        "<item><type>course</type><Course>Heimbahn</Course><sDirID>|7|</sDirID><sDirIDText>"
        "|Club|</sDirIDText><CourseTyp>0</CourseTyp><CountOfSlots>4</CountOfSlots>"
        "<Activ>1</Activ></item>\n"
        "<item><type>driver</type><Driver>Max</Driver><sDirIDText>|Club|</sDirIDText>"
        "<Activ>1</Activ></item>\n"));
    TMassenImport imp(u.Daten.DatenPfad());
    ASSERT_TRUE(imp.Importiere(datei)) << imp.Fehler().toStdString();
    // Each kind has a root of its own: -2 for cars, -3 for tracks, -1 for drivers.
    EXPECT_EQ(StammZeilen("select sDirID from CarItems"), QStringList{"|-2|"});
    EXPECT_EQ(StammZeilen("select sDirID from CourseItems"), QStringList{"|-3|"});
    EXPECT_EQ(StammZeilen("select sDirID from DriverItems"), QStringList{"|-1|"});

    // The filter names category 20 and the cars' root. Porsche is only under the root, so it is
    // the second half that lets it into the list.
    GlobalData->Session.OptionenRennen.KategorieFahrzeug =
        QStringLiteral(" (sDirID like '%|20|%') OR (sDirID like '%|-2|%') ");
    ErzeugeDBCache(30, 25);
    ASSERT_TRUE(DBCache->LadeFahrzeugListe());
    EXPECT_TRUE(DBCache->FahrzeugNamen.contains(QStringLiteral("Porsche")))
        << DBCache->FahrzeugNamen.join('|').toStdString();
    QStringList bahnen;
    DBCache->HoleRennbahnListe(bahnen);
    EXPECT_TRUE(bahnen.contains(QStringLiteral("Heimbahn"))) << bahnen.join('|').toStdString();
    // DBCache is global and would outlive this test, so it is released while the fixture's data
    // folder still exists.
    FreigebeDBCache();
}

// Values longer than their columns are refused before anything is written, with the editors'
// German text and the record's name cut short; the import then does not report success.
TEST_F(MassenImportOrdner, OverlongValuesAreRefusedNamingTheRecord)
{
    // 300 characters against a limit of 255 for the name; the car's full name below has 16384,
    // just one more than its field holds.
    const QString lang(300, QLatin1Char('L'));
    const QString datei =
        Datei(FahrerItem(lang, QStringLiteral("bild.png")) + FahrerItem(QStringLiteral("Kurt")) +
              QStringLiteral("<item><type>car</type><Car>Wagen</Car><FullName>%1</FullName>"
                             "<CarType>0</CarType><Activ>1</Activ></item>\n")
                  .arg(QString(16384, QLatin1Char('f'))));
    ASSERT_TRUE(SchreibeBild(Import + QStringLiteral("bild.png"), Qt::red));
    // The checks below go by position, so messages recorded earlier must be gone first.
    LoescheAufgezeichneteMeldungen();
    TMassenImport imp(u.Daten.DatenPfad());
    // Refused records do not make the import fail: it returns true, writes Kurt, and tells of the
    // others through Abgelehnt and ErgebnisText.
    ASSERT_TRUE(imp.Importiere(datei)) << imp.Fehler().toStdString();
    EXPECT_EQ(StammZeilen("select Driver from DriverItems"), QStringList{"Kurt"});
    EXPECT_TRUE(StammZeilen("select Car from CarItems").isEmpty());
    EXPECT_FALSE(QFile::exists(Bilder + QStringLiteral("bild.png")))
        << "a refused record copies no picture";
    const QStringList meldungen = Meldungstexte();
    ASSERT_EQ(meldungen.size(), 2) << meldungen.join('|').toStdString();
    // The name is cut to 39 characters plus the ellipsis, 40 in all, while the sentence still
    // gives the full length of 300.
    EXPECT_EQ(meldungen.at(0),
              QStringLiteral("Fahrer \"") + QString(39, QLatin1Char('L')) + QChar(0x2026) +
                  QStringLiteral("\" wurde nicht importiert:\nDer Name ist 300 Zeichen lang; "
                                 "gespeichert werden können höchstens 255 Zeichen."));
    EXPECT_EQ(meldungen.at(1),
              QStringLiteral("Fahrzeug \"Wagen\" wurde nicht importiert:\nDas Feld \"Voller Name\" "
                             "ist 16384 Zeichen lang; gespeichert werden können höchstens 16383 "
                             "Zeichen."));
    EXPECT_EQ(imp.Abgelehnt(), 2);
    EXPECT_EQ(imp.ErgebnisText(), QStringLiteral("2 Datensätze wurden nicht importiert; die "
                                                 "übrigen wurden importiert bzw. aktualisiert."));

    ASSERT_TRUE(imp.Importiere(Datei(FahrerItem(QStringLiteral("Lena")))));
    // The count belongs to one run: after a file without refusals it is 0 again, and the plain
    // success text returns.
    EXPECT_EQ(imp.Abgelehnt(), 0);
    EXPECT_EQ(imp.ErgebnisText(),
              QStringLiteral("Datensätze wurden Importiert bzw. Aktualisiert !"));

    // The copy of the data centre: the same limit, nothing written.
    QString fehler;
    // Looks up the id of the one driver that got in; value(0) gives an empty string if there is
    // none, which becomes 0.
    const qint64 kurt =
        StammZeilen("select ID from DriverItems where Driver='Kurt'").value(0).toLongLong();
    EXPECT_EQ(KopiereDatensatz(0, kurt, lang, fehler), TKopierErgebnis::Fehler);
    EXPECT_EQ(fehler, QStringLiteral("Der Name ist 300 Zeichen lang; gespeichert werden können "
                                     "höchstens 255 Zeichen."));
    // Kurt and Lena, but no copy.
    EXPECT_EQ(StammZeilen("select count(*) from DriverItems"), QStringList{"2"});
}

TEST_F(MassenImportOrdner, DamagedFilesEndTheImportNamingThePlace)
{
    // Not well-formed: nothing is imported.
    const QString kaputt =
        Datei(FahrerItem(QStringLiteral("Anna")) + QStringLiteral("<item><type>"));
    TMassenImport imp(u.Daten.DatenPfad());
    // Anna's record is complete and comes before the damage, yet she is not written: the file has
    // to be well-formed as a whole before the first record is stored.
    EXPECT_FALSE(imp.Importiere(kaputt));
    EXPECT_TRUE(imp.Fehler().contains(QStringLiteral("Zeile"))) << imp.Fehler().toStdString();
    EXPECT_TRUE(StammZeilen("select Driver from DriverItems").isEmpty());

    // A version-1.9 file: drivers without XMLData, cars' curves converted, tracks keep theirs;
    // the second car's curve is no XML and ends the import after the records before it.
    const QString alt = Datei(
        FahrerItem(QStringLiteral("Anna")) +
            QStringLiteral("<item><type>car</type><Car>Käfer</Car><TankNT></TankNT>"
                           "<XMLData>&lt;items/&gt;</XMLData><Activ>1</Activ></item>\n"
                           "<item><type>course</type><Course>Bahn</Course><XMLData>&lt;items/"
                           "&gt;</XMLData><CountOfSlots>4</CountOfSlots><Activ>1</Activ></item>\n"
                           "<item><type>car</type><Car>Golf</Car><TankNT>&lt;data "
                           "x0=</TankNT></item>\n") +
            FahrerItem(QStringLiteral("Bert")),
        false);
    // This file is well-formed, so the records are taken one after the other until the fourth
    // fails. The three before it stay stored although the call returns false, and Bert behind it
    // is never reached.
    EXPECT_FALSE(imp.Importiere(alt));
    EXPECT_EQ(Meldungstexte(),
              QStringList{"Import von Lapwerk V1.9x\nFahrzeugtyp nach Imports prüfen !"});
    // Counting starts at 1 with the first real record; the header item with the exporter does not
    // count. Anna is 1, Käfer 2, Bahn 3 and Golf 4.
    EXPECT_TRUE(imp.Fehler().startsWith(QStringLiteral("Datensatz 4 (Fahrzeug \"Golf\")")))
        << imp.Fehler().toStdString();
    EXPECT_EQ(imp.Zeilen(),
              (QStringList{"Fahrer \"Anna\" importiert", "Fahrzeug \"Käfer\" importiert",
                           "Rennbahn \"Bahn\" importiert"}));
    // The file does hold "<items/>" for Anna; from a version-1.9 file a driver's XMLData is left
    // empty, while the track below keeps its own.
    EXPECT_EQ(StammZeilen("select Driver, XMLData from DriverItems"), QStringList{"Anna|"});
    EXPECT_EQ(StammZeilen("select Course, XMLData, CountOfSlots from CourseItems"),
              QStringList{"Bahn|<items/>|4"});
    const QStringList autos =
        StammZeilen("select Car, XMLData, TankNT, ServiceAktiv from CarItems");
    // Golf is missing because its curve failed before the row was written; the check also guards
    // the access to autos[0] below.
    ASSERT_EQ(autos.size(), 1);
    // The two bars in a row are the car's emptied XMLData; behind them starts the curve, which was
    // empty in the file and became the default with max 20. The closing "|0" is ServiceAktiv.
    EXPECT_TRUE(autos[0].startsWith(QStringLiteral("Käfer||<?xml"))) << autos[0].toStdString();
    EXPECT_TRUE(autos[0].contains(QStringLiteral("<max>20</max>")));
    EXPECT_TRUE(autos[0].endsWith(QStringLiteral("|0")));
    EXPECT_TRUE(LiesLogDatei(u.Daten.DatenPfad() + QStringLiteral("LogSystem.txt"))
                    .contains("Massen-Import"))
        << "the failure reaches the crash log";
}

// Rows as the round trip must keep them (no ids; categories by their names).
QStringList RundreiseZeilen()
{
    QStringList zeilen;
    const struct
    {
        const char* Sql;
        qint32 Art;
    } tabellen[] = {
        {"select Driver, Shortname, NameSprachausgabe, FullName, Nation, XMLData, Activ, "
         "Picture, sDirID from DriverItems order by Driver",
         0},
        {"select Car, FullName, CarType, CarID, TankNT, XMLData, Activ, ServiceAktiv, "
         "ServiceAmpel, ServiceWerte, Picture, sDirID from CarItems order by Car",
         1},
        {"select Course, FullName, Activ, CourseTyp, CountOfSlots, XMLData, XMLOptionen, "
         "XMLDeviceList, Picture, sDirID from CourseItems order by Course",
         2},
    };
    for (const auto& t : tabellen) {
        QSqlQuery q(DataModul2->ZConnection());
        EXPECT_TRUE(q.exec(QLatin1String(t.Sql))) << t.Sql;
        while (q.next()) {
            QStringList werte;
            // Each of the queries has sDirID as its last column. It is held back from the plain
            // values because the ids differ between the two folders, and is appended behind "#" as
            // names, which can be compared.
            const int letzte = q.record().count() - 1;
            for (int i = 0; i < letzte; ++i)
                werte << q.value(i).toString();
            QString kategorien;
            KategorienZuText(q.value(letzte).toString(), t.Art, kategorien);
            zeilen << werte.join(QLatin1Char('|')) + QLatin1Char('#') + kategorien;
        }
    }
    zeilen << StammZeilen("select typ, Name, Attr1, XMLData from Objects where typ in (2, 5) "
                          "order by typ, Name");
    return zeilen;
}

TEST(MassenRundreise, RecordsAndPicturesArriveInAnEmptyDataFolder)
{
    // Declared outside the inner scope, since the export must outlive the first data folder.
    QTemporaryDir exportOrdner;
    ASSERT_TRUE(exportOrdner.isValid());
    const QString datei = exportOrdner.path() + QStringLiteral("/alles.xml");
    QStringList vorher;
    QByteArray bild;
    {
        // Ends with the inner scope, before the second environment is created: both set up the
        // same global DataModul2 and must not overlap.
        TProgrammUmgebung u(true);
        ASSERT_TRUE(u.IstBereit());
        const QString bilder = u.Daten.DatenPfad() + QStringLiteral("Bilder/");
        ASSERT_TRUE(SchreibeBild(bilder + QStringLiteral("ABC.jpg"), Qt::red));
        ASSERT_TRUE(SchreibeBild(bilder + QStringLiteral("tn_ABC.jpg"), Qt::blue));
        ASSERT_TRUE(SchreibeBild(bilder + QStringLiteral("bahn.png"), Qt::green));
        // Read now, because the folder goes away with the scope and the bytes are compared again
        // after the import.
        bild = DateiInhalt(bilder + QStringLiteral("ABC.jpg"));
        Kategorie(3, QStringLiteral("Club"), 0, -1);
        Kategorie(5, QStringLiteral("Senioren"), 0, 3);
        Kategorie(6, QStringLiteral("Gäste"), 0, -1);
        Kategorie(8, QStringLiteral("GT"), 1, -2);
        // The values are chosen for the ways they could break: a letter beyond Latin-1, quotes,
        // angle brackets and "&" in a name, and XML with a declaration of its own that must arrive
        // as text, not as part of the file's tree.
        Schreibe(
            QStringLiteral("insert into DriverItems (Driver, Shortname, NameSprachausgabe, "
                           "FullName, Nation, XMLData, Activ, Picture, sDirID) values ("
                           ":D, 'MJ', 'Maks', :F, 'DE', :X, 1, 'ABC.jpg', '|5||6|')"),
            {{"D", QStringLiteral("Jürgen Ω")},
             {"F", QStringLiteral("Jürgen \"J\" <Müller> & Söhne")},
             {"X", QStringLiteral("<?xml version=\"1.0\"?>\n<items><a>1 &amp; 2</a></items>")}});
        // The second driver inserted, so its id is 2; the export list below relies on that.
        Fahrer(QStringLiteral("Inaktiv"), QStringLiteral("|-1|"), 0);
        // Propertys is filled so that its absence from the file and from the imported row means
        // something. The picture is empty on purpose: a record without one must pass as well.
        Schreibe(QStringLiteral("insert into CarItems (Car, FullName, Activ, CarType, CarID, "
                                "TankNT, XMLData, Picture, sDirID, ServiceAktiv, ServiceAmpel, "
                                "ServiceWerte, Propertys) values ('Käfer', 'VW', 1, 1, 3, "
                                "'<items><x0>5</x0></items>', '<items/>', '', '|8|', 1, 2, "
                                "'<items><ServiceIntervalle a=\"1\"/></items>', 'Lw-Default')"),
                 {});
        Schreibe(QStringLiteral("insert into CourseItems (Course, FullName, Activ, CourseTyp, "
                                "CountOfSlots, XMLData, XMLOptionen, XMLDeviceList, Picture, "
                                "sDirID) values ('Heimbahn', 'Keller', 1, 2, 6, '<items/>', "
                                "'<o/>', '<dev a=\"1\"/><dev a=\"2\"/>', 'bahn.png', '|-3|')"),
                 {});
        TObjectDB store;
        ASSERT_TRUE(store.Speichern(otSerie, QStringLiteral("Cup 2026"),
                                    QStringLiteral("<items><Runde>1</Runde></items>"), QString(),
                                    QStringLiteral("Aktiv")));
        // The same name under a second object type; the two together make up one series in the
        // export.
        ASSERT_TRUE(store.Speichern(otSerieTSerie, QStringLiteral("Cup 2026"),
                                    QStringLiteral("<items><Lauf/></items>"), QString(),
                                    QString()));
        // Taken before the scope closes; after the import the same function runs on the new folder
        // and has to give exactly this.
        vorher = RundreiseZeilen();

        QList<TControlInfo> eintraege;
        for (qint32 art : {0, 1, 2}) {
            QList<TControlInfo> liste;
            ASSERT_TRUE(LeseMassenEintraege(art, QString(), liste));
            eintraege << liste;
        }
        QList<TControlInfo> serien;
        ASSERT_TRUE(LeseSerienEintraege(serien));
        eintraege << serien;
        // An id without a row, as if the record had been deleted after it was listed. The export
        // must pass over it and still succeed.
        TControlInfo geloescht;
        geloescht.ID = 999;
        eintraege << geloescht;
        // The inactive driver is not listed, but an export of its id still writes it.
        TControlInfo inaktiv;
        inaktiv.ID = 2;
        eintraege << inaktiv;
        TMassenExport exp(u.Daten.DatenPfad());
        ASSERT_TRUE(exp.Exportiere(eintraege, datei)) << exp.Fehler().toStdString();
    }
    const QByteArray text = DateiInhalt(datei);
    EXPECT_TRUE(text.contains("encoding=\"iso-8859-1\"")) << text.left(80).toStdString();
    // FC is "ü" in Latin-1. The omega has no place there and is written as a character reference,
    // U+03A9 being 937 in decimal.
    EXPECT_TRUE(text.contains("J\xfcrgen &#937;")) << "Latin-1 with a reference beyond it";
    // Stored as "|5||6|": 5 lies below Club and gives a path of two names, 6 stands at the top.
    EXPECT_TRUE(text.contains("<sDirIDText>|Club+Senioren|G\xe4ste|</sDirIDText>"));
    EXPECT_TRUE(text.contains("<version>2</version>"));
    EXPECT_FALSE(text.contains("Propertys"));
    // The pictures are put next to the XML file, unchanged and under their own names.
    EXPECT_EQ(DateiInhalt(exportOrdner.path() + QStringLiteral("/ABC.jpg")), bild);
    EXPECT_TRUE(QFile::exists(exportOrdner.path() + QStringLiteral("/tn_ABC.jpg")));
    EXPECT_TRUE(QFile::exists(exportOrdner.path() + QStringLiteral("/bahn.png")));

    TProgrammUmgebung u(true);
    ASSERT_TRUE(u.IstBereit());
    // The same categories under other ids.
    Kategorie(40, QStringLiteral("Gäste"), 0, -1);
    Kategorie(41, QStringLiteral("Club"), 0, -1);
    Kategorie(42, QStringLiteral("Senioren"), 0, 41);
    Kategorie(43, QStringLiteral("GT"), 1, -2);
    TMassenImport imp(u.Daten.DatenPfad());
    QStringList protokoll;
    imp.Protokoll = [&protokoll](const QString& z) { protokoll << z; };
    ASSERT_TRUE(imp.Importiere(datei)) << imp.Fehler().toStdString();
    // Two drivers, the car, the track and the series, whose two objects share one line; id 999
    // left nothing in the file.
    EXPECT_EQ(protokoll.size(), 5);
    EXPECT_EQ(RundreiseZeilen(), vorher);
    // "|43|" followed by the separator and an empty Propertys.
    EXPECT_EQ(StammZeilen("select sDirID, Propertys from CarItems"), QStringList{"|43||"});
    // The old 5 and 6 have become 42 and 40. The import writes the list with shared bars, where
    // the source row had "|5||6|"; RundreiseZeilen reads both forms alike and would not show the
    // difference.
    EXPECT_EQ(StammZeilen("select sDirID from DriverItems where Activ=1"), QStringList{"|42|40|"});
    const QString bilder = u.Daten.DatenPfad() + QStringLiteral("Bilder/");
    EXPECT_EQ(DateiInhalt(bilder + QStringLiteral("ABC.jpg")), bild);
    EXPECT_TRUE(QFile::exists(bilder + QStringLiteral("tn_ABC.jpg")));
    EXPECT_TRUE(QFile::exists(bilder + QStringLiteral("bahn.png")));
    EXPECT_TRUE(Meldungstexte().isEmpty()) << Meldungstexte().join('|').toStdString();
}

// An export read into another club's data: categories that exist there by name (also names
// holding "+", "|" or "%"), records whose categories do not exist there, and the same file
// imported twice.
TEST(MassenRundreise, CategoriesByNameAndPicturesOnlyOnce)
{
    QTemporaryDir exportOrdner;
    ASSERT_TRUE(exportOrdner.isValid());
    const QString datei = exportOrdner.path() + QStringLiteral("/club.xml");
    {
        TProgrammUmgebung u(true);
        ASSERT_TRUE(u.IstBereit());
        ASSERT_TRUE(SchreibeBild(u.Daten.DatenPfad() + QStringLiteral("Bilder/F.png"), Qt::red));
        // The name contains both separators of the category text, the "+" between levels and the
        // "|" between paths; its child contains the "%" used for escaping.
        Kategorie(3, QStringLiteral("A+B|C"), 0, -1);
        Kategorie(4, QStringLiteral("100%"), 0, 3);
        Kategorie(5, QStringLiteral("Nur hier"), 0, -1);
        Fahrer(QStringLiteral("Anna"), QStringLiteral("|4|"));
        Fahrer(QStringLiteral("Bert"), QStringLiteral("|5|"));
        // Without a condition, so Anna and Bert share one picture, and the import meets it twice
        // in each run.
        Schreibe(QStringLiteral("update DriverItems set Picture='F.png'"), {});
        QList<TControlInfo> eintraege;
        ASSERT_TRUE(LeseMassenEintraege(0, QString(), eintraege));
        TMassenExport exp(u.Daten.DatenPfad());
        ASSERT_TRUE(exp.Exportiere(eintraege, datei)) << exp.Fehler().toStdString();
    }
    // Inside names "+" becomes %2B, "|" becomes %7C and "%" becomes %25. The one bare "+" left is
    // the step from parent to child.
    EXPECT_TRUE(DateiInhalt(datei).contains("<sDirIDText>|A%2BB%7CC+100%25|</sDirIDText>"));

    TProgrammUmgebung u(true);
    ASSERT_TRUE(u.IstBereit());
    // Spelled in lower case and under another id: the lookup has to undo the escapes and then
    // ignore case.
    Kategorie(20, QStringLiteral("a+b|c"), 0, -1);
    Kategorie(21, QStringLiteral("100%"), 0, 20);
    TMassenImport imp(u.Daten.DatenPfad());
    // With this rule the second run writes over Anna and Bert instead of adding renamed copies, so
    // two rows are expected after both runs.
    imp.Modus = TImportModus::Ueberschreiben;
    for (int mal = 0; mal < 2; ++mal)
        ASSERT_TRUE(imp.Importiere(datei)) << imp.Fehler().toStdString();
    // Read with the separators: Anna has "|21|", the local "100%". "Nur hier" does not exist in
    // this folder, so Bert gets the drivers' root "|-1|".
    EXPECT_EQ(StammZeilen("select Driver, sDirID, Picture from DriverItems order by Driver"),
              (QStringList{"Anna||21||F.png", "Bert||-1||F.png"}))
        << "a record without any category here is one without category, never NULL";
    QStringList bilder =
        QDir(u.Daten.DatenPfad() + QStringLiteral("Bilder")).entryList(QDir::Files);
    // Leaves aside a small picture, if there is one; removeAll does nothing when the name is
    // missing.
    bilder.removeAll(QStringLiteral("tn_F.png"));
    EXPECT_EQ(bilder, QStringList{"F.png"}) << "one file per picture, however often imported";

    // A names text of an older export holds "%" as it is.
    QString liste;
    Kategorie(22, QStringLiteral("Rabatt 5%"), 0, -1);
    // The "%" is followed by a bar and not by two hex digits, so it is no escape and has to stay
    // part of the name.
    ASSERT_TRUE(TextZuKategorien(QStringLiteral("|Rabatt 5%|"), 0, liste));
    EXPECT_EQ(liste, QStringLiteral("|22|"));
}

} // namespace
