/*
 * Opens database connections for scripts on first request and hands out the same one per kind
 * until Schliesse. Hole takes the server settings or file paths from DataModul2 and registers the
 * connection with Qt under a new name. Qt ties a connection to the thread that made it, so Hole
 * and Schliesse belong on the same thread.
 */
#include "scripting/UfsDbVerbindungen.h"

#include "core/UDatabase2.h"

#include <QFileInfo>
#include <QSqlError>
#include <QUrl>

#include <atomic>

namespace {

QString NeuerName(int art)
{
    // Shared by all objects and atomic, so names never clash between threads; addDatabase would
    // replace a connection of the same name.
    static std::atomic<int> zaehler{0};
    return QStringLiteral("lw_script_%1_%2").arg(art).arg(++zaehler);
}

} // namespace

TfsDbVerbindungen::TfsDbVerbindungen() = default;

TfsDbVerbindungen::~TfsDbVerbindungen()
{
    Schliesse();
}

bool TfsDbVerbindungen::Hole(Art art, QSqlDatabase& db, QString& fehler)
{
    QString& name = m_Namen[art];
    if (!name.isEmpty()) {
        // The false keeps Qt from reopening a connection that has been closed.
        db = QSqlDatabase::database(name, false);
        return true;
    }
    const TDataModul2* modul = DataModul2;
    if (!modul) {
        fehler = QStringLiteral("Keine Datenbank verbunden");
        return false;
    }
    const QString neu = NeuerName(art);
    // The user database is SQLite in both kinds; the other two follow the data module.
    if (art != Anwender && modul->IstMySql()) {
        db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), neu);
        db.setUserName(modul->Einstellungen.Benutzer);
        db.setPassword(modul->Einstellungen.Passwort);
        db.setHostName(modul->Einstellungen.Host);
        if (modul->Einstellungen.Port > 0)
            db.setPort(modul->Einstellungen.Port);
        db.setDatabaseName(art == Stamm ? QStringLiteral("lwv2stamm")
                                        : QStringLiteral("lwv2statistik"));
    } else {
        const QString datei = art == Stamm       ? modul->StammDatei()
                              : art == Statistik ? modul->StatistikDatei()
                                                 : modul->AnwenderDatei();
        if (!QFileInfo(datei).isFile()) {
            fehler = QStringLiteral("Datenbank nicht gefunden: ") + datei;
            return false;
        }
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), neu);
        // Never create a missing file; wait for the window thread's writes instead of failing.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
        db.setDatabaseName(QUrl::fromLocalFile(datei).toString(QUrl::FullyEncoded) +
                           QStringLiteral("?mode=rw"));
    }
    if (!db.open()) {
        fehler = db.lastError().text();
        // The handle must let go first, as removeDatabase expects no QSqlDatabase object to use
        // the connection any more.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(neu);
        return false;
    }
    // Stored only after a successful open, so a failed attempt is tried afresh on the next call.
    name = neu;
    return true;
}

void TfsDbVerbindungen::Schliesse()
{
    for (QString& name : m_Namen) {
        if (name.isEmpty())
            continue;
        {
            // Lives in its own block so that it is gone before removeDatabase.
            QSqlDatabase db = QSqlDatabase::database(name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        name.clear();
    }
}
