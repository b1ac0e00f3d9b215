// One table of snippets: each gives its output (Print lines joined by "|") or its error
// message with position, and runs both straight from the text and through the compiled
// form (save, load into a fresh host, run).
#include "ScriptTestHost.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace lwscript;
using lwtest::TestHost;

namespace {

// One row of the table. The error field decides which checks apply: when it is empty, the output
// is compared; otherwise message and position are, and the output is left alone.
// HostExceptionAbortsRun relies on this, as it prints 'vorher' before it fails and still has an
// empty output.
struct Snippet
{
    const char* name;
    // Neighbouring literals are joined into one text, so only a written \n starts a new script
    // line; how a row is broken in C++ does not affect positions. The text is read as UTF-8, which
    // the umlauts in some rows need.
    const char* source;
    // Compared in full, with the German decimal comma. In ConstantsAndArithmetic 4 div 3 is 1 and
    // 7 mod 4 is 3, so a is 20 + 1 - 1 + 3 = 23 and b, a quarter of it, prints as 5,75. In Loops
    // the sum leaves out 8 and stops at 4: 10 + 9 + 7 + 6 + 5 = 37.
    const char* output; // expected output when no error
    // Must match the whole message, including the quoted name in the spelling the engine reports:
    // 'lwNichtDa' as written in the script, but 'COUNT' in upper case for an access through nil.
    const char* error;  // expected message, empty when the script succeeds
    const char* pos;    // expected "line:column" of the error
};

// Rows are independent of one another, because each run gets a new host, so they can be added or
// moved freely. The limits are exceeded on purpose: LiveObjectLimitEndsTheRunAtItsStatement loops
// from 0 to 100000, that is 100001 objects kept alive in an array, and DeepRecursionIsAnError
// calls itself without an end, so the engine has to stop it. IntegerWrapsTo32Bit adds 1 to
// 2147483647 and expects -2147483648 for Integer but 2147483648 for Int64.
const Snippet kSnippets[] = {
    {"ConstantsAndArithmetic",
     "const N = 10; Name = 'Bahn';\nvar a: Integer; b: Extended;\nbegin\n"
     "  a := N * 2 + 1 - 4 div 3 + 7 mod 4; b := a / 4;\n"
     "  Print(IntToStr(a)); Print(FloatToStr(b)); Print(Name + '!');\nend.",
     "23|5,75|Bahn!", "", ""},
    {"IntegerWrapsTo32Bit",
     "var i: Integer; j: Int64;\nbegin i := 2147483647; i := i + 1; j := 2147483647; j := j + 1;\n"
     "Print(IntToStr(i)); Print(IntToStr(j)); end.",
     "-2147483648|2147483648", "", ""},
    {"GermanNumberFormatting",
     "begin Print(FloatToStr(1/3)); Print(Format('%d-%s-%.2f-%5.1f|%-4d|', [42, 'x', 3.14159, "
     "2.25, 7]));\n"
     "Print(FormatFloat('#,##0.00', 1234.5)); Print(FormatFloat('0.0', -0.04)); Print(Format('%n', "
     "[1234567.891]));\n"
     "Print(FloatToStr(StrToFloat('2,5') + StrToFloat('0.25'))); Print(FloatToStr(1e20)); end.",
     "0,333333333333333|42-x-3,14-  2,3|7   ||1.234,50|0,0|1.234.567,89|2,75|1E20", "", ""},
    {"ProceduresVarConstResultExitRecursion",
     "function Fak(n: Integer): Integer;\nbegin if n <= 1 then Result := 1 else Result := n * "
     "Fak(n - 1); end;\n"
     "procedure Swap(var a, b: Integer);\nvar t: Integer;\nbegin t := a; a := b; b := t; end;\n"
     "function FirstBig(const x: Integer): String;\nbegin Result := 'klein'; if x > 5 then Exit; "
     "Result := 'k'; end;\n"
     "function Named: Integer; begin Named := 41; Exit(42); end;\n"
     "var x, y: Integer;\nbegin x := 1; y := 2; Swap(x, y); Print(IntToStr(x) + IntToStr(y));\n"
     "Print(IntToStr(Fak(10))); Print(FirstBig(9) + FirstBig(1)); Print(IntToStr(Named)); end.",
     "21|3628800|kleink|42", "", ""},
    {"ForwardAndLaterRoutines",
     "procedure B(n: Integer); forward;\nprocedure A(n: Integer); begin Print('A' + IntToStr(n)); "
     "if n > 0 then B(n - 1); end;\n"
     "procedure B(n: Integer); begin Print('B' + IntToStr(n)); if n > 0 then A(n - 1); end;\n"
     "begin A(3); end.",
     "A3|B2|A1|B0", "", ""},
    {"IfAndCase",
     "var i: Integer; s: String;\nbegin\n for i := 0 to 6 do\n  case i of\n   0: Print('null');\n"
     "   1, 2: Print('klein');\n   3..4: Print('mittel');\n  else Print('gross');\n  end;\n"
     " s := 'Rot';\n case s of 'Gruen': Print('g'); 'Rot': Print('r'); end;\n"
     " if (i = 6) and not (s = 'x') then Print('ja') else Print('nein');\nend.",
     "null|klein|klein|mittel|mittel|gross|gross|r|ja", "", ""},
    {"Loops",
     "var i, n: Integer;\nbegin\n n := 0; for i := 10 downto 1 do begin if i = 8 then Continue; if "
     "i = 4 then Break; n := n + i; end;\n"
     " Print(IntToStr(n)); i := 0;\n while True do begin Inc(i); if i > 3 then Break; end; "
     "Print(IntToStr(i));\n"
     " repeat Dec(i, 2); until i < 0; Print(IntToStr(i));\n for i := 1 to 0 do Print('nie');\nend.",
     "37|4|-2", "", ""},
    {"TryExceptFinallyRaise",
     "procedure P; begin try raise EConvertError.Create('innen'); finally Print('fin'); end; end;\n"
     "begin\n try P; except on E: EConvertError do Print('conv:' + E.Message); end;\n"
     " try try StrToInt('x1'); except Print('weiter'); raise; end; except on E: Exception do "
     "Print(E.ClassName + ':' + E.Message); end;\n"
     " try Fail('Host kaputt'); except on E: EDivByZero do Print('falsch'); on E: Exception do "
     "Print(E.Message); end;\n"
     " try Print(IntToStr(1 div 0)); except on E: EDivByZero do Print(E.Message); end;\nend.",
     "fin|conv:innen|weiter|EConvertError:'x1' ist kein gültiger Integerwert|Host kaputt|Division "
     "durch Null",
     "", ""},
    {"StaticAndDynamicArrays",
     "var a: array[1..5] of Integer; m: array[0..1, 0..2] of String; d: array of Integer; b: "
     "array[1..5] of Integer; i: Integer;\n"
     "begin for i := Low(a) to High(a) do a[i] := i * i; m[1, 2] := 'x'; m[0][1] := 'y';\n"
     " b := a; b[1] := 99; SetLength(d, 3); d[2] := 5;\n"
     " Print(IntToStr(a[1]) + ',' + IntToStr(a[5]) + ',' + IntToStr(b[1]) + ',' + m[1, 2] + m[0, "
     "1]);\n"
     " Print(IntToStr(Length(d)) + ',' + IntToStr(d[0] + d[2]) + ',' + IntToStr(High(d))); end.",
     "1,25,99,xy|3,5,2", "", ""},
    {"SetsAndIn",
     "var c: String; n: Integer;\nbegin c := 'k'; n := 7;\n if c in ['a'..'m', 'z'] then "
     "Print('buchstabe');\n"
     " if n in [1, 3, 5..8] then Print('zahl'); if not (n in [1, 2]) then Print('nicht'); end.",
     "buchstabe|zahl|nicht", "", ""},
    {"ObjectsNilAssignedFree",
     "var sl: TStringList;\nbegin sl := nil; if not Assigned(sl) then Print('nil');\n"
     " sl := TStringList.Create; sl.Add('b'); sl.Add('a'); sl.Sort; Print(sl.CommaText + ' ' + "
     "IntToStr(sl.Count));\n"
     " sl.Free; if not Assigned(sl) then Print('frei'); end.",
     "nil|a,b 2|frei", "", ""},
    {"ParameterlessCallsWithoutParens",
     "function Drei: Integer; begin Result := 3; end;\n"
     "begin Print(IntToStr(Drei + Counter + Counter())); end.",
     "6", "", ""},
    {"ChainedMemberAccess",
     "begin Print(Obj.Name + '/' + Obj.Child.Name); Obj.Child.Name := 'Neu'; "
     "Print(Obj.Child.Name);\n"
     " Obj.Item('x').AsString := 'wert'; Print(Obj.Item('x').AsString); end.",
     "Haupt/Kind|Neu|wert", "", ""},
    {"StringListOperations",
     "var sl: TStringList; i: Integer;\nbegin sl := TStringList.Create;\n"
     " try sl.Text := 'eins'#13#10'zwei'#13#10'drei'; sl.Values['farbe'] := 'rot';\n"
     "  for i := 0 to sl.Count - 1 do Print(sl[i]); Print(sl.Strings[1] + ' ' + sl.Values['farbe'] "
     "+ ' ' + IntToStr(sl.IndexOf('DREI')));\n"
     "  sl.Delete(0); sl.CommaText := 'a,\"b c\",d'; Print(IntToStr(sl.Count) + sl[1]);\n"
     " finally sl.Free; end; end.",
     "eins|zwei|drei|farbe=rot|zwei rot 2|3b c", "", ""},
    {"StringRoutines",
     "var s: String;\nbegin s := '  Hallo Welt  '; s := Trim(s); Print(Copy(s, 7, 100) + "
     "IntToStr(Pos('Welt', s)) + IntToStr(Length(s)));\n"
     " Delete(s, 1, 6); Insert('Neue ', s, 1); Print(s); Print(UpperCase(s) + LowerCase('ÄB'));\n"
     " Print(StringReplace('a-b-c', '-', '+', rfReplaceAll)); s[1] := 'n'; Print(s + s[5]);\n"
     " Print('it''s' + #33 + IntToStr($FF) + QuotedStr('x')); Print(IntToStr(Ord('A')) + Chr(66)); "
     "end.",
     "Welt710|Neue Welt|NEUE WELTäb|a+b+c|neue Welt |it's!255'x'|65B", "", ""},
    {"DatesGerman",
     "var d: TDateTime; y, m, t: Word;\nbegin d := EncodeDate(2024, 12, 24) + EncodeTime(18, 5, 0, "
     "0);\n"
     " Print(DateToStr(d)); Print(FormatDateTime('dddd, d. mmmm yyyy hh:nn', d)); DecodeDate(d, y, "
     "m, t);\n"
     " Print(IntToStr(y) + '/' + IntToStr(m) + '/' + IntToStr(t)); "
     "Print(DateTimeToStr(StrToDate('1.3.2020')));\n"
     " Print(IntToStr(DayOfWeek(d))); end.",
     "24.12.2024|Dienstag, 24. Dezember 2024 18:05|2024/12/24|01.03.2020|3", "", ""},
    {"HostVarWriteBackAndDispatchByName",
     "var a: Integer; b: String;\nbegin a := 1; b := 'x'; GetPair(a, b); Print(IntToStr(a) + b);\n"
     " Print(LWUPPER('abc') + lwlower('DEF') + IntToStr(twice(21))); end.",
     "8xsieben|ABCdef42", "", ""},
    {"PosOfEmptySubstringIsZero",
     "begin Print(IntToStr(Pos('', 'abc')) + IntToStr(PosEx('', 'abc', 2)) + IntToStr(Pos('', ''))"
     " + IntToStr(Pos('c', 'abc'))); end.",
     "0003", "", ""},
    {"CaseInsensitiveKeywordsAndComments",
     "BEGIN { Klammer } (* Stern *) // Zeile\n  PRINT('a'); print('b') END.", "a|b", "", ""},
    {"GlobalInitialisedVariable",
     "var Zaehler: Integer = 5; Text: String = 'T';\nbegin Inc(Zaehler, 3); Print(Text + "
     "IntToStr(Zaehler)); end.",
     "T8", "", ""},
    {"Typecasts",
     "var o: TObject;\nbegin Print(IntToStr(Integer('7') + 1) + String(5) + Char(65)); o := "
     "TStringList.Create;\n"
     " if o is TStringList then Print('liste'); TStringList(o).Add('x'); Print(IntToStr((o as "
     "TStringList).Count)); o.Free; end.",
     "85A|liste|1", "", ""},

    {"RoutineNameForAnEventProperty",
     "procedure KnopfClick(Sender: TObject); begin end;\nvar s: String;\nbegin s := @KnopfClick; "
     "Print(s); end.",
     "KnopfClick", "", ""},

    // Compile errors: message and position
    {"AddressOfSomethingElse", "var a: Integer;\nbegin\n  Print(@a);\nend.", "",
     "Routine erwartet: 'a'", "3:10"},
    {"UnknownIdentifier", "var a: Integer;\nbegin\n  a := b + 1;\nend.", "",
     "Unbekannter Bezeichner: 'b'", "3:8"},
    {"UnknownHostFunction", "begin\n  lwNichtDa(1);\nend.", "",
     "Unbekannter Bezeichner: 'lwNichtDa'", "2:3"},
    {"MissingSemicolon", "var a: Integer;\nbegin\n  a := 1\n  a := 2;\nend.", "",
     "';' erwartet, aber 'a' gefunden", "4:3"},
    {"IncompatibleTypes", "var a: Integer;\nbegin a := 'x'; end.", "",
     "Inkompatible Typen: 'Integer' und 'Char'", "2:12"},
    {"TooManyParameters", "begin Print('a', 'b'); end.", "", "Zu viele Parameter für 'Print'",
     "1:7"},
    {"VarParameterNeedsVariable", "var b: String;\nbegin GetPair(1, b); end.", "",
     "Variable als Parameter erwartet", "2:15"},
    {"UnknownMember", "begin Print(Obj.Farbe); end.", "", "Unbekannter Bezeichner: 'Farbe'",
     "1:17"},
    {"AssignToConstParameter", "procedure P(const x: Integer);\nbegin\n  x := 1;\nend;\nbegin end.",
     "", "Konstanter Parameter 'x' kann nicht verändert werden", "3:3"},
    {"ConstParameterAsVarArgument",
     "procedure Q(var v: Integer); begin end;\nprocedure P(const x: Integer);\nbegin\n  Q(x);\n"
     "end;\nbegin end.",
     "", "Konstanter Parameter 'x' kann nicht verändert werden", "4:5"},
    {"IncOfConstParameter", "procedure P(const x: Integer);\nbegin\n  Inc(x);\nend;\nbegin end.",
     "", "Konstanter Parameter 'x' kann nicht verändert werden", "3:7"},
    {"CharOfConstStringParameter",
     "procedure P(const s: String);\nbegin\n  s[1] := 'a';\nend;\nbegin end.", "",
     "Konstanter Parameter 's' kann nicht verändert werden", "3:3"},
    {"BreakOutsideLoop", "begin\n Break;\nend.", "", "Break außerhalb einer Schleife", "2:2"},
    {"UnterminatedString", "begin Print('abc); end.", "", "String nicht abgeschlossen", "1:13"},

    // Run-time errors: message and position of the statement or call
    {"DivisionByZeroAtRunTime", "var a, b: Integer;\nbegin\n  b := 0;\n  a := 10 div b;\nend.", "",
     "Division durch Null", "4:11"},
    {"HostExceptionAbortsRun",
     "begin\n  Print('vorher');\n  Fail('Port nicht offen');\n  Print('nachher');\nend.", "",
     "Port nicht offen", "3:3"},
    {"ConversionError", "begin\n  Print(IntToStr(StrToInt('12a')));\nend.", "",
     "'12a' ist kein gültiger Integerwert", "2:18"},
    {"UncaughtRaise", "begin\n  raise Exception.Create('Eigene Meldung');\nend.", "",
     "Eigene Meldung", "2:3"},
    {"ArrayIndexOutOfRange", "var a: array[1..3] of Integer;\nbegin\n  a[4] := 1;\nend.", "",
     "Index außerhalb des gültigen Bereichs (4)", "3:3"},
    {"UseAfterFree",
     "var sl: TStringList;\nbegin sl := TStringList.Create; sl.Free;\n  sl.Add('x');\nend.", "",
     "Zugriff auf ein freigegebenes Objekt ('ADD')", "3:6"},
    {"NilObjectAccess", "var sl: TStringList;\nbegin\n  Print(IntToStr(sl.Count));\nend.", "",
     "Objekt ist nicht zugewiesen (Zugriff auf 'COUNT')", "3:21"},
    {"LiveObjectLimitEndsTheRunAtItsStatement",
     "var a: array of TStringList; i: Integer;\nbegin\n  SetLength(a, 100001);\n"
     "  for i := 0 to 100000 do\n    a[i] := TStringList.Create;\nend.",
     "", "Zu viele Objekte", "5:25"},
    {"DeepRecursionIsAnError",
     "function R(n: Integer): Integer; begin Result := R(n + 1); end;\nbegin\n  R(0);\nend.", "",
     "Stapelüberlauf: zu viele verschachtelte Aufrufe", "1:50"},
};

// What a run left behind, copied out of the host so that it can be compared after the host is
// gone.
struct Result
{
    // Starts as failed, so the early returns in runCompiled need not set it.
    bool ok = false;
    QString output, error, pos;
};

// Runs a row straight from its text. There is no separate compile step: execute compiles first, so
// errors of the compiler and of the run come back through the same message and position.
Result runDirect(const Snippet& s)
{
    // A host of its own, so that neither printed text nor an earlier error carries over from
    // another row.
    TestHost h;
    h.script.setText(QString::fromUtf8(s.source));
    Result r;
    r.ok = h.script.execute();
    r.output = h.output();
    r.error = h.script.errorMsg();
    r.pos = h.script.errorPos();
    return r;
}

// Takes the detour through the saved form. It can end at three points: the text does not compile,
// the form does not load, or the script has run. The flag tells whether a form was written at all.
Result runCompiled(const Snippet& s, bool& compiled)
{
    Result r;
    // Lives outside the block below, since it is the one thing handed from the first host to the
    // second.
    QByteArray bytes;
    {
        // The block ends the first host before the second one is created, so nothing but the bytes
        // can connect the two.
        TestHost h;
        h.script.setText(QString::fromUtf8(s.source));
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        // Saving compiles the text but does not run it, so the compile errors of the table already
        // appear here.
        compiled = h.script.saveCompiled(buf);
        if (!compiled) {
            // For a row with a compile error this is the expected end: message and position have
            // to equal those of the direct run.
            r.error = h.script.errorMsg();
            r.pos = h.script.errorPos();
            return r;
        }
    }
    // This host never sees the source text. Whatever it needs, including the positions for
    // run-time errors, has to come from the form.
    TestHost h;
    QBuffer buf(&bytes);
    // The same bytes are opened again for reading, which starts at the first byte.
    buf.open(QIODevice::ReadOnly);
    if (!h.script.loadCompiled(buf)) {
        // The prefix keeps a load failure apart from an error of the script. No expected message
        // in the table begins with it, so a row cannot pass because loading failed.
        r.error = QStringLiteral("LOAD: ") + h.script.errorMsg();
        return r;
    }
    r.ok = h.script.execute();
    r.output = h.output();
    r.error = h.script.errorMsg();
    // For a run-time error this must be the place in the text that was compiled in the first host,
    // for example 4:11 for the division by zero.
    r.pos = h.script.errorPos();
    return r;
}

} // namespace

