/*
 * Opens up to three named QtSql connections and runs statements on shared queries tied to them.
 * Verbinden must come first: it checks the files, lets Oeffne open and verify each required
 * database, attaches the queries and then updates the schema. The statement methods go through
 * Exec, which binds parameters and records the error text; the Open variants add the step to the
 * first row. TTransaktion works beside this on a given connection and keeps one table of open
 * scopes, guarded by a lock, so that nested scopes end as a single database transaction.
 */
#include "core/UDatabase2.h"

#include "core/Meldungen.h"
#include "core/ULogFileHelper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QUrl>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

TDataModul2* DataModul2 = nullptr;

void ErzeugeDataModul2()
{
    if (!DataModul2)
        DataModul2 = new TDataModul2;
}

void FreigebeDataModul2()
{
    delete DataModul2;
    DataModul2 = nullptr;
}

namespace {

const QString StammName = QStringLiteral("lwv2stamm");
const QString StatistikName = QStringLiteral("lwv2statistik");
const QString AnwenderName = QStringLiteral("lwanwender");

QString NeuerVerbindungsName(const char* art)
{
    // One counter serves all kinds, so names never repeat: the first data module gets lw_stamm_1,
    // lw_statistik_2 and lw_anwender_3. Reusing a name would make addDatabase replace the
    // connection that has it.
    static std::atomic<int> zaehler{0};
    return QStringLiteral("lw_%1_%2").arg(QLatin1String(art)).arg(++zaehler);
}

// Opens an existing SQLite file for reading and writing; SQLite itself must never create a
// missing file (mode=rw makes the open fail instead).
void SetzeSqliteDatei(QSqlDatabase& db, const QString& datei)
{
    // Without this option SQLite would take the whole text, with "?mode=rw", as a file name. The
    // full encoding below keeps a "?" or "#" in the folder name from being read as the start of
    // the options.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
    db.setDatabaseName(QUrl::fromLocalFile(datei).toString(QUrl::FullyEncoded) +
                       QStringLiteral("?mode=rw"));
}

// errno of reaching the file for reading and writing (0 when it can be): EACCES when the data
// folder or the file denies access, ENOENT when it is missing.
int Erreichbar(const QString& datei)
{
    const QByteArray name = QFile::encodeName(datei);
    struct stat info;
    if (::stat(name.constData(), &info) != 0)
        return errno;
    // stat can succeed on a file that may not be read or written, so only a real open for both
    // tells.
    const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

void Binde(QSqlQuery& q, const TSqlParameter& parameter)
{
    for (auto it = parameter.cbegin(); it != parameter.cend(); ++it) {
        const QString name =
            it.key().startsWith(QLatin1Char(':')) ? it.key() : QLatin1Char(':') + it.key();
        q.bindValue(name, it.value());
    }
}

// The open transaction of each connection (by connection name). A connection is used on one
// thread only, but different threads use different connections, hence the lock.
struct TOffeneTransaktion
{
    int Tiefe = 0;
    bool Gescheitert = false; // an inner scope ended without commit
};
std::mutex OffeneSperre;
QHash<QString, TOffeneTransaktion> Offene;

} // namespace

QStringList FehlendeTabellen(const QSqlDatabase& db, const QString& datenbank)
{
    // The tables of the shipped schema; CarData is made by the schema steps at every start.
    static const QStringList stamm{
        QStringLiteral("DriverItems"),   QStringLiteral("CarItems"),
        QStringLiteral("CourseItems"),   QStringLiteral("Objects"),
        QStringLiteral("ExplorerItems"), QStringLiteral("StrafpunkteItems")};
    static const QStringList statistik{
        QStringLiteral("StRoundtime"),   QStringLiteral("StMoreRecords"),
        QStringLiteral("StRennCounter"), QStringLiteral("StWinnerItems"),
        QStringLiteral("StRennResults"), QStringLiteral("EinzelRundenDef"),
        QStringLiteral("EinzelRunden")};
    const QStringList* noetig = datenbank == StammName       ? &stamm
                                : datenbank == StatistikName ? &statistik
                                                             : nullptr;
    if (!noetig)
        return {};
    const QStringList vorhanden = db.tables();
    QStringList fehlend;
    for (const QString& t : *noetig) {
        // MySQL servers may store table names in lower case, so "caritems" counts as "CarItems".
        if (!vorhanden.contains(t, Qt::CaseInsensitive))
            fehlend << t;
    }
    return fehlend;
}

TKurzeSperrWartezeit::TKurzeSperrWartezeit(const QSqlDatabase& db, int ms) : m_Db(db)
{
    if (!m_Db.isOpen() || m_Db.driverName() != QLatin1String("QSQLITE"))
        return;
    QSqlQuery q(m_Db);
    if (!q.exec(QStringLiteral("PRAGMA busy_timeout")) || !q.next())
        return;
    // Remembered only if the change succeeds; otherwise m_Vorher stays -1 and the destructor
    // leaves the connection alone. With 5000 before and ms at 5, the destructor sets 5000 again.
    const int vorher = q.value(0).toInt();
    if (q.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(ms)))
        m_Vorher = vorher;
}

