// Lap snapshots and the lap rows in the statistics database.
#include "common/LogUmleitung.h"
#include "common/TempDataFolder.h"
#include "core/UDatabase2.h"
#include "core/UExtendedKonfig.h"
#include "core/ULkData.h"
#include "core/UXMLHelper.h"
#include "devices/UAusgabeHelper.h"
#include "devices/UDevDevice.h"
#include "devices/UDevList.h"
#include "devices/UDevTypen.h"
#include "devices/URoundData.h"

#include <QFile>

#include <QSqlQuery>
#include <gtest/gtest.h>

#include <mutex>

namespace {

// One row of EinzelRunden as the tests compare it. EinzelRunden() fills it by position in a braced
// list, so the members must keep the order of the columns in its Select.
struct tZeile
{
    QString Fahrer;
    int Rundenzeit = 0;
    int Runden = 0;
    // The row's DEF_ID, which refers to EinzelRundenDef.ID, the session the lap belongs to.
    int DefID = 0;
    QString XML;
};

// Returns all lap rows in the order of their ID, which is the order they were inserted, so the
// tests can check the writing order by index. A failed query gives an empty vector, so callers
// assert the size before they index.
std::vector<tZeile> EinzelRunden()
{
    std::vector<tZeile> r;
    QSqlQuery q(DataModul2->ZConnectionStat());
    q.exec(QStringLiteral("Select Fahrer, Rundenzeit, Runden, DEF_ID, XMLData from EinzelRunden "
                          "order by ID"));
    while (q.next())
        r.push_back({q.value(0).toString(), q.value(1).toInt(), q.value(2).toInt(),
                     q.value(3).toInt(), q.value(4).toString()});
    return r;
}

// The table name is joined into the text because SQL cannot bind an identifier; callers pass
// literals. A failed query gives -1 and not 0, so a check for an empty table cannot pass by
// accident.
int Anzahl(const QString& tabelle)
{
    QSqlQuery q(DataModul2->ZConnectionStat());
    q.exec(QStringLiteral("Select count(*) from ") + tabelle);
    return q.next() ? q.value(0).toInt() : -1;
}

// Reads one attribute of the <data> element in a lap's document. GetValue has to come first, since
// GetAttribute names no element itself; wert briefly holds the element's text and is then
// overwritten. The marker text makes an unreadable document show up as such in a failed
// comparison, apart from an attribute with an empty value.
QString Attribut(const QString& xml, const QString& name)
{
    TXMLHelper doc;
    QString wert;
    if (!doc.LoadXML(xml) || !doc.GetValue(QStringLiteral("data"), wert))
        return QStringLiteral("<kein data>");
    doc.GetAttribute(name, wert);
    return wert;
}

} // namespace

class RoundData : public ::testing::Test
{
protected:
    // The folder and the database connection come first, then the global modules, and only then
    // the values written into TimerData, FahrerData and FahrzeugData. A failed ASSERT here makes
    // gtest skip the test body, while TearDown still runs.
    void SetUp() override
    {
        ASSERT_TRUE(m_Ordner.IstBereit()) << m_Ordner.Fehler().toStdString();
        ASSERT_TRUE(m_Ordner.VerbindeDataModul2());
        ErzeugeLkData();
        ErzeugeExtendedKonfig();
        ErzeugeRoundDataHelper();
        TimerData->CountOfSlots = 2;
        // Only slot 1 gets names here; a test that needs a named driver in slot 2 sets him itself.
        FahrerData[1].FahrerName = QStringLiteral("Anna");
        FahrzeugData[1].FahrzeugName = QStringLiteral("Blitz");
    }
    // Frees the modules in the reverse order of their creation. The folder is a member, so it
    // outlives this call and goes with the fixture.
    void TearDown() override
    {
        FreigebeRoundDataHelper();
        FreigebeExtendedKonfig();
        FreigebeLkData();
    }

