// The compiled form of a program (cached in ".ilc" files): magic, version, sections for
// strings, units, constants, types, globals, routines, nodes, lists, externs and named
// constants, and a CRC-32 over the sections. Reading treats the bytes as untrusted: every
// count, index and depth is checked before use.
#pragma once

#include "scripting/engine/ScriptProgram.h"

#include <QByteArray>

namespace lwscript {

constexpr qint64 kMaxCompiledSize = 64 * 1024 * 1024;
constexpr int kMaxTreeDepth = 1500;

QByteArray writeCompiledForm(const Program& prog);
// Null (with the reason in `error`) when the bytes are not a sound compiled form.
std::shared_ptr<Program> readCompiledForm(const QByteArray& bytes, QString* error);
// Checks a program's internal consistency; empty when sound.
QString validateProgram(const Program& prog);
// Recomputes the checksum of a (mutated) compiled form, so that fuzzing reaches the
// checks behind it.
void fixCompiledChecksum(QByteArray& bytes);

} // namespace lwscript
