/*
 * Turns script text or a stored compiled form into a linked program, runs it in an interpreter and
 * keeps the outcome as error fields. Text goes through tokenizer, parser and resolver; a compiled
 * form is read back and handed to setProgram. Both ways end in linkProgram, which ties the program
 * to this host's registry, so modules have to register their items before compile or load. An
 * empty program_ means that execute and saveCompiled compile first. The module base class
 * registers items under its own address, and CallContext gives handlers their way back to the host
 * and interpreter.
 */
#include "scripting/engine/TfsScript.h"

#include "scripting/engine/ScriptCompiledForm.h"
#include "scripting/engine/ScriptInterpreter.h"
#include "scripting/engine/ScriptParser.h"
#include "scripting/engine/ScriptResolver.h"

namespace lwscript {

TfsScript::TfsScript() : registry_(&Registry::globalUnit()), ctl_(std::make_unique<RunControl>()) {}

// Defined here because the header only forward-declares RunControl, and deleting it through the
// unique_ptr needs the complete type.
TfsScript::~TfsScript() = default;

void TfsScript::clear()
{
    text_.clear();
    program_.reset();
    link_ = LinkTable();
    terminated_ = false;
    // This resets the RunControl object, not the pointer: ctl_ keeps the same object for the
    // host's whole life, so terminate() can reach it from another thread.
    ctl_->reset();
    resetError();
}

void TfsScript::setLines(const QStringList& lines)
{
    setText(lines.join(QLatin1Char('\n')));
}

QStringList TfsScript::lines() const
{
    // Empty parts are kept, so an empty text gives one empty line, not an empty list.
    return text_.split(QLatin1Char('\n'));
}

void TfsScript::setText(const QString& text)
{
    text_ = text;
    // CR LF pairs have to go first. With the lone CR replaced first, "a\r\nb" would become three
    // lines instead of two and shift the line numbers in errors.
    text_.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text_.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Dropping the program makes the next execute or saveCompiled compile the new text.
    program_.reset();
}

bool TfsScript::addMethod(const QString& declaration, CallHandler handler, const QString& category,
                          const QString& description, const void* owner)
{
    return registry_.addFunction(declaration, std::move(handler), category, description, owner);
}

std::shared_ptr<ClassDef> TfsScript::addClass(const QString& name, const QString& ancestor,
                                              const void* owner)
{
    return registry_.addClass(name, ancestor, owner);
}

void TfsScript::addObject(const QString& name, QObject* object, const QString& className,
                          const void* owner)
{
    registry_.addObject(name, object, className, owner);
}

void TfsScript::resetError()
{
    errorMsg_.clear();
    errorUnit_.clear();
    errorClass_.clear();
    errorLine_ = 0;
    errorColumn_ = 0;
}

void TfsScript::setError(const QString& msg, int unit, int line, int col, const QStringList& units)
{
    errorMsg_ = msg;
    errorLine_ = line;
    errorColumn_ = col;
    // Index 0 is the script itself and gives an empty name, as does an index outside the list.
    // With units {"", "a.inc"}, unit 1 gives "a.inc", while 0 and 2 give "".
    errorUnit_ = unit > 0 && unit < units.size() ? units[unit] : QString();
}

QString TfsScript::errorPos() const
{
    if (errorMsg_.isEmpty() || errorLine_ <= 0)
        return QString();
    return QStringLiteral("%1:%2").arg(errorLine_).arg(errorColumn_);
}

bool TfsScript::compile()
{
    resetError();
    program_.reset();
    link_ = LinkTable();
    terminated_ = false;
    ctl_->reset();
    if (syntax_.compare(QLatin1String("PascalScript"), Qt::CaseInsensitive) != 0) {
        errorMsg_ = QStringLiteral("Unbekannte Skriptsprache: '%1'").arg(syntax_);
        return false;
    }
    LexContext ctx;
    ctx.includePaths = includePath_;
    // Reserves unit index 0 for the script text, matching the 0 passed to tokenize and the lookup
    // in setError.
    ctx.units << QString();
    try {
        std::vector<Token> tokens;
        tokenize(text_, 0, ctx, tokens);
        Parser parser(tokens);
        const ProgramAst ast = parser.parseProgram();
        std::shared_ptr<Program> prog = resolveProgram(ast, registry_, ctx.units);
        QString missing;
        LinkTable link;
        if (!linkProgram(*prog, registry_, link, &missing)) {
            errorMsg_ = QStringLiteral("Unbekannter Bezeichner: '%1'").arg(missing);
            return false;
        }
        // Program and link table are stored together and only after linking succeeded, so a failed
        // compile leaves program_ empty.
        program_ = std::move(prog);
        link_ = std::move(link);
        return true;
    } catch (const CompileError& e) {
        setError(e.message, e.pos.unit, e.pos.line, e.pos.col, ctx.units);
        return false;
    }
}

bool TfsScript::saveCompiled(QIODevice& out)
{
    if (!program_ && !compile())
        return false;
    const QByteArray bytes = writeCompiledForm(*program_);
    if (out.write(bytes) != bytes.size()) {
        errorMsg_ = QStringLiteral("Kompilierte Form konnte nicht geschrieben werden");
        return false;
    }
    return true;
}

bool TfsScript::loadCompiled(QIODevice& in)
{
    // One byte more than the limit is read so that an oversized form still shows as too long
    // instead of being cut to an allowed length.
    const QByteArray bytes = in.read(kMaxCompiledSize + 1);
    return loadCompiled(bytes);
}

bool TfsScript::loadCompiled(const QByteArray& bytes)
{
    resetError();
    program_.reset();
    link_ = LinkTable();
    terminated_ = false;
    ctl_->reset();
    QString why;
    std::shared_ptr<Program> prog = readCompiledForm(bytes, &why);
    if (!prog) {
        errorMsg_ = QStringLiteral("Kompilierte Form ist unlesbar: %1").arg(why);
        return false;
    }
    return setProgram(std::move(prog));
}

bool TfsScript::setProgram(std::shared_ptr<const Program> program)
{
    resetError();
    terminated_ = false;
    ctl_->reset();
    LinkTable link;
    QString missing;
    // The link table belongs to this host's registry, so a program shared between hosts is linked
    // anew for each.
    if (!program || !linkProgram(*program, registry_, link, &missing)) {
        errorMsg_ = QStringLiteral("Kompilierte Form ist unlesbar: '%1' fehlt oder passt nicht")
                        .arg(missing);
        program_.reset();
        link_ = LinkTable();
        return false;
    }
    program_ = std::move(program);
    link_ = std::move(link);
    return true;
}

bool TfsScript::execute()
{
    if (!program_ && !compile())
        return false;
    resetError();
    // The stop request in ctl_ is not reset here, so one made after loading still applies to this
    // run.
    terminated_ = false;
    running_.store(true);
    runStarting();
    // Keep the program alive for the whole run, even if the host is given another one.
    const std::shared_ptr<const Program> prog = program_;
    // Copied for the same reason as the program: setProgram, compile and clear reassign link_.
    const LinkTable link = link_;
    RunOutcome out;
    {
        // The inner block destroys the interpreter before running_ is cleared and runEnded() is
        // called.
        Interpreter in(*prog, link, registry_, *ctl_, this);
        out = in.run();
    }
    running_.store(false);
    runEnded();
    // Checked before out.ok, so a terminated run counts as success and leaves no error message.
    if (out.terminated) {
        terminated_ = true;
        return true;
    }
    if (!out.ok) {
        setError(out.message, out.pos.unit, out.pos.line, out.pos.col, prog->units);
        errorClass_ = out.exceptionClass;
        return false;
    }
    return true;
}

void TfsScript::terminate()
{
    ctl_->requestStop();
}

bool TfsScript::terminateRequested() const
{
    return ctl_->stopRequested();
}

bool TfsScript::sleep(int ms)
{
    return ctl_->sleepFor(ms);
}

TfsRTTIModule::~TfsRTTIModule()
{
    // Removes by the same address that the add methods below pass as owner. The host has to
    // outlive the module, because script_ is a plain pointer.
    if (script_)
        script_->removeItemsAddedBy(this);
}

bool TfsRTTIModule::addMethod(const QString& declaration, CallHandler handler,
                              const QString& category, const QString& description)
{
    return script_->registry().addFunction(declaration, std::move(handler), category, description,
                                           this);
}

std::shared_ptr<ClassDef> TfsRTTIModule::addClass(const QString& name, const QString& ancestor)
{
    return script_->registry().addClass(name, ancestor, this);
}

void TfsRTTIModule::addObject(const QString& name, QObject* object, const QString& className)
{
    script_->registry().addObject(name, object, className, this);
}

void TfsRTTIModule::addConst(const QString& name, const Value& value, const QString& typeName)
{
    script_->registry().addConst(name, value, typeName, this);
}

// Call handlers reach the host through their context.
TfsScript* CallContext::script() const
{
    return interp_ ? interp_->host() : nullptr;
}

bool CallContext::sleep(int ms) const
{
    // Without an interpreter nothing waits, and true reports that no stop was requested.
    return interp_ ? interp_->sleep(ms) : true;
}

bool CallContext::terminated() const
{
    return interp_ && interp_->stopRequested();
}

Value CallContext::newObject(QObject* object, const QString& className) const
{
    // The caller gives the object away in either case. With no interpreter to own it, it is
    // deleted at once and the handler gets null.
    if (!interp_) {
        delete object;
        return Value();
    }
    return interp_->makeObject(object, className, true);
}

Value CallContext::borrowedObject(QObject* object, const QString& className) const
{
    // The false marks the object as not owned by the script, so it stays with the caller, also
    // when there is no interpreter.
    return interp_ ? interp_->makeObject(object, className, false) : Value();
}

} // namespace lwscript
