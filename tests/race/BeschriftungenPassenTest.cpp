// Captions of the start centre that must be read in full under no skin and every shipped skin:
// the driver selection's binding buttons (the longest were cut by about 11 pixels) and the race
// screen choosers' "Rennbildschirm auswählen".
#include "SessionMitCache.h"
#include "common/Lesbarkeit.h"
#include "core/SessionUmgebung.h"
#include "core/UDBCache.h"
#include "core/URegHelper.h"
#include "race/ui/FrAuswahlFahrer.h"
#include "race/ui/FrRennbildschirm.h"
#include "screens/ui/FrScreenAuswahl.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

class BeschriftungenPassen : public SessionMitCache
{
};

} // namespace

TEST_F(BeschriftungenPassen, BindingButtonsShowTheirCaptionsInFullAndApart)
{
    const Lesbarkeit::StyleSheetZurueck zurueck;
    for (const auto& [name, sheet] : Lesbarkeit::MitgelieferteSkins())
        for (int kurs : {0, 1}) {
            SCOPED_TRACE(name.toStdString() + (kurs ? " digital" : " analogue"));
            qApp->setStyleSheet(sheet);
            TimerData->CourseTyp = quint8(kurs);
            TimerData->CountOfSlots = 2;
            TFrameAuswahlFahrer grid;
            grid.SpurEintrag = {0, 1, 2, 0, 0, 0, 0, 0, 0};
            grid.InitZeilen();
            grid.AnordneZeilen();
            grid.resize(grid.sizeHint());
            grid.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
            int rechts = 0;
            for (const QRadioButton* knopf :
                 {grid.cbKeineBindung, grid.cbFahrzeugSlotBinden, grid.cbFahrzeugFahrerBinden}) {
                if (!knopf->isVisible())
                    continue;
                SCOPED_TRACE(knopf->text().toStdString());
                EXPECT_EQ(Lesbarkeit::FehlendeBreite(knopf), 0);
                EXPECT_GE(knopf->x(), rechts) << "apart from the button before";
                rechts = knopf->geometry().right() + 1;
                EXPECT_LE(knopf->geometry().right(), grid.width() - 1) << "inside the frame";
            }
            // Where it was designed (on analogue tracks in the place of the hidden "Keine
            // Bindung"), unless the button before it needs the room.
            if (kurs == 0)
                EXPECT_EQ(grid.cbFahrzeugSlotBinden->x(), 128);
            else
                EXPECT_LE(grid.cbFahrzeugSlotBinden->x(), 260);
        }
}

TEST_F(BeschriftungenPassen, ScreenChooserButtonsShowTheirCaptionsInFull)
{
    const Lesbarkeit::StyleSheetZurueck zurueck;
    for (const auto& [name, sheet] : Lesbarkeit::MitgelieferteSkins()) {
        SCOPED_TRACE(name.toStdString());
        qApp->setStyleSheet(sheet);
        TFrameRennbildschirm seite(nullptr, QStringLiteral("Test"));
        seite.resize(seite.sizeHint());
        seite.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&seite));
        for (const TFrameScreenAuswahl* wahl :
             {seite.ScreenAuswahlR, seite.ScreenAuswahlT, seite.ScreenAuswahlQ}) {
            SCOPED_TRACE(wahl->objectName().toStdString());
            EXPECT_EQ(wahl->btnAuswahl->text(), QStringLiteral("Rennbildschirm auswählen"));
            EXPECT_EQ(Lesbarkeit::FehlendeBreite(wahl->btnAuswahl), 0);
        }
    }
}
