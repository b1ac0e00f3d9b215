// ZIP packages that are too large, lie about their sizes, are cut off or damaged: refused with
// a German message, nothing written, what is installed left as it was, memory bounded.
#include "OnlineUmgebung.h"
#include "common/DateiGroessenGrenze.h"
#include "common/SpeicherAnstieg.h"
#include "common/TestZip.h"

#include "online/UZipImport.h"
#include "online/UZipPaket.h"

#include <QDirIterator>

#include <cerrno>
#include <cstring>
#include <iostream>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Builds ZIP packages byte by byte, runs them through TZipImport or directly through
// TZipEntpacker, and then compares messages, returned errors, memory growth and the data folder
// with what is expected. Packages are written to a temporary folder of their own, so they do not
// show up when the data folder is listed. A typical test takes a listing, lets an unpacking fail
// and demands the same listing again, with file contents read separately because the listing holds
// names only. Recorded messages pile up across calls, so they have to be cleared right before the
// step whose messages are counted.
class ZipGrenzenTest : public OnlineUmgebung
{
protected:
    // Every file and folder below the data folder (logs aside), relative; hidden ones too.
    QStringList DatenInhalt() const
    {
        QStringList liste;
        QDirIterator it(Ordner.path(),
                        QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        // The filter tests the start of the relative path, so a folder whose name begins with Log
        // drops out together with everything below it.
        while (it.hasNext()) {
            const QString d = QDir(Ordner.path()).relativeFilePath(it.next());
            if (!d.startsWith(QLatin1String("Log")))
                liste << d;
        }
        // QDirIterator promises no order. Sorting makes two listings comparable and puts a folder
        // before its contents, as the literal lists in the tests expect.
        liste.sort();
        return liste;
    }
    QString Lies(const QString& relativ) const
    {
        // A file that cannot be opened gives "-", so it can be told apart from an empty one and
        // fails a content comparison instead of passing as empty text.
        QFile f(Ordner.filePath(relativ));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("-");
    }
    QString Zip(const QByteArray& bytes)
    {
        // The counter gives each package of a test its own name, p1.zip, p2.zip and so on, so a
        // later package never overwrites one that is still open.
        const QString datei = m_Zips.filePath(QStringLiteral("p%1.zip").arg(++m_Nr));
        EXPECT_TRUE(SchreibeZipRoh(datei, bytes));
        return datei;
    }
    QTemporaryDir m_Zips;
    int m_Nr = 0;
};

// The backslash path names the group folder below the data folder: a package folder P1 carrying
// this file is installed as AddOn/Tools/P1.
const QByteArray kVersion = VersionXmlText("AddOn\\Tools", "2.0");

TEST_F(ZipGrenzenTest, RefusesOversizedLyingAndCutOffPackagesWithoutWritingOrMemory)
{
    TZipRohEintrag luegt = ZipRohNullen("P1/Luegt.bin", 300);
    // Only the declared size changes, the packed data stay as they are. Checks on declared sizes
    // therefore let the package through, and the lie shows only when the bytes are counted during
    // unpacking.
    luegt.Groesse = 4096; // 300 MB behind a declared 4 kB, within any ratio
    // A ZIP keeps its central directory at the end, so the first half of this intact package has
    // entry data but no directory to read.
    const QByteArray ganz = ZipRoh({ZipRohGespeichert("P1/Version.xml", kVersion),
                                    ZipRohGepackt("P1/Main.pas", QByteArray(5000, 'x'))});
    // The cases separate the checks. 1024 MB plus the small Version.xml is reported as 1025 MB
    // against the 200 MB limit, and that message has to win although the zeros are also extremely
    // well packed. 50 MB stays below the total limit, so there only the packing ratio can be the
    // reason.
    const struct
    {
        const char* Fall;
        QByteArray Bytes;
        // May hold %1 for the path of the package, which is known only once the file is written.
        // The ratio case ends at the opening bracket, leaving the figure after it unchecked.
        QString Meldung; // the start of the one message shown
        bool Gelesen;    // the package is read and refused only on import
    } faelle[] = {
        {"1 GB entry in a 1 MB package",
         ZipRoh(
             {ZipRohGespeichert("P1/Version.xml", kVersion), ZipRohNullen("P1/Gross.bin", 1024)}),
         QStringLiteral("Das ZIP-Archiv ist zu groß: entpackt 1025 MB, erlaubt sind 200 MB. Nichts "
                        "wurde entpackt."),
         false},
        {"50 MB packed a thousand to one",
         ZipRoh({ZipRohGespeichert("P1/Version.xml", kVersion), ZipRohNullen("P1/Dicht.bin", 50)}),
         QStringLiteral("Der Eintrag P1/Dicht.bin ist ungewöhnlich stark gepackt ("), false},
        {"declared size that lies", ZipRoh({ZipRohGespeichert("P1/Version.xml", kVersion), luegt}),
         QStringLiteral("Unzip Probleme mit Datei: P1/Luegt.bin (größer als im ZIP-Archiv "
                        "angegeben). Nichts wurde entpackt."),
         true},
        {"cut off package", ganz.left(ganz.size() / 2),
         QStringLiteral("ZIP-Datei %1 kann nicht gelesen werden: keine ZIP-Datei oder "
                        "unvollständig (abgeschnitten)"),
         false},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.Fall);
        const QString zip = Zip(fall.Bytes);
        // Keeps the packages themselves small, so that a high memory peak can only come from
        // unpacked data and not from loading the file.
        EXPECT_LT(QFileInfo(zip).size(), 2 * 1024 * 1024);
        // The cases share one list of messages; without this the count of one below would include
        // those of the case before.
        LoescheAufgezeichneteMeldungen();
        TZipImport import;
        // Reading and importing are measured together, because a refusal may come in either step
        // and neither may hold a whole entry in memory.
        const qint64 anstieg = SpeicherAnstiegMb([&] {
            if (import.ReadZipPackage(zip) != fall.Gelesen) {
                ADD_FAILURE() << "read: " << Meldungen().join('|').toStdString();
            }
            if (fall.Gelesen) {
                // -1 reports the failed import, in contrast to the number of imported items on
                // success.
                EXPECT_EQ(import.Importiere(), -1);
            }
        });
        // The smallest oversized entry unpacks to 50 MB, so holding any of the three large entries
        // whole in memory would break this bound.
        EXPECT_LT(anstieg, 40) << "MB more memory at the peak";
        if (qEnvironmentVariableIsSet("LW_ZEIGE_SPEICHER"))
            std::cout << fall.Fall << ": +" << anstieg << " MB\n";
        // Has to be an ASSERT, since the checks below access the first message by index.
        ASSERT_EQ(Meldungen().size(), 1) << Meldungen().join('|').toStdString();
        // QString::arg prints a warning when the text has no placeholder, so it is called only
        // where %1 occurs.
        const QString erwartet =
            fall.Meldung.contains(QLatin1String("%1")) ? fall.Meldung.arg(zip) : fall.Meldung;
        EXPECT_TRUE(Meldungen()[0].startsWith(erwartet)) << Meldungen()[0].toStdString();
        // Case-sensitive on purpose: the German "ZIP-Archiv" passes, while an English library text
        // about an "archive" would fail.
        EXPECT_FALSE(Meldungen()[0].contains(QStringLiteral("archive")));
        // "wurden entpackt" belongs to the success message; the refusals say "Nichts wurde
        // entpackt", which does not match.
        EXPECT_FALSE(Meldungen()[0].contains(QStringLiteral("wurden entpackt")));
        // At most the empty add-on folder that the extraction checks its targets in.
        const QStringList inhalt = DatenInhalt();
        // The data folder is not emptied between cases, so an AddOn folder left by the lying
        // package is still there, and still accepted, for the cut off one.
        EXPECT_TRUE(inhalt.isEmpty() || inhalt == QStringList{QStringLiteral("AddOn")})
            << inhalt.join(' ').toStdString();
    }
}

