#include "core/SessionUmgebung.h"

#include "common/LogUmleitung.h"

#include "core/UDBCache.h"
#include "core/UXMLHelper.h"

#include <QDate>
#include <QSqlQuery>

namespace {

class StatistikModul : public SessionUmgebung
{
protected:
    // totaltime|totaldistance|totalround of a counter row, empty when there is none.
    static QString Zaehler(int typid, const QString& name)
    {
        QSqlQuery q(DataModul2->ZConnectionStat());
        q.prepare(QStringLiteral("Select totaltime,totaldistance,totalround from StRennCounter "
                                 "where typID=:t and Name=:n"));
        q.bindValue(QStringLiteral(":t"), typid);
        q.bindValue(QStringLiteral(":n"), name);
        EXPECT_TRUE(q.exec());
        if (!q.next())
            return {};
        return QStringLiteral("%1|%2|%3")
            .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    }

    static void Belege(int slot, const QString& fahrer, const QString& fahrzeug, qint32 zeit,
                       qint32 runden)
    {
        FahrerData[slot].FahrerName = fahrer;
        FahrzeugData[slot].FahrzeugName = fahrzeug;
        TimerData->Slot[slot].ZaehlerZeit = zeit;
        TimerData->Slot[slot].ZaehlerRunden = runden;
    }
};

} // namespace

TEST_F(StatistikModul, CountersAndServiceValuesGrowPerSlot)
{
    TimerData->Len = 400; // cm
    TimerData->CountOfSlots = 2;
    Stamm(QStringLiteral(
        "Insert into CarItems (Car,Activ,ServiceAktiv,ServiceAmpel,ServiceWerte) values "
        "('KÄFER',1,1,1,'<items><ServiceIntervalle Strecke=\"100000\" Fahrzeit=\"0\" "
        "Runden=\"0\" ServiceTermin=\"0\" StreckeService=\"99990\" FahrzeitService=\"7\" "
        "RundenService=\"3\" TerminService=\"01.01.2024\" /></items>')"));

    Belege(1, QStringLiteral("Anna"), QStringLiteral("käfer"), 65500, 5);
    Belege(2, QStringLiteral("Fahrer 2"), QStringLiteral("GT3"), 10000, 2);
    ServiceAmpelGeaendert = false;
    StatistikHelper->SchreibeEwigeZaehler();
    EXPECT_EQ(Zaehler(0, QStringLiteral("Anna")), QStringLiteral("65|20|5"));
    EXPECT_EQ(Zaehler(1, QStringLiteral("käfer")), QStringLiteral("65|20|5"));
    EXPECT_EQ(TimerData->Slot[1].ZaehlerRunden, 0);
    // A placeholder driver counts nothing and keeps the slot's counters.
    EXPECT_EQ(Zaehler(0, QStringLiteral("Fahrer 2")), QString());
    EXPECT_EQ(TimerData->Slot[2].ZaehlerRunden, 2);

    Belege(1, QStringLiteral("Anna"), QStringLiteral("käfer"), 1999, 1);
    StatistikHelper->SchreibeZaehlerSlot(1);
    EXPECT_EQ(Zaehler(0, QStringLiteral("Anna")), QStringLiteral("66|24|6"));

    // The car was found by German case rules; the distance limit is reached now.
    QSqlQuery& q = DataModul2->OpenStamm(
        QStringLiteral("Select ServiceAmpel,ServiceWerte from CarItems where Car='KÄFER'"));
    ASSERT_TRUE(q.isValid());
    EXPECT_EQ(q.value(0).toInt(), 3);
    EXPECT_TRUE(ServiceAmpelGeaendert);
    TXMLHelper werte;
    ASSERT_TRUE(werte.LoadXML(q.value(1).toString()));
    QString text;
    ASSERT_TRUE(werte.GetValue(QStringLiteral("ServiceIntervalle"), text));
    werte.GetAttribute(QStringLiteral("StreckeService"), text);
    EXPECT_EQ(text, QStringLiteral("100014"));
    werte.GetAttribute(QStringLiteral("TerminService"), text);
    EXPECT_EQ(text, QStringLiteral("01.01.2024"));
}

