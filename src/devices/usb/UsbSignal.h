// A manual-reset event: stays set until reset; every waiter sees it.
//
// Threading: any thread may set, reset and wait.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

class TUsbSignal
{
public:
    void Setze()
    {
        {
            std::lock_guard lock(m_Mutex);
            m_Gesetzt = true;
        }
        m_Bedingung.notify_all();
    }
    void Ruecksetze()
    {
        std::lock_guard lock(m_Mutex);
        m_Gesetzt = false;
    }
    bool IstGesetzt() const
    {
        std::lock_guard lock(m_Mutex);
        return m_Gesetzt;
    }
    // True when the event is (or becomes) set within `ms` milliseconds.
    bool Warte(int ms)
    {
        std::unique_lock lock(m_Mutex);
        return m_Bedingung.wait_for(lock, std::chrono::milliseconds(ms),
                                    [this] { return m_Gesetzt; });
    }

private:
    mutable std::mutex m_Mutex;
    std::condition_variable m_Bedingung;
    bool m_Gesetzt = false;
};
