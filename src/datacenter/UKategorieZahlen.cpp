/*
 * Reads the category rows, counts the records below each category and keeps those counts in the
 * rows themselves. LeseKategorien reports the kinds whose cached counts cannot be used,
 * ZaehleKategorien recounts one kind and confirms its rows, and VerwerfeKategorieZahlen withdraws
 * the confirmation after records have changed. A count is used only if its number parses and its
 * row carries the confirmation text, so both columns have to be written together.
 */
#include "datacenter/UKategorieZahlen.h"

#include "core/UDatabase2.h"
#include "datacenter/UKategorieFilter.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

bool MitFehler(QString* fehler, const QString& text)
{
    if (fehler)
        *fehler = text;
    return false;
}

bool Verbunden(QString* fehler)
{
    if (DataModul2 && DataModul2->IstVerbunden())
        return true;
    return MitFehler(fehler, QStringLiteral("Keine Verbindung zur Datenbank"));
}

// Keys in werte come without the colon, which is added on binding. On success q stands before the
// first row, so the caller still has to call next().
bool Fuehre(QSqlQuery& q, const QString& sql, const QVariantMap& werte, QString* fehler)
{
    if (!q.prepare(sql))
        return MitFehler(fehler, q.lastError().text());
    for (auto it = werte.begin(); it != werte.end(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!q.exec())
        return MitFehler(fehler, q.lastError().text());
    return true;
}

// Shared by the readers and the writers of ReserveA; changing it makes every stored count
// unconfirmed.
const QString Bestaetigt = QStringLiteral("OK");

} // namespace

QString TabelleVonTyp(qint32 typ)
{
    switch (typ) {
    case ciFahrer:
        return QStringLiteral("DriverItems");
    case ciFahrzeug:
        return QStringLiteral("CarItems");
    default:
        return QStringLiteral("CourseItems");
    }
}

bool LeseKategorien(QList<TControlInfo>& kategorien, QSet<qint32>& zuZaehlen, QString* fehler)
{
    // Emptied before the connection check, so a failed call leaves no entries of an earlier
    // reading behind.
    kategorien.clear();
    zuZaehlen.clear();
    if (!Verbunden(fehler))
        return false;
    QSqlQuery q(DataModul2->ZConnection());
    if (!Fuehre(q, QStringLiteral("Select * From ExplorerItems Order by TypID, Name, LastID"), {},
                fehler))
        return false;
    while (q.next()) {
        TControlInfo k;
        k.ID = q.value(QStringLiteral("ID")).toInt();
        k.Typ = q.value(QStringLiteral("TypID")).toInt();
        k.ParentID = q.value(QStringLiteral("LastID")).toInt();
        k.Name = q.value(QStringLiteral("Name")).toString();
        bool ok = false;
        const qint32 zahl = q.value(QStringLiteral("SortID")).toString().trimmed().toInt(&ok);
        // Both conditions are needed: dropping a cache clears only ReserveA, so an outdated number
        // can still stand in SortID.
        if (ok && q.value(QStringLiteral("ReserveA")).toString() == Bestaetigt) {
            k.Anzahl = zahl;
        } else {
            k.Anzahl = -1;
            // One unusable row is enough to mark its whole kind, since counting is done per kind;
            // the set keeps each kind once.
            zuZaehlen.insert(k.Typ);
        }
        kategorien << k;
    }
    return true;
}

qint32 ZaehleDatensaetze(qint32 typ, const QString& filter, QString* fehler)
{
    if (!Verbunden(fehler))
        return -1;
    QString sql = QStringLiteral("Select count(*) ct from ") + TabelleVonTyp(typ);
    // The filter is inserted as SQL text and not bound, so it must be a condition built from ids,
    // as KategorieFilter returns it.
    if (!filter.isEmpty())
        sql += QStringLiteral(" where ") + filter;
    QSqlQuery q(DataModul2->ZConnection());
    if (!Fuehre(q, sql, {}, fehler))
        return -1;
    return q.next() ? q.value(0).toInt() : 0;
}

bool ZaehleKategorien(qint32 typ, QList<TControlInfo>& kategorien, QString* fehler)
{
    if (!Verbunden(fehler))
        return false;
    QSqlQuery q(DataModul2->ZConnection());
    // The stored counts, compared rather than the ones in memory: a writer may have dropped the
    // cache since the list was read, and a count that did not change must be confirmed again.
    QHash<qint32, qint32> gespeichert;
    if (!Fuehre(q,
                QStringLiteral("Select ID, SortID, ReserveA From ExplorerItems where "
                               "TypID=:TypID"),
                {{QStringLiteral("TypID"), typ}}, fehler))
        return false;
    while (q.next()) {
        bool ok = false;
        const qint32 zahl = q.value(1).toString().trimmed().toInt(&ok);
        if (ok && q.value(2).toString() == Bestaetigt)
            gespeichert.insert(q.value(0).toInt(), zahl);
    }
    q.finish();
    for (TControlInfo& k : kategorien) {
        if (k.Typ != typ)
            continue;
        // One statement covers the category and everything below it, so a record filed in both
        // parent and child is counted once. The count has a query of its own, which leaves q free
        // for the update.
        const qint32 anzahl = ZaehleDatensaetze(typ, KategorieFilter(k.ID, kategorien), fehler);
        // An error ends the run at once. Rows updated before it keep their new counts, as no
        // transaction is opened here.
        if (anzahl < 0)
            return false;
        k.Anzahl = anzahl;
        // A row without a confirmed count yields -1, which no count reaching this line can equal,
        // so it is always written. A confirmed 7 that is counted as 7 again costs no update.
        if (gespeichert.value(k.ID, -1) == anzahl)
            continue;
        if (!Fuehre(q,
                    QStringLiteral("Update ExplorerItems Set SortID=:ct,ReserveA=:Res where "
                                   "ID=:ID"),
                    {{QStringLiteral("ct"), QString::number(anzahl)},
                     {QStringLiteral("Res"), Bestaetigt},
                     {QStringLiteral("ID"), k.ID}},
                    fehler))
            return false;
    }
    // "<>" is never true for NULL: a category that was not counted keeps its row uncounted.
    return Fuehre(q,
                  QStringLiteral("Update ExplorerItems Set ReserveA=:Res,SortID=0 where "
                                 "TypID=:TypID AND ReserveA<>:Res"),
                  {{QStringLiteral("Res"), Bestaetigt}, {QStringLiteral("TypID"), typ}}, fehler);
}

bool VerwerfeKategorieZahlen(qint32 typ, QString* fehler)
{
    if (!Verbunden(fehler))
        return false;
    QSqlQuery q(DataModul2->ZConnection());
    // SortID keeps its old number; the missing confirmation alone makes LeseKategorien return -1
    // for the row.
    return Fuehre(q, QStringLiteral("Update ExplorerItems Set ReserveA=NULL where TypID=:TypID"),
                  {{QStringLiteral("TypID"), typ}}, fehler);
}
