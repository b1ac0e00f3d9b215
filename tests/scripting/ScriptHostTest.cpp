// The host around the language: compiled form refused when damaged or when the program's
// functions differ, includes, registrations kept across clear and removed with their
// module, the item tree.
#include "PublishedObject.h"
#include "ScriptTestHost.h"

#include "scripting/engine/ScriptCompiledForm.h"
#include "scripting/engine/ScriptItemTree.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace lwscript;
using lwtest::TestHost;

namespace {

// Uses constants, arrays, an open array parameter, case, sets, try and host calls together, so
// that the compiled form has many kinds of nodes to carry. Liste[i] is i * 3, so Liste[4] prints
// 12 and Liste[2] = 6 picks 'sechs'. Twice(4) prints 8.
const char* kRichScript =
    "const Faktor = 3;\nvar Liste: array[1..4] of Integer; Text: String = 'A';\n"
    "function Summe(const a: array of Integer): Integer; var i: Integer;\n"
    "begin Result := 0; for i := 0 to High(a) do Result := Result + a[i]; end;\n"
    "var sl: TStringList; i: Integer;\n"
    "begin for i := 1 to 4 do Liste[i] := i * Faktor;\n"
    "  sl := TStringList.Create; try sl.Add(Obj.Name); Print(sl.Text + IntToStr(Liste[4]));\n"
    "  case Liste[2] of 6: Print('sechs'); else Print('?'); end;\n"
    "  if 'x' in ['a'..'z'] then Print(Format('%d', [Twice(4)]));\n"
    "  except on E: Exception do Print(E.Message); end; sl.Free;\nend.";

// The host that compiles the script is gone on return, so what the callers load rests on the bytes
// alone. A failed save is reported with EXPECT, because ASSERT cannot be used in a function that
// returns a value.
QByteArray compiledRich()
{
    TestHost h;
    h.script.setText(QString::fromUtf8(kRichScript));
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    EXPECT_TRUE(h.script.saveCompiled(buf)) << h.script.errorMsg().toStdString();
    return bytes;
}

// True only for the message about an unreadable form. A load that fails for another reason, such
// as a missing function, does not count as refused, so damage must be noticed before functions are
// compared.
bool refused(TestHost& h, const QByteArray& bytes)
{
    const bool loaded = h.script.loadCompiled(bytes);
    return !loaded &&
           h.script.errorMsg().startsWith(QLatin1String("Kompilierte Form ist unlesbar"));
}

} // namespace

TEST(ScriptCompiledForm, RoundTripRunsTheSame)
{
    const QByteArray bytes = compiledRich();
    TestHost h;
    // No text is set in this host; the program comes from the bytes alone.
    ASSERT_TRUE(h.script.loadCompiled(bytes)) << h.script.errorMsg().toStdString();
    ASSERT_TRUE(h.script.execute()) << h.script.errorMsg().toStdString();
    EXPECT_EQ(h.output(), QStringLiteral("Haupt\r\n12|sechs|8"));
    // Writing the loaded program again gives the same bytes.
    EXPECT_EQ(writeCompiledForm(*h.script.program()), bytes);
}

