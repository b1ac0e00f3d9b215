/*
 * Translates category lists between ids and name paths with a table that is loaded afresh for each
 * call. Both directions clear their output, call Lade and stop if it fails; from then on Pfad
 * works on the loaded rows alone, without further queries. Export looks up the path of each id,
 * while import builds the paths of candidate categories and compares them with the wanted one.
 */
#include "datacenter/UMassenKategorien.h"

#include "core/UDatabase2.h"
#include "core/UObject.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace {

// "%" has to be replaced first: "A+B" becomes "A%2BB", but with "+" handled earlier the new "%"
// would be escaped again, giving "A%252BB".
QString KategorieNameEscaped(const QString& name)
{
    QString s = name;
    s.replace(QLatin1Char('%'), QLatin1String("%25"));
    s.replace(QLatin1Char('+'), QLatin1String("%2B"));
    s.replace(QLatin1Char('|'), QLatin1String("%7C"));
    return s;
}

struct TKategorieZeile
{
    QString Name;
    // Id of the parent category; Pfad climbs along it.
    qint32 LastID = 0;
};

// The kind's categories by id, and their ids in ascending order.
struct TKategorieTabelle
{
    QHash<qint32, TKategorieZeile> Zeilen;
    QList<qint32> IDs;

    bool Lade(qint32 art, QString* fehler)
    {
        if (!DataModul2 || !DataModul2->IstVerbunden()) {
            if (fehler)
                *fehler = QStringLiteral("Keine Verbindung zur Datenbank");
            return false;
        }
        QSqlQuery q(DataModul2->ZConnection());
        if (!q.prepare(QStringLiteral(
                "Select ID, Name, LastID From ExplorerItems where TypID=:TypID order by ID")) ||
            (q.bindValue(QStringLiteral(":TypID"), art), !q.exec())) {
            if (fehler)
                *fehler = q.lastError().text();
            return false;
        }
        while (q.next()) {
            const qint32 id = q.value(0).toInt();
            Zeilen.insert(id, {q.value(1).toString(), q.value(2).toInt()});
            IDs << id;
        }
        return true;
    }

    // The names from the top-level category down to id, joined by "+"; escaped, each name's
    // "%", "+" and "|" written as "%25", "%2B" and "%7C" so they cannot split the path or the
    // list.
    QString Pfad(qint32 id, bool escaped = true) const
    {
        // The set of visited ids ends a looping chain: with 5 under 3 and 3 under 5, Pfad(5) gives
        // the name of 3, "+", the name of 5. A parent id without a row of this kind ends the path
        // as well, and an unknown start id yields an empty one.
        QStringList namen;
        QSet<qint32> besucht;
        while (!besucht.contains(id)) {
            besucht.insert(id);
            const auto it = Zeilen.constFind(id);
            if (it == Zeilen.constEnd())
                break;
            namen.prepend(escaped ? KategorieNameEscaped(it->Name) : it->Name);
            id = it->LastID;
        }
        return namen.join(QLatin1Char('+'));
    }
};

QString MitStrichen(const QStringList& teile)
{
    if (teile.isEmpty())
        return QString();
    return QLatin1Char('|') + teile.join(QLatin1Char('|')) + QLatin1Char('|');
}

} // namespace

bool KategorienZuText(const QString& liste, qint32 art, QString& text, QString* fehler)
{
    text.clear();
    TKategorieTabelle tabelle;
    if (!tabelle.Lade(art, fehler))
        return false;
    QStringList pfade;
    // Splitting "|12|40|" also yields empty parts at both ends; toInt rejects them, so they need
    // no special case.
    for (const QString& teil : liste.split(QLatin1Char('|'))) {
        bool ok = false;
        const qint32 id = teil.toInt(&ok);
        if (!ok || id < 0)
            continue;
        const QString pfad = tabelle.Pfad(id);
        if (!pfad.isEmpty())
            pfade << pfad;
    }
    text = MitStrichen(pfade);
    return true;
}

bool TextZuKategorien(const QString& text, qint32 art, QString& liste, QString* fehler)
{
    liste.clear();
    TKategorieTabelle tabelle;
    if (!tabelle.Lade(art, fehler))
        return false;
    QStringList ids;
    for (const QString& pfad : text.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const QString blatt = TObjectDB::GrossName(pfad.section(QLatin1Char('+'), -1));
        const QString gesucht = TObjectDB::GrossName(pfad);
        for (qint32 id : std::as_const(tabelle.IDs)) {
            const QString name = tabelle.Zeilen.value(id).Name;
            // Files written before names were escaped hold a "%" as it is.
            const bool escapedGleich =
                TObjectDB::GrossName(KategorieNameEscaped(name)) == blatt &&
                TObjectDB::GrossName(tabelle.Pfad(id)) == gesucht;
            // The leaf test matters here: unescaped, a single category named "B+C" has the same
            // path text as C below B, but its name differs from the leaf "C", so it is not taken.
            const bool rohGleich = TObjectDB::GrossName(name) == blatt &&
                                   TObjectDB::GrossName(tabelle.Pfad(id, false)) == gesucht;
            if (escapedGleich || rohGleich) {
                ids << QString::number(id);
                // Stops at the lowest matching id, so a path adds at most one id even if several
                // categories share it.
                break;
            }
        }
    }
    liste = MitStrichen(ids);
    return true;
}
