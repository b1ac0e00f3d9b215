/*
 * Loads and stores driver rows of DriverItems, converts the XML text kept in them and words the
 * best-lap texts. The database functions share DataModul2, check first that it exists, and hand
 * its last error on in fehler. SpeichereFahrerDatensatz does not ask FahrerNameVergeben, so the
 * test for a taken name is a separate step before saving. XMLData is plain text to the row
 * functions: ErzeugeFahrerXMLData builds it beforehand and LeseFahrerXMLData unpacks it after
 * loading.
 */
#include "datacenter/UFahrerDaten.h"

#include "core/UDatabase2.h"
#include "core/UKonvertierung.h"
#include "core/UXMLHelper.h"
#include "datacenter/UKategorieZahlen.h"
#include "datacenter/UStammZeile.h"
#include "sound/UAudioEventItems.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

QString FahrerKeineDatenbank()
{
    return QStringLiteral("Keine Verbindung zur Datenbank");
}

} // namespace

bool LadeFahrerDatensatz(qint64 id, tFahrerDatensatz& daten, QString& fehler)
{
    if (!DataModul2) {
        fehler = FahrerKeineDatenbank();
        return false;
    }
    QSqlQuery& q = DataModul2->OpenStamm(QStringLiteral("Select * from DriverItems where ID=:ID"),
                                         {{QStringLiteral("ID"), id}});
    // Two different failures: an inactive query means the statement itself failed, while an active
    // one that stands on no row means that the ID does not exist.
    if (!q.isActive()) {
        fehler = DataModul2->LetzterFehler();
        return false;
    }
    if (!q.isValid()) {
        q.finish();
        fehler = QStringLiteral("Fahrername nicht gefunden !");
        return false;
    }
    daten.ID = q.value(QStringLiteral("ID")).toLongLong();
    daten.Driver = q.value(QStringLiteral("Driver")).toString();
    daten.Shortname = q.value(QStringLiteral("ShortName")).toString();
    daten.NameSprachausgabe = q.value(QStringLiteral("NameSprachausgabe")).toString();
    daten.FullName = q.value(QStringLiteral("FullName")).toString();
    daten.Nation = q.value(QStringLiteral("Nation")).toString();
    // A NULL reads as 0 and so as inactive, although a fresh tFahrerDatensatz starts as active.
    daten.Activ = q.value(QStringLiteral("Activ")).toInt() != 0;
    daten.Picture = q.value(QStringLiteral("Picture")).toString();
    daten.XMLData = q.value(QStringLiteral("XMLData")).toString();
    daten.sDirID = q.value(QStringLiteral("sDirID")).toString();
    // Ends the query only after all the values have been copied out, as they cannot be read from
    // it afterwards.
    q.finish();
    return true;
}

bool FahrerNameVergeben(const QString& name, bool& vergeben, QString& fehler)
{
    // Set before anything can fail; the answer counts only when the function returns true.
    vergeben = false;
    if (!DataModul2) {
        fehler = FahrerKeineDatenbank();
        return false;
    }
    QSqlQuery& q = DataModul2->OpenStamm(QStringLiteral("Select Driver From DriverItems"));
    if (!q.isActive()) {
        fehler = DataModul2->LetzterFehler();
        return false;
    }
    // Qt's upper case also turns "ß" into "SS", so "Groß" and "GROSS" count as the same name. The
    // comparison covers all rows, the driver being edited included: asking for his own unchanged
    // name gives true.
    const QString gross = name.toUpper();
    // The query already stands on its first row when it is returned, so the loop starts with
    // isValid; calling next first would skip that row.
    for (bool zeile = q.isValid(); zeile; zeile = q.next()) {
        if (q.value(0).toString().toUpper() == gross) {
            vergeben = true;
            break;
        }
    }
    q.finish();
    return true;
}

