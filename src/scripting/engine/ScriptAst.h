// Syntax tree of a script as the parser builds it; the resolver turns it into a Program.
#pragma once

#include "scripting/engine/ScriptLexer.h"

#include <memory>
#include <vector>

namespace lwscript {

enum class AK : quint8 {
    // expressions
    IntLit,
    FloatLit,
    StrLit,
    NilLit,
    Name,    // text
    Member,  // kids[0].text
    Call,    // kids[0] callee, kids[1..] arguments
    Index,   // kids[0] base, kids[1..] indices
    Unary,   // op, kids[0]
    Binary,  // op, kids[0], kids[1]
    SetCtor, // kids: elements (Range for a..b)
    Range,   // kids[0]..kids[1]
    // statements
    Empty,
    Block,      // kids: statements
    Assign,     // kids[0] target, kids[1] value
    ExprStmt,   // kids[0]
    If,         // kids[0] condition, kids[1] then, kids[2] else (may be null)
    While,      // kids[0] condition, kids[1] body
    Repeat,     // kids[0] condition, kids[1..] body
    For,        // kids[0] variable, kids[1] start, kids[2] end, kids[3] body; op 1 = downto
    Case,       // kids[0] selector, kids[1..] CaseArm; elseBody
    CaseArm,    // kids[0..n-2] labels (Range allowed), kids[n-1] statement
    TryExcept,  // kids[0] body; kids[1..] On handlers or one Block (plain except); elseBody
    On,         // text variable (may be empty), text2 class name, kids[0] statement
    TryFinally, // kids[0] body, kids[1] final part
    Raise,      // kids[0] exception (may be null: re-raise)
};

struct Ast;
using AstPtr = std::unique_ptr<Ast>;

struct Ast
{
    AK kind = AK::Empty;
    SourcePos pos;
    int op = 0; // Sym or Kw value of the operator
    QString text;
    QString text2;
    qint64 intValue = 0;
    double floatValue = 0;
    bool parens = false; // a Call written with "()"
    std::vector<AstPtr> kids;
    AstPtr elseBody;
};

struct TypeSpec;
using TypeSpecPtr = std::unique_ptr<TypeSpec>;

struct TypeSpec
{
    SourcePos pos;
    QString name; // a named type; empty for array types
    bool isArray = false;
    bool dynamic = false;          // "array of T"
    std::vector<AstPtr> low, high; // per dimension of a static array
    TypeSpecPtr elem;
    bool ofConst = false; // "array of const"
};

enum class ParamMode : quint8 { Value, Var, Const, Out };

struct ParamSpec
{
    QString name;
    SourcePos pos;
    ParamMode mode = ParamMode::Value;
    TypeSpecPtr type; // null: untyped (a variant)
    AstPtr defaultValue;
};

struct VarSpec
{
    QString name;
    SourcePos pos;
    TypeSpecPtr type;
    AstPtr init;
};

struct ConstSpec
{
    QString name;
    SourcePos pos;
    TypeSpecPtr type;
    AstPtr value;
};

struct TypeDeclSpec
{
    QString name;
    SourcePos pos;
    TypeSpecPtr type;
};

struct RoutineSpec;

// One declaration in textual order.
struct DeclItem
{
    enum Kind : quint8 { Const, Var, Type, Routine } kind;
    int index; // into the list of its kind
};

struct DeclBlock
{
    std::vector<ConstSpec> consts;
    std::vector<VarSpec> vars;
    std::vector<TypeDeclSpec> types;
    std::vector<std::unique_ptr<RoutineSpec>> routines;
    std::vector<DeclItem> order;
};

struct RoutineSpec
{
    bool isFunction = false;
    QString qualifier; // "Obj" of "function Obj.Name"
    QString name;
    SourcePos pos;
    std::vector<ParamSpec> params;
    TypeSpecPtr result;
    bool forward = false;
    DeclBlock locals;
    AstPtr body; // null for a forward declaration or a bare declaration
};

struct ProgramAst
{
    DeclBlock decls;
    AstPtr main; // null when the script has no main block
};

} // namespace lwscript
