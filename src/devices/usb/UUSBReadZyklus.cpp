#include "devices/usb/UUSBReadZyklus.h"

#include "core/Meldungen.h"
#include "core/ULkTimerData.h"
#include "core/ULogFileHelper.h"
#include "devices/URealTimeAusgaenge.h"
#include "devices/usb/UUSBBox.h"
#include "devices/usb/UUSBCodec.h"
#include "devices/usb/UUSBWiederOeffnen.h"
#include "devices/usb/UUSBZugriff.h"
#include "devices/usb/UsbPause.h"
#include "devices/usb/UsbSignal.h"

#include <libusb.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <memory>
#include <pthread.h>
#include <sched.h>
#include <time.h>
#include <thread>
#include <utility>

namespace {

constexpr uint64_t KeinEreignis = UINT64_MAX;

int NaechsterRingIndex(int index)
{
    return index >= AnzahlRingEintraege ? 1 : index + 1;
}

int RingBelegt(const TDevice& d)
{
    return (d.RingSchreibIndex - d.RingLeseIndex + AnzahlRingEintraege) % AnzahlRingEintraege;
}

// A ring of 100 entries holds 99 events; one more would look empty.
int RingFrei(const TDevice& d)
{
    return AnzahlRingEintraege - 1 - RingBelegt(d);
}

QString GeraetText(const TDevice& d)
{
    return d.Name + QString::number(d.ListIndex);
}

// The read-cycle exchange under way: the box's list position and when it began (steady clock,
// ms; -1 = none). Written by whoever runs the pass, read by the race window.
std::atomic<int> g_AustauschGeraet{-1};
std::atomic<int64_t> g_AustauschSeitMs{-1};

// The boxes named when the thread parked in its error state.
std::mutex g_FehlerBoxenMutex;
QString g_FehlerBoxen;

void SetzeFehlerBoxen(const QString& boxen)
{
    std::lock_guard lock(g_FehlerBoxenMutex);
    g_FehlerBoxen = boxen;
}

int64_t UsbJetztMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Marks the exchange under way for its lifetime (an exception included).
struct tAustauschUhr
{
    explicit tAustauschUhr(int geraet)
    {
        g_AustauschGeraet.store(geraet, std::memory_order_relaxed);
        g_AustauschSeitMs.store(UsbJetztMs(), std::memory_order_release);
    }
    ~tAustauschUhr() { g_AustauschSeitMs.store(-1, std::memory_order_release); }
    tAustauschUhr(const tAustauschUhr&) = delete;
    tAustauschUhr& operator=(const tAustauschUhr&) = delete;
};

// TimerData's box thread fields are shared with the race window: always under the lock.
void SetzeFehlerStatus(int32_t status)
{
    std::lock_guard lock(*RealTimeCriticalSection);
    TimerData->USBFehlerStatus = status;
}

int32_t FehlerStatus()
{
    std::lock_guard lock(*RealTimeCriticalSection);
    return TimerData->USBFehlerStatus;
}

} // namespace

// --- one pass ---

TUSBReadZyklus::TUSBReadZyklus(TDevList& liste, const tUSBReadZyklusOptionen& optionen)
    : m_Liste(liste), m_Optionen(optionen), m_Kandidat(static_cast<std::size_t>(liste.Count()), 0),
      m_Angehalten(static_cast<std::size_t>(liste.Count()), 0),
      m_Fehlgeschlagen(static_cast<std::size_t>(liste.Count()), 0),
      m_Zustand(static_cast<std::size_t>(liste.Count()))
{
    // On an analogue track each start/finish input is one lane; elsewhere every car passes the
    // same input.
    bool analog = true;
    if (TimerData && RealTimeCriticalSection) {
        std::lock_guard lock(*RealTimeCriticalSection);
        analog = TimerData->CourseTyp == 0;
    }
    for (int i = 0; i < liste.Count(); ++i) {
        const TDevice* d = liste.GetDevice(i);
        m_Kandidat[static_cast<std::size_t>(i)] = d && IstKandidat(i, *d) ? 1 : 0;
        if (!d || !d->UeberUSB)
            continue;
        tBoxZustand& z = m_Zustand[static_cast<std::size_t>(i)];
        z.Pfad = USB_Pfad(d->USBInstanz);
        QStringList spuren;
        for (int e = 1; e <= std::min(d->AnzahlEingaenge, MaxEingaenge); ++e) {
            const tEingang& eingang = d->Eingang[e];
            if (eingang.StartZiel == 0)
                continue;
            z.ZielEingaenge.push_back({e, analog ? eingang.Slot : 0, eingang.Invertieren});
            const QString spur = QString::number(eingang.Slot);
            if (analog && eingang.Slot > 0 && !spuren.contains(spur))
                spuren << spur;
        }
        std::sort(spuren.begin(), spuren.end());
        z.Spuren = spuren.join(QStringLiteral(", "));
    }
}

bool TUSBReadZyklus::IstKandidat(int index, const TDevice& d) const
{
    return (index == 0 || d.DeviceType != dtTNTPlus) && d.UeberUSB && d.AnzahlEingaenge > 0;
}

int32_t TUSBReadZyklus::Durchlauf()
{
    int32_t ergebnis = LeseBoxen();
    const int freigegeben = m_Vorab + Mische();
    bool angehalten = false;
    for (uint8_t a : m_Angehalten)
        angehalten = angehalten || a;
    if (!m_Gelesen && freigegeben == 0 && angehalten) {
        // Every box with inputs has a full ring and none of their events could be released:
        // the box times do not run forward. Nothing would ever change again, so the earliest
        // event is released out of order rather than the race standing still.
        if (!m_AusserFolge)
            LogSystem(QStringLiteral("USB-ReadZyklus: Boxzeiten nicht in Folge, Ereignisse "
                                     "werden ohne Abgleich weitergegeben"));
        m_AusserFolge = true;
        uint64_t timer = 0;
        if (const int gewaehlt = NaechstesEreignis(timer); gewaehlt >= 0)
            GibFrei(*m_Liste.GetDevice(gewaehlt));
    } else if (freigegeben > 0) {
        m_AusserFolge = false;
    }
    if (const int32_t tank = SendeTankWerte(); tank != USB_OK)
        ergebnis = tank;
    return ergebnis;
}

