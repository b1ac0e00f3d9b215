/*
 * Exercises the file helpers and the size limit of whole-file readers on real files in temporary
 * folders. The fixture builds a data folder and a sibling folder outside it, then registers the
 * data folder as the root below which deleting is allowed. That root and the list of recorded
 * messages outlive a single test, so they are set before and reset after each fixture test. Checks
 * pair a call's result with what is on disk afterwards or with the recorded message, because a
 * false return alone would not prove that a file survived. The reader checks at the end wrap three
 * unrelated classes in one function type so that one loop can drive them.
 */
#include "common/SpeicherAnstieg.h"
#include "core/Meldungen.h"
#include "core/UCsvBase.h"
#include "core/UDateiUtils.h"
#include "core/UXMLHelper.h"
#include "screens/URennBildschirmDokument.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Creates missing parent folders first, so callers can name a file in a folder that does not exist
// yet. A failed ASSERT leaves only this helper, not the calling test. WriteOnly truncates, so
// existing content is replaced, and the bytes are flushed when f is destroyed on return.
void Schreibe(const QString& datei, const QByteArray& inhalt)
{
    QDir().mkpath(QFileInfo(datei).path());
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << datei.toStdString();
    f.write(inhalt);
}

// An unreadable or missing file gives the same empty array as an empty file. Comparisons therefore
// use non-empty content such as "alt" or "neu", which a lost file cannot match.
QByteArray Lies(const QString& datei)
{
    QFile f(datei);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A data folder with content and a folder beside it that must never be touched.
class DateiUtils : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running. Messages are cleared last, so a test
    // starts with an empty record whatever ran before it.
    void SetUp() override
    {
        ASSERT_TRUE(m_Tmp.isValid());
        m_Daten = m_Tmp.path() + QStringLiteral("/daten");
        m_Aussen = m_Tmp.path() + QStringLiteral("/aussen");
        Schreibe(m_Daten + QStringLiteral("/AddOn/paket/a.pas"), "a");
        Schreibe(m_Daten + QStringLiteral("/AddOn/paket/unter/b.pas"), "b");
        Schreibe(m_Aussen + QStringLiteral("/wichtig.txt"), "behalten");
        SetzeLoeschWurzel(m_Daten);
        LoescheAufgezeichneteMeldungen();
    }
    void TearDown() override
    {
        // With a null root LoescheOrdner refuses every path, so a later test cannot delete through
        // the root of a folder that is already gone.
        SetzeLoeschWurzel(QString());
        LoescheAufgezeichneteMeldungen();
    }

    // Removes the whole tree when the fixture is destroyed, which happens after TearDown. Both
    // paths below lie inside it, so the "outside" folder is disposable too.
    QTemporaryDir m_Tmp;
    QString m_Daten;
    QString m_Aussen;
};

} // namespace

// The path part keeps its trailing separator and the extension keeps its dot, so joining the three
// parts gives the input again. Only the last dot of the file name counts: "b.c.jpg" becomes "b.c"
// and ".jpg". A dot in a folder name, as in "/x/ordner.d/datei", must not produce an extension.
TEST(DateiNamen, ZerlegenUndOhneBackslash)
{
    struct Fall
    {
        const char* datei;
        const char* pfad;
        const char* name;
        const char* ext;
    };
    const Fall faelle[] = {
        {"C:\\a\\b.c.jpg", "C:\\a\\", "b.c", ".jpg"},
        {"/x/y/name", "/x/y/", "name", ""},
        {"datei.txt", "", "datei", ".txt"},
        {"/x/ordner.d/datei", "/x/ordner.d/", "datei", ""},
    };
    for (const Fall& f : faelle) {
        QString pfad, name, ext;
        ZerlegeDateiname(QString::fromUtf8(f.datei), pfad, name, ext);
        EXPECT_EQ(pfad, QString::fromUtf8(f.pfad)) << f.datei;
        EXPECT_EQ(name, QString::fromUtf8(f.name)) << f.datei;
        EXPECT_EQ(ext, QString::fromUtf8(f.ext)) << f.datei;
    }

    // One trailing separator at most is removed, so "/a//" becomes "/a/" and not "/a". The roots
    // "C:\" and "/" keep theirs, since without it they would no longer name the root. A lone
    // backslash is not treated as a root and becomes empty.
    const std::pair<const char*, const char*> ohne[] = {
        {"C:\\", "C:\\"}, {"C:\\Daten\\", "C:\\Daten"}, {"\\", ""},     {"", ""},
        {"/", "/"},       {"/home/x/", "/home/x"},      {"abc", "abc"}, {"/a//", "/a/"},
    };
    for (const auto& [ein, aus] : ohne)
        EXPECT_EQ(OhneBackslash(QString::fromUtf8(ein)), QString::fromUtf8(aus)) << ein;
}

