/*
 * Tests TRegHelper, which keeps registry-style keys and values in an ini file, and the plain
 * routines that work on one global helper. The fixture gives each test its own temporary folder
 * and opens the file through short-lived QSettings objects, so stored data can be prepared and
 * inspected without the helper. The first tests cover reading, writing, deleting and string lists.
 * The later ones use two helpers on one file and check that a change made by one, or by hand,
 * reaches the other. Two tests make writes fail and check the result, the log and, for the full
 * disk, the file's content.
 */
#include "common/DateiGroessenGrenze.h"
#include "common/LogUmleitung.h"
#include "core/URegHelper.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The registry spelling of the key, with backslashes. The raw fixture helpers need the same path
// with forward slashes, because they talk to QSettings directly.
const QString Key = QStringLiteral("Software\\LapwerkV2\\Einstellungen");

class RegEinstellungen : public ::testing::Test
{
protected:
    // Sets just the path. The ini file does not exist until a test or a helper writes it, so a
    // test that needs stored values must create them first.
    void SetUp() override
    {
        ASSERT_TRUE(m_Tmp.isValid());
        m_Datei = m_Tmp.path() + QStringLiteral("/registry.ini");
    }
    // Writes a raw text the way a user editing the file by hand would leave it.
    void Roh(const QString& gruppe, const QString& name, const QVariant& wert)
    {
        // The local QSettings writes its changes out when it is destroyed at the end of the
        // method, so a TRegHelper created afterwards finds them in the file.
        QSettings s(m_Datei, QSettings::IniFormat);
        // The slash separates group and name, so a name passed here must not contain one itself.
        // The QVariant also allows a string list, which ReadMultiSZ needs.
        s.setValue(gruppe + QLatin1Char('/') + name, wert);
    }
    // Returns the direct subgroups, not deeper ones: with "Zwei/Tief" below the group the result
    // holds "Zwei". A missing group gives an empty list.
    QStringList Gruppen(const QString& gruppe)
    {
        QSettings s(m_Datei, QSettings::IniFormat);
        s.beginGroup(gruppe);
        return s.childGroups();
    }
    // Returns the names of the values directly in the group, leaving out those of its subgroups.
    QStringList Werte(const QString& gruppe)
    {
        QSettings s(m_Datei, QSettings::IniFormat);
        s.beginGroup(gruppe);
        return s.childKeys();
    }

    // Deletes the folder with its content when the fixture is destroyed, so no settings file
    // passes from one test to the next.
    QTemporaryDir m_Tmp;
    QString m_Datei;
};

} // namespace

// The read methods report whether they replaced the caller's variable. A missing or unusable value
// must return false and leave the preset default alone, so the caller can read straight into a
// preset variable.
TEST_F(RegEinstellungen, UngueltigeWerteLassenDieVorgabe)
{
    const QString g = QStringLiteral("Software/LapwerkV2/Einstellungen");
    // An empty text counts as no value, for ReadString and for ReadInteger alike.
    Roh(g, QStringLiteral("Leer"), QString());
    Roh(g, QStringLiteral("GrossTrue"), QStringLiteral("True"));
    Roh(g, QStringLiteral("Eins"), QStringLiteral("1"));
    Roh(g, QStringLiteral("MitBuchstabe"), QStringLiteral("12a"));
    // One more than the largest 32-bit int, 2147483647. It must be refused, not wrapped round to a
    // negative number.
    Roh(g, QStringLiteral("ZuGross"), QStringLiteral("2147483648"));
    Roh(g, QStringLiteral("Negativ"), QStringLiteral("-5"));
    Roh(g, QStringLiteral("False"), QStringLiteral("false"));
    TRegHelper reg(m_Datei);

    struct Fall
    {
        const char* name;
        bool geaendert;
    };
    const Fall strings[] = {{"Fehlt", false}, {"Leer", false}, {"GrossTrue", true}};
    for (const Fall& f : strings) {
        QString s = QStringLiteral("vorgabe");
        EXPECT_EQ(reg.ReadString(Key, QString::fromUtf8(f.name), s), f.geaendert) << f.name;
        // The preset survives exactly when no change was reported. For "GrossTrue" the text "True"
        // replaces it unchanged.
        EXPECT_EQ(s == QStringLiteral("vorgabe"), !f.geaendert) << f.name;
    }
    // Booleans are accepted as lower-case text, so neither "True" nor "1" counts. The value named
    // "False" holds "false" and is the one case that is read.
    const Fall bools[] = {{"Fehlt", false}, {"GrossTrue", false}, {"Eins", false}, {"False", true}};
    for (const Fall& f : bools) {
        bool b = true;
        EXPECT_EQ(reg.ReadBool(Key, QString::fromUtf8(f.name), b), f.geaendert) << f.name;
        // The variable starts as true and the one usable value is false, so a successful read
        // shows as a flipped variable.
        EXPECT_EQ(b, !f.geaendert) << f.name;
    }
    const Fall ints[] = {{"Fehlt", false},
                         {"MitBuchstabe", false},
                         {"ZuGross", false},
                         {"Leer", false},
                         {"Negativ", true}};
    for (const Fall& f : ints) {
        int i = 77;
        EXPECT_EQ(reg.ReadInteger(Key, QString::fromUtf8(f.name), i), f.geaendert) << f.name;
        EXPECT_EQ(i, f.geaendert ? -5 : 77) << f.name;
    }
}

