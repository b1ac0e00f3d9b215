/*
 * Turns queued events and direct calls into playback. Both end in PlayEvent, which filters the
 * event's items against one snapshot of the race values and then plays one item or starts a thread
 * for all of them. CheckRennende and CheckReporter derive events from the race state: the first
 * queues them, the second plays at once, and ProcessQueue consults it only when nothing was
 * waiting. Work from other threads reaches the window thread through m_Kontext, while
 * m_FolgenSperre guards the list of sequence threads. ErzeugeAudioManager connects the global
 * instance to the kernel, and FreigebeAudioManager disconnects it before deleting it.
 */
#include "sound/UAudioManager.h"

#include "core/ULkData.h"
#include "core/ULogFileHelper.h"
#include "devices/URealTimeHelper.h"
#include "devices/USymboleEinAus.h"
#include "sound/UAudioAusgabe.h"
#include "sound/UAudioEventItems.h"
#include "sound/UAudioRennWerte.h"
#include "sound/UAudioTools.h"
#include "sound/UFolgeThread.h"
#include "sound/USoundKernelUmgebung.h"
#include "sound/USprachPlatzhalter.h"
#include "sound/USprachWerte.h"

#include <QCoreApplication>
#include <QThread>

#include <limits>
#include <random>

namespace {

// Without an application object there is no event loop to hand work to, so each thread then counts
// as the window thread and tasks run at once.
bool IstFensterThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || app->thread() == QThread::currentThread();
}

// Slots 0 to 8 are accepted; any other slot, or missing driver records, gives nullptr, which
// MitItems accepts.
TAudioEventItems* FahrerEbene(int slot)
{
    return FahrerData && slot >= 0 && slot <= 8 ? FahrerData[slot].AudioItems : nullptr;
}

TAudioEventItems* FahrzeugEbene(int slot)
{
    return FahrzeugData && slot >= 0 && slot <= 8 ? FahrzeugData[slot].AudioItems : nullptr;
}

// Gives nullptr for an event without items, which lets FindEventItems fall through to the next
// level.
TAudioEventItem* MitItems(TAudioEventItems* ebene, quint8 event)
{
    TAudioEventItem* e = ebene ? ebene->FindByNumber(event) : nullptr;
    return e && e->HatItems() ? e : nullptr;
}

// Takes the lock only for this one read. Without timer data the answer is 0, which ProcessQueue
// does not treat as a race.
quint8 RennStatus()
{
    if (!TimerData || !RealTimeCriticalSection)
        return 0;
    std::lock_guard lock(*RealTimeCriticalSection);
    return TimerData->RennStatus;
}

// The sound candidates of `kandidaten` (art 0) or the speech candidates (art 1).
std::vector<const TAudioItem*> VonArt(const std::vector<const TAudioItem*>& kandidaten, int art)
{
    std::vector<const TAudioItem*> r;
    for (const TAudioItem* k : kandidaten)
        if (art == 1 ? k->IstSprache() : k->IstSound())
            r.push_back(k);
    return r;
}

// The stored index plus one, 0 past the last of `anzahl`.
int Weiter(qint32& index, int anzahl)
{
    // With three entries the index runs 0, 1, 2, 0. A negative start value gives 0, and so does an
    // index left over from a longer candidate list.
    index = index + 1 >= anzahl || index < 0 ? 0 : index + 1;
    return index;
}

} // namespace

TAudioManager::TAudioManager(TAudioTools* tools) : m_Tools(tools), m_Kontext(new QObject)
{
    // The manager may be created on another thread; queued calls run on the thread its context
    // object belongs to, so the object is moved to the application's thread.
    if (QCoreApplication* app = QCoreApplication::instance())
        m_Kontext->moveToThread(app->thread());
    SetzeZufall({});
}

TAudioManager::~TAudioManager()
{
    // The threads are taken out of the list under the lock but joined after it is released.
    std::vector<std::unique_ptr<TFolgeThread>> folgen;
    {
        std::lock_guard lock(m_FolgenSperre);
        folgen.swap(m_Folgen);
    }
    // All threads are told to stop before the first join, so they wind down together instead of
    // one after another.
    for (auto& f : folgen)
        f->Stoppe();
    folgen.clear(); // joins
}

