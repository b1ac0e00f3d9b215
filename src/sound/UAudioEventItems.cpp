/*
 * Holds the audio assignments of a level: a fixed set of events built from the AudioEvents table,
 * each owning a changeable list of items. Every method that changes such a list ends in Gezaehlt,
 * which renews the atomic flag that other threads read through HatItems. Copying and exchanging
 * levels pair the events by number and change only their contents, so a pointer from FindByNumber
 * stays valid as long as its level exists. The two functions at the end create and free the
 * program's levels and keep the pointers in the data records in step.
 */
#include "sound/UAudioEventItems.h"

#include "core/ULkData.h"
#include "core/ULkTabellen.h"

// The event keeps ownership; the pointer is dead once the item is deleted or the list is cleared
// or copied over.
TAudioItem* TAudioEventItem::Item(int index) const
{
    if (index < 0 || index >= int(m_Items.size()))
        return nullptr;
    return m_Items[size_t(index)].get();
}

// Has to follow every change of m_Items, or other threads get an outdated answer. The release
// store pairs with the acquire load in HatItems.
void TAudioEventItem::Gezaehlt()
{
    m_HatItems.store(!m_Items.empty(), std::memory_order_release);
}

void TAudioEventItem::AddItem(std::unique_ptr<TAudioItem> item)
{
    // Null is never stored, so loops over the list may use each item without a test.
    if (!item)
        return;
    m_Items.push_back(std::move(item));
    Gezaehlt();
}

TAudioItem* TAudioEventItem::NewItem()
{
    m_Items.push_back(std::make_unique<TAudioItem>());
    Gezaehlt();
    return m_Items.back().get();
}

void TAudioEventItem::DeleteItem(const TAudioItem* item)
{
    for (auto it = m_Items.begin(); it != m_Items.end(); ++it) {
        if (it->get() == item) {
            // Erasing destroys the item, so the caller's pointer is dead afterwards. It also
            // invalidates the iterator, hence the return right after.
            m_Items.erase(it);
            Gezaehlt();
            return;
        }
    }
}

void TAudioEventItem::ClearItems()
{
    m_Items.clear();
    Gezaehlt();
}

void TAudioEventItem::KopiereItemsVon(const TAudioEventItem& andere)
{
    // Copying an event onto itself would empty the list before it is read.
    if (&andere == this)
        return;
    MinTimeRep = andere.MinTimeRep;
    MaxTimeRep = andere.MaxTimeRep;
    rbZufall = andere.rbZufall;
    rbAbwechselnd = andere.rbAbwechselnd;
    rbReihenfolge = andere.rbReihenfolge;
    cbVorrang = andere.cbVorrang;
    m_Items.clear();
    for (const auto& item : andere.m_Items)
        m_Items.push_back(std::make_unique<TAudioItem>(*item));
    // Renewed only after refilling, so other threads do not see a brief false while the list is
    // rebuilt.
    Gezaehlt();
}

void TAudioEventItem::TauscheItems(TAudioEventItem& andere)
{
    std::swap(MinTimeRep, andere.MinTimeRep);
    std::swap(MaxTimeRep, andere.MaxTimeRep);
    std::swap(rbZufall, andere.rbZufall);
    std::swap(rbAbwechselnd, andere.rbAbwechselnd);
    std::swap(rbReihenfolge, andere.rbReihenfolge);
    std::swap(cbVorrang, andere.cbVorrang);
    // Only the vectors trade places: pointers to items stay valid but now belong to the other
    // event, and both flags need renewing.
    std::swap(m_Items, andere.m_Items);
    Gezaehlt();
    andere.Gezaehlt();
}

namespace {

// The comparison is case-sensitive, so "fa" ends up as "Global".
QString LevelName(const QString& ebene)
{
    if (ebene == QLatin1String("Fa") || ebene == QLatin1String("Fz"))
        return ebene;
    return QStringLiteral("Global");
}

tAudioEbene EbeneAusName(const QString& name)
{
    tAudioEbene e = tAudioEbene::Global;
    AudioEbeneAusName(name, e);
    return e;
}

} // namespace

