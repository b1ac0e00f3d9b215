// A short fuzzing run of the script engine's targets inside the tests (see FuzzMutator.h).
#include "scripting/engine/ScriptCompiledForm.h"
#include "scripting/engine/TfsScript.h"

#include "common/FuzzMutator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>

// C linkage makes these plain symbol names that must match the targets' definitions when linking.
// Two distinct names let both targets live in one test program, where two functions called
// LLVMFuzzerTestOneInput would clash.
extern "C" int lwFuzzScriptParser(const uint8_t* data, size_t size);
extern "C" int lwFuzzCompiledLoader(const uint8_t* data, size_t size);

namespace {

// Every seed has to compile: the loader test asserts it, and the parser target returns early on
// text that does not, which would leave the compiled form and the execution untried for that seed.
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

// Words of the script language that the mutator inserts.
std::vector<QByteArray> SkriptWoerter()
{
    // Brackets, quotes and comment marks come singly, so an insert tends to unbalance a script.
    // The last word is about 1e20 and exceeds even an unsigned 64-bit integer, which ends near
    // 1.8e19.
    return {"begin ", " end",    ";",
            "(",      ")",       "[",
            "]",      "'",       "#",
            "{",      "}",       "(*",
            "*)",     ":=",      "..",
            "$",      "not ",    "array[0..9] of ",
            "try ",   "except ", "99999999999999999999"};
}

} // namespace

// A broken round trip ends in std::abort() inside the target, so a failure here kills the whole
// test program instead of being reported as a failed expectation.
TEST(ScriptFuzz, ParserTargetSurvivesMutatedScripts)
{
    std::vector<QByteArray> corpus;
    for (const char* s : kSeedScripts)
        corpus.emplace_back(s);
    TFuzzMutator mutator(20241224u, SkriptWoerter());
    // Each input that compiles costs at least the 2 ms its watchdog sleeps; 4000 of them would
    // take 8 s, twice the 4000 ms passed here.
    const int ran =
        FuttereFuzzZiel(lwFuzzScriptParser, corpus, mutator, 4000, std::chrono::milliseconds(4000));
    // How many ran depends on the machine's load; the seeds always run.
    EXPECT_GE(ran, int(corpus.size()));
    std::printf("ScriptFuzz: %d Eingaben\n", ran);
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
    // The script words act as plain byte inserts in the binary forms here; the target then
    // recomputes the checksum over the damaged bytes.
    TFuzzMutator mutator(19991231u, SkriptWoerter());
    const int ran = FuttereFuzzZiel(lwFuzzCompiledLoader, corpus, mutator, 3000,
                                    std::chrono::milliseconds(4000));
    EXPECT_GE(ran, int(corpus.size()));
    std::printf("ScriptFuzz: %d Eingaben\n", ran);
}