    // The kernel's side: the slot's lap as the snapshot hook sees it.
    void Runde(int slot, qint32 runde, qint32 rundenzeit)
    {
        // The lock covers both the filling of the slot and the hook, so the snapshot is taken from
        // a complete lap. It is released on return, before a test calls SchreibeRunden.
        std::lock_guard sperre(*RealTimeCriticalSection);
        tSlotData& s = TimerData->Slot[slot];
        s.SlotID = slot;
        s.Runde = runde;
        s.Rundenzeit = rundenzeit;
        // The total adds up over calls, while fields not named here keep what the test put there:
        // laps of 4000 and 4100 give a GesamtZeit of 8100.
        s.GesamtZeit += rundenzeit;
        RoundDataHelper->NeueRunde(slot);
    }

    // gtest builds a new fixture for each test, so each one starts with its own folder and
    // database.
    TTempDataFolder m_Ordner;
};

// Two moments decide what a row holds: the driver and car names are fixed when the lap is queued,
// whereas a lap queued before any session exists stays in memory only, even after a session is
// opened.
TEST_F(RoundData, RowsGoUnderTheSessionWithTheNamesOfTheirLap)
{
    // No session row yet: the snapshot is kept, no row is written.
    Runde(1, 1, 4000);
    RoundDataHelper->SchreibeRunden();
    EXPECT_EQ(RoundDataHelper->AnzahlRunden(1), 1);
    EXPECT_EQ(Anzahl(QStringLiteral("EinzelRunden")), 0);

    ASSERT_TRUE(RoundDataHelper->NeueSession(rdRennen, QStringLiteral("Bahn Süd"), true));
    QSqlQuery q(DataModul2->ZConnectionStat());
    ASSERT_TRUE(q.exec(QStringLiteral("Select ID, RennMode, Course, AnalogBahn, Datum, Uhrzeit "
                                      "from EinzelRundenDef")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), RoundDataHelper->SessionID());
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("r"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("Bahn Süd"));
    EXPECT_EQ(q.value(3).toInt(), 1);
    // Date and time depend on the clock, so only their lengths are checked: eight characters as in
    // 20240301, six as in 120000.
    EXPECT_EQ(q.value(4).toString().size(), 8);
    EXPECT_EQ(q.value(5).toString().size(), 6);

    {
        // These fields are set before the lap is queued because the snapshot copies them at that
        // moment. The block ends first, as Runde takes the same lock.
        std::lock_guard sperre(*RealTimeCriticalSection);
        tSlotData& s = TimerData->Slot[1];
        s.StationGefahren[1] = 1;
        s.StationGefahren[3] = 1;
        s.Zwischenzeit[1] = 1200;
        s.Zwischenzeit[2] = 2100; // from an earlier lap: station 2 was not passed in this one
        s.Zwischenzeit[3] = 3300;
        s.Sektorzeit[3] = 2100;
        s.DurchGeschw = 123.46;
        s.TopSpeed[2].Geschw = 250.04;
        s.Position = 2;
    }
    Runde(1, 2, 4100);
    // The driver changes before the window thread writes the lap: it stays Anna's.
    FahrerData[1].FahrerName = QStringLiteral("Bernd");
    FahrzeugData[1].FahrzeugName = QStringLiteral("Donner");
    RoundDataHelper->SchreibeRunden();

    const std::vector<tZeile> zeilen = EinzelRunden();
    // Lap 1 was queued without a session and gets no row later either, so the single row is lap 2.
    ASSERT_EQ(zeilen.size(), 1u);
    EXPECT_EQ(zeilen[0].Fahrer, QStringLiteral("Anna"));
    EXPECT_EQ(zeilen[0].Rundenzeit, 4100);
    EXPECT_EQ(zeilen[0].Runden, 2);
    EXPECT_EQ(zeilen[0].DefID, RoundDataHelper->SessionID());
    const QString& xml = zeilen[0].XML;
    EXPECT_EQ(Attribut(xml, QStringLiteral("Fahrzeug")), QStringLiteral("Blitz"));
    EXPECT_EQ(Attribut(xml, QStringLiteral("RundeTankLeer")), QStringLiteral("false"));
    EXPECT_EQ(Attribut(xml, QStringLiteral("Slot")), QStringLiteral("1"));
    EXPECT_EQ(Attribut(xml, QStringLiteral("Position")), QStringLiteral("2"));
    EXPECT_EQ(Attribut(xml, QStringLiteral("GesamtZeit")), QStringLiteral("8100"));
    // Speeds are written with one decimal and a comma: 123.46 becomes 123,5 and 250.04 becomes
    // 250,0. A speed that was not set is written as 0,0 and not left out.
    EXPECT_EQ(Attribut(xml, QStringLiteral("DurchGeschw")), QStringLiteral("123,5"));
    EXPECT_EQ(Attribut(xml, QStringLiteral("TopSpeed2")), QStringLiteral("250,0"));
    EXPECT_EQ(Attribut(xml, QStringLiteral("TopSpeed1")), QStringLiteral("0,0"));
    EXPECT_EQ(Attribut(xml, QStringLiteral("Zwischenzeit1")), QStringLiteral("1200"));
    // StationGefahren[2] was not set, so the 2100 still standing in the slot is written as 0;
    // stations 1 and 3 are marked and keep their times.
    EXPECT_EQ(Attribut(xml, QStringLiteral("Zwischenzeit2")), QStringLiteral("0"));
    EXPECT_EQ(Attribut(xml, QStringLiteral("Zwischenzeit3")), QStringLiteral("3300"));
    EXPECT_EQ(Attribut(xml, QStringLiteral("Sektorzeit3")), QStringLiteral("2100"));
    EXPECT_EQ(Attribut(xml, QStringLiteral("Sektorzeit8")), QStringLiteral("0"));

    ASSERT_EQ(RoundDataHelper->AnzahlRunden(1), 2);
    // The index counts from 0, so two laps have the indices 0 and 1, and index 2 gives nullptr.
    // The size is asserted first because the result is dereferenced here.
    EXPECT_EQ(RoundDataHelper->GetRunde(1, 1)->Fahrer, QStringLiteral("Anna"));
    EXPECT_EQ(RoundDataHelper->GetRunde(1, 2), nullptr);
    EXPECT_EQ(RoundDataHelper->AnzahlRunden(2), 0);

    // A new session takes the following rows.
    const qint32 ersteSession = RoundDataHelper->SessionID();
    ASSERT_TRUE(RoundDataHelper->NeueSession(rdTraining, QStringLiteral("Bahn Süd"), false));
    EXPECT_NE(RoundDataHelper->SessionID(), ersteSession);
    Runde(1, 3, 3900);
    RoundDataHelper->SchreibeRunden();
    ASSERT_EQ(EinzelRunden().size(), 2u);
    EXPECT_EQ(EinzelRunden()[1].DefID, RoundDataHelper->SessionID());
    // Lap 3 was queued after the change of names, so it is the first one to carry Bernd.
    EXPECT_EQ(EinzelRunden()[1].Fahrer, QStringLiteral("Bernd"));

    RoundDataHelper->Leeren();
    EXPECT_EQ(RoundDataHelper->AnzahlRunden(1), 0);
}

