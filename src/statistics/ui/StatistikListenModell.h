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
    // Removes the rows with these IDs; the others keep their order.
    void EntferneZeilen(const QSet<qint64>& ids);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QStringList m_Spalten;
    std::vector<TStatistikZeile> m_Zeilen;
};