TKurzeSperrWartezeit::~TKurzeSperrWartezeit()
{
    if (m_Vorher < 0 || !m_Db.isOpen())
        return;
    QSqlQuery q(m_Db);
    q.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(m_Vorher));
}

TTransaktion::TTransaktion(const QSqlDatabase& db) : m_Db(db), m_Name(db.connectionName())
{
    {
        std::lock_guard<std::mutex> sperre(OffeneSperre);
        auto it = Offene.find(m_Name);
        // A running scope is joined without a second BEGIN: the depth goes from 1 to 2, and
        // m_Eigene stays false, so this scope never commits or rolls back the database itself.
        if (it != Offene.end() && it->Tiefe > 0) {
            ++it->Tiefe;
            m_Begonnen = true;
            return;
        }
    }
    // Runs outside the lock so that a slow database does not hold up scopes on other connections;
    // no other scope can slip in, as a connection belongs to one thread.
    if (!m_Db.transaction()) {
        // SQLite refuses BEGIN inside a transaction begun on the connection directly: the
        // statements then run inside that one, as they always did.
        m_Fehler = m_Db.lastError().text();
        return;
    }
    std::lock_guard<std::mutex> sperre(OffeneSperre);
    Offene.insert(m_Name, TOffeneTransaktion{1, false});
    m_Begonnen = true;
    m_Eigene = true;
}

TTransaktion::~TTransaktion()
{
    if (!m_Fertig)
        Beende(false);
}

int TTransaktion::Tiefe(const QString& verbindungsName)
{
    std::lock_guard<std::mutex> sperre(OffeneSperre);
    return Offene.value(verbindungsName).Tiefe;
}

bool TTransaktion::Commit()
{
    // Ending an inner scope twice would lower the depth twice, so a repeated call only reports the
    // earlier result.
    if (m_Fertig)
        return m_Fehler.isEmpty();
    Beende(true);
    return m_Fehler.isEmpty();
}

void TTransaktion::Rollback()
{
    if (!m_Fertig)
        Beende(false);
}

void TTransaktion::Beende(bool commit)
{
    m_Fertig = true;
    if (!m_Begonnen)
        return;
    bool gescheitert = false;
    {
        std::lock_guard<std::mutex> sperre(OffeneSperre);
        auto it = Offene.find(m_Name);
        if (it == Offene.end())
            return;
        // The entry stays for the outer scope; only the mark tells it that something inside went
        // wrong.
        if (!m_Eigene) {
            --it->Tiefe;
            if (!commit)
                it->Gescheitert = true;
            return;
        }
        gescheitert = it->Gescheitert;
        // Removed before the database call, so the table no longer lists the connection and its
        // next scope starts a transaction of its own.
        Offene.erase(it);
    }
    // If the outer scope wrote row A and an inner one wrote row B and ended without Commit, both
    // rows go: the database transaction can only be undone as a whole.
    if (commit && gescheitert) {
        m_Db.rollback();
        m_Fehler = QStringLiteral("Ein Teil der Transaktion ist gescheitert; nichts wurde "
                                  "übernommen");
        return;
    }
    if (commit && m_Db.commit())
        return;
    // Read before the rollback, which could replace the error text. A requested rollback comes
    // through here too and leaves m_Fehler empty.
    if (commit)
        m_Fehler = m_Db.lastError().text();
    m_Db.rollback();
}

