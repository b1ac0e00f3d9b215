// The key-simulation window offscreen: clicks on input buttons detect the car the kernel's next
// cycle counts, key inputs toggle and raise "DigInputEvent", output buttons follow the device's
// output image, a power supply shows its lanes' voltages, and the expert page converts.
#include "core/ULkData.h"
#include "devices/UDevList.h"
#include "devices/UScriptEventRing.h"
#include "devices/ui/FoTastenSimulation3.h"
#include "devices/ui/FrAddDeviceToLv.h"
#include "devices/ui/FrTastenSimuOneDevice.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Holds one sensor box with a start/finish input, a key input and two switching rules, plus the
// window under test, which a test opens only after its own settings are made.
class TastenSimulation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ErzeugeLkData();
        GlobalData->Rennbahn.DevList = &Liste;
        TimerData->CountOfSlots = 3;
        for (int s = 1; s <= 3; ++s)
            FahrerData[s].FahrerID = 10 - s; // codes 9, 8, 7
        Box = Liste.AddDevice(dtSensorModul, -1);
        Box->Eingang[1].StartZiel = 1;
        // This holds a driver's code, not a slot index: code 8 belongs to slot 2, which is the
        // slot the analogue case expects.
        Box->Eingang[1].Slot = 8;
        Box->Eingang[3].Ereignis = 2;
        // Two rules for output 2, so its hint has two lines. The middle index of the second rule,
        // 7, is the code shown at the end of the hint.
        Box->Schaltregel[2][0][3].Aktiv = true;
        Box->Schaltregel[2][7][25].Aktiv = true;
    }
    void TearDown() override
    {
        // The window is destroyed while the device list and the global data it displays still
        // exist.
        Fenster.reset();
        GlobalData->Rennbahn.DevList = nullptr;
        FreigebeLkData();
    }

    void Oeffne()
    {
        // On a repeated call the new window is built before the assignment destroys the old one,
        // so both exist for a moment.
        Fenster = std::make_unique<TFormTastenSimulation3>();
        Fenster->show();
        // Without a device list there is nothing to compare; the last test opens the window that
        // way.
        if (GlobalData->Rennbahn.DevList) {
            ASSERT_EQ(Fenster->Frames().size(), Liste.Count());
        }
    }
    QPushButton* Knopf(int frame, const QString& name) const
    {
        // findChild returns null for an unknown name and the callers use the result directly, so
        // the name must exist in that frame.
        return Fenster->Frames()[frame]->findChild<QPushButton*>(name);
    }

    TDevList Liste;
    TDevice* Box = nullptr;
    std::unique_ptr<TFormTastenSimulation3> Fenster;
};

} // namespace

TEST_F(TastenSimulation, ClickDetectsTheCarOfTheTrackKind)
{
    struct tFall
    {
        const char* Name;
        quint8 CourseTyp;
        int Code;
        int Slot; // detected at input 1
    };
    // Codes run 9, 8, 7 for slots 1 to 3. Code 7 therefore finds slot 3, and code 5 finds no
    // driver, which gives 0.
    const tFall faelle[] = {
        {"analogue: the input's own slot whatever the code", 0, 7, 2},
        {"digital: the chosen code", 2, 7, 3},
        {"digital: a code nobody drives", 2, 5, 0},
    };
    for (const tFall& f : faelle) {
        // Set before opening, because the window has eight code buttons on a digital track and
        // none on an analogue one.
        TimerData->CourseTyp = f.CourseTyp;
        // A value no click produces, so an expected 0 has to be written by the click and cannot be
        // left over.
        Box->Eingang[1].ErkannterSlot = 99;
        Oeffne();
        EXPECT_EQ(Fenster->KodierungsKnoepfe().size(), f.CourseTyp == 0 ? 0 : 8) << f.Name;
        if (f.CourseTyp != 0) {
            Fenster->KodierungsKnoepfe()[f.Code - 1]->click();
            EXPECT_TRUE(Fenster->KodierungsKnoepfe()[f.Code - 1]->isChecked()) << f.Name;
            // Button 0 stands for code 1. Choosing another code must leave it released.
            EXPECT_FALSE(Fenster->KodierungsKnoepfe()[0]->isChecked()) << f.Name;
        }
        // The click stamps the detected slot with the current time, so the time is set first.
        TimerData->Jetzt = 4711;
        Knopf(0, QStringLiteral("btnEingang1"))->click();
        EXPECT_EQ(Box->Eingang[1].ErkannterSlot, f.Slot) << f.Name;
        if (f.Slot) {
            EXPECT_EQ(TimerData->Slot[f.Slot].Sensorzeit, 4711) << f.Name;
        }
    }
}

TEST_F(TastenSimulation, KeyInputTogglesAndRaisesDigInputEvent)
{
    // A second box, so that the clicks go to frame 1 and not to the first device.
    Liste.AddDevice(dtSensorModul, -1)->Eingang[3].Ereignis = 2;
    Oeffne();
    tScriptEvent e;
    // Empties the ring, so that only events raised by the clicks below are compared.
    while (HoleEvent(e)) {
    }
    Knopf(1, QStringLiteral("btnEingang3"))->click();
    Knopf(1, QStringLiteral("btnEingang3"))->click();
    Knopf(1, QStringLiteral("btnEingang1"))->click(); // no key: no event
    std::vector<std::array<qint32, 4>> ereignisse;
    while (HoleEvent(e))
        ereignisse.push_back({e.Event, e.Slot, e.Station, e.Parameter});
    // Both events have number 11, input 3 as station and the input's Ereignis value 2 as
    // parameter. The slot field carries the key state: 1 after the first click, 0 after the
    // second.
    const std::vector<std::array<qint32, 4>> erwartet = {{11, 1, 3, 2}, {11, 0, 3, 2}};
    EXPECT_EQ(ereignisse, erwartet);
    EXPECT_EQ(Fenster->Frames()[1]->TasterZustand(3), 0);
}

