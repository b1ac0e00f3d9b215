// The program's script API catalogue (data/Programmordner/LapwerkScriptKatalog.txt) as the
// engine takes it: every declaration line parses and registers (a line standing twice
// included), and calls reach one dispatcher by upper-cased name with arguments by position
// and `var` parameters written back.
#include "scripting/UScriptKatalog.h"
#include "scripting/engine/TfsScript.h"

#include <gtest/gtest.h>

using namespace lwscript;

namespace {

// The declaration lines of the shipped catalogue (codes 1 to 7 and the object methods).
QStringList declarations()
{
    // A failed read is reported but does not end the function, since gtest's ASSERT macros cannot
    // be used in one that returns a value. The caller then gets whatever lines were read.
    TScriptKatalog katalog;
    QString fehler;
    EXPECT_TRUE(LeseScriptKatalog(QStringLiteral(LW_SHIPPED_DATA_DIR) +
                                      QStringLiteral("/Programmordner/") +
                                      QLatin1String(ScriptKatalogDateiName),
                                  katalog, &fehler))
        << fehler.toStdString();
    // Catalogue order and repeated lines are kept, because the tests need the line standing twice.
    QStringList lines;
    for (const TScriptKatalogEintrag& e : katalog)
        if (e.Zeile.startsWith(QLatin1String("procedure ")) ||
            e.Zeile.startsWith(QLatin1String("function ")))
            lines << e.Zeile;
    return lines;
}

// The log of one script run in call order: dispatched names as they come, and printed text with
// "=" in front. The handlers hold a reference to it, so it has to exist while the script runs.
struct Calls
{
    QStringList seen;
};

// Registers the catalogue the way the modules do: plain declarations as functions, object
// methods on their object's class, all served by one dispatcher.
void registerCatalogue(TfsScript& s, const QStringList& decls, Calls& calls, QObject* serie,
                       QObject* port)
{
    // Argument positions count from 0, and names arrive in upper case however the script spells
    // them.
    const CallHandler dispatch = [&calls](CallContext& c) -> Value {
        calls.seen << c.name();
        // For slot 3 this writes true to position 1, 3 + 0.5 = 3.5 to position 2 and 2.25 to
        // position 5. Positions 3 and 4 stay untouched.
        if (c.name() == QLatin1String("LWGETTANKPARAMETER")) {
            c.setVar(1, Value::fromBool(true));
            c.setVar(2, Value::fromFloat(c.argInt(0) + 0.5));
            c.setVar(5, Value::fromFloat(2.25));
            return Value();
        }
        // The test passes n both as the value at position 1 and as the variable at position 2.
        // With n = 17 the call reads 17 and writes back 10.
        if (c.name() == QLatin1String("READBYTES")) {
            c.setVar(0, Value::fromString(QStringLiteral("abc")));
            c.setVar(2, Value::fromInt(qint64(c.argInt64(1)) - 7));
            return Value::fromBool(true);
        }
        if (c.name() == QLatin1String("GETPUNKTE"))
            return Value::fromFloat(c.argString(0).size() * 1.5);
        if (c.name() == QLatin1String("LWGETSTATUSCUTASTE"))
            return Value::fromInt(3);
        return Value();
    };
    // The classes are added ahead of the objects, which name their class by text, and the returned
    // pointers take the method declarations below.
    auto serieCls = s.addClass(QStringLiteral("TCSerie"), QStringLiteral("TObject"));
    auto portCls = s.addClass(QStringLiteral("TLwComPort"), QStringLiteral("TObject"));
    s.addObject(QStringLiteral("CSerie"), serie, QStringLiteral("TCSerie"));
    s.addObject(QStringLiteral("LwComPort"), port, QStringLiteral("TLwComPort"));
    for (const QString& d : decls) {
        QString err;
        bool ok;
        // The object's name with a space before and a dot after it marks a method. Other
        // declarations go to the registry as plain functions.
        if (d.contains(QLatin1String(" CSerie.")))
            ok = serieCls->addMethod(d, dispatch, &err);
        else if (d.contains(QLatin1String(" LwComPort.")))
            ok = portCls->addMethod(d, dispatch, &err);
        else
            ok = s.registry().addFunction(d, dispatch, QStringLiteral("lwOther"), QString(),
                                          nullptr, &err);
        // Also holds for the repeated line: adding it a second time has to succeed and not report
        // a duplicate.
        EXPECT_TRUE(ok) << d.toStdString() << ": " << err.toStdString();
    }
}

} // namespace