QString ZweiStelligDB(int zahl)
{
    return zahl < 10 ? QLatin1Char('0') + QString::number(zahl) : QString::number(zahl);
}

TDataModul2::TDataModul2()
    : m_NameStamm(NeuerVerbindungsName("stamm")), m_NameStat(NeuerVerbindungsName("statistik")),
      m_NameAnw(NeuerVerbindungsName("anwender"))
{
}

TDataModul2::~TDataModul2()
{
    SchliesseAlles();
}

void TDataModul2::SchliesseAlles()
{
    // Queries first: a connection can only be removed once nothing refers to it.
    for (QSqlQuery* q : {&ZQuery1, &ZQuery2, &ZQueryStat1, &ZQueryStat2, &ZQueryAnw1, &ZQueryAnw2})
        *q = QSqlQuery();
    for (const QString& name : {m_NameStamm, m_NameStat, m_NameAnw}) {
        if (!QSqlDatabase::contains(name))
            continue;
        {
            // The handle lives in its own block because removeDatabase requires that no
            // QSqlDatabase copy is left. The false argument keeps Qt from opening the connection
            // merely to close it.
            QSqlDatabase db = QSqlDatabase::database(name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
}

QString TDataModul2::StammDatei() const
{
    return DatenPfad + QStringLiteral("database.sqlite/") + StammName;
}

QString TDataModul2::StatistikDatei() const
{
    return DatenPfad + QStringLiteral("database.sqlite/") + StatistikName;
}

QString TDataModul2::AnwenderDatei() const
{
    return DatenPfad + QStringLiteral("database.sqlite/") + AnwenderName;
}

QSqlDatabase TDataModul2::ZConnection() const
{
    // false returns the handle as it is; the default would try to open a closed connection, and
    // IstVerbunden would then change the state it asks about.
    return QSqlDatabase::database(m_NameStamm, false);
}

QSqlDatabase TDataModul2::ZConnectionStat() const
{
    return QSqlDatabase::database(m_NameStat, false);
}

QSqlDatabase TDataModul2::ZConnectionAnw() const
{
    return QSqlDatabase::database(m_NameAnw, false);
}

bool TDataModul2::IstVerbunden() const
{
    return ZConnection().isOpen() && ZConnectionStat().isOpen();
}

bool TDataModul2::Oeffne(const QString& verbindung, const QString& datenbank,
                         const QString& sqliteDatei)
{
    QSqlDatabase db;
    if (IstMySql()) {
        db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), verbindung);
        db.setUserName(Einstellungen.Benutzer);
        db.setPassword(Einstellungen.Passwort);
        db.setHostName(Einstellungen.Host);
        if (Einstellungen.Port > 0)
            db.setPort(Einstellungen.Port);
        db.setDatabaseName(datenbank);
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), verbindung);
        SetzeSqliteDatei(db, sqliteDatei);
    }
    if (db.open()) {
        // SQLite opens any file lazily, a 0-byte file included: read the catalogue so that a
        // damaged, empty or foreign database is reported here and not by the first statement
        // somewhere in the program (an empty statistics database would lose every lap row).
        QSqlQuery probe(db);
        if (IstMySql() || probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
            const QStringList fehlend = FehlendeTabellen(db, datenbank);
            if (fehlend.isEmpty())
                return true;
            m_LetzterFehler =
                QStringLiteral("Die Datenbank ist leer oder unvollständig, es fehlen die "
                               "Tabellen %1.\nLapwerk-ZT wird wieder beendet !!")
                    .arg(fehlend.join(QStringLiteral(", ")));
        } else {
            m_LetzterFehler = probe.lastError().text();
        }
        // The query has to let go of its result before the connection closes. The connection name
        // stays registered; Verbinden removes it through SchliesseAlles.
        probe = QSqlQuery();
        db.close();
    } else {
        m_LetzterFehler = db.lastError().text();
    }
    // The password is never part of the message.
    ZeigeFehler(QStringLiteral("Die Datenbank \"%1\" kann nicht geöffnet werden:\n%2")
                    .arg(datenbank, m_LetzterFehler));
    LogSystem(QStringLiteral("Datenbank %1 nicht geöffnet: %2").arg(datenbank, m_LetzterFehler));
    return false;
}

