#include "scripting/UfsAddOnEingabeVariablen.h"

TfsAddOnEingabeVariablen* fsAddOnEingabeVariablen = nullptr;

void ErzeugefsAddOnEingabeVariablen()
{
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
    m_Variablen.clear();
}

TfsAddOnOneVar* TfsAddOnEingabeVariablen::GetVar(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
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

int TfsAddOnEingabeVariablen::MaxXMLIndex(const QString& addOnName) const
{
    int maximum = 0;
    for (const auto& v : m_Variablen) {
        if (v->AddOnName != addOnName)
            continue;
        bool ok = false;
        const int n = v->XMLIndex.trimmed().toInt(&ok);
        if (ok && n > maximum)
            maximum = n;
    }
    return maximum;
}

void TfsAddOnEingabeVariablen::Tausche(TfsAddOnEingabeVariablen& andere)
{
    m_Variablen.swap(andere.m_Variablen);
}
