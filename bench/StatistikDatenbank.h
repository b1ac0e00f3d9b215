// The generated statistics database of the statistics benchmarks: a few years' use on 20
// tracks with 50 drivers and 20 cars (5,000 training, qualifying and race lap sessions with
// 1,000,000 lap rows, 100,000
// result rows, 20,000 lap records, 20,000 sector and top-speed records, the all-time counters
// of every driver and car and their wins) with the program's own schema, in SQLite files of a
// temporary data folder or on a MariaDB server; every row as the program's own writers leave it.
#pragma once

#include "core/UDatabase2.h"
#include "core/UDatabase2Schema.h"
#include "devices/URoundData.h"
#include "statistics/UStatistikModul.h"

#include <QDate>
#include <QDir>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <cstdio>
#include <initializer_list>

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

// Rows of one table written in batches through one prepared multi-row INSERT with bound
// values. One statement per row costs a round trip or more on a MariaDB server: filling the
// generated database that way took minutes there, this way seconds on either kind.
class TZeilenStapel
{
public:
    static constexpr int kZeilen = 200; // rows per statement

    TZeilenStapel(const QSqlDatabase& db, const QString& tabelle, const QStringList& spalten)
        : m_Db(db), m_Tabelle(tabelle), m_Spalten(spalten), m_Voll(db)
    {
        m_Werte.reserve(kZeilen * spalten.size());
    }

    // Adds one row, its values in the order of the columns; writes a full batch.
    bool Zeile(std::initializer_list<QVariant> werte)
    {
        for (const QVariant& w : werte)
            m_Werte.push_back(w);
        if (m_Werte.size() < kZeilen * m_Spalten.size())
            return true;
        if (!m_Bereit && !Bereite(m_Voll, kZeilen))
            return false;
        m_Bereit = true;
        return Schreibe(m_Voll);
    }
    // Writes the rows not written yet.
    bool Ende()
    {
        if (m_Werte.isEmpty())
            return true;
        QSqlQuery rest(m_Db);
        return Bereite(rest, int(m_Werte.size() / m_Spalten.size())) && Schreibe(rest);
    }

private:
    bool Bereite(QSqlQuery& q, int zeilen)
    {
        const QString eine = QLatin1Char('(') +
                             QStringList(m_Spalten.size(), QStringLiteral("?")).join(u',') +
                             QLatin1Char(')');
        const QString sql =
            QStringLiteral("Insert into %1 (%2) values ").arg(m_Tabelle, m_Spalten.join(u',')) +
            QStringList(zeilen, eine).join(u',');
        return q.prepare(sql) || Fehler(q);
    }
    bool Schreibe(QSqlQuery& q)
    {
        for (int i = 0; i < m_Werte.size(); ++i)
            q.bindValue(i, m_Werte[i]);
        m_Werte.clear();
        return q.exec() || Fehler(q);
    }
    bool Fehler(const QSqlQuery& q) const
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(m_Tabelle), qPrintable(q.lastError().text()));
        return false;
    }

    QSqlDatabase m_Db;
    QString m_Tabelle;
    QStringList m_Spalten;
    QSqlQuery m_Voll;
    bool m_Bereit = false;
    QVector<QVariant> m_Werte;
};

// The day of save k: saves spread over 2023; the last 60 saves were made today and in the
// eight days before it, so the results pages have their "Heute" and "Letzte 7 Tage" nodes.
inline QDate SpeicherTag(int k)
{
    if (k >= 11111 - 60)
        return QDate::currentDate().addDays(-(k % 9));
    return QDate(2023, k % 12 + 1, k % 28 + 1);
}

