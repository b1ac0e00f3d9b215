// The IO and variable functions of the general script module: the add-on's configured inputs
// and outputs, the global variables (named by number), the add-on's own variables and the
// race-screen variables of a slot. The stores guard themselves; nothing here waits for the
// window thread.
#include "core/ULogFileHelper.h"
#include "scripting/UfsConfigManager.h"
#include "scripting/UfsUtils.h"
#include "scripting/UfsVariablenManager.h"

using lwscript::CallContext;
using lwscript::Value;

namespace {

const QString& GlobalesPaket()
{
    return TfsVariablenManager::GlobalPackage;
}

// The number is written in plain decimal, so argument 7 names the variable "7". The setters and
// getters both come through here and thus agree on the name.
QString VarNummerName(CallContext& c)
{
    return QString::number(c.argInt(0));
}

// The start value is the fallback: without a store, for an unknown variable, or for a text that is
// no whole number, nothing is written to it and the script gets 0.
Value HoleSkriptInt(const QString& paket, const QString& name)
{
    qint32 wert = 0;
    if (fsVariablenManager)
        fsVariablenManager->GetIntegerVar(paket, name, wert);
    return Value::fromInt(wert);
}

// An unknown variable gives the empty string. Numeric variables come back as text, floats with a
// decimal comma.
Value HoleSkriptText(const QString& paket, const QString& name)
{
    QString wert;
    if (fsVariablenManager)
        fsVariablenManager->GetStringVar(paket, name, wert);
    return Value::fromString(wert);
}

// An integer variable is widened, and a text that cannot be read as a number leaves the 0.
Value HoleSkriptFloat(const QString& paket, const QString& name)
{
    double wert = 0;
    if (fsVariablenManager)
        fsVariablenManager->GetFloatVar(paket, name, wert);
    return Value::fromFloat(wert);
}

// A race-screen setter; its failure goes to the system log and the script goes on.
template <typename F>
void SetzeRBS(const char* funktion, CallContext& c, const QString& wertText, F setze)
{
    bool ok = false;
    try {
        // The null check short-circuits, so the setters' lambdas may use fsVariablenManager
        // without checking it again.
        ok = fsVariablenManager && setze();
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok)
        LogSystem(QStringLiteral("Error: ") + QLatin1String(funktion) +
                  QStringLiteral("(VarName:") + c.argString(0) + QStringLiteral(";Slot:") +
                  QString::number(c.argInt(1)) + QStringLiteral(";Value:") + wertText +
                  QStringLiteral(");"));
}

} // namespace

Value TfsUtils::lwSetOutput(CallContext& c)
{
    if (fsConfigManager)
        fsConfigManager->SetOutput(AddOnPfad, c.argString(0), c.argBool(1));
    return {};
}

// The arguments are handed on in script order; without a config manager the call has no effect.
Value TfsUtils::lwSetOutputIntervall(CallContext& c)
{
    if (fsConfigManager)
        fsConfigManager->SetOutputIntervall(AddOnPfad, c.argString(0), c.argInt(1), c.argInt(2));
    return {};
}

Value TfsUtils::lwGetInput(CallContext& c)
{
    // Without a config manager the input reads as false.
    return Value::fromBool(fsConfigManager && fsConfigManager->GetInput(AddOnPfad, c.argString(0)));
}

// Places a global variable by slot and group index and leaves its value alone; the store's
// FindSortedVarName looks it up by this pair.
Value TfsUtils::lwSortedVarG(CallContext& c)
{
    if (fsVariablenManager)
        fsVariablenManager->SetSortedVarG(VarNummerName(c), c.argInt(1), c.argInt(2));
    return {};
}

Value TfsUtils::lwSetIntegerVarG(CallContext& c)
{
    if (fsVariablenManager)
        fsVariablenManager->SetIntegerVar(GlobalesPaket(), VarNummerName(c), c.argInt(1));
    return {};
}

