// Lap snapshots and lap rows.
//
// Every start/finish pass that ends a lap (counted, or with an empty tank not counted) leaves a
// snapshot of the slot's values (TRoundData). The kernel only queues it (NeueRunde); the race
// window's 200 ms refresh moves the queued snapshots into per-slot lists, which the race
// screens, the race control dialog and the gap calculation read, and writes each as one row of
// "EinzelRunden" under the current session row of "EinzelRundenDef" (SchreibeRunden).
//
// Threads and locks:
// - NeueRunde runs on the reader threads inside RealTimeCriticalSection. It takes only the
//   queue's own lock, copies one snapshot into storage reserved beforehand and returns: no
//   allocation in a normal race, no database work.
// - Everything else runs on the window thread: SchreibeRunden takes the queued snapshots in one
//   step under the queue's lock and does the database work without any lock held, one
//   transaction per call; the per-slot lists are touched by the window thread only.
// - The driver and car names are copied into the snapshot inside the kernel's lock, so a lap
//   driven before a driver change is filed under the driver who drove it.
#pragma once

#include "core/ULkArray.h"
#include "core/ULkTimerData.h"

#include <QString>
#include <QtGlobal>

#include <deque>
#include <mutex>
#include <vector>

// One completed lap of one slot.
struct TRoundData
{
    qint32 Slot = 0; // slot number 1..8
    qint32 SlotID = 0;
    qint32 Rundenzeit = 0; // ms
    qint32 Runde = 0;
    quint8 RundeTankLeer = 0;
    qint32 Position = 0;
    qint32 GesamtZeit = 0;
    qint32 StartRennzeit = 0;
    double DurchGeschw = 0.0; // km/h at model scale
    qint32 TankStand1000 = 0;
    qint32 BoxenZeit = 0;
    qint32 AktTankZeit = 0;
    qint32 SchnellsteRunde = 0;
    qint32 TankProzent = 0;
    qint32 PersRundenrekord = MaxInt;
    qint32 DiffLetzteRunde = 0;
    qint32 DiffSchnellsteRunde = 0;
    qint32 DurchschnittRundenzeit = 0;
    qint32 DiffDurchschnitt = 0;
    LkArray<tTopSpeedMessung, 1, 4> TopSpeed;
    LkArray<quint8, 1, 8> StationGefahren;
    LkArray<qint32, 1, 8> Zwischenzeit;
    LkArray<qint32, 1, 8> Sektorzeit;
    qint32 RennUhr = 0; // session clock at the lap
    QString Fahrer;     // driver who drove the lap
    QString Fahrzeug;   // car of the lap
    // The session row the lap belongs to: the one opened last before the lap was queued
    // (-1: none). A lap still queued when the next session opens stays in its own.
    qint32 SessionID = -1;
};

// Session kinds of NeueSession (as tTimerData.RennStatus).
enum : quint8 {
    rdTraining = 0,
    rdQualifying = 1,
    rdRennen = 2,
};

class TRoundDataHelper
{
public:
    TRoundDataHelper();
    ~TRoundDataHelper();
    TRoundDataHelper(const TRoundDataHelper&) = delete;
    TRoundDataHelper& operator=(const TRoundDataHelper&) = delete;

    // Kernel, RealTimeCriticalSection held: queues a snapshot of the slot (1..8) from its slot
    // record, the session clock and its driver and car. Nothing when the extended setting
    // "bRoundDataNichtSchreiben" is on.
    void NeueRunde(int slot);

    // Window thread: moves the queued snapshots into their slots' lists and writes one
    // "EinzelRunden" row per snapshot under its own session (the one current when the kernel
    // queued it), all rows of one call in one transaction. Without a session row (none opened,
    // or its insert failed) the rows are not written: they could never be shown or pruned. When the
    // database refuses a row (a full disk, a foreign lock) the call's rows are kept, with their
    // session, and written first at the next call, so no lap is lost and the order stays; the first
    // refusal of a run of failures is told once in the status line and the system log.
    void SchreibeRunden();
    // Rows refused by the database and waiting for the next SchreibeRunden.
    int AnzahlNichtGeschrieben() const { return int(m_NichtGeschrieben.size()); }
    // The row of one snapshot under the current session (with the snapshot's own driver and
    // car names). False when the statistics database refused it.
    bool SchreibeRunde(int slot, const TRoundData& runde);
    // The "XMLData" document of a lap row. A lap is stored as it was driven: a value that
    // cannot be written (a character XML cannot carry in a car's name) is written without it
    // and named in the system log.
    static QString RundenXML(const TRoundData& runde);

