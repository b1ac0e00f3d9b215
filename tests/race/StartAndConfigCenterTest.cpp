// The start centre's frame events and the configuration centre's own tree and settings.
#include "core/ProgrammUmgebung.h"
#include "race/ui/FrConfigCenter2.h"
#include "race/ui/FrStartCenter2.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Texts of the direct children only, in tree order. A null item gives an empty list, so a missing
// node shows up as a failed comparison and not as a crash.
QStringList Kinder(QTreeWidgetItem* item)
{
    QStringList texte;
    for (int i = 0; item && i < item->childCount(); ++i)
        texte << item->child(i)->text(0);
    return texte;
}

TEST(StartCenter, FrameEventsOfItsOwn)
{
    TProgrammUmgebung u(false);
    TFrameStartCenter2 center(nullptr);
    QTabWidget* seiten = center.pcRennen;
    // Hiding a tab with setTabVisible does not shift the others, so both indices stay valid
    // throughout the test.
    const int rennen = seiten->indexOf(center.tsRennen);
    const int cu = seiten->indexOf(center.tsControlCenterCU);

    center.LadeWerte();
    EXPECT_EQ(seiten->tabText(rennen), QStringLiteral("Einfaches Rennen"));
    EXPECT_FALSE(seiten->isTabVisible(cu));

    // The rows run in order on the same centre and build on each other: row 2 must undo the title
    // set by row 1, and row 4 must hide the tab shown by row 3. The unknown event in the last row
    // comes with a new favourite and a CU track, yet title and tab must stay as row 4 left them.
    const struct
    {
        const char* Ereignis;
        const char* Favorit;
        bool CUBahn;
        const char* Titel;
        bool CUSichtbar;
    } faelle[] = {
        {"FavoChange", "Freitagsrennen", false, "Freitagsrennen", false},
        {"FavoChange", "", false, "Einfaches Rennen", false},
        {"RennbahnChange", "", true, "Einfaches Rennen", true},
        {"RennbahnChange", "", false, "Einfaches Rennen", false},
        {"UnbekanntesEreignis", "Egal", true, "Einfaches Rennen", false},
    };
    for (const auto& f : faelle) {
        // FrameChange receives only the event's name, so the values it acts on have to be in the
        // global data beforehand.
        GlobalData->Session.FavoNameRennen = QString::fromUtf8(f.Favorit);
        GlobalData->RunTime.CUBahn = f.CUBahn;
        // Starts away from the race page; otherwise the check that "RennbahnChange" switches to it
        // could pass without any switch.
        seiten->setCurrentIndex(seiten->indexOf(center.tsOptionen));
        center.FrameChange(QString::fromUtf8(f.Ereignis));
        EXPECT_EQ(seiten->tabText(rennen), QString::fromUtf8(f.Titel)) << f.Ereignis;
        EXPECT_EQ(seiten->isTabVisible(cu), f.CUSichtbar) << f.Ereignis;
        if (QLatin1String(f.Ereignis) == QLatin1String("RennbahnChange")) {
            EXPECT_EQ(seiten->currentWidget(), center.tsRennen);
        }
    }
    EXPECT_FALSE(center.StarteEinfachesRennen()) << "no track chosen: no race window";
}

TEST(StartCenter, LeftPanelWidthIsKept)
{
    TProgrammUmgebung u(false);
    {
        TFrameStartCenter2 center(nullptr);
        center.resize(900, 600);
        center.show();
        EXPECT_EQ(center.sSplitter1->sizes().first(), 200) << "200 pixels on the first start";
        // setSizes does not emit splitterMoved, so this width has to be stored without that
        // signal. The inner scope destroys the centre before the value is read.
        center.sSplitter1->setSizes({260, 640});
    }
    EXPECT_EQ(RegLeseString(RegKeyEinstellungen, QStringLiteral("StartCenterSplitter")),
              QStringLiteral("260"));
}

