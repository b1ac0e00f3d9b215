// Device records: type table and defaults, switching table, output images, blinking outputs,
// Control Unit pit options and the list's own operations.
#include "common/TempDataFolder.h"
#include "core/Meldungen.h"
#include "core/UObject.h"
#include "devices/UDevList.h"

#include <gtest/gtest.h>

namespace {

// Builds devices directly or through a TDevList and checks what their methods leave in the public
// fields, in memory except for the curve test, which needs a database. A bare TDevice has
// SetzeTypVorgaben called on it where the type's terminals matter, while AddDevice already
// delivers a device with its defaults. Rules and input roles are set first and take effect in the
// switching table and the sensor flags when BaueSchaltTabelle runs. Messages go to a shared
// recorder, so the fixture empties it around each test and loops empty it again per case.
int AktiveRegeln(const TDevice& d)
{
    // Outputs count from 1 while SlotIDs and functions count from 0, so the walk skips index 0 of
    // the first dimension only.
    int n = 0;
    for (int a = 1; a <= MaxAusgaenge; ++a)
        for (int s = 0; s <= MaxSlotID; ++s)
            for (int f = 0; f <= MaxAusgangsFunktion; ++f)
                n += d.Schaltregel[a][s][f].Aktiv ? 1 : 0;
    return n;
}

// The recorder outlives a single test; without clearing on both sides, a message from one test
// would upset the message counts of the next.
class DevListDevice : public ::testing::Test
{
protected:
    void SetUp() override { LoescheAufgezeichneteMeldungen(); }
    void TearDown() override { LoescheAufgezeichneteMeldungen(); }
};

} // namespace