TEST_F(ZipGrenzenTest, LargeAllowedEntryIsStreamedWithProgress)
{
    const QString zip = Zip(ZipRoh({ZipRohNullen("P1/Video.bin", 120)}));
    TZipPaket paket;
    QString fehler;
    ASSERT_TRUE(paket.Oeffne(zip, fehler));
    TZipGrenzen grenzen;
    // Zeros pack about a thousand to one, which the default ratio refuses. Raising it leaves the
    // size of 120 MB, below the 200 MB limit, as the thing under test.
    grenzen.MaxVerhaeltnis = 10000;
    TZipEntpacker entpacker(paket, grenzen);
    // Starts below zero so that a first report of 0 bytes also counts as progress.
    qint64 zuletzt = -1;
    qint64 gesamt = 0;
    int aufrufe = 0;
    // The return value steers the unpacking: true lets it go on, false cancels it, as the second
    // extractor below does.
    entpacker.Fortschritt = [&](qint64 geschrieben, qint64 alle) {
        EXPECT_GE(geschrieben, zuletzt);
        zuletzt = geschrieben;
        gesamt = alle;
        ++aufrufe;
        return true;
    };
    const QString wurzel = Ordner.filePath(QStringLiteral("RennBildschirm"));
    const qint64 anstieg = SpeicherAnstiegMb([&] {
        // An ASSERT inside a lambda leaves only the lambda. The checks after the measurement still
        // run when preparing or taking over fails.
        ASSERT_TRUE(entpacker.Bereite({0}, wurzel + QStringLiteral("/Eigene"), wurzel, fehler))
            << fehler.toStdString();
        // Nothing is in place until it is taken over.
        EXPECT_FALSE(QFileInfo::exists(wurzel + QStringLiteral("/Eigene/P1")));
        ASSERT_TRUE(entpacker.Uebernehme(fehler)) << fehler.toStdString();
    });
    EXPECT_LT(anstieg, 40) << "MB more memory at the peak for a 120 MB entry";
    if (qEnvironmentVariableIsSet("LW_ZEIGE_SPEICHER"))
        std::cout << "120 MB entry: +" << anstieg << " MB\n";
    EXPECT_EQ(QFileInfo(wurzel + QStringLiteral("/Eigene/P1/Video.bin")).size(), 120 * 1024 * 1024);
    EXPECT_EQ(gesamt, 120 * 1024 * 1024);
    EXPECT_EQ(zuletzt, gesamt);
    // More than 100 reports for 120 MB means steps of less than 1.2 MB on average, which a single
    // report at the end could not meet.
    EXPECT_GT(aufrufe, 100);
    EXPECT_EQ(DatenInhalt(), (QStringList{QStringLiteral("RennBildschirm"),
                                          QStringLiteral("RennBildschirm/Eigene"),
                                          QStringLiteral("RennBildschirm/Eigene/P1"),
                                          QStringLiteral("RennBildschirm/Eigene/P1/Video.bin")}));

    // A cancel from the progress leaves nothing.
    QDir(wurzel).removeRecursively();
    // Uses the package that is already open a second time; an extractor does not use it up.
    TZipEntpacker abbruch(paket, grenzen);
    // Cancels at the first report of 10 MB or more, so part of the entry has already been written
    // and has to be cleared away.
    abbruch.Fortschritt = [](qint64 geschrieben, qint64) { return geschrieben < 10 * 1024 * 1024; };
    EXPECT_FALSE(abbruch.Bereite({0}, wurzel + QStringLiteral("/Eigene"), wurzel, fehler));
    EXPECT_EQ(fehler, QStringLiteral("Das Entpacken wurde abgebrochen. Nichts wurde entpackt."));
    // The root folder is created again for the unpacking and stays, but neither the target folder
    // Eigene nor a temporary folder remains in it.
    EXPECT_EQ(DatenInhalt(), QStringList{QStringLiteral("RennBildschirm")});
}

