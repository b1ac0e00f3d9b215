// The list model of the statistics pages: the cells, sort values and IDs of the rows as read,
// and deletes that take any mix of rows and keep the others in their order.
#include "statistics/ui/StatistikListenModell.h"

#include <gtest/gtest.h>

namespace {

// Builds small lists by hand and checks what the model gives out by role, what is left after
// removals and how two sort proxies order the rows. The first two tests share a builder for
// three-column lists and a helper that reads the row IDs back in model order, so one comparison
// covers both content and order. The sort test makes its own mixed rows and takes the order of a
// plain QSortFilterProxyModel as the expected one.
TStatistikListe ListeMitIDs(std::initializer_list<qint64> ids)
{
    TStatistikListe liste;
    liste.Spalten = {QStringLiteral("Fahrer"), QStringLiteral("Rundenzeit (sec)"), QString()};
    for (qint64 id : ids) {
        TStatistikZeile z;
        z.ID = id;
        // ID 12 gives the cells "F12", "20,000" and an empty one, with the sort values "F12" and
        // 20000.
        z.Zellen << QStringLiteral("F%1").arg(id) << QStringLiteral("%1,000").arg(id + 8)
                 << QString();
        // The last cell has no sort value of its own.
        z.Sortierung << z.Zellen.at(0) << qint32((id + 8) * 1000);
        liste.Zeilen.push_back(std::move(z));
    }
    return liste;
}

QList<qint64> ModellIDs(const TStatistikListenModell& m)
{
    QList<qint64> ids;
    // Reads the ID through column 2, whose cell is empty and has no sort value, so the ID must not
    // depend on the cell. The list needs three columns, as an invalid index would read as 0.
    for (int r = 0; r < m.rowCount(); ++r)
        ids << m.index(r, 2).data(TStatistikListenModell::RowIdRolle).toLongLong();
    return ids;
}

TEST(StatistikListenModell, CellsSortValuesIdsAndHeader)
{
    TStatistikListenModell m;
    m.SetzeListe(ListeMitIDs({4, 12}));
    ASSERT_EQ(m.rowCount(), 2);
    ASSERT_EQ(m.columnCount(), 3);
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Rundenzeit (sec)"));
    EXPECT_FALSE(m.headerData(3, Qt::Horizontal).isValid());
    EXPECT_EQ(m.index(1, 1).data().toString(), QStringLiteral("20,000"));
    EXPECT_EQ(m.index(1, 1).data(TStatistikListenModell::SortierRolle).toInt(), 20000);
    // The row has three cells but two sort values, so this asks past the end of the sort values
    // and must give an empty one.
    EXPECT_EQ(m.index(1, 2).data(TStatistikListenModell::SortierRolle).toString(), QString());
    EXPECT_EQ(ModellIDs(m), QList<qint64>({4, 12}));
    EXPECT_FALSE(m.index(2, 0).data().isValid());

    m.SetzeListe(TStatistikListe());
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_EQ(m.columnCount(), 0);
}

TEST(StatistikListenModell, DeletesLeaveTheOtherRowsInOrder)
{
    struct Fall
    {
        const char* Name;
        QSet<qint64> Weg;
        QList<qint64> Bleiben;
    } faelle[] = {
        {"nothing", {}, {1, 2, 3, 4, 5, 6}}, {"unknown ID", {9}, {1, 2, 3, 4, 5, 6}},
        {"first two", {1, 2}, {3, 4, 5, 6}}, {"one in the middle", {4}, {1, 2, 3, 5, 6}},
        {"last two", {5, 6}, {1, 2, 3, 4}},  {"runs and gaps", {1, 3, 4, 6}, {2, 5}},
        {"all", {1, 2, 3, 4, 5, 6}, {}},
    };
    for (const Fall& f : faelle) {
        TStatistikListenModell m;
        m.SetzeListe(ListeMitIDs({1, 2, 3, 4, 5, 6}));
        int entfernt = 0;
        // Adds up the length of each reported range, so the total holds however the rows are
        // grouped: for "runs and gaps" it must be 4, as 2 of 6 rows stay.
        QObject::connect(
            &m, &QAbstractItemModel::rowsRemoved,
            [&](const QModelIndex&, int erste, int letzte) { entfernt += letzte - erste + 1; });
        m.EntferneZeilen(f.Weg);
        EXPECT_EQ(ModellIDs(m), f.Bleiben) << f.Name;
        EXPECT_EQ(entfernt, 6 - f.Bleiben.size()) << f.Name;
        EXPECT_EQ(m.index(0, 0).data().toString(),
                  f.Bleiben.isEmpty() ? QString() : QStringLiteral("F%1").arg(f.Bleiben.first()))
            << f.Name;
    }
}

} // namespace

