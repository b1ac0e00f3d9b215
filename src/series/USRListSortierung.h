// Sorting of the series list views: a header click sorts numbers by value ("2" before "10"),
// lap times ("5,100"), points ("14,0") and times ("01:39,000") too, and texts by text. A cell's
// sort value sits in SRSortierRolle; cells without one sort by their text.
//
// Window thread (it is a model of the list view).
#pragma once

#include <QSortFilterProxyModel>
#include <QVariant>

// The role that holds a cell's sort value.
inline constexpr int SRSortierRolle = Qt::UserRole + 1;

// The value a cell's text sorts by: a double for a whole or decimal number (comma or point), a
// lap time with a trailing "*" and minutes:seconds ("MM:SS" or "MM:SS,fff", as milliseconds);
// the text itself for anything else.
QVariant SRSortierWert(const QString& text);

// Numbers before texts; numbers by value, texts ignoring letter case.
class TSRListSortierModell : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit TSRListSortierModell(QObject* parent = nullptr);

protected:
    bool lessThan(const QModelIndex& links, const QModelIndex& rechts) const override;
};
