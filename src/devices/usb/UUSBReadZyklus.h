// The box read-cycle thread: polls every box of the race's device list (without pause while
// events come, at most once a millisecond while none do), extends each box's 32-bit timer
// across its wrap, merges the events of all boxes in the order of their box times, hands each event
// to the kernel inside RealTimeCriticalSection, sends the refuelling channel values and the start
// signal, and runs the time sync on request.
//
// A misbehaving box: an answer that cannot be true (no echo, records out of time order) is
// dropped whole; records whose box time cannot follow the box's last one (a step beyond the
// timer's bounds, or further on than the PC's clock has run since the box's last reading) are
// held until the next answers tell noise (the box's old time goes on: they are dropped) from a
// time that ran ahead (the next whole answer goes on with it: taken) or a timer that started
// afresh (USB_ZEITSPRUNG_RECORDS records agree on a new time: they are taken, the new timer
// placed on the race's time line as the PC's clock allows, UUSBNeustart.h, and the lanes whose
// lap across the restart is only approximate named); an answer that follows the box's time but
// is not whole, or is whole but further on than the PC's clock lets the box's time run, is held
// for the box's next answer, which drops it when it does not go on from it (noise that fell near
// the box's time must not be the time its real records or a restart of its timer follow); a
// garbled or cut answer and a break in the token sequence tell the race director which lanes may
// miss a lap, and the record after the loss which passes it shows only late (their own records
// were lost); a box that fails is named at its first failed exchange, left out of the merge's
// wait (the other boxes' events go on to the kernel before its next turn), asked with a short
// time-out once a request ran into the full one (until it answers again) and, when it went away,
// opened again on its own or another path while the read cycle still tries. What the race
// director must know goes to the system log and to the sink's Hinweis.
//
// Ownership and threads:
// - USB_StarteReadZyklusThread / USB_BeendeReadZyklusThread / USB_SyncAnfordern are called on
//   the window thread (race start, race end, race window). The thread is the only one that
//   talks to the boxes while it runs.
// - The device list must outlive the thread and keep its composition while it runs.
// - The thread writes a box device's event ring, ListIndex, LetzteTokenID, LetzteBoxZeit and
//   LetzteBoxTicks without a lock (nobody else touches them during a race); Eingaenge,
//   EreignisCode, the event fields and TimerData under RealTimeCriticalSection; KanalWert/KanalNeu
//   under the refuelling lock.
#pragma once

#include "devices/UDevList.h"
#include "devices/usb/UUSBCodec.h"
#include "devices/usb/UUSBNeustart.h"
#include "devices/usb/UUSBSync.h"
#include "devices/usb/UsbTransport.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

// Receives every event the thread releases. The real-time kernel implements it.
class TUsbZyklusSenke
{
public:
    virtual ~TUsbZyklusSenke() = default;
    // Runs one kernel cycle for the event. Called with RealTimeCriticalSection held, after the
    // device's EreignisTimer, EreignisZeit, Eingaenge and EreignisCode (and, when the boxes
    // time the race, TimerData->Jetzt and EreignisTimerRoh) have been written. Must not wait,
    // allocate or do file work.
    virtual void Zyklus(TDevice& device, const tRingEintrag& ereignis) = 0;
    // Called once per event after the lock has been left: work the cycle queued for outside the
    // lock (such as its log lines).
    virtual void NachZyklus() {}
    // What the race director must know about the boxes (a box that does not answer, a box
    // opened again, a lap that may be missing). Called on the thread, outside the lock; the
    // thread has written the text to the system log.
    virtual void Hinweis(const QString& text) { (void)text; }
};

struct tUSBReadZyklusOptionen
{
    TUsbZyklusSenke* Senke = nullptr; // required; not owned
    // The refuelling thread's lock over KanalWert/KanalNeu; nullptr when no refuelling thread
    // writes them.
    std::recursive_mutex* TankSperre = nullptr;
    // Device type of the track's timing device: with 1 (the boxes) every released event also
    // sets TimerData->Jetzt and EreignisTimerRoh.
    int ZeitnahmeTyp = 1;
    // Waits of the syncs requested while the thread runs; the starter fills them with
    // USB_LeseSyncWartezeiten() (the thread itself reads no settings file).
    tUSBSyncWartezeiten SyncWartezeiten;
    int FehlerPauseMs = 100; // pause after a failed read-cycle transfer
    // The PC's monotonic clock in µs, read around every read-cycle exchange; empty = the raw
    // oscillator (CLOCK_MONOTONIC_RAW). It bounds how far a box's time can run between two
    // readings and places a timer that started afresh.
    std::function<int64_t()> PcUhrUs;
    // Pause after a pass that read no event (only idle records): a box that answers at once
    // would otherwise keep the real-time thread busy and starve every other thread on a
    // machine with one core.
    int LeerlaufPauseMs = 1;
    bool HoechstePrioritaet = true; // ask for real-time scheduling (ignored when refused)
};

