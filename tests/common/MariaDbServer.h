// A private MariaDB server for tests: its own data directory in a temporary folder, listening
// only on 127.0.0.1 at a free port and on a socket in that folder. Start() installs the system
// tables, starts mariadbd, waits until it answers, and creates the test user and the two
// databases of the program ("lwv2stamm", "lwv2statistik", empty). The destructor stops the
// server and removes everything.
//
// Use it from one thread. Tests call GTEST_SKIP only when Verfuegbar() says the server binary
// is missing; every other failure of Start() is a test failure.
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

struct TDatenbankEinstellungen;

class TMariaDbServer
{
public:
    TMariaDbServer();
    ~TMariaDbServer();
    TMariaDbServer(const TMariaDbServer&) = delete;
    TMariaDbServer& operator=(const TMariaDbServer&) = delete;

    // True when mariadbd and mariadb-install-db are installed; otherwise `grund` says what is
    // missing.
    static bool Verfuegbar(QString* grund);

    bool Start(QString* fehler);
    void Stop();

    int Port() const { return m_Port; }
    QString Benutzer() const { return QStringLiteral("lapwerk"); }
    QString Passwort() const { return QStringLiteral("lw-test-pw"); }
    // Settings of the kind "mysql" for this server as the test user over TCP.
    TDatenbankEinstellungen Einstellungen() const;

    // Runs one statement as the server's root user (over the socket).
    bool AlsRoot(const QString& sql, QString* fehler);

private:
    QTemporaryDir m_Dir;
    std::unique_ptr<QProcess> m_Server;
    int m_Port = 0;
    QString m_Socket;
};
