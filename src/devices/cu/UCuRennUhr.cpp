#include "devices/cu/UCuRennUhr.h"

#include "core/ULogFileHelper.h"
#include "devices/UAusgabeHelper.h"
#include "devices/cu/UCuThreadHilfe.h"

#include <QStringList>

#include <algorithm>
#include <climits>
#include <cstdint>

std::atomic<TCuUhrAufzeichnung*> CU_UhrAufzeichnung{nullptr};

TCuUhrAufzeichnung::TCuUhrAufzeichnung(std::size_t platz)
{
    m_Aufrufe.reserve(platz);
}

void TCuUhrAufzeichnung::Leere()
{
    m_Aufrufe.clear();
    m_Voll = false;
}

std::string TCuUhrAufzeichnung::Text() const
{
    std::string s;
    for (const tAufruf& a : m_Aufrufe) {
        s += char(a.Art);
        switch (a.Art) {
        case tArt::Ereignis:
            s += ' ' + std::to_string(a.A) + ' ' + std::to_string(a.B) + ' ' + std::to_string(a.C);
            break;
        case tArt::LegeGehaltene:
            break;
        default:
            s += ' ' + std::to_string(a.A);
            break;
        }
        s += '\n';
    }
    return s;
}

TCuRennUhr::TCuRennUhr(std::function<int64_t()> pcUhr)
    : m_PcUhr(pcUhr ? std::move(pcUhr) : std::function<int64_t()>(CU_RohMs)),
      m_Aufzeichnung(CU_UhrAufzeichnung.load())
{
    m_ZaehlerStart = m_PcUhr();
    if (m_Aufzeichnung)
        m_Aufzeichnung->Trage(TCuUhrAufzeichnung::tArt::Beginn, m_ZaehlerStart);
    // A queue of a few minutes' passes is laid without growing in the race.
    m_Gehalten.reserve(1024);
    m_Linien.reserve(16);
    m_Versaetze.reserve(16);
    m_Bedarf.reserve(16);
    m_Gestempelt.reserve(1024);
}

void TCuRennUhr::Neustart()
{
    m_ZaehlerStart = m_PcUhr();
    if (m_Aufzeichnung)
        m_Aufzeichnung->Trage(TCuUhrAufzeichnung::tArt::Neustart, m_ZaehlerStart);
    m_Zeit = 0;
    m_Erstes = true;
    m_Versatz = 0;
    m_HoechsterTimer = 0;
    m_ErsterTimer = 0;
    m_HoechsterStempel = INT64_MIN;
    m_HoechsterSeitLeer = INT64_MIN;
    m_LinieOben = INT64_MAX;
    m_LinieUnten = INT64_MIN;
    m_Lage = 0;
    m_LeerDavor = false;
    m_LeerJetzt = false;
    m_EreignisJetzt = false;
    m_LetzteLeerPc = INT64_MIN;
    m_LeerSeit = -1;
    m_Unsicher = false;
    m_Linien.clear();
    m_Gehalten.clear();
    for (auto& r : m_GehalteneRunden)
        r.fill({});
    m_Gestempelt.clear();
    m_UngefaehrMs = 0;
    m_UngefaehrNummern.clear();
    m_LinieNr = 0;
    m_Fahrten.fill({});
    for (auto& r : m_Runden)
        r.fill({});
}

int64_t TCuRennUhr::Gangspiel(int64_t alterMs)
{
    return GangRundungMs + std::max<int64_t>(0, alterMs) * GangPpm / 1000000;
}

int64_t TCuRennUhr::Plus(int64_t grenze, int64_t spiel)
{
    return grenze == INT64_MAX || grenze == INT64_MIN ? grenze : grenze + spiel;
}

int64_t TCuRennUhr::MsZaehler() const
{
    const int64_t pc = m_PcUhr();
    if (m_Aufzeichnung && m_ImAufruf)
        m_Aufzeichnung->Trage(TCuUhrAufzeichnung::tArt::Pc, pc);
    return pc - m_ZaehlerStart;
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
    if (m_Aufzeichnung)
        m_Aufzeichnung->Trage(TCuUhrAufzeichnung::tArt::Weiter, d);
    const tImAufruf imAufruf(*this);
    m_Zeit = std::max(m_Zeit, CU_AufInt32(Uhr(d)));
    m_Gestempelt.clear();
    m_UngefaehrMs = 0;
    m_UngefaehrNummern.clear();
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
    if (m_Aufzeichnung)
        m_Aufzeichnung->Trage(TCuUhrAufzeichnung::tArt::Nichts, gesendet);
    const tImAufruf imAufruf(*this);
    const int64_t pc = MsZaehler();
    m_LeerJetzt = true;
    m_LeerJetztPc = std::min(gesendet, pc);
    m_LetzteLeerPc = m_LeerJetztPc;
    m_HoechsterSeitLeer = INT64_MIN;
    if (!m_Gehalten.empty() && m_LeerSeit < 0)
        m_LeerSeit = pc;
}

void TCuRennUhr::LegeGehaltene()
{
    if (m_Aufzeichnung)
        m_Aufzeichnung->Trage(TCuUhrAufzeichnung::tArt::LegeGehaltene);
    const tImAufruf imAufruf(*this);
    m_Gestempelt.clear();
    m_UngefaehrMs = 0;
    m_UngefaehrNummern.clear();
    if (!m_Gehalten.empty())
        Lege(true);
}