int32_t TUSBReadZyklus::LeseBoxen()
{
    int32_t ergebnis = USB_OK;
    m_Gelesen = false;
    m_NeueEreignisse = false;
    m_Vorab = 0;
    for (int i = 0; i < m_Liste.Count(); ++i) {
        TDevice* d = m_Liste.GetDevice(i);
        if (!d)
            continue;
        d->ListIndex = i;
        // A box that failed its last turn may hold this one up to its time-out: what the
        // other boxes timed goes on to the kernel first.
        if (m_Zustand[static_cast<std::size_t>(i)].Ausgefallen)
            m_Vorab += Mische();
        m_Fehlgeschlagen[static_cast<std::size_t>(i)] = 0;
        if (!d->UeberUSB)
            continue;
        if (d->DeviceType == dtTNTPlus && i > 0) {
            // A second power supply only takes its outputs and gives its inputs.
            // The kernel writes the two bytes apart: take them whole, under its lock.
            std::array<uint8_t, 2> bild = RTLeseAusgaenge(*d);
            int32_t rc = USB_SetzeAusgaenge(d->USBInstanz, bild.data(), d->AnzahlAusgangsBytes);
            if (rc == USB_OK)
                rc = USB_LeseEingaenge(d->USBInstanz, bild.data(), d->AnzahlEingangsBytes);
            if (rc == USB_OK) {
                d->Eingaenge[0].store(bild[0], std::memory_order_relaxed);
                d->Eingaenge[1].store(d->AnzahlEingangsBytes > 1 ? bild[1] : 0,
                                      std::memory_order_relaxed);
            } else {
                ergebnis = USB_ERROR_ALLGEMEIN;
                m_Fehlgeschlagen[static_cast<std::size_t>(i)] = 1;
            }
            continue;
        }
        if (d->AnzahlEingaenge > 0 || d->AnzahlAusgaenge > 0) {
            if (const int32_t rc = LeseBox(*d, m_Kandidat[static_cast<std::size_t>(i)]);
                rc != USB_OK) {
                ergebnis = rc;
                m_Fehlgeschlagen[static_cast<std::size_t>(i)] = 1;
            }
        }
    }
    return ergebnis;
}

int32_t TUSBReadZyklus::LeseBox(TDevice& d, bool kandidat)
{
    uint8_t antwort[USB_MAX_ANTWORT];
    uint8_t& angehalten = m_Angehalten[static_cast<std::size_t>(d.ListIndex)];
    for (;;) {
        if (kandidat) {
            // The ring keeps what the merge has not released yet. While another box holds the
            // merge back, stop fetching from this one: its events wait in the box instead of
            // overwriting unread ones here.
            // Held records need their room too when they are taken.
            const tBoxZustand& z = m_Zustand[static_cast<std::size_t>(d.ListIndex)];
            const int gehalten =
                std::max(z.Ketten[0].Records, z.Ketten[1].Records) + z.Vorbehalt.Anzahl;
            const bool voll = RingFrei(d) < USB_MAX_RECORDS_PRO_ANTWORT + gehalten;
            if (voll != static_cast<bool>(angehalten)) {
                angehalten = voll;
                LogSystem(voll ? QStringLiteral("USB-Device %1: Ereignispuffer voll, Box wird "
                                                "angehalten")
                                     .arg(GeraetText(d))
                               : QStringLiteral("USB-Device %1: Box wird wieder gelesen")
                                     .arg(GeraetText(d)));
            }
            if (voll) {
                // Its box time runs forward, so the box has already told that it is at least at
                // the time of its newest stored event: the merge may release up to there. Without
                // this a full ring whose turn has not yet reached an idle record would wait for
                // itself.
                const int neuester =
                    d.RingSchreibIndex == 1 ? AnzahlRingEintraege : d.RingSchreibIndex - 1;
                d.LetzteBoxZeit = std::max(d.LetzteBoxZeit, d.EreignisRing[neuester].Timer);
                return USB_OK;
            }
            m_Gelesen = true;
        }
        if (GestopptAngefordert())
            return USB_OK;

        const std::array<uint8_t, 2> bild = RTLeseAusgaenge(d);
        int records = 0;
        bool abgeschnitten = false;
        const int64_t vonUs = PcJetztUs();
        const int32_t rc = [&] {
            tAustauschUhr uhr(d.ListIndex);
            return USB_ReadZyklus(
                d.USBInstanz, bild.data(), d.AnzahlAusgangsBytes, antwort, records, &abgeschnitten,
                m_Zustand[static_cast<std::size_t>(d.ListIndex)].Stumm ? USB_ZEIT_STUMME_BOX
                                                                       : USB_ZEIT_STANDARD);
        }();
        const int64_t bisUs = PcJetztUs();
        if (rc != USB_OK) {
            LogSystem(rc == USB_ERROR_ANSWER
                          ? QStringLiteral("Error ReadZyklus:  USB-Device %1: Antwort ohne Echo "
                                           "verworfen")
                                .arg(GeraetText(d))
                          : QStringLiteral("Error ReadZyklus:  USB-Device ") + GeraetText(d));
            BoxFehler(d, rc);
            UsbPause(m_Optionen.FehlerPauseMs);
            return USB_ERROR_ALLGEMEIN;
        }
        BoxAntwortet(d);
        // A box ends every answer with its idle record unless the answer is full: one that
        // does not lost records at its end (the token rule cannot tell it while no token was
        // taken since the ring was reset).
        if (records > 0 && records < USB_MAX_RECORDS_PRO_ANTWORT &&
            !USB_LeseRecord(antwort + 1 + (records - 1) * USB_RECORD_LAENGE).IstLeerlauf())
            abgeschnitten = true;
        const tUrteil urteil =
            PruefeAntwort(d, antwort + 1, records, vonUs, bisUs, abgeschnitten);
        if (urteil == tUrteil::Verworfen) {
            // Garbled: its records would move the box's time (and the race clock) by anything
            // up to a day. None of them is taken; the events it may have carried are told.
            AntwortGestoert(d, QStringLiteral("Antwort gestört"));
            MerkeVerlust(d);
            UsbPause(m_Optionen.FehlerPauseMs);
            return USB_ERROR_ALLGEMEIN;
        }
        bool leerlauf = records == 0;
        if (urteil == tUrteil::Nehmen) {
            leerlauf = NimmRecords(d, antwort + 1, 0, records, records, vonUs, bisUs) || leerlauf;
        } else {
            leerlauf =
                USB_LeseRecord(antwort + 1 + (records - 1) * USB_RECORD_LAENGE).IstLeerlauf();
        }
        if (abgeschnitten) {
            AntwortGestoert(d, QStringLiteral("Antwort unvollständig"));
            // What was cut off came after the records it still carried; a held answer carries
            // the loss itself.
            if (urteil == tUrteil::Nehmen)
                MerkeVerlust(d);
        }
        for (int r = 0; r < records && !m_NeueEreignisse; ++r)
            m_NeueEreignisse = !USB_LeseRecord(antwort + 1 + r * USB_RECORD_LAENGE).IstLeerlauf();
        // A box without inputs only takes its outputs: one request per turn.
        if (leerlauf || d.AnzahlEingaenge == 0)
            return USB_OK;
    }
}