// The service values are updated after every race: a date read from a damaged row that XML
// cannot carry is written without that character, and the race's distance is still added
// (the row is not emptied, the update not lost).
TEST_F(StatistikModul, ServiceValuesWithACharacterXmlCannotCarryStillGrow)
{
    TimerData->Len = 400; // cm
    TimerData->CountOfSlots = 1;
    Stamm(QStringLiteral(
        "Insert into CarItems (Car,Activ,ServiceAktiv,ServiceAmpel,ServiceWerte) values "
        "('GT3',1,1,1,'<items><ServiceIntervalle Strecke=\"100000\" Fahrzeit=\"0\" "
        "Runden=\"0\" ServiceTermin=\"0\" StreckeService=\"10\" FahrzeitService=\"0\" "
        "RundenService=\"0\" TerminService=\"01.01.20&#1;24\" /></items>')"));
    Belege(1, QStringLiteral("Anna"), QStringLiteral("GT3"), 65500, 5);
    StatistikHelper->SchreibeZaehlerSlot(1);
    QSqlQuery& q =
        DataModul2->OpenStamm(QStringLiteral("Select ServiceWerte from CarItems where Car='GT3'"));
    ASSERT_TRUE(q.isValid());
    TXMLHelper werte;
    ASSERT_TRUE(werte.LoadXML(q.value(0).toString())) << q.value(0).toString().toStdString();
    QString text;
    ASSERT_TRUE(werte.GetValue(QStringLiteral("ServiceIntervalle"), text));
    werte.GetAttribute(QStringLiteral("StreckeService"), text);
    EXPECT_EQ(text, QStringLiteral("30"));
    werte.GetAttribute(QStringLiteral("TerminService"), text);
    EXPECT_EQ(text, QStringLiteral("01.01.2024"));
}

