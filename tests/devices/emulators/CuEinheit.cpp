/*
 * Plays the unit's side of the protocol for tests: events and settings go in under one mutex, and
 * commands arriving as serial bytes or as whole Bluetooth LE writes are answered from that same
 * state. Both entries share the helpers for version, poll, data word and start key, so a fault
 * switch or queued event acts on either transport. The private helpers take no lock and rely on
 * the calling public method holding it, because the mutex is not recursive. Nothing ticks in the
 * background: clock and start lights are worked out from the steady clock whenever they are read.
 */
#include "CuEinheit.h"

#include "devices/cu/UCuCodec.h"

TCuEinheit::TCuEinheit(tCuGeraeteArt art) : m_Art(art), m_UhrStart(std::chrono::steady_clock::now())
{
}

void TCuEinheit::SetzeFehler(tCuFehler fehler, bool an)
{
    std::lock_guard lock(m_Sperre);
    m_Fehler[static_cast<std::size_t>(fehler)] = an;
}

bool TCuEinheit::Fehler(tCuFehler fehler) const
{
    std::lock_guard lock(m_Sperre);
    return m_Fehler[static_cast<std::size_t>(fehler)];
}

void TCuEinheit::SetzeVersion(const QByteArray& vierZeichen)
{
    std::lock_guard lock(m_Sperre);
    m_Version = vierZeichen;
}

// Base plus the time since m_UhrStart: after SetzeUhr(5000), a read 250 ms later gives 5250.
// Caller holds the lock.
uint32_t TCuEinheit::UhrOhneSperre() const
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - m_UhrStart);
    return m_UhrBasis + static_cast<uint32_t>(ms.count());
}

uint32_t TCuEinheit::Uhr() const
{
    std::lock_guard lock(m_Sperre);
    return UhrOhneSperre();
}

// Timers already queued keep their values, but a pass from Durchfahrt is held against the new
// clock, so setting it back makes that pass wait longer.
void TCuEinheit::SetzeUhr(uint32_t ms)
{
    std::lock_guard lock(m_Sperre);
    m_UhrStart = std::chrono::steady_clock::now();
    m_UhrBasis = ms;
}

// Tank levels, pit bits, fault switches, counters and the serial parser keep their state.
void TCuEinheit::Neustart()
{
    std::lock_guard lock(m_Sperre);
    m_Ereignisse.clear();
    m_UhrStart = std::chrono::steady_clock::now();
    m_UhrBasis = 0;
    m_Startampel = 0;
    m_AmpelLaeuft = false;
}

uint32_t TCuEinheit::Ereignis(int fahrzeug, int gruppe, uint32_t timer)
{
    std::lock_guard lock(m_Sperre);
    m_Ereignisse.push_back(tEreignis{fahrzeug, gruppe, timer});
    return timer;
}

void TCuEinheit::Durchfahrt(int fahrzeug, int gruppe, uint32_t timer)
{
    std::lock_guard lock(m_Sperre);
    m_Ereignisse.push_back(tEreignis{fahrzeug, gruppe, timer, true});
}

void TCuEinheit::LeitungGetrennt()
{
    std::lock_guard lock(m_Sperre);
    m_Zustand = 0;
    m_Payload.clear();
}

// The callback runs with the mutex held, so it must not call public methods of this unit, not even
// Uhr(); that would lock the mutex twice.
void TCuEinheit::EreignisseJetzt(const std::function<void(std::vector<tDurchfahrt>&)>& erzeuge)
{
    std::lock_guard lock(m_Sperre);
    std::vector<tDurchfahrt> neu;
    erzeuge(neu);
    for (const tDurchfahrt& d : neu)
        m_Ereignisse.push_back(tEreignis{d.Fahrzeug, d.Gruppe, d.Timer});
}

uint32_t TCuEinheit::Ereignis(int fahrzeug, int gruppe)
{
    std::lock_guard lock(m_Sperre);
    // The restart comes before the stamp, so this event itself carries a timer near 0. The
    // overload with a given timer leaves the switch set.
    if (m_Fehler[cfTimerZurueck]) {
        m_Fehler[cfTimerZurueck] = false;
        m_UhrStart = std::chrono::steady_clock::now();
        m_UhrBasis = 0;
    }
    const uint32_t timer = UhrOhneSperre();
    m_Ereignisse.push_back(tEreignis{fahrzeug, gruppe, timer});
    return timer;
}