TEST(ScriptCompiledForm, TruncatedOrCorruptedFormIsRefused)
{
    const QByteArray bytes = compiledRich();
    TestHost h;
    // Runs from the empty form up to one byte short of the whole. ASSERT ends the test at the
    // first prefix accepted instead of reporting thousands.
    for (int len = 0; len < bytes.size(); ++len)
        ASSERT_TRUE(refused(h, bytes.left(len))) << "truncated to " << len;
    for (int pos = 0; pos < bytes.size(); ++pos) {
        QByteArray bad = bytes;
        // Exclusive or with a value other than zero changes the byte whatever it was, for instance
        // 0x00 to 0x5A, so no position is tested with unchanged data.
        bad[pos] = char(bad[pos] ^ 0x5A);
        ASSERT_TRUE(refused(h, bad)) << "byte " << pos;
    }
    // The form has to end exactly where its content ends; a single byte more is refused too.
    QByteArray longer = bytes + QByteArray("x");
    EXPECT_TRUE(refused(h, longer));
    // A tree whose nodes point forward or are shared is refused even with a sound checksum.
    TestHost ok;
    // ASSERT, because the program is dereferenced in the next line.
    ASSERT_TRUE(ok.script.loadCompiled(bytes));
    // A copy is damaged, so the loaded program stays intact and serves as a fresh start for the
    // second case.
    Program broken = *ok.script.program();
    // The last node now claims children from entry 0 on, one more than the list has, so its range
    // runs past the end.
    broken.nodes.back().list = 0;
    broken.nodes.back().count = qint32(broken.lists.size()) + 1;
    EXPECT_FALSE(validateProgram(broken).isEmpty());
    broken = *ok.script.program();
    // The first child entry is repeated at the end and the last node's count raised by one. The
    // new entry names a node that is already somebody's child, which breaks the rule that the
    // nodes form a tree.
    broken.lists.push_back(broken.lists.front());
    broken.nodes.back().count += 1;
    EXPECT_FALSE(validateProgram(broken).isEmpty()); // a node with two parents
}

TEST(ScriptCompiledForm, ProgramFunctionsMustMatchWhenLoaded)
{
    const QByteArray bytes = compiledRich();
    TfsScript bare; // without the test module: Print, Twice and Obj are missing
    EXPECT_FALSE(bare.loadCompiled(bytes));
    EXPECT_TRUE(bare.errorMsg().contains(QLatin1String("fehlt oder passt nicht")));

    TfsScript other;
    // Print gets a second parameter here, so finding the name is not enough: the declarations are
    // compared as well. The handlers may return an empty value, since a refused form never runs.
    other.addMethod(QStringLiteral("procedure Print(const S: String; N: Integer)"),
                    [](CallContext&) { return Value(); });
    other.addMethod(QStringLiteral("function Twice(X: Integer): Integer"),
                    [](CallContext&) { return Value(); });
    other.addObject(QStringLiteral("Obj"), nullptr, QStringLiteral("TObject"));
    EXPECT_FALSE(other.loadCompiled(bytes)); // Print takes other parameters there
    // The message names the function in its upper-cased form.
    EXPECT_TRUE(other.errorMsg().contains(QLatin1String("PRINT")));
}

