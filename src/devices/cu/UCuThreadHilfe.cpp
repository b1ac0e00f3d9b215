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
    // A queue of a few minutes' passes is laid without growing in the race.
    m_Gehalten.reserve(1024);
    m_Linien.reserve(16);
    m_Versaetze.reserve(16);
    m_Gestempelt.reserve(1024);
}

void TCuRennUhr::Neustart()
{
    m_ZaehlerStart = m_PcUhr();
    m_Zeit = 0;
    m_Erstes = true;
    m_Versatz = 0;
    m_HoechsterTimer = 0;
    m_HoechsterStempel = INT64_MIN;
    m_Lage = 0;
    m_LeerDavor = false;
    m_LeerJetzt = false;
    m_EreignisJetzt = false;
    m_LetzteLeerPc = INT64_MIN;
    m_LeerSeit = -1;
    m_Unsicher = false;
    m_Linien.clear();
    m_Gehalten.clear();
    m_Gestempelt.clear();
}

int64_t TCuRennUhr::MsZaehler() const
{
    return m_PcUhr() - m_ZaehlerStart;
}

int64_t TCuRennUhr::Uhr(int64_t pc) const
{
    // Where the stamps say the PC is, never ahead of the PC itself.
    return std::min(pc + m_Lage, pc);
}

int32_t TCuRennUhr::EreignisZeit() const
{
    return m_Gestempelt.empty() ? m_Zeit : m_Gestempelt.back().Stempel;
}

void TCuRennUhr::Weiter(int64_t d)
{
    m_Zeit = std::max(m_Zeit, CU_AufInt32(Uhr(d)));
    m_Gestempelt.clear();
    // A poll that brought neither an event nor an empty queue (no answer, a broken one): the
    // passes it missed wait in the device, and the first one read as it happens after them
    // still places the held lines, however long the line was cut.
    if (!m_LeerJetzt && !m_EreignisJetzt)
        m_LeerSeit = -1;
    m_LeerDavor = m_LeerJetzt;
    m_LeerDavorPc = m_LeerJetztPc;
    m_LeerJetzt = false;
    m_EreignisJetzt = false;
    if (!m_Gehalten.empty() && m_LeerSeit >= 0 && MsZaehler() - m_LeerSeit >= HalteLeerHoechstensMs)
        Lege(true);
}

void TCuRennUhr::NichtsAnstehend(int64_t gesendet)
{
    const int64_t pc = MsZaehler();
    m_LeerJetzt = true;
    m_LeerJetztPc = std::min(gesendet, pc);
    m_LetzteLeerPc = m_LeerJetztPc;
    if (!m_Gehalten.empty() && m_LeerSeit < 0)
        m_LeerSeit = pc;
}

void TCuRennUhr::LegeGehaltene()
{
    m_Gestempelt.clear();
    if (!m_Gehalten.empty())
        Lege(true);
}

void TCuRennUhr::Ereignis(uint32_t timer, int nummer, int gruppe)
{
    const int64_t pc = MsZaehler();
    const int64_t t = timer;
    m_EreignisJetzt = true;
    // The first event read as it happens, or with nothing read before it: 10 ms after the
    // clock. Read after an empty poll and polls that told nothing (the line cut since), it may
    // have waited in the device for as long: its line is held as a restarted one.
    const bool ersteWartete = m_Erstes && m_LetzteLeerPc != INT64_MIN && !m_LeerDavor;
    if (m_Erstes && !ersteWartete) {
        m_Erstes = false;
        const int64_t s = int64_t(m_Zeit) + 10;
        m_Versatz = s - t;
        m_HoechsterTimer = t;
        m_Lage = s - pc;
        Stemple(s, tStempel::ErstesEreignis, timer, nummer, gruppe);
        return;
    }
    const bool halten = !m_Gehalten.empty();
    const int64_t hoechster = halten ? m_Linien.back().HoechsterTimer : m_HoechsterTimer;
    bool gleicheLinie = !ersteWartete && t > hoechster - UmordnungMs;
    m_Erstes = false;
    // The event happened after the last poll that found the queue empty. Where its line would
    // put it well before that poll, the device was switched off and on although its timer did
    // not fall far (a young line, a restart while nobody drove), provided its timer started
    // after the last event stamped.
    if (gleicheLinie && m_LetzteLeerPc != INT64_MIN && pc - t + m_Lage > m_HoechsterStempel) {
        if (halten)
            gleicheLinie = m_LetzteLeerPc - t <= m_Linien.back().Oben + UmordnungMs;
        else if (!m_Unsicher)
            gleicheLinie = m_Versatz + t >= m_LetzteLeerPc + m_Lage - UmordnungMs;
    }
    if (!halten && gleicheLinie) {
        int64_t s = m_Versatz + t;
        if (m_Unsicher && m_LeerDavor) {
            // The line was laid without a pass read as it happens; this one happened between
            // the empty poll before it and its reading. The line moves there, never to or
            // before a stamp already given.
            const int64_t neu = std::max(std::clamp(s, m_LeerDavorPc + m_Lage, pc + m_Lage),
                                         m_HoechsterStempel + 1);
            m_Versatz += neu - s;
            s = neu;
            m_Unsicher = false;
        }
        m_HoechsterTimer = std::max(m_HoechsterTimer, t);
        m_Lage = std::max(m_Lage, s - pc);
        Stemple(s, tStempel::FolgtTimer, timer, nummer, gruppe);
        return;
    }
    if (!gleicheLinie)
        m_Linien.push_back({t, INT64_MAX, INT64_MIN});
    tLinie& linie = m_Linien.back();
    linie.HoechsterTimer = std::max(linie.HoechsterTimer, t);
    linie.Oben = std::min(linie.Oben, pc - t);
    // Read after a poll that found the queue empty: it happened since that poll. Right after
    // it, it is read as it happens.
    const bool aktuell = m_LeerDavor;
    if (m_LetzteLeerPc != INT64_MIN)
        linie.Unten = std::max(linie.Unten, m_LetzteLeerPc - t);
    m_Gehalten.push_back({timer, nummer, gruppe, m_Linien.size() - 1});
    m_LeerSeit = -1;
    if (aktuell)
        Lege();
}

