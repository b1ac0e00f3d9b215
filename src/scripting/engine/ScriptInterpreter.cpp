/*
 * Runs a loaded script by walking its node tree: exec handles statements, eval handles
 * expressions, and both call each other recursively. run sets up globals and object cells and
 * executes the main routine; callRoutine lets host code call back into a script while run is
 * active. Script calls swap frame_, which points at the locals and reference parameters of the
 * running routine. Errors start as ScriptError, gain a source position by becoming Raised in exec
 * or eval, and end in a RunOutcome. Statements report Break, Continue and Exit through the
 * returned Flow, not through C++ exceptions.
 */
#include "scripting/engine/ScriptInterpreter.h"

#include "scripting/engine/ScriptObjects.h"

#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace lwscript {

// Returns true when the full time has passed and false when a stop was requested. wait_for with a
// predicate returns the predicate's value, so a stop gives true there and is negated here; the
// predicate also keeps spurious wake-ups from ending the sleep early.
bool RunControl::sleepFor(int ms)
{
    // Zero or negative times do not wait but still report a pending stop, so a script loop around
    // a zero sleep can end.
    if (ms <= 0)
        return !stopRequested();
    std::unique_lock<std::mutex> lock(m_);
    return !cv_.wait_for(lock, std::chrono::milliseconds(ms),
                         [this] { return stop_.load(std::memory_order_acquire); });
}

Interpreter::Interpreter(const Program& prog, const LinkTable& link, const Registry& reg,
                         RunControl& ctl, TfsScript* host)
    : prog_(prog), link_(link), reg_(reg), ctl_(ctl), host_(host), live_(std::make_shared<int>(0)),
      rng_(std::random_device{}())
{
}

Interpreter::~Interpreter() = default;

// Lowest address that script recursion may reach on the calling thread, or null when the stack
// bounds cannot be read. The result is computed once per thread, because each thread has its own
// stack.
const char* Interpreter::StackFloor()
{
    thread_local const char* const floor = []() -> const char* {
        pthread_attr_t attr;
        if (pthread_getattr_np(pthread_self(), &attr) != 0)
            return nullptr;
        void* low = nullptr;
        size_t size = 0;
        const int rc = pthread_attr_getstack(&attr, &low, &size);
        pthread_attr_destroy(&attr);
        if (rc != 0 || !low || size == 0)
            return nullptr;
        // The reserve leaves room for native code that runs after the last check passed. It is
        // capped at a quarter of the stack, so a 1 MiB stack gives up 256 KiB at most and keeps
        // the rest for scripts.
        const qint64 reserve = std::min<qint64>(kStackReserve, qint64(size / 4));
        const char* unten = static_cast<const char*>(low) + reserve;
#if defined(__SANITIZE_THREAD__)
        constexpr bool threadSanitizer = true;
#elif defined(__has_feature)
        constexpr bool threadSanitizer = __has_feature(thread_sanitizer);
#else
        constexpr bool threadSanitizer = false;
#endif
        // ThreadSanitizer faults on the far end of a very deep stack before the guard is reached:
        // under it scripts use only the top of the stack.
        if (threadSanitizer && size > kTsanStack)
            unten = std::max(unten, static_cast<const char*>(low) + (size - kTsanStack));
        return unten;
    }();
    return floor;
}

// Executes the main routine from a fresh state; nothing in globals_ or objectCells_ survives from
// an earlier run. A stop request sets terminated, while script errors set ok to false with message
// and class.
RunOutcome Interpreter::run()
{
    RunOutcome out;
    stackFloor_ = StackFloor();
    // The fallback counts 1 MiB down from the current frame, since the real lower end is not
    // known.
    if (!stackFloor_) // bounds unknown: the budget of a small thread
        stackFloor_ = static_cast<const char*>(__builtin_frame_address(0)) - 1024 * 1024;
    try {
        globals_.clear();
        globals_.reserve(prog_.globals.size());
        // Globals are appended in program order because GlobalGet nodes address them by index. The
        // vector keeps its size until the run ends, so pointers that lref takes into it stay
        // valid.
        for (const GlobalEntry& g : prog_.globals)
            globals_.push_back(initialValue(g.type));
        objectCells_.assign(prog_.externs.size(), nullptr);
        inRun_ = true;
        checkStop();
        const RoutineEntry& r = prog_.routines[size_t(prog_.mainRoutine)];
        QVarLengthArray<Value, 16> locals(qsizetype(r.localTypes.size()));
        for (size_t k = 0; k < r.localTypes.size(); ++k)
            locals[qsizetype(k)] = initialValue(r.localTypes[k]);
        // The main routine gets no reference parameters, hence the null refs pointer.
        frame_ = {locals.data(), nullptr};
        exec(r.body);
    } catch (const Terminated&) {
        out.terminated = true;
    } catch (const Raised& e) {
        outcomeOf(e, out);
    } catch (const ScriptError& e) {
        // Reached by errors thrown outside exec and eval, for example while the globals are being
        // built. No node is known there, so no position is set.
        out.ok = false;
        out.message = e.message;
        out.exceptionClass = e.className;
    }
    // From here on callRoutine refuses calls. It has to, since the locals that frame_ pointed to
    // no longer exist once the try block is left.
    inRun_ = false;
    handling_.clear();
    globals_.clear();
    objectCells_.clear();
    return out;
}

// Builds the start value of a variable from its type entry. Static arrays are filled completely,
// with a recursive call per element so that nested arrays each get their own ArrayData;
// array[5..8] gives low 5 and 8 - 5 + 1 = 4 items. Other kinds take the default of their kind.
Value Interpreter::initialValue(qint32 type) const
{
    const TypeEntry& t = prog_.types[size_t(type)];
    if (t.kind == TKind::StaticArray) {
        auto arr = std::make_shared<ArrayData>();
        arr->low = t.low;
        const qint64 n = t.high - t.low + 1;
        arr->items.reserve(size_t(n));
        for (qint64 k = 0; k < n; ++k)
            arr->items.push_back(initialValue(t.elem));
        return Value::fromArray(std::move(arr));
    }
    return defaultValueOf(t.kind);
}

// Translates an exception that no handler caught. Scripts can raise objects other than
// ScriptException; these carry no message here, so the class name stands in and the message is not
// left empty.
void Interpreter::outcomeOf(const Raised& e, RunOutcome& out) const
{
    out.ok = false;
    out.pos = e.pos;
    if (auto* ex = qobject_cast<ScriptException*>(e.exception->object))
        out.message = ex->message;
    out.exceptionClass = e.exception->cls ? e.exception->cls->name : QStringLiteral("Exception");
    if (out.message.isEmpty())
        out.message = out.exceptionClass;
}

