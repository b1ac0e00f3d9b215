// A box exchange outside the read cycle, against the box emulator.
#include "devices/UDevList.h"
#include "devices/usb/UsbTestUmgebung.h"

// Connects TDevice objects to emulated boxes by instance number and checks what TauscheIO carries
// each way: inputs and, on request, analogue values into the device, outputs into the emulator.
class DevListTauscheIO : public UsbTestUmgebung
{
};

TEST_F(DevListTauscheIO, ReadsInputsWritesOutputsAndAnalogueValues)
{
    Boxen({dtSensorModul16EAnalog, dtLeistungsModul});
    TDevList liste;
    TDevice* sensor = liste.AddDevice(dtSensorModul16EAnalog, 0);
    TDevice* leistung = liste.AddDevice(dtLeistungsModul, 1);

    // 0x81 sets bits 0 and 7 of the first byte; 0x02 in the second is input 8 + 1 = 9.
    Emu->Ereignis(0, 100, 0x81, 0x02);
    Emu->SetzeAnalog(0, 16, 77);
    sensor->Analogwerte[16] = 1;
    ASSERT_EQ(sensor->TauscheIO(false), USB_OK);
    EXPECT_TRUE(sensor->GetEingang(0));
    EXPECT_TRUE(sensor->GetEingang(7));
    EXPECT_TRUE(sensor->GetEingang(9));
    EXPECT_EQ(sensor->GetAnalogwert(16), 1); // not asked for
    ASSERT_EQ(sensor->TauscheIO(true), USB_OK);
    EXPECT_EQ(sensor->GetAnalogwert(16), 77);

    // Output 11 is bit 3 of byte 1, so 0x08; output 1 is bit 1 of byte 0, so 0x02.
    leistung->SetAusgangKernel(11, true);
    leistung->SetAusgangKernel(1, true);
    ASSERT_EQ(leistung->TauscheIO(false), USB_OK);
    EXPECT_EQ(Emu->Ausgaenge(1)[0], 0x02);
    EXPECT_EQ(Emu->Ausgaenge(1)[1], 0x08);

    // A failing read comes back at once: nothing is written.
    leistung->SetAusgangKernel(1, false);
    Emu->SetzeFehler(1, TBoxEmulator::efZeitueberschreitung, true);
    EXPECT_NE(leistung->TauscheIO(false), USB_OK);
    Emu->SetzeFehler(1, TBoxEmulator::efZeitueberschreitung, false);
    EXPECT_EQ(Emu->Ausgaenge(1)[0], 0x02);

    TDevice ohneBox(dtSensorModul);
    ohneBox.SetzeTypVorgaben();
    EXPECT_NE(ohneBox.TauscheIO(false), USB_OK); // USBInstanz -1
}
