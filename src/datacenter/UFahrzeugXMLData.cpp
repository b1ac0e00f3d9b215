/*
 * Turns a car's record into an XML text and back, one routine per direction, each working on a
 * TXMLHelper tree of its own. Both routines spell the element names out and use matching
 * TXMLWriter pairs for the refuelling and Control Unit values, so a name changed on one side must
 * change on the other or the value is lost on reading. The audio items go through the caller's
 * object and are left alone when none is given.
 */
#include "datacenter/UFahrzeugXMLData.h"

#include "core/UKonvertierung.h"
#include "core/UXMLHelper.h"
#include "core/UXMLWriter.h"
#include "sound/UAudioEventItems.h"

namespace {

// "dd.MM.yyyy" whatever the machine's short date looks like, so every machine reads it back.
constexpr const char* EinsatzDatumFormat = "dd.MM.yyyy";

} // namespace

bool ErzeugeFahrzeugXMLData(const tFahrzeugXMLDaten& d, const TAudioEventItems* audio,
                            QString& text, QString& fehler)
{
    TXMLHelper xml;
    xml.NewXML(QStringLiteral("items"));
    xml.AddValue(QStringLiteral("ImEinsatzSeit"),
                 d.ImEinsatzSeit.toString(QString::fromLatin1(EinsatzDatumFormat)));
    xml.AddValue(QStringLiteral("MoreInfo"), EntferneXMLZeichen(d.MoreInfo));
    xml.AddValue(QStringLiteral("Massstab"), d.Massstab);
    xml.AddValueInt(QStringLiteral("SpgOhneTankSimu"), d.SpgOhneTankSimu);
    TXMLWriter::SchreibeTankSimuVerbrauch(xml, d.TankSimu);
    TXMLWriter::SchreibeControlCenterCU(xml, d.ControlCenterCU);
    if (audio)
        audio->SaveToXML(xml);
    return xml.SpeicherText(QStringLiteral("Fahrzeugdaten"), text, fehler);
}

bool LeseFahrzeugXMLData(const QString& text, tFahrzeugXMLDaten& d, TAudioEventItems* audio,
                         QString& fehler)
{
    TXMLHelper xml;
    // A blank text gets a bare root instead of reaching the parser, so the reads below find
    // nothing: the date becomes today, the scale "0".
    if (text.trimmed().isEmpty()) {
        xml.NewXML(QStringLiteral("items"));
    } else if (!xml.LoadXML(text)) {
        fehler = xml.Fehlertext();
        return false;
    }
    QString wert;
    xml.GetValue(QStringLiteral("ImEinsatzSeit"), wert);
    // Single-digit days and months are accepted besides the padded form that is written:
    // "5.3.2021" reads like "05.03.2021".
    d.ImEinsatzSeit = QDate::fromString(wert.trimmed(), QStringLiteral("d.M.yyyy"));
    if (!d.ImEinsatzSeit.isValid())
        d.ImEinsatzSeit = QDate::currentDate();
    xml.GetValue(QStringLiteral("MoreInfo"), d.MoreInfo);
    if (!xml.GetValue(QStringLiteral("Massstab"), d.Massstab) || d.Massstab.trimmed().isEmpty())
        d.Massstab = QStringLiteral("0");
    // Converted into a local first, so a missing or non-numeric text leaves the voltage d already
    // held, 120 in a fresh record.
    int spannung = 0;
    if (xml.GetValue(QStringLiteral("SpgOhneTankSimu"), wert) && XMLTextZuInt(wert, spannung))
        d.SpgOhneTankSimu = spannung;
    TXMLWriter::LeseTankSimuVerbrauch(xml, d.TankSimu);
    TXMLWriter::LeseControlCenterCU(xml, d.ControlCenterCU);
    if (audio)
        audio->LoadFromXML(xml);
    return true;
}