TAudioEventItems::TAudioEventItems(const QString& ebene) : m_Ebene(LevelName(ebene))
{
    CreateEvents();
}

TAudioEventItems::~TAudioEventItems() = default;

void TAudioEventItems::CreateEvents()
{
    const tAudioEbene ebene = EbeneAusName(m_Ebene);
    for (const tAudioEvent& zeile : AudioEvents) {
        if (!AudioEventInEbene(zeile, ebene))
            continue;
        auto e = std::make_unique<TAudioEventItem>();
        e->AudioID = zeile.Nummer;
        e->Gruppe = zeile.Gruppe;
        e->Name = zeile.Name.toString();
        e->Beschreibung = zeile.Beschreibung.toString();
        e->OhneBedingung = zeile.OhneBedingung;
        e->SpurBezogen = quint8(zeile.SpurBezogen);
        // Runs after AudioID is set, because SetDefaults chooses by it.
        if (ebene == tAudioEbene::Global)
            e->SetDefaults();
        // The first table row with a number wins the lookup by number; a later row with the same
        // number would still be in m_Events.
        if (!m_NachNummer[zeile.Nummer])
            m_NachNummer[zeile.Nummer] = e.get();
        // The raw pointer stored above survives growth of the vector, since only the unique_ptr
        // moves and not the event.
        m_Events.push_back(std::move(e));
    }
}

TAudioEventItem* TAudioEventItems::FindByNumber(int nummer) const
{
    // Any number may be asked for: one outside the array or without an event on this level gives
    // null.
    if (nummer < 0 || nummer >= int(m_NachNummer.size()))
        return nullptr;
    return m_NachNummer[size_t(nummer)];
}

TAudioEventItem* TAudioEventItems::FindByName(const QString& name) const
{
    for (const auto& e : m_Events)
        if (e->Name.compare(name, Qt::CaseInsensitive) == 0)
            return e.get();
    return nullptr;
}

bool TAudioEventItems::HatItems(int nummer) const
{
    const TAudioEventItem* e = FindByNumber(nummer);
    return e && e->HatItems();
}

int TAudioEventItems::AnzahlEvents() const
{
    int n = 0;
    for (const auto& e : m_Events)
        if (e->ItemCount() > 0)
            ++n;
    return n;
}

void TAudioEventItems::Clear()
{
    for (const auto& e : m_Events)
        e->ClearItems();
}

void TAudioEventItems::KopiereVon(const TAudioEventItems& andere)
{
    if (&andere == this)
        return;
    for (const auto& e : m_Events) {
        if (const TAudioEventItem* q = andere.FindByNumber(e->AudioID))
            e->KopiereItemsVon(*q);
        else
            e->ClearItems();
    }
}

void TAudioEventItems::Tausche(TAudioEventItems& andere)
{
    if (&andere == this)
        return;
    for (const auto& e : m_Events) {
        // Unlike in KopiereVon, an event without a partner keeps its items.
        if (TAudioEventItem* q = andere.FindByNumber(e->AudioID))
            e->TauscheItems(*q);
    }
}

TAudioEventItems* AudioEventItems = nullptr;

void ErzeugeAudioEventListen()
{
    FreigebeAudioEventListen();
    AudioEventItems = new TAudioEventItems(QStringLiteral("Global"));
    if (GlobalData)
        GlobalData->Session.AudioGlobal = AudioEventItems;
    // Must cover the same indexes as the loop in FreigebeAudioEventListen, or levels would be left
    // unfreed.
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
            // Deleting null does nothing, so the cleared pointers make a repeated call harmless.
            FahrerData[i].AudioItems = nullptr;
        }
        if (FahrzeugData) {
            delete FahrzeugData[i].AudioItems;
            FahrzeugData[i].AudioItems = nullptr;
        }
    }
    // Cleared only while it points to the level deleted below; a different list entered there is
    // left alone.
    if (GlobalData && GlobalData->Session.AudioGlobal == AudioEventItems)
        GlobalData->Session.AudioGlobal = nullptr;
    delete AudioEventItems;
    AudioEventItems = nullptr;
}
