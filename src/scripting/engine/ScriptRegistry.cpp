/*
 * Builds and answers the tables through which scripts reach host functions, classes, objects,
 * constants and types. Registration parses a Pascal declaration into a FunctionDef or fills
 * another definition, then stores it under its upper-cased name in a map and, in a Registry, in a
 * parallel list as well, so both must change together. Lookups expect an upper-cased name and walk
 * from a registry through its parents, or from a class through its ancestors, and the nearest
 * match wins. Each definition carries an owner pointer, by which removeOwnedBy takes out what one
 * module registered. Ancestors must be registered before their descendants and alias targets
 * before their aliases, because names are resolved at registration.
 */
#include "scripting/engine/ScriptRegistry.h"

#include "scripting/engine/ScriptParser.h"

#include <QMetaProperty>

#include <algorithm>

namespace lwscript {

namespace {

// Evaluates a parameter's default value without running any script: literals, TRUE, FALSE and
// minus signs before a number. Anything else, such as a named constant or a sum, returns false.
// `out` may already be written when false comes back: for -TRUE the inner call stores true before
// negateNumber refuses it.
bool literalValue(const Ast* a, Value& out)
{
    if (!a)
        return false;
    if (literalNodeValue(a, out))
        return true;
    switch (a->kind) {
    case AK::Name: {
        const QString u = a->text.toUpper();
        if (u == QLatin1String("TRUE") || u == QLatin1String("FALSE")) {
            out = Value::fromBool(u == QLatin1String("TRUE"));
            return true;
        }
        return false;
    }
    case AK::Unary:
        // Recursion handles repeated signs: for - -5 the inner call leaves -5 in `out` and the
        // outer one turns it into 5.
        return a->op == int(Sym::Minus) && literalValue(a->kids[0].get(), out) && negateNumber(out);
    default:
        return false;
    }
}

// Turns a parsed type into a kind; a parameter without a type counts as Variant. Without a
// registry only built-in names are known, so class and alias names also end up as Variant.
// `className` is left alone for arrays and on the path without a registry.
TKind kindOfSpec(const TypeSpec* t, const Registry* types, QString* className)
{
    if (!t)
        return TKind::Variant;
    if (t->isArray)
        return TKind::DynArray;
    const QString upper = t->name.toUpper();
    if (types)
        return types->typeKind(upper, className);
    return builtinTypeKind(upper);
}

} // namespace

// Handles only nodes that are literals by themselves; signs and boolean names are left to
// literalValue. `a` must not be null, and `out` is untouched when false is returned.
bool literalNodeValue(const Ast* a, Value& out)
{
    switch (a->kind) {
    case AK::IntLit:
        out = Value::fromInt(a->intValue);
        return true;
    case AK::FloatLit:
        out = Value::fromFloat(a->floatValue);
        return true;
    case AK::StrLit:
        out = Value::fromString(a->text);
        return true;
    case AK::NilLit:
        out = Value();
        return true;
    default:
        return false;
    }
}

bool negateNumber(Value& v)
{
    // Subtracting as unsigned avoids signed overflow, which is undefined in C++: 5 becomes -5, and
    // the lowest 64-bit value, which has no positive counterpart, stays as it is.
    if (v.isInt())
        v = Value::fromInt(qint64(0 - quint64(v.intValue())));
    else if (v.isFloat())
        v = Value::fromFloat(-v.floatValue());
    else
        return false;
    return true;
}

QString CallContext::className() const
{
    return cls_ ? cls_->name : QString();
}

const Value& CallContext::arg(int i) const
{
    // A reference is returned, so an index out of range needs an object that outlives the call;
    // all such calls share this null. Handlers can therefore read a missing argument as null
    // without checking count() first.
    static const Value null;
    return i >= 0 && i < count_ ? args_[i] : null;
}

// Writes into the argument array itself, so a later arg(i) sees the new value. An index out of
// range is ignored.
void CallContext::setVar(int i, const Value& v)
{
    if (i >= 0 && i < count_)
        args_[i] = v;
}

// Expects an upper-cased name, since the map is searched as is. Variant is the answer both for
// VARIANT or POINTER and for an unknown name; only `known` tells the two apart.
TKind builtinTypeKind(const QString& u, bool* known)
{
    static const QHash<QString, TKind> map = {
        {QStringLiteral("INTEGER"), TKind::Integer},
        {QStringLiteral("LONGINT"), TKind::Integer},
        {QStringLiteral("INT64"), TKind::Int64},
        {QStringLiteral("CARDINAL"), TKind::Cardinal},
        {QStringLiteral("LONGWORD"), TKind::Cardinal},
        {QStringLiteral("DWORD"), TKind::Cardinal},
        {QStringLiteral("BYTE"), TKind::Byte},
        {QStringLiteral("WORD"), TKind::Word},
        {QStringLiteral("SMALLINT"), TKind::SmallInt},
        {QStringLiteral("SHORTINT"), TKind::ShortInt},
        {QStringLiteral("BOOLEAN"), TKind::Boolean},
        {QStringLiteral("BOOL"), TKind::Boolean},
        {QStringLiteral("STRING"), TKind::String},
        {QStringLiteral("ANSISTRING"), TKind::String},
        {QStringLiteral("WIDESTRING"), TKind::String},
        {QStringLiteral("UNICODESTRING"), TKind::String},
        {QStringLiteral("SHORTSTRING"), TKind::String},
        {QStringLiteral("CHAR"), TKind::Char},
        {QStringLiteral("ANSICHAR"), TKind::Char},
        {QStringLiteral("WIDECHAR"), TKind::Char},
        {QStringLiteral("EXTENDED"), TKind::Float},
        {QStringLiteral("DOUBLE"), TKind::Float},
        {QStringLiteral("SINGLE"), TKind::Float},
        {QStringLiteral("REAL"), TKind::Float},
        {QStringLiteral("CURRENCY"), TKind::Float},
        {QStringLiteral("TDATETIME"), TKind::Float},
        {QStringLiteral("TDATE"), TKind::Float},
        {QStringLiteral("TTIME"), TKind::Float},
        {QStringLiteral("VARIANT"), TKind::Variant},
        {QStringLiteral("OLEVARIANT"), TKind::Variant},
        {QStringLiteral("POINTER"), TKind::Variant},
        {QStringLiteral("TCOLOR"), TKind::Integer},
    };
    auto it = map.constFind(u);
    if (known)
        *known = it != map.constEnd();
    return it != map.constEnd() ? it.value() : TKind::Variant;
}

// Gives one display name per kind, so aliases collapse: DOUBLE and TDATETIME both come back as
// Extended. Apart from TObject and Array, the names are found again by builtinTypeKind once
// upper-cased, which addPublishedProperties relies on when it passes them to addProperty.
QString kindName(TKind k)
{
    switch (k) {
    case TKind::Variant:
        return QStringLiteral("Variant");
    case TKind::Integer:
        return QStringLiteral("Integer");
    case TKind::Int64:
        return QStringLiteral("Int64");
    case TKind::Cardinal:
        return QStringLiteral("Cardinal");
    case TKind::Byte:
        return QStringLiteral("Byte");
    case TKind::Word:
        return QStringLiteral("Word");
    case TKind::SmallInt:
        return QStringLiteral("SmallInt");
    case TKind::ShortInt:
        return QStringLiteral("ShortInt");
    case TKind::Boolean:
        return QStringLiteral("Boolean");
    case TKind::String:
        return QStringLiteral("String");
    case TKind::Char:
        return QStringLiteral("Char");
    case TKind::Float:
        return QStringLiteral("Extended");
    case TKind::Object:
        return QStringLiteral("TObject");
    case TKind::StaticArray:
    case TKind::DynArray:
        return QStringLiteral("Array");
    }
    return QString();
}

// The value a variable of this kind holds before its first assignment must already suit the kind,
// so numbers start as 0 and strings as empty. Variant, Object and StaticArray fall through to
// null; a kind alone does not carry the bounds a static array would need.
Value defaultValueOf(TKind kind)
{
    switch (kind) {
    case TKind::Integer:
    case TKind::Int64:
    case TKind::Cardinal:
    case TKind::Byte:
    case TKind::Word:
    case TKind::SmallInt:
    case TKind::ShortInt:
        return Value::fromInt(0);
    case TKind::Boolean:
        return Value::fromBool(false);
    case TKind::String:
    case TKind::Char:
        return Value::fromString(QString());
    case TKind::Float:
        return Value::fromFloat(0);
    case TKind::DynArray:
        // Each call makes its own ArrayData; a shared one would tie unrelated arrays together
        // through the pointer.
        return Value::fromArray(std::make_shared<ArrayData>());
    default:
        return Value();
    }
}

// Converts a value to what a variable or parameter of the given kind may hold. Values that already
// fit are returned unchanged, the small integer kinds wrap, and a wrong object or array raises a
// script error instead of being converted.
Value coerce(const Value& v, TKind kind)
{
    switch (kind) {
    case TKind::Variant:
        return v;
    case TKind::Integer:
        // The range check matters because script integers are stored in 64 bits: an integer value
        // may be too large for this kind and then has to go through toInt32.
        if (v.isInt() && v.intValue() >= INT32_MIN && v.intValue() <= INT32_MAX)
            return v;
        return Value::fromInt(v.toInt32());
    case TKind::Int64:
        return v.isInt() ? v : Value::fromInt(v.toInt64());
    case TKind::Cardinal:
        // The narrowing casts keep the low bits and the value is widened again for storage: -1
        // becomes 4294967295 as Cardinal, and 300 becomes 44 as Byte.
        return Value::fromInt(qint64(quint32(v.toInt64())));
    case TKind::Byte:
        return Value::fromInt(qint64(quint8(v.toInt64())));
    case TKind::Word:
        return Value::fromInt(qint64(quint16(v.toInt64())));
    case TKind::SmallInt:
        // The unsigned cast cuts to 16 bits and the signed one then reads the top bit as the sign,
        // so 40000 becomes -25536. ShortInt does the same with 8 bits: 200 becomes -56.
        return Value::fromInt(qint64(qint16(quint16(v.toInt64()))));
    case TKind::ShortInt:
        return Value::fromInt(qint64(qint8(quint8(v.toInt64()))));
    case TKind::Boolean:
        return v.isBool() ? v : Value::fromBool(v.toBool());
    case TKind::String:
    case TKind::Char:
        return v.isString() ? v : Value::fromString(v.toString());
    case TKind::Float:
        return v.isFloat() ? v : Value::fromFloat(v.toFloat());
    case TKind::Object:
        // Null passes as the nil object, so code that uses the result still has to expect null.
        if (v.isNull() || v.isObject())
            return v;
        throw ScriptError(
            QStringLiteral("Inkompatible Typen: Objekt erwartet, %1 gefunden").arg(v.typeName()),
            QStringLiteral("EConvertError"));
    case TKind::StaticArray:
    case TKind::DynArray:
        if (v.isArray())
            return v;
        // Null stands for an empty dynamic array and is replaced by a new one. A static array has
        // a fixed size, so null is an error there.
        if (v.isNull() && kind == TKind::DynArray)
            return defaultValueOf(TKind::DynArray);
        throw ScriptError(
            QStringLiteral("Inkompatible Typen: Array erwartet, %1 gefunden").arg(v.typeName()),
            QStringLiteral("EConvertError"));
    }
    return v;
}

// Shared by functions and methods: parses the declaration line and derives what a call needs,
// namely parameter kinds, defaults, the minimum argument count and the mask of reference
// parameters. For "procedure Name(A, B: Integer; var C: String)" minArgs is 3 and varMask is 4.
// Returns null on failure; the handler and owner are left for the caller to set.
std::shared_ptr<FunctionDef> functionFromDeclaration(const QString& declaration,
                                                     const Registry* types, QString* error)
{
    auto spec = Parser::declaration(declaration, error);
    if (!spec)
        return nullptr;
    auto f = std::make_shared<FunctionDef>();
    f->name = spec->name;
    f->upperName = spec->name.toUpper();
    f->declaration = declaration;
    f->isFunction = spec->isFunction;
    if (spec->result) {
        f->resultType = spec->result->isArray ? QStringLiteral("Array") : spec->result->name;
        f->resultKind = kindOfSpec(spec->result.get(), types, nullptr);
    }
    // varMask has one bit per parameter in a 64-bit integer, and shifting by 64 or more would be
    // undefined. The check must therefore stay ahead of the loop.
    if (spec->params.size() > 64) {
        if (error)
            *error = QStringLiteral("Zu viele Parameter");
        return nullptr;
    }
    bool seenDefault = false;
    for (size_t k = 0; k < spec->params.size(); ++k) {
        const ParamSpec& ps = spec->params[k];
        ParamInfo p;
        p.name = ps.name;
        p.mode = ps.mode;
        p.kind = kindOfSpec(ps.type.get(), types, nullptr);
        p.typeName = ps.type ? (ps.type->isArray ? QStringLiteral("Array") : ps.type->name)
                             : QStringLiteral("Variant");
        if (ps.defaultValue) {
            if (!literalValue(ps.defaultValue.get(), p.defaultValue)) {
                if (error)
                    *error = QStringLiteral("Vorgabewert muss eine Konstante sein");
                return nullptr;
            }
            p.hasDefault = true;
            // Only parameters before the first default raise minArgs: with (A, B: Integer; C:
            // Integer = 5) it stops at 2. A parameter without a default that follows one with a
            // default does not raise it again.
            seenDefault = true;
        } else if (!seenDefault) {
            f->minArgs = int(k) + 1;
        }
        // Var and Out share the mask because both write back to the caller's variable; the bit
        // number is the parameter's position, counted from 0.
        if (ps.mode == ParamMode::Var || ps.mode == ParamMode::Out)
            f->varMask |= quint64(1) << k;
        f->params.push_back(std::move(p));
    }
    return f;
}

// The search starts at this class, so a method here hides one of the same name in an ancestor,
// whatever its parameters. The returned pointer belongs to the class's table and lasts only as
// long as the method stays registered.
const FunctionDef* ClassDef::findMethod(const QString& upper) const
{
    for (const ClassDef* c = this; c; c = c->ancestor.get()) {
        auto it = c->methods.constFind(upper);
        if (it != c->methods.constEnd())
            return it.value().get();
    }
    return nullptr;
}

const PropertyDef* ClassDef::findProperty(const QString& upper) const
{
    for (const ClassDef* c = this; c; c = c->ancestor.get()) {
        auto it = c->properties.constFind(upper);
        if (it != c->properties.constEnd())
            return it.value().get();
    }
    return nullptr;
}

// The nearest class that names a default property decides. The name is then looked up from that
// class upwards, not from this one, so a property of the same name in a descendant does not take
// its place.
const PropertyDef* ClassDef::findDefaultProperty() const
{
    for (const ClassDef* c = this; c; c = c->ancestor.get())
        if (!c->defaultProperty.isEmpty())
            return c->findProperty(c->defaultProperty);
    return nullptr;
}

// Compares names, not pointers, and a class counts as inheriting from itself. An ancestor that was
// not registered when the class was added is not in the chain and so is not found.
bool ClassDef::inheritsFrom(const QString& upper) const
{
    for (const ClassDef* c = this; c; c = c->ancestor.get())
        if (c->upperName == upper)
            return true;
    return false;
}

// Methods are parsed without a registry, so a parameter of a class or alias type gets the kind
// Variant and keeps only its type name. Returns false, with the class unchanged, when the
// declaration cannot be used.
bool ClassDef::addMethod(const QString& declaration, CallHandler handler, QString* error,
                         const void* owner)
{
    auto f = functionFromDeclaration(declaration, nullptr, error);
    if (!f)
        return false;
    // Registering the identical text again succeeds but keeps the first handler and owner; the new
    // ones are dropped. A different declaration under the same name replaces the method, since
    // overloads are not kept.
    auto old = methods.constFind(f->upperName);
    if (old != methods.constEnd() && old.value()->declaration == declaration)
        return true;
    f->handler = std::move(handler);
    f->owner = owner;
    methods.insert(f->upperName, f);
    return true;
}

// Replaces a property of the same name in this class. An empty getter or setter is stored as
// given, and a type name that is not built in yields the kind Variant.
void ClassDef::addProperty(const QString& pname, const QString& typeName, CallHandler getter,
                           CallHandler setter, const void* owner)
{
    auto p = std::make_shared<PropertyDef>();
    p->name = pname;
    p->upperName = pname.toUpper();
    p->typeName = typeName;
    p->kind = builtinTypeKind(typeName.toUpper());
    p->getter = std::move(getter);
    p->setter = std::move(setter);
    p->owner = owner;
    properties.insert(p->upperName, p);
}

void ClassDef::addIndexedProperty(const QString& pname, const QString& typeName, CallHandler getter,
                                  CallHandler setter, bool isDefault, const void* owner)
{
    addProperty(pname, typeName, std::move(getter), std::move(setter), owner);
    // The entry must exist before this line: operator[] on a missing key would insert a null
    // pointer, which is then dereferenced.
    properties[pname.toUpper()]->indexCount = 1;
    if (isDefault)
        defaultProperty = pname.toUpper();
}

namespace {

// Wraps a Qt property value for scripts. Integer types of all widths become one integer value, an
// invalid variant becomes null, and types without a case of their own travel as their string form.
Value fromVariant(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return Value::fromBool(v.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
        return Value::fromInt(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return Value::fromFloat(v.toDouble());
    default:
        if (!v.isValid())
            return Value();
        return Value::fromString(v.toString());
    }
}

// The counterpart of fromVariant for writing, chosen by the property's type and not by the script
// value's. Types without a case are handed over as a string, which QObject::setProperty then tries
// to convert to the property's type.
QVariant toVariant(const Value& v, int typeId)
{
    switch (typeId) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
        return v.toInt32();
    case QMetaType::UInt:
        return uint(v.toInt64());
    case QMetaType::LongLong:
        return v.toInt64();
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toFloat();
    default:
        return v.toString();
    }
}

TKind kindOfMetaType(int typeId)
{
    switch (typeId) {
    case QMetaType::Bool:
        return TKind::Boolean;
    case QMetaType::Int:
        return TKind::Integer;
    case QMetaType::UInt:
        return TKind::Cardinal;
    case QMetaType::LongLong:
        return TKind::Int64;
    case QMetaType::Double:
    case QMetaType::Float:
        return TKind::Float;
    case QMetaType::QString:
        return TKind::String;
    default:
        return TKind::Variant;
    }
}

} // namespace

// Makes the Qt properties of one meta-object level available to scripts by installing handlers
// that read and write them by name at run time. The handlers are bound to no particular object;
// each call works on the instance in its CallContext.
void ClassDef::addPublishedProperties(const QMetaObject* meta, const void* owner)
{
    // Starting at propertyOffset() skips properties inherited from the Qt base class. Those become
    // visible only if they are registered on an ancestor ClassDef or added by a call with the
    // base's meta-object.
    for (int k = meta->propertyOffset(); k < meta->propertyCount(); ++k) {
        const QMetaProperty mp = meta->property(k);
        // The QByteArray copies the name, and the lambdas capture it by value, because they run
        // long after this loop has ended.
        const QByteArray pname = mp.name();
        const int typeId = mp.typeId();
        CallHandler getter;
        CallHandler setter;
        // A property that cannot be read or written keeps an empty handler on that side, which is
        // how the definition records it.
        if (mp.isReadable())
            getter = [pname](CallContext& c) -> Value {
                QObject* o = c.instance();
                return o ? fromVariant(o->property(pname.constData())) : Value();
            };
        if (mp.isWritable())
            setter = [pname, typeId](CallContext& c) -> Value {
                // The value to assign is the last argument. Without an instance nothing is
                // written, just as the getter then gives null.
                if (QObject* o = c.instance())
                    o->setProperty(pname.constData(), toVariant(c.arg(c.count() - 1), typeId));
                return Value();
            };
        addProperty(QString::fromLatin1(pname), kindName(kindOfMetaType(typeId)), getter, setter,
                    owner);
        properties[QString::fromLatin1(pname).toUpper()]->kind = kindOfMetaType(typeId);
    }
}

// Adds a function or replaces the one of the same name. Passing this registry to the parser step
// lets parameter types name classes and aliases known here or in a parent. On a bad declaration it
// returns false and the tables stay as they were.
bool Registry::addFunction(const QString& declaration, CallHandler handler, const QString& category,
                           const QString& description, const void* owner, QString* error)
{
    auto f = functionFromDeclaration(declaration, this, error);
    if (!f)
        return false;
    auto old = funcs_.constFind(f->upperName);
    if (old != funcs_.constEnd()) {
        // An identical declaration leaves the first registration in force, including its handler,
        // category, description and owner.
        if (old.value()->declaration == declaration)
            return true;
        // The old definition must leave the list before insert() replaces it in the map, as the
        // map entry supplies the pointer to search for. The replacement goes to the end of the
        // list.
        funcList_.erase(std::remove(funcList_.begin(), funcList_.end(), old.value()),
                        funcList_.end());
    }
    f->handler = std::move(handler);
    f->category = category;
    f->description = description;
    f->owner = owner;
    funcs_.insert(f->upperName, f);
    funcList_.push_back(f);
    return true;
}

// Returns the class already registered here under that name, with its ancestor and owner
// unchanged, so several modules can add members to one class. Only this registry is checked: a
// class of the same name in a parent is hidden by a new one, not extended.
std::shared_ptr<ClassDef> Registry::addClass(const QString& name, const QString& ancestor,
                                             const void* owner)
{
    const QString upper = name.toUpper();
    auto existing = classes_.value(upper);
    if (existing)
        return existing;
    auto c = std::make_shared<ClassDef>();
    c->name = name;
    c->upperName = upper;
    c->ancestorName = ancestor;
    c->owner = owner;
    // The ancestor may come from a parent registry. If it is not registered yet, the link stays
    // null and is not filled in here later; only ancestorName keeps the name. A class that names
    // itself as ancestor gets no link.
    if (!ancestor.isEmpty() && ancestor.toUpper() != upper)
        c->ancestor = classDef(ancestor.toUpper());
    classes_.insert(upper, c);
    classList_.push_back(c);
    return c;
}

// Registers a host object under a script name, replacing an earlier object of that name in both
// the map and the list.
void Registry::addObject(const QString& name, QObject* object, const QString& className,
                         const void* owner)
{
    auto o = std::make_shared<ObjectDef>();
    o->name = name;
    o->upperName = name.toUpper();
    o->object = object;
    o->cls = classDef(className.toUpper());
    // An unknown class name is registered on the spot, below TObject and with the object's owner,
    // so the object has a class even before members are added to it.
    if (!o->cls)
        o->cls = addClass(className, QStringLiteral("TObject"), owner);
    o->owner = owner;
    auto old = objects_.value(o->upperName);
    if (old)
        objList_.erase(std::remove(objList_.begin(), objList_.end(), old), objList_.end());
    objects_.insert(o->upperName, o);
    objList_.push_back(o);
}

void Registry::addConst(const QString& name, const Value& value, const QString& typeName,
                        const void* owner)
{
    auto c = std::make_shared<ConstDef>();
    c->name = name;
    c->upperName = name.toUpper();
    c->value = value;
    // Without a given type name, the constant takes the name of its value's own type.
    c->typeName = typeName.isEmpty() ? value.typeName() : typeName;
    c->owner = owner;
    auto old = consts_.value(c->upperName);
    if (old)
        constList_.erase(std::remove(constList_.begin(), constList_.end(), old), constList_.end());
    consts_.insert(c->upperName, c);
    constList_.push_back(c);
}

void Registry::addType(const QString& name, const QString& target, const void* owner)
{
    auto t = std::make_shared<TypeDef>();
    t->name = name;
    t->upperName = name.toUpper();
    // The target is resolved now and only the result is stored, so an alias of an alias needs no
    // second step and later changes to the target do not reach it. An unknown target gives
    // Variant.
    t->kind = typeKind(target.toUpper(), &t->className);
    t->owner = owner;
    types_.insert(t->upperName, t);
    typeList_.push_back(t);
}

// Removes one owner's entries from a map and its list in the same call, so neither keeps a
// definition the other has lost. A null owner matches the entries registered with null.
template <typename Map, typename List>
static void removeOwned(Map& map, List& list, const void* owner)
{
    for (auto it = map.begin(); it != map.end();) {
        // erase() returns the iterator after the removed entry, so the loop must advance only when
        // nothing was erased; otherwise it would skip entries or step past the end.
        if (it.value()->owner == owner)
            it = map.erase(it);
        else
            ++it;
    }
    list.erase(std::remove_if(list.begin(), list.end(),
                              [owner](const auto& e) { return e->owner == owner; }),
               list.end());
}

// Undoes a module's registrations in this registry only; parents are not touched. A removed class
// stays alive while a descendant or a LinkTable still holds its shared pointer, whereas raw
// pointers from function(), object() or constant() do not keep their definitions alive.
void Registry::removeOwnedBy(const void* owner)
{
    removeOwned(funcs_, funcList_, owner);
    removeOwned(classes_, classList_, owner);
    removeOwned(objects_, objList_, owner);
    removeOwned(consts_, constList_, owner);
    removeOwned(types_, typeList_, owner);
    // Members a module added to a class of another owner go as well.
    for (auto& c : classList_) {
        for (auto it = c->methods.begin(); it != c->methods.end();)
            it = it.value()->owner == owner ? c->methods.erase(it) : std::next(it);
        for (auto it = c->properties.begin(); it != c->properties.end();)
            it = it.value()->owner == owner ? c->properties.erase(it) : std::next(it);
    }
}

// Empties this registry's own tables but keeps the link to its parent, so lookups still find what
// the parent offers.
void Registry::clear()
{
    funcs_.clear();
    classes_.clear();
    objects_.clear();
    consts_.clear();
    types_.clear();
    funcList_.clear();
    classList_.clear();
    objList_.clear();
    constList_.clear();
    typeList_.clear();
}

// An entry here hides one of the same name in a parent. The registry keeps ownership of the
// result, so the pointer must not be used after the function has been replaced or removed.
const FunctionDef* Registry::function(const QString& upper) const
{
    for (const Registry* r = this; r; r = r->parent_) {
        auto it = r->funcs_.constFind(upper);
        if (it != r->funcs_.constEnd())
            return it.value().get();
    }
    return nullptr;
}

// Returns a shared pointer, unlike the other lookups, because descendants and link tables hold on
// to classes.
std::shared_ptr<const ClassDef> Registry::classDef(const QString& upper) const
{
    for (const Registry* r = this; r; r = r->parent_) {
        auto it = r->classes_.constFind(upper);
        if (it != r->classes_.constEnd())
            return it.value();
    }
    return nullptr;
}

const ObjectDef* Registry::object(const QString& upper) const
{
    for (const Registry* r = this; r; r = r->parent_) {
        auto it = r->objects_.constFind(upper);
        if (it != r->objects_.constEnd())
            return it.value().get();
    }
    return nullptr;
}

const ConstDef* Registry::constant(const QString& upper) const
{
    for (const Registry* r = this; r; r = r->parent_) {
        auto it = r->consts_.constFind(upper);
        if (it != r->consts_.constEnd())
            return it.value().get();
    }
    return nullptr;
}

// Resolves a type name in a fixed order: built-in names, then aliases along the whole parent
// chain, then classes. A built-in name therefore cannot be redefined by addType, and an alias in a
// parent wins over a class registered here. `className` is written only for an alias or a class.
TKind Registry::typeKind(const QString& upper, QString* className, bool* known) const
{
    bool builtin = false;
    const TKind k = builtinTypeKind(upper, &builtin);
    if (known)
        *known = true;
    if (builtin)
        return k;
    for (const Registry* r = this; r; r = r->parent_) {
        auto it = r->types_.constFind(upper);
        if (it != r->types_.constEnd()) {
            if (className)
                *className = it.value()->className;
            return it.value()->kind;
        }
    }
    if (auto c = classDef(upper)) {
        if (className)
            *className = c->name;
        return TKind::Object;
    }
    // Reached only when all three searches failed; the Variant returned below is then a fallback,
    // not a type that was found.
    if (known)
        *known = false;
    return TKind::Variant;
}

// The standard unit is built once, on first use; C++ makes other threads wait while a local static
// is being initialised. It is not deleted, so references to it stay valid even during static
// destruction. registerStandardUnit must not call this function, as re-entering the initialisation
// is undefined.
const Registry& Registry::globalUnit()
{
    static const Registry* unit = [] {
        auto* r = new Registry;
        registerStandardUnit(*r);
        return r;
    }();
    return *unit;
}

} // namespace lwscript
