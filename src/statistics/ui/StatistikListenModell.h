// The list model of the statistics pages: the rows of a TStatistikListe as read, without an
// item object per cell (a record list over all tracks has tens of thousands of rows).
//
// Column c of a row shows Zellen[c]; SortierRolle gives Sortierung[c] (a number for numeric
// columns), or the text where the row has no sort value; RowIdRolle gives the row's database
// ID in every column. The header shows the list's column captions.
//
// Window thread only.
#pragma once

#include "statistics/UStatistikListe.h"

#include <QAbstractTableModel>
#include <QSet>
#include <QSortFilterProxyModel>

#include <vector>

class TStatistikListenModell : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int RowIdRolle = Qt::UserRole + 1;
    static constexpr int SortierRolle = Qt::UserRole + 2;

    explicit TStatistikListenModell(QObject* parent = nullptr);

    // Replaces columns and rows (a model reset).
    void SetzeListe(TStatistikListe liste);
    // Takes every row out (a model reset): for freeing them elsewhere.
    std::vector<TStatistikZeile> NimmZeilen();
    // Removes the rows with these IDs; the others keep their order.
    void EntferneZeilen(const QSet<qint64>& ids);
    // Puts the rows in the order of column c (stable: rows of equal values keep their order),
    // as QSortFilterProxyModel would show them through Kleiner; nothing changes when they are
    // in that order already. A column below 0 leaves the order as it is.
    void Sortiere(int c, Qt::SortOrder richtung);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Whether row a sorts before row b by column c: the sort values compared where they lie,
    // as QSortFilterProxyModel compares them (texts case-sensitively, other values by
    // QVariant::compare), without a copy per comparison.
    bool Kleiner(int a, int b, int c) const;

private:
    QStringList m_Spalten;
    std::vector<TStatistikZeile> m_Zeilen;
};

// The sorting of the statistics lists: TStatistikListenModell::Kleiner in place of the
// comparison through data(), which copies two values for each of the many comparisons of a
// long list.
class TStatistikSortierModell : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool lessThan(const QModelIndex& links, const QModelIndex& rechts) const override;
};
