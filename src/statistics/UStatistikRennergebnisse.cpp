/*
 * Reads StRennResults for the results pages and deletes saves from it. The page kind and the track
 * become a where clause, and one helper binds the values and runs the selects on the calling
 * thread's connection. The tree reader delivers master IDs grouped by age; the two list readers
 * and the delete take such IDs as input. The list readers fill two parallel lists per row, texts
 * to show and raw values to sort by, so both must be appended in column order. A failure comes
 * back as false, with a German text when the caller passed a place for it.
 */
#include "statistics/UStatistikRennergebnisse.h"

#include "core/UDatabase2.h"
#include "core/UKonvertierung.h"
#include "statistics/UStatistikLeser.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <limits>

namespace {

// The constant false lets a caller store the text and leave in a single return statement. With a
// null fehler the text is dropped.
bool ErgebnisFehler(QString* fehler, const QString& text)
{
    if (fehler)
        *fehler = text;
    return false;
}

// "RennStrecke=:Strecke AND Rennart=n" (track left out for all tracks).
QString ErgebnisBedingung(int seitenArt, const QString& rennbahn)
{
    const QString art = QStringLiteral("Rennart=") + QString::number(RennergebnisArt(seitenArt));
    // The placeholder is written for a named track only. ErgebnisAbfrage decides by the same
    // AlleRennbahnen test whether to bind it, so the two conditions must stay alike.
    return AlleRennbahnen(rennbahn) ? art : QStringLiteral("RennStrecke=:Strecke AND ") + art;
}

// " MasterID IN (12,21,...) ". The saves are the integer IDs of the table's own rows, written
// here as numbers: a month holds hundreds of saves, and as many named parameters cost the
// database a search per name each time the statement is prepared.
QString SaveBedingung(const QList<qint64>& saves)
{
    QString liste;
    // An estimate: IDs of up to seven digits and a comma fit without growing; longer ones merely
    // cost a reallocation.
    liste.reserve(saves.size() * 8);
    for (int i = 0; i < saves.size(); ++i) {
        if (i > 0)
            liste += QLatin1Char(',');
        liste += QString::number(saves.at(i));
    }
    // The blanks on both sides let callers join it directly to their own SQL. An empty list would
    // give "IN ()", which is not standard SQL, so the callers return before they get here.
    return QStringLiteral(" MasterID IN (") + liste + QStringLiteral(") ");
}

// Prepares and runs the statement with the track and any further values bound.
bool ErgebnisAbfrage(QSqlQuery& q, const QString& sql, const QString& rennbahn,
                     const TSqlParameter& weitere, QString* fehler)
{
    if (!StatistikVerbunden())
        return ErgebnisFehler(fehler, QStringLiteral("Keine Verbindung zur Statistik-Datenbank."));
    // Replaces the caller's query object, which ends any result still open in it; LeseErgebnisBaum
    // relies on this to run three statements through one variable.
    q = QSqlQuery(StatistikVerbindung());
    // Must come before prepare and exec to take effect. The readers walk the rows once with
    // next(), so the driver need not cache them for moving back.
    q.setForwardOnly(true);
    bool ok = q.prepare(sql);
    if (ok) {
        if (!AlleRennbahnen(rennbahn) && sql.contains(QLatin1String(":Strecke")))
            q.bindValue(QStringLiteral(":Strecke"), rennbahn);
        // The keys in weitere carry no colon; it is added here.
        for (auto it = weitere.cbegin(); it != weitere.cend(); ++it)
            q.bindValue(QLatin1Char(':') + it.key(), it.value());
        ok = q.exec();
    }
    // Reached after a failed prepare as well as a failed exec; lastError() describes whichever
    // came last.
    if (!ok)
        return ErgebnisFehler(fehler, QStringLiteral("Die Rennergebnisse können nicht gelesen "
                                                     "werden: ") +
                                          q.lastError().text());
    return true;
}

// The writer stores -1 for a run without a lap: no best lap, shown empty.
QString BesteRundeText(qint32 ms)
{
    // 0 counts as no lap too: the MIN in the summed query is NULL when no run had a lap, and NULL
    // reads as 0.
    return ms > 0 ? MsZuSekText(ms) : QString();
}

// Sums are read as 64 bits while the text functions get 32. A total above 2147483647 ms (about 596
// hours) is held at that limit instead of wrapping to a negative time.
qint32 ErgebnisMs(qint64 wert)
{
    return qint32(std::clamp<qint64>(wert, std::numeric_limits<qint32>::min(),
                                     std::numeric_limits<qint32>::max()));
}

QString DatumZeitText(const QString& datum, const QString& uhrzeit, bool sekunden)
{
    return TDataModul2::DBDatumZuText(datum) + QLatin1Char(' ') +
           TDataModul2::DBZeitZuText(uhrzeit, sekunden);
}

} // namespace