// Boxes that failed this many passes in a row park the thread in the error state.
constexpr int USB_MAX_FEHLER_IN_FOLGE = 30;
// Time-out (ms) of the read-cycle requests to a box whose last request ran into its time-out
// (USB_ZEIT_STANDARD), until it answers again: each of its failing turns holds up the other
// boxes' laps only this long.
constexpr int USB_ZEIT_STUMME_BOX = USB_ZEIT_KURZ;
// Records held for their box time that, agreeing among themselves, become the box's time.
constexpr int USB_ZEITSPRUNG_RECORDS = 8;
// Records one read-cycle answer can carry; a ring with less room is not read.
constexpr int USB_MAX_RECORDS_PRO_ANTWORT = (USB_MAX_ANTWORT - 1) / USB_RECORD_LAENGE;

// One pass over the boxes of a list, without a thread of its own: the thread runs it, tests
// and benchmarks call it directly. Allocates only in the constructor.
class TUSBReadZyklus
{
public:
    TUSBReadZyklus(TDevList& liste, const tUSBReadZyklusOptionen& optionen);

    // Reads every box, merges, sends the refuelling values and the start signal. Returns the
    // pass result: 0, or the code of the last failure.
    int32_t Durchlauf();
    // The read part of a pass: one turn per box.
    int32_t LeseBoxen();
    // Releases every event that no box can still precede; returns how many.
    int Mische();
    int32_t SendeTankWerte();

    // The last pass's reading brought a record with a token (a sensor event), not only idle
    // records.
    bool BrachteEreignisse() const { return m_NeueEreignisse; }
    // The box at the list position failed its last turn (it is left out of the merge's wait).
    bool Ausgefallen(int index) const
    {
        return m_Zustand[static_cast<std::size_t>(index)].Ausgefallen;
    }

    // A stop request cuts a box's turn short (checked between requests).
    void SetzeStopFlag(const std::atomic<bool>* stop) { m_Stop = stop; }

    // The boxes that failed the last pass, as the status lines name them ("USB-Box
    // SensorModul1, USB-Box SensorModul2"); empty when none did.
    QString FehlerBoxen() const;

private:
    bool IstKandidat(int index, const TDevice& d) const;
    // The merge candidate whose next event is earliest (its timer in `timer`); -1 when no ring
    // holds an event.
    int NaechstesEreignis(uint64_t& timer) const;
    int32_t LeseBox(TDevice& d, bool kandidat);
    // A failed turn: the race director is told once per outage; a box that went away is opened
    // again (on its own or another path) when it is back.
    void BoxFehler(TDevice& d, int32_t ergebnis);
    void BoxAntwortet(TDevice& d);
    // The token rule broke: events of the box were lost on the way.
    void TokenLuecke(TDevice& d, int fehlend);
    // An answer that was garbled or ended inside a record: events the box sent may be lost.
    void AntwortGestoert(TDevice& d, const QString& grund);
    // Records the box sent after what was read so far may be lost: the next record taken is
    // checked for inputs that became active on them. While records are held, that is after the
    // last held ones (a chain taken later comes first in time).
    void MerkeVerlust(TDevice& d);
    // The first record after lost ones (`r`, at race ticks `ticks`) shows start/finish inputs
    // active that were not before the loss: their edges' own records were lost, so the kernel
    // times those passes by this record, up to the time since the box's last record late.
    void PruefeVerloreneFlanken(TDevice& d, const tUSBRecord& r, int64_t ticks);
    enum class tUrteil { Nehmen, Gehalten, Verworfen };
    // Whether the answer's records can follow the box's last time (each in turn): taken, held
    // (they start a time of their own; a run of held records that agree among themselves
    // becomes the box's time; or, the answer not whole, they wait for the box's next answer)
    // or dropped (noise). A held answer that is not whole is settled first.
    tUrteil PruefeAntwort(TDevice& d, const uint8_t* records, int anzahl, int64_t vonUs,
                          int64_t bisUs, bool abgeschnitten);
    // Takes records [von, bis) of an answer on the box's current time line: token rule, timer
    // extension, ring. Returns whether the last one was the idle record.
    bool NimmRecords(TDevice& d, const uint8_t* records, int von, int bis, int anzahl,
                     int64_t vonUs, int64_t bisUs);
    struct tKette;
    // The records of a chain agree on a new box time: placed on the race's time line and
    // taken; the other chain was noise.
    void UebernimmKette(TDevice& d, tKette& kette);
    // Held records whose box time could not be true were dropped: logged with the box's time.
    void LogVerworfen(TDevice& d, int records);
    // The chain's records were noise: dropped, and the race director told.
    void VerwirfKette(TDevice& d, tKette& kette);
    // The held answer that is not whole, against the box's next answer (`glaubwuerdig`: it is
    // whole and its records keep time order; `folgt`: it goes on from the held records): dropped
    // when a credible answer does not go on from it, else taken.
    void LoeseVorbehalt(TDevice& d, bool glaubwuerdig, bool folgt);
    int64_t PcJetztUs() const;
    void Hinweis(const QString& text);
    QString SpurenText(int index) const;
    // Stores the record at `ticks` on the race's time line.
    void Speichere(TDevice& d, const tUSBRecord& r, uint64_t ticks);
    void GibFrei(TDevice& d);
    void LogBoxEreignis(TDevice& d, const tRingEintrag& e);
    bool GestopptAngefordert() const { return m_Stop && m_Stop->load(std::memory_order_relaxed); }

