// The race options page in its three places: which tabs each place shows and which one is
// active, that a place stores only its own groups, the Control Unit track hiding the fuel and
// false-start tabs, and the fuel sub-page kept across creations.
#include "core/ULkData.h"
#include "core/URegHelper.h"
#include "race/ui/FrBestrafung.h"
#include "race/ui/FrLapwerkTanken.h"
#include "race/ui/FrOptionenRennen.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Needs neither a box nor a track, only the registry file and the global data. Each test starts
// with all eight groups assigned to the general settings and moves a group by changing its
// selector.
class OptionenRennen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Tmp.isValid());
        ErzeugeRegHelper(m_Tmp.filePath(QStringLiteral("registry.ini")));
        ErzeugeLkData();
        tAllgemeineEinstellungen& a = GlobalData->Session.AllgemeineEinstellungen;
        // Set explicitly, so that the expected tabs do not depend on the defaults of the session.
        for (quint8* selektor :
             {&a.cbOptionen, &a.cbFruehstarter, &a.cbAudioManager, &a.cbSlotFarben,
              &a.cbTastenBestrafung, &a.cbTankSimulation, &a.cbKategorie, &a.cbAddOn})
            *selektor = OptionenQuelleAllgDaten;
    }
    void TearDown() override
    {
        FreigebeLkData();
        FreigebeRegHelper();
    }

    // Tabs of other places are hidden, not removed, so count() includes them and each has to be
    // asked for its visibility.
    static QStringList SichtbareTabs(const TFrameOptionenRennen& f)
    {
        QStringList r;
        for (int i = 0; i < f.pcOptionen->count(); ++i)
            if (f.pcOptionen->isTabVisible(i))
                r << f.pcOptionen->tabText(i);
        return r;
    }
    static QString AktiverTab(const TFrameOptionenRennen& f)
    {
        return f.pcOptionen->tabText(f.pcOptionen->currentIndex());
    }

    QTemporaryDir m_Tmp;
};

} // namespace

TEST_F(OptionenRennen, EachPlaceShowsTheGroupsItEdits)
{
    // The lists are compared in order, so this is also the order of the tabs.
    const QStringList alle = {"TankSimulation",    "Frühstarter-Bestrafung", "Tasten-Bestrafung",
                              "AudioManager",      "Kategorieauswahl",       "Spur/Regler-Farben",
                              "AddOn Aktivierung", "Chaos-Optionen"};
    TFrameOptionenRennen f;
    f.LadeWerte(OptionenQuelleAllgDaten);
    EXPECT_EQ(SichtbareTabs(f), alle);
    EXPECT_EQ(AktiverTab(f), QStringLiteral("TankSimulation"));
    // No group belongs to the start centre yet, so only its own tab "Lapwerk Online" remains.
    f.LadeWerte(OptionenQuelleSession);
    EXPECT_EQ(SichtbareTabs(f), QStringList{"Lapwerk Online"});
    f.WaehleStartCenterSeite();
    EXPECT_EQ(AktiverTab(f), QStringLiteral("Lapwerk Online"));
    // The track has no tab of its own: without an assigned group the page is empty.
    f.LadeWerte(OptionenQuelleRennbahn);
    EXPECT_TRUE(SichtbareTabs(f).isEmpty());

    // cbOptionen decides about the chaos tab, cbTastenBestrafung about the key penalty tab. The
    // same frame is loaded again, so tabs hidden before must come back.
    GlobalData->Session.AllgemeineEinstellungen.cbOptionen = OptionenQuelleSession;
    GlobalData->Session.AllgemeineEinstellungen.cbTastenBestrafung = OptionenQuelleRennbahn;
    f.LadeWerte(OptionenQuelleSession);
    EXPECT_EQ(SichtbareTabs(f), QStringList({"Chaos-Optionen", "Lapwerk Online"}));
    EXPECT_EQ(AktiverTab(f), QStringLiteral("Chaos-Optionen"));
    f.LadeWerte(OptionenQuelleRennbahn);
    EXPECT_EQ(SichtbareTabs(f), QStringList{"Tasten-Bestrafung"});
}