TEST(ScriptHost, IncludesFromTheIncludePath)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkdir(QStringLiteral("Lib"));
    // The file is closed when the lambda ends, so its text is on disk before a script includes it.
    // A failing ASSERT leaves only the lambda, not the test.
    auto write = [&](const QString& name, const QByteArray& text) {
        QFile f(dir.filePath(QStringLiteral("Lib/") + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write(QStringLiteral("Helfer.pas"),
          "function Doppelt(x: Integer): Integer;\nbegin Result := x * 2; end;\n");
    write(QStringLiteral("kaputt.pas"), "procedure K;\nbegin\n  Unbekannt;\nend;\n");
    // Includes itself, so only a limit on the nesting depth can end it.
    write(QStringLiteral("schleife.pas"), "{$I schleife.pas}\n");

    // An empty error means that the script must succeed. The position counts within the file named
    // by unit, and an empty unit stands for the main text.
    struct Case
    {
        const char* name;
        const char* source;
        const char* output;
        const char* error;
        const char* pos;
        const char* unit;
    };
    // The parent path gets its own message, not the one for a missing file, although no such file
    // was written. An include that cannot be found is reported at its directive, here 2:1.
    const Case cases[] = {
        {"IncludedFunction", "{$I Helfer.pas}\nbegin Print(IntToStr(Doppelt(21))); end.", "42", "",
         "", ""},
        {"FileNameIgnoresCase", "{$INCLUDE 'HELFER.PAS'}\nbegin Print(IntToStr(Doppelt(1))); end.",
         "2", "", "", ""},
        {"ErrorInIncludeNamesItsUnit", "{$I kaputt.pas}\nbegin K; end.", "",
         "Unbekannter Bezeichner: 'Unbekannt'", "3:3", "kaputt.pas"},
        {"MissingInclude", "begin\n{$I fehlt.pas}\nend.", "",
         "Include-Datei nicht gefunden: 'fehlt.pas'", "2:1", ""},
        {"NoWayOutOfTheIncludeFolder", "{$I ../geheim.pas}\nbegin end.", "",
         "Include-Datei nicht erlaubt: '../geheim.pas'", "1:1", ""},
        {"IncludeLoopIsStopped", "{$I schleife.pas}\nbegin end.", "",
         "Includes zu tief verschachtelt: 'schleife.pas'", "1:1", "schleife.pas"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHost h;
        // Set before execute, which compiles the text and resolves the includes on the way.
        h.script.includePath() = QStringList{dir.filePath(QStringLiteral("Lib"))};
        h.script.setText(QString::fromUtf8(c.source));
        const bool ok = h.script.execute();
        // Comparing the first character with zero tests for an empty expected message, so success
        // is demanded exactly where no error is given.
        EXPECT_EQ(ok, *c.error == 0) << h.script.errorMsg().toStdString();
        EXPECT_EQ(h.output().toStdString(), c.output);
        EXPECT_EQ(h.script.errorMsg().toStdString(), c.error);
        EXPECT_EQ(h.script.errorPos().toStdString(), c.pos);
        EXPECT_EQ(h.script.errorUnit().toStdString(), c.unit);
    }
}

TEST(ScriptHost, ClearKeepsRegistrationsAndModuleRemovesThem)
{
    TestHost h;
    h.script.setText(QStringLiteral("begin Print('a'); end."));
    ASSERT_TRUE(h.script.execute());
    // Drops the script but neither the registered functions nor the text printed so far, which is
    // why the output below holds both runs as "a|b".
    h.script.clear();
    h.script.setText(QStringLiteral("begin Print('b'); end."));
    ASSERT_TRUE(h.script.execute());
    EXPECT_EQ(h.output(), QStringLiteral("a|b"));

    // Destroying the module takes its functions out of the script, so the next compile no longer
    // knows Print.
    h.module.reset();
    h.script.setText(QStringLiteral("begin\n  Print('c');\nend."));
    EXPECT_FALSE(h.script.compile());
    EXPECT_EQ(h.script.errorMsg(), QStringLiteral("Unbekannter Bezeichner: 'Print'"));
    // A fresh module brings the functions back.
    h.module = std::make_unique<lwtest::TestModule>(&h.script);
    // The text set before the failed compile is still there, and execute compiles it again with
    // the new registrations.
    EXPECT_TRUE(h.script.execute());

    // The same text ran a moment ago, so the failure comes from the chosen syntax alone.
    h.script.setSyntaxType(QStringLiteral("C++Script"));
    EXPECT_FALSE(h.script.compile());
}

TEST(ScriptHost, ItemTreeDescribesUnitsAndScript)
{
    TestHost h;
    h.script.setText(QStringLiteral(
        "const Runden = 5; var Zeit: Extended;\n"
        "function Mittel(a, b: Integer; var c: String): Extended; begin end;\nbegin end."));
    // Compiled but never executed, so the routine and variables of the script reach the tree
    // without a run.
    ASSERT_TRUE(h.script.compile());
    QXmlStreamReader xml(itemTreeXml(&h.script));
    QStringList branches;
    QString category;
    QStringList found;
    // Depth 1 is the root, 2 a branch and 3 an entry. Under Functions there is one level more: 3
    // is the category and 4 the function.
    int depth = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            const QString text = xml.attributes().value(QLatin1String("text")).toString();
            // Element name and text are kept together, so the comparison after the loop checks
            // both as well as the order of the branches.
            if (depth == 2)
                branches << xml.name().toString() + QLatin1Char('=') + text;
            // The category opens before its functions do, so it is known by the time depth 4 is
            // reached.
            if (depth == 3 && branches.last().startsWith(QLatin1String("Functions")))
                category = text;
            // Functions are stored with their category, as in "ctConv:function IntToStr(i: Int64):
            // String". Entries of other branches get the element name, the part before the equals
            // sign.
            if (depth == 4 && branches.last().startsWith(QLatin1String("Functions")))
                found << category + QLatin1Char(':') + text;
            else if (depth == 3 && !branches.last().startsWith(QLatin1String("Functions")))
                found << branches.last().section(QLatin1Char('='), 0, 0) + QLatin1Char(':') + text;
        } else if (xml.isEndElement()) {
            // The reader reports an end for an empty element as well, so the depth returns to the
            // level of its parent.
            --depth;
        }
    }
    // The loop also ends when the reader meets an error, so a broken document has to be told from
    // a complete one here.
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(branches,
              (QStringList{QStringLiteral("Classes=Classes"), QStringLiteral("Functions=Functions"),
                           QStringLiteral("Types=Types"), QStringLiteral("Variables=Variables")}));
    // The declaration is written out anew and not copied: "a, b: Integer" in the script becomes
    // "a: Integer; b: Integer". The constant appears among the variables with its value.
    for (const char* want :
         {"Classes:TStringList = class(TStrings)", "Classes:TTestObj = class(TObject)",
          "ctConv:function IntToStr(i: Int64): String",
          "ctString:function Copy(s: String; from, count: Integer): String",
          "lwOther:procedure Print(const S: String)",
          "Script:function Mittel(a: Integer; b: Integer; var c: String): Extended",
          "Types:Integer", "Variables:Obj: TTestObj", "Variables:Zeit: Extended",
          "Variables:Runden = 5"})
        EXPECT_TRUE(found.contains(QString::fromUtf8(want))) << want;
}

TEST(ScriptHost, PublishedQtPropertiesBecomeScriptProperties)
{
    // Declared before the host and so destroyed after it, as the script is given a bare pointer to
    // this object.
    lwtest::PublishedObject lw;
    TestHost h;
    auto cls = h.script.addClass(QStringLiteral("TLapwerk"), QStringLiteral("TObject"));
    // The properties come from Qt's meta object, so none has to be declared by hand for the
    // script.
    cls->addPublishedProperties(&lwtest::PublishedObject::staticMetaObject);
    h.script.addObject(QStringLiteral("Lapwerk"), &lw, QStringLiteral("TLapwerk"));
    h.script.setText(
        QStringLiteral("begin Print(Lapwerk.FahrerName + ' ' + IntToStr(lapwerk.RUNDE) + ' ' + "
                       "FloatToStr(Lapwerk.TopSpeed));\n"
                       "  Lapwerk.Runde := Lapwerk.Runde + 1; Lapwerk.Aktiv := True;\nend."));
    ASSERT_TRUE(h.script.execute()) << h.script.errorMsg().toStdString();
    EXPECT_EQ(h.output(), QStringLiteral("Anna 12 3,5"));
    // The assignment reaches the C++ object itself: 12 was read and printed, 13 is written back.
    EXPECT_EQ(lw.runde, 13);
    EXPECT_TRUE(lw.aktiv);
    // The name can be read, as shown above, but not written. The position points at the property
    // and not at the object: two blanks and "Lapwerk." fill ten columns, so it starts at 11.
    h.script.setText(QStringLiteral("begin\n  Lapwerk.FahrerName := 'x';\nend."));
    EXPECT_FALSE(h.script.execute());
    EXPECT_EQ(h.script.errorMsg(),
              QStringLiteral("Eigenschaft 'FahrerName' kann nicht geschrieben werden"));
    EXPECT_EQ(h.script.errorPos(), QStringLiteral("2:11"));
}