// Pages three apart share a kind: 41 and 44 both give 2. LeseErgebnisBaum refuses the 0 of an
// unknown page.
int RennergebnisArt(int seitenArt)
{
    switch (seitenArt) {
    case 41:
    case 44:
        return 2;
    case 42:
    case 45:
        return 3;
    case 43:
    case 46:
        return 4;
    }
    return 0;
}

// Runs three selects, one per age range, and appends their groups in display order. If a later
// select fails, the groups read before it stay in gruppen, so callers must go by the return value.
bool LeseErgebnisBaum(int seitenArt, const QString& rennbahn, const QDate& heute,
                      std::vector<TErgebnisGruppe>& gruppen, QString* fehler)
{
    gruppen.clear();
    if (RennergebnisArt(seitenArt) == 0)
        return ErgebnisFehler(fehler, QStringLiteral("Unbekannte Ergebnis-Seite."));
    const QString bedingung = ErgebnisBedingung(seitenArt, rennbahn);
    // The three ranges adjoin without gap or overlap. With today the 20th, "Heute" is the 20th,
    // the recent group runs from the 12th to the 19th, and the months take what is dated the 11th
    // or earlier.
    const QString von = TDataModul2::DatumZuDBText(heute.addDays(-8));
    const QString gestern = TDataModul2::DatumZuDBText(heute.addDays(-1));
    const QString aelter = TDataModul2::DatumZuDBText(heute.addDays(-9));

    QSqlQuery q;
    TErgebnisGruppe gruppe{QStringLiteral("Heute"), {}};
    // Grouping folds the result rows of a save, one per driver, into a single tree node.
    if (!ErgebnisAbfrage(q,
                         QStringLiteral("Select Uhrzeit,MasterID,Rennart from StRennResults "
                                        "where ") +
                             bedingung +
                             QStringLiteral(" AND Datum=:Heute group by Uhrzeit,MasterID,Rennart "
                                            "order by Uhrzeit,MasterID"),
                         rennbahn, {{QStringLiteral("Heute"), TDataModul2::DatumZuDBText(heute)}},
                         fehler))
        return false;
    while (q.next())
        gruppe.Speicherungen.push_back(
            {q.value(1).toLongLong(), TDataModul2::DBZeitZuText(q.value(0).toString(), true)});
    if (!gruppe.Speicherungen.empty())
        gruppen.push_back(std::move(gruppe));

    // The group may have been moved from above, so it gets a fresh value before it is filled
    // again.
    gruppe = {QStringLiteral("Letzte 7 Tage"), {}};
    // Oldest first; of saves with the same date and time the higher master ID comes first, unlike
    // in today's group.
    if (!ErgebnisAbfrage(
            q,
            QStringLiteral("Select Uhrzeit,Datum,MasterID from StRennResults where ") + bedingung +
                QStringLiteral(" AND Datum<=:Bis AND Datum>=:Von group by Uhrzeit,"
                               "Datum,MasterID order by Datum,Uhrzeit,MasterID desc"),
            rennbahn, {{QStringLiteral("Bis"), gestern}, {QStringLiteral("Von"), von}}, fehler))
        return false;
    while (q.next())
        gruppe.Speicherungen.push_back(
            {q.value(2).toLongLong(),
             DatumZeitText(q.value(1).toString(), q.value(0).toString(), true)});
    if (!gruppe.Speicherungen.empty())
        gruppen.push_back(std::move(gruppe));

    // All months in one statement rather than one per month. The rows of a save share its date
    // and time, so each save is read from its first row: the server finds those from the index
    // on kind, save and date alone instead of grouping every result row.
    if (!ErgebnisAbfrage(
            q,
            QStringLiteral("Select r.Jahr,r.Monat,r.Uhrzeit,r.Datum,r.MasterID from StRennResults "
                           "r join (Select MIN(ID) as ErsteID from StRennResults where ") +
                bedingung +
                QStringLiteral(" AND MasterID>0 AND Datum<=:Bis group by MasterID) s on "
                               "r.ID=s.ErsteID order by r.Jahr desc,r.Monat desc,r.Datum,"
                               "r.Uhrzeit,r.MasterID desc"),
            rennbahn, {{QStringLiteral("Bis"), aelter}}, fehler))
        return false;
    while (q.next()) {
        const QString monat =
            q.value(0).toString() + QLatin1Char('-') + ZweiStelligDB(q.value(1).toInt());
        // Comparing with the last group is enough because the rows arrive sorted by year and
        // month. The two recent groups never match a "YYYY-MM" text, and the empty test guards
        // back() when neither of them was added.
        if (gruppen.empty() || gruppen.back().Text != monat)
            gruppen.push_back({monat, {}});
        gruppen.back().Speicherungen.push_back(
            {q.value(4).toLongLong(),
             DatumZeitText(q.value(3).toString(), q.value(2).toString(), false)});
    }
    return true;
}

