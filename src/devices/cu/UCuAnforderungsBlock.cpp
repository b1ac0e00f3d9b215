/*
 * Defines the shared request block and its reset, which zeroes the atomics singly, not as a unit.
 */
#include "devices/cu/UCuAnforderungsBlock.h"

tStartampelCUBlock StartampelCUBlock;

void tStartampelCUBlock::Leere()
{
    Startampel = 0;
    StarttasteAnfordern = 0;
    EsctasteAnfordern = 0;
    TankAnfordern = 0;
    WerteAnfordern = 0;
    TankstoppsResetAnfordern = 0;
}
