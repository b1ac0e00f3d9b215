#include "devices/URealTimeStationen.h"

#include "core/ULkTimerData.h"

void RT_ZwischenzeitMessung(int, qint32, qint32) {}
void TopspeedMessungStart(int, qint32) {}
void RT_TopspeedMessungStopp(int, qint32, qint32) {}

void LoescheStationFlags(int slot)
{
    TimerData->Slot[slot].StationGefahren.Fuelle(0);
}

void LoescheRundenZwischenzeiten(int slot)
{
    tSlotData& s = TimerData->Slot[slot];
    s.ZwischenzeitRunde.Fuelle(0);
    s.LetzteStation = 0;
}

void LoescheZwischenzeiten(int slot)
{
    LoescheStationFlags(slot);
    LoescheRundenZwischenzeiten(slot);
    tSlotData& s = TimerData->Slot[slot];
    s.Zwischenzeit.Fuelle(KeineZeit);
    s.Sektorzeit.Fuelle(KeineZeit);
    s.BesteSektorzeit.Fuelle(0);
    s.BesteSektorRunde.Fuelle(-1);
}
