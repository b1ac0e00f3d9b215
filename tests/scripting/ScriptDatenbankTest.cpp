// Script database queries: bound parameters, the three connections, walking a result set,
// errors as script errors, and queries of several handler threads at once.
#include "ScriptTestHost.h"

#include "common/TempDataFolder.h"
#include "core/UDatabase2.h"
#include "scripting/UfsScriptHelper.h"
#include "scripting/UfsZQuery.h"
#include "scripting/fs_sqlight.h"

#include <QFile>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

using lwtest::TestHost;

namespace {

// The base for tests that run scripts against real database files. Each test has its own folder
// and starts with two statistics rows, Anna with 4321 and Bernd with 4400, on which the expected
// texts rely. A fatal failure in SetUp keeps the test body from running.
class ScriptDatenbank : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Ordner.IstBereit()) << Ordner.Fehler().toStdString();
        // Has to come before the insert, which goes through DataModul2.
        ASSERT_TRUE(Ordner.VerbindeDataModul2());
        ASSERT_TRUE(DataModul2->ExecStat(QStringLiteral(
            "INSERT INTO StRoundtime (Course, Driver, Roundtime) VALUES ('Ring', 'Anna', 4321), "
            "('Ring', 'Bernd', 4400)")));
    }

    // Runs `text` on a test host with the database module; the output, or "Fehler: " and the
    // script error.
    static QString Lauf(const QString& text)
    {
        TestHost h;
        // Declared after the host, so it is destroyed first, while the script it was attached to
        // still exists.
        TFunctions db(&h.script);
        h.script.setText(text);
        if (!h.script.execute())
            return QStringLiteral("Fehler: ") + h.script.errorMsg();
        return h.output();
    }

    TTempDataFolder Ordner;
};

} // namespace

TEST(ScriptQueryParameter, NamesInTheTextOutsideQuotes)
{
    // Names inside single or double quotes are skipped. :NAME repeats :Name apart from case, so
    // the first spelling is kept once. A double colon and a colon without a name give no
    // parameter.
    EXPECT_EQ(TZQuery::ParameterImText(QStringLiteral(
                  "SELECT ':nein', \"a:b\" FROM t WHERE a = :Name AND b = :wert_2 OR c = :NAME "
                  "AND d::text = x AND e = :")),
              QStringList({QStringLiteral("Name"), QStringLiteral("wert_2")}));
}

