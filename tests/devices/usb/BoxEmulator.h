// Emulated boxes behind the transport interface: answers every command of the box protocol
// from the box's side, keeps per box a queue of sensor events with their tokens and a box
// timer, models the sync wire between the boxes, and has fault switches.
//
// Header-only, so that the benchmarks can use it without linking the tests.
//
// Threading: every member locks the emulator's mutex, so a test thread may queue events and
// flip fault switches while the box read-cycle thread exchanges with the boxes.
#pragma once

#include "devices/usb/UUSBCodec.h"
#include "devices/usb/UsbTransport.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <libusb.h>
#include <mutex>
#include <stdexcept>
#include <vector>

class TBoxEmulator final : public TUsbTransport
{
public:
    static constexpr int MaxBoxen = 8;
    static constexpr int QueueKapazitaet = 4096;

    enum tFehler : int {
        efFalschesEcho,        // the answer's first byte is not the command byte
        efKurzeAntwort,        // the answer lacks its last byte
        efZeitueberschreitung, // the box does not answer (libusb time-out)
        efTokenLuecke,         // the next queued event skips one token number (then clears)
        efBlockiert,           // read cycles get the echo only: no events, no idle time
        efSyncVerweigert,      // ":" reports 0 (the sync did not arrive)
        efNichtOeffnen,        // the box cannot be opened
        efAusnahme,            // the exchange throws (a broken transport)
        efAuffuellen,          // ">" and "3" answers are padded to 64 bytes: idle records up to
                               // the last whole record, then filler bytes
        efStumm,               // connected, but no answer: every exchange runs into its read
                               // time-out (scaled by SetzeZeitfaktor) and fails
        AnzahlFehler
    };

    // Adds a connected box of the device type; returns its number (0, 1, ...), which is also
    // its place in the search order.
    int NeueBox(uint8_t deviceType, uint8_t boxnummer = 0)
    {
        std::lock_guard lock(m_Mutex);
        tBox& box = m_Box[static_cast<std::size_t>(m_AnzahlBoxen)];
        box = tBox{};
        box.DeviceType = deviceType;
        box.Eeprom[0] = boxnummer;
        box.EingangsBytes = (deviceType == 5 || deviceType == 9 || deviceType == 11) ? 2 : 1;
        return m_AnzahlBoxen++;
    }

    // Queues one event record at box time `timer` (which also becomes the box's time when
    // later than it, across the timer's wrap). False when the queue is full.
    bool Ereignis(int nr, uint32_t timer, uint8_t port1, uint8_t port2 = 0, uint8_t digital = 0)
    {
        std::lock_guard lock(m_Mutex);
        return Reihe(Box(nr), timer, port1, port2, digital);
    }

    // A clock that all boxes run on (ticks since the test's zero, not wrapped): each box's
    // timer is this clock less the moment its timer last started (0 until it restarts). The
    // clock only moves forward and only when the test moves it, in one step with the boxes'
    // timers, so an answer always carries the clock's time of the moment it was built.
    void SetzeWeltzeit(uint64_t ticks)
    {
        std::lock_guard lock(m_Mutex);
        Weltzeit(ticks);
    }
    // The box records an event at `ticks` of the shared clock, which every box's time reaches.
    bool Weltereignis(int nr, uint64_t ticks, uint8_t port1, uint8_t digital = 0)
    {
        std::lock_guard lock(m_Mutex);
        Weltzeit(ticks);
        tBox& box = Box(nr);
        return Reihe(box, static_cast<uint32_t>(ticks - box.Nullpunkt), port1, 0, digital);
    }
    // The shared clock in µs, as the read cycle's PC clock.
    int64_t WeltUs()
    {
        std::lock_guard lock(m_Mutex);
        return static_cast<int64_t>(m_Welt * 1000000 / USB_TICKS_PRO_SEKUNDE);
    }
    // The box's timer starts afresh now (a power dip, its own reset): from 0 at the shared
    // clock's time, its tokens from 1. Events it recorded before and has not sent yet are kept.
    void Neustart(int nr)
    {
        std::lock_guard lock(m_Mutex);
        Starte(Box(nr));
    }

