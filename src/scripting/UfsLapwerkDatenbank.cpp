/*
 * Reads one statistics counter of a driver, and makes sure a user database file exists. The two
 * functions share no state: the first reports failures by throwing, the second only through its
 * return code.
 */
#include "scripting/UfsLapwerkDatenbank.h"

#include "core/UDatabase2.h"
#include "core/ULkData.h"
#include "scripting/UfsDbVerbindungen.h"
#include "scripting/UfsFensterThread.h"
#include "scripting/engine/ScriptValue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

int StatistikZaehlerVonFahrer(TfsDbVerbindungen& verbindungen, const QString& fahrer,
                              const QString& spalte)
{
    QSqlDatabase db;
    QString fehler;
    if (!verbindungen.Hole(TfsDbVerbindungen::Statistik, db, fehler))
        throw lwscript::ScriptError(fehler);
    QSqlQuery q(db);
    // A placeholder can bind a value but not a column name, so `spalte` becomes part of the
    // statement and must stay a fixed name.
    if (!q.prepare(QStringLiteral("SELECT ") + spalte +
                   QStringLiteral(" FROM StWinnerItems WHERE TypID = 0 AND Name = :Name")))
        throw lwscript::ScriptError(q.lastError().text());
    q.bindValue(QStringLiteral(":Name"), fahrer);
    if (!q.exec())
        throw lwscript::ScriptError(q.lastError().text());
    return q.next() ? q.value(0).toInt() : 0;
}

int PruefeAnwenderDB()
{
    if (!GlobalData)
        return 0;
    const QString datei = GlobalData->DatenPfad + QStringLiteral("database.sqlite/lwanwender");
    if (QFileInfo(datei).isFile())
        return 1;
    QDir().mkpath(QFileInfo(datei).absolutePath());
    QFile leer(datei);
    // Append creates the missing file but, unlike a truncating mode, keeps the content if one has
    // appeared since the check.
    if (!leer.open(QIODevice::Append))
        return 0;
    leer.close();
    // The data module's connections belong to the window thread.
    bool offen = false;
    FuehreAufFensterThreadAus([&offen] { offen = DataModul2 && DataModul2->OeffneAnwenderDB(); });
    return offen ? 2 : 0;
}