TEST_F(DevListDevice, TypeTableAndDefaults)
{
    // ein and aus are terminal counts and the two byte fields are the sizes of the images. box is
    // the expected UeberUSB, and regeln is how many switching rules the defaults turn on.
    struct Fall
    {
        int typ;
        const char* name;
        int ein, aus, einBytes, ausBytes, kanaele;
        bool box;
        const char* ersterEingang;
        const char* letzterAusgang;
        int regeln;
    };
    // The rows must stay in type order without gaps: the spot checks below rely on list index =
    // type - 1. Byte counts are listed separately because they don't follow from the terminal
    // counts: 12 outputs take 2 bytes, yet a TNT without terminals still has 1 and 1, and
    // C-Rz30342 has one input but 0 bytes.
    const Fall faelle[] = {
        {1, "SensorModul", 8, 8, 1, 1, 0, true, "Pin 15", "Pin 9", 0},
        {2, "LeistungsModul", 4, 12, 1, 2, 0, true, "Pin 11", "Pin 10", 12},
        {3, "TNT", 0, 0, 1, 1, 4, true, "", "", 0},
        {4, "C-Rz30342", 1, 0, 0, 0, 0, false, "", "", 0},
        {5, "SensorModul-16EAnalog", 16, 0, 2, 1, 0, true, "Pin 15", "", 0},
        {6, "AmpelModul", 0, 8, 1, 1, 0, true, "", "Pin 9", 7},
        {7, "C-CU30352", 7, 0, 0, 0, 0, false, "", "", 0},
        {8, "AnalogModul3S", 7, 3, 1, 1, 0, true, "Slot1-Start/Ziel", "Slot3-Abschaltung", 0},
        {9, "RelaisModul-12E4A", 12, 4, 2, 1, 0, true, "", "Relais-A4", 0},
        {10, "SensorModul-16A", 0, 16, 1, 2, 0, true, "", "Pin 16", 0},
        {11, "SensorModul-12E4A", 12, 4, 2, 1, 0, true, "Pin 15", "Pin 5", 0},
        {12, "FunkAnalog", 10, 4, 2, 1, 0, false, "E1", "Relais-A4", 2},
        {13, "TNTPlus", 5, 4, 1, 1, 4, true, "E 1", "Spurabschaltung-A4", 4},
    };
    TDevList liste;
    for (const Fall& f : faelle) {
        // The second argument ends up in USBInstanz, which is why 3 is expected below for each
        // type.
        TDevice* d = liste.AddDevice(f.typ, 3);
        ASSERT_NE(d, nullptr) << f.name;
        EXPECT_EQ(d->Name, QString::fromLatin1(f.name));
        EXPECT_EQ(liste.Name(liste.Count() - 1), QString::fromLatin1(f.name));
        EXPECT_EQ(DeviceTypZuName(QString::fromLatin1(f.name)), f.typ);
        EXPECT_EQ(d->AnzahlEingaenge, f.ein) << f.name;
        EXPECT_EQ(d->AnzahlAusgaenge, f.aus) << f.name;
        EXPECT_EQ(d->AnzahlEingangsBytes, f.einBytes) << f.name;
        EXPECT_EQ(d->AnzahlAusgangsBytes, f.ausBytes) << f.name;
        EXPECT_EQ(d->AnzahlKanaele, f.kanaele) << f.name;
        EXPECT_EQ(d->UeberUSB, f.box) << f.name;
        EXPECT_TRUE(d->Aktiv) << f.name;
        EXPECT_EQ(d->USBInstanz, 3) << f.name;
        // Types without inputs have no first name to compare. Names are indexed from 1, so the
        // first is EingangName[1] and the last output name is AusgangName[f.aus].
        if (f.ein > 0) {
            EXPECT_EQ(d->EingangName[1], QString::fromLatin1(f.ersterEingang)) << f.name;
        }
        if (f.aus > 0) {
            EXPECT_EQ(d->AusgangName[f.aus], QString::fromLatin1(f.letzterAusgang)) << f.name;
        }
        EXPECT_EQ(AktiveRegeln(*d), f.regeln) << f.name;
        // Mapping a type to its image index and back must give the same type, so no two types may
        // share an index here.
        EXPECT_EQ(ImageIndexZuDeviceType(DeviceTypeZuImageIndex(f.typ, false)), f.typ);
    }
    // 0 and 14 are the nearest numbers outside the table's 1 to 13. A refused type gives a null
    // pointer and adds no entry, so the count stays at 13.
    EXPECT_EQ(liste.AddDevice(0, -1), nullptr);
    EXPECT_EQ(liste.AddDevice(14, -1), nullptr);
    EXPECT_EQ(liste.Count(), 13);

    // Spot checks of the type defaults.
    const TDevice* leistung = liste.GetDevice(1);
    // The indexes are output, SlotID, function: this is output 7, SlotID 0, function 6 of the type
    // 2 device at list index 1.
    EXPECT_TRUE(leistung->Schaltregel[7][0][6].Aktiv);
    EXPECT_TRUE(leistung->Schaltregel[8][0][12].Aktiv);
    EXPECT_TRUE(leistung->Schaltregel[12][4][26].Aktiv);
    const TDevice* tnt = liste.GetDevice(2);
    EXPECT_EQ(tnt->TNTKonfigName, QStringLiteral("Widerstand5K6"));
    EXPECT_EQ(tnt->TNTMappingSlots[4], 4);
    EXPECT_EQ(tnt->KanalName[4], QStringLiteral("Analog Ausgang 4"));
    const TDevice* sensor16 = liste.GetDevice(4);
    // Input names need not be filled throughout: number 13 is blank on this type although it has
    // 16 inputs and number 16 is named.
    EXPECT_EQ(sensor16->EingangName[13], QString());
    EXPECT_EQ(sensor16->EingangName[16], QStringLiteral("Pin 9"));
    const TDevice* cu = liste.GetDevice(6);
    EXPECT_EQ(cu->Eingang[1].StartZiel, 1);
    EXPECT_TRUE(cu->CCU_Startampel && cu->CCU_TankInhalt && cu->CCU_BoxengassePit);
    const TDevice* analog = liste.GetDevice(7);
    EXPECT_EQ(analog->Eingang[2].StartZiel, 1);
    EXPECT_EQ(analog->Eingang[2].Slot, 2);
    EXPECT_EQ(liste.GetDevice(8)->EingangName[12], QStringLiteral("Aktiver Chaos-Schalter"));
    EXPECT_TRUE(liste.GetDevice(11)->Schaltregel[2][2][26].Aktiv);
    const TDevice* plus = liste.GetDevice(12);
    EXPECT_EQ(plus->TNTKonfigName, QStringLiteral("TNTPlus-V1"));
    EXPECT_EQ(plus->TNTSpgOhneAngabe, 105);
    EXPECT_EQ(plus->TNTYPRampenzeit, 200);
    EXPECT_EQ(plus->Eingang[5].TasterInputs, 8);
    EXPECT_EQ(plus->Eingang[5].Slot, 1);
    EXPECT_TRUE(plus->Schaltregel[3][3][26].Aktiv);
}

