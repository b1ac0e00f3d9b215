#include "statistics/UStatistikListe.h"

#include "core/UDatabase2.h"

#include <QSqlError>
#include <QSqlQuery>

QString TabellenName(TStatistikTabelle tabelle)
{
    switch (tabelle) {
    case TStatistikTabelle::Roundtime:
        return QStringLiteral("StRoundtime");
    case TStatistikTabelle::MoreRecords:
        return QStringLiteral("StMoreRecords");
    case TStatistikTabelle::RennCounter:
        return QStringLiteral("StRennCounter");
    case TStatistikTabelle::WinnerItems:
        return QStringLiteral("StWinnerItems");
    }
    return {};
}

bool LoescheStatistikZeilen(TStatistikTabelle tabelle, const QList<qint64>& ids, QString* fehler)
{
    auto scheitert = [fehler](const QString& text) {
        if (fehler)
            *fehler = QStringLiteral("Die Einträge konnten nicht gelöscht werden: ") + text;
        return false;
    };
    if (ids.isEmpty())
        return true;
    if (!DataModul2 || !DataModul2->IstVerbunden())
        return scheitert(QStringLiteral("keine Verbindung zur Statistik-Datenbank."));
    const QSqlDatabase db = DataModul2->ZConnectionStat();
    TTransaktion t(db);
    if (!t.Begonnen())
        return scheitert(t.Fehler());
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("Delete from ") + TabellenName(tabelle) +
                   QStringLiteral(" where ID=:ID")))
        return scheitert(q.lastError().text());
    for (qint64 id : ids) {
        q.bindValue(QStringLiteral(":ID"), id);
        if (!q.exec())
            return scheitert(q.lastError().text());
    }
    if (!t.Commit())
        return scheitert(t.Fehler());
    return true;
}
