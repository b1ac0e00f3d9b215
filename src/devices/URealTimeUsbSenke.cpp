#include "devices/URealTimeUsbSenke.h"

#include "devices/URealTimeKernel.h"
#include "devices/URealTimeUmgebung.h"

void TKernelUsbSenke::Zyklus(TDevice&, const tRingEintrag&)
{
    RTVerarbeiteZyklus();
}

void TKernelUsbSenke::NachZyklus()
{
    RTSchreibeLogZeilen();
}

TKernelUsbSenke& KernelUsbSenke()
{
    static TKernelUsbSenke senke;
    return senke;
}
