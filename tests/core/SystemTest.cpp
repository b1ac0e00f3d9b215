/*
 * Exercises small helper functions with fixed inputs and compares their exact results. Category
 * ids travel as text between bars: the first tests edit such lists, check them, turn them into SQL
 * conditions and look up their names in a temporary database. The later ones cover lane
 * selections, bits, version texts, consumption values, printing and windows. Tables of cases pass
 * their name to the failure output. Some tests share program-wide state, namely DataModul2,
 * TimerData and the application version, so it has to be set up before the call under test, and a
 * changed application version is put back afterwards.
 */
#include "common/TempDataFolder.h"
#include "core/UDatabase2.h"
#include "core/ULkData.h"
#include "core/ULkTimerData.h"
#include "core/USystem.h"
#include "core/USystemKategorie.h"
#include "core/USystemVersion.h"
#include "core/ui/USystemFenster.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

TEST(SystemKategorie, ListenBearbeiten)
{
    struct Fall
    {
        const char* Name;
        bool Add;
        QString Liste;
        qint32 Id;
        QString Erwartet;
    };
    // An id counts only as a whole entry: 5 is still added to |15|, and removing it from |15|5|
    // keeps 15. The marker |-1| gives way to the first real id, and removing the last id leaves an
    // empty text rather than a lone bar.
    const Fall faelle[] = {
        {"add to a marker", true, "|-1|", 5, "|5|"},
        {"add to the empty list", true, "", 5, "|5|"},
        {"add to a list", true, "|3|", 5, "|3|5|"},
        {"add what is there", true, "|3|5|", 5, "|3|5|"},
        {"add a prefix of an id", true, "|15|", 5, "|15|5|"},
        {"add to a list without closing bar", true, "|3", 5, "|3|5|"},
        {"add a negative id", true, "|3|", -7, "|3|-7|"},
        {"remove the only id", false, "|5|", 5, ""},
        {"remove from the middle", false, "|3|5|7|", 5, "|3|7|"},
        {"remove from the other form", false, "|3||5|", 5, "|3||"},
        {"remove a repeated id", false, "|5|5|", 5, ""},
        {"remove keeps longer ids", false, "|15|5|", 5, "|15|"},
        {"remove what is not there", false, "|3|", 5, "|3|"},
    };
    for (const Fall& f : faelle) {
        const QString ist = f.Add ? AddKategorie(f.Liste, f.Id) : EntferneKategorie(f.Liste, f.Id);
        EXPECT_EQ(ist, f.Erwartet) << f.Name;
    }
}

TEST(SystemKategorie, FilterNurAusGeprueftenZahlen)
{
    struct Fall
    {
        const char* Name;
        QString Liste;
        bool Gueltig;
        QString IDFilter;
        QString DirFilter;
    };
    // Both spellings, |3|7| and |3||7|, must lead to this condition. Each id is searched together
    // with its bars, so 3 does not match a stored |13|.
    const QString dir37 = "(sDirID like '%|3|%') OR (sDirID like '%|7|%')";
    const Fall faelle[] = {
        {"empty", "", true, "", ""},
        {"bars only", "||", true, "", ""},
        {"shared bars", "|3|7|", true, "(ID=3) OR (ID=7)", dir37},
        {"own pairs", "|3||7|", true, "(ID=3) OR (ID=7)", dir37},
        {"marker", "|-1|", true, "(ID=-1)", "(sDirID like '%|-1|%')"},
        {"injection", "|3|) OR 1=1 --|", false, "", ""},
        {"quote", "|3'|", false, "", ""},
        {"blank inside", "| 3|", false, "", ""},
        {"no leading bar", "3|", false, "", ""},
        {"beyond 32 bits", "|99999999999|", false, "", ""},
        {"just beyond 32 bits", "|2147483648|", false, "", ""},
        {"other digits", QString::fromUtf8("|\u0663|"), false, "", ""},
    };
    for (const Fall& f : faelle) {
        // The list starts with an entry so that a refusal has something to clear. Ids read before
        // the bad part, such as the 3 in front of the injected text, must not remain either.
        QList<qint32> ids{42};
        EXPECT_EQ(KategorieListeIDs(f.Liste, ids), f.Gueltig) << f.Name;
        if (!f.Gueltig) {
            EXPECT_TRUE(ids.isEmpty()) << f.Name;
        }
        // Preset to the opposite of the expected value, so a flag that is never written fails the
        // test. Callers need the flag because the filter is empty both for a valid empty list and
        // for a refused one.
        bool gueltig = !f.Gueltig;
        const QString idFilter = KategorieZuIDFilter(f.Liste, &gueltig);
        EXPECT_EQ(gueltig, f.Gueltig) << f.Name;
        EXPECT_EQ(idFilter, f.IDFilter) << f.Name;
        // The ID condition is the input here, so both steps are checked as a chain: |-1| becomes
        // (ID=-1) and then a search for |-1| in sDirID. A refused list stays empty through both.
        EXPECT_EQ(KategorieZuDirFilter(idFilter), f.DirFilter) << f.Name;
    }
}

