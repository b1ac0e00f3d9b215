/*
 * Copies records, maintains categories and assigns records to them. Changes of several statements
 * are collected in a list and run by InTransaktion; single statements go straight to ExecStamm. A
 * record keeps its categories in sDirID as ids between bars, such as "|3|5|". The database
 * functions call AktionenVerbunden first, because the code after it uses DataModul2 without a
 * further check. Where a change affects which records a category holds, VerwerfeKategorieZahlen
 * follows once the database has accepted it.
 */
#include "datacenter/UDatenCenterAktionen.h"

#include "core/UDatabase2.h"
#include "core/USystemKategorie.h"
#include "datacenter/UKategorieZahlen.h"
#include "datacenter/UStammZeile.h"

#include <QList>
#include <QPair>
#include <QSqlError>
#include <QSqlQuery>

namespace {

bool AktionenVerbunden(QString& fehler)
{
    if (DataModul2 && DataModul2->IstVerbunden())
        return true;
    fehler = QStringLiteral("Keine Verbindung zur Datenbank.");
    return false;
}

// The name column and the columns a copy takes over, per kind.
struct TKopierSpalten
{
    const char* NameSpalte;
    const char* Spalten;
};

// The ID is not among the columns, as the copy is a record of its own. A new table column has to
// be added here to be copied.
TKopierSpalten KopierSpalten(qint32 typ)
{
    switch (typ) {
    case 0:
        return {"Driver", "Activ, sDirID, Picture, FullName, XMLData, Shortname, Nation, "
                          "NameSprachausgabe"};
    case 1:
        return {"Car", "FullName, Activ, CarType, CarID, Picture, XMLData, sDirID, TankNT, "
                       "ServiceAktiv, ServiceAmpel, ServiceWerte, Propertys"};
    default:
        return {"Course", "Activ, sDirID, Picture, FullName, CourseTyp, CountOfSlots, XMLData, "
                          "XMLOptionen, XMLDeviceList"};
    }
}

// Runs the statements in order inside one transaction.
bool InTransaktion(const QList<QPair<QString, TSqlParameter>>& schritte, QString& fehler)
{
    // The first failing step ends the run without Commit, and the later steps are not tried.
    TTransaktion t(DataModul2->ZConnection());
    if (!t.Begonnen()) {
        fehler = t.Fehler();
        return false;
    }
    for (const auto& s : schritte)
        if (!DataModul2->ExecStamm(s.first, s.second)) {
            fehler = DataModul2->LetzterFehler();
            return false;
        }
    if (!t.Commit()) {
        fehler = t.Fehler();
        return false;
    }
    return true;
}

} // namespace

QString DatensatzWort(qint32 typ)
{
    switch (typ) {
    case 0:
        return QStringLiteral("Fahrer");
    case 1:
        return QStringLiteral("Fahrzeug");
    default:
        return QStringLiteral("Rennbahn");
    }
}

// Gives "|-1|" for drivers (typ 0), "|-2|" for cars and "|-3|" for tracks, the ids of the fixed
// root nodes.
QString WurzelListe(qint32 typ)
{
    return QStringLiteral("|-%1|").arg(typ + 1);
}

TKopierErgebnis KopiereDatensatz(qint32 typ, qint64 id, const QString& neuerName, QString& fehler)
{
    if (!AktionenVerbunden(fehler))
        return TKopierErgebnis::Fehler;
    // The editors' fields stop at the column's length; the copy's name comes from an input box.
    if (!PruefeNamenLaenge(neuerName, fehler))
        return TKopierErgebnis::Fehler;
    const QString tabelle = TabelleVonTyp(typ);
    const TKopierSpalten s = KopierSpalten(typ);
    const QString nameSpalte = QLatin1String(s.NameSpalte);
    bool vergeben = false;
    if (!NameVergeben(QStringLiteral("Select ID, %1 from %2").arg(nameSpalte, tabelle), 0,
                      neuerName, vergeben, fehler))
        return TKopierErgebnis::Fehler;
    if (vergeben)
        return TKopierErgebnis::NameVergeben;

    const QString spalten = QLatin1String(s.Spalten);
    QList<QPair<QString, TSqlParameter>> schritte;
    // %3 fills both the target and the source list, so the columns stay in step; just the name is
    // replaced by :Neu.
    schritte.append({QStringLiteral("Insert Into %1 (%2, %3) Select :Neu, %3 from %1 where ID=:ID")
                         .arg(tabelle, nameSpalte, spalten),
                     {{QStringLiteral("Neu"), neuerName}, {QStringLiteral("ID"), id}}});
    // A car's further properties are in CarData and hang on its name, not its ID. The source's
    // name is therefore read first, and the rows are copied under the new name in the same
    // transaction as the car.
    if (typ == 1) {
        QSqlQuery& q = DataModul2->OpenStamm(
            QStringLiteral("Select Car from CarItems where ID=:ID"), {{QStringLiteral("ID"), id}});
        if (!q.isActive()) {
            fehler = DataModul2->LetzterFehler();
            return TKopierErgebnis::Fehler;
        }
        const bool da = q.isValid();
        const QString quelle = da ? q.value(0).toString() : QString();
        // q refers to a query held by DataModul2, so the value is taken out and the query released
        // before the transaction starts.
        q.finish();
        if (da)
            schritte.append(
                {QStringLiteral("Insert Into CarData ( CarName, Property, Value, XMLIndex, "
                                "CellHeight ) Select :NeuesFz, Property, Value, XMLIndex, "
                                "CellHeight from CarData where CarName=:CarName"),
                 {{QStringLiteral("NeuesFz"), neuerName}, {QStringLiteral("CarName"), quelle}}});
    }
    if (!InTransaktion(schritte, fehler))
        return TKopierErgebnis::Fehler;
    VerwerfeKategorieZahlen(typ);
    return TKopierErgebnis::Kopiert;
}