QString TUSBReadZyklus::FehlerBoxen() const
{
    QStringList boxen;
    for (int i = 0; i < m_Liste.Count(); ++i) {
        const TDevice* d = m_Liste.GetDevice(i);
        if (d && m_Fehlgeschlagen[static_cast<std::size_t>(i)])
            boxen << QStringLiteral("USB-Box ") + GeraetText(*d);
    }
    return boxen.join(QStringLiteral(", "));
}

void TUSBReadZyklus::Hinweis(const QString& text)
{
    LogSystem(text);
    m_Optionen.Senke->Hinweis(text);
}

QString TUSBReadZyklus::SpurenText(int index) const
{
    const QString& spuren = m_Zustand[static_cast<std::size_t>(index)].Spuren;
    if (spuren.isEmpty())
        return QStringLiteral("alle Spuren dieser Box");
    return (spuren.contains(QLatin1Char(',')) ? QStringLiteral("Spuren ")
                                              : QStringLiteral("Spur ")) +
           spuren;
}

void TUSBReadZyklus::BoxFehler(TDevice& d, int32_t ergebnis)
{
    tBoxZustand& z = m_Zustand[static_cast<std::size_t>(d.ListIndex)];
    z.Stumm = ergebnis == USB_LibUsbFehler(LIBUSB_ERROR_TIMEOUT);
    // A garbled answer is one lost exchange of a box that is there; it may have carried events.
    if (ergebnis == USB_ERROR_ANSWER) {
        AntwortGestoert(d, QStringLiteral("Antwort gestört"));
        MerkeVerlust(d);
        return;
    }
    if (!z.Ausgefallen) {
        z.Ausgefallen = true;
        Hinweis(ergebnis == USB_LibUsbFehler(LIBUSB_ERROR_TIMEOUT)
                    ? QStringLiteral("USB-Box %1 antwortet nicht (%2)")
                          .arg(GeraetText(d), SpurenText(d.ListIndex))
                    : QStringLiteral("USB-Box %1 ist nicht mehr erreichbar (%2)")
                          .arg(GeraetText(d), SpurenText(d.ListIndex)));
    }
    if (!USB_BoxWegFehler(ergebnis) || GestopptAngefordert())
        return;
    QString pfad;
    if (USB_OeffneBoxWieder(d, z.Pfad, pfad) == USB_OK) {
        LogSystem(QStringLiteral("USB-Device %1 wieder geöffnet: %2").arg(GeraetText(d), pfad));
        z.Pfad = pfad;
    }
}

void TUSBReadZyklus::BoxAntwortet(TDevice& d)
{
    tBoxZustand& z = m_Zustand[static_cast<std::size_t>(d.ListIndex)];
    z.Stumm = false;
    if (!z.Ausgefallen)
        return;
    z.Ausgefallen = false;
    Hinweis(
        QStringLiteral("USB-Box %1 antwortet wieder, das Rennen läuft weiter").arg(GeraetText(d)));
}

void TUSBReadZyklus::AntwortGestoert(TDevice& d, const QString& grund)
{
    // Told now: when the box sends nothing more, no token gap would ever tell it.
    m_Zustand[static_cast<std::size_t>(d.ListIndex)].LueckeGemeldet = true;
    Hinweis(QStringLiteral("USB-Box %1: %2, %3: evtl. fehlt eine Runde")
                .arg(GeraetText(d), grund, SpurenText(d.ListIndex)));
}

void TUSBReadZyklus::MerkeVerlust(TDevice& d)
{
    tBoxZustand& z = m_Zustand[static_cast<std::size_t>(d.ListIndex)];
    bool gehalten = false;
    for (tKette& k : z.Ketten) {
        if (k.Anzahl > 0) {
            k.Antworten[static_cast<std::size_t>(k.Anzahl - 1)].VerlustDanach = true;
            gehalten = true;
        }
    }
    if (z.Vorbehalt.Anzahl > 0) {
        z.Vorbehalt.VerlustDanach = true;
        gehalten = true;
    }
    z.Verlust = z.Verlust || !gehalten;
}

void TUSBReadZyklus::PruefeVerloreneFlanken(TDevice& d, const tUSBRecord& r, int64_t ticks)
{
    const tBoxZustand& z = m_Zustand[static_cast<std::size_t>(d.ListIndex)];
    if (z.PortTicks < 0 || ticks < z.PortTicks)
        return;
    const auto aktiv = [](const std::array<uint8_t, 2>& port, const tBoxZustand::tZielEingang& e) {
        const int bit = e.Eingang - 1;
        const bool hoch = (port[static_cast<std::size_t>(bit / 8)] >> (bit % 8)) & 1;
        return hoch != e.Invertiert;
    };
    const std::array<uint8_t, 2> jetzt{r.Port1, r.Port2};
    QStringList spuren;
    bool alle = false;
    for (const tBoxZustand::tZielEingang& e : z.ZielEingaenge) {
        if (aktiv(z.Port, e) || !aktiv(jetzt, e))
            continue;
        const QString spur = QString::number(e.Spur);
        alle = alle || e.Spur <= 0;
        if (e.Spur > 0 && !spuren.contains(spur))
            spuren << spur;
    }
    if (spuren.isEmpty() && !alle)
        return;
    std::sort(spuren.begin(), spuren.end());
    const QString genannt = alle ? QStringLiteral("alle Spuren dieser Box")
                            : spuren.size() > 1
                                ? QStringLiteral("Spuren ") + spuren.join(QStringLiteral(", "))
                                : QStringLiteral("Spur ") + spuren.front();
    // Rounded up: the notice bounds how late the pass can be.
    const int64_t spaetMs = USB_TimerZuMs(static_cast<uint64_t>(ticks - z.PortTicks)) + 1;
    Hinweis(QStringLiteral("USB-Box %1: Ereignis verloren, %2: Durchfahrt nur ungefähr (bis %3 ms "
                           "zu spät)")
                .arg(GeraetText(d), genannt)
                .arg(spaetMs));
}

void TUSBReadZyklus::TokenLuecke(TDevice& d, int fehlend)
{
    // The gap that a garbled or cut answer leaves was told when the answer came.
    if (std::exchange(m_Zustand[static_cast<std::size_t>(d.ListIndex)].LueckeGemeldet, false)) {
        LogSystem(QStringLiteral("USB-Device %1: Token-Lücke (%2) nach gestörter Antwort")
                      .arg(GeraetText(d))
                      .arg(fehlend));
        return;
    }
    Hinweis(QStringLiteral("USB-Box %1: %2 Ereignis(se) verloren, %3: evtl. fehlt eine Runde")
                .arg(GeraetText(d))
                .arg(fehlend)
                .arg(SpurenText(d.ListIndex)));
}

int64_t TUSBReadZyklus::PcJetztUs() const
{
    if (m_Optionen.PcUhrUs)
        return m_Optionen.PcUhrUs();
    // The raw oscillator: the time service slews the monotonic clock by far more than the
    // bounds the box times are held to while it corrects an offset.
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC_RAW, &t);
    return int64_t{t.tv_sec} * 1000000 + t.tv_nsec / 1000;
}

