/*
 * Deletes chosen rows from a statistics table in one transaction and puts rows in the order of a
 * column. The comparison prefers the typed sort values and falls back on the cell texts, and the
 * sort is built on that comparison alone. The delete goes through StatistikVerbindung, so it uses
 * the connection of the thread it is called on.
 */
#include "statistics/UStatistikListe.h"

#include "core/UDatabase2.h"
#include "statistics/UStatistikLeser.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

QString TabellenName(TStatistikTabelle tabelle)
{
    // SQL cannot bind a table name as a parameter, so a new enumerator needs its case here;
    // without one the name is empty and the statement fails.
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
    if (!StatistikVerbunden())
        return scheitert(QStringLiteral("keine Verbindung zur Statistik-Datenbank."));
    const QSqlDatabase db = StatistikVerbindung();
    TTransaktion t(db);
    if (!t.Begonnen())
        return scheitert(t.Fehler());
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("Delete from ") + TabellenName(tabelle) +
                   QStringLiteral(" where ID=:ID")))
        return scheitert(q.lastError().text());
    // The statement is prepared once and run per ID; Commit is reached only when each delete went
    // through.
    for (qint64 id : ids) {
        q.bindValue(QStringLiteral(":ID"), id);
        if (!q.exec())
            return scheitert(q.lastError().text());
    }
    if (!t.Commit())
        return scheitert(t.Fehler());
    return true;
}

namespace {

// Reads the text in place instead of copying it per comparison. The variant must hold a QString,
// which the callers test first.
const QString& ZeilenText(const QVariant& v)
{
    return *static_cast<const QString*>(v.constData());
}

// The sort value of a cell: its own, or the text where the row has none.
QVariant SortwertOderText(const TStatistikZeile& z, int c)
{
    return c < z.Sortierung.size() ? z.Sortierung.at(c) : QVariant(z.Zellen.value(c));
}

} // namespace

bool StatistikZeileKleiner(const TStatistikZeile& x, const TStatistikZeile& y, int c)
{
    if (c < x.Sortierung.size() && c < y.Sortierung.size()) {
        const QVariant& l = x.Sortierung.at(c);
        const QVariant& r = y.Sortierung.at(c);
        if (l.userType() == QMetaType::QString && r.userType() == QMetaType::QString)
            return ZeilenText(l).compare(ZeilenText(r)) < 0;
        // Testing the left side first makes two rows without a value equal, as the strict ordering
        // of std::stable_sort demands.
        if (l.userType() == QMetaType::UnknownType)
            return false;
        if (r.userType() == QMetaType::UnknownType)
            return true;
        if (l.userType() == QMetaType::QString)
            return ZeilenText(l).compare(r.toString()) < 0;
        return QVariant::compare(l, r) == QPartialOrdering::Less;
    }
    if (c >= x.Sortierung.size() && c >= y.Sortierung.size() && c < x.Zellen.size() &&
        c < y.Zellen.size())
        return x.Zellen.at(c).compare(y.Zellen.at(c)) < 0;
    const QVariant l = SortwertOderText(x, c), r = SortwertOderText(y, c);
    if (l.userType() == QMetaType::UnknownType)
        return false;
    if (r.userType() == QMetaType::UnknownType)
        return true;
    if (l.userType() == QMetaType::QString)
        return l.toString().compare(r.toString()) < 0;
    return QVariant::compare(l, r) == QPartialOrdering::Less;
}

void SortiereStatistikZeilen(std::vector<TStatistikZeile>& zeilen, int c, Qt::SortOrder richtung)
{
    if (c < 0)
        return;
    std::stable_sort(zeilen.begin(), zeilen.end(),
                     [c, richtung](const TStatistikZeile& a, const TStatistikZeile& b) {
                         // Descending swaps the arguments instead of negating the result: negated,
                         // two equal rows would each sort before the other. The swap also puts
                         // rows without a value first.
                         return richtung == Qt::AscendingOrder ? StatistikZeileKleiner(a, b, c)
                                                               : StatistikZeileKleiner(b, a, c);
                     });
}