void TCuEinheit::SetzeTank(int fahrzeug, int wert)
{
    std::lock_guard lock(m_Sperre);
    // Other car numbers are ignored. The level is cut to one nibble, so 16 is stored as 0.
    if (fahrzeug >= 1 && fahrzeug <= 8)
        m_Tank[static_cast<std::size_t>(fahrzeug - 1)] = wert & 0x0F;
}

void TCuEinheit::SetzeTankModus(int modus)
{
    std::lock_guard lock(m_Sperre);
    m_TankModus = modus & 0x0F;
}

void TCuEinheit::SetzeStartampel(int zustand)
{
    std::lock_guard lock(m_Sperre);
    m_Startampel = zustand & 0x0F;
    m_AmpelLaeuft = false;
}

int TCuEinheit::Startampel() const
{
    std::lock_guard lock(m_Sperre);
    return AmpelOhneSperre();
}

int TCuEinheit::AmpelOhneSperre() const
{
    if (!m_AmpelLaeuft)
        return m_Startampel;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - m_AmpelStart)
                        .count();
    // With 400 ms steps, 0 to 399 ms gives 2, 2000 to 2399 ms gives 7, and from 2400 ms the result
    // is 8, reported as 0. m_AmpelLaeuft stays true after that until a key press, a set state or a
    // restart clears it.
    const long long schritt = 2 + ms / AmpelSchrittMs;
    return schritt > 7 ? 0 : static_cast<int>(schritt);
}

void TCuEinheit::Starttaste()
{
    ++m_Starttasten;
    // Read before the run flag is cleared; afterwards the helper would return the stored 1 and a
    // running or finished sequence would be lost.
    const int zustand = AmpelOhneSperre();
    m_AmpelLaeuft = false;
    if (zustand == 0) {
        m_Startampel = 1;
    } else if (zustand == 1) {
        m_AmpelLaeuft = true;
        m_AmpelStart = std::chrono::steady_clock::now();
    } else {
        // A press during the run freezes the lights: 900 ms in, the state is 2 + 2 = 4 and stays
        // 4.
        m_Startampel = zustand;
    }
}

void TCuEinheit::SetzeBoxengasse(int fahrzeug, bool drin)
{
    std::lock_guard lock(m_Sperre);
    if (fahrzeug < 1 || fahrzeug > 6)
        return;
    // Cars 1..4 use bits 0..3 of m_Pit1, cars 5 and 6 bits 0 and 1 of m_Pit2, so each field fits
    // one status character. Car 6 sets m_Pit2 to 2 when car 5 is out.
    int* bits = fahrzeug <= 4 ? &m_Pit1 : &m_Pit2;
    const int bit = 1 << (fahrzeug <= 4 ? fahrzeug - 1 : fahrzeug - 5);
    *bits = drin ? (*bits | bit) : (*bits & ~bit);
}

std::vector<tCuEmpfangenesWort> TCuEinheit::Datenworte() const
{
    std::lock_guard lock(m_Sperre);
    return m_Worte;
}
int TCuEinheit::Rennstarts() const
{
    std::lock_guard lock(m_Sperre);
    return m_Rennstarts;
}
int TCuEinheit::Starttasten() const
{
    std::lock_guard lock(m_Sperre);
    return m_Starttasten;
}
int TCuEinheit::Esctasten() const
{
    std::lock_guard lock(m_Sperre);
    return m_Esctasten;
}
int TCuEinheit::RailAusgaenge() const
{
    std::lock_guard lock(m_Sperre);
    return m_Rail;
}
int TCuEinheit::EmpfangeneBytes() const
{
    std::lock_guard lock(m_Sperre);
    return m_EmpfangeneBytes;
}

int TCuEinheit::Polls() const
{
    std::lock_guard lock(m_Sperre);
    return m_Polls;
}

void TCuEinheit::ZeichnePollsAuf(bool an)
{
    std::lock_guard lock(m_Sperre);
    m_PollsAufzeichnen = an;
    // Cleared on switching off too, so the record has to be fetched first.
    m_Pollaufzeichnung.clear();
}

std::vector<TCuEinheit::tPoll> TCuEinheit::Pollaufzeichnung() const
{
    std::lock_guard lock(m_Sperre);
    return m_Pollaufzeichnung;
}

int TCuEinheit::Wartend() const
{
    std::lock_guard lock(m_Sperre);
    return int(m_Ereignisse.size());
}