TEST(SystemKategorie, DirFilterAusGespeicherterBedingung)
{
    struct Fall
    {
        const char* Name;
        QString Bedingung;
        bool Gueltig;
        QString Erwartet;
    };
    // Conditions are accepted when they compare DirID or ID with a 32-bit number and join several
    // by OR; brackets, blanks and letter case may vary. Anything else refuses the whole text, so
    // (ID=3) is not kept when a second statement follows it.
    const Fall faelle[] = {
        {"older stored form", "(DirID=3 OR DirID=12)", true,
         "(sDirID like '%|3|%') OR (sDirID like '%|12|%')"},
        {"letters in any case, blanks", " ( dirid = 4 )or(ID= -2) ", true,
         "(sDirID like '%|4|%') OR (sDirID like '%|-2|%')"},
        {"blank", "   ", true, ""},
        {"other column", "(sDirID=3)", false, ""},
        {"trailing OR", "(ID=3) OR", false, ""},
        {"leading OR", "OR (ID=3)", false, ""},
        {"two ids without OR", "(ID=3) (ID=4)", false, ""},
        {"AND", "(ID=3) AND (ID=4)", false, ""},
        {"statement", "(ID=3); DROP TABLE DriverItems", false, ""},
        {"subselect", "(ID=3) OR (ID=(select 1))", false, ""},
        {"comment", "(ID=3) -- x", false, ""},
        {"number glued to text", "(ID=3x)", false, ""},
        {"beyond 32 bits", "(ID=12345678901)", false, ""},
    };
    for (const Fall& f : faelle) {
        bool gueltig = !f.Gueltig;
        EXPECT_EQ(KategorieZuDirFilter(f.Bedingung, &gueltig), f.Erwartet) << f.Name;
        EXPECT_EQ(gueltig, f.Gueltig) << f.Name;
    }
    // A long hostile text is refused in linear time.
    const QString lang = QStringLiteral("(ID=1)") + QString(200000, QLatin1Char(' ')) + "x";
    // The text begins with a valid condition and turns invalid only at the x after 200000 blanks.
    // No flag is passed, so the refusal shows in the empty result alone.
    EXPECT_EQ(KategorieZuDirFilter(lang), QString());
}