TEST_F(RegEinstellungen, WerteUeberlebenDenRundgang)
{
    TRegHelper reg(m_Datei);
    struct Fall
    {
        QString name;
        QString text;
    };
    // Names with separators and escapes must stay one value each.
    const Fall faelle[] = {
        {QStringLiteral("FormObjectSaveDialogW"), QStringLiteral("640")},
        {QStringLiteral("a/b"), QStringLiteral("schraeg")},
        {QStringLiteral("a\\b"), QStringLiteral("rueck")},
        {QStringLiteral("a%2Fb"), QStringLiteral("prozent")},
        {QStringLiteral("Umlaut äß"), QStringLiteral("Text, mit Komma; \"Zitat\" und ü")},
        {QStringLiteral("@start"), QStringLiteral("@Variant(kein)")},
    };
    // Stops at the first refused write, because the comparison further down needs each of these
    // values in the file.
    for (const Fall& f : faelle)
        ASSERT_TRUE(reg.WriteString(Key, f.name, f.text)) << f.name.toStdString();
    EXPECT_TRUE(reg.WriteInteger(Key, QStringLiteral("Zahl"), -42));
    EXPECT_TRUE(reg.WriteBool(Key, QStringLiteral("An"), true));
    EXPECT_TRUE(reg.WriteBool(Key, QStringLiteral("Aus"), false));

    // A second helper without the first one's state, so what it returns has to come from the file.
    TRegHelper neu(m_Datei);
    for (const Fall& f : faelle) {
        QString s;
        EXPECT_TRUE(neu.ReadString(Key, f.name, s)) << f.name.toStdString();
        EXPECT_EQ(s, f.text) << f.name.toStdString();
    }
    // Stored without escaping, the name "a/b" would become a group "a" holding a value "b", and
    // that group would show up here.
    EXPECT_TRUE(Gruppen(QStringLiteral("Software/LapwerkV2/Einstellungen")).isEmpty())
        << "a name with a separator must not become a subkey";

    int zahl = 0;
    // Both start as the opposite of what is expected, so a read that leaves them alone fails the
    // checks below.
    bool an = false, aus = true;
    EXPECT_TRUE(neu.ReadInteger(Key, QStringLiteral("Zahl"), zahl));
    EXPECT_EQ(zahl, -42);
    EXPECT_TRUE(neu.ReadBool(Key, QStringLiteral("An"), an));
    EXPECT_TRUE(an);
    EXPECT_TRUE(neu.ReadBool(Key, QStringLiteral("Aus"), aus));
    EXPECT_FALSE(aus);
    // Reading the typed values as text shows the form in which they are stored.
    QString roh;
    neu.ReadString(Key, QStringLiteral("An"), roh);
    EXPECT_EQ(roh, QStringLiteral("true")) << "booleans are stored as lower-case text";
    neu.ReadString(Key, QStringLiteral("Zahl"), roh);
    EXPECT_EQ(roh, QStringLiteral("-42"));

    // The key with a leading backslash is the same key; "\" becomes the group separator.
    QString s;
    EXPECT_TRUE(neu.ReadString(QStringLiteral("\\Software\\LapwerkV2\\Einstellungen"),
                               QStringLiteral("a/b"), s));
    EXPECT_EQ(TRegHelper::GruppenPfad(QStringLiteral("\\Software\\LapwerkV2\\Einstellungen")),
              QStringLiteral("Software/LapwerkV2/Einstellungen"));
}

