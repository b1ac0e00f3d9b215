// What the end-to-end statistics tests read back: rows as one text, so that a difference shows
// its words, the cells of a statistics page as the user sees them, and the laps of a race.
#pragma once

#include "statistics/SeiteGeladen.h"
#include "statistics/StatistikZeilen.h"
#include "statistics/ui/FrBaseStatistik.h"
#include "statistics/ui/FrStatistikEinzelrunden.h"
#include "statistics/ui/FrStatistikEwigeZaehler.h"

#include <QAbstractItemModel>
#include <QRegularExpression>
#include <QStringList>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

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

// The laps of the newest race session on the single-lap page (kind 33, all tracks): the cells of
// the columns of these captions, "cell|cell|..." lines sorted; one line saying what is missing
// when the page has no such session or column.
inline QStringList RennRundenSeite(const QStringList& spalten)
{
    TFrameStatistikEinzelrunden seite(nullptr, QStringLiteral(" "), 33, QStringLiteral("R"));
    if (!Geladen(seite))
        return {QStringLiteral("the page did not load")};
    if (seite.tv->topLevelItemCount() == 0 || seite.tv->topLevelItem(0)->childCount() == 0)
        return {QStringLiteral("no race with laps")};
    QTreeWidgetItem* tag = seite.tv->topLevelItem(0);
    seite.tvClick(tag->child(tag->childCount() - 1));
    if (!Geladen(seite))
        return {QStringLiteral("the laps did not load")};
    const QAbstractItemModel* m = seite.lv->model();
    std::vector<int> nr;
    for (const QString& titel : spalten)
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == titel)
                nr.push_back(c);
    if (nr.size() != size_t(spalten.size()))
        return {QStringLiteral("a column is missing")};
    QStringList zeilen;
    for (int z = 0; z < m->rowCount(); ++z) {
        QStringList zellen;
        for (int c : nr)
            zellen << m->index(z, c).data().toString();
        zeilen << zellen.join(QLatin1Char('|'));
    }
    zeilen.sort();
    return zeilen;
}

// The lap rows of the newest race session with a pit time: "driver|lap", in lap order.
inline QStringList RennRundenMitBoxenzeit()
{
    QStringList r;
    const QRegularExpression box(QStringLiteral("AktTankZeit=\"(\\d+)\""));
    for (const QString& z :
         StatistikZeilen("Select Fahrer, Runden, XMLData from EinzelRunden where DEF_ID = "
                         "(Select max(ID) from EinzelRundenDef where RennMode = 'r') order by "
                         "Fahrer, Runden"))
        if (box.match(z).captured(1).toInt() > 0)
            r << z.section(QLatin1Char('|'), 0, 1);
    return r;
}

// Laps and whole seconds of a driver or car, by name.
using tZaehlerSummen = std::map<QString, std::pair<int, uint32_t>>;

// The all-time counters of the drivers (`art` 0) or cars (1) hold these laps and seconds, and
// 10 m a lap.
inline void PruefeZaehler(int art, const tZaehlerSummen& erwartet)
{
    QStringList zeilen;
    for (const auto& [name, w] : erwartet)
        zeilen
            << QStringLiteral("%1|%2|%3|%4").arg(name).arg(w.second).arg(w.first * 10).arg(w.first);
    EXPECT_EQ(ZeilenText(StatistikZeilen(QStringLiteral("Select Name,totaltime,totaldistance,"
                                                        "totalround from StRennCounter where "
                                                        "typID=%1 order by Name")
                                             .arg(art))),
              ZeilenText(zeilen))
        << (art == 0 ? "drivers" : "cars");
}

// The counter page of the drivers (kind 21, all tracks) shows these laps and their distance,
// 10 m a lap, with driving times under a minute.
inline void PruefeZaehlerSeite(const tZaehlerSummen& fahrer)
{
    QStringList erwartet;
    for (const auto& [name, w] : fahrer)
        erwartet << QStringLiteral("%1|0:00|0,%2|%3")
                        .arg(name)
                        .arg(w.first * 10, 3, 10, QLatin1Char('0'))
                        .arg(w.first);
    TFrameStatistikEwigeZaehler seite(nullptr, QStringLiteral(" "), 21, QStringLiteral("Zaehler"));
    ASSERT_TRUE(Geladen(seite));
    QStringList gezeigt = SeitenZeilen(seite, 4);
    gezeigt.sort();
    EXPECT_EQ(ZeilenText(gezeigt), ZeilenText(erwartet));
}