// Walks through the refused paths first and the permitted deletions afterwards, because the later
// steps remove what the earlier ones check for survival.
TEST_F(DateiUtils, LoescheOrdnerNurInnerhalbDesDatenordners)
{
    // A link that lies inside the data folder but leads out of it: following it while deleting
    // would destroy the outside folder.
    QFile::link(m_Aussen, m_Daten + QStringLiteral("/link"));
    struct Fall
    {
        const char* name;
        QString pfad;
    };
    // The ".." row begins with the data folder's own path but resolves outside it: from
    // daten/AddOn, two steps up and then aussen. Comparing the start of the unresolved text would
    // let it pass. A mask directly in the data folder is refused as well, although the next test
    // shows that a mask in a folder below it works.
    const Fall verweigert[] = {
        {"leer", QString()},
        {"nur Blanks", QStringLiteral("  ")},
        {"Datenordner selbst", m_Daten},
        {"Datenordner mit Trenner", m_Daten + QStringLiteral("/")},
        {"ausserhalb", m_Aussen},
        {"ueber ..", m_Daten + QStringLiteral("/AddOn/../../aussen")},
        {"Maske ausserhalb", m_Aussen + QStringLiteral("/*.txt")},
        {"Maske im Datenordner", m_Daten + QStringLiteral("/*")},
        {"gibt es nicht", m_Daten + QStringLiteral("/fehlt")},
    };
    for (const Fall& f : verweigert)
        EXPECT_FALSE(LoescheOrdner(f.pfad)) << f.name;
    // Shows that the refusals really deleted nothing, both outside and inside the data folder.
    EXPECT_TRUE(QFile::exists(m_Aussen + QStringLiteral("/wichtig.txt")));
    EXPECT_TRUE(QFile::exists(m_Daten + QStringLiteral("/AddOn/paket/a.pas")));

    // A link inside the data folder goes, its target stays.
    EXPECT_TRUE(LoescheOrdner(m_Daten + QStringLiteral("/link")));
    // isSymLink looks at the link itself, whereas exists would follow it and answer for the
    // target.
    EXPECT_FALSE(QFileInfo(m_Daten + QStringLiteral("/link")).isSymLink());
    EXPECT_TRUE(QFile::exists(m_Aussen + QStringLiteral("/wichtig.txt")));

    // Backslashes are accepted as separators, and the folder goes together with its subfolder
    // "unter". The parent AddOn must remain.
    EXPECT_TRUE(LoescheOrdner2(m_Daten + QStringLiteral("\\AddOn\\paket")));
    EXPECT_FALSE(QFileInfo::exists(m_Daten + QStringLiteral("/AddOn/paket")));
    EXPECT_TRUE(QFileInfo::exists(m_Daten + QStringLiteral("/AddOn")));
    EXPECT_TRUE(AufgezeichneteMeldungen().empty()) << "deleting shows no message";

    // Takes the root away while the folder still exists, so the refusal can only come from the
    // missing root.
    SetzeLoeschWurzel(QString());
    EXPECT_FALSE(LoescheOrdner(m_Daten + QStringLiteral("/AddOn")))
        << "without a data folder nothing is deleted";
    EXPECT_TRUE(QFileInfo::exists(m_Daten + QStringLiteral("/AddOn")));
}