TEST_F(DevListDevice, SwitchingTableHoldsFiftyRules)
{
    // Rules are set on output 16 backwards so the walk order (output, function, SlotID) is
    // visible in the table.
    struct Fall
    {
        const char* name;
        int aktive;
        bool meldung;
    };
    // 50 and 51 lie on either side of the limit: the full table is still silent, and one rule more
    // brings the message.
    for (const Fall& f : {Fall{"keine", 0, false}, Fall{"genau 50", 50, false},
                          Fall{"51", 51, true}, Fall{"80", 80, true}}) {
        LoescheAufgezeichneteMeldungen();
        // A new device for each case keeps rules from piling up. This type has no active rules by
        // default, so n is the exact number of active ones.
        TDevice d(dtSensorModul16A);
        d.SetzeTypVorgaben();
        int n = 0;
        // Each loop also tests n, so filling stops at exactly f.aktive. Five functions per SlotID
        // means 51 rules take ten full SlotID steps and one rule of an eleventh.
        for (int a = MaxAusgaenge; a >= 1 && n < f.aktive; --a)
            for (int s = MaxSlotID; s >= 0 && n < f.aktive; --s)
                for (int fn = 20; fn <= 24 && n < f.aktive; ++fn, ++n)
                    d.Schaltregel[a][s][fn].Aktiv = true;

        // The return value counts all active rules, even those that found no room: with 80 rules
        // it is 80, while Anzahl stops at MaxSchaltTabelle.
        EXPECT_EQ(d.BaueSchaltTabelle(), f.aktive) << f.name;
        EXPECT_EQ(d.SchaltTabelle.Anzahl, std::min(f.aktive, MaxSchaltTabelle)) << f.name;
        // The table keeps the first rules in the order output, function, SlotID.
        int i = 0;
        // The function loop encloses the SlotID loop, unlike the index order of
        // Schaltregel[a][s][fn]. Swapping the two loops would expect the entries in the wrong
        // sequence.
        for (int a = 1; a <= MaxAusgaenge; ++a)
            for (int fn = 0; fn <= MaxAusgangsFunktion; ++fn)
                for (int s = 0; s <= MaxSlotID; ++s) {
                    // Once i reaches Anzahl, the remaining active rules are those the table had to
                    // drop, so they are passed over and Eintrag is not read beyond its used part.
                    if (!d.Schaltregel[a][s][fn].Aktiv || i >= d.SchaltTabelle.Anzahl)
                        continue;
                    const tSchaltEintrag& e =
                        d.SchaltTabelle.Eintrag[static_cast<std::size_t>(i++)];
                    EXPECT_TRUE(e.Ausgang == a && e.Funktion == fn && e.SlotID == s)
                        << f.name << " Eintrag " << i;
                }
        const auto meldungen = AufgezeichneteMeldungen();
        ASSERT_EQ(meldungen.size(), f.meldung ? 1u : 0u) << f.name;
        if (f.meldung) {
            // The message quotes the full number of rules, for example 51, not the number kept.
            EXPECT_EQ(meldungen[0].Meldung.Text,
                      QStringLiteral("Die Anzahl konfigurierter Schaltfunktionen wurde "
                                     "überschritten (%1)")
                          .arg(f.aktive))
                << f.name;
        }
    }
}

