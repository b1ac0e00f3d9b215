// The results writer, the record writer, the service lights and the renames on SQLite.
#include "core/SessionUmgebung.h"

#include "common/LogUmleitung.h"
#include "core/UXMLHelper.h"
#include "devices/URealTimeRekorde.h"
#include "devices/URoundData.h"
#include "statistics/StatistikZeilen.h"

#include <QDate>
#include <QSqlQuery>

namespace {

// The tests fill the global slot, driver and car records the way a running session would, call the
// writer, and read the SQLite tables back as text lines.
class StatistikSchreiber : public SessionUmgebung
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, so the track name, slot count and running order set below
        // are the values each test starts from.
        SessionUmgebung::SetUp();
        GlobalData->Rennbahn.RennbahnName = QStringLiteral("Bahn");
        TimerData->CountOfSlots = 4;
        // Place s belongs to slot s at first, so a test that leaves the order alone finds a
        // driver's slot number as his Platz.
        for (int s = 1; s <= 8; ++s)
            TimerData->Reihenfolge[s] = qint16(s);
    }

    // A slot's result as the kernel leaves it after some laps (the result becomes writable).
    static void Fahre(int slot, const QString& fahrer, qint32 runden, qint32 beste, qint32 gesamt)
    {
        FahrerData[slot].FahrerName = fahrer;
        // Everybody drives the same car, so the result rows of two slots can be told apart only by
        // the driver.
        FahrzeugData[slot].FahrzeugName = QStringLiteral("GT3");
        tSlotData& sl = TimerData->Slot[slot];
        sl.Runde = runden;
        sl.SchnellsteRunde = beste;
        sl.GesamtZeit = gesamt;
        // The writer takes a result only while this flag is 0. Without the reset, a second call of
        // Fahre for the same slot would be taken for a result already written.
        sl.ErgebnisGeschrieben = 0;
    }

    // The rows of a query as "a|b|c" lines.
    static QStringList Zeilen(const QString& sql) { return StatistikZeilen(sql); }

    // This is the form in which the writer stores the date of saved results and of record rows, so
    // it can be compared with the column directly.
    static QString Heute() { return QDate::currentDate().toString(QStringLiteral("yyyyMMdd")); }
};

} // namespace

// Training results are summed per driver in one pending row. Anna's 10 and 12 laps give 22, her
// 85000 and 97000 give 182000, and the better of 8100 and 7950 stays as best lap.
TEST_F(StatistikSchreiber, TrainingAddsUpAndTheSaveStampsItUnderItsMasterRow)
{
    Fahre(1, QStringLiteral("Anna"), 10, 8100, 85000);
    // Bert has no best lap yet. KeineZeit must not win against a real time, so his later 8000
    // becomes the best lap of the summed row.
    Fahre(2, QStringLiteral("Bert"), 3, KeineZeit, 40000);
    TimerData->Slot[3].Runde = KeineZeit; // takes no part
    ASSERT_TRUE(StatistikHelper->MerkeResultate());
    // Pause and resume without a lap in between write nothing twice.
    ASSERT_TRUE(StatistikHelper->MerkeResultate());
    Fahre(1, QStringLiteral("Anna"), 12, 7950, 97000);
    Fahre(2, QStringLiteral("Bert"), 4, 8000, 33000);
    ASSERT_TRUE(StatistikHelper->MerkeResultate());
    // Pending rows carry the fixed date 1.1.1990 until a save replaces it; the writer finds them
    // again by that date.
    EXPECT_EQ(Zeilen("Select Fahrer,Runden,Gesamtzeit,BesteRunde,Platz from StRennResults "
                     "where Datum='1.1.1990' order by Fahrer"),
              QStringList({"Anna|22|182000|7950|1", "Bert|7|73000|8000|2"}));

    ASSERT_TRUE(StatistikHelper->SpeichereResultate());
    // A save adds one master row with RennArt -1. It holds the track and the date, and its
    // MasterID is its own ID, so the result rows can point to it.
    const QStringList master =
        Zeilen("Select ID,MasterID,RennStrecke,Datum from StRennResults where RennArt=-1");
    ASSERT_EQ(master.size(), 1);
    const QString id = master[0].section('|', 0, 0);
    // The two-argument form of arg fills both %1 places with the ID and %2 with the date in one
    // pass.
    EXPECT_EQ(master[0], QStringLiteral("%1|%1|Bahn|%2").arg(id, Heute()));
    EXPECT_EQ(Zeilen("Select RennArt,Runden,BesteRunde,MasterID,Datum from StRennResults "
                     "where Fahrer='Anna'"),
              QStringList({QStringLiteral("2|22|7950|%1|%2").arg(id, Heute())}));
    // Nothing pending is left, and no race or win was counted.
    EXPECT_TRUE(Zeilen("Select ID from StRennResults where Datum='1.1.1990'").isEmpty());
    // Saving training results alone leaves StWinnerItems empty; races and wins are counted by
    // SpeichereRennende and SchreibeSiege.
    EXPECT_TRUE(Zeilen("Select ID from StWinnerItems").isEmpty());

    // A second save of the same window session has its own master row, even without rows.
    ASSERT_TRUE(StatistikHelper->SchreibeRennResultate(srSpeichern));
    EXPECT_EQ(Zeilen("Select ID from StRennResults where RennArt=-1 and MasterID=ID").size(), 2);
}

