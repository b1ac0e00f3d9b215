/*
 * Runs a MariaDB server of its own for a test, with data, socket and logs under m_Dir. Start
 * installs the system tables, launches the server on a free port, polls until root can log in,
 * then creates the test account and two databases. Root works through the Unix socket, while
 * Einstellungen describes the test account over TCP, so its port is usable only after Start has
 * succeeded. Stop ends the process and also serves the failure paths and the destructor.
 */
#include "common/MariaDbServer.h"

#include "core/UDatenPfade.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTcpServer>
#include <QThread>
#include <QUuid>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// Server programs often lie in sbin folders that an ordinary user's PATH lacks, so these are
// searched second. The result is empty when the program is nowhere.
QString Finde(const QString& programm)
{
    QString pfad = QStandardPaths::findExecutable(programm);
    if (pfad.isEmpty())
        pfad = QStandardPaths::findExecutable(programm, {QStringLiteral("/usr/sbin"),
                                                         QStringLiteral("/usr/local/sbin"),
                                                         QStringLiteral("/usr/bin")});
    return pfad;
}

// The listening socket closes on return, which frees the port for mariadbd but also for other
// processes; Start therefore retries. 0 means that no port could be had.
int FreierPort()
{
    QTcpServer s;
    if (!s.listen(QHostAddress::LocalHost, 0))
        return 0;
    return s.serverPort();
}

// Only the last 2000 bytes, where the reason for a failed start is expected; empty when the file
// cannot be opened.
QString Ende(const QString& datei)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray alles = f.readAll();
    return QString::fromUtf8(alles.right(2000));
}

} // namespace

TMariaDbServer::TMariaDbServer() = default;

TMariaDbServer::~TMariaDbServer()
{
    Stop();
}

// Stops at the first missing program, so grund names just that one.
bool TMariaDbServer::Verfuegbar(QString* grund)
{
    for (const char* p : {"mariadbd", "mariadb-install-db"}) {
        if (Finde(QLatin1String(p)).isEmpty()) {
            if (grund)
                *grund = QStringLiteral("%1 is not installed (package mariadb-server)")
                             .arg(QLatin1String(p));
            return false;
        }
    }
    return true;
}

TDatenbankEinstellungen TMariaDbServer::Einstellungen() const
{
    TDatenbankEinstellungen e;
    e.Art = QStringLiteral("mysql");
    e.Host = QStringLiteral("127.0.0.1");
    e.Port = m_Port;
    e.Benutzer = Benutzer();
    e.Passwort = Passwort();
    return e;
}

