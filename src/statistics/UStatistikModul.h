// The statistics helper: loads the records of the active track into the race records, writes
// the records the kernel marks, remembers and saves the results of training, qualifying and
// race, counts races and wins, adds the driven time, laps and distance of a slot to the
// all-time counters of its driver and car and to the car's service values, keeps the cars'
// service lights and carries renamed tracks, drivers and cars through the statistics.
//
// Threading: main thread only (it uses the data module's queries). The kernel reads and changes
// the same race-record fields on the reader threads, so the helper touches them only while
// holding RealTimeCriticalSection, and only to copy values in or out: every database statement
// runs after the lock is released, on copies.
//
// Errors: a database error while loading records ends the load without changing the race
// records; the text is in LetzterFehler() and in the system log. Every writer call runs in one
// transaction of its own: a refused write leaves the database as it was and keeps what it was
// to write (pending results stay pending and are saved by a later save, refused record rows, a
// refused save, refused races and wins, counters and service values are tried again first at
// the next call); the first refusal of a run is told once in the status line, every one in the
// system log.
#pragma once

#include "core/ULkArray.h"
#include "core/ULkTimerData.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// Modes of SchreibeRennResultate; 2..4 are also the RennArt of the result rows.
enum : int {
    srOffeneLoeschen = 0, // delete the pending rows
    srSpeichern = 1,      // save (commit) the pending rows under a new master row
    srTraining = 2,
    srQualifying = 3,
    srRennen = 4,
};

// The date that marks a pending result row (never a YYYYMMDD date).
inline constexpr const char* OffenesResultatDatum = "1.1.1990";

// What the record loading needs to know of the track and the slots.
struct tRekordAnfrage
{
    QString Rennbahn;       // CourseItems.Course of the active track
    quint8 CourseTyp = 0;   // 0 analogue: slot records are looked up
    int AnzahlSlots = 0;    // 0..8
    int AnzahlSektoren = 0; // 0..8
    int AnzahlTopSpeed = 0; // 0..4
    LkArray<QString, 1, 8> Fahrer;
    LkArray<QString, 1, 8> Fahrzeug;
    LkArray<qint32, 1, 8> FahrerID; // the slot number on an analogue track
};

// The loaded records, ready to be taken into TimerData.
struct tRekordDaten
{
    qint32 Bahnrekord = MaxInt;
    qint32 BahnrekordSlot = 0;
    QString BahnrekordDatum;
    QString BahnrekordFahrer;
    QString BahnrekordFahrzeug;
    QString BahnrekordFahrerBild;
    QString BahnrekordFahrzeugBild;
    int AnzahlSlots = 0;
    int AnzahlSektoren = 0;
    int AnzahlTopSpeed = 0;
    LkArray<tRundenrekord, 1, 8> Rekorde;
    LkArray<tSektorRekord, 1, 8> SektorRekorde;
    LkArray<tTopSpeedRekord, 1, 4> TopSpeedRekorde;
    LkArray<LkArray<tTopSpeedRekord, 1, 4>, 1, 8> PersTopSpeed;
    LkArray<LkArray<tTopSpeedRekord, 1, 4>, 1, 8> PersTopSpeedFz;
};

class TStatistikHelper
{
public:
    TStatistikHelper();
    ~TStatistikHelper();
    TStatistikHelper(const TStatistikHelper&) = delete;
    TStatistikHelper& operator=(const TStatistikHelper&) = delete;

    // Loads the records of the active track (GlobalData->Rennbahn.RennbahnName) for the drivers
    // and cars of slots 1..CountOfSlots into TimerData. False on a database error (nothing in
    // the race records changed).
    bool LadeRekorde();
    // The database half of LadeRekorde: no lock, no race record touched.
    bool HoleRekorde(const tRekordAnfrage& anfrage, tRekordDaten& daten);
    // The request for the active track and the current slots (main thread).
    static tRekordAnfrage AktuelleAnfrage();
    // Writes loaded records into TimerData. The caller holds RealTimeCriticalSection.
    static void UebernehmeRekorde(const tRekordDaten& daten);

