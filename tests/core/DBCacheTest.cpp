/*
 * Tests the cache that loads tracks, drivers, cars and favourites from the database into the
 * global session data. The fixture builds a session with its database, the helpers insert rows,
 * and a load through the global cache then has to fill GlobalData, TimerData and the slot arrays.
 * Those globals survive from one load to the next inside a test, and several checks rely on this
 * to show that old values are replaced or, after a failure, kept. Messages are captured either by
 * the session's recorder or by a display that also probes the kernel's lock. Pictures are loaded
 * by a background loader and arrive later through its signal.
 */
#include "common/WarteBis.h"
#include "core/SessionUmgebung.h"

#include "core/UDBCache.h"
#include "core/UDBCacheKategorie.h"
#include "core/UObject.h"
#include "core/UXMLHelper.h"
#include "core/UXMLWriter.h"
#include "devices/UDevList.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QSqlQuery>
#include <future>
#include <vector>

namespace {

// A message display that notes whether the kernel's lock was free while a box was up: another
// thread tries to take it.
class LockPruefendeAnzeige : public IMeldungsAnzeige
{
public:
    // Notes the text of the box, and notes it a second time in MitSperre if the lock was held. It
    // answers OK at once, so no test waits for a user.
    int Zeige(const TMeldung& meldung) override
    {
        Texte << meldung.Text;
        // The try has to run on another thread: the one showing the box may be the holder itself,
        // and its own attempt would not tell whether others are blocked. A lock that was obtained
        // is released by the same thread at once.
        auto frei = std::async(std::launch::async, [] {
            if (!RealTimeCriticalSection->try_lock())
                return false;
            RealTimeCriticalSection->unlock();
            return true;
        });
        // Waits for the other thread, so the lock is free again, if it was taken, before the box
        // returns.
        if (!frei.get())
            MitSperre << meldung.Text;
        return mrOk;
    }
    QStringList Texte;
    QStringList MitSperre;
};

// One device for a test track, reduced to what decides about the timing source.
struct tGeraet
{
    int Typ;
    int StartZielEingang = 0; // input with a start/finish role, 0 = none
};

// Builds the device document through the real device list and its own writer, so the tests follow
// the stored format without spelling it out. A type the list does not accept is left out.
QString GeraeteListe(const std::vector<tGeraet>& geraete)
{
    TDevList liste;
    for (const tGeraet& g : geraete) {
        TDevice* d = liste.AddDevice(g.Typ, -1);
        if (!d)
            continue;
        // The number is used directly as the index of the input, so 1 means Eingang[1].
        if (g.StartZielEingang > 0)
            d->Eingang[g.StartZielEingang].StartZiel = 1;
        if (g.Typ == dtCCU30352)
            d->CCU_Startampel = true;
    }
    return liste.SchreibeXML();
}

// The fixture has the same name as the global cache pointer and hides it, which is why the tests
// write ::DBCache.
class DBCache : public SessionUmgebung
{
protected:
    void SetUp() override
    {
        SessionUmgebung::SetUp();
        // The cache is created after the session it works on, with tiles of 30 x 25 pixels; the
        // picture test expects this size.
        ErzeugeDBCache(30, 25);
    }
    void TearDown() override
    {
        // A display installed by a test is a local variable of its body and no longer exists here,
        // so its pointer is taken out before anything else. The rest is released in reverse order,
        // the session last.
        InstalliereMeldungsAnzeige(nullptr);
        FreigebeRennbahnDevList();
        FreigebeDBCache();
        SessionUmgebung::TearDown();
    }

    // Inserts an active track. The type 1 is used for Control Unit tracks, and the three documents
    // may be empty.
    static void Rennbahn(const QString& name, int anzahlSlots, int typ, const QString& geraete,
                         const QString& optionen = QString(), const QString& xmlData = QString())
    {
        Stamm(QStringLiteral("Insert into CourseItems (Course,Activ,CountOfSlots,CourseTyp,"
                             "Picture,FullName,sDirID,XMLData,XMLDeviceList,XMLOptionen,Mode) "
                             "values (:Course,1,:Slots,:Typ,'bahn.png','Voller Name','|-3|',"
                             ":XMLData,:Geraete,:Optionen,0)"),
              {{QStringLiteral("Course"), name},
               {QStringLiteral("Slots"), QVariant(anzahlSlots)},
               {QStringLiteral("Typ"), QVariant(typ)},
               {QStringLiteral("XMLData"), xmlData},
               {QStringLiteral("Geraete"), geraete},
               {QStringLiteral("Optionen"), optionen}});
    }