// Looks a routine up by name, ignoring case as Pascal does. The main routine and entries without a
// body or a valid name index are passed over; with several matches the first in program order
// wins.
const RoutineEntry* Interpreter::findRoutine(const QString& name) const
{
    for (size_t i = 0; i < prog_.routines.size(); ++i) {
        const RoutineEntry& r = prog_.routines[i];
        if (qint32(i) == prog_.mainRoutine || r.body < 0 || r.name < 0 ||
            size_t(r.name) >= prog_.strings.size())
            continue;
        if (prog_.strings[size_t(r.name)].compare(name, Qt::CaseInsensitive) == 0)
            return &r;
    }
    return nullptr;
}

// Entry for host code that calls a script routine, valid only while run is active, on the thread
// of that run, because it uses its stack floor and frame. Var and out parameters are bound
// directly to the elements of args, so the caller finds their new values there afterwards. A
// function result is not passed back. Terminated is not caught here and unwinds further, so a stop
// ends the whole run.
RunOutcome Interpreter::callRoutine(const QString& name, std::vector<Value>& args)
{
    RunOutcome out;
    const RoutineEntry* r = findRoutine(name);
    if (!inRun_ || !r) {
        out.ok = false;
        out.message = QStringLiteral("Unbekannte Routine: '%1'").arg(name);
        out.exceptionClass = QStringLiteral("Exception");
        return out;
    }
    // Missing arguments become empty values and surplus ones are ignored. The resize must come
    // before the loop below, which stores pointers to elements of args that a later reallocation
    // would invalidate.
    if (args.size() < r->params.size())
        args.resize(r->params.size());
    // Remembers how many exceptions were being handled at entry, so the list can be cut back to
    // that depth however the routine ends.
    const size_t handling = handling_.size();
    try {
        checkStop();
        if (static_cast<const char*>(__builtin_frame_address(0)) < stackFloor_)
            fail(QStringLiteral("Stapelüberlauf: zu viele verschachtelte Aufrufe"),
                 QStringLiteral("EStackOverflow"));
        QVarLengthArray<Value, 16> locals(qsizetype(r->localTypes.size()));
        QVarLengthArray<Value*, 8> refs(r->refCount);
        qint32 valueParams = 0;
        for (size_t k = 0; k < r->params.size(); ++k) {
            const ParamEntry& pe = r->params[k];
            const TKind kind = prog_.types[size_t(pe.type)].kind;
            if (pe.mode == ParamMode::Var || pe.mode == ParamMode::Out) {
                args[k] = coerce(args[k], kind);
                refs[pe.slot] = &args[k];
            } else {
                locals[pe.slot] = coerce(args[k].cloned(), kind);
                ++valueParams;
            }
        }
        // Value parameters fill the first slots of locals, so the remaining variables start at the
        // count of value parameters. Reference parameters live in refs and take no slot here.
        for (size_t k = size_t(valueParams); k < r->localTypes.size(); ++k)
            locals[qsizetype(k)] = initialValue(r->localTypes[k]);
        const Frame saved = frame_;
        frame_ = {locals.data(), refs.data()};
        // The destructor puts the caller's frame back on normal return and on any exception.
        // Without it frame_ would keep pointing at the locals of a routine that has ended.
        struct Restore
        {
            Interpreter& in;
            Frame f;
            ~Restore() { in.frame_ = f; }
        } restore{*this, saved};
        exec(r->body);
    } catch (const Raised& e) {
        outcomeOf(e, out);
    } catch (const ScriptError& e) {
        out.ok = false;
        out.message = e.message;
        out.exceptionClass = e.className;
    }
    handling_.resize(handling);
    return out;
}

// Wraps an object created for the script and enforces the limit on live owned objects. With owned
// set, the object belongs to this method from the call on: it is deleted when the limit refuses
// it, so the caller must not delete it again after the error.
Value Interpreter::makeObject(QObject* object, const QString& className, bool owned)
{
    if (object && owned && *live_ >= kMaxLiveObjects) {
        delete object;
        throw ScriptError(QStringLiteral("Zu viele Objekte"), QStringLiteral("EOutOfMemory"));
    }
    return wrapObject(object, className, owned);
}

// Creates the cell through which script values share one object; a null object gives an empty
// value. The class is looked up by its upper-case name and falls back to TOBJECT when it is not
// registered. Owned objects are counted in live_, which makeObject compares with its limit.
Value Interpreter::wrapObject(QObject* object, const QString& className, bool owned)
{
    if (!object)
        return Value();
    auto cell = std::make_shared<ObjectCell>();
    cell->object = object;
    cell->cls = reg_.classDef(className.toUpper());
    if (!cell->cls)
        cell->cls = reg_.classDef(QStringLiteral("TOBJECT"));
    if (owned) {
        cell->owned = true;
        cell->liveCounter = live_;
        ++*live_;
    }
    return Value::fromObject(std::move(cell));
}

// Builds the script exception object for an error. A class name the registry does not know is
// replaced by Exception, so handlers for that class can still match it.
Value Interpreter::makeException(const QString& cls, const QString& message)
{
    QString name = cls;
    if (!reg_.classDef(name.toUpper()))
        name = QStringLiteral("Exception");
    // Not held to the object limit: the error of reaching it must still reach the script
    // with its position. The exception is freed with its last reference.
    return wrapObject(new ScriptException(message), name, true);
}

// Turns an error without a position into a Raised at the given node. Raised is a separate type
// that the ScriptError handlers in exec and eval do not catch, so the innermost node that saw the
// error sets the position and outer nodes leave it alone.
void Interpreter::raise(const ScriptError& e, const Node& at)
{
    Value ex = makeException(e.className, e.message);
    throw Raised{ex.objectValue(), posOf(at)};
}

// Gate before access to an object's members: returns the cell only if it holds an object that has
// not been freed, and otherwise throws an error naming the member. The reference points into the
// cell held by v, so v or another reference must outlive its use.
const ObjectCell& Interpreter::liveCell(const Value& v, const QString& member) const
{
    if (v.isNull())
        throw ScriptError(
            QStringLiteral("Objekt ist nicht zugewiesen (Zugriff auf '%1')").arg(member),
            QStringLiteral("EAccessViolation"));
    if (!v.isObject())
        throw ScriptError(QStringLiteral("'%1' ist nur für Objekte verfügbar").arg(member),
                          QStringLiteral("EInvalidCast"));
    const ObjectCell& c = *v.objectValue();
    // An unfreed cell without an object is reported as unassigned, a freed one as freed. The two
    // cases are told apart so that the script author sees which mistake was made.
    if (!c.freed && !c.object)
        throw ScriptError(
            QStringLiteral("Objekt ist nicht zugewiesen (Zugriff auf '%1')").arg(member),
            QStringLiteral("EAccessViolation"));
    if (c.freed)
        throw ScriptError(QStringLiteral("Zugriff auf ein freigegebenes Objekt ('%1')").arg(member),
                          QStringLiteral("EAccessViolation"));
    return c;
}

