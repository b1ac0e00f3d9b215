// An emulated Carrera Control Unit 30352 (or lap counter 30342, or Bluetooth sensor rail)
// seen from the unit's side: it answers every command of the character protocol, over the
// serial framing (bytes in, bytes out, with the quotation-mark prefix and the payloads after
// a one-character answer) and over the Bluetooth LE framing (one written command, one
// notification). The pseudo-terminal emulator and the fake Bluetooth LE kit share it.
//
// Timer events are queued with a timer value, or stamped by the unit's own clock (ms since
// the unit was made, see SetzeUhr). A poll answers the oldest queued event, else the status.
//
// The start lights follow the start key as on the unit: the first press shows state 1, the
// second runs the lights 2..7 (AmpelSchrittMs each), after which the lights go out (state 0,
// the race runs).
//
// Fault switches: cfStumm (no answer at all), cfKurzerRahmen (multi-character answers lose
// their last character), cfFalschePruefsumme (timer events carry a wrong checksum),
// cfFalscheQuittung (the probe is answered "!", payload acknowledgements "#", Bluetooth LE
// acknowledgements "?"), cfTimerZurueck (the unit's clock restarts at 0 with the next
// stamped event, as after switching the unit off and on; clears itself), cfMuellStatus (the
// status answer carries a character that is no nibble).
//
// Threading: every member locks the unit's mutex.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

enum class tCuGeraeteArt { ControlUnit, Rundenzaehler, Sensorschiene };

enum tCuFehler : int {
    cfStumm,
    cfKurzerRahmen,
    cfFalschePruefsumme,
    cfFalscheQuittung,
    cfTimerZurueck,
    cfMuellStatus,
    AnzahlCuFehler
};

// A programming data word as the unit received it.
struct tCuEmpfangenesWort
{
    int Adresse = 0;
    int Befehl = 0;
    int Wert = 0;
    int Wiederholung = 0; // n
    bool operator==(const tCuEmpfangenesWort&) const = default;
};

class TCuEinheit
{
public:
    explicit TCuEinheit(tCuGeraeteArt art = tCuGeraeteArt::ControlUnit);

    void SetzeFehler(tCuFehler fehler, bool an);
    bool Fehler(tCuFehler fehler) const;
    void SetzeVersion(const QByteArray& vierZeichen);

    // Queues a timer event (car or detector 1.., group 1..3) with the given unit timer, or
    // stamped with the unit's clock. Returns the timer used.
    uint32_t Ereignis(int fahrzeug, int gruppe, uint32_t timer);
    uint32_t Ereignis(int fahrzeug, int gruppe = 1);
    // A pass reported when it happens: queued now with its timer, a poll hands it over only
    // once the unit's clock has reached that timer (so it is never read before an empty poll
    // of a later time), and events queued behind it wait for it.
    void Durchfahrt(int fahrzeug, int gruppe, uint32_t timer);
    // Passes queued at one moment of the caller's clock: `erzeuge` runs under the unit's lock,
    // so no poll lies between the moment it reads its clock and the queue, and appends each
    // pass as car, group and timer.
    struct tDurchfahrt
    {
        int Fahrzeug;
        int Gruppe;
        uint32_t Timer;
    };
    void EreignisseJetzt(const std::function<void(std::vector<tDurchfahrt>&)>& erzeuge);
    // Sets the unit's clock to `ms` now.
    void SetzeUhr(uint32_t ms);
    // Switched off and on: the queued events are gone, the clock starts at 0 and the lights
    // are out.
    void Neustart();
    uint32_t Uhr() const;
    // The serial line was cut: the receiver starts afresh, a command whose payload had not all
    // come is dropped (else the next command's bytes would be taken as that payload).
    void LeitungGetrennt();

    void SetzeTank(int fahrzeug, int wert); // 0..15, cars 1..8
    void SetzeTankModus(int modus);
    void SetzeStartampel(int zustand);
    int Startampel() const;
    void SetzeBoxengasse(int fahrzeug, bool drin); // cars 1..6

    // What the unit received.
    std::vector<tCuEmpfangenesWort> Datenworte() const;
    int Rennstarts() const;
    int Starttasten() const;
    int Esctasten() const;
    int RailAusgaenge() const; // last rail output bits, -1 before any
    int Polls() const;
    // Timer events queued and not yet polled.
    int Wartend() const;
    // Every answered poll while the record is on: when it was answered and whether it handed
    // over an event (false: the queue was empty).
    struct tPoll
    {
        std::chrono::steady_clock::time_point Zeit;
        bool Ereignis;
    };
    void ZeichnePollsAuf(bool an);
    std::vector<tPoll> Pollaufzeichnung() const;
    // Bytes the unit got over the serial line, answered or not (a silent unit counts them too).
    int EmpfangeneBytes() const;

    static constexpr int AmpelSchrittMs = 400;

    // Serial: the bytes the host wrote; returns the bytes to answer.
    QByteArray SeriellEmpfange(QByteArrayView bytes);
    // Bluetooth LE: one written command; the notification, or none.
    std::optional<QByteArray> BleBefehl(QByteArrayView befehl);

private:
    QByteArray VersionAntwort() const;
    QByteArray PollAntwort(bool seriell);
    QByteArray StatusZeichen() const;
    QByteArray Kuerze(QByteArray antwort) const;
    bool NimmWort(QByteArrayView wort);
    int PayloadLaenge(char befehl) const;
    uint32_t UhrOhneSperre() const;
    int AmpelOhneSperre() const;
    void Starttaste();

    mutable std::mutex m_Sperre;
    tCuGeraeteArt m_Art;
    std::array<bool, AnzahlCuFehler> m_Fehler{};
    QByteArray m_Version = "5337";
    std::chrono::steady_clock::time_point m_UhrStart;
    uint32_t m_UhrBasis = 0;
    struct tEreignis
    {
        int Fahrzeug;
        int Gruppe;
        uint32_t Timer;
        bool ZurZeit = false; // handed over once the clock reached Timer
    };
    std::deque<tEreignis> m_Ereignisse;
    std::array<int, 8> m_Tank{15, 15, 15, 15, 15, 15, 15, 15};
    int m_TankModus = 7;
    int m_Startampel = 0;
    bool m_AmpelLaeuft = false; // the lights 2..7 run since m_AmpelStart
    std::chrono::steady_clock::time_point m_AmpelStart;
    int m_Pit1 = 0;
    int m_Pit2 = 0;

    std::vector<tCuEmpfangenesWort> m_Worte;
    int m_Rennstarts = 0;
    int m_Starttasten = 0;
    int m_Esctasten = 0;
    int m_Rail = -1;
    int m_Polls = 0;
    bool m_PollsAufzeichnen = false;
    std::vector<tPoll> m_Pollaufzeichnung;
    int m_EmpfangeneBytes = 0;

    // Serial parser: 0 idle, 1 after the quotation mark, 2 collecting a payload.
    int m_Zustand = 0;
    char m_Befehl = 0;
    QByteArray m_Payload;
};
