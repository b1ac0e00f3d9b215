// A club of some hundred pictured drivers in the data centre's "Miniatur Ansicht" under the
// window manager: the list opens with its pictures named, not read; each tile appears as its row
// comes into view, the picture of that row's driver; only the tiles looked at are held; the
// other views read no picture.
#include "common/OpenboxHilfen.h"
#include "common/WarteBis.h"
#include "core/ProgrammUmgebung.h"
#include "core/UDatabase2.h"
#include "datacenter/DataCenterTestDaten.h"
#include "datacenter/ui/FrControlCenter.h"
#include "datacenter/ui/ListenBildModell.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QListView>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using namespace DataCenterTestDaten;

constexpr int ImBlickFahrer = 300;

QColor FahrerFarbe(int i)
{
    return QColor::fromHsv(i * 37 % 360, 220, 210);
}

QString FahrerName(int i)
{
    return QStringLiteral("Pilot %1").arg(i, 3, 10, QLatin1Char('0'));
}

class KachelnImBlickOpenbox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LW_NUR_UNTER_OPENBOX();
        ASSERT_TRUE(u.IstBereit());
        const QString bilder = u.Daten.DatenPfad() + QStringLiteral("Bilder/");
        QDir().mkpath(bilder);
        TTransaktion t(DataModul2->ZConnection());
        ASSERT_TRUE(t.Begonnen());
        for (int i = 0; i < ImBlickFahrer; ++i) {
            QImage bild(120, 90, QImage::Format_RGB32);
            bild.fill(FahrerFarbe(i));
            const QString datei = QStringLiteral("pilot%1.png").arg(i);
            ASSERT_TRUE(bild.save(bilder + datei));
            Fahrer(FahrerName(i), QStringLiteral("|-1|"), 1, datei);
        }
        ASSERT_TRUE(t.Commit());
    }

    // Each tile in sight shows its driver's picture in the middle of its picture box.
    void PruefeKachelnImBlick(const char* wo)
    {
        auto* ansicht = qobject_cast<QListView*>(c.Ansichten->currentWidget());
        ASSERT_NE(ansicht, nullptr);
        ASSERT_TRUE(WarteBis([&] { return TListenBildModell::SichtbareKachelnDa(*ansicht); }))
            << wo << ": tiles in sight did not come";
        QApplication::processEvents();
        const QImage foto = ansicht->viewport()->grab().toImage();
        const QRect sicht = ansicht->viewport()->rect();
        int geprueft = 0;
        for (int r = 0; r < ansicht->model()->rowCount(); ++r) {
            const QModelIndex i = ansicht->model()->index(r, 0);
            const QRect platz = ansicht->visualRect(i);
            const QPoint mitte(platz.center().x(), platz.top() + 50);
            if (!sicht.contains(mitte))
                continue;
            const int nummer = i.data().toString().mid(6).toInt();
            EXPECT_EQ(QColor(foto.pixel(mitte)).name(), FahrerFarbe(nummer).name())
                << wo << ": " << qPrintable(i.data().toString());
            ++geprueft;
        }
        EXPECT_GE(geprueft, 6) << wo << ": tiles in sight";
    }

    TProgrammUmgebung u{true};
    TFrameControlCenter c{nullptr};
};

} // namespace

TEST_F(KachelnImBlickOpenbox, TilesAppearAsTheirRowsComeIntoView)
{
    c.resize(900, 600);
    c.LadeEinstellungen(0);
    c.mnMiniAnsicht->trigger();
    c.show();
    ASSERT_TRUE(WarteAufXGroesse(&c));
    c.ZeigeDataCenter();
    auto* ansicht = qobject_cast<QListView*>(c.Ansichten->currentWidget());
    ASSERT_NE(ansicht, nullptr);
    ASSERT_EQ(ansicht->model()->rowCount(), ImBlickFahrer);
    EXPECT_EQ(c.AnzahlKacheln(), ImBlickFahrer) << "every picture is named";
    EXPECT_LT(c.GehalteneKacheln(), 10) << "pictures are read as their rows are shown";

    PruefeKachelnImBlick("opened");
    const int ersteSeite = c.GehalteneKacheln();
    EXPECT_LT(ersteSeite, ImBlickFahrer / 3) << "only the tiles in sight were read";

    // Page by page to the middle, then to the end: the rows that come into view get theirs.
    QScrollBar* leiste = ansicht->verticalScrollBar();
    ASSERT_GT(leiste->maximum(), 0);
    leiste->setValue(leiste->maximum() / 2);
    PruefeKachelnImBlick("middle");
    if (!qEnvironmentVariableIsEmpty("LW_SCREENSHOT_DIR"))
        c.grab().save(qEnvironmentVariable("LW_SCREENSHOT_DIR") +
                      QStringLiteral("/datacenter-kacheln-mitte.png"));
    leiste->setValue(leiste->maximum());
    PruefeKachelnImBlick("end");
    EXPECT_LT(c.GehalteneKacheln(), ImBlickFahrer) << "the rows never shown were not read";

    // The other views show icons: switching reads no picture, coming back shows the tiles.
    c.mnDetails->trigger();
    c.tvClick();
    EXPECT_EQ(c.GehalteneKacheln(), 0) << "a refilled list drops its tiles";
    QApplication::processEvents();
    EXPECT_EQ(c.GehalteneKacheln(), 0) << "the details read no picture";
    c.mnListe->trigger();
    QApplication::processEvents();
    EXPECT_EQ(c.GehalteneKacheln(), 0) << "the list reads no picture";
    c.mnMiniAnsicht->trigger();
    PruefeKachelnImBlick("back in the tiles");
}
