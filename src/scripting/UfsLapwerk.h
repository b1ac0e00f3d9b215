// The race script module: the functions of the categories "lwEvents", "lwRealTime" and
// "lwKonfig" (catalogue codes 1 to 3) and the four script objects Lapwerk, CSerie, LwComPort
// and LwScreen. Every function call arrives at CallMethod, every method of LwComPort at
// CallComPort and of CSerie at CallSerie; each picks the work by the upper-cased name, and a
// name it does not serve gives a null result and does nothing.
//
// Slot arguments are checked (1 to 8): outside, a setter does nothing and a getter gives its
// neutral value (0, false, an empty text). Race values are read under the kernel's lock.
// Functions that write the race records hold the kernel's lock (TfsKernelSperre) only for the
// writes and kernel calls, and never wait for the window thread while holding it.
//
// Threading: the module belongs to one script host and runs on the thread that runs the
// host's script; it is destroyed there too (the LwComPort closes, the statistics connection of
// Lapwerk goes).
#pragma once

#include "core/ULkData.h"
#include "scripting/UfsApiModul.h"

#include <QHash>

#include <memory>

class TCSerie;
class TLapwerk;
class TLwComPort;
class TfsLwScreen;

class TfsLapwerk : public TfsApiModul
{
public:
    // Registers the objects LwScreen, LwComPort, Lapwerk and CSerie with their classes, then
    // the catalogue's lines of codes 1 to 3, into the script's own unit.
    TfsLapwerk(lwscript::TfsScript* script, const TScriptKatalog& katalog);
    ~TfsLapwerk() override;

    lwscript::Value CallMethod(lwscript::CallContext& c);
    lwscript::Value CallComPort(lwscript::CallContext& c);
    lwscript::Value CallSerie(lwscript::CallContext& c);

    // The object the handler thread loads the event into (TLapwerk::LadeEvent).
    TLapwerk* Lapwerk() const { return m_Lapwerk.get(); }
    TCSerie* Serie() const { return m_Serie.get(); }
    TLwComPort* ComPort() const { return m_ComPort.get(); }
    TfsLwScreen* Screen() const { return m_Screen.get(); }

private:
    using TFunktion = lwscript::Value (TfsLapwerk::*)(lwscript::CallContext&);
    static const QHash<QString, TFunktion>& Funktionen();

    void RegistriereObjekte();

    // lwEvents (UfsLapwerk.cpp)
    lwscript::Value lwEnterCriticalSectionEvent(lwscript::CallContext& c);
    lwscript::Value lwLeaveCriticalSectionEvent(lwscript::CallContext& c);
    lwscript::Value lwEnterCriticalSection(lwscript::CallContext& c);
    lwscript::Value lwLeaveCriticalSection(lwscript::CallContext& c);

    // lwRealTime: race state, refuelling supplies, events and the race window
    // (UfsLapwerkEchtzeit.cpp)
    lwscript::Value lwGetTargetLap(lwscript::CallContext& c);
    lwscript::Value lwGetTargetTime(lwscript::CallContext& c);
    lwscript::Value lwGetRacingMode(lwscript::CallContext& c);
    lwscript::Value lwGetRacingStatus(lwscript::CallContext& c);
    lwscript::Value lwSetTNTOffset(lwscript::CallContext& c);
    lwscript::Value lwSetTNTFestwert(lwscript::CallContext& c);
    lwscript::Value lwAddTNTOffset(lwscript::CallContext& c);
    lwscript::Value lwResetTNT(lwscript::CallContext& c);
    lwscript::Value lwGetSlotSorted(lwscript::CallContext& c);
    lwscript::Value lwCuSimuLeertasteOff(lwscript::CallContext& c);
    lwscript::Value lwSimulateButton(lwscript::CallContext& c);
    lwscript::Value lwPowerOnSlots(lwscript::CallContext& c);
    lwscript::Value lwGetPowerOnSlots(lwscript::CallContext& c);
    lwscript::Value lwAudioEvent(lwscript::CallContext& c);
    lwscript::Value lwSymbolEvent(lwscript::CallContext& c);
    lwscript::Value lwAddOnSymbolEvent(lwscript::CallContext& c);
    lwscript::Value lwSetStatusMld(lwscript::CallContext& c);

