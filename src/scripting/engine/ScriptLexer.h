// Lexer of the Pascal-style script language: case-insensitive keywords, the three comment
// forms, string literals with '' and #nn parts, $hex numbers, and {$I file} includes read
// from the include paths. Every token carries its unit, line and column.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace lwscript {

enum class Tok : quint8 { End, Ident, Int, Float, String, Sym };

enum class Kw : quint8 {
    None,
    And,
    Array,
    As,
    Begin,
    Case,
    Const,
    Div,
    Do,
    Downto,
    Else,
    End,
    Except,
    Finally,
    For,
    Function,
    If,
    In,
    Is,
    Mod,
    Nil,
    Not,
    Of,
    Or,
    Procedure,
    Program,
    Raise,
    Record,
    Repeat,
    Shl,
    Shr,
    Then,
    To,
    Try,
    Type,
    Until,
    Uses,
    Var,
    While,
    With,
    Xor,
};

enum class Sym : quint8 {
    None,
    Assign,
    Plus,
    Minus,
    Star,
    Slash,
    Eq,
    Ne,
    Lt,
    Gt,
    Le,
    Ge,
    LParen,
    RParen,
    LBracket,
    RBracket,
    Comma,
    Semi,
    Colon,
    Dot,
    DotDot,
    Caret,
    At,
};

struct SourcePos
{
    int unit = 0; // index into the unit names; 0 is the script itself
    int line = 0;
    int col = 0;
};

struct Token
{
    Tok kind = Tok::End;
    Kw kw = Kw::None;
    Sym sym = Sym::None;
    QString text; // identifier as written, or the string literal's value
    qint64 intValue = 0;
    double floatValue = 0;
    SourcePos pos;
};

// A compile error with its position.
struct CompileError
{
    QString message;
    SourcePos pos;
};

struct LexContext
{
    QStringList includePaths;
    QStringList units; // unit names; units[0] is the script ("")
    int depth = 0;
};

// Reads `source` (unit `unit`) into tokens, appending to `out`; includes are expanded in
// place. Throws CompileError. The final End token is appended only for depth 0.
void tokenize(const QString& source, int unit, LexContext& ctx, std::vector<Token>& out);

QString symText(Sym s);
QString kwText(Kw k);

} // namespace lwscript