TUSBReadZyklus::tUrteil TUSBReadZyklus::PruefeAntwort(TDevice& d, const uint8_t* records,
                                                      int anzahl, int64_t vonUs, int64_t bisUs,
                                                      bool abgeschnitten)
{
    if (anzahl == 0)
        return tUrteil::Nehmen;
    tBoxZustand& z = m_Zustand[static_cast<std::size_t>(d.ListIndex)];
    const auto record = [&](int i) { return USB_LeseRecord(records + i * USB_RECORD_LAENGE); };
    if (d.LetzteBoxTicks < 0) {
        // The rings were reset and the box's time with them (a sync zeroes the timers, the
        // race's time line starts afresh on them): what was held before is past.
        z.Ketten = {};
        z.Vorbehalt = {};
        z.Verschiebung = 0;
        z.LeerlaufTicks = -1;
        z.Bezug.Ticks = -1;
        z.PortTicks = -1;
        if (USB_AntwortGlaubwuerdig(records, anzahl))
            return tUrteil::Nehmen;
        LogSystem(QStringLiteral("Error ReadZyklus:  USB-Device %1: erste Antwort ohne Boxzeit "
                                 "nicht glaubwürdig, verworfen")
                      .arg(GeraetText(d)));
        return tUrteil::Verworfen;
    }
    // The most a timer that started afresh can show: the time since the box's last reading on
    // its old timer, with room for the two clocks' pace and the box's start. Noise carries
    // any timer.
    const int64_t hoechstens =
        z.Bezug.Ticks < 0 ? INT64_MAX : USB_NeustartHoechstens(bisUs - z.Bezug.VonUs);
    // The least the box's time (extended) shows in an idle record: it ran on at the PC clock's
    // pace since its last reading. A box not read for a while whose time ran less was started
    // afresh meanwhile, though its new timer may have passed the old one.
    const int64_t mindestens =
        z.Bezug.Ticks < 0 ? -1
                          : z.Bezug.Ticks - z.Verschiebung +
                                USB_PcMindestTicks(vonUs - z.Bezug.BisUs);
    const auto zuLangsam = [&](const tUSBRecord& r) {
        if (!r.IstLeerlauf() || mindestens < 0)
            return false;
        int64_t probe = d.LetzteBoxTicks;
        return static_cast<int64_t>(USB_ErweitereTimer(probe, r.Timer)) < mindestens;
    };
    // The box composed the answer before the PC's clock read `bisUs`: a record further on than
    // the time passed since the box's last reading cannot be on its old time, even where the
    // step fits the timer's bounds (noise that fell within them, or a timer that restarted
    // shortly before its wrap).
    const int64_t vorPc =
        z.Bezug.Ticks < 0 ? INT64_MAX : z.Bezug.Ticks - z.Verschiebung + hoechstens;
    // Across the timer's wrap the step must match the time passed closely: a timer that
    // restarted shortly before its wrap shows a step forward too.
    const int64_t vorPcUeberlauf = z.Bezug.Ticks < 0
                                       ? INT64_MAX
                                       : z.Bezug.Ticks - z.Verschiebung +
                                             USB_PcSchrittTicks(bisUs - z.Bezug.VonUs);
    // How many of the answer's first records follow the box's time from `letzte` and
    // `leerlauf` (extended).
    const auto folgenAb = [&](int64_t letzte, int64_t leerlauf) {
        int n = 0;
        for (; n < anzahl; ++n) {
            const tUSBRecord r = record(n);
            if (!USB_RecordFolgt(letzte, leerlauf, r))
                break;
            int64_t probe = letzte;
            const int64_t t = static_cast<int64_t>(USB_ErweitereTimer(probe, r.Timer));
            if (t > vorPc || (t >> 32 != letzte >> 32 && t > vorPcUeberlauf) || zuLangsam(r))
                break;
            letzte = probe;
            if (r.IstLeerlauf())
                leerlauf = t;
        }
        return n;
    };
    // A whole answer ends with the idle record or fills the answer, and was not cut (the idle
    // record a cut one ends with may be noise).
    const bool ganz = !abgeschnitten && (record(anzahl - 1).IstLeerlauf() ||
                                         anzahl == USB_MAX_RECORDS_PRO_ANTWORT);
    if (z.Vorbehalt.Anzahl > 0) {
        const tGehalten& v = z.Vorbehalt;
        int64_t letzte = d.LetzteBoxTicks;
        int64_t leerlauf = z.LeerlaufTicks;
        for (int i = 0; i < v.Anzahl; ++i) {
            const tUSBRecord r = USB_LeseRecord(v.Records.data() + i * USB_RECORD_LAENGE);
            const int64_t t = static_cast<int64_t>(USB_ErweitereTimer(letzte, r.Timer));
            if (r.IstLeerlauf())
                leerlauf = t;
        }
        // The box's records come in time order: its next answer goes on from the held records
        // when its first record lies no earlier than their last.
        int64_t probe = letzte;
        const bool folgt = static_cast<int64_t>(USB_ErweitereTimer(probe, record(0).Timer)) >=
                               letzte &&
                           folgenAb(letzte, leerlauf) > 0;
        LoeseVorbehalt(d, ganz && USB_AntwortGlaubwuerdig(records, anzahl), folgt);
    }
    uint32_t alt = static_cast<uint32_t>(d.LetzteBoxTicks);
    // Records [von, anzahl) on a time of their own that runs on from `zeit` (-1: they begin
    // it): in time order and, for a timer that restarted behind the old time, no further on
    // than a restart allows.
    const auto eigeneZeit = [&](int von, int64_t& zeit, int64_t& leer, bool& neustart) {
        for (int i = von; i < anzahl; ++i) {
            const tUSBRecord r = record(i);
            if (zeit < 0)
                neustart =
                    neustart || USB_NeustartKandidat(alt, r.Timer, hoechstens) || zuLangsam(r);
            else if (!USB_RecordFolgt(zeit, leer, r))
                return false;
            const int64_t t = static_cast<int64_t>(USB_ErweitereTimer(zeit, r.Timer));
            if (r.IstLeerlauf())
                leer = t;
            if (neustart && t > hoechstens)
                return false;
        }
        return true;
    };

    // An answer that continues a held chain belongs to it: a timer that restarted may pass the
    // old time it restarted behind.
    tKette* kette = nullptr;
    int64_t kettenZeit = -1;
    int64_t kettenLeerlauf = -1;
    for (tKette& k : z.Ketten) {
        if (k.Anzahl == 0 || (kette && k.NeueRecords <= kette->NeueRecords))
            continue;
        int64_t zeit = k.Letzte;
        int64_t leer = k.Leerlauf;
        bool neustart = k.Neustart;
        if (eigeneZeit(0, zeit, leer, neustart)) {
            kette = &k;
            kettenZeit = zeit;
            kettenLeerlauf = leer;
        }
    }
    int folgen = 0;
    if (!kette) {
        // The records that follow the box's time.
        folgen = folgenAb(d.LetzteBoxTicks, z.LeerlaufTicks);
        // An idle record that ran too little ends a new timer: the events before it in time
        // order are on that timer too (those of the old time, still queued, lie behind them).
        const bool langsam = folgen < anzahl && zuLangsam(record(folgen));
        if (langsam) {
            while (folgen > 0 &&
                   static_cast<int32_t>(record(folgen).Timer - record(folgen - 1).Timer) >= 0)
                --folgen;
        }
        // A restart lies behind the old time's last record, this answer's included.
        if (folgen > 0)
            alt = record(folgen - 1).Timer;
        if (folgen == anzahl) {
            // The box's old time goes on: what was held was noise (a box's records come in
            // time order, so none of the old time's follows a restart). An answer that is not
            // whole is noise while a restart is in question, and else waits for the box's next
            // answer: noise near the box's time would otherwise become its time. So does a
            // whole one further on than the PC's clock lets the box's time run since its last
            // reading: noise that ends in an idle record would be the time the box's real
            // records then lie behind. A box whose clock runs fast goes on from it.
            int64_t spaetestes = d.LetzteBoxTicks;
            for (int i = 0; i < anzahl; ++i) {
                int64_t zeit = d.LetzteBoxTicks;
                spaetestes = std::max(
                    spaetestes, static_cast<int64_t>(USB_ErweitereTimer(zeit, record(i).Timer)));
            }
            const bool voraus = spaetestes > vorPcUeberlauf && z.Ketten[0].Anzahl == 0 &&
                                z.Ketten[1].Anzahl == 0;
            if (ganz && !voraus) {
                for (tKette& k : z.Ketten)
                    if (k.Anzahl > 0)
                        VerwirfKette(d, k);
                return tUrteil::Nehmen;
            }
            if (z.Ketten[0].Anzahl > 0 || z.Ketten[1].Anzahl > 0)
                return tUrteil::Verworfen;
            tGehalten& v = z.Vorbehalt;
            std::copy(records, records + anzahl * USB_RECORD_LAENGE, v.Records.begin());
            v.Anzahl = anzahl;
            v.Vorspann = anzahl;
            v.Lesung = {vonUs, bisUs, -1, false};
            v.VerlustDanach = abgeschnitten;
            return tUrteil::Gehalten;
        }
        // The rest keep a time of their own: a timer started afresh, or noise, which rarely
        // keeps time order. They begin a chain; a lone record counts when the box's old time
        // vouches for the answer's start or when it is the idle record that ends every whole
        // answer.
        bool neustart = langsam;
        if (!eigeneZeit(folgen, kettenZeit, kettenLeerlauf, neustart))
            return tUrteil::Verworfen;
        if (anzahl - folgen == 1 && folgen == 0 && !record(folgen).IstLeerlauf())
            return tUrteil::Verworfen;
        // A free place, else the place of the chain that has less to show for itself.
        kette = &z.Ketten[0];
        if (z.Ketten[0].Anzahl > 0 &&
            (z.Ketten[1].Anzahl == 0 || z.Ketten[1].NeueRecords < z.Ketten[0].NeueRecords))
            kette = &z.Ketten[1];
        if (kette->Anzahl > 0)
            VerwirfKette(d, *kette);
        kette->Neustart = neustart;
    }

    tGehalten& h = kette->Antworten[static_cast<std::size_t>(kette->Anzahl++)];
    std::copy(records, records + anzahl * USB_RECORD_LAENGE, h.Records.begin());
    h.Anzahl = anzahl;
    h.Vorspann = folgen;
    h.Lesung = {vonUs, bisUs, kettenZeit, record(anzahl - 1).IstLeerlauf()};
    h.VerlustDanach = abgeschnitten;
    kette->Records += anzahl;
    kette->NeueRecords += anzahl - folgen;
    kette->Letzte = kettenZeit;
    kette->Leerlauf = kettenLeerlauf;
    // A time ahead of the old one is taken when a later whole answer goes on with it: noise
    // that the box's next answer continues does not come by chance.
    const bool bestaetigt =
        !kette->Neustart && kette->Anzahl >= 2 && record(anzahl - 1).IstLeerlauf();
    if (kette->NeueRecords >= USB_ZEITSPRUNG_RECORDS || bestaetigt) {
        for (tKette& k : z.Ketten)
            if (&k != kette && k.Anzahl > 0)
                VerwirfKette(d, k);
        UebernimmKette(d, *kette);
    }
    return tUrteil::Gehalten;
}

