/*
 * Copies one variable out of the store and spreads it over the screens' typed out-parameters;
 * numbered globals take the same path as named ones. The result says whether outputs were set.
 */
#include "scripting/UfsWertQuellen.h"

#include "scripting/UfsVariablenManager.h"

bool TfsWertQuellen::SkriptVariable(const QString& paket, const QString& name, TLwSkriptTyp& typ,
                                    QString& text, qint64& ganz, double& real) const
{
    // Before the store is created and after it is freed, a variable simply counts as missing.
    if (!fsVariablenManager)
        return false;
    const std::optional<TfsVariablenPackage> v = fsVariablenManager->FindVar(paket, name);
    if (!v)
        return false;
    // Only the output matching typ is written; the others keep the caller's values.
    switch (v->Typ) {
    case fsTypInteger:
        typ = TLwSkriptTyp::Integer;
        ganz = v->IntegerValue;
        break;
    case fsTypFloat:
        typ = TLwSkriptTyp::Real;
        real = v->FloatValue;
        break;
    default:
        typ = TLwSkriptTyp::Text;
        text = v->StringValue;
    }
    return true;
}

bool TfsWertQuellen::SkriptBarFarbe(const QString& paket, const QString& name, TColor& farbe) const
{
    if (!fsVariablenManager)
        return false;
    const std::optional<TfsVariablenPackage> v = fsVariablenManager->FindVar(paket, name);
    if (!v || !v->HatBarColor)
        return false;
    farbe = v->BarColor;
    return true;
}

bool TfsWertQuellen::GlobaleSkriptVariable(int nummer, TLwSkriptTyp& typ, QString& text,
                                           qint64& ganz, double& real) const
{
    // Number 7 is looked up as the variable named "7" in the global package.
    return SkriptVariable(TfsVariablenManager::GlobalPackage, QString::number(nummer), typ, text,
                          ganz, real);
}

const TfsWertQuellen& ProgrammWertQuellen()
{
    static const TfsWertQuellen quellen;
    return quellen;
}
