// Expressions, names, calls, members and indices of the resolver.
#include "scripting/engine/ScriptResolverImpl.h"

namespace lwscript::resolver {

// Peels Index nodes down to what they are applied to, so writing `A[1][2]` is judged by `A`. Const
// protection covers the parameter's slot and its elements: a target such as `P.Caption` is a
// GetMember node, not a LocalGet, and passes even when P is const.
void Resolver::checkWritable(qint32 n, SourcePos pos) const
{
    while (p_->nodes[size_t(n)].kind == NK::Index)
        n = p_->nodes[size_t(n)].a;
    const Node& base = p_->nodes[size_t(n)];
    if (base.kind != NK::LocalGet)
        return;
    // constParams_ is keyed by slot and holds the parameter's name for the message. Slots that are
    // not in it are ordinary locals and may be written.
    auto it = constParams_.constFind(base.a);
    if (it != constParams_.constEnd())
        fail(QStringLiteral("Konstanter Parameter '%1' kann nicht verändert werden").arg(*it), pos);
}

// Resolves an assignment target with the same routines that resolve reads, then looks at the kind
// of the resulting node to decide whether it can be stored to. The node index goes back to the
// caller and the target's static type comes out through t.
qint32 Resolver::lvalue(const Ast* a, SType& t)
{
    if (a->kind == AK::Name) {
        // Passing true for asTarget makes a function's own name mean its result slot. With false,
        // `F := 1` inside F would resolve to a recursive call and be refused below.
        const qint32 n = name(a, t, true);
        const NK k = p_->nodes[size_t(n)].kind;
        // A name may also resolve to a constant, a call, a host object or Exit. Those nodes have
        // no storage behind them, so they are rejected by kind.
        if (k != NK::LocalGet && k != NK::GlobalGet && k != NK::RefGet)
            fail(QStringLiteral("Der linken Seite kann nichts zugewiesen werden"), a->pos);
        checkWritable(n, a->pos);
        return n;
    }
    if (a->kind == AK::Index) {
        const qint32 n = index(a, t);
        checkWritable(n, a->pos);
        return n;
    }
    if (a->kind == AK::Member) {
        const qint32 n = member(a, t);
        // member() yields a Construct node when the base is a class name, so a target like
        // `TFoo.Create` is refused here.
        if (p_->nodes[size_t(n)].kind != NK::GetMember)
            fail(QStringLiteral("Der linken Seite kann nichts zugewiesen werden"), a->pos);
        return n;
    }
    fail(QStringLiteral("Der linken Seite kann nichts zugewiesen werden"), a->pos);
}

// Decides whether a bare name denotes a host class. Callers ask before resolving the name as a
// value, because a class name has no node of its own. The cls pointer may be null when just the
// yes or no matters.
bool Resolver::isClassName(const Ast* a, std::shared_ptr<const ClassDef>* cls)
{
    if (a->kind != AK::Name)
        return false;
    const QString u = a->text.toUpper();
    // Script names and host objects hide a class of the same name. With a local variable called
    // TFoo, `TFoo.Create` is a member access on that variable and not a construction.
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

// Looks a name up from the innermost scope outwards, and the first match wins: locals, constants,
// script globals, script routines, control words, intrinsics, then the host registry. Changing the
// order changes which declaration hides which, and call() and isClassName() have to stay in step
// with it.
qint32 Resolver::name(const Ast* a, SType& t, bool asTarget)
{
    const QString u = a->text.toUpper();
    auto lc = locals_.constFind(u);
    if (lc != locals_.constEnd()) {
        t = typeOf(lc->type);
        // Locals flagged as ref get RefGet in place of LocalGet, with the same slot number. The
        // static kind goes into op, so the node carries it without a type lookup.
        Node n = mk(lc->ref ? NK::RefGet : NK::LocalGet, lc->slot);
        n.op = quint8(t.kind);
        return put(n, a->pos);
    }
    // Applies to assignment targets alone. In function Fact, `Fact := 1` writes the result slot,
    // while reading `Fact` falls through to routines_ and becomes a call without arguments. A
    // local with the same name has already won above, and cur_ is null outside a routine.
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
    // A routine named without parentheses is a call with an empty argument list, so it still fails
    // if a parameter has no default.
    std::vector<const Ast*> none;
    auto rt = routines_.constFind(u);
    if (rt != routines_.constEnd())
        return scriptCall(rt->index, none, a->pos, t);
    // Tested after routines_, so a script routine called Exit hides the built-in one. The same
    // holds for Break and Continue.
    if (u == QLatin1String("EXIT"))
        return put(mk(NK::Exit), a->pos);
    if (u == QLatin1String("BREAK") || u == QLatin1String("CONTINUE")) {
        // loops_ counts the enclosing loops. At 0 there is nothing to leave or continue, so the
        // error comes at compile time.
        if (loops_ == 0)
            fail(QStringLiteral("%1 außerhalb einer Schleife").arg(a->text), a->pos);
        return put(mk(u == QLatin1String("BREAK") ? NK::Break : NK::Continue), a->pos);
    }
    auto in = intrinsics().constFind(u);
    if (in != intrinsics().constEnd())
        return intrinsic(in.value(), a->text, none, a->pos, t);
    if (const ObjectDef* o = reg_.object(u)) {
        // A host object without a class gets an empty class name, and checkMember() then accepts
        // whatever member is used on it.
        t = kindType(TKind::Object, o->cls ? o->cls->name : QString());
        return put(mk(NK::ObjectGet, externRef(ExternKind::Object, u)), a->pos);
    }
    if (const ConstDef* c = reg_.constant(u)) {
        // The static type is derived from the stored value, since the type is picked by testing
        // what the value holds. A value that is none of the four tested kinds becomes Variant.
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

// Resolves one expression node and its children, returns the index of the new node and reports the
// static type through t. The type is used for checks here and in the callers; run-time values may
// still be Variant.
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
        // A literal of one character is typed Char, so 'A' is Char and 'AB' is String. The pooled
        // value is a string in both cases.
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
        if (a->op == int(Sym::At)) {
            // The routine's name stands for it: event properties take it and the program
            // calls the routine by that name.
            auto rt = routines_.constFind(a->kids[0]->text.toUpper());
            // The name must be in routines_ and have a spec. Host functions found through the
            // registry are not considered, and the resulting text comes from the spec, not from
            // the spelling after the @.
            if (rt == routines_.constEnd() || !rt->spec)
                fail(QStringLiteral("Routine erwartet: '%1'").arg(a->kids[0]->text),
                     a->kids[0]->pos);
            t = kindType(TKind::String);
            return put(mk(NK::Const, constant(Value::fromString(rt->spec->name))), a->pos);
        }
        SType ot;
        const qint32 o = expr(a->kids[0].get(), ot);
        Node n = mk(NK::Unary, o);
        if (a->op == int(Sym::Minus)) {
            n.op = quint8(Op::Neg);
            // A numeric operand keeps its type. Others, such as Variant, give Variant because the
            // result is not known until run time.
            t = isNumKind(ot.kind) ? ot : kindType(TKind::Variant);
        } else if (a->op == int(Sym::Plus)) {
            n.op = quint8(Op::Plus);
            t = ot;
        } else {
            n.op = quint8(Op::Not);
            t = ot.kind == TKind::Boolean || isIntKind(ot.kind) ? ot : kindType(TKind::Variant);
        }
        // One test serves minus, plus and not, which is why it stands after the three branches. A
        // Variant that holds a string gets past it, as its static kind is not a string kind.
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
        // setCtor() takes ranges apart itself and does not send them through expr(), so a range
        // arriving here stands outside a set.
        fail(QStringLiteral("Bereich ist hier nicht erlaubt"), a->pos);
    default:
        fail(QStringLiteral("Ausdruck erwartet"), a->pos);
    }
}

// Builds the item list of a set. A range stays a single item with two bounds: `[1, 5..7]` gives
// two items, the constant 1 and a Range node over 5 and 7. The bounds may be any expression, so
// they are not expanded or compared here.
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

// Maps the parser's operator code to an Op and derives the result type from both operand types.
// Is, as and in leave early with node kinds of their own.
qint32 Resolver::binary(const Ast* a, SType& t)
{
    // Symbols and keywords share this one integer: a symbol is its Sym value, a keyword is 100
    // plus its Kw value. Parser and resolver must agree on that offset.
    const int op = a->op;
    if (op == 100 + int(Kw::Is) || op == 100 + int(Kw::As)) {
        const qint32 l = exprV(a->kids[0].get());
        std::shared_ptr<const ClassDef> cls;
        // The right side is a type and not a value, so it is matched as a class name and stored as
        // an extern reference. `x as TFoo` is then typed TFoo, which lets checkMember() check
        // members used on the result.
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
    // Text cannot be mixed with a number or Boolean under any operator that gets this far: `'a' +
    // 1` and `'a' = True` both fail. A Variant operand is in neither group, so `'a' + v` passes
    // and is left to run time.
    if ((ls && rn) || (ln && rs))
        fail(QStringLiteral("Inkompatible Typen: '%1' und '%2'")
                 .arg(kindName(lt.kind), kindName(rt.kind)),
             a->pos);
    // These comparisons rely on the order of the Op enumerators: Eq to Ge and And to Xor must each
    // be contiguous, and Add, Sub and Mul must not come after Mul. The branch order matters too:
    // division is Float even for `4 / 2`, and `1 + 2.5` misses the integer branch and becomes
    // Float in the next one. Combinations not covered end as Variant.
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

// Binds a call to a script routine by index. The argument list is filled up to the full parameter
// count, so for P(A; B = 5) the call `P(1)` stores two items, 1 and the constant 5.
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
            // defaults runs parallel to the parameters and holds constant indices. A negative
            // entry marks a parameter without a default, which makes the argument mandatory.
            if (info.defaults[k] < 0)
                fail(QStringLiteral("Nicht genügend Parameter für '%1'").arg(rname), pos);
            items.push_back(put(mk(NK::Const, info.defaults[k]), pos));
            continue;
        }
        SType at;
        // Var and out parameters need something that can be written back to, so the argument node
        // must be a variable. Value parameters accept any expression, but its type must be
        // assignable to the declared one.
        if (pe.mode == ParamMode::Var || pe.mode == ParamMode::Out) {
            const qint32 n = expr(args[k], at);
            requireVariable(n, args[k]->pos);
            items.push_back(n);
        } else {
            items.push_back(expr(args[k], at));
            checkAssignable(typeOf(pe.type), at, args[k]->pos);
        }
    }
    const RoutineEntry& again = p_->routines[size_t(routine)];
    // The return type is read from the local slot that holds the result. A procedure has a
    // negative resultSlot and is typed Variant.
    t = again.resultSlot >= 0 ? typeOf(again.localTypes[size_t(again.resultSlot)])
                              : kindType(TKind::Variant);
    Node n = mk(NK::CallScript, routine);
    setList(n, items);
    return put(n, pos);
}

// Binds a call to a host function. Missing trailing arguments are replaced by the registered
// defaults, so the node lists one item per parameter. Argument types are not compared here, in
// contrast to scriptCall().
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
        // Bit k of varMask marks parameter k as var. A mask of 5, binary 101, demands variables
        // for the first and third arguments.
        if ((f->varMask >> k) & 1)
            requireVariable(n, args[k]->pos);
        items.push_back(n);
    }
    QString cls;
    // For object results the registry supplies the class name, without which members used on the
    // returned object could not be checked.
    if (f->resultKind == TKind::Object)
        reg_.typeKind(f->resultType.toUpper(), &cls);
    t = kindType(f->isFunction ? f->resultKind : TKind::Variant, cls);
    // Parameter count and var mask go into the extern reference together with the name, so the
    // reference records the signature the call was resolved against.
    Node n = mk(NK::CallExtern, externRef(ExternKind::Function, f->upperName,
                                          qint32(f->params.size()), f->varMask));
    setList(n, items);
    return put(n, pos);
}

