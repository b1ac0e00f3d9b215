/*
 * Applies the language's binary operators to values whose types are known only at run time.
 * applyBinary chooses integer, float, string or logical work from the operands, sends = and <> to
 * valuesEqual and the ordering operators to compareValues. valuesEqual settles objects and arrays
 * itself and leaves the rest to compareValues. No state is kept between calls; operands that do
 * not fit end in a ScriptError.
 */
#include "scripting/engine/ScriptOperators.h"

namespace lwscript {

int compareValues(const Value& a, const Value& b)
{
    // Integers are not compared as doubles, which hold 53 bits: 9007199254740993 and
    // 9007199254740992 would come out equal.
    if (a.isInt() && b.isInt())
        return a.intValue() < b.intValue() ? -1 : a.intValue() > b.intValue() ? 1 : 0;
    if ((a.isNumber() || a.isNull()) && (b.isNumber() || b.isNull())) {
        const double x = a.toFloat(), y = b.toFloat();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    // Two nulls were already taken by the numeric test, so null gets here only beside a string.
    if ((a.isString() || a.isNull()) && (b.isString() || b.isNull())) {
        const int c = a.toString().compare(b.toString(), Qt::CaseSensitive);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    if (a.isBool() && b.isBool())
        return int(a.boolValue()) - int(b.boolValue());
    // Mixed operands compare as numbers: '10' against 2 gives 1, while the strings '10' and '2'
    // give -1.
    if ((a.isString() && b.isNumber()) || (a.isNumber() && b.isString())) {
        const double x = a.toFloat(), y = b.toFloat();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    throw ScriptError(QStringLiteral("Inkompatible Typen: %1 und %2 können nicht verglichen werden")
                          .arg(a.typeName(), b.typeName()),
                      QStringLiteral("EConvertError"));
}

bool valuesEqual(const Value& a, const Value& b)
{
    // Compares identity. objectOf turns a freed object into nullptr, so a reference to one equals
    // nil.
    if ((a.isObject() || a.isNull()) && (b.isObject() || b.isNull()))
        return objectOf(a) == objectOf(b);
    // An array beside another type is simply unequal; compareValues would throw.
    if (a.isArray() || b.isArray())
        return a.isArray() && b.isArray() && a.arrayValue() == b.arrayValue();
    return compareValues(a, b) == 0;
}

Value applyBinary(Op op, const Value& a, const Value& b)
{
    switch (op) {
    case Op::Add:
        if (a.isInt() && b.isInt())
            return Value::fromInt(wrapAdd(a.intValue(), b.intValue()));
        if ((a.isString() || a.isNull()) && (b.isString() || b.isNull()) &&
            !(a.isNull() && b.isNull())) {
            // Checked before joining, so an oversized result is never built.
            checkLength(qint64(a.toString().size()) + b.toString().size());
            return Value::fromString(a.toString() + b.toString());
        }
        // A string beside a number is added, not joined: '2' + 3 gives 5.0. The comma expressions
        // yield true for the non-string side, so the throw is reached only when a string fails to
        // parse.
        if (a.isString() || b.isString()) {
            double x = 0, y = 0;
            if (!(a.isString() ? parseFloat(a.stringValue(), x) : (x = a.toFloat(), true)) ||
                !(b.isString() ? parseFloat(b.stringValue(), y) : (y = b.toFloat(), true)))
                throw ScriptError(
                    QStringLiteral("Inkompatible Typen: %1 und %2").arg(a.typeName(), b.typeName()),
                    QStringLiteral("EConvertError"));
            return Value::fromFloat(x + y);
        }
        if (a.isFloat() || b.isFloat())
            return Value::fromFloat(a.toFloat() + b.toFloat());
        return Value::fromInt(wrapAdd(a.toInt64(), b.toInt64()));
    case Op::Sub:
        if (a.isFloat() || b.isFloat() || a.isString() || b.isString())
            return Value::fromFloat(a.toFloat() - b.toFloat());
        // Unsigned arithmetic wraps on overflow, which would be undefined for signed operands.
        return Value::fromInt(qint64(quint64(a.toInt64()) - quint64(b.toInt64())));
    case Op::Mul:
        if (a.isFloat() || b.isFloat() || a.isString() || b.isString())
            return Value::fromFloat(a.toFloat() * b.toFloat());
        return Value::fromInt(qint64(quint64(a.toInt64()) * quint64(b.toInt64())));
    case Op::Divide: {
        const double y = b.toFloat();
        if (y == 0)
            throw ScriptError(QStringLiteral("Gleitkommadivision durch Null"),
                              QStringLiteral("EZeroDivide"));
        return Value::fromFloat(a.toFloat() / y);
    }
    case Op::IntDiv:
    case Op::Mod: {
        const qint64 x = a.toInt64(), y = b.toInt64();
        if (y == 0)
            throw ScriptError(QStringLiteral("Division durch Null"), QStringLiteral("EDivByZero"));
        // The lowest qint64 divided by -1 overflows and can trap the processor. Negating unsigned
        // gives that same value back; the remainder is 0.
        if (y == -1)
            return Value::fromInt(op == Op::IntDiv ? qint64(0 - quint64(x)) : 0);
        // Truncates toward zero: -7 div 2 is -3 and -7 mod 2 is -1.
        return Value::fromInt(op == Op::IntDiv ? x / y : x % y);
    }
    case Op::And:
    case Op::Or:
    case Op::Xor:
        // One boolean operand makes the operation logical. Both operands arrive evaluated, so
        // nothing is short-circuited here.
        if (a.isBool() || b.isBool()) {
            const bool x = a.toBool(), y = b.toBool();
            return Value::fromBool(op == Op::And ? (x && y) : op == Op::Or ? (x || y) : (x != y));
        } else {
            const qint64 x = a.toInt64(), y = b.toInt64();
            return Value::fromInt(op == Op::And ? (x & y) : op == Op::Or ? (x | y) : (x ^ y));
        }
    case Op::Shl:
        // The mask keeps the count in 0..63, as larger shifts are undefined; 1 shl 64 therefore
        // gives 1.
        return Value::fromInt(qint64(quint64(a.toInt64()) << (b.toInt64() & 63)));
    case Op::Shr:
        // Shifts in zeros, also for negative numbers: -1 shr 1 is 9223372036854775807.
        return Value::fromInt(qint64(quint64(a.toInt64()) >> (b.toInt64() & 63)));
    case Op::Eq:
        return Value::fromBool(valuesEqual(a, b));
    case Op::Ne:
        return Value::fromBool(!valuesEqual(a, b));
    case Op::Lt:
        return Value::fromBool(compareValues(a, b) < 0);
    case Op::Gt:
        return Value::fromBool(compareValues(a, b) > 0);
    case Op::Le:
        return Value::fromBool(compareValues(a, b) <= 0);
    case Op::Ge:
        return Value::fromBool(compareValues(a, b) >= 0);
    default:
        break;
    }
    throw ScriptError(QStringLiteral("Unbekannter Operator"));
}

} // namespace lwscript
