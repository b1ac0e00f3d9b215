/*
 * Keeps typed script variables, each found by package and name. A variable gets its type when it
 * is created, and later writes and reads convert to and from that type instead of changing it. The
 * public setters go through Aendere and the typed getters through Lies, which hold the lock
 * m_Sperre for lookup and conversion together. m_Variablen owns the entries, while m_Index points
 * into them by case-folded key, so both must change together.
 */
#include "scripting/UfsVariablenManager.h"

#include "core/UKonvertierung.h"
#include "scripting/UfsAddOnEingabeVariablen.h"

#include <cmath>
#include <limits>

TfsVariablenManager* fsVariablenManager = nullptr;

// A second call replaces the store, and its variables are gone with it. Pointers kept to the old
// object are invalid afterwards.
void ErzeugefsVariablenManager()
{
    delete fsVariablenManager;
    fsVariablenManager = new TfsVariablenManager();
}

void FreigebefsVariablenManager()
{
    delete fsVariablenManager;
    // The null pointer is what the script functions test for, so calls after this have no effect
    // or return their defaults.
    fsVariablenManager = nullptr;
}

namespace {

// Nearest whole number that fits 32 bits; false (nothing set) beyond that range or for NaN.
bool RundeInt32(double wert, qint32& ergebnis)
{
    if (!std::isfinite(wert))
        return false;
    const qint64 r = Runden(wert);
    // The comparison is done in 64 bits before the cast: 2147483647 still fits, 2147483648 is
    // refused.
    if (r < std::numeric_limits<qint32>::min() || r > std::numeric_limits<qint32>::max())
        return false;
    ergebnis = qint32(r);
    return true;
}

// A stored text read as a number: decimal comma only, no separator replacement.
bool TextAlsFloat(const QString& text, double& wert)
{
    // Without a "." the tolerant reader's second pass is the same as its first.
    return !text.contains(QLatin1Char('.')) && StrToFloatTolerant(text, wert);
}

// Spaces around the number are accepted. Parsing goes into a local first, so a failed read leaves
// the caller's value as it was.
bool TextAlsInt(const QString& text, qint32& wert)
{
    int w = 0;
    if (!TextZuInt(text.trimmed(), w))
        return false;
    wert = w;
    return true;
}

// The variable's own type decides, not the kind of setter. Text that does not parse leaves a
// numeric variable at its old value, without any report.
void SetzeText(TfsVariablenPackage& v, const QString& text)
{
    switch (v.Typ) {
    case fsTypInteger:
        TextAlsInt(text, v.IntegerValue);
        break;
    case fsTypFloat: {
        double w = 0;
        if (TextZuFloat(text, w))
            v.FloatValue = w;
        break;
    }
    default:
        v.StringValue = text;
    }
}

// The value 5 is stored as 5, as 5.0 or as the text "5", depending on the type. A double holds
// each 32-bit number exactly.
void SetzeGanz(TfsVariablenPackage& v, qint32 wert)
{
    switch (v.Typ) {
    case fsTypInteger:
        v.IntegerValue = wert;
        break;
    case fsTypFloat:
        v.FloatValue = wert;
        break;
    default:
        v.StringValue = QString::number(wert);
    }
}

void SetzeFloat(TfsVariablenPackage& v, double wert)
{
    switch (v.Typ) {
    case fsTypInteger:
        // A value outside the 32-bit range, or NaN, leaves the old number in place.
        RundeInt32(wert, v.IntegerValue);
        break;
    case fsTypFloat:
        v.FloatValue = wert;
        break;
    default:
        v.StringValue = TfsVariablenManager::FloatZuText(wert);
    }
}

// Reading converts the other way; a text that is no number leaves the output.
void LeseText(const TfsVariablenPackage& v, QString& text)
{
    switch (v.Typ) {
    case fsTypInteger:
        text = QString::number(v.IntegerValue);
        break;
    case fsTypFloat:
        text = TfsVariablenManager::FloatZuText(v.FloatValue);
        break;
    default:
        text = v.StringValue;
    }
}

void LeseGanz(const TfsVariablenPackage& v, qint32& wert)
{
    switch (v.Typ) {
    case fsTypInteger:
        wert = v.IntegerValue;
        break;
    case fsTypFloat:
        // Rounded on reading only; the stored float keeps its fraction. Out of range, the caller's
        // value stays.
        RundeInt32(v.FloatValue, wert);
        break;
    default:
        TextAlsInt(v.StringValue, wert);
    }
}

void LeseFloat(const TfsVariablenPackage& v, double& wert)
{
    switch (v.Typ) {
    case fsTypInteger:
        wert = v.IntegerValue;
        break;
    case fsTypFloat:
        wert = v.FloatValue;
        break;
    default:
        // The text "1,5" gives 1.5, whereas "1.5" is refused because of the point and leaves the
        // caller's value.
        TextAlsFloat(v.StringValue, wert);
    }
}

// Each slot is a package of its own: slot 3 gives the GlobalPackage name followed by "3", so one
// name can hold a different value per slot.
QString RBSPaket(int slot)
{
    return TfsVariablenManager::GlobalPackage + QString::number(slot);
}

} // namespace

