// The resolver's class, shared by its two source files (declarations and statements in
// ScriptResolver.cpp, expressions and calls in ScriptResolverExpr.cpp). Internal to the engine.
#pragma once

#include "scripting/engine/ScriptResolver.h"

#include <QHash>

#include <optional>

namespace lwscript::resolver {

inline constexpr qint64 kMaxStaticArray = 1'000'000;

// Pairs with the SType& out parameters of the expression methods below. Read kind first: kindType
// leaves type at 0 for whatever kind it is given, so a type of 0 alone does not mean Variant.
struct SType
{
    TKind kind = TKind::Variant;
    qint32 type = 0; // index into Program::types when known, else 0
    QString cls;     // class name for objects
};

// Char is left out here and belongs to isStrKind, so a Char does not pass as a number in isNumKind
// either.
inline bool isIntKind(TKind k)
{
    return k == TKind::Integer || k == TKind::Int64 || k == TKind::Cardinal || k == TKind::Byte ||
           k == TKind::Word || k == TKind::SmallInt || k == TKind::ShortInt;
}

inline bool isNumKind(TKind k)
{
    return isIntKind(k) || k == TKind::Float;
}

inline bool isStrKind(TKind k)
{
    return k == TKind::String || k == TKind::Char;
}

// The keys are upper case and QHash compares exactly, so a name must be upper-cased before the
// lookup. The table is built once, on the first call.
inline const QHash<QString, Intrinsic>& intrinsics()
{
    static const QHash<QString, Intrinsic> m = {
        {QStringLiteral("INC"), Intrinsic::Inc},
        {QStringLiteral("DEC"), Intrinsic::Dec},
        {QStringLiteral("ASSIGNED"), Intrinsic::Assigned},
        {QStringLiteral("LENGTH"), Intrinsic::Length},
        {QStringLiteral("HIGH"), Intrinsic::High},
        {QStringLiteral("LOW"), Intrinsic::Low},
        {QStringLiteral("SETLENGTH"), Intrinsic::SetLength},
        {QStringLiteral("ORD"), Intrinsic::Ord},
        {QStringLiteral("CHR"), Intrinsic::Chr},
        {QStringLiteral("SUCC"), Intrinsic::Succ},
        {QStringLiteral("PRED"), Intrinsic::Pred},
    };
    return m;
}

class Resolver
{
public:
    Resolver(const Registry& reg, const QStringList& units) : reg_(reg)
    {
        p_ = std::make_shared<Program>();
        p_->units = units;
        // Has to stay the first entry, because a default SType carries type 0 and must find
        // Variant there.
        p_->types.push_back(TypeEntry{}); // 0: Variant
    }

    std::shared_ptr<Program> run(const ProgramAst& ast);

private:
    struct LocalSym
    {
        qint32 slot;
        bool ref;
        qint32 type;
    };
    struct ConstSym
    {
        qint32 value;
        SType t;
    };
    // spec is a plain pointer that owns nothing, so the syntax tree it points into has to outlive
    // this entry. An index of -1 means that none has been assigned yet.
    struct RoutineInfo
    {
        const RoutineSpec* spec = nullptr; // the one with the body
        std::vector<qint32> defaults;      // constant per parameter or -1
        qint32 index = -1;
    };

    [[noreturn]] void fail(const QString& msg, SourcePos pos) const
    {
        throw CompileError{msg, pos};
    }
    [[noreturn]] void unknown(const QString& name, SourcePos pos) const
    {
        fail(QStringLiteral("Unbekannter Bezeichner: '%1'").arg(name), pos);
    }