    // The box's current time (its idle records carry it).
    void SetzeZeit(int nr, uint32_t timer)
    {
        std::lock_guard lock(m_Mutex);
        Box(nr).Timer = timer;
    }
    // Ticks the box's timer advances on every read-cycle request (0 = stands still).
    void SetzeTakt(int nr, uint32_t ticksProAnfrage)
    {
        std::lock_guard lock(m_Mutex);
        Box(nr).TicksProAnfrage = ticksProAnfrage;
    }
    uint32_t Zeit(int nr)
    {
        std::lock_guard lock(m_Mutex);
        return Box(nr).Timer;
    }
    void SetzeFehler(int nr, tFehler fehler, bool an)
    {
        std::lock_guard lock(m_Mutex);
        Box(nr).Fehler[fehler] = an;
        m_Warten.notify_all();
    }
    // Unplugs the box (it keeps its timer and its queued events, as a box with its own power
    // does): it is no longer found, cannot be opened, and every handle to it fails.
    void Abstecken(int nr)
    {
        std::lock_guard lock(m_Mutex);
        tBox& box = Box(nr);
        box.Abgesteckt = true;
        ++box.Steckung; // handles opened before stay dead
    }
    // Plugs it back, on its old device path or on a new one; `neustart`: the plugging reset it
    // (see Neustart).
    void Anstecken(int nr, bool neuerPfad, bool neustart = false)
    {
        std::lock_guard lock(m_Mutex);
        tBox& box = Box(nr);
        box.Abgesteckt = false;
        if (neustart)
            Starte(box);
        if (neuerPfad)
            ++box.PfadNr;
        m_Warten.notify_all();
    }
    QString Pfad(int nr)
    {
        std::lock_guard lock(m_Mutex);
        return PfadVon(nr);
    }
    // The next read-cycle answer of the box is built (and takes its events from the queue) but
    // arrives as these bytes.
    void Verfaelsche(int nr, std::vector<uint8_t> bytes)
    {
        std::lock_guard lock(m_Mutex);
        Box(nr).Verfaelschungen.push_back(std::move(bytes));
    }
    // The next read-cycle answer of the box that carries an event loses its last `bytes` bytes.
    void Kuerze(int nr, int bytes)
    {
        std::lock_guard lock(m_Mutex);
        Box(nr).Kuerzungen.push_back(bytes);
    }
    // Every answer of the box comes `ms` late (a late answer past the scaled time-out is none).
    void SetzeVerzoegerung(int nr, int ms)
    {
        std::lock_guard lock(m_Mutex);
        Box(nr).VerzoegerungMs = ms;
    }
    // The real wait of a time-out is the command's time-out times this factor (1 = as given).
    void SetzeZeitfaktor(double faktor)
    {
        std::lock_guard lock(m_Mutex);
        m_Zeitfaktor = faktor;
    }
    // Clears efStumm and wakes an exchange that waits on it.
    void Wecke()
    {
        std::lock_guard lock(m_Mutex);
        m_Warten.notify_all();
    }
    void SetzeVersion(int nr, uint8_t haupt, uint8_t neben)
    {
        std::lock_guard lock(m_Mutex);
        Box(nr).Version = {haupt, neben};
    }
    void SetzeAnalog(int nr, int eingang, uint8_t wert)
    {
        std::lock_guard lock(m_Mutex);
        Box(nr).Analog[static_cast<std::size_t>(eingang - 1)] = wert;
    }