QByteArray TCuEinheit::Kuerze(QByteArray antwort) const
{
    // One-character answers stay whole, so a shortened answer is never empty.
    if (m_Fehler[cfKurzerRahmen] && antwort.size() > 1)
        antwort.chop(1);
    return antwort;
}

QByteArray TCuEinheit::VersionAntwort() const
{
    QByteArray a = m_Version.left(4);
    a.append(CU_Pruefsumme(a));
    a.append(CU_ENDE);
    return a;
}

QByteArray TCuEinheit::StatusZeichen() const
{
    QByteArray s;
    for (int t : m_Tank)
        s.append(CU_NibbleZeichen(t));
    s.append(CU_NibbleZeichen(AmpelOhneSperre()));
    s.append(CU_NibbleZeichen(m_TankModus));
    s.append(CU_NibbleZeichen(m_Pit1));
    s.append(CU_NibbleZeichen(m_Pit2));
    s.append('0');
    s.append(CU_Pruefsumme(s));
    s.append(CU_ENDE);
    // Overwritten after the checksum was formed, which still belongs to the original characters.
    // Index 2 is the tank of car 3.
    if (m_Fehler[cfMuellStatus])
        s[2] = 'A';
    return s;
}

QByteArray TCuEinheit::PollAntwort(bool seriell)
{
    ++m_Polls;
    QByteArray a;
    if (seriell)
        a.append(CU_BEFEHL_POLL);
    const bool rz = m_Art != tCuGeraeteArt::ControlUnit;
    // Only the front event is looked at, which is what makes later ones wait behind it. With its
    // timer at 1000, a poll at 999 gets the idle answer and one at 1000 gets the event.
    const bool nochNicht = !m_Ereignisse.empty() && m_Ereignisse.front().ZurZeit &&
                           m_Ereignisse.front().Timer > UhrOhneSperre();
    if (m_PollsAufzeichnen)
        m_Pollaufzeichnung.push_back(
            {std::chrono::steady_clock::now(), !m_Ereignisse.empty() && !nochNicht});
    if (m_Ereignisse.empty() || nochNicht) {
        if (rz)
            a.append(CU_PROBE_ANTWORT);
        else
            a.append(CU_STATUS_ART).append(StatusZeichen());
        return a;
    }
    // Copied, since pop_front destroys the element.
    const tEreignis e = m_Ereignisse.front();
    m_Ereignisse.pop_front();
    QByteArray f;
    f.append(CU_NibbleZeichen(e.Fahrzeug));
    CU_SchreibeTimer(e.Timer, f);
    if (!rz)
        f.append(CU_NibbleZeichen(e.Gruppe));
    // Covers the event's own characters only; the serial command character in front is not
    // included.
    char pruef = CU_Pruefsumme(f);
    if (m_Fehler[cfFalschePruefsumme])
        pruef = CU_NibbleZeichen(CU_NibbleWert(pruef) + 1);
    f.append(pruef);
    f.append(CU_ENDE);
    return a + f;
}

bool TCuEinheit::NimmWort(QByteArrayView wort)
{
    // The length is tested first, so the indexing after it stays in range.
    if (wort.size() != 6 || wort[5] != CU_ENDE || CU_Pruefsumme(wort.first(4)) != wort[4])
        return false;
    // The low nibble comes first: 6 then 2 give 0x26, which splits into address 1 (upper three
    // bits) and command 6 (lower five).
    const int w = CU_NibbleWert(wort[0]) | CU_NibbleWert(wort[1]) << 4;
    m_Worte.push_back(tCuEmpfangenesWort{w >> 5, w & 0x1F, CU_NibbleWert(wort[2]), wort[3] - 0x31});
    return true;
}

// Counts the characters after the command character. The payload checks in SeriellEmpfange index
// by these lengths, so both must change together.
int TCuEinheit::PayloadLaenge(char befehl) const
{
    switch (befehl) {
    case CU_BEFEHL_DATENWORT:
        return m_Art == tCuGeraeteArt::Sensorschiene ? 2 : 6;
    case CU_BEFEHL_RENNSTART:
        return 4;
    case CU_BEFEHL_TASTE:
        return 3;
    default:
        return 0;
    }
}