TEST_F(ZipGrenzenTest, DamagedUpdateLeavesTheInstalledAddOnAsItWas)
{
    SchreibeTestDatei(Ordner.filePath(QStringLiteral("AddOn/Tools/P1/Version.xml")),
                      VersionXmlText("AddOn\\Tools", "1.0"));
    SchreibeTestDatei(Ordner.filePath(QStringLiteral("AddOn/Tools/P1/Main.pas")), "alt");
    // The package has no such file. It shows whether an update keeps what the user added to the
    // folder.
    SchreibeTestDatei(Ordner.filePath(QStringLiteral("AddOn/Tools/P1/Eigene.ini")), "meins");
    const QStringList vorher = DatenInhalt();

    TZipRohEintrag kaputt = ZipRohGespeichert("P1/Main.pas", "neu");
    // XOR with a value other than zero always changes the checksum. The entry lies between two
    // intact ones, so the failure comes in the middle of the package.
    kaputt.Crc ^= 0x1234; // the data do not match their checksum
    const QString zip = Zip(ZipRoh({ZipRohGespeichert("P1/Version.xml", kVersion), kaputt,
                                    ZipRohGespeichert("P1/Neu.pas", "x")}));
    TZipImport import;
    // Reading succeeds in spite of the damage, because the checksum of this entry is compared only
    // when its data are unpacked.
    ASSERT_TRUE(import.ReadZipPackage(zip));
    LoescheAufgezeichneteMeldungen();
    EXPECT_EQ(import.Importiere(), -1);
    EXPECT_EQ(Meldungen(), QStringList{QStringLiteral("Unzip Probleme mit Datei: P1/Main.pas "
                                                      "(beschädigt). Nichts wurde entpackt.")});
    EXPECT_EQ(DatenInhalt(), vorher);
    // The listing compares names only; an overwritten Main.pas would not show there, so the
    // contents are checked as well.
    EXPECT_EQ(Lies(QStringLiteral("AddOn/Tools/P1/Main.pas")), QStringLiteral("alt"));
    EXPECT_TRUE(Lies(QStringLiteral("AddOn/Tools/P1/Version.xml")).contains(QStringLiteral("1.0")));

    // An intact package takes the place of the installed one and keeps the user's own file.
    const QString gut =
        Zip(ZipRoh({ZipRohGespeichert("P1/Version.xml", kVersion),
                    ZipRohGepackt("P1/Main.pas", "neu"), ZipRohGespeichert("P1/Neu.pas", "x")}));
    // Reuses the importer that has just failed. The result of 1 below also shows that the refused
    // package is not counted along with the new one.
    ASSERT_TRUE(import.ReadZipPackage(gut));
    LoescheAufgezeichneteMeldungen();
    EXPECT_EQ(import.Importiere(), 1);
    EXPECT_EQ(Meldungen(),
              QStringList{QStringLiteral(
                  "1 AddOns/RBS wurden entpackt und ins Lapwerk-ZT Datenverzeichnis abgelegt")});
    EXPECT_EQ(Lies(QStringLiteral("AddOn/Tools/P1/Main.pas")), QStringLiteral("neu"));
    EXPECT_EQ(Lies(QStringLiteral("AddOn/Tools/P1/Eigene.ini")), QStringLiteral("meins"));
    // The full list also proves that no temporary folder and no set-aside copy of the old version
    // stays behind.
    EXPECT_EQ(DatenInhalt(), (QStringList{QStringLiteral("AddOn"), QStringLiteral("AddOn/Tools"),
                                          QStringLiteral("AddOn/Tools/P1"),
                                          QStringLiteral("AddOn/Tools/P1/Eigene.ini"),
                                          QStringLiteral("AddOn/Tools/P1/Main.pas"),
                                          QStringLiteral("AddOn/Tools/P1/Neu.pas"),
                                          QStringLiteral("AddOn/Tools/P1/Version.xml")}));
}

