// Audio assignments of one level: "Global" (the program-wide assignments), "Fa" (a driver) or
// "Fz" (a car). A level holds one TAudioEventItem per audio event the level offers (every
// event on "Global", the driver events on "Fa", the car events on "Fz"), each with the sounds
// and speech texts the user assigned and the options that decide how one of them is chosen.
// They are stored inside other documents: the race options ("Global"), a driver's or a car's
// XMLData ("Fa", "Fz") and the audio templates.
//
// Threading: the levels are edited and read on the window thread (editors, driver and car
// loading, race options, the audio manager). The kernel asks from its reader threads, inside
// RealTimeCriticalSection, whether an event has items (HatItems); that answer is an atomic
// kept by every change of the item list, so it needs no lock. The events of a level are
// created with it and never added or removed, so FindByNumber may be called from any thread;
// the item lists themselves belong to the window thread.
#pragma once

#include <QString>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

class TXMLHelper;

// One sound or speech text with the rules that decide when it may play.
struct TAudioItem
{
    QString SoundFile; // file name inside the data folder's "Sounds"; empty for speech
    QString SprachText;
    qint32 AudioLevel = 1000; // 0..1000
    qint32 Slot = 0;          // set at play time only; not stored
    bool rbRundenVonStart = true;
    bool rbRundenVorZiel = false;
    bool rbRundenZwischen = false;
    bool rbZeitVonStart = true;
    bool rbZeitVorZiel = false;
    bool rbZeitZwischen = false;
    bool rbProzentAus = true; // true: lap and time windows apply; false: percent windows
    bool rbProzVonStart = false;
    bool rbProzVorZiel = false;
    bool rbProzZwischen = false;
    std::array<qint32, 13> Value{}; // Value[1]..Value[12]; Value[0] unused
    bool cbImmerAktiviert = true;
    qint32 cbRennModus = 0; // 0 every session kind, 1 training, 2 qualifying, 3 race
    qint32 cbNks = 0;       // decimals of lap times in the speech text

    bool IstSound() const { return !SoundFile.isEmpty(); }
    bool IstSprache() const { return !SprachText.isEmpty(); }
};

// One audio event on one level.
class TAudioEventItem
{
public:
    TAudioEventItem() = default;
    TAudioEventItem(const TAudioEventItem&) = delete;
    TAudioEventItem& operator=(const TAudioEventItem&) = delete;

    quint8 AudioID = 0; // the event number
    qint32 MinTimeRep = 10;
    qint32 MaxTimeRep = 20; // seconds; reporter interval (event 9)
    bool rbZufall = true;
    bool rbAbwechselnd = false;
    bool rbReihenfolge = false;
    bool cbVorrang = false;
    qint32 Gruppe = 0;
    QString Name;
    QString Beschreibung;
    quint8 OhneBedingung = 0;
    quint8 SpurBezogen = 0;
    // Alternation state, never stored (window thread).
    qint32 LetzteArt = 0; // 0: a sound was chosen last, 1: a speech text
    qint32 LetzterSound = 0;
    qint32 LetzterSprachtext = 0;
    qint32 LetzterBeliebig = 0;

    const std::vector<std::unique_ptr<TAudioItem>>& Items() const { return m_Items; }
    int ItemCount() const { return int(m_Items.size()); }
    TAudioItem* Item(int index) const;
    // Any thread: the event has at least one item.
    bool HatItems() const { return m_HatItems.load(std::memory_order_acquire); }

    void AddItem(std::unique_ptr<TAudioItem> item);
    // A new item with the creation defaults, appended.
    TAudioItem* NewItem();
    // Frees the item and removes it; nothing when it is not in the list.
    void DeleteItem(const TAudioItem* item);
    void ClearItems();
    // The default items of the "Global" level (nothing for events without defaults).
    void SetDefaults();
    // Options and copies of the other event's items (number, table values and the
    // alternation state stay).
    void KopiereItemsVon(const TAudioEventItem& andere);
    void TauscheItems(TAudioEventItem& andere);

private:
    void Gezaehlt();

    std::vector<std::unique_ptr<TAudioItem>> m_Items;
    std::atomic<bool> m_HatItems{false};
};

class TAudioEventItems
{
public:
    // Level name "Global", "Fa" or "Fz"; any other name behaves as "Global". Creates the
    // level's events; "Global" gets the default items.
    explicit TAudioEventItems(const QString& ebene);
    ~TAudioEventItems();
    TAudioEventItems(const TAudioEventItems&) = delete;
    TAudioEventItems& operator=(const TAudioEventItems&) = delete;

    QString Ebene() const { return m_Ebene; }

    // The events in table order.
    const std::vector<std::unique_ptr<TAudioEventItem>>& Events() const { return m_Events; }
    // Any thread; nullptr when the level lacks that event.
    TAudioEventItem* FindByNumber(int nummer) const;
    // The first event whose name equals the text ignoring case; nullptr when none.
    TAudioEventItem* FindByName(const QString& name) const;
    // Any thread: the level has at least one item for the event.
    bool HatItems(int nummer) const;

    // Reads the root's "AudioEventItem" elements. Without a non-empty "AudioEventItemVersion"
    // element the level keeps what it holds; otherwise every event is emptied first and the
    // document's items are read in document order. Never fails: unknown events are skipped,
    // empty items dropped, missing attributes read as false or 0. An event the level lacks, an
    // item whose number is not its event's, and a volume, race mode or decimals value out of
    // its range are refused with a line in the system log (the value keeps its default).
    void LoadFromXML(TXMLHelper& xml);
    // Appends "AudioEventItemVersion" with "V1" and one "AudioEventItem" per event with items
    // to the document's root.
    void SaveToXML(TXMLHelper& xml) const;

    // Number of events with at least one item.
    int AnzahlEvents() const;
    // Every event without items (a driver or car without assignments).
    void Clear();
    // Takes copies of the other level's items and options for every event both levels have.
    void KopiereVon(const TAudioEventItems& andere);
    // Exchanges items and options with the other level, event by event (the events stay, so a
    // reader holding one of them keeps a valid object).
    void Tausche(TAudioEventItems& andere);

private:
    void CreateEvents();

    QString m_Ebene;
    std::vector<std::unique_ptr<TAudioEventItem>> m_Events;
    std::array<TAudioEventItem*, 256> m_NachNummer{}; // fixed after construction
};

// The program-wide "Global" level; also in GlobalData->Session.AudioGlobal.
extern TAudioEventItems* AudioEventItems;
// Creates the "Global" level, then for each index 0..8 an "Fa" level in FahrerData[i].AudioItems
// and an "Fz" level in FahrzeugData[i].AudioItems (existing ones are freed first). Main thread,
// after ErzeugeLkData, while no race runs.
void ErzeugeAudioEventListen();
// Frees them and clears the pointers in the records.
void FreigebeAudioEventListen();