// Gives the value of an object supplied from outside the script. The cell is made at first use and
// then shared for the rest of the run, so repeated accesses refer to the same cell.
Value Interpreter::objectValueOf(qint32 ext)
{
    ObjectRef& cell = objectCells_[size_t(ext)];
    if (!cell) {
        const ObjectDef* def = link_.objects[size_t(ext)];
        cell = std::make_shared<ObjectCell>();
        cell->object = def->object;
        cell->cls = def->cls;
    }
    return Value::fromObject(cell);
}

// Executes one statement and gives errors raised directly in it their position. Errors from nested
// statements and expressions already arrive as Raised and pass through unchanged.
Interpreter::Flow Interpreter::exec(qint32 i)
{
    const Node& n = node(i);
    try {
        return execInner(n);
    } catch (const ScriptError& e) {
        raise(e, n);
    }
}

// Carries out one statement by kind. Anything but Flow::Normal makes a block stop and hand the
// flow outwards until a loop takes Break or Continue; Exit goes through loops as well, up to the
// body of the routine.
Interpreter::Flow Interpreter::execInner(const Node& n)
{
    switch (n.kind) {
    case NK::Block:
        for (int k = 0; k < n.count; ++k) {
            const Flow f = exec(listItem(n, k));
            if (f != Flow::Normal)
                return f;
        }
        return Flow::Normal;
    case NK::Assign:
        assign(n);
        return Flow::Normal;
    case NK::ExprStmt:
        eval(n.a);
        return Flow::Normal;
    case NK::If:
        if (eval(n.a).toBool())
            return exec(n.b);
        return n.c >= 0 ? exec(n.c) : Flow::Normal;
    case NK::While:
        while (eval(n.a).toBool()) {
            // Checked on each pass, so a loop with an empty body can still be stopped.
            checkStop();
            const Flow f = exec(n.b);
            if (f == Flow::Break)
                break;
            if (f == Flow::Exit)
                return f;
        }
        return Flow::Normal;
    case NK::Repeat:
        for (;;) {
            checkStop();
            bool leave = false;
            for (int k = 0; k < n.count && !leave; ++k) {
                const Flow f = exec(listItem(n, k));
                if (f == Flow::Exit)
                    return f;
                if (f == Flow::Break)
                    return Flow::Normal;
                // Continue skips the rest of the body but not the until condition, which is still
                // evaluated below. Returning to the top directly would skip that test.
                if (f == Flow::Continue)
                    leave = true;
            }
            if (eval(n.a).toBool())
                return Flow::Normal;
        }
    case NK::For:
        return execFor(n);
    case NK::Case:
        return execCase(n);
    case NK::TryExcept:
        return execTryExcept(n);
    // The finally block runs after normal completion, after Break, Continue or Exit, and after a
    // script exception. Only Raised is caught, so Terminated passes without running it and a stop
    // is not delayed by script code. A flow other than Normal from the finally block replaces that
    // of the try block; an exception raised in it replaces the pending one.
    case NK::TryFinally: {
        Flow f;
        try {
            f = exec(n.a);
        } catch (const Raised&) {
            exec(n.b);
            throw;
        }
        const Flow g = exec(n.b);
        return g != Flow::Normal ? g : f;
    }
    // Without an operand the innermost exception being handled is raised again, with the position
    // of this statement. An operand may be a live object, or a string, which becomes the message
    // of a new Exception.
    case NK::Raise: {
        if (n.a < 0) {
            if (handling_.empty())
                fail(QStringLiteral("Keine Exception zum erneuten Auslösen"));
            throw Raised{handling_.back(), posOf(n)};
        }
        const Value v = eval(n.a);
        if (v.isObject() && !v.objectValue()->freed)
            throw Raised{v.objectValue(), posOf(n)};
        if (v.isString()) {
            const Value ex = makeException(QStringLiteral("Exception"), v.stringValue());
            throw Raised{ex.objectValue(), posOf(n)};
        }
        fail(QStringLiteral("Exception-Objekt erwartet"));
    }
    case NK::Exit:
        // Exit(value): b is the result slot of the running function (checked by the
        // resolver and by the loader).
        if (n.a >= 0)
            frame_.locals[n.b] = coerce(eval(n.a).cloned(), TKind(n.op));
        return Flow::Exit;
    case NK::Break:
        return Flow::Break;
    case NK::Continue:
        return Flow::Continue;
    // An expression node in statement position is evaluated and its value dropped. Its index is
    // computed from its address, so n must refer to the element inside prog_.nodes and not to a
    // copy.
    default:
        eval(qint32(&n - prog_.nodes.data()));
        return Flow::Normal;
    }
}

// Both bounds are evaluated once before the first pass, so changes to them in the body have no
// effect. Counting uses i and not the script variable, which is rewritten at the start of each
// pass. When the range is empty, as in 3 to 2, the variable keeps its old value.
Interpreter::Flow Interpreter::execFor(const Node& n)
{
    Keep keep;
    const Value start = eval(n.b);
    const Value stop = eval(n.c);
    Value* var = lref(n.a, keep);
    const TKind kind = TKind(node(n.a).op);
    // One single-character bound is enough to count over characters: 'a' to 'c' runs i from 97 to
    // 99 and stores each value as a one-character string.
    const bool chars = isOrdinalString(start) || isOrdinalString(stop);
    const qint64 s = chars && start.isString() ? start.stringValue()[0].unicode() : start.toInt64();
    const qint64 e = chars && stop.isString() ? stop.stringValue()[0].unicode() : stop.toInt64();
    const bool down = n.op == 1;
    if (down ? s < e : s > e)
        return Flow::Normal;
    for (qint64 i = s;; down ? --i : ++i) {
        *var = chars ? Value::fromString(QString(QChar(char16_t(i))))
                     : coerce(Value::fromInt(i), kind);
        checkStop();
        const Flow f = exec(n.d);
        if (f == Flow::Break)
            break;
        if (f == Flow::Exit)
            return f;
        // The end is tested before i is stepped. With an end value of 9223372036854775807 a test
        // after the step would overflow.
        if (i == e)
            break;
    }
    return Flow::Normal;
}