    // Inserts a driver whose short name is the first three letters. The category numbers in dir
    // are enclosed in bars, as in "|3|7|", so that a search for 3 does not hit 13.
    static void Fahrer(const QString& name, int aktiv, const QString& dir,
                       const QString& nation = QString())
    {
        Stamm(QStringLiteral("Insert into DriverItems (Driver,Activ,sDirID,Nation,Picture,"
                             "Shortname) values (:Driver,:Activ,:Dir,:Nation,'',:Kurz)"),
              {{QStringLiteral("Driver"), name},
               {QStringLiteral("Activ"), QVariant(aktiv)},
               {QStringLiteral("Dir"), dir},
               {QStringLiteral("Nation"), nation},
               {QStringLiteral("Kurz"), name.left(3)}});
    }

    // Inserts an active car; an empty document means that it has no settings of its own.
    static void Fahrzeug(const QString& name, const QString& xmlData)
    {
        Stamm(QStringLiteral("Insert into CarItems (Car,Activ,CarType,CarID,XMLData,sDirID) "
                             "values (:Car,1,0,0,:XMLData,'|-2|')"),
              {{QStringLiteral("Car"), name}, {QStringLiteral("XMLData"), xmlData}});
    }
};

} // namespace

TEST_F(DBCache, TrackDevicesGiveTheTimingSource)
{
    struct Fall
    {
        const char* name;
        std::vector<tGeraet> geraete;
        quint8 zeitQuelle;
        bool cu;
        bool tnt;
    };
    // A box gives source 1 and a Control Unit alone gives 7. If a box has a start/finish input it
    // takes over the timing, in whichever order the two are listed, while the track still counts
    // as a Control Unit track.
    const Fall faelle[] = {
        {"Box ohne Start/Ziel", {{dtSensorModul}}, 1, false, false},
        {"Control Unit", {{dtCCU30352}}, 7, true, false},
        {"Control Unit und Box mit Start/Ziel", {{dtCCU30352}, {dtSensorModul, 1}}, 1, true, false},
        {"Box mit Start/Ziel vor der Control Unit",
         {{dtSensorModul12E4A, 3}, {dtCCU30352}},
         1,
         true,
         false},
        {"Rundenzaehler", {{dtCRz30342}}, 4, false, false},
        {"Funkschiene", {{dtFunkAnalog}}, 12, false, false},
        {"Tanknetzteil", {{dtSensorModul, 2}, {dtTNTPlus}}, 1, false, true},
    };
    // The false-start group lives with the track; a Control Unit track forces its "no abort"
    // switch off.
    GlobalData->Session.AllgemeineEinstellungen.cbFruehstarter = OptionenQuelleRennbahn;
    const QString optionen = QStringLiteral(
        "<items><FruehStarter><RundenStrafe>4</RundenStrafe><cbFruehStartKeinAbbruch>true"
        "</cbFruehStartKeinAbbruch></FruehStarter></items>");
    LockPruefendeAnzeige anzeige;
    InstalliereMeldungsAnzeige(&anzeige);
    for (const Fall& f : faelle) {
        const QString name = QString::fromUtf8(f.name);
        Rennbahn(name, 4, f.cu ? 1 : 0, GeraeteListe(f.geraete), optionen);
        // All cases load into the same session. The lap counter follows three Control Unit tracks,
        // so its case also shows that CUBahn is reset on loading.
        ASSERT_TRUE(::DBCache->LadeRennbahn(name)) << f.name;
        const tRunTime& rt = GlobalData->RunTime;
        EXPECT_EQ(rt.ZeitQuelle, f.zeitQuelle) << f.name;
        EXPECT_EQ(rt.CUBahn, f.cu) << f.name;
        EXPECT_EQ(rt.TNTAufBahn, f.tnt) << f.name;
        EXPECT_EQ(TimerData->TNTVorhanden, f.tnt ? 1 : 0) << f.name;
        EXPECT_EQ(GlobalData->Rennbahn.DevList->Count(), int(f.geraete.size())) << f.name;
        EXPECT_EQ(GlobalData->Session.OptionenRennen.FruehStarter.RundenStrafe, 4) << f.name;
        // The options say true in all cases, so false can only come from the Control Unit rule.
        EXPECT_EQ(GlobalData->Session.OptionenRennen.cbFruehStartKeinAbbruch, !f.cu) << f.name;
        if (f.cu) {
            EXPECT_EQ(GlobalData->Cu30352.CCU_Startampel, 1) << f.name;
        }
    }
    // None of the seven loads may raise a message.
    EXPECT_TRUE(anzeige.Texte.isEmpty()) << anzeige.Texte.join(u'|').toStdString();
}