TEST(ConfigCenter, OwnTreeAndOwnSettings)
{
    TProgrammUmgebung u(true);
    const QString rbs = GlobalData->DatenPfad + QStringLiteral("RennBildschirm/");
    ASSERT_TRUE(QDir().mkpath(rbs + QStringLiteral("Klassik/Design A")));
    // Opening for writing is enough to create the file; it stays empty.
    QFile(rbs + QStringLiteral("Klassik/Design A/Vorschau.jpg")).open(QIODevice::WriteOnly);
    // ConvertRBS must not appear in the tree: the list expected under "Rennbildschirme" below has
    // no such node.
    ASSERT_TRUE(QDir().mkpath(rbs + QStringLiteral("ConvertRBS/Alt")));
    const QString addon = GlobalData->DatenPfad + QStringLiteral("AddOn/");
    // Created in a different order from the one expected in the tree, where "Lib" comes before
    // "Lapwerk" and "Zusatz". "_privat" must not be listed at all.
    for (const char* ordner : {"Zusatz/Paket1", "Lapwerk/Kern", "Lib", "_privat/x"})
        ASSERT_TRUE(QDir().mkpath(addon + QLatin1String(ordner)));

    // The two values differ on purpose: if the centre read the one ending in 0, it would get 2
    // instead of 1 and the check of KleineSymbole would notice. Both are written before the centre
    // is constructed.
    RegSchreibeString(RegKeyEinstellungen, QStringLiteral("ControlCenterDarstellung0"),
                      QStringLiteral("2"));
    RegSchreibeString(RegKeyEinstellungen, QStringLiteral("ControlCenterDarstellung1"),
                      QStringLiteral("1"));
    TFrameConfigCenter2 center(nullptr);
    EXPECT_EQ(center.Modus(), 1);
    EXPECT_EQ(center.sLabel1->text(), QStringLiteral("ConfigCenter"));
    EXPECT_EQ(center.ListenSchluessel(), QStringLiteral("Software\\LapwerkV2\\ConfigCenter"));
    center.LadeEinstellungen(1);
    EXPECT_TRUE(center.KleineSymbole()) << "the configuration centre reads the values ending in 1";

    QStringList wurzeln;
    for (int i = 0; i < center.tv->topLevelItemCount(); ++i)
        wurzeln << center.tv->topLevelItem(i)->text(0);
    // The lists are compared whole, so an extra node or a changed order fails as well as a missing
    // one.
    EXPECT_EQ(wurzeln,
              QStringList({QStringLiteral("Konfiguration"), QStringLiteral("Massen Aktionen"),
                           QStringLiteral("Diagnose")}));
    EXPECT_EQ(
        Kinder(center.FindeNodeText(QStringLiteral("Konfiguration"))),
        QStringList({QStringLiteral("AddOn Verwaltung"), QStringLiteral("Basis Einstellungen"),
                     QStringLiteral("Rennbildschirme"), QStringLiteral("Druck Vorlagen")}));
    EXPECT_EQ(Kinder(center.FindeNodeText(QStringLiteral("Druck Vorlagen"))),
              QStringList({QStringLiteral("Einfaches Rennen"), QStringLiteral("Serien Rennen")}));
    // "Anwender" is made with the data folder: manual conversions land there.
    EXPECT_EQ(Kinder(center.FindeNodeText(QStringLiteral("Rennbildschirme"))),
              QStringList({QStringLiteral("Lw Defaults"), QStringLiteral("Anwender"),
                           QStringLiteral("Klassik")}));
    EXPECT_EQ(Kinder(center.FindeNodeText(QStringLiteral("Klassik"))),
              QStringList{QStringLiteral("Design A")});
    EXPECT_EQ(
        Kinder(center.FindeNodeText(QStringLiteral("AddOn Verwaltung"))),
        QStringList({QStringLiteral("Lib"), QStringLiteral("Lapwerk"), QStringLiteral("Zusatz")}));
    EXPECT_EQ(Kinder(center.FindeNodeText(QStringLiteral("Zusatz"))),
              QStringList{QStringLiteral("Paket1")});

    center.resize(800, 500);
    center.show();
    center.sSplitter1->setSizes({180, 620});
    // Qt emits splitterMoved when the handle is dragged, not on setSizes, so the test emits it
    // itself: position 180, handle 1, which lies between the first two panels.
    emit center.sSplitter1->splitterMoved(180, 1);
    EXPECT_EQ(RegLeseString(RegKeyEinstellungen, QStringLiteral("ControlCenterSplitter1")),
              QStringLiteral("180"));
    // The key's last digit follows Modus(), here 1; the key ending in 0 must remain unwritten.
    EXPECT_TRUE(
        RegLeseString(RegKeyEinstellungen, QStringLiteral("ControlCenterSplitter0")).isEmpty())
        << "the data centre's width stays as it was";
}

} // namespace