TAudioTools* TAudioManager::Tools() const
{
    return m_Tools ? m_Tools : AudioTools;
}

void TAudioManager::SetzeZufall(std::function<int(int)> zufall)
{
    if (!zufall) {
        // The generator is held by a shared pointer because std::function needs a copyable target;
        // copies then continue the same random sequence instead of repeating it.
        auto quelle = std::make_shared<std::mt19937>(std::random_device{}());
        zufall = [quelle](int bereich) {
            return int(std::uniform_int_distribution<int>(0, bereich - 1)(*quelle));
        };
    }
    m_Zufall = std::move(zufall);
}

int TAudioManager::Zufall(int bereich)
{
    if (bereich <= 1)
        return 0;
    // Keeps a replaced source within 0 to bereich - 1, since PlayEvent uses the result as an
    // index.
    return qBound(0, m_Zufall(bereich), bereich - 1);
}

// Calls are queued on m_Kontext, so Qt discards those still pending when the manager, and with it
// that object, is destroyed. A task may therefore capture this.
void TAudioManager::AufFensterThread(std::function<void()> aufgabe)
{
    if (IstFensterThread())
        aufgabe();
    else
        QMetaObject::invokeMethod(m_Kontext.get(), std::move(aufgabe), Qt::QueuedConnection);
}

// ---- queue ----------------------------------------------------------------------------------

void TAudioManager::SchalteSymbole(quint8 event, int slot)
{
    if (SymboleEinAus && event > 0)
        SymboleEinAus->SchalteEvent(event, slot);
}

void TAudioManager::AddEvent(quint8 event, int slot)
{
    SchalteSymbole(event, slot);
    if (TimerData)
        TimerData->AudioQueue.Schreibe(event, quint8(slot), 0);
}

void TAudioManager::AddStopEvent(quint8 event, int slot)
{
    if (TimerData)
        TimerData->AudioQueue.Schreibe(event, quint8(slot), 1);
}

bool TAudioManager::NextEvent(tAudioQueueEintrag& eintrag)
{
    return TimerData && TimerData->AudioQueue.Hole(eintrag);
}

void TAudioManager::ClearQueue()
{
    if (TimerData)
        TimerData->AudioQueue.Leere();
}

void TAudioManager::ResetFlags()
{
    m_FuenfRunden = m_ZweiRunden = m_EineRunde = false;
    m_EineMinute = m_DreissigSekunden = false;
}

// ---- playing at once ------------------------------------------------------------------------

void TAudioManager::PlayEventNow(quint8 event, int slot)
{
    SchalteSymbole(event, slot);
    PlayEvent(event, slot);
}

void TAudioManager::PlayEventByName(const QString& name)
{
    PlayEventByNameSlot(name, 0);
}

void TAudioManager::PlayEventByNameSlot(const QString& name, int slot)
{
    // The name is captured by value because the task may run after the caller has returned. The
    // lookup happens inside the task, on the window thread.
    AufFensterThread([this, name, slot] {
        const TAudioEventItem* e = AudioEventItems ? AudioEventItems->FindByName(name) : nullptr;
        if (!e)
            return;
        const quint8 nummer = e->AudioID;
        PlayEvent(nummer, slot);
        SchalteSymbole(nummer, slot);
    });
}

void TAudioManager::SymbolEventByName(const QString& name, int slot)
{
    // The event list of a level is fixed after its creation, so the lookup may run anywhere.
    if (const TAudioEventItem* e = AudioEventItems ? AudioEventItems->FindByName(name) : nullptr)
        SchalteSymbole(e->AudioID, slot);
}

// The entry must be in the ring before the flag is tested. If a call is already pending, it will
// find the entry; otherwise this one posts a call.
void TAudioManager::SofortAusKernel(quint8 event, int slot)
{
    m_Sofort.Schreibe(event, quint8(slot), 0);
    if (m_SofortAngestossen.exchange(true))
        return; // a call is on its way and takes this entry too
    QMetaObject::invokeMethod(
        m_Kontext.get(), [this] { SpieleSofortEvents(); }, Qt::QueuedConnection);
}