    TDevList& m_Liste;
    tUSBReadZyklusOptionen m_Optionen;
    const std::atomic<bool>* m_Stop = nullptr;
    std::vector<uint8_t> m_Kandidat;   // per list position: takes part in the merge
    std::vector<uint8_t> m_Angehalten; // per list position: not read while its ring is full
    std::vector<uint8_t> m_Fehlgeschlagen; // per list position: failed in the last pass
    // An answer held for its box time.
    struct tGehalten
    {
        std::array<uint8_t, USB_MAX_ANTWORT> Records{};
        int Anzahl = 0;    // records
        int Vorspann = 0;  // the first records, which still follow the box's old time
        tUSBLesung Lesung; // Ticks: its last record's, on the held records' own time line
        bool VerlustDanach = false; // records the box sent after it may be lost
    };
    // Held answers whose records follow each other on a time of their own. A box keeps two:
    // noise right after a restart must not push the restart's records out.
    struct tKette
    {
        std::array<tGehalten, USB_ZEITSPRUNG_RECORDS> Antworten;
        int Anzahl = 0;      // answers
        int Records = 0;     // their records, the old time's included
        int NeueRecords = 0; // their records on the chain's own time line
        int64_t Letzte = -1; // extended time of its last record, on its own time line
        int64_t Leerlauf = -1;
        bool Neustart = false; // it began behind the old time: a timer that restarted
    };
    struct tBoxZustand
    {
        QString Pfad;                // device path the box was opened on
        QString Spuren;              // lanes of its start/finish inputs, for the race director
        // Per start/finish input: its lane (0 = all lanes of the box, a digital track) and
        // whether it is active low.
        struct tZielEingang
        {
            int Eingang = 0;
            int Spur = 0;
            bool Invertiert = false;
        };
        std::vector<tZielEingang> ZielEingaenge;
        std::array<uint8_t, 2> Port{}; // port state of the last record taken
        int64_t PortTicks = -1;        // its race ticks (-1 = none)
        // A disturbed answer was dropped or cut since the last record taken: what the next one
        // shows may have changed on records that were lost (the token rule cannot tell it when
        // only an idle record follows, or when no token was taken since the ring was reset).
        bool Verlust = false;
        bool Ausgefallen = false;    // the last turn failed
        bool Stumm = false;          // the last turn ran into the request's time-out
        bool LueckeGemeldet = false; // a disturbed answer was told; its token gap follows
        int64_t Verschiebung = 0;    // race ticks = the box's extended ticks + this
        int64_t LeerlaufTicks = -1;  // the box's extended time of its last idle record
        tUSBLesung Bezug{0, 0, -1};  // its last answer ending in the idle record (race ticks)
        std::array<tKette, 2> Ketten;
        // An answer that follows the box's time but is not whole (cut, or neither ending with
        // the idle record nor full), or whole but further on than the PC's clock allows: noise
        // behind a good echo looks like that. Held until the box's next answer tells whether its
        // time goes on from it.
        tGehalten Vorbehalt;
    };
    std::vector<tBoxZustand> m_Zustand; // per list position
    bool m_Gelesen = false;             // some merge candidate was read in this pass
    int m_Vorab = 0;                    // events released in this pass before a failed box's turn
    bool m_NeueEreignisse = false;      // some box sent a record with a token in this pass
    bool m_AusserFolge = false;         // events are being released out of order (logged once)
};

// Starts the thread on the list: resets the rings, clears the sync request and the error
// state, creates the two events and runs the thread. 0, or USB_ERROR_ALLGEMEIN when a thread
// already runs, no sink was given or the race records do not exist.
int32_t USB_StarteReadZyklusThread(TDevList& liste, const tUSBReadZyklusOptionen& optionen);
// Asks the thread to stop, releases it from the error state and waits up to 5000 ms for it;
// shows "Fehler bei USB_BeendeReadZyklusThread aufgetreten !" when it does not end in time
// (and then waits on until it has ended: nothing is cut off from outside).
void USB_BeendeReadZyklusThread();
// Asks the running thread for a time sync and waits up to `warteMs` for it: 0 when it was done,
// USB_ERROR_ALLGEMEIN otherwise (no thread, parked in the error state, too slow, stopped
// meanwhile: a stop ends the wait at once).
constexpr int USB_SyncWarteMs = 5000;
int32_t USB_SyncAnfordern(int warteMs = USB_SyncWarteMs);
bool USB_ReadZyklusThreadLaeuft();
// The boxes whose failures parked the thread in its error state, as FehlerBoxen names them;
// empty while it is not parked (or no box failed: the refuelling values could not be sent).
// Any thread.
QString USB_FehlerBoxen();
// The list position of the box whose read-cycle request has waited at least `ms` for its answer
// (a box that stays connected but is silent only fails at the 5 s time-out); -1 when none. Any
// thread.
int USB_BoxOhneAntwortSeit(int ms);
