// The database kind "mysql" against a real MariaDB server started for this suite.
#include "common/MariaDbServer.h"
#include "common/MariaDbSuite.h"
#include "common/Meldungstexte.h"
#include "common/TempDataFolder.h"
#include "core/Meldungen.h"
#include "core/UDatabase2.h"
#include "core/UDatabase2Schema.h"
#include "core/UObject.h"

#include <QSqlError>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace {

// QSqlDatabase::record lists the fields in table order, so comparing two of these lists checks the
// order of the columns as well as their names, but not their types. A table the connection doesn't
// know gives an empty list.
QStringList Spalten(const QSqlDatabase& db, const QString& tabelle)
{
    const QSqlRecord r = db.record(tabelle);
    QStringList namen;
    for (int i = 0; i < r.count(); ++i)
        namen << r.fieldName(i);
    return namen;
}

class MariaDb : public MariaDbSuite
{
protected:
    // The base class prepares the suite's side first. The recorded messages are then cleared,
    // because the tests expect an empty list or exactly one entry, and leftovers from an earlier
    // test would spoil both.
    void SetUp() override
    {
        MariaDbSuite::SetUp();
        LoescheAufgezeichneteMeldungen();
    }
};

} // namespace

TEST_F(MariaDb, SameSchemaAsSqliteAndStepsRunTwice)
{
    QString fehler;
    // The database already exists at this point, so asking for it again must report it as present
    // and not as newly made.
    EXPECT_EQ(LegeMySqlDatenbankAn(s_Server->Einstellungen(), "lwv2stamm",
                                   SchemaDatei(LW_SHIPPED_DATA_DIR, "lwv2stamm"), &fehler),
              TAnlegeErgebnis::Vorhanden)
        << fehler.toStdString();

    TDataModul2 m;
    m.Einstellungen = s_Server->Einstellungen();
    ASSERT_TRUE(m.Verbinden()) << Meldungstexte().join('|').toStdString();
    // The second pass meets tables that the first has already brought up to date. Both passes must
    // leave the message list empty, so a step that can't be repeated and reports its failure shows
    // up in the check below.
    m.UpdateDatenbank();
    m.UpdateDatenbank();
    EXPECT_TRUE(Meldungstexte().isEmpty()) << Meldungstexte().join('|').toStdString();

    // Tables and columns are those of the SQLite files made from the same source.
    TTempDataFolder sqlite;
    ASSERT_TRUE(sqlite.IstBereit());
    TDataModul2 lite;
    ASSERT_TRUE(sqlite.Verbinde(lite));
    // First round compares the main databases, second round the statistics databases.
    for (bool stamm : {true, false}) {
        const QSqlDatabase my = stamm ? m.ZConnection() : m.ZConnectionStat();
        const QSqlDatabase li = stamm ? lite.ZConnection() : lite.ZConnectionStat();
        QStringList tabellen = li.tables();
        // SQLite keeps this table itself for AUTOINCREMENT columns. The server has no counterpart,
        // so leaving it in would make the lists differ.
        tabellen.removeAll("sqlite_sequence");
        QStringList myTabellen = my.tables();
        // The drivers may return tables in different orders, and only the set of names matters
        // here.
        tabellen.sort();
        myTabellen.sort();
        EXPECT_EQ(myTabellen, tabellen);
        for (const QString& t : tabellen)
            EXPECT_EQ(Spalten(my, t), Spalten(li, t)) << t.toStdString();
    }

    // Index steps dropped and re-created the unique indexes.
    QSqlQuery& idx = m.OpenStamm("select count(*) from information_schema.statistics where "
                                 "table_schema='lwv2stamm' and index_name in "
                                 "('IDX_CarItems','IDX_DriverItems') and non_unique=0");
    ASSERT_TRUE(idx.isValid()) << m.LetzterFehler().toStdString();
    // information_schema.statistics holds one row per indexed column, so 2 means both indexes
    // exist, each over a single column, and non_unique=0 limits the count to unique ones.
    EXPECT_EQ(idx.value(0).toInt(), 2);
    QSqlQuery& kurve =
        m.OpenStamm("select count(*) from Objects where typ=3 and Name=:N", {{"N", "TNTPlus-V1"}});
    // Exactly one row: two update passes must neither lose this entry nor insert it a second time.
    EXPECT_EQ(kurve.value(0).toInt(), 1);

    // Bound values arrive unchanged; names compare as in SQLite (letter case counts).
    ASSERT_TRUE(m.ExecStamm("Insert into CarItems (Car, FullName) values (:C, :F)",
                            {{"C", "Ferrari"}, {"F", "O'Neill \"Jürgen\" ß"}}));
    // Differs from the row above only in its first letter. With a comparison that ignores case,
    // the unique index would refuse it.
    EXPECT_TRUE(m.ExecStamm("Insert into CarItems (Car) values (:C)", {{"C", "ferrari"}}))
        << m.LetzterFehler().toStdString();
    // The identical spelling must be refused as a duplicate.
    EXPECT_FALSE(m.ExecStamm("Insert into CarItems (Car) values (:C)", {{"C", "Ferrari"}}));
    QSqlQuery& q =
        m.OpenStamm("select FullName, ID from CarItems where Car=:C", {{"C", "Ferrari"}});
    ASSERT_TRUE(q.isValid());
    EXPECT_EQ(q.value(0).toString(), QString::fromUtf8("O'Neill \"Jürgen\" ß"));
    // The insert named no ID, so a value above 0 shows that the server numbered the row itself.
    EXPECT_GT(q.value(1).toInt(), 0);

    // LastRunDate is left out of the insert but selected first below, so the 5 for totaltime is
    // read from position 1.
    ASSERT_TRUE(m.ExecStat("Insert into StRennCounter (typID, Name, totaltime) values (0, :N, 5)",
                           {{"N", "Anna"}}));
    QSqlQuery& stat = m.OpenStat2("select LastRunDate, totaltime from StRennCounter");
    ASSERT_TRUE(stat.isValid());
    EXPECT_EQ(stat.value(1).toInt(), 5);
}