    // Observations.
    int Anfragen(int nr, uint8_t befehl)
    {
        std::lock_guard lock(m_Mutex);
        return Box(nr).Anfragen[befehl];
    }
    int AusstehendeVerfaelschungen(int nr) // garbled answers not yet sent
    {
        std::lock_guard lock(m_Mutex);
        return static_cast<int>(Box(nr).Verfaelschungen.size());
    }
    int LetzteZeitueberschreitung(int nr, uint8_t befehl) // read time-out of the last request
    {
        std::lock_guard lock(m_Mutex);
        return Box(nr).LeseZeit[befehl];
    }
    std::array<uint8_t, 2> Ausgaenge(int nr)
    {
        std::lock_guard lock(m_Mutex);
        return Box(nr).Ausgaenge;
    }
    std::array<uint8_t, 8> Kanaele(int nr)
    {
        std::lock_guard lock(m_Mutex);
        return Box(nr).Kanal;
    }
    int WartendeEreignisse(int nr)
    {
        std::lock_guard lock(m_Mutex);
        return Box(nr).QueueAnzahl;
    }
    bool SyncMaster(int nr)
    {
        std::lock_guard lock(m_Mutex);
        return Box(nr).Master;
    }
    // Order of the commands all boxes received: (box, command byte), at most 256 kept.
    std::vector<std::pair<int, uint8_t>> Protokoll()
    {
        std::lock_guard lock(m_Mutex);
        return {m_Protokoll.begin(), m_Protokoll.begin() + m_ProtokollAnzahl};
    }
    void LoescheProtokoll()
    {
        std::lock_guard lock(m_Mutex);
        m_ProtokollAnzahl = 0;
    }