void TCuRennUhr::Ereignis(uint32_t timer, int nummer, int gruppe)
{
    if (m_Aufzeichnung)
        m_Aufzeichnung->Trage(TCuUhrAufzeichnung::tArt::Ereignis, timer, nummer, gruppe);
    const tImAufruf imAufruf(*this);
    const int64_t pc = MsZaehler();
    const int64_t t = timer;
    m_EreignisJetzt = true;
    // A pass the device queued behind a later one comes in the same batch as that one, with no
    // empty poll between them: only a timer below the highest read since the last empty poll
    // may have waited in the device (by up to UmordnungMs). Any other event happened after
    // that poll.
    const bool wartete = t < m_HoechsterSeitLeer;
    m_HoechsterSeitLeer = std::max(m_HoechsterSeitLeer, t);
    // Where the event's line lies on the PC's counter, from below: it happened after the last
    // empty poll, less what it may have waited.
    const int64_t unten =
        m_LetzteLeerPc == INT64_MIN ? INT64_MIN : m_LetzteLeerPc - t - (wartete ? UmordnungMs : 0);
    // The first event read as it happens, or with nothing read before it: 10 ms after the
    // clock. Read after an empty poll and polls that told nothing (the line cut since), it may
    // have waited in the device for as long: its line is held as a restarted one.
    const bool ersteWartete = m_Erstes && m_LetzteLeerPc != INT64_MIN && !m_LeerDavor;
    if (m_Erstes && !ersteWartete) {
        m_Erstes = false;
        const int64_t s = int64_t(m_Zeit) + 10;
        m_Versatz = s - t;
        m_HoechsterTimer = t;
        m_ErsterTimer = t;
        m_Lage = s - pc;
        m_LinieOben = pc - t;
        m_LinieUnten = unten;
        ++m_LinieNr;
        Stemple(s, tStempel::ErstesEreignis, timer, nummer, gruppe, m_LinieNr, pc - t, unten);
        return;
    }
    const bool halten = !m_Gehalten.empty();
    const int64_t hoechster = halten ? m_Linien.back().HoechsterTimer : m_HoechsterTimer;
    const int64_t erster = halten ? m_Linien.back().ErsterTimer : m_ErsterTimer;
    const int64_t spiel = Gangspiel(t - erster);
    bool gleicheLinie = !ersteWartete && t > hoechster - UmordnungMs;
    m_Erstes = false;
    // Where the line's own readings put it before the event's lower bound, the device was
    // switched off and on although its timer did not fall far: a young line, a restart while
    // nobody drove. A pass that may have waited counts as a restart only where its timer
    // started after the last event stamped.
    if (gleicheLinie && unten != INT64_MIN && (!wartete || pc - t + m_Lage > m_HoechsterStempel)) {
        gleicheLinie = unten <= Plus(halten ? m_Linien.back().Oben : m_LinieOben, spiel);
    }
    // A car's passes at one sensor come in their order and a lap apart. Where a pass not read as
    // it happens lies on its line far less than a lap after the car's last one there, the
    // device was switched off and on between them although its timer did not fall far (twice
    // within a second, or as the queue was read): nothing else read tells such a restart. Only
    // where a timer switched on after the line's last pass could have come this far by now.
    // A pass read as it happens that joins held passes tells the same: their line may have been
    // restarted once more since its last pass, its new timer still below theirs.
    bool geteilt = false;
    std::size_t teilungAb = SIZE_MAX;
    if (gleicheLinie && (!m_LeerDavor || halten) &&
        ZuKurzNachLetzter(timer, nummer, gruppe, halten)) {
        const int64_t linieUnten = halten ? m_Linien.back().Unten : m_LinieUnten;
        gleicheLinie = linieUnten != INT64_MIN && pc - t < linieUnten + hoechster - spiel;
        // The restart lies between the car's last pass and this one. Where a timer fell in the
        // held passes between them, the device was more likely switched on there than a pass
        // queued that far behind a later one: the new line starts at that fall.
        geteilt = !gleicheLinie && halten && TeileAmAbstieg(timer, nummer, gruppe, pc);
        // Which of the passes held since the car's last one started the new line, the laps of
        // the passes still to come tell best (Lege).
        if (!gleicheLinie && halten)
            teilungAb = LetzterGehalten(nummer, gruppe) + 1;
    }
    // An event not read as it happens fits its line, but the device may have been switched off
    // and on since the line's last event, its new timer still below the time since then: held
    // as a line that may continue this one, until a pass read as it happens tells. A line that
    // no empty poll bounds from below (the race started with passes queued) could always have
    // been restarted: its events follow its first one, stamped as read, until a poll finds the
    // queue empty.
    bool vielleicht = false;
    if (!halten && gleicheLinie && !m_LeerDavor && !m_Unsicher && m_LinieUnten != INT64_MIN &&
        pc - t - m_HoechsterTimer > Plus(m_LinieUnten, -Gangspiel(m_HoechsterTimer - erster))) {
        gleicheLinie = false;
        vielleicht = true;
    }
    if (!halten && gleicheLinie) {
        int64_t s = m_Versatz + t;
        if (m_Unsicher && m_LeerDavor) {
            // The line was laid without a pass read as it happens; this one happened after
            // the empty poll before it: the line moves on to there, never to or before a stamp
            // already given. It never moves back: laid later than its pass was read (what its
            // restart needed took more than the device stayed on), the car's lap on one timer
            // from its stamped pass is the device's own, and moved back it would come out short.
            const int64_t neu = std::max(std::max(s, m_LeerDavorPc + m_Lage),
                                         m_HoechsterStempel + 1);
            m_Versatz += neu - s;
            s = neu;
            m_Unsicher = false;
            m_ErsterTimer = t;
            ++m_LinieNr;
        }
        m_LinieOben = std::min(m_LinieOben, pc - t);
        m_LinieUnten = std::max(m_LinieUnten, unten);
        m_HoechsterTimer = std::max(m_HoechsterTimer, t);
        m_Lage = std::max(m_Lage, s - pc);
        Stemple(s, tStempel::FolgtTimer, timer, nummer, gruppe, m_LinieNr, pc - t, unten);
        return;
    }
    if (geteilt) {
        gleicheLinie = true;
    } else if (!gleicheLinie) {
        m_Linien.push_back({t, INT64_MAX, INT64_MIN, t, vielleicht});
        m_HoechsterSeitLeer = t;
    }
    tLinie& linie = m_Linien.back();
    if (teilungAb != SIZE_MAX)
        linie.TeilungAb = teilungAb;
    // A pass read as it happens continues a line of queued passes: the passes before it may
    // as well lie on a timer restarted once more between them, their timers rising still.
    if (halten && gleicheLinie && !geteilt && m_LeerDavor && linie.Unten != INT64_MIN) {
        linie.Angeschlossen = m_Gehalten.size();
        linie.UntenEigen = linie.Unten;
    }
    linie.HoechsterTimer = std::max(linie.HoechsterTimer, t);
    linie.Oben = std::min(linie.Oben, pc - t);
    // Read after a poll that found the queue empty: it happened since that poll (less what it
    // may have waited; a new line's first event did not wait). Right after it, it is read as
    // it happens.
    const int64_t eigenesUnten = m_LetzteLeerPc == INT64_MIN  ? INT64_MIN
                                 : gleicheLinie || vielleicht ? unten
                                                              : m_LetzteLeerPc - t;
    linie.Unten = std::max(linie.Unten, eigenesUnten);
    if (std::size_t(nummer) < AnzahlNummern && std::size_t(gruppe) < AnzahlGruppen) {
        // A lap on one held line tells the car's pace as a stamped one does.
        const std::size_t letzter = LetzterGehalten(nummer, gruppe);
        tSchnellste& h = m_GehalteneRunden[std::size_t(nummer)][std::size_t(gruppe)];
        if (letzter != SIZE_MAX && t > int64_t(m_Gehalten[letzter].Timer)) {
            h.Schnellste = std::min(h.Schnellste, t - int64_t(m_Gehalten[letzter].Timer));
            ++h.Runden;
        }
    }
    m_Gehalten.push_back({timer, nummer, gruppe, m_Linien.size() - 1, pc, eigenesUnten,
                          m_LetzteLeerPc == INT64_MIN ? INT64_MIN : m_LetzteLeerPc - t});
    m_LeerSeit = -1;
    if (m_LeerDavor)
        Lege();
}