TEST_F(MariaDb, FailedConnectionEndsTheStart)
{
    TDataModul2 m;
    m.Einstellungen = s_Server->Einstellungen();
    // Only the password differs from the settings that work in the other tests, so it is the login
    // that fails.
    m.Einstellungen.Passwort = "falsch";
    EXPECT_FALSE(m.Verbinden());
    EXPECT_FALSE(m.IstVerbunden());
    const QStringList texte = Meldungstexte();
    // ASSERT rather than EXPECT, since texte[0] is read next and must exist. One failed start
    // gives one message, which names the database but not the password.
    ASSERT_EQ(texte.size(), 1);
    EXPECT_TRUE(texte[0].contains("lwv2stamm")) << texte[0].toStdString();
    EXPECT_FALSE(texte[0].contains("falsch")) << "password shown";
}

// The server counts only rows whose values changed: storing the same document twice within one
// second changes nothing and must still count as saved.
TEST_F(MariaDb, SavingAnUnchangedObjectAgainSucceeds)
{
    TDataModul2 m;
    m.Einstellungen = s_Server->Einstellungen();
    ASSERT_TRUE(m.Verbinden()) << Meldungstexte().join('|').toStdString();
    TObjectDB store(m.ZConnection());
    // Round 0 creates the entry, rounds 1 and 2 write identical content. Two repeats make it
    // likely that at least one falls into the same second as the write before it.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(store.Speichern(otAllgDaten, "Gleich", "<items/>", "", ""))
            << i << ": " << store.LetzterFehler().toStdString();
    QString xml;
    EXPECT_TRUE(store.Laden(otAllgDaten, "Gleich", xml));
    EXPECT_EQ(xml, "<items/>");
}