TEST(SystemKategorie, NamenAusDerDatenbank)
{
    TTempDataFolder ordner;
    ASSERT_TRUE(ordner.IstBereit()) << ordner.Fehler().toStdString();
    ASSERT_TRUE(ordner.VerbindeDataModul2());
    for (const char* name : {"Profis", "Kinder", "Gäste"})
        ASSERT_TRUE(DataModul2->ExecStamm(
            "insert into ExplorerItems (Name, TypID, LastID) values (:N, 0, -1)",
            {{"N", QString::fromUtf8(name)}}));
    const qint32 erste =
        DataModul2->OpenStamm("select min(ID) from ExplorerItems where Name='Profis'")
            .value(0)
            .toInt();
    // The ids of the other two names are derived from the first, which relies on the three inserts
    // getting consecutive ids: if Profis has 4, Kinder has 5 and Gäste has 6.
    const QString a = QString::number(erste), b = QString::number(erste + 1),
                  c = QString::number(erste + 2);

    EXPECT_EQ(KategorieNamen("|" + a + "|" + c + "|", "+"), QString::fromUtf8("Profis+Gäste"));
    // An id listed twice yields its name once.
    EXPECT_EQ(KategorieNamen("|" + b + "||" + b + "|", ", "), "Kinder");
    EXPECT_EQ(KategorieNamen("|-1|", "+"), "");
    EXPECT_EQ(KategorieNamen("", "+"), "");
    // One bad entry refuses the list as a whole: the name of the valid id in front of it is not
    // returned.
    EXPECT_EQ(KategorieNamen("|" + a + "|) OR 1=1|", "+"), "");

    // More ids than one statement binds.
    QString viele = "|";
    // None of these 450 ids exists in the table, so the one name expected belongs to the id
    // appended last. It is lost if the ids are split into several statements and the final portion
    // is skipped.
    for (int i = 0; i < 450; ++i)
        viele += QString::number(100000 + i) + "|";
    viele += c + "|";
    EXPECT_EQ(KategorieNamen(viele, "+"), QString::fromUtf8("Gäste"));

    QComboBox combo;
    combo.addItem("alt");
    FuelleKategorieCombo("", &combo);
    EXPECT_EQ(combo.count(), 1) << "an empty list leaves the box";
    // Filling replaces the old entry, hence two items and not three, and selects the first.
    FuelleKategorieCombo("|" + b + "|" + a + "|", &combo);
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.currentIndex(), 0);
    // Unlike the empty list, a valid list without a known category does clear the box, which
    // leaves no selection.
    FuelleKategorieCombo("|999999|", &combo);
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(combo.currentIndex(), -1);
}

TEST(System, DoppelteSpurAuswahl)
{
    ErzeugeLkData();
    QWidget seite; // the controls sit on a page, as in the start centre
    std::array<QComboBox*, 8> combos{};
    std::array<QWidget*, 8> spuren{};
    for (size_t i = 0; i < 8; ++i) {
        combos[i] = new QComboBox(&seite);
        combos[i]->addItems({" ", "Anna", "Bert", "Carl", "Dora"});
        spuren[i] = combos[i];
    }
    auto rot = [&](size_t i) {
        // A duplicate is marked through the button colour of the box's palette, so that colour is
        // what gets compared.
        return combos[i]->palette().color(QPalette::Button) == QColor(DoppelteAuswahlFarbe);
    };
    auto setze = [&](std::initializer_list<int> auswahl) {
        // Sets the leading boxes only; those beyond the given values keep their earlier selection.
        size_t i = 0;
        for (int a : auswahl)
            combos[i++]->setCurrentIndex(a);
    };

    TimerData->CountOfSlots = 4;
    TimerData->CourseTyp = 0;
    setze({1, 2, 3, 2});
    EXPECT_TRUE(PruefeDoppelteAuswahl(spuren)) << "analogue: nothing checked";
    EXPECT_FALSE(rot(1));

    // With this course type the same selection counts: the second and fourth box both hold Bert,
    // and both are marked, not just the later one.
    TimerData->CourseTyp = 1;
    EXPECT_FALSE(PruefeDoppelteAuswahl(spuren));
    EXPECT_FALSE(rot(0));
    EXPECT_TRUE(rot(1));
    EXPECT_FALSE(rot(2));
    EXPECT_TRUE(rot(3));

    setze({1, 2, 3, 4});
    EXPECT_TRUE(PruefeDoppelteAuswahl(spuren));
    EXPECT_FALSE(rot(1)) << "the marks go once the duplicate is gone";

    setze({0, 0, 1, 2});
    EXPECT_TRUE(PruefeDoppelteAuswahl(spuren)) << "blank entries are no duplicates";

    // Lanes beyond the track's count and from the first hidden control on are not checked.
    setze({1, 2, 3, 4, 1});
    EXPECT_TRUE(PruefeDoppelteAuswahl(spuren));
    // Now the fifth box, which holds Anna like the first, would count as a duplicate. Hiding the
    // third box ends the check after two lanes, so the result stays true.
    TimerData->CountOfSlots = 5;
    combos[2]->hide();
    EXPECT_TRUE(PruefeDoppelteAuswahl(spuren));

    // Line edits: two empty texts are a duplicate.
    std::array<QWidget*, 8> edits{new QLineEdit(&seite), new QLineEdit(&seite)};
    // Only two entries of the array are set and the other six are null, so the lane count must not
    // exceed two here.
    TimerData->CountOfSlots = 2;
    EXPECT_FALSE(PruefeDoppelteAuswahl(edits));
    FreigebeLkData();
}

