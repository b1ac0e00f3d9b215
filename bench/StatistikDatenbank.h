// The generated statistics database of the statistics benchmarks: a few years' use on 20
// tracks with 50 drivers and 20 cars (SQLite, 5,000 lap sessions with 1,000,000 lap rows,
// 100,000 result rows, 20,000 lap records, 20,000 sector and top-speed records, the all-time
// counters of every driver and car and their wins), in a temporary data folder with the
// program's own schema.
#pragma once

#include "core/UDatabase2.h"
#include "core/UDatabase2Schema.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <cstdio>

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

inline bool Fuelle(QSqlDatabase db)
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
    ok = ok && q.prepare(QStringLiteral("Insert into StRennCounter (typID,Name,totaltime,"
                                        "totaldistance,totalround,XMLData,LastRunDate) values "
                                        "(?,?,?,?,?,'','20231231')"));
    for (int i = 0; ok && i < kFahrer + kAutos; ++i) {
        const bool auto_ = i >= kFahrer;
        q.addBindValue(auto_ ? 1 : 0);
        q.addBindValue(auto_ ? Auto(i - kFahrer) : Fahrer(i));
        q.addBindValue(360000 + i * 97);
        q.addBindValue(2000000 + i * 1013);
        q.addBindValue(20000 + i * 11);
        ok = q.exec();
    }
    ok = ok && q.prepare(QStringLiteral("Insert into StWinnerItems (TypID,Name,AnzahlRennen,"
                                        "AnzahlSiege) values (0,?,?,?)"));
    for (int i = 0; ok && i < kFahrer; ++i) {
        q.addBindValue(Fahrer(i));
        q.addBindValue(2000 + i);
        q.addBindValue(40 + i);
        ok = q.exec();
    }
    return ok && db.commit();
}

// Creates both databases of the program's schema in the data folder (ends with "/"), connects
// a data module to them and, when `fuellen`, fills the statistics database. False with the
// reason on stderr.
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
    return !fuellen || Fuelle(modul.ZConnectionStat());
}

} // namespace statistik_bench
