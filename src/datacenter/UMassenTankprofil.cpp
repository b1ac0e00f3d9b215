/*
 * Copies a consumption template into a car's XML document in three stages. SetzeTankprofil fetches
 * the car's row and the template, LeseTankprofil turns the template text into a tTankprofil, and
 * SchreibeTankprofil merges that into the car's document, keeping elements it does not replace.
 * The row is updated only after both conversions succeed, so an error in either leaves the stored
 * document as it was.
 */
#include "datacenter/UMassenTankprofil.h"

#include "core/Meldungen.h"
#include "core/UDatabase2.h"
#include "core/UKonvertierung.h"
#include "core/UObject.h"
#include "core/UXMLHelper.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// False both for a missing element and for text that is no number, so callers treat the two alike.
bool LeseProfilZahl(TXMLHelper& xml, const QString& name, double& wert)
{
    QString text;
    return xml.GetValue(name, text) && StrToFloatTolerant(text, wert);
}

// Scaling by 10 before rounding and dividing afterwards keeps one decimal: 10 gives 0.5, while 5
// gives 0.25, scaled 2.5, rounded to 2 and returned as 0.2.
double AltesMass(double wert)
{
    return double(Runden(wert * 25.0 / 500.0 * 10.0)) / 10.0;
}

} // namespace

bool LeseTankprofil(const QString& text, tTankprofil& p, QString& fehler)
{
    p = tTankprofil();
    TXMLHelper xml;
    if (!xml.LoadXML(text)) {
        fehler = xml.Fehlertext();
        return false;
    }
    if (!LeseProfilZahl(xml, QStringLiteral("rz1"), p.RzLangsam) ||
        !LeseProfilZahl(xml, QStringLiteral("rz2"), p.RzSchnell)) {
        fehler = QStringLiteral("Tankverbrauch Vorlage konnte nicht geladen werden");
        return false;
    }
    QString alt;
    // The presence of "ver1" alone selects the older form, even if its text is no number; a value
    // that cannot be read then stays at the 0 set by the reset above.
    if (xml.GetValue(QStringLiteral("ver1"), alt)) {
        double wert = 0.0;
        if (StrToFloatTolerant(alt, wert))
            p.VerbrauchLangsam = AltesMass(wert);
        if (LeseProfilZahl(xml, QStringLiteral("ver2"), wert))
            p.VerbrauchSchnell = AltesMass(wert);
    } else {
        if (!LeseProfilZahl(xml, QStringLiteral("VerbrauchSchnell"), p.VerbrauchSchnell))
            p.VerbrauchSchnell = 0.0;
        if (!LeseProfilZahl(xml, QStringLiteral("VerbrauchLangsam"), p.VerbrauchLangsam))
            p.VerbrauchLangsam = 0.0;
    }
    // Needs both consumptions, so it comes after either form was read: 2.0 and 4.0 give 3.0. Each
    // coordinate falls back to it on its own.
    const double mitte = (p.VerbrauchSchnell + p.VerbrauchLangsam) / 2.0;
    if (!LeseProfilZahl(xml, QStringLiteral("PktX1"), p.PktX1))
        p.PktX1 = mitte;
    if (!LeseProfilZahl(xml, QStringLiteral("PktY1"), p.PktY1))
        p.PktY1 = mitte;
    return true;
}

bool SchreibeTankprofil(const QString& xmlData, const tTankprofil& p, const QString& name,
                        QString& neu, QString& fehler)
{
    TXMLHelper xml;
    if (xmlData.trimmed().isEmpty()) {
        xml.NewXML(QStringLiteral("items"));
    } else if (!xml.LoadXML(xmlData)) {
        fehler = xml.Fehlertext();
        return false;
    }
    // Has to contain every name appended below; one left out would gain another copy each time a
    // profile is set.
    static const char* const alte[] = {"eVerbrauchSchnell",
                                       "eVerbrauchLangsam",
                                       "eRzSchnell",
                                       "eRzLangsam",
                                       "ePktX1",
                                       "ePktY1",
                                       "CUsVerbrauchSchnell",
                                       "CUsVerbrauchLangsam",
                                       "CUsRzSchnell",
                                       "CUsRzLangsam",
                                       "CUsPktX1",
                                       "CUsPktY1",
                                       "stbVerbrauchSchnell",
                                       "stbVerbrauchLangsam",
                                       "edRzSchnell",
                                       "edRzLangsam",
                                       "CUstbVerbrauchSchnell",
                                       "CUstbVerbrauchLangsam",
                                       "CUedRzSchnell",
                                       "CUedRzLangsam",
                                       "CUNameVorlage",
                                       "edNameVorlage"};
    for (const char* n : alte) {
        QString wert;
        // Repeats until the name is no longer found, which relies on DeleteValue removing an
        // occurrence that GetValue sees.
        while (xml.GetValue(QLatin1String(n), wert))
            xml.DeleteValue(QLatin1String(n));
    }
    const double werte[] = {
        p.VerbrauchSchnell, p.VerbrauchLangsam, p.RzSchnell, p.RzLangsam, p.PktX1, p.PktY1};
    // Paired with werte by index, so both arrays must keep the same order and length, and the
    // loops' bound of 6 must follow them.
    static const char* const namen[] = {
        "VerbrauchSchnell", "VerbrauchLangsam", "RzSchnell", "RzLangsam", "PktX1", "PktY1"};
    for (int i = 0; i < 6; ++i)
        xml.AddValue(QLatin1Char('e') + QLatin1String(namen[i]), FloatZuText(werte[i]));
    xml.AddValue(QStringLiteral("edNameVorlage"), name);
    for (int i = 0; i < 6; ++i)
        xml.AddValue(QStringLiteral("CUs") + QLatin1String(namen[i]), FloatZuText(werte[i]));
    xml.AddValue(QStringLiteral("CUNameVorlage"), name);
    return xml.SpeicherText(QStringLiteral("Tankprofil"), neu, fehler);
}

// Messages about the car's document or the update start with the car's name; a template error does
// not, as it concerns no particular car.
bool SetzeTankprofil(qint32 id, const QString& name)
{
    if (!DataModul2 || !DataModul2->IstVerbunden())
        return false;
    QSqlQuery q(DataModul2->ZConnection());
    q.prepare(QStringLiteral("Select * from CarItems where ID=:ID"));
    q.bindValue(QStringLiteral(":ID"), id);
    if (!q.exec()) {
        ZeigeFehler(q.lastError().text());
        return false;
    }
    if (!q.next())
        return true;
    const QString xmlData = q.value(QStringLiteral("XMLData")).toString();
    const QString car = q.value(QStringLiteral("Car")).toString();
    // Both values are copied out before this, as the query gives up its result here, ahead of the
    // update of the same row.
    q.finish();

    TObjectDB store;
    QString vorlage;
    store.Laden(otTankSimu, name, vorlage);
    tTankprofil profil;
    QString fehler;
    QString neu;
    if (!LeseTankprofil(vorlage, profil, fehler)) {
        ZeigeFehler(fehler);
        return false;
    }
    if (!SchreibeTankprofil(xmlData, profil, name, neu, fehler)) {
        ZeigeFehler(car + QStringLiteral(": ") + fehler);
        return false;
    }
    if (!DataModul2->ExecStamm(
            QStringLiteral("Update CarItems Set  XMLData=:XMLData  where ID=:ID"),
            {{QStringLiteral("XMLData"), neu}, {QStringLiteral("ID"), id}})) {
        ZeigeFehler(car + QStringLiteral(": ") + DataModul2->LetzterFehler());
        return false;
    }
    return true;
}
