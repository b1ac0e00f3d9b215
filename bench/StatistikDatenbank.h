// The generated statistics database of the statistics benchmarks: a few years' use on 20
// tracks with 50 drivers and 20 cars (SQLite, 5,000 lap sessions with 1,000,000 lap rows,
// 100,000 result rows, 20,000 lap records, 20,000 sector and top-speed records, the all-time
// counters of every driver and car and their wins), in a temporary data folder with the
// program's own schema, every row written through the program's own writers.
#pragma once

#include "core/UDatabase2.h"
#include "core/UDatabase2Schema.h"
#include "core/ULkData.h"
#include "devices/URoundData.h"
#include "statistics/UStatistikModul.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QString>
#include <QTime>

#include <cstdio>
#include <mutex>

namespace statistik_bench {

constexpr int kRennbahnen = 20;
constexpr int kFahrer = 50;
constexpr int kAutos = 20;

inline QString Rennbahn(int i)
{
    return QStringLiteral("Bahn %1").arg(i % kRennbahnen);
}
inline QString Fahrer(int i)
{
    return QStringLiteral("Pilot %1").arg(i % kFahrer);
}
inline QString Auto(int i)
{
    return QStringLiteral("Wagen %1").arg(i % kAutos);
}

// What a finished race leaves in the race records: slots 1..8 in running order with their
// drivers, cars and results. The caller holds RealTimeCriticalSection.
inline void SetzeRennen(int rennen, int art)
{
    tTimerData& td = *TimerData;
    td.RennStatus = quint8(art - srTraining);
    td.CountOfSlots = 8;
    for (int p = 1; p <= 8; ++p) {
        const int i = rennen * 8 + p;
        td.Reihenfolge[p] = qint16(p);
        tSlotData& sl = td.Slot[p];
        sl.Runde = 50 - p;
        sl.SchnellsteRunde = 7500 + p;
        sl.GesamtZeit = 400000 + p * 100;
        sl.ErgebnisGeschrieben = 0;
        FahrerData[p].FahrerName = Fahrer(i);
        FahrzeugData[p].FahrzeugName = Auto(i);
    }
}

// Writes the history through the program's own writers, on DataModul2, in one transaction:
// lap sessions and lap rows through TRoundDataHelper, results (with the master rows of their
// saves), wins, records and counters through TStatistikHelper. Uses the race records (LkData
// must exist) and leaves them changed. False with the step and the reason on stderr.
inline bool Fuelle()
{
    TRoundDataHelper runden;
    TStatistikHelper statistik;
    TTransaktion t(DataModul2->ZConnectionStat());
    auto scheitert = [](const char* schritt) {
        std::fprintf(stderr, "%s: %s\n", schritt, qPrintable(DataModul2->LetzterFehler()));
        return false;
    };
    if (!t.Begonnen())
        return scheitert("transaction");

    for (int s = 0; s < 5000; ++s) {
        if (!runden.NeueSession(rdRennen, Rennbahn(s), true))
            return scheitert("EinzelRundenDef");
        for (int n = 0; n < 200; ++n) {
            const int i = s * 200 + n;
            TRoundData r;
            r.Slot = r.SlotID = i % 8 + 1;
            r.Rundenzeit = 7000 + i % 3000;
            r.Runde = n;
            r.Fahrer = Fahrer(i);
            r.Fahrzeug = Auto(i);
            if (!runden.SchreibeRunde(r.Slot, r))
                return scheitert("EinzelRunden");
        }
    }
    // The writer stamps a session with today; a club's year spreads them over its days.
    if (!DataModul2->ExecStat(QStringLiteral("Update EinzelRundenDef set Datum="
                                             "printf('2023%02d%02d', ID % 12 + 1, ID % 28 + 1)")))
        return scheitert("EinzelRundenDef dates");

    // 11,111 saves of eight results each (100,000 rows with the master rows); races also count
    // races and wins.
    for (int k = 0; k < 11111; ++k) {
        const int art = srTraining + k % 3;
        {
            std::lock_guard<std::recursive_mutex> sperre(*RealTimeCriticalSection);
            SetzeRennen(k, art);
        }
        const QDateTime zeit(QDate(2023, k % 12 + 1, k % 28 + 1), QTime(12, 0));
        if (!statistik.SchreibeRennResultate(art, Rennbahn(k)) ||
            !statistik.SchreibeRennResultate(srSpeichern, Rennbahn(k), zeit))
            return scheitert("StRennResults");
        if (art == srRennen && !statistik.SchreibeSiege())
            return scheitert("StWinnerItems");
    }

    for (int i = 0; i < 20000; ++i) {
        if (!statistik.SchreibeRundenrekord(Rennbahn(i), Auto(i / 3), i % 8 + 1, 9000 - i / 10,
                                            Fahrer(i / 7)))
            return scheitert("StRoundtime");
        const bool ok =
            i % 3 == 0
                ? statistik.SchreibeTopSpeedRekord(Rennbahn(i), Auto(i / 3), i % 2 + 1,
                                                   3000 - i / 10, 90.0 + i / 1000.0, Fahrer(i / 7))
                : statistik.SchreibeSektorRekord(Rennbahn(i), Auto(i / 3), i % 4 + 1, 3000 - i / 10,
                                                 Fahrer(i / 7));
        if (!ok)
            return scheitert("StMoreRecords");
    }

    for (int i = 0; i < kFahrer + kAutos; ++i) {
        const bool auto_ = i >= kFahrer;
        if (!statistik.SchreibeZaehler(auto_ ? 1 : 0, auto_ ? Auto(i - kFahrer) : Fahrer(i),
                                       360000 + i * 97, 20000 + i * 11, 2000000 + i * 1013))
            return scheitert("StRennCounter");
    }
    return t.Commit() || scheitert("commit");
}

// Creates both databases of the program's schema in the data folder (ends with "/"), connects
// a data module to them and, when `fuellen`, fills the statistics database (LkData must exist).
// False with the reason on stderr.
inline bool LegeDatenbankenAn(TDataModul2& modul, const QString& daten, bool fuellen)
{
    QDir().mkpath(daten + QStringLiteral("database.sqlite"));
    for (const char* name : {"lwv2stamm", "lwv2statistik"}) {
        QString fehler;
        if (LegeSqliteDatenbankAn(daten + QStringLiteral("database.sqlite/") + QLatin1String(name),
                                  SchemaDatei(StandardQuellOrdner(), QLatin1String(name)),
                                  &fehler) != TAnlegeErgebnis::Angelegt) {
            std::fprintf(stderr, "%s\n", qPrintable(fehler));
            return false;
        }
    }
    modul.DatenPfad = daten;
    if (!modul.Verbinden())
        return false;
    if (!fuellen)
        return true;
    // The writers work on the program-wide data module.
    TDataModul2* vorher = DataModul2;
    DataModul2 = &modul;
    const bool ok = Fuelle();
    DataModul2 = vorher;
    return ok;
}

} // namespace statistik_bench
