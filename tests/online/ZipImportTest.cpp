// ZIP packages from disk: the safe extractor and the import's reading, comparison and unpacking.
#include "OnlineUmgebung.h"
#include "common/TestZip.h"

#include "online/UZipImport.h"
#include "online/UZipPaket.h"
#include "online/ui/FoImportZIP.h"

#include <QPushButton>
#include <QTreeWidget>

#include <QDirIterator>
#include <QProcess>

namespace {

// Builds small ZIP packages, hands them to the import, the dialog or the extractor, and compares
// the messages, the listed packages and the files that end up in the data folder. ReadZipPackage()
// comes first and fills Items with the result of comparing each package with what is installed;
// Importiere() or Entpacke() then works from that list. The extractor test goes one level lower
// and passes entry numbers of an opened TZipPaket straight to EntpackeSicher(). Refusals are
// checked by the error text as well as by the data folder staying without files.
class ZipImportTest : public OnlineUmgebung
{
protected:
    QString Daten(const QString& relativ) const { return Ordner.filePath(relativ); }
    QString Zip(const QList<TZipTestEintrag>& eintraege)
    {
        // The counter gives each call its own file (p1.zip, p2.zip, ...), so a test can build
        // several packages without one replacing another.
        const QString datei = m_Zips.filePath(QStringLiteral("p%1.zip").arg(++m_Nr));
        EXPECT_TRUE(SchreibeTestZip(datei, eintraege));
        return datei;
    }
    // Every file below the data folder (logs aside), relative.
    QStringList DatenDateien() const
    {
        // Only files are listed, so an empty result says nothing about empty folders. Hidden and
        // System also bring in dot files and dangling links, which a wrong extraction could leave
        // behind. Links to folders are not followed.
        QStringList dateien;
        QDirIterator it(Ordner.path(), QDir::Files | QDir::System | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString d = QDir(Ordner.path()).relativeFilePath(it.next());
            // Drops every path that starts with "Log", a file in the data folder itself as much as
            // anything in a folder of that name.
            if (!d.startsWith(QLatin1String("Log")))
                dateien << d;
        }
        // The iterator promises no order. The sort is by character code, so expected lists must
        // put "VERSION.XML" before "Version.xml" ('E' sorts before 'e').
        dateien.sort();
        return dateien;
    }
    // A folder of its own, so the packages do not turn up in DatenDateien().
    QTemporaryDir m_Zips;
    int m_Nr = 0;
};

TEST_F(ZipImportTest, ImportsPackageKeepingPathsWithoutCompiledCachesOrNeighbours)
{
    // Each entry tests one rule: the folder entry yields no file, the two spellings of Version.xml
    // both stay but make one package, the backslashes become folders, Main.ilc is left out, and
    // P10 must not pass for P1 merely because its name begins the same way. Keeping both spellings
    // needs a file system that distinguishes case.
    const QString zip = Zip({{"P1/", {}},
                             {"P1/Version.xml", VersionXmlText("AddOn\\Tools", "1.0")},
                             {"P1/VERSION.XML", VersionXmlText("AddOn\\Tools", "1.0")},
                             {"P1\\Scripts\\Main.pas", "begin end."},
                             {"P1/Main.ilc", "compiled"},
                             {"P10/fremd.txt", "not part of P1"}});
    TZipImport import;
    ASSERT_TRUE(import.ReadZipPackage(zip)) << Meldungen().join('|').toStdString();
    // Must stop the test on failure, since the next lines index Items[0].
    ASSERT_EQ(import.Items.size(), 1u);
    EXPECT_EQ(import.Items[0].Knotentext(), QStringLiteral("AddOn\\Tools\\P1 (Neu)"));
    EXPECT_EQ(import.Items[0].Art, QStringLiteral("AddOn"));
    EXPECT_EQ(import.Items[0].Gruppe, QStringLiteral("Tools"));
    EXPECT_TRUE(DatenDateien().isEmpty()) << "reading writes nothing";

    // The result counts packages, not files: 1 here, although three files are written.
    EXPECT_EQ(import.Importiere(), 1);
    EXPECT_EQ(Meldungen(),
              QStringList{QStringLiteral(
                  "1 AddOns/RBS wurden entpackt und ins Lapwerk-ZT Datenverzeichnis abgelegt")});
    EXPECT_EQ(DatenDateien(), (QStringList{QStringLiteral("AddOn/Tools/P1/Scripts/Main.pas"),
                                           QStringLiteral("AddOn/Tools/P1/VERSION.XML"),
                                           QStringLiteral("AddOn/Tools/P1/Version.xml")}));
    // The status still tells how things stood before the import, even though the package folder
    // now exists.
    EXPECT_EQ(import.Items[0].Status, QStringLiteral("Neu"));
}

// A package whose end record says "see the ZIP64 end record" (0xFFFF entries, 0xFFFFFFFF
// for the directory's size and place) holds as many entries as the ZIP64 end record says: two
// here, which the import reads and installs. A standard reader takes the same file.
TEST_F(ZipImportTest, Zip64PackageWithMarkersInTheEndRecordIsInstalled)
{
    const QString zip = m_Zips.filePath(QStringLiteral("zip64.zip"));
    ASSERT_TRUE(SchreibeZipRoh(
        zip, ZipRoh({ZipRohGepackt("P1/Version.xml", VersionXmlText("AddOn\\Tools", "1.0")),
                     ZipRohGespeichert("P1/Main.pas", "begin end.")},
                    true)));
    // Python's zipfile serves as the independent reader: if it lists both names, the hand-built
    // file is well formed and a later failure lies with the program. The wait has no time limit,
    // and it fails if python3 cannot be started.
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, zipfile; print(','.join(zipfile.ZipFile(sys.argv[1])"
                                 ".namelist()))"),
                  zip});
    ASSERT_TRUE(python.waitForFinished(-1));
    ASSERT_EQ(python.readAllStandardOutput().trimmed(), "P1/Version.xml,P1/Main.pas")
        << python.readAllStandardError().toStdString();

