#include "datacenter/UBestzeiten.h"

#include "core/UDatabase2.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

constexpr int kMaxBestzeiten = 10;

// The column is chosen here, never taken from input.
QString BestzeitSpalte(tBestzeitVon von)
{
    return von == tBestzeitVon::Fahrer ? QStringLiteral("Driver") : QStringLiteral("Car");
}

} // namespace

QStringList BestzeitBahnen(tBestzeitVon von, const QString& name)
{
    QStringList bahnen;
    if (!DataModul2)
        return bahnen;
    const QString spalte = BestzeitSpalte(von);
    // Ordered by each track's fastest lap: a plain "order by RoundTime" over a group is not
    // defined in SQL (SQLite takes any row's time, MySQL may refuse the statement).
    QSqlQuery& q = DataModul2->OpenStat(
        QStringLiteral("Select Course from StRoundtime where %1=:Name group by Course "
                       "order by Min(RoundTime) asc")
            .arg(spalte),
        {{QStringLiteral("Name"), name}});
    for (bool zeile = q.isValid(); zeile; zeile = q.next())
        bahnen << q.value(0).toString();
    q.finish();
    return bahnen;
}

QList<tBestzeit> Bestzeiten(tBestzeitVon von, const QString& name, const QString& bahn)
{
    QList<tBestzeit> zeiten;
    if (!DataModul2)
        return zeiten;
    QSqlQuery& q = DataModul2->OpenStat(
        QStringLiteral("Select * from StRoundtime where %1=:Name AND Course=:Course "
                       "order by RoundTime asc")
            .arg(BestzeitSpalte(von)),
        {{QStringLiteral("Name"), name}, {QStringLiteral("Course"), bahn}});
    for (bool zeile = q.isValid(); zeile && zeiten.size() < kMaxBestzeiten; zeile = q.next()) {
        tBestzeit z;
        z.Rundenzeit = q.value(QStringLiteral("Roundtime")).toInt();
        z.Datum = q.value(QStringLiteral("Date")).toString();
        z.Fahrer = q.value(QStringLiteral("Driver")).toString();
        z.Fahrzeug = q.value(QStringLiteral("Car")).toString();
        zeiten << z;
    }
    // Only the first rows are read: the rest must not hold the statistics database.
    q.finish();
    return zeiten;
}