TEST_F(DevListDevice, SwitchingTableSetsSensorsLevelsAndClearsImages)
{
    // The type has 16 inputs, which gives each of the 15 cases its own input and leaves input 16
    // for the stale flag.
    TDevice d(dtSensorModul16EAnalog);
    d.SetzeTypVorgaben();
    struct Fall
    {
        const char* name;
        void (*setze)(tEingang&);
        bool sensor;
    };
    // For Ereignis and TasterInputs the value decides, not merely being non-zero: Ereignis 1 makes
    // a sensor and 2 does not; TasterInputs 11 and 12 do and 2 does not. A stretch length alone is
    // no sensor role either.
    const Fall faelle[] = {
        {"nichts", [](tEingang&) {}, false},
        {"Start/Ziel", [](tEingang& e) { e.StartZiel = 1; }, true},
        {"Einfahrt", [](tEingang& e) { e.TankenEinfahrt = 1; }, true},
        {"Ausfahrt", [](tEingang& e) { e.TankenAusfahrt = 1; }, true},
        {"Zwischenzeit", [](tEingang& e) { e.Zwischenzeit = 2; }, true},
        {"TopSpeed-Start", [](tEingang& e) { e.TopSpeedStart = 1; }, true},
        {"TopSpeed-Stopp", [](tEingang& e) { e.TopSpeedStopp = 1; }, true},
        {"Frühstart", [](tEingang& e) { e.Fruehstart = 1; }, true},
        {"eine Lichtschranke", [](tEingang& e) { e.TankenAufEinerLS = 1; }, true},
        {"Ereignis Fahrzeug", [](tEingang& e) { e.Ereignis = 1; }, true},
        {"Ereignis Taster", [](tEingang& e) { e.Ereignis = 2; }, false},
        {"Speedlimit Einfahrt", [](tEingang& e) { e.TasterInputs = 11; }, true},
        {"Speedlimit Ausfahrt", [](tEingang& e) { e.TasterInputs = 12; }, true},
        {"Taste Pause", [](tEingang& e) { e.TasterInputs = 2; }, false},
        {"nur Strecke", [](tEingang& e) { e.StreckeTopSpeed = 500; }, false},
    };
    // Case k is put on input k, counting from 1; the loop after BaueSchaltTabelle restarts i at 1
    // and must walk the cases in the same order.
    int i = 1;
    for (const Fall& f : faelle)
        f.setze(d.Eingang[i++]);
    d.Eingang[16].IstSensor = true; // stale value from an earlier race
    // Leaves a bit in each image for BaueSchaltTabelle to clear: output 3 is in byte 0 of the
    // add-on image, output 9 in byte 1 of the kernel image.
    d.SetAusgangAddOn(3, true);
    d.SetAusgangKernel(9, true);

    d.BaueSchaltTabelle();
    i = 1;
    for (const Fall& f : faelle)
        EXPECT_EQ(d.Eingang[i++].IstSensor, f.sensor) << f.name;
    // IstSensor is worked out afresh for inputs without a role too, so an old true does not
    // survive the rebuild.
    EXPECT_FALSE(d.Eingang[16].IstSensor);
    // The level of every input restarts at 1, whatever role it has.
    for (int e = 1; e <= MaxEingaenge; ++e)
        EXPECT_EQ(d.Pegel[e], 1) << e;
    EXPECT_EQ(d.AusgaengeKernel[1], 0);
    EXPECT_EQ(d.AusgaengeAddOn[0], 0);
    EXPECT_FALSE(d.GetAusgang(9));
}