    // Snapshots stored for the slot 1..8 (0 outside); GetRunde: the one at `index` (0-based,
    // lap order), nullptr outside. The pointer stays valid until the next Leeren.
    int AnzahlRunden(int slot) const;
    const TRoundData* GetRunde(int slot, int index) const;
    // Window thread, session start: empties the lists. Snapshots still queued are written
    // under their own sessions first (as by SchreibeRunden), so no lap of the session that
    // ends is lost.
    void Leeren();
    // Window thread, RealTimeCriticalSection held, where the slots are reset for a new run: the
    // lists are emptied and the snapshots still queued are kept out of them (the kernel counted
    // them before the reset, even after Leeren); SchreibeRunden writes them under their
    // sessions as any other. So the lists hold the new run's laps only. Nothing is allocated.
    void ListenAnSlotReset();

    // Window thread: opens a new session row in "EinzelRundenDef" (today's date and time,
    // RennMode "t", "q" or "r", the track, "1" for an analogue track) and makes its ID the
    // session of the laps queued from now on; laps queued before stay in the session before.
    // Nothing when "bRoundDataNichtSchreiben" is on. False when the insert failed (the session
    // is then -1).
    bool NeueSession(quint8 rennStatus, const QString& rennbahn, bool analog);
    // The same for a session whose slots are reset after its row is opened (the race window):
    // the row is opened now, and it becomes the session of the queued laps only at
    // SessionAnSlotReset, so a lap counted on the slots of the session before, however late,
    // stays in that one.
    bool OeffneSession(quint8 rennStatus, const QString& rennbahn, bool analog);
    // Window thread, RealTimeCriticalSection held, where the slots are reset: the session
    // opened by OeffneSession (or -1 when that failed) becomes the current one. Nothing when
    // none was opened since the last call.
    void SessionAnSlotReset();
    qint32 SessionID() const { return m_SessionID; }

    // Window thread, program start: keeps the lap rows of the newest
    // "StatistikAnzahlRenntageEinzelRunden" race days (0 keeps all) and deletes every older
    // session row with its lap rows, in one transaction. Returns the number of deleted
    // session rows, -1 when the database refused.
    int LoescheAlteRenntage();

    // Snapshots queued by the kernel and not yet taken (tests, diagnosis).
    int AnzahlWartend() const;

private:
    bool FuegeEin(const TRoundData& runde, qint32 sessionID);
    // Writes the kept rows, then `neu` (each under its own session), in one transaction;
    // false when the database refused any of them: then none was written, the kept rows stay.
    bool SchreibeTick(const std::vector<const TRoundData*>& neu);
    void MeldeSchreibfehler();
    // The current session, for SchreibeRunde and for the laps the kernel queues from now on.
    void SetzeSession(qint32 id);

    mutable std::mutex m_WarteSperre;  // guards m_Wartend, m_OhneListe and m_KernSession
    std::vector<TRoundData> m_Wartend; // kernel -> window thread, capacity reserved
    // The first snapshots of m_Wartend that were queued before the last ListenAnSlotReset:
    // written, not listed.
    std::size_t m_OhneListe = 0;
    qint32 m_KernSession = -1;                      // the session NeueRunde stamps
    std::vector<TRoundData> m_Uebernahme;           // window thread: swapped with m_Wartend
    LkArray<std::deque<TRoundData>, 1, 8> m_Runden; // window thread only
    qint32 m_SessionID = -1;
    bool m_SessionOffen = false;               // OeffneSession opened m_NaechsteSession
    qint32 m_NaechsteSession = -1;             // window thread
    std::deque<TRoundData> m_NichtGeschrieben; // window thread only; refused rows
    bool m_FehlerGemeldet = false;             // the current run of failures was told
};

// The program-wide helper; nullptr before ErzeugeRoundDataHelper and after
// FreigebeRoundDataHelper. Create it before the first race and free it after the reader
// threads have stopped (window thread).
extern TRoundDataHelper* RoundDataHelper;
void ErzeugeRoundDataHelper();
void FreigebeRoundDataHelper();