TEST_F(DBCache, TrackIsFoundByGermanCaseRulesAndKeepsItsStoredName)
{
    Rennbahn(QStringLiteral("Müllerring"), 6, 0, QString(), QString(),
             QStringLiteral("<items><Len>425</Len><SecurityTime>1500</SecurityTime>"
                            "<Fahrtrichtung>true</Fahrtrichtung></items>"));
    // The upper-case umlaut has to match the lower-case one. The name taken over is the stored one
    // and not the one asked for.
    ASSERT_TRUE(::DBCache->LadeRennbahn(QStringLiteral("MÜLLERRING")));
    EXPECT_EQ(GlobalData->Rennbahn.RennbahnName, QStringLiteral("Müllerring"));
    EXPECT_EQ(GlobalData->Rennbahn.BildPfad,
              m_Ordner.DatenPfad() + QStringLiteral("Bilder/bahn.png"));
    EXPECT_EQ(TimerData->CountOfSlots, 6);
    // The lanes in use are numbered from 1 to the slot count, so with six slots entry 6 holds 6
    // and entry 7 is 0.
    EXPECT_EQ(TimerData->Spuren[6], 6);
    EXPECT_EQ(TimerData->Spuren[7], 0);
    EXPECT_EQ(TimerData->Len, 425);
    EXPECT_EQ(TimerData->SecurityTime, 1500);
    EXPECT_EQ(TimerData->Fahrtrichtung, 1);
    // The document does not mention the tank reserve, so this is the default.
    EXPECT_EQ(TimerData->TankReserve, 20);

    // Case is ignored, but "ue" is not taken for "ü".
    EXPECT_FALSE(::DBCache->LadeRennbahn(QStringLiteral("Muellerring")));
    EXPECT_EQ(Meldungen(), QStringList{QStringLiteral(
                               "Aktivierte Rennbahn Muellerring konnte nicht gefunden werden !")});
    EXPECT_FALSE(::DBCache->LadeRennbahnEx(QStringLiteral("Müllerring"), true, true));
    // The list holds just this one text although an earlier message was raised, so reading the
    // messages also empties the list. The track exists, and the load is still refused because of
    // the combination of switches.
    EXPECT_EQ(Meldungen(), QStringList{QStringLiteral("NEU kann nicht sein hier !")});
}

TEST_F(DBCache, TrackThatFailsPartWayLeavesTheActiveTrackWhole)
{
    Rennbahn(QStringLiteral("Alt"), 4, 0, GeraeteListe({{dtSensorModul, 1}}));
    ASSERT_TRUE(::DBCache->LadeRennbahn(QStringLiteral("Alt")));
    // The address is kept, not the content: the later comparison shows that the old list was
    // neither rebuilt nor exchanged.
    const TDevList* alteListe = GlobalData->Rennbahn.DevList;
    // Makes the key penalty part of the track's options, so that the broken document would have a
    // value to overwrite.
    GlobalData->Session.AllgemeineEinstellungen.cbTastenBestrafung = OptionenQuelleRennbahn;
    const tBestrafung vorher = GlobalData->Session.OptionenRennen.TastenBestrafung;

    // Valid header and devices (a Control Unit), but options that are not well-formed.
    Rennbahn(QStringLiteral("Kaputt"), 8, 1, GeraeteListe({{dtCCU30352}}),
             QStringLiteral("<items><TastenBestrafung><RundenStrafe>9</RundenStrafe>"),
             QStringLiteral("<items><Len>999</Len></items>"));
    LockPruefendeAnzeige anzeige;
    InstalliereMeldungsAnzeige(&anzeige);
    EXPECT_FALSE(::DBCache->LadeRennbahn(QStringLiteral("Kaputt")));

    // There is a single message for the failed load and it names the track. It was shown while the
    // lock was free, so an open box does not hold up the timing.
    ASSERT_EQ(anzeige.Texte.size(), 1);
    EXPECT_TRUE(anzeige.Texte.first().contains(QStringLiteral("Kaputt")));
    EXPECT_TRUE(anzeige.MitSperre.isEmpty());
    EXPECT_EQ(GlobalData->Rennbahn.RennbahnName, QStringLiteral("Alt"));
    EXPECT_EQ(GlobalData->Rennbahn.DevList, alteListe);
    // The failing track has 8 slots, type 1 and length 999. Finding 4, 0 and 0 shows that no part
    // of it was taken over before the options were found to be broken.
    EXPECT_EQ(TimerData->CountOfSlots, 4);
    EXPECT_EQ(TimerData->CourseTyp, 0);
    EXPECT_EQ(TimerData->Len, 0);
    EXPECT_FALSE(GlobalData->RunTime.CUBahn);
    EXPECT_TRUE(GlobalData->Session.OptionenRennen.TastenBestrafung == vorher);

    // A broken device document is reported (without the lock) and the track still loads.
    Rennbahn(QStringLiteral("Geraetefehler"), 4, 0,
             GeraeteListe({{dtSensorModul, 1}}) +
                 QStringLiteral("<?xml version=\"1.0\"?><Device><kaputt"));
    EXPECT_TRUE(::DBCache->LadeRennbahn(QStringLiteral("Geraetefehler")));
    // The display still holds the text of the failed load, so two or more texts mean that this
    // load added at least one.
    EXPECT_GE(anzeige.Texte.size(), 2);
    EXPECT_TRUE(anzeige.MitSperre.isEmpty()) << anzeige.MitSperre.join(u'|').toStdString();
    // The valid document in front of the broken one still supplies its single device.
    EXPECT_EQ(GlobalData->Rennbahn.DevList->Count(), 1);
}

