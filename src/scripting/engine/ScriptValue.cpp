/*
 * Converts script values between their types and to and from text, and guards access to the
 * objects they hold. The conversion methods of Value switch on the stored type and send strings
 * through parseInt and parseFloat. Those two report bad text by returning false, which the methods
 * turn into an EConvertError. Floats are written with a decimal comma, while reading takes a comma
 * or a point. Objects sit in an ObjectCell whose freed mark outlasts the object, so that a later
 * access raises a script error instead of using a dead pointer.
 */
#include "scripting/engine/ScriptValue.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace lwscript {

// utf8_ is made from message, because msg has been moved from by then. Members are initialised in
// the order of their declaration, so message must stay declared before utf8_.
ScriptError::ScriptError(QString msg, QString cls)
    : message(std::move(msg)), className(std::move(cls)), utf8_(message.toUtf8())
{
}

ObjectCell::~ObjectCell()
{
    release();
}

void throwConvertError(const QString& message)
{
    throw ScriptError(message, QStringLiteral("EConvertError"));
}

// Can be called more than once: an early release sets freed, and the destructor's call then
// deletes nothing. An object that is not owned stays alive, but the cell is marked freed all the
// same, so toObject refuses it afterwards. The counter goes down only when an object was really
// deleted.
void ObjectCell::release()
{
    if (owned && !freed && object) {
        delete object;
        if (liveCounter)
            --*liveCounter;
    }
    freed = true;
    object = nullptr;
}

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

} // namespace

// Takes an optional sign, then decimal digits or hexadecimal ones after $ or 0x, so '-$10' gives
// -16. Only blanks and tabs around the number are skipped. out is written on success only.
bool parseInt(const QString& text, qint64& out)
{
    QString t = text;
    int b = 0, e = t.size();
    while (b < e && isBlank(t[b]))
        ++b;
    while (e > b && isBlank(t[e - 1]))
        --e;
    if (b == e)
        return false;
    bool neg = false;
    if (t[b] == QLatin1Char('-') || t[b] == QLatin1Char('+')) {
        neg = t[b] == QLatin1Char('-');
        ++b;
    }
    int base = 10;
    if (b < e && t[b] == QLatin1Char('$')) {
        base = 16;
        ++b;
    } else if (b + 1 < e && t[b] == QLatin1Char('0') &&
               (t[b + 1] == QLatin1Char('x') || t[b + 1] == QLatin1Char('X'))) {
        base = 16;
        b += 2;
    }
    // Refuses a sign or a hexadecimal prefix with no digits behind it.
    if (b == e)
        return false;
    quint64 v = 0;
    // The negative side reaches one further than the positive one, so the limit for the digits
    // depends on the sign.
    const quint64 limit = neg ? quint64(std::numeric_limits<qint64>::max()) + 1
                              : quint64(std::numeric_limits<qint64>::max());
    for (int k = b; k < e; ++k) {
        int d = -1;
        const ushort c = t[k].unicode();
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        if (d < 0)
            return false;
        // Tests before multiplying, so v cannot overflow. For 9223372036854775808 without a sign,
        // the last step compares v = 922337203685477580 with (limit - 8) / 10 = 922337203685477579
        // and refuses. With a minus sign the limit is one higher and the number passes.
        if (v > (limit - d) / base)
            return false;
        v = v * base + d;
    }
    out = neg ? qint64(0 - v) : qint64(v);
    return true;
}

bool parseFloat(const QString& text, double& out)
{
    QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 400)
        return false;
    QByteArray a = t.toLatin1();
    for (char& c : a) {
        // Letters other than e are refused here, as strtod would otherwise take words such as inf
        // and nan or hexadecimal numbers.
        if (c == ',')
            c = '.';
        else if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' ||
                   c == 'E'))
            return false;
    }
    char* end = nullptr;
    const double d = std::strtod(a.constData(), &end);
    // The whole text must have been used. '1.000,5' becomes '1.000.5', strtod stops at the second
    // point, and the text is refused; thousands separators are not supported.
    if (end != a.constData() + a.size())
        return false;
    // Catches numbers too large for a double, such as 1e999, which strtod returns as infinity.
    if (!std::isfinite(d))
        return false;
    out = d;
    return true;
}

QString floatToStr(double d)
{
    if (std::isnan(d))
        return QStringLiteral("NAN");
    if (std::isinf(d))
        return d > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (d == 0)
        return QStringLiteral("0");
    char buf[64];
    // One digit before the point and 14 after it make 15 significant digits, which hides binary
    // rounding noise: 0.1 + 0.2 prints as 0,3.
    std::snprintf(buf, sizeof buf, "%.14e", d);
    // buf: [-]d.dddddddddddddde[+-]xx
    QString s = QString::fromLatin1(buf);
    const int ePos = s.indexOf(QLatin1Char('e'));
    int exp = s.mid(ePos + 1).toInt();
    QString mant = s.left(ePos);
    bool neg = mant.startsWith(QLatin1Char('-'));
    if (neg)
        mant.remove(0, 1);
    // Drops the separator and the trailing zeros. 1234.5 arrives as 1.23450000000000e+03 and
    // leaves the digits 12345 with exp 3.
    QString digits = mant.left(1) + mant.mid(2);
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    QString result;
    // From 1E15 upwards and below 0,00001 the exponent form is used, so 0.000001 prints as 1E-6.
    if (exp >= 15 || exp < -5) {
        result = digits.left(1);
        if (digits.size() > 1)
            result += QLatin1Char(',') + digits.mid(1);
        result += QLatin1Char('E') + QString::number(exp);
    } else if (exp < 0) {
        // For 0.00012 exp is -4 and the digits are 12, so three zeros follow the comma: 0,00012.
        result = QStringLiteral("0,") + QString(-exp - 1, QLatin1Char('0')) + digits;
    } else {
        // The whole part has exp + 1 digits. 1200 has the digits 12 and exp 3, so two zeros are
        // added; 12345 with exp 3 is split after four digits into 1234,5.
        if (digits.size() <= exp + 1) {
            result = digits + QString(exp + 1 - digits.size(), QLatin1Char('0'));
        } else {
            result = digits.left(exp + 1) + QLatin1Char(',') + digits.mid(exp + 1);
        }
    }
    return neg ? QLatin1Char('-') + result : result;
}

