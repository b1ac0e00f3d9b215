// The rows of a series list view as shown (sorted), cells joined by "|".
#pragma once

#include "series/ui/FrSRListView.h"

#include <QAbstractItemModel>
#include <QStringList>
#include <QTreeView>

inline QStringList SRListZeilen(const TFrameSRListView& f)
{
    QStringList zeilen;
    const QAbstractItemModel& m = *f.lv->model();
    for (int r = 0; r < m.rowCount(); ++r) {
        QStringList z;
        for (int c = 0; c < m.columnCount(); ++c)
            z << m.index(r, c).data().toString();
        zeilen << z.join(u'|');
    }
    return zeilen;
}