void TAudioManager::SpieleSofortEvents()
{
    // Cleared before the ring is drained. An event written while the loop runs then posts a new
    // call; clearing afterwards could leave such an event in the ring with nobody coming for it.
    m_SofortAngestossen = false;
    tAudioQueueEintrag e;
    while (m_Sofort.Hole(e))
        PlayEvent(e.Event, e.Slot);
}

// ---- levels ---------------------------------------------------------------------------------

bool TAudioManager::EventHatItems(int slot, quint8 event) const
{
    return (AudioEventItems && AudioEventItems->HatItems(event)) ||
           MitItems(FahrerEbene(slot), event) || MitItems(FahrzeugEbene(slot), event);
}

TAudioEventItem* TAudioManager::FindEventItems(int slot, quint8 event) const
{
    if (TAudioEventItem* e = MitItems(FahrerEbene(slot), event))
        return e;
    if (TAudioEventItem* e = MitItems(FahrzeugEbene(slot), event))
        return e;
    // The "Global" event is returned even when it has no items, so callers must check the item
    // count themselves.
    return AudioEventItems ? AudioEventItems->FindByNumber(event) : nullptr;
}

// ---- playing --------------------------------------------------------------------------------

void TAudioManager::Spiele(const TAudioItem& item, int slot)
{
    TAudioTools* tools = Tools();
    if (!tools)
        return;
    if (item.IstSound())
        tools->PlaySound(item.SoundFile, item.AudioLevel);
    else
        tools->SpeakWithPlaceholders(item.SprachText, slot, item.cbNks);
}

// Works in three steps: collect the items that can play now, choose among them, then play. The
// alternation counters move only once there is at least one candidate.
void TAudioManager::PlayEvent(quint8 event, int slot)
{
    TAudioTools* tools = Tools();
    if (!tools)
        return;
    // This event speaks a fixed sentence and has no items, so it returns before the lookup whether
    // or not the slot is announced.
    if (event == AudioEvNichtAngemeldet) {
        if (slot <= 6)
            tools->SpeakText(QStringLiteral("Fahrzeug %1 nicht angemeldet").arg(slot));
        return;
    }
    TAudioEventItem* e = FindEventItems(slot, event);
    if (!e || e->ItemCount() == 0)
        return;

    tAudioRennWerte renn;
    // One snapshot serves all items, so they are judged by the same lap and clock even if the race
    // moves on meanwhile.
    ErfasseRennWerte(renn);
    const int aktiveFahrer = TAudioTools::ActiveDriverCount();
    std::vector<const TAudioItem*> kandidaten;
    for (const auto& item : e->Items()) {
        if (!ItemPasstZuModus(*item, renn.RennStatus) || !ItemImFenster(*item, renn, slot))
            continue;
        if (item->IstSound()) {
            // A missing file leaves the choice to the event's other items.
            if (TAudioTools::SoundPfad(item->SoundFile).isEmpty()) {
                TAudioTools::LogSoundFehler(item->SoundFile,
                                            QStringLiteral("Audio-Event %1: Sound %2 nicht gefunden")
                                                .arg(event)
                                                .arg(item->SoundFile));
                continue;
            }
        } else if (!KannTextSprechen(item->SprachText, aktiveFahrer)) {
            continue;
        }
        kandidaten.push_back(item.get());
    }
    if (kandidaten.empty())
        return;

    // Stays null for rbReihenfolge, and the last step dereferences it only when that flag is off.
    const TAudioItem* gewaehlt = nullptr;
    if (e->rbReihenfolge) {
        // all of them, below
    } else if (e->rbAbwechselnd) {
        // Switches between sound (0) and speech (1) on each playback, with a separate position for
        // each kind. If the kind whose turn it is has no candidate, the choice falls on all
        // candidates with a third counter.
        e->LetzteArt = e->LetzteArt == 1 ? 0 : 1;
        const std::vector<const TAudioItem*> art = VonArt(kandidaten, e->LetzteArt);
        if (!art.empty())
            gewaehlt = art[size_t(Weiter(e->LetzteArt == 1 ? e->LetzterSprachtext : e->LetzterSound,
                                         int(art.size())))];
        else
            gewaehlt = kandidaten[size_t(Weiter(e->LetzterBeliebig, int(kandidaten.size())))];
    } else {
        // rbZufall, and a document that set none of the three choices
        gewaehlt = kandidaten[size_t(Zufall(int(kandidaten.size())))];
    }

    // Comes after the candidate check, so a priority event with nothing to play does not cut off
    // what is being heard.
    if (e->cbVorrang) {
        tools->StopAllSounds();
        tools->StopSpeech();
    }
    if (e->rbReihenfolge)
        StarteFolge(kandidaten, slot);
    else
        Spiele(*gewaehlt, slot);
}