// Deleting by mask and emptying a folder are checked by listing what remains, so a deletion that
// goes too far shows up as well as one that does too little.
TEST_F(DateiUtils, LoescheMitMaskeUndDateienImOrdner)
{
    const QString paket = m_Daten + QStringLiteral("/AddOn/paket");
    // The two spellings prove that the mask "*.ilc" ignores letter case: both files must go, while
    // a.pas and the subfolder stay.
    Schreibe(paket + QStringLiteral("/x.ilc"), "c");
    Schreibe(paket + QStringLiteral("/Y.ILC"), "c");
    EXPECT_TRUE(LoescheOrdner(paket + QStringLiteral("\\*.ilc")));
    QStringList rest;
    // The listing holds bare names without their path, and folders appear beside files. That is
    // why "unter" is expected in both results.
    HoleDateien(paket + QStringLiteral("/*"), rest);
    EXPECT_EQ(rest, (QStringList{QStringLiteral("a.pas"), QStringLiteral("unter")}));

    LoescheDateienImOrdner(paket);
    rest.clear();
    HoleDateien(paket + QStringLiteral("/*.*"), rest);
    EXPECT_EQ(rest, QStringList{QStringLiteral("unter")}) << "subfolders are not entered";
    EXPECT_TRUE(QFile::exists(paket + QStringLiteral("/unter/b.pas")));
    LoescheDateienImOrdner(QString()); // must not touch the current directory
}

TEST_F(DateiUtils, ListenUndOrdnerExistiert)
{
    // The names are chosen for their edge cases: an extension in capitals, a file without any dot,
    // and a folder that looks like an XML file.
    const QString d = m_Daten + QStringLiteral("/liste");
    Schreibe(d + QStringLiteral("/b.xml"), "");
    Schreibe(d + QStringLiteral("/A.XML"), "");
    Schreibe(d + QStringLiteral("/c.txt"), "");
    Schreibe(d + QStringLiteral("/ohne"), "");
    QDir().mkpath(d + QStringLiteral("/ordner.xml"));
    QDir().mkpath(d + QStringLiteral("/Bilder"));

    QStringList dateien;
    // Matches regardless of letter case and also returns the folder "ordner.xml", so a caller must
    // not assume that every entry is a file.
    HoleDateien(d + QStringLiteral("/*.xml"), dateien);
    EXPECT_EQ(dateien, (QStringList{QStringLiteral("A.XML"), QStringLiteral("b.xml"),
                                    QStringLiteral("ordner.xml")}));
    QStringList alle;
    // "*.*" also matches names without a dot. The six are b.xml, A.XML, c.txt, ohne, ordner.xml
    // and Bilder; a literal reading of the mask would drop "ohne" and "Bilder".
    HoleDateien(d + QStringLiteral("/*.*"), alle);
    EXPECT_EQ(alle.size(), 6) << alle.join(QLatin1Char(',')).toStdString();
    // The entry placed beforehand shows that HoleUnterordner appends to the list instead of
    // clearing it. Files are left out.
    QStringList ordner{QStringLiteral("vorher")};
    HoleUnterordner(d + QStringLiteral("/*"), ordner);
    EXPECT_EQ(ordner, (QStringList{QStringLiteral("vorher"), QStringLiteral("Bilder"),
                                   QStringLiteral("ordner.xml")}));

    EXPECT_TRUE(OrdnerExistiert(d));
    EXPECT_FALSE(OrdnerExistiert(d + QStringLiteral("/c.txt")));
    EXPECT_FALSE(OrdnerExistiert(d + QStringLiteral("/fehlt")));
    EXPECT_FALSE(OrdnerExistiert(QString()));
}