qint32 NeueKategorie(const QString& name, qint32 typ, qint32 parentID, QString& fehler)
{
    if (!AktionenVerbunden(fehler))
        return 0;
    if (!DataModul2->ExecStamm(
            QStringLiteral(
                "Insert Into ExplorerItems (Name,TypID,LastID) VALUES(:Name,:TypID,:LastID)"),
            {{QStringLiteral("Name"), name},
             {QStringLiteral("TypID"), typ},
             {QStringLiteral("LastID"), parentID}})) {
        fehler = DataModul2->LetzterFehler();
        return 0;
    }
    // Has to be read directly after the insert: another statement run on ZQuery1 in between would
    // change the result.
    return DataModul2->ZQuery1.lastInsertId().toInt();
}

bool BenenneKategorieUm(qint32 id, const QString& name, QString& fehler)
{
    if (!AktionenVerbunden(fehler))
        return false;
    if (DataModul2->ExecStamm(QStringLiteral("Update ExplorerItems Set Name=:Name where ID=:ID"),
                              {{QStringLiteral("Name"), name}, {QStringLiteral("ID"), id}}))
        return true;
    fehler = DataModul2->LetzterFehler();
    return false;
}

bool LoescheKategorie(qint32 id, qint32 typ, QString& fehler)
{
    if (!AktionenVerbunden(fehler))
        return false;
    const QString tabelle = TabelleVonTyp(typ);
    QList<QPair<QString, TSqlParameter>> schritte;
    schritte.append(
        {QStringLiteral("Delete from ExplorerItems where ID=:ID"), {{QStringLiteral("ID"), id}}});
    QSqlQuery q(DataModul2->ZConnection());
    q.prepare(QStringLiteral("Select ID, sDirID from %1 where sDirID like :Muster").arg(tabelle));
    // The bars keep ids apart: 5 gives "%|5|%", which finds "|3|5|" but not "|15|".
    q.bindValue(QStringLiteral(":Muster"),
                QStringLiteral("%|") + QString::number(id) + QStringLiteral("|%"));
    if (!q.exec()) {
        fehler = q.lastError().text();
        return false;
    }
    while (q.next()) {
        QString liste = EntferneKategorie(q.value(1).toString(), id);
        // A record that loses its last category is put under the root of its kind, so its list
        // does not end up empty; a car gets "|-2|".
        if (liste.isEmpty())
            liste = WurzelListe(typ);
        schritte.append({QStringLiteral("Update %1 Set sDirID=:Liste where ID=:ID").arg(tabelle),
                         {{QStringLiteral("Liste"), liste}, {QStringLiteral("ID"), q.value(0)}}});
    }
    // The reading is finished before the first write; until here the changes have only been
    // collected.
    q.finish();
    if (!InTransaktion(schritte, fehler))
        return false;
    VerwerfeKategorieZahlen(typ);
    return true;
}

QString KategorieOhneAnzahl(const QString& text)
{
    if (!text.endsWith(QLatin1Char(')')))
        return text;
    // In "Porsche (12)" the last bracket is at 8, which leaves "Porsche" once the blank is cut.
    // Without a bracket the result is -1, which the test below also turns away.
    const qsizetype klammer = text.lastIndexOf(QLatin1Char('('));
    // A bracket at the start is part of the name, not a count.
    if (klammer < 2)
        return text;
    QString name = text.left(klammer);
    if (name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    return name;
}

// Adding keeps the current category, moving takes it off first. With "|3|5|", aktuelle 5 and ziel
// 7, moving leaves 3 and 7, adding gives 3, 5 and 7. Because the removal comes first, a move onto
// the same category keeps it. Root nodes have negative ids and add nothing.
QString ZugeordneteKategorien(const QString& liste, qint32 ziel, qint32 aktuelle, bool hinzufuegen)
{
    QString neu = hinzufuegen ? liste : EntferneKategorie(liste, aktuelle);
    if (ziel > 0)
        neu = AddKategorie(neu, ziel);
    return neu;
}

bool OrdneKategorieZu(qint32 typ, qint64 id, qint32 ziel, qint32 aktuelle, bool hinzufuegen,
                      QString& fehler)
{
    if (!AktionenVerbunden(fehler))
        return false;
    const QString tabelle = TabelleVonTyp(typ);
    QSqlQuery& q =
        DataModul2->OpenStamm(QStringLiteral("Select sDirID from %1 where ID=:ID").arg(tabelle),
                              {{QStringLiteral("ID"), id}});
    if (!q.isActive()) {
        fehler = DataModul2->LetzterFehler();
        return false;
    }
    const bool da = q.isValid();
    const QString gespeichert = da ? q.value(0).toString() : QString();
    q.finish();
    // A record that no longer exists counts as done: nothing is written and the result is true. A
    // failed query has already been caught by isActive.
    if (!da)
        return true;
    const QString liste = ZugeordneteKategorien(gespeichert, ziel, aktuelle, hinzufuegen);
    if (DataModul2->ExecStamm(
            QStringLiteral("Update %1 Set sDirID=:Liste where ID=:ID").arg(tabelle),
            {{QStringLiteral("Liste"), liste}, {QStringLiteral("ID"), id}})) {
        VerwerfeKategorieZahlen(typ);
        return true;
    }
    fehler = DataModul2->LetzterFehler();
    return false;
}