    // Interns a string: the first "A" might get index 0, "B" then gets 1, and a second "A" gets 0
    // again. Equal strings therefore have equal indices, which is what lets externRef compare
    // names as numbers.
    qint32 str(const QString& s)
    {
        auto it = strIdx_.constFind(s);
        if (it != strIdx_.constEnd())
            return it.value();
        const qint32 k = qint32(p_->strings.size());
        p_->strings.push_back(s);
        strIdx_.insert(s, k);
        return k;
    }
    // Unlike str, this does not look for an equal value. Each call adds an entry and returns its
    // index.
    qint32 constant(const Value& v)
    {
        p_->constants.push_back(v);
        return qint32(p_->constants.size() - 1);
    }
    // Plain kinds without a class name are shared: if Integer was stored at 1, adding Integer
    // again returns 1. Arrays and class types get a new entry on each call, since the kind alone
    // could not tell two of them apart.
    qint32 addType(const TypeEntry& t)
    {
        if (t.kind != TKind::StaticArray && t.kind != TKind::DynArray && t.className < 0)
            for (size_t k = 0; k < p_->types.size(); ++k)
                if (p_->types[k].kind == t.kind && p_->types[k].className < 0)
                    return qint32(k);
        p_->types.push_back(t);
        return qint32(p_->types.size() - 1);
    }
    // Kind and name alone identify an entry. When the pair is already there, pc and mask of the
    // new call are ignored, so callers have to pass the same values for the same name.
    qint32 externRef(ExternKind kind, const QString& upper, qint32 pc = 0, quint64 mask = 0)
    {
        const qint32 name = str(upper);
        for (size_t k = 0; k < p_->externs.size(); ++k)
            if (p_->externs[k].kind == kind && p_->externs[k].name == name)
                return qint32(k);
        p_->externs.push_back({kind, name, pc, mask});
        return qint32(p_->externs.size() - 1);
    }
    // Stores a copy of the node and returns its index, by which other nodes refer to it. Changes
    // made to the caller's Node afterwards have no effect.
    qint32 put(Node n, SourcePos pos)
    {
        n.unit = quint16(pos.unit);
        n.line = pos.line;
        n.col = pos.col;
        p_->nodes.push_back(n);
        return qint32(p_->nodes.size() - 1);
    }
    // Appends the items as one unbroken run. With 5 entries already in lists, the items {7, 9}
    // give list 5 and count 2. Call it before put, which copies the node, and only once the items
    // are complete, so that lists of nested nodes do not end up inside the run.
    void setList(Node& n, const std::vector<qint32>& items)
    {
        n.list = qint32(p_->lists.size());
        n.count = qint32(items.size());
        p_->lists.insert(p_->lists.end(), items.begin(), items.end());
    }
    // Operands that are not given stay -1, which cannot be mistaken for node index 0.
    static Node mk(NK k, qint32 a = -1, qint32 b = -1, qint32 c = -1)
    {
        Node n;
        n.kind = k;
        n.a = a;
        n.b = b;
        n.c = c;
        return n;
    }
    // Expects a valid index into the type table, as nothing is checked here. A negative className
    // means the type has no class, and cls then stays empty.
    SType typeOf(qint32 t) const
    {
        SType s;
        s.type = t;
        s.kind = p_->types[size_t(t)].kind;
        if (p_->types[size_t(t)].className >= 0)
            s.cls = p_->strings[size_t(p_->types[size_t(t)].className)];
        return s;
    }
    SType kindType(TKind k, const QString& cls = QString())
    {
        SType s;
        s.kind = k;
        s.cls = cls;
        return s;
    }

    qint32 resolveType(const TypeSpec* t);
    bool fold(const Ast* a, Value& out);
    void declareBlock(const DeclBlock& block, bool global);
    void declareRoutine(const RoutineSpec& r);
    void resolveRoutineBody(RoutineInfo& info);
    qint32 newLocal(qint32 type);

    qint32 stmt(const Ast* a);
    qint32 block(const std::vector<AstPtr>& kids, SourcePos pos, size_t from = 0);
    qint32 expr(const Ast* a, SType& t);
    qint32 exprV(const Ast* a)
    {
        SType t;
        return expr(a, t);
    }
    qint32 name(const Ast* a, SType& t, bool asTarget);
    qint32 call(const Ast* a, SType& t);
    qint32 member(const Ast* a, SType& t);
    qint32 index(const Ast* a, SType& t);
    qint32 binary(const Ast* a, SType& t);
    qint32 setCtor(const Ast* a);
    qint32 scriptCall(qint32 routine, const std::vector<const Ast*>& args, SourcePos pos, SType& t);
    qint32 externCall(const FunctionDef* f, const std::vector<const Ast*>& args, SourcePos pos,
                      SType& t);
    qint32 intrinsic(Intrinsic which, const QString& nm, const std::vector<const Ast*>& args,
                     SourcePos pos, SType& t);
    qint32 lvalue(const Ast* a, SType& t);
    bool isLvalueNode(qint32 n) const
    {
        const NK k = p_->nodes[size_t(n)].kind;
        return k == NK::LocalGet || k == NK::GlobalGet || k == NK::RefGet || k == NK::Index;
    }
    // Fails when the target (or the array or string it indexes) is a const parameter.
    void checkWritable(qint32 n, SourcePos pos) const;
    // An argument for a var parameter: a variable that may be changed.
    void requireVariable(qint32 n, SourcePos pos) const
    {
        if (!isLvalueNode(n))
            fail(QStringLiteral("Variable als Parameter erwartet"), pos);
        checkWritable(n, pos);
    }
    bool isClassName(const Ast* a, std::shared_ptr<const ClassDef>* cls);
    void checkMember(const SType& objType, const QString& memberName, SourcePos pos, SType& t,
                     const FunctionDef** method);
    void checkAssignable(const SType& target, const SType& value, SourcePos pos);

    // Held by reference, so the registry must outlive the resolver.
    const Registry& reg_;
    std::shared_ptr<Program> p_;
    // Mirrors the string table of the program. A string pushed there without going through str
    // would be missing here and could be stored twice.
    QHash<QString, qint32> strIdx_;
    QHash<QString, qint32> globals_;
    QHash<QString, ConstSym> consts_;
    QHash<QString, qint32> typeNames_;
    QHash<QString, RoutineInfo> routines_;
    std::vector<qint32> initStmts_;

    // current routine
    RoutineEntry* cur_ = nullptr;
    QString curUpper_;
    QHash<QString, LocalSym> locals_;
    QHash<QString, ConstSym> localConsts_;
    QHash<qint32, QString> constParams_; // local slot -> name of a const parameter
    int loops_ = 0;
};

} // namespace lwscript::resolver
