// Schema steps run at every start, and the default refuelling power-supply curve.
#include "core/UDatabase2.h"
#include "core/UObject.h"

#include <QSqlQuery>

namespace {

// Runs the statements of one step in order; the first failure ends the step. Failures are the
// normal case on an up-to-date database (column or table exists, index missing) and are not
// reported.
bool Schritt(const QSqlDatabase& db, std::initializer_list<QString> anweisungen)
{
    if (!db.isOpen())
        return false;
    QSqlQuery q(db);
    for (const QString& sql : anweisungen) {
        if (!q.exec(sql))
            return false;
    }
    return true;
}

const char* const TNTKennlinieName = "TNTPlus-V1";

QString TNTKennlinieXml()
{
    static const int x[11] = {22, 30, 40, 50, 70, 100, 120, 140, 160, 180, 199};
    static const int y[11] = {29, 43, 56, 69, 96, 136, 162, 188, 212, 237, 255};
    QString attribute;
    for (int i = 0; i <= 10; ++i)
        attribute += QStringLiteral(" x%1=\"%2\"").arg(i).arg(x[i]);
    for (int i = 0; i <= 10; ++i)
        attribute += QStringLiteral(" y%1=\"%2\"").arg(i).arg(y[i]);
    return QStringLiteral(
               "<?xml version=\"1.0\"?><items>"
               " <Info typ=\"otTNTKennl\" typid=\"3\" name=\"TanknetzteilKurve-A\"></Info>"
               "<kennlinie") +
           attribute +
           QStringLiteral(
               ">x=Ausgangsspannung in 0,1 Volt y=Digital Wert 0-255</kennlinie></items>");
}

} // namespace

void TDataModul2::UpdateDatenbank()
{
    const QSqlDatabase stamm = ZConnection();
    const QSqlDatabase stat = ZConnectionStat();
    // MySQL names the table of the index it drops; SQLite refuses the "ON" clause.
    const QString dropCar = IstMySql() ? QStringLiteral("Drop Index IDX_CarItems ON CarItems")
                                       : QStringLiteral("Drop Index IDX_CarItems");
    const QString dropDriver = IstMySql()
                                   ? QStringLiteral("Drop Index IDX_DriverItems ON DriverItems")
                                   : QStringLiteral("Drop Index IDX_DriverItems");

    PruefeTNTKennlinie();
    Schritt(stat, {QStringLiteral("ALTER TABLE StRennCounter ADD LastRunDate TEXT")});
    // Databases made before the results tree read its saves from this index.
    Schritt(stat, {QStringLiteral("Create index IDX_StRennResults_Speicherung On StRennResults "
                                  "( RennArt, MasterID, Datum )")});
    Schritt(stamm, {dropCar});
    Schritt(stamm, {QStringLiteral("Create unique index IDX_CarItems On CarItems( Car )")});
    Schritt(stamm, {dropDriver});
    Schritt(stamm,
            {QStringLiteral("Create unique index IDX_DriverItems On DriverItems( Driver )")});
    Schritt(stamm, {QStringLiteral("ALTER TABLE CarItems ADD ServiceAktiv INTEGER"),
                    QStringLiteral("ALTER TABLE CarItems ADD ServiceAmpel INTEGER"),
                    QStringLiteral("ALTER TABLE CarItems ADD ServiceWerte TEXT")});
    Schritt(stamm, {QStringLiteral("CREATE TABLE CarData ( CarName TEXT not null, Property TEXT "
                                   "not null, Value TEXT not null, XMLIndex Integer, CellHeight "
                                   "Integer )")});
    Schritt(stamm, {QStringLiteral("ALTER TABLE CarItems ADD Propertys TEXT")});
}

void TDataModul2::PruefeTNTKennlinie()
{
    const QSqlDatabase stamm = ZConnection();
    if (!stamm.isOpen())
        return;
    QSqlQuery q(stamm);
    q.prepare(QStringLiteral("Select ID from Objects where typ=3 and Name=:Name order by Name"));
    q.bindValue(QStringLiteral(":Name"), QLatin1String(TNTKennlinieName));
    if (!q.exec() || q.next())
        return;

    TObjectDB(stamm).Speichern(otTNTKennl, QLatin1String(TNTKennlinieName), TNTKennlinieXml(),
                               QString(), QString());
}
