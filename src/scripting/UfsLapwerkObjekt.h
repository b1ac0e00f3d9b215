// The script object "Lapwerk" (class TLapwerk): the event a handler is running for and the
// live values of one slot. Its readable properties are Qt properties, which the race module
// publishes to scripts; the write-only ones and the statistics counters the module registers
// by hand (UfsLapwerk.cpp).
//
// Reading: each property takes one copy of the race records under the kernel's lock
// (KopiereRennDaten) and reads that copy, never the live records. A Slot outside 1..8 (or a
// Station outside the range of the property) reads as 0, an empty text or false, and writes
// nothing.
//
// Threading: belongs to the race module of one script host and is used by the thread that runs
// that host's script. The writers hold the kernel's lock (TfsKernelSperre) for the write only.
#pragma once

#include "core/ULkQueues.h"
#include "scripting/UfsDbVerbindungen.h"

#include <QObject>
#include <QString>

#include <memory>

struct tRennDatenKopie;
struct tSlotData;
struct tFahrerData;
struct tFahrzeugData;

class TLapwerk : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Parameter MEMBER Parameter)
    Q_PROPERTY(int EventID MEMBER EventID)
    Q_PROPERTY(int Slot MEMBER Slot)
    Q_PROPERTY(int Station MEMBER Station)
    Q_PROPERTY(int SlotID READ SlotID)
    Q_PROPERTY(int Runde READ Runde WRITE SetzeRunde)
    Q_PROPERTY(int RestRunde READ RestRunde)
    Q_PROPERTY(int Position READ Position)
    Q_PROPERTY(QString FahrerName READ FahrerName)
    Q_PROPERTY(QString FahrerNameKurz READ FahrerNameKurz)
    Q_PROPERTY(QString FahrerNameSprechen READ FahrerNameSprechen)
    Q_PROPERTY(QString FahrzeugName READ FahrzeugName)
    Q_PROPERTY(QString RennbahnName READ RennbahnName)
    Q_PROPERTY(int FahrzeugMassstab READ FahrzeugMassstab)
    Q_PROPERTY(int RennbahnMassstab READ RennbahnMassstab)
    Q_PROPERTY(double TopSpeed READ TopSpeed)
    Q_PROPERTY(int SchnellsteRunde READ SchnellsteRunde WRITE SetzeSchnellsteRunde)
    Q_PROPERTY(int SchnellsteRundeRd READ SchnellsteRundeRd)
    Q_PROPERTY(int Rundenzeit READ Rundenzeit)
    Q_PROPERTY(int GesamtZeit READ GesamtZeit)
    Q_PROPERTY(int Slotrekord READ Slotrekord)
    Q_PROPERTY(double DurchGeschw READ DurchGeschw)
    Q_PROPERTY(double TankStand READ TankStand)
    Q_PROPERTY(int Zwischenzeit READ Zwischenzeit)
    Q_PROPERTY(int Sektorzeit READ Sektorzeit)
    Q_PROPERTY(int DiffLetzteRunde READ DiffLetzteRunde)
    Q_PROPERTY(int GesamtStrecke READ GesamtStrecke)
    Q_PROPERTY(int Rennzeit READ Rennzeit)
    Q_PROPERTY(int RennzeitInvers READ RennzeitInvers)
    Q_PROPERTY(int Bahnrekord READ Bahnrekord)
    Q_PROPERTY(uint Sensorzeit READ Sensorzeit)
    Q_PROPERTY(int TankStopps READ TankStopps)
    Q_PROPERTY(QString Flagge READ Flagge)
    Q_PROPERTY(bool TankenAktiviert READ TankenAktiviert)
    Q_PROPERTY(bool EsWirdGetankt READ EsWirdGetankt)
    Q_PROPERTY(bool RennTeilnehmer READ RennTeilnehmer)
    Q_PROPERTY(int Rundenrekord READ PersRundenrekord)
    Q_PROPERTY(int FahrzeugRekordAbsolut READ FahrzeugRekordAbsolut)
    Q_PROPERTY(QString FahrzeugRekordAbsolutFahrer READ FahrzeugRekordAbsolutFahrer)
    Q_PROPERTY(int AbstandZeitVordermann READ AbstandZeitVordermann)
    Q_PROPERTY(int AbstandZeitFuehrenden READ AbstandZeitFuehrenden)
    Q_PROPERTY(int AbstandRundeVordermann READ AbstandRundeVordermann)
    Q_PROPERTY(int AbstandRundeFuehrenden READ AbstandRundeFuehrenden)
    Q_PROPERTY(int PersRundenrekord READ PersRundenrekord)
    Q_PROPERTY(int PersRundenrekordFz READ PersRundenrekordFz)
    Q_PROPERTY(int PersSlotrekord READ PersSlotrekord)
    Q_PROPERTY(int PersSlotrekordFz READ PersSlotrekordFz)
    Q_PROPERTY(int WartezeitVorTanken READ WartezeitVorTanken)
    Q_PROPERTY(int TankReserve READ TankReserve)
    Q_PROPERTY(int CUStartampelStatus READ CUStartampelStatus)
    Q_PROPERTY(QString LwVersion READ LwVersion)
    Q_PROPERTY(int LwBuild READ LwBuild)

