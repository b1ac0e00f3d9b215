// Fuzz target: script text through lexer, parser and resolver. A script that compiles must
// survive its own compiled form (written, read back and written again to the same bytes) and
// is then run for a moment before it is terminated.
#include "scripting/engine/ScriptCompiledForm.h"
#include "scripting/engine/ScriptItemTree.h"
#include "scripting/engine/TfsScript.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    lwscript::TfsScript script;
    script.setText(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!script.compile())
        return 0;
    const QByteArray bytes = lwscript::writeCompiledForm(*script.program());
    lwscript::TfsScript loaded;
    if (!loaded.loadCompiled(bytes))
        std::abort(); // the engine refused its own compiled form
    if (lwscript::writeCompiledForm(*loaded.program()) != bytes)
        std::abort();
    (void)lwscript::itemTreeXml(&script);
    std::thread watchdog([&loaded] {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        loaded.terminate();
    });
    loaded.execute();
    watchdog.join();
    return 0;
}