TEST_F(DevListDevice, OutputImagesCombineKernelAndAddOn)
{
    // These accessors count outputs from 0, so 16 outputs are 0 to 15, unlike Schaltregel and
    // AusgangName, which start at 1.
    TDevice d(dtSensorModul16A);
    d.SetzeTypVorgaben();
    d.SetAusgangAddOn(0, true);
    EXPECT_FALSE(d.GetAusgang(0)); // taken over by the next kernel write
    // Output 15 is byte 15 / 8 = 1, bit 15 % 8 = 7, hence 0x80. The same write also brings in the
    // waiting add-on bit of output 0, so all bytes are combined, not only the one written to.
    d.SetAusgangKernel(15, true);
    EXPECT_TRUE(d.GetAusgang(0));
    EXPECT_TRUE(d.GetAusgang(15));
    EXPECT_EQ(d.AusgaengeKernel[1], 0x80);
    EXPECT_EQ(d.Ausgaenge[0].load(), 0x01);
    EXPECT_EQ(d.Ausgaenge[1].load(), 0x80);
    d.SetAusgangKernel(0, true);
    d.SetAusgangKernel(0, false); // the add-on bit keeps the output on
    EXPECT_TRUE(d.GetAusgang(0));
    // Withdrawing the add-on bit shows only after the kernel write that follows. That write
    // concerns byte 1, yet byte 0 must drop to 0 as well.
    d.SetAusgangAddOn(0, false);
    d.SetAusgangKernel(15, false);
    EXPECT_EQ(d.Ausgaenge[0].load(), 0);
    EXPECT_EQ(d.Ausgaenge[1].load(), 0);
    d.SetAusgangKernel(16, true); // no such output
    d.SetAusgangKernel(-1, true);
    EXPECT_EQ(d.AusgaengeKernel[0] | d.AusgaengeKernel[1], 0);
    EXPECT_FALSE(d.GetAusgang(16));

    // 0x04 in byte 1 is bit 2, so input 8 + 2 = 10 is on. Input 2 has the same bit in byte 0 and
    // must stay off.
    d.Eingaenge[1].store(0x04);
    EXPECT_TRUE(d.GetEingang(10));
    EXPECT_FALSE(d.GetEingang(2));
    d.Analogwerte[16] = 200;
    // Analogue values are indexed from 1, so 16 is the last one; an index beyond it reads as 0.
    EXPECT_EQ(d.GetAnalogwert(16), 200);
    EXPECT_EQ(d.GetAnalogwert(17), 0);
}

TEST_F(DevListDevice, BlinkingOutputs)
{
    TDevice d(dtAmpelModul);
    // The times are given as on, then off; the replacement further down confirms this with 300 as
    // EinZeit and 400 as AusZeit.
    d.SetBlinkAusgang(2, 500, 250);
    d.SetBlinkAusgang(5, 100, 100);
    TBlinkAusgang* b = d.SucheBlinkAusgang(2);
    ASSERT_NE(b, nullptr);
    b->LetzteSchaltzeit = 1234;
    b->Status = 1;
    d.SetBlinkAusgang(2, 300, 400); // replaces times, restarts the timing
    // Still two entries: setting an output that already blinks changes its entry instead of adding
    // a second one.
    ASSERT_EQ(d.BlinkAusgaenge.size(), 2u);
    b = d.SucheBlinkAusgang(2);
    EXPECT_EQ(b->EinZeit, 300);
    EXPECT_EQ(b->AusZeit, 400);
    EXPECT_EQ(b->LetzteSchaltzeit, 0);
    d.LoescheBlinkAusgang(2);
    EXPECT_EQ(d.SucheBlinkAusgang(2), nullptr);
    EXPECT_NE(d.SucheBlinkAusgang(5), nullptr);
    d.LoescheBlinkAusgang(7); // not there: nothing happens
    EXPECT_EQ(d.BlinkAusgaenge.size(), 1u);
}

