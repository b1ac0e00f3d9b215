/*
 * Holds the installed display in one atomic pointer, which is swapped and read without a lock.
 */
#include "scripting/UScriptAnzeige.h"

#include <atomic>

namespace {
std::atomic<IScriptAnzeige*> g_ScriptAnzeige{nullptr};
}

void InstalliereScriptAnzeige(IScriptAnzeige* anzeige)
{
    g_ScriptAnzeige.store(anzeige);
}

IScriptAnzeige* ScriptAnzeige()
{
    return g_ScriptAnzeige.load();
}
