// What the race screens read while they draw: one snapshot of the race records per refresh.
//
// The kernel writes the race records on the reader threads under RealTimeCriticalSection. The
// screens never read those records directly: once per refresh tick the race window calls
// ErneuereScreenDaten(), which copies TimerData, FahrerData and FahrzeugData under the lock
// (KopiereRennDaten) and the output helper's values (main thread, no lock), and every screen
// (race window, extra monitors, sub-screens, overlays) then reads that one copy.
//
// Threading: main thread only. The snapshot is written by ErneuereScreenDaten and read by
// the screens' drawing; both run on the main thread, so no lock guards it.
#pragma once

#include "core/ULkData.h"
#include "screens/ULwWerte.h"

#include <QString>
#include <functional>
#include <vector>

struct TLwScreenDaten
{
    TLwScreenDaten();

    tRennDatenKopie Renn;   // copy taken under RealTimeCriticalSection
    tSingleAusgabe Ausgabe; // the output helper's values (gaps, status and race-mode texts)
    // Slots by place 1..8 (the real-time helper's display order); 1..8 until set.
    LkArray<qint16, 1, 8> Anzeigereihenfolge;
    // The slot holding the race's fastest lap (element number -1); 0 = none.
    qint32 SchnellsteRundeSlot = 0;
    QString RennbahnName;
    QString RennbahnFullName;
    bool SerienRennen = false;      // a series race runs
    bool SpurwechselRennen = false; // a single race with lane change
    // Values outside the race records (series, script variables); nullptr = none.
    const TLwWertQuellen* Quellen = nullptr;

    // Session kind of the copy: 0 training, 1 qualifying, 2 race.
    int RennStatus() const { return Renn.Timer.RennStatus; }
    // A driver or a car is assigned to the slot for this race.
    bool SlotInBenutzung(int slot) const;
    // The value context for a screen with that sub-screen name.
    TLwWertKontext Kontext(const QString& subScreenName,
                           const std::vector<TLwSpurwechselEintrag>* spurwechsel) const;
};

// The snapshot all screens read. Default values until the first ErneuereScreenDaten().
TLwScreenDaten& ScreenDaten();

// Takes a new snapshot: the race records under RealTimeCriticalSection (one lock, one copy),
// the output helper's values and the track name. The display order and the fastest-lap slot
// are the race window's (it keeps them up to date each tick).
void ErneuereScreenDaten(const LkArray<qint16, 1, 8>& anzeigereihenfolge,
                         qint32 schnellsteRundeSlot);
// The same, keeping the display order and fastest-lap slot of the last snapshot.
void ErneuereScreenDaten();
// A snapshot of its own for a printout (print templates): the race records as they stand now,
// the display order from their running order, the fastest-lap slot computed from the copy and
// the value sources of ScreenDaten(). ScreenDaten() itself is left as it is.
void FuelleDruckDaten(TLwScreenDaten& daten);

// Element numbers to slots (TLwScreen.ErmittleSlot without the screen).
struct TLwSlotRegeln
{
    bool SlotsFix = false;     // the screen's element numbers are slot numbers
    bool SortTraining = false; // positions in training too
    int SkriptSlot = 0;        // element number -2
};

// Resolves an element number to a slot: 0 none (false); a positive number is a place in the
// display order when the session is qualifying or race and the slots are not fixed, or in
// training with "sorttraining", or when `sort` is 1 (a place whose entry is 0 keeps the
// number as a slot); the result is true when a driver or car is assigned to that slot.
// -1 the fastest-lap slot (false without one); -2 the script slot (1 when not positive);
// -3 the first slot with a driver name that is neither empty nor a blank. Other negative
// numbers and slots above 8 give false. `nummer` becomes the slot where one was found.
bool ErmittleSlot(const TLwScreenDaten& daten, const TLwSlotRegeln& regeln, int& nummer, int sort);

// One entry of the screen's penalty menu.
struct TLwStrafEintrag
{
    QString Fahrer;
    qint32 FahrerID = 0; // tFahrerData.FahrerID, sent with "MouseTastenbestrafung"
};

// The screen's menu offers penalties while a race (session kind 2) runs and has not ended
// (race state neither 4 "ended" nor 9 "aborted").
bool StrafMenueAktiv(const TLwScreenDaten& daten);
// One entry per slot 1..8 in slot order whose driver has a name (neither empty nor a blank)
// and takes part in the race (not NichtDabei).
std::vector<TLwStrafEintrag> StrafMenueEintraege(const TLwScreenDaten& daten);

// Reads the race list of a lane-change screen (the series model's "MitSlotwechsel" list).
// A reader installed here comes first; without one the list comes from the snapshot's value
// sources (TLwWertQuellen::SpurwechselListe), and without those the entries stay empty.
using TSpurwechselListeLeser = std::function<bool(std::vector<TLwSpurwechselEintrag>&)>;
void SetzeSpurwechselListeLeser(TSpurwechselListeLeser leser);
bool LeseSpurwechselListe(std::vector<TLwSpurwechselEintrag>& liste);
