#include "scripting/UfsLapwerk.h"

using lwscript::CallContext;
using lwscript::Value;

TfsLapwerk::TfsLapwerk(lwscript::TfsScript* script, const TScriptKatalog& katalog)
    : TfsApiModul(script)
{
    // Not yet present: the script objects LwScreen, LwComPort, Lapwerk and CSerie.
    RegistriereKatalog(katalog, 1, 3, [this](CallContext& c) { return CallMethod(c); });
}

const QHash<QString, TfsLapwerk::TFunktion>& TfsLapwerk::Funktionen()
{
    // Not yet present: the race module's functions.
    static const QHash<QString, TFunktion> funktionen;
    return funktionen;
}

Value TfsLapwerk::CallMethod(CallContext& c)
{
    const TFunktion f = Funktionen().value(c.name());
    return f ? (this->*f)(c) : Value();
}
