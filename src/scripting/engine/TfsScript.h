// The script host: one script with its own unit of registered functions, classes and
// objects (the program's modules), a parent unit (the global unit with the standard
// functions), include paths, compile, the compiled form written to and read from a stream,
// run, and termination from another thread.
//
// Threads: a host is used by one thread at a time (compile, load, run); terminate() may be
// called from any thread while it runs. The compiled program is immutable and may be shared
// by hosts on other threads (program() / setProgram()).
#pragma once

#include "scripting/engine/ScriptProgram.h"

#include <QIODevice>
#include <QStringList>

#include <atomic>
#include <memory>

namespace lwscript {

class RunControl;

class TfsScript
{
public:
    TfsScript();
    virtual ~TfsScript();
    TfsScript(const TfsScript&) = delete;
    TfsScript& operator=(const TfsScript&) = delete;

    // Removes the script text, its compiled program and the last error; what modules
    // registered stays.
    void clear();
    void setLines(const QStringList& lines);
    QStringList lines() const;
    void setText(const QString& text);
    QString text() const { return text_; }
    // Only "PascalScript" is known; compiling with another syntax fails.
    void setSyntaxType(const QString& name) { syntax_ = name; }
    QString syntaxType() const { return syntax_; }
    // The unit whose items scripts see beside this host's own; the global unit by default.
    void setParent(const Registry* parent) { registry_.setParent(parent); }
    const Registry* parent() const { return registry_.parent(); }
    QStringList& includePath() { return includePath_; }
    void setIncludePath(const QStringList& paths) { includePath_ = paths; }

    // This host's own unit: functions, classes and objects of the program's modules.
    Registry& registry() { return registry_; }
    const Registry& registry() const { return registry_; }
    bool addMethod(const QString& declaration, CallHandler handler,
                   const QString& category = QString(), const QString& description = QString(),
                   const void* owner = nullptr);
    std::shared_ptr<ClassDef> addClass(const QString& name, const QString& ancestor,
                                       const void* owner = nullptr);
    void addObject(const QString& name, QObject* object, const QString& className,
                   const void* owner = nullptr);
    void removeItemsAddedBy(const void* owner) { registry_.removeOwnedBy(owner); }

    // True when no error is left.
    bool compile();
    // Writes the compiled form (compiling first when needed); true on success.
    bool saveCompiled(QIODevice& out);
    // Reads a compiled form; anything off in it makes it unreadable (false, errorMsg).
    bool loadCompiled(QIODevice& in);
    bool loadCompiled(const QByteArray& bytes);
    // Shares a compiled program with this host (linked against this host's registry).
    std::shared_ptr<const Program> program() const { return program_; }
    bool setProgram(std::shared_ptr<const Program> program);

    // Runs the script (compiling first when needed). True when it ended without error,
    // also when it was terminated (see wasTerminated()).
    bool execute();
    // Asks a running (or the next) run to stop; any thread. A script waiting in a sleep
    // wakes at once. The request stays until the next clear, compile or load.
    void terminate();
    bool wasTerminated() const { return terminated_; }
    bool isRunning() const { return running_.load(); }
    bool terminateRequested() const;
    // Waits up to ms milliseconds on the running thread; false when terminated.
    bool sleep(int ms);

    QString errorMsg() const { return errorMsg_; }
    // "line:column" of the last error; empty without error.
    QString errorPos() const;
    int errorLine() const { return errorLine_; }
    int errorColumn() const { return errorColumn_; }
    // The unit of the last error: empty for the script itself, else the include file name.
    QString errorUnit() const { return errorUnit_; }
    // Exception class of the last run-time error ("EConvertError" ...).
    QString errorClass() const { return errorClass_; }

protected:
    // Called by execute() on the running thread as a run begins and after it has ended.
    virtual void runStarting() {}
    virtual void runEnded() {}

private:
    void setError(const QString& msg, int unit, int line, int col, const QStringList& units);
    void resetError();

    Registry registry_;
    QString text_;
    QString syntax_ = QStringLiteral("PascalScript");
    QStringList includePath_;
    std::shared_ptr<const Program> program_;
    LinkTable link_;
    std::unique_ptr<RunControl> ctl_;
    std::atomic<bool> running_{false};
    bool terminated_ = false;
    QString errorMsg_;
    QString errorUnit_;
    QString errorClass_;
    int errorLine_ = 0;
    int errorColumn_ = 0;
};

// Base of the program's script modules: what a module registers is removed again when the
// module is destroyed, so a host can attach fresh modules before every compile or load.
class TfsRTTIModule
{
public:
    explicit TfsRTTIModule(TfsScript* script) : script_(script) {}
    virtual ~TfsRTTIModule();
    TfsRTTIModule(const TfsRTTIModule&) = delete;
    TfsRTTIModule& operator=(const TfsRTTIModule&) = delete;
    TfsScript* script() const { return script_; }

protected:
    bool addMethod(const QString& declaration, CallHandler handler,
                   const QString& category = QString(), const QString& description = QString());
    std::shared_ptr<ClassDef> addClass(const QString& name, const QString& ancestor);
    void addObject(const QString& name, QObject* object, const QString& className);
    void addConst(const QString& name, const Value& value, const QString& typeName = QString());

private:
    TfsScript* script_;
};

} // namespace lwscript