    // --- TUsbTransport ---
    int32_t FindeBoxen(std::vector<QString>& pfade) override
    {
        std::lock_guard lock(m_Mutex);
        pfade.clear();
        for (int i = 0; i < m_AnzahlBoxen; ++i)
            if (!Box(i).Abgesteckt)
                pfade.push_back(PfadVon(i));
        return 0;
    }
    int32_t Oeffne(int index, const QString& pfad) override
    {
        std::lock_guard lock(m_Mutex);
        m_Slot[static_cast<std::size_t>(index)] = -1;
        int nr = -1;
        for (int i = 0; i < m_AnzahlBoxen; ++i)
            if (PfadVon(i) == pfad)
                nr = i;
        if (nr < 0 || Box(nr).Fehler[efNichtOeffnen] || Box(nr).Abgesteckt)
            return USB_LibUsbFehler(LIBUSB_ERROR_NO_DEVICE);
        m_Slot[static_cast<std::size_t>(index)] = nr;
        m_SlotSteckung[static_cast<std::size_t>(index)] = Box(nr).Steckung;
        return 0;
    }
    void Schliesse(int index) override
    {
        std::lock_guard lock(m_Mutex);
        m_Slot[static_cast<std::size_t>(index)] = -1;
    }
    bool IstOffen(int index) const override
    {
        std::lock_guard lock(m_Mutex);
        return m_Slot[static_cast<std::size_t>(index)] >= 0;
    }
    int32_t Austausch(int index, const uint8_t* anfrage, int anfrageLaenge, uint8_t* antwort,
                      int kapazitaet, int& gelesen, int schreibZeit, int leseZeit) override
    {
        std::unique_lock lock(m_Mutex);
        gelesen = 0;
        const int nr = m_Slot[static_cast<std::size_t>(index)];
        if (nr < 0)
            return USB_ERROR_HANDLE;
        if (!Erreichbar(index))
            return USB_LibUsbFehler(LIBUSB_ERROR_NO_DEVICE);
        tBox& box = Box(nr);
        const uint8_t befehl = anfrage[0];
        ++box.Anfragen[befehl];
        box.LeseZeit[befehl] = leseZeit;
        if (m_ProtokollAnzahl < static_cast<int>(m_Protokoll.size()))
            m_Protokoll[static_cast<std::size_t>(m_ProtokollAnzahl++)] = {nr, befehl};
        if (box.Fehler[efAusnahme])
            throw std::runtime_error("Box-Emulator: Ausnahme");
        if (box.Fehler[efZeitueberschreitung])
            return USB_LibUsbFehler(LIBUSB_ERROR_TIMEOUT);
        if (box.Fehler[efStumm] || box.VerzoegerungMs > 0) {
            // Waits without the lock, so that the test can plug, unplug and switch meanwhile.
            const auto grenze =
                std::chrono::steady_clock::now() +
                std::chrono::microseconds(static_cast<int64_t>(1000.0 * leseZeit * m_Zeitfaktor));
            const auto antwortZeit =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(box.VerzoegerungMs);
            const auto ende = box.Fehler[efStumm] ? grenze : std::min(grenze, antwortZeit);
            const bool antwortet = m_Warten.wait_until(lock, ende, [&] {
                return !Erreichbar(index) ||
                       (!box.Fehler[efStumm] && std::chrono::steady_clock::now() >= antwortZeit);
            });
            if (!Erreichbar(index))
                return USB_LibUsbFehler(LIBUSB_ERROR_NO_DEVICE);
            if (!antwortet && (box.Fehler[efStumm] || antwortZeit > grenze))
                return USB_LibUsbFehler(LIBUSB_ERROR_TIMEOUT);
        }

        int n = 1;
        antwort[0] = befehl;
        const auto parameter = [&](int i) -> uint8_t { return i < anfrageLaenge ? anfrage[i] : 0; };
        switch (befehl) {
        case 'B':
            antwort[n++] = box.DeviceType;
            break;
        case 0x00:
            antwort[n++] = 0;
            antwort[n++] = box.Version[1];
            antwort[n++] = box.Version[0];
            break;
        case '1':
            SetzeAusgaenge(box, anfrage, anfrageLaenge);
            break;
        case '2':
            antwort[n++] = box.Port1;
            if (box.EingangsBytes > 1)
                antwort[n++] = box.Port2;
            break;
        case 0x40:
            for (uint8_t wert : box.Analog)
                antwort[n++] = wert;
            break;
        case '?':
            box.SensorMaske = parameter(1);
            break;
        case 'Q':
            box.Kanal[parameter(1) & 7] = parameter(2);
            break;
        case 'S':
            box.StartWert = parameter(1);
            break;
        case '=':
            box.Master = parameter(1) != 0;
            break;
        case '<':
            antwort[n++] = AndererMaster(nr) ? 1 : 0;
            break;
        case '7':
            box.SyncBereit = true;
            box.SyncWartet = false;
            box.SyncOk = false;
            break;
        case '9':
            box.SyncWartet = box.SyncBereit;
            break;
        case '8':
            // The master's start pulse on the sync wire zeroes every waiting box's timer.
            for (int i = 0; i < m_AnzahlBoxen; ++i) {
                tBox& b = Box(i);
                if (i == nr || b.SyncWartet) {
                    b.Timer = 0;
                    b.Nullpunkt = m_Welt;
                    b.SyncOk = true;
                    b.SyncWartet = false;
                }
            }
            break;
        case ':':
            antwort[n++] = box.SyncOk && !box.Fehler[efSyncVerweigert] ? 1 : 0;
            break;
        case '>':
            SetzeAusgaenge(box, anfrage, anfrageLaenge);
            box.Timer += box.TicksProAnfrage;
            [[fallthrough]];
        case '3':
            if (!box.Fehler[efBlockiert])
                n = SchreibeRecords(box, antwort, std::min(kapazitaet, USB_MAX_ANTWORT));
            if (box.Fehler[efAuffuellen])
                n = FuelleAuf(box, antwort, n, std::min(kapazitaet, USB_MAX_ANTWORT));
            break;
        case 'A':
            for (int i = 0; i < 16; ++i)
                antwort[n++] = box.Analog[static_cast<std::size_t>(i)];
            break;
        case 'E':
            antwort[n++] = box.Eeprom[parameter(1)];
            break;
        case '4':
            antwort[n++] = box.Version[1];
            antwort[n++] = box.Version[0];
            break;
        default: // 'C', ';', 'P', 'F': echo only
            break;
        }
        if (box.Fehler[efFalschesEcho])
            antwort[0] = static_cast<uint8_t>(befehl + 1);
        if (box.Fehler[efKurzeAntwort])
            --n;
        if (befehl == '>' && !box.Verfaelschungen.empty()) {
            const std::vector<uint8_t> bytes = std::move(box.Verfaelschungen.front());
            box.Verfaelschungen.pop_front();
            n = static_cast<int>(std::min<std::size_t>(bytes.size(), USB_MAX_ANTWORT));
            std::copy(bytes.begin(), bytes.begin() + n, antwort);
        } else if (befehl == '>' && !box.Kuerzungen.empty()) {
            // The answer breaks off inside its last event record (losing an idle record alone
            // would lose nothing).
            int ende = n;
            while (ende > 1 && antwort[ende - USB_RECORD_LAENGE] == 0)
                ende -= USB_RECORD_LAENGE;
            if (ende > 1) {
                n = ende - box.Kuerzungen.front();
                box.Kuerzungen.pop_front();
            }
        }
        gelesen = n;
        return 0;
    }

private:
    struct tBox
    {
        uint8_t DeviceType = 1;
        int EingangsBytes = 1;
        std::array<uint8_t, 2> Version{1, 0}; // major, minor
        std::array<uint8_t, 256> Eeprom{};
        std::array<uint8_t, 16> Analog{};
        std::array<uint8_t, 2> Ausgaenge{};
        std::array<uint8_t, 8> Kanal{};
        uint8_t SensorMaske = 0;
        uint8_t StartWert = 0;
        uint8_t Port1 = 0;
        uint8_t Port2 = 0;
        uint32_t Timer = 0;
        uint64_t Nullpunkt = 0; // the shared clock's time when the timer last started
        uint32_t TicksProAnfrage = 0;
        bool Master = false;
        bool SyncBereit = false;
        bool SyncWartet = false;
        bool SyncOk = false;
        uint8_t NaechsterToken = 1;
        std::array<tUSBRecord, QueueKapazitaet> Queue{};
        int QueueKopf = 0;
        int QueueAnzahl = 0;
        std::array<bool, AnzahlFehler> Fehler{};
        std::array<int, 256> Anfragen{};
        std::array<int, 256> LeseZeit{};
        bool Abgesteckt = false;
        int Steckung = 0; // counts the unpluggings: a handle opened before one is dead
        int PfadNr = 0;   // counts the new paths it came back on
        std::deque<std::vector<uint8_t>> Verfaelschungen;
        std::deque<int> Kuerzungen;
        int VerzoegerungMs = 0;
    };