    // Adds the slot's driven time, laps and distance to the all-time counters of its driver and
    // car and to the car's service values, then clears the slot's counters. Nothing for a slot
    // outside 1..8 or a placeholder driver (whose counters stay). The driver's and the car's
    // counter rows are written together or not at all; when refused, the values wait under the
    // driver's and car's names for the next call, as do service values the database refuses.
    void SchreibeZaehlerSlot(int slot);
    // SchreibeZaehlerSlot for every slot 1..CountOfSlots.
    void SchreibeEwigeZaehler();
    // One counter row (typid 0 driver, 1 car): added to, or inserted.
    bool SchreibeZaehler(int typid, const QString& name, qint64 sekunden, qint64 runden,
                         qint64 meter);
    // Adds the driven values to the car's service values (cars with service intervals only)
    // and stores them with the new service light. False only when the database refused.
    bool ServiceNachRennen(const QString& fahrzeug, qint64 sekunden, qint64 meter, qint64 runden);
    // Service light: 0 no limit set, 1 none reached, 2 some reached, 3 all set limits reached.
    static int BerechneServiceAmpel(qint64 strecke, qint64 streckeService,
                                    const QString& serviceTermin, qint64 rundenService,
                                    qint64 runden, qint64 fahrzeitService, qint64 fahrzeit);

    // Picture path of a driver / car by exact name: "Bilder/" + Picture in the data folder, the
    // default picture when the column is empty, empty when there is no such row.
    static QString FahrerBildPfad(const QString& fahrer);
    static QString FahrzeugBildPfad(const QString& fahrzeug);

    // "FAHRER..." / "FAHRZEUG..." in upper case: the names the cache gives empty slots.
    static bool IstPlatzhalterFahrer(const QString& name);
    static bool IstPlatzhalterFahrzeug(const QString& name);

    // Refreshes the stored service light of every car with service intervals (program start).
    // False on a database error.
    bool AktualisiereServiceAmpeln();

    // --- results (all on the main thread) ---
    // RennArt of the current session: RennStatus 0 -> 2, 1 -> 3, 2 -> 4, anything else 2.
    static int RennArt();
    // Mode 0 deletes the pending rows, mode 1 saves them at `zeit` (now when invalid) under a
    // master row of `rennbahn`, modes 2..4 write the results of the slots that take part and have
    // not been written since their last lap, by their place in TimerData.Reihenfolge. An empty
    // `rennbahn` is the active track. False when the database refused (see LetzterFehler()).
    bool SchreibeRennResultate(int modus, const QString& rennbahn = {}, const QDateTime& zeit = {});
    // One pending row: training adds to the driver's pending training row, qualifying and race
    // replace the driver's pending row of their kind. No transaction of its own.
    bool SchreibeResultatZeile(int modus, const QString& rennbahn, int platz, qint32 besteRunde,
                               qint32 gesamtZeit, qint32 runden, const QString& fahrer,
                               const QString& fahrzeug);
    // Race window start: the pending rows of an earlier session go (unless a refused save of
    // theirs is still waiting; it is tried first).
    bool LoescheOffeneResultate();
    // Every mode action of the race window, before the state changes: outside a race the
    // results of the ending training or qualifying become pending rows.
    bool MerkeResultate();
    // After a series race: the results, then a save now.
    bool SpeichereResultate();
    // At the end of a simple race: SpeichereResultate, then the races and wins.
    bool SpeichereRennende();
    // Key F3: the results become pending rows; asks through Frage (FrageJaNein when unset)
    // whether to save them at the time shown; on yes saves.
    bool FrageSpeichereResultate();
    // A race for every slot that takes part, a win for the slot at place 1. All rows in one
    // transaction together with those refused before; when refused, they wait for the next call.
    bool SchreibeSiege();
    // The question of FrageSpeichereResultate; true on yes. Tests and callers without a window
    // may set it.
    std::function<bool(const QString&)> Frage;

