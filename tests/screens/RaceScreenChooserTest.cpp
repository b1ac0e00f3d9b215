// The race-screen chooser: the category tree, the designs of a category, the thumbnails and
// the remembered category.
#include "core/ProgrammUmgebung.h"
#include "screens/ui/FoHoleNeuenScreen.h"

#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Makes the folder and, for a non-empty size, a dark green Vorschau.jpg of that size in it. The
// ASSERT macros return from this helper alone, so the calling test runs on after a failure here.
void LegeDesignAn(const QString& ordner, const QSize& vorschau)
{
    ASSERT_TRUE(QDir().mkpath(ordner));
    // A QSize made from {} is -1 by -1 and therefore empty: the folder then exists without a
    // thumbnail.
    if (vorschau.isEmpty())
        return;
    QImage bild(vorschau, QImage::Format_RGB32);
    bild.fill(Qt::darkGreen);
    ASSERT_TRUE(bild.save(ordner + QStringLiteral("/Vorschau.jpg"), "JPG"));
}

// Walks the tree depth first and takes the path stored under Qt::UserRole, so a parent comes
// before its children. The iterator wants a non-const tree, though nothing is changed.
QStringList Baum(const QTreeWidget* baum)
{
    QStringList texte;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(baum)); *it; ++it)
        texte << (*it)->data(0, Qt::UserRole).toString();
    return texte;
}

TEST(RaceScreenChooser, ThumbnailFitsTheSquare)
{
    const struct
    {
        QSize Bild;
        QRect Erwartet;
    } faelle[] = {
        {{400, 100}, {0, 75, 200, 50}},
        {{100, 400}, {75, 0, 50, 200}},
        {{300, 300}, {0, 0, 200, 200}},
        {{600, 160}, {0, 73, 200, 53}}, // 53.33 rounds to 53
    };
    // The longer side becomes 200, the other is scaled and centred: 600x160 gives 200 * 160 / 600
    // = 53 and a top of (200 - 53) / 2 = 73.
    for (const auto& f : faelle)
        EXPECT_EQ(TFormHoleNeuenScreen::VorschauRechteck(f.Bild), f.Erwartet)
            << f.Bild.width() << "x" << f.Bild.height();

    const QImage weiss =
        TFormHoleNeuenScreen::ErzeugeVorschau(QStringLiteral("/fehlt/Vorschau.jpg"));
    EXPECT_EQ(weiss.size(), QSize(200, 200));
    EXPECT_EQ(weiss.pixelColor(100, 100), QColor(Qt::white));
}

TEST(RaceScreenChooser, ListsDesignsOfTheChosenCategoryAndRemembersIt)
{
    TProgrammUmgebung u(false);
    const QString basis = TFormHoleNeuenScreen::RennBildschirmOrdner();
    // A folder with a thumbnail is a design, like A and C. Klassik/B has none and shows up in the
    // tree as a category, while ConvertRBS and Lw Defaults must stay out of it.
    LegeDesignAn(basis + QStringLiteral("/Klassik/A"), {400, 100});
    LegeDesignAn(basis + QStringLiteral("/Klassik/B"), {});
    LegeDesignAn(basis + QStringLiteral("/Klassik/Nacht/C"), {100, 100});
    LegeDesignAn(basis + QStringLiteral("/ConvertRBS/X"), {});
    LegeDesignAn(basis + QStringLiteral("/Lw Defaults"), {});
    LegeDesignAn(basis + QStringLiteral("/Einzeln"), {100, 100});

    TFormHoleNeuenScreen auswahl;
    EXPECT_EQ(Baum(auswahl.tvOrdner),
              QStringList({QString(), QStringLiteral("Anwender"), QStringLiteral("Klassik"),
                           QStringLiteral("Klassik/B"), QStringLiteral("Klassik/Nacht")}))
        << "a design directly below RennBildschirm puts up a node for them";

    ASSERT_TRUE(auswahl.WaehleKategorie(QStringLiteral("Klassik")));
    ASSERT_EQ(auswahl.lvScreens->count(), 1);
    EXPECT_EQ(auswahl.lvScreens->item(0)->text(), QStringLiteral("A"));
    EXPECT_EQ(RegLeseString(RegKeyEinstellungen, QStringLiteral("RBSTreeSelected")),
              QStringLiteral("Klassik"));

    auswahl.show();
    EXPECT_EQ(auswahl.Kategorie(), QStringLiteral("Klassik")) << "the last category comes back";
    auswahl.lvScreens->setCurrentRow(0);
    auswahl.btnSave->click();
    EXPECT_EQ(auswahl.Ergebnis(), QStringLiteral("Klassik/A"));
    EXPECT_FALSE(auswahl.isVisible());

    // Showing the window again clears the last result, so a cancel cannot hand back Klassik/A.
    auswahl.show();
    EXPECT_TRUE(auswahl.Ergebnis().isEmpty());
    auswahl.btnCancel->click();
    EXPECT_TRUE(auswahl.Ergebnis().isEmpty());

    // The empty path selects the root, whose designs lie directly in the base folder.
    ASSERT_TRUE(auswahl.WaehleKategorie(QString()));
    ASSERT_EQ(auswahl.lvScreens->count(), 1);
    EXPECT_EQ(auswahl.lvScreens->item(0)->text(), QStringLiteral("Einzeln"));
    auswahl.lvScreens->setCurrentRow(0);
    auswahl.btnSave->click();
    EXPECT_EQ(auswahl.Ergebnis(), QStringLiteral("Einzeln")) << "no category before the name";
}

} // namespace