// Unlike training, qualifying replaces the driver's pending row. RennStatus 1 is stored as RennArt
// 3 and RennStatus 2 as RennArt 4.
TEST_F(StatistikSchreiber, QualifyingAndRaceKeepTheLatestResultAndCountRacesAndWins)
{
    TimerData->RennStatus = 1;
    Fahre(1, QStringLiteral("Anna"), 5, 8000, 41000);
    ASSERT_TRUE(StatistikHelper->MerkeResultate());
    // The second result overwrites the first: 6 laps remain, not 5 + 6 = 11.
    Fahre(1, QStringLiteral("Anna"), 6, 7900, 48000);
    ASSERT_TRUE(StatistikHelper->MerkeResultate());
    EXPECT_EQ(Zeilen("Select RennArt,Runden from StRennResults"), QStringList({"3|6"}));

    // Race: place 1 is slot 3, slot 4 takes no part; places are the running order's.
    TimerData->RennStatus = 2;
    // The index is the place and the value is the slot, so Carl in slot 3 comes first and Anna in
    // slot 1 third.
    TimerData->Reihenfolge[1] = 3;
    TimerData->Reihenfolge[2] = 4;
    TimerData->Reihenfolge[3] = 1;
    TimerData->Reihenfolge[4] = 2;
    Fahre(1, QStringLiteral("Anna"), 20, 7800, 170000);
    Fahre(2, QStringLiteral("Fahrer 2"), 18, 8500, 171000);
    Fahre(3, QStringLiteral("Carl"), 21, 7700, 169000);
    // KeineZeit as lap count marks a slot that takes no part. Dora holds place 2 but gets no row,
    // and the places behind her do not move up: the race rows show 1, 3 and 4.
    Fahre(4, QStringLiteral("Dora"), KeineZeit, KeineZeit, 0);
    EXPECT_TRUE(StatistikHelper->MerkeResultate()); // a running race is not remembered
    // The one row is still the qualifying result; the call during the race reports success without
    // writing.
    EXPECT_EQ(Zeilen("Select count(*) from StRennResults"), QStringList({"1"}));
    // The race end writes the race rows, saves them together with the pending qualifying row, and
    // counts races and wins.
    ASSERT_TRUE(StatistikHelper->SpeichereRennende());
    // The condition RennArt>0 leaves out the master row of the save.
    EXPECT_EQ(Zeilen("Select RennArt,Fahrer,Platz from StRennResults where RennArt>0 "
                     "order by RennArt,Platz"),
              QStringList({"3|Anna|1", "4|Carl|1", "4|Anna|3", "4|Fahrer 2|4"}));
    // The placeholder name "Fahrer 2" is counted here like any other driver, whereas the record
    // writer gives such a driver no row.
    EXPECT_EQ(Zeilen("Select Name,AnzahlRennen,AnzahlSiege from StWinnerItems order by Name"),
              QStringList({"Anna|1|0", "Carl|1|1", "Fahrer 2|1|0"}));

    // A second race where nobody at place 1 takes part gives no win.
    Fahre(3, QStringLiteral("Carl"), KeineZeit, KeineZeit, 0);
    ASSERT_TRUE(StatistikHelper->SchreibeSiege());
    // Carl did not take part, so his numbers stay at 1 and 1. The win does not pass to the next
    // participant: Anna gains a race but no win.
    EXPECT_EQ(Zeilen("Select Name,AnzahlRennen,AnzahlSiege from StWinnerItems order by Name"),
              QStringList({"Anna|2|0", "Carl|1|1", "Fahrer 2|2|0"}));
}

