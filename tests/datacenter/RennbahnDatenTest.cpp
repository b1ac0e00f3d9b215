// The track editor: its XMLData, loading by name in any letter case, the kind's controls, the
// checks on saving, the kept Option1, and the active race records that change only when the
// active track itself is saved; its categories shown by name.
#include "DataCenterTestDaten.h"
#include "common/Meldungstexte.h"
#include "common/TestRennbahnDaten.h"
#include "core/ProgrammUmgebung.h"
#include "core/UDBCache.h"
#include "core/UXMLHelper.h"
#include "datacenter/ui/FoRennbahnDaten.h"
#include "devices/UDevList.h"
#include "devices/UDevTypen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <mutex>
#include <pugixml.hpp>

namespace {

// Each test opens a TFormRennbahnDaten on newly filled test data, sets its widgets directly
// instead of showing the window, and saves through Speichern. The outcome is then read from three
// places: the stored CourseItems row through Spalte, the recorded messages through Meldungstexte,
// and global state such as GlobalData and TimerData. LadeRennbahn has to come before the edits,
// since it fills the controls. Recorded messages pile up and are compared as a whole list, so they
// are cleared before a further save whose messages are checked.
class RennbahnEditor : public ::testing::Test
{
protected:
    // A failed ASSERT here makes gtest skip the test body, so no test runs on a half-filled
    // database. The messages are cleared last, so that whatever the setup recorded can't show up
    // in a test's exact list.
    void SetUp() override
    {
        ASSERT_TRUE(u.IstBereit());
        QString fehler;
        ASSERT_TRUE(TestRennbahnDaten::Fuelle(&fehler)) << qPrintable(fehler);
        LoescheAufgezeichneteMeldungen();
    }
    // The column name is put into the SQL text because an identifier can't be bound; the track
    // name is bound as :C. A missing row gives "<keine Zeile>", which keeps it apart from a row
    // whose column is null or empty.
    static QString Spalte(const QString& bahn, const char* spalte)
    {
        QSqlQuery& q = DataModul2->OpenStamm(
            QStringLiteral("select %1 from CourseItems where Course=:C").arg(QLatin1String(spalte)),
            {{"C", bahn}});
        return q.isValid() ? q.value(0).toString() : QStringLiteral("<keine Zeile>");
    }
    // Flattens the children of the root element to "name=text" in document order, so one list
    // comparison checks the keys, their values and their order together.
    static QStringList Schluessel(const QString& xmlData)
    {
        TXMLHelper xml;
        EXPECT_TRUE(xml.LoadXML(xmlData));
        QStringList namen;
        for (pugi::xml_node k : xml.Dokument().document_element().children())
            namen << QString::fromUtf8(k.name()) + QLatin1Char('=') +
                         QString::fromUtf8(k.text().as_string());
        return namen;
    }