TEST_F(DBCache, RecordsOfTheTrackAreLoaded)
{
    Rennbahn(QStringLiteral("Rekordbahn"), 2, 0, GeraeteListe({{dtSensorModul, 1}}));
    Fahrer(QStringLiteral("Anna"), 1, QStringLiteral("|-1|"));
    Fahrzeug(QStringLiteral("GT3"), QString());
    // The order is driver, car, date and lap time in milliseconds, all on slot 1. Bernd's 4900 is
    // the track record, Anna's best is 5000 in another car, and her best with the GT3 is 5100. The
    // four kinds of record can thus be told apart.
    const char* zeilen[][4] = {{"Anna", "GT3", "20240101", "5100"},
                               {"Bernd", "GT3", "20240202", "4900"},
                               {"Anna", "Käfer", "20240303", "5000"}};
    for (const auto& z : zeilen)
        Stat(QStringLiteral("Insert into StRoundtime (Course,Driver,Car,Date,Roundtime,Slot) "
                            "values ('Rekordbahn',:D,:C,:Datum,:Rz,1)"),
             {{QStringLiteral("D"), QString::fromUtf8(z[0])},
              {QStringLiteral("C"), QString::fromUtf8(z[1])},
              {QStringLiteral("Datum"), QString::fromUtf8(z[2])},
              {QStringLiteral("Rz"), QVariant(QString::fromUtf8(z[3]).toInt())}});
    ::DBCache->SetzeFahrer(QString(), QStringLiteral("Anna"), 1, 1, false);
    ::DBCache->SetzeFahrzeug(QStringLiteral("GT3"), 1, false);
    ::DBCache->SetzeFahrer(QString(), QStringLiteral(" "), 2, 2, true); // "Fahrer 2"

    // Driver and car have to be in their slots before the load, because the personal and car
    // records are looked up for whoever sits there.
    ASSERT_TRUE(::DBCache->LadeRennbahn(QStringLiteral("Rekordbahn")));
    EXPECT_EQ(TimerData->Bahnrekord, 4900);
    EXPECT_EQ(TimerData->BahnrekordFahrer, QStringLiteral("Bernd"));
    EXPECT_EQ(TimerData->BahnrekordDatum, QStringLiteral("02.02.2024"));
    const tRundenrekord& r1 = TimerData->Slot[1].Rekorde;
    EXPECT_EQ(r1.PersRundenrekord, 5000);
    EXPECT_EQ(r1.PersRundenrekordFz, 5100);
    EXPECT_EQ(r1.Slotrekord, 4900);
    // The best lap of the car counts whoever drove it, so Bernd's 4900 stands here although Anna
    // is in the slot.
    EXPECT_EQ(r1.FahrzeugRekordAbsolut, 4900);
    EXPECT_EQ(TimerData->Slot[2].Rekorde.PersRundenrekord, 0); // placeholder driver
}

