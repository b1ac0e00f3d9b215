// Fuzz target: script text through lexer, parser and resolver. A script that compiles must
// survive its own compiled form: written, read back and written again to the same bytes.
#include "scripting/engine/ScriptCompiledForm.h"
#include "scripting/engine/ScriptItemTree.h"
#include "scripting/engine/TfsScript.h"

#include <cstdint>
#include <cstdlib>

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
    return 0;
}