TfsVariablenManager::TfsVariablenManager() = default;

TfsVariablenManager::~TfsVariablenManager() = default;

// Case does not matter. Any text not listed here, the empty one included, gives the string type.
quint8 TfsVariablenManager::TypFromText(const QString& typText)
{
    const QString t = typText.toUpper();
    if (t == QLatin1String("INTEGER") || t == QLatin1String("TEXT") || t == QLatin1String("COMBO"))
        return fsTypInteger;
    if (t == QLatin1String("FLOAT"))
        return fsTypFloat;
    return fsTypString;
}

QString TfsVariablenManager::VarKey(const QString& package, const QString& varName)
{
    return package + QLatin1Char('.') + varName;
}

// Folding the case makes "Runde" and "RUNDE" one variable. Inserting, finding and removing must
// all use this key, or the index would lose entries.
QString TfsVariablenManager::Schluessel(const QString& package, const QString& varName)
{
    return VarKey(package, varName).toCaseFolded();
}

QString TfsVariablenManager::FloatZuText(double wert)
{
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 becomes "0,3".
    QString t = QString::number(wert, 'g', 15);
    const qsizetype e = t.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        // "1.5e-07" -> "1.5E-7", "1e+20" -> "1E20"
        QString exponent = t.mid(e + 1);
        const bool negativ = exponent.startsWith(QLatin1Char('-'));
        if (negativ || exponent.startsWith(QLatin1Char('+')))
            exponent.remove(0, 1);
        // Leading zeros go, but the last digit stays, so the exponent is never empty.
        while (exponent.size() > 1 && exponent.startsWith(QLatin1Char('0')))
            exponent.remove(0, 1);
        t = t.left(e) + QLatin1Char('E') + (negativ ? QStringLiteral("-") : QString()) + exponent;
    }
    // Done for plain and exponent forms alike. The comma is also what TextAlsFloat expects, so a
    // float stored in a string variable can be read back.
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t;
}

// Takes no lock itself: the caller must hold m_Sperre for the lookup and for as long as it uses
// the pointer.
TfsVariablenPackage* TfsVariablenManager::Suche(const QString& package,
                                                const QString& varName) const
{
    return m_Index.value(Schluessel(package, varName), nullptr);
}

// The typ argument counts only when the variable is created; an existing one is returned with its
// own type. The caller must hold m_Sperre.
TfsVariablenPackage* TfsVariablenManager::Hole(const QString& package, const QString& varName,
                                               quint8 typ)
{
    const QString schluessel = Schluessel(package, varName);
    if (TfsVariablenPackage* v = m_Index.value(schluessel, nullptr))
        return v;
    auto neu = std::make_unique<TfsVariablenPackage>();
    neu->Package = package;
    neu->VarName = varName;
    neu->Typ = typ;
    // The plain pointer is taken before the move empties neu. The entry lives on the heap, so its
    // address stays valid for the index when the list grows.
    TfsVariablenPackage* v = neu.get();
    m_Variablen.push_back(std::move(neu));
    m_Index.insert(schluessel, v);
    return v;
}

void TfsVariablenManager::Clear()
{
    std::lock_guard sperre(m_Sperre);
    // The index goes first, as its pointers would otherwise refer to deleted entries.
    m_Index.clear();
    m_Variablen.clear();
}

void TfsVariablenManager::RemovePackage(const QString& package)
{
    std::lock_guard sperre(m_Sperre);
    std::erase_if(m_Variablen, [&](const std::unique_ptr<TfsVariablenPackage>& v) {
        if (v->Package != package)
            return false;
        // The key is built from the entry's own fields, so its index entry must go while the
        // variable still exists; returning true then deletes it.
        m_Index.remove(Schluessel(v->Package, v->VarName));
        return true;
    });
}

// False means the variable already exists; its type and value stay untouched. Check and creation
// share one lock, so two threads cannot both add the same name.
bool TfsVariablenManager::AddVar(const QString& package, const QString& varName,
                                 const QString& typText)
{
    std::lock_guard sperre(m_Sperre);
    if (Suche(package, varName))
        return false;
    Hole(package, varName, TypFromText(typText));
    return true;
}

quint8 TfsVariablenManager::GetVarTyp(const QString& package, const QString& varName) const
{
    std::lock_guard sperre(m_Sperre);
    const TfsVariablenPackage* v = Suche(package, varName);
    // An unknown variable reports the string type, so the result does not show whether it exists.
    return v ? v->Typ : quint8(fsTypString);
}

std::optional<TfsVariablenPackage> TfsVariablenManager::FindVar(const QString& package,
                                                                const QString& varName) const
{
    std::lock_guard sperre(m_Sperre);
    // A copy is returned, which stays valid after the lock is released and the variable is changed
    // or removed.
    if (const TfsVariablenPackage* v = Suche(package, varName))
        return *v;
    return std::nullopt;
}

int TfsVariablenManager::Count() const
{
    std::lock_guard sperre(m_Sperre);
    return int(m_Variablen.size());
}