TEST_F(StatistikSchreiber, F3AsksAndANoLeavesThePendingRowsToTheNextWindowStart)
{
    Fahre(1, QStringLiteral("Anna"), 4, 8000, 33000);
    QString frage;
    // The lambda stores the question in a local variable by reference, so it must not be called
    // after this test ends. It is replaced further down by one that captures nothing.
    StatistikHelper->Frage = [&frage](const QString& text) {
        frage = text;
        return false;
    };
    // Answering no is a valid outcome and not an error, so the call still returns true.
    ASSERT_TRUE(StatistikHelper->FrageSpeichereResultate());
    // Only the beginning is compared, because the time of day follows the date and differs from
    // run to run.
    EXPECT_TRUE(frage.startsWith(
        QStringLiteral("Sollen alle angefallenen Renn-Resultate gespeichert werden ?\n"
                       "- Speicherdatum und Uhrzeit: ") +
        QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))))
        << frage.toStdString();
    EXPECT_EQ(Zeilen("Select Datum from StRennResults"), QStringList({"1.1.1990"}));
    // No save has failed before, so the window start really deletes the pending rows. After a
    // failed save the same call would save them instead.
    ASSERT_TRUE(StatistikHelper->LoescheOffeneResultate());
    EXPECT_TRUE(Zeilen("Select ID from StRennResults").isEmpty());

    Fahre(1, QStringLiteral("Anna"), 5, 8000, 41000);
    StatistikHelper->Frage = [](const QString&) { return true; };
    ASSERT_TRUE(StatistikHelper->FrageSpeichereResultate());
    // The saved row has 5 laps and not 4 + 5 = 9, because the declined rows were deleted before
    // Anna drove again.
    EXPECT_EQ(Zeilen("Select Datum,Runden from StRennResults where RennArt=2"),
              QStringList({Heute() + QStringLiteral("|5")}));
}