// Runs one statement over a fresh connection as root without a password. Start uses it both as the
// readiness probe and for the setup statements. The random connection name keeps calls from
// replacing each other's entry in Qt's global connection list.
bool TMariaDbServer::AlsRoot(const QString& sql, QString* fehler)
{
    const QString name = QStringLiteral("lw_mariadb_root_") + QUuid::createUuid().toString();
    bool ok = false;
    {
        // The inner block destroys the query and the database handle before removeDatabase, which
        // otherwise warns that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
        db.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + m_Socket);
        db.setHostName(QStringLiteral("localhost"));
        db.setUserName(QStringLiteral("root"));
        if (db.open()) {
            QSqlQuery q(db);
            ok = q.exec(sql);
            if (!ok && fehler)
                *fehler = q.lastError().text() + QStringLiteral(" | ") + sql;
        } else if (fehler) {
            *fehler = db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool TMariaDbServer::Start(QString* fehler)
{
    // Returns false so that a failing step can store its text and leave Start in one statement.
    auto melde = [&](const QString& text) {
        if (fehler)
            *fehler = text;
        return false;
    };
    if (!Verfuegbar(fehler))
        return false;
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QMYSQL")))
        return melde(QStringLiteral("Qt SQL driver QMYSQL missing (package libqt6sql6-mysql)"));
    if (!m_Dir.isValid())
        return melde(m_Dir.errorString());

    const QString daten = m_Dir.path() + QStringLiteral("/data");
    m_Socket = m_Dir.path() + QStringLiteral("/mysqld.sock");
    // mariadbd refuses to run as the system's root user unless told so by --user=root, as happens
    // in containers.
    const bool alsRoot = ::geteuid() == 0;

    // The normal authentication method gives root an empty password instead of tying the login to
    // the system user, so AlsRoot works under whatever user runs the tests.
    QStringList installArgs{QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + daten,
                            QStringLiteral("--auth-root-authentication-method=normal"),
                            QStringLiteral("--skip-test-db"),
                            QStringLiteral("--skip-name-resolve"),
                            // Its own temporary folder: bootstraps of servers started at the
                            // same time by parallel tests clash over temporary tables in /tmp.
                            QStringLiteral("--tmpdir=") + m_Dir.path()};
    if (alsRoot)
        installArgs << QStringLiteral("--user=root");
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(Finde(QStringLiteral("mariadb-install-db")), installArgs);
    if (!install.waitForFinished(180000) || install.exitStatus() != QProcess::NormalExit ||
        install.exitCode() != 0)
        return melde(QStringLiteral("mariadb-install-db failed: ") +
                     QString::fromUtf8(install.readAll()));

    // The port is free when chosen but may be taken before the server binds it: try again.
    for (int versuch = 0; versuch < 3; ++versuch) {
        // Each attempt picks a new port but keeps the installed data folder.
        m_Port = FreierPort();
        if (m_Port == 0)
            return melde(QStringLiteral("no free TCP port on 127.0.0.1"));
        QStringList args{
            QStringLiteral("--no-defaults"),
            QStringLiteral("--datadir=") + daten,
            QStringLiteral("--socket=") + m_Socket,
            QStringLiteral("--port=%1").arg(m_Port),
            QStringLiteral("--bind-address=127.0.0.1"),
            QStringLiteral("--skip-networking=0"),
            QStringLiteral("--skip-name-resolve"),
            QStringLiteral("--pid-file=") + m_Dir.path() + QStringLiteral("/mariadbd.pid"),
            QStringLiteral("--log-error=") + m_Dir.path() + QStringLiteral("/error.log"),
            QStringLiteral("--tmpdir=") + m_Dir.path(),
            QStringLiteral("--innodb-buffer-pool-size=16M")};
        if (alsRoot)
            args << QStringLiteral("--user=root");
        m_Server = std::make_unique<QProcess>();
        m_Server->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // A test program that dies must not leave the server running.
        m_Server->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        // The death signal is tied to the thread that calls Start: when that thread ends, the
        // server gets SIGTERM, even if the program lives on.
        m_Server->start(Finde(QStringLiteral("mariadbd")), args);
        if (!m_Server->waitForStarted(10000))
            return melde(QStringLiteral("mariadbd does not start: ") + m_Server->errorString());

        const QDeadlineTimer frist(60000);
        QString letzter;
        while (!frist.hasExpired() && m_Server->state() == QProcess::Running) {
            if (AlsRoot(QStringLiteral("SELECT 1"), &letzter))
                break;
            // Serves as the pause between two login attempts and updates the process state, so a
            // server that ends early is noticed at once instead of after the full minute.
            m_Server->waitForFinished(200);
        }
        if (m_Server->state() != QProcess::Running) {
            const QString log = Ende(m_Dir.path() + QStringLiteral("/error.log"));
            // The reset pointer is also the sign, after the loop, that the last attempt lost its
            // port too.
            m_Server.reset();
            if (log.contains(QLatin1String("Address already in use")))
                continue;
            return melde(QStringLiteral("mariadbd ended at start:\n") + log);
        }
        if (frist.hasExpired()) {
            Stop();
            return melde(QStringLiteral("mariadbd does not answer: ") + letzter);
        }
        break;
    }
    if (!m_Server)
        return melde(QStringLiteral("mariadbd found no free port"));

    const QString benutzer = QStringLiteral("'%1'@'127.0.0.1'").arg(Benutzer());
    // Order matters: the grants name the account, which has to exist by then. The utf8mb4_bin
    // collation compares by code point, so 'a' and 'A' differ. The first failing statement stops
    // the server, with AlsRoot's message in fehler.
    for (const QString& sql :
         {QStringLiteral("CREATE USER %1 IDENTIFIED BY '%2'").arg(benutzer, Passwort()),
          QStringLiteral("CREATE DATABASE lwv2stamm CHARACTER SET utf8mb4 COLLATE utf8mb4_bin"),
          QStringLiteral("CREATE DATABASE lwv2statistik CHARACTER SET utf8mb4 COLLATE utf8mb4_bin"),
          QStringLiteral("GRANT ALL ON lwv2stamm.* TO %1").arg(benutzer),
          QStringLiteral("GRANT ALL ON lwv2statistik.* TO %1").arg(benutzer)}) {
        if (!AlsRoot(sql, fehler)) {
            Stop();
            return false;
        }
    }
    return true;
}

// Asks with SIGTERM first, so the server can shut down in order, and kills it only after 30
// seconds. A second call finds no process and does nothing.
void TMariaDbServer::Stop()
{
    if (!m_Server)
        return;
    if (m_Server->state() != QProcess::NotRunning) {
        m_Server->terminate();
        if (!m_Server->waitForFinished(30000)) {
            m_Server->kill();
            m_Server->waitForFinished(5000);
        }
    }
    m_Server.reset();
}
