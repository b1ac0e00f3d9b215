/*
 * Converts between XML text and the values of the series, and collects notes about damaged
 * numbers. The integer readers end in AlsInt, which returns 0 for text it cannot convert and
 * reports it through Melde to the context active on the thread. LiesInt and ElementInt first sort
 * out values that are present but blank, because AlsInt takes blank text for a missing value.
 */
#include "series/USerieXmlWerte.h"

#include "core/UXMLHelper.h"
#include "series/UPunkteList.h"

#include <cstring>

namespace seriexml {

void SetzeText(pugi::xml_node e, const char* name, const QString& wert)
{
    e.append_attribute(name).set_value(wert.toUtf8().constData());
}

void SetzeInt(pugi::xml_node e, const char* name, qint64 wert)
{
    e.append_attribute(name).set_value(QByteArray::number(wert).constData());
}

void SetzeBool(pugi::xml_node e, const char* name, bool wert)
{
    e.append_attribute(name).set_value(wert ? "true" : "false");
}

void SetzePunkte(pugi::xml_node e, const char* name, TPunkte wert)
{
    SetzeInt(e, name, PunkteAlsZehntel(wert));
}

void SetzeElementText(pugi::xml_node e, const QString& wert)
{
    e.text().set(wert.toUtf8().constData());
}

void SetzeElementInt(pugi::xml_node e, qint64 wert)
{
    e.text().set(QByteArray::number(wert).constData());
}

QString LiesText(const pugi::xml_node& e, const char* name)
{
    return QString::fromUtf8(e.attribute(name).value());
}

namespace {

// One pointer per thread, so readers on different threads do not write into each other's notes.
thread_local TSchadensKontext* t_SchadensKontext = nullptr;

// `wo` names the value for the damage note ("element attribute" or "element").
qint32 AlsInt(const char* text, const pugi::xml_node& e, const char* attribut)
{
    const QString t = QString::fromUtf8(text);
    // Blank text gets here only when the attribute or element is missing, so it is no damage.
    if (t.trimmed().isEmpty())
        return 0;
    int wert = 0;
    if (XMLTextZuInt(t, wert))
        return wert;
    const QString element = QString::fromUtf8(e.name());
    TSchadensKontext::Melde(
        attribut ? QStringLiteral("%1 %2=\"%3\"").arg(element, QString::fromUtf8(attribut), t)
                 : QStringLiteral("%1 \"%2\"").arg(element, t));
    return 0;
}

} // namespace

// Remembers the context active so far, which the destructor puts back. Nested contexts must
// therefore end in reverse order of creation, as local variables do.
TSchadensKontext::TSchadensKontext() : m_Vorher(t_SchadensKontext)
{
    t_SchadensKontext = this;
}

TSchadensKontext::~TSchadensKontext()
{
    t_SchadensKontext = m_Vorher;
}

TSchadensKontext* TSchadensKontext::Aktiv()
{
    return t_SchadensKontext;
}

void TSchadensKontext::Melde(const QString& beschreibung)
{
    if (t_SchadensKontext)
        t_SchadensKontext->Schaeden << beschreibung;
}

qint32 LiesInt(const pugi::xml_node& e, const char* name)
{
    // Only a missing attribute means 0: the writer never leaves a number empty.
    const pugi::xml_attribute a = e.attribute(name);
    if (a && QString::fromUtf8(a.value()).trimmed().isEmpty()) {
        TSchadensKontext::Melde(QStringLiteral("%1 %2=\"%3\"")
                                    .arg(QString::fromUtf8(e.name()), QString::fromUtf8(name),
                                         QString::fromUtf8(a.value())));
        return 0;
    }
    return AlsInt(a.value(), e, name);
}

bool LiesBool(const pugi::xml_node& e, const char* name)
{
    // The comparison is exact: "True" and "1" read as false.
    return std::strcmp(e.attribute(name).value(), "true") == 0;
}

TPunkte LiesPunkte(const pugi::xml_node& e, const char* name)
{
    // Converted before dividing so that the tenth survives: a stored 125 gives 12.5.
    return TPunkte(LiesInt(e, name)) / 10;
}

QString ElementText(const pugi::xml_node& e)
{
    return QString::fromUtf8(e.text().get());
}

qint32 ElementInt(const pugi::xml_node& e)
{
    // A missing element reads as 0; one that is there with no number in it is damaged.
    if (e && QString::fromUtf8(e.text().get()).trimmed().isEmpty()) {
        TSchadensKontext::Melde(
            QStringLiteral("%1 \"%2\"").arg(QString::fromUtf8(e.name()), ElementText(e)));
        return 0;
    }
    return AlsInt(e.text().get(), e, nullptr);
}

pugi::xml_node TKindSuche::Naechstes(const char* name)
{
    // The position moves only on a hit, so a failed search for an optional element does not
    // disturb the next one. With children A, B, A, searching B and then A finds the second A.
    pugi::xml_node k = m_Letzter ? m_Letzter.next_sibling(name) : m_Eltern.child(name);
    if (k)
        m_Letzter = k;
    return k;
}

} // namespace seriexml
