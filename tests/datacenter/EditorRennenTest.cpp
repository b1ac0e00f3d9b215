// A car and a track made in the editors carry a race: the car with properties and a picture,
// the track with a USB box, loaded into the race records by the master-data cache, and a race
// on the emulated box driven to its end with that car.
#include "common/TestRennbahnDaten.h"
#include "core/UDBCache.h"
#include "datacenter/UCarDataConfig.h"
#include "datacenter/ui/FoFahrzeugDaten.h"
#include "datacenter/ui/FoRennbahnDaten.h"
#include "datacenter/ui/FrBildLaden.h"
#include "datacenter/ui/FrFahrzeugEigenschaften.h"
#include "race/RennScreenTest.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

// Makes a car and a track in the editor forms, saves both, and lets the master-data cache read
// them back by name into the global records that the race then uses. The order is fixed: the car
// configuration exists before the car editor, both editors save before the cache loads, and track,
// drivers and car are in place before the race window opens. What the editors were given is
// checked twice, in the loaded records and again after the race. TearDown releases the cache and
// the car configuration before the base fixture takes down its own part.
class EditorRennen : public RennScreenTest
{
protected:
    void TearDown() override
    {
        FreigebeDBCache();
        FreigebeCarDataConfig();
        RennScreenTest::TearDown();
    }
};

TEST_F(EditorRennen, CarAndTrackFromTheEditorsRunARace)
{
    ErzeugeCarDataConfig();
    QTemporaryDir temp;
    const QString bild = temp.filePath(QStringLiteral("wagen.png"));
    QImage wagen(50, 30, QImage::Format_RGB32);
    wagen.fill(Qt::darkGreen);
    ASSERT_TRUE(wagen.save(bild, "PNG"));

    QString bildName;
    {
        TFormFahrzeugDaten f(nullptr, 0);
        f.LadeFahrzeug(0, -2);
        f.edName->setText(QStringLiteral("Annas Wagen"));
        f.cbCarTyp->setCurrentIndex(0);
        f.FrameEigenschaften->PropGrid->item(2, 1)->setText(QStringLiteral("Plafit"));
        f.BildFrame->TempOrdner = temp.path();
        ASSERT_TRUE(f.BildFrame->LoadPictureFile(bild));
        // Taken before saving, because the form is gone when the loaded car's picture path is
        // checked to end in this name.
        bildName = f.BildFrame->ZielName();
        ASSERT_TRUE(f.Speichern()) << MeldungsTexte().toStdString();
    }
    {
        TFormRennbahnDaten t;
        t.LadeRennbahn(QString(), -3);
        t.edName->setText(QStringLiteral("Editorbahn"));
        // Index 1 stands for two lanes, matching the two inputs wired below and the CountOfSlots
        // of 2 expected after loading.
        t.cbSpuren->setCurrentIndex(1);
        t.edLen->setValue(1000);
        t.edSecurityTime->setValue(1.0);
        t.edRelation->setValue(32);
        TDevice* box = t.DevList()->AddDevice(dtSensorModul, -1);
        for (int e = 1; e <= 2; ++e) {
            box->Eingang[e].StartZiel = 1;
            box->Eingang[e].Slot = e;
        }
        // The first index runs one ahead of the last: f = 0 sets [1][0][0], f = 6 sets [7][0][6].
        for (int f = 0; f <= 6; ++f)
            box->Schaltregel[f + 1][0][f].Aktiv = true;
        ASSERT_TRUE(t.Speichern()) << MeldungsTexte().toStdString();
        t.done(1);
    }

    // The master-data cache takes the track over; it frees the list the fixture had set.
    ErzeugeDBCache(30, 25);
    // The lower-case name has to find the track saved as "Editorbahn".
    ASSERT_TRUE(DBCache->LadeRennbahn(QStringLiteral("editorbahn")))
        << MeldungsTexte().toStdString();
    Bahnliste = GlobalData->Rennbahn.DevList;
    ASSERT_EQ(Bahnliste->Count(), 1);
    EXPECT_EQ(TimerData->CountOfSlots, 2);
    EXPECT_EQ(TimerData->Len, 1000);
    // The editor's 1.0 arrives as 1000 in the race records.
    EXPECT_EQ(TimerData->SecurityTime, 1000);
    EXPECT_EQ(TimerData->TankReserve, 20);

    AnnaUndBernd();
    DBCache->SetzeFahrzeug(QStringLiteral("Annas Wagen"), 1, false);
    ASSERT_TRUE(FahrzeugData[1].InBenutzung);
    EXPECT_EQ(FahrzeugData[1].FahrzeugName, QStringLiteral("Annas Wagen"));
    EXPECT_TRUE(FahrzeugData[1].Bild.endsWith(bildName)) << FahrzeugData[1].Bild.toStdString();

    Emu->NeueBox(dtSensorModul);
    TestRennen(2);
    ASSERT_NO_FATAL_FAILURE(OeffneUndStarteRennen());
    FahreZweiRunden();
    ASSERT_TRUE(WarteBis([] { return SingleAusgabe->RennModusText == "Rennen beendet"; }))
        << SingleAusgabe->RennModusText.toStdString();
    {
        // The lock covers only these reads; its block ends before the window is closed and waited
        // for.
        std::lock_guard<std::recursive_mutex> sperre(*RealTimeCriticalSection);
        EXPECT_EQ(TimerData->Slot[1].Runde, 2);
        EXPECT_EQ(FahrzeugData[1].FahrzeugName, QStringLiteral("Annas Wagen"));
    }
    Fenster->close();
    ASSERT_TRUE(WarteBis([this] { return Fenster.isNull(); }));
}

} // namespace
