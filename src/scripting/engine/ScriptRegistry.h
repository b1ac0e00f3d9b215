// What the program offers to scripts: functions from declaration text with a call handler,
// classes with their ancestor, methods and published properties, objects by name, constants
// and type names. A registry is one unit; lookups fall through to the parent unit (the
// global unit with the standard functions). Keys are upper-cased names.
//
// Threads: a registry is filled and used by the thread that owns its script host; the global
// unit is built once and only read afterwards, so every host may read it at the same time.
#pragma once

#include "scripting/engine/ScriptAst.h"
#include "scripting/engine/ScriptValue.h"

#include <QHash>

#include <functional>
#include <memory>
#include <vector>

namespace lwscript {

class Interpreter;
class TfsScript;

// The value of a literal node (integer, float, string, nil); false for any other node.
bool literalNodeValue(const Ast* a, Value& out);
// Negates a number in place as a constant "-x" does (integers wrap); false for anything else.
bool negateNumber(Value& v);

// Kinds of declared types. Integer-like kinds are stored as 64-bit values and wrapped to
// their width on assignment.
enum class TKind : quint8 {
    Variant,
    Integer,
    Int64,
    Cardinal,
    Byte,
    Word,
    SmallInt,
    ShortInt,
    Boolean,
    String,
    Char,
    Float,
    Object,
    StaticArray,
    DynArray,
};
constexpr int kTKindCount = int(TKind::DynArray) + 1;

struct ClassDef;

// The arguments of one call into the program, with the called name upper-cased.
class CallContext
{
public:
    CallContext(Interpreter* interp, QObject* instance, const ClassDef* cls,
                const QString& upperName, Value* args, int count)
        : interp_(interp), instance_(instance), cls_(cls), name_(upperName), args_(args),
          count_(count)
    {
    }

    QObject* instance() const { return instance_; }
    const ClassDef* classDef() const { return cls_; }
    QString className() const;
    const QString& name() const { return name_; }
    int count() const { return count_; }
    const Value& arg(int i) const;
    qint32 argInt(int i) const { return arg(i).toInt32(); }
    qint64 argInt64(int i) const { return arg(i).toInt64(); }
    QString argString(int i) const { return arg(i).toString(); }
    bool argBool(int i) const { return arg(i).toBool(); }
    double argFloat(int i) const { return arg(i).toFloat(); }
    QObject* argObject(int i) const { return arg(i).toObject(); }
    // Sets a `var` parameter; the engine writes it back to the script's variable after the
    // handler returned.
    void setVar(int i, const Value& v);

    // Waits up to `ms` milliseconds; returns false at once when the script is asked to
    // terminate (the engine then ends the run).
    bool sleep(int ms) const;
    bool terminated() const;
    // An object the script owns (freed by `Free` or when nothing refers to it any more).
    Value newObject(QObject* object, const QString& className) const;
    // An object the program keeps; `Free` in the script only lets go of it.
    Value borrowedObject(QObject* object, const QString& className) const;
    TfsScript* script() const;
    Interpreter* interpreter() const { return interp_; }

private:
    Interpreter* interp_;
    QObject* instance_;
    const ClassDef* cls_;
    const QString& name_;
    Value* args_;
    int count_;
};

using CallHandler = std::function<Value(CallContext&)>;

struct ParamInfo
{
    QString name;
    ParamMode mode = ParamMode::Value;
    TKind kind = TKind::Variant;
    QString typeName;
    bool hasDefault = false;
    Value defaultValue;
};

struct FunctionDef
{
    QString name;
    QString upperName;
    QString declaration; // as registered, spacing included
    QString category;
    QString description;
    bool isFunction = false;
    TKind resultKind = TKind::Variant;
    QString resultType;
    std::vector<ParamInfo> params;
    int minArgs = 0;
    quint64 varMask = 0; // bit k: parameter k is var/out
    CallHandler handler;
    const void* owner = nullptr;
};

struct PropertyDef
{
    QString name;
    QString upperName;
    QString typeName;
    TKind kind = TKind::Variant;
    int indexCount = 0; // 1 for an indexed property ("Strings[i]")
    CallHandler getter; // arguments: the indices
    CallHandler setter; // arguments: the indices, then the value
    const void* owner = nullptr;
};

struct ClassDef
{
    QString name;
    QString upperName;
    QString ancestorName;
    std::shared_ptr<const ClassDef> ancestor;
    QHash<QString, std::shared_ptr<FunctionDef>> methods;
    QHash<QString, std::shared_ptr<PropertyDef>> properties;
    QString defaultProperty; // upper name of the indexed property used by obj[i]
    const void* owner = nullptr;

    const FunctionDef* findMethod(const QString& upper) const;
    const PropertyDef* findProperty(const QString& upper) const;
    const PropertyDef* findDefaultProperty() const;
    bool inheritsFrom(const QString& upper) const;