void TCuRennUhr::Lege(bool blind)
{
    VerlegeTeilungen();
    if (!blind)
        TrenneAngeschlossene();
    TeileZuKurzeRunden();
    const std::size_t n = m_Linien.size();
    m_Versaetze.resize(n);
    for (std::size_t i = n; i-- > 0;) {
        const tLinie& l = m_Linien[i];
        int64_t o;
        if (blind) {
            // No pass read as it happens tells where the lines lie: each as early as its
            // readings allow, so no stamp lies ahead of its pass and the next pass read as it
            // happens only moves the line on (a lap across the restart may be short by the
            // time the device stayed on after its last pass beyond what the restart needs,
            // below, which nothing read tells).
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
    // A line that may continue the stamped one does where the readings of both allow one
    // place on the PC's counter: its passes keep the device's own times against the line's.
    const bool erstes = m_HoechsterStempel == INT64_MIN;
    const bool fortgesetzt = m_Linien[0].VielleichtFortsetzung && !erstes &&
                             PasstZurLinie(m_Linien[0]) && !ZuKurzAlsFortsetzung(m_Gehalten.size());
    // From the oldest on: each line switched on (its timer at 0) after the last event before
    // it, so no lap across a restart is zero or negative. Where nothing read tells how long the
    // device stayed on after a line's last pass, the time the lines leave open up to the
    // newest one (laid by its pass read as it happens) is shared among the restarts: first so
    // that each car's lap across a restart is not far below its fastest lap on one timer,
    // the rest evenly.
    BedarfJeNeustart(fortgesetzt);
    // The race's first line, with nothing stamped before it, laid as late as the lines after it
    // allow leaves the device no time after each line's last pass: it lies earlier by what the
    // restarts after it need, as far as its readings allow.
    if (!blind && erstes && n > 1 && m_Linien[0].Unten != INT64_MIN) {
        int64_t bedarf = 0;
        for (std::size_t j = 1; j < n; ++j)
            bedarf += m_Bedarf[j];
        m_Versaetze[0] =
            std::min(m_Versaetze[0], std::max(m_Linien[0].Unten + m_Lage, m_Versaetze[0] - bedarf));
    }
    int64_t ende = m_HoechsterStempel;
    for (std::size_t i = 0; i < n; ++i) {
        int64_t o = m_Versaetze[i];
        if (!blind && i + 1 < n && ende != INT64_MIN && o > ende + 1 && !(i == 0 && fortgesetzt)) {
            const int64_t offen = o - ende - 1;
            int64_t bedarf = 0;
            for (std::size_t j = i; j < n; ++j)
                bedarf += m_Bedarf[j];
            o = ende + 1 +
                (bedarf <= offen ? m_Bedarf[i] + (offen - bedarf) / int64_t(n - i)
                                 : offen * m_Bedarf[i] / bedarf);
        }
        // Laid blindly, as early as its readings allow, yet no earlier than what its restart
        // needs for each car's lap across it, as far as the line's readings allow: placed right
        // after the line before, a lap across the restart comes out short by all the time the
        // device stayed on, and one under the security time loses its pass.
        if (blind && ende != INT64_MIN && !(i == 0 && fortgesetzt))
            o = std::max(o, std::min(ende + 1 + m_Bedarf[i], m_Linien[i].Oben + m_Lage));
        m_Versaetze[i] = i == 0 && fortgesetzt ? m_Versatz : std::max(o, ende + 1);
        ende = m_Versaetze[i] + m_Linien[i].HoechsterTimer;
    }
    if (!blind) {
        MerkeZweiLagen(fortgesetzt);
        MerkeUngefaehr();
    }
    // Each laid line a stamp line of its own, the one that continues the stamped line
    // excepted.
    const int64_t nr0 = fortgesetzt ? m_LinieNr : m_LinieNr + 1;
    std::size_t linie = SIZE_MAX;
    for (const tGehalten& g : m_Gehalten) {
        Stemple(m_Versaetze[g.Linie] + int64_t(g.Timer),
                erstes && linie == SIZE_MAX   ? tStempel::ErstesEreignis
                : g.Linie == 0 && fortgesetzt ? tStempel::FolgtTimer
                : g.Linie != linie            ? tStempel::TimerZurueck
                                              : tStempel::FolgtTimer,
                g.Timer, g.Nummer, g.Gruppe, nr0 + int64_t(g.Linie), g.Pc - int64_t(g.Timer),
                g.Unten);
        linie = g.Linie;
    }
    m_LinieNr = nr0 + int64_t(n - 1);
    const tLinie& neueste = m_Linien[n - 1];
    if (n == 1 && fortgesetzt) {
        m_HoechsterTimer = std::max(m_HoechsterTimer, neueste.HoechsterTimer);
        m_LinieOben = std::min(m_LinieOben, neueste.Oben);
        m_LinieUnten = std::max(m_LinieUnten, neueste.Unten);
    } else {
        m_Versatz = m_Versaetze[n - 1];
        m_HoechsterTimer = neueste.HoechsterTimer;
        m_ErsterTimer = neueste.ErsterTimer;
        m_LinieOben = neueste.Oben;
        m_LinieUnten = neueste.Unten;
        m_Unsicher = blind;
    }
    m_Gehalten.clear();
    for (auto& r : m_GehalteneRunden)
        r.fill({});
    m_Linien.clear();
    m_LeerSeit = -1;
}

void TCuRennUhr::MerkeUngefaehr()
{
    const std::size_t n = m_Linien.size();
    const tLinie& l = m_Linien[n - 1];
    if (l.Angeschlossen == SIZE_MAX)
        return;
    // A pass may lie on a timer switched on before this line's where the line's 0 lies so
    // late after the earliest its own readings allow that a timer switched on then had come to
    // it by then.
    const int64_t null = m_Versaetze[n - 1] - m_Lage;
    const auto frueher = [&](const tGehalten& g) {
        const int64_t t = g.Timer;
        return g.Linie == n - 1 && t <= null - l.UntenEigen + Gangspiel(t);
    };
    int64_t kleinster = INT64_MAX;
    for (std::size_t i = 0; i < l.Angeschlossen && i < m_Gehalten.size(); ++i)
        if (frueher(m_Gehalten[i]))
            kleinster = std::min<int64_t>(kleinster, m_Gehalten[i].Timer);
    if (kleinster == INT64_MAX)
        return;
    // The earliest place its own readings allow, after the end of the line before it. A held
    // line before it is laid where the restarts' needs put it, and may lie as early as its own
    // readings allow.
    int64_t ende = m_HoechsterStempel;
    if (n > 1) {
        const tLinie& vorher = m_Linien[n - 2];
        int64_t v = m_Versaetze[n - 2];
        if (vorher.Unten != INT64_MIN)
            v = std::min(v, vorher.Unten + m_Lage);
        ende = std::max(ende, v + vorher.HoechsterTimer);
    }
    int64_t frueh = l.UntenEigen + m_Lage;
    if (ende != INT64_MIN)
        frueh = std::max(frueh, ende + 1 - kleinster);
    const int64_t ms = m_Versaetze[n - 1] - frueh;
    if (ms <= 0)
        return;
    m_UngefaehrMs = std::max(m_UngefaehrMs, ms);
    for (std::size_t i = 0; i < l.Angeschlossen && i < m_Gehalten.size(); ++i)
        if (frueher(m_Gehalten[i]) &&
            std::find(m_UngefaehrNummern.begin(), m_UngefaehrNummern.end(), m_Gehalten[i].Nummer) ==
                m_UngefaehrNummern.end())
            m_UngefaehrNummern.push_back(m_Gehalten[i].Nummer);
    std::sort(m_UngefaehrNummern.begin(), m_UngefaehrNummern.end());
}

void TCuRennUhr::NenneUngefaehr(int nummer, int64_t ms)
{
    if (ms <= 0)
        return;
    m_UngefaehrMs = std::max(m_UngefaehrMs, ms);
    if (std::find(m_UngefaehrNummern.begin(), m_UngefaehrNummern.end(), nummer) ==
        m_UngefaehrNummern.end()) {
        m_UngefaehrNummern.push_back(nummer);
        std::sort(m_UngefaehrNummern.begin(), m_UngefaehrNummern.end());
    }
}

void TCuRennUhr::MerkeZweiLagen(bool fortgesetzt)
{
    const std::size_t n = m_Linien.size();
    for (std::size_t i = 1; i < n; ++i) {
        const tLinie& l = m_Linien[i];
        for (std::size_t k = l.GleichAb; k < l.GleichBis && k < m_Gehalten.size(); ++k)
            NenneUngefaehr(m_Gehalten[k].Nummer, m_Versaetze[i] - m_Versaetze[i - 1]);
    }
    // A line's last passes below a timer before them on it (taken for passes the device queued
    // behind a later one) that lie below the next line's first timer and fit its readings: they
    // may as well be that line's first passes, on a timer switched on after the line's last
    // pass above them.
    std::size_t von = 0;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        std::size_t bis = von;
        while (bis < m_Gehalten.size() && m_Gehalten[bis].Linie == i)
            ++bis;
        if (bis < m_Gehalten.size()) {
            const tLinie& naechste = m_Linien[i + 1];
            const int64_t spiel = Gangspiel(naechste.HoechsterTimer - naechste.ErsterTimer);
            for (std::size_t k = bis; k-- > von;) {
                const tGehalten& g = m_Gehalten[k];
                int64_t hoechster = INT64_MIN;
                for (std::size_t m = von; m < k; ++m)
                    hoechster = std::max<int64_t>(hoechster, m_Gehalten[m].Timer);
                if (int64_t(g.Timer) >= hoechster || int64_t(g.Timer) >= naechste.ErsterTimer ||
                    std::max(naechste.Unten, g.Unten) >
                        Plus(std::min(naechste.Oben, g.Pc - int64_t(g.Timer)), spiel))
                    break;
                NenneUngefaehr(g.Nummer, m_Versaetze[i + 1] - m_Versaetze[i]);
            }
        }
        von = bis;
    }
    // A car's last pass on the stamped line whose readings fit the oldest held line too: the
    // device may have been switched on before it (a young line restarted within a poll or two),
    // and its lap into its next pass is off by the lines' distance.
    if (fortgesetzt || m_HoechsterStempel == INT64_MIN)
        return;
    const tLinie& l = m_Linien[0];
    const int64_t spiel = Gangspiel(l.HoechsterTimer - l.ErsterTimer);
    std::array<std::array<int64_t, AnzahlGruppen>, AnzahlNummern> erster{};
    for (auto& e : erster)
        e.fill(INT64_MAX);
    for (const tGehalten& g : m_Gehalten)
        if (g.Linie == 0 && std::size_t(g.Nummer) < AnzahlNummern &&
            std::size_t(g.Gruppe) < AnzahlGruppen) {
            int64_t& e = erster[std::size_t(g.Nummer)][std::size_t(g.Gruppe)];
            e = std::min<int64_t>(e, g.Timer);
        }
    for (std::size_t c = 0; c < AnzahlNummern; ++c)
        for (std::size_t gr = 0; gr < AnzahlGruppen; ++gr) {
            const tRunde& r = m_Runden[c][gr];
            if (r.Linie == m_LinieNr && r.Timer < erster[c][gr] &&
                std::max(l.Unten, r.Unten) <= Plus(std::min(l.Oben, r.Oben), spiel))
                NenneUngefaehr(int(c), m_Versaetze[0] - m_Versatz);
        }
}

QString CU_UngefaehrText(const QString& geraet, const TCuRennUhr& uhr, bool spuren)
{
    QStringList nummern;
    for (int n : uhr.UngefaehrNummern())
        nummern << QString::number(n);
    const bool eine = nummern.size() == 1;
    const QString art = spuren ? (eine ? QStringLiteral("Spur") : QStringLiteral("Spuren"))
                               : (eine ? QStringLiteral("Fahrzeug") : QStringLiteral("Fahrzeuge"));
    return QStringLiteral("%1: Timer neu gestartet, %2 %3: Runde über den Neustart nur ungefähr "
                          "(±%4 ms)")
        .arg(geraet, art, nummern.join(QStringLiteral(", ")))
        .arg(uhr.UngefaehrMs());
}

void CU_MeldeUngefaehr(const QString& geraet, const TCuRennUhr& uhr, bool spuren)
{
    if (uhr.UngefaehrMs() <= 0)
        return;
    const QString text = CU_UngefaehrText(geraet, uhr, spuren);
    LogSystem(text);
    if (AusgabeHelper)
        AusgabeHelper->ZeigeStatusText(text, 5);
}

void TCuRennUhr::BedarfJeNeustart(bool fortgesetzt)
{
    const std::size_t n = m_Linien.size();
    m_Bedarf.assign(n, 0);
    // Each car's fastest lap on one timer, its passes on the held lines included.
    std::array<int64_t, AnzahlNummern> schnellste{};
    std::array<int64_t, AnzahlNummern> letzter{};
    std::array<std::size_t, AnzahlNummern> linie{};
    for (std::size_t c = 0; c < AnzahlNummern; ++c)
        schnellste[c] = m_Fahrten[c].Schnellste;
    linie.fill(SIZE_MAX);
    for (const tGehalten& g : m_Gehalten) {
        const auto c = std::size_t(g.Nummer);
        if (c >= AnzahlNummern)
            continue;
        if (linie[c] == g.Linie)
            schnellste[c] = std::min(schnellste[c], int64_t(g.Timer) - letzter[c]);
        letzter[c] = g.Timer;
        linie[c] = g.Linie;
    }
    // A car's first pass on a line after its last one on the line before: its lap across the
    // restart is what the device timed on both lines plus the time the device stayed on after
    // the line's last pass. Nine tenths of its fastest lap leave room for a faster one; where
    // nothing tells its pace, the security time at least, which a real lap never falls under
    // (one below it loses its pass).
    linie.fill(SIZE_MAX);
    for (std::size_t c = 0; c < AnzahlNummern; ++c)
        if (m_Fahrten[c].Linie == m_LinieNr && m_HoechsterStempel != INT64_MIN)
            letzter[c] = m_Fahrten[c].Stempel - m_HoechsterStempel; // on the stamped line
    for (const tGehalten& g : m_Gehalten) {
        const auto c = std::size_t(g.Nummer);
        if (c >= AnzahlNummern)
            continue;
        const bool davor = g.Linie == 0 ? m_Fahrten[c].Linie == m_LinieNr &&
                                              m_HoechsterStempel != INT64_MIN &&
                                              linie[c] == SIZE_MAX && !fortgesetzt
                                        : linie[c] == g.Linie - 1;
        const int64_t runde =
            std::max(schnellste[c] != INT64_MAX ? schnellste[c] * 9 / 10 : 0, m_Sicherheitszeit);
        if (davor && runde > 0) {
            const int64_t nachlauf =
                g.Linie == 0 ? -letzter[c] : m_Linien[g.Linie - 1].HoechsterTimer - letzter[c];
            m_Bedarf[g.Linie] = std::max(m_Bedarf[g.Linie], runde - nachlauf - int64_t(g.Timer));
        }
        letzter[c] = g.Timer;
        linie[c] = g.Linie;
    }
}

bool TCuRennUhr::TeileAmAbstieg(uint32_t timer, int nummer, int gruppe, int64_t pc)
{
    const std::size_t linie = m_Linien.size() - 1;
    std::size_t erster = m_Gehalten.size();
    while (erster > 0 && m_Gehalten[erster - 1].Linie == linie)
        --erster;
    const std::size_t letzter = LetzterGehalten(nummer, gruppe);
    if (letzter == SIZE_MAX)
        return false;
    // The first pass after the car's last one whose timer lies below one from that pass on,
    // with no pass from there on above this one's timer (a young timer rising to it). A fall
    // before the car's last pass is no restart between its passes.
    int64_t hoechster = m_Gehalten[letzter].Timer;
    std::size_t ab = SIZE_MAX;
    for (std::size_t i = letzter + 1; i < m_Gehalten.size(); ++i) {
        if (m_Gehalten[i].Timer > timer)
            ab = SIZE_MAX;
        else if (ab == SIZE_MAX && m_Gehalten[i].Timer < hoechster)
            ab = i;
        hoechster = std::max<int64_t>(hoechster, m_Gehalten[i].Timer);
    }
    if (ab == SIZE_MAX)
        return false;
    // Both lines from their own passes; the new one switched on after the old one's last pass
    // could have happened.
    tLinie alt = LinieAus(erster, ab, false);
    alt.VielleichtFortsetzung = m_Linien.back().VielleichtFortsetzung;
    tLinie neu = LinieAus(ab, m_Gehalten.size(), true);
    neu.HoechsterTimer = std::max<int64_t>(neu.HoechsterTimer, timer);
    neu.Oben = std::min(neu.Oben, pc - int64_t(timer));
    if (alt.Unten != INT64_MIN &&
        neu.Oben < alt.Unten + alt.HoechsterTimer - Gangspiel(alt.HoechsterTimer - alt.ErsterTimer))
        return false;
    m_Linien.back() = alt;
    m_Linien.push_back(neu);
    for (std::size_t i = ab; i < m_Gehalten.size(); ++i)
        m_Gehalten[i].Linie = linie + 1;
    m_HoechsterSeitLeer = neu.HoechsterTimer;
    return true;
}

TCuRennUhr::tLinie TCuRennUhr::LinieAus(std::size_t von, std::size_t bis, bool neu) const
{
    tLinie l{0, INT64_MAX, INT64_MIN, int64_t(m_Gehalten[von].Timer), false};
    for (std::size_t i = von; i < bis; ++i) {
        const tGehalten& g = m_Gehalten[i];
        l.HoechsterTimer = std::max<int64_t>(l.HoechsterTimer, g.Timer);
        l.Oben = std::min(l.Oben, g.Pc - int64_t(g.Timer));
        l.Unten = std::max(l.Unten, neu && i == von ? g.UntenAlsErstes : g.Unten);
    }
    return l;
}

bool TCuRennUhr::ZuKurzAlsFortsetzung(std::size_t bis) const
{
    std::array<std::array<bool, AnzahlGruppen>, AnzahlNummern> gesehen{};
    for (std::size_t i = 0; i < bis; ++i) {
        const tGehalten& g = m_Gehalten[i];
        if (g.Linie != 0)
            break;
        if (std::size_t(g.Nummer) >= AnzahlNummern || std::size_t(g.Gruppe) >= AnzahlGruppen)
            continue;
        bool& schon = gesehen[std::size_t(g.Nummer)][std::size_t(g.Gruppe)];
        const tRunde& r = m_Runden[std::size_t(g.Nummer)][std::size_t(g.Gruppe)];
        if (!schon && r.Stempel != INT64_MIN &&
            ZuKurz(m_Versatz + int64_t(g.Timer) - r.Stempel, KuerzesteBezug(g.Nummer, g.Gruppe)))
            return true;
        schon = true;
    }
    return false;
}

bool TCuRennUhr::PasstZurLinie(const tLinie& l) const
{
    const int64_t spiel = Gangspiel(l.HoechsterTimer - m_ErsterTimer);
    return l.Unten <= Plus(m_LinieOben, spiel) && m_LinieUnten <= Plus(l.Oben, spiel);
}

void TCuRennUhr::TrenneAngeschlossene()
{
    if (m_Linien.size() != 1 || m_HoechsterStempel == INT64_MIN)
        return;
    const tLinie& l = m_Linien[0];
    const std::size_t a = l.Angeschlossen;
    if (!l.VielleichtFortsetzung || a == SIZE_MAX || a == 0 || a >= m_Gehalten.size() ||
        PasstZurLinie(l))
        return;
    tLinie alt = LinieAus(0, a, false);
    alt.VielleichtFortsetzung = true;
    if (!PasstZurLinie(alt) || ZuKurzAlsFortsetzung(a))
        return;
    // The pass read as it happens about one lap of its car on one timer after the car's last
    // queued pass: both lie on the new timer (on two, that lap would match only by chance).
    const tGehalten& gelesen = m_Gehalten[a];
    if (std::size_t(gelesen.Nummer) < AnzahlNummern &&
        std::size_t(gelesen.Gruppe) < AnzahlGruppen) {
        const int64_t schnellste =
            m_Runden[std::size_t(gelesen.Nummer)][std::size_t(gelesen.Gruppe)].Schnellste;
        for (std::size_t i = a; i-- > 0;) {
            const tGehalten& g = m_Gehalten[i];
            if (g.Nummer != gelesen.Nummer || g.Gruppe != gelesen.Gruppe)
                continue;
            const int64_t runde = int64_t(gelesen.Timer) - g.Timer;
            if (schnellste != INT64_MAX && runde > 0 && !ZuKurz(runde, schnellste) &&
                runde * 2 < schnellste * 3)
                return;
            break;
        }
    }
    // On a timer restarted under them, a car's pass would lie far less than a lap after its
    // last one on the stamped line.
    std::array<std::array<int64_t, AnzahlGruppen>, AnzahlNummern> letzter{};
    for (auto& r : letzter)
        r.fill(INT64_MIN);
    for (std::size_t i = 0; i < a; ++i) {
        const tGehalten& g = m_Gehalten[i];
        if (std::size_t(g.Nummer) >= AnzahlNummern || std::size_t(g.Gruppe) >= AnzahlGruppen)
            continue;
        const tRunde& r = m_Runden[std::size_t(g.Nummer)][std::size_t(g.Gruppe)];
        int64_t& vorher = letzter[std::size_t(g.Nummer)][std::size_t(g.Gruppe)];
        if (vorher == INT64_MIN && r.Linie == m_LinieNr)
            vorher = r.Timer;
        if (vorher != INT64_MIN && r.Schnellste != INT64_MAX &&
            ZuKurz(int64_t(g.Timer) - vorher, r.Schnellste))
            return;
        vorher = g.Timer;
    }
    // The new timer switched on after the last of them, as the stamped line lies.
    const tLinie neu = LinieAus(a, m_Gehalten.size(), true);
    if (m_Versatz + alt.HoechsterTimer >= neu.Oben + m_Lage)
        return;
    m_Linien[0] = alt;
    m_Linien.push_back(neu);
    for (std::size_t i = a; i < m_Gehalten.size(); ++i)
        m_Gehalten[i].Linie = 1;
}

std::size_t TCuRennUhr::LetzterGehalten(int nummer, int gruppe) const
{
    const std::size_t linie = m_Linien.size() - 1;
    for (std::size_t i = m_Gehalten.size(); i-- > 0 && m_Gehalten[i].Linie == linie;)
        if (m_Gehalten[i].Nummer == nummer && m_Gehalten[i].Gruppe == gruppe)
            return i;
    return SIZE_MAX;
}

int64_t TCuRennUhr::Bezug(int nummer, int gruppe) const
{
    if (std::size_t(nummer) >= AnzahlNummern || std::size_t(gruppe) >= AnzahlGruppen)
        return INT64_MAX;
    // Its laps on one timer, stamped and held.
    const auto runden = [&](std::size_t c) {
        const tRunde& r = m_Runden[c][std::size_t(gruppe)];
        const tSchnellste& h = m_GehalteneRunden[c][std::size_t(gruppe)];
        return tSchnellste{std::min(r.Schnellste, h.Schnellste), r.Runden + h.Runden};
    };
    const tSchnellste eigene = runden(std::size_t(nummer));
    if (eigene.Runden >= 2)
        return eigene.Schnellste;
    // One lap or none is no measure of the car's pace (a car slow away, or off the track, takes
    // a lap far longer than its next ones), but no car laps under three quarters of the fastest
    // lap of any car that has two (measured as ZuKurz measures: against nine eighths of it).
    int64_t feld = INT64_MAX;
    for (std::size_t c = 0; c < AnzahlNummern; ++c)
        if (const tSchnellste f = runden(c); f.Runden >= 2)
            feld = std::min(feld, f.Schnellste);
    return feld == INT64_MAX ? INT64_MAX : std::min(eigene.Schnellste, feld * 9 / 8);
}

int64_t TCuRennUhr::KuerzesteBezug(int nummer, int gruppe) const
{
    const int64_t bezug = Bezug(nummer, gruppe);
    // Where nothing tells the pace, no lap under the security time is one (its pass would be
    // refused): measured as ZuKurz measures, against three halves of it.
    return bezug != INT64_MAX || m_Sicherheitszeit <= 0 ? bezug : m_Sicherheitszeit * 3 / 2;
}

void TCuRennUhr::VerlegeTeilungen()
{
    const std::size_t n = m_Linien.size();
    std::size_t erster = 0; // line i-1's first pass
    for (std::size_t i = 1; i < n; ++i) {
        while (erster < m_Gehalten.size() && m_Gehalten[erster].Linie < i - 1)
            ++erster;
        std::size_t bis = erster;
        while (bis < m_Gehalten.size() && m_Gehalten[bis].Linie < i)
            ++bis;
        std::size_t ende = bis;
        while (ende < m_Gehalten.size() && m_Gehalten[ende].Linie == i)
            ++ende;
        if (m_Linien[i].TeilungAb == SIZE_MAX || ende == bis)
            continue;
        const std::size_t ab = std::max(m_Linien[i].TeilungAb, erster + 1);
        if (ab >= bis)
            continue;
        std::size_t gleich = SIZE_MAX;
        const std::size_t beste = BesteTeilung(erster, ab, bis, ende, nullptr, gleich);
        if (beste == SIZE_MAX)
            continue;
        if (beste == bis) {
            m_Linien[i].GleichAb = gleich;
            m_Linien[i].GleichBis = beste;
            continue;
        }
        for (std::size_t k = std::min(beste, bis); k < std::max(beste, bis); ++k)
            m_Gehalten[k].Linie = k < beste ? i - 1 : i;
        tLinie alt = LinieAus(erster, beste, false);
        alt.VielleichtFortsetzung = m_Linien[i - 1].VielleichtFortsetzung;
        alt.TeilungAb = m_Linien[i - 1].TeilungAb;
        tLinie neu = LinieAus(beste, ende, true);
        neu.TeilungAb = m_Linien[i].TeilungAb;
        neu.GleichAb = gleich;
        neu.GleichBis = beste;
        neu.Angeschlossen = m_Linien[i].Angeschlossen;
        if (neu.Angeschlossen != SIZE_MAX && neu.Angeschlossen > beste)
            neu.UntenEigen = LinieAus(beste, neu.Angeschlossen, true).Unten;
        m_Linien[i - 1] = alt;
        m_Linien[i] = neu;
    }
}

std::size_t TCuRennUhr::BesteTeilung(std::size_t erster, std::size_t ab, std::size_t bis,
                                     std::size_t ende, const tTempi* tempi,
                                     std::size_t& gleich) const
{
    std::size_t beste = SIZE_MAX;
    int bestePaare = INT_MIN + 1;
    gleich = SIZE_MAX;
    for (std::size_t j = bis + 1; j-- > ab;) {
        const int paare = PaareWennGeteilt(erster, j, ende, tempi);
        if (paare < bestePaare)
            continue;
        const tLinie alt = LinieAus(erster, j, false);
        const tLinie neu = LinieAus(j, ende, true);
        const auto stimmig = [](const tLinie& l) {
            return l.Unten <= Plus(l.Oben, Gangspiel(l.HoechsterTimer - l.ErsterTimer));
        };
        // The oldest held line starts after the last stamp given: the newer line's readings
        // must leave it room up to its switch-on.
        const int64_t nachStempeln = erster == 0 && m_HoechsterStempel != INT64_MIN
                                         ? m_HoechsterStempel + 1 - m_Lage
                                         : INT64_MIN;
        const int64_t altUnten = std::max(alt.Unten, nachStempeln);
        if (!stimmig(alt) || !stimmig(neu) ||
            (altUnten != INT64_MIN &&
             neu.Oben <
                 altUnten + alt.HoechsterTimer - Gangspiel(alt.HoechsterTimer - alt.ErsterTimer)))
            continue;
        if (paare == bestePaare) {
            gleich = j;
            continue;
        }
        bestePaare = paare;
        beste = j;
        gleich = j;
    }
    return beste;
}

void TCuRennUhr::MissTempi(tTempi& tempi) const
{
    const auto nimm = [](tTempo& t, int64_t runde, int anzahl) {
        if (runde < t.Erste) {
            t.Zweite = t.Erste;
            t.Erste = runde;
        } else {
            t.Zweite = std::min(t.Zweite, runde);
        }
        t.Runden += anzahl;
    };
    for (std::size_t c = 0; c < AnzahlNummern; ++c)
        for (std::size_t gr = 0; gr < AnzahlGruppen; ++gr) {
            tempi[c][gr] = {};
            const tRunde& r = m_Runden[c][gr];
            if (r.Runden > 0)
                nimm(tempi[c][gr], r.Schnellste, r.Runden);
        }
    std::array<std::array<std::size_t, AnzahlGruppen>, AnzahlNummern> letzter{};
    for (auto& l : letzter)
        l.fill(SIZE_MAX);
    for (std::size_t i = 0; i < m_Gehalten.size(); ++i) {
        const tGehalten& g = m_Gehalten[i];
        if (std::size_t(g.Nummer) >= AnzahlNummern || std::size_t(g.Gruppe) >= AnzahlGruppen)
            continue;
        std::size_t& l = letzter[std::size_t(g.Nummer)][std::size_t(g.Gruppe)];
        if (l != SIZE_MAX && m_Gehalten[l].Linie == g.Linie && g.Timer > m_Gehalten[l].Timer)
            nimm(tempi[std::size_t(g.Nummer)][std::size_t(g.Gruppe)],
                 int64_t(g.Timer) - m_Gehalten[l].Timer, 1);
        l = i;
    }
}

int64_t TCuRennUhr::BezugOhne(const tTempi& tempi, int nummer, int gruppe, int64_t runde)
{
    if (std::size_t(nummer) >= AnzahlNummern || std::size_t(gruppe) >= AnzahlGruppen)
        return INT64_MAX;
    const tTempo& eigene = tempi[std::size_t(nummer)][std::size_t(gruppe)];
    // Its laps but this one.
    const int64_t andere = eigene.Erste == runde ? eigene.Zweite : eigene.Erste;
    if (eigene.Runden - 1 >= 2)
        return andere;
    int64_t feld = INT64_MAX;
    for (std::size_t c = 0; c < AnzahlNummern; ++c)
        if (c != std::size_t(nummer) && tempi[c][std::size_t(gruppe)].Runden >= 2)
            feld = std::min(feld, tempi[c][std::size_t(gruppe)].Erste);
    return feld == INT64_MAX ? INT64_MAX : std::min(andere, feld * 9 / 8);
}

void TCuRennUhr::TeileZuKurzeRunden()
{
    std::array<std::array<std::size_t, AnzahlGruppen>, AnzahlNummern> letzter{};
    tTempi tempi;
    bool geteilt = true;
    // A queue of a few restarts; far more splits would tell a rule gone wrong, not a race.
    while (geteilt && m_Linien.size() < 16) {
        geteilt = false;
        MissTempi(tempi);
        std::size_t erster = 0; // the first pass of b's line
        for (std::size_t b = 0; b < m_Gehalten.size() && !geteilt; ++b) {
            const tGehalten& h = m_Gehalten[b];
            if (b == 0 || h.Linie != m_Gehalten[b - 1].Linie) {
                erster = b;
                for (auto& l : letzter)
                    l.fill(SIZE_MAX);
            }
            if (std::size_t(h.Nummer) >= AnzahlNummern || std::size_t(h.Gruppe) >= AnzahlGruppen)
                continue;
            std::size_t& a = letzter[std::size_t(h.Nummer)][std::size_t(h.Gruppe)];
            const std::size_t vorher = a;
            a = b;
            if (vorher == SIZE_MAX || h.Timer <= m_Gehalten[vorher].Timer)
                continue;
            const int64_t runde = int64_t(h.Timer) - m_Gehalten[vorher].Timer;
            if (!ZuKurz(runde, BezugOhne(tempi, h.Nummer, h.Gruppe, runde)))
                continue;
            const std::size_t i = h.Linie;
            std::size_t ende = b;
            while (ende < m_Gehalten.size() && m_Gehalten[ende].Linie == i)
                ++ende;
            std::size_t gleich = SIZE_MAX;
            const std::size_t j = BesteTeilung(erster, vorher + 1, b, ende, &tempi, gleich);
            if (j == SIZE_MAX)
                continue;
            for (std::size_t k = j; k < m_Gehalten.size(); ++k)
                ++m_Gehalten[k].Linie;
            const tLinie alt0 = m_Linien[i];
            tLinie alt = LinieAus(erster, j, false);
            alt.VielleichtFortsetzung = alt0.VielleichtFortsetzung;
            alt.TeilungAb = alt0.TeilungAb;
            tLinie neu = LinieAus(j, ende, true);
            neu.GleichAb = gleich;
            neu.GleichBis = j;
            if (alt0.Angeschlossen != SIZE_MAX && alt0.Angeschlossen >= j) {
                neu.Angeschlossen = alt0.Angeschlossen;
                if (neu.Angeschlossen > j)
                    neu.UntenEigen = LinieAus(j, neu.Angeschlossen, true).Unten;
            } else {
                alt.Angeschlossen = alt0.Angeschlossen;
                alt.UntenEigen = alt0.UntenEigen;
            }
            m_Linien[i] = alt;
            m_Linien.insert(m_Linien.begin() + std::ptrdiff_t(i) + 1, neu);
            geteilt = true;
        }
    }
}

int TCuRennUhr::PaareWennGeteilt(std::size_t von, std::size_t j, std::size_t bis,
                                 const tTempi* tempi) const
{
    int paare = 0;
    for (const auto& [a, b] : {std::pair{von, j}, std::pair{j, bis}}) {
        int64_t hoechster = INT64_MIN;
        for (std::size_t k = a; k < b; ++k) {
            const tGehalten& g = m_Gehalten[k];
            if (hoechster != INT64_MIN && int64_t(g.Timer) <= hoechster - UmordnungMs)
                return INT_MIN;
            hoechster = std::max<int64_t>(hoechster, g.Timer);
            for (std::size_t m = k + 1; m < b; ++m) {
                const tGehalten& h = m_Gehalten[m];
                if (h.Nummer != g.Nummer || h.Gruppe != g.Gruppe)
                    continue;
                const int64_t runde = int64_t(h.Timer) - g.Timer;
                const int64_t bezug = tempi ? BezugOhne(*tempi, g.Nummer, g.Gruppe, runde)
                                            : Bezug(g.Nummer, g.Gruppe);
                if (h.Timer < g.Timer ||
                    ZuKurz(runde, tempi ? bezug : KuerzesteBezug(g.Nummer, g.Gruppe)))
                    return INT_MIN;
                // A lap of a car whose pace nothing tells is no evidence for one place; one
                // that comes out far below the car's pace, though not too short for one timer,
                // tells against it (measured against its stamped laps: the held ones are
                // what the split is to tell).
                const bool stempel =
                    std::size_t(g.Nummer) < AnzahlNummern && std::size_t(g.Gruppe) < AnzahlGruppen;
                const tRunde* r =
                    stempel ? &m_Runden[std::size_t(g.Nummer)][std::size_t(g.Gruppe)] : nullptr;
                const int64_t tempo = tempi                 ? bezug
                                      : r && r->Runden >= 2 ? r->Schnellste
                                                            : INT64_MAX;
                paare += bezug == INT64_MAX ? 0 : Unplausibel(runde, tempo) ? -1 : 1;
                break;
            }
        }
    }
    return paare;
}

bool TCuRennUhr::ZuKurzNachLetzter(uint32_t timer, int nummer, int gruppe, bool gehalten) const
{
    if (std::size_t(nummer) >= AnzahlNummern || std::size_t(gruppe) >= AnzahlGruppen)
        return false;
    const tRunde& r = m_Runden[std::size_t(nummer)][std::size_t(gruppe)];
    int64_t letzter = INT64_MIN;
    if (gehalten) {
        const std::size_t i = LetzterGehalten(nummer, gruppe);
        if (i != SIZE_MAX)
            letzter = m_Gehalten[i].Timer;
    } else if (r.Linie == m_LinieNr) {
        letzter = r.Timer;
    }
    // Before the car's last pass there among held passes: a car's passes at one sensor come in
    // their order, also before it has a lap on one timer.
    return letzter != INT64_MIN && ((gehalten && int64_t(timer) < letzter) ||
                                    ZuKurz(int64_t(timer) - letzter, KuerzesteBezug(nummer, gruppe)));
}

void TCuRennUhr::Stemple(int64_t stempel, tStempel art, uint32_t timer, int nummer, int gruppe,
                         int64_t linie, int64_t oben, int64_t unten)
{
    if (std::size_t(nummer) < AnzahlNummern && std::size_t(gruppe) < AnzahlGruppen) {
        tRunde& r = m_Runden[std::size_t(nummer)][std::size_t(gruppe)];
        if (r.Linie == linie && stempel > r.Stempel) {
            r.Schnellste = std::min(r.Schnellste, stempel - r.Stempel);
            ++r.Runden;
        }
        r.Timer = timer;
        r.Linie = linie;
        r.Stempel = stempel;
        r.Oben = oben;
        r.Unten = unten;
    }
    if (std::size_t(nummer) < AnzahlNummern) {
        tFahrt& f = m_Fahrten[std::size_t(nummer)];
        if (f.Linie == linie && stempel > f.Stempel)
            f.Schnellste = std::min(f.Schnellste, stempel - f.Stempel);
        f.Stempel = stempel;
        f.Linie = linie;
    }
    const int32_t s = CU_AufInt32(stempel);
    m_Gestempelt.push_back({s, art, timer, nummer, gruppe});
    m_HoechsterStempel = std::max(m_HoechsterStempel, stempel);
    m_Zeit = std::max(m_Zeit, std::min(s, CU_AufInt32(Uhr(MsZaehler()))));
}
