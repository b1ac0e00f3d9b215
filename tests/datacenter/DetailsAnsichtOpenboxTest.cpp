// The data centre's "Details" view on a 1024 x 768 screen under the window manager: names with
// the room the list has free, whatever widths were kept from before.
#include "common/OpenboxHilfen.h"
#include "common/WarteBis.h"
#include "core/ProgrammUmgebung.h"
#include "datacenter/DataCenterTestDaten.h"
#include "datacenter/ui/FrControlCenter.h"

#include <QHeaderView>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using namespace DataCenterTestDaten;

// Realistic long German names; the full names are longer still.
const char* const LangeNamen[] = {"Anna Schönberger-Hinterhuber", "Bernd Müller-Lüdenscheidt",
                                  "Christiane Oberhauser-Kleinschmidt",
                                  "Dietrich von Falkenstein-Wallenburg"};

// What the column's cells need.
int Bedarf(const QAbstractItemView* liste, int spalte)
{
    return liste->sizeHintForColumn(spalte);
}

class DetailsAnsichtOpenbox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LW_NUR_UNTER_OPENBOX();
        ASSERT_TRUE(u.IstBereit());
        for (const char* name : LangeNamen)
            Fahrer(QString::fromUtf8(name), QStringLiteral("|-1|"));
    }

    // The data centre as the main window shows it at 1024 x 720 (less its button bar), in the
    // "Details" view on the drivers.
    void ZeigeFahrer(int breite)
    {
        c.resize(breite, 650);
        c.LadeEinstellungen(0);
        c.mnDetails->trigger();
        c.show();
        ASSERT_TRUE(WarteAufXGroesse(&c));
        c.ZeigeDataCenter();
        QTreeWidgetItem* fahrer = c.FindeNodeID(IDFahrerWurzel);
        ASSERT_NE(fahrer, nullptr);
        c.tv->setCurrentItem(fahrer);
        QTest::mouseClick(c.tv->viewport(), Qt::LeftButton, Qt::NoModifier,
                          c.tv->visualItemRect(fahrer).center());
        ASSERT_EQ(c.Ansichten->currentWidget(), c.lv);
        ASSERT_TRUE(WarteBis([this] { return c.lv->topLevelItemCount() == 4; }));
        QApplication::processEvents();
    }

    // The columns (but the last, which reaches to the list's edge) at least as wide as their
    // cells and heads need.
    void PruefeSpaltenGanz(const char* wann)
    {
        QHeaderView* kopf = c.lv->header();
        for (int i = 0; i + 1 < kopf->count(); ++i)
            EXPECT_GE(kopf->sectionSize(i), std::max(Bedarf(c.lv, i), kopf->sectionSizeHint(i)))
                << wann << ": column " << c.lv->headerItem()->text(i).toStdString();
    }

    TProgrammUmgebung u{true};
    TFrameControlCenter c{nullptr};
};

} // namespace

// The widths kept from an earlier start (every column at the list's first 100 pixels) give way
// to what the names need as far as the list has room, the name column first: in a narrow
// window, and all of them once the window is as wide as the screen.
TEST_F(DetailsAnsichtOpenbox, NamesGetTheRoomTheListHasFree)
{
    for (int i = 0; i < 5; ++i)
        RegSchreibeString(c.ListenSchluessel(), QStringLiteral("Spalte%1").arg(i),
                          QStringLiteral("100"));
    // Narrow: the list's free room goes to the names before any other column.
    ZeigeFahrer(760);
    QHeaderView* kopf = c.lv->header();
    EXPECT_GT(kopf->sectionSize(0), 100) << "the names come first";
    for (int i = 1; i + 1 < kopf->count(); ++i)
        EXPECT_EQ(kopf->sectionSize(i), 100) << c.lv->headerItem()->text(i).toStdString();

    c.resize(1024, 650);
    ASSERT_TRUE(WarteAufXGroesse(&c));
    QApplication::processEvents();
    PruefeSpaltenGanz("at 1024 pixels");
    BildschirmFoto(QStringLiteral("datacenter-details-1024.png"));
    c.close();
}