// Puts each row through both ways and holds the two results against the same expectations. A
// difference between text and compiled form thus shows as a failure of one way only.
TEST(ScriptLanguage, SnippetTableDirectAndThroughCompiledForm)
{
    for (const Snippet& s : kSnippets) {
        // Tests the first character, so an empty message means that the row must succeed.
        const bool wantError = *s.error != 0;
        const Result direct = runDirect(s);
        bool compiled = false;
        // Also done for rows that fail in the direct run, as errors have to be the same both ways.
        const Result viaForm = runCompiled(s, compiled);
        for (const auto& [how, r] :
             {std::pair{"direct", direct}, std::pair{"compiled form", viaForm}}) {
            // Names the row and the way in each failure, for example "Loops (compiled form)",
            // since all rows share one test and would otherwise be hard to tell apart.
            SCOPED_TRACE(std::string(s.name) + " (" + how + ")");
            if (!wantError) {
                // EXPECT lets the remaining rows go on. The engine's message and position are
                // printed here, because an unexpected error is otherwise not visible in the output
                // comparison.
                EXPECT_TRUE(r.ok) << r.error.toStdString() << " at " << r.pos.toStdString();
                // Compared as UTF-8 bytes, the encoding in which the table's texts are read for
                // the script as well.
                EXPECT_EQ(r.output.toStdString(), s.output);
            } else {
                // Checked on its own, so that a script which ends normally is reported as such and
                // not only by its missing message.
                EXPECT_FALSE(r.ok);
                EXPECT_EQ(r.error.toStdString(), s.error);
                // The position is checked apart from the message, so a report shows which of the
                // two has moved.
                EXPECT_EQ(r.pos.toStdString(), s.pos);
            }
        }
    }
}
