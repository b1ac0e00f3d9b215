// The data centre's tiles ("Miniatur Ansicht") show each record's name under its picture:
// cars with and without a picture, drivers beside them.
#include "DataCenterTestDaten.h"
#include "common/WarteBis.h"
#include "core/ProgrammUmgebung.h"
#include "datacenter/ui/FrControlCenter.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QListView>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace DataCenterTestDaten;

TEST(DataCenterKacheln, EveryTileShowsItsName)
{
    TProgrammUmgebung u(true);
    const QString bilder = u.Daten.DatenPfad() + QStringLiteral("Bilder/");
    QDir().mkpath(bilder);
    QImage bild(160, 90, QImage::Format_RGB32);
    bild.fill(Qt::darkGreen);
    ASSERT_TRUE(bild.save(bilder + QStringLiteral("wagen.jpg")));
    Kategorie(7, QStringLiteral("Autos"), 1, -2, QStringLiteral("5"));
    Fahrzeug(QStringLiteral("Flitzer"), QStringLiteral("|7|"), 0, 0, 0,
             QStringLiteral("wagen.jpg"));
    Fahrzeug(QStringLiteral("Alter Kaefer"), QStringLiteral("|7|"), 0, 0, 0);
    Fahrzeug(QStringLiteral("BMW M1 Procar Gruppe 4 Rennversion"), QStringLiteral("|7|"), 0, 1, 2,
             QStringLiteral("wagen.jpg"));
    Fahrzeug(QStringLiteral("Audi"), QStringLiteral("|7|"), 1, 1, 3, QStringLiteral("wagen.jpg"));
    Fahrzeug(QStringLiteral("Zonda"), QStringLiteral("|7|"), 2, 0, 0, QStringLiteral("fehlt.jpg"));
    TFrameControlCenter c(nullptr);
    c.resize(900, 520);
    c.LadeEinstellungen(0);
    ASSERT_EQ(c.ViewStyle(), 1) << "the tiles are the first view";
    c.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&c));
    c.ZeigeDataCenter();
    c.tv->expandAll();
    QTreeWidgetItem* knoten = c.FindeNodeID(7);
    ASSERT_NE(knoten, nullptr);
    c.tv->scrollToItem(knoten);
    QTest::mouseClick(c.tv->viewport(), Qt::LeftButton, Qt::NoModifier,
                      c.tv->visualItemRect(knoten).center());
    auto* ansicht = qobject_cast<QListView*>(c.Ansichten->currentWidget());
    ASSERT_NE(ansicht, nullptr);
    ASSERT_EQ(ansicht->model()->rowCount(), 5);
    const int zeile = ansicht->fontMetrics().height();
    const auto tinte = [&](const QImage& foto, const QRect& feld) {
        int n = 0;
        for (int y = feld.top(); y <= feld.bottom(); ++y)
            for (int x = feld.left(); x <= feld.right(); ++x)
                n += foto.rect().contains(x, y) && qGray(foto.pixel(x, y)) < 100;
        return n;
    };
    // The tiles as they first open, and reached again from the other views and sizes.
    const struct
    {
        const char* Weg;
        std::vector<QAction*> Eintraege;
    } wege[] = {{"first view", {}},
                {"small icons", {c.miKleinSym}},
                {"large icons", {c.miGrossSym}},
                {"from the details", {c.mnDetails, c.mnMiniAnsicht}},
                {"from the list", {c.mnListe, c.mnMiniAnsicht}}};
    for (const auto& weg : wege) {
        SCOPED_TRACE(weg.Weg);
        for (QAction* a : weg.Eintraege)
            a->trigger();
        ASSERT_EQ(c.Ansichten->currentWidget(), ansicht);
        // Each tile's cell holds the 100-pixel picture and, below it, its caption in ink.
        for (int r = 0; r < ansicht->model()->rowCount(); ++r) {
            const QModelIndex i = ansicht->model()->index(r, 0);
            const QString name = i.data().toString();
            const QRect zelle = ansicht->visualRect(i);
            EXPECT_GE(zelle.height(), 100 + zeile) << qPrintable(name);
            const QRect unterschrift(zelle.left(), zelle.top() + 100, zelle.width(),
                                     zelle.height() - 100);
            // The list lays out and paints from the event loop.
            EXPECT_TRUE(WarteBis([&] {
                return tinte(ansicht->viewport()->grab().toImage(), unterschrift) > 15;
            })) << "no caption under "
                << qPrintable(name);
        }
    }
}