// A refused write keeps what it was to write: a refused result is written at the next mode
// action, a refused save keeps its rows pending (the next window start saves instead of
// deleting them), and the database's text is in the system log.
TEST_F(StatistikSchreiber, RefusedWritesKeepThePendingRows)
{
    // The redirection has to exist before the first refused write, so that the database's message
    // ends up in the log read below.
    TLogUmleitung log(m_Ordner.DatenPfad());
    // The condition decides which rows the trigger refuses. Its name is fixed, so one trigger must
    // be dropped before the next is created.
    const auto sperre = [](const char* bedingung) {
        return Stat(QStringLiteral("Create Trigger voll Before Insert On StRennResults When %1 "
                                   "Begin Select Raise(Abort, 'Platte voll'); End")
                        .arg(QLatin1String(bedingung)));
    };
    Fahre(1, QStringLiteral("Anna"), 4, 8000, 33000);
    ASSERT_TRUE(sperre("new.RennArt=2"));
    EXPECT_FALSE(StatistikHelper->MerkeResultate());
    // The flag stays 0 after the refusal, so the next MerkeResultate writes the same 4 laps
    // without a new lap being driven.
    EXPECT_EQ(TimerData->Slot[1].ErgebnisGeschrieben, 0);
    ASSERT_TRUE(Stat(QStringLiteral("Drop Trigger voll")));
    ASSERT_TRUE(StatistikHelper->MerkeResultate());
    EXPECT_EQ(Zeilen("Select Runden from StRennResults"), QStringList({"4"}));

    // Only the master row is refused this time. That is enough to fail the whole save, and the
    // result row keeps its pending date.
    ASSERT_TRUE(sperre("new.RennArt=-1"));
    EXPECT_FALSE(StatistikHelper->SpeichereResultate());
    EXPECT_TRUE(StatistikHelper->LetzterFehler().contains(QStringLiteral("Platte voll")));
    EXPECT_TRUE(log.SystemLog().contains("Platte voll"));
    // Since the last save failed, this call tries to save again instead of deleting. The trigger
    // is still there, so it returns false and the row remains.
    EXPECT_FALSE(StatistikHelper->LoescheOffeneResultate());
    EXPECT_EQ(Zeilen("Select Datum,Runden from StRennResults"), QStringList({"1.1.1990|4"}));

    ASSERT_TRUE(Stat(QStringLiteral("Drop Trigger voll")));
    // The same call now succeeds, and the row carries today's date instead of being gone.
    ASSERT_TRUE(StatistikHelper->LoescheOffeneResultate());
    EXPECT_EQ(Zeilen("Select Datum,Runden from StRennResults where RennArt=2"),
              QStringList({Heute() + QStringLiteral("|4")}));
}

// The races and wins of a race end are counted for everybody or for nobody: one driver's
// refused row keeps the whole race waiting, and the next race end counts it once beside its own.
TEST_F(StatistikSchreiber, RefusedRacesAndWinsWaitForTheNextRaceEnd)
{
    TLogUmleitung log(m_Ordner.DatenPfad());
    TimerData->RennStatus = 2;
    Fahre(1, QStringLiteral("Anna"), 20, 7800, 170000);
    Fahre(2, QStringLiteral("Bert"), 18, 8500, 171000);
    TimerData->Slot[3].Runde = KeineZeit; // take no part
    TimerData->Slot[4].Runde = KeineZeit;
    // The trigger refuses Bert's row alone. Anna's row would be accepted, so an empty table
    // afterwards proves that both were taken back together.
    ASSERT_TRUE(Stat(QStringLiteral("Create Trigger voll Before Insert On StWinnerItems When "
                                    "new.Name='Bert' Begin Select Raise(Abort, 'Platte voll'); "
                                    "End")));
    EXPECT_FALSE(StatistikHelper->SchreibeSiege());
    EXPECT_TRUE(StatistikHelper->LetzterFehler().contains(QStringLiteral("Platte voll")));
    EXPECT_TRUE(log.SystemLog().contains("Rennen und Siege nicht gespeichert"));
    EXPECT_TRUE(Zeilen("Select Name from StWinnerItems").isEmpty());
    // The waiting count is 2 after a single race, one for each of the two participants.
    EXPECT_EQ(StatistikHelper->AnzahlOffeneSiege(), 2);

    ASSERT_TRUE(Stat(QStringLiteral("Drop Trigger voll")));
    // The waiting race keeps the winner it had when it was driven. Anna's win comes from the first
    // race and Bert's from this one, so both end with 2 races and 1 win.
    TimerData->Reihenfolge[1] = 2; // Bert wins the next race
    TimerData->Reihenfolge[2] = 1;
    ASSERT_TRUE(StatistikHelper->SchreibeSiege());
    EXPECT_EQ(Zeilen("Select Name,AnzahlRennen,AnzahlSiege from StWinnerItems order by Name"),
              QStringList({"Anna|2|1", "Bert|2|1"}));
    EXPECT_EQ(StatistikHelper->AnzahlOffeneSiege(), 0);
}

