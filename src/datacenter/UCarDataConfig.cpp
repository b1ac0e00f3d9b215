/*
 * Keeps the list of car properties and moves it between memory and stored XML templates.
 * LoadVorlage empties the list, reads the document from the object store and feeds each "Property"
 * element to AddProp; ErzeugeDokument goes the other way and needs no instance. m_Props and
 * m_Namen are parallel vectors, cleared and extended together, so one index fits both. Pointers
 * from GetProp and the find methods point into m_Props; do not keep them across AddProp, Clear or
 * LoadVorlage.
 */
#include "datacenter/UCarDataConfig.h"

#include "core/Meldungen.h"
#include "core/UObject.h"
#include "core/UXMLHelper.h"

TCarDataConfig* CarDataConfig = nullptr;

// An earlier template is deleted first, so a second call leaks nothing, but pointers to its
// properties end there.
void ErzeugeCarDataConfig()
{
    FreigebeCarDataConfig();
    CarDataConfig = new TCarDataConfig;
}

void FreigebeCarDataConfig()
{
    delete CarDataConfig;
    CarDataConfig = nullptr;
}

std::vector<TCarDataOneProp> TCarDataConfig::StandardProps()
{
    // The order here is index, name, type, value, set, whereas AddProp takes the set before the
    // value.
    auto prop = [](const char* index, const char* name, const char* typ, const char* wert,
                   const char* set) {
        TCarDataOneProp p;
        p.xmlindex = QString::fromUtf8(index);
        p.name = QString::fromUtf8(name);
        p.datatyp = QString::fromUtf8(typ);
        p.value = QString::fromUtf8(wert);
        p.set = QString::fromUtf8(set);
        return p;
    };
    return {prop("1", "Aktueller Reifenhersteller", "Combo", "", "Carrera|Ortmann|Sonstige"),
            prop("2", "Reifenstatus", "Combo", "OK", "OK|Bestellen|Wechseln"),
            prop("3", "Motor", "Text", "", ""),
            prop("4", "Motorhalter Bild", "Pic", "", ""),
            prop("5", "Ritzel", "Text", "", ""),
            prop("6", "Zahnrad", "Text", "", ""),
            prop("7", "Decoder", "Text", "", ""),
            prop("8", "Decoder Bild", "Pic", "", "")};
}

bool TCarDataConfig::ErzeugeDokument(const std::vector<TCarDataOneProp>& props, const QString& name,
                                     QString& text, QString& fehler)
{
    // The root is "Propertys", not the store's usual "items": stored templates read that way.
    TXMLHelper xml;
    TObjectDB::NeuesDokument(xml, otCarDataKonfig, QString(), QStringLiteral("Propertys"));
    for (const TCarDataOneProp& p : props) {
        xml.AddValue(QStringLiteral("Property"), QString());
        xml.SetAttribute(QStringLiteral("xmlindex"), p.xmlindex);
        xml.SetAttribute(QStringLiteral("name"), p.name);
        xml.SetAttribute(QStringLiteral("datatyp"), p.datatyp);
        xml.SetAttribute(QStringLiteral("value"), p.value);
        xml.SetAttribute(QStringLiteral("set"), p.set);
    }
    return xml.SpeicherText(name, text, fehler);
}

bool TCarDataConfig::WriteDefaultVorlage()
{
    QString text, fehler;
    return ErzeugeDokument(StandardProps(), StandardName(), text, fehler) &&
           TObjectDB().SpeichernXML(otCarDataKonfig, StandardName(), text);
}

bool TCarDataConfig::LoadVorlage(const QString& name)
{
    int anzahl = 0;
    return LoadVorlage(name, anzahl);
}

bool TCarDataConfig::LoadVorlage(const QString& name, int& anzahl)
{
    Clear();
    anzahl = 0;
    const QString vorlage = name.isEmpty() ? StandardName() : name;
    QString text;
    {
        TObjectDB store;
        store.Laden(otCarDataKonfig, vorlage, text);
        // Only an empty name leads to writing the default; asking for "Lw-Default" by name does
        // not. The text is then read back from the store, so the default takes the same path as a
        // stored template.
        if (text.isEmpty() && name.isEmpty() && WriteDefaultVorlage())
            store.Laden(otCarDataKonfig, vorlage, text);
    }
    TXMLHelper xml;
    if (text.isEmpty() || !xml.LoadXML(text)) {
        ZeigeFehler(QStringLiteral("Die Fz-EigenschaftsVorlage: ") + name +
                    QStringLiteral(" wurde nicht gefunden !"));
        return false;
    }
    QString leer;
    auto attribut = [&xml](const char* n) {
        QString w;
        xml.GetAttribute(QString::fromLatin1(n), w);
        return w;
    };
    for (bool da = xml.GetValue(QStringLiteral("Property"), leer); da;
         da = xml.GetNextValue(QStringLiteral("Property"), leer))
        AddProp(attribut("xmlindex"), attribut("name"), attribut("set"), attribut("value"),
                attribut("datatyp"));
    // Counts list entries, not elements: three elements with xmlindex 1, 2 and 2 give 2, since
    // AddProp overwrites the second with the third.
    anzahl = Count();
    return true;
}

TCarDataOneProp* TCarDataConfig::GetProp(int index)
{
    return index >= 0 && index < Count() ? &m_Props[size_t(index)] : nullptr;
}

const TCarDataOneProp* TCarDataConfig::GetProp(int index) const
{
    return index >= 0 && index < Count() ? &m_Props[size_t(index)] : nullptr;
}

TCarDataOneProp* TCarDataConfig::FindByXmlIndex(const QString& xmlindex)
{
    for (TCarDataOneProp& p : m_Props)
        if (p.xmlindex == xmlindex)
            return &p;
    return nullptr;
}

TCarDataOneProp* TCarDataConfig::FindByName(const QString& name)
{
    // Compares the entry names, not p.name: after a property entered as "Motor" is replaced under
    // the name "Antrieb", only "Motor" finds it.
    for (size_t i = 0; i < m_Namen.size(); ++i)
        if (m_Namen[i] == name)
            return &m_Props[i];
    return nullptr;
}

void TCarDataConfig::AddProp(const QString& xmlindex, const QString& name, const QString& set,
                             const QString& value, const QString& datatyp)
{
    TCarDataOneProp* p = FindByXmlIndex(xmlindex);
    // A new property extends both vectors. p is taken after emplace_back, since growing the vector
    // may move its elements.
    if (!p) {
        m_Props.emplace_back();
        m_Namen.push_back(name);
        p = &m_Props.back();
        p->xmlindex = xmlindex;
    }
    p->name = name;
    p->set = set;
    p->value = value;
    p->datatyp = datatyp;
}
