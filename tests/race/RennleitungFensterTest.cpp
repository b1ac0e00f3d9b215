// The race window opens the race control dialog modally on 'c'; saving writes the correction.
#include "RennScreenTest.h"

#include "race/ui/FoRennControlCenter.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>

namespace {

class RennleitungFenster : public RennScreenTest
{
};

} // namespace

TEST_F(RennleitungFenster, KeyCOpensTheDialogAndItsSaveReachesTheRaceRecords)
{
    Bahn();
    Emu->NeueBox(dtSensorModul);
    Rennbildschirm(QStringLiteral("Test"));
    GlobalData->Session.sessionScreenAuswahlT.ScreenName[0] = QStringLiteral("Test");
    GlobalData->Session.sessionScreenAuswahlR.ScreenName[0] = QStringLiteral("Test");
    TFrmRennControlCenter dialog;
    // The race window reaches the dialog through this global pointer, so it is set before the key
    // press and cleared at the end, before the local dialog is destroyed.
    FrmRennControlCenter = &dialog;

    Fenster = new TFormRennScreen(nullptr, &Dienste);
    ASSERT_TRUE(Fenster->InitRennScreen(false)) << MeldungsTexte().toStdString();
    Fenster->show();
    ASSERT_TRUE(Fenster->btnRCCenter->isEnabled());

    bool modal = false;
    QString fahrer;
    // Queued before the key is sent, because sendEvent() does not return while the modal dialog is
    // open. The dialog's own event loop runs this lambda, and its click on save closes the dialog
    // again.
    QTimer::singleShot(0, &dialog, [&] {
        modal = dialog.isVisible() && dialog.isModal();
        fahrer = dialog.lvKor->topLevelItem(0)->text(0);
        dialog.KorTank[1]->setValue(70);
        dialog.btnSave->click();
    });
    QKeyEvent c(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));
    QCoreApplication::sendEvent(Fenster.data(), &c);
    EXPECT_TRUE(modal);
    EXPECT_EQ(fahrer, "Anna") << "refreshed before it was shown";
    EXPECT_FALSE(dialog.isVisible());
    std::lock_guard sperre(*RealTimeCriticalSection);
    // The spin box value is stored times 1000, so 70 becomes 70000; the lock guards the shared
    // race records during the read.
    EXPECT_EQ(TimerData->Slot[1].TankStand1000, 70000);
    FrmRennControlCenter = nullptr;
}