TEST_F(DBCache, DriverListSortsByGermanRulesAndBindsTheCategory)
{
    ::DBCache->LadeFahrerListe(false);
    // Even without drivers the list starts with a blank entry for "nobody"; its picture index is
    // -1.
    EXPECT_EQ(::DBCache->FahrerNamen, QStringList{QStringLiteral(" ")});
    EXPECT_EQ(::DBCache->FahrerIndizes, QStringList{QStringLiteral("-1")});

    // The rows are inserted out of order. Ärger in category 13 must not turn up under category 3,
    // and Bernd is inactive, so he is missing from every expected list, even when all are asked
    // for.
    Fahrer(QStringLiteral("Zeta"), 1, QStringLiteral("|3|"));
    Fahrer(QStringLiteral("Özil"), 1, QStringLiteral("|4|"));
    Fahrer(QStringLiteral("anton"), 1, QStringLiteral("|3|7|"));
    Fahrer(QStringLiteral("Ärger"), 1, QStringLiteral("|13|"));
    Fahrer(QStringLiteral("Bernd"), 0, QStringLiteral("|3|"));

    struct Fall
    {
        const char* name;
        const char* kategorie;
        bool alle;
        QStringList erwartet;
    };
    // Umlauts sort beside their base letters and case does not matter, so anton comes before Ärger
    // and Özil before Zeta. A category text that does not fit the expected form is dropped as a
    // whole, and the list is then unfiltered.
    const Fall faelle[] = {
        {"ohne Kategorie", "", false, {" ", "anton", "Ärger", "Özil", "Zeta"}},
        {"Kategorie 3", "(sDirID like '%|3|%')", false, {" ", "anton", "Zeta"}},
        {"Kategorien 4 oder 7",
         "(sDirID like '%|4|%') OR (sDirID like '%|7|%')",
         false,
         {" ", "anton", "Özil"}},
        {"alle trotz Kategorie",
         "(sDirID like '%|3|%')",
         true,
         {" ", "anton", "Ärger", "Özil", "Zeta"}},
        {"eingeschleuster Text wird nicht angewandt",
         "(sDirID like '%|3|%') OR 1=1); delete from DriverItems; --",
         false,
         {" ", "anton", "Ärger", "Özil", "Zeta"}},
    };
    for (const Fall& f : faelle) {
        GlobalData->Session.OptionenRennen.KategorieFahrer = QString::fromUtf8(f.kategorie);
        EXPECT_TRUE(::DBCache->LadeFahrerListe(f.alle)) << f.name;
        EXPECT_EQ(::DBCache->FahrerNamen, f.erwartet) << f.name;
        // The blank entry has no picture, so there is one picture fewer than names. With five
        // names the indexes run from -1 to 3, which is 5 - 2 for the last one.
        EXPECT_EQ(::DBCache->FahrerBilder.size(), f.erwartet.size() - 1) << f.name;
        EXPECT_EQ(::DBCache->FahrerIndizes.last(), QString::number(f.erwartet.size() - 2))
            << f.name;
    }

    QStringList bahnen;
    Rennbahn(QStringLiteral("Zoo"), 4, 0, QString());
    Rennbahn(QStringLiteral("Äquator"), 4, 0, QString());
    Rennbahn(QStringLiteral("Berg"), 4, 0, QString());
    ::DBCache->HoleRennbahnListe(bahnen);
    // The track list follows the same rules: a blank entry first, and Äquator before Berg, where
    // plain character codes would put it last.
    EXPECT_EQ(bahnen, (QStringList{" ", "Äquator", "Berg", "Zoo"}));
}

TEST_F(DBCache, CategoryConditionIsParsedStrictly)
{
    struct Fall
    {
        const char* text;
        bool gueltig;
        QList<qint32> ids;
    };
    // The text has to consist entirely of sDirID conditions joined by OR. Case and the space
    // before a bracket do not matter, and negative numbers are allowed. Anything left over makes
    // the whole text invalid, as does a number such as 99999999999 that does not fit into 32 bits.
    const Fall faelle[] = {
        {"", true, {}},
        {"(sDirID like '%|3|%')", true, {3}},
        {"(sDirID like '%|3|%') OR (sDirID like '%|-12|%')", true, {3, -12}},
        {"(SDIRID LIKE '%|3|%') or(sDirID like '%|4|%')", true, {3, 4}},
        {"(sDirID like '%|3|%') OR 1=1", false, {}},
        {"(sDirID like '%|3|%'); drop table DriverItems", false, {}},
        {"(sDirID like '%|3 or 1=1|%')", false, {}},
        {"(sDirID like '%|99999999999|%')", false, {}},
    };
    for (const Fall& f : faelle) {
        // The list starts with a foreign value to show that it is emptied even when the text is
        // refused.
        QList<qint32> ids{42};
        EXPECT_EQ(KategorieFilterIDs(QString::fromUtf8(f.text), ids), f.gueltig) << f.text;
        EXPECT_EQ(ids, f.ids) << f.text;
    }
}