void TCuRennUhr::Lege(bool blind)
{
    const std::size_t n = m_Linien.size();
    m_Versaetze.resize(n);
    for (std::size_t i = n; i-- > 0;) {
        const tLinie& l = m_Linien[i];
        int64_t o;
        if (blind) {
            // No pass read as it happens tells where the lines lie: each as early as its
            // readings allow, so no stamp lies ahead of its pass and the next pass read as it
            // happens only moves the line on (a lap across the restart may be short by the
            // time the device stayed on after its last pass, which nothing read tells).
            o = l.Unten != INT64_MIN ? l.Unten + m_Lage : INT64_MIN;
        } else {
            // From the newest line back: each line as late as its readings allow (the newest
            // between both bounds, the event read as it happens gave the lower one), and its
            // last event before the next line's switch-on.
            o = i + 1 == n && l.Unten != INT64_MIN && l.Unten <= l.Oben
                    ? l.Unten + (l.Oben - l.Unten) / 2
                    : l.Oben;
            o += m_Lage;
            if (i + 1 < n)
                o = std::min(o, m_Versaetze[i + 1] - l.HoechsterTimer - 1);
        }
        m_Versaetze[i] = o;
    }
    // From the oldest on: each line switched on (its timer at 0) after the last event before
    // it, so no lap across a restart is zero or negative.
    const bool erstes = m_HoechsterStempel == INT64_MIN;
    int64_t ende = m_HoechsterStempel;
    for (std::size_t i = 0; i < n; ++i) {
        m_Versaetze[i] = std::max(m_Versaetze[i], ende + 1);
        ende = m_Versaetze[i] + m_Linien[i].HoechsterTimer;
    }
    m_Unsicher = blind;
    std::size_t linie = SIZE_MAX;
    for (const tGehalten& g : m_Gehalten) {
        Stemple(m_Versaetze[g.Linie] + int64_t(g.Timer),
                erstes && linie == SIZE_MAX ? tStempel::ErstesEreignis
                : g.Linie != linie          ? tStempel::TimerZurueck
                                            : tStempel::FolgtTimer,
                g.Timer, g.Nummer, g.Gruppe);
        linie = g.Linie;
    }
    m_Versatz = m_Versaetze[n - 1];
    m_HoechsterTimer = m_Linien[n - 1].HoechsterTimer;
    m_Gehalten.clear();
    m_Linien.clear();
    m_LeerSeit = -1;
}

void TCuRennUhr::Stemple(int64_t stempel, tStempel art, uint32_t timer, int nummer, int gruppe)
{
    const int32_t s = CU_AufInt32(stempel);
    m_Gestempelt.push_back({s, art, timer, nummer, gruppe});
    m_HoechsterStempel = std::max(m_HoechsterStempel, stempel);
    m_Zeit = std::max(m_Zeit, std::min(s, CU_AufInt32(Uhr(MsZaehler()))));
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