// Tests the labels in source order and evaluates each only when it is reached; the first hit runs
// its arm and later arms are ignored. Range labels include both ends, so 1..3 matches 3. Without a
// hit the else part runs if there is one. A Break inside an arm is returned and so acts on the
// surrounding loop.
Interpreter::Flow Interpreter::execCase(const Node& n)
{
    const Value sel = eval(n.a);
    for (int k = 0; k < n.count; ++k) {
        const Node& arm = node(listItem(n, k));
        for (int l = 0; l < arm.count; ++l) {
            const Node& lab = node(listItem(arm, l));
            bool hit;
            if (lab.kind == NK::Range) {
                const Value lo = eval(lab.a), hi = eval(lab.b);
                hit = compareValues(lo, sel) <= 0 && compareValues(sel, hi) <= 0;
            } else {
                hit = valuesEqual(sel, eval(listItem(arm, l)));
            }
            if (hit)
                return exec(arm.a);
        }
    }
    return n.b >= 0 ? exec(n.b) : Flow::Normal;
}

// Runs the block and, if it raises, the first handler whose class the exception has or inherits
// from. A handler for a base class therefore hides later ones for its descendants. Without a match
// the else part runs, and without that the same exception continues outwards with its original
// position.
Interpreter::Flow Interpreter::execTryExcept(const Node& n)
{
    try {
        return exec(n.a);
    } catch (const Raised& r) {
        const ClassDef* cls = r.exception->cls.get();
        for (int k = 0; k < n.count; ++k) {
            const Node& h = node(listItem(n, k));
            const auto& want = link_.classes[size_t(h.a)];
            if (cls && want && cls->inheritsFrom(want->upperName)) {
                if (h.b >= 0)
                    frame_.locals[h.b] = Value::fromObject(r.exception);
                // Makes the exception available to a raise without operand inside the handler. Pop
                // removes it again even when the handler itself raises, so the last entry belongs
                // to the innermost active handler.
                handling_.push_back(r.exception);
                struct Pop
                {
                    std::vector<ObjectRef>& v;
                    ~Pop() { v.pop_back(); }
                } pop{handling_};
                return exec(h.c);
            }
        }
        if (n.b >= 0) {
            handling_.push_back(r.exception);
            struct Pop
            {
                std::vector<ObjectRef>& v;
                ~Pop() { v.pop_back(); }
            } pop{handling_};
            return exec(n.b);
        }
        throw;
    }
}

// Finds the storage behind a variable expression, for writes and var parameters. The pointer may
// lead into an array, so the caller must let keep live as long as it uses the pointer.
Value* Interpreter::lref(qint32 i, Keep& keep)
{
    const Node& n = node(i);
    switch (n.kind) {
    case NK::LocalGet:
        return &frame_.locals[n.a];
    case NK::GlobalGet:
        return &globals_[size_t(n.a)];
    case NK::RefGet:
        return frame_.refs[n.a];
    case NK::Index: {
        Value* base = lref(n.a, keep);
        for (int k = 0; k < n.count; ++k) {
            if (!base->isArray())
                fail(base->isString()
                         ? QStringLiteral("Ein Zeichen eines Strings ist hier nicht erlaubt")
                         : QStringLiteral("Array erwartet"),
                     QStringLiteral("EInvalidCast"));
            // The reference is taken before the index is evaluated, because the index may call a
            // routine that assigns a new array to the same variable. The old array then stays
            // alive and base does not dangle.
            ArrayRef arr = base->arrayValue();
            base = &arrayItem(arr, eval(listItem(n, k)).toInt64());
            keep.push_back(std::move(arr));
        }
        return base;
    }
    default:
        fail(QStringLiteral("Variable erwartet"));
    }
}

// The right side is evaluated before any index or object on the left, and the target decides how
// it is stored: variables directly, elements through indexSet, properties through their setter.
void Interpreter::assign(const Node& n)
{
    const Node& t = node(n.a);
    Value v = eval(n.b);
    switch (t.kind) {
    case NK::LocalGet:
        frame_.locals[t.a] = coerceMove(v.isArray() ? v.cloned() : std::move(v), TKind(t.op));
        return;
    case NK::GlobalGet:
        globals_[size_t(t.a)] = coerceMove(v.isArray() ? v.cloned() : std::move(v), TKind(t.op));
        return;
    case NK::RefGet:
        *frame_.refs[t.a] = coerceMove(v.isArray() ? v.cloned() : std::move(v), TKind(t.op));
        return;
    case NK::Index: {
        Keep keep;
        const NK bk = node(t.a).kind;
        // If the indexed base is itself a variable or element, it is changed in place through
        // lref. Any other base, such as a call result, is evaluated into a temporary that indexSet
        // works on.
        if (bk == NK::LocalGet || bk == NK::GlobalGet || bk == NK::RefGet || bk == NK::Index) {
            Value* base = lref(t.a, keep);
            indexSet(base, t, 0, v, TKind(t.op));
        } else {
            Value base = eval(t.a);
            indexSet(&base, t, 0, v, TKind(t.op));
        }
        return;
    }
    case NK::GetMember:
        setProperty(eval(t.a), prog_.strings[size_t(t.b)], {}, v);
        return;
    case NK::IndexedProp: {
        const Value obj = eval(t.a);
        const QString& name = prog_.strings[size_t(t.b)];
        const ObjectCell& cell = liveCell(obj, name);
        const PropertyDef* p = cell.cls ? cell.cls->findProperty(name) : nullptr;
        QVarLengthArray<Value, 4> idx;
        for (int k = 0; k < t.count; ++k)
            idx.push_back(eval(listItem(t, k)));
        // A property with its own indexes receives them together with the value in one setter
        // call. Otherwise the property is read first and the indexes apply to the value it
        // returned.
        if (p && p->indexCount > 0) {
            setProperty(obj, name, idx, v);
            return;
        }
        Value inner = getMember(t); // t.a and t.b have the GetMember layout
        indexSet(&inner, t, 0, v, TKind::Variant);
        return;
    }
    default:
        fail(QStringLiteral("Der linken Seite kann nichts zugewiesen werden"));
    }
}

