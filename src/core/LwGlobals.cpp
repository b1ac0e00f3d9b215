#include "core/LwGlobals.h"

#include "core/UBilder.h"
#include "core/UDatabase2.h"
#include "core/UExtendedKonfig.h"
#include "core/ULkData.h"
#include "core/ULogFileHelper.h"
#include "core/URegHelper.h"
#include "core/UXMLWriter.h"
#include "devices/usb/UUSBZugriff.h"

void ErzeugeGlobals()
{
    ErzeugeLogFileHelper();
    ErzeugeRegHelper();
    ErzeugeLkData();
    ErzeugeXMLWriter();
    ErzeugeExtendedKonfig();
    ErzeugeGrafikHelper();
    ErzeugeDataModul2();
    ErzeugeUsbZugriff();
}

void FreigebeGlobals()
{
    FreigebeUsbZugriff();
    FreigebeDataModul2();
    FreigebeGrafikHelper();
    FreigebeExtendedKonfig();
    FreigebeXMLWriter();
    FreigebeLkData();
    FreigebeRegHelper();
    FreigebeLogFileHelper();
}