Value TfsUtils::lwGetIntegerVarG(CallContext& c)
{
    return HoleSkriptInt(GlobalesPaket(), VarNummerName(c));
}

// An existing variable keeps its type: text "12" sent to an integer variable is stored as the
// number 12, and text "abc" leaves its old value.
Value TfsUtils::lwSetStringVarG(CallContext& c)
{
    if (fsVariablenManager)
        fsVariablenManager->SetStringVar(GlobalesPaket(), VarNummerName(c), c.argString(1));
    return {};
}

Value TfsUtils::lwGetStringVarG(CallContext& c)
{
    return HoleSkriptText(GlobalesPaket(), VarNummerName(c));
}

// When the variable already exists as an integer, the store rounds the value.
Value TfsUtils::lwSetFloatVarG(CallContext& c)
{
    if (fsVariablenManager)
        fsVariablenManager->SetFloatVar(GlobalesPaket(), VarNummerName(c), c.argFloat(1));
    return {};
}

Value TfsUtils::lwGetFloatVarG(CallContext& c)
{
    return HoleSkriptFloat(GlobalesPaket(), VarNummerName(c));
}

// The add-on's folder serves as the package, so equal names in different add-ons stay apart. The
// functions for own variables below use the same package.
Value TfsUtils::lwSetIntegerVar(CallContext& c)
{
    if (fsVariablenManager)
        fsVariablenManager->SetIntegerVar(AddOnPfad, c.argString(0), c.argInt(1));
    return {};
}

Value TfsUtils::lwGetIntegerVar(CallContext& c)
{
    return HoleSkriptInt(AddOnPfad, c.argString(0));
}

Value TfsUtils::lwSetStringVar(CallContext& c)
{
    if (fsVariablenManager)
        fsVariablenManager->SetStringVar(AddOnPfad, c.argString(0), c.argString(1));
    return {};
}

// Shares the fallback of the global getter: an unknown name gives the empty string.
Value TfsUtils::lwGetStringVar(CallContext& c)
{
    return HoleSkriptText(AddOnPfad, c.argString(0));
}

Value TfsUtils::lwSetFloatVar(CallContext& c)
{
    if (fsVariablenManager)
        fsVariablenManager->SetFloatVar(AddOnPfad, c.argString(0), c.argFloat(1));
    return {};
}

Value TfsUtils::lwGetFloatVar(CallContext& c)
{
    return HoleSkriptFloat(AddOnPfad, c.argString(0));
}

Value TfsUtils::lwSetRBSIntegerVar(CallContext& c)
{
    // Read once up front, so the stored value and the one in a log line are the same.
    const qint32 wert = c.argInt(2);
    SetzeRBS("lwSetRBSIntegerVar", c, QString::number(wert), [&] {
        return fsVariablenManager->SetRBSIntegerVar(c.argString(0), c.argInt(1), wert);
    });
    return {};
}

Value TfsUtils::lwSetRBSFloatVar(CallContext& c)
{
    const double wert = c.argFloat(2);
    // The log line shows the value as the store would write it as text: 1.5 appears as "1,5".
    SetzeRBS("lwSetRBSFloatVar", c, TfsVariablenManager::FloatZuText(wert),
             [&] { return fsVariablenManager->SetRBSFloatVar(c.argString(0), c.argInt(1), wert); });
    return {};
}

Value TfsUtils::lwSetRBSStringVar(CallContext& c)
{
    const QString wert = c.argString(2);
    SetzeRBS("lwSetRBSStringVar", c, wert, [&] {
        return fsVariablenManager->SetRBSStringVar(c.argString(0), c.argInt(1), wert);
    });
    return {};
}

// Goes straight to the store without SetzeRBS, as SetRBSBarColor reports no success; nothing is
// logged here.
Value TfsUtils::lwSetRBSBarColor(CallContext& c)
{
    if (fsVariablenManager)
        fsVariablenManager->SetRBSBarColor(c.argString(0), c.argInt(1), c.argInt(2));
    return {};
}
