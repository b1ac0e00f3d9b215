/*
 * Two fixed-size rings pass entries between threads, one for audio events and one for script
 * events. Both step a write and a read index round their arrays and give up the oldest entry when
 * the write index catches up with the read index. The event ring also has a signal: a writer
 * stores its record under the lock and then goes through Wecke, and Warte answers that signal by
 * looking at the indices again.
 */
#include "core/ULkQueues.h"

#include <chrono>

namespace {

constexpr quint16 Weiter(quint16 index, int plaetze)
{
    return index + 1 >= plaetze ? 0 : quint16(index + 1);
}

// Adding plaetze before the modulo keeps the result from going negative once the write index has
// wrapped: write 2, read 40 and 41 places give (2 - 40 + 41) % 41 = 3, the entries in places 40, 0
// and 1.
constexpr int Belegt(quint16 schreib, quint16 lese, int plaetze)
{
    return (int(schreib) - int(lese) + plaetze) % plaetze;
}

} // namespace

void tAudioQueue::Schreibe(quint8 event, quint8 slot, quint8 stop)
{
    std::lock_guard lock(m_lock);
    m_events[m_schreibIndex] = event;
    m_slots[m_schreibIndex] = slot;
    m_stops[m_schreibIndex] = stop;
    m_schreibIndex = Weiter(m_schreibIndex, Plaetze);
    if (m_schreibIndex == m_leseIndex)
        m_leseIndex = Weiter(m_leseIndex, Plaetze);
}

bool tAudioQueue::Hole(tAudioQueueEintrag& eintrag)
{
    std::lock_guard lock(m_lock);
    if (m_leseIndex == m_schreibIndex)
        return false;
    eintrag.Event = m_events[m_leseIndex];
    eintrag.Slot = m_slots[m_leseIndex];
    eintrag.Stop = m_stops[m_leseIndex];
    m_leseIndex = Weiter(m_leseIndex, Plaetze);
    return true;
}

void tAudioQueue::Leere()
{
    std::lock_guard lock(m_lock);
    m_schreibIndex = 0;
    m_leseIndex = 0;
}

int tAudioQueue::Anzahl() const
{
    std::lock_guard lock(m_lock);
    return Belegt(m_schreibIndex, m_leseIndex, Plaetze);
}

void tEventRing::Schreibe(const tScriptEvent& event)
{
    {
        std::lock_guard lock(m_lock);
        m_records[m_schreibIndex] = event;
        m_schreibIndex = Weiter(m_schreibIndex, Plaetze);
        if (m_schreibIndex == m_leseIndex) {
            m_leseIndex = Weiter(m_leseIndex, Plaetze);
            ++m_verworfen;
        }
    }
    Wecke();
}

bool tEventRing::Hole(tScriptEvent& event)
{
    std::lock_guard lock(m_lock);
    if (m_leseIndex == m_schreibIndex)
        return false;
    event = m_records[m_leseIndex];
    m_leseIndex = Weiter(m_leseIndex, Plaetze);
    return true;
}

int tEventRing::HoleAlle(tScriptEvent (&ziel)[Plaetze])
{
    std::lock_guard lock(m_lock);
    int n = 0;
    while (m_leseIndex != m_schreibIndex) {
        ziel[n++] = m_records[m_leseIndex];
        m_leseIndex = Weiter(m_leseIndex, Plaetze);
    }
    return n;
}

void tEventRing::Leere()
{
    std::lock_guard lock(m_lock);
    m_schreibIndex = 0;
    m_leseIndex = 0;
    m_verworfen = 0;
}

int tEventRing::Anzahl() const
{
    std::lock_guard lock(m_lock);
    return Belegt(m_schreibIndex, m_leseIndex, Plaetze);
}

quint16 tEventRing::Verworfen() const
{
    std::lock_guard lock(m_lock);
    return m_verworfen;
}

bool tEventRing::Warte(int ms)
{
    {
        std::lock_guard lock(m_lock);
        if (m_leseIndex != m_schreibIndex)
            return true;
    }
    // A record written after the look above released the semaphore (or a release was still
    // pending from before): the wait returns at once.
    if (m_weck.try_acquire_for(std::chrono::milliseconds(ms)))
        m_weckAus.store(false);
    // The flag must be cleared before this look. A writer that still found it set releases
    // nothing, but its record is already in the ring and is seen here. A release left over from
    // records taken earlier ends the wait early with false.
    std::lock_guard lock(m_lock);
    return m_leseIndex != m_schreibIndex;
}

void tEventRing::Wecke()
{
    if (!m_weckAus.exchange(true))
        m_weck.release();
}
