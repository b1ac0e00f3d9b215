// The three database connections of one script run: master data, statistics and the user
// database, opened on the run's own thread beside the data module's (QtSql connections belong
// to the thread that opened them, and the window thread keeps using the data module's at the
// same time). They follow the data module's kind and files and are opened on first use.
//
// Threading: one object belongs to one script run and is used only by the thread that runs
// it; open, use and close the connections on that thread.
#pragma once

#include <QSqlDatabase>
#include <QString>

class TfsDbVerbindungen
{
public:
    enum Art { Stamm = 0, Statistik = 1, Anwender = 2 };

    TfsDbVerbindungen();
    // Closes what is still open.
    ~TfsDbVerbindungen();
    TfsDbVerbindungen(const TfsDbVerbindungen&) = delete;
    TfsDbVerbindungen& operator=(const TfsDbVerbindungen&) = delete;

    // The open connection of that kind, opened now when needed. False with a German text in
    // `fehler` when there is no data module, the user database is missing or the open failed.
    bool Hole(Art art, QSqlDatabase& db, QString& fehler);
    // Closes and removes every connection this object opened. Queries on them must be gone.
    void Schliesse();

private:
    QString m_Namen[3];
};