TEST(System, BitsUndVersionen)
{
    quint8 b = 0;
    SetzeBit(b, 0);
    SetzeBit(b, 7);
    // Bit numbers outside 0 to 7 change nothing, which leaves bits 0 and 7: 1 + 128 = 0x81.
    SetzeBit(b, 8);
    SetzeBit(b, -1);
    EXPECT_EQ(b, 0x81);
    EXPECT_TRUE(BitGesetzt(b, 7));
    EXPECT_FALSE(BitGesetzt(b, 6));
    EXPECT_FALSE(BitGesetzt(0xff, 8));
    LoescheBit(b, 0);
    LoescheBit(b, 9);
    EXPECT_EQ(b, 0x80);

    struct Fall
    {
        const char* Name;
        int Major, Minor, SP;
        const char* Erwartet; // nullptr: false
    };
    const Fall faelle[] = {
        {"Windows 7 SP1", 6, 1, 1, "Windows 7 SP1"},
        {"XP SP2", 5, 1, 2, "Windows-XP SP2"},
        {"Vista without service pack", 6, 0, 0, "Windows-XP SP3"},
        {"Windows 10", 10, 0, 0, "Windows 10"},
        {"Windows 8.1", 6, 3, 0, "Windows Version unbekannt"},
        {"Windows 2000", 5, 0, 4, nullptr},
    };
    for (const Fall& f : faelle) {
        // The preset text shows whether a version answered with false leaves the caller's string
        // alone.
        QString text = "unverändert";
        EXPECT_EQ(WindowsVersionsText(f.Major, f.Minor, f.SP, text), f.Erwartet != nullptr)
            << f.Name;
        EXPECT_EQ(text, f.Erwartet ? QString::fromLatin1(f.Erwartet) : "unverändert") << f.Name;
    }
    QString os;
    EXPECT_TRUE(HoleWindowsVersion(os));
    EXPECT_FALSE(os.isEmpty());

    int build = 7;
    QString text;
    EXPECT_TRUE(ProgrammVersionAusText("2.1.3.456", build, text));
    EXPECT_EQ(build, 456);
    EXPECT_EQ(text, "2.1.3 (Build 456)");
    EXPECT_TRUE(ProgrammVersionAusText("2.0", build, text));
    EXPECT_EQ(text, "2.0.0 (Build 0)");
    // Set again because the successful calls above overwrote it; the refused texts must leave it
    // at 7.
    build = 7;
    for (const char* schlecht : {"", "2.x.1", "1.2.3.4.5", "-1.0"})
        EXPECT_FALSE(ProgrammVersionAusText(schlecht, build, text)) << schlecht;
    EXPECT_EQ(build, 7);

    // The application version belongs to the whole process, so it is saved here and restored at
    // the end for the tests that follow.
    const QString vorher = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QString());
    build = 7;
    HoleProgrammVersion(build, text);
    EXPECT_EQ(text, "NoVersionInfo");
    EXPECT_EQ(build, 7) << "no version leaves the build number";
    QCoreApplication::setApplicationVersion(vorher);
}

TEST(System, AlteVerbrauchswerte)
{
    tTankSimuVerbrauch r;
    // The old whole numbers are twentieths: 100 / 20 = 5.0 and 62 / 20 = 3.1. The middle point
    // lies halfway between both pairs, at (7 + 12) / 2 = 9.5 and (5.0 + 3.1) / 2 = 4.05.
    KonvertiereAlteVerbrauchswerte(r, 100, 62, 7, 12);
    EXPECT_DOUBLE_EQ(r.eVerbrauchSchnell, 5.0);
    EXPECT_DOUBLE_EQ(r.eVerbrauchLangsam, 3.1);
    EXPECT_DOUBLE_EQ(r.eRzSchnell, 7.0);
    EXPECT_DOUBLE_EQ(r.eRzLangsam, 12.0);
    EXPECT_DOUBLE_EQ(r.ePktX1, 9.5);
    EXPECT_NEAR(r.ePktY1, 4.05, 1e-9);
    // The middle point comes from the unrounded slow value (3.05, not its rounded form).
    KonvertiereAlteVerbrauchswerte(r, 100, 61, 7, 12);
    // 61 / 20 is 3.05, so the middle is 4.025. Starting from a slow value rounded to 3.1 would
    // give 4.05, far outside the tolerance.
    EXPECT_NEAR(r.ePktY1, 3.05 + (5.0 - 3.05) / 2, 1e-9);
}