// Drivers and cars are put into the same slots repeatedly, so the checks cover what is loaded as
// well as what must vanish from the previous occupant.
TEST_F(DBCache, DriversAndCarsAreLoadedIntoTheSlots)
{
    Fahrer(QStringLiteral("Anna"), 1, QStringLiteral("|-1|"), QStringLiteral("DE"));
    Fahrer(QStringLiteral("Bernd"), 1, QStringLiteral("|-1|"));
    TimerData->CourseTyp = 1;

    ::DBCache->SetzeFahrer(QStringLiteral("Rot"), QStringLiteral("Anna"), 7, 7, false);
    const tFahrerData& f7 = FahrerData[7];
    EXPECT_TRUE(f7.InBenutzung);
    // With the track type 1, the fourth argument 7 marks the driver as not taking part; the next
    // call passes 6 for the same slot and the mark is gone.
    EXPECT_TRUE(f7.NichtDabei);
    EXPECT_EQ(f7.FahrerNameKurz, QStringLiteral("Ann"));
    EXPECT_EQ(f7.Flagge, m_Ordner.DatenPfad() + QStringLiteral("Flaggen/DE.bmp"));
    EXPECT_EQ(f7.Team, QStringLiteral("Rot"));

    // The next driver has no nation: the previous driver's flag must not stay.
    ::DBCache->SetzeFahrer(QString(), QStringLiteral("Bernd"), 7, 6, false);
    EXPECT_TRUE(FahrerData[7].Flagge.isEmpty());
    EXPECT_FALSE(FahrerData[7].NichtDabei);

    ::DBCache->SetzeFahrer(QString(), QStringLiteral("Unbekannt"), 3, 3, false);
    // A driver who is not in the database still occupies the slot and gets the default picture.
    EXPECT_TRUE(FahrerData[3].InBenutzung);
    EXPECT_EQ(FahrerData[3].Bild,
              m_Ordner.DatenPfad() + QStringLiteral("Bilder/Designer.Person.png"));
    ::DBCache->SetzeFahrer(QString(), QStringLiteral(" "), 3, 3, true);
    // For a blank name the last argument decides: true fills in a placeholder name made from the
    // slot number, false frees the slot.
    EXPECT_EQ(FahrerData[3].FahrerName, QStringLiteral("Fahrer 3"));
    ::DBCache->SetzeFahrer(QString(), QStringLiteral(" "), 3, 3, false);
    EXPECT_FALSE(FahrerData[3].InBenutzung);

    // Cars: own consumption when switched on (lap values in ms), else the session's.
    TimerData->CourseTyp = 0;
    // The car's own values differ from the session's below, so each result shows where it came
    // from. The switch has to be on for them to count.
    tTankSimuVerbrauch eigen;
    eigen.TankverbrauchFahrzeugAktiv = true;
    eigen.eVerbrauchSchnell = 6.5;
    eigen.eRzSchnell = 7.5;
    eigen.eRzLangsam = 9.0;
    // The document is produced by the same writer the program uses, with the scale added beside
    // the consumption values.
    TXMLHelper xml;
    xml.NewXML(QStringLiteral("items"));
    TXMLWriter::SchreibeTankSimuVerbrauch(xml, eigen);
    xml.AddValueInt(QStringLiteral("Massstab"), 32);
    Fahrzeug(QStringLiteral("GT3"), xml.GetXMLText());
    Fahrzeug(QStringLiteral("Käfer"), QString());
    GlobalData->Session.OptionenRennen.TankSimuVerbrauch.eRzSchnell = 8.0;
    GlobalData->Session.OptionenRennen.TankSimuVerbrauch.eVerbrauchSchnell = 3.5;

    ::DBCache->SetzeFahrzeug(QStringLiteral("GT3"), 1, false);
    EXPECT_TRUE(FahrzeugData[1].InBenutzung);
    EXPECT_EQ(FahrzeugData[1].Massstab, 32);
    // Lap times are stored in seconds and held in milliseconds: 7.5 becomes 7500. The consumption
    // is taken over without conversion.
    EXPECT_DOUBLE_EQ(FahrzeugData[1].TankSimuVerbrauch.eRzSchnell, 7500.0);
    EXPECT_DOUBLE_EQ(FahrzeugData[1].TankSimuVerbrauch.eVerbrauchSchnell, 6.5);
    ::DBCache->SetzeFahrzeug(QStringLiteral("Käfer"), 1, false);
    // Changing the car keeps the name of the one before. The Käfer has no document, so the
    // session's 8.0 applies and becomes 8000.
    EXPECT_EQ(FahrzeugData[1].FahrzeugNameAlt, QStringLiteral("GT3"));
    EXPECT_DOUBLE_EQ(FahrzeugData[1].TankSimuVerbrauch.eRzSchnell, 8000.0);
    EXPECT_DOUBLE_EQ(FahrzeugData[1].TankSimuVerbrauch.eVerbrauchSchnell, 3.5);
    ::DBCache->SetzeFahrzeug(QStringLiteral("Gibt es nicht"), 1, false);
    // An unknown car leaves the slot empty, unlike an unknown driver.
    EXPECT_FALSE(FahrzeugData[1].InBenutzung);
    EXPECT_TRUE(FahrzeugData[1].FahrzeugName.isEmpty());
}

