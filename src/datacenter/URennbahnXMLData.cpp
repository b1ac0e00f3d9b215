/*
 * Builds the XML text of a track's settings from the fields of a tRennbahnKopf, always starting
 * from an empty "items" document, so nothing from an earlier text is carried over.
 */
#include "datacenter/URennbahnXMLData.h"

#include "core/UDBCache.h"
#include "core/UXMLHelper.h"

bool ErzeugeRennbahnXMLData(const tRennbahnKopf& kopf, QString& text, QString& fehler)
{
    TXMLHelper xml;
    xml.NewXML(QStringLiteral("items"));
    xml.AddValueInt(QStringLiteral("Len"), kopf.Len);
    xml.AddValueInt(QStringLiteral("SecurityTime"), kopf.SecurityTime);
    xml.AddValueInt(QStringLiteral("eWartezeitTanken"), kopf.eWartezeitTanken);
    xml.AddValueInt(QStringLiteral("Relation"), kopf.Relation);
    xml.AddValueInt(QStringLiteral("Nachlaufzeit"), kopf.Nachlaufzeit);
    xml.AddValueInt(QStringLiteral("TankReserve"), kopf.TankReserve);
    // The flags are numbers in the header record; comparing with 0 turns any other value, 2 as
    // well as 1, into true.
    xml.AddValueBool(QStringLiteral("Fahrtrichtung"), kopf.Fahrtrichtung != 0);
    xml.AddValueBool(QStringLiteral("PROXCarreraCodierung"), kopf.PROXCarreraCodierung != 0);
    xml.AddValueBool(QStringLiteral("DigitaleRennbahn143"), kopf.DigitaleRennbahn143 != 0);
    return xml.SpeicherText(QStringLiteral("Rennbahndaten"), text, fehler);
}