// Writes the history on DataModul2, in one transaction. The lap sessions and the counters go
// through the program's own writers (TRoundDataHelper, TStatistikHelper); the bulk rows (lap
// rows, results with the master rows of their saves, wins, records) are the rows those writers
// leave, written in batches (TZeilenStapel). Works on SQLite and MariaDB; the database must be
// fresh (the result rows carry their IDs). False with the step and the reason on stderr.
inline bool Fuelle()
{
    TRoundDataHelper runden;
    TStatistikHelper statistik;
    const QSqlDatabase db = DataModul2->ZConnectionStat();
    TTransaktion t(db);
    auto scheitert = [](const char* schritt) {
        std::fprintf(stderr, "%s: %s\n", schritt, qPrintable(DataModul2->LetzterFehler()));
        return false;
    };
    if (!t.Begonnen())
        return scheitert("transaction");

    // 5,000 race sessions of 200 laps. A lap row's document depends only on its car and slot.
    QString rundenXml[kAutos * 8];
    for (int i = 0; i < kAutos * 8; ++i) {
        TRoundData r;
        r.SlotID = i % 8 + 1;
        r.Fahrzeug = Auto(i);
        rundenXml[i] = TRoundDataHelper::RundenXML(r);
    }
    TZeilenStapel lapRows(db, QStringLiteral("EinzelRunden"),
                          {QStringLiteral("Fahrer"), QStringLiteral("Rundenzeit"),
                           QStringLiteral("Runden"), QStringLiteral("DEF_ID"),
                           QStringLiteral("XMLData")});
    // Training, qualifying and race sessions in turn.
    const quint8 sitzungsArten[3] = {rdTraining, rdQualifying, rdRennen};
    for (int s = 0; s < 5000; ++s) {
        if (!runden.NeueSession(sitzungsArten[s % 3], Rennbahn(s), true))
            return scheitert("EinzelRundenDef");
        const qint32 id = runden.SessionID();
        for (int n = 0; n < 200; ++n) {
            const int i = s * 200 + n;
            if (!lapRows.Zeile({Fahrer(i), 7000 + i % 3000, n, id, rundenXml[i % (kAutos * 8)]}))
                return false;
        }
    }
    if (!lapRows.Ende())
        return false;
    // The writer stamps a session with today; a club's year spreads them over its days.
    if (!DataModul2->ExecStat(QStringLiteral("Update EinzelRundenDef set Datum="
                                             "20230000 + (ID % 12 + 1) * 100 + ID % 28 + 1")))
        return scheitert("EinzelRundenDef dates");

    // 11,111 saves of eight results each under their master row (100,000 rows), as the results
    // writer leaves them: the eight result rows first, then the master row, all with the save's
    // date and the master row's ID. Races also count races and wins.
    TZeilenStapel resultate(
        db, QStringLiteral("StRennResults"),
        {QStringLiteral("ID"), QStringLiteral("Datum"), QStringLiteral("Uhrzeit"),
         QStringLiteral("Jahr"), QStringLiteral("Monat"), QStringLiteral("MasterID"),
         QStringLiteral("RennArt"), QStringLiteral("RennStrecke"), QStringLiteral("Fahrer"),
         QStringLiteral("Fahrzeug"), QStringLiteral("Runden"), QStringLiteral("Gesamtzeit"),
         QStringLiteral("BesteRunde"), QStringLiteral("Platz")});
    struct tSiege
    {
        int Rennen = 0, Siege = 0;
    };
    QStringList siegerNamen; // in the order the wins writer meets them
    QHash<QString, tSiege> siege;
    const QVariant leer;
    for (int k = 0; k < 11111; ++k) {
        const int art = srTraining + k % 3;
        const QDate tag = SpeicherTag(k);
        const qint64 master = qint64(k) * 9 + 9;
        const QString datum = TDataModul2::DatumZuDBText(tag);
        const QString uhrzeit = QStringLiteral("%1").arg(100000 + k % 60 * 100);
        for (int p = 1; p <= 8; ++p) {
            const int i = k * 8 + p;
            if (!resultate.Zeile({master - 9 + p, datum, uhrzeit, tag.year(), tag.month(), master,
                                  art, Rennbahn(k), Fahrer(i), Auto(i), 50 - p, 400000 + p * 100,
                                  7500 + p, p}))
                return false;
            if (art != srRennen)
                continue;
            if (!siege.contains(Fahrer(i)))
                siegerNamen << Fahrer(i);
            tSiege& z = siege[Fahrer(i)];
            ++z.Rennen;
            z.Siege += p == 1 ? 1 : 0;
        }
        if (!resultate.Zeile({master, datum, uhrzeit, tag.year(), tag.month(), master, -1,
                              Rennbahn(k), leer, leer, leer, leer, leer, leer}))
            return false;
    }
    TZeilenStapel sieger(db, QStringLiteral("StWinnerItems"),
                         {QStringLiteral("TypID"), QStringLiteral("Name"),
                          QStringLiteral("AnzahlRennen"), QStringLiteral("AnzahlSiege")});
    for (const QString& name : siegerNamen)
        if (!sieger.Zeile({0, name, siege[name].Rennen, siege[name].Siege}))
            return false;
    if (!resultate.Ende() || !sieger.Ende())
        return false;

    // 20,000 lap records and 20,000 sector and top-speed records, dated today as the record
    // writer dates them.
    const QString heute = TDataModul2::DatumZuDBText(QDate::currentDate());
    TZeilenStapel rundenRekorde(db, QStringLiteral("StRoundtime"),
                                {QStringLiteral("Course"), QStringLiteral("Car"),
                                 QStringLiteral("Driver"), QStringLiteral("Date"),
                                 QStringLiteral("Roundtime"), QStringLiteral("Slot"),
                                 QStringLiteral("XMLData")});
    TZeilenStapel weitereRekorde(
        db, QStringLiteral("StMoreRecords"),
        {QStringLiteral("Date"), QStringLiteral("Car"), QStringLiteral("Driver"),
         QStringLiteral("Course"), QStringLiteral("RecordTime"), QStringLiteral("Sector"),
         QStringLiteral("TopSpeedSector"), QStringLiteral("TopSpeedValue")});
    for (int i = 0; i < 20000; ++i) {
        if (!rundenRekorde.Zeile({Rennbahn(i), Auto(i / 3), Fahrer(i / 7), heute, 9000 - i / 10,
                                  i % 8 + 1, QString()}))
            return false;
        const bool topSpeed = i % 3 == 0;
        if (!weitereRekorde.Zeile(
                {heute, Auto(i / 3), Fahrer(i / 7), Rennbahn(i), 3000 - i / 10,
                 topSpeed ? 0 : i % 4 + 1, topSpeed ? i % 2 + 1 : 0,
                 topSpeed ? TStatistikHelper::TopSpeedWert(90.0 + i / 1000.0) : 0}))
            return false;
    }
    if (!rundenRekorde.Ende() || !weitereRekorde.Ende())
        return false;

    for (int i = 0; i < kFahrer + kAutos; ++i) {
        const bool auto_ = i >= kFahrer;
        if (!statistik.SchreibeZaehler(auto_ ? 1 : 0, auto_ ? Auto(i - kFahrer) : Fahrer(i),
                                       360000 + i * 97, 20000 + i * 11, 2000000 + i * 1013))
            return scheitert("StRennCounter");
    }
    return t.Commit() || scheitert("commit");
}