// Follows the global helper through its life: absent, created, used and freed. The plain routines
// must also work while there is none.
TEST_F(RegEinstellungen, PlainRoutinenUeberDemGlobalenHelfer)
{
    // Needs each earlier test in this process to have freed its global helper, as this one does at
    // its end.
    ASSERT_EQ(::RegHelper, nullptr);
    // Without a helper a write returns false and a read returns the default passed in, here 9.
    EXPECT_FALSE(RegSchreibeString(Key, QStringLiteral("X"), QStringLiteral("1")));
    EXPECT_EQ(RegLeseInteger(Key, QStringLiteral("X"), 9), 9);

    ErzeugeRegHelper(m_Datei);
    EXPECT_TRUE(RegSchreibeString(Key, QStringLiteral("SkinName"), QStringLiteral("Smoky")));
    RegSchreibeString(Key, QStringLiteral("Leer"), QString());
    RegSchreibeString(Key, QStringLiteral("SprachEngine"), QStringLiteral("2"));
    EXPECT_EQ(RegLeseString(Key, QStringLiteral("SkinName")), QStringLiteral("Smoky"));
    EXPECT_EQ(RegLeseString(Key, QStringLiteral("Fehlt")), QString());
    // A stored empty text and a missing value look the same to the caller of the plain routine.
    EXPECT_EQ(RegLeseString(Key, QStringLiteral("Leer")), QString());
    EXPECT_EQ(RegLeseInteger(Key, QStringLiteral("SprachEngine"), 0), 2);
    // "Smoky" is not a number, so the default 5 comes back.
    EXPECT_EQ(RegLeseInteger(Key, QStringLiteral("SkinName"), 5), 5);
    FreigebeRegHelper();
    EXPECT_EQ(::RegHelper, nullptr);
}

// The second argument names one direct subkey or, as "*", all of them. When no subkey remains, the
// key itself goes too, together with its own values.
TEST_F(RegEinstellungen, DeleteSubKey)
{
    TRegHelper reg(m_Datei);
    const QString rbs = QStringLiteral("Software\\LapwerkV2\\DeAktivRBS");
    reg.WriteString(rbs, QStringLiteral("Wert"), QStringLiteral("1"));
    reg.WriteString(rbs + QStringLiteral("\\Eins"), QStringLiteral("a"), QStringLiteral("1"));
    // "Zwei" has no value of its own and exists just as the parent of "Tief". It still counts as a
    // subkey and can be deleted by name.
    reg.WriteString(rbs + QStringLiteral("\\Zwei\\Tief"), QStringLiteral("b"), QStringLiteral("2"));
    reg.WriteString(Key, QStringLiteral("Bleibt"), QStringLiteral("ja"));

    EXPECT_FALSE(
        reg.DeleteSubKey(QStringLiteral("Software\\LapwerkV2\\Fehlt"), QStringLiteral("*")));
    // The key exists, so an unknown subkey is still a success, and both subkeys stay. A missing
    // key, as above, returns false.
    EXPECT_TRUE(reg.DeleteSubKey(rbs, QStringLiteral("Unbekannt")));
    EXPECT_EQ(Gruppen(QStringLiteral("Software/LapwerkV2/DeAktivRBS")).size(), 2);

    // One of two subkeys: the key and its values stay.
    EXPECT_TRUE(reg.DeleteSubKey(rbs, QStringLiteral("Eins")));
    EXPECT_EQ(Gruppen(QStringLiteral("Software/LapwerkV2/DeAktivRBS")),
              QStringList{QStringLiteral("Zwei")});
    EXPECT_EQ(Werte(QStringLiteral("Software/LapwerkV2/DeAktivRBS")),
              QStringList{QStringLiteral("Wert")});

    // The last subkey: the key goes with its values.
    EXPECT_TRUE(reg.DeleteSubKey(rbs, QStringLiteral("Zwei")));
    EXPECT_FALSE(
        Gruppen(QStringLiteral("Software/LapwerkV2")).contains(QStringLiteral("DeAktivRBS")));

    const QString addOn = QStringLiteral("Software\\LapwerkV2\\DeAktivAddOn");
    reg.WriteString(addOn + QStringLiteral("\\P1"), QStringLiteral("a"), QStringLiteral("1"));
    reg.WriteString(addOn + QStringLiteral("\\P2"), QStringLiteral("a"), QStringLiteral("1"));
    reg.WriteString(addOn, QStringLiteral("Wert"), QStringLiteral("1"));
    // Takes both subkeys and the key's own value in one call, which leaves "Einstellungen" as the
    // one group under "LapwerkV2".
    EXPECT_TRUE(reg.DeleteSubKey(addOn, QStringLiteral("*")));
    EXPECT_EQ(Gruppen(QStringLiteral("Software/LapwerkV2")),
              QStringList{QStringLiteral("Einstellungen")});
    QString s;
    EXPECT_TRUE(reg.ReadString(Key, QStringLiteral("Bleibt"), s)) << "sibling keys are untouched";
}

