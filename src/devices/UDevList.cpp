/*
 * Keeps the devices as pairs of name and owning pointer in one vector, whose order is the device
 * position. Devices enter through Add, which refuses null, so the loops and lookups use each entry
 * without a check. Raw pointers handed out survive growth and swapping of the vector, because only
 * the owning pointers move; they end with Clear, with the list, or with the owner that Remove
 * hands the device to.
 */
#include "devices/UDevList.h"

#include <algorithm>

TDevList::TDevList() = default;
TDevList::~TDevList() = default;

void TDevList::Clear()
{
    m_Eintraege.clear();
}

TDevice* TDevList::AddDevice(int deviceType, int instanz)
{
    // Checked before the cast to uint8_t, which would cut 257 down to 1.
    if (!IstGueltigerDeviceType(deviceType))
        return nullptr;
    auto device = std::make_unique<TDevice>(static_cast<uint8_t>(deviceType));
    device->SetzeTypVorgaben();
    device->USBInstanz = instanz;
    // Copied before the move, after which device is empty and its Name out of reach.
    const QString name = device->Name;
    return Add(name, std::move(device));
}

TDevice* TDevList::Add(const QString& name, std::unique_ptr<TDevice> device)
{
    if (!device)
        return nullptr;
    TDevice* roh = device.get();
    m_Eintraege.emplace_back(name, std::move(device));
    return roh;
}

TDevice* TDevList::GetDevice(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_Eintraege[static_cast<std::size_t>(index)].second.get();
}

QString TDevList::Name(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    return m_Eintraege[static_cast<std::size_t>(index)].first;
}

int TDevList::IndexOf(const TDevice* device) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_Eintraege[static_cast<std::size_t>(i)].second.get() == device)
            return i;
    return -1;
}

std::unique_ptr<TDevice> TDevList::Remove(TDevice* device)
{
    const int i = IndexOf(device);
    if (i < 0)
        return {};
    // Ownership is taken out first, since erase destroys whatever the entry still holds.
    std::unique_ptr<TDevice> raus = std::move(m_Eintraege[static_cast<std::size_t>(i)].second);
    m_Eintraege.erase(m_Eintraege.begin() + i);
    return raus;
}

void TDevList::Tausche(int a, int b)
{
    if (a < 0 || b < 0 || a >= Count() || b >= Count())
        return;
    std::swap(m_Eintraege[static_cast<std::size_t>(a)], m_Eintraege[static_cast<std::size_t>(b)]);
}

void TDevList::BaueSchaltTabellen()
{
    for (auto& e : m_Eintraege)
        e.second->BaueSchaltTabelle();
}

void TDevList::ResetRinge()
{
    for (auto& e : m_Eintraege)
        e.second->ResetRing();
}
