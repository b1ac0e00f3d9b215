/*
 * Turns a schema text into a list of statements and runs them to fill a SQLite file or MySQL
 * database that has no content yet. Both entry points check the target, read the text, split and
 * adapt it, then execute the list on a short-lived connection. They differ in how they meet
 * failure: SQLite is built beside its target inside a transaction and moved into place at the end,
 * while MySQL is filled directly. Callers get one of three outcomes and may pass a null pointer
 * for the error text.
 */
#include "core/UDatabase2Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// An empty result is the failure signal: both callers stop on it, so a schema file without content
// ends the run just like an unreadable one.
QString LeseText(const QString& datei, QString* fehler)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly)) {
        if (fehler)
            *fehler = QStringLiteral("Die Schema-Datei \"%1\" kann nicht gelesen werden: %2")
                          .arg(datei, f.errorString());
        return {};
    }
    return QString::fromUtf8(f.readAll());
}

// Runs every statement; stops at the first failure with the statement in the message.
bool FuehreAus(QSqlDatabase& db, const QStringList& anweisungen, QString* fehler)
{
    QSqlQuery q(db);
    for (const QString& sql : anweisungen) {
        if (!q.exec(sql)) {
            if (fehler)
                *fehler = QStringLiteral("Fehler beim Anlegen der Datenbank: %1\n%2")
                              .arg(q.lastError().text(), sql);
            return false;
        }
    }
    return true;
}

// A connection that is removed again when the scope ends.
class TEigeneVerbindung
{
public:
    // Qt keeps connections in a process-wide table by name, and adding one under a name in use
    // replaces the first. The random UUID keeps parallel uses apart.
    explicit TEigeneVerbindung(const QString& treiber)
        : m_Name(QStringLiteral("lw_schema_") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        m_Db = QSqlDatabase::addDatabase(treiber, m_Name);
    }
    ~TEigeneVerbindung()
    {
        m_Db.close();
        // removeDatabase() expects that no QSqlDatabase copy or query still uses the connection,
        // so the member is overwritten with an invalid handle first. Queries on Db() must likewise
        // end before this object does.
        m_Db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_Name);
    }
    QSqlDatabase& Db() { return m_Db; }

private:
    QString m_Name;
    QSqlDatabase m_Db;
};

} // namespace