TEST_F(RegEinstellungen, ReadMultiSZ)
{
    const QString k = QStringLiteral("Software\\LapwerkV2\\Listen");
    // An empty entry ends the list, as in a registry MULTI_SZ value: of a, b, empty, c the read
    // returns a and b, and c is dropped.
    Roh(QStringLiteral("Software/LapwerkV2/Listen"), QStringLiteral("Liste"),
        QStringList{QStringLiteral("a"), QStringLiteral("b"), QString(), QStringLiteral("c")});
    Roh(QStringLiteral("Software/LapwerkV2/Listen"), QStringLiteral("Text"), QStringLiteral("x"));
    TRegHelper reg(m_Datei);

    // The old entry shows that a read replaces the list and does not append to it.
    QStringList l{QStringLiteral("alt")};
    QString fehler;
    EXPECT_TRUE(reg.ReadMultiSZ(TRegRoot::CurrentUser, k, QStringLiteral("Liste"), l, &fehler));
    EXPECT_EQ(l, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));

    // A value holding a single text is not a list. The read fails with its own message and empties
    // the list that the call before had filled.
    EXPECT_FALSE(reg.ReadMultiSZ(TRegRoot::CurrentUser, k, QStringLiteral("Text"), l, &fehler));
    EXPECT_EQ(fehler, QStringLiteral("Stringlist expected/ String Liste erwartet..."));
    EXPECT_TRUE(l.isEmpty());
    EXPECT_FALSE(reg.ReadMultiSZ(TRegRoot::CurrentUser, k, QStringLiteral("Fehlt"), l, &fehler));
    EXPECT_EQ(fehler,
              QStringLiteral("Cannot Read MULTI_SZ Value/Kann den MULTI_SZ Wert nicht lesen..."));

    // Filled again, because the failed reads emptied it. A missing key is a success with an empty
    // list, unlike a missing value in an existing key, which fails.
    l = QStringList{QStringLiteral("alt")};
    EXPECT_TRUE(reg.ReadMultiSZ(TRegRoot::CurrentUser, QStringLiteral("Software\\Fehlt"),
                                QStringLiteral("Liste"), l));
    EXPECT_TRUE(l.isEmpty());
    // The list exists under CurrentUser. Asking for the same key under LocalMachine does not find
    // it and gives an empty list without an error.
    EXPECT_TRUE(reg.ReadMultiSZ(TRegRoot::LocalMachine, k, QStringLiteral("Liste"), l));
    EXPECT_TRUE(l.isEmpty());
}

// A settings file that cannot be written (here: its folder is a file) reports the failure to
// the caller and in the system log.
TEST_F(RegEinstellungen, RefusedWriteIsReportedAndLogged)
{
    // A plain file stands where the settings folder would have to be. No folder can be created
    // below it, whatever rights the test runs with.
    QFile blockiert(m_Tmp.path() + QStringLiteral("/kein-ordner"));
    ASSERT_TRUE(blockiert.open(QIODevice::WriteOnly));
    blockiert.close();
    // Set up before the writes, so that their messages land in the log read at the end.
    TLogUmleitung log(m_Tmp.path());

    TRegHelper reg(blockiert.fileName() + QStringLiteral("/registry.ini"));
    EXPECT_FALSE(reg.WriteString(Key, QStringLiteral("SkinName"), QStringLiteral("Smoky")));
    EXPECT_FALSE(reg.WriteInteger(Key, QStringLiteral("SprachEngine"), 1));
    const QByteArray text = log.SystemLog();
    EXPECT_TRUE(text.contains("\"SkinName\" nicht gespeichert")) << text.toStdString();
    EXPECT_TRUE(text.contains("\"SprachEngine\" nicht gespeichert")) << text.toStdString();
}

