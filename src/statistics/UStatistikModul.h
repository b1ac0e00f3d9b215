// The statistics helper: loads the records of the active track into the race records and adds
// the driven time, laps and distance of a slot to the all-time counters of its driver and car
// and to the car's service values.
//
// Threading: main thread only (it uses the data module's queries). The kernel reads and changes
// the same race-record fields on the reader threads, so the helper touches them only while
// holding RealTimeCriticalSection, and only to copy values in or out: every database statement
// runs after the lock is released, on copies.
//
// Errors: a database error while loading records ends the load without changing the race
// records; the text is in LetzterFehler() and in the system log. Counter and service writes
// ignore a failing statement (the slot's counters are cleared all the same).
#pragma once

#include "core/ULkArray.h"
#include "core/ULkTimerData.h"

#include <QString>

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
    // outside 1..8 or a placeholder driver (whose counters stay).
    void SchreibeZaehlerSlot(int slot);
    // SchreibeZaehlerSlot for every slot 1..CountOfSlots.
    void SchreibeEwigeZaehler();
    // One counter row (typid 0 driver, 1 car): added to, or inserted.
    bool SchreibeZaehler(int typid, const QString& name, qint64 sekunden, qint64 runden,
                         qint64 meter);
    // Adds the driven values to the car's service values (cars with service intervals only)
    // and stores them with the new service light.
    void ServiceNachRennen(const QString& fahrzeug, qint64 sekunden, qint64 meter, qint64 runden);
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

    QString LetzterFehler() const { return m_LetzterFehler; }

private:
    bool Fehler(const QString& text);
    QString m_LetzterFehler;
};

// Set when a race changed a car's stored service light; the data centre reloads its list and
// clears it (main thread).
extern bool ServiceAmpelGeaendert;

// The program-wide helper; nullptr before ErzeugeStatistikHelper and after
// FreigebeStatistikHelper (main thread).
extern TStatistikHelper* StatistikHelper;
void ErzeugeStatistikHelper();
void FreigebeStatistikHelper();
