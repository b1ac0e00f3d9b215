#include "devices/URealTimeStrafen.h"

bool VerhaengeStrafe(int, const tBestrafung&)
{
    return false;
}
void LoescheStrafen(bool) {}
void FruehstartErkannt(int) {}
bool PruefeRundenStrafe(int)
{
    return false;
}
void StarteZeitStrafe(int) {}
void PruefeZeitStrafen() {}
void BoxenStrafeAusfahrt(int) {}
void PruefeBoxenStrafeFrist(int) {}