TEST_F(OptionenRennen, APlaceStoresOnlyItsOwnGroups)
{
    // A reference to the live session: SpeichereWerte changes what o shows, while the copy
    // "vorher" keeps the state before.
    tOptionenRennen& o = GlobalData->Session.OptionenRennen;
    GlobalData->Session.AllgemeineEinstellungen.cbOptionen = OptionenQuelleSession;
    o.rbStrafeChaosSlotStrafkatalog = true;
    o.cbChaosRennzeitLaeuftWeiter = true;
    o.cbTankSimulationEin = true;
    o.TankSimuVerbrauch.edTankZeitMax = 4242;
    o.FruehStarter.RundenStrafe = 7;
    const tOptionenRennen vorher = o;

    TFrameOptionenRennen f;
    f.LadeWerte(OptionenQuelleSession);
    EXPECT_TRUE(f.rbStrafeChaosSlotStrafkatalog->isChecked());
    EXPECT_TRUE(f.cbChaosRennzeitLaeuftWeiter->isChecked());
    // The session value is true, yet the box stays unchecked, because this place does not load
    // foreign groups. If saving wrote the box back, it would switch the fuel simulation off; the
    // check after SpeichereWerte guards against that.
    EXPECT_FALSE(f.cbTankSimulationEin->isChecked()) << "the fuel tab is not this place's";
    f.cbBestDialog->setChecked(true);
    f.SpeichereWerte(OptionenQuelleSession);
    EXPECT_TRUE(o.cbBestDialog);
    EXPECT_TRUE(o.rbStrafeChaosSlotStrafkatalog);
    EXPECT_TRUE(o.cbTankSimulationEin);
    EXPECT_EQ(o.TankSimuVerbrauch, vorher.TankSimuVerbrauch);
    EXPECT_EQ(o.FruehStarter, vorher.FruehStarter);

    // The general settings' place: fuel and false start go back as shown.
    f.LadeWerte(OptionenQuelleAllgDaten);
    EXPECT_TRUE(f.cbTankSimulationEin->isChecked());
    EXPECT_EQ(f.FrFruehstarter->eRundenstrafe->value(), 7);
    f.cbFruehStartKeinAbbruch->setChecked(true);
    // The field takes seconds, the session holds milliseconds: 6.0 is stored as 6000.
    f.FrameLapwerkTanken->edTankZeitMax->setValue(6.0);
    f.SpeichereWerte(OptionenQuelleAllgDaten);
    EXPECT_TRUE(o.cbFruehStartKeinAbbruch);
    EXPECT_EQ(o.TankSimuVerbrauch.edTankZeitMax, 6000);
    EXPECT_EQ(o.FruehStarter.RundenStrafe, 7);
    // Set from the start centre above; saving the general settings must not touch it.
    EXPECT_TRUE(o.cbBestDialog) << "the chaos group is the start centre's";
}

TEST_F(OptionenRennen, ControlUnitTrackHidesFuelAndFalseStart)
{
    tAllgemeineEinstellungen& a = GlobalData->Session.AllgemeineEinstellungen;
    // Three groups move to the start centre: two that a Control Unit track hides and one that it
    // leaves visible.
    a.cbTankSimulation = OptionenQuelleSession;
    a.cbFruehstarter = OptionenQuelleSession;
    a.cbSlotFarben = OptionenQuelleSession;
    TFrameOptionenRennen f;
    f.LadeWerte(OptionenQuelleSession);
    const QStringList analog = {"TankSimulation", "Frühstarter-Bestrafung", "Spur/Regler-Farben",
                                "Lapwerk Online"};
    EXPECT_EQ(SichtbareTabs(f), analog);

    // The flag is set by hand in place of loading a track. The refresh gets no place as argument,
    // so the frame goes by the one from the last LadeWerte.
    GlobalData->RunTime.CUBahn = true;
    f.AktualisiereFuerRennbahn();
    EXPECT_EQ(SichtbareTabs(f), QStringList({"Spur/Regler-Farben", "Lapwerk Online"}));
    // The active fuel tab has just been hidden, so the first visible tab takes over.
    EXPECT_EQ(AktiverTab(f), QStringLiteral("Spur/Regler-Farben"));

    GlobalData->RunTime.CUBahn = false;
    f.AktualisiereFuerRennbahn();
    EXPECT_EQ(SichtbareTabs(f), analog);
    // Back on the analogue track the first visible tab is active again, not the one shown in
    // between.
    EXPECT_EQ(AktiverTab(f), QStringLiteral("TankSimulation"));
}

TEST_F(OptionenRennen, FuelSubPageIsKept)
{
    {
        // The inner block destroys this frame before the next one is created, so the page can only
        // come back through the registry.
        TFrameOptionenRennen f;
        // The registry file is new for each test, so the first page is the starting point.
        EXPECT_EQ(f.pcTankSimulation->currentIndex(), 0);
        EXPECT_EQ(f.pcTankSimulation->tabText(1),
                  QStringLiteral("Einstellungen für Lapwerk-Tanken"));
        f.pcTankSimulation->setCurrentIndex(1);
    }
    TFrameOptionenRennen wieder;
    EXPECT_EQ(wieder.pcTankSimulation->currentIndex(), 1);
    // The default of -1 tells a key that was never written from a stored page 0.
    EXPECT_EQ(RegLeseInteger(RegKeyEinstellungen, QStringLiteral("cTankSimuPageIndex"), -1), 1);
    // No LadeWerte has run here: this is the mode the fuel page has from its creation.
    EXPECT_EQ(wieder.FrameLapwerkTanken->Modus(), ltmStartCenter);
}
