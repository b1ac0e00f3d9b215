/*
 * Plays a list of sounds and texts one after another on a thread of its own. Starte launches Lauf,
 * which starts an entry through the sound tools and then polls them until it has ended. Stoppe
 * sets a flag under the lock and wakes the current wait, which makes Lauf leave its loop.
 */
#include "sound/UFolgeThread.h"

#include "core/ULogFileHelper.h"
#include "sound/UAudioTools.h"

#include <chrono>
#include <system_error>

TFolgeThread::TFolgeThread(TAudioTools& tools, std::vector<tFolgeEintrag> liste,
                           const tSprachWerte& werte)
    : m_Tools(tools), m_Liste(std::move(liste)), m_Werte(werte)
{
}

TFolgeThread::~TFolgeThread()
{
    Stoppe();
    if (m_Thread.joinable())
        m_Thread.join();
}

bool TFolgeThread::Starte()
{
    try {
        m_Thread = std::thread([this] { Lauf(); });
        return true;
    } catch (const std::system_error& e) {
        LogSystem(QStringLiteral("Audio-Folge kann nicht gestartet werden: %1")
                      .arg(QString::fromLocal8Bit(e.what())));
        // No thread will run to set the flag, so it is set here; otherwise Fertig would stay
        // false.
        m_Fertig = true;
        return false;
    }
}

void TFolgeThread::Stoppe()
{
    {
        std::lock_guard lock(m_Sperre);
        m_Stopp = true;
    }
    m_Wecker.notify_all();
}

bool TFolgeThread::Warte(int ms)
{
    std::unique_lock lock(m_Sperre);
    // The predicate is tested before sleeping, so an earlier stop returns at once, and a spurious
    // wake-up does not shorten the wait.
    return !m_Wecker.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_Stopp; });
}

void TFolgeThread::Lauf()
{
    for (auto i = m_Liste.size(); i-- > 0;) {
        const tFolgeEintrag& e = m_Liste[i];
        bool weiter = true;
        if (!e.SoundFile.isEmpty()) {
            m_Tools.PlaySound(e.SoundFile, e.AudioLevel);
            // Waits before it asks: a 250 ms sound that starts at once is seen as ended at about
            // 300 ms, and after PauseMs the next entry starts at about 800 ms.
            while ((weiter = Warte(WarteSchrittMs)) && m_Tools.IsSoundPlaying(e.SoundFile)) {
            }
        } else {
            m_Tools.SpeakWithPlaceholders(e.SprachText, e.Slot, e.Nks, m_Werte);
            while ((weiter = Warte(WarteSchrittMs)) && m_Tools.IsSpeaking()) {
            }
        }
        if (!weiter || !Warte(PauseMs))
            break;
    }
    m_Fertig.store(true, std::memory_order_release);
}
