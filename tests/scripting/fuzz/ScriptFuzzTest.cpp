// A short fuzzing run inside the tests: each fuzz target gets a few thousand inputs mutated
// from a seed corpus by a fixed-seed mutator, bounded in time. A crash, sanitizer report or
// abort in a target fails the test program.
#include "scripting/engine/ScriptCompiledForm.h"
#include "scripting/engine/TfsScript.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <random>

extern "C" int lwFuzzScriptParser(const uint8_t* data, size_t size);
extern "C" int lwFuzzCompiledLoader(const uint8_t* data, size_t size);

namespace {

const char* const kSeedScripts[] = {
    "program P; uses Classes;\nconst N = 3; S = 'it''s'#13#10;\nvar a: array[1..N] of Integer; i: "
    "Integer;\n"
    "begin for i := 1 to N do a[i] := i * $10; if a[2] in [32, 48..64] then i := Length(S); end.",
    "function F(n: Integer): Integer; begin if n < 2 then Result := 1 else Result := n * F(n - 1); "
    "end;\n"
    "procedure P(var x: Integer; const y: String = 'd'); begin Inc(x, Length(y)); Exit; end;\n"
    "var v: Integer; begin v := F(5); P(v); case v of 1..3: v := 0; 120, 124: v := 1; else v := 2; "
    "end; end.",
    "var sl: TStringList; s: String;\nbegin sl := TStringList.Create;\n"
    " try sl.Add('b'); sl.CommaText := 'x,\"y z\"'; s := sl[0] + sl.Values['a']; sl.Sorted := "
    "True;\n"
    " except on E: Exception do s := E.Message; end; sl.Free; end.",
    "var d: array of Extended; t: TDateTime; s: String;\n"
    "begin SetLength(d, 4); d[3] := 1.5e3; t := EncodeDate(2024, 2, 29);\n"
    " s := Format('%d %s %.3f %x', [7, 'a', d[3], 255]) + FormatDateTime('dd.mm.yyyy', t) + "
    "FormatFloat('#,##0.0', d[3]);\n"
    " repeat Delete(s, 1, 1) until (Length(s) < 3) or (s[1] = 'x');\n"
    " while Pos('a', s) > 0 do s := StringReplace(s, 'a', 'b', rfReplaceAll); end.",
    "var o: TObject; i: Integer; b: Boolean;\n"
    "begin o := nil; b := Assigned(o) or not (o is TStringList); { c } (* d *) // e\n"
    " try try raise EConvertError.Create('x'); finally i := Ord('A') shl 2 xor 3; end;\n"
    " except on E: EConvertError do raise; end; end.",
};

class Mutator
{
public:
    explicit Mutator(quint32 seed) : rng_(seed) {}

    QByteArray mutate(QByteArray in, const std::vector<QByteArray>& corpus)
    {
        const int steps = 1 + int(pick(4));
        for (int s = 0; s < steps; ++s) {
            const qsizetype n = in.size();
            switch (pick(7)) {
            case 0: // flip a bit
                if (n > 0)
                    in[qsizetype(pick(quint32(n)))] ^= char(1 << pick(8));
                break;
            case 1: // random byte
                if (n > 0)
                    in[qsizetype(pick(quint32(n)))] = char(pick(256));
                break;
            case 2: // insert bytes
                in.insert(qsizetype(pick(quint32(n) + 1)),
                          QByteArray(1 + int(pick(4)), char(pick(256))));
                break;
            case 3: // delete a range
                if (n > 0) {
                    const qsizetype at = qsizetype(pick(quint32(n)));
                    in.remove(at, qsizetype(1 + pick(quint32(std::min<qsizetype>(16, n - at)))));
                }
                break;
            case 4: { // duplicate a chunk
                if (n > 0) {
                    const qsizetype at = qsizetype(pick(quint32(n)));
                    const QByteArray chunk = in.mid(at, qsizetype(1 + pick(32)));
                    in.insert(qsizetype(pick(quint32(n) + 1)), chunk);
                }
                break;
            }
            case 5: { // splice in a piece of another seed
                const QByteArray& other = corpus[pick(quint32(corpus.size()))];
                if (!other.isEmpty()) {
                    const qsizetype at = qsizetype(pick(quint32(other.size())));
                    in.insert(qsizetype(pick(quint32(n) + 1)),
                              other.mid(at, qsizetype(1 + pick(64))));
                }
                break;
            }
            default: { // a token of the language
                static const char* const tokens[] = {"begin ", " end",    ";",
                                                     "(",      ")",       "[",
                                                     "]",      "'",       "#",
                                                     "{",      "}",       "(*",
                                                     "*)",     ":=",      "..",
                                                     "$",      "not ",    "array[0..9] of ",
                                                     "try ",   "except ", "99999999999999999999"};
                in.insert(qsizetype(pick(quint32(n) + 1)),
                          tokens[pick(sizeof tokens / sizeof *tokens)]);
                break;
            }
            }
            if (in.size() > 16 * 1024)
                in.truncate(16 * 1024);
        }
        return in;
    }
    quint32 pick(quint32 n)
    {
        return n == 0 ? 0 : std::uniform_int_distribution<quint32>(0, n - 1)(rng_);
    }

private:
    std::mt19937 rng_;
};

// Feeds the target mutated inputs until `count` ran or `budget` passed; returns the count.
template <typename Target>
int feed(Target target, const std::vector<QByteArray>& corpus, int count,
         std::chrono::milliseconds budget, quint32 seed)
{
    Mutator m(seed);
    const auto end = std::chrono::steady_clock::now() + budget;
    int done = 0;
    for (const QByteArray& s : corpus) {
        target(reinterpret_cast<const uint8_t*>(s.constData()), size_t(s.size()));
        ++done;
    }
    while (done < count && std::chrono::steady_clock::now() < end) {
        const QByteArray in = m.mutate(corpus[m.pick(quint32(corpus.size()))], corpus);
        target(reinterpret_cast<const uint8_t*>(in.constData()), size_t(in.size()));
        ++done;
    }
    return done;
}

} // namespace

TEST(ScriptFuzz, ParserTargetSurvivesMutatedScripts)
{
    std::vector<QByteArray> corpus;
    for (const char* s : kSeedScripts)
        corpus.emplace_back(s);
    const int ran =
        feed(lwFuzzScriptParser, corpus, 4000, std::chrono::milliseconds(4000), 20241224u);
    EXPECT_GT(ran, 500);
}

TEST(ScriptFuzz, LoaderTargetSurvivesMutatedCompiledForms)
{
    std::vector<QByteArray> corpus;
    for (const char* s : kSeedScripts) {
        lwscript::TfsScript script;
        script.setText(QString::fromUtf8(s));
        ASSERT_TRUE(script.compile()) << s << "\n" << script.errorMsg().toStdString();
        corpus.push_back(lwscript::writeCompiledForm(*script.program()));
    }
    const int ran =
        feed(lwFuzzCompiledLoader, corpus, 3000, std::chrono::milliseconds(4000), 19991231u);
    EXPECT_GT(ran, 500);
}
