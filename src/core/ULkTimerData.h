#pragma once
// The race state records: tTimerData (the running session, one global `TimerData`) and the
// eight tSlotData inside it.
//
// Threads and locks:
// - `RealTimeCriticalSection` guards the whole of TimerData (apart from the two queues, which
//   have locks of their own), FahrerData, FahrzeugData and the devices' input and output
//   images. Every kernel cycle, every call into the kernel and every write to these records
//   holds it; it is held for one cycle only, never across a wait, a message box, a file,
//   database or window operation, or a call into the audio player.
// - Readers on other threads (race screens, online link, script properties, refuelling
//   thread) do not read fields one by one without the lock: that would be a data race. They
//   take a copy under the lock once per refresh with KopiereTimerData() (or KopiereRennDaten()
//   in ULkData.h, which adds the driver and car records) and read the copy.
// - AudioQueue and EventRing are guarded by their own locks (ULkQueues.h); a writer may hold
//   RealTimeCriticalSection while it writes into them.
//
// Everything the kernel touches per event is a plain fixed-size value; the only strings are
// the holder names of the records, which the kernel assigns from existing strings (a reference
// count, no allocation). Times are milliseconds of the device clock (`Jetzt`), never of the
// system clock.
//
// Sentinels: MaxInt = no record, -1 = not yet / none, -2 in SchnellsteRunde = do not evaluate
// the next lap. Default-constructed records hold these sentinels.

#include "core/ULkArray.h"
#include "core/ULkQueues.h"

#include <QString>
#include <QtGlobal>

#include <limits>
#include <mutex>

inline constexpr qint32 MaxInt = std::numeric_limits<qint32>::max();
inline constexpr qint32 KeineZeit = -1;   // "none" / "not yet" in times and lap counters
inline constexpr qint32 NichtWerten = -2; // SchnellsteRunde: the next lap is not evaluated

// A time in ms that holds a value: above 0 and not MaxInt (MaxInt = no record, -1/-2 = none,
// 0 = not measured yet).
constexpr bool IstZeit(qint32 zeit)
{
    return zeit > 0 && zeit != MaxInt;
}

