// Cost of the statistics helper's database work during a race, on a statistics database of a
// few years' use (SQLite, 1,000,000 lap rows, 100,000 result rows, 20,000 lap records and
// 20,000 sector and top-speed records on 20 tracks):
//
// - LoadRecords: TStatistikHelper::LadeRekorde for 8 slots with 4 sectors and 2 top-speed
//   stations (track change, driver change; the window waits for it);
// - WriteRecords: SchreibeRekorde with 20 marks (8 laps, 8 sectors, 4 top speeds), which the
//   race window's 500 ms clock runs while the race goes on;
// - ModeActionWithSave: the results of 8 slots as pending rows and their save under a master
//   row (race end).
//
// The time is the mean per call.
#include "core/UDatabase2.h"
#include "core/UDatabase2Schema.h"
#include "core/ULkData.h"
#include "statistics/UStatistikModul.h"

#include <QDir>
#include <QGuiApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

constexpr int kRennbahnen = 20;
constexpr int kFahrer = 50;
constexpr int kAutos = 20;

QString Rennbahn(int i)
{
    return QStringLiteral("Bahn %1").arg(i % kRennbahnen);
}
QString Fahrer(int i)
{
    return QStringLiteral("Pilot %1").arg(i % kFahrer);
}
QString Auto(int i)
{
    return QStringLiteral("Wagen %1").arg(i % kAutos);
}

bool Fuelle(QSqlDatabase db)
{
    QSqlQuery q(db);
    if (!db.transaction())
        return false;
    bool ok = q.prepare(QStringLiteral("Insert into EinzelRundenDef (Datum,Uhrzeit,RennMode,"
                                       "Course,AnalogBahn) values (?,'120000','r',?,1)"));
    for (int i = 0; ok && i < 5000; ++i) {
        q.addBindValue(QStringLiteral("2023%1%2")
                           .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                           .arg(i % 28 + 1, 2, 10, QLatin1Char('0')));
        q.addBindValue(Rennbahn(i));
        ok = q.exec();
    }
    ok = ok && q.prepare(QStringLiteral("Insert into EinzelRunden (Fahrer,Rundenzeit,Runden,"
                                        "DEF_ID,XMLData) values (?,?,?,?,?)"));
    for (int i = 0; ok && i < 1000000; ++i) {
        q.addBindValue(Fahrer(i));
        q.addBindValue(7000 + i % 3000);
        q.addBindValue(i % 200);
        q.addBindValue(i / 200 + 1);
        q.addBindValue(QStringLiteral("<xml><data Fahrzeug=\"%1\" Slot=\"%2\"/></xml>")
                           .arg(Auto(i))
                           .arg(i % 8 + 1));
        ok = q.exec();
    }
    ok = ok && q.prepare(QStringLiteral("Insert into StRennResults (Datum,Uhrzeit,Jahr,Monat,"
                                        "MasterID,RennArt,RennStrecke,Fahrer,Fahrzeug,Runden,"
                                        "Gesamtzeit,BesteRunde,Platz) values "
                                        "(?,'120000',2023,?,?,?,?,?,?,50,400000,7500,?)"));
    for (int i = 0; ok && i < 100000; ++i) {
        q.addBindValue(QStringLiteral("2023%1%2")
                           .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                           .arg(i % 28 + 1, 2, 10, QLatin1Char('0')));
        q.addBindValue(i % 12 + 1);
        q.addBindValue(i / 9 + 1);
        q.addBindValue(i % 9 == 0 ? -1 : 2 + i % 3);
        q.addBindValue(Rennbahn(i / 9));
        q.addBindValue(Fahrer(i));
        q.addBindValue(Auto(i));
        q.addBindValue(i % 9);
        ok = q.exec();
    }
    ok =
        ok && q.prepare(QStringLiteral("Insert into StRoundtime (Course,Car,Driver,Date,"
                                       "Roundtime,Slot,XMLData) values (?,?,?,'20230101',?,?,'')"));
    for (int i = 0; ok && i < 20000; ++i) {
        q.addBindValue(Rennbahn(i));
        q.addBindValue(Auto(i / 3));
        q.addBindValue(Fahrer(i / 7));
        q.addBindValue(9000 - i / 10);
        q.addBindValue(i % 8 + 1);
        ok = q.exec();
    }
    ok = ok && q.prepare(QStringLiteral("Insert into StMoreRecords (Date,Car,Driver,Course,"
                                        "RecordTime,Sector,TopSpeedSector,TopSpeedValue) values "
                                        "('20230101',?,?,?,?,?,?,?)"));
    for (int i = 0; ok && i < 20000; ++i) {
        const bool top = i % 3 == 0;
        q.addBindValue(Auto(i / 3));
        q.addBindValue(Fahrer(i / 7));
        q.addBindValue(Rennbahn(i));
        q.addBindValue(3000 - i / 10);
        q.addBindValue(top ? 0 : i % 4 + 1);
        q.addBindValue(top ? i % 2 + 1 : 0);
        q.addBindValue(top ? 90000 + i : 0);
        ok = q.exec();
    }
    return ok && db.commit();
}