TEST_F(ZipGrenzenTest, PackageWithTwoItemsIsImportedWholeOrNotAtAll)
{
    TZipRohEintrag kaputt = ZipRohGespeichert("S1/Rennen.xml", "<x/>");
    // The damaged entry is the last one, so P1 and the version file of S1 are unpacked before the
    // error appears.
    kaputt.Crc ^= 1;
    const QString zip = Zip(ZipRoh(
        {ZipRohGespeichert("P1/Version.xml", kVersion), ZipRohGespeichert("P1/a", "a"),
         ZipRohGespeichert("S1/Version.xml", VersionXmlText("RennBildschirm\\X", "1")), kaputt}));
    TZipImport import;
    ASSERT_TRUE(import.ReadZipPackage(zip));
    // Each top-level folder with its own Version.xml becomes one item, here P1 and S1 with
    // different targets.
    ASSERT_EQ(import.Items.size(), 2u);
    LoescheAufgezeichneteMeldungen();
    EXPECT_EQ(import.Importiere(), -1);
    ASSERT_EQ(Meldungen().size(), 1);
    EXPECT_TRUE(
        Meldungen()[0].startsWith(QStringLiteral("Unzip Probleme mit Datei: S1/Rennen.xml")));
    // The first item, written without fault, is not installed either.
    EXPECT_FALSE(QFileInfo::exists(Ordner.filePath(QStringLiteral("AddOn/Tools/P1"))));
    // The working folders of the extractor begin with .lapwerk; the listing includes hidden names,
    // so a forgotten one would be found.
    for (const QString& d : DatenInhalt())
        EXPECT_FALSE(d.contains(QStringLiteral(".lapwerk"))) << d.toStdString();
}