bool TDataModul2::Verbinden()
{
    SchliesseAlles();
    m_LetzterFehler.clear();

    if (Einstellungen.Art != QLatin1String("sqlite") &&
        Einstellungen.Art != QLatin1String("mysql")) {
        ZeigeFehler(QStringLiteral("Keine Datenbank angegeben\nLapwerk-ZT wird wieder beendet !!"));
        return false;
    }
    if (!IstMySql()) {
        // A missing file is reported, never created empty behind the user's back.
        for (const QString& datei : {StammDatei(), StatistikDatei()}) {
            const int fehler = Erreichbar(datei);
            if (fehler == EACCES || fehler == EPERM) {
                // The file may well be there: the path is right, the rights are not.
                ZeigeFehler(
                    QStringLiteral("Auf das Datenverzeichnis \"%1\" kann nicht "
                                   "zugegriffen werden: Zugriff verweigert (%2).\n"
                                   "Lapwerk-ZT wird wieder beendet !!")
                        .arg(QDir::toNativeSeparators(DatenPfad), QDir::toNativeSeparators(datei)));
                return false;
            }
            // Catches what the error codes above do not single out, such as a missing file or a
            // directory of that name.
            if (!QFileInfo(datei).isFile()) {
                ZeigeFehler(
                    QStringLiteral("Ermittelter Pfad zur Datenbank scheint nicht zu stimmen.\n\n") +
                    datei);
                return false;
            }
        }
    }

    // The queries are attached only after the connection is open. If the statistics database fails
    // later, the master connection is closed as well, so that no half-connected state remains.
    if (!Oeffne(m_NameStamm, StammName, StammDatei())) {
        SchliesseAlles();
        return false;
    }
    ZQuery1 = QSqlQuery(ZConnection());
    ZQuery2 = QSqlQuery(ZConnection());

    if (!Oeffne(m_NameStat, StatistikName, StatistikDatei())) {
        SchliesseAlles();
        return false;
    }
    ZQueryStat1 = QSqlQuery(ZConnectionStat());
    ZQueryStat2 = QSqlQuery(ZConnectionStat());

    // Needs both connections. The result of OeffneAnwenderDB is not used: the program still starts
    // without the user database.
    UpdateDatenbank();
    OeffneAnwenderDB();
    return true;
}

bool TDataModul2::OeffneAnwenderDB()
{
    // May be called again while connected: the queries release the old connection first, then it
    // is closed and removed before the same name is added anew.
    ZQueryAnw1 = QSqlQuery();
    ZQueryAnw2 = QSqlQuery();
    if (QSqlDatabase::contains(m_NameAnw)) {
        ZConnectionAnw().close();
        QSqlDatabase::removeDatabase(m_NameAnw);
    }
    if (!QFileInfo(AnwenderDatei()).isFile())
        return false;

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_NameAnw);
    SetzeSqliteDatei(db, AnwenderDatei());
    if (!db.open()) {
        m_LetzterFehler = db.lastError().text();
        LogSystem(
            QStringLiteral("Datenbank %1 nicht geöffnet: %2").arg(AnwenderName, m_LetzterFehler));
        return false;
    }
    ZQueryAnw1 = QSqlQuery(db);
    ZQueryAnw2 = QSqlQuery(db);
    return true;
}