namespace {

// A long settings file, as years of window places and list columns leave it.
void LangeDatei(const QString& datei)
{
    QSettings s(datei, QSettings::IniFormat);
    // Dividing by 20 spreads the values over the groups Fenster0 to Fenster99 with 20 values each.
    // The last one, n = 1999, is "Breite1999" in "Fenster99".
    for (int n = 0; n < 2000; ++n)
        s.setValue(QStringLiteral("Software/LapwerkV2/Fenster%1/Breite").arg(n / 20) +
                       QString::number(n),
                   QString::number(n));
    s.setValue(QStringLiteral("Software/LapwerkV2/Einstellungen/Wert"), QStringLiteral("10"));
}

// Gives the file a change time of its own, `sekunden` after a fixed past moment: each change
// of a test then shows in the file's state whatever the file system's clock tick.
void SetzeZeit(const QString& datei, int sekunden)
{
    QFile f(datei);
    // A failed ASSERT leaves just this helper, not the calling test, which goes on with the
    // failure recorded.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC).addSecs(sekunden),
                              QFileDevice::FileModificationTime));
}

// Replaces a value's text in the file in place, as an editor that keeps the file would.
void ErsetzeImText(const QString& datei, const QByteArray& alt, const QByteArray& neu)
{
    QFile f(datei);
    // ReadWrite keeps the content and the file itself, so readers see the same file with a new
    // text, not a replacement.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray text = f.readAll();
    // Finds the first match, so the searched text has to be specific enough to hit the intended
    // value.
    const qsizetype stelle = text.indexOf(alt);
    ASSERT_GE(stelle, 0) << alt.toStdString();
    text.replace(stelle, alt.size(), neu);
    // Reading moved the position to the end. Without going back, the new text would be appended to
    // the old one.
    ASSERT_TRUE(f.seek(0));
    ASSERT_EQ(f.write(text), text.size());
    // Cuts off what remains of the old text when the new one is shorter.
    ASSERT_TRUE(f.resize(text.size()));
}

// A missing value gives an empty text, so this cannot tell it from a stored empty one.
QString RegText(const TRegHelper& reg, const char* name)
{
    QString text;
    reg.ReadString(Key, QString::fromUtf8(name), text);
    return text;
}

// Returns -1 when there is no usable value. The cases with the value removed and the file deleted
// expect that number.
int LiesWert(const TRegHelper& reg)
{
    int wert = -1;
    reg.ReadInteger(Key, QStringLiteral("Wert"), wert);
    return wert;
}

} // namespace

// A helper answers from a table as long as the file is unchanged. The test changes the file in
// several ways and checks that the next read gives the new state and the one after it the same.
TEST_F(RegEinstellungen, LesenSiehtJedenSchreiberDerDatei)
{
    LangeDatei(m_Datei);
    TRegHelper reg(m_Datei);
    // Every change below has a change time of its own: the table is trusted between them and
    // must see each change by the file's state.
    reg.UnsicherNs = 0;
    SetzeZeit(m_Datei, 0);
    ASSERT_EQ(LiesWert(reg), 10);
    QString pfad;
    EXPECT_FALSE(reg.ReadString(QStringLiteral("Software\\LapwerkV2"),
                                QStringLiteral("Fenster99/Breite1999"), pfad))
        << "a name with a separator is one name, not a path";
    EXPECT_TRUE(reg.ReadString(QStringLiteral("Software\\LapwerkV2\\Fenster99"),
                               QStringLiteral("Breite1999"), pfad));
    EXPECT_EQ(pfad, QStringLiteral("1999"));

    struct Fall
    {
        const char* wer;
        std::function<void()> aendere;
        int erwartet;
    };
    TRegHelper andere(m_Datei);
    // The cases build on each other and must keep their order: each edit by hand searches for the
    // text the case before left, such as "Wert=11" written by the other instance.
    const Fall faelle[] = {
        {"another instance (the file replaced)",
         [&] { ASSERT_TRUE(andere.WriteInteger(Key, QStringLiteral("Wert"), 11)); }, 11},
        {"by hand in place, same length", [&] { ErsetzeImText(m_Datei, "Wert=11", "Wert=12"); },
         12},
        {"by hand, longer", [&] { ErsetzeImText(m_Datei, "Wert=12", "Wert=1300"); }, 1300},
        {"this instance", [&] { ASSERT_TRUE(reg.WriteInteger(Key, QStringLiteral("Wert"), 14)); },
         14},
        {"by hand in place after this instance's write",
         [&] { ErsetzeImText(m_Datei, "Wert=14", "Wert=15"); }, 15},
        {"the value removed by hand", [&] { ErsetzeImText(m_Datei, "Wert=15", "Xert=15"); }, -1},
        {"the file deleted", [&] { ASSERT_TRUE(QFile::remove(m_Datei)); }, -1},
        {"the file written anew",
         [&] { ASSERT_TRUE(andere.WriteInteger(Key, QStringLiteral("Wert"), 16)); }, 16},
    };
    int zeit = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.wer);
        f.aendere();
        // The case that deletes the file leaves nothing to stamp, and SetzeZeit would create it
        // again as an empty file.
        if (QFile::exists(m_Datei))
            SetzeZeit(m_Datei, ++zeit);
        EXPECT_EQ(LiesWert(reg), f.erwartet);
        EXPECT_EQ(LiesWert(reg), f.erwartet) << "read again from the table";
    }

    // Another instance's value and this instance's own write: the write brings in the other's.
    ASSERT_TRUE(andere.WriteString(Key, QStringLiteral("Anderer"), QStringLiteral("a")));
    SetzeZeit(m_Datei, ++zeit);
    // The write must start from the file's present state. If it wrote out the old table, the value
    // "Anderer" would be lost.
    ASSERT_TRUE(reg.WriteString(Key, QStringLiteral("Eigener"), QStringLiteral("e")));
    EXPECT_EQ(RegText(reg, "Anderer"), QStringLiteral("a"));
    EXPECT_EQ(RegText(reg, "Eigener"), QStringLiteral("e"));
    EXPECT_EQ(RegText(andere, "Eigener"), QStringLiteral("e"));
    EXPECT_EQ(RegText(reg, "Wert"), QStringLiteral("16"));
}

