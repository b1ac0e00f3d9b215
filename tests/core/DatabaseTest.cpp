/*
 * Runs TDataModul2 and the schema functions against real SQLite files in temporary folders. A
 * fixture test gets a fresh folder and an empty message log, connects a module to the files, then
 * writes through the Exec helpers and reads back through the Open helpers. Start-up failures are
 * judged by the recorded messages, which outlast a single module, so loops over several cases have
 * to clear them before each connect. The text and dialect tests need no database and call the
 * conversion functions directly.
 */
#include "common/Meldungstexte.h"
#include "common/TempDataFolder.h"
#include "core/Meldungen.h"
#include "core/UDatabase2.h"
#include "core/UDatabase2Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstring>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Columns every table must offer (the program's statements name them).
const struct
{
    // True looks the table up through ZConnection, false through ZConnectionStat.
    bool Stamm;
    const char* Tabelle;
    // Compared as a whole list, so the order counts, and an extra column in the schema fails the
    // test just as a missing one does.
    QStringList Spalten;
} Schema[] = {
    {true,
     "DriverItems",
     {"ID", "Driver", "Shortname", "NameSprachausgabe", "FullName", "Nation", "Activ", "Picture",
      "XMLData", "sDirID", "DirID"}},
    {true,
     "CarItems",
     {"ID", "Car", "FullName", "Activ", "CarType", "CarID", "TankNT", "Picture", "XMLData",
      "sDirID", "DirID", "ServiceAktiv", "ServiceAmpel", "ServiceWerte", "Propertys"}},
    {true,
     "CourseItems",
     {"ID", "Course", "Activ", "CountOfSlots", "CourseTyp", "Picture", "FullName", "sDirID",
      "DirID", "Option1", "XMLData", "XMLDeviceList", "XMLOptionen", "Mode"}},
    {true, "CarData", {"ID", "CarName", "Property", "Value", "XMLIndex", "CellHeight"}},
    {true, "Objects", {"ID", "typ", "Name", "Attr1", "Attr2", "XMLData", "Datum", "Uhrzeit"}},
    {true, "ExplorerItems", {"ID", "Name", "TypID", "LastID", "SortID", "ReserveA"}},
    {true, "StrafpunkteItems", {"ID", "Name", "Strafpunkte"}},
    {false,
     "StRoundtime",
     {"ID", "Course", "Car", "Driver", "Date", "Roundtime", "Slot", "XMLData"}},
    {false,
     "StMoreRecords",
     {"ID", "Date", "Car", "Driver", "Course", "RecordTime", "Sector", "TopSpeedSector",
      "TopSpeedValue"}},
    {false,
     "StRennCounter",
     {"ID", "typID", "Name", "totaltime", "totaldistance", "totalround", "XMLData", "LastRunDate"}},
    {false, "StWinnerItems", {"ID", "TypID", "Name", "AnzahlRennen", "AnzahlSiege"}},
    {false,
     "StRennResults",
     {"ID", "Datum", "Uhrzeit", "Jahr", "Monat", "MasterID", "RennArt", "RennStrecke", "Fahrer",
      "Fahrzeug", "Runden", "Gesamtzeit", "BesteRunde", "Platz"}},
    {false, "EinzelRundenDef", {"ID", "Datum", "Uhrzeit", "RennMode", "Course", "AnalogBahn"}},
    {false, "EinzelRunden", {"ID", "Fahrer", "Rundenzeit", "Runden", "DEF_ID", "XMLData"}},
};

// Reads the first column of the first row, relying on OpenStamm to leave the query on that row. A
// count query yields a row even for no matches, so 0 means nothing was found while -1 means the
// statement itself failed.
int Anzahl(TDataModul2& m, const QString& sql, const TSqlParameter& p = {})
{
    QSqlQuery& q = m.OpenStamm(sql, p);
    return q.isValid() ? q.value(0).toInt() : -1;
}