bool SpeichereFahrerDatensatz(tFahrerDatensatz& daten, QString& fehler)
{
    if (!DataModul2) {
        fehler = FahrerKeineDatenbank();
        return false;
    }
    // Runs before either statement, so a refused name changes nothing in the database and leaves
    // daten as it was.
    if (!PruefeNamenLaenge(daten.Driver, fehler))
        return false;
    // Both statements below share these parameters, and the keys must match their placeholders, as
    // in "Fullname" for the column FullName. ID is missing here because the insert has no such
    // placeholder.
    TSqlParameter p{{QStringLiteral("Driver"), daten.Driver},
                    {QStringLiteral("Shortname"), daten.Shortname},
                    {QStringLiteral("NameSprachausgabe"), daten.NameSprachausgabe},
                    {QStringLiteral("Fullname"), daten.FullName},
                    {QStringLiteral("Nation"), daten.Nation},
                    {QStringLiteral("Activ"), daten.Activ ? 1 : 0},
                    {QStringLiteral("Picture"), daten.Picture},
                    {QStringLiteral("XMLData"), daten.XMLData},
                    {QStringLiteral("sDirID"), daten.sDirID}};
    if (daten.ID == 0) {
        if (!DataModul2->ExecStamm(
                QStringLiteral("Insert Into DriverItems (Driver,Shortname,NameSprachausgabe,"
                               "FullName,Nation,Activ,Picture,XMLData,sDirID) VALUES(:Driver,"
                               ":Shortname,:NameSprachausgabe,:Fullname,:Nation,:Activ,:Picture,"
                               ":XMLData,:sDirID)"),
                p)) {
            fehler = DataModul2->LetzterFehler();
            return false;
        }
        // Must be read right after the insert, before another statement runs on ZQuery1. With the
        // ID in daten, the next save of the same record takes the update path.
        const QVariant id = DataModul2->ZQuery1.lastInsertId();
        daten.ID = id.isValid() ? id.toLongLong() : 0;
        // Reached only after a successful write; a failed one leaves the category counts alone.
        VerwerfeKategorieZahlen(ciFahrer);
        return true;
    }
    // Only the update names its row, so the parameter is added on this path.
    p.insert(QStringLiteral("ID"), daten.ID);
    if (!DataModul2->ExecStamm(
            QStringLiteral("Update DriverItems Set Driver=:Driver,Shortname=:Shortname,"
                           "NameSprachausgabe=:NameSprachausgabe,FullName=:Fullname, "
                           "Nation=:Nation,Activ=:Activ,Picture=:Picture,XMLData=:XMLData,"
                           "sDirID=:sDirID  where ID=:ID"),
            p)) {
        fehler = DataModul2->LetzterFehler();
        return false;
    }
    VerwerfeKategorieZahlen(ciFahrer);
    return true;
}

// The speed cap is written into the same document after the audio items, under the name that
// LeseFahrerXMLData looks up; a change of that name must be made in both.
bool ErzeugeFahrerXMLData(const TAudioEventItems& fa, int maxGeschwStufe, QString& text,
                          QString& fehler)
{
    TXMLHelper xml;
    xml.NewXML(QStringLiteral("items"));
    fa.SaveToXML(xml);
    xml.AddValueInt(QStringLiteral("maxGeschwStufe"), maxGeschwStufe);
    return xml.SpeicherText(QStringLiteral("Fahrerdaten"), text, fehler);
}

int LeseFahrerXMLData(const QString& text, TAudioEventItems& fa)
{
    // Cleared before the text is looked at, so an empty or broken text cannot leave another
    // driver's items in the level.
    fa.Clear();
    TXMLHelper xml;
    if (text.trimmed().isEmpty() || !xml.LoadXML(text))
        return 0;
    fa.LoadFromXML(xml);
    int stufe = 0;
    // A missing cap and a stored 0 look the same to the caller. The audio items stay loaded in
    // either case.
    if (!xml.GetValueInt(QStringLiteral("maxGeschwStufe"), stufe))
        return 0;
    return stufe;
}

QString FahrerBestzeitText(const tFahrerBestzeit& zeit)
{
    const QString text = QStringLiteral("Bestzeit: ") + RundenzeitZuText(zeit.Rundenzeit) +
                         QStringLiteral(" Sek. am ") + TDataModul2::DBDatumZuText(zeit.Datum);
    // A name made only of blanks counts as no car. The trimming serves the test alone; a real name
    // is shown as stored.
    if (zeit.Fahrzeug.trimmed().isEmpty())
        return text;
    return text + QStringLiteral(" gefahren mit \"") + zeit.Fahrzeug + QLatin1Char('"');
}

QString FahrerBestzeitBeschriftung(const tFahrerBestzeit& zeit)
{
    const QString datum =
        QLatin1Char('[') + TDataModul2::DBDatumZuText(zeit.Datum) + QLatin1Char(']');
    return zeit.Fahrzeug.trimmed().isEmpty() ? datum : zeit.Fahrzeug + QLatin1Char(' ') + datum;
}
