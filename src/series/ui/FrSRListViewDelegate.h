// How the series list view draws its cells: lane columns of the race-list view in the colours
// of their lane (when the lane's colours are set), and a fastest lap marked with "*" on light
// grey in black, bold and underlined. Every other cell is drawn as usual.
//
// Window thread only.
#pragma once

#include <QStyledItemDelegate>

class TFrameSRListView;

class TSRListViewDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TSRListViewDelegate(const TFrameSRListView& rahmen, QObject* parent = nullptr);

    // Public so that a test can read what a cell is drawn with.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    const TFrameSRListView& m_Rahmen;
};