// Takes root's right to ignore file permissions from this thread while it lives, so a test
// run as root sees the permissions a user would.
class TOhneDateiRechte
{
public:
    // If reading or changing the capabilities fails, m_Gesetzt stays false and the thread keeps
    // the rights it had. Callers can't assume the rights are gone and have to test for it.
    TOhneDateiRechte()
    {
        if (syscall(SYS_capget, &m_Kopf, m_Vorher) != 0)
            return;
        // Version 3 of the capability interface spreads the bits over two 32-bit elements, hence
        // the array of two.
        __user_cap_data_struct neu[2];
        std::memcpy(neu, m_Vorher, sizeof neu);
        // Element cap / 32 holds the capability at bit cap % 32: CAP_DAC_READ_SEARCH is 2, so mask
        // 4 is cleared in element 0. The permitted set is left alone, since without it the
        // destructor could not raise the effective bits again.
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            neu[cap / 32].effective &= ~(1u << (cap % 32));
        m_Gesetzt = syscall(SYS_capset, &m_Kopf, neu) == 0;
    }
    ~TOhneDateiRechte()
    {
        if (m_Gesetzt)
            syscall(SYS_capset, &m_Kopf, m_Vorher);
    }
    // A copy would restore the capabilities a second time, at the end of its own lifetime.
    TOhneDateiRechte(const TOhneDateiRechte&) = delete;
    TOhneDateiRechte& operator=(const TOhneDateiRechte&) = delete;

private:
    // Process id 0 addresses the calling thread, so the object must be destroyed on the thread
    // that created it.
    __user_cap_header_struct m_Kopf{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_Vorher[2]{};
    bool m_Gesetzt = false;
};

// GoogleTest builds a new fixture object for each test, so rows or damage left in one folder don't
// reach the next test. A failed assertion in SetUp keeps the test body from running.
class Database : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ordner.IstBereit()) << ordner.Fehler().toStdString();
        LoescheAufgezeichneteMeldungen();
    }
    // Outlives the modules, which are locals of the test bodies and are therefore destroyed before
    // the folder object.
    TTempDataFolder ordner;
};

} // namespace

TEST_F(Database, ShippedSchemaHasEveryColumnAndIndex)
{
    TDataModul2 m;
    ASSERT_TRUE(ordner.Verbinde(m));
    for (const auto& t : Schema) {
        // record() gives an empty record for an unknown table, so a missing table shows up below
        // as an empty column list.
        const QSqlRecord r =
            (t.Stamm ? m.ZConnection() : m.ZConnectionStat()).record(QLatin1String(t.Tabelle));
        QStringList spalten;
        for (int i = 0; i < r.count(); ++i)
            spalten << r.fieldName(i);
        EXPECT_EQ(spalten, t.Spalten) << t.Tabelle;
    }
    // Names starting with sqlite_ belong to indexes SQLite makes by itself for constraints; they
    // are left out so that the number covers the indexes the schema creates by name.
    QSqlQuery& q = m.OpenStat(
        "select count(*) from sqlite_master where type='index' and name not like 'sqlite_%'");
    EXPECT_EQ(q.value(0).toInt(), 10);
}

