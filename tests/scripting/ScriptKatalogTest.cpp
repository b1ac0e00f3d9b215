// The catalogue file shipped beside the program: its entries and order, the sort order the
// editor and modules see, and the German message that names a line which does not fit; the
// rules of script form events stand in it and in the shipped add-on help.
#include "common/PdfLeser.h"
#include "core/ULkData.h"
#include "scripting/UScriptKatalog.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

namespace {

QString GelieferteDatei()
{
    return QStringLiteral(LW_SHIPPED_DATA_DIR "/Programmordner/") +
           QLatin1String(ScriptKatalogDateiName);
}

// Reports a failed read with EXPECT and still returns the list, because ASSERT cannot be used in a
// function that returns a value. The callers' own checks then fail on the size or the content.
TScriptKatalog Gelieferter()
{
    TScriptKatalog k;
    QString fehler;
    EXPECT_TRUE(LeseScriptKatalog(GelieferteDatei(), k, &fehler)) << fehler.toStdString();
    return k;
}

// Compares whole lines exactly, with case and spacing, so a count of 1 also proves that a line was
// read unchanged.
int Anzahl(const TScriptKatalog& k, const QString& zeile)
{
    return int(std::count_if(k.begin(), k.end(), [&](const auto& e) { return e.Zeile == zeile; }));
}

} // namespace

TEST(ScriptKatalog, ShippedFileHoldsThe217LinesInOrder)
{
    const TScriptKatalog k = Gelieferter();
    ASSERT_EQ(k.size(), 217u);
    std::map<int, int> jeCode;
    for (const auto& e : k)
        ++jeCode[e.Code];
    // The maps are compared as a whole, so a code too many fails just as a wrong count does. Codes
    // 1 to 7 make 122 declarations and codes 100 to 103 make 95 help lines, together 217.
    const std::map<int, int> erwartet = {{1, 5},  {2, 52},   {3, 9},    {4, 26},  {5, 3},  {6, 8},
                                         {7, 19}, {100, 57}, {101, 23}, {102, 7}, {103, 8}};
    EXPECT_EQ(jeCode, erwartet);
    // Codes ascend through the file: the file is in the order the lines are added.
    EXPECT_TRUE(std::is_sorted(k.begin(), k.end(),
                               [](const auto& a, const auto& b) { return a.Code < b.Code; }));
    EXPECT_EQ(k.front().Zeile, QStringLiteral("procedure lwEnterCriticalSectionEvent"));
    EXPECT_EQ(k.back().Zeile, QStringLiteral("LwScreen.Height:Integer\\RO"));
    // Repeated lines are kept when the file is read, so the total includes them.
    EXPECT_EQ(Anzahl(k, QStringLiteral("procedure lwLeaveCriticalSection")), 2);
    EXPECT_EQ(Anzahl(k, QStringLiteral("Lapwerk.GesamtZeit:Integer\\RO")), 2);
    EXPECT_EQ(Anzahl(k, QStringLiteral("Lapwerk.GesamtStrecke:Integer\\RO")), 2);
    // Spacing stays as it stands.
    EXPECT_EQ(Anzahl(k, QStringLiteral("function LwComPort.ReadBytes( var ReadStr: String; "
                                       "BytesToRead:Integer; var BytesRead:Integer ):Boolean")),
              1);
}

TEST(ScriptKatalog, SortPutsObjectKeysBeforeTheLwFunctions)
{
    TScriptKatalog k = Gelieferter();
    // An index outside the list compares as equal on either side instead of reaching past the
    // entries.
    EXPECT_EQ(ScriptKatalogCompare(k, -1, 3), 0);
    EXPECT_EQ(ScriptKatalogCompare(k, 3, -1), 0);
    SortiereScriptKatalog(k);
    ASSERT_EQ(k.size(), 217u);
    // The prefixes are tested with regard to case, so "LwScreen." does not count as "lw".
    const QStringList reihenfolge = {QStringLiteral("CSerie."), QStringLiteral("Lapwerk."),
                                     QStringLiteral("LwComPort."), QStringLiteral("LwScreen."),
                                     QStringLiteral("lw")};
    int stufe = 0;
    for (int i = 0; i < int(k.size()); ++i) {
        const QString schluessel = ScriptKatalogSchluessel(k[i].Zeile);
        // The step only moves forward. If a "Lapwerk." key came after an "LwScreen." key, the step
        // would run from 3 to 5, the end of the list, and the check below would fail.
        while (stufe < reihenfolge.size() && !schluessel.startsWith(reihenfolge[stufe]))
            ++stufe;
        ASSERT_LT(stufe, reihenfolge.size()) << "Zeile " << i << ": " << k[i].Zeile.toStdString();
        if (i > 0) {
            // Comparing neighbours also checks the order within a group, which the prefixes cannot
            // show.
            EXPECT_LE(ScriptKatalogCompare(k, i - 1, i), 0) << k[i].Zeile.toStdString();
        }
    }
    EXPECT_EQ(k.front().Zeile, QStringLiteral("CSerie.Aktiv:Boolean\\RO"));
    // The key leaves out the word "function", as otherwise declarations would sort by that word
    // and not by their name.
    EXPECT_EQ(ScriptKatalogSchluessel(QStringLiteral("function lwGetTargetLap():Integer")),
              QStringLiteral("lwGetTargetLap():Integer"));
}

