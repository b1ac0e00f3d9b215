// Device list XML: round trips over every device type, the stored form, older and broken lists.
#include "core/Meldungen.h"
#include "devices/UDevList.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Turns device lists into XML text and back, and checks what survives, what is left out and what
// is reported. Konfiguriere fills a device with settings that differ from the defaults, and
// Unterschied then compares the original with the one read back, field by field. Other lists come
// from fixture files or are assembled in the tests, where holeOneDeviceXML cuts single documents
// out of a longer text. A fixture that cannot be opened gives an empty text, which LeseXML accepts
// as an empty list, so tests must check the text or the device count before relying on the
// content.
QString LeseFixture(const QString& name)
{
    QFile f(QStringLiteral(LW_TEST_DATA_DIR "/devices/") + name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // The bytes are taken as UTF-8 whatever encoding the XML declaration names.
    return QString::fromUtf8(f.readAll());
}

// First difference in what the list stores, empty when the devices agree.
QString Unterschied(const TDevice& a, const TDevice& b)
{
// Returns from the whole function at the first difference, with the field's source text as the
// result. Inside a loop this is the literal text, such as "EingangName[i]", without the value of
// i.
#define LW_VERGLEICHE(feld)                                                                        \
    if (!(a.feld == b.feld))                                                                       \
        return QStringLiteral(#feld);
    LW_VERGLEICHE(DeviceType)
    LW_VERGLEICHE(Aktiv)
    LW_VERGLEICHE(Name)
    LW_VERGLEICHE(AnzahlEingaenge)
    LW_VERGLEICHE(AnzahlAusgaenge)
    LW_VERGLEICHE(AnzahlKanaele)
    LW_VERGLEICHE(UeberUSB)
    for (int i = 1; i <= MaxEingaenge; ++i) {
        const tEingang& x = a.Eingang[i];
        const tEingang& y = b.Eingang[i];
        // Names each field by hand because not all members of tEingang take part: IstSensor is not
        // compared, as BaueSchaltTabelle works it out from the roles.
        const bool gleich =
            x.Slot == y.Slot && x.StartZiel == y.StartZiel &&
            x.TankenEinfahrt == y.TankenEinfahrt && x.TankenAusfahrt == y.TankenAusfahrt &&
            x.OptionTankenEinfahrt == y.OptionTankenEinfahrt &&
            x.OptionTankenAusfahrt == y.OptionTankenAusfahrt &&
            x.TopSpeedStart == y.TopSpeedStart && x.TopSpeedStopp == y.TopSpeedStopp &&
            x.Zwischenzeit == y.Zwischenzeit && x.StreckeTopSpeed == y.StreckeTopSpeed &&
            x.Fruehstart == y.Fruehstart && x.Ereignis == y.Ereignis &&
            x.TasterInputs == y.TasterInputs && x.TankenAufEinerLS == y.TankenAufEinerLS &&
            x.Invertieren == y.Invertieren && x.NurEinFzDarfTanken == y.NurEinFzDarfTanken;
        if (!gleich)
            return QStringLiteral("Eingang %1").arg(i);
        LW_VERGLEICHE(EingangName[i])
    }
    for (int o = 1; o <= MaxAusgaenge; ++o) {
        LW_VERGLEICHE(AusgangName[o])
        for (int s = 0; s <= MaxSlotID; ++s)
            for (int f = 0; f <= MaxAusgangsFunktion; ++f) {
                const tSchaltRegel& x = a.Schaltregel[o][s][f];
                const tSchaltRegel& y = b.Schaltregel[o][s][f];
                // The result names output, SlotID and function in index order, so "Schaltregel
                // 8/8/35" can be looked up directly.
                if (x.Aktiv != y.Aktiv || x.Invertierung != y.Invertierung || x.Para1 != y.Para1 ||
                    x.Ausg0 != y.Ausg0 || x.Ausg1 != y.Ausg1 || x.AusgZeit != y.AusgZeit)
                    return QStringLiteral("Schaltregel %1/%2/%3").arg(o).arg(s).arg(f);
            }
    }
    for (int k = 1; k <= MaxKanaele; ++k) {
        LW_VERGLEICHE(TNTMappingSlots[k])
        LW_VERGLEICHE(KanalName[k])
    }
    LW_VERGLEICHE(TNTKonfigName)
    LW_VERGLEICHE(TNTYPSlotSpannung)
    LW_VERGLEICHE(TNTYPSlotAbschaltZeit)
    LW_VERGLEICHE(TNTYPRampenzeit)
    LW_VERGLEICHE(TNTSpgOhneAngabe)
    LW_VERGLEICHE(CCU_TankInhalt)
    LW_VERGLEICHE(CCU_LapwerkTankenPit)
    LW_VERGLEICHE(CCU_LapwerkTankenSensoren)
    LW_VERGLEICHE(CCU_BoxengassePit)
    LW_VERGLEICHE(CCU_BoxengasseSensoren)
    LW_VERGLEICHE(CCU_Startampel)
    LW_VERGLEICHE(CCU_Postower)
    LW_VERGLEICHE(CCU_PostowerRundenzahlRueck)
    LW_VERGLEICHE(CCU_PostowerVerbRennzeit)
    LW_VERGLEICHE(CCU_ProfileAktiviert)
    LW_VERGLEICHE(CCU_GeschwBremswertNichtSetzen)
    LW_VERGLEICHE(CCU_GeschwBremswertSofortSetzen)
    LW_VERGLEICHE(CCU_BlinkenBeiReserve)
    LW_VERGLEICHE(CCU_BlinkenBeiTank0)
    LW_VERGLEICHE(CCU_SendNewValue)
    LW_VERGLEICHE(CCU_SpeedLimitGeschw)
    LW_VERGLEICHE(CCU_SpeedLimitBremse)
    LW_VERGLEICHE(CCU_SensorGruppe[2])
    LW_VERGLEICHE(CCU_SensorGruppe[3])
    LW_VERGLEICHE(ComPort)
    LW_VERGLEICHE(ReconnectCOMPort)
#undef LW_VERGLEICHE
    return {};
}

// Gives a device settings in every part the list stores that its type has.
void Konfiguriere(TDevice& d)
{
    // Even types stay active and odd ones are switched off, so both values pass through the XML
    // within one list. AddDevice sets true, so a lost false would be noticed.
    d.Aktiv = d.DeviceType % 2 == 0;
    // Uses the last input the type has, so an upper bound that is one too small on writing or
    // reading would lose these settings.
    if (d.AnzahlEingaenge > 0) {
        tEingang& e = d.Eingang[d.AnzahlEingaenge];
        e.Slot = 3;
        e.Invertieren = true;
        e.TankenEinfahrt = 1;
        e.OptionTankenEinfahrt = otNurID34;
        e.NurEinFzDarfTanken = true;
        e.TopSpeedStart = 2;
        e.Zwischenzeit = 4;
        e.StreckeTopSpeed = 1250;
        e.Ereignis = 2;
        e.TasterInputs = 9;
    }
    // With a single input, the last one is also input 1. The condition keeps these values from
    // being mixed into the settings made above.
    if (d.AnzahlEingaenge > 1) {
        tEingang& e = d.Eingang[1];
        e.TankenAusfahrt = 1;
        e.OptionTankenAusfahrt = otNurTanken;
        e.TopSpeedStopp = 2;
        e.Fruehstart = 1;
        e.TankenAufEinerLS = 1;
    }
    // The rule sits on the last output with SlotID 8 and function 35, far up in the ranges, and a
    // second one on output 1 with SlotID 0 covers the lower end.
    if (d.AnzahlAusgaenge > 0) {
        tSchaltRegel& r = d.Schaltregel[d.AnzahlAusgaenge][8][35];
        r.Aktiv = true;
        r.Invertierung = true;
        r.Para1 = 7;
        r.Ausg0 = 50;
        r.Ausg1 = 25;
        r.AusgZeit = 12;
        d.Schaltregel[1][0][14].Aktiv = true;
    }
    if (d.AnzahlKanaele > 0) {
        // The space, the umlaut and the ß make sure that characters outside ASCII survive writing
        // and reading.
        d.TNTKonfigName = QStringLiteral("Kennlinie Größe 2");
        d.TNTYPSlotSpannung = 95;
        d.TNTYPSlotAbschaltZeit = 2500;
        d.TNTYPRampenzeit = 180;
        d.TNTSpgOhneAngabe = 110;
        // Reverses the channel mapping: with four channels it becomes 4, 3, 2, 1, so a default
        // mapping left in place would be noticed.
        for (int k = 1; k <= d.AnzahlKanaele; ++k)
            d.TNTMappingSlots[k] = 5 - k;
    }
    // From here on the settings are made on every type, not only on the Control Unit, since the
    // list stores them for all devices.
    d.ComPort = QStringLiteral("/dev/ttyUSB0");
    d.ReconnectCOMPort = true;
    d.CCU_LapwerkTankenSensoren = true;
    d.CCU_BoxengasseSensoren = true;
    d.CCU_Startampel = true;
    d.CCU_Postower = true;
    d.CCU_PostowerRundenzahlRueck = true;
    d.CCU_PostowerVerbRennzeit = true;
    d.CCU_ProfileAktiviert = true;
    d.CCU_GeschwBremswertNichtSetzen = true;
    d.CCU_GeschwBremswertSofortSetzen = true;
    d.CCU_BlinkenBeiReserve = true;
    d.CCU_BlinkenBeiTank0 = true;
    d.CCU_SendNewValue = 3;
    d.CCU_SpeedLimitGeschw = 8;
    d.CCU_SpeedLimitBremse = 11;
    // The two groups agree in their first two flags and are opposite in the other five, and only
    // one has a text. Swapped or merged groups would therefore be noticed.
    d.CCU_SensorGruppe[2] = {true, false, true, false, QStringLiteral("300"), false, true, false};
    d.CCU_SensorGruppe[3] = {true, false, false, true, QString(), true, false, true};
}

// The tests expect either no message or exactly one, so leftovers in the recorder would falsify
// them.
class DevListXml : public ::testing::Test
{
protected:
    void SetUp() override { LoescheAufgezeichneteMeldungen(); }
    void TearDown() override { LoescheAufgezeichneteMeldungen(); }
};

} // namespace

TEST_F(DevListXml, EveryTypeSurvivesWriteReadWrite)
{
    // Both each type alone with its defaults and with settings everywhere, and all of them in
    // one list, so the splitting of concatenated documents is covered too.
    for (bool konfiguriert : {false, true}) {
        TDevList liste;
        for (int typ = MinDeviceType; typ <= MaxDeviceType; ++typ) {
            // Instance 2 is given on purpose: it must not come back from the text, and the devices
            // read are expected to have -1.
            TDevice* d = liste.AddDevice(typ, 2);
            ASSERT_NE(d, nullptr) << typ;
            if (konfiguriert)
                Konfiguriere(*d);
            // What reading does to every device: so the first text is already the stable one.
            d->SetzeCUVorgaben();
            // Must come after Konfiguriere, because the options of inputs 6 and 7 are derived from
            // the pit flags set there and replace what was put on these inputs before.
            if (typ == dtCCU30352)
                d->SetzeCUTankOptionen();
        }
        const QString text = liste.SchreibeXML();

        TDevList gelesen;
        EXPECT_TRUE(gelesen.LeseXML(text));
        // Stops here if devices are missing, since the loop below uses the pointers from both
        // lists at the same index.
        ASSERT_EQ(gelesen.Count(), liste.Count());
        for (int i = 0; i < liste.Count(); ++i) {
            const TDevice* a = liste.GetDevice(i);
            const TDevice* b = gelesen.GetDevice(i);
            const QString unterschied = Unterschied(*a, *b);
            EXPECT_TRUE(unterschied.isEmpty())
                << qPrintable(a->Name) << (konfiguriert ? " konfiguriert: " : " Vorgaben: ")
                << qPrintable(unterschied);
            EXPECT_EQ(gelesen.Name(i), a->Name) << qPrintable(a->Name);
            EXPECT_EQ(b->USBInstanz, -1) << qPrintable(a->Name);
        }
        // Writing again must give the identical text. This also catches stored values that
        // Unterschied does not compare.
        EXPECT_EQ(gelesen.SchreibeXML(), text);
        EXPECT_TRUE(AufgezeichneteMeldungen().empty());
    }
}

TEST_F(DevListXml, DeviceDocumentMatchesGoldenFile)
{
    TDevList liste;
    liste.AddDevice(dtTNTPlus, -1);
    const QString erwartet = LeseFixture(QStringLiteral("TNTPlus-Vorgaben.xml"));
    ASSERT_FALSE(erwartet.isEmpty());
    // The file may end with a line break, which trimmed() removes; apart from blanks at its ends,
    // it must match exactly.
    EXPECT_EQ(liste.SchreibeXML(), erwartet.trimmed());
}

TEST_F(DevListXml, EmptyTextAndEmptyList)
{
    TDevList liste;
    // The device is there so that reading has something to remove: an empty text is a valid list
    // without devices and replaces the old content.
    liste.AddDevice(dtSensorModul, -1);
    EXPECT_TRUE(liste.LeseXML(QString()));
    EXPECT_EQ(liste.Count(), 0);
    EXPECT_EQ(liste.SchreibeXML(), QString());
    EXPECT_TRUE(AufgezeichneteMeldungen().empty());
}

TEST_F(DevListXml, InputsAreWrittenOnlyWithARole)
{
    TDevList liste;
    TDevice* d = liste.AddDevice(dtSensorModul, -1);
    d->Eingang[1].Slot = 4;                 // lane only
    d->Eingang[2].OptionTankenEinfahrt = 2; // option only
    d->Eingang[3].Invertieren = true;       // inversion only
    d->Eingang[4].TopSpeedStopp = 1;        // stop station without stretch length
    d->Eingang[5].StartZiel = 1;
    d->Eingang[5].Slot = 2;

    TDevList gelesen;
    ASSERT_TRUE(gelesen.LeseXML(liste.SchreibeXML()));
    const TDevice* g = gelesen.GetDevice(0);
    // Without a role the whole input element is left out, so lane, option and inversion come back
    // as defaults, while input 5 keeps its lane because it has StartZiel.
    EXPECT_EQ(g->Eingang[1].Slot, 0);
    EXPECT_EQ(g->Eingang[2].OptionTankenEinfahrt, 0);
    EXPECT_FALSE(g->Eingang[3].Invertieren);
    // A stop station counts as a role by itself, even with no stretch length.
    EXPECT_EQ(g->Eingang[4].TopSpeedStopp, 1);
    EXPECT_EQ(g->Eingang[5].StartZiel, 1);
    EXPECT_EQ(g->Eingang[5].Slot, 2);
}

TEST_F(DevListXml, RefuellingKeysOnlyForDevicesWithChannels)
{
    TDevList liste;
    liste.AddDevice(dtTNT, -1);
    liste.AddDevice(dtSensorModul, -1);
    QString rest = liste.SchreibeXML();
    QString tnt;
    QString sensor;
    // Each call takes the first document off rest and puts it into the second argument, so the
    // calls must follow the order in which the devices were added.
    ASSERT_TRUE(holeOneDeviceXML(rest, tnt));
    ASSERT_TRUE(holeOneDeviceXML(rest, sensor));
    EXPECT_TRUE(rest.isEmpty());
    // arg() replaces both %1 with k, so channel 3 is searched as "<TNTMappingSlots3>3<": the
    // default maps each channel to the lane of the same number.
    for (int k = 1; k <= 4; ++k)
        EXPECT_TRUE(tnt.contains(QStringLiteral("<TNTMappingSlots%1>%1<").arg(k))) << k;
    EXPECT_FALSE(tnt.contains(QStringLiteral("TNTMappingSlots5")));
    EXPECT_TRUE(tnt.contains(QStringLiteral("<TNTKonfigName>Widerstand5K6<")));
    // No key of this device may contain "TNT" at all, whereas the CCU_ keys are written even for a
    // device that is no Control Unit.
    EXPECT_FALSE(sensor.contains(QStringLiteral("TNT")));
    EXPECT_TRUE(sensor.contains(QStringLiteral("<CCU_cbMitRundenzaehlung3>false<")));
}

TEST_F(DevListXml, ControlUnitWithoutOptionsGetsDefaults)
{
    TDevList liste;
    ASSERT_TRUE(liste.LeseXML(LeseFixture(QStringLiteral("CU-ohne-Optionen.xml"))));
    // Also catches an unreadable fixture: the empty text would have been read without an error,
    // but with no device.
    ASSERT_EQ(liste.Count(), 1);
    const TDevice* cu = liste.GetDevice(0);
    EXPECT_EQ(cu->DeviceType, dtCCU30352);
    // If the document names no choice, the pit lane and the tank content of the Control Unit apply
    // and the competing options stay off. The roles and options of inputs 6 and 7 follow from that
    // choice.
    EXPECT_TRUE(cu->CCU_BoxengassePit);
    EXPECT_TRUE(cu->CCU_TankInhalt);
    EXPECT_FALSE(cu->CCU_BoxengasseSensoren);
    EXPECT_FALSE(cu->CCU_LapwerkTankenPit || cu->CCU_LapwerkTankenSensoren);
    EXPECT_EQ(cu->Eingang[6].TankenEinfahrt, 1);
    EXPECT_EQ(cu->Eingang[7].TankenAusfahrt, 1);
    EXPECT_EQ(cu->Eingang[6].OptionTankenEinfahrt, otCUTankPit);
    EXPECT_EQ(cu->Eingang[7].OptionTankenAusfahrt, otCUTankPit);
    EXPECT_EQ(cu->Eingang[1].StartZiel, 1);
}

TEST_F(DevListXml, ShortAndMixedDeclarationsAreSplit)
{
    // An older list with the short declaration, and one that mixes both forms.
    const QString kurz = LeseFixture(QStringLiteral("Liste-kurze-Deklaration.xml"));
    ASSERT_FALSE(kurz.isEmpty());
    TDevList liste;
    ASSERT_TRUE(liste.LeseXML(kurz));
    // Two devices show that the short declaration was recognised as the start of a document;
    // otherwise the second would not have been separated from the first.
    ASSERT_EQ(liste.Count(), 2);
    EXPECT_EQ(liste.GetDevice(0)->DeviceType, dtAmpelModul);
    EXPECT_TRUE(liste.GetDevice(0)->Schaltregel[3][0][2].Aktiv);
    EXPECT_EQ(liste.GetDevice(1)->DeviceType, dtSensorModul);
    EXPECT_EQ(liste.GetDevice(1)->Eingang[2].Zwischenzeit, 1);

    TDevList lang;
    lang.AddDevice(dtSensorModul16A, -1);
    TDevList gemischt;
    // The line break between the two parts belongs to neither document and must not disturb the
    // splitting. The device from the long form follows as the third.
    ASSERT_TRUE(gemischt.LeseXML(kurz + QStringLiteral("\r\n") + lang.SchreibeXML()));
    ASSERT_EQ(gemischt.Count(), 3);
    EXPECT_EQ(gemischt.GetDevice(2)->DeviceType, dtSensorModul16A);
}

TEST_F(DevListXml, BadDocumentsAreSkippedAndReported)
{
    TDevList quelle;
    // The role on input 3 marks the first device, so the cases below can tell that it was read
    // with its content.
    quelle.AddDevice(dtSensorModul, -1)->Eingang[3].StartZiel = 1;
    quelle.AddDevice(dtAmpelModul, -1);
    QString rest = quelle.SchreibeXML();
    QString erstes;
    // Leaves the first device in erstes and the second in rest, so that a bad document can be
    // placed between two good ones.
    ASSERT_TRUE(holeOneDeviceXML(rest, erstes));

    // The root element is never closed, but the next declaration still shows where the following
    // document begins.
    const QString kaputt =
        QStringLiteral("<?xml version=\"1.0\"?><SensorModul><DeviceType>1</DeviceType>");
    // Well-formed, but type 14 is beyond the last known one, 13, so it is the type that is refused
    // and not the XML.
    const QString unbekannt =
        QStringLiteral("<?xml version=\"1.0\"?><Modul><DeviceType>14</DeviceType></Modul>");

    struct Fall
    {
        // geraete is the number of devices that still arrive. An empty meldung means that the case
        // makes no statement about messages.
        const char* name;
        QString text;
        int geraete;
        QString meldung;
    };
    const Fall faelle[] = {
        {"kaputtes Dokument", erstes + kaputt + rest, 2, QStringLiteral("fehlerhaft")},
        {"unbekannter Typ", erstes + unbekannt + rest, 2, QStringLiteral("Gerätetyp \"14\"")},
        {"ohne Deklaration", QStringLiteral("<SensorModul/>"), 0,
         QStringLiteral("holeOneDeviceXML Error")},
        {"Text vor dem Dokument", QStringLiteral("kein XML") + erstes, 1, QString()},
    };
    for (const Fall& f : faelle) {
        LoescheAufgezeichneteMeldungen();
        TDevList liste;
        // False means that something was wrong, not that nothing was read: in the first two cases
        // both good devices are in the list, and text before a document still leaves its device.
        EXPECT_FALSE(liste.LeseXML(f.text)) << f.name;
        EXPECT_EQ(liste.Count(), f.geraete) << f.name;
        if (f.geraete == 2) {
            EXPECT_EQ(liste.GetDevice(0)->Eingang[3].StartZiel, 1) << f.name;
            EXPECT_EQ(liste.GetDevice(1)->DeviceType, dtAmpelModul) << f.name;
        }
        if (!f.meldung.isEmpty()) {
            const auto meldungen = AufgezeichneteMeldungen();
            // One bad document brings one message, and the good ones around it bring none.
            ASSERT_EQ(meldungen.size(), 1u) << f.name;
            EXPECT_TRUE(meldungen[0].Meldung.Text.contains(f.meldung))
                << f.name << ": " << qPrintable(meldungen[0].Meldung.Text);
        }
    }
}

TEST_F(DevListXml, TerminalsOutsideTheDeviceAreIgnored)
{
    // A SensorModul has 8 inputs and 8 outputs, so inputs 17 and 9 and output 12 don't exist;
    // SlotID 9 and function 36 are just beyond their ranges. All of these are skipped without
    // making LeseXML fail.
    const QString text = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>"
        "<SensorModul><DeviceType>1</DeviceType><Aktiv>true</Aktiv>"
        "<Eingang Nr=\"17\" StartZiel=\"1\">Aktiv</Eingang>"
        "<Eingang Nr=\"9\" StartZiel=\"1\">Aktiv</Eingang>"
        "<Eingang Nr=\"2\" StartZiel=\"1\" Slot=\"2\">Aktiv</Eingang>"
        "<Ausgang Nr=\"1\" Slot=\"9\" dig=\"20\" Aktiv=\"true\">Aktiv</Ausgang>"
        "<Ausgang Nr=\"1\" Slot=\"1\" dig=\"36\" Aktiv=\"true\">Aktiv</Ausgang>"
        "<Ausgang Nr=\"12\" Slot=\"0\" dig=\"3\" Aktiv=\"true\">Aktiv</Ausgang>"
        "<Ausgang Nr=\"2\" Slot=\"1\" dig=\"21\" Aktiv=\"true\" AusgZeit=\"4\">Aktiv</Ausgang>"
        "<Ausgang Nr=\"3\" Slot=\"0\" dig=\"1\" Aktiv=\"true\">Inaktiv</Ausgang>"
        "<Ausgang Nr=\"4\" Slot=\"0\" dig=\"1\" Aktiv=\"true\">Aktiv</Ausgang>"
        "</SensorModul>");
    TDevList liste;
    ASSERT_TRUE(liste.LeseXML(text));
    ASSERT_EQ(liste.Count(), 1);
    TDevice* d = liste.GetDevice(0);
    EXPECT_TRUE(d->Aktiv);
    EXPECT_EQ(d->Eingang[2].StartZiel, 1);
    EXPECT_EQ(d->Eingang[2].Slot, 2);
    EXPECT_EQ(d->Eingang[9].StartZiel, 0); // a SensorModul has 8 inputs
    EXPECT_TRUE(d->Schaltregel[2][1][21].Aktiv);
    EXPECT_EQ(d->Schaltregel[2][1][21].AusgZeit, 4);
    // Reading stops at the first element that is not "Aktiv".
    EXPECT_FALSE(d->Schaltregel[4][0][1].Aktiv);
    // Only the one rule inside the device's range is active.
    EXPECT_EQ(d->BaueSchaltTabelle(), 1);
}