TEST_F(DBCache, FavouritesKeepLastSettingsPerSocket)
{
    TFahrzeugFavoFahrer& favo = *GlobalData->FahrzeugFavoFahrer;
    favo.RennbahnTyp = 1;
    favo.FavoMode = 2;
    favo.SetzeFavorit(QStringLiteral("Anna"), QStringLiteral("GT3"), 4, 2);
    favo.SetzeFavorit(QStringLiteral(" "), QStringLiteral("GT3"), 4, 2);
    favo.SetzeLetzteEinstellung(QStringLiteral("Käfer"), 3, 1);
    // The call with the blank driver was ignored; what counts is Anna's favourite and the last
    // setting of socket 1.
    ASSERT_EQ(favo.Anzahl(), 2);

    struct Fall
    {
        const char* name;
        const char* fahrzeug;
        qint32 slot;
        bool bleibt;
    };
    // A last setting survives if it names a car or a usable slot. It is removed when both are
    // missing, and also when the slot is 9, even though a car is given.
    const Fall faelle[] = {
        {"Fahrzeug und Spur", "GT3", 2, true}, {"nur Spur", "", 4, true},
        {"nur Fahrzeug", "Käfer", 0, true},    {"leer und Spur 0 loescht", " ", 0, false},
        {"Spur 9 loescht", "GT3", 9, false},
    };
    for (const Fall& f : faelle) {
        // Puts an entry in place first. Otherwise a case that expects removal could pass merely
        // because the case before had already removed it.
        favo.SetzeLetzteEinstellung(QStringLiteral("Käfer"), 3, 1);
        favo.SetzeLetzteEinstellung(QString::fromUtf8(f.fahrzeug), f.slot, 1);
        const TFavoSet* e = favo.FindeLetzteEinstellung(1);
        EXPECT_EQ(e != nullptr, f.bleibt) << f.name;
        if (e && f.bleibt) {
            EXPECT_EQ(e->Slot, f.slot) << f.name;
        }
    }
    // The last case removed the entry, so it is set again. The locked call after it would delete
    // it if the lock were not respected.
    favo.SetzeLetzteEinstellung(QStringLiteral("GT3"), 2, 1);
    favo.Gesperrt = 1;
    favo.SetzeLetzteEinstellung(QString(), 0, 1); // ignored while locked
    favo.Gesperrt = 0;

    ASSERT_TRUE(favo.Speichern());
    // An entry of another version in the stored document is skipped.
    TObjectDB store;
    QString text;
    // Fetches the stored document as text, so that an entry can be altered in a way the class
    // itself does not offer.
    ASSERT_TRUE(store.Laden(otFahrzeugFavo, QStringLiteral("FahrzeugFavo"), text));
    text.replace(QStringLiteral("<FahrerName FahrzeugName=\"GT3\" RennbahnTyp=\"1\" Slot=\"2\" "
                                "Mode=\"2\" Steckplatz=\"4\" Version=\"1\">Anna"),
                 QStringLiteral("<FahrerName FahrzeugName=\"GT3\" RennbahnTyp=\"1\" Slot=\"2\" "
                                "Mode=\"2\" Steckplatz=\"4\" Version=\"2\">Anna"));
    // The replacement depends on the exact order of the attributes and does nothing if the text is
    // not found. This check stops the test before it could pass without an altered entry.
    ASSERT_TRUE(text.contains(QStringLiteral("Version=\"2\"")));
    ASSERT_TRUE(store.SpeichernXML(otFahrzeugFavo, QStringLiteral("FahrzeugFavo"), text));

    TFahrzeugFavoFahrer gelesen;
    // The track type is set before loading, to the same value under which the favourites were
    // saved.
    gelesen.RennbahnTyp = 1;
    gelesen.Laden();
    EXPECT_EQ(gelesen.FavoMode, 2);
    // Only Anna's entry carries the other version. The last setting next to it is still read, so
    // one skipped entry does not end the loading.
    EXPECT_EQ(gelesen.FindeFavorit(QStringLiteral("Anna")), nullptr);
    ASSERT_NE(gelesen.FindeLetzteEinstellung(1), nullptr);
    EXPECT_EQ(gelesen.FindeLetzteEinstellung(1)->FahrzeugName, QStringLiteral("GT3"));
}