bool LeseEinzelergebnisse(int seitenArt, const QString& rennbahn, const QList<qint64>& saves,
                          TStatistikListe& liste, QString* fehler)
{
    // Reset first, so that a failed call leaves the headings without rows from an earlier read.
    liste = TStatistikListe();
    liste.Spalten = {QStringLiteral("Datum/Uhrzeit"),
                     QStringLiteral("Fahrer"),
                     QStringLiteral("Fahrzeug"),
                     QStringLiteral("Runden"),
                     QStringLiteral("Gesamtzeit (min:sec)"),
                     QStringLiteral("Beste Runde (sec)"),
                     QStringLiteral("Platz")};
    liste.Breiten = {120, 100, 100, -1, 120, -1, -1};
    if (saves.isEmpty())
        return true;
    QSqlQuery q;
    // Kind and track are tested beside the IDs because a save puts all pending rows, whatever
    // their kind, under one master ID.
    if (!ErgebnisAbfrage(q,
                         QStringLiteral("Select Datum,Uhrzeit,Fahrer,Fahrzeug,Runden,Gesamtzeit,"
                                        "BesteRunde,Platz,ID from StRennResults where ") +
                             ErgebnisBedingung(seitenArt, rennbahn) + QStringLiteral(" AND") +
                             SaveBedingung(saves) + QStringLiteral("order by Datum,Uhrzeit,ID"),
                         rennbahn, {}, fehler))
        return false;
    // The rows of a save follow each other and share its date and time: their texts are made
    // once per save.
    QString datum, uhrzeit, datumText, datumSortierung;
    while (q.next()) {
        TStatistikZeile z;
        const QString zeileDatum = q.value(0).toString(), zeileUhrzeit = q.value(1).toString();
        // datumText is null until the first row has been seen, which forces the texts to be made
        // even if that row's date and time are empty.
        if (datumText.isNull() || zeileDatum != datum || zeileUhrzeit != uhrzeit) {
            datum = zeileDatum;
            uhrzeit = zeileUhrzeit;
            datumText = DatumZeitText(datum, uhrzeit, false);
            // Sorts by the database texts, since the shown text begins with the day and would
            // order by it.
            datumSortierung = datum + uhrzeit;
        }
        const qint64 runden = q.value(4).toLongLong();
        const qint32 gesamt = ErgebnisMs(q.value(5).toLongLong());
        const qint32 beste = ErgebnisMs(q.value(6).toLongLong());
        const qint64 platz = q.value(7).toLongLong();
        const QString fahrer = q.value(2).toString(), fahrzeug = q.value(3).toString();
        z.ID = q.value(8).toLongLong();
        z.Zellen.reserve(7);
        z.Sortierung.reserve(7);
        z.Zellen << datumText << fahrer << fahrzeug << QString::number(runden)
                 << MsZuMinSekText(gesamt, 3) << MsZuSekText(beste) << QString::number(platz);
        // Same order as Spalten and Zellen. The numbers go in as numbers: as texts, 10 laps would
        // sort before 9.
        z.Sortierung << datumSortierung << fahrer << fahrzeug << runden << gesamt << beste << platz;
        liste.Zeilen.push_back(std::move(z));
    }
    return true;
}