// Walks the indexes from first on and stores v at the last one. Arrays are followed one index at a
// time, a string accepts only the final index, and an object ends the walk by passing the value to
// its default property.
void Interpreter::indexSet(Value* base, const Node& n, int first, const Value& v, TKind kind)
{
    Keep keep;
    for (int k = first; k < n.count; ++k) {
        const bool last = k == n.count - 1;
        if (base->isArray()) {
            ArrayRef arr = base->arrayValue();
            base = &arrayItem(arr, eval(listItem(n, k)).toInt64());
            keep.push_back(std::move(arr));
            if (last)
                *base = coerce(v.cloned(), kind);
            continue;
        }
        if (base->isString() && last) {
            const qint64 ix = eval(listItem(n, k)).toInt64();
            QString& s = base->stringRef();
            // String positions start at 1: with s = 'abc', s[2] := 'x' passes the check and writes
            // element 1, giving 'axc'. Index 0 and indexes beyond the length raise ERangeError.
            if (ix < 1 || ix > s.size())
                failIndex(ix);
            const QString c = v.toString();
            if (c.size() != 1)
                fail(QStringLiteral("Ein einzelnes Zeichen erwartet"),
                     QStringLiteral("EConvertError"));
            s[qsizetype(ix - 1)] = c[0];
            return;
        }
        // Null takes this branch as well, so that liveCell reports an unassigned object instead of
        // a missing array.
        if (base->isObject() || base->isNull()) {
            const ObjectCell& cell = liveCell(*base, QStringLiteral("[]"));
            const PropertyDef* p = cell.cls ? cell.cls->findDefaultProperty() : nullptr;
            if (!p)
                fail(QStringLiteral("Klasse %1 hat keine Standardeigenschaft")
                         .arg(cell.cls ? cell.cls->name : QString()));
            // All indexes that are left belong to the default property, so the walk ends here.
            QVarLengthArray<Value, 4> idx;
            for (int j = k; j < n.count; ++j)
                idx.push_back(eval(listItem(n, j)));
            setProperty(*base, p->upperName, idx, v);
            return;
        }
        fail(QStringLiteral("Array erwartet"), QStringLiteral("EInvalidCast"));
    }
}

// Writes a property through its setter. The setter receives the indexes first and the new value as
// last argument, already converted to the property's type unless that is Variant.
void Interpreter::setProperty(const Value& obj, const QString& upper,
                              const QVarLengthArray<Value, 4>& idx, const Value& v)
{
    const ObjectCell& cell = liveCell(obj, upper);
    const PropertyDef* p = cell.cls ? cell.cls->findProperty(upper) : nullptr;
    if (!p)
        fail(QStringLiteral("Unbekannte Eigenschaft: '%1'").arg(upper));
    if (!p->setter)
        fail(QStringLiteral("Eigenschaft '%1' kann nicht geschrieben werden").arg(p->name));
    QVarLengthArray<Value, 4> args = idx;
    args.push_back(p->kind == TKind::Variant ? v : coerce(v, p->kind));
    checkStop();
    CallContext ctx(this, cell.object, cell.cls.get(), p->upperName, args.data(), int(args.size()));
    p->setter(ctx);
}

// Reads a property through its getter with the given indexes. The cell is passed by reference, so
// the caller must hold it for the duration of the call.
Value Interpreter::getProperty(const ObjectCell& cell, const PropertyDef* p,
                               QVarLengthArray<Value, 4>& idx)
{
    if (!p->getter)
        fail(QStringLiteral("Eigenschaft '%1' kann nicht gelesen werden").arg(p->name));
    checkStop();
    CallContext ctx(this, cell.object, cell.cls.get(), p->upperName, idx.data(), int(idx.size()));
    return p->getter(ctx);
}

// Evaluates one expression and attaches positions in the same way as exec does for statements.
Value Interpreter::eval(qint32 i)
{
    const Node& n = node(i);
    try {
        return evalInner(n);
    } catch (const ScriptError& e) {
        raise(e, n);
    }
}

Value Interpreter::evalInner(const Node& n)
{
    switch (n.kind) {
    case NK::Const:
        return prog_.constants[size_t(n.a)];
    case NK::LocalGet:
        return frame_.locals[n.a];
    case NK::GlobalGet:
        return globals_[size_t(n.a)];
    case NK::RefGet:
        return *frame_.refs[n.a];
    case NK::ObjectGet:
        return objectValueOf(n.a);
    case NK::Unary: {
        const Value v = eval(n.a);
        switch (Op(n.op)) {
        case Op::Neg:
            if (v.isInt())
                return Value::fromInt(qint64(0 - quint64(v.intValue())));
            return Value::fromFloat(-v.toFloat());
        case Op::Not:
            // On integers not inverts the bits, so not 5 is -6; every other value is taken as a
            // boolean.
            if (v.isInt())
                return Value::fromInt(~v.intValue());
            return Value::fromBool(!v.toBool());
        default:
            if (!v.isNumber())
                return Value::fromFloat(v.toFloat());
            return v;
        }
    }
    case NK::Binary:
        return binary(n);
    case NK::CallScript:
        return callScript(n);
    case NK::CallExtern:
        return callHost(link_.functions[size_t(n.a)], nullptr, nullptr, n, 0);
    case NK::CallMethod:
        return callMethod(n);
    case NK::Construct:
        return construct(n);
    case NK::GetMember:
        return getMember(n);
    case NK::Index:
        return indexGet(n);
    case NK::IndexedProp:
        return indexedPropGet(n);
    // Builds a set or open array as an ordinary array value and writes ranges out: ['a'..'c', 'x']
    // gives four one-character strings. A range whose start lies above its end adds nothing.
    case NK::SetCtor: {
        auto arr = std::make_shared<ArrayData>();
        for (int k = 0; k < n.count; ++k) {
            const Node& e = node(listItem(n, k));
            if (e.kind == NK::Range) {
                const Value lo = eval(e.a), hi = eval(e.b);
                const bool chars = isOrdinalString(lo);
                const qint64 a = chars ? lo.stringValue()[0].unicode() : lo.toInt64();
                const qint64 b =
                    chars && isOrdinalString(hi) ? hi.stringValue()[0].unicode() : hi.toInt64();
                // Each range is written out in memory, so its span is limited before the loop
                // starts.
                if (b - a > 65536)
                    fail(QStringLiteral("Bereich zu groß"));
                for (qint64 x = a; x <= b; ++x)
                    arr->items.push_back(chars ? Value::fromString(QString(QChar(char16_t(x))))
                                               : Value::fromInt(x));
            } else {
                arr->items.push_back(eval(listItem(n, k)));
            }
        }
        return Value::fromArray(std::move(arr));
    }
    // The set is passed as a node and not as a value, so inSet can test a set constructor without
    // building it.
    case NK::In:
        return Value::fromBool(inSet(eval(n.a), n.b));
    case NK::Is: {
        const Value v = eval(n.a);
        QObject* o = v.toObject();
        if (!o)
            return Value::fromBool(false);
        const auto& want = link_.classes[size_t(n.b)];
        const ClassDef* cls = v.objectValue()->cls.get();
        return Value::fromBool(cls && want && cls->inheritsFrom(want->upperName));
    }
    // A value without an object passes through unchanged, so as on nil gives nil and raises no
    // cast error.
    case NK::As: {
        const Value v = eval(n.a);
        if (!v.toObject())
            return v;
        const auto& want = link_.classes[size_t(n.b)];
        const ClassDef* cls = v.objectValue()->cls.get();
        if (!(cls && want && cls->inheritsFrom(want->upperName)))
            fail(QStringLiteral("Ungültige Typumwandlung"), QStringLiteral("EInvalidCast"));
        return v;
    }
    case NK::Cast: {
        const Value v = eval(n.a);
        const TKind k = TKind(n.op);
        // Only the low 16 bits become the character: 65601 is 65536 + 65 and gives 'A'.
        if (k == TKind::Char && v.isNumber())
            return Value::fromString(QString(QChar(char16_t(v.toInt64() & 0xFFFF))));
        // A single character cast to a number is read as a number first and as a character code
        // second: '7' goes on to coerce as text, while 'A' does not parse and becomes 65.
        if (k != TKind::Char && k != TKind::String && k != TKind::Variant && isOrdinalString(v)) {
            qint64 dummy;
            if (!parseInt(v.stringValue(), dummy))
                return coerce(Value::fromInt(v.stringValue()[0].unicode()), k);
        }
        return coerce(v, k);
    }
    case NK::Intrinsic:
        return intrinsic(n);
    default:
        fail(QStringLiteral("Anweisung an dieser Stelle nicht erlaubt"));
    }
}

