/*
 * Forwards kernel events to the symbol output, if there is one, and the audio manager; the range
 * check keeps 256 from becoming 0 as quint8.
 */
#include "sound/USoundKernelUmgebung.h"

#include "devices/USymboleEinAus.h"
#include "sound/UAudioManager.h"

void TSoundKernelUmgebung::AudioEventSofort(int event, int slot)
{
    if (event <= 0 || event > 255)
        return;
    if (SymboleEinAus)
        SymboleEinAus->SchalteEvent(quint8(event), slot);
    m_Manager.SofortAusKernel(quint8(event), slot);
}

bool TSoundKernelUmgebung::AudioEventHatItems(int event, int slot)
{
    return event > 0 && event <= 255 && m_Manager.EventHatItems(slot, quint8(event));
}
