#include "devices/URealTimeTanken.h"

#include "core/ULkTimerData.h"

void BoxenEinfahrt(int, qint32) {}
void BoxenAusfahrt(int, qint32) {}
void TankVerbrauchRunde(int, qint32) {}
void TankenSchritt() {}
void TankSimuLaufend(int, bool) {}

void BehalteTankstand()
{
    for (tSlotData& s : TimerData->Slot)
        s.TankBehalten = 1;
}
