// The data module: the program's three database connections and their six shared queries.
//
// Master data ("lwv2stamm"), statistics ("lwv2statistik") and the optional user database
// ("lwanwender", SQLite only). The kind "sqlite" opens the files of "database.sqlite/" in the data
// folder (never creating one); the kind "mysql" opens the databases of the same names on a
// MySQL/MariaDB server. The schema is brought up to date at every start (UpdateDatenbank).
//
// Threading: TDataModul2 is a main-thread object. Its connections and queries are used only on
// the thread that created them (QtSql connections are bound to their thread); worker threads
// that need the database open connections of their own.
//
// Every value that comes from the user or from a record goes into a statement as a bound
// parameter (":Name" in the SQL text, value in TSqlParameter); only numbers the program computes
// itself (ids, type numbers) may stand in the text.
#pragma once

#include "core/UDatenPfade.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariantMap>

// Bound parameters of one statement: name (with or without the leading ":") -> value.
// An invalid QVariant binds NULL.
using TSqlParameter = QVariantMap;

class TDataModul2
{
public:
    TDataModul2();
    ~TDataModul2();
    TDataModul2(const TDataModul2&) = delete;
    TDataModul2& operator=(const TDataModul2&) = delete;

    // Filled by the start-up from "ExtendedKonfig.xml" before Verbinden.
    TDatenbankEinstellungen Einstellungen;
    QString DatenPfad; // the data folder, ends with "/"

    // Connects master and statistics database, runs UpdateDatenbank, opens the user database
    // when its file exists. False (after an error box) when the kind is unknown, a database file
    // is missing or a connection fails: the program then ends.
    bool Verbinden();
    // True when "database.sqlite/lwanwender" exists in the data folder and was connected.
    bool OeffneAnwenderDB();
    // The schema steps; each step's error is ignored and ends only that step.
    void UpdateDatenbank();
    // Inserts the default refuelling power-supply curve "TNTPlus-V1" when it is missing.
    void PruefeTNTKennlinie();

    bool IstVerbunden() const;
    bool IstMySql() const { return Einstellungen.Art == QLatin1String("mysql"); }

    // Statement without result set on ZQuery1 / ZQuery2 (master) or ZQueryStat1 / ZQueryStat2
    // (statistics). False on error; LetzterFehler() then holds the database's text.
    bool ExecStamm(const QString& sql, const TSqlParameter& parameter = {});
    bool ExecStamm2(const QString& sql, const TSqlParameter& parameter = {});
    bool ExecStat(const QString& sql, const TSqlParameter& parameter = {});
    bool ExecStat2(const QString& sql, const TSqlParameter& parameter = {});
    // Result set on the named query, positioned on the first row (isValid() is false when the
    // result is empty or the statement failed; isActive() is false when it failed). The query
    // stays valid until the next call that uses the same query.
    QSqlQuery& OpenStamm(const QString& sql, const TSqlParameter& parameter = {});
    QSqlQuery& OpenStamm2(const QString& sql, const TSqlParameter& parameter = {});
    QSqlQuery& OpenStat(const QString& sql, const TSqlParameter& parameter = {});
    QSqlQuery& OpenStat2(const QString& sql, const TSqlParameter& parameter = {});

    // Text of the last failed statement or connection (empty after success).
    QString LetzterFehler() const { return m_LetzterFehler; }

    // The connections (invalid QSqlDatabase before Verbinden).
    QSqlDatabase ZConnection() const;
    QSqlDatabase ZConnectionStat() const;
    QSqlDatabase ZConnectionAnw() const;

    // Shared queries; callers may prepare and bind on them directly.
    QSqlQuery ZQuery1, ZQuery2;
    QSqlQuery ZQueryStat1, ZQueryStat2;
    QSqlQuery ZQueryAnw1, ZQueryAnw2;

    // Date and time texts of the database: YYYYMMDD, HHMMSS; shown: DD.MM.YYYY, HH:MM[:SS].
    static QString DatumZuDBText(const QDate& datum);
    static QString ZeitZuDBText(const QTime& zeit);
    // Rearrange characters only; no check of the input.
    static QString DBDatumZuText(const QString& dbDatum);
    static QString TextZuDBDatum(const QString& datum);
    static QString DBZeitZuText(const QString& dbZeit, bool mitSekunden);

