#include "devices/URealTimeUsbSenke.h"

#include "devices/UAusgabeHelper.h"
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

void TKernelUsbSenke::Hinweis(const QString& text)
{
    // Long enough to be read during a race; the system log keeps every one.
    if (AusgabeHelper)
        AusgabeHelper->ZeigeHinweis(text, 20);
}

TKernelUsbSenke& KernelUsbSenke()
{
    static TKernelUsbSenke senke;
    return senke;
}