TEST_F(Database, SchemaStepsTwiceChangeNothing)
{
    TDataModul2 m;
    ASSERT_TRUE(ordner.Verbinde(m));
    // Verbinden ran the steps once; data written now must survive two more runs.
    ASSERT_TRUE(
        m.ExecStamm("Insert into DriverItems (Driver, Activ) values (:D, 1)", {{"D", "O'Neill"}}));
    // The key is written with its colon here and without it in the statement before; both
    // spellings have to bind.
    ASSERT_TRUE(m.ExecStamm("Insert into CarItems (Car, ServiceWerte) values (:C, 'x')",
                            {{":C", "Ferrari"}}));
    m.UpdateDatenbank();
    m.UpdateDatenbank();

    EXPECT_EQ(Anzahl(m, "select count(*) from DriverItems where Driver=:D", {{"D", "O'Neill"}}), 1);
    // The steps have run three times by now, once in Verbinden and twice here, yet the default
    // curve may exist just once.
    EXPECT_EQ(Anzahl(m, "select count(*) from Objects where typ=3 and Name='TNTPlus-V1'"), 1);
    EXPECT_EQ(Anzahl(m, "select count(*) from sqlite_master where type='index' and name in "
                        "('IDX_CarItems','IDX_DriverItems')"),
              2);
    // The unique indexes are back in force.
    EXPECT_FALSE(m.ExecStamm("Insert into CarItems (Car) values (:C)", {{"C", "Ferrari"}}));
    // The rejected duplicate is reported through LetzterFehler alone; the next check makes sure
    // that no message was recorded for it.
    EXPECT_FALSE(m.LetzterFehler().isEmpty());
    EXPECT_TRUE(Meldungstexte().isEmpty()) << Meldungstexte().join('|').toStdString();

    QSqlQuery& kurve = m.OpenStamm("select XMLData, Attr1 from Objects where Name='TNTPlus-V1'");
    ASSERT_TRUE(kurve.isValid());
    const QString xml = kurve.value(0).toString();
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\"?><items> <Info typ=\"otTNTKennl\""))
        << xml.toStdString();
    // By the curve's own legend x counts tenths of a volt, so x0=22 is 2.2 V, and the last point
    // maps 19.9 V to the digital value 255.
    EXPECT_TRUE(xml.contains("x0=\"22\"") && xml.contains("x10=\"199\"") &&
                xml.contains("y10=\"255\""));
    EXPECT_TRUE(
        xml.endsWith(">x=Ausgangsspannung in 0,1 Volt y=Digital Wert 0-255</kennlinie></items>"));
    // A null QString also equals "", so the check holds for an Attr1 that is NULL as well as for
    // an empty one.
    EXPECT_EQ(kurve.value(1).toString(), "");
}

// The default curve is looked up by its name. After the rename it counts as absent and is inserted
// again, while the renamed row stays: two curves of typ 3, one of them with the default name.
TEST_F(Database, RenamedDefaultCurveIsInsertedAgain)
{
    TDataModul2 m;
    ASSERT_TRUE(ordner.Verbinde(m));
    ASSERT_TRUE(m.ExecStamm("update Objects set Name='Meine Kurve' where Name='TNTPlus-V1'"));
    m.PruefeTNTKennlinie();
    EXPECT_EQ(Anzahl(m, "select count(*) from Objects where typ=3"), 2);
    EXPECT_EQ(Anzahl(m, "select count(*) from Objects where Name='TNTPlus-V1'"), 1);
}