bool TDataModul2::Exec(QSqlQuery& q, const QString& sql, const TSqlParameter& parameter)
{
    // Releases the previous result of this shared query, and with it a read lock SQLite may still
    // hold for it.
    q.finish();
    bool ok;
    // Statements without parameters skip prepare, so a colon in their text is not taken for a
    // placeholder.
    if (parameter.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        if (ok) {
            Binde(q, parameter);
            ok = q.exec();
        }
    }
    if (ok) {
        m_LetzterFehler.clear();
    } else {
        m_LetzterFehler = q.lastError().text();
        LogSystem(QStringLiteral("SQL-Fehler: %1 | %2").arg(m_LetzterFehler, sql));
    }
    return ok;
}

QSqlQuery& TDataModul2::Open(QSqlQuery& q, const QString& sql, const TSqlParameter& parameter)
{
    // Callers must begin with the current row, not with next, or they skip the first one. On an
    // empty result first fails and isValid is false.
    if (Exec(q, sql, parameter))
        q.first();
    return q;
}

bool TDataModul2::ExecStamm(const QString& sql, const TSqlParameter& parameter)
{
    // Shares ZQuery1 with OpenStamm: calling it inside a loop over an OpenStamm result ends that
    // result. Use ExecStamm2 there, which works on ZQuery2.
    return Exec(ZQuery1, sql, parameter);
}

bool TDataModul2::ExecStamm2(const QString& sql, const TSqlParameter& parameter)
{
    return Exec(ZQuery2, sql, parameter);
}

bool TDataModul2::ExecStat(const QString& sql, const TSqlParameter& parameter)
{
    return Exec(ZQueryStat1, sql, parameter);
}

bool TDataModul2::ExecStat2(const QString& sql, const TSqlParameter& parameter)
{
    return Exec(ZQueryStat2, sql, parameter);
}

QSqlQuery& TDataModul2::OpenStamm(const QString& sql, const TSqlParameter& parameter)
{
    return Open(ZQuery1, sql, parameter);
}

QSqlQuery& TDataModul2::OpenStamm2(const QString& sql, const TSqlParameter& parameter)
{
    return Open(ZQuery2, sql, parameter);
}

QSqlQuery& TDataModul2::OpenStat(const QString& sql, const TSqlParameter& parameter)
{
    return Open(ZQueryStat1, sql, parameter);
}

QSqlQuery& TDataModul2::OpenStat2(const QString& sql, const TSqlParameter& parameter)
{
    return Open(ZQueryStat2, sql, parameter);
}

QString TDataModul2::DatumZuDBText(const QDate& datum)
{
    // Year 2024, month 3, day 5 gives "20240305". The padding keeps each part at its fixed place,
    // and texts with four-digit years sort by time.
    return QString::number(datum.year()) + ZweiStelligDB(datum.month()) +
           ZweiStelligDB(datum.day());
}

QString TDataModul2::ZeitZuDBText(const QTime& zeit)
{
    return ZweiStelligDB(zeit.hour()) + ZweiStelligDB(zeit.minute()) + ZweiStelligDB(zeit.second());
}

QString TDataModul2::DBDatumZuText(const QString& dbDatum)
{
    return dbDatum.right(2) + QLatin1Char('.') + dbDatum.mid(4, 2) + QLatin1Char('.') +
           dbDatum.left(4);
}

QString TDataModul2::TextZuDBDatum(const QString& datum)
{
    // Works by position, so day and month need two digits: "05.03.2024" gives "20240305", whatever
    // the separators are.
    return datum.right(4) + datum.mid(3, 2) + datum.left(2);
}

QString TDataModul2::DBZeitZuText(const QString& dbZeit, bool mitSekunden)
{
    // From "090507" this makes "09:05", with seconds "09:05:07".
    QString text = dbZeit.mid(0, 2) + QLatin1Char(':') + dbZeit.mid(2, 2);
    if (mitSekunden)
        text += QLatin1Char(':') + dbZeit.mid(4, 2);
    return text;
}
