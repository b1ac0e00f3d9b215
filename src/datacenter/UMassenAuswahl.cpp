/*
 * Builds the SQL condition for the ticked categories and reads the lists a mass action chooses
 * from. The text of MassenAuswahlBedingung fits behind the where clause in LeseMassenEintraege,
 * which already holds a first test. Each reader clears its output list before the first step that
 * can fail, so a false result leaves no rows of an earlier call behind.
 */
#include "datacenter/UMassenAuswahl.h"

#include "core/UDatabase2.h"
#include "core/UObject.h"
#include "datacenter/UKategorieZahlen.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// Gives false in every case, so a caller can store the text and leave with one return statement;
// with a null fehler the text is dropped.
bool AuswahlFehler(QString* fehler, const QString& text)
{
    if (fehler)
        *fehler = text;
    return false;
}

} // namespace

qint32 MassenWurzel(qint32 art)
{
    return art == ciFahrzeug ? -2 : art == ciRennbahn ? -3 : -1;
}

QString MassenKategorieTest(qint32 id)
{
    // The bars on both sides keep ids apart: id 1 gives '%|1|%', which matches "|1|7|" but not
    // "|12|".
    return QStringLiteral(" (sDirID like '%|%1|%')").arg(id);
}

bool IstMassenVorauswahl(const QString& vorauswahl, qint32 id)
{
    return vorauswahl.contains(QStringLiteral("sDirID like '%|%1|%'").arg(id));
}

QString MassenAuswahlBedingung(const QList<qint32>& ids)
{
    // No ids means no restriction: LeseMassenEintraege then gives all active records of the kind.
    if (ids.isEmpty())
        return QString();
    QString tests;
    for (int i = 0; i < ids.size(); ++i) {
        if (i > 0)
            tests += QStringLiteral(" OR ");
        tests += MassenKategorieTest(ids.at(i));
    }
    // The outer bracket is needed because AND binds tighter than OR: for ids 4 and 7, Activ=1
    // would otherwise apply to the test of 4 only.
    return QStringLiteral(" AND (") + tests + QLatin1Char(')');
}

bool LeseMassenKategorien(qint32 art, QList<TControlInfo>& kategorien, QString* fehler)
{
    kategorien.clear();
    QList<TControlInfo> alle;
    QSet<qint32> zuZaehlen;
    if (!LeseKategorien(alle, zuZaehlen, fehler))
        return false;
    for (const TControlInfo& k : std::as_const(alle))
        if (k.Typ == art)
            kategorien << k;
    return true;
}

bool LeseMassenEintraege(qint32 art, const QString& bedingung, QList<TControlInfo>& eintraege,
                         QString* fehler)
{
    eintraege.clear();
    if (!DataModul2 || !DataModul2->IstVerbunden())
        return AuswahlFehler(fehler, QStringLiteral("Keine Verbindung zur Datenbank"));
    // A kind that is neither driver nor car is read with the track column.
    QString spalte = QStringLiteral("Course");
    if (art == ciFahrer)
        spalte = QStringLiteral("Driver");
    else if (art == ciFahrzeug)
        spalte = QStringLiteral("Car");
    // The condition is appended after arg(), so its percent signs are never taken for place
    // markers. "order by 1" sorts by the upper-case column, which serves only for that; the name
    // is taken from the second one.
    const QString sql = QStringLiteral("Select Upper(%1),%1,ID from %2 where Activ=1 ")
                            .arg(spalte, TabelleVonTyp(art)) +
                        bedingung + QStringLiteral(" order by 1");
    QSqlQuery q(DataModul2->ZConnection());
    if (!q.exec(sql))
        return AuswahlFehler(fehler, q.lastError().text());
    while (q.next()) {
        TControlInfo info;
        info.Name = q.value(1).toString();
        info.ID = q.value(2).toInt();
        info.Typ = art;
        eintraege << info;
    }
    return true;
}

bool LeseSerienEintraege(QList<TControlInfo>& eintraege, QString* fehler)
{
    eintraege.clear();
    TObjectDB store;
    QList<tListObject> liste;
    // A false result counts as an error only when the store also has an error text; without one
    // the list is used as it is.
    if (!store.Liste(otSerie, 0, QString(), liste) && !store.LetzterFehler().isEmpty())
        return AuswahlFehler(fehler, store.LetzterFehler());
    for (const tListObject& o : std::as_const(liste)) {
        TControlInfo info;
        info.ID = o.ID;
        info.Typ = ciSerienRennen;
        info.Name = o.Name;
        eintraege << info;
    }
    return true;
}
