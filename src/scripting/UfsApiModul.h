// What the two script modules of the program share: the test-run flag and the add-on folder
// that the script host hands them, and the registration of their catalogue lines.
//
// Threading: a module belongs to the one script host it extends and is used by the thread
// that uses the host.
#pragma once

#include "scripting/UScriptKatalog.h"
#include "scripting/engine/TfsScript.h"

#include <QStringList>

class TfsApiModul : public lwscript::TfsRTTIModule
{
public:
    // True in the script editor's test run: the script runs on the window thread.
    bool TestModus = false;
    // The add-on's folder (data folder + "AddOn/" + group + "/" + package), or in the editor
    // the folder of the edited file.
    QString AddOnPfad;

protected:
    explicit TfsApiModul(lwscript::TfsScript* script) : TfsRTTIModule(script) {}

    // Registers, from the catalogue's last entry to its first, every declaration whose code
    // lies in vonCode..bisCode (of 1..7), with the category name of its code and `handler` as
    // the one dispatcher of them all.
    void RegistriereKatalog(const TScriptKatalog& katalog, int vonCode, int bisCode,
                            const lwscript::CallHandler& handler);
};

// "lwEvents", "lwRealTime", "lwKonfig", "lwOther", "lwIO", "lwScreen", "lwVariables" for the
// codes 1 to 7; empty for any other code.
QString ScriptKategorieName(int code);