bool TUSBReadZyklus::NimmRecords(TDevice& d, const uint8_t* records, int von, int bis, int anzahl,
                                 int64_t vonUs, int64_t bisUs)
{
    tBoxZustand& z = m_Zustand[static_cast<std::size_t>(d.ListIndex)];
    const bool kandidat = m_Kandidat[static_cast<std::size_t>(d.ListIndex)];
    bool leerlauf = false;
    for (int i = von; i < bis; ++i) {
        const tUSBRecord record = USB_LeseRecord(records + i * USB_RECORD_LAENGE);
        leerlauf = record.IstLeerlauf();
        const int fehlend = USB_FehlendeToken(d.LetzteTokenID, record.TokenID);
        if (USB_PruefeToken(d.LetzteTokenID, record.TokenID) != USB_OK) {
            {
                std::lock_guard lock(*RealTimeCriticalSection);
                TimerData->USBTokenFehler = 1;
            }
            TokenLuecke(d, fehlend);
        }
        // Extended in arrival order, every record of the box included, so that a wrap
        // between two polls is seen whatever the records carry.
        const int64_t ticks =
            static_cast<int64_t>(USB_ErweitereTimer(d.LetzteBoxTicks, record.Timer));
        if (leerlauf)
            z.LeerlaufTicks = ticks;
        const int64_t renn = ticks + z.Verschiebung;
        if (fehlend > 0 || z.Verlust)
            PruefeVerloreneFlanken(d, record, renn);
        z.Verlust = false;
        z.Port = {record.Port1, record.Port2};
        z.PortTicks = renn;
        if (kandidat)
            Speichere(d, record, static_cast<uint64_t>(renn));
        // The answer's idle record: the box's time when it answered, the bound for a later
        // restart.
        if (leerlauf && i == anzahl - 1)
            z.Bezug = {vonUs, bisUs, renn, true};
    }
    return leerlauf;
}