// And and or decide by the left operand. If it is boolean, the right side is evaluated only when
// needed, so scripts can write Assigned(x) and x.Active. With any other type both sides are
// evaluated and combined by applyBinary.
Value Interpreter::binary(const Node& n)
{
    const Op op = Op(n.op);
    if (op == Op::And || op == Op::Or) {
        const Value a = eval(n.a);
        if (a.isBool()) {
            // Boolean evaluation stops as soon as the result is known.
            if (op == Op::And && !a.boolValue())
                return a;
            if (op == Op::Or && a.boolValue())
                return a;
            return Value::fromBool(eval(n.b).toBool());
        }
        return applyBinary(op, a, eval(n.b));
    }
    const Value a = eval(n.a);
    const Value b = eval(n.b);
    // Shortcut for the frequent case of adding two integers, which needs no look at other type
    // combinations.
    if (op == Op::Add && a.isInt() && b.isInt())
        return Value::fromInt(wrapAdd(a.intValue(), b.intValue()));
    return applyBinary(op, a, b);
}

// Membership test for the in operator. For a set constructor the elements are evaluated one by one
// until one matches, and a range compares just its two ends, so x in [1..1000000] creates no
// array. Any other expression must yield an array, which is searched.
bool Interpreter::inSet(const Value& v, qint32 setNode)
{
    const Node& s = node(setNode);
    if (s.kind == NK::SetCtor) {
        for (int k = 0; k < s.count; ++k) {
            const Node& e = node(listItem(s, k));
            if (e.kind == NK::Range) {
                const Value lo = eval(e.a), hi = eval(e.b);
                if (compareValues(lo, v) <= 0 && compareValues(v, hi) <= 0)
                    return true;
            } else if (valuesEqual(v, eval(listItem(s, k)))) {
                return true;
            }
        }
        return false;
    }
    const Value set = eval(setNode);
    if (!set.isArray())
        fail(QStringLiteral("Menge erwartet"), QStringLiteral("EInvalidCast"));
    for (const Value& e : set.arrayValue()->items)
        if (valuesEqual(v, e))
            return true;
    return false;
}

// Calls a script routine with new locals on the native stack, so script recursion uses native
// stack and has to be bounded here. Arguments are evaluated while frame_ still belongs to the
// caller; only then is the frame switched.
Value Interpreter::callScript(const Node& n)
{
    checkStop();
    // The stack grows downwards on every platform this runs on. The frame address, not a
    // local's: under the address sanitizer locals may live on a separate fake stack.
    if (static_cast<const char*>(__builtin_frame_address(0)) < stackFloor_)
        fail(QStringLiteral("Stapelüberlauf: zu viele verschachtelte Aufrufe"),
             QStringLiteral("EStackOverflow"));
    const RoutineEntry& r = prog_.routines[size_t(n.a)];
    QVarLengthArray<Value, 16> locals(qsizetype(r.localTypes.size()));
    QVarLengthArray<Value*, 8> refs(r.refCount);
    // Must stay alive until the body has run, because var parameters may point to elements of
    // arrays that the body replaces.
    Keep keep;
    qint32 valueParams = 0;
    for (size_t k = 0; k < r.params.size(); ++k) {
        const ParamEntry& pe = r.params[k];
        const qint32 arg = listItem(n, int(k));
        if (pe.mode == ParamMode::Var || pe.mode == ParamMode::Out) {
            refs[pe.slot] = lref(arg, keep);
        } else {
            locals[pe.slot] = coerceMove(eval(arg).cloned(), prog_.types[size_t(pe.type)].kind);
            ++valueParams;
        }
    }
    // Relies on value parameters having the slots from 0 up without gaps. With (a; var b; c), a
    // and c take slots 0 and 1, b goes to refs, and variables, including the result, start at slot
    // 2.
    for (size_t k = size_t(valueParams); k < r.localTypes.size(); ++k)
        locals[qsizetype(k)] = initialValue(r.localTypes[k]);
    const Frame saved = frame_;
    frame_ = {locals.data(), refs.data()};
    struct Restore
    {
        Interpreter& in;
        Frame f;
        ~Restore() { in.frame_ = f; }
    } restore{*this, saved};
    exec(r.body);
    return r.resultSlot >= 0 ? locals[r.resultSlot] : Value();
}

// Common path for native functions, methods and constructors. Plain functions pass neither
// instance nor class, constructors only the class, methods both. Arguments are evaluated into a
// local array, omitted ones take their declared default, and var arguments are copied back after
// the handler returns.
Value Interpreter::callHost(const FunctionDef* f, QObject* instance, const ClassDef* cls,
                            const Node& n, int firstArg)
{
    const int given = n.count - firstArg;
    const int pc = int(f->params.size());
    if (given > pc)
        fail(QStringLiteral("Zu viele Parameter für '%1'").arg(f->name));
    if (given < f->minArgs)
        fail(QStringLiteral("Nicht genügend Parameter für '%1'").arg(f->name));
    QVarLengthArray<Value, 8> args(pc);
    for (int k = 0; k < pc; ++k)
        args[k] = k < given ? eval(listItem(n, firstArg + k)) : f->params[size_t(k)].defaultValue;
    checkStop();
    Value result;
    if (f->handler) {
        CallContext ctx(this, instance, cls, f->upperName, args.data(), pc);
        // Terminated and Raised must be rethrown first, or the catch-all below would turn a stop
        // or a positioned script exception into a new error. All other C++ exceptions become
        // script errors, so scripts can handle them.
        try {
            result = f->handler(ctx);
        } catch (const Terminated&) {
            throw;
        } catch (const Raised&) {
            throw;
        } catch (const ScriptError& e) {
            raise(e, n);
        } catch (const std::exception& e) {
            raise(ScriptError(QString::fromLocal8Bit(e.what())), n);
        } catch (...) {
            raise(ScriptError(QStringLiteral("Unbekannter Fehler in '%1'").arg(f->name)), n);
        }
    }
    // A stop requested while the handler was running takes effect here, before results reach the
    // script.
    checkStop();
    // Bit k marks parameter k as var: a mask of 5 copies arguments 0 and 2 back. Arguments that
    // are not variables are skipped, as there is no place to write to. If the handler throws, no
    // variable is changed here.
    if (f->varMask) {
        for (int k = 0; k < given && k < 64; ++k) {
            if (!((f->varMask >> k) & 1))
                continue;
            const qint32 arg = listItem(n, firstArg + k);
            const NK ak = node(arg).kind;
            if (ak != NK::LocalGet && ak != NK::GlobalGet && ak != NK::RefGet && ak != NK::Index)
                continue;
            Keep keep;
            Value* target = lref(arg, keep);
            *target = coerce(args[k], TKind(node(arg).op));
        }
    }
    if (!f->isFunction)
        return Value();
    return coerceMove(std::move(result), f->resultKind);
}

