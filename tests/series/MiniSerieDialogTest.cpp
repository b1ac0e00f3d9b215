// The mini series dialog: standings of the simple races added by the race window, clearing
// them, and taking the next race's settings over.
#include "series/SRListZeilen.h"
#include "series/SerienDialogUmgebung.h"

#include "core/ULkData.h"
#include "race/URennScreenSerie.h"
#include "series/UMiniSerie.h"
#include "series/ui/FoMiniSerienRennen.h"
#include "series/ui/FrRennSettings.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

using MiniSerienDialog = SerienDialogUmgebung;

TEST_F(MiniSerienDialog, ZeigtLoeschtUndUebernimmt)
{
    MiniSerie().Loesche();
    TRennScreenSerie rennfenster;
    rennfenster.MiniSerieErgebnis(QStringLiteral("Anna"), 20, 300000);
    rennfenster.MiniSerieErgebnis(QStringLiteral("Anna"), 22, 310000);
    rennfenster.MiniSerieErgebnis(QStringLiteral("Bernd"), 0, 100000); // adds nothing

    TFormMiniSerienRennen dialog(nullptr);
    const QStringList zeilen = SRListZeilen(*dialog.FrameListView);
    ASSERT_EQ(zeilen.size(), 1);
    EXPECT_TRUE(zeilen[0].startsWith(QStringLiteral("1|Anna|2|42|"))) << zeilen[0].toStdString();

    dialog.btnRennErgDel->click();
    EXPECT_TRUE(SRListZeilen(*dialog.FrameListView).isEmpty());
    EXPECT_EQ(MiniSerie().Anzahl(), 0);

    // An empty laps field stores 0; the end rule follows the checked button.
    dialog.FrameRennSettings->edRennRunden->clear();
    dialog.FrameRennSettings->rbRennEnde[2]->setChecked(true);
    EXPECT_TRUE(dialog.Uebernehmen());
    EXPECT_EQ(GlobalData->Session.RennRunden, 0);
    EXPECT_EQ(GlobalData->Session.RennEnde, 2);
}

} // namespace
