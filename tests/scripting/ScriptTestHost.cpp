/*
 * Gives scripts under test a small set of procedures, functions, classes and one object to call,
 * all registered while the module is constructed. A handler takes its arguments from the
 * CallContext and hands back a Value, or writes var parameters through the context. Printed text,
 * the counter and the items live in the module, so they last from call to call and a test can read
 * them from outside. Several handlers capture the module's address, so it must stay alive while
 * scripts can call them.
 */
#include "ScriptTestHost.h"

#include <QVariant>

using namespace lwscript;

namespace lwtest {

TestModule::TestModule(TfsScript* s) : TfsRTTIModule(s)
{
    obj.setProperty("name", QStringLiteral("Haupt"));
    child.setProperty("name", QStringLiteral("Kind"));

    addMethod(
        QStringLiteral("procedure Print(const S: String)"),
        [this](CallContext& c) {
            out << c.argString(0);
            return Value();
        },
        QStringLiteral("lwOther"));
    // The argument is widened to 64 bits before doubling, so 2000000000 gives 4000000000 instead
    // of overflowing 32 bits.
    addMethod(QStringLiteral("function Twice(X: Integer): Integer"),
              [](CallContext& c) { return Value::fromInt(qint64(c.argInt(0)) * 2); });
    addMethod(QStringLiteral("function Counter: Integer"),
              [this](CallContext&) { return Value::fromInt(++counter); });
    addMethod(QStringLiteral("procedure GetPair(var A: Integer; var B: String)"),
              [](CallContext& c) {
                  // Both parameters are read before they are replaced: 5 and 'x' come back as 12
                  // and 'xsieben'.
                  c.setVar(0, Value::fromInt(c.argInt(0) + 7));
                  c.setVar(1, Value::fromString(c.argString(1) + QStringLiteral("sieben")));
                  return Value();
              });
    // The return type is spelled out because a body that only throws would be deduced as void.
    addMethod(QStringLiteral("procedure Fail(const Msg: String)"),
              [](CallContext& c) -> Value { throw ScriptError(c.argString(0)); });
    // One handler for several names, dispatched by the upper-cased name.
    const CallHandler dispatch = [](CallContext& c) -> Value {
        if (c.name() == QLatin1String("LWUPPER"))
            return Value::fromString(c.argString(0).toUpper());
        if (c.name() == QLatin1String("LWLOWER"))
            return Value::fromString(c.argString(0).toLower());
        return Value();
    };
    addMethod(QStringLiteral("function lwUpper(S: String): String"), dispatch);
    addMethod(QStringLiteral("function lwLower(S: String): String"), dispatch);

    auto item = addClass(QStringLiteral("TTestItem"), QStringLiteral("TObject"));
    item->addProperty(
        QStringLiteral("AsString"), QStringLiteral("String"),
        [](CallContext& c) {
            return Value::fromString(c.instance()->property("value").toString());
        },
        [](CallContext& c) {
            c.instance()->setProperty("value", c.argString(0));
            return Value();
        });
    auto cls = addClass(QStringLiteral("TTestObj"), QStringLiteral("TObject"));
    cls->addProperty(
        QStringLiteral("Name"), QStringLiteral("String"),
        [](CallContext& c) { return Value::fromString(c.instance()->property("name").toString()); },
        [](CallContext& c) {
            c.instance()->setProperty("name", c.argString(0));
            return Value();
        });
    // The getter lends the module's own child, and no setter is given.
    cls->addProperty(
        QStringLiteral("Child"), QStringLiteral("TTestObj"),
        [this](CallContext& c) { return c.borrowedObject(&child, QStringLiteral("TTestObj")); },
        nullptr);
    cls->addMethod(QStringLiteral("function Item(const Key: String): TTestItem"),
                   [this](CallContext& c) {
                       // The first use of a key inserts an empty slot, which is then filled; later
                       // calls with that key get the same object, so its AsString value persists.
                       // The map keeps ownership.
                       auto& slot = items[c.argString(0)];
                       if (!slot)
                           slot = std::make_unique<QObject>();
                       return c.borrowedObject(slot.get(), QStringLiteral("TTestItem"));
                   });
    addObject(QStringLiteral("Obj"), &obj, QStringLiteral("TTestObj"));
}

} // namespace lwtest