// A full disk (here: a statistics database that refuses writes) loses no lap: the refused rows
// wait and go first, in lap order, once the database takes writes again; the user is told once.
TEST_F(RoundData, RefusedRowsWaitForTheNextWriteAndAreToldOnce)
{
    TLogUmleitung log(m_Ordner.DatenPfad());
    TAusgabeHelper ausgabe;
    TAusgabeHelper* const vorher = AusgabeHelper;
    AusgabeHelper = &ausgabe;

    ASSERT_TRUE(RoundDataHelper->NeueSession(rdRennen, QStringLiteral("Bahn"), true));
    QSqlQuery schalter(DataModul2->ZConnectionStat());
    // With query_only SQLite refuses writes on this connection but still answers reads, so the
    // counts below keep working. The session row must be inserted before the switch.
    ASSERT_TRUE(schalter.exec(QStringLiteral("PRAGMA query_only = ON")));
    Runde(1, 1, 4000);
    RoundDataHelper->SchreibeRunden();
    Runde(1, 2, 4100);
    RoundDataHelper->SchreibeRunden();
    EXPECT_EQ(Anzahl(QStringLiteral("EinzelRunden")), 0);
    // Two ticks failed with one lap each, and the second failure did not push out the first lap.
    EXPECT_EQ(RoundDataHelper->AnzahlNichtGeschrieben(), 2);
    ausgabe.Aktualisieren();
    EXPECT_TRUE(SingleAusgabe->StatusText.contains(QStringLiteral("nicht gespeichert")))
        << SingleAusgabe->StatusText.toStdString();
    // Both failed ticks together leave a single entry in the log.
    EXPECT_EQ(log.SystemLog().count("Runden konnten nicht gespeichert werden"), 1);

    ASSERT_TRUE(schalter.exec(QStringLiteral("PRAGMA query_only = OFF")));
    Runde(1, 3, 4200);
    RoundDataHelper->SchreibeRunden();
    EXPECT_EQ(RoundDataHelper->AnzahlNichtGeschrieben(), 0);
    const std::vector<tZeile> zeilen = EinzelRunden();
    ASSERT_EQ(zeilen.size(), 3u);
    // Rows come back in insertion order, so laps 1, 2, 3 at the indices 0, 1, 2 show that the two
    // waiting laps went in ahead of the new one.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(zeilen[size_t(i)].Runden, i + 1);
        EXPECT_EQ(zeilen[size_t(i)].DefID, RoundDataHelper->SessionID());
    }

    AusgabeHelper = vorher;
}

