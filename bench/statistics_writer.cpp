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
#include "StatistikDatenbank.h"
#include "core/UDatabase2.h"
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

using namespace statistik_bench;

// One statistics database for the whole run, made at the first benchmark.
bool Umgebung()
{
    static const bool bereit = [] {
        static QTemporaryDir ordner;
        const QString daten = ordner.path() + QStringLiteral("/");
        ErzeugeDataModul2();
        ErzeugeLkData();
        if (!LegeDatenbankenAn(*DataModul2, daten, true))
            return false;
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
