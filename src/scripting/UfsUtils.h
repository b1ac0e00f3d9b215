// The general script module: the functions of the categories "lwOther", "lwIO", "lwScreen"
// and "lwVariables" (catalogue codes 4 to 7). Which functions exist is the catalogue's
// business; every call arrives at CallMethod, which picks the work by the upper-cased name.
// A name it does not serve gives a null result and does nothing.
//
// Work that touches windows, the script sound players or the printer runs on the window
// thread through FuehreAufFensterThreadAus (directly in the editor's test run).
//
// Threading: the module belongs to one script host and runs on the thread that runs the
// host's script. Abbrechen may be set from any thread (the add-on runtime stopping).
#pragma once

#include "scripting/UfsApiModul.h"

#include <QHash>

#include <atomic>

class TfsUtils : public TfsApiModul
{
public:
    // Registers the catalogue's lines of codes 4 to 7 into the script's own unit.
    TfsUtils(lwscript::TfsScript* script, const TScriptKatalog& katalog);

    lwscript::Value CallMethod(lwscript::CallContext& c);

    // Stop request of the add-on runtime: a waiting lwSleep returns.
    std::atomic<bool> Abbrechen{false};
    // Slot of the event being handled; the default slot of new sub-screens (lwSetNr).
    qint32 Slot = 0;
    // Index 0..8 into MonitorScreens used by the screen functions (lwSetMonitor).
    qint32 Monitor = 0;

private:
    using TFunktion = lwscript::Value (TfsUtils::*)(lwscript::CallContext&);
    static const QHash<QString, TFunktion>& Funktionen();

    lwscript::Value lwSleep(lwscript::CallContext& c);
    lwscript::Value lwShowMessage(lwscript::CallContext& c);
};

// Called by the add-on runtime each time it starts, after compiling and before its handlers
// run: empties MonitorScreens (the race window registers its screens afterwards) and sets the
// refuelling supplies' offset and fixed value of lanes 1 to 8 to 0 (the additional offset
// stays). Window thread.
void ResetAddOnZustand();