// The result tells only whether the variable exists, not whether its value could be converted:
// reading "abc" as an integer returns true and leaves the output alone. The callback runs under
// the lock.
template <typename F>
bool TfsVariablenManager::Lies(const QString& package, const QString& varName, F lesen) const
{
    std::lock_guard sperre(m_Sperre);
    const TfsVariablenPackage* v = Suche(package, varName);
    if (v)
        lesen(*v);
    return v != nullptr;
}

// Creates the variable when it is missing, with typ as its type. A negative slot leaves Nummer
// alone, which is how the plain setters pass -1. The callback runs under the lock, so other
// threads do not see a half-made change.
template <typename F>
void TfsVariablenManager::Aendere(const QString& package, const QString& varName, quint8 typ,
                                  int slot, F aendern)
{
    std::lock_guard sperre(m_Sperre);
    TfsVariablenPackage* v = Hole(package, varName, typ);
    if (slot >= 0)
        v->Nummer = slot;
    aendern(*v);
}

// True comes back even when the text did not fit the variable's type and the old value stayed.
bool TfsVariablenManager::SetStringVar(const QString& package, const QString& varName,
                                       const QString& text)
{
    Aendere(package, varName, fsTypString, -1, [&](auto& v) { SetzeText(v, text); });
    return true;
}

bool TfsVariablenManager::SetIntegerVar(const QString& package, const QString& varName, qint32 wert)
{
    Aendere(package, varName, fsTypInteger, -1, [&](auto& v) { SetzeGanz(v, wert); });
    return true;
}

bool TfsVariablenManager::SetFloatVar(const QString& package, const QString& varName, double wert)
{
    Aendere(package, varName, fsTypFloat, -1, [&](auto& v) { SetzeFloat(v, wert); });
    return true;
}

bool TfsVariablenManager::GetStringVar(const QString& package, const QString& varName,
                                       QString& text) const
{
    return Lies(package, varName, [&](const auto& v) { LeseText(v, text); });
}

bool TfsVariablenManager::GetIntegerVar(const QString& package, const QString& varName,
                                        qint32& wert) const
{
    return Lies(package, varName, [&](const auto& v) { LeseGanz(v, wert); });
}

bool TfsVariablenManager::GetFloatVar(const QString& package, const QString& varName,
                                      double& wert) const
{
    return Lies(package, varName, [&](const auto& v) { LeseFloat(v, wert); });
}

// The slot enters twice: in the package name, which separates the slots, and in the entry's
// Nummer.
bool TfsVariablenManager::SetRBSIntegerVar(const QString& varName, int slot, qint32 wert)
{
    Aendere(RBSPaket(slot), varName, fsTypInteger, slot, [&](auto& v) { SetzeGanz(v, wert); });
    return true;
}

bool TfsVariablenManager::SetRBSStringVar(const QString& varName, int slot, const QString& text)
{
    Aendere(RBSPaket(slot), varName, fsTypString, slot, [&](auto& v) { SetzeText(v, text); });
    return true;
}

bool TfsVariablenManager::SetRBSFloatVar(const QString& varName, int slot, double wert)
{
    Aendere(RBSPaket(slot), varName, fsTypFloat, slot, [&](auto& v) { SetzeFloat(v, wert); });
    return true;
}

// Only the bar colour changes, the value stays. If the variable does not exist yet it is created
// as an integer, and a later setter then converts to that type.
void TfsVariablenManager::SetRBSBarColor(const QString& varName, int slot, qint32 farbe)
{
    Aendere(RBSPaket(slot), varName, fsTypInteger, slot, [&](auto& v) {
        v.HatBarColor = true;
        v.BarColor = farbe;
    });
}

// Sets Nummer and GroupIndex without touching the value; a variable that does not exist yet
// becomes a string.
void TfsVariablenManager::SetSortedVarG(const QString& varName, int slot, int groupIndex)
{
    Aendere(GlobalPackage, varName, fsTypString, slot, [&](auto& v) { v.GroupIndex = groupIndex; });
}

// Walks the list in order of creation and returns the first entry with this pair, or an empty
// string when none has it.
QString TfsVariablenManager::FindSortedVarName(int slot, int groupIndex) const
{
    std::lock_guard sperre(m_Sperre);
    for (const auto& v : m_Variablen)
        if (v->Nummer == slot && v->GroupIndex == groupIndex)
            return v->VarName;
    return {};
}

void TfsVariablenManager::LoadPackageVariables(const QString& ordner)
{
    if (!fsAddOnEingabeVariablen)
        return;
    for (int i = 0; i < fsAddOnEingabeVariablen->Count(); ++i) {
        const TfsAddOnOneVar* e = fsAddOnEingabeVariablen->GetVar(i);
        if (e->Ordner != ordner)
            continue;
        // This must come before SetStringVar, which would create a missing variable as a string.
        // With Datatyp "Integer" and Wert "12" the entry becomes an integer holding 12. If the
        // variable already exists, AddVar does nothing and only its value is set again, converted
        // to the type it has.
        AddVar(ordner, e->VarName, e->Datatyp);
        SetStringVar(ordner, e->VarName, e->Wert);
    }
}
