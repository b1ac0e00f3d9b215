// The configuration centre's entries under "Basis Einstellungen", "Diagnose" and "Massen
// Aktionen": the menu of a node and the dialog each entry opens with its caption; and the tree
// width of each centre kept apart in both directions.
#include "core/ProgrammUmgebung.h"
#include "core/ui/FoAllgemeinDaten2.h"
#include "core/ui/FoDebugObject.h"
#include "core/ui/FoErweiterteDaten.h"
#include "devices/ui/FoDiagnose2.h"
#include "race/ui/FrConfigCenter2.h"

#include <QAction>
#include <QMenu>
#include <QSplitter>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Drives the centres without a user: context menus are built for tree nodes found by their text,
// their actions are triggered, and a replaced ZeigeModal notes each dialog instead of showing it.
// The second test moves the splitter of one centre and checks through the stored settings that the
// other keeps its own tree width. MenueTexte lists a menu's captions and gives an empty list for a
// null menu.
QStringList MenueTexte(QMenu* menue)
{
    QStringList texte;
    if (menue)
        for (const QAction* a : menue->actions())
            texte << a->text();
    return texte;
}

} // namespace

TEST(ConfigCenterEintraege, NodesOpenTheirDialogsWithTheirCaptions)
{
    TProgrammUmgebung u(true);
    TFrameConfigCenter2 center(nullptr);
    center.LadeEinstellungen(1);
    QStringList geoeffnet;
    const auto alt = TFrameConfigCenter2::ZeigeModal;
    // Noting class name and caption without running the dialog keeps trigger() from blocking on a
    // modal window.
    TFrameConfigCenter2::ZeigeModal = [&](QDialog& d) {
        geoeffnet << QString::fromLatin1(d.metaObject()->className()) + QLatin1Char('|') +
                         d.windowTitle();
    };

    std::unique_ptr<QMenu> basis(
        center.ErzeugeEintragsMenue(center.FindeNodeText(QStringLiteral("Basis Einstellungen"))));
    ASSERT_TRUE(basis);
    // Only the first two entries are compared, as the triggers below pick them by position;
    // further ones may follow.
    EXPECT_EQ(MenueTexte(basis.get()).mid(0, 2),
              QStringList({"Allgemeine Einstellungen", "Erweiterte Einstellungen"}));
    basis->actions().at(0)->trigger();
    basis->actions().at(1)->trigger();
    std::unique_ptr<QMenu> diagnose(
        center.ErzeugeEintragsMenue(center.FindeNodeText(QStringLiteral("Diagnose"))));
    ASSERT_TRUE(diagnose);
    EXPECT_EQ(diagnose->actions().size(), 4);
    diagnose->actions().at(2)->trigger();
    std::unique_ptr<QMenu> massen(
        center.ErzeugeEintragsMenue(center.FindeNodeText(QStringLiteral("Massen Aktionen"))));
    ASSERT_TRUE(massen);
    massen->actions().at(0)->trigger();
    EXPECT_EQ(center.ErzeugeEintragsMenue(center.FindeNodeText(QStringLiteral("Konfiguration"))),
              nullptr);
    // The hook is static and the lambda refers to the local geoeffnet, so it must not outlive this
    // test.
    TFrameConfigCenter2::ZeigeModal = alt;

    // In the order triggered.
    EXPECT_EQ(geoeffnet, QStringList({"TFrmAllgemeineDaten2|Allgemeine Einstellungen",
                                      "TFrmErweiterteDaten|Erweiterte Einstellungen",
                                      "TFormDiagnose2|Diagnose Carrera Central Unit 30352",
                                      "TFormDebugObject|Erweiterter Export/Import"}));
    EXPECT_FALSE(TFrameConfigCenter2::OeffneKonfigEintrag(8, 9, nullptr));
}

TEST(ConfigCenterEintraege, DataCentreWidthLeavesTheConfigurationCentreAlone)
{
    TProgrammUmgebung u(true);
    // Stored before either centre loads: the number given to LadeEinstellungen is the key's
    // suffix, 0 for the data centre, 1 for the configuration centre.
    RegSchreibeString(RegKeyEinstellungen, QStringLiteral("ControlCenterSplitter1"),
                      QStringLiteral("230"));
    TFrameControlCenter daten(nullptr);
    daten.LadeEinstellungen(0);
    daten.resize(800, 500);
    daten.show();
    daten.sSplitter1->setSizes({310, 490});
    // QSplitter sends splitterMoved only when a handle is moved, not on setSizes, so the test
    // sends it itself.
    emit daten.sSplitter1->splitterMoved(310, 1);
    EXPECT_EQ(RegLeseString(RegKeyEinstellungen, QStringLiteral("ControlCenterSplitter0")),
              QStringLiteral("310"));
    EXPECT_EQ(RegLeseString(RegKeyEinstellungen, QStringLiteral("ControlCenterSplitter1")),
              QStringLiteral("230"));
    TFrameConfigCenter2 center(nullptr);
    center.LadeEinstellungen(1);
    center.resize(800, 500);
    center.show();
    // 230 and not 310: the width comes from this centre's own key.
    EXPECT_EQ(center.BaumBreite(), 230);
}