// The speed is stored as a whole number of thousandths. 98.7654 becomes 98765.4 and then 98765,
// while the tie 1062.5 goes to the even 1062, where rounding up would give 1063.
TEST_F(StatistikSchreiber, TopSpeedValueRoundsHalvesToEven)
{
    const struct
    {
        double geschw;
        qint64 wert;
    } faelle[] = {{98.7654, 98765}, {1.0625, 1062}, {1.0635, 1064}, {0.0015, 2}, {250.0, 250000}};
    for (const auto& f : faelle)
        EXPECT_EQ(TStatistikHelper::TopSpeedWert(f.geschw), f.wert) << f.geschw;
}

// The kernel marks every lap that beats a lap record of the slot except the car's absolute
// record alone; the writer turns the marks into rows (none for a placeholder driver) and the
// next load reads them back.
TEST_F(StatistikSchreiber, MarkedRecordsAreWrittenAndLoadedAgain)
{
    TimerData->CountOfSlots = 2;
    TimerData->MaxZwischenzeitStation = 2;
    TimerData->MaxTopSpeedStation = 1;
    FahrerData[1].FahrerName = QStringLiteral("Anna");
    FahrerData[1].FahrerID = 1;
    FahrzeugData[1].FahrzeugName = QStringLiteral("GT3");
    FahrerData[2].FahrerName = QStringLiteral("Fahrer 2");
    FahrerData[2].FahrerID = 2;
    ASSERT_TRUE(StatistikHelper->LadeRekorde());

    struct Fall
    {
        const char* name;
        // Lambdas without captures convert to this plain function pointer, so each case can set
        // just the one record it is about.
        void (*setze)(tRundenrekord&);
        bool markiert;
    };
    // The lap is 8000, so a record of 8001 is beaten by the smallest step and one of 8000 is only
    // equalled, which gives no mark.
    const Fall faelle[] = {
        {"gleich dem persoenlichen Rekord", [](tRundenrekord& r) { r.PersRundenrekord = 8000; },
         false},
        {"persoenlicher Rekord", [](tRundenrekord& r) { r.PersRundenrekord = 8001; }, true},
        {"mit Fahrzeug", [](tRundenrekord& r) { r.PersRundenrekordFz = 8001; }, true},
        {"Slotrekord", [](tRundenrekord& r) { r.Slotrekord = 8001; }, true},
        {"persoenlicher Slotrekord", [](tRundenrekord& r) { r.PersSlotrekord = 8001; }, true},
        {"mit Fahrzeug auf dem Slot", [](tRundenrekord& r) { r.PersSlotrekordFz = 8001; }, true},
        {"nur Fahrzeugrekord", [](tRundenrekord& r) { r.FahrzeugRekordAbsolut = 8001; }, false},
    };
    for (const Fall& f : faelle) {
        tRundenrekord r;
        // A record of 0 must not lead to a mark. The last case relies on this: only the car's
        // absolute record is set there, and the lap stays unmarked.
        r.PersRundenrekord = r.PersRundenrekordFz = r.Slotrekord = r.PersSlotrekord =
            r.PersSlotrekordFz = r.FahrzeugRekordAbsolut = 0;
        f.setze(r);
        // No lap of 8000 can beat a track record of 1, so a mark can come only from the record set
        // by the case.
        TimerData->Bahnrekord = 1;
        TimerData->Slot[1].Rekorde = r;
        TimerData->Slot[1].Rundenzeit = 8000;
        PruefeRekorde(1);
        EXPECT_EQ(TimerData->Slot[1].Rekorde.Speichern, f.markiert ? 1 : 0) << f.name;
    }

    // Two marked laps before a write: only the second is written.
    tSlotData& a = TimerData->Slot[1];
    // A slot has room for one marked time, so 7990 replaces 8100 before anything is written.
    a.Rekorde.Speichern = 1;
    a.Rekorde.SpeicherZeit = 8100;
    a.Rekorde.SpeicherZeit = 7990;
    TimerData->Slot[2].Rekorde.Speichern = 1; // placeholder: no row
    TimerData->Slot[2].Rekorde.SpeicherZeit = 7000;
    // The last member is the mark Speichern, the first the time. The sector entry has index 2 and
    // the speed entry index 1, matching the two station limits set above.
    TimerData->SektorBestzeiten[2] = {2500, QStringLiteral("Anna"), QStringLiteral("GT3"), 1};
    TimerData->TopSpeedNeu[1] = {412, 98.7654, QStringLiteral("Anna"), QStringLiteral("GT3"), 1};
    StatistikHelper->SchreibeRekorde();
    EXPECT_EQ(a.Rekorde.Speichern, 0);
    // The placeholder's mark is cleared although no row is written; otherwise it would come up
    // again at each write.
    EXPECT_EQ(TimerData->Slot[2].Rekorde.Speichern, 0);
    EXPECT_EQ(TimerData->SektorBestzeiten[2].Speichern, 0);
    EXPECT_EQ(TimerData->TopSpeedNeu[1].Speichern, 0);
    EXPECT_EQ(Zeilen("Select Course,Car,Driver,Date,Roundtime,Slot,XMLData from StRoundtime"),
              QStringList({QStringLiteral("Bahn|GT3|Anna|%1|7990|1|").arg(Heute())}));
    // Sector times and top speeds share this table. The speed row has Sector 0 and the time row
    // has TopSpeedSector 0, so sorting by Sector puts the speed first.
    EXPECT_EQ(Zeilen("Select Driver,RecordTime,Sector,TopSpeedSector,TopSpeedValue from "
                     "StMoreRecords order by Sector"),
              QStringList({"Anna|412|0|1|98765", "Anna|2500|2|0|0"}));

    ASSERT_TRUE(StatistikHelper->LadeRekorde());
    // The placeholder's 7000 would be the faster lap. That 7990 is loaded confirms it never
    // reached the table.
    EXPECT_EQ(TimerData->Bahnrekord, 7990);
    EXPECT_EQ(TimerData->Slot[1].Rekorde.PersRundenrekord, 7990);
    EXPECT_EQ(TimerData->Slot[1].Rekorde.PersSlotrekord, 7990);
    EXPECT_EQ(TimerData->Slot[2].Rekorde.PersRundenrekord, 0);
    EXPECT_EQ(TimerData->SektorRekorde[2].Zeit, 2500);
    // A sector time is written when it beats the track's sector record.
    EXPECT_EQ(TimerData->SektorBestzeiten[2].Zeit, 2500);
    // The speed was stored as 98765 thousandths, so the fourth decimal of 98.7654 is lost when it
    // is loaded again.
    EXPECT_DOUBLE_EQ(TimerData->TopSpeedRekorde[1].Geschw, 98.765);

    // On a digital track the slot is written as 0.
    TimerData->CourseTyp = 1;
    a.Rekorde.Speichern = 1;
    a.Rekorde.SpeicherZeit = 7900;
    StatistikHelper->SchreibeRekorde();
    EXPECT_EQ(Zeilen("Select Slot from StRoundtime where Roundtime=7900"), QStringList({"0"}));
}

