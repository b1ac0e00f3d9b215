/*
 * Reads offences and their points from the master table and works out what an offence does to a
 * driver's total. The calculation is separate from the queries: it stores nothing, so the caller
 * has to take the new total from the result.
 */
#include "race/UStrafkatalog.h"

#include "core/UDatabase2.h"
#include "core/ULkData.h"
#include "core/ULogFileHelper.h"

#include <QSqlQuery>
#include <QVariant>

QStringList StrafkatalogNamen()
{
    QStringList namen;
    if (!DataModul2 || !DataModul2->IstVerbunden())
        return namen;
    QSqlQuery& q =
        DataModul2->OpenStamm(QStringLiteral("SELECT Name FROM StrafpunkteItems ORDER BY Name"));
    if (!q.isActive()) {
        LogSystem(QStringLiteral("Strafkatalog konnte nicht gelesen werden: ") +
                  DataModul2->LetzterFehler());
        return namen;
    }
    // The query already stands on its first row after OpenStamm; calling next() first would skip
    // that name.
    for (bool weiter = q.isValid(); weiter; weiter = q.next())
        namen << q.value(0).toString();
    return namen;
}

qint32 StrafkatalogPunkte(const QString& name)
{
    if (!DataModul2 || !DataModul2->IstVerbunden())
        return 0;
    QSqlQuery& q = DataModul2->OpenStamm(
        QStringLiteral("SELECT Strafpunkte FROM StrafpunkteItems WHERE Name = :Name"),
        {{QStringLiteral("Name"), name}});
    // A failed query has no valid row either and so also counts 0.
    return q.isValid() ? q.value(0).toInt() : 0;
}

TStrafpunkteErgebnis BerechneStrafpunkte(qint32 aktuell, qint32 punkte, qint32 grenze,
                                         const tBestrafung& strafe, const QString& fahrer)
{
    TStrafpunkteErgebnis e;
    e.Punkte = aktuell + punkte;
    if (e.Punkte < grenze)
        return e;
    e.Aktiviert = true;
    // With 7 points, 4 more and a threshold of 8, the total of 11 leaves 3. A total of 20 leaves
    // 12, as the threshold comes off only once.
    e.Punkte -= grenze;
    const auto text = [&fahrer](const char* art) {
        return QString::fromUtf8(art) + fahrer + QStringLiteral(" ausgesprochen");
    };
    // If no kind is switched on, Aktiviert stays true with an empty Meldung.
    if (strafe.bRundenStrafe)
        e.Meldung = text("Rundenstrafe für Fahrer: ");
    if (strafe.bZeitStrafe)
        e.Meldung = text("Zeitstrafe für Fahrer: ");
    if (strafe.bBxgStrafe)
        e.Meldung = text("Boxengasse-Strafe für Fahrer: ");
    return e;
}