// The steps build on each other: the target holds "alt" until the overwrite question is answered
// with Yes. Messages are recorded, so their number and text can be checked.
TEST_F(DateiUtils, KopierenFragtUndMeldet)
{
    const QString quelle = m_Daten + QStringLiteral("/q.jpg");
    const QString ziel = m_Daten + QStringLiteral("/Bilder/z.jpg");
    Schreibe(ziel, "alt");

    // Missing source with an existing target: only the not-found message, nothing copied.
    EXPECT_FALSE(KopiereDatei(quelle, ziel));
    auto m = AufgezeichneteMeldungen();
    // Exactly one message means the missing source is noticed before the overwrite question;
    // otherwise that question would be recorded too.
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].Meldung.Text, QStringLiteral("Copy: Source file not found: ") + quelle);
    EXPECT_EQ(Lies(ziel), "alt");

    Schreibe(quelle, "neu");
    // Emptied so that the count below covers this call alone.
    LoescheAufgezeichneteMeldungen();
    EXPECT_FALSE(KopiereDatei(quelle, ziel)) << "the default answer to overwrite is No";
    m = AufgezeichneteMeldungen();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_TRUE(
        m[0].Meldung.Text.startsWith(QStringLiteral("Copy: destination file already exists:")));
    EXPECT_EQ(Lies(ziel), "alt");

    // The same call that was refused a moment ago now replaces the target, so the answer alone
    // decides.
    LegeAntwortFest(mrYes);
    EXPECT_TRUE(KopiereDatei(quelle, ziel));
    EXPECT_EQ(Lies(ziel), "neu");

    const QString neu = m_Daten + QStringLiteral("/Bilder/neu.jpg");
    LoescheAufgezeichneteMeldungen();
    EXPECT_TRUE(KopiereDatei(quelle, neu));
    EXPECT_TRUE(AufgezeichneteMeldungen().empty()) << "a new target needs no question";
    EXPECT_EQ(Lies(neu), "neu");

    // Clearing the target before reading the source would destroy the file here, as both are the
    // same.
    EXPECT_TRUE(KopiereDateiUeberschreiben(quelle, quelle));
    EXPECT_EQ(Lies(quelle), "neu") << "copying onto itself keeps the file";

    EXPECT_FALSE(KopiereDateiUeberschreiben(m_Daten + QStringLiteral("/fehlt"), ziel));
    // The record was not emptied before this call, so the last message is examined and not their
    // number.
    m = AufgezeichneteMeldungen();
    ASSERT_FALSE(m.empty());
    EXPECT_EQ(m.back().Meldung.Art, maFehler);
    EXPECT_TRUE(
        m.back().Meldung.Text.startsWith(QStringLiteral("Source file (to copy) not found:")));
    EXPECT_FALSE(KopiereDateiUeberschreiben(quelle, m_Daten + QStringLiteral("/fehlt/z.jpg")))
        << "a target folder that does not exist";
}

// The result carries the spelling found on disk, not the one asked for, and is empty when no file
// matches. The caller can therefore open the returned path on a file system that distinguishes
// letter case.
TEST_F(DateiUtils, FindeDateiOhneGrossKlein)
{
    const QString d = m_Daten + QStringLiteral("/Lw Defaults");
    Schreibe(d + QStringLiteral("/Startampel.xml"), "");
    Schreibe(d + QStringLiteral("/Bilder/Rot.PNG"), "");
    const QString ampel = d + QStringLiteral("/Startampel.xml");
    const QString rot = d + QStringLiteral("/Bilder/Rot.PNG");

    struct Fall
    {
        const char* name;
        QString ordner; // null: the one-argument form
        QString pfad;
        QString erwartet;
    };
    // An absolute path wins over the given folder, which is why the row with m_Aussen still finds
    // the file in the data folder. "/bilder" does match a folder when case is ignored, but only
    // files count. A blank path gives nothing, rather than the folder it would be relative to.
    const Fall faelle[] = {
        {"wie geschrieben", {}, ampel, ampel},
        {"Dateiname anders geschrieben", {}, d + QStringLiteral("/STARTAMPEL.XML"), ampel},
        {"Ordner und Datei anders, mit \\",
         {},
         m_Daten + QStringLiteral("\\lw defaults\\bilder\\rot.png"),
         rot},
        {"fehlt", {}, d + QStringLiteral("/Gruen.png"), {}},
        {"Ordner ist keine Datei", {}, d + QStringLiteral("/bilder"), {}},
        {"leer", {}, QString(), {}},
        {"relativ zum Ordner", d, QStringLiteral("BILDER\\rot.png"), rot},
        {"absolut trotz Ordner", m_Aussen, m_Daten + QStringLiteral("/LW DEFAULTS/startampel.xml"),
         ampel},
        {"relativ, fehlt", d, QStringLiteral("Bilder/Blau.png"), {}},
        {"nur Blanks", d, QStringLiteral("  "), {}},
    };
    for (const Fall& f : faelle) {
        const QString gefunden = f.ordner.isNull() ? FindeDateiOhneGrossKlein(f.pfad)
                                                   : FindeDateiOhneGrossKlein(f.ordner, f.pfad);
        EXPECT_EQ(gefunden, f.erwartet) << f.name;
    }
}