// Passes the fields of the items to the thread instead of pointers, because loading a level can
// replace the items while the sequence is still playing.
void TAudioManager::StarteFolge(const std::vector<const TAudioItem*>& items, int slot)
{
    TAudioTools* tools = Tools();
    if (!tools)
        return;
    std::vector<tFolgeEintrag> liste;
    liste.reserve(items.size());
    for (const TAudioItem* i : items)
        liste.push_back({i->SoundFile, i->SprachText, i->AudioLevel, i->cbNks, slot});
    tSprachWerte werte;
    // The speech values are collected here, on the calling thread, before the sequence thread
    // exists.
    ErfasseSprachWerte(werte);
    RaeumeFolgenAuf();
    auto folge = std::make_unique<TFolgeThread>(*tools, std::move(liste), werte);
    // A thread that did not start is freed here and never enters the list.
    if (!folge->Starte())
        return;
    std::lock_guard lock(m_FolgenSperre);
    m_Folgen.push_back(std::move(folge));
}

// Moves finished threads into a local list that outlives the lock's scope, so their destructors
// run when the function returns.
void TAudioManager::RaeumeFolgenAuf()
{
    std::vector<std::unique_ptr<TFolgeThread>> fertig;
    {
        std::lock_guard lock(m_FolgenSperre);
        for (auto it = m_Folgen.begin(); it != m_Folgen.end();) {
            if ((*it)->Fertig()) {
                fertig.push_back(std::move(*it));
                it = m_Folgen.erase(it);
            } else {
                ++it;
            }
        }
    }
    // joined outside the lock (they have ended already)
}

int TAudioManager::LaufendeFolgen()
{
    // Finished threads are removed first so that they are not counted.
    RaeumeFolgenAuf();
    std::lock_guard lock(m_FolgenSperre);
    return int(m_Folgen.size());
}

// Searches the levels again and stops every sound file of the event, not just the one that was
// chosen. Speech items are left alone.
void TAudioManager::StopEventSounds(quint8 event, int slot)
{
    TAudioTools* tools = Tools();
    const TAudioEventItem* e = FindEventItems(slot, event);
    if (!tools || !e)
        return;
    for (const auto& item : e->Items())
        if (item->IstSound())
            tools->StopSound(item->SoundFile);
}

// Removes finished sequences on each call, then handles stop and play entries in queue order.
void TAudioManager::ProcessQueue(bool reporterErlaubt)
{
    UebernehmeAusgabeWerte();
    RaeumeFolgenAuf();
    int behandelt = 0;
    bool ersterLeer = false;
    // The limit bounds the work of one call; with 15 entries waiting, 11 are handled now and 4 on
    // the next call.
    while (behandelt < MaxEintraegeJeAufruf) {
        tAudioQueueEintrag e;
        if (!NextEvent(e)) {
            // True only if the very first read found nothing, so the reporter never speaks in a
            // call that handled an event.
            ersterLeer = behandelt == 0;
            break;
        }
        ++behandelt;
        if (e.Stop)
            StopEventSounds(e.Event, e.Slot);
        else
            PlayEvent(e.Event, e.Slot);
    }
    if (ersterLeer && reporterErlaubt && RennStatus() == 2)
        CheckReporter();
}

