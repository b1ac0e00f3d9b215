#include "core/LwGlobals.h"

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
    ErzeugeDataModul2();
    ErzeugeUsbZugriff();
}

void FreigebeGlobals()
{
    FreigebeUsbZugriff();
    FreigebeDataModul2();
    FreigebeExtendedKonfig();
    FreigebeXMLWriter();
    FreigebeLkData();
    FreigebeRegHelper();
    FreigebeLogFileHelper();
}