void TUSBReadZyklus::LoeseVorbehalt(TDevice& d, bool glaubwuerdig, bool folgt)
{
    tBoxZustand& z = m_Zustand[static_cast<std::size_t>(d.ListIndex)];
    tGehalten& v = z.Vorbehalt;
    if (glaubwuerdig && !folgt) {
        // Noise behind a good echo (or, rarely, the box's own records with a restart of its
        // timer right after them): taken, it would be the old time a restart lies behind.
        // What the box sent with it is lost; a cut answer was told when it came.
        if (!v.VerlustDanach)
            AntwortGestoert(d, QStringLiteral("Antwort gestört"));
        LogVerworfen(d, v.Anzahl);
        z.Verlust = true;
    } else {
        NimmRecords(d, v.Records.data(), 0, v.Anzahl, v.Anzahl, v.Lesung.VonUs, v.Lesung.BisUs);
        z.Verlust = z.Verlust || v.VerlustDanach;
    }
    v = {};
}

void TUSBReadZyklus::LogVerworfen(TDevice& d, int records)
{
    LogSystem(QStringLiteral("Error ReadZyklus:  USB-Device %1: %2 Record(s) mit unmöglicher "
                             "Boxzeit (zuletzt %3) verworfen")
                  .arg(GeraetText(d))
                  .arg(records)
                  .arg(static_cast<uint32_t>(d.LetzteBoxTicks)));
}

void TUSBReadZyklus::VerwirfKette(TDevice& d, tKette& kette)
{
    LogVerworfen(d, kette.Records);
    kette = {};
    AntwortGestoert(d, QStringLiteral("Antwort gestört"));
    MerkeVerlust(d);
}

void TUSBReadZyklus::UebernimmKette(TDevice& d, tKette& kette)
{
    tBoxZustand& z = m_Zustand[static_cast<std::size_t>(d.ListIndex)];
    const tGehalten& erste = kette.Antworten[0];
    // The old time's last records came before the new time began.
    NimmRecords(d, erste.Records.data(), 0, erste.Vorspann, erste.Anzahl, erste.Lesung.VonUs,
                erste.Lesung.BisUs);
    uint32_t alt = static_cast<uint32_t>(d.LetzteBoxTicks);
    const uint32_t neu =
        USB_LeseRecord(erste.Records.data() + erste.Vorspann * USB_RECORD_LAENGE).Timer;
    if (kette.Neustart) {
        // The timer runs from a fresh start: the new time line begins at its first record and
        // is placed where the readings put it on the race's.
        std::array<tUSBLesung, USB_ZEITSPRUNG_RECORDS> lesungen;
        for (int i = 0; i < kette.Anzahl; ++i)
            lesungen[static_cast<std::size_t>(i)] =
                kette.Antworten[static_cast<std::size_t>(i)].Lesung;
        const int64_t altEnde =
            std::max(d.LetzteBoxTicks + z.Verschiebung, static_cast<int64_t>(d.LetzteBoxZeit));
        const tUSBNeustartLage lage =
            USB_LegeNeustart(z.Bezug, altEnde, lesungen.data(), kette.Anzahl);
        z.Verschiebung = lage.Verschiebung;
        const QString genau = lage.Unsicher < 0
                                  ? QStringLiteral("Lage unbekannt")
                                  : QStringLiteral("±%1 ms").arg(
                                        USB_TimerZuMs(static_cast<uint64_t>(lage.Unsicher)) + 1);
        Hinweis(QStringLiteral("USB-Box %1: Boxzeit neu gestartet (%2 -> %3), %4: Runde über den "
                               "Neustart nur ungefähr (%5)")
                    .arg(GeraetText(d))
                    .arg(alt)
                    .arg(neu)
                    .arg(SpurenText(d.ListIndex), genau));
        d.LetzteBoxTicks = -1;
    } else {
        int64_t vor = d.LetzteBoxTicks;
        USB_ErweitereTimer(vor, neu);
        if (kette.NeueRecords < USB_ZEITSPRUNG_RECORDS) {
            // Confirmed by the box's next whole answer: its time ran further than the PC's
            // clock, nothing was lost on the way (the token rule tells a loss).
            LogSystem(QStringLiteral("USB-Device %1: Boxzeit läuft der PC-Uhr voraus (%2 -> %3)")
                          .arg(GeraetText(d))
                          .arg(alt)
                          .arg(neu));
        } else {
            // Ahead of the box's time: the time it had was set by a garbled record.
            Hinweis(QStringLiteral(
                        "USB-Box %1: Boxzeit springt von %2 auf %3, %4: evtl. fehlt eine Runde")
                        .arg(GeraetText(d))
                        .arg(alt)
                        .arg(neu)
                        .arg(SpurenText(d.ListIndex)));
        }
        d.LetzteBoxTicks = vor;
    }
    z.LeerlaufTicks = -1;
    d.LetzteTokenID = -1;
    for (int i = 0; i < kette.Anzahl; ++i) {
        const tGehalten& h = kette.Antworten[static_cast<std::size_t>(i)];
        NimmRecords(d, h.Records.data(), i == 0 ? h.Vorspann : 0, h.Anzahl, h.Anzahl,
                    h.Lesung.VonUs, h.Lesung.BisUs);
        z.Verlust = z.Verlust || h.VerlustDanach;
    }
    kette = {};
}

void TUSBReadZyklus::Speichere(TDevice& d, const tUSBRecord& r, uint64_t ticks)
{
    tRingEintrag& e = d.EreignisRing[d.RingSchreibIndex];
    e.Digital = r.DigitalWert;
    e.Eingaenge = {r.Port1, r.Port2};
    e.Timer = ticks;
    if (r.IstLeerlauf())
        d.LetzteBoxZeit = ticks;
    d.RingSchreibIndex = NaechsterRingIndex(d.RingSchreibIndex);
}

int TUSBReadZyklus::NaechstesEreignis(uint64_t& timer) const
{
    int gewaehlt = -1;
    for (int i = 0; i < m_Liste.Count(); ++i) {
        const TDevice* d = m_Liste.GetDevice(i);
        if (!m_Kandidat[static_cast<std::size_t>(i)] || d->RingLeseIndex == d->RingSchreibIndex)
            continue;
        // A later box must be strictly earlier to win: equal times go in list order.
        const uint64_t t = d->EreignisRing[d->RingLeseIndex].Timer;
        if (gewaehlt < 0 || t < timer) {
            gewaehlt = i;
            timer = t;
        }
    }
    return gewaehlt;
}

int TUSBReadZyklus::Mische()
{
    int freigegeben = 0;
    for (;;) {
        uint64_t m = KeinEreignis; // the earliest time every box has reported
        for (int i = 0; i < m_Liste.Count(); ++i) {
            // A box that failed its turn holds nobody back: what the others timed meanwhile
            // goes on to the kernel, and its own events follow when it answers again.
            const std::size_t k = static_cast<std::size_t>(i);
            if (m_Kandidat[k] && !m_Zustand[k].Ausgefallen)
                m = std::min(m, m_Liste.GetDevice(i)->LetzteBoxZeit);
        }
        uint64_t timer = 0;
        const int gewaehlt = NaechstesEreignis(timer);
        // Released only once every box has reported a time at least as late as the event:
        // then no earlier event can still come from another box.
        if (gewaehlt < 0 || timer > m)
            return freigegeben;
        GibFrei(*m_Liste.GetDevice(gewaehlt));
        ++freigegeben;
    }
}

