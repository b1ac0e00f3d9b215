/*
 * Keeps the add-on input variables in creation order, each owned by the list through a unique_ptr,
 * and manages the one program-wide list. SetValue and AddVariable may come in either order for the
 * same variable: both search with Find before creating an entry, and AddVariable leaves the value
 * of an existing one alone. Zeilen then picks and orders the entries for one add-on's page.
 */
#include "scripting/UfsAddOnEingabeVariablen.h"

#include <algorithm>

TfsAddOnEingabeVariablen* fsAddOnEingabeVariablen = nullptr;

void ErzeugefsAddOnEingabeVariablen()
{
    // Deleting nullptr does nothing, so the first call needs no test. A further call starts with
    // an empty list, and pointers into the old one become invalid.
    delete fsAddOnEingabeVariablen;
    fsAddOnEingabeVariablen = new TfsAddOnEingabeVariablen();
}

void FreigebefsAddOnEingabeVariablen()
{
    delete fsAddOnEingabeVariablen;
    fsAddOnEingabeVariablen = nullptr;
}

TfsAddOnEingabeVariablen::TfsAddOnEingabeVariablen() = default;

TfsAddOnEingabeVariablen::~TfsAddOnEingabeVariablen() = default;

void TfsAddOnEingabeVariablen::Clear()
{
    // Pointers handed out earlier by GetVar, Find or Zeilen are invalid after this.
    m_Variablen.clear();
}

TfsAddOnOneVar* TfsAddOnEingabeVariablen::GetVar(int index) const
{
    // Tested before the cast, which would turn a negative index into a huge one.
    if (index < 0 || index >= Count())
        return nullptr;
    // Entries lie on the heap one by one, so this pointer stays valid when the list grows.
    return m_Variablen[static_cast<size_t>(index)].get();
}

TfsAddOnOneVar* TfsAddOnEingabeVariablen::Find(const QString& addOnName,
                                               const QString& xmlIndex) const
{
    for (const auto& v : m_Variablen)
        if (v->AddOnName == addOnName && v->XMLIndex == xmlIndex)
            return v.get();
    return nullptr;
}

void TfsAddOnEingabeVariablen::SetValue(const QString& addOnName, const QString& xmlIndex,
                                        const QString& wert)
{
    if (addOnName.isEmpty() || xmlIndex.isEmpty())
        return;
    TfsAddOnOneVar* v = Find(addOnName, xmlIndex);
    if (!v) {
        m_Variablen.push_back(std::make_unique<TfsAddOnOneVar>());
        v = m_Variablen.back().get();
        v->AddOnName = addOnName;
        v->XMLIndex = xmlIndex;
    }
    // An empty `wert` is accepted and clears the value, whereas AddVariable ignores a call with an
    // empty one.
    v->Wert = wert;
}

void TfsAddOnEingabeVariablen::AddVariable(const QString& ordner, const QString& addOnName,
                                           const QString& xmlIndex, const QString& wert,
                                           const QString& varName, const QString& datatyp,
                                           const QString& beschreibung, const QString& set)
{
    if (ordner.isEmpty() || addOnName.isEmpty() || xmlIndex.isEmpty() || wert.isEmpty() ||
        varName.isEmpty() || datatyp.isEmpty() || beschreibung.isEmpty())
        return;
    TfsAddOnOneVar* v = Find(addOnName, xmlIndex);
    if (!v) {
        m_Variablen.push_back(std::make_unique<TfsAddOnOneVar>());
        v = m_Variablen.back().get();
        // Only a new entry takes the default: if SetValue stored "5" earlier, a default of "1"
        // leaves it at "5".
        v->Wert = wert;
    }
    v->AddOnName = addOnName;
    v->Ordner = ordner;
    v->XMLIndex = xmlIndex;
    v->VarName = varName;
    v->Datatyp = datatyp;
    v->Beschreibung = beschreibung;
    v->Set = set;
}

std::vector<const TfsAddOnOneVar*> TfsAddOnEingabeVariablen::Zeilen(const QString& addOnName) const
{
    // By the entries themselves, not by counting up to the largest index: a package's index
    // of 2147483647 would count for hours.
    std::vector<std::pair<int, const TfsAddOnOneVar*>> nummern;
    for (const auto& v : m_Variablen) {
        if (v->AddOnName != addOnName)
            continue;
        bool ok = false;
        const int n = v->XMLIndex.toInt(&ok);
        // Converting back and comparing drops other spellings: "03" reads as 3, but 3 is written
        // "3".
        if (ok && n >= 1 && QString::number(n) == v->XMLIndex)
            nummern.emplace_back(n, v.get());
    }
    // Sorted by number, so "10" follows "9"; equal numbers keep their creation order, which lets
    // the loop below take the first of each.
    std::stable_sort(nummern.begin(), nummern.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const TfsAddOnOneVar*> zeilen;
    for (size_t i = 0; i < nummern.size(); ++i)
        if (i == 0 || nummern[i].first != nummern[i - 1].first)
            zeilen.push_back(nummern[i].second);
    return zeilen;
}

void TfsAddOnEingabeVariablen::Tausche(TfsAddOnEingabeVariablen& andere)
{
    // Only the ownership changes sides: pointers to entries stay valid but now belong to the other
    // list.
    m_Variablen.swap(andere.m_Variablen);
}