// The disk fills while a package is unpacked over an installed one: the unpacking stops with a
// German message naming the file, and what is installed stays as it was, nothing left beside it.
TEST_F(ZipGrenzenTest, AFullDiskWhileUnpackingLeavesTheInstalledFilesAsTheyWere)
{
    const QString wurzel = Ordner.filePath(QStringLiteral("RennBildschirm"));
    const auto mitInhalt = [&](const QByteArray& inhalt) {
        return Zip(ZipRoh({ZipRohGespeichert("P1/Rennen.xml", inhalt)}));
    };
    const auto entpacke = [&](const QString& zip, QString& fehler) {
        TZipPaket paket;
        if (!paket.Oeffne(zip, fehler))
            return false;
        TZipEntpacker entpacker(paket, TZipGrenzen());
        // Taking over happens only after preparing has succeeded; a failure in either step returns
        // false with the reason in fehler.
        return entpacker.Bereite({0}, wurzel + QStringLiteral("/Eigene"), wurzel, fehler) &&
               entpacker.Uebernehme(fehler);
    };
    QString fehler;
    ASSERT_TRUE(entpacke(mitInhalt("<alt/>"), fehler)) << fehler.toStdString();
    const QStringList vorher = DatenInhalt();
    // 5 + 1000 + 6 = 1011 bytes, well above the limit of 100 set below. The package has to be
    // written before that limit applies, since the ZIP file itself is larger than 100 bytes.
    const QString neu = mitInhalt("<neu>" + QByteArray(1000, 'n') + "</neu>");

    bool ok = true;
    {
        // Stands in for the full disk: writing beyond 100 bytes fails with EFBIG. The inner block
        // ends the limit before the checks and the second attempt.
        TDateiGroessenGrenze begrenzt(100);
        ASSERT_TRUE(begrenzt.Gesetzt());
        ok = entpacke(neu, fehler);
    }
    EXPECT_FALSE(ok);
    EXPECT_TRUE(fehler.startsWith(QStringLiteral("Unzip Probleme mit Datei: P1/Rennen.xml")))
        << fehler.toStdString();
    // The message has to carry the system's own reason, not just the name of the file.
    EXPECT_TRUE(fehler.contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
        << fehler.toStdString();
    EXPECT_EQ(Lies(QStringLiteral("RennBildschirm/Eigene/P1/Rennen.xml")),
              QStringLiteral("<alt/>"));
    EXPECT_EQ(DatenInhalt(), vorher);

    // The same package unpacks once the limit is gone, so the failure came from the limit and left
    // nothing that blocks a retry.
    ASSERT_TRUE(entpacke(neu, fehler)) << fehler.toStdString();
    EXPECT_TRUE(Lies(QStringLiteral("RennBildschirm/Eigene/P1/Rennen.xml")).startsWith("<neu>"));
}

} // namespace