void TUSBReadZyklus::GibFrei(TDevice& d)
{
    const tRingEintrag e = d.EreignisRing[d.RingLeseIndex];
    d.RingLeseIndex = NaechsterRingIndex(d.RingLeseIndex);
    // The race clock is 32-bit ms (it wraps after 24.8 days of box time); the device and the
    // race records keep the box's own 32-bit timer, whose differences stay right across its wrap.
    const int32_t ms = static_cast<int32_t>(USB_TimerZuMs(e.Timer));
    const uint32_t roh = static_cast<uint32_t>(e.Timer);

    if (LogFileHelper && LogFileHelper->USBAn())
        LogBoxEreignis(d, e);

    try {
        {
            std::lock_guard lock(*RealTimeCriticalSection);
            d.EreignisTimer = roh;
            d.EreignisZeit = ms;
            if (m_Optionen.ZeitnahmeTyp == 1) {
                TimerData->Jetzt = ms;
                TimerData->EreignisTimerRoh = roh;
            }
            d.Eingaenge[0].store(e.Eingaenge[0], std::memory_order_relaxed);
            d.Eingaenge[1].store(e.Eingaenge[1], std::memory_order_relaxed);
            d.EreignisCode = e.Digital;
            m_Optionen.Senke->Zyklus(d, e);
        }
        m_Optionen.Senke->NachZyklus();
    } catch (const std::exception& fehler) {
        LogSystem(QStringLiteral("Exception im USB-ReadZyklus (Kernel): ") +
                  QString::fromLocal8Bit(fehler.what()));
    } catch (...) {
        LogSystem(QStringLiteral("Exception im USB-ReadZyklus (Kernel)"));
    }
}

void TUSBReadZyklus::LogBoxEreignis(TDevice& d, const tRingEintrag& e)
{
    if (e.Digital != 0) {
        LogUSB(QStringLiteral("%1 Digital Eingang: %2  ID: %3 SensorzeitTimerCounter: %4")
                   .arg(GeraetText(d))
                   .arg(e.Digital >> 4)
                   .arg(e.Digital & 0x0F)
                   .arg(static_cast<uint32_t>(e.Timer)));
        return;
    }
    QString zeile;
    const auto teil = [&](int byte, const char* bereich) {
        zeile += QStringLiteral("%1%2: %3 SensorzeitTimerCounter: %4")
                     .arg(GeraetText(d), QLatin1String(bereich))
                     .arg(e.Eingaenge[static_cast<std::size_t>(byte)], 2, 16, QLatin1Char('0'))
                     .arg(static_cast<uint32_t>(e.Timer));
    };
    if (e.Eingaenge[0] != d.EingaengeGeloggt[0])
        teil(0, "(E1-E8)");
    if (d.AnzahlEingaenge > 8 && e.Eingaenge[1] != d.EingaengeGeloggt[1])
        teil(1, "(E9-E16)");
    if (!zeile.isEmpty())
        LogUSB(zeile);
    d.EingaengeGeloggt = e.Eingaenge;
}

int32_t TUSBReadZyklus::SendeTankWerte()
{
    uint8_t tntVorhanden = 0;
    int16_t pauseStatus = 0;
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        tntVorhanden = TimerData->TNTVorhanden;
        pauseStatus = TimerData->TNTPauseStatus;
    }
    if (!tntVorhanden)
        return USB_OK;

    int32_t ergebnis = USB_OK;
    for (int i = 0; i < m_Liste.Count(); ++i) {
        TDevice* d = m_Liste.GetDevice(i);
        if (!d || (d->DeviceType != dtTNT && d->DeviceType != dtTNTPlus))
            continue;
        for (int k = 1; k <= std::min(d->AnzahlKanaele, MaxKanaele); ++k) {
            bool neu = false;
            uint8_t wert = 0;
            {
                std::unique_lock<std::recursive_mutex> lock;
                if (m_Optionen.TankSperre)
                    lock = std::unique_lock(*m_Optionen.TankSperre);
                neu = d->KanalNeu[k];
                if (neu) {
                    wert = d->KanalWert[k];
                    d->KanalNeu[k] = false;
                }
            }
            if (!neu)
                continue;
            if (const int32_t rc = USB_TNTSetChannel(d->USBInstanz, k, wert); rc != USB_OK) {
                ergebnis = rc;
                m_Fehlgeschlagen[static_cast<std::size_t>(i)] = 1;
                LogSystem(QStringLiteral("Error USB_TNTSetChannel:  USB-Device ") + GeraetText(*d));
            }
        }
    }
    if (pauseStatus == 2) {
        // The refuelling wait is over: the boxes that hold the lanes let them go.
        for (int i = 0; i < m_Liste.Count(); ++i) {
            TDevice* d = m_Liste.GetDevice(i);
            if (d && (d->DeviceType == dtTNTPlus || d->DeviceType == dtRelaisModul12E4A))
                USB_Start(d->USBInstanz, 1);
        }
        std::lock_guard lock(*RealTimeCriticalSection);
        if (TimerData->TNTPauseStatus == 2)
            TimerData->TNTPauseStatus = 3;
    }
    return ergebnis;
}

// --- the thread ---

class TMyOwnThread
{
public:
    TMyOwnThread(TDevList& liste, const tUSBReadZyklusOptionen& optionen)
        : m_Liste(liste), m_Optionen(optionen), m_Zyklus(liste, optionen)
    {
        m_Zyklus.SetzeStopFlag(&m_Stop);
    }
    ~TMyOwnThread()
    {
        FordereStopAn();
        if (m_Thread.joinable())
            m_Thread.join();
    }

    void Starte()
    {
        m_Thread = std::thread([this] { Execute(); });
    }
    void FordereStopAn()
    {
        m_Stop.store(true);
        m_Wecker.Setze();
    }

    TUsbSignal Lapwerk1; // set by the thread as its last act
    TUsbSignal Lapwerk2; // set when a requested sync is done
    std::atomic<uint8_t> USBSyncAnforderung{0};

private:
    void Execute();
    void ErhoehePrioritaet();

    TDevList& m_Liste;
    tUSBReadZyklusOptionen m_Optionen;
    TUSBReadZyklus m_Zyklus;
    std::atomic<bool> m_Stop{false};
    TUsbSignal m_Wecker; // wakes the parked thread for a stop
    std::thread m_Thread;
};