    // The reader is tried alone before the import, so a wrong entry count shows up here and not as
    // a missing package.
    TZipPaket paket;
    QString fehler;
    ASSERT_TRUE(paket.Oeffne(zip, fehler)) << fehler.toStdString();
    EXPECT_EQ(paket.Anzahl(), 2);
    paket.Schliesse();

    TZipImport import;
    ASSERT_TRUE(import.ReadZipPackage(zip)) << Meldungen().join('|').toStdString();
    ASSERT_EQ(import.Items.size(), 1u);
    EXPECT_EQ(import.Importiere(), 1) << Meldungen().join('|').toStdString();
    EXPECT_EQ(DatenDateien(), (QStringList{QStringLiteral("AddOn/Tools/P1/Main.pas"),
                                           QStringLiteral("AddOn/Tools/P1/Version.xml")}));
    // The file list proves only the names; this checks the unpacked bytes too.
    QFile pas(Daten(QStringLiteral("AddOn/Tools/P1/Main.pas")));
    ASSERT_TRUE(pas.open(QIODevice::ReadOnly));
    EXPECT_EQ(pas.readAll(), "begin end.");
}

TEST_F(ZipImportTest, ComparesWithTheInstalledPackage)
{
    // Every case is compared with the same package of version 1.9. Versions compare as text: for
    // "1.10" against "1.9" the third character decides, '1' is below '9', so the installed 1.10
    // counts as older and the package as newer.
    const struct
    {
        const char* Fall;
        QByteArray Installiert; // Version.xml text; empty: folder without it; "-": no folder
        const char* Suffix;
    } faelle[] = {
        {"not installed", "-", " (Neu)"},
        {"no Version.xml", "", " (Versionsvergleich nicht möglich)"},
        {"same", VersionXmlText("RennBildschirm\\Eigene", "1.9"), " (Version is up to date)"},
        {"installed higher", VersionXmlText("RennBildschirm\\Eigene", "2.0"),
         " (Installierte Version ist Neuer)"},
        {"1.10 below 1.9 by characters", VersionXmlText("RennBildschirm\\Eigene", "1.10"),
         " (Neuere Version)"},
    };
    // The lower-case "rennbildschirm" is deliberate: the installed folder must still be found
    // under "RennBildschirm", while the node text keeps the package's spelling.
    const QString zip =
        Zip({{"Screen/Version.xml", VersionXmlText("rennbildschirm\\Eigene", "1.9")},
             {"Screen/Rennen.xml", "<x/>"}});
    for (const auto& fall : faelle) {
        // Clears what the previous case installed; otherwise "no Version.xml" could find an older
        // file.
        QDir(Daten(QStringLiteral("RennBildschirm"))).removeRecursively();
        if (fall.Installiert != "-") {
            QDir().mkpath(Daten(QStringLiteral("RennBildschirm/Eigene/Screen")));
            if (!fall.Installiert.isEmpty())
                SchreibeTestDatei(Daten(QStringLiteral("RennBildschirm/Eigene/Screen/Version.xml")),
                                  fall.Installiert);
        }
        TZipImport import;
        ASSERT_TRUE(import.ReadZipPackage(zip)) << fall.Fall;
        ASSERT_EQ(import.Items.size(), 1u) << fall.Fall;
        EXPECT_EQ(import.Items[0].Art, QStringLiteral("RBS")) << fall.Fall;
        EXPECT_EQ(import.Items[0].Knotentext(),
                  QStringLiteral("rennbildschirm\\Eigene\\Screen") + QString::fromUtf8(fall.Suffix))
            << fall.Fall;
    }
    // An existing online folder makes an update, and the files are written over.
    TZipImport import;
    // Relies on the folder left by the last case of the loop, which holds only Version.xml.
    // Rennen.xml can therefore only come from this unpacking.
    ASSERT_TRUE(import.ReadZipPackage(zip));
    import.Entpacke();
    EXPECT_EQ(import.Items[0].Status, QStringLiteral("Update"));
    EXPECT_TRUE(QFile::exists(Daten(QStringLiteral("RennBildschirm/Eigene/Screen/Rennen.xml"))));
}

