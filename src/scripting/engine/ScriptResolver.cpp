#include "scripting/engine/ScriptResolver.h"

#include <QHash>

#include <optional>

namespace lwscript {

namespace {

constexpr qint64 kMaxStaticArray = 1'000'000;

struct SType
{
    TKind kind = TKind::Variant;
    qint32 type = 0; // index into Program::types when known, else 0
    QString cls;     // class name for objects
};

bool isIntKind(TKind k)
{
    return k == TKind::Integer || k == TKind::Int64 || k == TKind::Cardinal || k == TKind::Byte ||
           k == TKind::Word || k == TKind::SmallInt || k == TKind::ShortInt;
}

bool isNumKind(TKind k)
{
    return isIntKind(k) || k == TKind::Float;
}

bool isStrKind(TKind k)
{
    return k == TKind::String || k == TKind::Char;
}

const QHash<QString, Intrinsic>& intrinsics()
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
    qint32 constant(const Value& v)
    {
        p_->constants.push_back(v);
        return qint32(p_->constants.size() - 1);
    }
    qint32 addType(const TypeEntry& t)
    {
        if (t.kind != TKind::StaticArray && t.kind != TKind::DynArray && t.className < 0)
            for (size_t k = 0; k < p_->types.size(); ++k)
                if (p_->types[k].kind == t.kind && p_->types[k].className < 0)
                    return qint32(k);
        p_->types.push_back(t);
        return qint32(p_->types.size() - 1);
    }
    qint32 externRef(ExternKind kind, const QString& upper, qint32 pc = 0, quint64 mask = 0)
    {
        const qint32 name = str(upper);
        for (size_t k = 0; k < p_->externs.size(); ++k)
            if (p_->externs[k].kind == kind && p_->externs[k].name == name)
                return qint32(k);
        p_->externs.push_back({kind, name, pc, mask});
        return qint32(p_->externs.size() - 1);
    }
    qint32 put(Node n, SourcePos pos)
    {
        n.unit = quint16(pos.unit);
        n.line = pos.line;
        n.col = pos.col;
        p_->nodes.push_back(n);
        return qint32(p_->nodes.size() - 1);
    }
    void setList(Node& n, const std::vector<qint32>& items)
    {
        n.list = qint32(p_->lists.size());
        n.count = qint32(items.size());
        p_->lists.insert(p_->lists.end(), items.begin(), items.end());
    }
    static Node mk(NK k, qint32 a = -1, qint32 b = -1, qint32 c = -1)
    {
        Node n;
        n.kind = k;
        n.a = a;
        n.b = b;
        n.c = c;
        return n;
    }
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
    bool isClassName(const Ast* a, std::shared_ptr<const ClassDef>* cls);
    void checkMember(const SType& objType, const QString& memberName, SourcePos pos, SType& t,
                     const FunctionDef** method);
    void checkAssignable(const SType& target, const SType& value, SourcePos pos);