TEST(ScriptKatalog, BadFileStopsWithMessageNamingTheLine)
{
    QTemporaryDir dir;
    struct Fall
    {
        const char* name;
        const char* inhalt; // nullptr: no file
        const char* meldung;
    };
    const Fall faelle[] = {
        {"NoFile", nullptr, "nicht lesbar"},
        {"Empty", "# nur Kommentar\n", "keinen Eintrag"},
        {"EntryBeforeCode", "procedure lwA\n", "Zeile 1: Eintrag vor der ersten Kategorie"},
        {"UnknownCode", "[1]\nprocedure lwA\n\n[8]\n", "Zeile 4: unbekannte Kategorie [8]"},
        {"BrokenDeclaration", "[4]\nprocedure lwA\nfunction lwB(:Integer\n",
         "Zeile 3: Deklaration nicht lesbar"},
        {"HelpLineAsFunction", "[5]\nLapwerk.Runde:Integer\\RO\n", "Zeile 2: Deklaration mit"},
        {"DeclarationAsHelp", "[103]\nprocedure lwA\n", "Zeile 2: in Kategorie 103"},
        {"HelpWithoutAccess", "[100]\r\nLapwerk.Runde:Integer\r\n", "Zeile 2: Hilfezeile"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Each case has a file name of its own, so the path for NoFile really does not exist.
        const QString datei = dir.filePath(QLatin1String(f.name) + QStringLiteral(".txt"));
        // The file is closed at the end of this block and so is complete before it is read.
        if (f.inhalt) {
            QFile out(datei);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(f.inhalt);
        }
        // Starts with one entry to show that a failed read leaves the caller's list as it was.
        TScriptKatalog ziel = {{QStringLiteral("procedure lwAlt"), 4}};
        QString fehler;
        EXPECT_FALSE(LeseScriptKatalog(datei, ziel, &fehler));
        EXPECT_TRUE(fehler.contains(QLatin1String(f.meldung))) << fehler.toStdString();
        EXPECT_TRUE(fehler.contains(datei)) << fehler.toStdString();
        ASSERT_EQ(ziel.size(), 1u);
    }
}

TEST(ScriptKatalog, InitReadsTheProgramFolderOnceSortedAndEmptiesOnFailure)
{
    QTemporaryDir dir;
    // Has to come before GlobalData is used, and is matched by the release at the end of the test.
    ErzeugeLkData();
    // The file name is appended directly, so the path needs its closing slash.
    GlobalData->ProgrammPfad = dir.path() + QLatin1Char('/');
    QString fehler;
    // The folder is still empty. After the failure the catalogue can still be dereferenced and
    // simply has no entries.
    EXPECT_FALSE(InitScriptKatalog(&fehler));
    EXPECT_TRUE(fehler.contains(QLatin1String(ScriptKatalogDateiName))) << fehler.toStdString();
    EXPECT_TRUE(ScriptKatalog()->empty());

    ASSERT_TRUE(QFile::copy(GelieferteDatei(),
                            GlobalData->ProgrammPfad + QLatin1String(ScriptKatalogDateiName)));
    ASSERT_TRUE(InitScriptKatalog(&fehler)) << fehler.toStdString();
    // A second call must not append: the size below stays 217 and does not become 434.
    ASSERT_TRUE(InitScriptKatalog(&fehler));
    // Holds the list itself, so the release below empties only what later callers get.
    const auto k = ScriptKatalog();
    EXPECT_EQ(k->size(), 217u);
    EXPECT_EQ(k->front().Zeile, QStringLiteral("CSerie.Aktiv:Boolean\\RO"));
    FreigebeScriptKatalog();
    EXPECT_TRUE(ScriptKatalog()->empty());
    EXPECT_EQ(k->size(), 217u); // a reader keeps the list it has
    FreigebeLkData();
}

// What add-on authors read, the help document "AddOns.pdf" beside the program and the comments
// of the catalogue file, says how the events of script forms behave.
TEST(ScriptKatalog, ShippedHelpNamesTheRulesOfScriptFormEvents)
{
    // Whitespace and the catalogue's comment marks fold to single blanks.
    auto falte = [](QString text) {
        // Joins a sentence that runs over several comment lines: "hält die", a line break, "#
        // anderen" becomes "hält die anderen". Line breaks without the mark, as in the PDF text,
        // are folded by simplified.
        text.replace(QRegularExpression(QStringLiteral("\\n# ?")), QStringLiteral(" "));
        return text.simplified();
    };
    const tPdfInhalt pdf =
        LiesPdf(QStringLiteral(LW_SHIPPED_DATA_DIR "/Programmordner/Doku/AddOns.pdf"));
    // ASSERT, because a document that was not loaded would only report all rules as missing and
    // hide the cause.
    ASSERT_TRUE(pdf.Geladen);
    QFile katalog(GelieferteDatei());
    ASSERT_TRUE(katalog.open(QIODevice::ReadOnly));
    const std::pair<const char*, QString> hilfen[] = {
        {"AddOns.pdf", falte(pdf.Texte.join(QLatin1Char('\n')))},
        {"LapwerkScriptKatalog.txt", falte(QString::fromUtf8(katalog.readAll()))},
    };
    // Looked for word for word after folding, so rewording one of these sentences in either
    // document means changing it here too.
    const char* const regeln[] = {
        "lwSleep in einer Ereignis-Prozedur hält die anderen Ereignisse des Formulars an",
        "Key := 0 ändert nichts",
        "Shift ist eine Zahl",
        "ssShift (1)",
        "Text und Lines eines Memos sind derselbe Inhalt",
    };
    // Uses EXPECT to list all gaps in one run, each with the document and the rule.
    for (const auto& [name, text] : hilfen)
        for (const char* regel : regeln)
            EXPECT_TRUE(text.contains(QString::fromUtf8(regel))) << name << ": " << regel;
}