// Walks the text once, collecting the current statement in aktuell; semicolons and dashes have a
// meaning only while quote is null.
QStringList SchemaAnweisungen(const QString& sqlText, TSqlDialekt dialekt)
{
    QStringList anweisungen;
    QString aktuell;
    QChar quote;
    for (qsizetype i = 0; i < sqlText.size(); ++i) {
        const QChar c = sqlText.at(i);
        if (!quote.isNull()) {
            aktuell += c;
            // A doubled quote needs no case of its own: in 'it''s' the second mark closes the text
            // and the third opens it again at once.
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            quote = c;
            aktuell += c;
        } else if (c == QLatin1Char('-') && i + 1 < sqlText.size() &&
                   sqlText.at(i + 1) == QLatin1Char('-')) {
            while (i < sqlText.size() && sqlText.at(i) != QLatin1Char('\n'))
                ++i;
            // The comment's own newline is skipped by the for loop, so one is put back here;
            // otherwise the words before and after a comment could run together.
            aktuell += QLatin1Char('\n');
        } else if (c == QLatin1Char(';')) {
            anweisungen << aktuell.trimmed();
            aktuell.clear();
        } else {
            aktuell += c;
        }
    }
    // The last statement may lack its semicolon. Blank pieces, such as the one after a final
    // semicolon, are dropped in the next step.
    anweisungen << aktuell.trimmed();
    anweisungen.removeAll(QString());

    if (dialekt == TSqlDialekt::MySql) {
        static const QRegularExpression autoinc(QStringLiteral("\\bAUTOINCREMENT\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
        // The ^ anchor works because each piece was trimmed, and the table options can simply be
        // appended because the split removed the semicolon.
        static const QRegularExpression createTable(QStringLiteral("^CREATE\\s+TABLE\\b"),
                                                    QRegularExpression::CaseInsensitiveOption);
        for (QString& sql : anweisungen) {
            sql.replace(autoinc, QStringLiteral("AUTO_INCREMENT"));
            if (createTable.match(sql).hasMatch())
                sql += QStringLiteral(" ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin");
        }
    }
    return anweisungen;
}

QString StandardQuellOrdner()
{
    return QStringLiteral(LW_SOURCE_DIR "/data");
}

QString SchemaDatei(const QString& quellOrdner, const QString& datenbank)
{
    return quellOrdner + QStringLiteral("/sql/") + datenbank + QStringLiteral(".sql");
}

TAnlegeErgebnis LegeSqliteDatenbankAn(const QString& zielDatei, const QString& sqlDatei,
                                      QString* fehler)
{
    // A 0-byte file holds no database yet (an interrupted copy, a file made by hand): it gets
    // the schema like a missing one.
    const QFileInfo ziel(zielDatei);
    // A folder at this path is not a file, so leer stays false and the target counts as Vorhanden.
    const bool leer = ziel.isFile() && ziel.size() == 0;
    if (ziel.exists() && !leer)
        return TAnlegeErgebnis::Vorhanden;

    const QString text = LeseText(sqlDatei, fehler);
    if (text.isEmpty())
        return TAnlegeErgebnis::Fehler;
    const QStringList anweisungen = SchemaAnweisungen(text, TSqlDialekt::Sqlite);

    const QString ordner = QFileInfo(zielDatei).absolutePath();
    if (!QDir().mkpath(ordner)) {
        if (fehler)
            *fehler = QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.").arg(ordner);
        return TAnlegeErgebnis::Fehler;
    }
    // The temporary file sits in the target's own folder, so the rename stays within one file
    // system; the UUID keeps simultaneous runs from writing to one file.
    const QString neu =
        zielDatei + QStringLiteral(".neu-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok;
    {
        // The block ends the connection before the file is renamed or removed below.
        TEigeneVerbindung v(QStringLiteral("QSQLITE"));
        v.Db().setDatabaseName(neu);
        ok = v.Db().open();
        if (!ok && fehler)
            *fehler = QStringLiteral("Die Datei \"%1\" kann nicht angelegt werden: %2")
                          .arg(neu, v.Db().lastError().text());
        if (ok)
            ok = v.Db().transaction() && FuehreAus(v.Db(), anweisungen, fehler) && v.Db().commit();
    }
    if (ok && leer) {
        // POSIX rename() replaces the empty file in one step; one filled meanwhile stays.
        if (QFileInfo(zielDatei).size() != 0) {
            QFile::remove(neu);
            return TAnlegeErgebnis::Vorhanden;
        }
        if (std::rename(QFile::encodeName(neu).constData(),
                        QFile::encodeName(zielDatei).constData()) == 0)
            return TAnlegeErgebnis::Angelegt;
        if (fehler)
            *fehler = QStringLiteral("Die leere Datei \"%1\" kann nicht ersetzt werden: %2")
                          .arg(zielDatei, QString::fromLocal8Bit(std::strerror(errno)));
        QFile::remove(neu);
        return TAnlegeErgebnis::Fehler;
    }
    // QFile::rename() never replaces an existing file: one created meanwhile by someone else
    // wins.
    if (!ok || !QFile::rename(neu, zielDatei)) {
        QFile::remove(neu);
        if (!ok)
            return TAnlegeErgebnis::Fehler;
        // After a failed rename, a target that exists by now is taken as the work of another run.
        return QFileInfo::exists(zielDatei) ? TAnlegeErgebnis::Vorhanden : TAnlegeErgebnis::Fehler;
    }
    return TAnlegeErgebnis::Angelegt;
}

TAnlegeErgebnis LegeMySqlDatenbankAn(const TDatenbankEinstellungen& einstellungen,
                                     const QString& datenbank, const QString& sqlDatei,
                                     QString* fehler)
{
    auto setze = [&](QSqlDatabase& db) {
        db.setHostName(einstellungen.Host);
        db.setUserName(einstellungen.Benutzer);
        db.setPassword(einstellungen.Passwort);
        // A port of 0 or less leaves the driver's default in place.
        if (einstellungen.Port > 0)
            db.setPort(einstellungen.Port);
    };
    {
        // Without the right to create databases this fails; the database may exist anyway.
        TEigeneVerbindung server(QStringLiteral("QMYSQL"));
        // No database name is set here, because opening would fail while the database does not
        // exist. Failures in this block are ignored: the second connection decides whether the
        // database can be used.
        setze(server.Db());
        if (server.Db().open()) {
            QSqlQuery q(server.Db());
            q.exec(QStringLiteral("CREATE DATABASE IF NOT EXISTS `%1` CHARACTER SET utf8mb4 "
                                  "COLLATE utf8mb4_bin")
                       .arg(datenbank));
        }
    }

    TEigeneVerbindung v(QStringLiteral("QMYSQL"));
    setze(v.Db());
    v.Db().setDatabaseName(datenbank);
    if (!v.Db().open()) {
        if (fehler)
            *fehler = QStringLiteral("Die Datenbank \"%1\" kann nicht geöffnet werden: %2")
                          .arg(datenbank, v.Db().lastError().text());
        return TAnlegeErgebnis::Fehler;
    }
    if (!v.Db().tables().isEmpty())
        return TAnlegeErgebnis::Vorhanden;

    const QString text = LeseText(sqlDatei, fehler);
    if (text.isEmpty())
        return TAnlegeErgebnis::Fehler;
    // MySQL commits every CREATE at once; a failure leaves the tables made so far, and the
    // next run refuses to touch the now non-empty database, so report which statement failed.
    if (!FuehreAus(v.Db(), SchemaAnweisungen(text, TSqlDialekt::MySql), fehler))
        return TAnlegeErgebnis::Fehler;
    return TAnlegeErgebnis::Angelegt;
}