TEST_F(ZipImportTest, RefusesBadPackagesWithoutWritingAnything)
{
    // A real absolute path in a writable folder, so an extractor that obeyed it would leave a file
    // there for the last check to find.
    const QString aussen = m_Zips.filePath(QStringLiteral("aussen.txt"));
    // A valid Version.xml, so in the cases that use it only the second entry can cause the
    // refusal.
    const QByteArray gut = VersionXmlText("AddOn\\Tools", "1");
    const struct
    {
        const char* Fall;
        QList<TZipTestEintrag> Eintraege;
        QString Meldung; // start of the error text
    } faelle[] = {
        {"online folder Skins",
         {{"P1/Version.xml", VersionXmlText("Skins", "1")}},
         QStringLiteral("Angegebenes OnlineDir in Version.xml nicht erlaubt: Skins")},
        {"empty online folder",
         {{"P1/Version.xml", VersionXmlText("", "1")}},
         QStringLiteral("Angegebenes OnlineDir in Version.xml nicht erlaubt: ")},
        {"online folder climbing out",
         {{"P1/Version.xml", VersionXmlText("AddOn\\..\\..\\x", "1")}},
         QStringLiteral("Angegebenes OnlineDir in Version.xml nicht erlaubt: AddOn\\..\\..\\x")},
        {"the bare add-on folder",
         {{"P1/Version.xml", VersionXmlText("AddOn", "1")}},
         QStringLiteral("Angegebenes OnlineDir in Version.xml nicht erlaubt: AddOn")},
        {"broken Version.xml",
         {{"P1/Version.xml", "<Version><version>1</Version>"}},
         QStringLiteral("Unzip Probleme Version.xml")},
        {"parent step",
         {{"P1/Version.xml", gut}, {"P1/../../x", "x"}},
         QStringLiteral("Unzulässiger Eintrag im ZIP-Archiv: P1/../../x")},
        {"leading parent",
         {{"P1/Version.xml", gut}, {"../x", "x"}},
         QStringLiteral("Unzulässiger Eintrag im ZIP-Archiv: ../x")},
        {"absolute",
         {{"P1/Version.xml", gut}, {aussen.toUtf8(), "x"}},
         QStringLiteral("Unzulässiger Eintrag im ZIP-Archiv: ") + aussen},
        {"drive letter",
         {{"P1/Version.xml", gut}, {"C:\\x", "x"}},
         QStringLiteral("Unzulässiger Eintrag im ZIP-Archiv: C:\\x")},
        {"symbolic link",
         {{"P1/Version.xml", gut}, {"P1/link", "/etc/passwd", true}},
         QStringLiteral("Unzulässiger Eintrag im ZIP-Archiv: P1/link")},
    };
    for (const auto& fall : faelle) {
        // Messages add up across the cases, and exactly one is expected for each.
        LoescheAufgezeichneteMeldungen();
        TZipImport import;
        EXPECT_FALSE(import.ReadZipPackage(Zip(fall.Eintraege))) << fall.Fall;
        // Holds even where Version.xml itself is good: one bad entry rejects the whole package,
        // not just that entry.
        EXPECT_TRUE(import.Items.empty()) << fall.Fall;
        ASSERT_EQ(Meldungen().size(), 1) << fall.Fall;
        EXPECT_TRUE(Meldungen()[0].startsWith(fall.Meldung))
            << fall.Fall << ": " << Meldungen()[0].toStdString();
        EXPECT_TRUE(DatenDateien().isEmpty()) << fall.Fall;
    }
    EXPECT_FALSE(QFile::exists(aussen));
}

