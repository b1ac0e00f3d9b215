// Walks a resolved program. One interpreter runs one program on one thread; the program is
// only read, so many interpreters may run the same program at once. The stop flag in
// RunControl is the only thing another thread touches.
#pragma once

#include "scripting/engine/ScriptOperators.h"
#include "scripting/engine/ScriptProgram.h"

#include <QVarLengthArray>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <random>

namespace lwscript {

class TfsScript;

// Termination from another thread: the flag is checked at loop back-edges and calls, and a
// script waiting in a sleep is woken.
class RunControl
{
public:
    void requestStop()
    {
        {
            std::lock_guard<std::mutex> lock(m_);
            stop_.store(true, std::memory_order_release);
        }
        cv_.notify_all();
    }
    void reset() { stop_.store(false, std::memory_order_release); }
    bool stopRequested() const { return stop_.load(std::memory_order_relaxed); }
    // False when the wait ended because of a stop request.
    bool sleepFor(int ms);

private:
    std::atomic<bool> stop_{false};
    std::mutex m_;
    std::condition_variable cv_;
};

struct RunOutcome
{
    bool ok = true;
    bool terminated = false;
    QString message;
    QString exceptionClass;
    SourcePos pos;
};

class Interpreter
{
public:
    // Stack left free below the deepest script call: room for the calls a script makes into the
    // program (and for the sanitizers' larger frames), taken from the running thread's stack.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    static constexpr qint64 kStackReserve = 2 * 1024 * 1024;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    static constexpr qint64 kStackReserve = 2 * 1024 * 1024;
#else
    static constexpr qint64 kStackReserve = 512 * 1024;
#endif
#else
    static constexpr qint64 kStackReserve = 512 * 1024;
#endif
    // The part of a thread's stack scripts may use under ThreadSanitizer (see StackFloor).
    static constexpr size_t kTsanStack = 24 * 1024 * 1024;
    static constexpr qint64 kMaxStringLength = kMaxScriptString;
    static constexpr qint64 kMaxArrayLength = 1024 * 1024;
    static constexpr int kMaxLiveObjects = 100000;

    Interpreter(const Program& prog, const LinkTable& link, const Registry& reg, RunControl& ctl,
                TfsScript* host);
    ~Interpreter();

    RunOutcome run();

    // The lowest address script calls may use on the calling thread's stack: its real lower
    // bound plus kStackReserve (a quarter of the stack when that is smaller). Measured once
    // per thread; nullptr when the bounds cannot be read (then only a fixed budget applies).
    static const char* StackFloor();

    // For call handlers: calls the script routine of that name (case ignored) while the run
    // is inside a call into the program, with the script's variables. Parameters by value
    // take `args` in order (missing ones their initial value); var parameters refer to the
    // entries of `args`, so the caller reads their new values there. An error inside ends only
    // this call and comes back in the outcome; a terminate request still ends the whole run.
    RunOutcome callRoutine(const QString& name, std::vector<Value>& args);
    // Where a routine of that name is declared; false when there is none.
    bool hasRoutine(const QString& name) const
    {
        return findRoutine(name) != nullptr;
    }

    bool sleep(int ms)
    {
        return ctl_.sleepFor(ms);
    }
    bool stopRequested() const
    {
        return ctl_.stopRequested();
    }
    Value makeObject(QObject* object, const QString& className, bool owned);
    TfsScript* host() const
    {
        return host_;
    }
    std::mt19937_64& rng()
    {
        return rng_;
    }

private:
    enum class Flow { Normal, Break, Continue, Exit };
    struct Frame
    {
        Value* locals = nullptr;
        Value** refs = nullptr;
    };
    struct Raised
    {
        ObjectRef exception;
        SourcePos pos;
    };
    struct Terminated
    {
    };
    using Keep = QVarLengthArray<ArrayRef, 4>;

    const RoutineEntry* findRoutine(const QString& name) const;
    void outcomeOf(const Raised& e, RunOutcome& out) const;
    const Node& node(qint32 i) const
    {
        return prog_.nodes[size_t(i)];
    }
    qint32 listItem(const Node& n, int k) const
    {
        return prog_.lists[size_t(n.list + k)];
    }
    SourcePos posOf(const Node& n) const
    {
        return {n.unit, n.line, n.col};
    }
    void checkStop() const
    {
        if (ctl_.stopRequested())
            throw Terminated{};
    }
    [[noreturn]] void raise(const ScriptError& e, const Node& at);
    [[noreturn]] void fail(const QString& msg, const QString& cls = QStringLiteral("Exception"))
    {
        throw ScriptError(msg, cls);
    }

    Flow exec(qint32 i);
    Flow execInner(const Node& n);
    Flow execTryExcept(const Node& n);
    Flow execFor(const Node& n);
    Flow execCase(const Node& n);
    void assign(const Node& n);
    Value eval(qint32 i);
    Value evalInner(const Node& n);
    Value binary(const Node& n);
    Value callScript(const Node& n);
    Value callHost(const FunctionDef* f, QObject* instance, const ClassDef* cls, const Node& n,
                   int firstArg);
    Value callMethod(const Node& n);
    Value construct(const Node& n);
    Value getMember(const Node& n);
    Value indexGet(const Node& n);
    Value indexedPropGet(const Node& n);
    Value indexValue(const Value& base, const Node& n, int first);
    void indexSet(Value* base, const Node& n, int first, const Value& v, TKind kind);
    Value intrinsic(const Node& n);
    bool inSet(const Value& v, qint32 setNode);
    Value objectValueOf(qint32 ext);
    Value* lref(qint32 i, Keep& keep);
    Value initialValue(qint32 type) const;
    const ObjectCell& liveCell(const Value& v, const QString& member) const;
    // The element at a script index (an array starts at its low bound); ERangeError outside.
    Value& arrayItem(const ArrayRef& arr, qint64 ix);
    [[noreturn]] void failIndex(qint64 ix);
    // The members every object answers: FREE and DESTROY release it (nothing for nil), CLASSNAME
    // gives its class name. Empty for any other name.
    std::optional<Value> builtinMember(const Value& obj, const QString& name);
    Value makeException(const QString& cls, const QString& message);
    // makeObject without the limit on live objects.
    Value wrapObject(QObject* object, const QString& className, bool owned);
    void setProperty(const Value& obj, const QString& upper, const QVarLengthArray<Value, 4>& idx,
                     const Value& v);
    Value getProperty(const ObjectCell& cell, const PropertyDef* p, QVarLengthArray<Value, 4>& idx);

    const Program& prog_;
    const LinkTable& link_;
    const Registry& reg_;
    RunControl& ctl_;
    TfsScript* host_;
    std::vector<Value> globals_;
    std::vector<ObjectRef> objectCells_;
    Frame frame_;
    // Script calls end with a stack overflow error below this address (StackFloor).
    const char* stackFloor_ = nullptr;
    std::vector<ObjectRef> handling_; // exceptions whose handlers run (for "raise;")
    bool inRun_ = false;              // globals and frames exist (inside run())
    std::shared_ptr<int> live_;
    std::mt19937_64 rng_;
};

} // namespace lwscript