TEST_F(StatistikSchreiber, RefusedRecordRowsAreKeptForTheNextWrite)
{
    TimerData->CountOfSlots = 1;
    FahrerData[1].FahrerName = QStringLiteral("Anna");
    ASSERT_TRUE(Stat(QStringLiteral("Create Trigger voll Before Insert On StRoundtime "
                                    "Begin Select Raise(Abort, 'Platte voll'); End")));
    TimerData->Slot[1].Rekorde.Speichern = 1;
    TimerData->Slot[1].Rekorde.SpeicherZeit = 8000;
    StatistikHelper->SchreibeRekorde();
    // The mark is cleared even though the row was refused. The record now waits in the writer's
    // own list, which leaves the slot free to mark another lap.
    EXPECT_EQ(TimerData->Slot[1].Rekorde.Speichern, 0);
    EXPECT_EQ(StatistikHelper->AnzahlOffeneRekorde(), 1);

    ASSERT_TRUE(Stat(QStringLiteral("Drop Trigger voll")));
    // No slot is marked at this point, so the row written here can only come from the waiting
    // list.
    StatistikHelper->SchreibeRekorde();
    EXPECT_EQ(StatistikHelper->AnzahlOffeneRekorde(), 0);
    EXPECT_EQ(Zeilen("Select Roundtime from StRoundtime"), QStringList({"8000"}));
}