// Parser state survives between calls, so a command may arrive split over several reads, and
// several commands in one read have their answers joined in order.
QByteArray TCuEinheit::SeriellEmpfange(QByteArrayView bytes)
{
    std::lock_guard lock(m_Sperre);
    m_EmpfangeneBytes += static_cast<int>(bytes.size());
    QByteArray aus;
    if (m_Fehler[cfStumm]) {
        // Going silent drops a half-received command, so the unit listens for a fresh prefix once
        // it answers again.
        m_Zustand = 0;
        return aus;
    }
    for (char c : bytes) {
        if (m_Zustand == 0) {
            if (c == CU_ANFUEHRUNG)
                m_Zustand = 1;
            continue;
        }
        if (m_Zustand == 1) {
            m_Befehl = c;
            // Back to idle by default; only the three commands with a payload move on to state 2.
            m_Zustand = 0;
            switch (c) {
            case CU_BEFEHL_PROBE:
                aus.append(m_Fehler[cfFalscheQuittung] ? '!' : CU_PROBE_ANTWORT);
                break;
            case CU_BEFEHL_VERSION:
                aus.append(Kuerze(CU_BEFEHL_VERSION + VersionAntwort()));
                break;
            case CU_BEFEHL_POLL:
                aus.append(Kuerze(PollAntwort(true)));
                break;
            case CU_BEFEHL_DATENWORT:
            case CU_BEFEHL_RENNSTART:
            case CU_BEFEHL_TASTE:
                // The command is echoed before its payload is read; the second answer follows when
                // the payload is complete.
                aus.append(c);
                m_Payload.clear();
                m_Zustand = 2;
                break;
            default:
                break;
            }
            continue;
        }
        // No prefix is recognised here: a quotation mark counts as payload.
        m_Payload.append(c);
        if (m_Payload.size() < PayloadLaenge(m_Befehl))
            continue;
        m_Zustand = 0;
        bool ok = true;
        if (m_Befehl == CU_BEFEHL_DATENWORT && m_Art == tCuGeraeteArt::Sensorschiene) {
            ok = m_Payload[0] == '1' && CU_IstNibble(m_Payload[1]);
            if (ok)
                m_Rail = CU_NibbleWert(m_Payload[1]);
        } else if (m_Befehl == CU_BEFEHL_DATENWORT) {
            ok = NimmWort(m_Payload);
        } else if (m_Befehl == CU_BEFEHL_RENNSTART) {
            ok = m_Payload == CU_RENNSTART_DATEN;
            m_Rennstarts += ok ? 1 : 0;
        } else if (m_Payload == CU_STARTTASTE_DATEN) {
            Starttaste();
        } else if (m_Payload == CU_ESCTASTE_DATEN) {
            ++m_Esctasten;
        } else {
            ok = false;
        }
        // The fault changes only the answer; an accepted payload has already taken effect and been
        // counted.
        aus.append(ok && !m_Fehler[cfFalscheQuittung] ? CU_ENDE : '#');
    }
    return aus;
}

// Stateless, as each write is a whole command. Silence, an empty write and an unknown command, the
// probe included, give no notification.
std::optional<QByteArray> TCuEinheit::BleBefehl(QByteArrayView befehl)
{
    std::lock_guard lock(m_Sperre);
    if (m_Fehler[cfStumm] || befehl.isEmpty())
        return std::nullopt;
    const char c = befehl[0];
    const QByteArrayView payload = befehl.sliced(1);
    const QByteArray quittung(1, m_Fehler[cfFalscheQuittung] ? '?' : c);
    switch (c) {
    case CU_BEFEHL_VERSION:
        // Unlike the serial answer, no command character precedes the version.
        return Kuerze(VersionAntwort());
    case CU_BEFEHL_POLL:
        return Kuerze(PollAntwort(false));
    case CU_BEFEHL_DATENWORT:
        if (!NimmWort(payload))
            return QByteArray("#");
        return quittung;
    case CU_BEFEHL_RENNSTART:
        if (payload != QByteArrayView(CU_RENNSTART_DATEN))
            return QByteArray("#");
        ++m_Rennstarts;
        return quittung;
    case CU_BEFEHL_TASTE:
        if (payload == QByteArrayView(CU_STARTTASTE_DATEN))
            Starttaste();
        else if (payload == QByteArrayView(CU_ESCTASTE_DATEN))
            ++m_Esctasten;
        else
            return QByteArray("#");
        return quittung;
    default:
        return std::nullopt;
    }
}