qint32 Resolver::intrinsic(Intrinsic which, const QString& nm, const std::vector<const Ast*>& args,
                           SourcePos pos, SType& t)
{
    // Default is exactly one argument; Inc and Dec take an optional second, SetLength needs two.
    // No intrinsic accepts zero, so a bare `Inc` coming from name() fails below.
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
        // These three modify their first argument, which must therefore be a variable. The second
        // is an ordinary value.
        if (k == 0 &&
            (which == Intrinsic::Inc || which == Intrinsic::Dec || which == Intrinsic::SetLength))
            requireVariable(n, args[k]->pos);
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
        // Succ and Pred stay in the type of their operand, so the successor of a Char is again a
        // Char.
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
    // For a declared dynamic array the element type index is put on the node, because the argument
    // list itself does not carry types. Without a known array type, a is left as mk() set it.
    if (which == Intrinsic::SetLength && first.type > 0 &&
        p_->types[size_t(first.type)].kind == TKind::DynArray)
        n.a = p_->types[size_t(first.type)].elem;
    setList(n, items);
    return put(n, pos);
}

// Finds the type of a member and, for a method, its definition. A null method afterwards means
// that no signature is known, so callers skip their argument checks. On a class the registry
// knows, a member that is neither property nor method is an error.
void Resolver::checkMember(const SType& objType, const QString& memberName, SourcePos pos, SType& t,
                           const FunctionDef** method)
{
    t = kindType(TKind::Variant);
    if (method)
        *method = nullptr;
    const QString u = memberName.toUpper();
    // Free, Destroy and ClassName are accepted on any base, even one whose class is unknown or
    // does not register them.
    if (u == QLatin1String("FREE") || u == QLatin1String("DESTROY"))
        return;
    if (u == QLatin1String("CLASSNAME")) {
        t = kindType(TKind::String);
        return;
    }
    // Without a static class there is nothing to check against. The member stays Variant and is
    // looked up by name at run time.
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

// Resolves a member used without parentheses. On a class name it is a construction typed as that
// class; on a value it is a GetMember, which stands for both a property read and a method call
// without arguments.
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
    // Since no arguments can follow here, a method with mandatory parameters is rejected.
    if (m && m->minArgs > 0)
        fail(QStringLiteral("Nicht genügend Parameter für '%1'").arg(a->text), a->pos);
    return put(mk(NK::GetMember, b, str(a->text.toUpper())), a->pos);
}

