/*
 * Moves penalty entries between the database and an editable list through DataModul2, and packs
 * the points limit into an XML text. Loading gives each entry its row ID; saving uses that ID to
 * choose between insert and update. The database routines share one helper for their failures.
 */
#include "core/UStrafpunkteItems.h"

#include "core/UDatabase2.h"
#include "core/UXMLHelper.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

// Returns false in every case, so a caller can fill fehler and leave in one return statement.
bool StrafpunkteDbFehler(QString& fehler)
{
    fehler =
        DataModul2 ? DataModul2->LetzterFehler() : QStringLiteral("Keine Verbindung zur Datenbank");
    return false;
}

} // namespace

bool LadeStrafpunkteItems(QList<tStrafpunkteEintrag>& liste, QString& fehler)
{
    // Cleared before the checks, so a failed load leaves an empty list and no old rows.
    liste.clear();
    if (!DataModul2)
        return StrafpunkteDbFehler(fehler);
    QSqlQuery& q = DataModul2->OpenStamm(
        QStringLiteral("SELECT ID, Name, Strafpunkte FROM StrafpunkteItems ORDER BY Strafpunkte"));
    if (!q.isActive())
        return StrafpunkteDbFehler(fehler);
    // The loop tests the current row before calling next(), because starting with next() would
    // skip a row the query already stands on. An empty result still returns true.
    for (bool da = q.isValid(); da; da = q.next()) {
        tStrafpunkteEintrag e;
        e.ID = q.value(0).toInt();
        e.Name = q.value(1).toString();
        e.Strafpunkte = q.value(2).toInt();
        liste.append(e);
    }
    return true;
}

bool SpeichereStrafpunkteItems(QList<tStrafpunkteEintrag>& liste, QString& fehler)
{
    if (!DataModul2)
        return StrafpunkteDbFehler(fehler);
    // Stops at the first failure. Entries handled before it keep their new ID and cleared mark, so
    // a repeated call does not insert them again.
    for (tStrafpunkteEintrag& e : liste) {
        const TSqlParameter werte{{QStringLiteral("Name"), e.Name},
                                  {QStringLiteral("Strafpunkte"), e.Strafpunkte}};
        if (e.ID == 0) {
            if (!DataModul2->ExecStamm(QStringLiteral("INSERT INTO StrafpunkteItems (Name, "
                                                      "Strafpunkte) VALUES (:Name, :Strafpunkte)"),
                                       werte))
                return StrafpunkteDbFehler(fehler);
            // Read before the next pass runs another statement. With the ID set, a later save
            // updates this row.
            e.ID = DataModul2->ZQuery1.lastInsertId().toInt();
            e.Geaendert = false;
        } else if (e.Geaendert) {
            TSqlParameter p = werte;
            p.insert(QStringLiteral("ID"), e.ID);
            if (!DataModul2->ExecStamm(QStringLiteral("UPDATE StrafpunkteItems SET Name = :Name, "
                                                      "Strafpunkte = :Strafpunkte WHERE ID = :ID"),
                                       p))
                return StrafpunkteDbFehler(fehler);
            e.Geaendert = false;
        }
    }
    return true;
}

bool LoescheStrafpunkteItem(qint32 id, QString& fehler)
{
    if (!DataModul2)
        return StrafpunkteDbFehler(fehler);
    if (!DataModul2->ExecStamm(QStringLiteral("DELETE FROM StrafpunkteItems WHERE ID = :ID"),
                               {{QStringLiteral("ID"), id}}))
        return StrafpunkteDbFehler(fehler);
    return true;
}

bool MaxPunkteZuText(const QString& punkte, QString& text, QString& fehler)
{
    TXMLHelper xml;
    xml.NewXML(QStringLiteral("items"));
    xml.AddValue(QStringLiteral("MaxPunkte"), punkte);
    return xml.SpeicherText(QStringLiteral("Strafpunkte"), text, fehler);
}