// The start centre's pictures are read off the window thread: asking for one gives at once an
// empty picture of the tile's size in its place; the tile comes, and is in the list, when the
// loader reports it. A list filled anew meanwhile does not take the old request's tile.
TEST_F(DBCache, PicturesAreReadOffTheWindowThreadAsTheirRowsAreShown)
{
    const QString bilder = GlobalData->DatenPfad + QStringLiteral("Bilder/");
    QDir().mkpath(bilder);
    for (const auto& [name, farbe] : {std::pair{"Anna", Qt::red}, std::pair{"Bernd", Qt::blue}}) {
        // At 60 x 50 the picture has exactly twice the tile's size, so it fills the 30 x 25 tile
        // without a margin and the centre pixel shows its colour.
        QImage bild(60, 50, QImage::Format_RGB32);
        bild.fill(farbe);
        ASSERT_TRUE(bild.save(bilder + QLatin1String(name) + QStringLiteral(".png")));
        Stamm(QStringLiteral("Insert into DriverItems (Driver,Activ,sDirID,Picture) values "
                             "(:D,1,'|-1|',:P)"),
              {{QStringLiteral("D"), QString::fromLatin1(name)},
               {QStringLiteral("P"), QString::fromLatin1(name) + QStringLiteral(".png")}});
    }
    ASSERT_TRUE(::DBCache->LadeFahrerListe(true));
    // Two drivers give two picture places, with Anna at 0 and Bernd at 1; the blank entry has
    // none.
    ASSERT_EQ(::DBCache->FahrerBilder.size(), 2);
    int gekommen = 0;
    // Counts the reports of the loader, whether or not the tile ends up in the list.
    QObject::connect(::DBCache->BildLader(), &TKachelLader::Geladen, [&] { ++gekommen; });

    ::DBCache->BildNachladen(&::DBCache->FahrerBilder, 0);
    const QImage platz = ::DBCache->FahrerBilder.at(0);
    EXPECT_EQ(platz.size(), QSize(30, 25)) << "the row keeps the picture's room";
    ASSERT_TRUE(WarteBis([&] { return gekommen == 1; }));
    const QImage anna = ::DBCache->FahrerBilder.at(0);
    EXPECT_EQ(QColor(anna.pixel(15, 12)).name(), QColor(Qt::red).name());
    // Only row 0 was requested, so the place of row 1 is still a null image.
    EXPECT_TRUE(::DBCache->FahrerBilder.at(1).isNull()) << "a row not shown is not read";

    // Asked for, then the list is filled anew before the tile came.
    ::DBCache->BildNachladen(&::DBCache->FahrerBilder, 1);
    // Filling the list again makes the pending request outdated, although row 1 exists in the new
    // list as well.
    ASSERT_TRUE(::DBCache->LadeFahrerListe(true));
    // The report of the old request still has to arrive. Checking the list earlier would prove
    // nothing, because the tile might simply not have come yet.
    ASSERT_TRUE(WarteBis([&] { return gekommen == 2; }));
    EXPECT_TRUE(::DBCache->FahrerBilder.at(1).isNull()) << "the old request's tile is not taken";
    ::DBCache->LadeAlleBilder();
    // Read straight after LadeAlleBilder without waiting, so that call has to fill the missing
    // tiles before it returns.
    EXPECT_EQ(QColor(::DBCache->FahrerBilder.at(1).pixel(15, 12)).name(),
              QColor(Qt::blue).name());
}
