/*
 * Fills the all-time lists from two counter tables. Both readers work alike: they reset the list,
 * set its headings, widths and table kind, let Lese run the statement, and then turn each record
 * into a row. A row holds its texts and, in the same order, the raw values to sort by.
 */
#include "statistics/UStatistikEwigeZaehler.h"

#include "core/UDatabase2.h"
#include "statistics/UStatistikFormat.h"
#include "statistics/UStatistikLeser.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Replaces q with a new query on the calling thread's connection and runs it; sql must contain
// :Typ. On success q stands before the first record, so the caller starts with next().
bool Lese(const QString& sql, int typid, QSqlQuery& q, QString* fehler)
{
    auto scheitert = [fehler](const QString& text) {
        if (fehler)
            *fehler = text;
        return false;
    };
    if (!StatistikVerbunden())
        return scheitert(QStringLiteral("Keine Verbindung zur Statistik-Datenbank."));
    q = QSqlQuery(StatistikVerbindung());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        return scheitert(QStringLiteral("Die Liste kann nicht gelesen werden: ") +
                         q.lastError().text());
    q.bindValue(QStringLiteral(":Typ"), typid);
    if (!q.exec())
        return scheitert(QStringLiteral("Die Liste kann nicht gelesen werden: ") +
                         q.lastError().text());
    return true;
}

} // namespace

bool LeseEwigeZaehler(int typid, TStatistikListe& liste, QString* fehler)
{
    // Reset and given its headings before the query, so after a failure the list has columns but
    // no rows.
    liste = TStatistikListe();
    // Only 0 selects the driver heading; any other typid is headed as car, while the query takes
    // the number as given.
    liste.Spalten = {typid == 0 ? QStringLiteral("Fahrer") : QStringLiteral("Fahrzeug"),
                     QStringLiteral("Gesamtzeit (Std:Min)"), QStringLiteral("Strecke (km)"),
                     QStringLiteral("Runden"), QStringLiteral("Datum letzte Fahrt")};
    liste.Breiten = {100, 120, 120, 120, 120};
    liste.Tabelle = TStatistikTabelle::RennCounter;
    QSqlQuery q;
    if (!Lese(QStringLiteral("Select ID,Name,totaltime,totaldistance,totalround,LastRunDate "
                             "from StRennCounter where typID=:Typ order by totaltime"),
              typid, q, fehler))
        return false;
    while (q.next()) {
        TStatistikZeile z;
        z.ID = q.value(0).toLongLong();
        const QString name = q.value(1).toString();
        const qint64 zeit = q.value(2).toLongLong();
        const qint64 strecke = q.value(3).toLongLong();
        const qint64 runden = q.value(4).toLongLong();
        const QString datum = q.value(5).toString();
        z.Zellen << name << StundenMinutenText(zeit) << TausendstelText(strecke)
                 << QString::number(runden) << StatistikDatumText(datum);
        // Raw values in the order of Zellen. The date stays as stored because 20240131 sorts
        // before 20240201, whereas the shown texts, day first, would sort the other way round.
        z.Sortierung << name << zeit << strecke << runden << datum;
        liste.Zeilen.push_back(std::move(z));
    }
    return true;
}

bool LeseEwigeSiege(TStatistikListe& liste, QString* fehler)
{
    liste = TStatistikListe();
    liste.Spalten = {QStringLiteral("Fahrer"), QStringLiteral("Anzahl Rennen"),
                     QStringLiteral("Anzahl Siege")};
    liste.Breiten = {100, 120, 120};
    liste.Tabelle = TStatistikTabelle::WinnerItems;
    QSqlQuery q;
    // The fixed 0 below is the value bound to :Typ, which limits the list to drivers.
    if (!Lese(QStringLiteral("Select ID,Name,AnzahlRennen,AnzahlSiege from StWinnerItems "
                             "where TypID=:Typ order by Name"),
              0, q, fehler))
        return false;
    while (q.next()) {
        TStatistikZeile z;
        z.ID = q.value(0).toLongLong();
        const qint64 rennen = q.value(2).toLongLong();
        const qint64 siege = q.value(3).toLongLong();
        z.Zellen << q.value(1).toString() << QString::number(rennen) << QString::number(siege);
        // Numbers, not their texts, so that 10 wins rank above 9.
        z.Sortierung << q.value(1).toString() << rennen << siege;
        liste.Zeilen.push_back(std::move(z));
    }
    return true;
}