// A crash while unpacking leaves its temporary folder beside the target. The next unpacking in
// that folder removes such folders and logs each; the folder of an unpacking still under way
// (here a second extractor whose job waits to be taken over, or one another process holds)
// stays, and that unpacking still takes its package over.
TEST_F(ZipGrenzenTest, UnpackingRemovesWhatACrashedUnpackingLeftButNotARunningOne)
{
    const QString wurzel = Ordner.filePath(QStringLiteral("AddOn"));
    const QString gruppe = wurzel + QStringLiteral("/Tools");
    const QString rest = gruppe + QStringLiteral("/.lapwerk-entpacken-AbC123");
    SchreibeTestDatei(rest + QStringLiteral("/P1/Main.pas"), QByteArray(4096, 'x'));
    const QString gehalten = gruppe + QStringLiteral("/.lapwerk-entpacken-Held01");
    ASSERT_TRUE(QDir().mkpath(gehalten));
    // A plain file with the prefix of the temporary folders: the clean-up must go by folders, not
    // by the name alone.
    SchreibeTestDatei(gruppe + QStringLiteral("/.lapwerk-entpacken-Notiz"), "kein Ordner");
    const int fremd = ::open(QFile::encodeName(gehalten).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fremd, 0);
    // A flock lock belongs to the open file description, so a lock taken through this descriptor
    // blocks a second open of the folder even within the same process, just as another process
    // would. LOCK_NB makes a conflict fail at once instead of hanging the test.
    ASSERT_EQ(::flock(fremd, LOCK_EX | LOCK_NB), 0);

    const QString zipA = Zip(ZipRoh({ZipRohGespeichert("P1/Main.pas", "eins")}));
    const QString zipB = Zip(ZipRoh({ZipRohGespeichert("P2/Main.pas", "zwei")}));
    TZipPaket paketA, paketB;
    QString fehler;
    ASSERT_TRUE(paketA.Oeffne(zipA, fehler));
    ASSERT_TRUE(paketB.Oeffne(zipB, fehler));
    TZipEntpacker erster(paketA);
    // Prepared but not yet taken over, so its temporary folder exists in the group folder while
    // the second extractor prepares and cleans up there.
    ASSERT_TRUE(erster.Bereite({0}, gruppe, wurzel, fehler)) << fehler.toStdString();
    TZipEntpacker zweiter(paketB);
    ASSERT_TRUE(zweiter.Bereite({0}, gruppe, wurzel, fehler)) << fehler.toStdString();
    EXPECT_TRUE(zweiter.Uebernehme(fehler)) << fehler.toStdString();
    // Taken over last, after the other extractor has finished completely; this fails if the
    // clean-up removed the waiting folder.
    EXPECT_TRUE(erster.Uebernehme(fehler)) << fehler.toStdString();
    ::close(fremd);

    EXPECT_EQ(Lies(QStringLiteral("AddOn/Tools/P1/Main.pas")), QStringLiteral("eins"));
    EXPECT_EQ(Lies(QStringLiteral("AddOn/Tools/P2/Main.pas")), QStringLiteral("zwei"));
    // Held01 and Notiz remain, the folder of the crash is gone, and both extractors have removed
    // their own temporary folders.
    EXPECT_EQ(
        QDir(gruppe).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
        (QStringList{QStringLiteral(".lapwerk-entpacken-Held01"),
                     QStringLiteral(".lapwerk-entpacken-Notiz"), QStringLiteral("P1"),
                     QStringLiteral("P2")}));
    const QString systemLog = QString::fromUtf8(Log.SystemLog());
    EXPECT_TRUE(systemLog.contains(QStringLiteral("Der Ordner %1 eines nicht beendeten Entpackens "
                                                  "wurde entfernt")
                                       .arg(rest)))
        << systemLog.toStdString();
    // Exactly one entry: neither the held folder nor the one of the first extractor was reported
    // as left behind.
    EXPECT_EQ(systemLog.count(QStringLiteral("nicht beendeten Entpackens")), 1);
}