    // As a fixture member it is built before SetUp and destroyed after the test body, so it
    // outlives the forms, which are locals of the tests.
    TProgrammUmgebung u{true};
};

TEST_F(RennbahnEditor, NewTrackWritesItsKeysInOrder)
{
    TFormRennbahnDaten f;
    // An empty name opens a new track; the number is the category it starts in, kept as "|5|".
    f.LadeRennbahn(QString(), 5);
    EXPECT_TRUE(f.IstNeu());
    EXPECT_EQ(f.edName->text(), QStringLiteral("Neue Rennbahn"));
    EXPECT_EQ(f.Kategorien(), QStringLiteral("|5|"));
    EXPECT_EQ(f.edTankReserve->value(), 20);
    EXPECT_EQ(f.edRelation->value(), 1);
    f.edName->setText(QStringLiteral("Heimbahn"));
    f.edLen->setValue(1234);
    // The time fields hold seconds while the XML holds whole milliseconds: 1.5 is stored as 1500,
    // 2 as 2000 and 0.25 as 250.
    f.edSecurityTime->setValue(1.5);
    f.edNachlaufzeit->setValue(2);
    f.edWartezeitTanken->setValue(0.25);
    f.cbFahrtrichtung->setChecked(true);
    // The list starts at one lane, so index 3 is stored as CountOfSlots 4.
    f.cbSpuren->setCurrentIndex(3);
    f.DevList()->AddDevice(dtSensorModul, -1);
    ASSERT_TRUE(f.Speichern()) << qPrintable(Meldungstexte().join('|'));
    EXPECT_EQ(Schluessel(Spalte("Heimbahn", "XMLData")),
              (QStringList{"Len=1234", "SecurityTime=1500", "eWartezeitTanken=250", "Relation=1",
                           "Nachlaufzeit=2000", "TankReserve=20", "Fahrtrichtung=true",
                           "PROXCarreraCodierung=false", "DigitaleRennbahn143=false"}));
    EXPECT_EQ(Spalte("Heimbahn", "CountOfSlots"), QStringLiteral("4"));
    // QString() equals both a null and an empty column, but not the "<keine Zeile>" of a missing
    // row.
    EXPECT_EQ(Spalte("Heimbahn", "Option1"), QString());
    TDevList geraete;
    ASSERT_TRUE(geraete.LeseXML(Spalte("Heimbahn", "XMLDeviceList")));
    EXPECT_EQ(geraete.Count(), 1);
    EXPECT_TRUE(Spalte("Heimbahn", "XMLOptionen").contains(QStringLiteral("<items")));
    EXPECT_TRUE(GlobalData->RennbahnListeGeaendert);

    TFormRennbahnDaten zweite;
    zweite.LadeRennbahn(QString(), 5);
    // Differs from the saved "Heimbahn" in case alone, and still counts as the same name.
    zweite.edName->setText(QStringLiteral("HEIMBAHN"));
    LoescheAufgezeichneteMeldungen();
    EXPECT_FALSE(zweite.Speichern());
    EXPECT_EQ(Meldungstexte(), QStringList{QStringLiteral("Rennbahnname existiert bereits !")});
    zweite.edName->setText(QStringLiteral("  "));
    LoescheAufgezeichneteMeldungen();
    EXPECT_FALSE(zweite.Speichern());
    EXPECT_EQ(Meldungstexte(),
              QStringList{QStringLiteral("Kein Name für die Rennbahn angegeben !")});
}

TEST_F(RennbahnEditor, ExistingTrackByAnyCaseKeepsOption1AndRefusesATakenName)
{
    // The XML holds Len alone, so the 20 expected for TankReserve below has to come from the
    // editor's default.
    ASSERT_TRUE(DataModul2->ExecStamm(
        QStringLiteral("update CourseItems set Option1='frei', XMLData='<items><Len>500</Len>"
                       "</items>' where Course='Analogbahn'")));
    TFormRennbahnDaten f;
    f.LadeRennbahn(QStringLiteral("ANALOGBAHN"), 0);
    ASSERT_FALSE(f.IstNeu());
    // The field shows the name as it was passed in, while the rename question further down quotes
    // the stored spelling "Analogbahn".
    EXPECT_EQ(f.edName->text(), QStringLiteral("ANALOGBAHN"));
    EXPECT_EQ(f.edLen->value(), 500);
    EXPECT_EQ(f.edTankReserve->value(), 20) << "missing TankReserve";
    EXPECT_EQ(f.cbSpuren->currentText(), QStringLiteral("2"));
    EXPECT_EQ(f.DevList()->Count(), 1);

    f.edName->setText(QStringLiteral("digitalbahn"));
    EXPECT_FALSE(f.Speichern());
    EXPECT_EQ(Meldungstexte(), QStringList{QStringLiteral("Rennbahnname existiert bereits !")});

    f.edName->setText(QStringLiteral("Analogbahn Neu"));
    LoescheAufgezeichneteMeldungen();
    // The answer must be set before Speichern, which asks the question while it runs. With mrNo
    // the track's own row is still renamed, as the lookup under the new name shows.
    LegeAntwortFest(mrNo);
    ASSERT_TRUE(f.Speichern());
    EXPECT_EQ(Meldungstexte(),
              QStringList{QStringLiteral("Rennbahn wurde umbenannt. Soll auch in der kompletten "
                                         "Lapwerk-ZT Datenbank - \"Analogbahn\" durch "
                                         "\"Analogbahn Neu\" ersetzt werden ?")});
    EXPECT_EQ(Spalte("Analogbahn Neu", "Option1"), QStringLiteral("frei"));
    EXPECT_TRUE(GlobalData->RennbahnGeaendert);
}

TEST_F(RennbahnEditor, KindSwitchesItsControls)
{
    TFormRennbahnDaten f;
    f.LadeRennbahn(QString(), 0);
    f.edWartezeitTanken->setValue(2);
    // The form is never shown, so isVisible would be false for every control; isHidden tells
    // whether the control itself was hidden.
    EXPECT_FALSE(f.cbFahrtrichtung->isHidden());
    EXPECT_EQ(f.lblSpuren->text(), QStringLiteral("Anzahl\n Spuren"));
    f.cbCourseTyp->setCurrentIndex(1);
    // Changing the kind also discards the waiting time of 2 entered above.
    EXPECT_EQ(f.edWartezeitTanken->value(), 0.0);
    EXPECT_TRUE(f.cbFahrtrichtung->isHidden());
    EXPECT_TRUE(f.gbAnalog->isHidden());
    EXPECT_FALSE(f.gbProdukt->isHidden());
    EXPECT_TRUE(f.gbKodierung->isHidden());
    EXPECT_EQ(f.lblSpuren->text(), QStringLiteral("Anzahl\n Fahrer"));
    f.cbCourseTyp->setCurrentIndex(2);
    EXPECT_FALSE(f.gbKodierung->isHidden());
    EXPECT_TRUE(f.gbProdukt->isHidden());
    f.rbCarreraKodierung->setChecked(true);
    f.edName->setText(QStringLiteral("Pro"));
    ASSERT_TRUE(f.Speichern());
    EXPECT_TRUE(Spalte("Pro", "XMLData")
                    .contains(QStringLiteral("<PROXCarreraCodierung>true</PROXCarreraCodierung>")));
}

TEST_F(RennbahnEditor, ActiveRaceRecordsChangeOnlyWithTheActiveTrack)
{
    ErzeugeDBCache(30, 25);
    ASSERT_TRUE(DBCache->LadeRennbahn(TestRennbahnDaten::Analogbahn));
    // Reads both fields under the lock that guards the race records; the int conversions copy
    // them, so the pair stays valid after the lock is released.
    auto werte = [] {
        std::lock_guard<std::recursive_mutex> sperre(*RealTimeCriticalSection);
        return std::make_pair(int(TimerData->CourseTyp), int(TimerData->CountOfSlots));
    };
    const auto vorher = werte();
    ASSERT_EQ(vorher, std::make_pair(0, 2));
    const tSession sitzung = GlobalData->Session;

    // Another track edited and cancelled, another saved: the race records stay.
    for (int speichern = 0; speichern < 2; ++speichern) {
        // Round 0 edits and closes with result 0, round 1 saves first and closes with 1. Kind 1
        // and eight lanes both differ from the active (0, 2), so a leak of either would show.
        TFormRennbahnDaten f;
        f.LadeRennbahn(TestRennbahnDaten::Digitalbahn, 0);
        f.cbCourseTyp->setCurrentIndex(1);
        f.cbSpuren->setCurrentIndex(7);
        if (speichern) {
            ASSERT_TRUE(f.Speichern());
        }
        f.done(speichern);
        EXPECT_EQ(werte(), vorher) << speichern;
        EXPECT_EQ(GlobalData->Session.OptionenRennen.cbFruehStartKeinAbbruch,
                  sitzung.OptionenRennen.cbFruehStartKeinAbbruch);
    }

    // The active track saved: its new lane count reaches the records when the editor closes.
    TFormRennbahnDaten aktiv;
    aktiv.LadeRennbahn(TestRennbahnDaten::Analogbahn, 0);
    aktiv.cbSpuren->setCurrentIndex(3);
    EXPECT_EQ(werte(), vorher) << "not while editing";
    ASSERT_TRUE(aktiv.Speichern());
    // The new lane count is checked only after done, so the test doesn't fix whether Speichern or
    // the closing passes it on. Index 3 turns (0, 2) into (0, 4).
    aktiv.done(1);
    EXPECT_EQ(werte(), std::make_pair(0, 4));
    FreigebeDBCache();
}

TEST_F(RennbahnEditor, CategoriesShownByNameAndResetToTheOpeningOne)
{
    DataCenterTestDaten::Kategorie(12, QStringLiteral("Heimbahnen"), 2, -3);
    DataCenterTestDaten::Kategorie(40, QStringLiteral("Clubbahnen"), 2, -3);
    // Each category number stands between its own pair of bars, so two of them give "|12||40|".
    ASSERT_TRUE(DataModul2->ExecStamm(
        QStringLiteral("update CourseItems set sDirID='|12||40|' where Course='Analogbahn'")));
    ASSERT_TRUE(DataModul2->ExecStamm(
        QStringLiteral("update CourseItems set sDirID='' where Course='Digitalbahn'")));
    TFormRennbahnDaten f;
    auto namen = [&f] {
        QStringList n;
        for (int i = 0; i < f.cbKategorien->count(); ++i)
            n << f.cbKategorien->itemText(i);
        return n;
    };
    f.LadeRennbahn(TestRennbahnDaten::Analogbahn, 12);
    EXPECT_EQ(namen(), (QStringList{QStringLiteral("Heimbahnen"), QStringLiteral("Clubbahnen")}));
    EXPECT_EQ(f.cbKategorien->currentIndex(), 0);
    // Heimbahnen (12) is the entry selected here, yet 12 is what remains: the button falls back to
    // the category the editor was opened with and does not remove the selected one.
    f.btnKategorieLoeschen->click();
    EXPECT_EQ(f.Kategorien(), QStringLiteral("|12|"));
    EXPECT_EQ(namen(), QStringList{QStringLiteral("Heimbahnen")});
    ASSERT_TRUE(f.Speichern()) << qPrintable(Meldungstexte().join('|'));
    EXPECT_EQ(Spalte(TestRennbahnDaten::Analogbahn, "sDirID"), QStringLiteral("|12|"));

    // A track without categories leaves none of the one loaded before; a new one starts in its.
    f.LadeRennbahn(TestRennbahnDaten::Digitalbahn, 12);
    EXPECT_TRUE(namen().isEmpty());
    EXPECT_EQ(f.cbKategorien->currentIndex(), -1);
    f.LadeRennbahn(QString(), 40);
    EXPECT_EQ(namen(), QStringList{QStringLiteral("Clubbahnen")});
}

} // namespace