// Documents of the devices with a value XML cannot carry: a lap is stored as it was driven,
// the value written without the character and named in the system log (the lap row would
// otherwise go without its document, or wait forever); the device list a track's save stores
// is refused whole with the German reason naming the device (a device left out of the text
// would be lost with the save).
TEST_F(RoundData, ValuesXmlCannotCarryAreNamedAndNothingIsLost)
{
    TLogUmleitung log(m_Ordner.DatenPfad());
    // The hex escape ends at the i, which is no hex digit, so the name holds the single character
    // U+0001, which XML 1.0 does not allow.
    FahrzeugData[1].FahrzeugName = QStringLiteral("Bl\x01itz");
    ASSERT_TRUE(RoundDataHelper->NeueSession(rdRennen, QStringLiteral("Bahn"), true));
    Runde(1, 1, 4000);
    RoundDataHelper->SchreibeRunden();
    const std::vector<tZeile> zeilen = EinzelRunden();
    ASSERT_EQ(zeilen.size(), 1u);
    EXPECT_EQ(Attribut(zeilen[0].XML, QStringLiteral("Fahrzeug")), QStringLiteral("Blitz"));
    EXPECT_EQ(Attribut(zeilen[0].XML, QStringLiteral("GesamtZeit")), QStringLiteral("4000"));
    EXPECT_EQ(RoundDataHelper->AnzahlNichtGeschrieben(), 0);
    EXPECT_EQ(log.SystemLog().count("\"Fahrzeug\" von <data> (\"Blitz\")"), 1)
        << log.SystemLog().toStdString();

    TDevList liste;
    liste.AddDevice(dtSensorModul, -1);
    TDevice* cu = liste.AddDevice(dtCCU30352, -1);
    cu->CCU_SensorGruppe[2].edTopSpeed = QStringLiteral("12\x01");
    // The text starts out filled so that the check below can show that a refused save empties it
    // and leaves no old content behind.
    QString text = QStringLiteral("alt"), fehler;
    EXPECT_FALSE(liste.SchreibeXML(text, fehler));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_TRUE(fehler.contains(QStringLiteral("Gerät")) &&
                fehler.contains(QStringLiteral("U+0001")) &&
                fehler.contains(QStringLiteral("bleibt erhalten")))
        << fehler.toStdString();
    cu->CCU_SensorGruppe[2].edTopSpeed = QStringLiteral("12");
    // The same list is written again after only the value was corrected, so the refusal did not
    // spoil it.
    EXPECT_TRUE(liste.SchreibeXML(text, fehler)) << fehler.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<CCU_edTopSpeed2>12</CCU_edTopSpeed2>")));
}

