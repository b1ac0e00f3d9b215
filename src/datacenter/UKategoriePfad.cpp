/*
 * Puts together category names by reading one ExplorerItems row per level, from the category up to
 * its topmost parent. KategorieName reads the category's own row by kind and then lets Pfad
 * collect the parents; KategoriePfad starts Pfad at the category itself. A missing row is a normal
 * end, while a database error is passed up as false through each caller.
 */
#include "datacenter/UKategoriePfad.h"

#include "core/UDatabase2.h"
#include "datacenter/UKategorieIDs.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

const QString KeineDatenbank = QStringLiteral("Keine Verbindung zur Datenbank");

// Returns false in every case, so a failing step can store its text and leave in one statement; a
// null fehler just drops the text.
bool Fehler(QString* fehler, const QString& text)
{
    if (fehler)
        *fehler = text;
    return false;
}

// The row's Name and LastID; false on a database error, gefunden false when there is none.
bool LeseZeile(QSqlQuery& q, const QString& sql, const QVariantMap& werte, bool& gefunden,
               QString& name, qint32& lastID, QString* fehler)
{
    gefunden = false;
    if (!q.prepare(sql))
        return Fehler(fehler, q.lastError().text());
    for (auto it = werte.begin(); it != werte.end(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!q.exec())
        return Fehler(fehler, q.lastError().text());
    if (q.next()) {
        gefunden = true;
        name = q.value(QStringLiteral("Name")).toString();
        lastID = q.value(QStringLiteral("LastID")).toInt();
    }
    // Releases the result so that the same query object can be prepared again for the next parent.
    q.finish();
    return true;
}

bool Pfad(QSqlQuery& q, qint32 id, QString& pfad, QSet<qint32>& besucht, QString* fehler)
{
    while (!besucht.contains(id)) {
        // Marked before the row is read, so a row naming itself as parent ends the loop after one
        // pass.
        besucht.insert(id);
        bool gefunden = false;
        QString name;
        qint32 lastID = 0;
        if (!LeseZeile(q, QStringLiteral("Select * From ExplorerItems where ID=:lastID"),
                       {{QStringLiteral("lastID"), id}}, gefunden, name, lastID, fehler))
            return false;
        if (!gefunden)
            break;
        // Parents are put in front because the walk runs upwards: "Senioren/" first, then
        // "Club/Senioren/"; the next id, -1, has no row and ends it.
        pfad.prepend(name + QLatin1Char('/'));
        id = lastID;
    }
    return true;
}

} // namespace

bool KategoriePfad(qint32 id, QString& pfad, QString* fehler)
{
    pfad.clear();
    if (!DataModul2 || !DataModul2->IstVerbunden())
        return Fehler(fehler, KeineDatenbank);
    QSqlQuery q(DataModul2->ZConnection());
    QSet<qint32> besucht;
    return Pfad(q, id, pfad, besucht, fehler);
}

bool KategorieName(qint32 id, qint32 typID, QString& name, QString* fehler)
{
    name.clear();
    if (!DataModul2 || !DataModul2->IstVerbunden())
        return Fehler(fehler, KeineDatenbank);
    QSqlQuery q(DataModul2->ZConnection());
    bool gefunden = false;
    QString eigener;
    qint32 lastID = 0;
    // The kind restricts only this first row; the parents are then looked up by ID alone.
    if (!LeseZeile(q, QStringLiteral("Select * From ExplorerItems where TypID=:TypID AND ID=:ID"),
                   {{QStringLiteral("TypID"), typID}, {QStringLiteral("ID"), id}}, gefunden,
                   eigener, lastID, fehler))
        return false;
    // No such row counts as success with an empty name, so callers can tell it from a database
    // error.
    if (!gefunden)
        return true;
    // The category's own id is entered beforehand, so a parent chain leading back to it does not
    // repeat its name in front.
    QSet<qint32> besucht{id};
    QString eltern;
    if (!Pfad(q, lastID, eltern, besucht, fehler))
        return false;
    name = eltern + eigener;
    return true;
}

bool KategorieIDsZuNamen(const QString& sDirID, qint32 typID, QStringList& liste, QString* fehler)
{
    // Each id yields one entry, which keeps the list in step with KategorieIDs. After an error the
    // names appended so far stay in the list.
    for (qint32 id : KategorieIDs(sDirID)) {
        QString name;
        if (!KategorieName(id, typID, name, fehler))
            return false;
        liste << name;
    }
    return true;
}