void TMyOwnThread::ErhoehePrioritaet()
{
    // The lowest real-time priority already runs before every normal thread; the thread
    // blocks in its transfers, so it cannot starve the machine. Refused without the right to
    // it (no rtprio limit): then it runs at normal priority.
    sched_param p{};
    p.sched_priority = sched_get_priority_min(SCHED_FIFO);
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &p);
}

void TMyOwnThread::Execute()
{
    if (m_Optionen.HoechstePrioritaet)
        ErhoehePrioritaet();
    bool fehlerEnde = false;
    try {
        {
            std::lock_guard lock(*RealTimeCriticalSection);
            TimerData->USBFehlerInFolge = 0;
            TimerData->USBFehlerStatus = 0;
        }
        for (;;) {
            int32_t ergebnis = m_Zyklus.Durchlauf();
            // A pass without events gives the other threads their turn before the boxes are
            // asked again.
            if (!m_Zyklus.BrachteEreignisse())
                UsbPause(m_Optionen.LeerlaufPauseMs);

            if (const uint8_t anforderung = USBSyncAnforderung.load(); anforderung != 0) {
                if (anforderung == 1) {
                    int position = 0;
                    ergebnis = USB_SyncBoxen(m_Liste, position, m_Optionen.SyncWartezeiten);
                    if (ergebnis != USB_OK)
                        LogSystem(QStringLiteral("Error tcSYNCRESET: %1").arg(ergebnis));
                }
                USBSyncAnforderung.store(0);
                Lapwerk2.Setze();
            }

            int32_t inFolge = 0;
            {
                std::lock_guard lock(*RealTimeCriticalSection);
                TimerData->USBFehlerInFolge =
                    ergebnis != USB_OK ? TimerData->USBFehlerInFolge + 1 : 0;
                inFolge = TimerData->USBFehlerInFolge;
            }
            if (inFolge >= USB_MAX_FEHLER_IN_FOLGE) {
                LogSystem(QStringLiteral(
                    "USB-Error: Mehr als 30 USB-Errors aufgetreten -> RBS wird geschlossen"));
                // Named before the state is set: the race window reads them when it sees it.
                const QString boxen = m_Zyklus.FehlerBoxen();
                if (!boxen.isEmpty())
                    LogSystem(QStringLiteral("USB-Error: ausgefallen: ") + boxen);
                SetzeFehlerBoxen(boxen);
                // Parked until the race window, seeing the state, ends the race and the stop
                // resets the state.
                SetzeFehlerStatus(USB_ERROR_ALLGEMEIN);
                while (FehlerStatus() == USB_ERROR_ALLGEMEIN && !m_Stop.load())
                    m_Wecker.Warte(500);
                SetzeFehlerBoxen(QString());
                std::lock_guard lock(*RealTimeCriticalSection);
                TimerData->USBFehlerInFolge = 0;
            }
            SetzeFehlerStatus(USB_OK);
            if (m_Stop.load())
                break;
        }
    } catch (const std::exception& fehler) {
        LogSystem(QStringLiteral("Exception im USB-ReadZyklus-Thread: ") +
                  QString::fromLocal8Bit(fehler.what()));
        fehlerEnde = true;
    } catch (...) {
        LogSystem(QStringLiteral("Exception im USB-ReadZyklus-Thread"));
        fehlerEnde = true;
    }
    // A thread that ends by a fault must not leave the race standing still without a word:
    // the error state makes the race window end the race with its message.
    if (fehlerEnde && !m_Stop.load())
        SetzeFehlerStatus(USB_ERROR_ALLGEMEIN);
    // A sync request that is still open will not be served: its waiter is released now and,
    // finding the request not cleared, reports the failure.
    Lapwerk2.Setze();
    Lapwerk1.Setze();
}

// --- program-wide thread ---

namespace {

// Guards g_Thread (window thread and tests); never held while waiting for the thread. A sync
// waiter holds its own reference, so the stop cannot free the thread object under it.
std::mutex g_ThreadMutex;
std::shared_ptr<TMyOwnThread> g_Thread;

} // namespace

int32_t USB_StarteReadZyklusThread(TDevList& liste, const tUSBReadZyklusOptionen& optionen)
{
    std::lock_guard lock(g_ThreadMutex);
    if (g_Thread || !optionen.Senke || !TimerData || !RealTimeCriticalSection)
        return USB_ERROR_ALLGEMEIN;
    liste.ResetRinge();
    SetzeFehlerStatus(USB_OK);
    SetzeFehlerBoxen(QString());
    try {
        auto thread = std::make_shared<TMyOwnThread>(liste, optionen);
        thread->Starte();
        g_Thread = std::move(thread);
    } catch (const std::exception& fehler) {
        // No thread runs: nothing is left behind for USB_BeendeReadZyklusThread to wait for.
        LogSystem(QStringLiteral("USB-ReadZyklus-Thread nicht gestartet: ") +
                  QString::fromLocal8Bit(fehler.what()));
        return USB_ERROR_ALLGEMEIN;
    }
    return USB_OK;
}

void USB_BeendeReadZyklusThread()
{
    std::shared_ptr<TMyOwnThread> thread;
    {
        std::lock_guard lock(g_ThreadMutex);
        thread = std::move(g_Thread);
    }
    if (!thread)
        return;
    thread->FordereStopAn();
    SetzeFehlerStatus(USB_OK); // releases a thread parked in the error state
    if (!thread->Lapwerk1.Warte(5000))
        ZeigeFehler(QStringLiteral("Fehler bei USB_BeendeReadZyklusThread aufgetreten !"));
    thread.reset(); // joins (unless a sync waiter still holds it): a box turn ends with its
                    // transfer's time-out at the latest
}

int32_t USB_SyncAnfordern(int warteMs)
{
    std::shared_ptr<TMyOwnThread> thread;
    {
        std::lock_guard lock(g_ThreadMutex);
        thread = g_Thread;
    }
    if (!thread)
        return USB_ERROR_ALLGEMEIN;
    thread->Lapwerk2.Ruecksetze();
    thread->USBSyncAnforderung.store(1);
    // The thread clears the request when it has run the sync; an ending thread sets the event
    // with the request still open.
    const bool gesetzt = thread->Lapwerk2.Warte(warteMs);
    return gesetzt && thread->USBSyncAnforderung.load() == 0 ? USB_OK : USB_ERROR_ALLGEMEIN;
}

int USB_BoxOhneAntwortSeit(int ms)
{
    const int64_t seit = g_AustauschSeitMs.load(std::memory_order_acquire);
    if (seit < 0 || UsbJetztMs() - seit < ms)
        return -1;
    return g_AustauschGeraet.load(std::memory_order_relaxed);
}

QString USB_FehlerBoxen()
{
    std::lock_guard lock(g_FehlerBoxenMutex);
    return g_FehlerBoxen;
}

bool USB_ReadZyklusThreadLaeuft()
{
    std::lock_guard lock(g_ThreadMutex);
    return g_Thread != nullptr;
}
