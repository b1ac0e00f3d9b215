// Turns a parsed script into a Program: scopes (global unit, host registry, script globals,
// locals) with upper-cased keys and slot indices, calls bound to script routines or externs,
// argument counts and `var` l-values checked, members of class-typed expressions checked.
#pragma once

#include "scripting/engine/ScriptProgram.h"

namespace lwscript {

// Throws CompileError.
std::shared_ptr<Program> resolveProgram(const ProgramAst& ast, const Registry& registry,
                                        const QStringList& units);

} // namespace lwscript
