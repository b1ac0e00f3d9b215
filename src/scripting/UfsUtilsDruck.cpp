// lwPrintStr: the mark-up text printed on the window thread through the window layer's
// printer.
#include "core/Meldungen.h"
#include "scripting/UScriptAnzeige.h"
#include "scripting/UTokenMachine.h"
#include "scripting/UfsDruckText.h"
#include "scripting/UfsFensterThread.h"
#include "scripting/UfsUtils.h"

#include <QFontDatabase>

using lwscript::CallContext;
using lwscript::ScriptError;
using lwscript::Value;

Value TfsUtils::lwPrintStr(CallContext& c)
{
    const int option = c.argInt(0);
    const QString text = c.argString(1);
    QString fehler;
    FuehreAufFensterThreadAus([&] {
        IScriptAnzeige* a = ScriptAnzeige();
        if (!a || !a->HatDrucker()) {
            ZeigeFehler(QStringLiteral("Kein Drucker gefunden !"));
            return;
        }
        if (option != 0 && option != 1)
            return;
        TTokenMachine tokens;
        tokens.Zerlege(text, QFontDatabase::families());
        a->Drucke(option == 1, [&](QPagedPaintDevice& geraet) {
            return DruckeTokens(geraet, tokens.Tokens(), fehler);
        });
    });
    // A colour or size that is no number ends the job with what was printed and the handler.
    if (!fehler.isEmpty())
        throw ScriptError(fehler, QStringLiteral("EConvertError"));
    return {};
}
