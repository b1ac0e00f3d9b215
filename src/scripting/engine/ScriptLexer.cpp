/*
 * Turns script text into one flat list of tokens in a single forward pass, with included files
 * expanded where they stand. A Lexer alternates between skipping blanks and comments and reading
 * one token. An include directive is met while skipping, and it calls tokenize again for the
 * file's text, so nested files append to the same output vector. The LexContext is shared by the
 * nested runs and carries the search folders, the growing list of unit names and the nesting
 * depth. An error leaves as a CompileError with its position, and the outermost run alone adds the
 * End token.
 */
#include "scripting/engine/ScriptLexer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

#include <cmath>

namespace lwscript {

namespace {

// The script itself has depth 0, so sixteen files may be nested inside each other. A file that
// includes itself ends with an error at this limit instead of recursing until the stack is used
// up.
constexpr int kMaxIncludeDepth = 16;
// In bytes, for one include file. The text handed in as the script itself is not measured against
// it.
constexpr qint64 kMaxIncludeSize = 4 * 1024 * 1024;
// Counts the shared output vector, so the tokens of the script and of its includes add up to one
// total.
constexpr int kMaxTokens = 2'000'000;

// Keys are in upper case because readToken converts a word to upper case before the lookup. Each
// keyword has exactly one entry, which lets kwText search the table backwards. The table is built
// on the first call and then reused.
const QHash<QString, Kw>& keywords()
{
    static const QHash<QString, Kw> k = {
        {QStringLiteral("AND"), Kw::And},
        {QStringLiteral("ARRAY"), Kw::Array},
        {QStringLiteral("AS"), Kw::As},
        {QStringLiteral("BEGIN"), Kw::Begin},
        {QStringLiteral("CASE"), Kw::Case},
        {QStringLiteral("CONST"), Kw::Const},
        {QStringLiteral("DIV"), Kw::Div},
        {QStringLiteral("DO"), Kw::Do},
        {QStringLiteral("DOWNTO"), Kw::Downto},
        {QStringLiteral("ELSE"), Kw::Else},
        {QStringLiteral("END"), Kw::End},
        {QStringLiteral("EXCEPT"), Kw::Except},
        {QStringLiteral("FINALLY"), Kw::Finally},
        {QStringLiteral("FOR"), Kw::For},
        {QStringLiteral("FUNCTION"), Kw::Function},
        {QStringLiteral("IF"), Kw::If},
        {QStringLiteral("IN"), Kw::In},
        {QStringLiteral("IS"), Kw::Is},
        {QStringLiteral("MOD"), Kw::Mod},
        {QStringLiteral("NIL"), Kw::Nil},
        {QStringLiteral("NOT"), Kw::Not},
        {QStringLiteral("OF"), Kw::Of},
        {QStringLiteral("OR"), Kw::Or},
        {QStringLiteral("PROCEDURE"), Kw::Procedure},
        {QStringLiteral("PROGRAM"), Kw::Program},
        {QStringLiteral("RAISE"), Kw::Raise},
        {QStringLiteral("RECORD"), Kw::Record},
        {QStringLiteral("REPEAT"), Kw::Repeat},
        {QStringLiteral("SHL"), Kw::Shl},
        {QStringLiteral("SHR"), Kw::Shr},
        {QStringLiteral("THEN"), Kw::Then},
        {QStringLiteral("TO"), Kw::To},
        {QStringLiteral("TRY"), Kw::Try},
        {QStringLiteral("TYPE"), Kw::Type},
        {QStringLiteral("UNTIL"), Kw::Until},
        {QStringLiteral("USES"), Kw::Uses},
        {QStringLiteral("VAR"), Kw::Var},
        {QStringLiteral("WHILE"), Kw::While},
        {QStringLiteral("WITH"), Kw::With},
        {QStringLiteral("XOR"), Kw::Xor},
    };
    return k;
}

// Letters are taken by their Unicode class, so a word such as "Größe" is one identifier.
bool identStart(QChar c)
{
    return c == QLatin1Char('_') || (c.unicode() < 128 ? c.isLetter() : c.isLetter());
}

bool identPart(QChar c)
{
    return identStart(c) || (c.unicode() >= '0' && c.unicode() <= '9');
}

// ASCII digits only. The readers compute a digit's value as u - '0', which would be wrong for the
// digits of other alphabets.
bool isDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

bool isHex(QChar c)
{
    const ushort u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

// Reads the bytes as UTF-8 and falls back to Latin-1 for the whole file when they are not valid
// UTF-8. A lone byte E4, for example, is an invalid sequence in UTF-8 but "ä" in Latin-1.
QString decodeFile(const QByteArray& bytes)
{
    QByteArray b = bytes;
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString s = utf8(b);
    // The error state is known only after the conversion above has run, so this test has to follow
    // it.
    if (!utf8.hasError())
        return s;
    return QString::fromLatin1(b);
}

// Reads one unit, either the script or one include file. Position and line count belong to the
// object, while ctx_ and out_ are shared with the lexers of nested includes.
class Lexer
{
public:
    Lexer(const QString& src, int unit, LexContext& ctx, std::vector<Token>& out)
        : s_(src), unit_(unit), ctx_(ctx), out_(out)
    {
    }

    // The end of the text is tested after skipping, since trailing blanks or a closing comment may
    // use up the rest. readToken can therefore rely on a character at i_.
    void run()
    {
        for (;;) {
            skipSpaceAndComments();
            if (i_ >= s_.size())
                break;
            if (out_.size() >= size_t(kMaxTokens))
                fail(QStringLiteral("Skript zu groß"), pos());
            readToken();
        }
    }

private:
    // Columns start at 1 and count UTF-16 units, so a tab counts as one. With lineStart_ 10 and i_
    // 14 the column is 5.
    SourcePos pos() const { return {unit_, line_, i_ - lineStart_ + 1}; }

    // The position is passed in because an error often belongs to an earlier place than i_, such
    // as the start of an unclosed comment.
    [[noreturn]] void fail(const QString& msg, SourcePos p) { throw CompileError{msg, p}; }

    // Call it after i_ has moved past the line feed, because the new line starts at the current
    // i_. Called before that, the columns of the line would be one too high.
    void newline()
    {
        ++line_;
        lineStart_ = i_;
    }

    // Loops until a character is found that starts neither blank space nor a comment, so mixed
    // runs of both are passed in one call. A line is counted at its line feed. A carriage return
    // is plain blank space, so CR LF counts as one line.
    void skipSpaceAndComments()
    {
        while (i_ < s_.size()) {
            const QChar c = s_[i_];
            if (c == QLatin1Char('\n')) {
                ++i_;
                newline();
            } else if (c.isSpace() || c.unicode() == 0xFEFF) {
                ++i_;
            } else if (c == QLatin1Char('/') && i_ + 1 < s_.size() &&
                       s_[i_ + 1] == QLatin1Char('/')) {
                // Stops in front of the line feed and leaves it to the first branch, which counts
                // the line.
                while (i_ < s_.size() && s_[i_] != QLatin1Char('\n'))
                    ++i_;
            } else if (c == QLatin1Char('{')) {
                // Kept so that an unclosed comment is reported where it opens and not at the end
                // of the text. Comments of this form do not nest: the first closing brace ends
                // them.
                const SourcePos p = pos();
                const int start = i_ + 1;
                while (i_ < s_.size() && s_[i_] != QLatin1Char('}')) {
                    if (s_[i_] == QLatin1Char('\n')) {
                        ++i_;
                        newline();
                    } else {
                        ++i_;
                    }
                }
                if (i_ >= s_.size())
                    fail(QStringLiteral("Kommentar nicht abgeschlossen"), p);
                const QString body = s_.mid(start, i_ - start);
                ++i_;
                // The tokens before the comment are already in out_ and those after it are still
                // unread, so the tokens of an included file land exactly between them.
                if (body.startsWith(QLatin1Char('$')))
                    directive(body.mid(1), p);
            } else if (c == QLatin1Char('(') && i_ + 1 < s_.size() &&
                       s_[i_ + 1] == QLatin1Char('*')) {
                const SourcePos p = pos();
                i_ += 2;
                const int start = i_;
                // The search starts behind the opening pair, so in "(*)" the star is not used
                // twice and the comment stays open. Looking at two characters at a time keeps i_ +
                // 1 inside the text.
                while (i_ + 1 < s_.size() &&
                       !(s_[i_] == QLatin1Char('*') && s_[i_ + 1] == QLatin1Char(')'))) {
                    if (s_[i_] == QLatin1Char('\n')) {
                        ++i_;
                        newline();
                    } else {
                        ++i_;
                    }
                }
                if (i_ + 1 >= s_.size())
                    fail(QStringLiteral("Kommentar nicht abgeschlossen"), p);
                const QString body = s_.mid(start, i_ - start);
                i_ += 2;
                if (body.startsWith(QLatin1Char('$')))
                    directive(body.mid(1), p);
            } else {
                break;
            }
        }
    }

    void directive(const QString& body, SourcePos p)
    {
        QString name = body.section(QLatin1Char(' '), 0, 0).trimmed().toUpper();
        if (name != QLatin1String("I") && name != QLatin1String("INCLUDE"))
            return; // other compiler directives have no meaning here
        QString file = body.mid(body.indexOf(QLatin1Char(' ')) + 1).trimmed();
        // Without a blank, indexOf returns -1 and the line above yields the whole body, that is
        // the directive's own name. Clearing it makes include report a missing file name.
        if (body.indexOf(QLatin1Char(' ')) < 0)
            file.clear();
        if (file.size() >= 2 && file.startsWith(QLatin1Char('\'')) &&
            file.endsWith(QLatin1Char('\'')))
            file = file.mid(1, file.size() - 2);
        include(file, p);
    }

    // Finds the file in the include folders, reads it within the limits and lexes it as a new
    // unit. Failures are reported at p, the position of the directive in the including unit.
    void include(const QString& name, SourcePos p)
    {
        if (name.isEmpty())
            fail(QStringLiteral("Dateiname für Include fehlt"), p);
        // rel is the form used for the search, with forward slashes. name stays as written in the
        // script for the messages and the unit list.
        QString rel = name;
        rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
        // Includes come from the include folders only: no absolute paths, no way upwards.
        if (QDir::isAbsolutePath(rel) || rel.startsWith(QLatin1Char('/')) ||
            rel.split(QLatin1Char('/')).contains(QStringLiteral("..")) ||
            rel.contains(QLatin1Char(':')))
            fail(QStringLiteral("Include-Datei nicht erlaubt: '%1'").arg(name), p);
        if (ctx_.depth + 1 > kMaxIncludeDepth)
            fail(QStringLiteral("Includes zu tief verschachtelt: '%1'").arg(name), p);
        QString found;
        // The folders are tried in their given order and the first hit wins. Within one folder the
        // exact spelling goes before a match that ignores case.
        for (const QString& dir : ctx_.includePaths) {
            QString d = dir;
            d.replace(QLatin1Char('\\'), QLatin1Char('/'));
            const QString candidate = QDir(d).filePath(rel);
            if (QFileInfo(candidate).isFile()) {
                found = candidate;
                break;
            }
            // File names on Linux are case-sensitive; scripts were written for a system
            // where they are not.
            QDir dd(QFileInfo(QDir(d).filePath(rel)).absolutePath());
            // Only the last part of the path is compared without case. A subfolder named in rel is
            // taken as written.
            const QString base = QFileInfo(rel).fileName();
            const QStringList entries = dd.entryList(QDir::Files);
            for (const QString& e : entries) {
                if (e.compare(base, Qt::CaseInsensitive) == 0) {
                    found = dd.filePath(e);
                    break;
                }
            }
            if (!found.isEmpty())
                break;
        }
        if (found.isEmpty())
            fail(QStringLiteral("Include-Datei nicht gefunden: '%1'").arg(name), p);
        QFile f(found);
        if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxIncludeSize)
            fail(QStringLiteral("Include-Datei kann nicht gelesen werden: '%1'").arg(name), p);
        const QByteArray bytes = f.read(kMaxIncludeSize + 1); // a pipe has no size beforehand
        // One byte more than the limit was asked for, so a file of exactly the limit passes and a
        // longer one is noticed without being read in full.
        if (bytes.size() > kMaxIncludeSize)
            fail(QStringLiteral("Include-Datei kann nicht gelesen werden: '%1'").arg(name), p);
        const QString text = decodeFile(bytes);
        // The new unit's index is the size before the append, so the list must already hold the
        // script at index 0. An include is entered at every use: a file included twice gets two
        // units, and both count towards the limit.
        const int unit = ctx_.units.size();
        if (unit > 1000)
            fail(QStringLiteral("Zu viele Include-Dateien"), p);
        ctx_.units.append(name);
        ++ctx_.depth;
        // The raised depth tells the nested call to leave out the End token, which would otherwise
        // stand in the middle of the list. text outlives the call, as the nested Lexer keeps a
        // reference to it.
        tokenize(text, unit, ctx_, out_);
        --ctx_.depth;
    }

    void push(Token t) { out_.push_back(std::move(t)); }

    // Chooses the reader by the first character. The position is taken before anything is
    // consumed, so it marks the token's start.
    void readToken()
    {
        Token t;
        t.pos = pos();
        const QChar c = s_[i_];
        if (identStart(c)) {
            const int b = i_;
            while (i_ < s_.size() && identPart(s_[i_]))
                ++i_;
            t.text = s_.mid(b, i_ - b);
            t.kind = Tok::Ident;
            // A keyword keeps the kind Ident and differs from a plain name by kw alone. The text
            // keeps the script's spelling.
            t.kw = keywords().value(t.text.toUpper(), Kw::None);
            push(std::move(t));
            return;
        }
        // A '$' without a hex digit behind it is not a number and ends in the error for unexpected
        // characters below.
        if (isDigit(c) || (c == QLatin1Char('$') && i_ + 1 < s_.size() && isHex(s_[i_ + 1]))) {
            readNumber(t);
            return;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('#')) {
            readString(t);
            return;
        }
        t.kind = Tok::Sym;
        // At the end of the text this is a null character, which matches none of the second
        // characters tested below.
        const QChar n = i_ + 1 < s_.size() ? s_[i_ + 1] : QChar();
        auto two = [&](Sym s) {
            t.sym = s;
            i_ += 2;
        };
        auto one = [&](Sym s) {
            t.sym = s;
            i_ += 1;
        };
        switch (c.unicode()) {
        case ':':
            // The two-character symbol is tried first, here and in the next cases. Otherwise ":="
            // would fall apart into a colon and an equals sign.
            n == QLatin1Char('=') ? two(Sym::Assign) : one(Sym::Colon);
            break;
        case '<':
            n == QLatin1Char('=')   ? two(Sym::Le)
            : n == QLatin1Char('>') ? two(Sym::Ne)
                                    : one(Sym::Lt);
            break;
        case '>':
            n == QLatin1Char('=') ? two(Sym::Ge) : one(Sym::Gt);
            break;
        case '.':
            n == QLatin1Char('.') ? two(Sym::DotDot) : one(Sym::Dot);
            break;
        case '+':
            one(Sym::Plus);
            break;
        case '-':
            one(Sym::Minus);
            break;
        case '*':
            one(Sym::Star);
            break;
        case '/':
            one(Sym::Slash);
            break;
        case '=':
            one(Sym::Eq);
            break;
        // A "(*" does not arrive here, because skipSpaceAndComments has already taken it as a
        // comment; the same holds for "//" and the slash.
        case '(':
            one(Sym::LParen);
            break;
        case ')':
            one(Sym::RParen);
            break;
        case '[':
            one(Sym::LBracket);
            break;
        case ']':
            one(Sym::RBracket);
            break;
        case ',':
            one(Sym::Comma);
            break;
        case ';':
            one(Sym::Semi);
            break;
        case '^':
            one(Sym::Caret);
            break;
        case '@':
            one(Sym::At);
            break;
        default:
            fail(QStringLiteral("Unerwartetes Zeichen '%1'").arg(c), t.pos);
        }
        push(std::move(t));
    }

    // Reads an unsigned number. A sign is a separate symbol token, so "-5" gives Minus and then 5.
    void readNumber(Token& t)
    {
        if (s_[i_] == QLatin1Char('$')) {
            ++i_;
            quint64 v = 0;
            int digits = 0;
            while (i_ < s_.size() && isHex(s_[i_])) {
                const ushort u = s_[i_].unicode();
                // Setting bit 0x20 turns an upper-case letter into its lower-case form, so 'F' and
                // 'f' both give 15. "$1F" is built as 1, then 1 * 16 + 15 = 31.
                const int d = u <= '9' ? u - '0' : (u | 0x20) - 'a' + 10;
                v = (v << 4) | quint64(d);
                ++i_;
                // Sixteen digits fill the 64 bits, and leading zeros count as digits. The value is
                // then taken as signed, so sixteen F digits give -1.
                if (++digits > 16)
                    fail(QStringLiteral("Zahl zu groß"), t.pos);
            }
            t.kind = Tok::Int;
            t.intValue = qint64(v);
            push(std::move(t));
            return;
        }
        const int b = i_;
        while (i_ < s_.size() && isDigit(s_[i_]))
            ++i_;
        bool isFloat = false;
        // The point belongs to the number only when a digit follows. "1..5" is therefore read as
        // 1, DotDot and 5, and not as a broken real number.
        if (i_ + 1 < s_.size() && s_[i_] == QLatin1Char('.') && isDigit(s_[i_ + 1])) {
            isFloat = true;
            ++i_;
            while (i_ < s_.size() && isDigit(s_[i_]))
                ++i_;
        }
        if (i_ < s_.size() && (s_[i_] == QLatin1Char('e') || s_[i_] == QLatin1Char('E'))) {
            // k looks ahead while i_ stays, so the 'e' is taken only with digits behind it. "2e-3"
            // is one real number, but "1else" gives the number 1 and the keyword else.
            int k = i_ + 1;
            if (k < s_.size() && (s_[k] == QLatin1Char('+') || s_[k] == QLatin1Char('-')))
                ++k;
            if (k < s_.size() && isDigit(s_[k])) {
                isFloat = true;
                i_ = k;
                while (i_ < s_.size() && isDigit(s_[i_]))
                    ++i_;
            }
        }
        const QString text = s_.mid(b, i_ - b);
        if (isFloat) {
            bool ok = false;
            t.floatValue = text.toDouble(&ok);
            if (!ok || !std::isfinite(t.floatValue))
                fail(QStringLiteral("Ungültige Zahl '%1'").arg(text), t.pos);
            t.kind = Tok::Float;
        } else {
            bool ok = false;
            // 9223372036854775807 is the largest literal that stays an integer; the next one up
            // becomes a real number below.
            t.intValue = text.toLongLong(&ok);
            if (!ok) {
                // Too large for 64 bits: Pascal reads it as a real number.
                t.floatValue = text.toDouble(&ok);
                if (!ok || !std::isfinite(t.floatValue))
                    fail(QStringLiteral("Ungültige Zahl '%1'").arg(text), t.pos);
                t.kind = Tok::Float;
            } else {
                t.kind = Tok::Int;
            }
        }
        push(std::move(t));
    }

    // Joins quoted parts and # parts that touch each other into one token: 'a'#13#10'b' is a
    // single string of four characters. A blank between two parts ends the token.
    void readString(Token& t)
    {
        QString value;
        for (;;) {
            if (i_ < s_.size() && s_[i_] == QLatin1Char('\'')) {
                ++i_;
                for (;;) {
                    // A string has to close on its own line. The error points to the start of the
                    // whole literal, not to the line's end.
                    if (i_ >= s_.size() || s_[i_] == QLatin1Char('\n'))
                        fail(QStringLiteral("String nicht abgeschlossen"), t.pos);
                    // A doubled quote stands for one quote character, so 'it''s' reads as it's. A
                    // single one closes the part.
                    if (s_[i_] == QLatin1Char('\'')) {
                        if (i_ + 1 < s_.size() && s_[i_ + 1] == QLatin1Char('\'')) {
                            value += QLatin1Char('\'');
                            i_ += 2;
                            continue;
                        }
                        ++i_;
                        break;
                    }
                    value += s_[i_++];
                }
            } else if (i_ < s_.size() && s_[i_] == QLatin1Char('#')) {
                const SourcePos p = pos();
                ++i_;
                // The digit loops stop after five hex or six decimal digits, so code cannot
                // overflow. The largest values they can reach, 0xFFFFF and 999999, are refused by
                // the range test below.
                quint32 code = 0;
                int digits = 0;
                if (i_ < s_.size() && s_[i_] == QLatin1Char('$')) {
                    ++i_;
                    while (i_ < s_.size() && isHex(s_[i_])) {
                        const ushort u = s_[i_].unicode();
                        code = code * 16 + (u <= '9' ? u - '0' : (u | 0x20) - 'a' + 10);
                        ++i_;
                        if (++digits > 4)
                            break;
                    }
                } else {
                    while (i_ < s_.size() && isDigit(s_[i_])) {
                        code = code * 10 + (s_[i_].unicode() - '0');
                        ++i_;
                        if (++digits > 5)
                            break;
                    }
                }
                if (digits == 0 || code > 0xFFFF)
                    fail(QStringLiteral("Ungültiges Zeichen nach '#'"), p);
                // The number is one UTF-16 unit. A character above FFFF needs two # parts, one for
                // each half of its surrogate pair.
                value += QChar(char16_t(code));
            } else {
                break;
            }
        }
        t.kind = Tok::String;
        t.text = value;
        push(std::move(t));
    }

    // A reference, not a copy, so the text must live as long as the Lexer.
    const QString& s_;
    int unit_;
    LexContext& ctx_;
    std::vector<Token>& out_;
    // Index of the next unread character.
    int i_ = 0;
    int line_ = 1;
    // Index of the first character of the current line, from which pos derives the column.
    int lineStart_ = 0;
};

} // namespace

void tokenize(const QString& source, int unit, LexContext& ctx, std::vector<Token>& out)
{
    Lexer lx(source, unit, ctx, out);
    lx.run();
    if (ctx.depth == 0) {
        Token end;
        end.kind = Tok::End;
        // The end token stands after the last token of the script itself.
        int line = 1, col = 1;
        for (int k = 0; k < source.size(); ++k) {
            if (source[k] == QLatin1Char('\n')) {
                ++line;
                col = 1;
            } else {
                ++col;
            }
        }
        end.pos = {unit, line, col};
        out.push_back(end);
    }
}

// Gives a symbol's spelling in the script, and an empty string for None. The switch has no
// default, so a compiler that warns about unhandled enum values names a symbol missing here.
QString symText(Sym s)
{
    switch (s) {
    case Sym::Assign:
        return QStringLiteral(":=");
    case Sym::Plus:
        return QStringLiteral("+");
    case Sym::Minus:
        return QStringLiteral("-");
    case Sym::Star:
        return QStringLiteral("*");
    case Sym::Slash:
        return QStringLiteral("/");
    case Sym::Eq:
        return QStringLiteral("=");
    case Sym::Ne:
        return QStringLiteral("<>");
    case Sym::Lt:
        return QStringLiteral("<");
    case Sym::Gt:
        return QStringLiteral(">");
    case Sym::Le:
        return QStringLiteral("<=");
    case Sym::Ge:
        return QStringLiteral(">=");
    case Sym::LParen:
        return QStringLiteral("(");
    case Sym::RParen:
        return QStringLiteral(")");
    case Sym::LBracket:
        return QStringLiteral("[");
    case Sym::RBracket:
        return QStringLiteral("]");
    case Sym::Comma:
        return QStringLiteral(",");
    case Sym::Semi:
        return QStringLiteral(";");
    case Sym::Colon:
        return QStringLiteral(":");
    case Sym::Dot:
        return QStringLiteral(".");
    case Sym::DotDot:
        return QStringLiteral("..");
    case Sym::Caret:
        return QStringLiteral("^");
    case Sym::At:
        return QStringLiteral("@");
    case Sym::None:
        break;
    }
    return QString();
}

// Searches the keyword table by value, which is linear in its size. None has no entry and gives an
// empty string.
QString kwText(Kw k)
{
    for (auto it = keywords().cbegin(); it != keywords().cend(); ++it)
        if (it.value() == k)
            return it.key().toLower();
    return QString();
}

} // namespace lwscript