// The rows of one refresh tick go in one transaction: a row refused in the middle of a tick
// leaves none of the tick's rows stored; the whole tick waits and goes first, in lap order,
// with the next one.
TEST_F(RoundData, ATickIsStoredWholeOrKeptWhole)
{
    TLogUmleitung log(m_Ordner.DatenPfad());
    FahrerData[2].FahrerName = QStringLiteral("Bernd");
    ASSERT_TRUE(RoundDataHelper->NeueSession(rdRennen, QStringLiteral("Bahn"), true));
    QSqlQuery sql(DataModul2->ZConnectionStat());
    // Raise(Abort) undoes only the failing Insert and leaves the transaction open. The rows
    // inserted before it in the same tick vanish only if the writer rolls the transaction back,
    // which is what this test checks.
    ASSERT_TRUE(sql.exec(QStringLiteral("Create Trigger RundeDreiGesperrt Before Insert On "
                                        "EinzelRunden When NEW.Runden = 3 Begin "
                                        "Select Raise(Abort, 'gesperrt'); End")));
    // This lap is stored by an earlier tick, so a count of 1 after the refusal means that the
    // failed tick added nothing and that earlier rows stayed.
    Runde(1, 1, 4000);
    RoundDataHelper->SchreibeRunden();
    ASSERT_EQ(Anzahl(QStringLiteral("EinzelRunden")), 1);

    // One tick: Anna's second lap, Bernd's first, then Anna's third, which is refused.
    Runde(1, 2, 4100);
    Runde(2, 1, 4500);
    Runde(1, 3, 4200);
    RoundDataHelper->SchreibeRunden();
    EXPECT_EQ(Anzahl(QStringLiteral("EinzelRunden")), 1) << "part of a tick was stored";
    EXPECT_EQ(RoundDataHelper->AnzahlNichtGeschrieben(), 3);

    ASSERT_TRUE(sql.exec(QStringLiteral("Drop Trigger RundeDreiGesperrt")));
    // A fresh lap joins the three waiting ones, to show that they are written before it.
    Runde(2, 2, 4400);
    RoundDataHelper->SchreibeRunden();
    EXPECT_EQ(RoundDataHelper->AnzahlNichtGeschrieben(), 0);
    std::vector<std::pair<QString, int>> zeilen;
    for (const tZeile& z : EinzelRunden())
        zeilen.emplace_back(z.Fahrer, z.Runden);
    // The order is that of queueing across both drivers, not grouped by driver: Bernd's first lap
    // stays between Anna's second and third.
    const std::vector<std::pair<QString, int>> erwartet{{QStringLiteral("Anna"), 1},
                                                        {QStringLiteral("Anna"), 2},
                                                        {QStringLiteral("Bernd"), 1},
                                                        {QStringLiteral("Anna"), 3},
                                                        {QStringLiteral("Bernd"), 2}};
    EXPECT_EQ(zeilen, erwartet);
    // Three rows were stored late, but they are reported in one entry.
    EXPECT_EQ(log.SystemLog().count("nachträglich gespeichert"), 1);
}

