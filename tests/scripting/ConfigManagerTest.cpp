// The add-ons' IO configuration: names bound to inputs and outputs of the active track's
// devices, loading and unloading an add-on, and the named locks of one thread.
#include "core/Meldungen.h"
#include "core/ULkData.h"
#include "devices/UDevDevice.h"
#include "devices/UDevList.h"
#include "scripting/UAddOnRBSManager.h"
#include "scripting/UfsAddOnEingabeVariablen.h"
#include "scripting/UfsConfigManager.h"
#include "scripting/UfsVariablenManager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks TfsConfigManager against an add-on folder whose ConfigPackage.xml is written into a
// temporary directory. The fixture creates the global data and both variable stores, writes the
// XML below and hooks a track of two devices into GlobalData; the tests then load the folder,
// address pins by name and read the result straight from the device objects. The folder path is
// the key for IO names, script variables and locks alike. Loading must come before any access by
// name, and the global state is released again after each test.
const char* const KonfigText = R"(<?xml version="1.0" encoding="iso-8859-1"?>
<Config>
  <IOConfig>
    <DigOutput name="Licht" usbdevice="2" number="3"/>
    <DigOutput name="LICHT" usbdevice="1" number="1"/>
    <DigOutput name="Alt" devicenumber="1" number="2"/>
    <DigOutput name="Null" usbdevice="0" devicenumber="2" number="4"/>
    <DigOutput name="Weit" usbdevice="3" number="1"/>
    <DigOutput name="Hoch" usbdevice="1" number="5"/>
    <DigOutput name="Negativ" usbdevice="-1" number="1"/>
    <DigInput name="Taste" usbdevice="1" number="2"/>
    <DigInput name="NullNr" usbdevice="1" number="0"/>
  </IOConfig>
  <Variables>
    <Variable name="farbe" datatyp="INTEGER" value="5" xmlindex="1" beschreibung="Farbe"/>
  </Variables>
</Config>
)";

class ConfigManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // TearDown releases these three in the reverse order, so the global data outlives both
        // variable stores.
        ErzeugeLkData();
        ErzeugefsVariablenManager();
        ErzeugefsAddOnEingabeVariablen();
        // Messages are recorded globally. Without this, leftovers would spoil the test that
        // expects exactly one message after a broken file.
        LoescheAufgezeichneteMeldungen();
        ASSERT_TRUE(m_Dir.isValid());
        // The closing slash is needed because the paths below it are built by plain concatenation.
        GlobalData->DatenPfad = m_Dir.path() + QLatin1Char('/');
        m_Ordner = GlobalData->DatenPfad + QStringLiteral("AddOn/G/P");
        ASSERT_TRUE(QDir().mkpath(m_Ordner));
        Schreibe(QString::fromUtf8(KonfigText));
        // A track with two boxes of four outputs and twelve inputs.
        for (int i = 0; i < 2; ++i) {
            // The sizes matter to the cases: with four outputs per box, number 4 is the last valid
            // one and "Hoch" with number 5 must fail.
            auto d = std::make_unique<TDevice>(dtRelaisModul12E4A);
            d->AnzahlEingaenge = 12;
            d->AnzahlAusgaenge = 4;
            m_Liste.Add(QStringLiteral("Box%1").arg(i + 1), std::move(d));
        }
        // GlobalData only points at the fixture's own list, so TearDown has to reset the pointer
        // before the list is destroyed.
        GlobalData->Rennbahn.DevList = &m_Liste;
    }
    void TearDown() override
    {
        GlobalData->Rennbahn.DevList = nullptr;
        FreigebefsAddOnEingabeVariablen();
        FreigebefsVariablenManager();
        FreigebeLkData();
        LoescheAufgezeichneteMeldungen();
    }

    // Replaces the whole configuration file. The QFile closes when it goes out of scope, so a Load
    // that follows reads the complete text. A failed assertion here leaves only this helper, not
    // the calling test.
    void Schreibe(const QString& text)
    {
        QFile f(m_Ordner + QStringLiteral("/ConfigPackage.xml"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }

    QTemporaryDir m_Dir;
    QString m_Ordner;
    TDevList m_Liste;
    TfsConfigManager m_Manager;
};

TEST_F(ConfigManager, OutputsAndInputsReachTheConfiguredDevicePins)
{
    m_Manager.Load(m_Ordner);
    // Nine entries are in the file: "LICHT" is dropped as a second "Licht", two more are refused,
    // which leaves six. "Weit" and "Hoch" count as well, since they are measured against the track
    // only when used.
    EXPECT_EQ(m_Manager.AnzahlIOConfigs(), 6) << "\"Negativ\" and \"NullNr\" are refused";
    const struct
    {
        const char* name;
        bool ergebnis;
        // Devices count from 1 as in the XML, bits from 0, so number 3 becomes bit 2. Device 0
        // matches neither box, which means that a failing case must leave both untouched.
        int geraet, bit; // the pin switched on
    } faelle[] = {
        {"Licht", true, 2, 2},   // the first of two definitions of one name
        {"licht", true, 2, 2},   // names ignore letter case
        {"Alt", true, 1, 1},     // no "usbdevice": "devicenumber"
        {"Null", true, 2, 3},    // "usbdevice" 0: "devicenumber"
        {"Weit", false, 0, 0},   // device 3 on a track with two
        {"Hoch", false, 0, 0},   // output 5 on a box with four
        {"Taste", false, 0, 0},  // an input is no output
        {"Fehlt", false, 0, 0},  // not configured
        {"Negativ", false, 0, 0} // refused while loading
    };
    for (const auto& f : faelle) {
        // Both boxes start each case dark; otherwise a bit from the case before would be taken for
        // this one's.
        for (int i = 0; i < 2; ++i)
            m_Liste.GetDevice(i)->AusgaengeAddOn = {};
        EXPECT_EQ(m_Manager.SetOutput(m_Ordner, QLatin1String(f.name), true), f.ergebnis) << f.name;
        // Checks the right pin and also that the other box stays dark: "Licht" must give 1 << 2 =
        // 4 on device 2 and 0 on device 1.
        for (int g = 1; g <= 2; ++g)
            EXPECT_EQ(m_Liste.GetDevice(g - 1)->AusgaengeAddOn[0], g == f.geraet ? 1 << f.bit : 0)
                << f.name << " device " << g;
    }

    TDevice& box1 = *m_Liste.GetDevice(0);
    EXPECT_FALSE(m_Manager.GetInput(m_Ordner, QStringLiteral("Taste")));
    // "Taste" is number 2 on device 1, hence bit 1 of the first box.
    box1.Eingaenge[0] = 1 << 1;
    EXPECT_TRUE(m_Manager.GetInput(m_Ordner, QStringLiteral("Taste")));
    EXPECT_FALSE(m_Manager.GetInput(m_Ordner, QStringLiteral("Alt"))) << "an output";

    ASSERT_TRUE(m_Manager.SetOutputIntervall(m_Ordner, QStringLiteral("Alt"), 200, 300));
    ASSERT_EQ(box1.BlinkAusgaenge.size(), 1u);
    EXPECT_EQ(box1.BlinkAusgaenge[0].Ausgang, 1);
    EXPECT_EQ(box1.BlinkAusgaenge[0].EinZeit, 200);
    // Switched on by hand, so that the check below can tell that ending the blinking also turns
    // the output off.
    box1.SetAusgangAddOn(1, true);
    // A second time of 0 ends the blinking: the entry leaves the list and the output goes dark.
    ASSERT_TRUE(m_Manager.SetOutputIntervall(m_Ordner, QStringLiteral("Alt"), 200, 0));
    EXPECT_TRUE(box1.BlinkAusgaenge.empty());
    EXPECT_EQ(box1.AusgaengeAddOn[0], 0);
    EXPECT_FALSE(m_Manager.SetOutputIntervall(m_Ordner, QStringLiteral("Weit"), 1, 1));

    GlobalData->Rennbahn.DevList = nullptr;
    EXPECT_FALSE(m_Manager.SetOutput(m_Ordner, QStringLiteral("Alt"), true)) << "no track";
}

TEST_F(ConfigManager, LoadingAgainRenewsConfigurationVariablesAndLocks)
{
    TAddOnRBSManager::LoadConfigPackage(m_Ordner, QStringLiteral("G.P"));
    m_Manager.Load(m_Ordner);
    qint32 farbe = 0;
    ASSERT_TRUE(fsVariablenManager->GetIntegerVar(m_Ordner, QStringLiteral("farbe"), farbe));
    EXPECT_EQ(farbe, 5);
    // Three changes with different fates on reload: the package variable returns to 5, the
    // script's own variable disappears, and the variable under another key stays.
    fsVariablenManager->SetIntegerVar(m_Ordner, QStringLiteral("farbe"), 99);
    fsVariablenManager->SetIntegerVar(m_Ordner, QStringLiteral("zwischen"), 1);
    fsVariablenManager->SetIntegerVar(QStringLiteral("andere"), QStringLiteral("x"), 1);
    // The plain lock and the event lock of one folder are separate, so two are counted.
    m_Manager.Enter(m_Ordner);
    m_Manager.EnterEvent(m_Ordner, 3);
    EXPECT_EQ(m_Manager.AnzahlLocks(), 2);

    // The file now binds "Licht" elsewhere and is otherwise empty.
    Schreibe(QStringLiteral("<Config><IOConfig><DigOutput name=\"Licht\" usbdevice=\"1\" "
                            "number=\"4\"/></IOConfig></Config>"));
    m_Manager.Load(m_Ordner);
    EXPECT_EQ(m_Manager.AnzahlLocks(), 0);
    EXPECT_EQ(m_Manager.AnzahlIOConfigs(), 1);
    // The number is kept as written in the file, counted from 1; the shift to a bit happens only
    // on access.
    const auto licht = m_Manager.FindeIOConfig(m_Ordner, QStringLiteral("Licht"), fsDigOutput);
    ASSERT_TRUE(licht);
    EXPECT_EQ(licht->Nummer, 4);
    ASSERT_TRUE(fsVariablenManager->GetIntegerVar(m_Ordner, QStringLiteral("farbe"), farbe));
    EXPECT_EQ(farbe, 5) << "made again from the input variable";
    EXPECT_FALSE(fsVariablenManager->FindVar(m_Ordner, QStringLiteral("zwischen")));
    EXPECT_TRUE(fsVariablenManager->FindVar(QStringLiteral("andere"), QStringLiteral("x")));
    // The locks held before the reload are still left by their holder.
    m_Manager.Leave(m_Ordner);
    m_Manager.LeaveEvent(m_Ordner, 3);

    // The unclosed elements make the parse fail. The earlier "Licht" must not survive that, and
    // the failure is reported once, with the folder in the first line.
    Schreibe(QStringLiteral("<Config><IOConfig>"));
    m_Manager.Load(m_Ordner);
    EXPECT_EQ(m_Manager.AnzahlIOConfigs(), 0);
    EXPECT_TRUE(fsVariablenManager->FindVar(m_Ordner, QStringLiteral("farbe")))
        << "package variables are made even when the file is broken";
    const auto meldungen = AufgezeichneteMeldungen();
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_TRUE(meldungen[0].Meldung.Text.startsWith(QStringLiteral("ConfigManager.load: ") +
                                                     m_Ordner + QLatin1Char('\n')));

    // Unlike Load, which renews one folder, Clear also removes the variable stored under "andere".
    m_Manager.Clear();
    EXPECT_EQ(fsVariablenManager->Count(), 0);
}

TEST_F(ConfigManager, NamedLocksNestForTheHolderAndIgnoreOthers)
{
    const QString a = QStringLiteral("/x/AddOn/G/A");
    // The path need not exist, because the lock functions use it merely as a name.
    m_Manager.Enter(a);
    m_Manager.Enter(a); // the holder may enter again
    m_Manager.EnterEvent(a, 1);
    m_Manager.EnterEvent(a, 2);
    // Entering twice under one name nests in a single lock, while each event number has its own: 1
    // + 2 = 3.
    EXPECT_EQ(m_Manager.AnzahlLocks(), 3);
    m_Manager.Leave(QStringLiteral("/x/AddOn/G/B")); // no such lock: nothing
    m_Manager.Leave(a);
    m_Manager.Leave(a);
    m_Manager.Leave(a); // one Leave too many is ignored
    m_Manager.LeaveEvent(a, 1);
    m_Manager.LeaveEvent(a, 2);
    // Entlade on a lock this thread holds frees nothing under it.
    m_Manager.Enter(a);
    m_Manager.Entlade(a);
    EXPECT_EQ(m_Manager.AnzahlLocks(), 0);
    m_Manager.Leave(a);
    // Runs here with no lock registered and has to cope with that.
    m_Manager.GebeAlleFrei();
    // Both numbers count from 1, so a 0 in either place refuses the entry.
    EXPECT_FALSE(m_Manager.AddIOConfig(a, QStringLiteral("x"), fsDigOutput, 1, 0));
    EXPECT_FALSE(m_Manager.AddIOConfig(a, QStringLiteral("x"), fsDigOutput, 0, 1));
    EXPECT_TRUE(m_Manager.AddIOConfig(a, QStringLiteral("x"), fsDigOutput, 1, 1));
    // Names ignore case within one kind, so "X" collides with "x" even though its numbers differ.
    // The same name as an input is accepted below.
    EXPECT_FALSE(m_Manager.AddIOConfig(a, QStringLiteral("X"), fsDigOutput, 2, 2));
    EXPECT_TRUE(m_Manager.AddIOConfig(a, QStringLiteral("x"), fsDigInput, 2, 2));
}

} // namespace