    // lwRealTime: Control Unit values and keys (UfsLapwerkCu.cpp)
    lwscript::Value lwSetCUGeschwWert(lwscript::CallContext& c);
    lwscript::Value lwGetCUGeschwWert(lwscript::CallContext& c);
    lwscript::Value lwResetCUGeschwWert(lwscript::CallContext& c);
    lwscript::Value lwIncCUGeschwWert(lwscript::CallContext& c);
    lwscript::Value lwSetCUBremsWert(lwscript::CallContext& c);
    lwscript::Value lwGetCUBremsWert(lwscript::CallContext& c);
    lwscript::Value lwResetCUBremsWert(lwscript::CallContext& c);
    lwscript::Value lwSetCUGeschwWertFast(lwscript::CallContext& c);
    lwscript::Value lwResetCUGeschwWertFast(lwscript::CallContext& c);
    lwscript::Value lwSetCUBremsWertFast(lwscript::CallContext& c);
    lwscript::Value lwResetCUBremsWertFast(lwscript::CallContext& c);
    lwscript::Value lwAddCUOffsetGeschwWert(lwscript::CallContext& c);
    lwscript::Value lwAddCUOffsetBremsWert(lwscript::CallContext& c);
    lwscript::Value lwSetCUOffsetGeschwWert(lwscript::CallContext& c);
    lwscript::Value lwSetCUOffsetBremsWert(lwscript::CallContext& c);
    lwscript::Value lwSetBlinkenFahrzeug(lwscript::CallContext& c);
    lwscript::Value lwSetCUStarttaste(lwscript::CallContext& c);
    lwscript::Value lwSetCUEsctaste(lwscript::CallContext& c);
    lwscript::Value lwGetStatusCUTaste(lwscript::CallContext& c);

    // lwRealTime: penalties and the penalty catalogue (UfsLapwerkStrafen.cpp)
    lwscript::Value lwTastenStrafe(lwscript::CallContext& c);
    lwscript::Value lwCancelStrafe(lwscript::CallContext& c);
    lwscript::Value lwGetStatusBestrafung(lwscript::CallContext& c);
    lwscript::Value lwAddOnRundenStrafe(lwscript::CallContext& c);
    lwscript::Value lwAddOnZeitStrafe(lwscript::CallContext& c);
    lwscript::Value lwAddOnBoxenStrafe(lwscript::CallContext& c);
    lwscript::Value lwAddOnBoxenStrafe2(lwscript::CallContext& c);
    lwscript::Value lwAddOnDisqualifikation(lwscript::CallContext& c);
    lwscript::Value lwAddOnCancelStrafe(lwscript::CallContext& c);
    lwscript::Value lwAddStrafkatalog(lwscript::CallContext& c);
    lwscript::Value lwGetStrafkatalog(lwscript::CallContext& c);
    lwscript::Value lwSetStrafkatalog(lwscript::CallContext& c);
    // The pit-lane penalty of both declarations; `tanken` is the refuelling after it.
    lwscript::Value BoxenStrafe(lwscript::CallContext& c, bool tanken);
    // Fills the module's penalty record through `fuelle` and hands it to the kernel for the
    // driver's slot, in one hold of the kernel's lock; nothing for an unknown driver.
    template <class F> void StrafeFuerFahrer(const QString& fahrer, F fuelle);

    // lwRealTime: fuel (UfsLapwerkTanken.cpp)
    lwscript::Value lwGetTankparameter(lwscript::CallContext& c);
    lwscript::Value lwSetTankparameter(lwscript::CallContext& c);
    lwscript::Value lwSetTankstand(lwscript::CallContext& c);
    lwscript::Value lwSetTankstand2(lwscript::CallContext& c);

    // lwKonfig (UfsLapwerk.cpp)
    lwscript::Value lwCountOfSlots(lwscript::CallContext& c);
    lwscript::Value lwCountOfMonitor(lwscript::CallContext& c);
    lwscript::Value lwCourseLen(lwscript::CallContext& c);
    lwscript::Value lwSecurityTime(lwscript::CallContext& c);
    lwscript::Value lwCourseAnalogTyp(lwscript::CallContext& c);
    lwscript::Value lwTopSpeedLen(lwscript::CallContext& c);
    lwscript::Value lwGetSlotIDColor(lwscript::CallContext& c);
    lwscript::Value lwGetAddOnStatus(lwscript::CallContext& c);
    lwscript::Value lwSetFTaste(lwscript::CallContext& c);

    // The penalty record that the penalties by driver name fill and hand to the kernel; it is
    // filled and handed over in one hold of the kernel's lock. Fields a function does not name
    // keep their values from the last call.
    tBestrafung m_Strafe;

    std::unique_ptr<TfsLwScreen> m_Screen;
    std::unique_ptr<TLwComPort> m_ComPort;
    std::unique_ptr<TLapwerk> m_Lapwerk;
    std::unique_ptr<TCSerie> m_Serie;
};

// Slot numbers scripts hand in: 1 to 8.
inline bool IstScriptSlot(int slot)
{
    return slot >= 1 && slot <= 8;
}

// The slot (1 to CountOfSlots) whose driver entry is in use and whose name equals `fahrer`
// ignoring case; the first wins. 0 when none. Kernel lock held by the caller.
int SlotVonFahrername(const QString& fahrer);