// With writing switched off NeueSession still reports success, so a race can start, but it creates
// no session row. The lap is dropped as it is queued: nothing waits even before the write, and it
// is not kept in memory as a lap without a session would be.
TEST_F(RoundData, SwitchedOffWritesNothing)
{
    ExtendedKonfig->bRoundDataNichtSchreiben = true;
    EXPECT_TRUE(RoundDataHelper->NeueSession(rdRennen, QStringLiteral("Bahn"), true));
    Runde(1, 1, 4000);
    EXPECT_EQ(RoundDataHelper->AnzahlWartend(), 0);
    RoundDataHelper->SchreibeRunden();
    EXPECT_EQ(RoundDataHelper->AnzahlRunden(1), 0);
    EXPECT_EQ(Anzahl(QStringLiteral("EinzelRundenDef")), 0);
    EXPECT_EQ(Anzahl(QStringLiteral("EinzelRunden")), 0);
}

TEST_F(RoundData, OldRaceDaysGoWithTheirLaps)
{
    // The limit counts distinct dates, not sessions: the four sessions below lie on three dates,
    // so 3 keeps them all, while 2 removes both sessions of 20240301.
    struct tFall
    {
        const char* Name;
        int Tage;
        std::vector<QString> Bleiben; // dates whose sessions stay
    };
    const tFall faelle[] = {
        {"keep two of three days", 2, {"20240302", "20240303"}},
        {"keep three", 3, {"20240301", "20240302", "20240303"}},
        {"0 keeps everything", 0, {"20240301", "20240302", "20240303"}},
        {"keep one", 1, {"20240303"}},
    };
    for (const tFall& f : faelle) {
        // Each case starts from empty tables, so what an earlier case left cannot affect its
        // result.
        ASSERT_TRUE(DataModul2->ExecStat(QStringLiteral("Delete from EinzelRunden")));
        ASSERT_TRUE(DataModul2->ExecStat(QStringLiteral("Delete from EinzelRundenDef")));
        // Two sessions on the first day, one on each of the others, one lap row each.
        for (const char* datum : {"20240301", "20240301", "20240302", "20240303"}) {
            ASSERT_TRUE(DataModul2->ExecStat(
                QStringLiteral("Insert into EinzelRundenDef (Datum, Uhrzeit, RennMode, Course, "
                               "AnalogBahn) values (:D, '120000', 'r', 'Bahn', 1)"),
                {{QStringLiteral("D"), QString::fromLatin1(datum)}}));
            // The new session's ID is read before the next ExecStat, whose own insert would
            // replace it.
            const qint64 id = DataModul2->ZQueryStat1.lastInsertId().toLongLong();
            ASSERT_TRUE(DataModul2->ExecStat(
                QStringLiteral("Insert into EinzelRunden (Fahrer, Rundenzeit, Runden, DEF_ID, "
                               "XMLData) values ('Anna', 4000, 1, :ID, '')"),
                {{QStringLiteral("ID"), id}}));
        }
        ExtendedKonfig->StatistikAnzahlRenntageEinzelRunden = f.Tage;
        // Cases that delete nothing may return 0; only a negative result fails.
        EXPECT_GE(RoundDataHelper->LoescheAlteRenntage(), 0) << f.Name;

        std::vector<QString> daten;
        QSqlQuery q(DataModul2->ZConnectionStat());
        // Dates stored as year, month, day sort as text in calendar order, which matches the order
        // of Bleiben.
        q.exec(QStringLiteral("Select distinct Datum from EinzelRundenDef order by Datum"));
        while (q.next())
            daten.push_back(q.value(0).toString());
        EXPECT_EQ(daten, f.Bleiben) << f.Name;
        // No lap row is left without its session row.
        q.exec(QStringLiteral("Select count(*) from EinzelRunden where DEF_ID not in "
                              "(Select ID from EinzelRundenDef)"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 0) << f.Name;
        // Each session was given exactly one lap, so equal counts show that the sessions kept did
        // not lose theirs: keeping two days leaves two of each.
        EXPECT_EQ(Anzahl(QStringLiteral("EinzelRunden")), Anzahl(QStringLiteral("EinzelRundenDef")))
            << f.Name;
    }
}