    QString PfadVon(int nr)
    {
        const int n = Box(nr).PfadNr;
        return n == 0 ? QStringLiteral("emu-%1").arg(nr)
                      : QStringLiteral("emu-%1-%2").arg(nr).arg(n);
    }
    // The slot's handle still reaches its box.
    bool Erreichbar(int index)
    {
        const int nr = m_Slot[static_cast<std::size_t>(index)];
        return nr >= 0 && !Box(nr).Abgesteckt &&
               m_SlotSteckung[static_cast<std::size_t>(index)] == Box(nr).Steckung;
    }

    static uint8_t NachToken(uint8_t token) { return token == 255 ? 1 : token + 1; }

    tBox& Box(int nr) { return m_Box[static_cast<std::size_t>(nr)]; }

    void Weltzeit(uint64_t ticks)
    {
        m_Welt = std::max(m_Welt, ticks);
        for (int i = 0; i < m_AnzahlBoxen; ++i)
            Box(i).Timer = static_cast<uint32_t>(m_Welt - Box(i).Nullpunkt);
    }
    void Starte(tBox& box)
    {
        box.Nullpunkt = m_Welt;
        box.Timer = 0;
        box.NaechsterToken = 1;
    }
    bool Reihe(tBox& box, uint32_t timer, uint8_t port1, uint8_t port2, uint8_t digital)
    {
        if (box.QueueAnzahl == QueueKapazitaet)
            return false;
        if (box.Fehler[efTokenLuecke]) {
            box.Fehler[efTokenLuecke] = false;
            box.NaechsterToken = NachToken(box.NaechsterToken);
        }
        tUSBRecord r;
        r.TokenID = box.NaechsterToken;
        r.DigitalWert = digital;
        r.Port1 = port1;
        r.Port2 = port2;
        r.Timer = timer;
        box.NaechsterToken = NachToken(box.NaechsterToken);
        box.Queue[static_cast<std::size_t>((box.QueueKopf + box.QueueAnzahl) % QueueKapazitaet)] =
            r;
        ++box.QueueAnzahl;
        box.Port1 = port1;
        box.Port2 = port2;
        if (static_cast<int32_t>(timer - box.Timer) > 0)
            box.Timer = timer;
        return true;
    }