TEST_F(ScriptDatenbank, ScriptsReadAndWriteThroughTheirQueries)
{
    // The cases run in this order on the same databases, each with a new host, so rows written by
    // one are visible to those after it. In the walk with First, Next stands on Bernd and Eof is
    // False; First goes back to Anna, and 4321 + 1 gives 4322.
    const struct
    {
        const char* name;
        const char* script;
        const char* erwartet;
    } faelle[] = {
        {"apostrophe round trip through a bound parameter",
         "var q: TZQuery; begin q := newQuery; "
         "q.SQL.Text := 'INSERT INTO DriverItems (Driver, Activ) VALUES (:Name, :Aktiv)'; "
         "q.ParamByName('name').AsString := 'O''Brien'; q.ParamByName('AKTIV').AsInteger := 1; "
         "q.ExecSQL; q.SQL.Text := 'SELECT Driver, Activ FROM DriverItems WHERE Driver = :n'; "
         "q.ParamByName('n').AsString := 'O''Brien'; q.Open; "
         "while not q.Eof do begin Print(q.FieldByName('driver').AsString + '/' + "
         "IntToStr(q.FieldByName('Activ').AsInteger)); q.Next; end; q.Free; end.",
         "O'Brien/1"},
        {"statistics table through newQueryStat, walked twice with First",
         "var q: TZQuery; begin q := newQueryStat; "
         "q.SQL.Add('SELECT Driver, Roundtime FROM StRoundtime'); q.SQL.Add('ORDER BY ID'); "
         "q.Open; Print(q.FieldByName('Driver').AsString); q.Next; Print(BoolToStr(q.Eof, True)); "
         "q.First; Print(IntToStr(q.FieldByName('Roundtime').AsInteger + 1)); q.Free; end.",
         "Anna|False|4322"},
        {"the same table is unknown to the master connection",
         "var q: TZQuery; begin q := newQuery; q.SQL.Text := 'SELECT * FROM StRoundtime'; "
         "q.Open; end.",
         "Fehler: no such table"},
        {"an empty result stands at Eof and reads null fields",
         "var q: TZQuery; begin q := newQueryStat; "
         "q.SQL.Text := 'SELECT Driver FROM StRoundtime WHERE ID < 0'; q.Open; "
         "Print(BoolToStr(q.Eof, True) + '[' + q.FieldByName('Driver').AsString + ']' + "
         "BoolToStr(q.FieldByName('Driver').IsNull, True)); end.",
         "True[]True"},
        {"an unset parameter binds NULL",
         "var q: TZQuery; begin q := newQueryStat; "
         "q.SQL.Text := 'SELECT count(*) AS n FROM StRoundtime WHERE Driver = :d'; q.Open; "
         "Print(q.FieldByName('n').AsString); end.",
         "0"},
        {"a parameter the text does not name",
         "var q: TZQuery; begin q := newQuery; q.SQL.Text := 'SELECT 1'; "
         "q.ParamByName('x').AsString := 'a'; end.",
         "Fehler: Parameter \"x\" nicht gefunden"},
        {"an unknown column",
         "var q: TZQuery; begin q := newQueryStat; q.SQL.Text := 'SELECT Driver FROM StRoundtime';"
         " q.Open; Print(q.FieldByName('Fahrer').AsString); end.",
         "Fehler: Feld \"Fahrer\" nicht gefunden"},
        {"Open on a statement without rows",
         "var q: TZQuery; begin q := newQueryStat; "
         "q.SQL.Text := 'UPDATE StRoundtime SET Slot = 1'; q.Open; end.",
         "Fehler: Die Anweisung liefert keine Datenmenge"},
        {"a field used after its query was freed",
         "var q: TZQuery; f: TField; begin q := newQueryStat; "
         "q.SQL.Text := 'SELECT Driver FROM StRoundtime'; q.Open; f := q.FieldByName('Driver'); "
         "q.Free; Print(f.AsString); end.",
         "Fehler: Die Abfrage des Feldes ist freigegeben"},
        {"the user database is missing in this data folder",
         "var q: TZQuery; begin q := newQueryAnw; end.", "Fehler: Datenbank nicht gefunden"},
        {"declared methods without effect return null and change nothing",
         "var q: TZQuery; begin q := newQueryStat; q.SQL.Text := 'SELECT Driver FROM StRoundtime';"
         " q.Open; q.Last; q.Delete; Print(q.FieldByName('Driver').AsString); end.",
         "Anna"},
    };
    for (const auto& f : faelle) {
        const QString aus = Lauf(QString::fromUtf8(f.script));
        // Just the beginning is compared, which leaves open how the database's own error text goes
        // on after "no such table".
        EXPECT_TRUE(aus.startsWith(QString::fromUtf8(f.erwartet)))
            << f.name << ": " << aus.toStdString();
    }
    // The apostrophe reached the database as it was typed.
    QSqlQuery& q =
        DataModul2->OpenStamm(QStringLiteral("SELECT count(*) FROM DriverItems WHERE Driver = "
                                             ":n"),
                              {{QStringLiteral("n"), QStringLiteral("O'Brien")}});
    // Checked through the program's own connection, not the script's query. The row comes from the
    // first case, where the doubled quote of the script literal stands for one apostrophe.
    // OpenStamm returns the query standing on its first row, so the value is read without a call
    // of next().
    EXPECT_EQ(q.value(0).toInt(), 1);
}

TEST_F(ScriptDatenbank, UserDatabaseOnceItExists)
{
    // The copy creates the file that newQueryAnw did not find in the case above. It brings the
    // statistics table and its rows along, so the first record is Anna's 4321.
    QFile::copy(DataModul2->StatistikDatei(), DataModul2->AnwenderDatei());
    EXPECT_EQ(Lauf(QStringLiteral("var q: TZQuery; begin q := newQueryAnw; "
                                  "q.SQL.Text := 'SELECT Roundtime FROM StRoundtime'; q.Open; "
                                  "Print(q.FieldByName('Roundtime').AsString); end.")),
              QStringLiteral("4321"));
}

