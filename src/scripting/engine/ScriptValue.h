// Values of the script language: null, boolean, 64-bit integer, double, string, object
// reference and array. A value belongs to the thread that runs its script.
#pragma once

#include <QObject>
#include <QString>

#include <exception>
#include <memory>
#include <vector>

namespace lwscript {

struct ClassDef;
struct ArrayData;
class Value;

// One object as the script sees it. Every reference to the object shares the cell, so
// `Free` (which deletes an object the script owns and marks the cell freed) makes each later
// use a script error instead of a dangling pointer. An owned object nobody refers to any more
// is deleted with its last cell reference.
struct ObjectCell
{
    QObject* object = nullptr;
    std::shared_ptr<const ClassDef> cls;
    bool owned = false;
    bool freed = false;
    std::shared_ptr<int> liveCounter; // counts the owned objects of one script host
    ObjectCell() = default;
    ObjectCell(const ObjectCell&) = delete;
    ObjectCell& operator=(const ObjectCell&) = delete;
    ~ObjectCell();
    // Deletes an owned object; a borrowed one (registered by the program) is only let go.
    void release();
};
using ObjectRef = std::shared_ptr<ObjectCell>;
using ArrayRef = std::shared_ptr<ArrayData>;

enum class VType : quint8 { Null, Bool, Int, Float, String, Object, Array };

// An error raised while running: by a conversion, the interpreter or a host function.
// `className` is the script's exception class ("Exception", "EConvertError" ...).
class ScriptError : public std::exception
{
public:
    explicit ScriptError(QString message, QString className = QStringLiteral("Exception"));
    const char* what() const noexcept override { return utf8_.constData(); }
    QString message;
    QString className;

private:
    QByteArray utf8_;
};

// Raises the "EConvertError" a failed conversion gives the script.
[[noreturn]] void throwConvertError(const QString& message);

class Value
{
public:
    Value() noexcept { u_.i = 0; }
    Value(const Value& o) : t_(o.t_)
    {
        if (trivial(t_))
            u_.i = o.u_.i;
        else
            copyFrom(o);
    }
    Value(Value&& o) noexcept : t_(o.t_) { moveFrom(o); }
    Value& operator=(const Value& o)
    {
        if (this != &o) {
            if (trivial(t_) && trivial(o.t_)) {
                t_ = o.t_;
                u_.i = o.u_.i;
            } else {
                Value copy(o);
                *this = std::move(copy);
            }
        }
        return *this;
    }
    Value& operator=(Value&& o) noexcept
    {
        if (this != &o) {
            destroy();
            t_ = o.t_;
            moveFrom(o);
        }
        return *this;
    }
    ~Value()
    {
        if (!trivial(t_))
            destroy();
    }

    static Value fromBool(bool b)
    {
        Value v;
        v.t_ = VType::Bool;
        v.u_.i = 0;
        v.u_.b = b;
        return v;
    }
    static Value fromInt(qint64 i)
    {
        Value v;
        v.t_ = VType::Int;
        v.u_.i = i;
        return v;
    }
    static Value fromFloat(double d)
    {
        Value v;
        v.t_ = VType::Float;
        v.u_.d = d;
        return v;
    }
    static Value fromString(const QString& s)
    {
        Value v;
        v.t_ = VType::String;
        new (&v.u_.s) QString(s);
        return v;
    }
    static Value fromObject(ObjectRef o)
    {
        Value v;
        if (o) {
            v.t_ = VType::Object;
            new (&v.u_.o) ObjectRef(std::move(o));
        }
        return v;
    }
    static Value fromArray(ArrayRef a)
    {
        Value v;
        v.t_ = VType::Array;
        new (&v.u_.a) ArrayRef(std::move(a));
        return v;
    }

    VType type() const { return t_; }
    bool isNull() const { return t_ == VType::Null; }
    bool isBool() const { return t_ == VType::Bool; }
    bool isInt() const { return t_ == VType::Int; }
    bool isFloat() const { return t_ == VType::Float; }
    bool isNumber() const { return isInt() || isFloat(); }
    bool isString() const { return t_ == VType::String; }
    bool isObject() const { return t_ == VType::Object; }
    bool isArray() const { return t_ == VType::Array; }

    // Direct access; only valid for the matching type.
    bool boolValue() const { return u_.b; }
    qint64 intValue() const { return u_.i; }
    double floatValue() const { return u_.d; }
    const QString& stringValue() const { return u_.s; }
    QString& stringRef() { return u_.s; }
    const ObjectRef& objectValue() const { return u_.o; }
    const ArrayRef& arrayValue() const { return u_.a; }

    // Standard conversions of the language; they throw ScriptError (EConvertError) when the
    // value cannot be converted.
    qint64 toInt64() const { return isInt() ? u_.i : toInt64Slow(); }
    qint32 toInt32() const { return static_cast<qint32>(static_cast<quint32>(toInt64())); }
    double toFloat() const;
    bool toBool() const;
    QString toString() const; // numbers with the German decimal comma
    // The object, or nullptr for nil; a freed object raises a script error.
    QObject* toObject() const;

    // A deep copy of an array (arrays are values in the language); other values unchanged.
    Value cloned() const { return isArray() ? clonedArray() : *this; }
    QString typeName() const;

private:
    static bool trivial(VType t) { return t <= VType::Float; }
    qint64 toInt64Slow() const;
    Value clonedArray() const;
    void copyFrom(const Value& o)
    {
        switch (t_) {
        case VType::String:
            new (&u_.s) QString(o.u_.s);
            break;
        case VType::Object:
            new (&u_.o) ObjectRef(o.u_.o);
            break;
        case VType::Array:
            new (&u_.a) ArrayRef(o.u_.a);
            break;
        default:
            u_.i = o.u_.i;
            break;
        }
    }
    void moveFrom(Value& o) noexcept
    {
        switch (t_) {
        case VType::String:
            new (&u_.s) QString(std::move(o.u_.s));
            break;
        case VType::Object:
            new (&u_.o) ObjectRef(std::move(o.u_.o));
            break;
        case VType::Array:
            new (&u_.a) ArrayRef(std::move(o.u_.a));
            break;
        default:
            u_.i = o.u_.i;
            break;
        }
    }
    void destroy() noexcept
    {
        switch (t_) {
        case VType::String:
            u_.s.~QString();
            break;
        case VType::Object:
            u_.o.~ObjectRef();
            break;
        case VType::Array:
            u_.a.~ArrayRef();
            break;
        default:
            break;
        }
        t_ = VType::Null;
    }

    union Store {
        Store() : i(0) {}
        ~Store() {}
        bool b;
        qint64 i;
        double d;
        QString s;
        ObjectRef o;
        ArrayRef a;
    };
    VType t_ = VType::Null;
    Store u_;
};

// A static or dynamic array: `items[k]` is the element with index `low + k`.
struct ArrayData
{
    qint64 low = 0;
    std::vector<Value> items;
};

// Number formatting of the language: German decimal comma, 15 significant digits.
QString floatToStr(double d);
// Reads an integer ("12", "-3", "$FF"); false when the text is none.
bool parseInt(const QString& text, qint64& out);
// Reads a decimal number with "," or "." as decimal sign; false when the text is none.
bool parseFloat(const QString& text, double& out);

} // namespace lwscript