TEST_F(Database, MissingOrBrokenDatabaseEndsTheStart)
{
    // Fehlt removes the file, Kaputt fills it with bytes that are no database, Leer leaves 0
    // bytes, and Fremd makes a valid database with the wrong tables.
    enum TArt { Fehlt, Kaputt, Leer, Fremd };
    const struct
    {
        const char* Fall;
        // Path inside the fixture's folder; the loop moves it to the folder of the case.
        QString Datei;
        TArt Art;
        const char* Name;
    } faelle[] = {
        {"master missing", ordner.StammDatei(), Fehlt, "lwv2stamm"},
        {"statistics missing", ordner.StatistikDatei(), Fehlt, "lwv2statistik"},
        {"master is no database", ordner.StammDatei(), Kaputt, "lwv2stamm"},
        {"master is 0 bytes", ordner.StammDatei(), Leer, "lwv2stamm"},
        {"statistics is 0 bytes", ordner.StatistikDatei(), Leer, "lwv2statistik"},
        {"statistics without its tables", ordner.StatistikDatei(), Fremd, "lwv2statistik"},
    };
    for (const auto& f : faelle) {
        // Each case spoils a folder of its own, so the other database file is intact and the
        // failure can come from the named file alone.
        TTempDataFolder eigener;
        ASSERT_TRUE(eigener.IstBereit());
        // Swaps the folder prefix and keeps the rest of the path, so the file removed next is the
        // one in eigener and not the fixture's.
        const QString datei = QString(f.Datei).replace(ordner.DatenPfad(), eigener.DatenPfad());
        ASSERT_TRUE(QFile::remove(datei)) << f.Fall;
        // Opening for writing already creates the 0-byte file that Leer needs; Kaputt adds its
        // bytes. The QFile closes at the end of the block, which flushes them before the module
        // connects.
        if (f.Art == Kaputt || f.Art == Leer) {
            QFile k(datei);
            ASSERT_TRUE(k.open(QIODevice::WriteOnly));
            if (f.Art == Kaputt)
                k.write(QByteArray(4096, 'x'));
        } else if (f.Art == Fremd) {
            QSqlDatabase fremd = QSqlDatabase::addDatabase("QSQLITE", "lw_fremd_test");
            fremd.setDatabaseName(datei);
            ASSERT_TRUE(fremd.open());
            QSqlQuery(fremd).exec("create table Anderes (x integer)");
            // This table has the right name but not the right columns. It must not be reported as
            // missing, as the check on the message below shows.
            QSqlQuery(fremd).exec("create table EinzelRunden (x integer)");
            fremd.close();
            // The handle has to let go of the connection before removeDatabase, or Qt warns that
            // the connection is still in use. Removing it frees the name.
            fremd = QSqlDatabase();
            QSqlDatabase::removeDatabase("lw_fremd_test");
        }
        LoescheAufgezeichneteMeldungen();

        TDataModul2 m;
        EXPECT_FALSE(eigener.Verbinde(m)) << f.Fall;
        EXPECT_FALSE(m.IstVerbunden()) << f.Fall;
        const QStringList texte = Meldungstexte();
        // One failed start gives exactly one message, not a further one from a later step.
        ASSERT_EQ(texte.size(), 1) << f.Fall;
        if (f.Art != Fehlt) {
            EXPECT_TRUE(texte[0].contains(f.Name)) << texte[0].toStdString();
            if (f.Art != Kaputt) {
                EXPECT_TRUE(texte[0].contains("leer oder unvollständig")) << f.Fall;
                EXPECT_TRUE(texte[0].contains("StRoundtime") || f.Art == Leer) << f.Fall;
                // The comma keeps EinzelRundenDef, which is missing and may be listed, from
                // matching.
                EXPECT_FALSE(texte[0].contains("EinzelRunden,")) << f.Fall;
            }
        } else {
            EXPECT_EQ(texte[0],
                      "Ermittelter Pfad zur Datenbank scheint nicht zu stimmen.\n\n" + datei)
                << f.Fall;
            // SQLite by default creates a missing file on opening, which would turn a wrong path
            // into an empty database.
            EXPECT_FALSE(QFileInfo::exists(datei)) << f.Fall << ": created behind our back";
        }
    }
}

