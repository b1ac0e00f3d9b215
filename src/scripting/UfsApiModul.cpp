#include "scripting/UfsApiModul.h"

#include "core/ULogFileHelper.h"

void TfsApiModul::RegistriereKatalog(const TScriptKatalog& katalog, int vonCode, int bisCode,
                                     const lwscript::CallHandler& handler)
{
    for (auto it = katalog.rbegin(); it != katalog.rend(); ++it) {
        if (it->Code < vonCode || it->Code > bisCode)
            continue;
        // The catalogue was checked when it was read; a line the engine refuses now is logged
        // and left out, so the scripts that need it fail with the engine's message.
        if (!addMethod(it->Zeile, handler, ScriptKategorieName(it->Code)))
            LogSystem(QStringLiteral("Script-Katalog: Deklaration nicht registriert: ") +
                      it->Zeile);
    }
}

QString ScriptKategorieName(int code)
{
    static const char* const namen[] = {"lwEvents", "lwRealTime", "lwKonfig",   "lwOther",
                                        "lwIO",     "lwScreen",   "lwVariables"};
    if (code < 1 || code > 7)
        return {};
    return QLatin1String(namen[code - 1]);
}