TEST(StatistikListenModell, SortingInPlaceOrdersAsTheProxysOwnComparison)
{
    // Texts of mixed case, numbers of both signs and sizes, dates as texts, empty sort values,
    // rows without a sort value for the later columns, ties.
    TStatistikListe liste;
    liste.Spalten = {"Fahrer", "Zeit", "Datum", "Leer", "Ohne"};
    const struct
    {
        const char* Fahrer;
        qint64 Zeit;
        const char* Datum;
        // Kurz ends the row's sort values after Zeit. For the other rows MitLeer picks an invalid
        // QVariant or an empty string for column 3.
        bool MitLeer, Kurz;
    } zeilen[] = {{"anna", 9000, "20240301", true, false},  {"Bernd", -5, "20231231", false, false},
                  {"Anna", 120000, "20240301", true, true}, {"carla", 9000, "", false, false},
                  {"Émil", 0, "20240115", true, true},      {"bernd", 7, "20240115", false, false}};
    qint64 id = 0;
    for (const auto& r : zeilen) {
        TStatistikZeile z;
        z.ID = ++id;
        // The last cells run from "x6" down to "x1" while the IDs rise, and no row has a sort
        // value there, so sorting by the cell text would show up as a reversed order.
        z.Zellen << QString::fromUtf8(r.Fahrer) << QString::number(r.Zeit)
                 << QString::fromUtf8(r.Datum) << QString() << QStringLiteral("x%1").arg(7 - id);
        z.Sortierung << QString::fromUtf8(r.Fahrer) << r.Zeit;
        if (!r.Kurz)
            z.Sortierung << QString::fromUtf8(r.Datum)
                         << (r.MitLeer ? QVariant() : QVariant(QString()));
        liste.Zeilen.push_back(std::move(z));
    }
    TStatistikListenModell m;
    m.SetzeListe(liste);
    TStatistikSortierModell schnell;
    QSortFilterProxyModel ueblich;
    // Same source and same sort role for both, so a difference in order can come only from the
    // proxies themselves.
    for (QSortFilterProxyModel* p : {static_cast<QSortFilterProxyModel*>(&schnell), &ueblich}) {
        p->setSourceModel(&m);
        p->setSortRole(TStatistikListenModell::SortierRolle);
    }
    auto ids = [](const QSortFilterProxyModel& p) {
        QList<qint64> r;
        for (int i = 0; i < p.rowCount(); ++i)
            r << p.index(i, 0).data(TStatistikListenModell::RowIdRolle).toLongLong();
        return r;
    };
    // Both proxies get the same sorts in the same sequence, so ties start from the same earlier
    // order. Column 1 ascending begins with IDs 2, 5, 6 (-5, 0, 7), then 1 and 4 tie at 9000, and
    // 3 comes last.
    for (int spalte = 0; spalte < 5; ++spalte)
        for (Qt::SortOrder richtung : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            schnell.sort(spalte, richtung);
            ueblich.sort(spalte, richtung);
            EXPECT_EQ(ids(schnell), ids(ueblich)) << "column " << spalte << " order " << richtung;
        }
}