TEST_F(StatistikSchreiber, ServiceLightsAreRefreshedForCarsWithIntervals)
{
    const QString morgen = QDate::currentDate().addDays(1).toString(QStringLiteral("dd.MM.yyyy"));
    // Only the lap limit and the due date vary. Each car has 50 laps since its service, and a
    // limit or date of 0 means that there is none.
    const auto werte = [](const QString& runden, const QString& termin) {
        return QStringLiteral("<items><ServiceIntervalle Strecke=\"0\" Fahrzeit=\"0\" "
                              "Runden=\"%1\" ServiceTermin=\"%2\" StreckeService=\"0\" "
                              "FahrzeitService=\"0\" RundenService=\"50\" "
                              "TerminService=\"0\"/></items>")
            .arg(runden, termin);
    };
    const struct
    {
        const char* name;
        int aktiv;
        QString werte;
        int ampel;
    } autos[] = {
        {"Grenze erreicht", 1, werte(QStringLiteral("50"), QStringLiteral("0")), 3},
        {"faellig morgen", 1, werte(QStringLiteral("0"), morgen), 1},
        {"ausgeschaltet", 0, werte(QStringLiteral("50"), QStringLiteral("0")), 2},
        {"unlesbar", 1, QStringLiteral("<items><Service"), 0},
    };
    // Every car starts with light 2, a value none of the refreshed cars should end with. A 2
    // afterwards therefore shows a row that was left alone, as for the car with ServiceAktiv 0.
    for (const auto& a : autos)
        Stamm(QStringLiteral("Insert into CarItems (Car,ServiceAktiv,ServiceAmpel,ServiceWerte) "
                             "values (:Car,:Aktiv,2,:Werte)"),
              {{"Car", QString::fromLatin1(a.name)}, {"Aktiv", a.aktiv}, {"Werte", a.werte}});
    ASSERT_TRUE(StatistikHelper->AktualisiereServiceAmpeln());
    for (const auto& a : autos) {
        QSqlQuery& q = DataModul2->OpenStamm(
            QStringLiteral("Select ServiceAmpel from CarItems where Car=:Car"),
            {{"Car", QString::fromLatin1(a.name)}});
        // The car with the broken XML ends at 0, as if it had no intervals, and does not make the
        // whole refresh fail.
        EXPECT_EQ(q.value(0).toInt(), a.ampel) << a.name;
    }
}

