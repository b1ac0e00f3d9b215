// The value marks of the statistics charts: German numbers, and places that keep marks of equal
// values apart and inside the plot area.
#include "statistics/ui/GrafikWertMarken.h"

#include <gtest/gtest.h>

TEST(GrafikWertMarken, NumbersInGermanForm)
{
    const struct
    {
        double Wert;
        const char* Text;
    } faelle[] = {{17.601, "17,601"}, {30.5, "30,5"}, {18, "18"}, {1250, "1250"}, {-2.5, "-2,5"}};
    for (const auto& f : faelle)
        EXPECT_EQ(WertMarkenText(f.Wert), QLatin1String(f.Text)) << f.Wert;
}

TEST(GrafikWertMarken, MarksKeepApartAndInsideTheArea)
{
    const QRectF flaeche(100, 50, 400, 300);
    const QSizeF groesse(30, 12);
    const struct
    {
        const char* Name;
        QList<QPointF> Punkte;
    } faelle[] = {
        {"eight equal values", QList<QPointF>(8, QPointF(300, 200))},
        {"at the left and the right edge", {{100, 200}, {500, 200}, {100, 200}}},
        {"at the top and the bottom", {{300, 50}, {300, 50}, {300, 350}, {300, 350}}},
        {"close neighbours", {{300, 200}, {310, 200}, {320, 201}, {330, 199}}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.Name);
        QList<TWertMarke> marken;
        for (const QPointF& p : f.Punkte)
            marken << TWertMarke{p, groesse};
        const QList<QPointF> orte = PlatziereWertMarken(marken, flaeche, 5);
        ASSERT_EQ(orte.size(), marken.size());
        for (int i = 0; i < orte.size(); ++i) {
            const QRectF r(orte.at(i), groesse);
            EXPECT_TRUE(flaeche.contains(r)) << i;
            for (int j = i + 1; j < orte.size(); ++j)
                EXPECT_FALSE(r.intersects(QRectF(orte.at(j), groesse))) << i << " / " << j;
        }
    }
    // The first mark stands centred above its point; the one of an equal value below it.
    const QList<QPointF> zwei =
        PlatziereWertMarken({{{300, 200}, groesse}, {{300, 200}, groesse}}, flaeche, 5);
    EXPECT_EQ(zwei.at(0), QPointF(285, 183));
    EXPECT_EQ(zwei.at(1), QPointF(285, 205));
}

// More marks than the area holds: the rest stand above their points, inside the area.
TEST(GrafikWertMarken, AFullAreaStillKeepsEveryMarkInside)
{
    const QRectF flaeche(0, 0, 40, 30);
    const QList<QPointF> orte = PlatziereWertMarken(
        QList<TWertMarke>(5, TWertMarke{QPointF(20, 15), QSizeF(30, 12)}), flaeche, 2);
    ASSERT_EQ(orte.size(), 5);
    for (const QPointF& o : orte)
        EXPECT_TRUE(flaeche.contains(QRectF(o, QSizeF(30, 12)))) << o.x() << "," << o.y();
}
