// Fuzz target: the compiled-form loader on untrusted bytes. The checksum is recomputed
// first, so that mutations reach the checks behind it; a form that is accepted is run for a
// moment and then terminated, so that whatever the checks let through is also executed.
#include "scripting/engine/ScriptCompiledForm.h"
#include "scripting/engine/TfsScript.h"

#include <chrono>
#include <cstdint>
#include <thread>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1024 * 1024)
        return 0;
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    lwscript::fixCompiledChecksum(bytes);
    lwscript::TfsScript script;
    if (!script.loadCompiled(bytes))
        return 0;
    std::thread watchdog([&script] {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        script.terminate();
    });
    script.execute();
    watchdog.join();
    return 0;
}
