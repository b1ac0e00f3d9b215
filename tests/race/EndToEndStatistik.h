// What the end-to-end statistics tests read back: rows as one text, so that a difference shows
// its words, and the cells of a statistics page as the user sees them.
#pragma once

#include "statistics/ui/FrBaseStatistik.h"

#include <QStringList>

#include <string>

inline std::string ZeilenText(const QStringList& zeilen)
{
    return zeilen.join(QStringLiteral(" / ")).toStdString();
}

// The cells of a statistics page as "cell|cell|..." lines, in the order shown.
inline QStringList SeitenZeilen(const TFrameBaseStatistik& seite, int spalten)
{
    QStringList zeilen;
    for (int r = 0; r < seite.AnzahlZeilen(); ++r) {
        QStringList zellen;
        for (int c = 0; c < spalten; ++c)
            zellen << seite.Zelle(r, c);
        zeilen << zellen.join(QLatin1Char('|'));
    }
    return zeilen;
}