// On the server a second "START TRANSACTION" would commit the caller's transaction: the store
// joins it instead, so the caller's rollback undoes both deletions of a series.
TEST_F(MariaDb, CallersRollbackUndoesBothDeletionsOfASeries)
{
    TDataModul2 m;
    m.Einstellungen = s_Server->Einstellungen();
    ASSERT_TRUE(m.Verbinden()) << Meldungstexte().join('|').toStdString();
    TObjectDB store(m.ZConnection());
    ASSERT_TRUE(store.Speichern(otSerie, "Cup", "<items/>", "", ""));
    ASSERT_TRUE(store.Speichern(otSerieTSerie, "Cup", "<items/>", "", ""));
    // The series is deleted by ID, so the ID of its typ=2 row is looked up first. The second entry
    // of the same name has to be found by the store itself.
    QSqlQuery& q = m.OpenStamm("select ID from Objects where typ=2 and Name=:N", {{"N", "Cup"}});
    ASSERT_TRUE(q.isValid());
    const qint32 id = q.value(0).toInt();
    // Ends the active result before a transaction and deletions run on the same connection.
    q.finish();

    {
        TTransaktion aufrufer(m.ZConnection());
        // The guard must have started the transaction itself, otherwise its Rollback would not be
        // the one that decides.
        ASSERT_TRUE(aufrufer.Eigene()) << aufrufer.Fehler().toStdString();
        EXPECT_TRUE(store.LoescheSerieVonID(id)) << store.LetzterFehler().toStdString();
        // Within the transaction the row is already gone. Without this check, a deletion that did
        // nothing would look the same as one rolled back.
        EXPECT_FALSE(store.Existiert(otSerie, "Cup"));
        aufrufer.Rollback();
    }
    EXPECT_TRUE(store.Existiert(otSerie, "Cup"));
    EXPECT_TRUE(store.Existiert(otSerieTSerie, "Cup"));

    // Without a caller's transaction both go, together.
    EXPECT_TRUE(store.LoescheSerieVonID(id)) << store.LetzterFehler().toStdString();
    EXPECT_FALSE(store.Existiert(otSerie, "Cup"));
    EXPECT_FALSE(store.Existiert(otSerieTSerie, "Cup"));
}

// The table check that ends the start on an empty database sees the server's tables.
TEST_F(MariaDb, MissingTablesAreFoundOnTheServer)
{
    QString fehler;
    // Creating a database and granting rights on it goes through the root account. The ordinary
    // user then needs the grant to open the new database below.
    ASSERT_TRUE(s_Server->AlsRoot("CREATE DATABASE leer_stamm", &fehler)) << fehler.toStdString();
    ASSERT_TRUE(s_Server->AlsRoot("GRANT ALL ON leer_stamm.* TO 'lapwerk'@'127.0.0.1'", &fehler))
        << fehler.toStdString();
    TDataModul2 m;
    m.Einstellungen = s_Server->Einstellungen();
    ASSERT_TRUE(m.Verbinden());
    EXPECT_EQ(FehlendeTabellen(m.ZConnection(), "lwv2stamm"), QStringList());
    // A separate connection name keeps m's own connections in place. Adding a connection under a
    // name already in use would replace the existing one.
    QSqlDatabase leer = QSqlDatabase::addDatabase("QMYSQL", "lw_leer_test");
    {
        // Host, port and login come from the working connection, so the two differ in the database
        // name alone.
        leer.setHostName(m.ZConnection().hostName());
        leer.setPort(m.ZConnection().port());
        leer.setUserName(m.ZConnection().userName());
        leer.setPassword(m.ZConnection().password());
        leer.setDatabaseName("leer_stamm");
        ASSERT_TRUE(leer.open()) << leer.lastError().text().toStdString();
        // Nothing has been created in this database, so all 7 tables expected for the statistics
        // schema are reported missing.
        EXPECT_EQ(FehlendeTabellen(leer, "lwv2statistik").size(), 7);
        leer.close();
    }
    // Qt requires that no QSqlDatabase handle still refers to a connection when it is removed.
    // Assigning an empty handle lets go of it first.
    leer = QSqlDatabase();
    QSqlDatabase::removeDatabase("lw_leer_test");
}
