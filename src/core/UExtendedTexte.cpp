/*
 * Turns the texts of a settings object into an editable XML fragment and takes them back. Both
 * directions walk the same table of element names and member pointers, so an entry added there is
 * written and read alike. Reading parses the whole fragment before it touches the settings object.
 */
#include "core/UExtendedTexte.h"

#include "core/UExtendedKonfig.h"
#include "core/UXMLHelper.h"

#include <QList>
#include <QPair>

namespace {

QList<QPair<QString, QString TExtendedKonfig::*>> ExtendedTexteListe()
{
    return {{QStringLiteral("BxText1"), &TExtendedKonfig::BxText1},
            {QStringLiteral("BxText2"), &TExtendedKonfig::BxText2},
            {QStringLiteral("BxText3"), &TExtendedKonfig::BxText3},
            {QStringLiteral("BxText4"), &TExtendedKonfig::BxText4},
            {QStringLiteral("BxText5"), &TExtendedKonfig::BxText5},
            {QStringLiteral("BxText7"), &TExtendedKonfig::BxText7},
            {QStringLiteral("BxText8"), &TExtendedKonfig::BxText8},
            {QStringLiteral("BxText9"), &TExtendedKonfig::BxText9},
            {QStringLiteral("FruehStarter"), &TExtendedKonfig::FruehStarter},
            {QStringLiteral("SecurityMessage"), &TExtendedKonfig::SecurityMessage}};
}

// The ampersand is replaced first; done last, it would hit the entities just made, and "<" would
// end up as "&amp;lt;" instead of "&lt;".
QString XmlMaskiert(QString text)
{
    text.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    text.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    text.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return text;
}

} // namespace

QString TexteZuFragment(const TExtendedKonfig& konfig)
{
    QString text = QStringLiteral("<texte>\r");
    for (const auto& [name, feld] : ExtendedTexteListe())
        text += QStringLiteral("  <") + name + QLatin1Char('>') + XmlMaskiert(konfig.*feld) +
                QStringLiteral("</") + name + QStringLiteral(">\r");
    return text + QStringLiteral("</texte>\r");
}

bool UebernehmeTexteFragment(const QString& fragment, TExtendedKonfig& konfig, QString& fehler)
{
    TXMLHelper xml;
    // With the item root around it, even an empty fragment is a well-formed document; it then has
    // no texte group and counts as success without changes.
    if (!xml.LoadXML(QStringLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><item>") +
                     fragment + QStringLiteral("</item>"))) {
        fehler = xml.Fehlertext();
        return false;
    }
    QString gruppe;
    if (!xml.GetValue(QStringLiteral("texte"), gruppe))
        return true;
    for (const auto& [name, feld] : ExtendedTexteListe()) {
        QString wert;
        xml.GetValue(QStringLiteral("texte"), gruppe);
        if (xml.GetSubValue(name, wert) && !wert.isEmpty())
            konfig.*feld = wert;
    }
    return true;
}