TEST(ScriptApiCatalogue, EveryDeclarationLineParses)
{
    const QStringList decls = declarations();
    // The repeated line counts here, so this number changes with each declaration added to or
    // taken from the catalogue.
    ASSERT_EQ(decls.size(), 143);
    for (const QString& d : decls) {
        QString err;
        auto f = functionFromDeclaration(d, nullptr, &err);
        ASSERT_TRUE(f) << d.toStdString() << ": " << err.toStdString();
        EXPECT_FALSE(f->name.isEmpty()) << d.toStdString();
        EXPECT_EQ(f->isFunction, d.startsWith(QLatin1String("function "))) << d.toStdString();
    }
    // Names sharing one type count singly: Slot, LapwerkTanken and four Extended values make six.
    // Bit i of varMask stands for parameter i, so bit 0 is clear for Slot and bits 1 to 5 are set.
    auto tank = functionFromDeclaration(
        QStringLiteral("procedure lwGetTankparameter(Slot:Integer; var LapwerkTanken:Boolean; var "
                       "VerbrSchnell,RdzeitSchnell,VerbrLangsam,RdzeitLangsam:Extended)"));
    ASSERT_TRUE(tank);
    ASSERT_EQ(tank->params.size(), 6u);
    EXPECT_EQ(tank->varMask, 0b111110u);
    EXPECT_EQ(tank->params[2].kind, TKind::Float);
    // The object prefix is not part of the parsed name, and a space before the bracket is
    // accepted. Port and the four integers make five parameters.
    auto port = functionFromDeclaration(
        QStringLiteral("function LwComPort.OpenCOM (Port: String; Baudrate, Parity, StopBits, "
                       "ByteSize: Integer):Integer"));
    ASSERT_TRUE(port);
    EXPECT_EQ(port->name, QStringLiteral("OpenCOM"));
    EXPECT_EQ(port->params.size(), 5u);
}

TEST(ScriptApiCatalogue, RegisteredCatalogueDispatchesByUpperCaseNameWithVarWriteBack)
{
    TfsScript s;
    Calls calls;
    // Plain QObjects are enough, as the dispatcher works from the call context and does not touch
    // the objects.
    QObject serie, port;
    registerCatalogue(s, declarations(), calls, &serie, &port);
    // The line standing twice is registered once.
    int leave = 0;
    // Each match adds 1, so a second registration of the same function would show as 2.
    for (const auto& f : s.registry().functions())
        leave += f->upperName == QLatin1String("LWLEAVECRITICALSECTION");
    EXPECT_EQ(leave, 1);

    s.addMethod(QStringLiteral("procedure Print(const S: String)"), [&calls](CallContext& c) {
        calls.seen << QStringLiteral("=") + c.argString(0);
        return Value();
    });
    // Three spellings of lwSleep have to reach the same function. The var results are printed, so
    // the log shows that the written values arrived in the script's variables.
    s.setText(QStringLiteral(
        "var t: Boolean; a, b, c, d: Extended; s: String; n: Integer;\n"
        "begin lwSleep(5); LWSLEEP(1); lwsleep(2); lwGetTankparameter(3, t, a, b, c, d);\n"
        "  Print(BoolToStr(t, True) + ' ' + FloatToStr(a) + ' ' + FloatToStr(d));\n"
        "  n := 17; if LwComPort.ReadBytes(s, n, n) then Print(s + IntToStr(n));\n"
        "  Print(FloatToStr(CSerie.GetPunkte('Anna')) + IntToStr(lwGetStatusCUTaste));\n"
        "  lwLeaveCriticalSection;\nend."));
    ASSERT_TRUE(s.execute()) << s.errorMsg().toStdString() << " " << s.errorPos().toStdString();
    // Arguments are evaluated before Print runs, so GETPUNKTE and LWGETSTATUSCUTASTE stand ahead
    // of "=63". That text is 4 letters * 1.5 = 6, followed by 3.
    EXPECT_EQ(
        calls.seen.join(QLatin1Char(' ')).toStdString(),
        "LWSLEEP LWSLEEP LWSLEEP LWGETTANKPARAMETER =True 3,5 2,25 READBYTES =abc10 GETPUNKTE "
        "LWGETSTATUSCUTASTE =63 LWLEAVECRITICALSECTION");
}

TEST(ScriptApiCatalogue, MissingCategoryMeansUnknownIdentifier)
{
    TfsScript s;
    s.setText(QStringLiteral("begin\n  lwSleep(10);\nend."));
    EXPECT_FALSE(s.compile());
    EXPECT_EQ(s.errorMsg(), QStringLiteral("Unbekannter Bezeichner: 'lwSleep'"));
    EXPECT_EQ(s.errorPos(), QStringLiteral("2:3"));
    EXPECT_EQ(s.errorUnit(), QString());
}
