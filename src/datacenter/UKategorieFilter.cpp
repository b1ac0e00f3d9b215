/*
 * Builds SQL conditions and a printed path by searching a flat category list through its ParentID
 * links. Conditions grow downwards by recursion from a category to its children, the path grows
 * upwards from child to parent, and both carry a set of visited ids so that looped data cannot
 * keep them running.
 */
#include "datacenter/UKategorieFilter.h"

#include "core/UDBCacheKategorie.h"

#include <QSet>
#include <QStringList>

namespace {

// The bars on both sides make the match exact: the pattern for 1 looks for "|1|", which "|12|"
// does not contain.
QString LikeTerm(qint32 id)
{
    return QStringLiteral("(sDirID like '%|%1|%') ").arg(id);
}

void HaengeUnterkategorienAn(qint32 id, const QList<TControlInfo>& kategorien, QString& filter,
                             QSet<qint32>& besucht)
{
    for (const TControlInfo& k : kategorien) {
        if (k.ParentID != id || besucht.contains(k.ID))
            continue;
        besucht.insert(k.ID);
        filter += QStringLiteral(" OR ") + LikeTerm(k.ID);
        HaengeUnterkategorienAn(k.ID, kategorien, filter, besucht);
    }
}

const TControlInfo* Finde(qint32 id, const QList<TControlInfo>& kategorien)
{
    for (const TControlInfo& k : kategorien)
        if (k.ID == id)
            return &k;
    return nullptr;
}

} // namespace

QString KategorieFilter(qint32 id, const QList<TControlInfo>& kategorien)
{
    if (id <= 0)
        return {};
    QString filter = LikeTerm(id);
    // The start id counts as visited from the outset, so a child chain leading back to it adds no
    // second term.
    QSet<qint32> besucht{id};
    HaengeUnterkategorienAn(id, kategorien, filter, besucht);
    return filter;
}

QString DruckPfad(qint32 id, const QList<TControlInfo>& kategorien)
{
    QStringList namen;
    QSet<qint32> besucht;
    // Ends at the first parent without an entry in the list or at a repeated id. With 15
    // "Senioren" below 12 "Club" below -1, the result is "Senioren/Club".
    for (const TControlInfo* k = id > 0 ? Finde(id, kategorien) : nullptr;
         k && !besucht.contains(k->ID); k = Finde(k->ParentID, kategorien)) {
        besucht.insert(k->ID);
        namen << k->Name;
    }
    return namen.join(QLatin1Char('/'));
}

QString ExplorerFilter(const QList<qint32>& ids, qint32 wurzelID)
{
    if (ids.isEmpty())
        return {};
    QString filter;
    for (qint32 id : ids) {
        if (!filter.isEmpty())
            filter += QStringLiteral(" OR");
        filter += QStringLiteral(" (sDirID like '%|%1|%')").arg(id);
    }
    return filter + QStringLiteral(" OR (sDirID like '%|%1|%') ").arg(wurzelID);
}

bool IstImFilter(const QString& filter, qint32 id)
{
    QList<qint32> ids;
    return KategorieFilterIDs(filter, ids) && ids.contains(id);
}