TEST_F(TastenSimulation, ButtonsShowHintsOutputsAndVoltages)
{
    TDevice* tnt = Liste.AddDevice(dtTNT, -1);
    // Lane 5 lies beyond the three slots in use, so the label of channel 2 must show 0,0 after the
    // refresh.
    tnt->TNTMappingSlots[2] = 5; // channel 2 drives lane 5
    TimerData->CourseTyp = 2;
    Oeffne();
    EXPECT_EQ(Fenster->lvDevices->count(), 2);
    // The device list is the device-list frame: picture, name and the device's place.
    ASSERT_TRUE(Fenster->FrameAddDeviceToLv);
    // The frame and the window share one list widget, so entries added through the frame appear in
    // the window.
    EXPECT_EQ(Fenster->FrameAddDeviceToLv->lvDevices, Fenster->lvDevices);
    EXPECT_FALSE(Fenster->lvDevices->item(1)->icon().isNull());
    EXPECT_EQ(Fenster->lvDevices->item(1)->data(Qt::UserRole).toInt(), 1);
    EXPECT_EQ(Knopf(0, QStringLiteral("btnEingang1"))->toolTip(), QStringLiteral("Start/Ziel"));
    EXPECT_EQ(Knopf(0, QStringLiteral("btnEingang3"))->toolTip(),
              QStringLiteral("Ereignis Taster"));
    const QString hinweis = Knopf(0, QStringLiteral("btnAusgang2"))->toolTip();
    EXPECT_TRUE(hinweis.contains(QStringLiteral("<br>"))) << hinweis.toStdString();
    EXPECT_TRUE(hinweis.endsWith(QStringLiteral(" Kod.(7)"))) << hinweis.toStdString();

    TFrameTastenSimuOneDevice* frame = Fenster->Frames()[0];
    EXPECT_FALSE(Knopf(0, QStringLiteral("btnAusgang2"))->property("an").toBool());
    {
        std::lock_guard sperre(*RealTimeCriticalSection);
        // Outputs count from 0 here and from 1 in the button names: index 1 is btnAusgang2. The
        // braces release the lock before the display is refreshed.
        Box->SetAusgangKernel(1, true);
    }
    // The button does not follow the output by itself; its "an" property changes with this call.
    frame->AktualisiereAusgaenge();
    EXPECT_TRUE(Knopf(0, QStringLiteral("btnAusgang2"))->property("an").toBool());
    EXPECT_FALSE(Knopf(0, QStringLiteral("btnAusgang1"))->property("an").toBool());

    TFrameTastenSimuOneDevice* netzteil = Fenster->Frames()[1];
    EXPECT_TRUE(netzteil->EingangsKnoepfe().isEmpty());
    ASSERT_EQ(netzteil->SpannungsLabels().size(), 4);
    // The label keeps this initial text until the first voltage refresh.
    EXPECT_EQ(netzteil->SpannungsLabels()[0]->text(), QStringLiteral("000"));
    netzteil->AktualisiereSpannungen();
    EXPECT_EQ(netzteil->SpannungsLabels()[1]->text(), QStringLiteral("0,0"));
}

TEST_F(TastenSimulation, ExpertPageAndNoDevices)
{
    TDevice* tnt = Liste.AddDevice(dtTNT, -1);
    for (int i = 0; i <= 10; ++i)
        tnt->Kennlinie[i] = {25 * i, 20 * i};
    // The supply was added second, behind the sensor box. After the swap it is at index 0, which
    // the output names as Device 1.
    Liste.Tausche(0, 1); // the conversion uses the first device
    Oeffne();
    // Entered in tenths of a volt: 125 * 20 / 25 = 100.
    Fenster->edVolt->setText(QStringLiteral("125"));
    Fenster->btnTNTUmrechnung->click();
    EXPECT_EQ(Fenster->mmAusgabe->toPlainText(),
              QStringLiteral("TNT Device 1 liefert:  Volt: 125 ->  Digit: 100"));
    Fenster->btnTankverbrauch->click();
    EXPECT_TRUE(Fenster->mmAusgabe->toPlainText().contains(
        QStringLiteral("Spritverbauch Spur1 Rundenzeit: 1000 Verbrauch: ")));
    Fenster->btnAusgabeLeeren->click();
    EXPECT_TRUE(Fenster->mmAusgabe->toPlainText().isEmpty());

    // The open window is closed before the list pointer is cleared, so it never runs without the
    // list it was built from.
    Fenster.reset();
    GlobalData->Rennbahn.DevList = nullptr;
    Oeffne();
    EXPECT_TRUE(Fenster->Frames().isEmpty());
    EXPECT_EQ(Fenster->lvDevices->count(), 0);
}