TEST_F(DevListXml, CurveDocumentIsRead)
{
    TDevice d(dtTNTPlus);
    QString doc = QStringLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><items>"
                                 "<Info typ=\"otTNTKennl\" typid=\"3\" name=\"K\"/><kennlinie");
    // Point i gets x = 12 * i and y = 255 - 20 * i, so point 10 is 120 and 55. With x and y
    // running in opposite directions, mixed-up attributes or points would show.
    for (int i = 0; i <= 10; ++i)
        doc += QStringLiteral(" x%1=\"%2\" y%1=\"%3\"").arg(i).arg(i * 12).arg(255 - i * 20);
    doc += QStringLiteral("/></items>");
    ASSERT_TRUE(d.LeseKennlinieXML(doc));
    EXPECT_EQ(d.Kennlinie[0].x, 0);
    EXPECT_EQ(d.Kennlinie[0].y, 255);
    EXPECT_EQ(d.Kennlinie[10].x, 120);
    EXPECT_EQ(d.Kennlinie[10].y, 55);

    QString fehler;
    // This document is well-formed but has no kennlinie element, while the next one breaks off in
    // the middle of a tag; both must fail. The error text is optional, as the successful call
    // above does without it.
    EXPECT_FALSE(d.LeseKennlinieXML(QStringLiteral("<items><Info/></items>"), &fehler));
    EXPECT_FALSE(fehler.isEmpty());
    EXPECT_FALSE(d.LeseKennlinieXML(QStringLiteral("<items><kennlinie"), &fehler));
    EXPECT_EQ(d.Kennlinie[10].x, 120); // a failed read keeps the curve
}