// An update cut off by a crash between its two renames leaves the installed folder set aside.
// The next unpacking into that folder puts it back when its place is empty, removes it when the
// new one already stands there, and leaves one set aside without its name alone; each logged.
TEST_F(ZipGrenzenTest, UnpackingPutsBackWhatACrashedUpdateSetAside)
{
    const QString wurzel = Ordner.filePath(QStringLiteral("AddOn"));
    const QString gruppe = wurzel + QStringLiteral("/Tools");
    const QString kennung = QStringLiteral("0123456789abcdef0123456789abcdef");
    // The name holds the prefix, an identifier of 32 hex digits, a hyphen and the original folder
    // name. The space in "Mein Paket" checks that the whole remainder is taken as the name.
    const QString zurueck =
        gruppe + QStringLiteral("/.lapwerk-alt-") + kennung + QStringLiteral("-Mein Paket");
    SchreibeTestDatei(zurueck + QStringLiteral("/Main.pas"), "installiert");
    const QString ersetzt =
        gruppe + QStringLiteral("/.lapwerk-alt-") + kennung + QStringLiteral("-P3");
    SchreibeTestDatei(ersetzt + QStringLiteral("/Main.pas"), "alt");
    // P3 already stands in its place, so the set-aside copy is outdated and must not replace it.
    SchreibeTestDatei(gruppe + QStringLiteral("/P3/Main.pas"), "neu");
    // Without a name after the identifier there is no telling where the folder belongs, so it has
    // to survive untouched.
    const QString ohneName = gruppe + QStringLiteral("/.lapwerk-alt-") + kennung;
    SchreibeTestDatei(ohneName + QStringLiteral("/Main.pas"), "unbekannt");

    const QString zip = Zip(ZipRoh({ZipRohGespeichert("P2/Main.pas", "zwei")}));
    TZipPaket paket;
    QString fehler;
    ASSERT_TRUE(paket.Oeffne(zip, fehler));
    // Prepares and takes over in one call. The package brings only P2, so changes to the other
    // folders come from the clean-up alone.
    ASSERT_TRUE(EntpackeSicher(paket, {0}, gruppe, wurzel, fehler)) << fehler.toStdString();

    EXPECT_EQ(Lies(QStringLiteral("AddOn/Tools/Mein Paket/Main.pas")),
              QStringLiteral("installiert"));
    EXPECT_EQ(Lies(QStringLiteral("AddOn/Tools/P3/Main.pas")), QStringLiteral("neu"));
    EXPECT_EQ(Lies(QStringLiteral("AddOn/Tools/P2/Main.pas")), QStringLiteral("zwei"));
    EXPECT_EQ(
        QDir(gruppe).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
        (QStringList{QStringLiteral(".lapwerk-alt-") + kennung, QStringLiteral("Mein Paket"),
                     QStringLiteral("P2"), QStringLiteral("P3")}));
    const QString systemLog = QString::fromUtf8(Log.SystemLog());
    EXPECT_TRUE(
        systemLog.contains(QStringLiteral("%1 eines nicht beendeten Entpackens wurde wieder zu %2")
                               .arg(zurueck, gruppe + QStringLiteral("/Mein Paket"))))
        << systemLog.toStdString();
    EXPECT_TRUE(systemLog.contains(
        QStringLiteral("%1 eines nicht beendeten Entpackens wurde entfernt").arg(ersetzt)))
        << systemLog.toStdString();
    // Two entries, one for the folder put back and one for the folder removed; the nameless one
    // gets no such entry.
    EXPECT_EQ(systemLog.count(QStringLiteral("nicht beendeten Entpackens")), 2);

    // An update of a folder leaves nothing set aside.
    const QString update = Zip(ZipRoh({ZipRohGespeichert("P2/Main.pas", "drei")}));
    TZipPaket neu;
    ASSERT_TRUE(neu.Oeffne(update, fehler));
    // P2 exists by now, so this run replaces an installed folder, unlike the first one, which
    // found its place empty.
    ASSERT_TRUE(EntpackeSicher(neu, {0}, gruppe, wurzel, fehler)) << fehler.toStdString();
    EXPECT_EQ(Lies(QStringLiteral("AddOn/Tools/P2/Main.pas")), QStringLiteral("drei"));
    EXPECT_EQ(
        QDir(gruppe).entryList({QStringLiteral(".lapwerk-alt-*")}, QDir::AllEntries | QDir::Hidden),
        QStringList{QStringLiteral(".lapwerk-alt-") + kennung});
}
