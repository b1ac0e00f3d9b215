// Test helper: the rows of a query on the statistics database as "a|b|c" lines.
#pragma once

#include "core/UDatabase2.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <gtest/gtest.h>

inline QStringList StatistikZeilen(const QString& sql)
{
    QSqlQuery q(DataModul2->ZConnectionStat());
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    QStringList zeilen;
    while (q.next()) {
        QStringList werte;
        for (int i = 0; i < q.record().count(); ++i)
            werte << q.value(i).toString();
        zeilen << werte.join(QLatin1Char('|'));
    }
    return zeilen;
}
