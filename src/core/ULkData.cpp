/*
 * Defines the program-wide records and gives them one lifetime: created together, freed together.
 * Creation frees first, so a repeated call starts afresh without leaking, and freeing accepts
 * records that are already null. Copying needs existing records and holds one lock throughout, so
 * timer, drivers and cars match.
 */
#include "core/ULkData.h"

TGlobalData* GlobalData = nullptr;
LkGlobalArray<tFahrerData, 0, 8> FahrerData;
LkGlobalArray<tFahrzeugData, 0, 8> FahrzeugData;
LkGlobalArray<tExtendedData, 0, 8> ExtendedData;
tSingleAusgabe* SingleAusgabe = nullptr;

qint32 TrainingZeitMs(qint32 minuten)
{
    // Multiplied in 64 bits so the clamp sees the true product: 40000 minutes are 2400000000 ms,
    // beyond int32.
    return BegrenzeInt32(qint64(minuten) * 60000);
}

qint32 QualiZeitMs(qint32 zeit, bool inSekunden)
{
    return BegrenzeInt32(qint64(zeit) * (inSekunden ? 1000 : 60000));
}

void tSession::BerechneZeitenMs()
{
    TrZeitMs = TrainingZeitMs(TrZeitRunden);
    // Without "::" the name would mean the member being assigned, not the function.
    QualiZeitMs = ::QualiZeitMs(QualiZeit, QualiZeitSek);
}

void ErzeugeLkData()
{
    FreigebeLkData();

    GlobalData = new TGlobalData;
    GlobalData->Session.AllgemeineEinstellungen.AuswahlSlotFont.setPointSize(8);
    GlobalData->Session.AllgemeineEinstellungen.AuswahlSlotFont.setBold(true);
    FahrerData.Setze(new LkArray<tFahrerData, 0, 8>);
    FahrzeugData.Setze(new LkArray<tFahrzeugData, 0, 8>);
    ExtendedData.Setze(new LkArray<tExtendedData, 0, 8>);
    SingleAusgabe = new tSingleAusgabe;
    RealTimeCriticalSection = new std::recursive_mutex;
    TimerData = new tTimerData;
}

void FreigebeLkData()
{
    delete TimerData;
    TimerData = nullptr;
    delete RealTimeCriticalSection;
    RealTimeCriticalSection = nullptr;
    delete SingleAusgabe;
    SingleAusgabe = nullptr;
    delete ExtendedData.Nimm();
    delete FahrzeugData.Nimm();
    delete FahrerData.Nimm();
    delete GlobalData;
    GlobalData = nullptr;
}

void KopiereRennDaten(tRennDatenKopie& ziel)
{
    Q_ASSERT(TimerData && RealTimeCriticalSection && FahrerData && FahrzeugData);
    std::lock_guard lock(*RealTimeCriticalSection);
    // The cast selects the base part of TimerData.
    ziel.Timer = static_cast<const tTimerWerte&>(*TimerData);
    ziel.Fahrer = *FahrerData.get();
    ziel.Fahrzeug = *FahrzeugData.get();
}
