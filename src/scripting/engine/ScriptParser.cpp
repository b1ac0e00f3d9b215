/*
 * Turns a list of tokens into the syntax tree of a Pascal-like script by recursive descent.
 * parseProgram reads the optional heading, the declarations and the main block; statements call
 * expressions, which go down from parseExpr through parseSimple and parseTerm to parseFactor,
 * loosest binding first. The methods share the position p_ and leave it on the first token they
 * have not used, where the caller goes on. depth_ limits nesting across all of them. Errors leave
 * through fail as a CompileError, which ends the parse; declaration alone catches it and returns
 * null.
 */
#include "scripting/engine/ScriptParser.h"

namespace lwscript {

// Guard set up at the start of recursive methods. Input such as thousands of opening parentheses
// ends in a compile error here instead of exhausting the stack.
Parser::Depth::Depth(Parser& p) : p_(p)
{
    if (++p_.depth_ > kMaxNesting)
        p_.fail(QStringLiteral("Zu tief verschachtelt"));
}

// Beyond the end the last token is given again, so lookahead needs no bounds check. The token list
// must not be empty.
const Token& Parser::peek(int n) const
{
    const size_t k = p_ + size_t(n);
    return k < t_.size() ? t_[k] : t_.back();
}

void Parser::next()
{
    // Never steps past the last token, so a method that reads on at the end of the script keeps
    // seeing the end token.
    if (p_ + 1 < t_.size())
        ++p_;
}

bool Parser::isIdentWord(const char* upper) const
{
    // For words that are not reserved, such as forward, on and out. They have a meaning only where
    // the parser asks for them and stay usable as names elsewhere.
    return cur().kind == Tok::Ident && cur().kw == Kw::None &&
           cur().text.compare(QLatin1String(upper), Qt::CaseInsensitive) == 0;
}

QString Parser::describe(const Token& t) const
{
    switch (t.kind) {
    case Tok::End:
        return QStringLiteral("Ende des Skripts");
    case Tok::Ident:
        return QStringLiteral("'%1'").arg(t.text);
    case Tok::Int:
        return QStringLiteral("'%1'").arg(t.intValue);
    case Tok::Float:
        return QStringLiteral("Zahl");
    case Tok::String:
        return QStringLiteral("String");
    case Tok::Sym:
        return QStringLiteral("'%1'").arg(symText(t.sym));
    }
    return QString();
}

void Parser::fail(const QString& msg) const
{
    // The error gets the position of the current token, so a check has to fail before it calls
    // next(), or the message points behind the mistake.
    throw CompileError{msg, cur().pos};
}

void Parser::expected(const QString& what) const
{
    fail(QStringLiteral("%1 erwartet, aber %2 gefunden").arg(what, describe(cur())));
}

void Parser::expectSym(Sym s)
{
    if (!isSym(s))
        expected(QStringLiteral("'%1'").arg(symText(s)));
    next();
}

void Parser::expectKw(Kw k)
{
    if (!isKw(k))
        expected(QStringLiteral("'%1'").arg(kwText(k)));
    next();
}

QString Parser::expectIdent()
{
    // Reserved words are Tok::Ident as well and differ by kw, so both parts of the test are needed
    // to refuse a name like "begin".
    if (cur().kind != Tok::Ident || cur().kw != Kw::None)
        expected(QStringLiteral("Bezeichner"));
    QString s = cur().text;
    next();
    return s;
}

AstPtr Parser::node(AK kind, SourcePos pos)
{
    auto n = std::make_unique<Ast>();
    n->kind = kind;
    n->pos = pos;
    return n;
}

ProgramAst Parser::parseProgram()
{
    ProgramAst prog;
    if (isKw(Kw::Program)) {
        next();
        expectIdent();
        expectSym(Sym::Semi);
    }
    if (isKw(Kw::Uses)) {
        // Unit names are accepted for compatibility; everything is in the global unit.
        next();
        for (;;) {
            expectIdent();
            if (!isSym(Sym::Comma))
                break;
            next();
        }
        expectSym(Sym::Semi);
    }
    parseDeclSection(prog.decls, true);
    // A script may consist of declarations alone; main then stays null.
    if (isKw(Kw::Begin)) {
        prog.main = parseCompound();
        if (!isSym(Sym::Dot))
            expected(QStringLiteral("'.'"));
        // Everything after "end." is ignored, as in Pascal.
    } else if (cur().kind != Tok::End) {
        expected(QStringLiteral("'begin'"));
    }
    return prog;
}

// Sections may come in any order and more than once. Entries are stored in one list per kind, and
// block.order keeps the source sequence as kind and index: const A, var B, const C gives Const 0,
// Var 0, Const 1. Returns at the first token that opens no section and leaves it to the caller to
// judge that token.
void Parser::parseDeclSection(DeclBlock& block, bool topLevel)
{
    for (;;) {
        if (isKw(Kw::Const)) {
            next();
            parseConstSection(block);
        } else if (isKw(Kw::Var)) {
            next();
            parseVarSection(block);
        } else if (isKw(Kw::Type)) {
            next();
            parseTypeSection(block);
        } else if (isKw(Kw::Procedure) || isKw(Kw::Function)) {
            // Local declarations come through this same method with topLevel false, which is how a
            // routine inside a routine is found.
            if (!topLevel)
                fail(QStringLiteral("Verschachtelte Prozeduren werden nicht unterstützt"));
            Depth d(*this);
            auto r = parseRoutineHeader(false);
            expectSym(Sym::Semi);
            // The directives may be repeated and mixed. "overload" is accepted without leaving a
            // mark in the tree.
            while (isIdentWord("FORWARD") || isIdentWord("OVERLOAD")) {
                if (isIdentWord("FORWARD"))
                    r->forward = true;
                next();
                expectSym(Sym::Semi);
            }
            // A forward declaration has neither locals nor body. The full routine that follows
            // later becomes an entry of its own.
            if (!r->forward) {
                parseDeclSection(r->locals, false);
                if (!isKw(Kw::Begin))
                    expected(QStringLiteral("'begin'"));
                r->body = parseCompound();
                expectSym(Sym::Semi);
            }
            // The size before push_back is the index the new entry will get, so the order entry
            // must be written first. The other sections do the same.
            block.order.push_back({DeclItem::Routine, int(block.routines.size())});
            block.routines.push_back(std::move(r));
        } else {
            return;
        }
    }
}

void Parser::parseConstSection(DeclBlock& block)
{
    do {
        ConstSpec c;
        c.pos = cur().pos;
        c.name = expectIdent();
        if (isSym(Sym::Colon)) {
            next();
            c.type = parseType();
        }
        expectSym(Sym::Eq);
        c.value = parseExpr();
        expectSym(Sym::Semi);
        block.order.push_back({DeclItem::Const, int(block.consts.size())});
        // A further plain name continues the section, a reserved word ends it. As the test comes
        // last, "const" with no entry is an error.
        block.consts.push_back(std::move(c));
    } while (cur().kind == Tok::Ident && cur().kw == Kw::None);
}

void Parser::parseVarSection(DeclBlock& block)
{
    do {
        std::vector<std::pair<QString, SourcePos>> names;
        for (;;) {
            const SourcePos pos = cur().pos;
            names.emplace_back(expectIdent(), pos);
            if (!isSym(Sym::Comma))
                break;
            next();
        }
        expectSym(Sym::Colon);
        // Start of the type, kept so that it can be parsed again for the second and later names.
        const size_t typeStart = p_;
        TypeSpecPtr type = parseType();
        AstPtr init;
        if (isSym(Sym::Eq)) {
            // Refused here because the initial value is one tree, which is moved into the first
            // variable below.
            if (names.size() > 1)
                fail(QStringLiteral("Nur eine Variable kann initialisiert werden"));
            next();
            init = parseExpr();
        }
        expectSym(Sym::Semi);
        // Position behind the semicolon. Reading the type again moves p_ back, and parsing must
        // resume from here.
        const size_t afterType = p_;
        for (size_t k = 0; k < names.size(); ++k) {
            VarSpec v;
            v.name = names[k].first;
            v.pos = names[k].second;
            if (k == 0) {
                v.type = std::move(type);
            } else {
                // Each variable gets its own copy of the type: parse it again.
                const size_t save = p_;
                p_ = typeStart;
                v.type = parseType();
                p_ = save;
            }
            if (k == 0)
                v.init = std::move(init);
            block.order.push_back({DeclItem::Var, int(block.vars.size())});
            block.vars.push_back(std::move(v));
        }
        p_ = afterType;
    } while (cur().kind == Tok::Ident && cur().kw == Kw::None);
}

void Parser::parseTypeSection(DeclBlock& block)
{
    do {
        TypeDeclSpec t;
        t.pos = cur().pos;
        t.name = expectIdent();
        expectSym(Sym::Eq);
        t.type = parseType();
        expectSym(Sym::Semi);
        block.order.push_back({DeclItem::Type, int(block.types.size())});
        block.types.push_back(std::move(t));
    } while (cur().kind == Tok::Ident && cur().kw == Kw::None);
}

// Calls itself for the element type, so "array of array of Integer" becomes nested specs. An array
// without bounds is marked dynamic; a plain type is just its name, which is not looked up here.
TypeSpecPtr Parser::parseType()
{
    Depth d(*this);
    auto t = std::make_unique<TypeSpec>();
    t->pos = cur().pos;
    if (isKw(Kw::Array)) {
        next();
        t->isArray = true;
        if (isSym(Sym::LBracket)) {
            next();
            for (;;) {
                // low and high run in parallel, one entry per dimension: array[1..3, 0..4] gives
                // low 1, 0 and high 3, 4. The bounds are kept as expression trees and are not
                // evaluated or compared here.
                t->low.push_back(parseSimple());
                expectSym(Sym::DotDot);
                t->high.push_back(parseSimple());
                if (!isSym(Sym::Comma))
                    break;
                next();
            }
            expectSym(Sym::RBracket);
        } else {
            t->dynamic = true;
        }
        expectKw(Kw::Of);
        // "array of const" has no element type, so elem stays null and ofConst must be tested
        // before elem is used.
        if (isKw(Kw::Const)) {
            next();
            t->ofConst = true;
            return t;
        }
        t->elem = parseType();
        return t;
    }
    if (isKw(Kw::Record))
        fail(QStringLiteral("Records werden nicht unterstützt"));
    t->name = expectIdent();
    // "String[20]" of old Pascal: the length is ignored.
    if (isSym(Sym::LBracket) &&
        t->name.compare(QLatin1String("string"), Qt::CaseInsensitive) == 0) {
        next();
        parseExpr();
        expectSym(Sym::RBracket);
    }
    return t;
}

// Serves both script routines and single declarations given as text. Only the latter allow a
// qualifier: "function TList.Get(i: Integer): string" gives qualifier TList and name Get.
std::unique_ptr<RoutineSpec> Parser::parseRoutineHeader(bool allowQualifier)
{
    auto r = std::make_unique<RoutineSpec>();
    // Reached only through parseDeclaration, since parseDeclSection enters on procedure or
    // function alone. A constructor counts as a function although it usually names no result type;
    // result then stays null.
    if (isIdentWord("CONSTRUCTOR")) {
        r->isFunction = true;
    } else if (isKw(Kw::Function)) {
        r->isFunction = true;
    } else if (!isKw(Kw::Procedure)) {
        expected(QStringLiteral("'procedure' oder 'function'"));
    }
    next();
    r->pos = cur().pos;
    r->name = expectIdent();
    if (isSym(Sym::Dot)) {
        if (!allowQualifier)
            fail(QStringLiteral("Methoden können im Skript nicht deklariert werden"));
        next();
        r->qualifier = r->name;
        // Errors about a qualified routine should point at its own name, so the position moves on
        // from the qualifier.
        r->pos = cur().pos;
        r->name = expectIdent();
    }
    if (isSym(Sym::LParen))
        parseParams(*r);
    if (isSym(Sym::Colon)) {
        next();
        r->isFunction = true;
        r->result = parseType();
    }
    return r;
}

// Reads groups separated by semicolons. The names of a group share mode, type and default value:
// "var a, b: Integer; c: string" gives two Var parameters and one Value parameter.
void Parser::parseParams(RoutineSpec& r)
{
    expectSym(Sym::LParen);
    if (isSym(Sym::RParen)) {
        next();
        return;
    }
    for (;;) {
        ParamMode mode = ParamMode::Value;
        if (isKw(Kw::Var)) {
            mode = ParamMode::Var;
            next();
        } else if (isKw(Kw::Const)) {
            mode = ParamMode::Const;
            next();
        } else if (isIdentWord("OUT") && peek().kind == Tok::Ident) {
            mode = ParamMode::Out;
            next();
        }
        // Index of the group's first parameter; the type and default loops below start here and
        // leave earlier groups alone.
        const size_t first = r.params.size();
        for (;;) {
            ParamSpec p;
            p.mode = mode;
            p.pos = cur().pos;
            p.name = expectIdent();
            r.params.push_back(std::move(p));
            if (!isSym(Sym::Comma))
                break;
            next();
        }
        if (isSym(Sym::Colon)) {
            next();
            const size_t typeStart = p_;
            // Parses the same type once for each name, so that every parameter owns its tree. The
            // last round leaves p_ behind the type, so unlike in parseVarSection nothing has to be
            // restored. Without a colon the type stays null.
            for (size_t k = first; k < r.params.size(); ++k) {
                p_ = typeStart;
                r.params[k].type = parseType();
            }
        }
        if (isSym(Sym::Eq)) {
            next();
            const size_t valueStart = p_;
            // The default goes to every name of the group, again as separate trees: "a, b: Integer
            // = 0" gives both a 0.
            for (size_t k = first; k < r.params.size(); ++k) {
                p_ = valueStart;
                r.params[k].defaultValue = parseExpr();
            }
        }
        // A semicolon promises another group, so "(a: Integer;)" fails at the closing parenthesis,
        // where a name is expected.
        if (isSym(Sym::Semi)) {
            next();
            continue;
        }
        break;
    }
    expectSym(Sym::RParen);
}

// The text must hold exactly one header. The closing semicolon may be missing, but anything after
// it is an error.
std::unique_ptr<RoutineSpec> Parser::parseDeclaration()
{
    auto r = parseRoutineHeader(true);
    if (isSym(Sym::Semi))
        next();
    if (cur().kind != Tok::End)
        expected(QStringLiteral("Ende der Deklaration"));
    return r;
}

// Parses one routine header outside a script. A syntax error becomes a null result with the
// message in *error, if error is given; on success *error is left untouched.
std::unique_ptr<RoutineSpec> Parser::declaration(const QString& text, QString* error)
{
    try {
        LexContext ctx;
        ctx.units << QString();
        std::vector<Token> tokens;
        tokenize(text, 0, ctx, tokens);
        Parser p(tokens);
        return p.parseDeclaration();
    } catch (const CompileError& e) {
        if (error)
            *error = e.message;
        return nullptr;
    }
}

AstPtr Parser::parseCompound()
{
    auto n = node(AK::Block, cur().pos);
    expectKw(Kw::Begin);
    parseStatementList(n->kids);
    expectKw(Kw::End);
    return n;
}

// Reads statements up to a closing word and leaves that word for the caller to check. This lets
// begin, repeat, try and else share it: an "until" that ends a begin block is refused by
// parseCompound.
void Parser::parseStatementList(std::vector<AstPtr>& out)
{
    for (;;) {
        AstPtr s = parseStatement();
        // Empty statements are dropped, so "a;;b" gives two entries.
        if (s && s->kind != AK::Empty)
            out.push_back(std::move(s));
        if (isSym(Sym::Semi)) {
            next();
            continue;
        }
        if (isKw(Kw::End) || isKw(Kw::Until) || isKw(Kw::Except) || isKw(Kw::Finally) ||
            isKw(Kw::Else))
            return;
        // Also ends an unclosed block: at the end of the script parseStatement returns Empty
        // without moving, and this error stops the loop.
        expected(QStringLiteral("';'"));
    }
}

AstPtr Parser::parseStatement()
{
    Depth d(*this);
    const SourcePos pos = cur().pos;
    if (cur().kind == Tok::Ident) {
        switch (cur().kw) {
        case Kw::Begin:
            return parseCompound();
        case Kw::If:
            return parseIf();
        case Kw::Case:
            return parseCase();
        case Kw::For:
            return parseFor();
        case Kw::Try:
            return parseTry();
        case Kw::While: {
            next();
            auto n = node(AK::While, pos);
            n->kids.push_back(parseExpr());
            expectKw(Kw::Do);
            n->kids.push_back(parseStatement());
            return n;
        }
        case Kw::Repeat: {
            next();
            auto n = node(AK::Repeat, pos);
            // The condition comes last in the source but belongs in kids[0]. The place is reserved
            // now because parseStatementList appends the body behind it.
            n->kids.push_back(nullptr);
            parseStatementList(n->kids);
            expectKw(Kw::Until);
            n->kids[0] = parseExpr();
            return n;
        }
        case Kw::Raise: {
            next();
            auto n = node(AK::Raise, pos);
            // A bare "raise" has no expression. It is recognised by a token that can only follow a
            // finished statement, and is stored as a null kid.
            if (isSym(Sym::Semi) || isKw(Kw::End) || isKw(Kw::Else) || isKw(Kw::Until) ||
                isKw(Kw::Except) || isKw(Kw::Finally) || cur().kind == Tok::End)
                n->kids.push_back(nullptr);
            else
                n->kids.push_back(parseExpr());
            return n;
        }
        case Kw::With:
            fail(QStringLiteral("'with' wird nicht unterstützt"));
        case Kw::None:
            break;
        default:
            // Words such as end, else and until start no statement. An empty one is returned and
            // the word is not used up, so that the enclosing construct can find it.
            return node(AK::Empty, pos);
        }
    } else if (!(cur().kind == Tok::Sym && cur().sym == Sym::LParen)) {
        if (cur().kind == Tok::Sym && cur().sym == Sym::Semi)
            return node(AK::Empty, pos);
        if (cur().kind == Tok::End)
            return node(AK::Empty, pos);
        expected(QStringLiteral("Anweisung"));
    }
    // Assignment and call start alike, and only the token behind the designator tells them apart.
    // Whether the target can be assigned to is not checked here.
    AstPtr target = parseDesignator();
    if (isSym(Sym::Assign)) {
        next();
        auto n = node(AK::Assign, target->pos);
        n->kids.push_back(std::move(target));
        n->kids.push_back(parseExpr());
        return n;
    }
    // Without ":=" the designator stands alone as a statement. "Foo;" holds a Name node here and
    // "Foo();" a Call node.
    auto n = node(AK::ExprStmt, pos);
    n->kids.push_back(std::move(target));
    return n;
}

// The node has three kids in fixed places: condition, then branch and else branch. The then branch
// may be Empty but not null; a missing else is null.
AstPtr Parser::parseIf()
{
    auto n = node(AK::If, cur().pos);
    next();
    n->kids.push_back(parseExpr());
    expectKw(Kw::Then);
    if (isKw(Kw::Else))
        n->kids.push_back(node(AK::Empty, cur().pos));
    else
        n->kids.push_back(parseStatement());
    // Tested right after the nearest then branch, so in "if a then if b then x else y" the else
    // belongs to "if b".
    if (isKw(Kw::Else)) {
        next();
        n->kids.push_back(parseStatement());
    } else {
        n->kids.push_back(nullptr);
    }
    return n;
}

// Used for case labels and for set constructors. "1, 3..5" gives two entries, a literal and a
// Range node with the kids 3 and 5.
void Parser::parseRangeList(std::vector<AstPtr>& out)
{
    for (;;) {
        AstPtr e = parseExpr();
        if (isSym(Sym::DotDot)) {
            auto r = node(AK::Range, e->pos);
            next();
            r->kids.push_back(std::move(e));
            r->kids.push_back(parseExpr());
            e = std::move(r);
        }
        out.push_back(std::move(e));
        if (!isSym(Sym::Comma))
            return;
        next();
    }
}

// kids[0] is the selector and the arms follow. A missing else leaves elseBody null.
AstPtr Parser::parseCase()
{
    auto n = node(AK::Case, cur().pos);
    next();
    n->kids.push_back(parseExpr());
    expectKw(Kw::Of);
    while (!isKw(Kw::Else) && !isKw(Kw::End)) {
        Depth d(*this);
        auto arm = node(AK::CaseArm, cur().pos);
        parseRangeList(arm->kids);
        expectSym(Sym::Colon);
        // The statement is the last kid of the arm, behind its labels: "1, 3..5: x" makes three
        // kids, of which the first two are labels.
        arm->kids.push_back(parseStatement());
        n->kids.push_back(std::move(arm));
        if (isSym(Sym::Semi)) {
            next();
            continue;
        }
        if (!isKw(Kw::Else) && !isKw(Kw::End))
            expected(QStringLiteral("';'"));
    }
    if (isKw(Kw::Else)) {
        auto e = node(AK::Block, cur().pos);
        next();
        parseStatementList(e->kids);
        n->elseBody = std::move(e);
    }
    expectKw(Kw::End);
    return n;
}

// Kids in order: variable, start, end, body. op is set to 1 for downto. The variable must be a
// plain name, so a member or an array element is refused.
AstPtr Parser::parseFor()
{
    auto n = node(AK::For, cur().pos);
    next();
    auto var = node(AK::Name, cur().pos);
    var->text = expectIdent();
    n->kids.push_back(std::move(var));
    expectSym(Sym::Assign);
    n->kids.push_back(parseExpr());
    if (isKw(Kw::Downto)) {
        n->op = 1;
        next();
    } else {
        expectKw(Kw::To);
    }
    n->kids.push_back(parseExpr());
    expectKw(Kw::Do);
    n->kids.push_back(parseStatement());
    return n;
}

// Try-finally gives a node with the kids body and cleanup. Try-except has the body in kids[0], the
// "on" handlers behind it and the catch-all in elseBody.
AstPtr Parser::parseTry()
{
    const SourcePos pos = cur().pos;
    next();
    auto body = node(AK::Block, pos);
    parseStatementList(body->kids);
    if (isKw(Kw::Finally)) {
        next();
        auto n = node(AK::TryFinally, pos);
        auto fin = node(AK::Block, cur().pos);
        parseStatementList(fin->kids);
        expectKw(Kw::End);
        n->kids.push_back(std::move(body));
        n->kids.push_back(std::move(fin));
        return n;
    }
    if (!isKw(Kw::Except))
        expected(QStringLiteral("'except' oder 'finally'"));
    next();
    auto n = node(AK::TryExcept, pos);
    n->kids.push_back(std::move(body));
    if (isIdentWord("ON")) {
        while (isIdentWord("ON")) {
            Depth d(*this);
            auto h = node(AK::On, cur().pos);
            next();
            QString first = expectIdent();
            // Whether the first name is a variable or a class shows only at the colon. "on E:
            // EConvertError" fills text with E and text2 with the class; "on EConvertError" fills
            // text2 alone.
            if (isSym(Sym::Colon)) {
                next();
                h->text = first;
                h->text2 = expectIdent();
            } else {
                h->text2 = first;
            }
            expectKw(Kw::Do);
            h->kids.push_back(parseStatement());
            n->kids.push_back(std::move(h));
            if (isSym(Sym::Semi))
                next();
        }
        if (isKw(Kw::Else)) {
            auto e = node(AK::Block, cur().pos);
            next();
            parseStatementList(e->kids);
            n->elseBody = std::move(e);
        }
    } else {
        // Without "on" the whole list is the catch-all. An empty except part still gives a Block,
        // whereas handlers without an else leave elseBody null, so the two can be told apart.
        auto all = node(AK::Block, cur().pos);
        parseStatementList(all->kids);
        n->elseBody = std::move(all);
    }
    expectKw(Kw::End);
    return n;
}

// Makes the finished left side the first kid of a new operator node and reads the right side with
// the given method. Repeated calls group from the left: a - b + c becomes (a - b) + c.
AstPtr Parser::chainLink(AstPtr left, int op, int chain, AstPtr (Parser::*operand)())
{
    // A long chain deepens the tree on its left side without any recursion in the parser, so Depth
    // does not notice it. Counting the links keeps the tree shallow enough for recursive work on
    // it, including its own destruction.
    if (depth_ + chain > kMaxNesting)
        fail(QStringLiteral("Ausdruck zu tief verschachtelt"));
    auto n = node(AK::Binary, cur().pos);
    next();
    n->op = op;
    n->kids.push_back(std::move(left));
    n->kids.push_back((this->*operand)());
    return n;
}

// Comparisons bind loosest, as in Pascal: "a = 1 and b = 2" is read as (a = (1 and b)) = 2, so
// scripts need parentheses around each comparison.
AstPtr Parser::parseExpr()
{
    Depth d(*this);
    AstPtr left = parseSimple();
    for (int chain = 1;; ++chain) {
        int op = -1;
        if (cur().kind == Tok::Sym) {
            switch (cur().sym) {
            case Sym::Eq:
            case Sym::Ne:
            case Sym::Lt:
            case Sym::Gt:
            case Sym::Le:
            case Sym::Ge:
                op = int(cur().sym);
                break;
            default:
                break;
            }
        } else if (isKw(Kw::In)) {
            // op holds symbols and reserved words alike; the offset of 100 marks the words. Code
            // that reads the tree must use the same offset.
            op = 100 + int(Kw::In);
        } else if (isKw(Kw::Is)) {
            op = 100 + int(Kw::Is);
        }
        if (op < 0)
            return left;
        left = chainLink(std::move(left), op, chain, &Parser::parseSimple);
    }
}

// "or" and "xor" share the level of plus and minus. Products are finished inside parseTerm first,
// so 1 + 2 * 3 becomes 1 + (2 * 3).
AstPtr Parser::parseSimple()
{
    Depth d(*this);
    AstPtr left = parseTerm();
    for (int chain = 1;; ++chain) {
        int op = -1;
        if (isSym(Sym::Plus) || isSym(Sym::Minus))
            op = int(cur().sym);
        else if (isKw(Kw::Or) || isKw(Kw::Xor))
            op = 100 + int(cur().kw);
        if (op < 0)
            return left;
        left = chainLink(std::move(left), op, chain, &Parser::parseTerm);
    }
}

// "and", the shifts and "as" rank with multiplication here, so "a or b and c" is read as a or (b
// and c).
AstPtr Parser::parseTerm()
{
    Depth d(*this);
    AstPtr left = parseFactor();
    for (int chain = 1;; ++chain) {
        int op = -1;
        if (isSym(Sym::Star) || isSym(Sym::Slash))
            op = int(cur().sym);
        else if (isKw(Kw::Div) || isKw(Kw::Mod) || isKw(Kw::And) || isKw(Kw::Shl) ||
                 isKw(Kw::Shr) || isKw(Kw::As))
            op = 100 + int(cur().kw);
        if (op < 0)
            return left;
        left = chainLink(std::move(left), op, chain, &Parser::parseFactor);
    }
}

AstPtr Parser::parseFactor()
{
    Depth d(*this);
    // t still refers to the first token after next() has moved on, so the tests below must not use
    // it for later tokens.
    const Token& t = cur();
    const SourcePos pos = t.pos;
    switch (t.kind) {
    case Tok::Int: {
        auto n = node(AK::IntLit, pos);
        n->intValue = t.intValue;
        next();
        return n;
    }
    case Tok::Float: {
        auto n = node(AK::FloatLit, pos);
        n->floatValue = t.floatValue;
        next();
        return n;
    }
    case Tok::String: {
        auto n = node(AK::StrLit, pos);
        n->text = t.text;
        next();
        return n;
    }
    case Tok::End:
        // expected throws, so control does not run on into the next case.
        expected(QStringLiteral("Ausdruck"));
    case Tok::Sym:
        if (t.sym == Sym::LParen) {
            next();
            AstPtr inner = parseExpr();
            expectSym(Sym::RParen);
            // A parenthesised expression may be followed by member access or an index.
            if (isSym(Sym::Dot) || isSym(Sym::LBracket)) {
                AstPtr base = std::move(inner);
                while (isSym(Sym::Dot) || isSym(Sym::LBracket)) {
                    if (isSym(Sym::Dot)) {
                        auto m = node(AK::Member, cur().pos);
                        next();
                        m->text = expectIdent();
                        m->kids.push_back(std::move(base));
                        base = std::move(m);
                    } else {
                        auto ix = node(AK::Index, cur().pos);
                        next();
                        ix->kids.push_back(std::move(base));
                        // Several indices stay in one node: (m)[1, 2] gives an Index with the kids
                        // m, 1 and 2.
                        for (;;) {
                            ix->kids.push_back(parseExpr());
                            if (!isSym(Sym::Comma))
                                break;
                            next();
                        }
                        expectSym(Sym::RBracket);
                        base = std::move(ix);
                    }
                }
                return base;
            }
            return inner;
        }
        // A sign takes just the next factor, so -a * b is read as (-a) * b. A negative number is a
        // Unary node over a positive literal.
        if (t.sym == Sym::Minus || t.sym == Sym::Plus) {
            auto n = node(AK::Unary, pos);
            n->op = int(t.sym);
            next();
            n->kids.push_back(parseFactor());
            return n;
        }
        if (t.sym == Sym::LBracket) {
            auto n = node(AK::SetCtor, pos);
            next();
            // parseRangeList needs at least one entry, so the empty set "[]" is handled apart and
            // has no kids.
            if (!isSym(Sym::RBracket))
                parseRangeList(n->kids);
            expectSym(Sym::RBracket);
            return n;
        }
        if (t.sym == Sym::At) {
            // "@Proc": the name of a script routine, handed to an event property.
            auto n = node(AK::Unary, pos);
            n->op = int(Sym::At);
            next();
            const SourcePos namePos = cur().pos;
            n->kids.push_back(node(AK::Name, namePos));
            n->kids.back()->text = expectIdent();
            return n;
        }
        expected(QStringLiteral("Ausdruck"));
    case Tok::Ident:
        if (t.kw == Kw::Nil) {
            next();
            return node(AK::NilLit, pos);
        }
        // "not" also takes one factor only: "not a = b" means (not a) = b.
        if (t.kw == Kw::Not) {
            auto n = node(AK::Unary, pos);
            n->op = 100 + int(Kw::Not);
            next();
            n->kids.push_back(parseFactor());
            return n;
        }
        if (t.kw == Kw::None)
            return parseDesignator();
        expected(QStringLiteral("Ausdruck"));
    }
    expected(QStringLiteral("Ausdruck"));
}

// Reads a name or a parenthesised expression and wraps it in one node per suffix, from left to
// right. "a.b[1](x)" becomes a Call whose first kid is the Index, whose first kid is the Member
// over a.
AstPtr Parser::parseDesignator()
{
    Depth d(*this);
    AstPtr base;
    int chain = 0;
    if (isSym(Sym::LParen)) {
        base = parseFactor();
    } else {
        base = node(AK::Name, cur().pos);
        base->text = expectIdent();
    }
    for (;;) {
        if (isSym(Sym::Dot)) {
            auto m = node(AK::Member, cur().pos);
            next();
            m->pos = cur().pos;
            m->text = expectIdent();
            m->kids.push_back(std::move(base));
            base = std::move(m);
        } else if (isSym(Sym::LBracket)) {
            auto ix = node(AK::Index, base->pos);
            next();
            ix->kids.push_back(std::move(base));
            for (;;) {
                ix->kids.push_back(parseExpr());
                if (!isSym(Sym::Comma))
                    break;
                next();
            }
            expectSym(Sym::RBracket);
            base = std::move(ix);
        } else if (isSym(Sym::LParen)) {
            // kids[0] is what is called and the arguments follow. parens records that parentheses
            // were written, even when they are empty.
            auto c = node(AK::Call, base->pos);
            c->parens = true;
            next();
            c->kids.push_back(std::move(base));
            if (!isSym(Sym::RParen)) {
                for (;;) {
                    c->kids.push_back(parseExpr());
                    if (!isSym(Sym::Comma))
                        break;
                    next();
                }
            }
            expectSym(Sym::RParen);
            base = std::move(c);
        } else if (isSym(Sym::Caret)) {
            next(); // dereference of object references: nothing to do
        } else {
            return base;
        }
        // Suffixes deepen the tree in a loop, as operators do in chainLink, and so need the same
        // limit on top of the recursion depth.
        if (depth_ + ++chain > kMaxNesting)
            fail(QStringLiteral("Zu tief verschachtelt"));
    }
}

} // namespace lwscript