qint64 Value::toInt64Slow() const
{
    switch (type()) {
    case VType::Null:
        return 0;
    case VType::Bool:
        return boolValue() ? 1 : 0;
    case VType::Int:
        return intValue();
    case VType::Float: {
        // Rounds halves to even like the script function Round, so 2.5 gives 2. Text is stricter:
        // the string '2.5' is refused, as parseInt takes whole numbers only.
        const double d = std::nearbyint(floatValue());
        if (!(d >= -9.2e18 && d <= 9.2e18))
            throw ScriptError(QStringLiteral("Ungültige Gleitkommaoperation"),
                              QStringLiteral("EInvalidOp"));
        return static_cast<qint64>(d);
    }
    case VType::String: {
        qint64 v = 0;
        if (parseInt(stringValue(), v))
            return v;
        throwConvertError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(stringValue()));
    }
    case VType::Object:
    case VType::Array:
        break;
    }
    throwConvertError(
        QStringLiteral("%1 kann nicht in Integer umgewandelt werden").arg(typeName()));
}

double Value::toFloat() const
{
    switch (type()) {
    case VType::Null:
        return 0;
    case VType::Bool:
        return boolValue() ? 1 : 0;
    case VType::Int:
        // Integers beyond 2^53 may lose their last digits here, since a double has no more room.
        return double(intValue());
    case VType::Float:
        return floatValue();
    case VType::String: {
        double d = 0;
        if (parseFloat(stringValue(), d))
            return d;
        throwConvertError(
            QStringLiteral("'%1' ist kein gültiger Gleitkommawert").arg(stringValue()));
    }
    case VType::Object:
    case VType::Array:
        break;
    }
    throwConvertError(
        QStringLiteral("%1 kann nicht in Gleitkommazahl umgewandelt werden").arg(typeName()));
}

bool Value::toBool() const
{
    switch (type()) {
    case VType::Null:
        return false;
    case VType::Bool:
        return boolValue();
    case VType::Int:
        return intValue() != 0;
    case VType::Float:
        return floatValue() != 0;
    case VType::String: {
        const QString& s = stringValue();
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        // Text that is neither word may still be a number: '0,0' is False and '-1' is True.
        // Anything else raises EConvertError.
        double d = 0;
        if (parseFloat(s, d))
            return d != 0;
        throwConvertError(QStringLiteral("'%1' ist kein gültiger boolescher Wert").arg(s));
    }
    case VType::Object:
        // A nil object is False, but a freed one raises an error, because toObject checks for that
        // first.
        return toObject() != nullptr;
    case VType::Array:
        break;
    }
    throwConvertError(
        QStringLiteral("%1 kann nicht in Boolean umgewandelt werden").arg(typeName()));
}

QString Value::toString() const
{
    switch (type()) {
    case VType::Null:
        return QString();
    case VType::Bool:
        return boolValue() ? QStringLiteral("True") : QStringLiteral("False");
    case VType::Int:
        return QString::number(intValue());
    case VType::Float:
        return floatToStr(floatValue());
    case VType::String:
        return stringValue();
    case VType::Object:
    case VType::Array:
        break;
    }
    throwConvertError(QStringLiteral("%1 kann nicht in String umgewandelt werden").arg(typeName()));
}

// Null counts as nil. The freed check has to come before the pointer is returned, as release
// clears the pointer and a freed object would otherwise look like nil.
QObject* Value::toObject() const
{
    if (isNull())
        return nullptr;
    if (!isObject())
        throwConvertError(QStringLiteral("%1 ist kein Objekt").arg(typeName()));
    const ObjectRef& o = objectValue();
    if (o->freed)
        throw ScriptError(QStringLiteral("Zugriff auf ein freigegebenes Objekt"),
                          QStringLiteral("EAccessViolation"));
    return o->object;
}

// Expects a value that holds an array. The new array keeps the lower bound, and its elements go
// through cloned one by one. Copying just the shared pointer would leave both values working on
// the same items.
Value Value::clonedArray() const
{
    auto copy = std::make_shared<ArrayData>();
    copy->low = arrayValue()->low;
    copy->items.reserve(arrayValue()->items.size());
    for (const Value& v : arrayValue()->items)
        copy->items.push_back(v.cloned());
    return fromArray(std::move(copy));
}

QString Value::typeName() const
{
    switch (type()) {
    case VType::Null:
        return QStringLiteral("Null");
    case VType::Bool:
        return QStringLiteral("Boolean");
    case VType::Int:
        return QStringLiteral("Integer");
    case VType::Float:
        return QStringLiteral("Extended");
    case VType::String:
        return QStringLiteral("String");
    case VType::Object:
        return QStringLiteral("Objekt");
    case VType::Array:
        return QStringLiteral("Array");
    }
    return QString();
}

} // namespace lwscript
