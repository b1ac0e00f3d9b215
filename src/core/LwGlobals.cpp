#include "core/LwGlobals.h"

#include "core/UDatabase2.h"
#include "core/UExtendedKonfig.h"
#include "core/ULkData.h"
#include "core/ULogFileHelper.h"
#include "core/URegHelper.h"
#include "core/UXMLWriter.h"

void ErzeugeGlobals()
{
    ErzeugeLogFileHelper();
    ErzeugeRegHelper();
    ErzeugeLkData();
    ErzeugeXMLWriter();
    ErzeugeExtendedKonfig();
    ErzeugeDataModul2();
}

void FreigebeGlobals()
{
    FreigebeDataModul2();
    FreigebeExtendedKonfig();
    FreigebeXMLWriter();
    FreigebeLkData();
    FreigebeRegHelper();
    FreigebeLogFileHelper();
}