// Maps a script index to an element by subtracting the lower bound: in array[5..8] index 7 is
// element 2. An index outside the bounds raises ERangeError with the index as written. The
// reference is valid only while the array lives.
Value& Interpreter::arrayItem(const ArrayRef& arr, qint64 ix)
{
    const qint64 off = ix - arr->low;
    if (off < 0 || off >= qint64(arr->items.size()))
        failIndex(ix);
    return arr->items[size_t(off)];
}

void Interpreter::failIndex(qint64 ix)
{
    fail(QStringLiteral("Index außerhalb des gültigen Bereichs (%1)").arg(ix),
         QStringLiteral("ERangeError"));
}

// Members that every object has, tried before those of the class. An empty optional means the name
// is not one of them, whereas an optional holding an empty value means that Free or Destroy is
// done. Free on nil does nothing, as in Pascal. Names are compared in upper case.
std::optional<Value> Interpreter::builtinMember(const Value& obj, const QString& name)
{
    if (name == QLatin1String("FREE") || name == QLatin1String("DESTROY")) {
        if (obj.isObject())
            obj.objectValue()->release();
        return Value();
    }
    if (name == QLatin1String("CLASSNAME")) {
        const ObjectCell& cell = liveCell(obj, name);
        return Value::fromString(cell.cls ? cell.cls->name : QStringLiteral("TObject"));
    }
    return std::nullopt;
}

// Order of lookup: built-in members, methods of the class, then indexed properties, so that
// Obj.Items(3) reads the property like Obj.Items[3].
Value Interpreter::callMethod(const Node& n)
{
    const Value obj = eval(n.a);
    const QString& name = prog_.strings[size_t(n.b)];
    if (std::optional<Value> v = builtinMember(obj, name))
        return *v;
    const ObjectCell& cell = liveCell(obj, name);
    const FunctionDef* f = cell.cls ? cell.cls->findMethod(name) : nullptr;
    if (!f) {
        const PropertyDef* p = cell.cls ? cell.cls->findProperty(name) : nullptr;
        if (p && p->indexCount > 0) {
            QVarLengthArray<Value, 4> idx;
            for (int k = 0; k < n.count; ++k)
                idx.push_back(eval(listItem(n, k)));
            return getProperty(cell, p, idx);
        }
        fail(QStringLiteral("Unbekannte Methode: '%1'").arg(name));
    }
    // Keep the object alive while its method runs, even if the method frees it.
    const ObjectRef hold = obj.objectValue();
    return callHost(f, hold->object, hold->cls.get(), n, 0);
}

// Runs a constructor as a method of the class without an instance; the handler's result becomes
// the new object's value.
Value Interpreter::construct(const Node& n)
{
    const auto& cls = link_.classes[size_t(n.a)];
    const QString& name = prog_.strings[size_t(n.b)];
    const FunctionDef* f = cls->findMethod(name);
    if (!f)
        fail(QStringLiteral("Klasse %1 hat keine Methode '%2'").arg(cls->name, name));
    return callHost(f, nullptr, cls.get(), n, 0);
}

// Reads a property, or calls a method written without parentheses, as Pascal allows. A property
// that needs indexes is refused, because none are available here.
Value Interpreter::getMember(const Node& n)
{
    const Value obj = eval(n.a);
    const QString& name = prog_.strings[size_t(n.b)];
    if (std::optional<Value> v = builtinMember(obj, name))
        return *v;
    const ObjectCell& cell = liveCell(obj, name);
    if (const PropertyDef* p = cell.cls ? cell.cls->findProperty(name) : nullptr) {
        if (p->indexCount > 0)
            fail(QStringLiteral("Eigenschaft '%1' braucht einen Index").arg(p->name));
        QVarLengthArray<Value, 4> none;
        return getProperty(cell, p, none);
    }
    if (const FunctionDef* f = cell.cls ? cell.cls->findMethod(name) : nullptr) {
        const ObjectRef hold = obj.objectValue();
        // indexedPropGet and assign also pass nodes whose list holds indexes. The copy with count
        // 0 keeps callHost from taking those indexes for arguments of the method.
        Node noArgs = n;
        noArgs.count = 0;
        return callHost(f, hold->object, hold->cls.get(), noArgs, 0);
    }
    fail(QStringLiteral("Unbekanntes Element '%1' der Klasse %2")
             .arg(name, cell.cls ? cell.cls->name : QStringLiteral("TObject")));
}

// Applies the indexes from first on, each to the result of the one before. Arrays give an element,
// strings a one-character string counted from 1, and objects the value of their default property.
Value Interpreter::indexValue(const Value& baseIn, const Node& n, int first)
{
    Value base = baseIn;
    for (int k = first; k < n.count; ++k) {
        if (base.isArray()) {
            // Holds the array while base is overwritten with one of its elements; base may have
            // been the last reference to it.
            const ArrayRef arr = base.arrayValue();
            base = arrayItem(arr, eval(listItem(n, k)).toInt64());
        } else if (base.isString()) {
            const qint64 ix = eval(listItem(n, k)).toInt64();
            const QString& s = base.stringValue();
            if (ix < 1 || ix > s.size())
                failIndex(ix);
            base = Value::fromString(QString(s[qsizetype(ix - 1)]));
        } else {
            const ObjectCell& cell = liveCell(base, QStringLiteral("[]"));
            const PropertyDef* p = cell.cls ? cell.cls->findDefaultProperty() : nullptr;
            if (!p)
                fail(QStringLiteral("Klasse %1 hat keine Standardeigenschaft")
                         .arg(cell.cls ? cell.cls->name : QString()));
            QVarLengthArray<Value, 4> idx;
            idx.push_back(eval(listItem(n, k)));
            const ObjectRef hold = base.objectValue();
            base = getProperty(*hold, p, idx);
        }
    }
    return base;
}