// One statistics database for the whole run, made at the first benchmark.
bool Umgebung()
{
    static const bool bereit = [] {
        static QTemporaryDir ordner;
        const QString daten = ordner.path() + QStringLiteral("/");
        QDir().mkpath(daten + QStringLiteral("database.sqlite"));
        for (const char* name : {"lwv2stamm", "lwv2statistik"}) {
            QString fehler;
            if (LegeSqliteDatenbankAn(daten + QStringLiteral("database.sqlite/") +
                                          QLatin1String(name),
                                      SchemaDatei(StandardQuellOrdner(), QLatin1String(name)),
                                      &fehler) != TAnlegeErgebnis::Angelegt) {
                std::fprintf(stderr, "%s\n", qPrintable(fehler));
                return false;
            }
        }
        ErzeugeDataModul2();
        DataModul2->DatenPfad = daten;
        if (!DataModul2->Verbinden() || !Fuelle(DataModul2->ZConnectionStat()))
            return false;
        ErzeugeLkData();
        ErzeugeStatistikHelper();
        GlobalData->DatenPfad = daten;
        GlobalData->Rennbahn.RennbahnName = Rennbahn(3);
        TimerData->CountOfSlots = 8;
        TimerData->MaxZwischenzeitStation = 4;
        TimerData->MaxTopSpeedStation = 2;
        for (int s = 1; s <= 8; ++s) {
            FahrerData[s].FahrerName = Fahrer(s * 3);
            FahrerData[s].FahrerID = s;
            FahrzeugData[s].FahrzeugName = Auto(s * 5);
            TimerData->Reihenfolge[s] = qint16(s);
        }
        return true;
    }();
    return bereit;
}

void LoadRecords(benchmark::State& state)
{
    if (!Umgebung()) {
        state.SkipWithError("no statistics database");
        return;
    }
    for (auto _ : state)
        if (!StatistikHelper->LadeRekorde())
            state.SkipWithError(qPrintable(StatistikHelper->LetzterFehler()));
}
BENCHMARK(LoadRecords)->Unit(benchmark::kMillisecond);

void WriteRecords(benchmark::State& state)
{
    if (!Umgebung()) {
        state.SkipWithError("no statistics database");
        return;
    }
    qint32 zeit = 6000;
    for (auto _ : state) {
        {
            std::lock_guard<std::recursive_mutex> sperre(*RealTimeCriticalSection);
            --zeit;
            for (int s = 1; s <= 8; ++s) {
                TimerData->Slot[s].Rekorde.Speichern = 1;
                TimerData->Slot[s].Rekorde.SpeicherZeit = zeit;
            }
            for (int i = 1; i <= 4; ++i)
                TimerData->SektorBestzeiten[i] = {zeit / 4, Fahrer(i), Auto(i), 1};
            for (int i = 1; i <= 2; ++i)
                TimerData->TopSpeedNeu[i] = {300, 99.5, Fahrer(i), Auto(i), 1};
        }
        StatistikHelper->SchreibeRekorde();
    }
    if (StatistikHelper->AnzahlOffeneRekorde() != 0)
        state.SkipWithError(qPrintable(StatistikHelper->LetzterFehler()));
}
BENCHMARK(WriteRecords)->Unit(benchmark::kMillisecond);

void ModeActionWithSave(benchmark::State& state)
{
    if (!Umgebung()) {
        state.SkipWithError("no statistics database");
        return;
    }
    for (auto _ : state) {
        {
            std::lock_guard<std::recursive_mutex> sperre(*RealTimeCriticalSection);
            for (int s = 1; s <= 8; ++s) {
                tSlotData& sl = TimerData->Slot[s];
                sl.Runde = 20 + s;
                sl.SchnellsteRunde = 7500 + s;
                sl.GesamtZeit = 160000 + s;
                sl.ErgebnisGeschrieben = 0;
            }
        }
        if (!StatistikHelper->SchreibeRennResultate(srRennen) ||
            !StatistikHelper->SchreibeRennResultate(srSpeichern))
            state.SkipWithError(qPrintable(StatistikHelper->LetzterFehler()));
    }
}
BENCHMARK(ModeActionWithSave)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
