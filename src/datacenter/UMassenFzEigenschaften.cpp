/*
 * Changes the properties of many cars, one car at a time. Both actions hand FuerFahrzeug a list of
 * statements with their parameters: first the delete of the car's CarData rows, then the write
 * that replaces them. Only cars whose transaction was committed are counted, so the result can be
 * smaller than the number of cars chosen.
 */
#include "datacenter/UMassenFzEigenschaften.h"

#include "core/Meldungen.h"
#include "core/UDatabase2.h"
#include "core/UObject.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// Runs the statements for one car in one transaction; shows the error and gives false.
bool FuerFahrzeug(const QString& car, const QList<QPair<QString, TSqlParameter>>& schritte)
{
    TTransaktion t(DataModul2->ZConnection());
    bool ok = t.Begonnen();
    QString fehler = t.Fehler();
    // If the transaction did not begin, the loop ends before the first statement and fehler keeps
    // the transaction's text. Commit is reached only when every statement succeeded.
    for (const auto& s : schritte) {
        if (!ok)
            break;
        ok = DataModul2->ExecStamm(s.first, s.second);
        if (!ok)
            fehler = DataModul2->LetzterFehler();
    }
    if (ok && !t.Commit()) {
        ok = false;
        fehler = t.Fehler();
    }
    if (!ok)
        ZeigeFehler(car + QStringLiteral(": ") + fehler);
    return ok;
}

// CarData rows belong to a car by its name, not by its ID, so the name bound here must be the
// stored one.
const QString LoescheCarData = QStringLiteral("Delete from CarData where  CarName=:CarName");

} // namespace

int SetzeFzEigenschaftenVorlage(const QList<TControlInfo>& eintraege, const QString& vorlage)
{
    int anzahl = 0;
    if (!DataModul2 || !DataModul2->IstVerbunden())
        return 0;
    for (const TControlInfo& e : eintraege) {
        if (e.Typ != ciFahrzeug)
            continue;
        // The rows in CarData are found by name, the car in CarItems by ID; the entry must carry
        // both.
        if (FuerFahrzeug(
                e.Name, {{LoescheCarData, {{QStringLiteral("CarName"), e.Name}}},
                         {QStringLiteral("Update CarItems Set Propertys=:Propertys  where ID=:ID"),
                          {{QStringLiteral("Propertys"), vorlage}, {QStringLiteral("ID"), e.ID}}}}))
            ++anzahl;
    }
    return anzahl;
}

QString FzEigenschaftenVorlageVon(const QString& car)
{
    if (!DataModul2 || !DataModul2->IstVerbunden())
        return QString();
    QSqlQuery q(DataModul2->ZConnection());
    q.prepare(QStringLiteral("Select Propertys From CarItems where Car=:Car"));
    q.bindValue(QStringLiteral(":Car"), car);
    // A failed query gives the same empty text as a car without a template, and no message.
    if (!q.exec() || !q.next())
        return QString();
    return q.value(0).toString();
}

int KopiereFzEigenschaften(const QList<TControlInfo>& eintraege, const QString& vorlageFahrzeug)
{
    int anzahl = 0;
    if (!DataModul2 || !DataModul2->IstVerbunden())
        return 0;
    const QString vorlage = FzEigenschaftenVorlageVon(vorlageFahrzeug);
    const QString gross = TObjectDB::GrossName(vorlageFahrzeug);
    for (const TControlInfo& e : eintraege) {
        // The source car must be left out: its first statement would delete the very rows that are
        // to be copied. The names are compared through GrossName on both sides.
        if (e.Typ != ciFahrzeug || TObjectDB::GrossName(e.Name) == gross)
            continue;
        // Two cars without a template have equal, empty names here and therefore pass.
        if (FzEigenschaftenVorlageVon(e.Name) != vorlage) {
            ZeigeFehler(QStringLiteral("Das Fahrzeug: \"%1\" enthält nicht die gleiche Vorlage wie "
                                       "das ausgewählte Fahrzeug !")
                            .arg(e.Name));
            continue;
        }
        // The parameter CarName changes its role: in the delete it is the receiving car, in the
        // insert the car copied from, while Source is the receiving car's name put into the new
        // rows.
        if (FuerFahrzeug(e.Name, {{LoescheCarData, {{QStringLiteral("CarName"), e.Name}}},
                                  {QStringLiteral(
                                       "Insert Into CarData ( CarName, Property, Value, XMLIndex, "
                                       "CellHeight ) Select :Source, Property, Value, XMLIndex, "
                                       "CellHeight from CarData where CarName=:CarName"),
                                   {{QStringLiteral("Source"), e.Name},
                                    {QStringLiteral("CarName"), vorlageFahrzeug}}}}))
            ++anzahl;
    }
    return anzahl;
}