// Clamps a 64-bit intermediate into the int32 range of the records.
constexpr qint32 BegrenzeInt32(qint64 wert)
{
    if (wert > std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint32>::max();
    if (wert < std::numeric_limits<qint32>::min())
        return std::numeric_limits<qint32>::min();
    return qint32(wert);
}

// zeit - bezug for the difference fields (DiffBahnrekord, DiffPersRekord, DiffBesteRunde,
// ...): `ohneWert` when either side holds no time (IstZeit), otherwise the difference computed
// in 64 bits and clamped, so a MaxInt record never overflows into a wrong sign.
constexpr qint32 ZeitDifferenz(qint32 zeit, qint32 bezug, qint32 ohneWert = MaxInt)
{
    if (!IstZeit(zeit) || !IstZeit(bezug))
        return ohneWert;
    return BegrenzeInt32(qint64(zeit) - qint64(bezug));
}

// Best sector time of one station with its holder. Zeit MaxInt or 0 = none.
struct tSektorRekord
{
    qint32 Zeit = MaxInt;
    QString Fahrer;
    QString Fahrzeug;
    quint8 Speichern = 0; // new value, to be written by the statistics helper
};

// Best top speed of one station with its holder.
struct tTopSpeedRekord
{
    qint32 Messzeit = 0;  // ms through the trap
    double Geschw = -1.0; // km/h at model scale, -1 = none
    QString Fahrer;
    QString Fahrzeug;
    quint8 Speichern = 0; // new value, to be written by the statistics helper
};

// The lap records of one slot, loaded by the statistics helper when the track becomes active
// and whenever drivers or cars are assigned. Times in ms, MaxInt = none.
struct tRundenrekord
{
    quint8 Speichern = 0;         // a lap record was driven ...
    qint32 SpeicherZeit = MaxInt; // ... with this lap time
    qint32 Slotrekord = MaxInt;   // best lap ever on this slot
    QString SlotrekordFahrer;
    QString SlotrekordFahrzeug;
    QString SlotrekordFahrerBild;
    QString SlotrekordFahrzeugBild;
    QString SlotrekordDatum;
    qint32 PersRundenrekord = MaxInt; // the driver's best lap on this track
    QString PersRundenrekordDatum;
    qint32 PersRundenrekordFz = MaxInt; // ... with this car
    QString PersRundenrekordFzDatum;
    qint32 PersSlotrekord = MaxInt; // the driver's best lap on this slot
    QString PersSlotrekordDatum;
    qint32 PersSlotrekordFz = MaxInt; // ... with this car
    QString PersSlotrekordFzDatum;
    qint32 FahrzeugRekordAbsolut = MaxInt; // the car's best lap ever
    QString FahrzeugRekordAbsolutFahrer;
};

// Pit-lane penalty of one slot.
struct tBoxenStrafe
{
    quint8 Aktiv = 0;
    quint8 Disqualifiziert = 0;
    quint8 RundenStrafeVerhaengt = 0;
    qint16 RundenSeitStrafe = 0;
    qint16 Status = 0;                 // 0 not yet served, 1 the car is in the pit lane, 2 served
    quint8 bBxgDisq = 0;               // disqualify when not served
    quint8 bAuftankenNachBxStrafe = 0; // refuel after serving
    qint16 BxgMussNachRunden = 0;      // laps within which the pit lane must be entered
    qint16 BxgRundenStrafe = 0;        // laps deducted when not served
    qint16 BxgRundenAbzugNachRennende = 0; // laps deducted at the race end when still open
    qint32 BxgStrafzeit = 0;               // minimum stay in the pit lane, tenths of a second
    qint32 AnzeigeCountdown = -1;          // ticks the penalty text stays shown, -1 = none
};

// Lap penalty of one slot.
struct tRundenStrafe
{
    quint8 Aktiv = 0;
    qint16 NichtGezaehlt = 0; // crossings already not counted
    qint16 Runden = 0;        // laps to not count
};

// Time penalty of one slot.
struct tZeitStrafe
{
    quint8 Aktiv = 0;
    qint32 Freigabezeit = 0;   // release time on the session clock, 0 = not yet stopped
    qint32 Strafzeit = 0;      // ms
    qint32 StrafzeitKopie = 0; // ms
};

// Top-speed measurement of one station for one slot.
struct tTopSpeedMessung
{
    double Geschw = -1.0;  // km/h, -1 = no start seen
    double GeschwMs = 0.0; // Geschw / 3.6
    qint32 StartZeit = 0;  // event time of the start, 0 = no start pending
    double BestGeschw = 0.0;
    double BestGeschwMs = 0.0;
    qint32 Messzeit = 0;        // ms through the trap
    qint32 StreckeTopSpeed = 0; // measuring distance
};

struct tRundenHistorieEintrag
{
    qint32 Rundenzeit = 0;
    qint32 Runde = 0;
};

// The run-time state of one slot (lane or car position 1..8). In use when SlotID is not 0.
// Written by the kernel and by the corrections of the race window, the race control dialog,
// the driver selection and the script functions, always under RealTimeCriticalSection.
// A default-constructed record holds the sentinels of a reset slot (no lap, no times, no
// records, full tank); the kernel's reset sets the rest.
struct tSlotData
{
    qint32 SlotID = 0; // car code or lane (the driver's FahrerID); 0 = not in use
    qint32 Position = 0;
    qint32 LetzteDurchfahrt = 0;        // event time of the start of the current lap
    qint32 LetzteZaehlung = 0;          // event time of the last counted start/finish pass
    qint32 SchnellsteRunde = KeineZeit; // -1 none, -2 do not evaluate the next lap
    qint32 SchnellsteRundeRd = KeineZeit;
    LkArray<qint32, 1, 20> BesteRunden = LkArray<qint32, 1, 20>::Gefuellt(KeineZeit);
    LkArray<qint32, 1, 20> BesteRundenNr = LkArray<qint32, 1, 20>::Gefuellt(KeineZeit);
    qint32 Runde = KeineZeit; // -1: has not crossed the line yet
    qint32 Rundenzeit = 0;
    qint32 AnzeigeRundenzeit = 0;
    qint32 LaufendeRunde = 0;
    qint32 VorherigeRundenzeit = 0;
    qint32 GesamtZeit = 0;
    qint32 StartRennzeit = 0;
    quint8 Gestoppt = 0; // 1: passes are not counted
    qint32 Sensorzeit = 0;
    tRundenrekord Rekorde;
    LkArray<tRundenHistorieEintrag, 1, 20> RundenHistorie;
    qint16 RundenHistorieIndex = 1; // write index 1..20, wraps to 1
    double DurchGeschw = 0.0;       // km/h at model scale, at most 999
    double DurchGeschwSchnitt = 0.0;
    double GeschwSumme = 0.0;
    double DurchGeschwMs = 0.0;
    double DurchGeschwSchnittMs = 0.0;
    LkArray<tTopSpeedMessung, 1, 4> TopSpeed;
    qint32 TankProzent = 100;
    qint32 CUTankWert = 15;        // 0..15
    qint32 TankStand1000 = 100000; // 100000 = full
    double TankStandGenau = 100.0;
    qint32 TankStopps = 0;
    quint8 TankBehalten = 0;
    quint8 RundeTankLeer = 0;
    quint8 ReserveGemeldet = 0;
    quint8 LeerGemeldet = 0;
    qint32 TankStartZeit = 0;
    double eStartTank = 0.0;
    double eVerbrauch = 0.0;
    double eTankPlus = 0.0;
    double eNeuerTank = 0.0;
    quint8 NeuerTankStandSet = 0;
    qint32 TankverbrauchProRunde = 0;
    qint32 TankAmRundenStart = 0;
    quint8 TankenAktiviert = 0;
    quint8 EsWirdGetankt = 0;
    quint8 ReserveAngesagt = 0;
    qint32 StandZeit = 0;
    qint32 TankZeit = 0;
    double TankStartStand = 0.0;
    quint8 TankenGestartet = 0;
    quint8 InBoxengasse = 0;
    quint8 ImBoxenbereich = 0;
    quint8 BoxenZeitLaeuft = 0;
    quint8 WartetAufTanken = 0;
    qint32 BoxenEinfahrtZeit = 0;
    qint32 BoxenZeit = 0;
    qint32 AktTankZeit = 0;
    qint32 TankStartRunde = 0;
    qint32 TankenEinfahrtZeit = 0; // pending pit entry (0 = none)
    qint32 TankenEinfahrtOption = 0;
    qint32 TNTSpannung = 0; // output voltage of the lane's refuelling supply, volts x 1000
    LkArray<qint32, 1, 8> Zwischenzeit = LkArray<qint32, 1, 8>::Gefuellt(KeineZeit);
    LkArray<quint8, 1, 8> StationGefahren;
    LkArray<qint32, 1, 8> ZwischenzeitRunde;
    qint16 LetzteStation = 0;
    LkArray<qint32, 1, 8> Sektorzeit = LkArray<qint32, 1, 8>::Gefuellt(KeineZeit);
    LkArray<qint32, 1, 8> BesteSektorzeit;
    LkArray<qint32, 1, 8> BesteSektorRunde;
    LkArray<qint32, 1, 8> SektorSchnitt;
    LkArray<qint32, 1, 8> SektorSumme;
    LkArray<qint32, 1, 8> SektorAnzahl;
    LkArray<tTopSpeedRekord, 1, 4> TopSpeedPersRekorde;
    LkArray<tTopSpeedRekord, 1, 4> TopSpeedPersFzRekorde;
    qint32 DiffLetzteRunde = 0;
    qint32 DiffPersRekord = 0;
    qint32 DiffSchnellsteRunde = 0;
    qint32 DiffBahnrekord = MaxInt;
    qint32 DiffBesteRunde = MaxInt;
    qint32 GesamtStrecke = 0;
    qint32 DurchschnittRundenzeit = 0;
    qint32 RundenzeitSumme = 0;
    qint32 RundenAnzahl = 0;
    qint32 DiffDurchschnitt = 0;
    qint32 SerienRunden = KeineZeit; // lap counter carried over between series heats
    quint8 SerieGesperrt = 0;
    quint8 LetzteRundeErlaubt = 0;
    quint8 ErsteRundeAbStart = 0;
    quint8 TeilstreckeFortsetzen = 0; // the car starts where it stopped in its previous run
    qint32 TeilstreckePosition = 0;   // that position, 0..99
    quint8 TeilstreckeStartAktiv = 0; // this run starts at TeilstreckePosition
    quint8 LetzteRundeZuEnde = 0;     // the driver's last run of the heat: last lap completed
    qint32 RundenImDurchgang = -1;    // laps of the driver's heat result so far, -1 = none
    qint32 SeriePosition = 0;         // live place of the slot's driver in the running heat
    qint16 StartRunde = 0;            // preset lap number for the first pass, 0 = none
    quint8 ZielrundeOffen = 0;
    qint32 GhostZaehler = 10;
    quint8 TrainingOffen = 0;
    quint8 FruehstartAusgang = 0;
    quint8 FruehstartGemeldet = 0;
    qint32 TeamRundenStart = 0;
    qint32 TeamZeitStart = 0;
    quint8 SicherheitsZeitVerletzt = 0;
    quint8 LapwerkTankenSperren = 0;
    qint32 ZaehlerZeit = 0;   // ms not yet added to the all-time counters
    qint32 ZaehlerRunden = 0; // laps not yet added to the all-time counters
    quint8 ErgebnisGeschrieben = 0;
};

// Everything of tTimerData except the two hand-over queues: the part that is copied for
// readers (KopiereTimerData). Field groups as the session uses them; the layout is no file or
// wire format.
struct tTimerWerte
{
    // Active track, filled by the master-data cache's track loading.
    qint32 RennbahnID = 0;
    qint32 Activ = 0;
    quint8 CourseTyp = 0;    // 0 analogue, 1 Control Unit or lap counter, else digital own sensors
    quint8 CountOfSlots = 0; // bound of every per-slot loop
    LkArray<qint32, 1, 8> Spuren; // lane i is i up to CountOfSlots, 0 beyond
    qint32 Len = 0;               // track length in cm
    qint32 SecurityTime = 0;      // ms
    qint32 Relation = 0;          // track scale
    quint8 PROXCarreraCodierung = 0;
    quint8 DigitaleRennbahn143 = 0;
    quint8 TankenNurBeiReserve = 0;
    quint8 TankInhaltLaufend = 0;
    quint8 TankLeerRz = 0;
    qint32 TankDauer = 0;
    qint32 TankZeitMax = 0;
    qint32 TankZeitMax2 = 0;
    qint32 TankWartezeitVorTanken = 0;
    qint32 Nachlaufzeit = 0;
    qint32 TankReserve = 20; // percent; 0 or missing in the track options reads as 20
    quint8 Fahrtrichtung = 0;
    qint32 TNTYPSlotSpannung = 0;
    qint32 TNTYPSlotAbschaltZeit = 0;
    qint32 TNTYPRampenzeit = 0;
    qint32 TNTSpgOhneAngabe = 0;
    qint32 MaxTopSpeedStation = 0;
    qint32 MaxZwischenzeitStation = 0;
    qint32 eWartezeitTanken = 0;
    quint8 TNTVorhanden = 0;

    LkArray<tSlotData, 1, 8> Slot;

    // Session and race state.
    qint32 RennUhr = 0;
    quint8 RennStatus = 0;     // 0 training, 1 qualifying, 2 race
    quint8 RennEnde = 0;       // finish rule 0..3
    quint8 RealTimeStatus = 0; // race state code 0..9, changed only through SetzeRealTimeStatus
    quint32 BeendetZaehler = 0; // counts the entries into "ended": each session end is told once
    quint8 EndeArt = 0;
    quint8 RennenBeendet = 0;
    quint8 Fruehstart = 0;
    qint32 FruehstartSlot = 0;
    quint8 SiegerImZiel = 0;
    quint8 TastenSimulation = 0;
    quint8 ZeitAbgelaufen = 0;
    qint32 ZielRunden = 0;
    qint32 ZielZeit = 0; // seconds
    quint8 TrModus = 0;
    qint32 TrZeitRunden = 0;
    quint8 TrSlotwechsel = 0;
    qint32 TrPausenzeit = 0;
    qint32 TrZeitMs = 0;
    quint8 QualiModus = 0;
    qint32 QualiZeit = 0;
    qint32 QualiRunden = 0;
    quint8 QualiAufEinerSpur = 0;
    quint8 QualiAufAllenSpuren = 0;
    qint32 QualiSpur = 0;
    qint32 QualiZeitMs = 0;
    quint8 NachlaufAktiv = 0;
    qint32 NachlaufStart = 0;
    quint8 NachlaufZielStatus = 0;
    quint8 SerienRundenZaehlen = 0;
    quint8 TeilstreckeStartNichtStartZiel = 0; // partial-distance heat not started at start/finish
    quint8 LetzteRundeZuEnde = 0;
    quint8 AbschaltungImNachlauf = 0;
    LkArray<qint16, 1, 8> Reihenfolge; // slots in running order
    quint8 PauseNachNachlauf = 0;
    quint8 SiegerAngesagt = 0;
    quint8 RennPause = 2; // 0 running, 1 paused, 2 ended (also before the first race state)

    // Records of the track and the session.
    qint32 Bahnrekord = MaxInt;
    qint32 BahnrekordFahrerID = 0;
    QString BahnrekordDatum;
    QString BahnrekordFahrer;
    QString BahnrekordFahrzeug;
    QString BahnrekordFahrerBild;
    QString BahnrekordFahrzeugBild;
    qint32 SchnellsteRundeSlot = 0;
    LkArray<tSektorRekord, 1, 8> SektorRekorde;
    LkArray<tSektorRekord, 1, 8> SektorBestzeiten;
    LkArray<tTopSpeedRekord, 1, 4> TopSpeedRekorde;
    LkArray<tTopSpeedRekord, 1, 4> TopSpeedNeu;
    quint8 RundenDifferenzenAktiv = 0;

    // Penalties per slot.
    LkArray<tBoxenStrafe, 1, 8> BoxenStrafe;
    LkArray<tRundenStrafe, 1, 8> RundenStrafe;
    LkArray<tZeitStrafe, 1, 8> ZeitStrafe;
    quint8 FruehstartKeinAbbruch = 0;

    // Refuelling power-supply pause.
    qint16 TNTPauseStatus = 0; // 0 idle, 1 waiting, 2 send the start signal, 3 sent
    qint16 TNTPauseSpannung = 0;
    qint32 TNTPauseStart = 0;
    quint8 TNTManuell = 0;

    // Clock of the event being processed.
    qint32 Jetzt = 0;
    qint32 PauseStart = 0;
    qint32 UhrNull = 0;
    qint32 LetzterTick = 0;
    qint32 TickDauer = 0;
    qint32 LetzterAusgangsTick = 0;
    quint32 EreignisTimerRoh = 0;
    quint8 EndeCode = 0;

    // Box read-cycle thread state.
    qint32 USBFehlerStatus = 0; // 0, or 0x10000000 after 30 failing passes in a row
    qint32 USBFehlerInFolge = 0;
    quint8 USBTokenFehler = 0;
};

// The one record of the running session (global `TimerData`). Not copyable: readers copy the
// values with KopiereTimerData().
struct tTimerData : tTimerWerte
{
    tAudioQueue AudioQueue; // own lock
    tEventRing EventRing;   // own lock
};

// Created and freed with the other records of the unit (ErzeugeLkData / FreigebeLkData).
extern tTimerData* TimerData;
extern std::recursive_mutex* RealTimeCriticalSection;

// The session's slot count, 0..8 (0 while no session exists).
inline int AnzahlSlots()
{
    return TimerData ? qBound(0, int(TimerData->CountOfSlots), 8) : 0;
}

// Copies the values of TimerData (without the queues) under RealTimeCriticalSection. For
// readers on any thread; `ziel` may be reused between calls.
void KopiereTimerData(tTimerWerte& ziel);
