/*
 * Keeps one penalty record as XML text in a registry value. Reading parses that text and hands it
 * to LeseBestrafungXml; writing builds a fresh document and stores its text.
 */
#include "race/UBestrafungEinstellung.h"

#include "core/ULkData.h"
#include "core/ULogFileHelper.h"
#include "core/URegHelper.h"
#include "core/UXMLHelper.h"
#include "race/UBestrafungXml.h"

bool LeseBestrafungEinstellung(const QString& name, tBestrafung& b)
{
    const QString text = RegLeseString(RegKeyEinstellungen, name);
    TXMLHelper xml;
    // The chain stops at the first failure, so `b` is reached only after the text has parsed.
    return !text.isEmpty() && xml.LoadXML(text) && LeseBestrafungXml(xml, b);
}

void SchreibeBestrafungEinstellung(const QString& name, const tBestrafung& b)
{
    TXMLHelper xml;
    xml.NewXML(QStringLiteral("items"));
    SchreibeBestrafungXml(xml, b);
    // A document that cannot be written leaves the stored setting as it was.
    QString text, fehler;
    if (xml.GetXMLText(text, fehler))
        RegSchreibeString(RegKeyEinstellungen, name, text);
    else
        LogSystem(
            QStringLiteral("Strafeinstellung \"%1\" nicht gespeichert: %2").arg(name, fehler));
}
