/*
 * Maps the penalty record to and from the sub-values of one XML element through two tables of
 * names and member pointers, one for flags and one for numbers. Writer and reader walk the same
 * tables, so a field added to a table is stored and read back under the same name.
 */
#include "race/UBestrafungXml.h"

#include "core/ULkData.h"
#include "core/UXMLHelper.h"

namespace {

const QString ElementName = QStringLiteral("Bestrafung");

struct tFlagFeld
{
    const char* Name;
    quint8 tBestrafung::*Feld;
};

struct tZahlFeld
{
    const char* Name;
    qint32 tBestrafung::*Feld;
};

// In the order they are written.
constexpr tFlagFeld Flags[] = {
    {"bRundenStrafe", &tBestrafung::bRundenStrafe},
    {"bZeitStrafe", &tBestrafung::bZeitStrafe},
    {"bBxgStrafe", &tBestrafung::bBxgStrafe},
    {"bBxgDisq", &tBestrafung::bBxgDisq},
    {"bAuftankenNachBxStrafe", &tBestrafung::bAuftankenNachBxStrafe},
};

constexpr tZahlFeld Zahlen[] = {
    {"RundenStrafe", &tBestrafung::RundenStrafe},
    {"ZeitStrafe", &tBestrafung::ZeitStrafe},
    {"BxgMussNachRunden", &tBestrafung::BxgMussNachRunden},
    {"BxgRundenStrafe", &tBestrafung::BxgRundenStrafe},
    {"BxgRundenAbzugNachRennende", &tBestrafung::BxgRundenAbzugNachRennende},
    {"BxgStrafzeit", &tBestrafung::BxgStrafzeit},
};

} // namespace

void SchreibeBestrafungXml(TXMLHelper& xml, const tBestrafung& b)
{
    // Added first and with empty text: the sub-values that follow name no parent and belong to
    // this element.
    xml.AddValue(ElementName, QString());
    for (const tFlagFeld& f : Flags)
        xml.AddSubValueBool(QString::fromLatin1(f.Name), b.*f.Feld != 0);
    for (const tZahlFeld& f : Zahlen)
        xml.AddSubValueInt(QString::fromLatin1(f.Name), b.*f.Feld);
}

bool LeseBestrafungXml(TXMLHelper& xml, tBestrafung& b)
{
    QString text;
    if (!xml.GetValue(ElementName, text))
        return false;
    for (const tFlagFeld& f : Flags) {
        bool wert = false;
        // A local receives the value so that a failed read leaves the field alone. Flags come back
        // as 1 or 0: a field holding 5 is written as true and read as 1.
        if (xml.GetSubValueBool(QString::fromLatin1(f.Name), wert))
            b.*f.Feld = wert ? 1 : 0;
    }
    for (const tZahlFeld& f : Zahlen) {
        int wert = 0;
        if (xml.GetSubValueInt(QString::fromLatin1(f.Name), wert))
            b.*f.Feld = wert;
    }
    return true;
}