// Renames change exact matches only: names with XML and LIKE special characters, and names
// that merely begin with the old one, stay apart.
TEST_F(StatistikSchreiber, RenamesFollowExactNames)
{
    // The car's name is stored inside an XML document, where characters such as & and quotes are
    // escaped. A rename has to look for the escaped form there, but for the plain name in ordinary
    // columns.
    auto runde = [](const char* fahrer, const QString& fahrzeug) {
        TRoundData r;
        r.Fahrer = QString::fromUtf8(fahrer);
        r.Fahrzeug = fahrzeug;
        return TRoundDataHelper::RundenXML(r);
    };
    // In a LIKE pattern _ stands for any one character and % for any run of them. Taken as a
    // pattern, this name would also match R&DX"1"%, which must keep its name.
    const QString sonder = QStringLiteral("R&D_\"1\"%");
    for (const QString& auto_ :
         {QStringLiteral("Alpha"), QStringLiteral("Alpha2"), sonder, QStringLiteral("R&DX\"1\"%")})
        Stat(QStringLiteral("Insert into EinzelRunden (Fahrer,XMLData) values ('Anna',:X)"),
             {{"X", runde("Anna", auto_)}});
    // The second row differs in small ways on purpose: Alpha2 and Bahn share a beginning with the
    // renamed names, and anna differs from Anna only in case.
    Stat(QStringLiteral("Insert into StRoundtime (Course,Car,Driver) values "
                        "('Bahn <1>','Alpha','Anna'),('Bahn','Alpha2','anna')"));

    ASSERT_TRUE(
        StatistikHelper->FahrzeugUmbenennen(QStringLiteral("Alpha"), QStringLiteral("Beta & Co")));
    ASSERT_TRUE(StatistikHelper->FahrzeugUmbenennen(sonder, QStringLiteral("Gamma")));
    QStringList fahrzeuge;
    QSqlQuery q(DataModul2->ZConnectionStat());
    ASSERT_TRUE(q.exec(QStringLiteral("Select XMLData from EinzelRunden order by ID")));
    while (q.next()) {
        TXMLHelper x;
        QString wert;
        // Loading also checks that the ampersand of "Beta & Co" was written escaped; a bare one
        // would make the document unreadable.
        ASSERT_TRUE(x.LoadXML(q.value(0).toString()));
        ASSERT_TRUE(x.GetValue(QStringLiteral("data"), wert));
        x.GetAttribute(QStringLiteral("Fahrzeug"), wert);
        fahrzeuge << wert;
    }
    EXPECT_EQ(fahrzeuge, QStringList({"Beta & Co", "Alpha2", "Gamma", "R&DX\"1\"%"}));

    ASSERT_TRUE(StatistikHelper->FahrerUmbenennen(QStringLiteral("Anna"), QStringLiteral("Anja")));
    EXPECT_EQ(Zeilen("Select Car,Driver from StRoundtime order by ID"),
              QStringList({"Beta & Co|Anja", "Alpha2|anna"}));
    // A single distinct name means that all four lap rows were changed, whichever car they belong
    // to.
    EXPECT_EQ(Zeilen("Select distinct Fahrer from EinzelRunden"), QStringList({"Anja"}));

    // The track's name in a stored session document, escaped as the document holds it.
    TXMLHelper doc;
    doc.NewXML(QStringLiteral("items"));
    doc.AddValue(QStringLiteral("RennbahnName"), QStringLiteral("Bahn <1>"));
    Stamm(QStringLiteral("Insert into Objects (typ,Name,XMLData) values (0,'S',:X)"),
          {{"X", doc.GetXMLText()}});
    // One call changes both the Course column of the statistics and the name inside the session
    // document, which lie in different databases.
    ASSERT_TRUE(StatistikHelper->RennbahnUmbenennen(QStringLiteral("Bahn <1>"),
                                                    QStringLiteral("Bahn & 2")));
    // The second row keeps "Bahn", although the old name begins with it.
    EXPECT_EQ(Zeilen("Select Course from StRoundtime order by ID"),
              QStringList({"Bahn & 2", "Bahn"}));
    QSqlQuery& o = DataModul2->OpenStamm(QStringLiteral("Select XMLData from Objects where typ=0"));
    TXMLHelper gelesen;
    QString name;
    ASSERT_TRUE(gelesen.LoadXML(o.value(0).toString()));
    ASSERT_TRUE(gelesen.GetValue(QStringLiteral("RennbahnName"), name));
    EXPECT_EQ(name, QStringLiteral("Bahn & 2"));
}
