#include "sound/UAudioEventItems.h"

#include "core/ULkData.h"
#include "core/UXMLHelper.h"

#include <pugixml.hpp>

namespace {

const char* const kVersion = "AudioEventItemVersion";
const char* const kEvent = "AudioEventItem";

QString LevelName(const QString& ebene)
{
    if (ebene == QLatin1String("Fa") || ebene == QLatin1String("Fz"))
        return ebene;
    return QStringLiteral("Global");
}

} // namespace

TAudioEventItems::TAudioEventItems(const QString& ebene)
    : m_Ebene(LevelName(ebene)), m_Elemente(std::make_unique<pugi::xml_document>())
{
}

TAudioEventItems::~TAudioEventItems() = default;

void TAudioEventItems::LoadFromXML(TXMLHelper& xml)
{
    const pugi::xml_node root = xml.Dokument().document_element();
    if (!root)
        return;
    const pugi::xml_node version = root.child(kVersion);
    if (!version || QString::fromUtf8(version.text().get()).isEmpty())
        return;
    m_Elemente->reset();
    for (pugi::xml_node e = root.child(kEvent); e; e = e.next_sibling(kEvent))
        m_Elemente->append_copy(e);
    m_Gelesen = true;
}

void TAudioEventItems::SaveToXML(TXMLHelper& xml) const
{
    if (!m_Gelesen)
        return;
    pugi::xml_node root = xml.Dokument().document_element();
    if (!root)
        return;
    root.append_child(kVersion).text().set("V1");
    for (pugi::xml_node e = m_Elemente->first_child(); e; e = e.next_sibling())
        root.append_copy(e);
}

int TAudioEventItems::AnzahlEvents() const
{
    int n = 0;
    for (pugi::xml_node e = m_Elemente->first_child(); e; e = e.next_sibling())
        ++n;
    return n;
}

void TAudioEventItems::Clear()
{
    m_Elemente->reset();
    m_Gelesen = false;
}

void TAudioEventItems::KopiereVon(const TAudioEventItems& andere)
{
    if (&andere == this)
        return;
    m_Elemente->reset(*andere.m_Elemente);
    m_Gelesen = andere.m_Gelesen;
}

void TAudioEventItems::Tausche(TAudioEventItems& andere)
{
    std::swap(m_Elemente, andere.m_Elemente);
    std::swap(m_Gelesen, andere.m_Gelesen);
}

TAudioEventItems* AudioEventItems = nullptr;

void ErzeugeAudioEventListen()
{
    FreigebeAudioEventListen();
    AudioEventItems = new TAudioEventItems(QStringLiteral("Global"));
    if (GlobalData)
        GlobalData->Session.AudioGlobal = AudioEventItems;
    for (int i = 0; i <= 8; ++i) {
        if (FahrerData)
            FahrerData[i].AudioItems = new TAudioEventItems(QStringLiteral("Fa"));
        if (FahrzeugData)
            FahrzeugData[i].AudioItems = new TAudioEventItems(QStringLiteral("Fz"));
    }
}

void FreigebeAudioEventListen()
{
    for (int i = 0; i <= 8; ++i) {
        if (FahrerData) {
            delete FahrerData[i].AudioItems;
            FahrerData[i].AudioItems = nullptr;
        }
        if (FahrzeugData) {
            delete FahrzeugData[i].AudioItems;
            FahrzeugData[i].AudioItems = nullptr;
        }
    }
    if (GlobalData && GlobalData->Session.AudioGlobal == AudioEventItems)
        GlobalData->Session.AudioGlobal = nullptr;
    delete AudioEventItems;
    AudioEventItems = nullptr;
}
