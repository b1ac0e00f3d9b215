// Helpers of the mass-action tests: picture files made by the test and rows read back as text.
#pragma once

#include "core/UDatabase2.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

namespace MassenTestDaten {

// A small JPEG (or PNG, by the name's extension) of one colour; true when it was written.
inline bool SchreibeBild(const QString& datei, const QColor& farbe)
{
    QImage bild(8, 6, QImage::Format_RGB32);
    bild.fill(farbe);
    QDir().mkpath(datei.section(QLatin1Char('/'), 0, -2));
    return bild.save(datei);
}

inline QByteArray DateiInhalt(const QString& datei)
{
    QFile f(datei);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every row of the statement on the master (or statistics) database, its values joined by "|".
inline QStringList StammZeilen(const QString& sql, bool statistik = false)
{
    QSqlQuery q(statistik ? DataModul2->ZConnectionStat() : DataModul2->ZConnection());
    QStringList zeilen;
    if (!q.exec(sql))
        return {QStringLiteral("FEHLER: ") + sql};
    while (q.next()) {
        QStringList werte;
        for (int i = 0; i < q.record().count(); ++i)
            werte << q.value(i).toString();
        zeilen << werte.join(QLatin1Char('|'));
    }
    return zeilen;
}

} // namespace MassenTestDaten