// Builds one grouped select whose columns depend on kind, car and number of saves. The headings,
// the select list, the order by positions and the reading loop all follow the same conditions and
// must be changed together.
bool LeseSummierteErgebnisse(int seitenArt, const QString& rennbahn, const QList<qint64>& saves,
                             bool kombination, TStatistikListe& liste, QString* fehler)
{
    liste = TStatistikListe();
    const bool training = RennergebnisArt(seitenArt) == 2;
    const bool mehrere = saves.size() > 1;
    liste.Spalten << QStringLiteral("Fahrer");
    liste.Breiten << 100;
    if (kombination) {
        liste.Spalten << QStringLiteral("Fahrzeug");
        liste.Breiten << 100;
    }
    liste.Spalten << QStringLiteral("Runden") << QStringLiteral("Gesamtzeit (min:sec)")
                  << QStringLiteral("Beste Runde (sec)");
    liste.Breiten << 60 << 110 << 100;
    if (!training) {
        liste.Spalten << QStringLiteral("Läufe") << QStringLiteral("Platz");
        liste.Breiten << 50 << 50;
    }
    if (saves.isEmpty())
        return true;

    // Columns: [count] Fahrer [Fahrzeug] laps time best [place].
    const QString gruppe =
        kombination ? QStringLiteral("Fahrer,Fahrzeug") : QStringLiteral("Fahrer");
    QString sql = QStringLiteral("Select ");
    if (!training)
        sql += QStringLiteral("count(*),");
    // The best of the runs that had a lap: -1 (no lap) is no best lap.
    sql += gruppe + QStringLiteral(",SUM(Runden),SUM(Gesamtzeit),"
                                   "MIN(CASE WHEN BesteRunde>0 THEN BesteRunde END)");
    // A stored place means something within one save only; over several saves the rank is counted
    // while reading.
    const bool platzGespeichert = !training && !mehrere;
    if (platzGespeichert)
        sql += QStringLiteral(",Platz");
    // "1=1" stands in for the track test so that the following " AND" always has a left side.
    sql += QStringLiteral(" from StRennResults where ") +
           (AlleRennbahnen(rennbahn) ? QStringLiteral("1=1")
                                     : QStringLiteral("RennStrecke=:Strecke")) +
           QStringLiteral(" AND") + SaveBedingung(saves) + QStringLiteral("AND Rennart=") +
           QString::number(RennergebnisArt(seitenArt)) + QStringLiteral(" group by ") + gruppe;
    // Platz is selected without an aggregate, so it has to be a grouping column as well.
    if (platzGespeichert)
        sql += QStringLiteral(",Platz");
    if (training || !mehrere) {
        sql += QStringLiteral(" order by Fahrer");
    } else {
        // Order by counts columns from 1. With the car the columns are count, driver, car, laps,
        // time, hence "4 desc,5 asc"; without it laps and time move to 3 and 4. Most laps win, and
        // equal laps are decided by the shorter time.
        const int runden = kombination ? 4 : 3;
        sql += QStringLiteral(" order by %1 desc,%2 asc").arg(runden).arg(runden + 1);
    }
    QSqlQuery q;
    if (!ErgebnisAbfrage(q, sql, rennbahn, {}, fehler))
        return false;
    int rang = 0;
    while (q.next()) {
        // c walks through the optional columns. For a single race with car it starts at 1 behind
        // the count, reads driver 1, car 2, laps 3, time 4 and best lap 5, and ends on 6, the
        // stored place. Training has no count and starts at 0.
        int c = training ? 0 : 1;
        const qint64 laeufe = training ? 0 : q.value(0).toLongLong();
        const QString fahrer = q.value(c++).toString();
        const QString fahrzeug = kombination ? q.value(c++).toString() : QString();
        const qint64 runden = q.value(c++).toLongLong();
        const qint64 zeit = q.value(c++).toLongLong();
        const qint32 beste = ErgebnisMs(q.value(c++).toLongLong());
        // Drops rows without a driver, training without laps and other runs without time. This
        // happens before the rank is counted, so a dropped row leaves no gap in the places.
        if (fahrer.isEmpty() || (training ? runden <= 0 : zeit <= 0))
            continue;
        TStatistikZeile z;
        z.Zellen << fahrer;
        z.Sortierung << fahrer;
        if (kombination) {
            z.Zellen << fahrzeug;
            z.Sortierung << fahrzeug;
        }
        z.Zellen << QString::number(runden) << MsZuMinSekText(ErgebnisMs(zeit), 3)
                 << BesteRundeText(beste);
        // The time stays unclamped here, so totals beyond the 32-bit limit still sort correctly
        // although their texts are alike.
        z.Sortierung << runden << zeit << beste;
        if (!training) {
            // The rank relies on the order by above: the first row kept is place 1.
            const qint64 platz = platzGespeichert ? q.value(c).toLongLong() : ++rang;
            z.Zellen << QString::number(laeufe) << QString::number(platz);
            z.Sortierung << laeufe << platz;
        }
        liste.Zeilen.push_back(std::move(z));
    }
    return true;
}

