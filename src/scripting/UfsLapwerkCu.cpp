// Race module: the Control Unit's script values and key requests. They only leave values and
// requests in the Control Unit driver; its thread sends them in its next cycle.
#include "devices/cu/UCarreraCu.h"
#include "scripting/UfsLapwerk.h"

#include <algorithm>

using lwscript::CallContext;
using lwscript::Value;

namespace {

// The Control Unit driver when the car id (0..6) and, where given, the value (0..15) are
// valid; nullptr otherwise.
TCarreraCu* Cu(int id)
{
    return id >= 0 && id <= 6 ? CarreraCu : nullptr;
}

TCarreraCu* Cu(int id, int wert)
{
    return wert >= 0 && wert <= 15 ? Cu(id) : nullptr;
}

} // namespace

Value TfsLapwerk::lwSetCUGeschwWert(CallContext& c)
{
    if (TCarreraCu* cu = Cu(c.argInt(0), c.argInt(1)))
        cu->SetCUGeschwWert(c.argInt(0), c.argInt(1));
    return {};
}

Value TfsLapwerk::lwGetCUGeschwWert(CallContext& c)
{
    const TCarreraCu* cu = Cu(c.argInt(0));
    return Value::fromInt(cu ? cu->GetCUGeschwWert(c.argInt(0)) : -1);
}

Value TfsLapwerk::lwResetCUGeschwWert(CallContext& c)
{
    if (TCarreraCu* cu = Cu(c.argInt(0)))
        cu->ResetCUGeschwWert(c.argInt(0));
    return {};
}

Value TfsLapwerk::lwIncCUGeschwWert(CallContext& c)
{
    const int id = c.argInt(0);
    TCarreraCu* cu = Cu(id);
    if (!cu)
        return {};
    const int wert = cu->GetCUGeschwWert(id);
    if (wert != -1)
        cu->SetCUGeschwWert(id, std::min(wert + 1, 15));
    return {};
}

Value TfsLapwerk::lwSetCUBremsWert(CallContext& c)
{
    if (TCarreraCu* cu = Cu(c.argInt(0), c.argInt(1)))
        cu->SetCUBremsWert(c.argInt(0), c.argInt(1));
    return {};
}

Value TfsLapwerk::lwGetCUBremsWert(CallContext& c)
{
    const TCarreraCu* cu = Cu(c.argInt(0));
    return Value::fromInt(cu ? cu->GetCUBremsWert(c.argInt(0)) : -1);
}

Value TfsLapwerk::lwResetCUBremsWert(CallContext& c)
{
    if (TCarreraCu* cu = Cu(c.argInt(0)))
        cu->ResetCUBremsWert(c.argInt(0));
    return {};
}

Value TfsLapwerk::lwSetCUGeschwWertFast(CallContext& c)
{
    if (TCarreraCu* cu = Cu(c.argInt(0), c.argInt(1)))
        cu->SetCUGeschwWertFast(c.argInt(0), c.argInt(1));
    return {};
}

Value TfsLapwerk::lwResetCUGeschwWertFast(CallContext& c)
{
    if (TCarreraCu* cu = Cu(c.argInt(0)))
        cu->ResetCUGeschwWertFast(c.argInt(0));
    return {};
}

Value TfsLapwerk::lwSetCUBremsWertFast(CallContext& c)
{
    if (TCarreraCu* cu = Cu(c.argInt(0), c.argInt(1)))
        cu->SetCUBremsWertFast(c.argInt(0), c.argInt(1));
    return {};
}

Value TfsLapwerk::lwResetCUBremsWertFast(CallContext& c)
{
    if (TCarreraCu* cu = Cu(c.argInt(0)))
        cu->ResetCUBremsWertFast(c.argInt(0));
    return {};
}

// The offsets take any value; only the car id is checked.
Value TfsLapwerk::lwAddCUOffsetGeschwWert(CallContext& c)
{
    if (TCarreraCu* cu = Cu(c.argInt(0)))
        cu->AddCUOffsetGeschwWert(c.argInt(0), c.argInt(1), c.argBool(2));
    return {};
}

Value TfsLapwerk::lwAddCUOffsetBremsWert(CallContext& c)
{
    if (TCarreraCu* cu = Cu(c.argInt(0)))
        cu->AddCUOffsetBremsWert(c.argInt(0), c.argInt(1), c.argBool(2));
    return {};
}

Value TfsLapwerk::lwSetCUOffsetGeschwWert(CallContext& c)
{
    if (TCarreraCu* cu = Cu(c.argInt(0)))
        cu->SetCUOffsetGeschwWert(c.argInt(0), c.argInt(1), c.argBool(2));
    return {};
}

Value TfsLapwerk::lwSetCUOffsetBremsWert(CallContext& c)
{
    if (TCarreraCu* cu = Cu(c.argInt(0)))
        cu->SetCUOffsetBremsWert(c.argInt(0), c.argInt(1), c.argBool(2));
    return {};
}

Value TfsLapwerk::lwSetBlinkenFahrzeug(CallContext& c)
{
    if (TCarreraCu* cu = Cu(c.argInt(0)))
        cu->SetBlinkenFahrzeug(c.argInt(0), c.argInt(1));
    return {};
}

// The key status goes to -1 (pending) first; the thread sets 0 or 1 when it has sent the key.
Value TfsLapwerk::lwSetCUStarttaste(CallContext&)
{
    if (CarreraCu) {
        CarreraCu->SetzeTasteFehler(-1);
        CarreraCu->SetCUStarttaste();
    }
    return {};
}

Value TfsLapwerk::lwSetCUEsctaste(CallContext&)
{
    if (CarreraCu) {
        CarreraCu->SetzeTasteFehler(-1);
        CarreraCu->SetCUEsctaste();
    }
    return {};
}

Value TfsLapwerk::lwGetStatusCUTaste(CallContext&)
{
    return Value::fromInt(CarreraCu ? CarreraCu->TasteFehler() : 0);
}