// Creates both databases of the program's schema, connects a data module to them and, when
// `fuellen`, fills the statistics database. SQLite files in the data folder `daten` (ends with
// "/"), or the databases on the MariaDB server of `server` (they must hold no table yet). False
// with the reason on stderr.
inline bool LegeDatenbankenAn(TDataModul2& modul, const QString& daten, bool fuellen,
                              const TDatenbankEinstellungen* server = nullptr)
{
    QDir().mkpath(daten + QStringLiteral("database.sqlite"));
    for (const char* name : {"lwv2stamm", "lwv2statistik"}) {
        QString fehler;
        const QString schema = SchemaDatei(StandardQuellOrdner(), QLatin1String(name));
        const TAnlegeErgebnis e =
            server ? LegeMySqlDatenbankAn(*server, QLatin1String(name), schema, &fehler)
                   : LegeSqliteDatenbankAn(daten + QStringLiteral("database.sqlite/") +
                                               QLatin1String(name),
                                           schema, &fehler);
        if (e != TAnlegeErgebnis::Angelegt) {
            std::fprintf(stderr, "%s\n", qPrintable(fehler));
            return false;
        }
    }
    if (server)
        modul.Einstellungen = *server;
    modul.DatenPfad = daten;
    if (!modul.Verbinden()) {
        std::fprintf(stderr, "%s\n", qPrintable(modul.LetzterFehler()));
        return false;
    }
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
