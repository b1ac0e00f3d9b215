/*
 * Implements a lock its holder can re-enter, from an owner number and an entry count under
 * m_Mutex; whichever release brings the count to 0 wakes one thread waiting in Enter.
 */
#include "scripting/UfsCriticalSection.h"

#include <atomic>

quint64 TfsSperre::AktuellerLauf()
{
    static std::atomic<quint64> naechster{1};
    thread_local quint64 lauf = 0;
    if (lauf == 0)
        lauf = naechster.fetch_add(1, std::memory_order_relaxed);
    return lauf;
}

void TfsSperre::Enter()
{
    const quint64 ich = AktuellerLauf();
    std::unique_lock sperre(m_Mutex);
    ++m_Wartende;
    // Tested again after each wake-up, so a thread that finds another run got in first keeps
    // waiting.
    m_Frei.wait(sperre, [&] { return m_Zaehler == 0 || m_Besitzer == ich; });
    --m_Wartende;
    m_Besitzer = ich;
    ++m_Zaehler;
}

void TfsSperre::Leave()
{
    std::lock_guard sperre(m_Mutex);
    if (m_Zaehler == 0 || m_Besitzer != AktuellerLauf())
        return;
    if (--m_Zaehler == 0) {
        m_Besitzer = 0;
        m_Frei.notify_one();
    }
}

void TfsSperre::GebeFrei()
{
    std::lock_guard sperre(m_Mutex);
    if (m_Zaehler == 0)
        return;
    if (--m_Zaehler == 0) {
        m_Besitzer = 0;
        m_Frei.notify_one();
    }
}

void TfsSperre::GebeFreiVon(quint64 lauf)
{
    std::lock_guard sperre(m_Mutex);
    if (m_Zaehler == 0 || m_Besitzer != lauf)
        return;
    // Drops nested entries at once: a count of 3 becomes 0, where GebeFrei would leave 2.
    m_Zaehler = 0;
    m_Besitzer = 0;
    m_Frei.notify_one();
}

bool TfsSperre::InBenutzung() const
{
    std::lock_guard sperre(m_Mutex);
    return m_Zaehler > 0 || m_Wartende > 0;
}

int TfsSperre::Wartende() const
{
    std::lock_guard sperre(m_Mutex);
    return m_Wartende;
}
