#include "core/LwGlobals.h"

#include "core/ULkData.h"

void ErzeugeGlobals()
{
    ErzeugeLkData();
}

void FreigebeGlobals()
{
    FreigebeLkData();
}
