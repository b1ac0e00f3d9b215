/*
 * Carries out bulk deletes, activation and database maintenance for a selection or for whole
 * databases. Work on chosen records goes entry by entry through the master data module, with the
 * table picked by the entry's kind, and a failed entry is shown before the next one is tried. The
 * whole-database jobs take their connection from StatistikVerbindung or StammVerbindung, set a
 * longer lock wait and hand errors back as text. GibGemeinsameAbfragenFrei belongs before such a
 * job, so that the shared queries hold no rows.
 */
#include "datacenter/UMassenAktionen.h"

#include "core/Meldungen.h"
#include "core/UDatabase2.h"
#include "core/UObject.h"
#include "core/URegHelper.h"
#include "datacenter/UKategorieZahlen.h"
#include "datacenter/UMassenAuswahl.h"
#include "statistics/UStatistikLeser.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

bool AktionFehler(QString* fehler, const QString& text)
{
    if (fehler)
        *fehler = text;
    return false;
}

bool AktionVerbunden(QString* fehler)
{
    if (DataModul2 && DataModul2->IstVerbunden())
        return true;
    return AktionFehler(fehler, QStringLiteral("Keine Verbindung zur Datenbank"));
}

bool Optimiere(const QSqlDatabase& db, QString* fehler)
{
    if (!db.isOpen())
        return AktionFehler(fehler, QStringLiteral("Keine Verbindung zur Datenbank"));
    // A local object of the function, so it spans whichever of the two statements below is run.
    TKurzeSperrWartezeit warte(db, MassenSperrWartezeitMs);
    QSqlQuery q(db);
    if (db.driverName() != QLatin1String("QSQLITE")) {
        QStringList tabellen = db.tables();
        // Without tables there is nothing to compact, and OPTIMIZE TABLE with an empty list would
        // be a syntax error.
        if (tabellen.isEmpty())
            return true;
        // Quoted so that a table name that is also a keyword is still read as a name; two tables A
        // and B give `A`,`B`.
        for (QString& t : tabellen)
            t = QLatin1Char('`') + t + QLatin1Char('`');
        if (!q.exec(QStringLiteral("OPTIMIZE TABLE ") + tabellen.join(QLatin1Char(','))))
            return AktionFehler(fehler, q.lastError().text());
        return true;
    }
    // SQLite refuses VACUUM inside a transaction, so none may be open on this connection.
    if (!q.exec(QStringLiteral("VACUUM")))
        return AktionFehler(fehler, q.lastError().text());
    return true;
}

} // namespace

int LoescheMassenEintraege(const QList<TControlInfo>& eintraege)
{
    int anzahl = 0;
    for (const TControlInfo& e : eintraege) {
        bool ok = false;
        QString text;
        if (e.Typ == ciSerienRennen) {
            TObjectDB store;
            ok = store.LoescheSerieVonID(e.ID);
            // Fetched while store still exists, because the message is shown after this block.
            text = store.LetzterFehler();
        } else if (e.Typ == ciFahrer || e.Typ == ciFahrzeug || e.Typ == ciRennbahn) {
            // The kind must be checked before this point: TabelleVonTyp answers "CourseItems" for
            // any unknown kind, and the delete would then hit a track with the same ID.
            ok = DataModul2->ExecStamm(
                QStringLiteral("Delete from %1 where ID=:ID").arg(TabelleVonTyp(e.Typ)),
                {{QStringLiteral("ID"), e.ID}});
            text = DataModul2->LetzterFehler();
            // The cached category counts still include the deleted record, so they are dropped for
            // its kind.
            if (ok)
                VerwerfeKategorieZahlen(e.Typ);
        } else {
            // Entries of other kinds are passed over without a message and are not part of the
            // returned number.
            continue;
        }
        if (ok)
            ++anzahl;
        else
            ZeigeFehler(e.Name + QStringLiteral(": ") + text);
    }
    return anzahl;
}

bool SetzeMassenAktiv(const QList<TControlInfo>& eintraege, int wert)
{
    for (const TControlInfo& e : eintraege) {
        // Entries before the series keep their new value: for driver, series, car the driver is
        // updated, the car is not reached and the result is false. A failed update, in contrast,
        // is only shown and does not change the result.
        if (e.Typ == ciSerienRennen)
            return false;
        if (e.Typ != ciFahrer && e.Typ != ciFahrzeug && e.Typ != ciRennbahn)
            continue;
        if (!DataModul2->ExecStamm(
                QStringLiteral("Update %1 Set Activ=:Activ where ID=:ID").arg(TabelleVonTyp(e.Typ)),
                {{QStringLiteral("Activ"), wert}, {QStringLiteral("ID"), e.ID}}))
            ZeigeFehler(e.Name + QStringLiteral(": ") + DataModul2->LetzterFehler());
    }
    return true;
}

bool LoescheStatistik(QString* fehler)
{
    const QSqlDatabase db = StatistikVerbindung();
    if (!db.isOpen())
        return AktionFehler(fehler, QStringLiteral("Keine Verbindung zur Datenbank"));
    TKurzeSperrWartezeit warte(db, MassenSperrWartezeitMs);
    TTransaktion t(db);
    if (!t.Begonnen())
        return AktionFehler(fehler, t.Fehler());
    QSqlQuery q(db);
    for (const char* tabelle : {"EinzelRundenDef", "EinzelRunden", "StWinnerItems", "StRennCounter",
                                "StRennResults", "StRoundtime", "StMoreRecords"}) {
        // A failure leaves before Commit is reached, so the tables already emptied in this run are
        // not committed on their own.
        if (!q.exec(QStringLiteral("Delete from ") + QLatin1String(tabelle)))
            return AktionFehler(fehler, q.lastError().text());
    }
    // Lets go of the last statement before the transaction is ended.
    q.finish();
    if (!t.Commit())
        return AktionFehler(fehler, t.Fehler());
    return true;
}

bool LoescheFavoriten(QString* fehler)
{
    if (!AktionVerbunden(fehler))
        return false;
    if (!DataModul2->ExecStamm(QStringLiteral("Delete from Objects where typ=:typ"),
                               {{QStringLiteral("typ"), int(otRennSession)}}))
        return AktionFehler(fehler, DataModul2->LetzterFehler());
    return true;
}

bool OptimiereDatenbanken(QString* fehler)
{
    // The master database is compacted only after the statistics database succeeded, so fehler
    // holds the text of the first failure.
    return Optimiere(StatistikVerbindung(), fehler) && Optimiere(StammVerbindung(), fehler);
}

void GibGemeinsameAbfragenFrei()
{
    if (!DataModul2)
        return;
    for (QSqlQuery* q : {&DataModul2->ZQuery1, &DataModul2->ZQuery2, &DataModul2->ZQueryStat1,
                         &DataModul2->ZQueryStat2})
        q->finish();
}

bool LoescheMassenRegistry()
{
    // Without a RegHelper the result is false and nothing is deleted.
    return RegHelper && RegHelper->DeleteSubKey(MassenRegistryKey, QStringLiteral("*"));
}
