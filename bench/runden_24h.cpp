// A 24-hour race replayed through the lap writer: eight cars lapping every 7 to 9 s, the
// kernel's snapshots queued as the reader threads queue them and written on every 200 ms
// refresh tick as the race window writes them, into the statistics database of a freshly
// installed data folder on disk (so the commits wait on the disk as in a race). The figure is
// the wall time of the whole replay; the replay itself runs as fast as the writer lets it.
//
//   build/bench_runden_24h                       # 24 hours
//   LW_BENCH_STUNDEN=2 build/bench_runden_24h    # a shorter race
#include "LeererDatenOrdner.h"
#include "core/UDatabase2.h"
#include "core/UDatabase2Schema.h"
#include "core/UDatenInstallation.h"
#include "core/UDatenPfade.h"
#include "core/UExtendedKonfig.h"
#include "core/ULkData.h"
#include "devices/URoundData.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <mutex>

namespace {

QString g_ProgrammPfad;

qint64 AnzahlZeilen()
{
    QSqlQuery q(DataModul2->ZConnectionStat());
    q.exec(QStringLiteral("Select count(*) from EinzelRunden"));
    return q.next() ? q.value(0).toLongLong() : -1;
}

void BM_Rennen24StundenSchreiben(benchmark::State& state)
{
    const int stunden = qEnvironmentVariableIsSet("LW_BENCH_STUNDEN")
                            ? qEnvironmentVariableIntValue("LW_BENCH_STUNDEN")
                            : 24;
    constexpr qint64 tickMs = 200;
    const qint64 ende = qint64(stunden) * 3600 * 1000;
    qint64 runden = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ErzeugeLkData();
        ErzeugeExtendedKonfig();
        ErzeugeRoundDataHelper();
        TimerData->CountOfSlots = 8;
        for (int s = 1; s <= 8; ++s) {
            FahrerData[s].FahrerName = QStringLiteral("Fahrer %1").arg(s);
            FahrzeugData[s].FahrzeugName = QStringLiteral("Wagen %1").arg(s);
        }
        if (!RoundDataHelper->NeueSession(rdRennen, QStringLiteral("Bahn"), false)) {
            state.SkipWithError("Keine Sitzung");
            return;
        }
        const qint64 vorher = AnzahlZeilen();
        const qint64 rundenVorher = runden;
        state.ResumeTiming();

        // Each car's next pass; lap times 7000..8999 ms from a fixed sequence.
        std::array<qint64, 9> naechste{};
        quint32 zufall = 12345;
        const auto rundenzeit = [&zufall] {
            zufall = zufall * 1103515245u + 12345u;
            return qint32(7000 + (zufall >> 8) % 2000);
        };
        for (int s = 1; s <= 8; ++s)
            naechste[size_t(s)] = rundenzeit();
        for (qint64 jetzt = tickMs; jetzt <= ende; jetzt += tickMs) {
            {
                std::lock_guard sperre(*RealTimeCriticalSection);
                TimerData->RennUhr = qint32(jetzt);
                for (int s = 1; s <= 8; ++s) {
                    while (naechste[size_t(s)] <= jetzt) {
                        tSlotData& slot = TimerData->Slot[s];
                        const qint32 zeit = rundenzeit();
                        slot.SlotID = s;
                        ++slot.Runde;
                        slot.Rundenzeit = zeit;
                        slot.GesamtZeit = qint32(naechste[size_t(s)]);
                        RoundDataHelper->NeueRunde(s);
                        naechste[size_t(s)] += zeit;
                        ++runden;
                    }
                }
            }
            RoundDataHelper->SchreibeRunden();
            // The snapshots kept for the screens are not what is measured; a real window keeps
            // them for the session, the replay frees them now and then to stay small.
            if (jetzt % (3600 * 1000) == 0)
                RoundDataHelper->Leeren();
        }

        state.PauseTiming();
        const qint64 geschrieben = AnzahlZeilen() - vorher;
        if (geschrieben != runden - rundenVorher) {
            std::fprintf(stderr, "Geschrieben %lld von %lld Runden\n",
                         static_cast<long long>(geschrieben),
                         static_cast<long long>(runden - rundenVorher));
            state.SkipWithError("Runden fehlen");
        }
        FreigebeRoundDataHelper();
        FreigebeExtendedKonfig();
        FreigebeLkData();
        state.ResumeTiming();
    }
    state.counters["Runden"] = double(runden);
    state.counters["Ticks"] = double(ende / tickMs);
    state.counters["Stunden"] = stunden;
}
BENCHMARK(BM_Rennen24StundenSchreiben)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir ordner(QDir::tempPath() + QStringLiteral("/lw-runden24h-XXXXXX"));
    g_ProgrammPfad = ordner.filePath(QStringLiteral("Programm"));
    if (!LegeLeerenDatenOrdnerAn(g_ProgrammPfad))
        return 2;
    const TDatenPfadErgebnis pfade = ErmittleDatenPfade(g_ProgrammPfad);
    ErzeugeDataModul2();
    DataModul2->Einstellungen = pfade.Pfade.Datenbank;
    DataModul2->DatenPfad = pfade.Pfade.DatenPfad;
    if (!DataModul2->Verbinden()) {
        std::fprintf(stderr, "Keine Verbindung zur Datenbank\n");
        return 2;
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FreigebeDataModul2();
    return 0;
}
