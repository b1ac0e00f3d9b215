// The pages around Bluetooth pairing: the pairing values on the device editor's serial-link
// page (shown for the Control Unit only, stored only with the right number of digits, refused
// with a German message), and the diagnosis page keeping the pairing agent registered.
#include "common/Meldungstexte.h"
#include "common/WarteBis.h"
#include "core/ProgrammUmgebung.h"
#include "devices/UDevDevice.h"
#include "devices/cu/BlueZAttrappe.h"
#include "devices/cu/UBtKopplungsDaten.h"
#include "devices/cu/UControlUnit.h"
#include "devices/emulators/FakeBleKit.h"
#include "devices/ui/FrBtKopplung.h"
#include "devices/ui/FrDeviceEdit.h"
#include "devices/ui/FrDiagnoseCaRz.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

std::unique_ptr<TDevice> KopplungsGeraet(uint8_t typ)
{
    auto d = std::make_unique<TDevice>(typ);
    d->SetzeTypVorgaben();
    return d;
}

QString Gespeichert(const QString& name)
{
    return RegLeseString(RegKeyEinstellungen, name);
}

} // namespace

class BtKopplungSeite : public ::testing::Test
{
protected:
    TProgrammUmgebung Umgebung{false};
    TFrameDeviceEdit Editor;
};

TEST_F(BtKopplungSeite, ShownForTheControlUnitWithTheDefaults)
{
    auto cu = KopplungsGeraet(dtCCU30352);
    Editor.ZeigeGeraet(cu.get());
    EXPECT_FALSE(Editor.FrameBtKopplung->isHidden());
    EXPECT_EQ(Editor.FrameBtKopplung->edPasskey->text(), QStringLiteral("907218"));
    EXPECT_EQ(Editor.FrameBtKopplung->edPin->text(), QStringLiteral("8539"));
    // Masked unless being edited.
    EXPECT_EQ(Editor.FrameBtKopplung->edPasskey->echoMode(), QLineEdit::PasswordEchoOnEdit);

    // Written back unchanged: the defaults stay defaults, nothing is stored.
    LoescheAufgezeichneteMeldungen();
    Editor.UebernehmeGeraet();
    EXPECT_TRUE(Meldungstexte().isEmpty());
    EXPECT_EQ(Gespeichert(BtPasskeyName), QString());

    // The lap counter has the serial page too, but no Bluetooth LE link.
    auto rz = KopplungsGeraet(dtCRz30342);
    Editor.ZeigeGeraet(rz.get());
    EXPECT_TRUE(Editor.FrameBtKopplung->isHidden());
}

TEST_F(BtKopplungSeite, WrongDigitCountsAreRefusedAndNotStored)
{
    auto cu = KopplungsGeraet(dtCCU30352);
    const QString passkeyFalsch = QStringLiteral(
        "Der Bluetooth-Passkey muss genau 6 Ziffern (0-9) haben. Der Passkey wurde nicht "
        "gespeichert.");
    const QString pinFalsch = QStringLiteral(
        "Die Bluetooth-PIN muss genau 4 Ziffern (0-9) haben. Die PIN wurde nicht gespeichert.");
    const struct
    {
        const char* Passkey;
        const char* Pin;
        QStringList Meldungen;
        const char* PasskeyDanach; // as the settings give it afterwards
        const char* PinDanach;
    } faelle[] = {
        {"12345", "8539", {passkeyFalsch}, "907218", "8539"},
        {"1234567", "123", {passkeyFalsch, pinFalsch}, "907218", "8539"},
        {"12a456", "85 9", {passkeyFalsch, pinFalsch}, "907218", "8539"},
        {"", "", {passkeyFalsch, pinFalsch}, "907218", "8539"},
        {"012345", "0042", {}, "012345", "0042"},
        // A wrong one beside a right one: the right one is stored all the same.
        {"654321", "99999", {pinFalsch}, "654321", "0042"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.Passkey) + " / " + f.Pin);
        Editor.ZeigeGeraet(cu.get());
        Editor.FrameBtKopplung->edPasskey->setText(QString::fromLatin1(f.Passkey));
        Editor.FrameBtKopplung->edPin->setText(QString::fromLatin1(f.Pin));
        LoescheAufgezeichneteMeldungen();
        Editor.UebernehmeGeraet();
        EXPECT_EQ(Meldungstexte(),
                  f.Meldungen.isEmpty() ? QStringList() : QStringList{f.Meldungen.join('\n')});
        EXPECT_EQ(BT_Passkey(), QString::fromLatin1(f.PasskeyDanach));
        EXPECT_EQ(BT_Pin(), QString::fromLatin1(f.PinDanach));
        // A refused value stays in its field for the user to correct.
        EXPECT_EQ(Editor.FrameBtKopplung->edPasskey->text(), QString::fromLatin1(f.Passkey));
    }
    // Shown again: the stored values.
    Editor.ZeigeGeraet(cu.get());
    EXPECT_EQ(Editor.FrameBtKopplung->edPasskey->text(), QStringLiteral("654321"));
    EXPECT_EQ(Editor.FrameBtKopplung->edPin->text(), QStringLiteral("0042"));
}

TEST(BtKopplungDiagnose, ThePageKeepsTheAgentRegisteredWhileOpen)
{
    TProgrammUmgebung umgebung{false};
    TPrivaterBus bus;
    ASSERT_TRUE(bus.Fehler.isEmpty()) << bus.Fehler.toStdString();
    TBlueZAttrappe bluez(bus.Verbinde(QStringLiteral("bluez")));
    ASSERT_TRUE(bluez.Laeuft);
    // Before the first search the page answers the unit found in an earlier run.
    const QString unit = QStringLiteral("00A0B0C0D0E0");
    RegSchreibeString(RegKeyEinstellungen, QStringLiteral("BTLEAddress"), unit);
    TCuEinheit einheit;
    auto ble = std::make_shared<TFakeBle>(einheit);
    ErzeugeControlUnit(ble->Fabrik());
    struct tFreigabe
    {
        ~tFreigabe() { FreigebeControlUnit(); }
    } freigabe;
    ControlUnit->Btle().KopplungsBus = bus.Adresse;
    {
        TFrameDiagnoseCaRz seite(nullptr, dtCCU30352);
        ASSERT_TRUE(WarteBis([&bluez] { return bluez.Anmeldungen() == 1; }));
        ASSERT_TRUE(ControlUnit->Btle().Framework()->Kopplung().WarteAufAnmeldung(30000));
        EXPECT_EQ(
            bluez.Rufe(QStringLiteral("RequestPinCode"), {QVariant::fromValue(BlueZGeraet(unit))})
                .arguments(),
            QList<QVariant>{QVariant(QStringLiteral("8539"))});
    }
    EXPECT_TRUE(WarteBis([&bluez] { return bluez.Abmeldungen() == 1; }));
}
