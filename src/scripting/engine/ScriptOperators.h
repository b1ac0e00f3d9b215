// Operators of the language on values, shared by the interpreter and the standard unit.
#pragma once

#include "scripting/engine/ScriptProgram.h"

namespace lwscript {

// Longest string a script may build (in UTF-16 units).
inline constexpr qint64 kMaxScriptString = 16 * 1024 * 1024;

inline bool isOrdinalString(const Value& v)
{
    return v.isString() && v.stringValue().size() == 1;
}

inline QObject* objectOf(const Value& v)
{
    if (v.isNull())
        return nullptr;
    const ObjectRef& o = v.objectValue();
    return o->freed ? nullptr : o->object;
}

inline void checkLength(qint64 n)
{
    if (n > kMaxScriptString)
        throw ScriptError(QStringLiteral("String zu lang"), QStringLiteral("EOutOfMemory"));
}

inline qint64 wrapAdd(qint64 a, qint64 b)
{
    return qint64(quint64(a) + quint64(b));
}

// Operators of the language; they throw ScriptError.
Value applyBinary(Op op, const Value& a, const Value& b);
bool valuesEqual(const Value& a, const Value& b);
// -1, 0 or 1; values that cannot be compared raise a script error.
int compareValues(const Value& a, const Value& b);

} // namespace lwscript
