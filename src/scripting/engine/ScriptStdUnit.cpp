// The standard functions of the global unit, by category. Deliberately without process,
// network or file routines: what scripts may do outside comes only through the program's
// own modules.
#include "scripting/engine/ScriptFormat.h"
#include "scripting/engine/ScriptInterpreter.h"
#include "scripting/engine/ScriptObjects.h"
#include "scripting/engine/ScriptRegistry.h"

#include <chrono>
#include <cmath>

namespace lwscript {

namespace {

// These strings are built during static initialisation, so registerStandardUnit must not be called
// from a static initialiser in another source file.
const QString kConv = QStringLiteral("ctConv");
const QString kFormat = QStringLiteral("ctFormat");
const QString kDate = QStringLiteral("ctDate");
const QString kString = QStringLiteral("ctString");
const QString kMath = QStringLiteral("ctMath");
const QString kOther = QStringLiteral("ctOther");

// For results that can grow beyond their input. Going through here turns an overlong string into a
// script error instead of handing it on.
Value str(const QString& s)
{
    if (s.size() > Interpreter::kMaxStringLength)
        throw ScriptError(QStringLiteral("String zu lang"), QStringLiteral("EOutOfMemory"));
    return Value::fromString(s);
}

// Without truncate, halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and
// 3.5 gives 4. With it, 2.9 gives 2 and -2.9 gives -2.
qint64 checkedRound(double d, bool truncate)
{
    const double r = truncate ? std::trunc(d) : std::nearbyint(d);
    // The bounds lie just inside the qint64 range of about 9.22e18, because casting a double
    // outside that range is undefined. The condition is written as a negation so that NaN, for
    // which both comparisons are false, is caught too.
    if (!(r >= -9.2e18 && r <= 9.2e18))
        throw ScriptError(QStringLiteral("Ungültige Gleitkommaoperation"),
                          QStringLiteral("EInvalidOp"));
    return qint64(r);
}

// Only NaN becomes a script error. Infinity is passed on as a value.
double mathResult(double r)
{
    if (std::isnan(r))
        throw ScriptError(QStringLiteral("Ungültige Gleitkommaoperation"),
                          QStringLiteral("EInvalidOp"));
    return r;
}

// Copy(S, Index, Count) with Pascal's forgiving bounds.
QString pasCopy(const QString& s, qint64 index, qint64 count)
{
    // The start moves to 1 but the count is not shortened for it, so Copy('Hello', -1, 3) gives
    // 'Hel'.
    if (index < 1)
        index = 1;
    if (count <= 0 || index > s.size())
        return QString();
    // Limiting count to the string's length makes it fit qsizetype, and mid stops at the end by
    // itself: Copy('Hello', 4, 10) gives 'lo'.
    return s.mid(qsizetype(index - 1), qsizetype(std::min<qint64>(count, s.size())));
}

} // namespace

// Fills the registry with types, constants, classes and functions. Handlers fetch arguments by
// their position in the declaration string, counted from 0, so a change to the order of parameters
// in a declaration needs the same change in its handler. Procedures return an empty Value.
void registerStandardUnit(Registry& u)
{
    // A declaration that addFunction rejects stops a debug build and shows the declaration text.
    // Release builds drop the assertion, which is why ok is cast to void.
    auto fn = [&u](const char* decl, const QString& cat, CallHandler h) {
        QString err;
        const bool ok =
            u.addFunction(QString::fromUtf8(decl), std::move(h), cat, QString(), nullptr, &err);
        Q_ASSERT_X(ok, "registerStandardUnit", decl);
        (void)ok;
    };
    // Built into the language; listed here for the item tree and the editor.
    auto doc = [&fn](const char* decl, const QString& cat) {
        // The handler does nothing and returns an empty Value. The names registered this way are
        // the ones in the intrinsics table of the resolver, so a new entry there needs a doc line
        // here to be listed.
        fn(decl, cat, [](CallContext&) -> Value { return Value(); });
    };

    for (const char* t : {"Integer", "Int64", "Cardinal", "Byte", "Word", "SmallInt", "ShortInt",
                          "Boolean", "String", "Char", "Extended", "Double", "Single", "Currency",
                          "TDateTime", "Variant", "TColor"})
        u.addType(QString::fromLatin1(t), QString::fromLatin1(t));
    u.addConst(QStringLiteral("True"), Value::fromBool(true), QStringLiteral("Boolean"));
    u.addConst(QStringLiteral("False"), Value::fromBool(false), QStringLiteral("Boolean"));
    u.addConst(QStringLiteral("Null"), Value(), QStringLiteral("Variant"));
    u.addConst(QStringLiteral("MaxInt"), Value::fromInt(2147483647), QStringLiteral("Integer"));
    // The two rf constants are separate bits that StringReplace tests one by one, so a script can
    // pass 3 to get both effects.
    u.addConst(QStringLiteral("rfReplaceAll"), Value::fromInt(1), QStringLiteral("Integer"));
    u.addConst(QStringLiteral("rfIgnoreCase"), Value::fromInt(2), QStringLiteral("Integer"));
    registerStandardClasses(u);

    // Conversion
    fn("function IntToStr(i: Int64): String", kConv,
       [](CallContext& c) { return Value::fromString(QString::number(c.argInt64(0))); });
    // parseInt works in 64 bits, so the Integer range needs its own test: '2147483648' parses but
    // is one above INT32_MAX and raises EConvertError. Hexadecimal text such as '$FF' is accepted
    // and gives 255.
    fn("function StrToInt(s: String): Integer", kConv, [](CallContext& c) {
        qint64 v = 0;
        if (!parseInt(c.argString(0), v) || v < INT32_MIN || v > INT32_MAX)
            throwConvertError(
                QStringLiteral("'%1' ist kein gültiger Integerwert").arg(c.argString(0)));
        return Value::fromInt(v);
    });
    // No range test is needed here, since parseInt itself refuses whatever does not fit into 64
    // bits.
    fn("function StrToInt64(s: String): Int64", kConv, [](CallContext& c) {
        qint64 v = 0;
        if (!parseInt(c.argString(0), v))
            throwConvertError(
                QStringLiteral("'%1' ist kein gültiger Integerwert").arg(c.argString(0)));
        return Value::fromInt(v);
    });
    // Applies the same two tests as StrToInt, so text that is a number but too large for Integer
    // also yields the default.
    fn("function StrToIntDef(s: String; Default: Integer): Integer", kConv, [](CallContext& c) {
        qint64 v = 0;
        if (!parseInt(c.argString(0), v) || v < INT32_MIN || v > INT32_MAX)
            return Value::fromInt(c.argInt(1));
        return Value::fromInt(v);
    });
    fn("function FloatToStr(e: Extended): String", kConv,
       [](CallContext& c) { return Value::fromString(floatToStr(c.argFloat(0))); });
    fn("function StrToFloat(s: String): Extended", kConv, [](CallContext& c) {
        double d = 0;
        if (!parseFloat(c.argString(0), d))
            throwConvertError(
                QStringLiteral("'%1' ist kein gültiger Gleitkommawert").arg(c.argString(0)));
        return Value::fromFloat(d);
    });
    fn("function StrToFloatDef(s: String; Default: Extended): Extended", kConv, [](CallContext& c) {
        double d = 0;
        return Value::fromFloat(parseFloat(c.argString(0), d) ? d : c.argFloat(1));
    });
    fn("function IntToHex(Value: Int64; Digits: Integer): String", kConv, [](CallContext& c) {
        const qint64 v = c.argInt64(0);
        // A value within the Integer range is printed as 32 bits, so -1 gives FFFFFFFF rather than
        // sixteen F. One below that range keeps its 64 bits: -2147483649 gives FFFFFFFF7FFFFFFF.
        const quint64 u = (v >= INT32_MIN && v <= INT32_MAX) ? quint64(quint32(v)) : quint64(v);
        QString s = QString::number(u, 16).toUpper();
        // Digits is a minimum width and does not cut anything: 255 with 4 digits gives 00FF, and
        // with 1 digit it still gives FF.
        const int digits = std::clamp(c.argInt(1), 0, 32);
        if (s.size() < digits)
            s.prepend(QString(digits - s.size(), QLatin1Char('0')));
        return Value::fromString(s);
    });
    fn("function BoolToStr(B: Boolean; UseBoolStrs: Boolean = False): String", kConv,
       [](CallContext& c) {
           const bool b = c.argBool(0);
           if (c.argBool(1))
               return Value::fromString(b ? QStringLiteral("True") : QStringLiteral("False"));
           return Value::fromString(b ? QStringLiteral("-1") : QStringLiteral("0"));
       });
    // Leaves the work to Value::toBool, which takes the words as well as numbers. Both forms that
    // BoolToStr writes, True/False and -1/0, can therefore be read back.
    fn("function StrToBool(s: String): Boolean", kConv,
       [](CallContext& c) { return Value::fromBool(c.arg(0).toBool()); });
    fn("function VarToStr(v: Variant): String", kConv,
       [](CallContext& c) { return Value::fromString(c.arg(0).toString()); });
    fn("function Round(e: Extended): Int64", kConv,
       [](CallContext& c) { return Value::fromInt(checkedRound(c.argFloat(0), false)); });
    fn("function Trunc(e: Extended): Int64", kConv,
       [](CallContext& c) { return Value::fromInt(checkedRound(c.argFloat(0), true)); });
    fn("function Int(e: Extended): Extended", kConv,
       [](CallContext& c) { return Value::fromFloat(std::trunc(c.argFloat(0))); });
    // The fraction keeps the sign of the argument: Frac(-2.75) is -2.75 - (-2), so -0.75.
    fn("function Frac(X: Extended): Extended", kConv, [](CallContext& c) {
        const double x = c.argFloat(0);
        return Value::fromFloat(x - std::trunc(x));
    });
    fn("function DateToStr(e: Extended): String", kConv, [](CallContext& c) {
        return Value::fromString(formatDateTime(QStringLiteral("dd.mm.yyyy"), c.argFloat(0)));
    });
    fn("function TimeToStr(e: Extended): String", kConv, [](CallContext& c) {
        return Value::fromString(formatDateTime(QStringLiteral("hh:nn:ss"), c.argFloat(0)));
    });
    fn("function DateTimeToStr(e: Extended): String", kConv, [](CallContext& c) {
        return Value::fromString(formatDateTime(QStringLiteral("c"), c.argFloat(0)));
    });
    fn("function StrToDate(s: String): Extended", kConv,
       [](CallContext& c) { return Value::fromFloat(strToDate(c.argString(0))); });
    fn("function StrToTime(s: String): Extended", kConv,
       [](CallContext& c) { return Value::fromFloat(strToTime(c.argString(0))); });
    fn("function StrToDateTime(s: String): Extended", kConv,
       [](CallContext& c) { return Value::fromFloat(strToDateTime(c.argString(0))); });
    doc("function Ord(X: Variant): Integer", kConv);
    doc("function Chr(X: Integer): Char", kConv);

    // Formatting
    fn("function Format(Fmt: String; Args: array of const): String", kFormat,
       [](CallContext& c) { return str(formatString(c.argString(0), c.arg(1))); });
    // The pattern decides how long the result gets, so it passes through str for the length limit.
    fn("function FormatFloat(Fmt: String; Value: Extended): String", kFormat,
       [](CallContext& c) { return str(formatFloat(c.argString(0), c.argFloat(1))); });
    fn("function FormatDateTime(Fmt: String; DateTime: TDateTime): String", kFormat,
       [](CallContext& c) { return str(formatDateTime(c.argString(0), c.argFloat(1))); });

    // Date and time
    fn("function Now: TDateTime", kDate,
       [](CallContext&) { return Value::fromFloat(toDateTime(QDateTime::currentDateTime())); });
    // The whole part of a TDateTime counts days and the fraction is the time of day, so floor
    // leaves today at midnight.
    fn("function Date: TDateTime", kDate, [](CallContext&) {
        return Value::fromFloat(std::floor(toDateTime(QDateTime::currentDateTime())));
    });
    fn("function Time: TDateTime", kDate, [](CallContext&) {
        // The clock is read once into t. Two reads around midnight could take the value from one
        // day and the floor from the next.
        const double t = toDateTime(QDateTime::currentDateTime());
        return Value::fromFloat(t - std::floor(t));
    });
    fn("function EncodeDate(Year, Month, Day: Word): TDateTime", kDate, [](CallContext& c) {
        return Value::fromFloat(encodeDate(c.argInt(0), c.argInt(1), c.argInt(2)));
    });
    fn("function EncodeTime(Hour, Min, Sec, MSec: Word): TDateTime", kDate, [](CallContext& c) {
        return Value::fromFloat(encodeTime(c.argInt(0), c.argInt(1), c.argInt(2), c.argInt(3)));
    });
    fn("procedure DecodeDate(const DateTime: TDateTime; var Year, Month, Day: Word)", kDate,
       [](CallContext& c) {
           int y, mo, d, h, mi, s, ms;
           decodeDateTime(c.argFloat(0), y, mo, d, h, mi, s, ms);
           // The numbers passed to setVar are parameter positions. Position 0 is DateTime, so the
           // var parameters start at 1.
           c.setVar(1, Value::fromInt(y));
           c.setVar(2, Value::fromInt(mo));
           c.setVar(3, Value::fromInt(d));
           return Value();
       });
    fn("procedure DecodeTime(const DateTime: TDateTime; var Hour, Min, Sec, MSec: Word)", kDate,
       [](CallContext& c) {
           int y, mo, d, h, mi, s, ms;
           decodeDateTime(c.argFloat(0), y, mo, d, h, mi, s, ms);
           c.setVar(1, Value::fromInt(h));
           c.setVar(2, Value::fromInt(mi));
           c.setVar(3, Value::fromInt(s));
           c.setVar(4, Value::fromInt(ms));
           return Value();
       });
    fn("function DayOfWeek(const DateTime: TDateTime): Integer", kDate, [](CallContext& c) {
        int y, mo, d, h, mi, s, ms;
        decodeDateTime(c.argFloat(0), y, mo, d, h, mi, s, ms);
        // Qt counts Monday as 1 up to Sunday as 7. The remainder turns Sunday into 0 before 1 is
        // added, so Sunday gives 1, Monday 2 and Saturday 7.
        return Value::fromInt(QDate(y, mo, d).dayOfWeek() % 7 + 1); // 1 = Sunday
    });
    fn("function IsLeapYear(Year: Word): Boolean", kDate,
       [](CallContext& c) { return Value::fromBool(QDate::isLeapYear(c.argInt(0))); });
    fn("function IncMonth(const DateTime: TDateTime; NumberOfMonths: Integer = 1): TDateTime",
       kDate, [](CallContext& c) {
           int y, mo, d, h, mi, s, ms;
           const double dt = c.argFloat(0);
           decodeDateTime(dt, y, mo, d, h, mi, s, ms);
           // The move starts from the first of the month, so the day cannot influence which month
           // is reached. The clamp limits the step to 10,000 years either way.
           const QDate moved = QDate(y, mo, 1).addMonths(std::clamp(c.argInt(1), -120000, 120000));
           // The day is cut to the length of the new month: 31 January 2023 plus one month gives
           // 28 February.
           const QDate result(moved.year(), moved.month(), std::min(d, moved.daysInMonth()));
           if (!result.isValid())
               throwConvertError(QStringLiteral("Ungültiges Datum"));
           // encodeDate returns whole days only, so the time of day is added back as the fraction
           // of the original value. A quarter to the end of the day, .75, stays .75.
           return Value::fromFloat(encodeDate(result.year(), result.month(), result.day()) +
                                   (dt - std::floor(dt)));
       });

    // Strings
    doc("function Length(s: Variant): Integer", kString);
    doc("procedure SetLength(var S: Variant; L: Integer)", kString);
    fn("function Copy(s: String; from, count: Integer): String", kString, [](CallContext& c) {
        return Value::fromString(pasCopy(c.argString(0), c.argInt64(1), c.argInt64(2)));
    });
    // An empty substring is found nowhere (0), as in Pascal; QString would find it at once.
    fn("function Pos(substr, s: String): Integer", kString, [](CallContext& c) {
        const QString sub = c.argString(0);
        // Adding 1 turns Qt's index from 0 into Pascal's position from 1, and Qt's -1 for no match
        // into 0. Pos('l', 'Hello') finds index 2 and returns 3.
        return Value::fromInt(sub.isEmpty() ? 0 : c.argString(1).indexOf(sub) + 1);
    });
    fn("function PosEx(substr, s: String; Offset: Integer = 1): Integer", kString,
       [](CallContext& c) {
           const qint64 off = c.argInt64(2);
           // Handles the empty substring as Pos does, and makes sure that off - 1 is a valid
           // index. The result counts from the start of s and not from Offset: PosEx('l', 'Hello',
           // 4) returns 4.
           if (c.argString(0).isEmpty() || off < 1 || off > c.argString(1).size())
               return Value::fromInt(0);
           return Value::fromInt(c.argString(1).indexOf(c.argString(0), qsizetype(off - 1)) + 1);
       });
    fn("procedure Delete(var s: String; from, count: Integer)", kString, [](CallContext& c) {
        QString s = c.argString(0);
        const qint64 from = c.argInt64(1), count = c.argInt64(2);
        // Unlike Copy, a start outside the string is not moved: Delete with from = 0 leaves s as
        // it was. A count that reaches past the end removes the rest.
        if (from >= 1 && from <= s.size() && count > 0)
            s.remove(qsizetype(from - 1), qsizetype(std::min<qint64>(count, s.size())));
        c.setVar(0, Value::fromString(s));
        return Value();
    });
    fn("procedure Insert(s: String; var s2: String; pos: Integer)", kString, [](CallContext& c) {
        QString s2 = c.argString(1);
        // A position outside the string goes to the nearer end. With 'abc' and position 10, pos
        // becomes 4 and the text is appended; with 0 it goes to the front.
        const qint64 pos = std::clamp<qint64>(c.argInt64(2), 1, s2.size() + 1);
        s2.insert(qsizetype(pos - 1), c.argString(0));
        c.setVar(1, str(s2));
        return Value();
    });
    fn("function UpperCase(s: String): String", kString,
       [](CallContext& c) { return Value::fromString(c.argString(0).toUpper()); });
    fn("function LowerCase(s: String): String", kString,
       [](CallContext& c) { return Value::fromString(c.argString(0).toLower()); });
    // Does the same as UpperCase, as toUpper follows Unicode: 'ä' becomes 'Ä'. The length can
    // change, because 'ß' becomes 'SS'.
    fn("function AnsiUpperCase(s: String): String", kString,
       [](CallContext& c) { return Value::fromString(c.argString(0).toUpper()); });
    fn("function AnsiLowerCase(s: String): String", kString,
       [](CallContext& c) { return Value::fromString(c.argString(0).toLower()); });
    fn("function Trim(s: String): String", kString,
       [](CallContext& c) { return Value::fromString(c.argString(0).trimmed()); });
    fn("function TrimLeft(s: String): String", kString, [](CallContext& c) {
        const QString s = c.argString(0);
        int i = 0;
        // Cuts leading characters up to code 32, which includes tabs, line breaks and other
        // control characters. Trim goes by Qt's idea of white space instead, so a non-breaking
        // space (160) is cut there but stays here and in TrimRight.
        while (i < s.size() && s[i].unicode() <= ' ')
            ++i;
        return Value::fromString(s.mid(i));
    });
    fn("function TrimRight(s: String): String", kString, [](CallContext& c) {
        QString s = c.argString(0);
        while (!s.isEmpty() && s.back().unicode() <= ' ')
            s.chop(1);
        return Value::fromString(s);
    });
    fn("function StringReplace(S, OldPattern, NewPattern: String; Flags: Integer): String", kString,
       [](CallContext& c) {
           const QString s = c.argString(0), from = c.argString(1), to = c.argString(2);
           const int flags = c.argInt(3);
           const Qt::CaseSensitivity cs = (flags & 2) ? Qt::CaseInsensitive : Qt::CaseSensitive;
           // An empty pattern would match at i each time without moving it forward, and the loop
           // would keep adding the replacement until the length limit stopped it.
           if (from.isEmpty())
               return Value::fromString(s);
           QString out;
           qsizetype i = 0;
           for (;;) {
               const qsizetype k = s.indexOf(from, i, cs);
               if (k < 0)
                   break;
               out += s.mid(i, k - i);
               out += to;
               // Checked after each replacement, so that a long replacement cannot fill memory
               // before the loop ends. As out is over the limit here, str throws and this return
               // does not deliver a value.
               if (out.size() > Interpreter::kMaxStringLength)
                   return str(out);
               // The search goes on in s behind the match, so inserted text is not searched again:
               // replacing 'a' by 'aa' in 'aaa' gives six letters and ends.
               i = k + from.size();
               if (!(flags & 1))
                   break;
           }
           out += s.mid(i);
           return str(out);
       });
    // Only the sign of the result has a meaning. The order follows Unicode values and not the
    // rules of a language, so 'ä' sorts after 'z'.
    fn("function CompareText(s1, s2: String): Integer", kString, [](CallContext& c) {
        return Value::fromInt(c.argString(0).compare(c.argString(1), Qt::CaseInsensitive));
    });
    fn("function CompareStr(s1, s2: String): Integer", kString, [](CallContext& c) {
        return Value::fromInt(c.argString(0).compare(c.argString(1), Qt::CaseSensitive));
    });
    fn("function SameText(s1, s2: String): Boolean", kString, [](CallContext& c) {
        return Value::fromBool(c.argString(0).compare(c.argString(1), Qt::CaseInsensitive) == 0);
    });
    fn("function QuotedStr(s: String): String", kString, [](CallContext& c) {
        QString s = c.argString(0);
        // The inner quotes must be doubled before the outer ones are added, or those would be
        // doubled too. It's becomes 'It''s'.
        s.replace(QLatin1Char('\''), QStringLiteral("''"));
        return str(QLatin1Char('\'') + s + QLatin1Char('\''));
    });
    fn("function StringOfChar(c: Char; Count: Integer): String", kString, [](CallContext& c) {
        const QString ch = c.argString(0);
        const qint64 n = c.argInt64(1);
        if (ch.isEmpty() || n <= 0)
            return Value::fromString(QString());
        // Builds a string just one character over the limit, so that str raises its usual error
        // without n characters being allocated first.
        if (n > Interpreter::kMaxStringLength)
            return str(QString(Interpreter::kMaxStringLength + 1, QLatin1Char(' ')));
        return Value::fromString(QString(qsizetype(n), ch[0]));
    });
    fn("function DupeString(s: String; Count: Integer): String", kString, [](CallContext& c) {
        const QString s = c.argString(0);
        const qint64 n = c.argInt64(1);
        if (n <= 0 || s.isEmpty())
            return Value::fromString(QString());
        // The length is worked out before repeated builds anything, so an overlong result costs no
        // memory.
        if (qint64(s.size()) * n > Interpreter::kMaxStringLength)
            throw ScriptError(QStringLiteral("String zu lang"), QStringLiteral("EOutOfMemory"));
        return Value::fromString(s.repeated(qsizetype(n)));
    });
    // The lower bound of 0 is needed because QString returns the whole string for a negative
    // count. LeftStr and RightStr give an empty one instead.
    fn("function LeftStr(s: String; Count: Integer): String", kString, [](CallContext& c) {
        return Value::fromString(
            c.argString(0).left(qsizetype(std::max<qint64>(0, c.argInt64(1)))));
    });
    fn("function RightStr(s: String; Count: Integer): String", kString, [](CallContext& c) {
        return Value::fromString(
            c.argString(0).right(qsizetype(std::max<qint64>(0, c.argInt64(1)))));
    });

    // Mathematics
    fn("function Abs(e: Variant): Variant", kMath, [](CallContext& c) {
        const Value& v = c.arg(0);
        // Integers stay integers. The negation runs unsigned because negating the smallest qint64
        // is undefined in signed arithmetic; that one value comes back unchanged.
        if (v.isInt())
            return Value::fromInt(v.intValue() < 0 ? qint64(0 - quint64(v.intValue()))
                                                   : v.intValue());
        // Other values go through toFloat, so numeric text works and gives a float.
        return Value::fromFloat(std::fabs(v.toFloat()));
    });
    fn("function Sqrt(e: Extended): Extended", kMath,
       [](CallContext& c) { return Value::fromFloat(mathResult(std::sqrt(c.argFloat(0)))); });
    fn("function Sqr(e: Variant): Variant", kMath, [](CallContext& c) {
        const Value& v = c.arg(0);
        // Multiplying unsigned makes an overflow wrap modulo 2^64 instead of being undefined: the
        // square of 4294967296 comes out as 0.
        if (v.isInt())
            return Value::fromInt(qint64(quint64(v.intValue()) * quint64(v.intValue())));
        return Value::fromFloat(v.toFloat() * v.toFloat());
    });
    fn("function Sin(e: Extended): Extended", kMath,
       [](CallContext& c) { return Value::fromFloat(mathResult(std::sin(c.argFloat(0)))); });
    fn("function Cos(e: Extended): Extended", kMath,
       [](CallContext& c) { return Value::fromFloat(mathResult(std::cos(c.argFloat(0)))); });
    fn("function Tan(e: Extended): Extended", kMath,
       [](CallContext& c) { return Value::fromFloat(mathResult(std::tan(c.argFloat(0)))); });
    // ArcTan and Exp do without mathResult, since they give NaN only when the argument is NaN
    // already.
    fn("function ArcTan(X: Extended): Extended", kMath,
       [](CallContext& c) { return Value::fromFloat(std::atan(c.argFloat(0))); });
    fn("function Exp(X: Extended): Extended", kMath,
       [](CallContext& c) { return Value::fromFloat(std::exp(c.argFloat(0))); });
    // A negative argument gives NaN and so raises EInvalidOp. Ln(0) is minus infinity, which
    // mathResult lets through.
    fn("function Ln(X: Extended): Extended", kMath,
       [](CallContext& c) { return Value::fromFloat(mathResult(std::log(c.argFloat(0)))); });
    fn("function Log10(X: Extended): Extended", kMath,
       [](CallContext& c) { return Value::fromFloat(mathResult(std::log10(c.argFloat(0)))); });
    // A negative base with a fractional exponent, such as Power(-8, 0.5), has no real result and
    // raises EInvalidOp.
    fn("function Power(Base, Exponent: Extended): Extended", kMath, [](CallContext& c) {
        return Value::fromFloat(mathResult(std::pow(c.argFloat(0), c.argFloat(1))));
    });
    fn("function Pi: Extended", kMath, [](CallContext&) { return Value::fromFloat(M_PI); });
    // std::ceil has already produced a whole number, so checkedRound only adds the range check and
    // the conversion. Ceil(-1.5) gives -1, and Floor(-1.5) gives -2.
    fn("function Ceil(X: Extended): Integer", kMath,
       [](CallContext& c) { return Value::fromInt(checkedRound(std::ceil(c.argFloat(0)), true)); });
    fn("function Floor(X: Extended): Integer", kMath, [](CallContext& c) {
        return Value::fromInt(checkedRound(std::floor(c.argFloat(0)), true));
    });
    fn("function Min(A, B: Variant): Variant", kMath, [](CallContext& c) {
        // Returns the argument itself, so its type is kept. B is taken only when it is strictly
        // smaller, which means a tie returns A; Max works the same way.
        return applyBinary(Op::Lt, c.arg(1), c.arg(0)).boolValue() ? c.arg(1) : c.arg(0);
    });
    fn("function Max(A, B: Variant): Variant", kMath, [](CallContext& c) {
        return applyBinary(Op::Gt, c.arg(1), c.arg(0)).boolValue() ? c.arg(1) : c.arg(0);
    });
    // Testing the lowest bit also works for negative numbers, as -3 has it set.
    fn("function Odd(X: Int64): Boolean", kMath,
       [](CallContext& c) { return Value::fromBool(c.argInt64(0) & 1); });
    fn("function Random(Range: Integer = 0): Variant", kMath, [](CallContext& c) {
        auto& rng = c.interpreter()->rng();
        const qint64 range = c.argInt64(0);
        // Without a positive range the result is a float from 0 up to but not including 1, hence
        // the Variant in the declaration. Otherwise it is an integer, and since the integer
        // distribution includes both ends, range - 1 is the top: Random(6) gives 0 to 5.
        if (range <= 0)
            return Value::fromFloat(std::uniform_real_distribution<double>(0.0, 1.0)(rng));
        return Value::fromInt(std::uniform_int_distribution<qint64>(0, range - 1)(rng));
    });
    fn("procedure Randomize", kMath, [](CallContext& c) {
        // Reseeds the interpreter's generator, the same one that Random draws from, so it changes
        // the sequence of later Random calls.
        c.interpreter()->rng().seed(std::random_device{}());
        return Value();
    });

    // Other
    doc("procedure Inc(var i: Integer; incr: Integer = 1)", kOther);
    doc("procedure Dec(var i: Integer; decr: Integer = 1)", kOther);
    doc("function Assigned(obj: TObject): Boolean", kOther);
    doc("function High(X: Variant): Integer", kOther);
    doc("function Low(X: Variant): Integer", kOther);
    doc("function Succ(X: Variant): Variant", kOther);
    doc("function Pred(X: Variant): Variant", kOther);
    fn("procedure Sleep(MSec: Integer)", kOther, [](CallContext& c) {
        c.sleep(std::max(0, c.argInt(0)));
        return Value();
    });
    // The steady clock does not jump when the system time is set, but its starting point is
    // unspecified, so only differences between two calls mean something. The cut to 32 bits makes
    // the count start again at 0 after 2^32 ms, about 49.7 days.
    fn("function GetTickCount: Cardinal", kOther, [](CallContext&) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
        return Value::fromInt(qint64(quint32(ms.count())));
    });
    fn("function VarIsNull(V: Variant): Boolean", kOther,
       [](CallContext& c) { return Value::fromBool(c.arg(0).isNull()); });
}

} // namespace lwscript