public:
    TLapwerk();
    ~TLapwerk() override;

    // The handler thread loads the event before the handler runs.
    void LadeEvent(const tScriptEvent& event);

    qint32 Parameter = 0;
    qint32 EventID = 0; // bits 0..6 of the event's number byte
    qint32 Slot = 1;
    qint32 Station = 1;
    qint32 EventSensorzeit = 0; // the slot's sensor time when the event was raised
    quint8 EventByte = 0;       // the number byte as stored (the named locks per event)

    int SlotID() const;
    int Runde() const;
    void SetzeRunde(int runde);
    int RestRunde() const;
    int Position() const;
    QString FahrerName() const;
    QString FahrerNameKurz() const;
    QString FahrerNameSprechen() const;
    QString FahrzeugName() const;
    QString RennbahnName() const;
    int FahrzeugMassstab() const;
    int RennbahnMassstab() const;
    double TopSpeed() const;
    int SchnellsteRunde() const;
    void SetzeSchnellsteRunde(int zeit);
    int SchnellsteRundeRd() const;
    int Rundenzeit() const;
    int GesamtZeit() const;
    int Slotrekord() const;
    double DurchGeschw() const;
    double TankStand() const;
    int Zwischenzeit() const;
    int Sektorzeit() const;
    int DiffLetzteRunde() const;
    int GesamtStrecke() const;
    int Rennzeit() const;
    int RennzeitInvers() const;
    int Bahnrekord() const;
    uint Sensorzeit() const;
    int TankStopps() const;
    QString Flagge() const;
    bool TankenAktiviert() const;
    bool EsWirdGetankt() const;
    bool RennTeilnehmer() const;
    int FahrzeugRekordAbsolut() const;
    QString FahrzeugRekordAbsolutFahrer() const;
    int AbstandZeitVordermann() const;
    int AbstandZeitFuehrenden() const;
    int AbstandRundeVordermann() const;
    int AbstandRundeFuehrenden() const;
    int PersRundenrekord() const;
    int PersRundenrekordFz() const;
    int PersSlotrekord() const;
    int PersSlotrekordFz() const;
    int WartezeitVorTanken() const;
    int TankReserve() const;
    int CUStartampelStatus() const;
    QString LwVersion() const;
    int LwBuild() const;

    // Write-only properties.
    void WriteLog(const QString& text) const;
    void ResetZwischenzeit(bool wert);
    void LapwerkTankenSperren(bool wert);
    void SetzeTank100Proz(bool wert);

    // The statistics counters of the slot's driver ("StWinnerItems", TypID 0); 0 without a
    // row. A database failure throws a script error with the database's text.
    int AnzahlSiege() const;
    int AnzahlRennen() const;
    // 1 when the user database file exists; otherwise it is created empty and opened: 2 when
    // that worked, 0 when not.
    int CheckAnwenderDB() const;

private:
    bool SlotGueltig() const { return Slot >= 1 && Slot <= 8; }
    // A fresh copy of the race records; nullptr when Slot is outside 1..8.
    const tRennDatenKopie* Kopie() const;
    // Reads one value of the slot record through a fresh copy; `neutral` when Slot is invalid.
    template <class T, class F> T AusSlot(F lesen, T neutral = T()) const;
    template <class T, class F> T AusFahrer(F lesen) const;
    // SingleAusgabe's per-slot value, read under the kernel's lock.
    template <class F> int AusAusgabe(F lesen) const;
    int StatistikZaehler(const char* spalte) const;

    std::unique_ptr<tRennDatenKopie> m_Kopie;
    // The statistics connection of this run (opened on first use, on the script's thread).
    mutable TfsDbVerbindungen m_Verbindungen;
};
