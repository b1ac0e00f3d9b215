/*
 * Builds the program's shared services one after another and tears them down in mirrored order.
 * The two functions keep no state of their own; their calls work on globals that belong to other
 * units, and the one link made here is from the real-time helper to the penalty points. The
 * sequence is the contract: a service may count on those created above it, both while it is built
 * and while it is freed. A new service therefore needs a line in each function, at matching
 * places.
 */
#include "core/LwGlobals.h"

#include "core/UBilder.h"
#include "core/UDatabase2.h"
#include "core/UExtendedKonfig.h"
#include "core/ULkData.h"
#include "core/ULogFileHelper.h"
#include "core/URegHelper.h"
#include "core/UXMLWriter.h"
#include "datacenter/UCarDataConfig.h"
#include "devices/URealTimeHelper.h"
#include "devices/URoundData.h"
#include "devices/USymboleEinAus.h"
#include "devices/UTankenBelegt.h"
#include "devices/UTanknetzteil.h"
#include "devices/cu/UCarreraCu.h"
#include "devices/cu/UCarreraCuVorStart.h"
#include "devices/cu/UCarreraRz.h"
#include "devices/cu/UControlUnit.h"
#include "devices/usb/UUSBZugriff.h"
#include "online/UHttpHelper.h"
#include "online/UOnlineVariablen.h"
#include "online/UUpdateServiceHelper.h"
#include "race/UStrafPunkteFahrerList.h"
#include "scripting/UAddOnRBSManager.h"
#include "scripting/UEventThreadManager.h"
#include "scripting/UfsAddOnEingabeVariablen.h"
#include "scripting/UfsConfigManager.h"
#include "scripting/UfsVariablenManager.h"
#include "sound/UAudioManager.h"
#include "sound/UAudioTools.h"
#include "sound/USpeakEngine.h"
#include "statistics/UStatistikLeser.h"
#include "statistics/UStatistikModul.h"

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
    ErzeugeControlUnit();
    ErzeugeCarreraCu();
    ErzeugeCarreraRz();
    ErzeugeCarreraCuVorStart();
    ErzeugeSpeakEngine();
    ErzeugeStatistikHelper();
    ErzeugeCarDataConfig();
    ErzeugeRoundDataHelper();
    ErzeugeTankenBelegtHelper();
    ErzeugeSymboleEinAus();
    ErzeugeStrafPunkteFahrerList();
    // Has to run before the next statement, which stores a function in the object through the
    // global pointer.
    ErzeugeRealTimeHelper();
    // The output helper shows each slot's catalogue points.
    RealTimeHelper->StrafPunkteVonFahrer = StrafPunkteVon;
    InstalliereTanknetzteil();
    ErzeugeAudioTools();
    ErzeugeAudioManager();
    ErzeugefsVariablenManager();
    ErzeugefsAddOnEingabeVariablen();
    ErzeugefsConfigManager();
    ErzeugeEventThreadManager();
    ErzeugeAddOnRBSManager();
    ErzeugeHttpHelper();
    ErzeugeServiceHelper();
    ErzeugeOnlineManager();
}

// Expects the windows to be gone already; main destroys them first, because afterwards none of
// these services is left for them to call.
void FreigebeGlobals()
{
    FreigebeOnlineManager();
    FreigebeServiceHelper();
    FreigebeHttpHelper();
    FreigebeAddOnRBSManager();
    FreigebeEventThreadManager();
    FreigebefsConfigManager();
    FreigebefsAddOnEingabeVariablen();
    FreigebefsVariablenManager();
    FreigebeAudioManager();
    FreigebeAudioTools();
    FreigebeRealTimeHelper();
    FreigebeStrafPunkteFahrerList();
    FreigebeSymboleEinAus();
    FreigebeTankenBelegtHelper();
    FreigebeRoundDataHelper();
    FreigebeCarDataConfig();
    FreigebeStatistikHelper();
    FreigebeSpeakEngine();
    FreigebeCarreraCuVorStart();
    FreigebeCarreraRz();
    FreigebeCarreraCu();
    FreigebeControlUnit();
    // The control unit and Carrera objects were created after the USB access, so they are freed
    // before it.
    FreigebeUsbZugriff();
    // A statistics page closed while its query ran leaves the query's thread to finish.
    WarteAufStatistikLeser(5000);
    // Stays behind the wait, which gives a running query time to end before the data module goes.
    FreigebeDataModul2();
    FreigebeGrafikHelper();
    FreigebeExtendedKonfig();
    FreigebeXMLWriter();
    FreigebeLkData();
    FreigebeRegHelper();
    // Comes last so that the steps above can still log.
    FreigebeLogFileHelper();
}