    // Registration: "function Add(const S: String): Integer", "constructor Create".
    bool addMethod(const QString& declaration, CallHandler handler, QString* error = nullptr,
                   const void* owner = nullptr);
    void addProperty(const QString& name, const QString& typeName, CallHandler getter,
                     CallHandler setter, const void* owner = nullptr);
    void addIndexedProperty(const QString& name, const QString& typeName, CallHandler getter,
                            CallHandler setter, bool isDefault, const void* owner = nullptr);
    // Every Q_PROPERTY of the object's meta object becomes a script property (read through
    // QObject::property, written through setProperty when writable).
    void addPublishedProperties(const QMetaObject* meta, const void* owner = nullptr);
};

struct ObjectDef
{
    QString name;
    QString upperName;
    QObject* object = nullptr;
    std::shared_ptr<const ClassDef> cls;
    const void* owner = nullptr;
};

struct ConstDef
{
    QString name;
    QString upperName;
    QString typeName;
    Value value;
    const void* owner = nullptr;
};

struct TypeDef
{
    QString name;
    QString upperName;
    TKind kind = TKind::Variant;
    QString className; // for class kinds
    const void* owner = nullptr;
};

// Parses a declaration line into a function entry (without handler); null on error.
std::shared_ptr<FunctionDef> functionFromDeclaration(const QString& declaration,
                                                     const class Registry* types = nullptr,
                                                     QString* error = nullptr);

class Registry
{
public:
    explicit Registry(const Registry* parent = nullptr) : parent_(parent) {}
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    void setParent(const Registry* parent) { parent_ = parent; }
    const Registry* parent() const { return parent_; }

    // A declaration registered twice with the same text is no error (the first stays); a
    // different declaration under the same name replaces the earlier one.
    bool addFunction(const QString& declaration, CallHandler handler,
                     const QString& category = QString(), const QString& description = QString(),
                     const void* owner = nullptr, QString* error = nullptr);
    std::shared_ptr<ClassDef> addClass(const QString& name, const QString& ancestor,
                                       const void* owner = nullptr);
    void addObject(const QString& name, QObject* object, const QString& className,
                   const void* owner = nullptr);
    void addConst(const QString& name, const Value& value, const QString& typeName = QString(),
                  const void* owner = nullptr);
    // A type name standing for another ("TColor" for Integer) or for a class.
    void addType(const QString& name, const QString& targetTypeName, const void* owner = nullptr);
    // Removes what `owner` registered (a module going away).
    void removeOwnedBy(const void* owner);
    void clear();

    // Lookups by upper-cased name, falling through to the parent unit.
    const FunctionDef* function(const QString& upper) const;
    std::shared_ptr<const ClassDef> classDef(const QString& upper) const;
    const ObjectDef* object(const QString& upper) const;
    const ConstDef* constant(const QString& upper) const;
    // The kind of a type name; `known` false when nothing of that name exists.
    TKind typeKind(const QString& upper, QString* className = nullptr, bool* known = nullptr) const;

    // This unit's own entries, in registration order (for the item tree).
    const std::vector<std::shared_ptr<FunctionDef>>& functions() const { return funcList_; }
    const std::vector<std::shared_ptr<ClassDef>>& classes() const { return classList_; }
    const std::vector<std::shared_ptr<ObjectDef>>& objects() const { return objList_; }
    const std::vector<std::shared_ptr<ConstDef>>& constants() const { return constList_; }
    const std::vector<std::shared_ptr<TypeDef>>& types() const { return typeList_; }

    // The global unit: standard functions, TObject, TStringList, exception classes.
    static const Registry& globalUnit();

private:
    const Registry* parent_ = nullptr;
    QHash<QString, std::shared_ptr<FunctionDef>> funcs_;
    QHash<QString, std::shared_ptr<ClassDef>> classes_;
    QHash<QString, std::shared_ptr<ObjectDef>> objects_;
    QHash<QString, std::shared_ptr<ConstDef>> consts_;
    QHash<QString, std::shared_ptr<TypeDef>> types_;
    std::vector<std::shared_ptr<FunctionDef>> funcList_;
    std::vector<std::shared_ptr<ClassDef>> classList_;
    std::vector<std::shared_ptr<ObjectDef>> objList_;
    std::vector<std::shared_ptr<ConstDef>> constList_;
    std::vector<std::shared_ptr<TypeDef>> typeList_;
};

// Built-in type names ("INTEGER", "STRING", "TDATETIME" ...); Variant when unknown.
TKind builtinTypeKind(const QString& upper, bool* known = nullptr);
QString kindName(TKind k);
// Converts a value for storing in a slot of that kind (wrapping integers to their width).
Value coerce(const Value& v, TKind kind);
// coerce() without a copy when the value already fits the kind.
inline Value coerceMove(Value&& v, TKind kind)
{
    switch (kind) {
    case TKind::Variant:
        return std::move(v);
    case TKind::Integer:
        if (v.isInt() && v.intValue() >= INT32_MIN && v.intValue() <= INT32_MAX)
            return std::move(v);
        break;
    case TKind::Int64:
        if (v.isInt())
            return std::move(v);
        break;
    case TKind::Float:
        if (v.isFloat())
            return std::move(v);
        break;
    case TKind::String:
        if (v.isString())
            return std::move(v);
        break;
    case TKind::Boolean:
        if (v.isBool())
            return std::move(v);
        break;
    default:
        break;
    }
    return coerce(v, kind);
}
Value defaultValueOf(TKind kind);

// Filled by the standard unit (ScriptStdUnit.cpp).
void registerStandardUnit(Registry& unit);

} // namespace lwscript
