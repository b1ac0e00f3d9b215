// The race script module: the functions of the categories "lwEvents", "lwRealTime" and
// "lwKonfig" (catalogue codes 1 to 3). Every call arrives at CallMethod, which picks the work
// by the upper-cased name; a name it does not serve gives a null result and does nothing.
//
// Functions that write the race records hold the kernel's lock (TfsKernelSperre) only for the
// writes and kernel calls, and never wait for the window thread while holding it.
//
// Threading: the module belongs to one script host and runs on the thread that runs the
// host's script.
#pragma once

#include "scripting/UfsApiModul.h"

#include <QHash>

class TfsLapwerk : public TfsApiModul
{
public:
    // Registers the catalogue's lines of codes 1 to 3 into the script's own unit.
    TfsLapwerk(lwscript::TfsScript* script, const TScriptKatalog& katalog);

    lwscript::Value CallMethod(lwscript::CallContext& c);

private:
    using TFunktion = lwscript::Value (TfsLapwerk::*)(lwscript::CallContext&);
    static const QHash<QString, TFunktion>& Funktionen();
};