TEST_F(ZipImportTest, ExtractorChecksEveryEntryAndTheTargetBeforeWriting)
{
    const QString zip = Zip({{"P1/a.txt", "a"}, {"P1/../b.txt", "b"}, {"P2/c.txt", "c"}});
    TZipPaket paket;
    QString fehler;
    ASSERT_TRUE(paket.Oeffne(zip, fehler));
    const QString wurzel = Daten(QStringLiteral("AddOn"));
    // One hostile entry among good ones: nothing at all is written.
    EXPECT_FALSE(EntpackeSicher(paket, {0, 1, 2}, wurzel + QStringLiteral("/G"), wurzel, fehler));
    EXPECT_TRUE(fehler.endsWith(QStringLiteral("P1/../b.txt")));
    EXPECT_TRUE(DatenDateien().isEmpty());

    // A folder on disk that links out of the root is not followed.
    QTemporaryDir draussen;
    // The link can take the name G only because the refused call above left no such folder.
    ASSERT_TRUE(QFile::link(draussen.path(), wurzel + QStringLiteral("/G")));
    EXPECT_FALSE(EntpackeSicher(paket, {0, 2}, wurzel + QStringLiteral("/G"), wurzel, fehler));
    EXPECT_TRUE(QDir(draussen.path()).isEmpty());
    // A target outside the root is refused as well.
    EXPECT_FALSE(EntpackeSicher(paket, {0}, Daten(QStringLiteral("Skins")), wurzel, fehler));

    // The same entries as in the link case now succeed, so that refusal was due to the target.
    // Entry paths are kept below the target folder, and the unselected entry 1 does no harm.
    EXPECT_TRUE(EntpackeSicher(paket, {0, 2}, wurzel + QStringLiteral("/H"), wurzel, fehler))
        << fehler.toStdString();
    EXPECT_EQ(DatenDateien(), (QStringList{QStringLiteral("AddOn/H/P1/a.txt"),
                                           QStringLiteral("AddOn/H/P2/c.txt")}));
}

TEST_F(ZipImportTest, DialogShowsPackagesOnlyForAReadablePackage)
{
    TFormImportZIP dialog;
    EXPECT_TRUE(
        dialog.ReadZipPackage(Zip({{"S/Version.xml", VersionXmlText("RennBildschirm\\A", "1")},
                                   {"P/Version.xml", VersionXmlText("AddOn\\B", "1")}})));
    // The dialog is never shown, so isVisible() would be false either way; isHidden() tells
    // whether the tree itself was hidden.
    EXPECT_FALSE(dialog.tv->isHidden());
    EXPECT_TRUE(dialog.btnSave->isEnabled());
    ASSERT_EQ(dialog.KnotenAddOns->childCount(), 1);
    EXPECT_EQ(dialog.KnotenAddOns->child(0)->text(0), QStringLiteral("AddOn\\B\\P (Neu)"));
    ASSERT_EQ(dialog.KnotenRBS->childCount(), 1);

    // Uses the same dialog again: a failed read must also remove the nodes of the package read
    // before, or the user would see packages that can no longer be imported.
    EXPECT_FALSE(dialog.ReadZipPackage(Zip({{"P/Version.xml", VersionXmlText("Skins", "1")}})));
    EXPECT_TRUE(dialog.tv->isHidden());
    EXPECT_FALSE(dialog.btnSave->isEnabled());
    EXPECT_EQ(dialog.KnotenAddOns->childCount(), 0);
}

} // namespace
