/*
 * Holds the statistics rows in a vector and serves them to views by role, wrapping each change in
 * the matching model signals: reset, row removal or layout change. Sorting has two routes:
 * Sortiere reorders the rows themselves, while TStatistikSortierModell leaves them in place and
 * compares them by source row. Both rely on Kleiner, which indexes the rows without a bounds
 * check, so its callers must pass existing rows.
 */
#include "statistics/ui/StatistikListenModell.h"

#include <algorithm>
#include <numeric>

TStatistikListenModell::TStatistikListenModell(QObject* parent) : QAbstractTableModel(parent) {}

void TStatistikListenModell::SetzeListe(TStatistikListe liste)
{
    beginResetModel();
    m_Spalten = std::move(liste.Spalten);
    m_Zeilen = std::move(liste.Zeilen);
    endResetModel();
}

std::vector<TStatistikZeile> TStatistikListenModell::NimmZeilen()
{
    beginResetModel();
    std::vector<TStatistikZeile> zeilen = std::move(m_Zeilen);
    // Must be empty before endResetModel, when attached views read the row count again.
    m_Zeilen.clear();
    endResetModel();
    return zeilen;
}

void TStatistikListenModell::EntferneZeilen(const QSet<qint64>& ids)
{
    // From the end, one contiguous run of deleted rows at a time.
    int r = int(m_Zeilen.size()) - 1;
    while (r >= 0) {
        if (!ids.contains(m_Zeilen[std::size_t(r)].ID)) {
            --r;
            continue;
        }
        // With IDs 1, 2, 3, 4 and 2 and 3 to delete, r stops at index 2, erste walks back to 1,
        // and a single removal covers both. Rows before erste keep their indexes, so the scan can
        // go on from there.
        int erste = r;
        while (erste > 0 && ids.contains(m_Zeilen[std::size_t(erste - 1)].ID))
            --erste;
        beginRemoveRows({}, erste, r);
        m_Zeilen.erase(m_Zeilen.begin() + erste, m_Zeilen.begin() + r + 1);
        endRemoveRows();
        r = erste - 1;
    }
}

void TStatistikListenModell::Sortiere(int c, Qt::SortOrder richtung)
{
    const int n = int(m_Zeilen.size());
    if (c < 0 || c >= m_Spalten.size() || n < 2)
        return;
    // Descending swaps the operands instead of negating the result: equal rows then compare false
    // both ways, which keeps the ordering strict and lets the stable sort preserve their order.
    const auto vor = [this, c, richtung](int a, int b) {
        return richtung == Qt::AscendingOrder ? Kleiner(a, b, c) : Kleiner(b, a, c);
    };
    std::vector<int> folge(std::size_t(n), 0);
    std::iota(folge.begin(), folge.end(), 0);
    if (std::is_sorted(folge.begin(), folge.end(), vor))
        return;
    std::stable_sort(folge.begin(), folge.end(), vor);

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The inverse of folge, which lists old rows by new place: folge 2, 0, 1 gives 1, 2, 0, so old
    // row 0 moves to place 1. Persistent indexes know their old row and need this direction.
    std::vector<int> neuePlaetze(std::size_t(n), 0);
    for (int i = 0; i < n; ++i)
        neuePlaetze[std::size_t(folge[std::size_t(i)])] = i;
    const QModelIndexList alt = persistentIndexList();
    QModelIndexList neu;
    neu.reserve(alt.size());
    for (const QModelIndex& i : alt)
        neu << index(neuePlaetze[std::size_t(i.row())], i.column());
    changePersistentIndexList(alt, neu);
    std::vector<TStatistikZeile> sortiert;
    sortiert.reserve(std::size_t(n));
    for (const int z : folge)
        sortiert.push_back(std::move(m_Zeilen[std::size_t(z)]));
    m_Zeilen = std::move(sortiert);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int TStatistikListenModell::rowCount(const QModelIndex& parent) const
{
    // Rows of a table have no children, so a valid parent has none to report.
    return parent.isValid() ? 0 : int(m_Zeilen.size());
}

int TStatistikListenModell::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_Spalten.size());
}

QVariant TStatistikListenModell::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_Zeilen.size()) ||
        index.column() >= m_Spalten.size())
        return {};
    const TStatistikZeile& z = m_Zeilen[std::size_t(index.row())];
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return z.Zellen.value(c);
    case SortierRolle:
        return c < z.Sortierung.size() ? z.Sortierung.at(c) : QVariant(z.Zellen.value(c));
    case RowIdRolle:
        return z.ID;
    default:
        return {};
    }
}

QVariant TStatistikListenModell::headerData(int section, Qt::Orientation orientation,
                                            int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= m_Spalten.size())
        return {};
    return m_Spalten.at(section);
}

bool TStatistikListenModell::Kleiner(int a, int b, int c) const
{
    return StatistikZeileKleiner(m_Zeilen[std::size_t(a)], m_Zeilen[std::size_t(b)], c);
}

bool TStatistikSortierModell::lessThan(const QModelIndex& links, const QModelIndex& rechts) const
{
    const auto* modell = dynamic_cast<const TStatistikListenModell*>(sourceModel());
    // Kleiner knows only the case-sensitive, locale-free order of the sort values within one
    // column; with other proxy settings the base class has to compare.
    if (!modell || sortRole() != TStatistikListenModell::SortierRolle ||
        sortCaseSensitivity() != Qt::CaseSensitive || isSortLocaleAware() ||
        links.column() != rechts.column())
        return QSortFilterProxyModel::lessThan(links, rechts);
    return modell->Kleiner(links.row(), rechts.row(), links.column());
}
