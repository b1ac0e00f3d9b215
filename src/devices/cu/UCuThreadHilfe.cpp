#include "devices/cu/UCuThreadHilfe.h"

#include "core/ULogFileHelper.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <pthread.h>
#include <sched.h>
#include <time.h>

int64_t CU_SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int32_t CU_AufInt32(int64_t ms)
{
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
    if (!m_Gesetzt || jetzt - (m_Faellig + periodeMs) >= periodeMs) {
        m_Gesetzt = true;
        m_Faellig = jetzt + periodeMs;
        return periodeMs;
    }
    m_Faellig += periodeMs;
    return std::max<int64_t>(0, m_Faellig - jetzt);
}

TCuRennUhr::TCuRennUhr(std::function<int64_t()> pcUhr)
    : m_PcUhr(pcUhr ? std::move(pcUhr) : std::function<int64_t()>(CU_SteadyMs))
{
    m_ZaehlerStart = m_PcUhr();
}

void TCuRennUhr::Neustart()
{
    m_ZaehlerStart = m_PcUhr();
    m_Zeit = 0;
    m_ZaehlerBasis = 0;
    m_Erstes = true;
    m_LeerDavor = false;
    m_LeerJetzt = false;
    m_AnzahlGehalten = 0;
    m_LeerSeit = -1;
    m_AnzahlGestempelt = 0;
    m_NeueBasis = false;
}

int64_t TCuRennUhr::MsZaehler() const
{
    return m_PcUhr() - m_ZaehlerStart;
}

int32_t TCuRennUhr::EreignisZeit() const
{
    return m_AnzahlGestempelt > 0 ? m_Gestempelt[std::size_t(m_AnzahlGestempelt - 1)].Stempel
                                  : m_Zeit;
}

void TCuRennUhr::Weiter(int64_t d)
{
    m_Zeit = std::max(m_Zeit, CU_AufInt32(d + m_ZaehlerBasis));
    m_AnzahlGestempelt = 0;
    m_LeerDavor = m_LeerJetzt;
    m_LeerJetzt = false;
    if (m_AnzahlGehalten > 0 && m_LeerSeit >= 0 && m_PcUhr() - m_LeerSeit >= HalteNachLeerMs)
        Gebe();
    NeueBasis();
}

void TCuRennUhr::NichtsAnstehend()
{
    m_LeerJetzt = true;
    if (m_AnzahlGehalten > 0 && m_LeerSeit < 0)
        m_LeerSeit = m_PcUhr();
}

int64_t TCuRennUhr::Lesestelle(int64_t pc) const
{
    // The stamp line with the PC's counter carrying on from the last stamp, or the clock when
    // that lies further on (a late event's stamp lies behind it).
    const int64_t uhr = pc - m_ZaehlerStart + m_ZaehlerBasis;
    return std::max(int64_t(m_Stempel) + (pc - m_StempelPc), uhr);
}

void TCuRennUhr::Ereignis(uint32_t timer, int nummer, int gruppe)
{
    StempleOderHalte(timer, nummer, gruppe);
    NeueBasis();
}

void TCuRennUhr::StempleOderHalte(uint32_t timer, int nummer, int gruppe)
{
    const int64_t pc = m_PcUhr();
    // Read right after a poll that found the queue empty: it happened within the last period.
    const bool aktuell = m_LeerDavor;
    if (m_Erstes) {
        m_Erstes = false;
        Stemple(int64_t(m_Zeit) + 10, tStempel::ErstesEreignis, timer, nummer, gruppe, pc);
        return;
    }
    if (m_AnzahlGehalten > 0) {
        if (timer > m_Gehalten[std::size_t(m_AnzahlGehalten - 1)].Timer) {
            Halte(timer, nummer, gruppe, pc, aktuell);
            return;
        }
        // Back again within the hold: the held line gets what is known of it so far.
        Gebe();
    }
    if (timer > m_Timer) {
        Stemple(int64_t(m_Stempel) + (timer - m_Timer), tStempel::FolgtTimer, timer, nummer, gruppe,
                pc);
        return;
    }
    // The device was switched on after the previous event, so its timer's new line starts no
    // earlier than the previous stamp plus the timer, and no later than where it was read.
    const int64_t gelesen = Lesestelle(pc);
    m_Untergrenze = std::min(int64_t(m_Stempel) + std::max<uint32_t>(timer, 1), gelesen);
    m_LeerSeit = -1;
    Halte(timer, nummer, gruppe, pc, aktuell);
}

void TCuRennUhr::Halte(uint32_t timer, int nummer, int gruppe, int64_t pc, bool aktuell)
{
    const int64_t abstand =
        m_AnzahlGehalten == 0 ? 0 : m_Gehalten[0].Abstand + int64_t(timer - m_Gehalten[0].Timer);
    m_Gehalten[std::size_t(m_AnzahlGehalten++)] = {timer,   nummer,         gruppe,
                                                   abstand, Lesestelle(pc), pc};
    if (aktuell || m_AnzahlGehalten >= HalteHoechstens)
        Gebe();
}

void TCuRennUhr::Gebe()
{
    int64_t anfang = INT64_MAX;
    for (int i = 0; i < m_AnzahlGehalten; ++i) {
        const tGehalten& h = m_Gehalten[std::size_t(i)];
        anfang = std::min(anfang, h.Gelesen - h.Abstand);
    }
    anfang = std::max(anfang, m_Untergrenze);
    const int n = m_AnzahlGehalten;
    m_AnzahlGehalten = 0;
    m_LeerSeit = -1;
    for (int i = 0; i < n; ++i) {
        const tGehalten& h = m_Gehalten[std::size_t(i)];
        Stemple(anfang + h.Abstand, i == 0 ? tStempel::TimerZurueck : tStempel::FolgtTimer, h.Timer,
                h.Nummer, h.Gruppe, h.Pc);
    }
}

void TCuRennUhr::Stemple(int64_t stempel, tStempel art, uint32_t timer, int nummer, int gruppe,
                         int64_t pc)
{
    const int32_t s = CU_AufInt32(stempel);
    m_Stempel = s;
    m_Timer = timer;
    m_StempelPc = pc;
    if (m_AnzahlGestempelt < int(m_Gestempelt.size()))
        m_Gestempelt[std::size_t(m_AnzahlGestempelt++)] = {s, art, timer, nummer, gruppe};
    const int32_t uhr = CU_AufInt32(MsZaehler() + m_ZaehlerBasis);
    m_Zeit = std::max(m_Zeit, std::min(s, uhr));
    m_NeueBasis = true;
}

void TCuRennUhr::NeueBasis()
{
    // Once per cycle with stamps: the PC's counter restarts where the clock stands.
    if (!m_NeueBasis)
        return;
    m_NeueBasis = false;
    m_ZaehlerStart = m_PcUhr();
    m_ZaehlerBasis = m_Zeit;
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
    if (m_Ende)
        m_Ende();
    m_EndeSignal.Setze();
}