// A data folder the program may not enter is named as such, not as a wrong path.
TEST_F(Database, DataFolderWithoutAccessIsNamed)
{
    TTempDataFolder eigener;
    ASSERT_TRUE(eigener.IstBereit());
    const QString ordnerPfad = eigener.DatenPfad() + "database.sqlite";
    // Kept so that the folder can be opened up again before eigener is destroyed.
    const QFileDevice::Permissions vorher = QFile::permissions(ordnerPfad);
    {
        TOhneDateiRechte ohne;
        // No permissions at all also takes away the search right on the directory, so even a stat
        // of a file inside it fails.
        ASSERT_TRUE(QFile::setPermissions(ordnerPfad, {}));
        struct stat info;
        // Probes whether the lock really holds. If the process kept its override rights, stat
        // succeeds and the test would prove nothing.
        const bool gesperrt =
            ::stat(QFile::encodeName(eigener.StammDatei()).constData(), &info) != 0;
        if (gesperrt) {
            TDataModul2 m;
            EXPECT_FALSE(eigener.Verbinde(m));
        }
        // Has to come before GTEST_SKIP, which returns from the test at once.
        QFile::setPermissions(ordnerPfad, vorher);
        if (!gesperrt)
            GTEST_SKIP() << "file permissions do not apply to this process";
    }
    const QStringList texte = Meldungstexte();
    ASSERT_EQ(texte.size(), 1);
    EXPECT_TRUE(texte[0].contains(QDir::toNativeSeparators(eigener.DatenPfad())))
        << texte[0].toStdString();
    EXPECT_TRUE(texte[0].contains("Zugriff verweigert")) << texte[0].toStdString();
    EXPECT_FALSE(texte[0].contains("scheint nicht zu stimmen")) << texte[0].toStdString();
}

TEST_F(Database, UnknownKindEndsTheStart)
{
    // The kind is matched exactly: the spelling "SQLite" is refused like an unknown name, and an
    // empty kind does not fall back to a default.
    for (const char* art : {"SQLite", "oracle", ""}) {
        LoescheAufgezeichneteMeldungen();
        TDataModul2 m;
        m.DatenPfad = ordner.DatenPfad();
        m.Einstellungen.Art = art;
        EXPECT_FALSE(m.Verbinden()) << art;
        EXPECT_EQ(Meldungstexte(),
                  QStringList{"Keine Datenbank angegeben\nLapwerk-ZT wird wieder beendet !!"})
            << art;
    }
}

TEST_F(Database, ExecAndOpenHelpers)
{
    TDataModul2 m;
    ASSERT_TRUE(ordner.Verbinde(m));
    // The folder has no lwanwender file, and that alone is no reason for the connect to fail.
    EXPECT_FALSE(m.ZConnectionAnw().isOpen());

    ASSERT_TRUE(
        m.ExecStat("Insert into StWinnerItems (TypID, Name, AnzahlRennen) values (0, :N, 3)",
                   {{"N", "Anna"}}));
    // The value is bound, not pasted into the statement, so the text after the semicolon is stored
    // as part of the name. Writing with ExecStat and ExecStat2 and reading both rows with OpenStat
    // shows that they share one database.
    ASSERT_TRUE(
        m.ExecStat2("Insert into StWinnerItems (TypID, Name, AnzahlRennen) values (0, :N, 5)",
                    {{"N", "Bernd; drop table StWinnerItems"}}));
    QSqlQuery& q = m.OpenStat("select Name, AnzahlRennen from StWinnerItems order by Name");
    ASSERT_TRUE(q.isValid());
    EXPECT_EQ(q.value(0).toString(), "Anna");
    // OpenStat already stands on the first row, so the first next() moves to the second.
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "Bernd; drop table StWinnerItems");

    QSqlQuery& leer = m.OpenStat2("select * from StWinnerItems where Name=:N", {{"N", "Niemand"}});
    // An empty result is active but not valid; a failed statement, as with the unknown table
    // below, is not even active.
    EXPECT_TRUE(leer.isActive());
    EXPECT_FALSE(leer.isValid());

    QSqlQuery& falsch = m.OpenStamm2("select * from GibtEsNicht");
    EXPECT_FALSE(falsch.isActive());
    EXPECT_FALSE(m.LetzterFehler().isEmpty());
    EXPECT_TRUE(m.ExecStamm2("delete from StrafpunkteItems"));
    // A successful statement clears the error text left by the failed one before it.
    EXPECT_TRUE(m.LetzterFehler().isEmpty());
}