// The disk fills while a change is written. The change needs more room than is left, though
// the old file fits: the settings stay as they were, nothing is left beside them, the refusal
// is logged, and once there is room the same change is written and every reader sees it.
TEST_F(RegEinstellungen, AFullDiskKeepsTheSettingsAsTheyWere)
{
    // A folder of its own keeps the log out of the listings compared below. The first write has to
    // create it.
    const QString ordner = m_Tmp.path() + QStringLiteral("/einstellungen");
    const QString datei = ordner + QStringLiteral("/registry.ini");
    const auto inhalt = [&] {
        QFile f(datei);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<nicht lesbar>");
    };
    TLogUmleitung log(m_Tmp.path());
    TRegHelper reg(datei);
    for (int n = 0; n < 10; ++n)
        ASSERT_TRUE(reg.WriteString(Key, QStringLiteral("Wert%1").arg(n), QStringLiteral("alt")));
    // Content and folder listing before the failure. Hidden files are listed as well, so a
    // leftover temporary file would be noticed.
    const QByteArray vorher = inhalt();
    const QStringList dateien = QDir(ordner).entryList(QDir::Files | QDir::Hidden);
    const QString lang(2000, QLatin1Char('x')); // within a write buffer: only the flush fails

    bool ok = true;
    {
        // Room for the old content and 50 bytes more, while the change adds 2000 characters. The
        // limit ends with the block, before the log is read and the write repeated.
        TDateiGroessenGrenze begrenzt(rlim_t(vorher.size() + 50));
        ASSERT_TRUE(begrenzt.Gesetzt());
        ok = reg.WriteString(Key, QStringLiteral("Lang"), lang);
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(inhalt(), vorher) << "the settings are not replaced by a cut-off copy";
    EXPECT_EQ(QDir(ordner).entryList(QDir::Files | QDir::Hidden), dateien);
    EXPECT_TRUE(log.SystemLog().contains("\"Lang\" nicht gespeichert"))
        << log.SystemLog().toStdString();
    QString text;
    // The refused value must not stay in the writer's own table either, or it would report
    // something the file does not hold.
    EXPECT_FALSE(reg.ReadString(Key, QStringLiteral("Lang"), text));
    EXPECT_EQ(RegText(reg, "Wert9"), QStringLiteral("alt"));

    ASSERT_TRUE(reg.WriteString(Key, QStringLiteral("Lang"), lang));
    TRegHelper leser(datei);
    EXPECT_EQ(RegText(leser, "Lang"), lang);
    EXPECT_EQ(RegText(leser, "Wert0"), QStringLiteral("alt"));
    // A change that keeps the file's size, at once after the last: the other reader sees it.
    ASSERT_TRUE(reg.WriteString(Key, QStringLiteral("Wert0"), QStringLiteral("neu")));
    // "alt" and "neu" have the same length and no change time is set here, so the file's size
    // cannot give the change away.
    EXPECT_EQ(RegText(leser, "Wert0"), QStringLiteral("neu"));
    EXPECT_EQ(QDir(ordner).entryList(QDir::Files | QDir::Hidden), dateien);
}
