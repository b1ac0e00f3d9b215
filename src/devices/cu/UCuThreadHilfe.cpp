/*
 * Provides clock readings and a poll cadence, and runs a cycle on its own thread. Starte launches
 * Lauf, which repeats the step function until Stop raises an atomic flag. One signal wakes a
 * sleeping cycle, another reports that Lauf is done. Stop waits for that report for a limited
 * time, then joins without limit.
 */
#include "devices/cu/UCuThreadHilfe.h"

#include "core/ULogFileHelper.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <pthread.h>
#include <sched.h>
#include <time.h>

int64_t CU_SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int64_t CU_RohMs()
{
    timespec t{};
    if (clock_gettime(CLOCK_MONOTONIC_RAW, &t) != 0)
        return CU_SteadyMs();
    return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

int32_t CU_AufInt32(int64_t ms)
{
    // Clamping comes before the cast, which would otherwise wrap: 3000000000 becomes 2147483647.
    return static_cast<int32_t>(std::clamp<int64_t>(ms, INT32_MIN, INT32_MAX));
}

void CU_ErhoehePrioritaet()
{
    sched_param p{};
    p.sched_priority = sched_get_priority_min(SCHED_FIFO);
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &p);
}

int64_t TCuTakt::BisFaellig(int64_t jetzt, int periodeMs)
{
    // With a period of 100 and a last due time of 1000, a call at 1030 moves it to 1100 and
    // returns 70. A call at 1150 instead returns 0, and one at 1200 restarts the cadence at 1300.
    if (!m_Gesetzt || jetzt - (m_Faellig + periodeMs) >= periodeMs) {
        m_Gesetzt = true;
        m_Faellig = jetzt + periodeMs;
        return periodeMs;
    }
    m_Faellig += periodeMs;
    return std::max<int64_t>(0, m_Faellig - jetzt);
}

TCuZyklusThread::TCuZyklusThread(QString name, std::function<void()> start,
                                 std::function<void()> schritt, std::function<void()> ende)
    : m_Name(std::move(name)), m_Start(std::move(start)), m_Schritt(std::move(schritt)),
      m_Ende(std::move(ende))
{
}

TCuZyklusThread::~TCuZyklusThread()
{
    Stop(0);
}

double TCuZyklusThread::CpuMs() const
{
    if (!m_Thread.joinable())
        return -1;
    clockid_t uhr{};
    timespec t{};
    auto* self = const_cast<std::thread*>(&m_Thread);
    if (pthread_getcpuclockid(self->native_handle(), &uhr) != 0 || clock_gettime(uhr, &t) != 0)
        return -1;
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

void TCuZyklusThread::Starte()
{
    m_Thread = std::thread([this] { Lauf(); });
}

bool TCuZyklusThread::Stop(int ms)
{
    // The flag is set before the wake-up, so a cycle roused from its pause sees it at the next
    // loop test.
    m_Stop = true;
    m_Wecker.Setze();
    const bool rechtzeitig = !m_Thread.joinable() || m_EndeSignal.Warte(ms);
    if (m_Thread.joinable())
        m_Thread.join();
    return rechtzeitig;
}

void TCuZyklusThread::Lauf()
{
    CU_ErhoehePrioritaet();
    try {
        m_Start();
        while (!m_Stop.load())
            m_Schritt();
    } catch (const std::exception& fehler) {
        LogSystem(QStringLiteral("Exception im %1: ").arg(m_Name) +
                  QString::fromLocal8Bit(fehler.what()));
    } catch (...) {
        LogSystem(QStringLiteral("Exception im %1").arg(m_Name));
    }
    // Reached after an exception too, since both handlers fall through to here.
    if (m_Ende)
        m_Ende();
    m_EndeSignal.Setze();
}