TEST(System, DruckRechteckUndDruck)
{
    const QSize seite(1000, 1400);
    EXPECT_EQ(DruckRechteck({400, 200}, seite, 50), QRect(0, 0, 500, 250))
        << "landscape at half the page width";
    // The portrait image takes the full page height, and its width follows from its proportions:
    // 1400 * 200 / 400 = 700. In the next case 800 / 3 is cut to 266, not rounded up.
    EXPECT_EQ(DruckRechteck({200, 400}, seite, 100), QRect(0, 0, 700, 1400));
    EXPECT_EQ(DruckRechteck({300, 100}, seite, 80), QRect(0, 0, 800, 266));
    EXPECT_TRUE(DruckRechteck({0, 100}, seite, 80).isEmpty());

    // Declared before the printer, so the folder is removed only after the printer that writes
    // into it is gone. PDF output makes the test independent of an installed printer.
    QTemporaryDir tmp;
    QPrinter drucker(QPrinter::ScreenResolution);
    drucker.setOutputFormat(QPrinter::PdfFormat);
    drucker.setOutputFileName(tmp.filePath("bild.pdf"));
    QImage bild(40, 20, QImage::Format_RGB32);
    bild.fill(Qt::darkGreen);
    EXPECT_TRUE(DruckeBitmap(drucker, bild, 80));
    EXPECT_GT(QFileInfo(tmp.filePath("bild.pdf")).size(), 0);
}

TEST(System, FensterUndBaum)
{
    QTreeWidgetItem item;
    SetzeNodeFett(&item, true);
    EXPECT_TRUE(item.font(0).bold());
    SetzeNodeFett(&item, false);
    EXPECT_FALSE(item.font(0).bold());
    SetzeNodeFett(nullptr, true);

    QWidget fenster;
    fenster.setGeometry(100, 120, 300, 200);
    fenster.show();
    FensterImmerOben(&fenster);
    // Qt hides a window when setWindowFlags changes its flags, so visibility and position are
    // checked along with the flag after each switch.
    EXPECT_TRUE(fenster.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(fenster.isVisible());
    EXPECT_EQ(fenster.geometry(), QRect(100, 120, 300, 200));
    FensterNachVorne(&fenster);
    EXPECT_FALSE(fenster.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(fenster.isVisible());
    EXPECT_EQ(fenster.geometry(), QRect(100, 120, 300, 200));
    FensterImmerOben(nullptr);
}

// The start-up gives the program the version of the build: the one project() in CMakeLists.txt
// names, never "NoVersionInfo".
TEST(System, ProgramVersionIsTheProjectVersion)
{
    QFile cmake(QStringLiteral(LW_SOURCE_DIR "/CMakeLists.txt"));
    ASSERT_TRUE(cmake.open(QIODevice::ReadOnly));
    // Reads the version from the build file itself, so the source folder must be present when the
    // test runs. The project name has to be a single word directly followed by VERSION.
    const QRegularExpressionMatch treffer =
        QRegularExpression(QStringLiteral("project\\(\\w+\\s+VERSION\\s+([0-9.]+)"))
            .match(QString::fromUtf8(cmake.readAll()));
    ASSERT_TRUE(treffer.hasMatch());
    int erwartetBuild = -1;
    QString erwartet;
    // The expected text goes through the same conversion as the program's version, since a short
    // form like 2.0 is shown as 2.0.0 (Build 0) and would not match literally.
    ASSERT_TRUE(ProgrammVersionAusText(treffer.captured(1), erwartetBuild, erwartet));

    const QString vorher = QCoreApplication::applicationVersion();
    SetzeProgrammVersion();
    int build = -1;
    QString text;
    HoleProgrammVersion(build, text);
    EXPECT_EQ(text, erwartet);
    EXPECT_EQ(build, erwartetBuild);
    QCoreApplication::setApplicationVersion(vorher);
}