    const Registry& reg_;
    std::shared_ptr<Program> p_;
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
    int loops_ = 0;
};

std::shared_ptr<Program> Resolver::run(const ProgramAst& ast)
{
    declareBlock(ast.decls, true);
    for (auto it = routines_.begin(); it != routines_.end(); ++it) {
        if (!it->spec->body)
            fail(QStringLiteral("Ungenügende Forward-Deklaration: '%1'").arg(it->spec->name),
                 it->spec->pos);
    }
    // Bodies after every routine is known, so calls may go forward in the text.
    for (const DeclItem& d : ast.decls.order) {
        if (d.kind != DeclItem::Routine)
            continue;
        const RoutineSpec& r = *ast.decls.routines[size_t(d.index)];
        if (!r.body)
            continue;
        resolveRoutineBody(routines_[r.name.toUpper()]);
    }
    // The main routine: global initialisers, then the main block.
    RoutineEntry mainEntry;
    mainEntry.name = str(QString());
    p_->routines.push_back(mainEntry);
    const qint32 mainIdx = qint32(p_->routines.size() - 1);
    cur_ = &p_->routines.back();
    curUpper_.clear();
    locals_.clear();
    localConsts_.clear();
    std::vector<qint32> items = initStmts_;
    SourcePos mpos = ast.main ? ast.main->pos : SourcePos{0, 1, 1};
    if (ast.main)
        items.push_back(stmt(ast.main.get()));
    Node b = mk(NK::Block);
    setList(b, items);
    const qint32 body = put(b, mpos);
    p_->routines[size_t(mainIdx)].body = body;
    p_->mainRoutine = mainIdx;
    return p_;
}

qint32 Resolver::resolveType(const TypeSpec* t)
{
    if (!t)
        return 0;
    if (t->isArray) {
        TypeEntry e;
        if (t->ofConst) {
            e.kind = TKind::DynArray;
            e.elem = 0;
            return addType(e);
        }
        const qint32 elem = resolveType(t->elem.get());
        if (t->dynamic) {
            e.kind = TKind::DynArray;
            e.elem = elem;
            return addType(e);
        }
        // array[a..b, c..d] of T is array[a..b] of array[c..d] of T.
        qint32 inner = elem;
        qint64 total = 1;
        for (size_t k = t->low.size(); k-- > 0;) {
            Value lo, hi;
            if (!fold(t->low[k].get(), lo) || !fold(t->high[k].get(), hi) || !lo.isInt() ||
                !hi.isInt())
                fail(QStringLiteral("Konstanter ganzzahliger Ausdruck erwartet"), t->pos);
            if (hi.intValue() < lo.intValue())
                fail(QStringLiteral("Ungültige Array-Grenzen"), t->pos);
            const qint64 n = hi.intValue() - lo.intValue() + 1;
            if (n <= 0 || n > kMaxStaticArray || (total *= n) > kMaxStaticArray)
                fail(QStringLiteral("Array zu groß"), t->pos);
            TypeEntry a;
            a.kind = TKind::StaticArray;
            a.low = lo.intValue();
            a.high = hi.intValue();
            a.elem = inner;
            inner = addType(a);
        }
        return inner;
    }
    const QString upper = t->name.toUpper();
    auto own = typeNames_.constFind(upper);
    if (own != typeNames_.constEnd())
        return own.value();
    bool known = false;
    QString cls;
    const TKind k = reg_.typeKind(upper, &cls, &known);
    if (!known)
        fail(QStringLiteral("Unbekannter Typ: '%1'").arg(t->name), t->pos);
    TypeEntry e;
    e.kind = k;
    if (k == TKind::Object && !cls.isEmpty())
        e.className = str(cls);
    return addType(e);
}

bool Resolver::fold(const Ast* a, Value& out)
{
    if (!a)
        return false;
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
    case AK::Name: {
        const QString u = a->text.toUpper();
        auto lc = localConsts_.constFind(u);
        if (lc != localConsts_.constEnd()) {
            out = p_->constants[size_t(lc->value)];
            return true;
        }
        auto c = consts_.constFind(u);
        if (c != consts_.constEnd()) {
            out = p_->constants[size_t(c->value)];
            return true;
        }
        if (locals_.contains(u) || globals_.contains(u))
            return false;
        if (const ConstDef* rc = reg_.constant(u)) {
            out = rc->value;
            return out.isNull() || out.isBool() || out.isNumber() || out.isString();
        }
        return false;
    }
    case AK::Unary: {
        Value v;
        if (!fold(a->kids[0].get(), v))
            return false;
        if (a->op == int(Sym::Minus) && v.isInt())
            out = Value::fromInt(qint64(0 - quint64(v.intValue())));
        else if (a->op == int(Sym::Minus) && v.isFloat())
            out = Value::fromFloat(-v.floatValue());
        else if (a->op == int(Sym::Plus) && v.isNumber())
            out = v;
        else if (a->op == 100 + int(Kw::Not) && v.isBool())
            out = Value::fromBool(!v.boolValue());
        else
            return false;
        return true;
    }
    case AK::Binary: {
        Value l, r;
        if (!fold(a->kids[0].get(), l) || !fold(a->kids[1].get(), r))
            return false;
        const int op = a->op;
        if (l.isInt() && r.isInt()) {
            const quint64 x = quint64(l.intValue()), y = quint64(r.intValue());
            if (op == int(Sym::Plus))
                out = Value::fromInt(qint64(x + y));
            else if (op == int(Sym::Minus))
                out = Value::fromInt(qint64(x - y));
            else if (op == int(Sym::Star))
                out = Value::fromInt(qint64(x * y));
            else if ((op == 100 + int(Kw::Div) || op == 100 + int(Kw::Mod)) && r.intValue() != 0 &&
                     !(r.intValue() == -1 && l.intValue() == INT64_MIN))
                out = Value::fromInt(op == 100 + int(Kw::Div) ? l.intValue() / r.intValue()
                                                              : l.intValue() % r.intValue());
            else
                return false;
            return true;
        }
        if (l.isNumber() && r.isNumber()) {
            const double x = l.toFloat(), y = r.toFloat();
            if (op == int(Sym::Plus))
                out = Value::fromFloat(x + y);
            else if (op == int(Sym::Minus))
                out = Value::fromFloat(x - y);
            else if (op == int(Sym::Star))
                out = Value::fromFloat(x * y);
            else if (op == int(Sym::Slash) && y != 0)
                out = Value::fromFloat(x / y);
            else
                return false;
            return true;
        }
        if (l.isString() && r.isString() && op == int(Sym::Plus)) {
            out = Value::fromString(l.stringValue() + r.stringValue());
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

void Resolver::declareBlock(const DeclBlock& block, bool global)
{
    for (const DeclItem& d : block.order) {
        switch (d.kind) {
        case DeclItem::Const: {
            const ConstSpec& c = block.consts[size_t(d.index)];
            const QString u = c.name.toUpper();
            Value v;
            if (!fold(c.value.get(), v))
                fail(QStringLiteral("Konstanter Ausdruck erwartet"), c.value->pos);
            SType t;
            if (c.type) {
                t = typeOf(resolveType(c.type.get()));
                try {
                    v = coerce(v, t.kind);
                } catch (const ScriptError& e) {
                    fail(e.message, c.pos);
                }
            } else {
                t = kindType(v.isInt()      ? TKind::Int64
                             : v.isFloat()  ? TKind::Float
                             : v.isString() ? TKind::String
                             : v.isBool()   ? TKind::Boolean
                                            : TKind::Variant);
            }
            auto& map = global ? consts_ : localConsts_;
            if (map.contains(u) || (global ? globals_.contains(u) : locals_.contains(u)))
                fail(QStringLiteral("Bezeichner doppelt deklariert: '%1'").arg(c.name), c.pos);
            const qint32 ci = constant(v);
            map.insert(u, {ci, t});
            if (global)
                p_->namedConsts.push_back({str(c.name), ci});
            break;
        }
        case DeclItem::Var: {
            const VarSpec& v = block.vars[size_t(d.index)];
            const QString u = v.name.toUpper();
            const qint32 type = resolveType(v.type.get());
            if (global) {
                if (globals_.contains(u) || consts_.contains(u) || routines_.contains(u))
                    fail(QStringLiteral("Bezeichner doppelt deklariert: '%1'").arg(v.name), v.pos);
                const qint32 slot = qint32(p_->globals.size());
                p_->globals.push_back({str(v.name), type});
                globals_.insert(u, slot);
                if (v.init) {
                    SType vt;
                    const qint32 val = expr(v.init.get(), vt);
                    checkAssignable(typeOf(type), vt, v.init->pos);
                    Node g = mk(NK::GlobalGet, slot);
                    g.op = quint8(p_->types[size_t(type)].kind);
                    const qint32 target = put(g, v.pos);
                    initStmts_.push_back(put(mk(NK::Assign, target, val), v.pos));
                }
            } else {
                if (locals_.contains(u) || localConsts_.contains(u))
                    fail(QStringLiteral("Bezeichner doppelt deklariert: '%1'").arg(v.name), v.pos);
                const qint32 slot = newLocal(type);
                locals_.insert(u, {slot, false, type});
                if (v.init) {
                    SType vt;
                    const qint32 val = expr(v.init.get(), vt);
                    checkAssignable(typeOf(type), vt, v.init->pos);
                    Node g = mk(NK::LocalGet, slot);
                    g.op = quint8(p_->types[size_t(type)].kind);
                    const qint32 target = put(g, v.pos);
                    initStmts_.push_back(put(mk(NK::Assign, target, val), v.pos));
                }
            }
            break;
        }
        case DeclItem::Type: {
            const TypeDeclSpec& t = block.types[size_t(d.index)];
            typeNames_.insert(t.name.toUpper(), resolveType(t.type.get()));
            break;
        }
        case DeclItem::Routine:
            declareRoutine(*block.routines[size_t(d.index)]);
            break;
        }
    }
}

void Resolver::declareRoutine(const RoutineSpec& r)
{
    const QString u = r.name.toUpper();
    auto it = routines_.find(u);
    if (it != routines_.end()) {
        if (it->spec->body || !r.body)
            fail(QStringLiteral("Bezeichner doppelt deklariert: '%1'").arg(r.name), r.pos);
        if (it->spec->params.size() != r.params.size())
            fail(QStringLiteral("Deklaration von '%1' unterscheidet sich von der vorherigen")
                     .arg(r.name),
                 r.pos);
        it->spec = &r; // the forward declaration gets its body
        return;
    }
    if (globals_.contains(u) || consts_.contains(u))
        fail(QStringLiteral("Bezeichner doppelt deklariert: '%1'").arg(r.name), r.pos);
    if (r.params.size() > 64)
        fail(QStringLiteral("Zu viele Parameter"), r.pos);
    RoutineEntry e;
    e.name = str(r.name);
    e.isFunction = r.isFunction;
    e.line = r.pos.line;
    RoutineInfo info;
    info.spec = &r;
    bool seenDefault = false;
    for (const ParamSpec& ps : r.params) {
        ParamEntry pe;
        pe.name = str(ps.name);
        pe.mode = ps.mode;
        pe.type = resolveType(ps.type.get());
        if (ps.mode == ParamMode::Var || ps.mode == ParamMode::Out) {
            pe.slot = e.refCount++;
        } else {
            pe.slot = qint32(e.localTypes.size());
            e.localTypes.push_back(pe.type);
        }
        qint32 def = -1;
        if (ps.defaultValue) {
            Value v;
            if (!fold(ps.defaultValue.get(), v))
                fail(QStringLiteral("Konstanter Ausdruck erwartet"), ps.defaultValue->pos);
            def = constant(v);
            seenDefault = true;
        } else if (seenDefault) {
            fail(QStringLiteral("Vorgabewert erwartet"), ps.pos);
        }
        info.defaults.push_back(def);
        e.params.push_back(pe);
    }
    if (r.isFunction) {
        e.resultSlot = qint32(e.localTypes.size());
        e.localTypes.push_back(resolveType(r.result.get()));
    }
    p_->routines.push_back(std::move(e));
    info.index = qint32(p_->routines.size() - 1);
    routines_.insert(u, info);
}

qint32 Resolver::newLocal(qint32 type)
{
    cur_->localTypes.push_back(type);
    if (cur_->localTypes.size() > 65536)
        fail(QStringLiteral("Zu viele lokale Variablen"), SourcePos{});
    return qint32(cur_->localTypes.size() - 1);
}

void Resolver::resolveRoutineBody(RoutineInfo& info)
{
    const RoutineSpec& r = *info.spec;
    cur_ = &p_->routines[size_t(info.index)];
    curUpper_ = r.name.toUpper();
    locals_.clear();
    localConsts_.clear();
    for (size_t k = 0; k < r.params.size(); ++k) {
        const ParamEntry& pe = cur_->params[k];
        const QString u = r.params[k].name.toUpper();
        if (locals_.contains(u))
            fail(QStringLiteral("Bezeichner doppelt deklariert: '%1'").arg(r.params[k].name),
                 r.params[k].pos);
        locals_.insert(u,
                       {pe.slot, pe.mode == ParamMode::Var || pe.mode == ParamMode::Out, pe.type});
    }
    if (cur_->resultSlot >= 0)
        locals_.insert(QStringLiteral("RESULT"),
                       {cur_->resultSlot, false, cur_->localTypes[size_t(cur_->resultSlot)]});
    std::vector<qint32> saveInit;
    saveInit.swap(initStmts_);
    // Routines declared inside are refused by the parser, so locals are consts, vars, types.
    declareBlock(r.locals, false);
    std::vector<qint32> items;
    items.swap(initStmts_);
    initStmts_.swap(saveInit);
    items.push_back(stmt(r.body.get()));
    Node b = mk(NK::Block);
    setList(b, items);
    const qint32 body = put(b, r.body->pos);
    p_->routines[size_t(info.index)].body = body;
    cur_ = nullptr;
}

qint32 Resolver::block(const std::vector<AstPtr>& kids, SourcePos pos, size_t from)
{
    std::vector<qint32> items;
    for (size_t k = from; k < kids.size(); ++k)
        if (kids[k])
            items.push_back(stmt(kids[k].get()));
    Node b = mk(NK::Block);
    setList(b, items);
    return put(b, pos);
}

void Resolver::checkAssignable(const SType& target, const SType& value, SourcePos pos)
{
    const bool targetNum = isNumKind(target.kind) || target.kind == TKind::Boolean;
    const bool valueNum = isNumKind(value.kind) || value.kind == TKind::Boolean;
    if ((targetNum && isStrKind(value.kind)) || (isStrKind(target.kind) && valueNum) ||
        (isIntKind(target.kind) && value.kind == TKind::Float) ||
        (target.kind == TKind::Boolean && isNumKind(value.kind)) ||
        (isNumKind(target.kind) && value.kind == TKind::Boolean))
        fail(QStringLiteral("Inkompatible Typen: '%1' und '%2'")
                 .arg(kindName(target.kind), kindName(value.kind)),
             pos);
}

qint32 Resolver::stmt(const Ast* a)
{
    switch (a->kind) {
    case AK::Empty:
        return block({}, a->pos);
    case AK::Block:
        return block(a->kids, a->pos);
    case AK::Assign: {
        SType tt, vt;
        const Ast* target = a->kids[0].get();
        const qint32 t = lvalue(target, tt);
        const qint32 v = expr(a->kids[1].get(), vt);
        checkAssignable(tt, vt, a->kids[1]->pos);
        return put(mk(NK::Assign, t, v), a->pos);
    }
    case AK::ExprStmt: {
        SType t;
        const qint32 e = expr(a->kids[0].get(), t);
        const NK k = p_->nodes[size_t(e)].kind;
        if (k == NK::Exit || k == NK::Break || k == NK::Continue)
            return e;
        if (k != NK::CallScript && k != NK::CallExtern && k != NK::CallMethod &&
            k != NK::Construct && k != NK::GetMember && k != NK::Intrinsic && k != NK::IndexedProp)
            fail(QStringLiteral("Anweisung erwartet, aber Ausdruck gefunden"), a->pos);
        return put(mk(NK::ExprStmt, e), a->pos);
    }
    case AK::If: {
        const qint32 c = exprV(a->kids[0].get());
        const qint32 t = stmt(a->kids[1].get());
        const qint32 e = a->kids[2] ? stmt(a->kids[2].get()) : -1;
        return put(mk(NK::If, c, t, e), a->pos);
    }
    case AK::While: {
        const qint32 c = exprV(a->kids[0].get());
        ++loops_;
        const qint32 body = stmt(a->kids[1].get());
        --loops_;
        return put(mk(NK::While, c, body), a->pos);
    }
    case AK::Repeat: {
        ++loops_;
        std::vector<qint32> items;
        for (size_t k = 1; k < a->kids.size(); ++k)
            items.push_back(stmt(a->kids[k].get()));
        --loops_;
        const qint32 c = exprV(a->kids[0].get());
        Node n = mk(NK::Repeat, c);
        setList(n, items);
        return put(n, a->pos);
    }
    case AK::For: {
        SType vt;
        const qint32 var = lvalue(a->kids[0].get(), vt);
        const NK vk = p_->nodes[size_t(var)].kind;
        if (vk != NK::LocalGet && vk != NK::GlobalGet && vk != NK::RefGet)
            fail(QStringLiteral("Schleifenvariable muss eine einfache Variable sein"),
                 a->kids[0]->pos);
        if (vt.kind != TKind::Variant && !isIntKind(vt.kind) && vt.kind != TKind::Char)
            fail(QStringLiteral("Schleifenvariable muss ordinal sein"), a->kids[0]->pos);
        const qint32 from = exprV(a->kids[1].get());
        const qint32 to = exprV(a->kids[2].get());
        ++loops_;
        const qint32 body = stmt(a->kids[3].get());
        --loops_;
        Node n = mk(NK::For, var, from, to);
        n.d = body;
        n.op = quint8(a->op);
        return put(n, a->pos);
    }
    case AK::Case: {
        const qint32 sel = exprV(a->kids[0].get());
        std::vector<qint32> arms;
        for (size_t k = 1; k < a->kids.size(); ++k) {
            const Ast* arm = a->kids[k].get();
            std::vector<qint32> labels;
            for (size_t l = 0; l + 1 < arm->kids.size(); ++l) {
                const Ast* lab = arm->kids[l].get();
                if (lab->kind == AK::Range) {
                    const qint32 lo = exprV(lab->kids[0].get());
                    const qint32 hi = exprV(lab->kids[1].get());
                    labels.push_back(put(mk(NK::Range, lo, hi), lab->pos));
                } else {
                    labels.push_back(exprV(lab));
                }
            }
            const qint32 s = stmt(arm->kids.back().get());
            Node n = mk(NK::CaseArm, s);
            setList(n, labels);
            arms.push_back(put(n, arm->pos));
        }
        const qint32 els = a->elseBody ? stmt(a->elseBody.get()) : -1;
        Node n = mk(NK::Case, sel, els);
        setList(n, arms);
        return put(n, a->pos);
    }
    case AK::TryExcept: {
        const qint32 body = stmt(a->kids[0].get());
        std::vector<qint32> handlers;
        for (size_t k = 1; k < a->kids.size(); ++k) {
            const Ast* h = a->kids[k].get();
            std::shared_ptr<const ClassDef> cls = reg_.classDef(h->text2.toUpper());
            if (!cls)
                unknown(h->text2, h->pos);
            const qint32 ext = externRef(ExternKind::Class, cls->upperName);
            qint32 slot = -1;
            const QString u = h->text.toUpper();
            std::optional<LocalSym> shadowed;
            if (!h->text.isEmpty()) {
                TypeEntry te;
                te.kind = TKind::Object;
                te.className = str(cls->name);
                const qint32 type = addType(te);
                slot = newLocal(type);
                if (locals_.contains(u))
                    shadowed = locals_.value(u);
                locals_.insert(u, {slot, false, type});
            }
            const qint32 s = stmt(h->kids[0].get());
            if (!h->text.isEmpty()) {
                if (shadowed)
                    locals_.insert(u, *shadowed);
                else
                    locals_.remove(u);
            }
            handlers.push_back(put(mk(NK::On, ext, slot, s), h->pos));
        }
        const qint32 els = a->elseBody ? stmt(a->elseBody.get()) : -1;
        Node n = mk(NK::TryExcept, body, els);
        setList(n, handlers);
        return put(n, a->pos);
    }
    case AK::TryFinally: {
        const qint32 body = stmt(a->kids[0].get());
        const qint32 fin = stmt(a->kids[1].get());
        return put(mk(NK::TryFinally, body, fin), a->pos);
    }
    case AK::Raise: {
        const qint32 e = a->kids[0] ? exprV(a->kids[0].get()) : -1;
        return put(mk(NK::Raise, e), a->pos);
    }
    default:
        fail(QStringLiteral("Anweisung erwartet"), a->pos);
    }
}

qint32 Resolver::lvalue(const Ast* a, SType& t)
{
    if (a->kind == AK::Name) {
        const qint32 n = name(a, t, true);
        const NK k = p_->nodes[size_t(n)].kind;
        if (k != NK::LocalGet && k != NK::GlobalGet && k != NK::RefGet)
            fail(QStringLiteral("Der linken Seite kann nichts zugewiesen werden"), a->pos);
        return n;
    }
    if (a->kind == AK::Index)
        return index(a, t);
    if (a->kind == AK::Member) {
        const qint32 n = member(a, t);
        if (p_->nodes[size_t(n)].kind != NK::GetMember)
            fail(QStringLiteral("Der linken Seite kann nichts zugewiesen werden"), a->pos);
        return n;
    }
    fail(QStringLiteral("Der linken Seite kann nichts zugewiesen werden"), a->pos);
}

bool Resolver::isClassName(const Ast* a, std::shared_ptr<const ClassDef>* cls)
{
    if (a->kind != AK::Name)
        return false;
    const QString u = a->text.toUpper();
    if (locals_.contains(u) || localConsts_.contains(u) || globals_.contains(u) ||
        consts_.contains(u) || routines_.contains(u) || reg_.object(u))
        return false;
    auto c = reg_.classDef(u);
    if (!c)
        return false;
    if (cls)
        *cls = c;
    return true;
}

qint32 Resolver::name(const Ast* a, SType& t, bool asTarget)
{
    const QString u = a->text.toUpper();
    auto lc = locals_.constFind(u);
    if (lc != locals_.constEnd()) {
        t = typeOf(lc->type);
        Node n = mk(lc->ref ? NK::RefGet : NK::LocalGet, lc->slot);
        n.op = quint8(t.kind);
        return put(n, a->pos);
    }
    if (asTarget && cur_ && cur_->resultSlot >= 0 && u == curUpper_) {
        t = typeOf(cur_->localTypes[size_t(cur_->resultSlot)]);
        Node n = mk(NK::LocalGet, cur_->resultSlot);
        n.op = quint8(t.kind);
        return put(n, a->pos);
    }
    auto lk = localConsts_.constFind(u);
    if (lk != localConsts_.constEnd()) {
        t = lk->t;
        return put(mk(NK::Const, lk->value), a->pos);
    }
    auto gc = consts_.constFind(u);
    if (gc != consts_.constEnd()) {
        t = gc->t;
        return put(mk(NK::Const, gc->value), a->pos);
    }
    auto gv = globals_.constFind(u);
    if (gv != globals_.constEnd()) {
        t = typeOf(p_->globals[size_t(gv.value())].type);
        Node n = mk(NK::GlobalGet, gv.value());
        n.op = quint8(t.kind);
        return put(n, a->pos);
    }
    std::vector<const Ast*> none;
    auto rt = routines_.constFind(u);
    if (rt != routines_.constEnd())
        return scriptCall(rt->index, none, a->pos, t);
    if (u == QLatin1String("EXIT"))
        return put(mk(NK::Exit), a->pos);
    if (u == QLatin1String("BREAK") || u == QLatin1String("CONTINUE")) {
        if (loops_ == 0)
            fail(QStringLiteral("%1 außerhalb einer Schleife").arg(a->text), a->pos);
        return put(mk(u == QLatin1String("BREAK") ? NK::Break : NK::Continue), a->pos);
    }
    auto in = intrinsics().constFind(u);
    if (in != intrinsics().constEnd())
        return intrinsic(in.value(), a->text, none, a->pos, t);
    if (const ObjectDef* o = reg_.object(u)) {
        t = kindType(TKind::Object, o->cls ? o->cls->name : QString());
        return put(mk(NK::ObjectGet, externRef(ExternKind::Object, u)), a->pos);
    }
    if (const ConstDef* c = reg_.constant(u)) {
        t = kindType(c->value.isInt()      ? TKind::Int64
                     : c->value.isFloat()  ? TKind::Float
                     : c->value.isString() ? TKind::String
                     : c->value.isBool()   ? TKind::Boolean
                                           : TKind::Variant);
        return put(mk(NK::Const, constant(c->value)), a->pos);
    }
    if (const FunctionDef* f = reg_.function(u))
        return externCall(f, none, a->pos, t);
    unknown(a->text, a->pos);
}

qint32 Resolver::expr(const Ast* a, SType& t)
{
    switch (a->kind) {
    case AK::IntLit:
        t = kindType(TKind::Int64);
        return put(mk(NK::Const, constant(Value::fromInt(a->intValue))), a->pos);
    case AK::FloatLit:
        t = kindType(TKind::Float);
        return put(mk(NK::Const, constant(Value::fromFloat(a->floatValue))), a->pos);
    case AK::StrLit:
        t = kindType(a->text.size() == 1 ? TKind::Char : TKind::String);
        return put(mk(NK::Const, constant(Value::fromString(a->text))), a->pos);
    case AK::NilLit:
        t = kindType(TKind::Variant);
        return put(mk(NK::Const, constant(Value())), a->pos);
    case AK::Name:
        return name(a, t, false);
    case AK::Call:
        return call(a, t);
    case AK::Member:
        return member(a, t);
    case AK::Index:
        return index(a, t);
    case AK::Unary: {
        SType ot;
        const qint32 o = expr(a->kids[0].get(), ot);
        Node n = mk(NK::Unary, o);
        if (a->op == int(Sym::Minus)) {
            n.op = quint8(Op::Neg);
            t = isNumKind(ot.kind) ? ot : kindType(TKind::Variant);
        } else if (a->op == int(Sym::Plus)) {
            n.op = quint8(Op::Plus);
            t = ot;
        } else {
            n.op = quint8(Op::Not);
            t = ot.kind == TKind::Boolean || isIntKind(ot.kind) ? ot : kindType(TKind::Variant);
        }
        if (isStrKind(ot.kind))
            fail(QStringLiteral("Operator ist auf diesen Operandentyp nicht anwendbar"), a->pos);
        return put(n, a->pos);
    }
    case AK::Binary:
        return binary(a, t);
    case AK::SetCtor:
        t = kindType(TKind::DynArray);
        return setCtor(a);
    case AK::Range:
        fail(QStringLiteral("Bereich ist hier nicht erlaubt"), a->pos);
    default:
        fail(QStringLiteral("Ausdruck erwartet"), a->pos);
    }
}

qint32 Resolver::setCtor(const Ast* a)
{
    std::vector<qint32> items;
    for (const AstPtr& k : a->kids) {
        if (k->kind == AK::Range) {
            const qint32 lo = exprV(k->kids[0].get());
            const qint32 hi = exprV(k->kids[1].get());
            items.push_back(put(mk(NK::Range, lo, hi), k->pos));
        } else {
            items.push_back(exprV(k.get()));
        }
    }
    Node n = mk(NK::SetCtor);
    setList(n, items);
    return put(n, a->pos);
}

qint32 Resolver::binary(const Ast* a, SType& t)
{
    const int op = a->op;
    if (op == 100 + int(Kw::Is) || op == 100 + int(Kw::As)) {
        const qint32 l = exprV(a->kids[0].get());
        std::shared_ptr<const ClassDef> cls;
        if (!isClassName(a->kids[1].get(), &cls))
            fail(QStringLiteral("Klassenname erwartet"), a->kids[1]->pos);
        const qint32 ext = externRef(ExternKind::Class, cls->upperName);
        t = op == 100 + int(Kw::Is) ? kindType(TKind::Boolean) : kindType(TKind::Object, cls->name);
        return put(mk(op == 100 + int(Kw::Is) ? NK::Is : NK::As, l, ext), a->pos);
    }
    SType lt, rt;
    const qint32 l = expr(a->kids[0].get(), lt);
    const qint32 r = expr(a->kids[1].get(), rt);
    if (op == 100 + int(Kw::In)) {
        t = kindType(TKind::Boolean);
        return put(mk(NK::In, l, r), a->pos);
    }
    Op o;
    switch (op) {
    case int(Sym::Plus):
        o = Op::Add;
        break;
    case int(Sym::Minus):
        o = Op::Sub;
        break;
    case int(Sym::Star):
        o = Op::Mul;
        break;
    case int(Sym::Slash):
        o = Op::Divide;
        break;
    case int(Sym::Eq):
        o = Op::Eq;
        break;
    case int(Sym::Ne):
        o = Op::Ne;
        break;
    case int(Sym::Lt):
        o = Op::Lt;
        break;
    case int(Sym::Gt):
        o = Op::Gt;
        break;
    case int(Sym::Le):
        o = Op::Le;
        break;
    case int(Sym::Ge):
        o = Op::Ge;
        break;
    case 100 + int(Kw::Div):
        o = Op::IntDiv;
        break;
    case 100 + int(Kw::Mod):
        o = Op::Mod;
        break;
    case 100 + int(Kw::And):
        o = Op::And;
        break;
    case 100 + int(Kw::Or):
        o = Op::Or;
        break;
    case 100 + int(Kw::Xor):
        o = Op::Xor;
        break;
    case 100 + int(Kw::Shl):
        o = Op::Shl;
        break;
    case 100 + int(Kw::Shr):
        o = Op::Shr;
        break;
    default:
        fail(QStringLiteral("Unbekannter Operator"), a->pos);
    }
    const bool ls = isStrKind(lt.kind), rs = isStrKind(rt.kind);
    const bool ln = isNumKind(lt.kind) || lt.kind == TKind::Boolean;
    const bool rn = isNumKind(rt.kind) || rt.kind == TKind::Boolean;
    if ((ls && rn) || (ln && rs))
        fail(QStringLiteral("Inkompatible Typen: '%1' und '%2'")
                 .arg(kindName(lt.kind), kindName(rt.kind)),
             a->pos);
    if (o >= Op::Eq && o <= Op::Ge)
        t = kindType(TKind::Boolean);
    else if (o == Op::Add && (ls || rs))
        t = kindType(TKind::String);
    else if (o == Op::Divide)
        t = kindType(TKind::Float);
    else if (isIntKind(lt.kind) && isIntKind(rt.kind))
        t = kindType(TKind::Int64);
    else if (isNumKind(lt.kind) && isNumKind(rt.kind) && o <= Op::Mul)
        t = kindType(TKind::Float);
    else if (lt.kind == TKind::Boolean && rt.kind == TKind::Boolean && o >= Op::And && o <= Op::Xor)
        t = kindType(TKind::Boolean);
    else
        t = kindType(TKind::Variant);
    Node n = mk(NK::Binary, l, r);
    n.op = quint8(o);
    return put(n, a->pos);
}

qint32 Resolver::scriptCall(qint32 routine, const std::vector<const Ast*>& args, SourcePos pos,
                            SType& t)
{
    const RoutineEntry& re = p_->routines[size_t(routine)];
    const QString rname = p_->strings[size_t(re.name)];
    const RoutineInfo& info = routines_[rname.toUpper()];
    if (args.size() > re.params.size())
        fail(QStringLiteral("Zu viele Parameter für '%1'").arg(rname), pos);
    std::vector<qint32> items;
    for (size_t k = 0; k < re.params.size(); ++k) {
        const ParamEntry pe = p_->routines[size_t(routine)].params[k];
        if (k >= args.size()) {
            if (info.defaults[k] < 0)
                fail(QStringLiteral("Nicht genügend Parameter für '%1'").arg(rname), pos);
            items.push_back(put(mk(NK::Const, info.defaults[k]), pos));
            continue;
        }
        SType at;
        if (pe.mode == ParamMode::Var || pe.mode == ParamMode::Out) {
            const qint32 n = expr(args[k], at);
            if (!isLvalueNode(n))
                fail(QStringLiteral("Variable als Parameter erwartet"), args[k]->pos);
            items.push_back(n);
        } else {
            items.push_back(expr(args[k], at));
            checkAssignable(typeOf(pe.type), at, args[k]->pos);
        }
    }
    const RoutineEntry& again = p_->routines[size_t(routine)];
    t = again.resultSlot >= 0 ? typeOf(again.localTypes[size_t(again.resultSlot)])
                              : kindType(TKind::Variant);
    Node n = mk(NK::CallScript, routine);
    setList(n, items);
    return put(n, pos);
}

qint32 Resolver::externCall(const FunctionDef* f, const std::vector<const Ast*>& args,
                            SourcePos pos, SType& t)
{
    if (args.size() > f->params.size())
        fail(QStringLiteral("Zu viele Parameter für '%1'").arg(f->name), pos);
    if (int(args.size()) < f->minArgs)
        fail(QStringLiteral("Nicht genügend Parameter für '%1'").arg(f->name), pos);
    std::vector<qint32> items;
    for (size_t k = 0; k < f->params.size(); ++k) {
        if (k >= args.size()) {
            items.push_back(put(mk(NK::Const, constant(f->params[k].defaultValue)), pos));
            continue;
        }
        SType at;
        const qint32 n = expr(args[k], at);
        if ((f->varMask >> k) & 1) {
            if (!isLvalueNode(n))
                fail(QStringLiteral("Variable als Parameter erwartet"), args[k]->pos);
        }
        items.push_back(n);
    }
    QString cls;
    if (f->resultKind == TKind::Object)
        reg_.typeKind(f->resultType.toUpper(), &cls);
    t = kindType(f->isFunction ? f->resultKind : TKind::Variant, cls);
    Node n = mk(NK::CallExtern, externRef(ExternKind::Function, f->upperName,
                                          qint32(f->params.size()), f->varMask));
    setList(n, items);
    return put(n, pos);
}

qint32 Resolver::intrinsic(Intrinsic which, const QString& nm, const std::vector<const Ast*>& args,
                           SourcePos pos, SType& t)
{
    size_t minA = 1, maxA = 1;
    if (which == Intrinsic::Inc || which == Intrinsic::Dec)
        maxA = 2;
    if (which == Intrinsic::SetLength)
        minA = maxA = 2;
    if (args.size() < minA)
        fail(QStringLiteral("Nicht genügend Parameter für '%1'").arg(nm), pos);
    if (args.size() > maxA)
        fail(QStringLiteral("Zu viele Parameter für '%1'").arg(nm), pos);
    std::vector<qint32> items;
    SType first;
    for (size_t k = 0; k < args.size(); ++k) {
        SType at;
        const qint32 n = expr(args[k], at);
        if (k == 0)
            first = at;
        if (k == 0 &&
            (which == Intrinsic::Inc || which == Intrinsic::Dec || which == Intrinsic::SetLength) &&
            !isLvalueNode(n))
            fail(QStringLiteral("Variable als Parameter erwartet"), args[k]->pos);
        items.push_back(n);
    }
    switch (which) {
    case Intrinsic::Assigned:
        t = kindType(TKind::Boolean);
        break;
    case Intrinsic::Chr:
        t = kindType(TKind::Char);
        break;
    case Intrinsic::Succ:
    case Intrinsic::Pred:
        t = first;
        break;
    case Intrinsic::Inc:
    case Intrinsic::Dec:
    case Intrinsic::SetLength:
        t = kindType(TKind::Variant);
        break;
    default:
        t = kindType(TKind::Int64);
    }
    Node n = mk(NK::Intrinsic);
    n.op = quint8(which);
    if (which == Intrinsic::SetLength && first.type > 0 &&
        p_->types[size_t(first.type)].kind == TKind::DynArray)
        n.a = p_->types[size_t(first.type)].elem;
    setList(n, items);
    return put(n, pos);
}

void Resolver::checkMember(const SType& objType, const QString& memberName, SourcePos pos, SType& t,
                           const FunctionDef** method)
{
    t = kindType(TKind::Variant);
    if (method)
        *method = nullptr;
    const QString u = memberName.toUpper();
    if (u == QLatin1String("FREE") || u == QLatin1String("DESTROY"))
        return;
    if (u == QLatin1String("CLASSNAME")) {
        t = kindType(TKind::String);
        return;
    }
    if (objType.kind != TKind::Object || objType.cls.isEmpty())
        return;
    auto cls = reg_.classDef(objType.cls.toUpper());
    if (!cls)
        return;
    if (const PropertyDef* p = cls->findProperty(u)) {
        QString cn;
        const TKind k = reg_.typeKind(p->typeName.toUpper(), &cn);
        t = kindType(k, cn);
        return;
    }
    if (const FunctionDef* f = cls->findMethod(u)) {
        QString cn;
        if (f->resultKind == TKind::Object)
            reg_.typeKind(f->resultType.toUpper(), &cn);
        t = kindType(f->isFunction ? f->resultKind : TKind::Variant, cn);
        if (method)
            *method = f;
        return;
    }
    unknown(memberName, pos);
}

qint32 Resolver::member(const Ast* a, SType& t)
{
    const Ast* base = a->kids[0].get();
    std::shared_ptr<const ClassDef> cls;
    if (isClassName(base, &cls)) {
        const QString u = a->text.toUpper();
        const FunctionDef* f = cls->findMethod(u);
        if (!f)
            unknown(a->text, a->pos);
        if (f->minArgs > 0)
            fail(QStringLiteral("Nicht genügend Parameter für '%1'").arg(a->text), a->pos);
        t = kindType(TKind::Object, cls->name);
        Node n = mk(NK::Construct, externRef(ExternKind::Class, cls->upperName), str(u));
        return put(n, a->pos);
    }
    SType bt;
    const qint32 b = expr(base, bt);
    const FunctionDef* m = nullptr;
    checkMember(bt, a->text, a->pos, t, &m);
    if (m && m->minArgs > 0)
        fail(QStringLiteral("Nicht genügend Parameter für '%1'").arg(a->text), a->pos);
    return put(mk(NK::GetMember, b, str(a->text.toUpper())), a->pos);
}

qint32 Resolver::index(const Ast* a, SType& t)
{
    const Ast* base = a->kids[0].get();
    std::vector<qint32> idx;
    if (base->kind == AK::Member && !isClassName(base->kids[0].get(), nullptr)) {
        SType bt;
        const qint32 obj = expr(base->kids[0].get(), bt);
        SType mt;
        checkMember(bt, base->text, base->pos, mt, nullptr);
        for (size_t k = 1; k < a->kids.size(); ++k)
            idx.push_back(exprV(a->kids[k].get()));
        t = kindType(TKind::Variant);
        if (bt.kind == TKind::Object && !bt.cls.isEmpty()) {
            if (auto c = reg_.classDef(bt.cls.toUpper()))
                if (const PropertyDef* p = c->findProperty(base->text.toUpper()))
                    if (p->indexCount > 0)
                        t = mt;
        }
        Node n = mk(NK::IndexedProp, obj, str(base->text.toUpper()));
        setList(n, idx);
        return put(n, a->pos);
    }
    SType bt;
    const qint32 b = expr(base, bt);
    SType et = kindType(TKind::Variant);
    qint32 ty = bt.type;
    for (size_t k = 1; k < a->kids.size(); ++k) {
        idx.push_back(exprV(a->kids[k].get()));
        if (ty > 0 && (p_->types[size_t(ty)].kind == TKind::StaticArray ||
                       p_->types[size_t(ty)].kind == TKind::DynArray)) {
            ty = p_->types[size_t(ty)].elem;
            et = typeOf(ty < 0 ? 0 : ty);
        } else if (k == 1 && isStrKind(bt.kind)) {
            et = kindType(TKind::Char);
            ty = 0;
        } else {
            et = kindType(TKind::Variant);
            ty = 0;
        }
    }
    t = et;
    Node n = mk(NK::Index, b);
    n.op = quint8(et.kind);
    setList(n, idx);
    return put(n, a->pos);
}

qint32 Resolver::call(const Ast* a, SType& t)
{
    const Ast* callee = a->kids[0].get();
    std::vector<const Ast*> args;
    for (size_t k = 1; k < a->kids.size(); ++k)
        args.push_back(a->kids[k].get());
    if (callee->kind == AK::Name) {
        const QString u = callee->text.toUpper();
        if (locals_.contains(u) || localConsts_.contains(u) || globals_.contains(u) ||
            consts_.contains(u) || (cur_ && cur_->resultSlot >= 0 && u == QLatin1String("RESULT")))
            fail(QStringLiteral("'%1' ist keine Prozedur oder Funktion").arg(callee->text),
                 callee->pos);
        auto rt = routines_.constFind(u);
        if (rt != routines_.constEnd())
            return scriptCall(rt->index, args, callee->pos, t);
        if (u == QLatin1String("EXIT")) {
            if (args.size() > 1)
                fail(QStringLiteral("Zu viele Parameter für 'Exit'"), callee->pos);
            qint32 v = -1;
            if (!args.empty()) {
                if (!cur_ || cur_->resultSlot < 0)
                    fail(QStringLiteral("Exit mit Wert nur in Funktionen"), callee->pos);
                SType vt;
                v = expr(args[0], vt);
                checkAssignable(typeOf(cur_->localTypes[size_t(cur_->resultSlot)]), vt,
                                args[0]->pos);
            }
            Node e = mk(NK::Exit, v, v >= 0 ? cur_->resultSlot : -1);
            if (v >= 0)
                e.op = quint8(p_->types[size_t(cur_->localTypes[size_t(cur_->resultSlot)])].kind);
            return put(e, callee->pos);
        }
        if (u == QLatin1String("BREAK") || u == QLatin1String("CONTINUE"))
            return name(callee, t, false);
        auto in = intrinsics().constFind(u);
        if (in != intrinsics().constEnd())
            return intrinsic(in.value(), callee->text, args, callee->pos, t);
        std::shared_ptr<const ClassDef> cls;
        if (isClassName(callee, &cls)) {
            if (args.size() != 1)
                fail(QStringLiteral("Typumwandlung erwartet einen Parameter"), callee->pos);
            const qint32 v = exprV(args[0]); // hard typecast: the object stays as it is
            t = kindType(TKind::Object, cls->name);
            return v;
        }
        bool builtin = false;
        QString tcls;
        const TKind tk = builtinTypeKind(u, &builtin);
        if (builtin || typeNames_.contains(u)) {
            if (args.size() != 1)
                fail(QStringLiteral("Typumwandlung erwartet einen Parameter"), callee->pos);
            const TKind k = builtin ? tk : p_->types[size_t(typeNames_.value(u))].kind;
            const qint32 v = exprV(args[0]);
            Node n = mk(NK::Cast, v);
            n.op = quint8(k);
            t = kindType(k);
            return put(n, callee->pos);
        }
        if (const FunctionDef* f = reg_.function(u))
            return externCall(f, args, callee->pos, t);
        if (reg_.object(u) || reg_.constant(u))
            fail(QStringLiteral("'%1' ist keine Prozedur oder Funktion").arg(callee->text),
                 callee->pos);
        unknown(callee->text, callee->pos);
    }
    if (callee->kind == AK::Member) {
        const Ast* base = callee->kids[0].get();
        const QString u = callee->text.toUpper();
        std::shared_ptr<const ClassDef> cls;
        std::vector<qint32> items;
        if (isClassName(base, &cls)) {
            const FunctionDef* f = cls->findMethod(u);
            if (!f)
                unknown(callee->text, callee->pos);
            if (int(args.size()) < f->minArgs)
                fail(QStringLiteral("Nicht genügend Parameter für '%1'").arg(callee->text),
                     callee->pos);
            if (args.size() > f->params.size())
                fail(QStringLiteral("Zu viele Parameter für '%1'").arg(callee->text), callee->pos);
            for (const Ast* arg : args)
                items.push_back(exprV(arg));
            t = kindType(TKind::Object, cls->name);
            Node n = mk(NK::Construct, externRef(ExternKind::Class, cls->upperName), str(u));
            setList(n, items);
            return put(n, callee->pos);
        }
        SType bt;
        const qint32 obj = expr(base, bt);
        const FunctionDef* m = nullptr;
        checkMember(bt, callee->text, callee->pos, t, &m);
        if (m) {
            if (int(args.size()) < m->minArgs)
                fail(QStringLiteral("Nicht genügend Parameter für '%1'").arg(callee->text),
                     callee->pos);
            if (args.size() > m->params.size())
                fail(QStringLiteral("Zu viele Parameter für '%1'").arg(callee->text), callee->pos);
        }
        for (size_t k = 0; k < args.size(); ++k) {
            const qint32 n = exprV(args[k]);
            if (m && ((m->varMask >> k) & 1) && !isLvalueNode(n))
                fail(QStringLiteral("Variable als Parameter erwartet"), args[k]->pos);
            items.push_back(n);
        }
        Node n = mk(NK::CallMethod, obj, str(u));
        setList(n, items);
        return put(n, callee->pos);
    }
    fail(QStringLiteral("Ausdruck kann nicht aufgerufen werden"), a->pos);
}

} // namespace

std::shared_ptr<Program> resolveProgram(const ProgramAst& ast, const Registry& registry,
                                        const QStringList& units)
{
    Resolver r(registry, units);
    return r.run(ast);
}

bool linkProgram(const Program& prog, const Registry& reg, LinkTable& out, QString* error)
{
    out.functions.assign(prog.externs.size(), nullptr);
    out.objects.assign(prog.externs.size(), nullptr);
    out.classes.assign(prog.externs.size(), nullptr);
    for (size_t k = 0; k < prog.externs.size(); ++k) {
        const ExternEntry& e = prog.externs[k];
        const QString& nm = prog.strings[size_t(e.name)];
        switch (e.kind) {
        case ExternKind::Function: {
            const FunctionDef* f = reg.function(nm);
            if (!f || qint32(f->params.size()) != e.paramCount || f->varMask != e.varMask) {
                if (error)
                    *error = nm;
                return false;
            }
            out.functions[k] = f;
            break;
        }
        case ExternKind::Object:
            out.objects[k] = reg.object(nm);
            if (!out.objects[k]) {
                if (error)
                    *error = nm;
                return false;
            }
            break;
        case ExternKind::Class:
            out.classes[k] = reg.classDef(nm);
            if (!out.classes[k]) {
                if (error)
                    *error = nm;
                return false;
            }
            break;
        }
    }
    return true;
}

} // namespace lwscript
