/*
 * Turns a parsed script into a Program whose nodes, types, constants and routines refer to each
 * other by index, and later binds the external names in that program to registry entries.
 * Resolver::run first declares the global block, then resolves the routine bodies, then builds a
 * main routine from the global initialisers and the main block. Statements are lowered recursively
 * by stmt, which returns the index of the node it stored in p_. The name tables for locals, cur_
 * and initStmts_ are shared working state that is switched from routine to routine, so the order
 * of these phases matters. linkProgram is a separate step that works from the finished Program and
 * a registry.
 */
#include "scripting/engine/ScriptResolverImpl.h"

namespace lwscript {

namespace resolver {

// The routine specs are held as pointers into the AST, so `ast` has to stay alive and unchanged
// until this returns.
std::shared_ptr<Program> Resolver::run(const ProgramAst& ast)
{
    // Declares names, types, constants and routine headers. Initialisers of global variables are
    // resolved here too and wait in initStmts_ until the main routine is built.
    declareBlock(ast.decls, true);
    for (auto it = routines_.begin(); it != routines_.end(); ++it) {
        // declareRoutine swaps a forward declaration's spec for the one with the body, so a spec
        // still without a body means that none followed.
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
        // A forward declaration and its body share one RoutineInfo under the upper-cased name. The
        // forward item was skipped above, so the body is resolved once, into the entry made by the
        // forward declaration.
        resolveRoutineBody(routines_[r.name.toUpper()]);
    }
    // The main routine: global initialisers, then the main block.
    RoutineEntry mainEntry;
    mainEntry.name = str(QString());
    p_->routines.push_back(mainEntry);
    const qint32 mainIdx = qint32(p_->routines.size() - 1);
    // cur_ points into the routines vector, so it is taken after the push_back, which may move the
    // elements.
    cur_ = &p_->routines.back();
    curUpper_.clear();
    locals_.clear();
    localConsts_.clear();
    constParams_.clear();
    // The global initialisers come first, in source order, so globals have their start values
    // before the first statement of the main block runs.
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

// Returns an index into the program's type table, adding entries for element types before the
// array that uses them. A missing type gives index 0, the same index used as the element type of
// an `array of const`.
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
        // Runs from the last dimension to the first, so each new entry wraps the one before. For
        // array[1..2, 0..4] of Integer, the first pass makes 0..4 of Integer (n = 5, total = 5)
        // and the second makes 1..2 of that (n = 2, total = 10). The outermost entry is what
        // remains in `inner`.
        for (size_t k = t->low.size(); k-- > 0;) {
            Value lo, hi;
            if (!fold(t->low[k].get(), lo) || !fold(t->high[k].get(), hi) || !lo.isInt() ||
                !hi.isInt())
                fail(QStringLiteral("Konstanter ganzzahliger Ausdruck erwartet"), t->pos);
            if (hi.intValue() < lo.intValue())
                fail(QStringLiteral("Ungültige Array-Grenzen"), t->pos);
            const qint64 n = hi.intValue() - lo.intValue() + 1;
            // n is checked before it is multiplied in, so the product is formed from two values
            // that are each at most kMaxStaticArray. The limit applies to the dimensions together,
            // not just to each one: two dimensions within the limit can still fail by their
            // product.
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
    // Types declared in the script win over registry types of the same name. A declared name is
    // entered after its own type has been resolved, so a type can't find itself here while it is
    // being declared.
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

// Evaluates a constant expression at resolve time. False means that the expression is not constant
// by these rules; no error is raised, so the caller picks the message. It is used for constants,
// array bounds and parameter defaults.
bool Resolver::fold(const Ast* a, Value& out)
{
    if (!a)
        return false;
    if (literalNodeValue(a, out))
        return true;
    switch (a->kind) {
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
        // A script variable hides a registry constant of the same name, and its value isn't known
        // at resolve time.
        if (locals_.contains(u) || globals_.contains(u))
            return false;
        if (const ConstDef* rc = reg_.constant(u)) {
            out = rc->value;
            // Registry constants of other kinds, such as objects, are not folded. `out` has been
            // overwritten by then, so callers must look at the result before using it.
            return out.isNull() || out.isBool() || out.isNumber() || out.isString();
        }
        return false;
    }
    case AK::Unary: {
        Value v;
        if (!fold(a->kids[0].get(), v))
            return false;
        // Keyword operators are stored as 100 plus the keyword, which is why `not` is compared
        // differently from the signs. It is folded for booleans only; `not 5` gives false here.
        if (a->op == int(Sym::Minus) && negateNumber(v))
            out = v;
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
            // Unsigned arithmetic gives defined wrap-around where signed overflow would be
            // undefined: the largest 64-bit integer plus 1 becomes the smallest.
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
        // Reached when at least one side is a float, since two integers have been dealt with
        // above. The integer side is widened, so 1 + 0.5 gives 1.5.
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

// Handles items in source order, so a constant or type can build on those above it. `global`
// selects the tables: globals go into the program's own list, while other variables take slots in
// the routine cur_ points to.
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
                    // Reports a failed conversion at the position of the constant, which coerce
                    // doesn't know.
                    fail(e.message, c.pos);
                }
            } else {
                // Without a declared type the constant takes its type from the folded value: 5 is
                // Int64, 2.5 is Float, and nil falls through to Variant.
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
                // An initialiser becomes an ordinary assignment, collected in initStmts_. The
                // target node is built by hand from the slot, with the variable's kind in `op`,
                // and the value goes through the same type check as a written assignment.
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
                // Parameters and, in a function, RESULT are already in locals_, so a local can't
                // reuse those names. Globals aren't consulted, so a local may have the name of a
                // global.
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

// Creates the routine's entry with its slots but no body, which is enough for calls to be resolved
// before the body is.
void Resolver::declareRoutine(const RoutineSpec& r)
{
    const QString u = r.name.toUpper();
    auto it = routines_.find(u);
    if (it != routines_.end()) {
        // The one accepted repetition is a forward declaration followed by a declaration with a
        // body. Two bodies, two forwards, or a forward after the body are duplicates.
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
        // Reference parameters and value slots are numbered separately. For function F(a: Integer;
        // var b: Integer; c: Integer): Integer, a gets slot 0, b gets reference 0, c gets slot 1
        // and the result slot 2, so the first local variable gets slot 3.
        if (ps.mode == ParamMode::Var || ps.mode == ParamMode::Out) {
            pe.slot = e.refCount++;
        } else {
            pe.slot = qint32(e.localTypes.size());
            e.localTypes.push_back(pe.type);
        }
        // -1 marks a parameter without a default. Once one parameter has a default, those after it
        // need one too, so omitted arguments are always the last ones.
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

// Appends a slot to the current routine and returns its index, so cur_ must be set. Slots run from
// 0 to 65535 and are not given back; exception handler variables draw on the same limit.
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
    // The pointer holds because the declared routines were all pushed before the first body is
    // resolved. Adding a routine to the vector while a body is being resolved could leave cur_
    // dangling.
    cur_ = &p_->routines[size_t(info.index)];
    curUpper_ = r.name.toUpper();
    locals_.clear();
    localConsts_.clear();
    constParams_.clear();
    for (size_t k = 0; k < r.params.size(); ++k) {
        // Slot, mode and type come from the entry made at the first declaration, while the names
        // come from the spec that carries the body.
        const ParamEntry& pe = cur_->params[k];
        const QString u = r.params[k].name.toUpper();
        if (locals_.contains(u))
            fail(QStringLiteral("Bezeichner doppelt deklariert: '%1'").arg(r.params[k].name),
                 r.params[k].pos);
        // Keyed by slot, which works because const parameters are numbered among the value slots,
        // where each slot belongs to one variable.
        if (pe.mode == ParamMode::Const)
            constParams_.insert(pe.slot, r.params[k].name);
        locals_.insert(u,
                       {pe.slot, pe.mode == ParamMode::Var || pe.mode == ParamMode::Out, pe.type});
    }
    if (cur_->resultSlot >= 0)
        locals_.insert(QStringLiteral("RESULT"),
                       {cur_->resultSlot, false, cur_->localTypes[size_t(cur_->resultSlot)]});
    std::vector<qint32> saveInit;
    // Sets the pending global initialisers aside, so that declareBlock collects just this
    // routine's own. These are put in front of the body, and the global list is swapped back for
    // run to use in the main routine.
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

// Refuses pairs of kinds known to clash, such as a string for a number, a Float for an Integer, or
// a Boolean for a number. Pairs not listed pass, among them any with a Variant on either side, and
// an Integer for a Float.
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
        // An empty statement becomes an empty block, so callers get a valid node index.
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
        // These control nodes already act as statements and are returned without an ExprStmt
        // around them.
        if (k == NK::Exit || k == NK::Break || k == NK::Continue)
            return e;
        // Accepts calls and member or indexed property access; something like `x + 1` has no use
        // as a statement and is refused.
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
        // loops_ holds the number of loops around the statement being resolved. The condition lies
        // outside the count, and each increment needs its matching decrement.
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
        // The condition is kids[0] but is resolved after the body, following the order of the
        // source text.
        const qint32 c = exprV(a->kids[0].get());
        Node n = mk(NK::Repeat, c);
        setList(n, items);
        return put(n, a->pos);
    }
    case AK::For: {
        SType vt;
        const qint32 var = lvalue(a->kids[0].get(), vt);
        const NK vk = p_->nodes[size_t(var)].kind;
        // The loop variable must be a plain local, global or reference parameter; an array element
        // or a property resolves to another node kind and is refused.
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
            // The last child of an arm is its statement and those before it are labels. An arm `1,
            // 3..5: S` has three children and yields two labels, the second a Range node.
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
            // The class is recorded as an external name, which linkProgram looks up again in the
            // registry it is given.
            const qint32 ext = externRef(ExternKind::Class, cls->upperName);
            qint32 slot = -1;
            const QString u = h->text.toUpper();
            // The handler variable gets a slot of its own and may hide a local of the same name.
            // The hidden entry is put back after the handler's statement; without that, later code
            // would reach the exception variable instead. A handler without a name keeps slot -1.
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
        // -1 stands for a `raise` without an operand.
        const qint32 e = a->kids[0] ? exprV(a->kids[0].get()) : -1;
        return put(mk(NK::Raise, e), a->pos);
    }
    default:
        fail(QStringLiteral("Anweisung erwartet"), a->pos);
    }
}

} // namespace resolver

// The resolver and its name tables live for this one call; what remains is the Program.
std::shared_ptr<Program> resolveProgram(const ProgramAst& ast, const Registry& registry,
                                        const QStringList& units)
{
    resolver::Resolver r(registry, units);
    return r.run(ast);
}

// Fills three tables that run parallel to prog.externs: entry k is set in the table for its kind
// and stays null in the other two. It stops at the first name that doesn't fit and puts that name
// in `error`, leaving the tables partly filled, so `out` is usable only after true.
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
            // The name alone isn't enough, because the program was resolved against a certain
            // signature. With two parameters of which the second is `var`, the count is 2 and the
            // mask is 2 (bit 1); a function now taking both by value has mask 0 and is refused.
            if (!f || qint32(f->params.size()) != e.paramCount || f->varMask != e.varMask) {
                if (error)
                    *error = nm;
                return false;
            }
            // A plain pointer into the registry, as are the object entries below. It holds while
            // the registry keeps that entry, so the program must be linked again after the entry
            // is replaced or removed. Class entries share ownership instead.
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