TEST_F(ScriptDatenbank, QueriesLetGoWhenTheRunEnds)
{
    TestHost h;
    // Held by pointer so that the module can be destroyed while the host is still alive.
    auto db = std::make_unique<TFunctions>(&h.script);
    // The script does not free q, so the open query is left for the module to let go.
    h.script.setText(QStringLiteral(
        "var q: TZQuery; begin q := newQueryStat; q.SQL.Text := 'SELECT Driver FROM StRoundtime';"
        " q.Open; Print(q.FieldByName('Driver').AsString); end."));
    ASSERT_TRUE(h.script.execute()) << h.script.errorMsg().toStdString();
    // Counted after the run, when the module's connection is still registered. Destroying the
    // module has to remove exactly that one.
    const int vorher = QSqlDatabase::connectionNames().size();
    db.reset();
    EXPECT_EQ(QSqlDatabase::connectionNames().size(), vorher - 1);
}

TEST_F(ScriptDatenbank, ProgramHostAttachesTheModule)
{
    TfsScriptHelper host;
    // The test attaches no database module itself. If the host did not bring it, newQueryStat
    // would be an unknown identifier and compiling would fail.
    ASSERT_TRUE(host.KompiliereText(QStringLiteral(
        "var q: TZQuery; begin q := newQueryStat; q.SQL.Text := 'SELECT 1'; q.Free; end.")))
        << host.errorMsg().toStdString();
    EXPECT_TRUE(host.execute()) << host.errorMsg().toStdString();
    EXPECT_NE(host.DatenbankModul(), nullptr);
}

namespace {

// Guards Warnungen, because Qt calls the message handler in whichever thread logs.
std::mutex WarnungenSperre;
QStringList Warnungen;

void SammleWarnungen(QtMsgType typ, const QMessageLogContext&, const QString& text)
{
    // Warnings and the more severe kinds are kept; debug and info output does not count against
    // the test.
    if (typ == QtDebugMsg || typ == QtInfoMsg)
        return;
    std::lock_guard<std::mutex> sperre(WarnungenSperre);
    Warnungen << text;
}

} // namespace

using ScriptDatenbankThreads = ScriptDatenbank;

// Each thread builds its own host and module, writes 20 rows under its own driver name and counts
// them. The threads share the database file and the two variables for warnings and successes.
TEST_F(ScriptDatenbankThreads, FourHandlerThreadsQueryWithoutThreadWarnings)
{
    // The list is global and would otherwise still hold entries when the test is repeated in one
    // process.
    Warnungen.clear();
    // The handler applies to the whole process, so it is set before the first thread starts and
    // put back after the last one has ended.
    const QtMessageHandler vorher = qInstallMessageHandler(SammleWarnungen);
    std::atomic<int> gut{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&gut, t] {
            // Host and module have to be created inside the thread: a Qt database connection may
            // be used only in the thread that made it, and Qt logs a warning otherwise.
            TestHost h;
            TFunctions db(&h.script);
            // arg() fills both places with the thread's number, giving drivers T0 to T3. The count
            // is limited to that driver, so rows of the other threads do not change the expected
            // 20.
            h.script.setText(
                QStringLiteral("var q: TZQuery; i: Integer; begin for i := 1 to 20 do begin "
                               "q := newQueryStat; q.SQL.Text := 'INSERT INTO StRoundtime (Driver, "
                               "Slot) VALUES (:d, :s)'; q.ParamByName('d').AsString := 'T%1'; "
                               "q.ParamByName('s').AsInteger := i; q.ExecSQL; q.Free; end; "
                               "q := newQueryStat; q.SQL.Text := 'SELECT count(*) AS n FROM "
                               "StRoundtime WHERE Driver = ''T%1'''; q.Open; "
                               "Print(q.FieldByName('n').AsString); end.")
                    .arg(t));
            // A script error, such as one from a locked database, leaves the counter short and
            // shows as fewer than 4.
            if (h.script.execute() && h.output() == QLatin1String("20"))
                ++gut;
        });
    for (std::thread& t : threads)
        t.join();
    qInstallMessageHandler(vorher);
    EXPECT_EQ(gut.load(), 4);
    EXPECT_TRUE(Warnungen.isEmpty()) << Warnungen.join(QLatin1Char('\n')).toStdString();
}
