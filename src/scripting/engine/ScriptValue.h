// Values of the script language: null, boolean, 64-bit integer, double, string, object
// reference and array. A value belongs to the thread that runs its script.
#pragma once

#include <QObject>
#include <QString>

#include <exception>
#include <memory>
#include <variant>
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

class Value
{
public:
    Value() = default;
    static Value fromBool(bool b) { return Value(Store(b)); }
    static Value fromInt(qint64 i) { return Value(Store(i)); }
    static Value fromFloat(double d) { return Value(Store(d)); }
    static Value fromString(const QString& s) { return Value(Store(s)); }
    static Value fromObject(ObjectRef o) { return o ? Value(Store(std::move(o))) : Value(); }
    static Value fromArray(ArrayRef a) { return Value(Store(std::move(a))); }

    VType type() const { return static_cast<VType>(v_.index()); }
    bool isNull() const { return v_.index() == 0; }
    bool isBool() const { return type() == VType::Bool; }
    bool isInt() const { return type() == VType::Int; }
    bool isFloat() const { return type() == VType::Float; }
    bool isNumber() const { return isInt() || isFloat(); }
    bool isString() const { return type() == VType::String; }
    bool isObject() const { return type() == VType::Object; }
    bool isArray() const { return type() == VType::Array; }

    // Direct access; only valid for the matching type.
    bool boolValue() const { return std::get<bool>(v_); }
    qint64 intValue() const { return std::get<qint64>(v_); }
    double floatValue() const { return std::get<double>(v_); }
    const QString& stringValue() const { return std::get<QString>(v_); }
    QString& stringRef() { return std::get<QString>(v_); }
    const ObjectRef& objectValue() const { return std::get<ObjectRef>(v_); }
    const ArrayRef& arrayValue() const { return std::get<ArrayRef>(v_); }

    // Standard conversions of the language; they throw ScriptError (EConvertError) when the
    // value cannot be converted.
    qint64 toInt64() const;
    qint32 toInt32() const { return static_cast<qint32>(static_cast<quint32>(toInt64())); }
    double toFloat() const;
    bool toBool() const;
    QString toString() const; // numbers with the German decimal comma
    // The object, or nullptr for nil; a freed object raises a script error.
    QObject* toObject() const;

    // A deep copy of an array (arrays are values in the language); other values unchanged.
    Value cloned() const;
    QString typeName() const;

private:
    using Store = std::variant<std::monostate, bool, qint64, double, QString, ObjectRef, ArrayRef>;
    explicit Value(Store s) : v_(std::move(s)) {}
    Store v_;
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