// Expects to be called repeatedly during a race (status 2). The flags keep an announcement from
// repeating until ResetFlags clears them.
void TAudioManager::CheckRennende()
{
    tAudioRennWerte w;
    ErfasseRennWerte(w);
    if (w.RennStatus != 2)
        return;
    if (w.ZielRunden > 0) {
        // Slot 0 stands for the leader. With 10 laps to run and the leader's lap value at 5, rest
        // is 5 and the five-lap event is queued.
        const qint64 rest = qint64(w.ZielRunden) - w.RundeVon(0);
        const struct
        {
            qint64 Rest;
            bool& Flag;
            quint8 Event;
        } runden[] = {{5, m_FuenfRunden, AudioEvFuenfRunden},
                      {2, m_ZweiRunden, AudioEvZweiRunden},
                      {1, m_EineRunde, AudioEvEineRunde}};
        // The remaining laps must match exactly, and they stay the same over many calls, hence one
        // flag per entry. Flag is a reference, so setting it changes the member.
        for (const auto& r : runden) {
            if (rest == r.Rest && !r.Flag) {
                r.Flag = true;
                AddEvent(r.Event, 0);
            }
        }
    }
    if (w.ZeitLimitSek > 0) {
        // Counted in 64 bits of milliseconds: with a limit of 300 s and 240000 ms elapsed, rest is
        // 60000 and the one-minute event is due.
        const qint64 rest = qint64(w.ZeitLimitSek) * 1000 - w.VerstricheneMs();
        if (rest <= 60000 && !m_EineMinute) {
            m_EineMinute = true;
            AddEvent(AudioEvEinMinute, 0);
        }
        if (rest <= 30000 && !m_DreissigSekunden) {
            m_DreissigSekunden = true;
            m_EineMinute = true;
            AddEvent(AudioEvDreissigSekunden, 0);
        }
    }
}

void TAudioManager::CheckReporter()
{
    tAudioRennWerte w;
    ErfasseRennWerte(w);
    // Early in the race the due time is set back to 0, so the reporter is due as soon as the 15
    // seconds have passed.
    if (w.VerstricheneMs() < ReporterAbRennUhrMs) {
        m_ReporterFaellig = 0;
        m_ReporterBusy = false;
        return;
    }
    if (m_ReporterBusy || m_ReporterFaellig >= w.AktuelleZeit)
        return;
    m_ReporterBusy = true;
    // With another real-time status nothing is played, but the next due time is still set below.
    if (w.RealTimeStatus == 1)
        PlayEvent(AudioEvReporter, 0);
    // Seconds, used when there is no "Global" reporter event to supply its own times.
    qint64 min = 10;
    qint64 max = 20;
    if (const TAudioEventItem* e =
            AudioEventItems ? AudioEventItems->FindByNumber(AudioEvReporter) : nullptr) {
        min = e->MinTimeRep;
        max = e->MaxTimeRep;
    }
    // With 10 and 20 the span is 10000, so Zufall adds 0 to 9999 ms and the next report is due
    // 10000 to 19999 ms from now. If max is not above min, the pause is exactly min.
    const qint64 spanne = (max - min) * 1000;
    qint64 zufall = 0;
    if (spanne > 0)
        zufall = spanne > std::numeric_limits<int>::max() ? Zufall(std::numeric_limits<int>::max())
                                                          : Zufall(int(spanne));
    m_ReporterFaellig = qint64(w.AktuelleZeit) + min * 1000 + zufall;
    m_ReporterBusy = false;
}

// ---- program-wide instance ------------------------------------------------------------------

TAudioManager* AudioManager = nullptr;

namespace {

// Holds a reference to the manager, so it must be destroyed before the manager is.
std::unique_ptr<TSoundKernelUmgebung> g_Umgebung;

} // namespace

void ErzeugeAudioManager()
{
    // Makes a repeated call replace the old instance instead of leaking it.
    FreigebeAudioManager();
    AudioManager = new TAudioManager();
    g_Umgebung = std::make_unique<TSoundKernelUmgebung>(*AudioManager);
    InstalliereKernelUmgebung(g_Umgebung.get());
    if (RealTimeHelper)
        RealTimeHelper->Dienste.AudioResetFlags = [] {
            if (AudioManager)
                AudioManager->ResetFlags();
        };
}

void FreigebeAudioManager()
{
    // Uninstalls only its own environment; one that someone else has installed since stays in
    // place.
    if (g_Umgebung && &KernelUmgebung() == g_Umgebung.get())
        InstalliereKernelUmgebung(nullptr);
    g_Umgebung.reset();
    if (RealTimeHelper)
        RealTimeHelper->Dienste.AudioResetFlags = nullptr;
    delete AudioManager;
    AudioManager = nullptr;
}
