// Recursive-descent parser of the script language, with Pascal precedence and a limit on
// how deeply statements and expressions may nest.
#pragma once

#include "scripting/engine/ScriptAst.h"

namespace lwscript {

class Parser
{
public:
    static constexpr int kMaxNesting = 400;

    explicit Parser(const std::vector<Token>& tokens) : t_(tokens) {}

    // A whole script. Throws CompileError.
    ProgramAst parseProgram();
    // One declaration line as hosts register it: "procedure Name(A, B: Integer; var C:
    // String)", "function Obj.Name: Boolean", optionally ended by ";". Throws CompileError.
    std::unique_ptr<RoutineSpec> parseDeclaration();

    // Tokenizes and parses a declaration line; returns null and sets `error` on failure.
    static std::unique_ptr<RoutineSpec> declaration(const QString& text, QString* error = nullptr);

private:
    const Token& cur() const { return t_[p_]; }
    const Token& peek(int n = 1) const;
    bool isSym(Sym s) const { return cur().kind == Tok::Sym && cur().sym == s; }
    bool isKw(Kw k) const { return cur().kind == Tok::Ident && cur().kw == k; }
    bool isIdentWord(const char* upper) const;
    void next();
    void expectSym(Sym s);
    void expectKw(Kw k);
    QString expectIdent();
    [[noreturn]] void fail(const QString& msg) const;
    [[noreturn]] void expected(const QString& what) const;
    QString describe(const Token& t) const;

    void parseDeclSection(DeclBlock& block, bool topLevel);
    void parseConstSection(DeclBlock& block);
    void parseVarSection(DeclBlock& block);
    void parseTypeSection(DeclBlock& block);
    std::unique_ptr<RoutineSpec> parseRoutineHeader(bool allowQualifier);
    void parseParams(RoutineSpec& r);
    TypeSpecPtr parseType();

    AstPtr parseCompound();
    void parseStatementList(std::vector<AstPtr>& out);
    AstPtr parseStatement();
    AstPtr parseIf();
    AstPtr parseCase();
    AstPtr parseFor();
    AstPtr parseTry();

    AstPtr parseExpr();
    AstPtr parseSimple();
    AstPtr parseTerm();
    AstPtr parseFactor();
    // One link of a left-associative chain: "left <op> operand", the operator being the
    // current token; chain counts the links so far (a long chain nests as deep as brackets).
    AstPtr chainLink(AstPtr left, int op, int chain, AstPtr (Parser::*operand)());
    // "a, b..c, ...": one or more expressions, each may be a range (case labels, set elements).
    void parseRangeList(std::vector<AstPtr>& out);
    AstPtr parseDesignator();
    AstPtr node(AK kind, SourcePos pos);

    struct Depth
    {
        explicit Depth(Parser& p);
        ~Depth() { --p_.depth_; }
        Parser& p_;
    };

    const std::vector<Token>& t_;
    size_t p_ = 0;
    int depth_ = 0;
};

} // namespace lwscript