TEST_F(DevListDevice, ControlUnitPitOptions)
{
    // The digit in the last four fields is the input they are checked on: 6 carries the entry, 7
    // the exit.
    struct Fall
    {
        const char* name;
        bool tankInhalt, tankenPit, tankenSensoren, boxengassePit;
        int einfahrt6, ausfahrt7, option6, option7;
    };
    // The option depends on both choices together. With the CU tank it is 128, and 130 when the
    // pit lane uses sensors; with refuelling by Pit it is 0, and 2 with sensors.
    const Fall faelle[] = {
        {"CU-Tank, Boxengasse CU", true, false, false, true, 1, 1, 128, 128},
        {"CU-Tank, Boxengasse Sensoren", true, false, false, false, 1, 1, 130, 130},
        {"Tanken Sensoren, Boxengasse CU", false, false, true, true, 1, 1, 1, 1},
        {"Tanken Sensoren, Boxengasse Sensoren", false, false, true, false, 0, 0, 0, 0},
        {"Tanken Pit, Boxengasse CU", false, true, false, true, 1, 1, 0, 0},
        {"Tanken Pit, Boxengasse Sensoren", false, true, false, false, 1, 1, 2, 2},
    };
    for (const Fall& f : faelle) {
        TDevice cu(dtCCU30352);
        cu.SetzeTypVorgaben();
        // All the flags are written in each case, because the defaults already turn on
        // CCU_TankInhalt and CCU_BoxengassePit.
        cu.CCU_TankInhalt = f.tankInhalt;
        cu.CCU_LapwerkTankenPit = f.tankenPit;
        cu.CCU_LapwerkTankenSensoren = f.tankenSensoren;
        cu.CCU_BoxengassePit = f.boxengassePit;
        cu.CCU_BoxengasseSensoren = !f.boxengassePit;
        // Leftovers of an earlier setting that must not survive.
        cu.Eingang[6].OptionTankenAusfahrt = 5;
        cu.Eingang[7].OptionTankenEinfahrt = 5;
        // This leftover sits in a field that is in use, so it must be overwritten even where the
        // expected option is 0.
        cu.Eingang[6].OptionTankenEinfahrt = 7;
        cu.SetzeCUTankOptionen();
        EXPECT_EQ(cu.Eingang[6].TankenEinfahrt, f.einfahrt6) << f.name;
        EXPECT_EQ(cu.Eingang[7].TankenAusfahrt, f.ausfahrt7) << f.name;
        EXPECT_EQ(cu.Eingang[6].OptionTankenEinfahrt, f.option6) << f.name;
        EXPECT_EQ(cu.Eingang[7].OptionTankenAusfahrt, f.option7) << f.name;
        EXPECT_EQ(cu.Eingang[6].OptionTankenAusfahrt, 0) << f.name;
        EXPECT_EQ(cu.Eingang[7].OptionTankenEinfahrt, 0) << f.name;
    }
}

TEST_F(DevListDevice, ClearingKeepsInversionAndRingResets)
{
    TDevice d(dtSensorModul);
    d.SetzeTypVorgaben();
    // Empties the input first, so that the checks after LeereKonfiguration depend only on the
    // values set here.
    d.Eingang[1] = tEingang{};
    d.Eingang[1].StartZiel = 1;
    d.Eingang[1].Slot = 2;
    d.Eingang[1].Invertieren = true;
    d.Eingang[1].NurEinFzDarfTanken = true;
    d.Schaltregel[8][8][35].Aktiv = true;
    d.Schaltregel[8][8][35].AusgZeit = 3;
    d.LeereKonfiguration();
    EXPECT_EQ(d.Eingang[1].StartZiel, 0);
    EXPECT_EQ(d.Eingang[1].Slot, 0);
    // Clearing removes the roles and the lane but keeps these two flags.
    EXPECT_TRUE(d.Eingang[1].Invertieren);
    EXPECT_TRUE(d.Eingang[1].NurEinFzDarfTanken);
    EXPECT_FALSE(d.Schaltregel[8][8][35].Aktiv);
    EXPECT_EQ(d.Schaltregel[8][8][35].AusgZeit, 0);

    TDevList liste;
    TDevice* a = liste.AddDevice(dtSensorModul, -1);
    a->RingSchreibIndex = 40;
    a->RingLeseIndex = 12;
    a->LetzteTokenID = 7;
    a->LetzteBoxZeit = 99;
    liste.ResetRinge();
    // The ring indexes restart at 1, not 0, and the last token at -1.
    EXPECT_EQ(a->RingSchreibIndex, 1);
    EXPECT_EQ(a->RingLeseIndex, 1);
    EXPECT_EQ(a->LetzteTokenID, -1);
    EXPECT_EQ(a->LetzteBoxZeit, 0u);
}

