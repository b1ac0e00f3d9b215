/*
 * Supplies the data side of choosing participants: reading the active drivers from the master
 * database, filtering names and moving them between two lists. HoleAktiveSerienFahrer takes its
 * where clause and bound parameters from AktiveFahrerBedingung and sorts the rows it gets, while
 * IstAktiverSerienFahrer runs a query of its own for one name. The other functions work only on
 * the lists passed to them and change those in place, so indexes taken before a move no longer fit
 * afterwards.
 */
#include "series/UTeilnehmerAuswahl.h"

#include "core/UDBCacheKategorie.h"
#include "core/UDatabase2.h"
#include "core/ULkData.h"
#include "core/ULogFileHelper.h"

#include <QSqlQuery>

#include <algorithm>
#include <functional>

namespace {

// "Activ=1" and, with a readable category condition in the race options, its ids as bound
// LIKE patterns.
QString AktiveFahrerBedingung(TSqlParameter& p)
{
    QString sql = QStringLiteral(" where Activ=1");
    const QString filter =
        GlobalData ? GlobalData->Session.OptionenRennen.KategorieFahrer : QString();
    QList<qint32> ids;
    if (filter.trimmed().isEmpty())
        return sql;
    // An unreadable filter costs only the restriction: it is logged and all active drivers are
    // offered, not none.
    if (!KategorieFilterIDs(filter, ids)) {
        LogSystem(QStringLiteral("Teilnehmer: Kategorie nicht lesbar, sie wird nicht "
                                 "angewandt: ") +
                  filter);
        return sql;
    }
    QStringList terme;
    // Ids 3 and 7 give "and (sDirID like :TK0 or sDirID like :TK1)"; the parameter names are
    // stored without the colon.
    for (int i = 0; i < ids.size(); ++i) {
        const QString name = QStringLiteral("TK%1").arg(i);
        terme << QStringLiteral("sDirID like :") + name;
        p.insert(name, KategorieLikeMuster(ids.at(i)));
    }
    if (!terme.isEmpty())
        sql += QStringLiteral(" and (") + terme.join(QStringLiteral(" or ")) + QLatin1Char(')');
    return sql;
}

} // namespace

bool HoleAktiveSerienFahrer(QStringList& namen)
{
    namen.clear();
    if (!DataModul2)
        return false;
    TSqlParameter p;
    const QString sql = QStringLiteral("Select Driver from DriverItems") + AktiveFahrerBedingung(p);
    QSqlQuery& q = DataModul2->OpenStamm(sql, p);
    if (!q.isActive()) {
        LogSystem(QStringLiteral("Teilnehmer: ") + DataModul2->LetzterFehler());
        return false;
    }
    // Starts on the row the query already stands on; calling next() first would skip it.
    for (bool da = q.isValid(); da; da = q.next())
        namen << q.value(0).toString();
    std::stable_sort(namen.begin(), namen.end(),
                     [](const QString& a, const QString& b) { return a.toUpper() < b.toUpper(); });
    return true;
}

bool IstAktiverSerienFahrer(const QString& name)
{
    if (!DataModul2 || name.isEmpty())
        return false;
    // Every active driver, compared here: SQL's UPPER would miss umlauts.
    QSqlQuery& q = DataModul2->OpenStamm(QStringLiteral("Select Driver from DriverItems where "
                                                        "Activ=1"));
    // The race options' categories play no part here, so an active driver outside them still
    // counts. A failed query has no valid row and ends as false.
    const QString gross = name.toUpper();
    for (bool da = q.isValid(); da; da = q.next())
        if (q.value(0).toString().toUpper() == gross)
            return true;
    return false;
}

QStringList FiltereSerienFahrer(const QStringList& alle, const QString& suche,
                                const QStringList& gewaehlt)
{
    // An empty search text is contained in every name, so only `gewaehlt` then limits the result.
    const QString muster = suche.toUpper();
    QStringList ergebnis;
    for (const QString& name : alle)
        if (name.toUpper().contains(muster) && !gewaehlt.contains(name))
            ergebnis << name;
    return ergebnis;
}

bool VerschiebeTeilnehmer(QStringList& von, QList<int> indizes, QStringList& nach)
{
    // Highest index first, because takeAt() shifts everything behind it. With A, B, C, D and
    // indexes 1 and 3, D goes and then B; upwards, index 3 would be out of range once B was gone.
    // Each index must occur only once.
    std::sort(indizes.begin(), indizes.end(), std::greater<>());
    for (int i : indizes) {
        if (i < 0 || i >= von.size())
            continue;
        // A full list takes no one more: saving would cut the extra names off unseen.
        if (nach.size() >= MaxSerienTeilnehmer)
            return false;
        nach << von.takeAt(i);
        if (nach.size() >= MaxSerienTeilnehmer)
            return false;
    }
    return true;
}

QStringList EntferneTeilnehmer(QStringList& gewaehlt, QList<int> indizes)
{
    std::sort(indizes.begin(), indizes.end(), std::greater<>());
    QStringList entfernt;
    for (int i : indizes)
        if (i >= 0 && i < gewaehlt.size())
            entfernt << gewaehlt.takeAt(i);
    return entfernt;
}
