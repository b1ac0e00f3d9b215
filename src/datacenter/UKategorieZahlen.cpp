#include "datacenter/UKategorieZahlen.h"

#include "core/UDatabase2.h"
#include "datacenter/UKategorieFilter.h"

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
        if (ok && q.value(QStringLiteral("ReserveA")).toString() == Bestaetigt) {
            k.Anzahl = zahl;
        } else {
            k.Anzahl = -1;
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
    for (TControlInfo& k : kategorien) {
        if (k.Typ != typ)
            continue;
        const qint32 anzahl = ZaehleDatensaetze(typ, KategorieFilter(k.ID, kategorien), fehler);
        if (anzahl < 0)
            return false;
        if (anzahl == k.Anzahl)
            continue;
        k.Anzahl = anzahl;
        if (!Fuehre(q,
                    QStringLiteral("Update ExplorerItems Set SortID=:ct,ReserveA=:Res where "
                                   "ID=:ID"),
                    {{QStringLiteral("ct"), QString::number(anzahl)},
                     {QStringLiteral("Res"), Bestaetigt},
                     {QStringLiteral("ID"), k.ID}},
                    fehler))
            return false;
    }
    return Fuehre(q,
                  QStringLiteral("Update ExplorerItems Set ReserveA=:Res,SortID=0 where "
                                 "TypID=:TypID AND (ReserveA<>:Res OR ReserveA IS NULL)"),
                  {{QStringLiteral("Res"), Bestaetigt}, {QStringLiteral("TypID"), typ}}, fehler);
}