    bool AndererMaster(int nr)
    {
        for (int i = 0; i < m_AnzahlBoxen; ++i) {
            if (i != nr && Box(i).Master)
                return true;
        }
        return false;
    }

    static void SetzeAusgaenge(tBox& box, const uint8_t* anfrage, int laenge)
    {
        for (int i = 1; i < laenge && i <= 2; ++i)
            box.Ausgaenge[static_cast<std::size_t>(i - 1)] = anfrage[i];
    }

    // Queued records up to the answer's size; an idle record with the box's time and port
    // state follows when the queue is empty and there is room for it.
    static int SchreibeRecords(tBox& box, uint8_t* antwort, int kapazitaet)
    {
        int n = 1;
        while (box.QueueAnzahl > 0 && n + USB_RECORD_LAENGE <= kapazitaet) {
            USB_SchreibeRecord(box.Queue[static_cast<std::size_t>(box.QueueKopf)], antwort + n);
            box.QueueKopf = (box.QueueKopf + 1) % QueueKapazitaet;
            --box.QueueAnzahl;
            n += USB_RECORD_LAENGE;
        }
        if (box.QueueAnzahl == 0 && n + USB_RECORD_LAENGE <= kapazitaet)
            n = SchreibeLeerlauf(box, antwort, n);
        return n;
    }

    // The idle record with the box's time and port state at `n`; returns the new length.
    static int SchreibeLeerlauf(const tBox& box, uint8_t* antwort, int n)
    {
        tUSBRecord leer;
        leer.Port1 = box.Port1;
        leer.Port2 = box.Port2;
        leer.Timer = box.Timer;
        USB_SchreibeRecord(leer, antwort + n);
        return n + USB_RECORD_LAENGE;
    }

    // Pads an answer of `n` bytes to `kapazitaet`: more idle records after an answer whose last
    // record is one, then filler bytes that make no whole record.
    static int FuelleAuf(const tBox& box, uint8_t* antwort, int n, int kapazitaet)
    {
        const bool endetLeer = n > 1 && antwort[n - USB_RECORD_LAENGE] == 0;
        while (endetLeer && n + USB_RECORD_LAENGE <= kapazitaet)
            n = SchreibeLeerlauf(box, antwort, n);
        std::fill(antwort + n, antwort + kapazitaet, uint8_t{0xEE});
        return kapazitaet;
    }

    mutable std::mutex m_Mutex;
    uint64_t m_Welt = 0; // the shared clock, ticks
    std::array<tBox, MaxBoxen> m_Box{};
    int m_AnzahlBoxen = 0;
    std::array<int, USB_MAX_BOXEN> m_Slot = [] {
        std::array<int, USB_MAX_BOXEN> s{};
        s.fill(-1);
        return s;
    }();
    std::array<int, USB_MAX_BOXEN> m_SlotSteckung{};
    std::condition_variable m_Warten; // efStumm, late answers
    double m_Zeitfaktor = 1.0;
    std::array<std::pair<int, uint8_t>, 256> m_Protokoll{};
    int m_ProtokollAnzahl = 0;
};