TEST_F(Database, UserDatabaseOpensOnlyWhenItsFileExists)
{
    {
        QString fehler;
        // The file must exist before the module connects, since Verbinden decides then whether to
        // open the user database. It gets the statistics schema, which is why StRoundtime can be
        // queried below.
        ASSERT_EQ(LegeSqliteDatenbankAn(ordner.DatenPfad() + "database.sqlite/lwanwender",
                                        SchemaDatei(LW_SHIPPED_DATA_DIR, "lwv2statistik"), &fehler),
                  TAnlegeErgebnis::Angelegt)
            << fehler.toStdString();
    }
    TDataModul2 m;
    ASSERT_TRUE(ordner.Verbinde(m));
    EXPECT_TRUE(m.ZConnectionAnw().isOpen());
    EXPECT_TRUE(m.ZQueryAnw1.exec("select count(*) from StRoundtime"));
}

TEST_F(Database, InstallLeavesExistingDatabasesAlone)
{
    TDataModul2 m;
    ASSERT_TRUE(ordner.Verbinde(m));
    // The extra row makes the file differ from a newly installed one, so a silent reinstall would
    // show in the byte comparison.
    ASSERT_TRUE(m.ExecStamm("Insert into StrafpunkteItems (Name, Strafpunkte) values ('a', 2)"));
    // Closed first so that the bytes are read while this connection no longer holds the file.
    m.ZConnection().close();
    const QByteArray vorher = [&] {
        QFile f(ordner.StammDatei());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    QString fehler;
    EXPECT_EQ(LegeSqliteDatenbankAn(ordner.StammDatei(),
                                    SchemaDatei(LW_SHIPPED_DATA_DIR, "lwv2stamm"), &fehler),
              TAnlegeErgebnis::Vorhanden);
    QFile f(ordner.StammDatei());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), vorher);

    // A schema that fails half-way leaves no file behind.
    const QString kaputt = ordner.DatenPfad() + "kaputt.sql";
    QFile k(kaputt);
    ASSERT_TRUE(k.open(QIODevice::WriteOnly));
    // The first statement is valid and the second misspelt, so the failure comes after table A has
    // already been created.
    k.write("create table A (x integer); create tabel B (y integer);");
    k.close();
    const QString ziel = ordner.DatenPfad() + "database.sqlite/neu";
    EXPECT_EQ(LegeSqliteDatenbankAn(ziel, kaputt, &fehler), TAnlegeErgebnis::Fehler);
    EXPECT_TRUE(fehler.contains("tabel")) << fehler.toStdString();
    EXPECT_FALSE(QFileInfo::exists(ziel));
    // Just the master and statistics files: a leftover temporary or journal file would raise the
    // number.
    EXPECT_EQ(QDir(ordner.DatenPfad() + "database.sqlite").entryList(QDir::Files).size(), 2);

    // A 0-byte file holds no database yet: it gets the schema.
    const QString leer = ordner.DatenPfad() + "database.sqlite/leer";
    QFile l(leer);
    ASSERT_TRUE(l.open(QIODevice::WriteOnly));
    l.close();
    EXPECT_EQ(
        LegeSqliteDatenbankAn(leer, SchemaDatei(LW_SHIPPED_DATA_DIR, "lwv2statistik"), &fehler),
        TAnlegeErgebnis::Angelegt)
        << fehler.toStdString();
    {
        // The inner block ends the life of db before removeDatabase is called on its connection.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "lw_leer_test");
        db.setDatabaseName(leer);
        ASSERT_TRUE(db.open());
        EXPECT_EQ(FehlendeTabellen(db, "lwv2statistik"), QStringList());
        db.close();
    }
    QSqlDatabase::removeDatabase("lw_leer_test");
    EXPECT_EQ(QDir(ordner.DatenPfad() + "database.sqlite").entryList(QDir::Files).size(), 3);
}