TEST_F(DevListDevice, ListRemoveHandsDeviceBackAndSwapKeepsNames)
{
    TDevList liste;
    TDevice* sensor = liste.AddDevice(dtSensorModul, 0);
    TDevice* cu = liste.AddDevice(dtCCU30352, -1);
    TDevice* ampel = liste.AddDevice(dtAmpelModul, 1);

    // The caller now owns the device. cu remains a valid pointer because raus keeps the object
    // alive until it goes back into the list.
    std::unique_ptr<TDevice> raus = liste.Remove(cu);
    ASSERT_EQ(raus.get(), cu);
    EXPECT_EQ(liste.Count(), 2);
    // The entries behind the removed one move up, so ampel goes from index 2 to 1.
    EXPECT_EQ(liste.GetDevice(1), ampel);
    EXPECT_EQ(liste.Remove(cu), nullptr);

    // Add takes ownership again and appends, giving sensor, ampel, cu; the swap of 0 and 2 then
    // turns this into cu, ampel, sensor, each with its own name.
    liste.Add(QStringLiteral("C-CU30352"), std::move(raus));
    liste.Tausche(0, 2);
    EXPECT_EQ(liste.GetDevice(0), cu);
    EXPECT_EQ(liste.Name(0), QStringLiteral("C-CU30352"));
    EXPECT_EQ(liste.GetDevice(2), sensor);
    EXPECT_EQ(liste.Name(2), QStringLiteral("SensorModul"));
    liste.Tausche(0, 3); // outside: nothing
    EXPECT_EQ(liste.GetDevice(0), cu);
    EXPECT_EQ(liste.GetDevice(3), nullptr);
    EXPECT_EQ(liste.GetDevice(-1), nullptr);
}

TEST_F(DevListDevice, CurveComesFromTheObjectStore)
{
    TTempDataFolder ordner;
    ASSERT_TRUE(ordner.IstBereit()) << qPrintable(ordner.Fehler());
    // The connection must stand before the store is used, since both the saved document and the
    // default curve live in that database.
    ASSERT_TRUE(ordner.VerbindeDataModul2());
    TObjectDB store;
    // The store keeps no empty document any more; a row of blanks stands for one stored before.
    ASSERT_TRUE(store.SpeichernXML(otTNTKennl, QStringLiteral("Leer"), QStringLiteral(" ")));

    // The database brings the default curve; a new "TNTPlus" names it.
    TDevList liste;
    TDevice* plus = liste.AddDevice(dtTNTPlus, -1);
    ASSERT_TRUE(plus->LeseKennlinie());
    // The points are indexed 0 to 10; the first x and the last y show that the whole curve was
    // filled.
    EXPECT_EQ(plus->Kennlinie[0].x, 22);
    EXPECT_EQ(plus->Kennlinie[10].y, 255);
    EXPECT_TRUE(AufgezeichneteMeldungen().empty());

    struct Fall
    {
        const char* name;
        QString kurve;
        bool meldung;
    };
    // A device without a curve name fails silently; only a name that leads to no usable curve is
    // reported.
    for (const Fall& f : {Fall{"kein Name", QString(), false},
                          Fall{"nicht vorhanden", QStringLiteral("Gibt es nicht"), true},
                          Fall{"leeres Dokument", QStringLiteral("Leer"), true}}) {
        LoescheAufgezeichneteMeldungen();
        plus->TNTKonfigName = f.kurve;
        EXPECT_FALSE(plus->LeseKennlinie()) << f.name;
        const auto meldungen = AufgezeichneteMeldungen();
        ASSERT_EQ(meldungen.size(), f.meldung ? 1u : 0u) << f.name;
        if (f.meldung) {
            EXPECT_EQ(meldungen[0].Meldung.Text,
                      QStringLiteral("TNT Linearisierungskennlinie nicht vorhanden !"))
                << f.name;
        }
    }
    EXPECT_EQ(plus->Kennlinie[0].x, 22); // failed reads keep the curve
}