// Success must leave the message empty. The missing parent folder is not created but reported,
// with the full path in the text and the reason after the colon.
TEST_F(DateiUtils, SchreibeDateiSicherErsetztOderMeldet)
{
    const QString datei = m_Daten + QStringLiteral("/x.xml");
    Schreibe(datei, "alt");
    QString fehler;
    EXPECT_TRUE(SchreibeDateiSicher(datei, "neu", fehler));
    EXPECT_EQ(Lies(datei), "neu");
    EXPECT_TRUE(fehler.isEmpty());

    const QString ohneOrdner = m_Daten + QStringLiteral("/fehlt/x.xml");
    EXPECT_FALSE(SchreibeDateiSicher(ohneOrdner, "neu", fehler));
    EXPECT_TRUE(fehler.startsWith(QStringLiteral("Die Datei ") + ohneOrdner +
                                  QStringLiteral(" kann nicht geschrieben werden: ")))
        << fehler.toStdString();
}

namespace {

// A reader's load as (file, message) -> read.
template <typename Leser, typename Laden, typename Text>
std::function<bool(const QString&, QString&)> LiestMitText(Laden laden, Text text)
{
    // Each call makes a new reader, so neither content nor message carries over from an earlier
    // load. The caller names Leser; the two member pointers are deduced and captured by value, so
    // the function may outlive this call.
    return [laden, text](const QString& datei, QString& fehler) {
        Leser l;
        const bool ok = (l.*laden)(datei);
        fehler = (l.*text)();
        return ok;
    };
}

} // namespace

// Every reader of a whole file refuses one beyond its bound before reading it, with a German
// message naming the file: a sparse file claims the size without taking the disk.
TEST(DateiGrenzen, LeserLehnenZuGrosseDateienUngelesenAb)
{
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    const struct
    {
        // Serves as the file's name in the temporary folder, as the trace label and as part of the
        // folder's name further down.
        const char* Name;
        qint64 Grenze;
        std::function<bool(const QString&, QString&)> Lies;
    } leser[] = {
        {"Serie.xml", GroessteXmlDateiBytes,
         LiestMitText<TXMLHelper>(&TXMLHelper::LoadFromFile, &TXMLHelper::Fehlertext)},
        {"Screen.xml", GroessteXmlDateiBytes,
         LiestMitText<TRennBildschirmDokument>(&TRennBildschirmDokument::LadeDatei,
                                               &TRennBildschirmDokument::Fehlertext)},
        {"Liste.csv", GroessteCsvDateiBytes,
         LiestMitText<TCSVBase>(&TCSVBase::Oeffne, &TCSVBase::Fehler)},
    };
    for (const auto& l : leser) {
        SCOPED_TRACE(l.Name);
        const QString datei = ordner.filePath(QString::fromLatin1(l.Name));
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // These five bytes are acceptable to all three readers. Loading them first proves that the
        // file is readable, so the later refusal comes from its size.
        ASSERT_EQ(f.write("<a/>\n"), 5);
        // Closing flushes the bytes, so that the reader, which opens the file by name, sees them.
        f.close();
        QString fehler;
        EXPECT_TRUE(l.Lies(datei, fehler)) << fehler.toStdString();

        // One byte over the limit is the smallest size that must be refused. The file keeps its
        // valid beginning and is merely extended.
        ASSERT_TRUE(f.resize(l.Grenze + 1));
        bool ok = true;
        // Measures how much memory the load takes: a reader that fetched the content before
        // checking its size would show up here, although its result and message could be the same.
        const qint64 mb = SpeicherAnstiegMb([&] { ok = l.Lies(datei, fehler); });
        EXPECT_FALSE(ok);
        EXPECT_TRUE(fehler.startsWith(QStringLiteral("Die Datei %1 kann nicht gelesen werden: "
                                                     "sie ist größer als")
                                          .arg(datei)))
            << fehler.toStdString();
        if (SpeicherAnstiegOhneWerkzeug) {
            EXPECT_LT(mb, 10);
        }

        // A folder in the file's place is said as such.
        const QString verzeichnis = ordner.filePath(QStringLiteral("ordner-") + l.Name);
        ASSERT_TRUE(QDir().mkpath(verzeichnis));
        EXPECT_FALSE(l.Lies(verzeichnis, fehler));
        EXPECT_TRUE(fehler.contains(QStringLiteral("Ordner"))) << fehler.toStdString();
    }
}