qint32 Resolver::index(const Ast* a, SType& t)
{
    const Ast* base = a->kids[0].get();
    std::vector<qint32> idx;
    // `Obj.Items[3]` becomes one IndexedProp node holding object, name and indices, instead of an
    // Index over a member read, because an indexed property has no value without its index. A
    // class name as base is left to the general path below.
    if (base->kind == AK::Member && !isClassName(base->kids[0].get(), nullptr)) {
        SType bt;
        const qint32 obj = expr(base->kids[0].get(), bt);
        SType mt;
        checkMember(bt, base->text, base->pos, mt, nullptr);
        for (size_t k = 1; k < a->kids.size(); ++k)
            idx.push_back(exprV(a->kids[k].get()));
        // The property's type is the element type when the property itself takes indices. If it is
        // a plain property whose value gets indexed, the element type is unknown and the result
        // stays Variant.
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
        // Each index peels one array level off the static type. With M as array of array of
        // Integer, `M[1, 2]` goes from M to the inner array and then to Integer.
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

// Resolves everything written with parentheses: routine calls, Exit with a value, intrinsics,
// typecasts, host functions, constructors and methods. Names are tried in the same order as in
// name(), with types fitted in before host functions.
qint32 Resolver::call(const Ast* a, SType& t)
{
    const Ast* callee = a->kids[0].get();
    std::vector<const Ast*> args;
    for (size_t k = 1; k < a->kids.size(); ++k)
        args.push_back(a->kids[k].get());
    if (callee->kind == AK::Name) {
        const QString u = callee->text.toUpper();
        // A variable or constant hides a routine of the same name, so calling it is an error and
        // not a reason to search on. The function's own name is not in this test, which keeps
        // recursion such as `Fact(n - 1)` possible.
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
                // Only a function has a result slot to receive the value. The main program has no
                // cur_, and a procedure has a negative slot.
                if (!cur_ || cur_->resultSlot < 0)
                    fail(QStringLiteral("Exit mit Wert nur in Funktionen"), callee->pos);
                SType vt;
                v = expr(args[0], vt);
                checkAssignable(typeOf(cur_->localTypes[size_t(cur_->resultSlot)]), vt,
                                args[0]->pos);
            }
            // The node holds the value's node, the result slot and, in op, the kind of that slot.
            // For plain `Exit()` both operands are -1.
            Node e = mk(NK::Exit, v, v >= 0 ? cur_->resultSlot : -1);
            if (v >= 0)
                e.op = quint8(p_->types[size_t(cur_->localTypes[size_t(cur_->resultSlot)])].kind);
            return put(e, callee->pos);
        }
        // Delegated to name(), which holds the check for an enclosing loop.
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
            // No node is added, so the cast changes the static class for later member checks and
            // nothing at run time. `as` differs in that it emits an As node.
            return v;
        }
        bool builtin = false;
        QString tcls;
        const TKind tk = builtinTypeKind(u, &builtin);
        if (builtin || typeNames_.contains(u)) {
            if (args.size() != 1)
                fail(QStringLiteral("Typumwandlung erwartet einen Parameter"), callee->pos);
            // A built-in type name takes precedence over a declared one. Unlike the class cast
            // above, this one emits a Cast node with the target kind, so the value can be
            // converted at run time.
            const TKind k = builtin ? tk : p_->types[size_t(typeNames_.value(u))].kind;
            const qint32 v = exprV(args[0]);
            Node n = mk(NK::Cast, v);
            n.op = quint8(k);
            t = kindType(k);
            return put(n, callee->pos);
        }
        if (const FunctionDef* f = reg_.function(u))
            return externCall(f, args, callee->pos, t);
        // Host objects and constants exist but cannot be called; testing for them gives a more
        // exact message than an unknown name.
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
            // The count must lie between minArgs and the number of parameters. Omitted optional
            // arguments are not filled in, so the Construct node lists just what the script
            // passed.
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
        // m is null if the object's class is not known statically or the name is not one of its
        // methods. The argument count and the var check are then skipped.
        if (m) {
            if (int(args.size()) < m->minArgs)
                fail(QStringLiteral("Nicht genügend Parameter für '%1'").arg(callee->text),
                     callee->pos);
            if (args.size() > m->params.size())
                fail(QStringLiteral("Zu viele Parameter für '%1'").arg(callee->text), callee->pos);
        }
        for (size_t k = 0; k < args.size(); ++k) {
            const qint32 n = exprV(args[k]);
            if (m && ((m->varMask >> k) & 1))
                requireVariable(n, args[k]->pos);
            items.push_back(n);
        }
        // The method is stored by upper-cased name and not as a fixed binding. As with
        // constructors, omitted arguments are not replaced by defaults in the list.
        Node n = mk(NK::CallMethod, obj, str(u));
        setList(n, items);
        return put(n, callee->pos);
    }
    fail(QStringLiteral("Ausdruck kann nicht aufgerufen werden"), a->pos);
}

} // namespace lwscript::resolver