Value Interpreter::indexGet(const Node& n)
{
    return indexValue(eval(n.a), n, 0);
}

// Passes the indexes to the property if it takes any. Otherwise the member is read without them,
// and the indexes apply to the value it returned.
Value Interpreter::indexedPropGet(const Node& n)
{
    const Value obj = eval(n.a);
    const QString& name = prog_.strings[size_t(n.b)];
    const ObjectCell& cell = liveCell(obj, name);
    const PropertyDef* p = cell.cls ? cell.cls->findProperty(name) : nullptr;
    if (p && p->indexCount > 0) {
        QVarLengthArray<Value, 4> idx;
        for (int k = 0; k < n.count; ++k)
            idx.push_back(eval(listItem(n, k)));
        const ObjectRef hold = obj.objectValue();
        return getProperty(*hold, p, idx);
    }
    return indexValue(getMember(n), n, 0);
}

// Standard routines that need the argument node itself or depend on the argument's type. Inc, Dec
// and SetLength write through lref; the others evaluate their argument and return a value.
Value Interpreter::intrinsic(const Node& n)
{
    const Intrinsic which = Intrinsic(n.op);
    switch (which) {
    case Intrinsic::Inc:
    case Intrinsic::Dec: {
        // The step is evaluated before the pointer to the variable is taken, so a routine called
        // in it cannot replace an array underneath that pointer. Without a second argument the
        // step is 1.
        const qint64 delta = n.count > 1 ? eval(listItem(n, 1)).toInt64() : 1;
        Keep keep;
        const qint32 arg = listItem(n, 0);
        Value* p = lref(arg, keep);
        const qint64 d = which == Intrinsic::Inc ? delta : qint64(0 - quint64(delta));
        if (isOrdinalString(*p))
            *p = Value::fromString(QString(QChar(char16_t(p->stringValue()[0].unicode() + d))));
        else if (p->isFloat())
            fail(QStringLiteral("Inc und Dec brauchen eine ganze Zahl"),
                 QStringLiteral("EInvalidCast"));
        else
            *p = coerce(Value::fromInt(wrapAdd(p->toInt64(), d)), TKind(node(arg).op));
        return Value();
    }
    case Intrinsic::Assigned: {
        const Value v = eval(listItem(n, 0));
        if (v.isObject())
            return Value::fromBool(objectOf(v) != nullptr);
        return Value::fromBool(!v.isNull());
    }
    case Intrinsic::Length: {
        const Value v = eval(listItem(n, 0));
        if (v.isString())
            return Value::fromInt(v.stringValue().size());
        if (v.isArray())
            return Value::fromInt(qint64(v.arrayValue()->items.size()));
        if (v.isNull())
            return Value::fromInt(0);
        // Other values count the characters of their text form, so the length of the integer 1234
        // is 4.
        return Value::fromInt(v.toString().size());
    }
    case Intrinsic::High:
    case Intrinsic::Low: {
        const Value v = eval(listItem(n, 0));
        if (v.isArray()) {
            const ArrayData& a = *v.arrayValue();
            // For array[5..8] High is 5 + 4 - 1 = 8. An empty array gives Low - 1, so a loop from
            // Low to High does not run.
            return Value::fromInt(which == Intrinsic::Low ? a.low
                                                          : a.low + qint64(a.items.size()) - 1);
        }
        if (v.isString() || v.isNull())
            return Value::fromInt(which == Intrinsic::Low ? 1 : v.toString().size());
        fail(QStringLiteral("Array erwartet"), QStringLiteral("EInvalidCast"));
    }
    case Intrinsic::SetLength: {
        const qint64 len = eval(listItem(n, 1)).toInt64();
        Keep keep;
        Value* p = lref(listItem(n, 0), keep);
        if (p->isString()) {
            checkLength(len);
            QString s = p->stringValue();
            // Longer strings are padded with spaces: 'abc' set to length 5 ends in two blanks. The
            // lower limit of 0 keeps a negative length away from resize.
            s.resize(qsizetype(std::max<qint64>(0, len)), QLatin1Char(' '));
            *p = Value::fromString(s);
            return Value();
        }
        if (len < 0 || len > kMaxArrayLength)
            fail(QStringLiteral("Ungültige Array-Länge (%1)").arg(len),
                 QStringLiteral("ERangeError"));
        // Resizing creates a new array instead of changing the old one in place. Pointers that
        // lref took into the old items, for instance for a running call's var parameter, therefore
        // stay valid.
        auto arr = std::make_shared<ArrayData>();
        if (p->isArray())
            arr->items = p->arrayValue()->items;
        const Value fill = n.a >= 0 ? initialValue(n.a) : Value();
        arr->items.resize(size_t(len), fill);
        // resize fills all new places with copies of one value, and for static arrays these copies
        // would share the same ArrayData. Cloning each element separates them.
        if (n.a >= 0 && prog_.types[size_t(n.a)].kind == TKind::StaticArray)
            for (Value& e : arr->items)
                e = e.cloned();
        *p = Value::fromArray(std::move(arr));
        return Value();
    }
    case Intrinsic::Ord: {
        const Value v = eval(listItem(n, 0));
        if (v.isString()) {
            // Only a string of exactly one character has an ordinal value; 'A' gives 65, while an
            // empty or longer string raises EConvertError.
            if (v.stringValue().size() != 1)
                fail(QStringLiteral("Ord erwartet ein einzelnes Zeichen"),
                     QStringLiteral("EConvertError"));
            return Value::fromInt(v.stringValue()[0].unicode());
        }
        if (v.isFloat())
            fail(QStringLiteral("Ord erwartet einen ordinalen Wert"),
                 QStringLiteral("EConvertError"));
        return Value::fromInt(v.toInt64());
    }
    case Intrinsic::Chr:
        return Value::fromString(QString(QChar(char16_t(eval(listItem(n, 0)).toInt64() & 0xFFFF))));
    case Intrinsic::Succ:
    case Intrinsic::Pred: {
        const Value v = eval(listItem(n, 0));
        const qint64 d = which == Intrinsic::Succ ? 1 : -1;
        // Characters move by one code, so Succ('a') is 'b'; the result is cut to 16 bits.
        if (isOrdinalString(v))
            return Value::fromString(QString(QChar(char16_t(v.stringValue()[0].unicode() + d))));
        return Value::fromInt(wrapAdd(v.toInt64(), d));
    }
    }
    fail(QStringLiteral("Unbekannte Standardfunktion"));
}

} // namespace lwscript
