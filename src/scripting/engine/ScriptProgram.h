// The resolved form of a script: a tree of nodes in one flat array (children always stand
// before their parent), with tables of strings, constants, types, globals, routines and
// externs (the program's functions, objects and classes, linked by name when loaded).
// A Program is immutable once built and is shared read-only by every host that runs it.
#pragma once

#include "scripting/engine/ScriptRegistry.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace lwscript {

enum class NK : quint8 {
    // expressions
    Const,       // a: constant
    LocalGet,    // a: local slot; op: static kind
    GlobalGet,   // a: global slot; op: static kind
    RefGet,      // a: reference slot (var parameter); op: static kind
    ObjectGet,   // a: extern (registered object)
    Unary,       // op: operator; a: operand
    Binary,      // op: operator; a, b
    CallScript,  // a: routine; list: arguments (one per parameter)
    CallExtern,  // a: extern function; list: arguments (one per parameter)
    CallMethod,  // a: object; b: string (upper name); list: arguments
    Construct,   // a: extern class; b: string (upper name); list: arguments
    GetMember,   // a: object; b: string (upper name)
    Index,       // a: base; list: indices; op: static kind of the element
    IndexedProp, // a: object; b: string (upper name); list: indices
    SetCtor,     // list: elements (Range allowed)
    Range,       // a..b
    In,          // a: value; b: set
    Is,          // a: object; b: extern class
    As,          // a: object; b: extern class
    Cast,        // a: value; op: TKind
    Intrinsic,   // op: Intrinsic; list: arguments
    // statements
    Block,      // list: statements
    Assign,     // a: target; b: value
    ExprStmt,   // a
    If,         // a: condition; b: then; c: else or -1
    While,      // a: condition; b: body
    Repeat,     // a: condition; list: body
    For,        // a: variable; b: start; c: end; d: body; op: 1 = downto
    Case,       // a: selector; list: CaseArm; b: else or -1
    CaseArm,    // list: labels; a: statement
    TryExcept,  // a: body; list: On handlers; b: plain handler / else part or -1
    On,         // a: extern class or -1; b: local slot for the exception or -1; c: statement
    TryFinally, // a: body; b: final part
    Raise,      // a: exception or -1 (re-raise)
    Exit,       // a: result value or -1
    Break,
    Continue,
};
constexpr int kNodeKindCount = int(NK::Continue) + 1;

enum class Intrinsic : quint8 {
    Inc,
    Dec,
    Assigned,
    Length,
    High,
    Low,
    SetLength,
    Ord,
    Chr,
    Succ,
    Pred,
};
constexpr int kIntrinsicCount = int(Intrinsic::Pred) + 1;

// Binary and unary operators (stored in Node::op).
enum class Op : quint8 {
    Add,
    Sub,
    Mul,
    Divide, // "/"
    IntDiv, // div
    Mod,
    And,
    Or,
    Xor,
    Shl,
    Shr,
    Eq,
    Ne,
    Lt,
    Gt,
    Le,
    Ge,
    Neg,
    Not,
    Plus,
};
constexpr int kOpCount = int(Op::Plus) + 1;

struct Node
{
    NK kind = NK::Block;
    quint8 op = 0;
    quint16 unit = 0;
    qint32 line = 0;
    qint32 col = 0;
    qint32 a = -1;
    qint32 b = -1;
    qint32 c = -1;
    qint32 d = -1;
    qint32 list = 0;  // first entry in Program::lists
    qint32 count = 0; // number of entries
};

struct TypeEntry
{
    TKind kind = TKind::Variant;
    qint64 low = 0;        // static arrays
    qint64 high = -1;      // static arrays
    qint32 elem = -1;      // element type (arrays); always below the entry's own index
    qint32 className = -1; // string; objects
};

struct GlobalEntry
{
    qint32 name = -1; // string
    qint32 type = 0;
};

struct ParamEntry
{
    qint32 name = -1;
    ParamMode mode = ParamMode::Value;
    qint32 slot = 0; // local slot, or reference slot for var/out
    qint32 type = 0;
};

struct RoutineEntry
{
    qint32 name = -1;
    bool isFunction = false;
    std::vector<ParamEntry> params;
    std::vector<qint32> localTypes; // one per local slot; parameters by value come first
    qint32 refCount = 0;            // reference slots (var parameters)
    qint32 resultSlot = -1;
    qint32 body = -1;
    qint32 line = 0; // where it is declared, for the item tree
};

enum class ExternKind : quint8 { Function, Object, Class };

struct ExternEntry
{
    ExternKind kind = ExternKind::Function;
    qint32 name = -1; // string, upper-cased
    qint32 paramCount = 0;
    quint64 varMask = 0;
};

struct NamedConst
{
    qint32 name = -1;
    qint32 value = -1; // constant
};

struct Program
{
    QStringList units;
    std::vector<QString> strings;
    std::vector<Value> constants; // null, boolean, integer, float or string
    std::vector<TypeEntry> types; // entry 0 is Variant
    std::vector<GlobalEntry> globals;
    std::vector<RoutineEntry> routines;
    std::vector<Node> nodes;
    std::vector<qint32> lists;
    std::vector<ExternEntry> externs;
    std::vector<NamedConst> namedConsts;
    qint32 mainRoutine = -1; // global initialisation and the main block
};

// A program's externs bound to one host's registry.
struct LinkTable
{
    std::vector<const FunctionDef*> functions; // by extern index (null for other kinds)
    std::vector<const ObjectDef*> objects;
    std::vector<std::shared_ptr<const ClassDef>> classes;
};

// Binds the externs; false (with the name in `error`) when something is missing or was
// registered with another parameter list.
bool linkProgram(const Program& prog, const Registry& reg, LinkTable& out, QString* error);

} // namespace lwscript