    // --- records ---
    // Writes the lap, sector and top-speed records the kernel marked and clears the marks
    // (race window, every 500 ms). Rows the database refuses are kept and tried again first at
    // the next call; without marks and kept rows no statement runs.
    void SchreibeRekorde();
    // One record row each; nothing (true) for an empty, blank or placeholder driver, and for a
    // sector time of 0. No transaction of their own.
    bool SchreibeRundenrekord(const QString& rennbahn, const QString& fahrzeug, qint32 slot,
                              qint32 zeit, const QString& fahrer);
    bool SchreibeSektorRekord(const QString& rennbahn, const QString& fahrzeug, int sektor,
                              qint32 zeit, const QString& fahrer);
    bool SchreibeTopSpeedRekord(const QString& rennbahn, const QString& fahrzeug, int station,
                                qint32 messzeit, double geschw, const QString& fahrer);
    // km/h x 1000 rounded to the nearest integer, halves to even (98.7654 -> 98765,
    // 1.0625 -> 1062).
    static qint64 TopSpeedWert(double geschw);
    // Record rows refused by the database and waiting for the next SchreibeRekorde.
    int AnzahlOffeneRekorde() const { return int(m_OffeneRekorde.size()); }
    // Races and service values refused by the database and waiting for the next write.
    int AnzahlOffeneSiege() const { return int(m_OffeneSiege.size()); }
    int AnzahlOffeneServiceWerte() const { return int(m_OffenerService.size()); }
    int AnzahlOffeneZaehler() const { return int(m_OffeneZaehler.size()); }

    // --- renames (editors; exact, case-sensitive matches) ---
    // Track in the statistics, the lap sessions and the stored race sessions and series.
    bool RennbahnUmbenennen(const QString& alt, const QString& neu);
    bool FahrerUmbenennen(const QString& alt, const QString& neu);
    // Car in the statistics and in the lap rows' XML.
    bool FahrzeugUmbenennen(const QString& alt, const QString& neu);

    QString LetzterFehler() const { return m_LetzterFehler; }

private:
    // A record row waiting to be written: sector 0 and station 0 is a lap record.
    struct tRekordZeile
    {
        QString Rennbahn, Fahrzeug, Fahrer, Datum;
        qint32 Zeit = 0;
        qint32 Slot = 0;
        int Sektor = 0;
        int Station = 0;
        qint64 TopSpeedWert = 0;
    };
    bool Fehler(const QString& text);
    // Logs a refused write with the database's text and tells it once per run in the status line.
    bool SchreibFehler(const QString& was);
    void SchreibErfolg();
    bool SchreibeOffeneResultate(int modus, const QString& rennbahn);
    bool Speichere(const QString& rennbahn, const QDateTime& zeit);
    // Tries a save the database refused earlier; true when none is waiting or it went through.
    bool HoleSpeichernNach();
    bool FuegeRekordEin(const tRekordZeile& z);
    // A race (and a win) of a driver waiting to be counted.
    struct tSieg
    {
        QString Fahrer;
        int Siege = 0;
    };
    bool SchreibeSieg(const tSieg& s);
    // A race's service values waiting to be added to a car.
    struct tServiceZusatz
    {
        QString Fahrzeug;
        qint64 Sekunden = 0, Meter = 0, Runden = 0;
    };
    void MerkeService(const tServiceZusatz& z);
    // Driven values of a driver and his car waiting for the all-time counters.
    struct tZaehlerZusatz
    {
        QString Fahrer, Fahrzeug;
        qint64 Sekunden = 0, Meter = 0, Runden = 0;
    };
    void MerkeZaehler(const tZaehlerZusatz& z);
    // Writes the waiting counters, each driver with his car in one transaction.
    void SchreibeOffeneZaehler();
    // Tries the service values refused earlier.
    void HoleServiceNach();

    QString m_LetzterFehler;
    bool m_FehlerGemeldet = false;
    // A refused save: its track and time, tried again first at the next writer call.
    std::optional<std::pair<QString, QDateTime>> m_OffenesSpeichern;
    std::vector<tRekordZeile> m_OffeneRekorde;
    std::vector<tSieg> m_OffeneSiege;
    std::vector<tServiceZusatz> m_OffenerService;
    std::vector<tZaehlerZusatz> m_OffeneZaehler;
};

// Set when a race changed a car's stored service light; the data centre reloads its list and
// clears it (main thread).
extern bool ServiceAmpelGeaendert;

// The program-wide helper; nullptr before ErzeugeStatistikHelper and after
// FreigebeStatistikHelper (main thread).
extern TStatistikHelper* StatistikHelper;
void ErzeugeStatistikHelper();
void FreigebeStatistikHelper();