// Tests the master ID alone. The master row carries its own ID there, so it goes together with its
// results.
bool LoescheErgebnisse(const QList<qint64>& saves, QString* fehler)
{
    auto scheitert = [fehler](const QString& text) {
        return ErgebnisFehler(fehler, QStringLiteral("Die Rennergebnisse konnten nicht gelöscht "
                                                     "werden: ") +
                                          text);
    };
    if (saves.isEmpty())
        return true;
    if (!StatistikVerbunden())
        return scheitert(QStringLiteral("keine Verbindung zur Statistik-Datenbank."));
    const QSqlDatabase db = StatistikVerbindung();
    TTransaktion t(db);
    if (!t.Begonnen())
        return scheitert(t.Fehler());
    QSqlQuery q(db);
    bool ok = q.prepare(QStringLiteral("Delete from StRennResults where") + SaveBedingung(saves));
    // exec is skipped when prepare failed, and the error text then comes from prepare.
    if (!ok || !q.exec())
        return scheitert(q.lastError().text());
    if (!t.Commit())
        return scheitert(t.Fehler());
    return true;
}

// Worked example: "01:23,456" gives 60000 + 23000 + 456 = 83456. Exactly three decimals are
// required. Seconds are not limited to 59: "1:75.000" gives 135000.
qint32 MinSekTextZuMs(const QString& text)
{
    static const QRegularExpression muster(QStringLiteral("^\\s*(\\d+):(\\d+)[,.](\\d{3})\\s*$"));
    const QRegularExpressionMatch m = muster.match(text);
    if (!m.hasMatch())
        return 0;
    const qint64 ms = m.captured(1).toLongLong() * 60000 + m.captured(2).toLongLong() * 1000 +
                      m.captured(3).toLongLong();
    // Summed in 64 bits so that a value too large for the result is noticed and gives 0, as an
    // unreadable text does.
    return ms > std::numeric_limits<qint32>::max() ? 0 : qint32(ms);
}