TEST_F(StatistikModul, ServiceLight)
{
    const QString morgen = QDate::currentDate().addDays(1).toString(QStringLiteral("d.M.yyyy"));
    const QString heute = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    struct Fall
    {
        const char* name;
        qint64 strecke, streckeService;
        QString termin;
        qint64 rundenService, runden, fahrzeitService, fahrzeit;
        int ampel;
    };
    const Fall faelle[] = {
        {"keine Grenze", 0, 500, QStringLiteral("0"), 10, 0, 10, 0, 0},
        {"Termin morgen", 0, 0, morgen, 0, 0, 0, 0, 1},
        {"Termin heute", 0, 0, heute, 0, 0, 0, 0, 3},
        {"eine von zwei", 1000, 1000, QString(), 5, 10, 0, 0, 2},
        {"alle erreicht", 1000, 1200, QString(), 0, 0, 61, 60, 3},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(TStatistikHelper::BerechneServiceAmpel(f.strecke, f.streckeService, f.termin,
                                                         f.rundenService, f.runden,
                                                         f.fahrzeitService, f.fahrzeit),
                  f.ampel)
            << f.name;
}

// A counter write that fails keeps the laps under the driver who drove them, so a later write
// takes them along, also after another driver took the slot.
TEST_F(StatistikModul, FailedCounterWriteKeepsTheCounters)
{
    TimerData->Len = 400; // cm
    ASSERT_TRUE(
        DataModul2->ExecStat(QStringLiteral("Create Trigger voll Before Insert On StRennCounter "
                                            "Begin Select Raise(Abort, 'voll'); End")));
    Belege(1, QStringLiteral("Anna"), QString(), 30000, 3);
    StatistikHelper->SchreibeZaehlerSlot(1);
    EXPECT_EQ(Zaehler(0, QStringLiteral("Anna")), QString());
    EXPECT_EQ(StatistikHelper->AnzahlOffeneZaehler(), 1);

    TimerData->Slot[1].ZaehlerRunden += 1; // a lap counted meanwhile, still refused
    TimerData->Slot[1].ZaehlerZeit += 10000;
    StatistikHelper->SchreibeZaehlerSlot(1);
    EXPECT_EQ(StatistikHelper->AnzahlOffeneZaehler(), 1);

    // Bert takes the slot in a new session, which starts the slot's counters at zero.
    Belege(1, QStringLiteral("Bert"), QString(), 20000, 2);
    ASSERT_TRUE(DataModul2->ExecStat(QStringLiteral("Drop Trigger voll")));
    StatistikHelper->SchreibeZaehlerSlot(1);
    EXPECT_EQ(Zaehler(0, QStringLiteral("Anna")), QStringLiteral("40|16|4"));
    EXPECT_EQ(Zaehler(0, QStringLiteral("Bert")), QStringLiteral("20|8|2"));
    EXPECT_EQ(TimerData->Slot[1].ZaehlerRunden, 0);
    EXPECT_EQ(StatistikHelper->AnzahlOffeneZaehler(), 0);
}

// The driver's and the car's counters go in together: a refused car row takes the driver's
// back too, so all the laps wait and the next write counts each row once. Service
// values refused after the counters went in wait for the next write instead of being lost.
TEST_F(StatistikModul, RefusedCounterAndServiceRowsWaitForTheNextWrite)
{
    TLogUmleitung log(m_Ordner.DatenPfad());
    TimerData->Len = 400; // cm
    Stamm(QStringLiteral(
        "Insert into CarItems (Car,Activ,ServiceAktiv,ServiceAmpel,ServiceWerte) values "
        "('GT3',1,1,1,'<items><ServiceIntervalle Strecke=\"100000\" Fahrzeit=\"0\" "
        "Runden=\"0\" ServiceTermin=\"0\" StreckeService=\"10\" FahrzeitService=\"0\" "
        "RundenService=\"0\" TerminService=\"01.01.2024\" /></items>')"));
    const auto service = [] {
        QSqlQuery& q = DataModul2->OpenStamm(
            QStringLiteral("Select ServiceWerte from CarItems where Car='GT3'"));
        TXMLHelper werte;
        QString text;
        if (!q.isValid() || !werte.LoadXML(q.value(0).toString()) ||
            !werte.GetValue(QStringLiteral("ServiceIntervalle"), text))
            return QString();
        werte.GetAttribute(QStringLiteral("StreckeService"), text);
        return text;
    };

    ASSERT_TRUE(Stat(QStringLiteral("Create Trigger voll Before Insert On StRennCounter "
                                    "When new.typID=1 Begin Select Raise(Abort, 'voll'); End")));
    Belege(1, QStringLiteral("Anna"), QStringLiteral("GT3"), 30000, 3);
    StatistikHelper->SchreibeZaehlerSlot(1);
    EXPECT_EQ(Zaehler(0, QStringLiteral("Anna")), QString()) << "the driver's row went back";
    EXPECT_EQ(StatistikHelper->AnzahlOffeneZaehler(), 1);
    EXPECT_EQ(service(), QStringLiteral("10"));
    EXPECT_TRUE(log.SystemLog().contains("Zähler von \"Anna\" nicht gespeichert"))
        << log.SystemLog().toStdString();

    ASSERT_TRUE(Stat(QStringLiteral("Drop Trigger voll")));
    ASSERT_TRUE(Stamm(QStringLiteral("Create Trigger voll Before Update On CarItems "
                                     "Begin Select Raise(Abort, 'voll'); End")));
    StatistikHelper->SchreibeZaehlerSlot(1);
    EXPECT_EQ(Zaehler(0, QStringLiteral("Anna")), QStringLiteral("30|12|3"));
    EXPECT_EQ(Zaehler(1, QStringLiteral("GT3")), QStringLiteral("30|12|3"));
    EXPECT_EQ(TimerData->Slot[1].ZaehlerRunden, 0);
    EXPECT_EQ(service(), QStringLiteral("10"));
    EXPECT_EQ(StatistikHelper->AnzahlOffeneServiceWerte(), 1);
    EXPECT_TRUE(log.SystemLog().contains("Servicewerte von \"GT3\" nicht gespeichert"));

    // A second race while the car's row is still refused adds to what waits.
    Belege(1, QStringLiteral("Anna"), QStringLiteral("GT3"), 10000, 1);
    StatistikHelper->SchreibeZaehlerSlot(1);
    EXPECT_EQ(Zaehler(0, QStringLiteral("Anna")), QStringLiteral("40|16|4"));
    EXPECT_EQ(StatistikHelper->AnzahlOffeneServiceWerte(), 1);

    // The next write, even without laps, brings the service values in once.
    ASSERT_TRUE(Stamm(QStringLiteral("Drop Trigger voll")));
    StatistikHelper->SchreibeZaehlerSlot(1);
    EXPECT_EQ(service(), QStringLiteral("26"));
    EXPECT_EQ(StatistikHelper->AnzahlOffeneServiceWerte(), 0);
    StatistikHelper->SchreibeZaehlerSlot(1);
    EXPECT_EQ(service(), QStringLiteral("26"));
    EXPECT_EQ(Zaehler(1, QStringLiteral("GT3")), QStringLiteral("40|16|4"));
}

// On a digital track a slot's driver carries his car's code, not the slot's number: a new
// driver or car in a slot first counts what that slot's previous driver drove (counters and
// the records marked), under his name, and leaves the other slots' laps alone.
TEST_F(StatistikModul, ANewDriverInASlotFirstCountsWhatThePreviousOneDrove)
{
    TimerData->Len = 1000; // cm
    TimerData->CountOfSlots = 2;
    ErzeugeDBCache(60, 40);
    GlobalData->Rennbahn.RennbahnName = QStringLiteral("Bahn");
    Belege(1, QStringLiteral("Anna"), QStringLiteral("Anna Wagen"), 6000, 2);
    Belege(2, QStringLiteral("Bernd"), QStringLiteral("Bernd Wagen"), 8000, 2);
    FahrerData[1].FahrerID = 3;
    FahrerData[2].FahrerID = 5;
    // Anna's best lap is marked, and not written yet when Clara takes her car.
    TimerData->Slot[1].Rekorde.Speichern = 1;
    TimerData->Slot[1].Rekorde.SpeicherZeit = 2900;
    DBCache->SetzeFahrer(QString(), QStringLiteral("Clara"), 1, 3, false);
    QSqlQuery rekord(DataModul2->ZConnectionStat());
    ASSERT_TRUE(rekord.exec(QStringLiteral("Select Driver,Car,Roundtime from StRoundtime")));
    ASSERT_TRUE(rekord.next());
    EXPECT_EQ(rekord.value(0).toString() + QLatin1Char('|') + rekord.value(1).toString() +
                  QLatin1Char('|') + rekord.value(2).toString(),
              QStringLiteral("Anna|Anna Wagen|2900"));
    EXPECT_FALSE(rekord.next());
    rekord.finish();
    EXPECT_EQ(Zaehler(0, QStringLiteral("Anna")), QStringLiteral("6|20|2"));
    EXPECT_EQ(Zaehler(1, QStringLiteral("Anna Wagen")), QStringLiteral("6|20|2"));
    EXPECT_EQ(Zaehler(0, QStringLiteral("Clara")), QString());
    EXPECT_EQ(Zaehler(0, QStringLiteral("Bernd")), QString()) << "the other slot's laps wait";
    EXPECT_EQ(TimerData->Slot[2].ZaehlerRunden, 2);

    // Clara drives a lap in Anna's car, then takes her own: the lap is hers and that car's.
    TimerData->Slot[1].ZaehlerZeit = 3000;
    TimerData->Slot[1].ZaehlerRunden = 1;
    DBCache->SetzeFahrzeug(QStringLiteral("Clara Wagen"), 1, false);
    EXPECT_EQ(Zaehler(0, QStringLiteral("Clara")), QStringLiteral("3|10|1"));
    EXPECT_EQ(Zaehler(1, QStringLiteral("Anna Wagen")), QStringLiteral("9|30|3"));

    // The cache's scratch record (index 0) is no slot: it counts nothing.
    DBCache->SetzeFahrer(QString(), QStringLiteral("Dieter"), 0, 2, false);
    EXPECT_EQ(Zaehler(0, QStringLiteral("Bernd")), QString());
    EXPECT_EQ(TimerData->Slot[2].ZaehlerRunden, 2);
    FreigebeDBCache();
}