    // Full paths of the SQLite files in the data folder.
    QString StammDatei() const;
    QString StatistikDatei() const;
    QString AnwenderDatei() const;

private:
    bool Oeffne(const QString& verbindung, const QString& datenbank, const QString& sqliteDatei);
    bool Exec(QSqlQuery& query, const QString& sql, const TSqlParameter& parameter);
    QSqlQuery& Open(QSqlQuery& query, const QString& sql, const TSqlParameter& parameter);
    void SchliesseAlles();

    QString m_NameStamm, m_NameStat, m_NameAnw; // connection names, unique per instance
    QString m_LetzterFehler;
};

// The tables of the shipped schema that the database lacks ("lwv2stamm" or "lwv2statistik";
// empty for any other name). A database lacking any is empty or foreign: the start ends.
QStringList FehlendeTabellen(const QSqlDatabase& db, const QString& datenbank);

// Its decimal text with a leading "0" below 10.
QString ZweiStelligDB(int zahl);

// A transaction scope on one connection. Scopes nest: the outermost scope on a connection
// opens the database transaction and commits or rolls it back; every scope opened while it
// runs joins it. The open transactions are tracked per connection name here rather than asked
// of the database: on MySQL/MariaDB a second "START TRANSACTION" succeeds and silently commits
// the running one, so a caller's rollback would undo nothing.
//
// An inner scope that ends without Commit (an error on the way) marks the transaction as
// failed: the outer Commit then rolls everything back and returns false.
//
// Open and end scopes on the connection's own thread, innermost first. Transactions begun on
// the connection directly (QSqlDatabase::transaction()) are not seen on MySQL; use this class.
class TTransaktion
{
public:
    explicit TTransaktion(const QSqlDatabase& db);
    // Rolls back (outermost scope) or marks as failed (inner scope) unless committed.
    ~TTransaktion();
    TTransaktion(const TTransaktion&) = delete;
    TTransaktion& operator=(const TTransaktion&) = delete;

    // False when the connection refused to begin the transaction (Fehler() says why).
    bool Begonnen() const { return m_Begonnen; }
    // This scope opened the database transaction (the outermost one).
    bool Eigene() const { return m_Eigene; }
    // Outermost scope: commits, or rolls back when an inner scope failed or the commit was
    // refused (false then). Inner scope: hands its statements to the outer scope; true.
    bool Commit();
    // Outermost scope: rolls back now. Inner scope: marks the transaction as failed.
    void Rollback();
    QString Fehler() const { return m_Fehler; }

    // Scopes running on the named connection (0 when none).
    static int Tiefe(const QString& verbindungsName);

private:
    void Beende(bool commit);

    QSqlDatabase m_Db;
    QString m_Name;
    bool m_Begonnen = false;
    bool m_Eigene = false;
    bool m_Fertig = false;
    QString m_Fehler;
};

// While it lives, statements on an SQLite connection wait at most `ms` for a lock another
// connection or process holds (instead of the driver's 5 s) and then fail as "database is
// locked"; the previous wait comes back at the end. For the writes of the race window, which
// keep refused rows for the next tick rather than block the window. Other kinds: no change.
class TKurzeSperrWartezeit
{
public:
    TKurzeSperrWartezeit(const QSqlDatabase& db, int ms);
    ~TKurzeSperrWartezeit();
    TKurzeSperrWartezeit(const TKurzeSperrWartezeit&) = delete;
    TKurzeSperrWartezeit& operator=(const TKurzeSperrWartezeit&) = delete;

private:
    QSqlDatabase m_Db;
    int m_Vorher = -1; // the wait before, -1 when unchanged
};

// How long the race window's writes wait for a foreign lock on the statistics database.
inline constexpr int RennfensterSperrWartezeitMs = 5;

// The program-wide data module; created first and freed last by the start-up (main thread).
extern TDataModul2* DataModul2;
void ErzeugeDataModul2();
void FreigebeDataModul2();