TEST(DatabaseTexte, DateAndTimeTexts)
{
    EXPECT_EQ(TDataModul2::DatumZuDBText(QDate(2024, 3, 5)), "20240305");
    EXPECT_EQ(TDataModul2::DatumZuDBText(QDate(2024, 12, 31)), "20241231");
    // Milliseconds are cut off, not rounded: 7:05:09.999 stays 070509. Each part is padded to two
    // digits.
    EXPECT_EQ(TDataModul2::ZeitZuDBText(QTime(7, 5, 9, 999)), "070509");
    EXPECT_EQ(TDataModul2::ZeitZuDBText(QTime(23, 59, 0)), "235900");
    EXPECT_EQ(TDataModul2::DBDatumZuText("20240305"), "05.03.2024");
    EXPECT_EQ(TDataModul2::TextZuDBDatum("05.03.2024"), "20240305");
    EXPECT_EQ(TDataModul2::DBZeitZuText("071502", true), "07:15:02");
    EXPECT_EQ(TDataModul2::DBZeitZuText("071502", false), "07:15");
    EXPECT_EQ(ZweiStelligDB(7), "07");
    EXPECT_EQ(ZweiStelligDB(10), "10");
}

TEST(DatabaseSchema, MySqlDialect)
{
    // Of the four semicolons one sits in a comment and one in a string literal. Splitting at each
    // of them would tear the table apart; just the other two end a statement.
    const QStringList s = SchemaAnweisungen(
        "-- Kopf; mit Semikolon\nCREATE TABLE T (\n ID INTEGER PRIMARY KEY AUTOINCREMENT, -- id\n"
        " N VARCHAR(20) DEFAULT 'a;b'\n);\ncreate index I on T (N);\n",
        TSqlDialekt::MySql);
    ASSERT_EQ(s.size(), 2) << s.join('|').toStdString();
    EXPECT_TRUE(s[0].contains("AUTO_INCREMENT,")) << s[0].toStdString();
    EXPECT_TRUE(s[0].contains("'a;b'"));
    EXPECT_TRUE(s[0].endsWith("ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin"));
    // The table options are added to CREATE TABLE alone; the index statement passes unchanged,
    // without its semicolon.
    EXPECT_EQ(s[1], "create index I on T (N)");
    // The SQLite dialect leaves the text as it is, and a last statement without a semicolon still
    // counts.
    EXPECT_EQ(SchemaAnweisungen("CREATE TABLE T (ID INTEGER PRIMARY KEY AUTOINCREMENT)",
                                TSqlDialekt::Sqlite),
              QStringList{"CREATE TABLE T (ID INTEGER PRIMARY KEY AUTOINCREMENT)"});
}

TEST_F(Database, DataFolderWithBlanksAndUmlauts)
{
    // The SQLite files are opened through a file: URI; the folder name must survive encoding.
    const QString daten = ordner.DatenPfad() + QString::fromUtf8("Rennen ä #1 %20?x/");
    // Left unescaped in a URI, # would start a fragment and ? a query, and %20 would be decoded to
    // a blank, so each would lead to another path. The folder is made first because QFile::copy
    // does not create directories.
    ASSERT_TRUE(QDir().mkpath(daten + "database.sqlite"));
    ASSERT_TRUE(QFile::copy(ordner.StammDatei(), daten + "database.sqlite/lwv2stamm"));
    ASSERT_TRUE(QFile::copy(ordner.StatistikDatei(), daten + "database.sqlite/lwv2statistik"));
    TDataModul2 m;
    m.DatenPfad = daten;
    ASSERT_TRUE(m.Verbinden()) << Meldungstexte().join('|').toStdString();
    EXPECT_TRUE(m.ExecStamm("Insert into StrafpunkteItems (Name) values ('x')"));
    // The row went into the copied file, not into a file of some other name.
    QSqlQuery& q = m.OpenStamm("select count(*) from StrafpunkteItems");
    EXPECT_EQ(q.value(0).toInt(), 1);
    // Still just the two copies, so opening them added no further file here.
    EXPECT_EQ(QDir(daten + "database.sqlite").entryList(QDir::Files).size(), 2);
}
