#include "scripting/UfsCriticalSection.h"

void TfsSperre::Enter()
{
    const std::thread::id ich = std::this_thread::get_id();
    std::unique_lock sperre(m_Mutex);
    ++m_Wartende;
    m_Frei.wait(sperre, [&] { return m_Zaehler == 0 || m_Besitzer == ich; });
    --m_Wartende;
    m_Besitzer = ich;
    ++m_Zaehler;
}

void TfsSperre::Leave()
{
    std::lock_guard sperre(m_Mutex);
    if (m_Zaehler == 0 || m_Besitzer != std::this_thread::get_id())
        return;
    if (--m_Zaehler == 0) {
        m_Besitzer = {};
        m_Frei.notify_one();
    }
}

void TfsSperre::GebeFrei()
{
    std::lock_guard sperre(m_Mutex);
    if (m_Zaehler == 0)
        return;
    if (--m_Zaehler == 0) {
        m_Besitzer = {};
        m_Frei.notify_one();
    }
}

bool TfsSperre::InBenutzung() const
{
    std::lock_guard sperre(m_Mutex);
    return m_Zaehler > 0 || m_Wartende > 0;
}
